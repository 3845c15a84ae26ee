// The one validity check of the SDK layer's descriptions, which every back-end
// applies, and the joint helpers that turn world anchors and axes into actor frames.
#include "platform/PhysXRecordingBackend.h"
#include "tests/physics/PhysicsHandlerFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace physics_test;

// Exercises the SDK descriptions and the recording back-end directly, without stepping a
// simulation. A table of small functions fills one description each and compares isValid() with
// the expected answer. The joint and parameter tests build their own recording SDK on the stack,
// while the last test goes through NxCreatePhysicsSDK and so depends on the back-end chosen at
// that moment.
TEST(PhysXDescription, SharedValidityCheck)
{
    struct Case
    {
        const char* what;
        // Run only in the loop below; each call builds a fresh description, so no row can affect
        // another.
        std::function<bool()> valid;
        bool expected;
    };
    NxConvexMesh* noMesh = nullptr;
    const Case cases[] = {
        {"material default", [] { return NxMaterialDesc{}.isValid(); }, true},
        {"restitution 1.5", [] { NxMaterialDesc d; d.restitution = 1.5f; return d.isValid(); }, false},
        {"negative friction", [] { NxMaterialDesc d; d.staticFriction = -0.1f; return d.isValid(); }, false},
        {"sphere radius 0", [] { NxSphereShapeDesc d; d.radius = 0.0f; return d.isValid(); }, false},
        {"sphere NaN radius", [] { NxSphereShapeDesc d; d.radius = NAN; return d.isValid(); }, false},
        {"box flat", [] { NxBoxShapeDesc d; d.dimensions = NxVec3(1, 0, 1); return d.isValid(); }, true},
        {"box negative", [] { NxBoxShapeDesc d; d.dimensions = NxVec3(1, -1, 1); return d.isValid(); }, false},
        {"pose beyond 1e7", [] { NxBoxShapeDesc d; d.localPose.t.x = 2e7f; return d.isValid(); }, false},
        {"capsule height 0", [] { NxCapsuleShapeDesc d; d.height = 0.0f; return d.isValid(); }, true},
        {"convex without mesh", [noMesh] { NxConvexShapeDesc d; d.meshData = noMesh; return d.isValid(); }, false},
        {"body mass 0", [] { NxBodyDesc d; return d.isValid(); }, false},
        {"body mass 1", [] { NxBodyDesc d; d.mass = 1.0f; return d.isValid(); }, true},
        {"actor without shapes", [] { return NxActorDesc{}.isValid(); }, false},
        {"joint without actors", [] { return NxFixedJointDesc{}.isValid(); }, false},
        {"heightfield 1 sample", [] {
             NxHeightFieldSample s[1];
             NxHeightFieldDesc d;
             // A 1 x 1 grid encloses no cell. The samples pointer is set as well, so a null
             // pointer can't be what makes this row invalid.
             d.nbRows = d.nbColumns = 1;
             d.samples = s;
             return d.isValid();
         }, false},
        {"cloth without mesh", [] { return NxClothDesc{}.isValid(); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid(), c.expected) << c.what;
}

TEST(PhysXDescription, JointNeedsTwoDifferentActorsAndTakesTheirFrames)
{
    platform::CRecordingPhysicsSDK sdk(nullptr);
    platform::CRecordingPhysicsScene scene(sdk, NxSceneDesc{});
    NxBoxShapeDesc box;
    NxActorDesc desc;
    // The list holds the address of the box, so the box must still exist when createActor reads
    // it.
    desc.shapes.push_back(&box);
    desc.globalPose.t = NxVec3(10, 0, 0);
    NxActor* actor = scene.createActor(desc);
    ASSERT_NE(actor, nullptr);
    NxRevoluteJointDesc joint;
    joint.actor[0] = actor;
    joint.actor[1] = actor;
    EXPECT_FALSE(joint.isValid());
    // A null actor stands for the world, so one real actor is enough. Both slots must be settled
    // before the helpers run, because they convert into the frames of the actors they find there.
    joint.actor[1] = nullptr;
    NxJointDesc_SetGlobalAnchor(joint, NxVec3(12, 0, 0));
    NxJointDesc_SetGlobalAxis(joint, NxVec3(0, 0, 2));
    EXPECT_TRUE(joint.isValid());
    // The actor sits at x = 10 without rotation, so world x = 12 becomes 12 - 10 = 2; the world
    // side keeps 12.
    EXPECT_EQ(joint.localAnchor[0], NxVec3(2, 0, 0));
    EXPECT_EQ(joint.localAnchor[1], NxVec3(12, 0, 0));
    // The axis keeps its length of 2; only the normal derived from it has unit length.
    EXPECT_EQ(joint.localAxis[0], NxVec3(0, 0, 2));
    EXPECT_EQ(joint.localNormal[0], NxVec3(0, 1, 0)); // perpendicular, normalised
    // A rejection of the next joint is reported and leaves no joint.
    scene.RejectNext(platform::PhysXDescKind::Joint);
    EXPECT_EQ(scene.createJoint(joint), nullptr);
    // The same description now succeeds: the requested rejection was used up by the call before,
    // which is why just one is counted.
    EXPECT_NE(scene.createJoint(joint), nullptr);
    EXPECT_EQ(sdk.CountCalls("rejected"), 1);
}

TEST(PhysXDescription, ParametersTheBackEndDoesNotKnowAreKept)
{
    platform::CRecordingPhysicsSDK sdk(nullptr);
    // A parameter that was never set reads as zero.
    EXPECT_EQ(sdk.getParameter(123), 0.0f);
    sdk.setParameter(123, 4.5f);
    EXPECT_EQ(sdk.getParameter(123), 4.5f);
}

TEST(PhysXDescription, NoneBackEndHasNoSdk)
{
    ScopedPhysicsBackend backend(platform::PhysicsBackendKind::None);
    EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, NxPhysicsSDKDesc{}, nullptr), nullptr);
    platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::Recording);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, NxPhysicsSDKDesc{}, nullptr);
    EXPECT_NE(sdk, nullptr);
    NxReleasePhysicsSDK(sdk);
    // Recording is still chosen and the same call has just succeeded, so the different version
    // number alone accounts for the null result.
    EXPECT_EQ(NxCreatePhysicsSDK(0x02070000, NxPhysicsSDKDesc{}, nullptr), nullptr);
}
