// The same sequences as physics_place, on the simulating back-end: a block
// read from the input is instanced and placed, stepped (Bullet makes the
// reports), instanced again, removed, exploded, pushed, switched between the
// fixed and the variable step, and removed altogether. After each operation
// the handler's ownership rules must hold against the Bullet scene, and
// removing everything leaves it empty.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXBulletBackend.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kBulletPlaceFirstVersion = 480;
constexpr uint32_t kBulletPlaceVersionCount = 721 - kBulletPlaceFirstVersion + 1;
constexpr size_t kBulletPlaceOpCount = 12;

void BulletPlaceRequire(bool condition)
{
    if (!condition)
        std::abort();
}

void BulletPlaceResetCounters()
{
    C2PhysicsObjectBase::SetIdCounter(0);
    C2PhysicsActor::SetIdCounter(0);
    C2PhysicsMaterial::SetIdCounter(0);
    C2PhysicsShape::SetIdCounter(0);
    C2PhysicsJoint::SetIdCounter(0);
    C2PhysicsCloth::SetIdCounter(0);
}

void BulletPlaceCheck(const C2PhysicsHandler& handler, NxScene* scene)
{
    for (int32_t i = 0; i < handler.GetObjectCount(); ++i)
    {
        const C2PhysicsObjectBase* object = handler.GetObject(i);
        BulletPlaceRequire(handler.IsPlaced(object));
        for (int32_t a = 0; a < object->GetActorCount(); ++a)
            if (NxActor* nx = handler.GetNxActor(object->GetActor(a)->GetId()))
                BulletPlaceRequire(platform::BulletSceneHasActor(scene, nx));
    }
    for (const C2PhysicsObjectBase* pending : handler.GetPendingAdditions())
        BulletPlaceRequire(!handler.IsPlaced(pending));
    for (const S2PhysicsMeshData* record : handler.GetMeshData())
        BulletPlaceRequire(platform::BulletSceneHasActor(scene, record->pActor) && handler.IsPlaced(record->pObject));
}

// A placed object chosen by a byte; null when none is placed.
C2PhysicsObjectBase* BulletPlaceChoose(const C2PhysicsHandler& handler, uint8_t byte)
{
    if (handler.GetObjectCount() == 0)
        return nullptr;
    return handler.GetObject(byte % handler.GetObjectCount());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 + kBulletPlaceOpCount || size > 65536)
        return 0;
    uint16_t selector;
    std::memcpy(&selector, data, 2);
    const uint8_t* ops = data + 2;
    const uint32_t version = kBulletPlaceFirstVersion + selector % kBulletPlaceVersionCount;
    BulletPlaceResetCounters();
    C2Archive archive;
    OpenForLoad(archive, data + 2 + kBulletPlaceOpCount, size - 2 - kBulletPlaceOpCount, version);
    C2PhysicsObjectBase block;
    if (!block.Serialize(archive))
        return 0;

    C2PhysicsHandler::DestroyInstance();
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::Bullet);
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    NxScene* scene = handler->GetScene();
    platform::SBulletSceneCounts counts;
    BulletPlaceRequire(platform::GetBulletSceneCounts(scene, counts));
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

    for (size_t i = 0; i < kBulletPlaceOpCount; ++i)
    {
        const uint8_t op = ops[i];
        switch (op % 10)
        {
        case 0:
        case 1:
        {
            // An instance of the block's group 0 or 1, placed as an object or a trigger.
            C2PhysicsObjectBase* instance = C2PhysicsObjectBase::Instantiate(block, (op >> 4) & 1, identity);
            if (instance != nullptr && !handler->AddObject(instance, op % 10 == 1))
                delete instance;
            break;
        }
        case 2:
            if (C2PhysicsObjectBase* object = BulletPlaceChoose(*handler, op >> 4))
            {
                object->SetSimulated(false);
                handler->CreateObjectInstance(object, (op & 0x80) != 0);
            }
            break;
        case 3:
            handler->Simulate(16.0f + static_cast<float>(op >> 3));
            break;
        case 4:
            handler->RemoveObject(BulletPlaceChoose(*handler, op >> 4));
            break;
        case 5:
            handler->AddExplosion(NxVec3(0, 0, 0), 100.0f, 10.0f, 1.0f, 1000.0f, (op & 0x10) ? 0.0f : 100.0f,
                                  (op & 0x20) ? 0.0f : -1.0f);
            break;
        case 6:
            handler->AddForceToActor(op >> 4, NxVec3(1, 2, 3));
            break;
        case 7:
            // The fixed step (several sub-steps) or the variable one; gravity on or off.
            handler->SetParameter(9, (op & 0x10) != 0 ? 1.0f : 0.0f);
            handler->SetParameter(8, (op & 0x20) != 0 ? 0.0f : 1.0f);
            break;
        case 8:
            handler->RemoveAllObjects();
            break;
        default:
            handler->Simulate(100.0f);
            break;
        }
        BulletPlaceCheck(*handler, scene);
    }
    for (int step = 0; step < 3; ++step)
    {
        handler->Simulate(16.0f);
        BulletPlaceCheck(*handler, scene);
    }
    handler->RemoveAllObjects();
    BulletPlaceRequire(handler->GetObjectCount() == 0 && handler->GetMeshData().IsEmpty());
    BulletPlaceRequire(platform::GetBulletSceneCounts(scene, counts));
    BulletPlaceRequire(counts.actors == 0 && counts.joints == 0 && counts.cloths == 0 && counts.materials == 1);
    C2PhysicsHandler::DestroyInstance();
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::None);
    return 0;
}
