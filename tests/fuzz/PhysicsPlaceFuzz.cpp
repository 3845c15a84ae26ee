// Physics objects from model and level files placed in the scene, on the
// recording back-end: beside the shared sequence, the step queues a trigger
// and a contact between placed actors, and the back-end's own operation makes
// it refuse the next description of a kind.
#include "platform/PhysXRecordingBackend.h"
#include "tests/fuzz/PhysicsPlaceSequence.h"

namespace
{
class CPlaceRecordingScene
{
public:
    static constexpr float kLongStep = 1000.0f;

    explicit CPlaceRecordingScene(C2PhysicsHandler& handler)
    {
        platform::CRecordingPhysicsSDK* sdk = platform::GetRecordingPhysicsSDK(handler.GetSDK());
        physplace::Require(sdk != nullptr && sdk->GetScene() != nullptr);
        m_scene = sdk->GetScene();
    }

    bool HasActor(NxActor* actor) const { return m_scene->HasActor(actor); }

    // A step with a trigger and a contact between placed actors.
    void Step(C2PhysicsHandler& handler, uint8_t op)
    {
        C2PhysicsObjectBase* a = physplace::Choose(handler, op >> 4);
        C2PhysicsObjectBase* b = physplace::Choose(handler, op >> 2);
        NxActor* first = a && a->GetActorCount() > 0 ? handler.GetNxActor(a->GetActor(0)->GetId()) : nullptr;
        NxActor* second = b && b->GetActorCount() > 0 ? handler.GetNxActor(b->GetActor(0)->GetId()) : nullptr;
        if (first != nullptr && second != nullptr && first->getNbShapes() > 0 && second->getNbShapes() > 0)
        {
            m_scene->QueueTrigger(*first->getShapes()[0], *second->getShapes()[0], 1 + (op >> 6));
            m_scene->QueueContact(*first, *second, NX_NOTIFY_ON_START_TOUCH);
        }
        handler.Simulate(16.0f + static_cast<float>(op));
    }

    void Vary(C2PhysicsHandler&, uint8_t op)
    {
        m_scene->RejectNext(static_cast<platform::PhysXDescKind>((op >> 4) % 4));
    }

    bool IsEmpty() const
    {
        return m_scene->GetActors().empty() && m_scene->GetJoints().empty() && m_scene->GetCloths().empty() &&
               m_scene->GetMaterialCount() == 1;
    }

private:
    platform::CRecordingPhysicsScene* m_scene = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return physplace::Run<CPlaceRecordingScene>(data, size, platform::PhysicsBackendKind::Recording);
}
