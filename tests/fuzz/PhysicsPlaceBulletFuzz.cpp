// The same sequences as physics_place, on the simulating back-end: Bullet
// makes the reports of the steps, and the back-end's own operation switches
// between the fixed and the variable step and turns gravity on or off.
#include "platform/PhysXBulletBackend.h"
#include "tests/fuzz/PhysicsPlaceSequence.h"

namespace
{
class CPlaceBulletScene
{
public:
    static constexpr float kLongStep = 100.0f;

    explicit CPlaceBulletScene(C2PhysicsHandler& handler) : m_scene(handler.GetScene())
    {
        platform::SBulletSceneCounts counts;
        physplace::Require(platform::GetBulletSceneCounts(m_scene, counts));
    }

    bool HasActor(NxActor* actor) const { return platform::BulletSceneHasActor(m_scene, actor); }

    void Step(C2PhysicsHandler& handler, uint8_t op) { handler.Simulate(16.0f + static_cast<float>(op >> 3)); }

    // The fixed step (several sub-steps) or the variable one; gravity on or off.
    void Vary(C2PhysicsHandler& handler, uint8_t op)
    {
        handler.SetParameter(9, (op & 0x10) != 0 ? 1.0f : 0.0f);
        handler.SetParameter(8, (op & 0x20) != 0 ? 0.0f : 1.0f);
    }

    bool IsEmpty() const
    {
        platform::SBulletSceneCounts counts;
        return platform::GetBulletSceneCounts(m_scene, counts) && counts.actors == 0 && counts.joints == 0 &&
               counts.cloths == 0 && counts.materials == 1;
    }

private:
    NxScene* m_scene = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return physplace::Run<CPlaceBulletScene>(data, size, platform::PhysicsBackendKind::Bullet);
}
