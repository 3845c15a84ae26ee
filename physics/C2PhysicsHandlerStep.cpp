// The simulation step: pending objects, partitions, explosions, the scene's
// step, the reports, timers, resting objects and queued forces.
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsHolder.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/PhysicsCallbacks.h"
#include "physics/PhysicsMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Runs the physics step and what follows from it. SDK callbacks just copy reports into locked
// queues, and Simulate handles these after fetchResults, when objects and actors may be changed.
// Replacing or removing an object is again only queued, for WorkPendingObjects at the start of the
// next step. Timers and rest checks decide which objects leave, and explosions act either through
// a force field or through impulses that ApplyForces delivers at the end of the step.
C2TriggerCallback g_physicsTriggerCallback;
C2ContactReport g_physicsContactReport;
CContactModifier g_physicsContactModifier;

bool StepFiniteVector(const NxVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float StepLength(const NxVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

C2TriggerCallback& GetPhysicsTriggerCallback()
{
    return g_physicsTriggerCallback;
}

C2ContactReport& GetPhysicsContactReport()
{
    return g_physicsContactReport;
}

CContactModifier& GetPhysicsContactModifier()
{
    return g_physicsContactModifier;
}

// Runs inside the SDK, where the scene must not be changed, so the report is just stored. Without
// a handler it is dropped.
void C2TriggerCallback::onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status)
{
    if (C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance())
        handler->QueueTriggerReport({&triggerShape, &otherShape, status});
}

void C2ContactReport::onContactNotify(NxContactPair& pair, uint32_t events)
{
    C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance();
    if (handler == nullptr)
        return;
    // The pair belongs to the SDK and is valid only during the callback, so the needed values are
    // copied out.
    S2PhysicsContactInfo info;
    info.pActors[0] = pair.actors[0];
    info.pActors[1] = pair.actors[1];
    info.vSumNormalForce = pair.sumNormalForce;
    info.vSumFrictionForce = pair.sumFrictionForce;
    info.bDeletedActor[0] = pair.isDeletedActor[0] ? 1 : 0;
    info.bDeletedActor[1] = pair.isDeletedActor[1] ? 1 : 0;
    info.nEvents = events;
    handler->QueueContactReport(info);
}

// Sets the error of each contact it is asked about to zero. The flag tells the SDK that this one
// field changed, and returning true keeps the contact.
bool CContactModifier::onContactConstraint(uint32_t& changeFlags, const NxShape* /*shape0*/,
                                           const NxShape* /*shape1*/, uint32_t /*featureIndex0*/,
                                           uint32_t /*featureIndex1*/, NxContactCallbackData& data)
{
    data.error = NxVec3(0.0f, 0.0f, 0.0f);
    changeFlags = NX_CCC_ERROR;
    return true;
}

// Takes an explosion apart at any stage of its building, since it tests each part for null. With
// no scene it just clears the pointers.
void C2PhysicsExplosion::Release(NxScene* scene)
{
    if (scene != nullptr)
    {
        if (pField != nullptr)
        {
            // The field refers to its groups and kernel, so the groups are detached and the field
            // released before the parts it uses.
            if (pIncludeGroup != nullptr)
                pField->removeShapeGroup(*pIncludeGroup);
            if (pExcludeGroup != nullptr)
                pField->removeShapeGroup(*pExcludeGroup);
            scene->releaseForceField(*pField);
        }
        if (pIncludeGroup != nullptr)
            scene->releaseForceFieldShapeGroup(*pIncludeGroup);
        if (pExcludeGroup != nullptr)
            scene->releaseForceFieldShapeGroup(*pExcludeGroup);
        if (pKernel != nullptr)
            scene->releaseForceFieldLinearKernel(*pKernel);
    }
    pField = nullptr;
    pIncludeGroup = nullptr;
    pExcludeGroup = nullptr;
    // Not released separately: the shape belongs to the include group released above.
    pIncludeShape = nullptr;
    pKernel = nullptr;
}

void C2PhysicsHandler::QueueTriggerReport(const S2PhysicsTriggerInfo& info)
{
    m_triggerLock.Lock();
    m_triggerQueue.Add(info);
    m_triggerLock.Unlock();
}

void C2PhysicsHandler::QueueContactReport(const S2PhysicsContactInfo& info)
{
    m_contactLock.Lock();
    m_contactQueue.Add(info);
    m_contactLock.Unlock();
}

void C2PhysicsHandler::DropReportsOf(const NxActor* actor)
{
    // A queued report keeps shapes and actors by address: once the actor is
    // released, its reports would name freed objects.
    m_triggerLock.Lock();
    // Stops at the head because the entries before it are already handled and may name shapes that
    // are gone. With head 3 and five entries, 4 and 3 are checked. Removing at or after the head
    // also leaves the head index correct.
    for (int32_t i = m_triggerQueue.GetCount() - 1; i >= m_nTriggerHead; --i)
    {
        const S2PhysicsTriggerInfo& info = m_triggerQueue[i];
        // Asks the shapes for their actor, so this must run while the actor still exists.
        if (&info.pTriggerShape->getActor() == actor || &info.pOtherShape->getActor() == actor)
            m_triggerQueue.RemoveAt(i);
    }
    m_triggerLock.Unlock();
    m_contactLock.Lock();
    for (int32_t i = m_contactQueue.GetCount() - 1; i >= m_nContactHead; --i)
    {
        const S2PhysicsContactInfo& info = m_contactQueue[i];
        if (info.pActors[0] == actor || info.pActors[1] == actor)
            m_contactQueue.RemoveAt(i);
    }
    m_contactLock.Unlock();
}

void C2PhysicsHandler::HandleTriggerQueue()
{
    for (;;)
    {
        m_triggerLock.Lock();
        if (m_nTriggerHead >= m_triggerQueue.GetCount())
        {
            // The queue is emptied only when the head has caught up; until then handled entries
            // stay in front of it. Reports added during handling are reached in the same call.
            m_triggerQueue.Clear();
            m_nTriggerHead = 0;
            m_triggerLock.Unlock();
            return;
        }
        // Copied by value, because the array may grow or shrink once the lock is released.
        // Handling runs outside the lock, as queueing and dropping reports take the same one.
        const S2PhysicsTriggerInfo info = m_triggerQueue[m_nTriggerHead++];
        m_triggerLock.Unlock();
        HandleTrigger(info);
    }
}

void C2PhysicsHandler::HandleContactQueue()
{
    for (;;)
    {
        m_contactLock.Lock();
        if (m_nContactHead >= m_contactQueue.GetCount())
        {
            m_contactQueue.Clear();
            m_nContactHead = 0;
            m_contactLock.Unlock();
            return;
        }
        // The same pattern as for triggers: copy one report, unlock, then handle it.
        const S2PhysicsContactInfo info = m_contactQueue[m_nContactHead++];
        m_contactLock.Unlock();
        HandleContact(info);
    }
}

bool C2PhysicsHandler::IsObjectActor(const NxActor* actor) const
{
    return FindObjectOfNxActor(actor) != nullptr;
}

bool C2PhysicsHandler::IsHeightFieldActor(const NxActor* actor) const
{
    // Heightfield actors alone are in the terrain group and carry no object.
    return actor != nullptr && actor->getGroup() == m_nTerrainGroup && actor->getNbShapes() > 0 &&
           actor->getShapes()[0]->userData == nullptr;
}

void C2PhysicsHandler::HandleTrigger(const S2PhysicsTriggerInfo& info)
{
    if (m_objects.IsEmpty())
        return;
    NxShape* trigger = info.pTriggerShape;
    NxShape* other = info.pOtherShape;
    // Partition triggers end here whatever their status. Staying inside is what touches the
    // partition, so entering or leaving alone does nothing.
    if (!m_partitions.IsEmpty() && trigger->getGroup() == m_nPartitionGroup)
    {
        if ((info.nStatus & NX_TRIGGER_ON_STAY) != 0)
            TouchPartition(trigger);
        return;
    }
    if (!m_squadSpheres.IsEmpty() &&
        (trigger->getGroup() == m_nSquadSphereGroup || other->getGroup() == m_nSquadSphereGroup))
    {
        if ((info.nStatus & NX_TRIGGER_ON_ENTER) != 0)
        {
            // Either shape of the pair can be the sphere, and m_squadSpheres is keyed by the
            // sphere's shape.
            NxShape* sphere = trigger->getGroup() == m_nSquadSphereGroup ? trigger : other;
            if (m_squadSpheres.Contains(sphere))
            {
                SSquadTriggerInfo& entry = m_squadSpheres.Get(sphere);
                if (entry.bHandled == 0 && m_pLink != nullptr)
                    m_pLink->CreateSoldierTrigger(entry.nSoldierId);
                // Entering resets the counter even if the entry was already handled.
                entry.nCounter = 0;
            }
        }
        return;
    }
    if ((info.nStatus & NX_TRIGGER_ON_ENTER) == 0)
        return;
    C2PhysicsObjectBase* triggerObject = FindObjectOfNxActor(&trigger->getActor());
    C2PhysicsObjectBase* otherObject = FindObjectOfNxActor(&other->getActor());
    // Only a waiting trigger may fire. One that is queued for removal has already fired, and a
    // second report in the same step must not fire it again.
    if (triggerObject == nullptr || triggerObject->IsSimulated() || m_pendingRemovals.Contains(triggerObject))
        return;
    // A shape with no object behind it may set off the trigger, but a physics object must have its
    // contact flag set and be simulated.
    if (otherObject != nullptr && (!otherObject->GetContactFlag() || !otherObject->IsSimulated()))
        return;
    if (m_pLink != nullptr && triggerObject->GetActorCount() > 0)
    {
        // The soldier, if there is one, is taken from the first link of the first actor; -1 means
        // the object belongs to nobody.
        const C2PhysicsActor* first = triggerObject->GetActor(0);
        if (!first->GetLinks().IsEmpty() && first->GetLinks()[0].nEntityId != -1)
            m_pLink->KillSoldier(static_cast<uint32_t>(first->GetLinks()[0].nEntityId));
    }
    // Replaces the trigger with a simulated instance that leaves after 10 seconds at the latest if
    // it may be collected. The timer can be set before the instance is placed, since m_timers goes
    // by address.
    if (C2PhysicsObjectBase* instance = CreateObjectInstance(triggerObject, false))
        SetObjectTimer(instance, 10000.0f);
}

void C2PhysicsHandler::HandleContact(const S2PhysicsContactInfo& info)
{
    if (m_objects.IsEmpty())
        return;
    NxActor* first = info.pActors[0];
    NxActor* second = info.pActors[1];
    if (first == nullptr || second == nullptr)
        return;
    if ((info.nEvents & NX_NOTIFY_ON_START_TOUCH) != 0 && first->getGroup() == m_nObjectGroup &&
        second->getGroup() == m_nObjectGroup)
    {
        C2PhysicsObjectBase* a = FindObjectOfNxActor(first);
        C2PhysicsObjectBase* b = FindObjectOfNxActor(second);
        if (a != nullptr && b != nullptr && a != b)
        {
            auto ta = m_timers.find(a);
            auto tb = m_timers.find(b);
            // Two timed objects that touch share the longer time, so 4000 and 9000 ms both become
            // 9000. If either has no timer, nothing changes.
            if (ta != m_timers.end() && tb != m_timers.end())
                ta->second = tb->second = std::max(ta->second, tb->second);
        }
        return;
    }
    const bool firstKnown = IsObjectActor(first) || IsHeightFieldActor(first);
    const bool secondKnown = IsObjectActor(second) || IsHeightFieldActor(second);
    // What remains is a first touch between two known actors. The mark set below tells
    // ReadBackPlacedObjects that the actor has reached the ground, without which it does not count
    // as resting.
    if (!firstKnown || !secondKnown || (info.nEvents & NX_NOTIFY_ON_START_TOUCH) == 0)
        return;
    // The pair's order is the back-end's: the object actor is marked whichever side the terrain is on.
    if (first->getGroup() >= m_nObjectGroup && second->getGroup() == m_nTerrainGroup)
        first->userData = reinterpret_cast<void*>(1);
    else if (second->getGroup() >= m_nObjectGroup && first->getGroup() == m_nTerrainGroup)
        second->userData = reinterpret_cast<void*>(1);
}

void C2PhysicsHandler::MoveSquadSpheres()
{
    if (m_pLink == nullptr)
        return;
    // A sphere whose soldier cannot be found stays where it was.
    for (auto& entry : m_squadSpheres)
    {
        S2PhysicsSoldierInfo soldier;
        if (entry.second.pActor != nullptr && m_pLink->GetSoldier(entry.second.nSoldierId, soldier))
            entry.second.pActor->setGlobalPosition(soldier.vPosition);
    }
}

void C2PhysicsHandler::Simulate(float elapsedMs)
{
    if (m_pScene == nullptr)
        return;
    // Pending work and the moving of actors come before simulate, so the step already sees the new
    // objects and poses.
    WorkPendingObjects();
    StepPartitions();
    MoveSquadSpheres();
    FollowBoneLinks();
    // Milliseconds become seconds, 16 ms being 0.016. The cap below applies to the variable
    // timestep alone, and timers later count down by the capped value while explosions age by the
    // full elapsedMs.
    float dt = elapsedMs * 0.001f;
    if (m_bVariableTimestep && dt > kMaxVariableStep)
        dt = kMaxVariableStep;
    for (C2PhysicsExplosion* explosion : m_explosions)
    {
        explosion->fElapsed += elapsedMs;
        // The radius grows linearly: from 100 to 500 over 200 ms, it is 100 + 400 * 50 / 200 = 200
        // after 50 ms. Once the duration is over, the last radius set stays. The zero check
        // prevents a division by zero.
        if (explosion->fElapsed <= explosion->fDuration && explosion->pIncludeShape != nullptr &&
            explosion->fDuration > 0.0f)
        {
            explosion->pIncludeShape->setRadius(explosion->fStartRadius + (explosion->fEndRadius -
                                                                            explosion->fStartRadius) *
                                                                               explosion->fElapsed /
                                                                               explosion->fDuration);
        }
    }
    m_pScene->simulate(dt);
    m_pScene->flushStream();
    // Without results the rest of the step is skipped, so reports, timers and forces wait for a
    // later call.
    if (!m_pScene->fetchResults())
        return;
    // Reports are worked off before the rest check below, so a ground contact from this step
    // already counts there.
    HandleTriggerQueue();
    HandleContactQueue();
    for (int32_t i = m_explosions.GetCount() - 1; i >= 0; --i)
    {
        C2PhysicsExplosion* explosion = m_explosions[i];
        // Strictly greater, so an explosion with a lifetime of 500 is still there at exactly 500
        // ms.
        if (explosion->fLifetime < explosion->fElapsed)
        {
            explosion->Release(m_pScene);
            delete explosion;
            m_explosions.RemoveAt(i);
        }
    }
    // Stops at zero, the value ReadBackPlacedObjects takes as expired.
    for (auto& timer : m_timers)
        timer.second = std::max(0.0f, timer.second - dt * 1000.0f);
    ReadBackPlacedObjects();
    // Comes after the scene's step, so these impulses take effect in the next one.
    ApplyForces();
}

void C2PhysicsHandler::ReadBackPlacedObjects()
{
    for (C2PhysicsObjectBase* object : m_objects)
    {
        if (!object->IsSimulated())
            continue;
        // The object's own scene actors: an id another object shares names that one's in the id map.
        auto placed = m_placedHandles.find(object);
        if (placed == m_placedHandles.end())
            continue;
        const std::vector<SPlacedHandle>& handles = placed->second;
        for (const SPlacedHandle& handle : handles)
            if (handle.kind == SPlacedHandle::kActor)
                if (C2PhysicsActor* actor = object->FindActor(handle.id))
                    actor->SetPose(static_cast<NxActor*>(handle.handle)->getGlobalPose());
        // Objects without the collect flag stay placed even when expired or at rest. Excluding
        // queued ones keeps an object from being queued twice.
        const bool collectable = object->GetCollectFlag() && !m_pendingRemovals.Contains(object);
        auto timer = m_timers.find(object);
        if (timer != m_timers.end() && timer->second <= 0.0f)
        {
            // Queued and not removed at once, because this loop is still walking m_objects.
            if (collectable)
                m_pendingRemovals.Add(object);
            continue;
        }
        bool leftAlone = false;
        // Stays true unless a moving actor says otherwise, so an object with only static actors
        // counts as resting.
        bool resting = true;
        for (const SPlacedHandle& handle : handles)
        {
            if (handle.kind != SPlacedHandle::kActor)
                continue;
            const C2PhysicsActor* actor = object->FindActor(handle.id);
            if (actor == nullptr || actor->IsStatic())
                continue;
            const auto* nx = static_cast<const NxActor*>(handle.handle);
            // A frozen or kinematic actor is placed by someone other than the simulation, so the
            // whole object is exempt from being collected for resting.
            if (nx->readBodyFlag(NX_BF_FROZEN | NX_BF_KINEMATIC))
            {
                leftAlone = true;
                break;
            }
            // Lying still is not enough: an actor that has not yet touched the terrain has no mark
            // and may just be at the top of its flight.
            if (nx->userData == nullptr || !IsActorResting(nx))
                resting = false;
        }
        if (!leftAlone && resting && collectable)
            m_pendingRemovals.Add(object);
    }
}

void C2PhysicsHandler::ApplyForces()
{
    // The index moves on only when an entry is kept, because RemoveAt shifts the next one into its
    // place.
    for (int32_t i = 0; i < m_forces.GetCount();)
    {
        S2AddingForceToActor& entry = m_forces[i];
        if (NxActor* nx = m_actors.FindValue(entry.nActorId))
        {
            // Applied as an impulse, and the last argument wakes a sleeping actor so that the push
            // has an effect.
            nx->addForce(entry.vForce, NX_IMPULSE, true);
            m_forces.RemoveAt(i);
        }
        else if (entry.bRetry != 0)
        {
            // A force may name an actor whose object is still queued. It waits one step, in which
            // WorkPendingObjects can place the object; if the id is still unknown then, the force
            // is dropped.
            entry.bRetry = 0;
            ++i;
        }
        else
            m_forces.RemoveAt(i);
    }
}

// Takes a force already multiplied by kForceScale and does not scale it again.
void C2PhysicsHandler::QueueForce(int32_t actorId, const NxVec3& scaledForce)
{
    S2AddingForceToActor entry;
    entry.nActorId = actorId;
    entry.vForce = scaledForce;
    entry.bRetry = 1;
    m_forces.Add(entry);
}

void C2PhysicsHandler::AddForceToActor(int32_t actorId, const NxVec3& force)
{
    if (!StepFiniteVector(force))
        return;
    QueueForce(actorId, NxVec3(force.x * kForceScale, force.y * kForceScale, force.z * kForceScale));
}

bool C2PhysicsHandler::SetObjectTimer(C2PhysicsObjectBase* object, float ms)
{
    // try_emplace leaves an existing entry as it is, so the time is assigned afterwards in both
    // cases. The result tells whether the object had no timer before.
    auto [entry, created] = m_timers.try_emplace(object, ms);
    entry->second = ms;
    return created;
}

bool C2PhysicsHandler::GetObjectTimer(const C2PhysicsObjectBase* object, float& out) const
{
    auto entry = m_timers.find(object);
    // Without a timer, out keeps the value the caller gave it.
    if (entry == m_timers.end())
        return false;
    out = entry->second;
    return true;
}

void C2PhysicsHandler::AddExplosion(const NxVec3& position, float force, float targetSpeed, float startRadius,
                                    float endRadius, float duration, float lifetime)
{
    // Explosions arrive from peers: a value that is not finite places nothing.
    if (!StepFiniteVector(position) || !std::isfinite(force) || !std::isfinite(targetSpeed) ||
        !std::isfinite(startRadius) || !std::isfinite(endRadius) || !std::isfinite(duration) ||
        !std::isfinite(lifetime))
        return;
    // Chooses between a lasting field and a single push. A lifetime of 0, or -1 with a duration of
    // 0, pushes at once; -1 with a duration of 300 makes a field.
    if (lifetime != 0.0f && (lifetime != -1.0f || duration != 0.0f))
    {
        if (m_pScene == nullptr)
            return;
        auto* explosion = new C2PhysicsExplosion;
        explosion->vPosition = position;
        explosion->fStartRadius = startRadius;
        explosion->fEndRadius = endRadius;
        explosion->fDuration = duration;
        // A negative lifetime falls back to the duration, so -1 with 300 lives for 300 ms.
        explosion->fLifetime = lifetime > 0.0f ? lifetime : duration;
        explosion->fForce = force;
        explosion->fTargetSpeed = targetSpeed;
        NxForceFieldLinearKernelDesc kernelDesc;
        // Only the first component is set, here and in the target velocity, so force and
        // targetSpeed act along the first axis of the field's coordinates.
        kernelDesc.constant = NxVec3(force, 0.0f, 0.0f);
        kernelDesc.positionMultiplier.m[0][0] = 0.0f;
        kernelDesc.positionMultiplier.m[1][1] = 0.0f;
        kernelDesc.positionMultiplier.m[2][2] = 0.0f;
        kernelDesc.velocityMultiplier.m[1][1] = 0.0f;
        kernelDesc.velocityMultiplier.m[2][2] = 0.0f;
        kernelDesc.velocityMultiplier.m[0][0] = 1.0f;
        kernelDesc.velocityTarget = NxVec3(targetSpeed, 0.0f, 0.0f);
        kernelDesc.torusRadius = 1.0f;
        kernelDesc.noise = NxVec3(1.3f, 1.3f, 1.3f);
        explosion->pKernel = m_pScene->createForceFieldLinearKernel(kernelDesc);
        NxForceFieldDesc fieldDesc;
        fieldDesc.coordinates = 1;
        fieldDesc.kernel = explosion->pKernel;
        fieldDesc.fluidType = fieldDesc.clothType = fieldDesc.softBodyType = fieldDesc.rigidBodyType = 3;
        // A failed kernel leaves pField null, so the one check below covers both failures.
        if (explosion->pKernel != nullptr)
            explosion->pField = m_pScene->createForceField(fieldDesc);
        if (explosion->pField == nullptr)
        {
            explosion->Release(m_pScene);
            delete explosion;
            return;
        }
        NxForceFieldShapeGroupDesc excludeDesc;
        excludeDesc.flags = 1;
        explosion->pExcludeGroup = m_pScene->createForceFieldShapeGroup(excludeDesc);
        NxSphereForceFieldShapeDesc sphereDesc;
        sphereDesc.radius = 0.2f;
        // The two shape groups are optional: if one cannot be made, the explosion carries on
        // without it.
        if (explosion->pExcludeGroup != nullptr)
        {
            explosion->pExcludeGroup->createShape(sphereDesc);
            explosion->pField->addShapeGroup(*explosion->pExcludeGroup);
        }
        NxForceFieldShapeGroupDesc includeDesc;
        explosion->pIncludeGroup = m_pScene->createForceFieldShapeGroup(includeDesc);
        // Just a starting size; Simulate sets the radius from its next call on, as long as the
        // duration lasts.
        sphereDesc.radius = 0.1f;
        if (explosion->pIncludeGroup != nullptr)
        {
            explosion->pIncludeShape = explosion->pIncludeGroup->createShape(sphereDesc);
            explosion->pField->addShapeGroup(*explosion->pIncludeGroup);
        }
        NxMat34 pose;
        pose.t = position;
        if (explosion->pIncludeShape != nullptr)
            explosion->pIncludeShape->setPose(pose);
        explosion->pField->setPose(pose);
        // m_explosions owns the explosion from here, and Simulate releases and deletes it when its
        // lifetime is over.
        m_explosions.Add(explosion);
        return;
    }
    for (C2PhysicsObjectBase* object : m_objects)
    {
        for (int32_t i = 0; i < object->GetActorCount(); ++i)
        {
            const C2PhysicsActor* actor = object->GetActor(i);
            const NxVec3 d(actor->GetPosition().x - position.x, actor->GetPosition().y - position.y,
                           actor->GetPosition().z - position.z);
            const float distance = StepLength(d);
            // Written as a negation so that a distance that is not a number is skipped too.
            if (!(distance <= endRadius))
                continue;
            // With radii 100 and 300 and a distance of 200, the factor is 1 - 100 / 200 = 0.5; a
            // targetSpeed of 10 and a force of 4 then give 0.5 * 10 + 4 = 9. Equal or reversed
            // radii use 1 and avoid dividing by zero.
            const float falloff =
                startRadius >= endRadius ? 1.0f : 1.0f - (distance - startRadius) / (endRadius - startRadius);
            const float magnitude = falloff * targetSpeed + force;
            // The direction toward the object's first actor.
            const C2PhysicsActor* firstActor = object->GetActor(0);
            NxVec3 direction(firstActor->GetPosition().x - position.x, firstActor->GetPosition().y - position.y,
                             firstActor->GetPosition().z - position.z);
            const float length = StepLength(direction);
            // At the very centre there is no direction, so the vector stays zero and so does the
            // impulse.
            if (length != 0.0f)
                direction = NxVec3(direction.x / length, direction.y / length, direction.z / length);
            QueueForce(firstActor->GetId(),
                       NxVec3(direction.x * magnitude * kForceScale, direction.y * magnitude * kForceScale,
                              direction.z * magnitude * kForceScale));
            // One push for each object: the first actor in range sets the strength, and the others
            // are not looked at.
            break;
        }
    }
}

// Takes in a pose from the renderer for an actor it drives, found by the ids that
// CollectRenderData put into the link.
void C2PhysicsHandler::MoveActor(const S2PhysicsActorLink& link)
{
    C2PhysicsObjectBase* object = nullptr;
    for (C2PhysicsObjectBase* placed : m_objects)
    {
        if (placed->GetId() == link.nObjectId)
        {
            object = placed;
            break;
        }
    }
    if (object == nullptr)
        return;
    C2PhysicsActor* actor = object->FindActor(link.nActorId);
    if (actor == nullptr)
        return;
    D3DXMATRIX inverseOffset;
    if (D3DXMatrixInverse(&inverseOffset, nullptr, &link.mOffset) == nullptr)
        return;
    D3DXMATRIX pose;
    // Removes the link's offset from the drawn matrix, the reverse of what CollectRenderData does
    // for simulated actors.
    D3DXMatrixMultiply(&pose, &inverseOffset, &link.mCurrent);
    const NxMat34 global = NxMat34FromMatrix(pose);
    if (!IsFinitePose(global))
        return;
    // Updates the game's actor as well as the scene's, since explosions and skeleton roots read
    // the position from the former.
    actor->SetPose(global);
    if (NxActor* nx = m_actors.FindValue(link.nActorId))
        nx->setGlobalPose(global);
}

void C2PhysicsHandler::AddSquadTriggers()
{
    // No caller in the game: kept to the placing of the spheres.
    if (m_pScene == nullptr || m_pLink == nullptr)
        return;
    A2Array<uint32_t> ids;
    m_pLink->GetSoldierIds(ids);
    for (uint32_t id : ids)
    {
        bool has = false;
        // Skips soldiers that already have a sphere, so repeated calls add spheres for new
        // soldiers only.
        for (const auto& entry : m_squadSpheres)
            has = has || entry.second.nSoldierId == id;
        if (has)
            continue;
        NxSphereShapeDesc sphere;
        sphere.radius = 200.0f;
        sphere.shapeFlags = 0x12000F;
        NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        // The description has no body, so the sphere is a static actor that MoveSquadSpheres
        // repositions before each step.
        NxActor* actor = m_pScene->createActor(desc);
        if (actor == nullptr)
            continue;
        actor->setGroup(static_cast<uint16_t>(m_nSquadSphereGroup));
        NxShape* shape = actor->getShapes()[0];
        // HandleTrigger tests the group of the shape, not of the actor, so it has to be set here
        // as well.
        shape->setGroup(static_cast<uint16_t>(m_nSquadSphereGroup));
        SSquadTriggerInfo info;
        info.pActor = actor;
        info.pShape = shape;
        info.nSoldierId = id;
        m_squadSpheres.Set(shape, info);
    }
}

// Releases the spheres through ReleaseSceneActor, which also drops their queued reports. The map
// is cleared after the loop, as its entries are needed until the last actor is gone.
void C2PhysicsHandler::ReleaseSoldierEntries()
{
    for (auto& entry : m_squadSpheres)
        if (entry.second.pActor != nullptr)
            ReleaseSceneActor(entry.second.pActor);
    m_squadSpheres.Clear();
}
