// The physics block sits without a length inside model and level files from
// disk and from modders: read at a version taken from the input (480 to 721),
// it must load or be refused, and what loaded must instance (unless its ids
// leave no fresh ones), copy, scale, pick, draw and store back stably.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "physics/PhysicsIdCounter.h"
#include "physics/S2PhysicsActorLink.h"
#include "physics/I2PhysicsFrameData.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kFirstVersion = 480;
constexpr uint32_t kVersionCount = 721 - kFirstVersion + 1;
// Drawing builds a mesh of up to a few thousand triangles per shape.
constexpr int32_t kMaxDrawnShapes = 16;

class DroppingFrame : public I2PhysicsFrameData
{
public:
    void AddPrimitive(C2PrimitiveRenderData* primitive) override { delete primitive; }
    int32_t AddPhysicsActorLink(const S2PhysicsActorLink& /*link*/) override { return 0; }
    int32_t AddPhysicsUpdate(const S2PhysicsActorLink& /*link*/) override { return 0; }
};

// The id counters are process-wide: each input starts them from 0, so that a
// run does not depend on the inputs before it.
void ResetPhysicsBlockIdCounters()
{
    C2PhysicsObjectBase::SetIdCounter(0);
    C2PhysicsActor::SetIdCounter(0);
    C2PhysicsMaterial::SetIdCounter(0);
    C2PhysicsShape::SetIdCounter(0);
    C2PhysicsJoint::SetIdCounter(0);
    C2PhysicsCloth::SetIdCounter(0);
}

// A block may use ids up to just below what a counter can hand out; its
// instances then run out of fresh ids, and only then may instancing fail.
bool PhysicsBlockIdsExhausted()
{
    for (int32_t counter : {C2PhysicsActor::GetIdCounter(), C2PhysicsMaterial::GetIdCounter(),
                            C2PhysicsShape::GetIdCounter(), C2PhysicsJoint::GetIdCounter(),
                            C2PhysicsCloth::GetIdCounter()})
        if (counter == CPhysicsIdCounter::kExhausted)
            return true;
    return false;
}

int32_t ShapeCount(const C2PhysicsObjectBase& object)
{
    int32_t count = 0;
    for (int32_t i = 0; i < object.GetActorCount(); ++i)
        count += object.GetActor(i)->GetShapes().GetCount();
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    uint16_t selector;
    std::memcpy(&selector, data, 2);
    const uint32_t version = kFirstVersion + selector % kVersionCount;
    ResetPhysicsBlockIdCounters();
    C2Archive archive;
    OpenForLoad(archive, data + 2, size - 2, version);
    C2PhysicsObjectBase object;
    if (!object.Serialize(archive))
        return 0;

    // A loaded object names only elements it holds: it instances unless its
    // ids leave no fresh ones.
    D3DXMATRIX world;
    D3DXMatrixRotationYawPitchRoll(&world, 0.3f, 0.2f, 0.1f);
    world._41 = 5.0f;
    std::unique_ptr<C2PhysicsObjectBase> instance(C2PhysicsObjectBase::Instantiate(object, 0, world));
    if (!instance && !PhysicsBlockIdsExhausted())
        std::abort();
    std::unique_ptr<C2PhysicsObjectBase> triggers(C2PhysicsObjectBase::Instantiate(object, 1, world));
    if (!triggers && !PhysicsBlockIdsExhausted())
        std::abort();
    C2PhysicsObjectBase copy(object);
    if (instance)
    {
        instance->Scale(NxVec3(2.0f, 0.5f, 1.0f));
        int32_t actorId = -1;
        int32_t shapeId = -1;
        instance->PickActor(NxVec3(0, 0, 100), NxVec3(0, 0, -1), &actorId, &shapeId);
        instance->GetCentre();
        if (ShapeCount(*instance) <= kMaxDrawnShapes)
        {
            DroppingFrame frame;
            instance->UpdateBoundingObjects(&frame);
        }
    }

    RequireStableStore(
        object, C2Archive::CurrentVersion, [](C2PhysicsObjectBase& o, C2Archive& out) { o.Serialize(out); },
        [](C2PhysicsObjectBase& o, C2Archive& in) { return o.Serialize(in); });
    return 0;
}
