#pragma once
// The operation sequence of the physics placement targets, shared by the
// back-ends: the input's first two bytes choose the block's version, the next
// twelve are the operations, the rest is the block. The block is instanced
// and put through the handler's operations (placing as an object or a
// trigger, instancing placed objects, steps, removals, explosions, forces,
// removing everything); after each one the handler's ownership rules must hold
// against the back-end's scene, and removing everything leaves it empty.
//
// The back-end's scene type supplies what differs: its constructor takes the
// handler, HasActor answers whether the scene holds an actor, Step runs the
// step operation, Vary the back-end's own operation, kLongStep is the long
// step in milliseconds, and IsEmpty checks the scene after the last removal.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXSdk.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace physplace
{
inline constexpr uint32_t kFirstVersion = 480;
inline constexpr uint32_t kVersionCount = 721 - kFirstVersion + 1;
inline constexpr size_t kOpCount = 12;

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

inline void ResetCounters()
{
    C2PhysicsObjectBase::SetIdCounter(0);
    C2PhysicsActor::SetIdCounter(0);
    C2PhysicsMaterial::SetIdCounter(0);
    C2PhysicsShape::SetIdCounter(0);
    C2PhysicsJoint::SetIdCounter(0);
    C2PhysicsCloth::SetIdCounter(0);
}

// A placed object chosen by a byte; null when none is placed.
inline C2PhysicsObjectBase* Choose(const C2PhysicsHandler& handler, uint8_t byte)
{
    if (handler.GetObjectCount() == 0)
        return nullptr;
    return handler.GetObject(byte % handler.GetObjectCount());
}

template <class Scene> void Check(const C2PhysicsHandler& handler, const Scene& scene)
{
    for (int32_t i = 0; i < handler.GetObjectCount(); ++i)
    {
        const C2PhysicsObjectBase* object = handler.GetObject(i);
        Require(handler.IsPlaced(object));
        for (int32_t a = 0; a < object->GetActorCount(); ++a)
            if (NxActor* nx = handler.GetNxActor(object->GetActor(a)->GetId()))
                Require(scene.HasActor(nx));
    }
    for (const C2PhysicsObjectBase* pending : handler.GetPendingAdditions())
        Require(!handler.IsPlaced(pending));
    for (const S2PhysicsMeshData* record : handler.GetMeshData())
        Require(scene.HasActor(record->pActor) && handler.IsPlaced(record->pObject));
}

template <class Scene> int Run(const uint8_t* data, size_t size, platform::PhysicsBackendKind backend)
{
    if (size < 2 + kOpCount || size > 65536)
        return 0;
    uint16_t selector;
    std::memcpy(&selector, data, 2);
    const uint8_t* ops = data + 2;
    const uint32_t version = kFirstVersion + selector % kVersionCount;
    ResetCounters();
    C2Archive archive;
    OpenForLoad(archive, data + 2 + kOpCount, size - 2 - kOpCount, version);
    C2PhysicsObjectBase block;
    if (!block.Serialize(archive))
        return 0;

    C2PhysicsHandler::DestroyInstance();
    platform::ChoosePhysicsBackend(backend);
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    Scene scene(*handler);
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

    for (size_t i = 0; i < kOpCount; ++i)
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
            if (C2PhysicsObjectBase* object = Choose(*handler, op >> 4))
            {
                object->SetSimulated(false);
                handler->CreateObjectInstance(object, (op & 0x80) != 0);
            }
            break;
        case 3:
            scene.Step(*handler, op);
            break;
        case 4:
            handler->RemoveObject(Choose(*handler, op >> 4));
            break;
        case 5:
            handler->AddExplosion(NxVec3(0, 0, 0), 100.0f, 10.0f, 1.0f, 1000.0f, (op & 0x10) ? 0.0f : 100.0f,
                                  (op & 0x20) ? 0.0f : -1.0f);
            break;
        case 6:
            handler->AddForceToActor(op >> 4, NxVec3(1, 2, 3));
            break;
        case 7:
            scene.Vary(*handler, op);
            break;
        case 8:
            handler->RemoveAllObjects();
            break;
        default:
            handler->Simulate(Scene::kLongStep);
            break;
        }
        Check(*handler, scene);
    }
    for (int step = 0; step < 3; ++step)
    {
        handler->Simulate(16.0f);
        Check(*handler, scene);
    }
    handler->RemoveAllObjects();
    Require(handler->GetObjectCount() == 0 && handler->GetMeshData().IsEmpty());
    Require(scene.IsEmpty());
    C2PhysicsHandler::DestroyInstance();
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::None);
    return 0;
}
} // namespace physplace
