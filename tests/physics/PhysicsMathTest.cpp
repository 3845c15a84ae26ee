/*
 * Exercises the free maths functions of the physics code with small hand-worked inputs. Results
 * that are copied, snapped or chosen are compared exactly, and computed ones within a tolerance.
 * The tests that need a body build a FakeActor, whose base constructor registers with the one
 * scene World() holds, so those tests share that scene for the whole run.
 */
#include "physics/PhysicsMath.h"

#include "platform/PhysXRecordingBackend.h"
#include "tests/physics/FrameSink.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

using physics_test::FrameSink;

struct FakeWorld
{
    platform::CRecordingPhysicsSDK sdk{nullptr};
    // Has to stay below sdk: members are built in declaration order, and the scene's constructor
    // takes the sdk.
    platform::CRecordingPhysicsScene scene{sdk, NxSceneDesc{}};
};

FakeWorld& World()
{
    static FakeWorld world;
    return world;
}

// A recording back-end body with sleep thresholds 1 that keeps the turn it is given.
class FakeActor : public platform::CRecordingPhysicsActor
{
public:
    FakeActor() : CRecordingPhysicsActor(World().scene, Desc()) {}
    static NxActorDesc Desc()
    {
        // The returned descriptor keeps the addresses of box and body, so both are static; as
        // locals they would dangle once Desc() returned.
        static NxBoxShapeDesc box;
        static NxBodyDesc body;
        body.mass = 1.0f;
        body.sleepLinearVelocity = 1.0f;
        body.sleepAngularVelocity = 1.0f;
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        desc.body = &body;
        return desc;
    }
    // Catches what RotateActorOnto sets, so a test can read the turn straight from the field.
    void setGlobalOrientationQuat(const NxQuat& q) override { orientation = q; }
    NxQuat orientation{0, 0, 0, 1};
};
} // namespace

TEST(PhysicsMath, PoseAndMatrixConvertBothWays)
{
    NxMat34 pose;
    pose.M.m[0][1] = 0.25f; // R[0][1] lands in row 1, column 0
    pose.t = NxVec3(1, 2, 3);
    // The D3DX matrix is laid out for row vectors: the rotation is transposed on the way and the
    // translation fills the fourth row.
    const D3DXMATRIX m = MatrixFromNxMat34(pose);
    EXPECT_EQ(m._21, 0.25f);
    EXPECT_EQ(m._12, 0.0f);
    EXPECT_EQ(m._41, 1.0f);
    EXPECT_EQ(m._42, 2.0f);
    EXPECT_EQ(m._43, 3.0f);
    EXPECT_EQ(m._44, 1.0f);
    EXPECT_EQ(m._14, 0.0f);
    EXPECT_EQ(NxMat34FromMatrix(m), pose);
}

TEST(PhysicsMath, AngleBetweenClampsAndTreatsZeroAsOpposite)
{
    struct Case
    {
        NxVec3 a;
        NxVec3 b;
        float expected;
    };
    // Lengths do not matter, as (2, 0, 0) shows. A zero vector has no direction and is expected to
    // give pi, not 0 or NaN.
    const Case cases[] = {
        {{1, 0, 0}, {2, 0, 0}, 0.0f},
        {{1, 0, 0}, {-1, 0, 0}, kPi},
        {{0, 0, 0}, {0, 1, 0}, kPi},
        {{1, 0, 0}, {0, 3, 0}, kPi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleBetween(c.a, c.b), c.expected, 1e-6f) << c.a << " " << c.b;
}

TEST(PhysicsMath, SnapMatrixSnapsWithinToleranceAndCopies)
{
    NxMat33 r;
    // With a tolerance of 0.001, 0.9995 is 0.0005 away from 1 and snaps, and -0.0004 goes to 0.
    // The 0.002 is too far from 0 and stays, as do 0.5 and 0.7.
    const float in[9] = {0.9995f, -0.0004f, -0.9992f, 0.5f, 1.0f, 0.0f, -1.0f, 0.002f, 0.7f};
    const float expected[9] = {1.0f, 0.0f, -1.0f, 0.5f, 1.0f, 0.0f, -1.0f, 0.002f, 0.7f};
    std::memcpy(r.m, in, sizeof in);
    NxMat33 out;
    SnapMatrix33(out, r, 0.001f);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(out.m[i / 3][i % 3], expected[i]) << i;
        // The source is snapped in place as well as copied, so a caller's own matrix changes too.
        EXPECT_EQ(r.m[i / 3][i % 3], expected[i]) << i;
    }
}

TEST(PhysicsMath, SingularRotationInvertsToIdentityAndFalse)
{
    NxMat33 singular;
    // A new NxMat33 is the identity; clearing one diagonal element makes its determinant 0.
    singular.m[2][2] = 0.0f;
    NxMat33 out;
    // A leftover value, to show that the output is overwritten even when the inversion fails.
    out.m[0][1] = 5.0f;
    EXPECT_FALSE(InvertMatrix33(singular, out));
    EXPECT_EQ(out, NxMat33());

    NxMat34 pose;
    // Deliberately not of unit length: the function normalises the caller's axis in place, from
    // (0, 0, 2) to (0, 0, 1).
    NxVec3 axis(0, 0, 2);
    Matrix33FromAxisAngle(pose.M, axis, 0.7f);
    EXPECT_EQ(axis, NxVec3(0, 0, 1));
    pose.t = NxVec3(4, -1, 2);
    NxMat34 inverse;
    ASSERT_TRUE(InvertPose(pose, inverse));
    NxMat34 both;
    CombinePoses(both, inverse, pose);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(both.M.m[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
    EXPECT_NEAR(both.t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(both.t.y, 0.0f, 1e-5f);
}

TEST(PhysicsMath, QuaternionRoundTripsThroughMatrix)
{
    // Each branch of the matrix-to-quaternion conversion: trace >= 0 and each largest diagonal.
    const NxQuat quaternions[] = {
        {0.1f, 0.2f, 0.3f, 0.927362f}, {0.9f, 0.1f, 0.1f, 0.4f}, {0.1f, 0.9f, 0.1f, 0.4f}, {0.1f, 0.1f, 0.9f, 0.4f}};
    for (NxQuat q : quaternions)
    {
        // The last three have a squared length of 0.99. The trace is 4w² - 1, so w = 0.4 gives
        // about -0.35 and leads to the largest-diagonal branches.
        D3DXQuaternionNormalize(&q, &q);
        NxMat33 m;
        Matrix33FromQuaternion(m, q);
        NxQuat back;
        QuaternionFromMatrix33(m, back);
        // q and -q are the same rotation and the conversion may return either, so the signs are
        // aligned through w before comparing.
        const float sign = back.w * q.w < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
        EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
        EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
        EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
    }
}

TEST(PhysicsMath, PerpendicularVectorCases)
{
    struct Case
    {
        NxVec3 v;
        NxVec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}}, {{3, 0, 0}, {0, 0, 1}}, {{0, 2, 0}, {1, 0, 0}}, {{0, 0, 5}, {0, 1, 0}},
        {{1, 1, 0}, {0, 0, 1}}, {{1, 0, 1}, {0, 1, 0}}, {{0, 1, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PerpendicularVector(c.v), c.expected) << c.v;
    // With no zero component the result is (y, -x, 0) over the input's length, 3. The dot product
    // is 2/3 - 2/3 = 0, but the result is not of unit length.
    const NxVec3 general = PerpendicularVector(NxVec3(1, 2, 2));
    EXPECT_NEAR(general.x, 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(general.y, -1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(general.z, 0.0f);
}

TEST(PhysicsMath, RestingAtExactlyTheSleepVelocities)
{
    FakeActor actor;
    // Both speeds equal the threshold of 1, which still counts as resting; 1.01 on either test
    // below does not need a second velocity to fail.
    actor.SetLinearVelocity(NxVec3(0, 1, 0));
    actor.SetAngularVelocity(NxVec3(1, 0, 0));
    EXPECT_TRUE(IsActorResting(&actor));
    actor.SetLinearVelocity(NxVec3(0, 1.01f, 0));
    EXPECT_FALSE(IsActorResting(&actor));
    EXPECT_FALSE(IsActorResting(nullptr));
}

TEST(PhysicsMath, RotateActorOntoTurnsAboutTheCrossProduct)
{
    FakeActor actor;
    EXPECT_FALSE(RotateActorOnto(&actor, NxVec3(0, 0, 0), NxVec3(1, 0, 0)));
    EXPECT_FALSE(RotateActorOnto(&actor, NxVec3(NAN, 0, 0), NxVec3(1, 0, 0)));
    EXPECT_FALSE(RotateActorOnto(nullptr, NxVec3(1, 0, 0), NxVec3(0, 1, 0)));
    // A quarter turn from x to y about z is the quaternion (0, 0, sin 45°, cos 45°), so one h
    // serves for both z and w.
    ASSERT_TRUE(RotateActorOnto(&actor, NxVec3(1, 0, 0), NxVec3(0, 2, 0)));
    const float h = std::sin(kPi / 4);
    EXPECT_NEAR(actor.orientation.z, h, 1e-6f);
    EXPECT_NEAR(actor.orientation.w, h, 1e-6f);
    EXPECT_EQ(actor.orientation.x, 0.0f);
}

TEST(PhysicsMath, DebugLinesGroupByColourWithOpaqueAlpha)
{
    const NxDebugLine lines[] = {
        {{0, 0, 0}, {1, 0, 0}, 0x00FF0000u},
        {{0, 0, 0}, {0, 1, 0}, 0x000000FFu},
        {{0, 0, 0}, {0, 0, 1}, 0x00FF0000u},
    };
    FrameSink frame;
    AddDebugLines(NxDebugRenderable(lines, 3), &frame);
    ASSERT_EQ(frame.primitives.size(), 2u);
    // Blue comes first although a red line was added first, and the alpha byte, 0 in the input, is
    // now FF.
    EXPECT_EQ(frame.primitives[0]->m_nColor, 0xFF0000FFu);
    EXPECT_EQ(frame.primitives[0]->m_nCount, 1);
    EXPECT_EQ(frame.primitives[1]->m_nColor, 0xFFFF0000u);
    // Counts lines, not end points: two red lines hold four points.
    EXPECT_EQ(frame.primitives[1]->m_nCount, 2);
    EXPECT_EQ(frame.primitives[1]->m_nType, 5);
    EXPECT_EQ(frame.primitives[1]->m_nFlags, 1);
    // Each line takes six floats, start then end, so the second line fills 6 to 11 and 11 is its
    // end's z.
    const auto* points = static_cast<const float*>(frame.primitives[1]->m_pData);
    EXPECT_EQ(points[11], 1.0f); // the second red line's end (0, 0, 1)

    // No lines must mean no primitive at all, not an empty one.
    FrameSink none;
    AddDebugLines(NxDebugRenderable(nullptr, 0), &none);
    EXPECT_TRUE(none.primitives.empty());
}
