/*
 * Drives the physics handler against a recording backend and checks what reaches the SDK and the
 * scene. Objects are built from templates, placed directly or through the pending queues, and then
 * moved on by Simulate, which also works through queued forces, explosions, timers, contacts and
 * triggers. Many expectations depend on the order inside one step, and on whether a change shows
 * in the same step or the next. Other tests cover ownership: who deletes an object after a
 * refusal, a removal, or the end of its holder or of the handler. The last test runs the handler
 * with no SDK at all.
 */
#include "physics/C2PhysicsHandler.h"

#include "physics/C2PhysicsHolder.h"
#include "platform/DebugOutput.h"
#include "tests/physics/PhysicsHandlerFixture.h"

#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace physics_test;
using platform::CRecordingPhysicsActor;
using platform::PhysXDescKind;

namespace
{
// Gives the shared fixture the suite name that the TEST_F cases here run under.
class PhysicsHandler : public PhysicsHandlerFixture
{
};

NxUserTriggerReport* GetTriggerReportOf(platform::CRecordingPhysicsScene* scene)
{
    return scene->GetTriggerReport();
}

float Param(C2PhysicsHandler* h, int32_t i)
{
    return h->GetParameter(i);
}
} // namespace

// Pins the set-up in detail, including the order of SDK writes, because parameters 1 and 2 are
// written twice and the later value is the one that stays.
TEST_F(PhysicsHandler, StartUpSetsTheSdkAndTheScene)
{
    ASSERT_NE(sdk, nullptr);
    ASSERT_NE(scene, nullptr);
    // The SDK parameters in the order written.
    std::vector<std::pair<float, float>> writes;
    // The log holds other calls too, so the setParameter ones are picked out with their order
    // kept.
    for (const platform::SPhysXCall& call : sdk->GetCalls())
        if (call.name == "setParameter")
            writes.emplace_back(call.values[0], call.values[1]);
    const std::vector<std::pair<float, float>> expected = {
        {1, 0.1f}, {2, 1.0f}, {3, 1.0f},  {1, 0.099999994f}, {2, 2.25f}, {4, -20.0f},
        {9, 1.0f}, {7, 0.0f}, {39, 1.0f}, {91, 1.0f},        {63, 1.0f}, {82, 1.0f},
    };
    EXPECT_EQ(writes, expected);
    float step;
    uint32_t iterations;
    int32_t method;
    scene->getTiming(step, iterations, method);
    EXPECT_EQ(step, 0.0f);
    EXPECT_EQ(iterations, 0u);
    EXPECT_EQ(method, NX_TIMESTEP_VARIABLE);
    const NxMaterialDesc material = scene->GetMaterialDesc(0);
    EXPECT_EQ(material.restitution, 0.05f);
    EXPECT_EQ(material.staticFriction, 1.0f);
    EXPECT_EQ(material.dynamicFriction, 0.5f);
    EXPECT_EQ(scene->getActorGroupPairFlags(4, 10), 0x10006u);
    EXPECT_EQ(scene->getActorGroupPairFlags(10, 10), 0x10002u);
    // Four groups have 4 * 3 / 2 = 6 unordered pairs, and (2, 3) is the last of them when they are
    // listed in ascending order.
    ASSERT_EQ(scene->GetDominancePairs().size(), 6u);
    EXPECT_EQ(scene->GetDominancePairs()[5].first, std::make_pair(uint16_t{2}, uint16_t{3}));
    EXPECT_EQ(scene->GetDominancePairs()[5].second, std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(scene->getGravity(), NxVec3(0, 0, -98.1f));
    EXPECT_NE(scene->GetTriggerReport(), nullptr);
    EXPECT_NE(scene->GetContactReport(), nullptr);
    EXPECT_NE(scene->GetContactModify(), nullptr);
}

TEST_F(PhysicsHandler, ParametersReadTheirSources)
{
    struct Case
    {
        int32_t index;
        float expected;
    };
    // Handler indices are not SDK parameter numbers: index 0 reads what start-up wrote to SDK
    // parameter 1, and index 3 what it wrote to parameter 4. Indices 11 and -1 lie outside the
    // table and read as -1.
    const Case cases[] = {{0, 0.099999994f}, {1, 2.25f}, {3, -20.0f}, {8, 1.0f}, {9, 1.0f}, {11, -1.0f}, {-1, -1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(Param(handler, c.index), c.expected) << c.index;
    // 98.1 divided by 9.81 in single precision: within one float step of 10.
    EXPECT_NEAR(Param(handler, 10), 10.0f, 10.0f * 1.2e-7f);
}

TEST_F(PhysicsHandler, ParameterWritesFollowTheTable)
{
    // Index 8 acts as a switch for gravity: 0.5 doesn't count as on, so gravity becomes zero and
    // the value reads back as 0 and not as 0.5.
    handler->SetParameter(8, 0.5f);
    EXPECT_EQ(scene->getGravity(), NxVec3(0, 0, 0));
    EXPECT_EQ(Param(handler, 8), 0.0f);
    // Index 10 is gravity in multiples of 9.81, pointing down z. Writing 2 gives -19.62 and also
    // makes index 8 read 1 again, although it was switched off just before.
    handler->SetParameter(10, 2.0f);
    EXPECT_EQ(scene->getGravity(), NxVec3(0, 0, 2.0f * -9.81f));
    EXPECT_EQ(Param(handler, 8), 1.0f);
    // A factor of zero leaves no gravity, so the switch at index 8 reads as off without having
    // been written.
    handler->SetParameter(10, 0.0f);
    EXPECT_EQ(Param(handler, 8), 0.0f);
    // Index 9 chooses the variable time step. Clearing it moves the scene to fixed steps of 0.0125
    // s, at most 8 per call, which covers 0.1 s.
    handler->SetParameter(9, 0.0f);
    float step;
    uint32_t iterations;
    int32_t method;
    scene->getTiming(step, iterations, method);
    EXPECT_EQ(step, 0.0125f);
    EXPECT_EQ(iterations, 8u);
    EXPECT_EQ(method, NX_TIMESTEP_FIXED);
    // Indices outside the table change nothing.
    const int32_t writes = sdk->CountCalls("setParameter");
    handler->SetParameter(11, 5.0f);
    handler->SetParameter(-1, 5.0f);
    EXPECT_EQ(sdk->CountCalls("setParameter"), writes);
}

TEST_F(PhysicsHandler, DebugSwitchPostsOneEmptyDrawing)
{
    // The return value is the state before the call, which is why the second call gives true and
    // the third false.
    EXPECT_FALSE(handler->SetDebugRender(true));
    EXPECT_TRUE(handler->SetDebugRender(false));
    EXPECT_FALSE(handler->SetDebugRender(false));
    // One post in total for the three calls, although two of them set false.
    EXPECT_EQ(link.debugPosts, 1);
}

// Times are passed in milliseconds and reach the scene in seconds. The three parts compare a
// capped step, an uncapped one and one whose results can't be fetched.
TEST_F(PhysicsHandler, StepLimitsTheVariableTimeButNotExplosions)
{
    C2PhysicsObjectBase* object = PlaceInstance({NxVec3(0, 0, 50)});
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(handler->SetObjectTimer(object, 10000.0f));
    // Placed far from the object and with a long life, so that it neither touches the object nor
    // ends during the 600 ms simulated here.
    handler->AddExplosion(NxVec3(500, 500, 0), 1, 1, 1, 2, 5000, 10000);
    handler->Simulate(200.0f);
    // The variable step is capped at 50 ms, so 200 ms arrive as 0.05 s and the object's timer
    // drops from 10000 to 9950. The explosion still ages by the full 200.
    EXPECT_FLOAT_EQ(scene->GetLastSimulated(), 0.05f);
    float timer = 0.0f;
    ASSERT_TRUE(handler->GetObjectTimer(object, timer));
    EXPECT_FLOAT_EQ(timer, 9950.0f);
    ASSERT_EQ(handler->GetExplosions().GetCount(), 1);
    EXPECT_EQ(handler->GetExplosions()[0]->fElapsed, 200.0f);

    // Without the variable step the cap doesn't apply: the scene gets 0.2 s and the timer loses
    // the full 200, from 9950 to 9750.
    handler->SetTimestepVariable(false);
    handler->Simulate(200.0f);
    EXPECT_FLOAT_EQ(scene->GetLastSimulated(), 0.2f);
    handler->GetObjectTimer(object, timer);
    EXPECT_FLOAT_EQ(timer, 9750.0f);

    // A failing fetch leaves timers and reports for a later step.
    scene->QueueContact(*SceneActorOf(object), *SceneActorOf(object), NX_NOTIFY_ON_START_TOUCH);
    // Timers wait for results that were fetched, but the explosion ages regardless: three calls of
    // 200 make 600.
    scene->FailNextFetch();
    handler->Simulate(200.0f);
    handler->GetObjectTimer(object, timer);
    EXPECT_FLOAT_EQ(timer, 9750.0f);
    EXPECT_EQ(handler->GetExplosions()[0]->fElapsed, 600.0f);
    EXPECT_FALSE(handler->SetObjectTimer(object, 1.0f)); // overwritten, not created
}

TEST_F(PhysicsHandler, PendingQueuesRemoveOldestFirstAndPlaceNewestFirst)
{
    C2PhysicsObjectBase* a = PlaceInstance({NxVec3(0, 0, 0)});
    C2PhysicsObjectBase* b = PlaceInstance({NxVec3(5, 0, 0)});
    // Queuing doesn't remove yet: a and b stay placed until the Simulate call below works through
    // the queue.
    handler->QueueRemoval(a);
    handler->QueueRemoval(b);
    handler->QueueRemoval(a); // once only
    EXPECT_EQ(handler->GetPendingRemovals().GetCount(), 2);
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    C2PhysicsObjectBase* c = C2PhysicsObjectBase::Instantiate(*KeepTemplate(MakeObject({NxVec3(10, 0, 0)})), 0,
                                                              identity);
    C2PhysicsObjectBase* d = C2PhysicsObjectBase::Instantiate(*KeepTemplate(MakeObject({NxVec3(20, 0, 0)})), 0,
                                                              identity);
    // Unlike c and d this one ends up as a trigger, so one step can show both kinds of placing.
    // The link has to be on the template before Instantiate for the instance to carry it.
    C2PhysicsObjectBase* triggerTemplate = MakeObject({NxVec3(30, 0, 0)}, 1);
    S2PhysicsActorLink link;
    link.nKind = S2PhysicsActorLink::kFrame;
    triggerTemplate->GetActor(0)->AddLink(link);
    C2PhysicsObjectBase* e = C2PhysicsObjectBase::Instantiate(*KeepTemplate(triggerTemplate), 1, identity);
    ASSERT_TRUE(c && d && e);
    handler->QueueAddition(c);
    handler->QueueAddition(d);
    handler->QueueAddition(e);

    // One step empties both queues. Since a and b are gone and the newest addition is placed
    // first, the object list reads e, d, c.
    handler->Simulate(16.0f);
    EXPECT_EQ(handler->GetPendingRemovals().GetCount(), 0);
    EXPECT_EQ(handler->GetPendingAdditions().GetCount(), 0);
    ASSERT_EQ(handler->GetObjectCount(), 3);
    EXPECT_EQ(handler->GetObject(0), e);
    EXPECT_EQ(handler->GetObject(1), d);
    EXPECT_EQ(handler->GetObject(2), c);
    EXPECT_FALSE(e->IsSimulated());
    EXPECT_TRUE(c->IsSimulated());
    // A trigger becomes a static actor in group 3 with its shape flagged as a trigger, while the
    // simulated c lands in group 10.
    CRecordingPhysicsActor* trigger = SceneActorOf(e);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getGroup(), 3);
    EXPECT_FALSE(trigger->isDynamic());
    EXPECT_EQ(trigger->GetShape(0)->GetFlags() & NX_TRIGGER_ENABLE, NX_TRIGGER_ENABLE);
    ASSERT_EQ(handler->GetMeshData().GetCount(), 1);
    EXPECT_EQ(handler->GetMeshData()[0]->bDrawn, 0);
    EXPECT_EQ(SceneActorOf(c)->getGroup(), 10);
}

TEST_F(PhysicsHandler, CreateObjectInstanceOnTemplatesAndInactiveObjects)
{
    C2PhysicsObjectBase* loaded = MakeObject({NxVec3(0, 0, 0)});
    // An object that was loaded but never placed yields no instance and nothing is queued, so it
    // still belongs to the test, which deletes it.
    EXPECT_EQ(handler->CreateObjectInstance(loaded, false), nullptr);
    EXPECT_EQ(handler->GetPendingAdditions().GetCount(), 0);
    delete loaded;

    // The true makes this an inactive object, placed but not simulated, as the trigger tests below
    // also use it.
    C2PhysicsObjectBase* placed = PlaceInstance({NxVec3(0, 0, 0)}, true);
    ASSERT_NE(placed, nullptr);
    // Asking for a frozen instance gives a separate object. Asking for an unfrozen one returns the
    // placed object itself, now set to simulate.
    C2PhysicsObjectBase* instance = handler->CreateObjectInstance(placed, true);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, placed);
    EXPECT_TRUE(instance->IsFrozen());
    EXPECT_TRUE(instance->IsSimulated());
    EXPECT_EQ(handler->CreateObjectInstance(placed, false), placed);
    EXPECT_TRUE(placed->IsSimulated());
    // Counted after both calls. An object switched to simulation has to leave the scene and come
    // back, because its actor was made for the inactive state.
    EXPECT_EQ(handler->GetPendingRemovals().GetCount(), 1);
    EXPECT_EQ(handler->GetPendingAdditions().GetCount(), 1);
}

TEST_F(PhysicsHandler, QueuedForcesWaitOneStepForTheirActor)
{
    const C2PhysicsObjectBase* tmpl = KeepTemplate(MakeObject({NxVec3(0, 0, 0)}));
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    C2PhysicsObjectBase* later = C2PhysicsObjectBase::Instantiate(*tmpl, 0, identity);
    const int32_t actorId = later->GetActor(0)->GetId();
    // The actor isn't in the scene yet, so the force has to wait under its id. The second force
    // names an id that no actor gets, to show that waiting ends.
    handler->AddForceToActor(actorId, NxVec3(1, 2, 3));
    handler->AddForceToActor(999999, NxVec3(1, 0, 0));
    handler->AddForceToActor(actorId, NxVec3(NAN, 0, 0)); // refused
    handler->Simulate(16.0f);
    // The two finite forces survive a step that finds no actor for them.
    EXPECT_EQ(handler->GetQueuedForces().GetCount(), 2);
    handler->QueueAddition(later);
    // Additions are placed before queued forces are applied, so the new actor gets its force
    // within this step. The force for the unknown id has had its one step of waiting and is
    // dropped.
    handler->Simulate(16.0f);
    ASSERT_NE(SceneActorOf(later), nullptr);
    ASSERT_EQ(SceneActorOf(later)->GetForces().size(), 1u);
    // The queued vector is scaled by 500 on its way to the actor: (1, 2, 3) becomes (500, 1000,
    // 1500).
    EXPECT_EQ(SceneActorOf(later)->GetForces()[0].force, NxVec3(500, 1000, 1500));
    EXPECT_EQ(SceneActorOf(later)->GetForces()[0].mode, NX_IMPULSE);
    EXPECT_TRUE(SceneActorOf(later)->GetForces()[0].wakeUp);
    EXPECT_EQ(handler->GetQueuedForces().GetCount(), 0);
}

TEST_F(PhysicsHandler, ExplosionFieldGrowsAndIsReleased)
{
    // The radius is to grow from 50 to 100 over 500 ms. The -1 at the end selects a force field,
    // where 0 in the next test selects direct forces.
    handler->AddExplosion(NxVec3(1, 2, 3), 10000, 2000, 50, 100, 500, -1);
    ASSERT_EQ(handler->GetExplosions().GetCount(), 1);
    ASSERT_EQ(scene->GetForceFields().size(), 1u);
    EXPECT_EQ(scene->GetForceFields()[0]->getPose().t, NxVec3(1, 2, 3));
    EXPECT_EQ(scene->GetForceFields()[0]->GetGroups().size(), 2u);
    handler->Simulate(100.0f);
    // After 100 of 500 ms a fifth of the growth is done: 50 + 50 * 100 / 500 = 60.
    EXPECT_FLOAT_EQ(handler->GetExplosions()[0]->pIncludeShape->getRadius(), 60.0f);
    // The age is now 600 ms, past the 500 allowed. The kernel and the shape groups must go along
    // with the field, or they would pile up in the scene with each explosion.
    handler->Simulate(500.0f);
    EXPECT_EQ(handler->GetExplosions().GetCount(), 0);
    EXPECT_EQ(scene->GetForceFields().size(), 0u);
    EXPECT_EQ(scene->GetKernelCount(), 0);
    EXPECT_EQ(scene->GetShapeGroupCount(), 0);
    // Values from a peer that are not finite queue nothing.
    handler->AddExplosion(NxVec3(0, 0, 0), INFINITY, 1, 1, 2, 500, -1);
    EXPECT_EQ(handler->GetExplosions().GetCount(), 0);
}

TEST_F(PhysicsHandler, ExplosionWithoutLifetimeQueuesDirectForces)
{
    // The distances are chosen against the radii 50 and 100: 75 lies halfway between them, 120
    // lies outside.
    C2PhysicsObjectBase* near = PlaceInstance({NxVec3(75, 0, 0)});
    C2PhysicsObjectBase* far = PlaceInstance({NxVec3(0, 120, 0)});
    ASSERT_TRUE(near && far);
    handler->AddExplosion(NxVec3(0, 0, 0), 10000, 2000, 50, 100, 500, 0);
    EXPECT_EQ(handler->GetExplosions().GetCount(), 0);
    ASSERT_EQ(handler->GetQueuedForces().GetCount(), 1);
    const S2AddingForceToActor& force = handler->GetQueuedForces()[0];
    EXPECT_EQ(force.nActorId, near->GetActor(0)->GetId());
    // Halfway between the radii the strength matches 10000 + 2000 * 0.5 = 11000, which is then
    // scaled by 500. The push points away from the centre, here along x.
    EXPECT_FLOAT_EQ(force.vForce.x, 11000.0f * 500.0f);
    EXPECT_EQ(force.vForce.y, 0.0f);
}

TEST_F(PhysicsHandler, TouchingObjectsShareTheLargerTimer)
{
    C2PhysicsObjectBase* a = PlaceInstance({NxVec3(0, 0, 0)});
    C2PhysicsObjectBase* b = PlaceInstance({NxVec3(3, 0, 0)});
    handler->SetObjectTimer(a, 3000.0f);
    handler->SetObjectTimer(b, 8000.0f);
    // A step of zero length with the cap off counts nothing down, so both timers can be compared
    // exactly with the larger value, 8000.
    handler->SetTimestepVariable(false);
    scene->QueueContact(*SceneActorOf(a), *SceneActorOf(b), NX_NOTIFY_ON_START_TOUCH);
    handler->Simulate(0.0f);
    float ta = 0, tb = 0;
    handler->GetObjectTimer(a, ta);
    handler->GetObjectTimer(b, tb);
    EXPECT_EQ(ta, 8000.0f);
    EXPECT_EQ(tb, 8000.0f);
}

// An object is collected after it has touched the terrain, is slow enough, has its collect flag
// set and isn't kinematic. The test holds back one condition at a time and finally lets them all
// be true.
TEST_F(PhysicsHandler, TerrainContactMarksRestingObjectsForRemoval)
{
    link.AddSubNet(0, 0, 150, 150);
    handler->BuildTerrain();
    // The scene may report a contact pair in either order, so both orders have to mark the object.
    for (bool terrainFirst : {false, true})
    {
        C2PhysicsObjectBase* object = PlaceInstance({NxVec3(10, 10, 0)});
        ASSERT_NE(object, nullptr);
        const S2HeightFieldPartitionInfo* partition = handler->GetPartitions().begin()->second;
        ASSERT_NE(partition->pHeightFieldActor, nullptr);
        CRecordingPhysicsActor* actor = SceneActorOf(object);
        actor->SetLinearVelocity(NxVec3(5, 0, 0)); // moving: not resting
        if (terrainFirst)
            scene->QueueContact(*partition->pHeightFieldActor, *actor, NX_NOTIFY_ON_START_TOUCH);
        else
            scene->QueueContact(*actor, *partition->pHeightFieldActor, NX_NOTIFY_ON_START_TOUCH);
        handler->Simulate(16.0f);
        // The contact leaves a mark in userData. It is queued just once, so the later steps must
        // rely on this mark to know that the object touched the ground.
        EXPECT_EQ(actor->userData, reinterpret_cast<void*>(1)) << terrainFirst;
        EXPECT_FALSE(handler->GetPendingRemovals().Contains(object));
        actor->SetLinearVelocity(NxVec3(0, 1, 0));
        actor->SetAngularVelocity(NxVec3(0, 0, 1));
        // The object is slow enough from here on, so the cleared flag is the one thing that keeps
        // it.
        object->SetCollectFlag(false);
        handler->Simulate(16.0f);
        EXPECT_FALSE(handler->GetPendingRemovals().Contains(object));
        // Now the flag is set again and the kinematic body is what prevents removal.
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        object->SetCollectFlag(true);
        handler->Simulate(16.0f);
        EXPECT_FALSE(handler->GetPendingRemovals().Contains(object));
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        // The object is queued during this step but leaves the scene in the next one, because a
        // step works through pending removals before it looks for resting objects.
        handler->Simulate(16.0f);
        EXPECT_TRUE(handler->GetPendingRemovals().Contains(object));
        handler->Simulate(16.0f);
        EXPECT_FALSE(handler->IsPlaced(object));
    }
}

// Placing changes the scene, the id maps and the holder, so a refusal midway must undo what was
// done before it. The values taken ahead of the loop are the state to return to.
TEST_F(PhysicsHandler, RejectedPlacingLeavesNothingBehind)
{
    C2PhysicsHolder holder;
    auto* joint = new C2PhysicsFixedJoint();
    C2PhysicsObjectBase* object = MakeObject({NxVec3(0, 0, 0), NxVec3(4, 0, 0)});
    object->SetHolder(&holder);
    joint->SetFirstActorId(object->GetActor(0)->GetId());
    joint->SetSecondActorId(object->GetActor(1)->GetId());
    object->AddJoint(joint);
    // Another placed object shares the first material's id: its map entry comes back.
    C2PhysicsObjectBase* sharing = new C2PhysicsObjectBase(*object);
    // The copy goes without its joint, so the scene's joint count starts at 0 and a joint left
    // over from a failed attempt would show.
    sharing->RemoveJoint(sharing->GetJoint(0));
    ASSERT_TRUE(handler->AddObject(sharing, false));
    const int32_t materialId = object->GetMaterial(0)->GetId();
    const int32_t sharedIndex = handler->GetMaterialIndex(materialId);
    NxActor* sharedActor = handler->GetNxActor(object->GetActor(0)->GetId());
    const size_t actorsBefore = scene->GetActors().size();
    const int32_t materialsBefore = scene->GetMaterialCount();
    // The material's description is refused (as a restitution of 1.5 would be), then the joint's.
    for (platform::PhysXDescKind kind : {platform::PhysXDescKind::Material, platform::PhysXDescKind::Joint})
    {
        // The two refusals strike at different depths: with the joint refused, materials and
        // actors have already been made and must be released again.
        scene->RejectNext(kind);
        EXPECT_FALSE(handler->AddObject(object, false));
        EXPECT_EQ(scene->GetActors().size(), actorsBefore);
        EXPECT_EQ(scene->GetMaterialCount(), materialsBefore);
        EXPECT_EQ(scene->GetJoints().size(), 0u);
        // The failing object uses the same ids as the placed copy, so undoing must put the copy's
        // entries back and not just erase them.
        EXPECT_EQ(handler->GetNxActor(object->GetActor(0)->GetId()), sharedActor);
        EXPECT_EQ(handler->GetMaterialIndex(materialId), sharedIndex);
        EXPECT_EQ(handler->GetObjectCount(), 1);
        // The copy is placed but doesn't count here, since copying an object doesn't enter it in
        // the source's holder.
        EXPECT_EQ(holder.GetCount(), 0);
        EXPECT_FALSE(object->IsSimulated());
    }
    // The object is still the caller's and places once the scene takes it.
    EXPECT_TRUE(handler->AddObject(object, false));
    EXPECT_EQ(holder.GetCount(), 1);
    EXPECT_EQ(scene->GetJoints().size(), 1u);
}

TEST_F(PhysicsHandler, RemovalLeavesOtherObjectsSharedIdsAlone)
{
    // Two instances of one template share nothing; two copies of one object share every id.
    C2PhysicsObjectBase* a = MakeObject({NxVec3(0, 0, 0)});
    C2PhysicsObjectBase* b = new C2PhysicsObjectBase(*a);
    b->SetWorldMatrix(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 0, 0, 1));
    ASSERT_TRUE(handler->AddObject(a, false));
    ASSERT_TRUE(handler->AddObject(b, false));
    const int32_t actorId = a->GetActor(0)->GetId();
    // Both objects use this id, and the one placed last owns the map entry, so this is b's actor.
    NxActor* bActor = handler->GetNxActor(actorId);
    handler->RemoveObject(b); // deleted: no holder
    // The entry isn't handed back to a, although a's actor is still in the scene.
    EXPECT_EQ(handler->GetNxActor(actorId), nullptr);
    EXPECT_EQ(scene->GetActors().size(), 1u);
    EXPECT_FALSE(scene->HasActor(bActor));
    // The id no longer leads to a's actor, so its release can't depend on the map.
    handler->RemoveObject(a);
    EXPECT_EQ(scene->GetActors().size(), 0u);
    EXPECT_EQ(scene->GetMaterialCount(), 1); // the default
}

TEST_F(PhysicsHandler, RemoveAllAndDestructionReleaseThroughHolders)
{
    C2PhysicsHolder holder;
    C2PhysicsObjectBase* held = MakeObject({NxVec3(0, 0, 0)});
    held->SetHolder(&holder);
    ASSERT_TRUE(handler->AddObject(held, false));
    EXPECT_EQ(holder.GetCount(), 1);
    C2PhysicsObjectBase* placed = PlaceInstance({NxVec3(4, 0, 0)});
    // Switched off so that CreateObjectInstance has something to queue, which lets
    // RemoveAllObjects show that it empties the queues as well as the object list.
    placed->SetSimulated(false);
    ASSERT_NE(handler->CreateObjectInstance(placed, false), nullptr);
    handler->RemoveAllObjects();
    EXPECT_EQ(handler->GetObjectCount(), 0);
    EXPECT_EQ(handler->GetPendingAdditions().GetCount(), 0);
    EXPECT_EQ(handler->GetPendingRemovals().GetCount(), 0);
    EXPECT_EQ(holder.GetCount(), 0);

    C2PhysicsObjectBase* again = MakeObject({NxVec3(0, 0, 0)});
    again->SetHolder(&holder);
    ASSERT_TRUE(handler->AddObject(again, false));
    C2PhysicsHandler::DestroyInstance();
    // The fixture's pointer would otherwise still refer to the destroyed handler. The holder
    // outlives the handler and must have been emptied by it.
    handler = nullptr;
    EXPECT_EQ(holder.GetCount(), 0);
}

TEST_F(PhysicsHandler, InstancesQueuedForAHolderThatWentAreDropped)
{
    C2PhysicsObjectBase* instance = nullptr;
    {
        C2PhysicsHolder holder;
        C2PhysicsObjectBase* placed = MakeObject({NxVec3(0, 0, 0)});
        placed->SetHolder(&holder);
        // Instances are made from the template, so without one the object couldn't produce the
        // queued instance this test needs.
        placed->SetTemplate(KeepTemplate(MakeObject({NxVec3(0, 0, 0)})));
        ASSERT_TRUE(handler->AddObject(placed, true));
        instance = handler->CreateObjectInstance(placed, false);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetHolder(), &holder);
    }
    // The holder was destroyed at the end of the block, while its instance was still waiting. Its
    // objects must be out of both queues by now, or the step below would work with deleted ones.
    EXPECT_EQ(handler->GetPendingAdditions().GetCount(), 0);
    EXPECT_EQ(handler->GetPendingRemovals().GetCount(), 0);
    handler->Simulate(16.0f);
    EXPECT_EQ(handler->GetObjectCount(), 0);
}

TEST_F(PhysicsHandler, QueuedReportsOfReleasedActorsAreDropped)
{
    C2PhysicsObjectBase* trigger = PlaceInstance({NxVec3(0, 0, 0)}, true);
    C2PhysicsObjectBase* other = PlaceInstance({NxVec3(1, 0, 0)});
    other->SetContactFlag(true);
    // Delivered into the handler's queue, then the other's actor goes before the queue is handled.
    GetTriggerReportOf(scene)->onTrigger(*SceneActorOf(trigger)->GetShape(0), *SceneActorOf(other)->GetShape(0),
                                         NX_TRIGGER_ON_ENTER);
    // The waiting report now names an actor that no longer exists. Had it been handled, the
    // trigger would have been switched to simulation and queued, which the checks below rule out.
    handler->RemoveObject(other);
    handler->Simulate(16.0f);
    EXPECT_FALSE(trigger->IsSimulated());
    EXPECT_EQ(handler->GetPendingAdditions().GetCount(), 0);
}

TEST_F(PhysicsHandler, TriggerEnteredKillsTheLinkedSoldierAndSimulates)
{
    link.AddSoldier(5, 7);
    C2PhysicsObjectBase* tmpl = MakeObject({NxVec3(0, 0, 0)});
    S2PhysicsActorLink soldierLink;
    soldierLink.nKind = S2PhysicsActorLink::kBone;
    soldierLink.nEntityId = 5;
    // Added before instantiating, so that the placed trigger carries the link to entity 5.
    tmpl->GetActor(0)->AddLink(soldierLink);
    KeepTemplate(tmpl);
    C2PhysicsObjectBase* trigger =
        C2PhysicsObjectBase::Instantiate(*tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ASSERT_TRUE(handler->AddObject(trigger, true));
    C2PhysicsObjectBase* other = PlaceInstance({NxVec3(1, 0, 0)});
    other->SetContactFlag(true);
    scene->QueueTrigger(*SceneActorOf(trigger)->GetShape(0), *SceneActorOf(other)->GetShape(0),
                        NX_TRIGGER_ON_ENTER);
    // In one step the report kills the linked entity and queues the object to come back simulated.
    // The addition is still pending afterwards, since additions are placed before reports are
    // handled.
    handler->Simulate(16.0f);
    EXPECT_EQ(link.killed, std::vector<uint32_t>{5});
    ASSERT_EQ(handler->GetPendingAdditions().GetCount(), 1);
    float timer = 0;
    EXPECT_TRUE(handler->GetObjectTimer(handler->GetPendingAdditions()[0], timer));
    EXPECT_EQ(timer, 10000.0f - 16.0f); // set while the step handles reports, then counted down
}

TEST_F(PhysicsHandler, ContactModificationZeroesTheError)
{
    uint32_t changes = 0;
    NxContactCallbackData data;
    data.error = NxVec3(1, 2, 3);
    data.restitution = 0.5f;
    // Returning true keeps the contact. The change flags must name the error, because PhysX takes
    // over just the fields flagged there, and restitution stays as it was.
    EXPECT_TRUE(scene->GetContactModify()->onContactConstraint(changes, nullptr, nullptr, 0, 0, data));
    EXPECT_EQ(changes, NX_CCC_ERROR);
    EXPECT_EQ(data.error, NxVec3(0, 0, 0));
    EXPECT_EQ(data.restitution, 0.5f);
}

namespace
{
// The sink receives nothing but the text, so the lines are gathered at namespace scope.
std::vector<std::string> g_physicsOutputLines;
void CollectPhysicsOutput(const char* text)
{
    g_physicsOutputLines.emplace_back(text);
}
} // namespace

TEST_F(PhysicsHandler, RejectedDescriptionsAreReportedOnTheDebugOutput)
{
    g_physicsOutputLines.clear();
    platform::DebugOutputSink previous = platform::SetDebugOutputSink(CollectPhysicsOutput);
    scene->RejectNext(PhysXDescKind::Material);
    C2PhysicsObjectBase* object = MakeObject({NxVec3(0, 0, 0)});
    EXPECT_FALSE(handler->AddObject(object, false));
    // Restored before the ASSERT below, which returns from the test on failure and would leave the
    // sink in place for later tests.
    platform::SetDebugOutputSink(previous);
    // A refused object isn't taken over by the handler, so it is deleted here.
    delete object;
    ASSERT_EQ(g_physicsOutputLines.size(), 1u);
    EXPECT_EQ(g_physicsOutputLines[0],
              "Physics Error in PhysXRecordingBackend.cpp at line 0: createMaterial: invalid material description\n");
}

TEST(PhysicsHandlerNone, LivesWithoutSdk)
{
    // Declared ahead of GetInstance so that the handler is created without an SDK.
    ScopedPhysicsBackend backend(platform::PhysicsBackendKind::None);
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    EXPECT_FALSE(handler->HasSDK());
    // Lives on the stack, so the refusal must not take ownership of it.
    C2PhysicsObjectBase object;
    EXPECT_FALSE(handler->AddObject(&object, false));
    handler->Simulate(16.0f);
    // Indices 0 to 7 have no SDK to read from and give -1, while the gravity switch at 8 reads as
    // off.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(handler->GetParameter(i), -1.0f) << i;
    EXPECT_EQ(handler->GetParameter(8), 0.0f);
    handler->SetParameter(0, 3.0f);
    EXPECT_EQ(handler->GetParameter(0), -1.0f);
    handler->AddExplosion(NxVec3(0, 0, 0), 1, 1, 1, 2, 500, -1);
    EXPECT_EQ(handler->GetExplosions().GetCount(), 0);
}
