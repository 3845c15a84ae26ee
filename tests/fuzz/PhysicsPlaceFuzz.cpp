// Physics objects from model and level files placed in the scene: a block
// read from the input (at a version it selects) is instanced and put through
// a sequence of the handler's operations taken from the input (placing as an
// object or a trigger, instancing placed objects, steps with reports,
// removals, explosions, forces, rejected descriptions, removing everything).
// After each one the handler's ownership rules must hold: every placed
// object's scene actors are live in the scene, pending objects are not placed,
// and removing everything leaves an empty scene.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXRecordingBackend.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kPlaceFirstVersion = 480;
constexpr uint32_t kPlaceVersionCount = 721 - kPlaceFirstVersion + 1;
constexpr size_t kPlaceOpCount = 12;

void PlaceRequire(bool condition)
{
    if (!condition)
        std::abort();
}

void PlaceResetCounters()
{
    C2PhysicsObjectBase::SetIdCounter(0);
    C2PhysicsActor::SetIdCounter(0);
    C2PhysicsMaterial::SetIdCounter(0);
    C2PhysicsShape::SetIdCounter(0);
    C2PhysicsJoint::SetIdCounter(0);
    C2PhysicsCloth::SetIdCounter(0);
}

void PlaceCheck(const C2PhysicsHandler& handler, const platform::CRecordingPhysicsScene& scene)
{
    for (int32_t i = 0; i < handler.GetObjectCount(); ++i)
    {
        const C2PhysicsObjectBase* object = handler.GetObject(i);
        PlaceRequire(handler.IsPlaced(object));
        for (int32_t a = 0; a < object->GetActorCount(); ++a)
            if (NxActor* nx = handler.GetNxActor(object->GetActor(a)->GetId()))
                PlaceRequire(scene.HasActor(nx));
    }
    for (const C2PhysicsObjectBase* pending : handler.GetPendingAdditions())
        PlaceRequire(!handler.IsPlaced(pending));
    for (const S2PhysicsMeshData* record : handler.GetMeshData())
        PlaceRequire(scene.HasActor(record->pActor) && handler.IsPlaced(record->pObject));
}

// A placed object chosen by a byte; null when none is placed.
C2PhysicsObjectBase* PlaceChoose(const C2PhysicsHandler& handler, uint8_t byte)
{
    if (handler.GetObjectCount() == 0)
        return nullptr;
    return handler.GetObject(byte % handler.GetObjectCount());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 + kPlaceOpCount || size > 65536)
        return 0;
    uint16_t selector;
    std::memcpy(&selector, data, 2);
    const uint8_t* ops = data + 2;
    const uint32_t version = kPlaceFirstVersion + selector % kPlaceVersionCount;
    PlaceResetCounters();
    C2Archive archive;
    OpenForLoad(archive, data + 2 + kPlaceOpCount, size - 2 - kPlaceOpCount, version);
    C2PhysicsObjectBase block;
    if (!block.Serialize(archive))
        return 0;

    C2PhysicsHandler::DestroyInstance();
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::Recording);
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    platform::CRecordingPhysicsSDK* sdk = platform::GetRecordingPhysicsSDK(handler->GetSDK());
    PlaceRequire(sdk != nullptr && sdk->GetScene() != nullptr);
    platform::CRecordingPhysicsScene& scene = *sdk->GetScene();
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

    for (size_t i = 0; i < kPlaceOpCount; ++i)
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
            if (C2PhysicsObjectBase* object = PlaceChoose(*handler, op >> 4))
            {
                object->SetSimulated(false);
                handler->CreateObjectInstance(object, (op & 0x80) != 0);
            }
            break;
        case 3:
        {
            // A step with a trigger and a contact between placed actors.
            C2PhysicsObjectBase* a = PlaceChoose(*handler, op >> 4);
            C2PhysicsObjectBase* b = PlaceChoose(*handler, op >> 2);
            NxActor* first = a && a->GetActorCount() > 0 ? handler->GetNxActor(a->GetActor(0)->GetId()) : nullptr;
            NxActor* second = b && b->GetActorCount() > 0 ? handler->GetNxActor(b->GetActor(0)->GetId()) : nullptr;
            if (first != nullptr && second != nullptr && first->getNbShapes() > 0 && second->getNbShapes() > 0)
            {
                scene.QueueTrigger(*first->getShapes()[0], *second->getShapes()[0], 1 + (op >> 6));
                scene.QueueContact(*first, *second, NX_NOTIFY_ON_START_TOUCH);
            }
            handler->Simulate(16.0f + static_cast<float>(op));
            break;
        }
        case 4:
            handler->RemoveObject(PlaceChoose(*handler, op >> 4));
            break;
        case 5:
            handler->AddExplosion(NxVec3(0, 0, 0), 100.0f, 10.0f, 1.0f, 1000.0f, (op & 0x10) ? 0.0f : 100.0f,
                                  (op & 0x20) ? 0.0f : -1.0f);
            break;
        case 6:
            handler->AddForceToActor(op >> 4, NxVec3(1, 2, 3));
            break;
        case 7:
            scene.RejectNext(static_cast<platform::PhysXDescKind>((op >> 4) % 4));
            break;
        case 8:
            handler->RemoveAllObjects();
            break;
        default:
            handler->Simulate(1000.0f);
            break;
        }
        PlaceCheck(*handler, scene);
    }
    for (int step = 0; step < 3; ++step)
    {
        handler->Simulate(16.0f);
        PlaceCheck(*handler, scene);
    }
    handler->RemoveAllObjects();
    PlaceRequire(handler->GetObjectCount() == 0 && handler->GetMeshData().IsEmpty());
    PlaceRequire(scene.GetActors().empty() && scene.GetJoints().empty() && scene.GetCloths().empty());
    PlaceRequire(scene.GetMaterialCount() == 1);
    C2PhysicsHandler::DestroyInstance();
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::None);
    return 0;
}
