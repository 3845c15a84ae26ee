/*
 * Covers joints apart from any scene: how kinds draw ids, the stored form in two archive versions,
 * what the setters accept, and turning a joint along with its object. Anchors are kept in the
 * first actor's frame, so the rotation test has to go through world space and back.
 */
#include "physics/C2PhysicsJoint.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsObjectBase.h"
#include "tests/physics/PhysicsBlockWriter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>

using namespace physics_test;

TEST(C2PhysicsJoint, KindsTakeIdsForThemselvesAndTheirLimits)
{
    // From 0, the fixed joint takes one id, the revolute three (1 to 3) and the spherical four (4
    // to 7), which leaves the counter at 8. The copy of the revolute joint then moves it to 11.
    C2PhysicsJoint::SetIdCounter(0);
    C2PhysicsFixedJoint fixed;
    C2PhysicsRevoluteJoint revolute;
    C2PhysicsSphericalJoint spherical;
    EXPECT_EQ(fixed.GetId(), 0);
    EXPECT_EQ(revolute.GetId(), 1);
    EXPECT_EQ(spherical.GetId(), 4);
    EXPECT_EQ(C2PhysicsJoint::GetIdCounter(), 8);
    EXPECT_EQ(revolute.GetKind(), 2);
    EXPECT_EQ(spherical.GetKind(), 1);

    // A copy draws new ids, then carries the source's.
    C2PhysicsRevoluteJoint copy(revolute);
    EXPECT_EQ(copy.GetId(), 1);
    EXPECT_EQ(C2PhysicsJoint::GetIdCounter(), 11);
}

TEST(C2PhysicsJoint, OldRecordsCarryUnusedBytes)
{
    for (uint32_t version : {525u, 526u})
    {
        C2PhysicsFixedJoint joint;
        joint.SetId(3);
        joint.SetFirstActorId(1);
        joint.SetAnchor(NxVec3(1, 2, 3));
        C2Archive out;
        out.SetVersion(version);
        joint.Serialize(out);
        const std::vector<uint8_t> expected = BlockWriter(version).FixedJoint(3, 1, -1, {1, 2, 3}).Bytes();
        EXPECT_EQ(StoredBytes(out), expected) << version;

        C2Archive in;
        OpenBytes(in, expected, version);
        int32_t kind = -1;
        // Serialize writes the kind but doesn't read it back: a loader needs it first to choose
        // the class, so it is consumed here.
        in.ReadInt32(kind);
        C2PhysicsFixedJoint loaded;
        ASSERT_TRUE(loaded.Serialize(in));
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(loaded.GetAnchor(), NxVec3(1, 2, 3));
        EXPECT_EQ(loaded.GetFirstActorId(), 1);
    }
}

TEST(C2PhysicsJoint, SettersRefuseNegativesAndZeroAxes)
{
    C2PhysicsFixedJoint joint;
    EXPECT_EQ(joint.GetMaxForce(), std::numeric_limits<float>::max());
    // Negative limits are ignored, so the default, the largest float, stays.
    joint.SetMaxForce(-1.0f);
    joint.SetMaxTorque(-1.0f);
    EXPECT_EQ(joint.GetMaxForce(), 3.4028235e38f);
    joint.SetMaxForce(5.0f);
    EXPECT_EQ(joint.GetMaxForce(), 5.0f);
    joint.SetAxis(NxVec3(0, 3, 0));
    EXPECT_EQ(joint.GetAxis(), NxVec3(0, 1, 0));
    // A zero vector has no direction to normalise. It is stored as it is and replaces the former
    // axis.
    joint.SetAxis(NxVec3(0, 0, 0));
    EXPECT_EQ(joint.GetAxis(), NxVec3(0, 0, 0));
    joint.SetAnchor(NxVec3(1, -2, 3));
    // A factor of zero is ignored, as it would collapse the anchor for good.
    joint.ScaleAnchor(0.0f);
    EXPECT_EQ(joint.GetAnchor(), NxVec3(1, -2, 3));
    joint.ScaleAnchor(2.0f);
    EXPECT_EQ(joint.GetAnchor(), NxVec3(2, -4, 6));
}

TEST(C2PhysicsJoint, RotateAroundTurnsThroughTheFirstActor)
{
    C2PhysicsObjectBase object;
    auto* a = new C2PhysicsActor();
    auto* b = new C2PhysicsActor();
    a->SetPosition(NxVec3(1, 0, 0));
    object.AddActor(a);
    object.AddActor(b);
    // A quaternion holds the sine and cosine of half the angle, so 90 degrees needs those of 45,
    // which are equal.
    const float h = std::sin(std::numbers::pi_v<float> / 4);
    const NxQuat quarter(0, 0, h, h); // 90 degrees about z

    C2PhysicsSphericalJoint joint;
    joint.SetFirstActorId(a->GetId());
    joint.SetSecondActorId(b->GetId());
    joint.SetAnchor(NxVec3(1, 0, 0)); // world (2, 0, 0)
    joint.SetAxis(NxVec3(1, 0, 0));
    joint.SetSwingAxis(NxVec3(1, 0, 0));
    // The first actor stays at (1, 0, 0) during this call, so the turned world point (0, 2, 0)
    // becomes (-1, 2, 0) in its frame.
    joint.RotateAround(&object, quarter, NxVec3(0, 0, 0));
    // World anchor (0, 2, 0), back in the first actor's frame.
    EXPECT_NEAR(joint.GetAnchor().x, -1.0f, 1e-6f);
    EXPECT_NEAR(joint.GetAnchor().y, 2.0f, 1e-6f);
    EXPECT_NEAR(joint.GetAxis().y, 1.0f, 1e-6f);
    EXPECT_NEAR(joint.GetSwingAxis().y, 1.0f, 1e-6f);

    // An actor the object lacks: anchor and axis stay; the swing axis still turns.
    joint.SetSecondActorId(12345);
    const NxVec3 anchor = joint.GetAnchor();
    joint.RotateAround(&object, quarter, NxVec3(0, 0, 0));
    EXPECT_EQ(joint.GetAnchor(), anchor);
    EXPECT_NEAR(joint.GetSwingAxis().x, -1.0f, 1e-6f);
}
