// Placing physics objects in the scene and taking them out again.
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsHolder.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "physics/PhysicsDescriptors.h"
#include "physics/PhysicsMath.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// Builds an object's materials, actors, joints and cloths in the physics scene, in that order, and
// releases them in reverse. AddObject records what it creates in m_placedHandles, together with
// any id entry it displaced, so ReleaseHandles can either undo a failed placement or take out a
// finished one. RemoveObject then settles ownership: the holder takes the object back or the
// handler deletes it. CreateObjectInstance changes nothing in the scene itself; it queues the old
// object and its replacement, and WorkPendingObjects carries out both at the start of a step.
template <class T> void PlacingRestore(A2Map<int32_t, T*>& map, int32_t id, void* handle, bool rollBack,
                                       bool hadPrevious, void* previous)
{
    // Ids can be shared between objects, and the map keeps the one set last. If object B took over
    // id 7 after object A, releasing A finds B's handle here and must leave the entry alone.
    T* current = map.FindValue(id);
    if (current != static_cast<T*>(handle))
        return;
    // Only a failed placement gives the id back to the handle it displaced. On a normal removal
    // the displaced handle may have been released since, so the entry is erased instead.
    if (rollBack && hadPrevious)
        map.Set(id, static_cast<T*>(previous));
    else
        map.Erase(id);
}
} // namespace

int32_t C2PhysicsHandler::GetMaterialIndex(int32_t materialId) const
{
    return m_materialIndices.Contains(materialId) ? m_materialIndices.Get(materialId) : -1;
}

bool C2PhysicsHandler::IsPlaced(const C2PhysicsObjectBase* object) const
{
    // Handles exist from the start of AddObject, but m_objects gets the object at its end, so this
    // turns true only for a finished placement. Both lookups go by address and do not read the
    // object.
    return object != nullptr && m_placedHandles.count(object) != 0 && m_objects.Contains(
        const_cast<C2PhysicsObjectBase*>(object));
}

C2PhysicsActor* C2PhysicsHandler::FindActor(int32_t actorId) const
{
    // With a shared id the first object in m_objects order wins here, while GetNxActor returns the
    // actor registered last, so the two can refer to different objects.
    for (C2PhysicsObjectBase* object : m_objects)
        if (C2PhysicsActor* actor = object->FindActor(actorId))
            return actor;
    return nullptr;
}

NxActor* C2PhysicsHandler::GetNxActor(int32_t actorId) const
{
    return m_actors.FindValue(actorId);
}

C2PhysicsObjectBase* C2PhysicsHandler::FindObjectOfNxActor(const NxActor* actor) const
{
    if (actor == nullptr || actor->getNbShapes() == 0)
        return nullptr;
    // Only placed objects' shapes carry an object: their actors are released
    // (and the reports naming them dropped) when the object leaves.
    return static_cast<C2PhysicsObjectBase*>(actor->getShapes()[0]->userData);
}

bool C2PhysicsHandler::AddObject(C2PhysicsObjectBase* object, bool asTrigger)
{
    if (m_pScene == nullptr || object == nullptr)
        return false;
    // Placing a placed object again would make its elements twice.
    if (m_placedHandles.count(object) != 0)
        return true;
    // This entry alone makes the object count as placed for the check above, so a failure has to
    // erase it again or a later attempt would report success without building anything.
    std::vector<SPlacedHandle>& handles = m_placedHandles[object];
    // Undoes everything created so far and restores displaced ids. The erase also destroys the
    // vector that handles refers to, so callers must return at once and not touch handles again.
    auto fail = [this, object]() {
        ReleaseHandles(object, true);
        m_placedHandles.erase(object);
        object->SetSimulated(false);
        return false;
    };

    // Materials.
    for (int32_t i = 0; i < object->GetMaterialCount(); ++i)
    {
        const C2PhysicsMaterial* material = object->GetMaterial(i);
        const NxMaterialDesc desc = BuildMaterialDesc(*material);
        if (!desc.isValid())
            return fail();
        NxMaterial* created = m_pScene->createMaterial(desc);
        if (created == nullptr)
            return fail();
        SPlacedHandle handle{SPlacedHandle::kMaterial, material->GetId(), created};
        // Remembers the index this id had before. If id 4 meant index 3 and the new material gets
        // index 5, a failed placement puts 3 back, while a normal removal erases id 4.
        if (m_materialIndices.Contains(material->GetId()))
        {
            handle.hadPrevious = true;
            handle.previousIndex = m_materialIndices.Get(material->GetId());
        }
        // The entry names the material by its index: the handle list keeps the material.
        handle.handle = created;
        handles.push_back(handle);
        m_materialIndices.Set(material->GetId(), created->getMaterialIndex());
    }

    // Actors.
    std::unordered_map<int32_t, NxActor*> created;
    std::unordered_map<int32_t, NxShape*> clothShapes;
    const bool ccd = m_pSDK != nullptr && m_pSDK->getParameter(8) == 1.0f;
    for (int32_t i = 0; i < object->GetActorCount(); ++i)
    {
        C2PhysicsActor* actor = object->GetActor(i);
        // Owns the shape descriptions. actorDesc.shapes holds bare pointers to them, so this
        // vector has to outlive the createActor call below.
        std::vector<std::unique_ptr<NxShapeDesc>> shapeDescs;
        NxActorDesc actorDesc;
        for (C2PhysicsShape* shape : actor->GetShapes())
        {
            // Every shape names a material of its own object.
            const int32_t index = GetMaterialIndex(shape->GetMaterialId());
            // An unknown material fails the whole object, whereas a shape whose description is
            // missing or invalid is merely left out of its actor.
            if (index < 0)
                return fail();
            std::unique_ptr<NxShapeDesc> desc = BuildShapeDesc(*shape, static_cast<uint16_t>(index), asTrigger);
            if (desc == nullptr || !desc->isValid())
                continue;
            actorDesc.shapes.push_back(desc.get());
            shapeDescs.push_back(std::move(desc));
        }
        actorDesc.globalPose = actor->GetPose();
        actorDesc.dominanceGroup = static_cast<uint16_t>(actor->GetDominanceGroup());
        // The description stores just the address of this body, so it must stay alive until
        // createActor returns. Without a body PhysX makes a static actor, which is what triggers
        // and static actors get.
        const NxBodyDesc body = BuildBodyDesc(*actor);
        if (!asTrigger && !actor->IsStatic())
            actorDesc.body = &body;
        // An actor that cannot be described or created is skipped, not treated as a failure. It
        // then has no entry in created, and the later passes look there before using an actor.
        if (!actorDesc.isValid())
            continue;
        NxActor* nx = m_pScene->createActor(actorDesc);
        if (nx == nullptr)
            continue;
        SPlacedHandle handle{SPlacedHandle::kActor, actor->GetId(), nx};
        if (NxActor* previous = m_actors.FindValue(actor->GetId()))
        {
            handle.hadPrevious = true;
            handle.previousHandle = previous;
        }
        handles.push_back(handle);
        if (asTrigger)
            nx->setGroup(static_cast<uint16_t>(m_nTriggerObjectGroup));
        else
        {
            // With this flag cleared PhysX judges sleep by the velocity thresholds and not by
            // kinetic energy.
            if (nx->isDynamic())
                nx->clearBodyFlag(NX_BF_ENERGY_SLEEP_TEST);
            // A collision group of -1 means the object has no group of its own and takes the
            // handler's default.
            const int32_t group = object->GetCollisionGroup() == -1 ? m_nObjectGroup : object->GetCollisionGroup();
            nx->setGroup(static_cast<uint16_t>(group));
            // A density of zero makes PhysX use the given total mass and derive the inertia from
            // the shapes.
            nx->updateMassFromShapes(0.0f, actor->GetMass());
        }
        m_actors.Set(actor->GetId(), nx);
        created[actor->GetId()] = nx;
        // The shapes carry the owning object, which is how FindObjectOfNxActor gets from a report
        // back to it. The actor's own userData stays free for the terrain contact mark set by
        // HandleContact.
        for (uint32_t s = 0; s < nx->getNbShapes(); ++s)
            nx->getShapes()[s]->userData = object;
        // Continuous collision is never switched on by the game (parameter 8
        // stays 0); the skeletons it would need are not made.
        if (ccd && !asTrigger && nx->isDynamic())
        {
            nx->setCCDMotionThreshold(100000000.0f);
            for (uint32_t s = 0; s < nx->getNbShapes(); ++s)
                nx->getShapes()[s]->setFlag(NX_SF_DYNAMIC_DYNAMIC_CCD, true);
        }
        if (object->GetClothCount() > 0)
        {
            const A2Array<C2PhysicsShape*>& shapes = actor->GetShapes();
            for (int32_t s = 0; s < shapes.GetCount(); ++s)
            {
                // Shapes are matched to scene shapes by position, so none may have been left out.
                // With three shapes of which one was skipped, the scene actor has two, s reaches 2
                // and the placement fails.
                if (static_cast<uint32_t>(s) >= nx->getNbShapes() || nx->getShapes()[s] == nullptr)
                    return fail();
                for (int32_t c = 0; c < object->GetClothCount(); ++c)
                    if (object->GetCloth(c)->GetAttachedShapeId() == shapes[s]->GetId())
                        clothShapes[shapes[s]->GetId()] = nx->getShapes()[s];
            }
        }
    }

    // Joints, between this object's own scene actors.
    for (int32_t i = 0; i < object->GetJointCount(); ++i)
    {
        const C2PhysicsJoint* joint = object->GetJoint(i);
        // Searches this object's new actors and not m_actors, so the id of a skipped actor gives
        // null and not another object's actor with the same id.
        auto actorOf = [&created](int32_t id) -> NxActor* {
            auto it = created.find(id);
            return it != created.end() ? it->second : nullptr;
        };
        std::unique_ptr<NxJointDesc> desc =
            BuildJointDesc(*joint, actorOf(joint->GetFirstActorId()), actorOf(joint->GetSecondActorId()));
        if (desc == nullptr || !desc->isValid())
            return fail();
        NxJoint* nx = m_pScene->createJoint(*desc);
        if (nx == nullptr)
            return fail();
        SPlacedHandle handle{SPlacedHandle::kJoint, joint->GetId(), nx};
        if (NxJoint* previous = m_joints.FindValue(joint->GetId()))
        {
            handle.hadPrevious = true;
            handle.previousHandle = previous;
        }
        handles.push_back(handle);
        m_joints.Set(joint->GetId(), nx);
    }

    // Links and poses.
    const bool frozen = object->IsFrozen();
    for (int32_t i = 0; i < object->GetActorCount(); ++i)
    {
        C2PhysicsActor* actor = object->GetActor(i);
        auto it = created.find(actor->GetId());
        if (it == created.end())
            continue;
        NxActor* nx = it->second;
        // The renderer drives these actors: they are frozen and get no mesh record.
        // CollectRenderData sends out their first link, and MoveActor takes poses in.
        if (actor->GetLinksToRenderer())
        {
            nx->raiseBodyFlag(NX_BF_FROZEN);
            continue;
        }
        if (frozen)
            nx->raiseBodyFlag(NX_BF_FROZEN);
        for (const S2PhysicsActorLink& link : actor->GetLinks())
        {
            auto* record = new S2PhysicsMeshData;
            record->pActor = nx;
            record->pObject = object;
            record->link = link;
            record->mWorld = *object->GetWorldMatrix();
            // Triggers and frozen objects keep a record, but CollectRenderData passes over it.
            // FollowBoneLinks does not look at bDrawn and still uses it to move frozen actors.
            record->bDrawn = (!asTrigger && !frozen) ? 1 : 0;
            m_meshData.Add(record);
            // Must follow the filling of the record, since the pose is worked out from
            // record->link.
            SetActorReferencePose(*record, nx);
        }
    }

    // Cloths.
    for (int32_t i = 0; i < object->GetClothCount(); ++i)
    {
        const C2PhysicsCloth* cloth = object->GetCloth(i);
        const NxClothDesc desc = BuildClothDesc(*cloth);
        // A failure this late also has mesh records to undo; ReleaseSceneActor drops them along
        // with each actor.
        if (!desc.isValid())
            return fail();
        NxCloth* nx = m_pScene->createCloth(desc);
        if (nx == nullptr)
            return fail();
        SPlacedHandle handle{SPlacedHandle::kCloth, cloth->GetId(), nx};
        if (NxCloth* previous = m_cloths.FindValue(cloth->GetId()))
        {
            handle.hadPrevious = true;
            handle.previousHandle = previous;
        }
        handles.push_back(handle);
        if (cloth->GetAttachedShapeId() != -1)
        {
            auto shape = clothShapes.find(cloth->GetAttachedShapeId());
            // If the named shape was not collected above, the cloth is still placed, just
            // unattached.
            if (shape != clothShapes.end())
                nx->attachToShape(shape->second, 0);
        }
        m_cloths.Set(cloth->GetId(), nx);
    }

    // Triggers stay unsimulated. HandleTrigger relies on this to tell a waiting trigger from an
    // object that is already moving.
    object->SetSimulated(!asTrigger);
    m_objects.Add(object);
    if (C2PhysicsHolder* holder = object->GetHolder())
    {
        // An instance made by CreateObjectInstance knows its holder but is not in it yet; it joins
        // here, once nothing can fail any more.
        if (!holder->Holds(object))
            holder->Add(object);
        holder->OnObjectAdded();
    }
    BuildTerrainAround(object);
    return true;
}

void C2PhysicsHandler::SetActorReferencePose(S2PhysicsMeshData& record, NxActor* actor)
{
    S2PhysicsActorLink& link = record.link;
    if (link.nKind == S2PhysicsActorLink::kBone && m_pLink != nullptr && m_pLink->HasAnimHelper(link.nModelId))
    {
        D3DXMATRIX reference;
        S2PhysicsSoldierInfo soldier;
        const bool hasSoldier =
            link.nEntityId != -1 && m_pLink->GetSoldier(static_cast<uint32_t>(link.nEntityId), soldier);
        // Without a soldier the bone is sampled from clip 0, and the reference is not moved into a
        // soldier's world.
        S2PhysicsAnimState still;
        still.nClip = 0;
        if (m_pLink->SampleSkeletalAnimation(link.nModelId, link.nBoneIndex, hasSoldier ? soldier.anim : still,
                                             reference))
        {
            // The sampled bone is relative to the model; the soldier's matrix takes it into the
            // world.
            if (hasSoldier)
                D3DXMatrixMultiply(&reference, &reference, &soldier.mWorld);
            link.mReference = reference;
        }
    }
    D3DXMATRIX inverseOffset;
    // An offset that cannot be inverted leaves the actor at the pose it was created with.
    if (D3DXMatrixInverse(&inverseOffset, nullptr, &link.mOffset) == nullptr)
        return;
    D3DXMATRIX pose;
    // CollectRenderData computes offset times pose, so the pose is inverse offset times reference.
    // With an offset of 2 along x and a reference at 10, the actor goes to 8 and is drawn at 2 + 8
    // = 10.
    D3DXMatrixMultiply(&pose, &inverseOffset, &link.mReference);
    const NxMat34 global = NxMat34FromMatrix(pose);
    if (IsFinitePose(global))
        actor->setGlobalPose(global);
}

void C2PhysicsHandler::ReleaseSceneActor(NxActor* actor)
{
    // Has to come before releaseActor, because finding the reports asks their shapes for their
    // actor.
    DropReportsOf(actor);
    // Runs backwards so that deleting an entry does not shift one that is still to be checked.
    for (int32_t i = m_meshData.GetCount() - 1; i >= 0; --i)
        if (m_meshData[i]->pActor == actor)
            m_meshData.DeleteAt(i);
    if (m_pScene != nullptr)
        m_pScene->releaseActor(*actor);
}

void C2PhysicsHandler::ReleaseHandles(const C2PhysicsObjectBase* object, bool rollBack)
{
    auto it = m_placedHandles.find(object);
    if (it == m_placedHandles.end())
        return;
    std::vector<SPlacedHandle> handles;
    // The list is taken out first, so a second call for the same object finds it empty and
    // releases nothing twice. The map key stays; erasing it is up to the caller.
    handles.swap(it->second);
    // Reverse order releases cloths and joints before the actors they are tied to, and materials
    // last. It also unwinds ids repeated within one object: if B displaced A under id 7, rolling
    // back B restores A, then A restores what came before.
    for (auto h = handles.rbegin(); h != handles.rend(); ++h)
    {
        switch (h->kind)
        {
        case SPlacedHandle::kCloth:
            PlacingRestore(m_cloths, h->id, h->handle, rollBack, h->hadPrevious, h->previousHandle);
            m_pScene->releaseCloth(*static_cast<NxCloth*>(h->handle));
            break;
        case SPlacedHandle::kJoint:
            PlacingRestore(m_joints, h->id, h->handle, rollBack, h->hadPrevious, h->previousHandle);
            m_pScene->releaseJoint(*static_cast<NxJoint*>(h->handle));
            break;
        case SPlacedHandle::kActor:
            PlacingRestore(m_actors, h->id, h->handle, rollBack, h->hadPrevious, h->previousHandle);
            ReleaseSceneActor(static_cast<NxActor*>(h->handle));
            break;
        case SPlacedHandle::kMaterial:
        {
            auto* material = static_cast<NxMaterial*>(h->handle);
            const int32_t index = material->getMaterialIndex();
            // The same ownership test as in PlacingRestore, made by index because the map stores
            // indices. The index has to be read before the material is released.
            if (m_materialIndices.Contains(h->id) && m_materialIndices.Get(h->id) == index)
            {
                if (rollBack && h->hadPrevious)
                    m_materialIndices.Set(h->id, h->previousIndex);
                else
                    m_materialIndices.Erase(h->id);
            }
            m_pScene->releaseMaterial(*material);
            break;
        }
        }
    }
}

// Clears the handler's lists of this address without releasing scene actors or deleting the
// object, so ReleaseHandles must run first while the handles are still known.
void C2PhysicsHandler::ForgetObject(C2PhysicsObjectBase* object)
{
    m_objects.Remove(object);
    m_pendingAdditions.Remove(object);
    m_pendingRemovals.Remove(object);
    m_timers.erase(object);
    m_placedHandles.erase(object);
}

void C2PhysicsHandler::RemoveObject(C2PhysicsObjectBase* object)
{
    // Makes removal harmless for null and for an object that has already left.
    if (!IsPlaced(object))
        return;
    ReleaseHandles(object, false);
    ForgetObject(object);
    // Read after the scene and lists have let go, but before the object can be destroyed.
    C2PhysicsHolder* holder = object->GetHolder();
    if (holder != nullptr && holder->Holds(object))
        holder->Remove(object);
    else
        delete object;
}

// Takes the object out without deleting it or telling its holder; the caller keeps ownership. An
// object that was not placed has no handles and is simply dropped from the lists.
void C2PhysicsHandler::ReleaseObject(C2PhysicsObjectBase* object)
{
    if (object == nullptr)
        return;
    ReleaseHandles(object, false);
    ForgetObject(object);
}

void C2PhysicsHandler::QueueRemoval(C2PhysicsObjectBase* object)
{
    if (!m_pendingRemovals.Contains(object))
        m_pendingRemovals.Add(object);
}

C2PhysicsObjectBase* C2PhysicsHandler::CreateObjectInstance(C2PhysicsObjectBase* object, bool frozen)
{
    if (object == nullptr || object->GetTemplate() == nullptr)
        return nullptr;
    if (object->IsSimulated())
        return object;
    // Already being replaced or waiting to be placed, so no second instance is made.
    if (m_pendingRemovals.Contains(object) || m_pendingAdditions.Contains(object))
    {
        object->SetSimulated(true);
        return object;
    }
    // Made first: an instance that cannot be made queues nothing.
    C2PhysicsObjectBase* instance =
        C2PhysicsObjectBase::Instantiate(*object->GetTemplate(), 0, *object->GetWorldMatrix());
    if (instance == nullptr)
        return nullptr;
    QueueRemoval(object);
    // Lets AddObject enter the replacement into the same holder later.
    instance->SetHolder(object->GetHolder());
    if (frozen)
        instance->SetFrozen(true);
    m_pendingAdditions.Add(instance);
    // Set before placement so that another call with this instance returns it unchanged. AddObject
    // sets the final value.
    instance->SetSimulated(true);
    return instance;
}

void C2PhysicsHandler::WorkPendingObjects()
{
    // Removals go first, so an old object's ids have left the maps before its replacement
    // registers its own.
    while (!m_pendingRemovals.IsEmpty())
    {
        C2PhysicsObjectBase* object = m_pendingRemovals[0];
        // Unqueued before RemoveObject, which may delete the object.
        m_pendingRemovals.RemoveAt(0);
        RemoveObject(object);
    }
    while (!m_pendingAdditions.IsEmpty())
    {
        // Taken from the back, so the instance queued last is placed first.
        const int32_t last = m_pendingAdditions.GetCount() - 1;
        C2PhysicsObjectBase* object = m_pendingAdditions[last];
        m_pendingAdditions.RemoveAt(last);
        const bool asTrigger = object->GetActorCount() > 0 && object->GetActor(0)->GetGroup() == 1;
        // Nobody else holds a queued instance: one that cannot be placed is deleted.
        if (!AddObject(object, asTrigger))
        {
            m_timers.erase(object);
            delete object;
        }
    }
}

void C2PhysicsHandler::RemoveAllObjects()
{
    // Queued instances are not in the scene, so they are deleted directly without releasing
    // handles.
    for (C2PhysicsObjectBase* object : m_pendingAdditions)
    {
        m_timers.erase(object);
        delete object;
    }
    m_pendingAdditions.Clear();
    m_pendingRemovals.Clear();
    // RemoveObject shrinks m_objects, so the last element is looked up afresh on each pass.
    while (!m_objects.IsEmpty())
        RemoveObject(m_objects[m_objects.GetCount() - 1]);
}

// Deletes the queued instances of this holder, which would otherwise reach for it when AddObject
// places them. Objects already placed are not touched.
void C2PhysicsHandler::ForgetHolder(const C2PhysicsHolder* holder)
{
    for (int32_t i = m_pendingAdditions.GetCount() - 1; i >= 0; --i)
    {
        C2PhysicsObjectBase* object = m_pendingAdditions[i];
        if (object->GetHolder() != holder)
            continue;
        m_pendingAdditions.RemoveAt(i);
        m_timers.erase(object);
        delete object;
    }
}
