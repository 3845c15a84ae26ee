/*
 * Checks the physics shapes one by one: ids, loading by version, scaling, ray tests, convex
 * cooking and the cached inverse pose. Shapes are mostly built on the stack and asked directly,
 * with a bare C2PhysicsActor where a ray test needs a place in the world. The id counter is static
 * and shared by all shapes, so tests that depend on it set it first. Only the cooking test chooses
 * a physics back-end.
 */
#include "physics/C2PhysicsShape.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/PhysicsMath.h"
#include "platform/PhysXCooking.h"
#include "tests/physics/PhysicsBlockWriter.h"
#include "tests/physics/PhysicsHandlerFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

using namespace physics_test;

namespace
{
// Loads a shape record (after its kind) at the version.
std::unique_ptr<C2PhysicsShape> LoadShape(int32_t kind, const std::vector<uint8_t>& record, uint32_t version,
                                          size_t* remaining = nullptr)
{
    // The kind leads the record and is read here, because Create needs it to choose the class;
    // Serialize then continues with the bytes after it.
    C2Archive in;
    OpenBytes(in, record, version);
    int32_t storedKind = -1;
    in.ReadInt32(storedKind);
    EXPECT_EQ(storedKind, kind);
    std::unique_ptr<C2PhysicsShape> shape(C2PhysicsShape::Create(kind));
    EXPECT_TRUE(shape->Serialize(in)) << version;
    if (remaining)
        *remaining = in.GetRemaining();
    return shape;
}
} // namespace

TEST(C2PhysicsShape, NewShapeTakesTheCounterAndDefaults)
{
    // The counter is static and carries over from test to test, so its value must be set before an
    // id can be predicted.
    C2PhysicsShape::SetIdCounter(7);
    C2PhysicsSphereShape sphere;
    EXPECT_EQ(sphere.GetId(), 7);
    EXPECT_EQ(C2PhysicsShape::GetIdCounter(), 8);
    EXPECT_EQ(sphere.GetLocalPose(), NxMat34());
    EXPECT_EQ(sphere.GetMaterialId(), 0);
    EXPECT_EQ(sphere.GetActorId(), -1);
    EXPECT_EQ(sphere.GetMass(), 1.0f);
    EXPECT_EQ(sphere.GetRadius(), 1.0f);
    // The flag means that the cached inverse is out of date. A new shape has computed none yet.
    EXPECT_TRUE(sphere.IsPoseChanged());
}

TEST(C2PhysicsShape, SetIdRaisesTheCounter)
{
    struct Case
    {
        int32_t counter;
        int32_t id;
        bool taken;
        int32_t counterAfter;
    };
    // The counter must keep a fresh id to hand out: 2147483646 and above are refused.
    const Case cases[] = {{4, 10, true, 11},
                          {20, 10, true, 20},
                          {4, 2147483645, true, 2147483646},
                          {4, 2147483646, false, 4},
                          {4, 2147483647, false, 4},
                          {1000, 2147483646, false, 1000}};
    for (const Case& c : cases)
    {
        // Built before the counter is set, because the constructor itself takes an id and would
        // raise the counter under test.
        C2PhysicsBoxShape box;
        const int32_t before = box.GetId();
        C2PhysicsShape::SetIdCounter(c.counter);
        // An accepted id leaves the counter at the larger of its old value and id + 1: 10 raises 4
        // to 11 but leaves 20 alone. A refused id changes neither the box nor the counter.
        EXPECT_EQ(box.SetId(c.id), c.taken) << c.id;
        EXPECT_EQ(box.GetId(), c.taken ? c.id : before) << c.id;
        EXPECT_EQ(C2PhysicsShape::GetIdCounter(), c.counterAfter) << c.id;
    }
}

TEST(C2PhysicsShape, CounterStopsAtTheLargestIdInsteadOfWrapping)
{
    // The first shape takes 2147483646 and moves the counter to the int32 maximum. From there the
    // counter stays put, so later shapes share the id 2147483647 instead of overflowing to a
    // negative one.
    C2PhysicsShape::SetIdCounter(2147483646);
    C2PhysicsSphereShape last;
    C2PhysicsSphereShape past;
    C2PhysicsBoxShape further;
    EXPECT_EQ(last.GetId(), 2147483646);
    EXPECT_EQ(past.GetId(), 2147483647);
    EXPECT_EQ(further.AssignNewId(), 2147483647);
    EXPECT_EQ(C2PhysicsShape::GetIdCounter(), 2147483647);
    // Without this the counter would stay at its maximum, and shapes made later in the process
    // would all get the same id.
    C2PhysicsShape::SetIdCounter(0);
}

TEST(C2PhysicsShape, RecordsOfEachVersionLoadTheirFields)
{
    struct Case
    {
        uint32_t version;
        int32_t actorId;
        float mass;
        float boundingRadius; // what the bounding sphere holds after loading
    };
    // The record names actor 9, mass 3 and a bounding radius of 5 where its version has them;
    // the sphere's own radius is 2.
    const Case cases[] = {
        {491, -1, 1.0f, 0.0f}, // no inverse, actor id, mass or bounding record
        {499, 9, 1.0f, 2.0f},  // bounding record, rebuilt from the radius
        {528, 9, 1.0f, 2.0f},
        {529, 9, 3.0f, 2.0f},  // mass; still rebuilt
        {530, 9, 3.0f, 5.0f},  // the bounding record stands
    };
    for (const Case& c : cases)
    {
        BlockWriter w(c.version);
        w.Shape(0, 12, 1, BlockWriter(c.version).F32(2.0f), 9, 3.0f, BlockWriter(c.version).BoundingSphere(5.0f));
        // A value the loader cannot leave by chance: LoadShape must overwrite it. Zero afterwards
        // shows that exactly the fields stored at this version were read, none skipped and none
        // invented.
        size_t remaining = 99;
        auto shape = LoadShape(0, w.Bytes(), c.version, &remaining);
        EXPECT_EQ(remaining, 0u) << c.version;
        auto* sphere = static_cast<C2PhysicsSphereShape*>(shape.get());
        EXPECT_EQ(sphere->GetId(), 12);
        EXPECT_EQ(sphere->GetMaterialId(), 1);
        EXPECT_EQ(sphere->GetRadius(), 2.0f);
        EXPECT_EQ(sphere->GetActorId(), c.actorId) << c.version;
        EXPECT_EQ(sphere->GetMass(), c.mass) << c.version;
        EXPECT_EQ(sphere->GetBoundingSphere()->GetRadius(), c.boundingRadius) << c.version;
        EXPECT_TRUE(sphere->IsPoseChanged());

        C2Archive out;
        out.SetVersion(c.version);
        sphere->Serialize(out);
        // Versions 499 to 529 replace the stored bounding radius of 5 with 2 while loading, so
        // their output cannot match the input byte for byte. From 530 on the record must survive
        // the round trip.
        if (c.version >= 530)
        {
            EXPECT_EQ(StoredBytes(out), w.Bytes()) << c.version;
        }
    }
}

TEST(C2PhysicsShape, SphereScaleTakesTheLargestDeviation)
{
    struct Case
    {
        NxVec3 factor;
        float f;
    };
    // (1, 1, 0): nothing changes (the bounding sphere keeps the radius set before).
    const Case cases[] = {{{2, 1, 1.5f}, 2.0f}, {{0.5f, 1.5f, 1}, 1.5f}, {{1.5f, 1, 0.5f}, 0.5f}, {{1, 1, 0}, 1.0f}};
    for (const Case& c : cases)
    {
        C2PhysicsSphereShape sphere;
        sphere.SetRadius(1.0f);
        sphere.SetLocalPosition(NxVec3(1, 2, 3));
        // With false as the second argument the chosen factor also scales the local position, all
        // three components alike: 1.5 turns (1, 2, 3) into (1.5, 3, 4.5).
        sphere.Scale(c.factor, false);
        EXPECT_EQ(sphere.GetRadius(), c.f) << c.factor;
        EXPECT_EQ(sphere.GetBoundingSphere()->GetRadius(), c.f) << c.factor;
        EXPECT_EQ(sphere.GetLocalPosition(), NxVec3(c.f, 2 * c.f, 3 * c.f)) << c.factor;
    }
}

TEST(C2PhysicsShape, CapsuleScaleTakesRadiusFromXOrZAndHeightFromY)
{
    C2PhysicsCapsuleShape capsule;
    capsule.SetRadius(2.0f);
    capsule.SetHeight(4.0f);
    capsule.SetLocalPosition(NxVec3(1, 1, 1));
    // For the radius x = 3 beats z = 1, as it lies further from 1: 2 * 3 = 6. The height takes y:
    // 4 * 2 = 8. The position scales axis by axis, unlike the sphere's.
    capsule.Scale(NxVec3(3, 2, 1), false);
    EXPECT_EQ(capsule.GetRadius(), 6.0f);
    EXPECT_EQ(capsule.GetHeight(), 8.0f);
    EXPECT_EQ(capsule.GetLocalPosition(), NxVec3(3, 2, 1));
    // The bounding capsule's end point lies half the new height above the centre, 8 / 2 = 4.
    EXPECT_EQ(capsule.GetBoundingCapsule()->GetFirstPoint(), NxVec3(0, 4, 0));
    EXPECT_EQ(capsule.GetBoundingCapsule()->GetRadius(), 6.0f);
    // Now z is the factor that differs from 1, so the radius doubles to 12; true leaves the local
    // position where it was.
    capsule.Scale(NxVec3(1, 1, 2), true);
    EXPECT_EQ(capsule.GetRadius(), 12.0f);
    EXPECT_EQ(capsule.GetLocalPosition(), NxVec3(3, 2, 1));
}

TEST(C2PhysicsShape, BoxRayTests)
{
    C2PhysicsActor actor;
    // The actor moves the unit box to x 9 to 11, with y and z from -1 to 1; the rays below are
    // given in world space.
    actor.SetPosition(NxVec3(10, 0, 0));
    C2PhysicsBoxShape box;
    box.SetHalfExtents(NxVec3(1, 1, 1));
    struct Case
    {
        NxVec3 origin;
        NxVec3 direction;
        bool hit;
    };
    const Case cases[] = {
        {{10.5f, 0, 0}, {0, 0, 1}, true},      // inside: any direction
        {{0, 0, 0}, {1, 0, 0}, true},          // toward the -x face
        {{0, 0, 0}, {-1, 0, 0}, false},        // away from it
        {{0, 5, 0}, {1, 0, 0}, false},         // passes beside
        {{10.5f, 0, 5}, {4e-6f, 0, -1}, true}, // x nearly parallel: the z face is hit
        {{5, 0, 0.5f}, {1, 0, 4e-6f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.IntersectRay(c.origin, c.direction, 100.0f, &actor), c.hit) << c.origin << c.direction;
    // The near face is at x = 9, so a reach of 5 ends before it.
    EXPECT_FALSE(box.IntersectRay(NxVec3(0, 0, 0), NxVec3(1, 0, 0), 5.0f, &actor)); // beyond the distance
    // No actor given and none placed: no hit.
    EXPECT_FALSE(box.IntersectRay(NxVec3(10, 0, 0), NxVec3(1, 0, 0), 100.0f, nullptr));
}

TEST(C2PhysicsShape, SphereAndCapsuleRayTests)
{
    C2PhysicsActor actor;
    actor.SetPosition(NxVec3(0, 10, 0));
    C2PhysicsSphereShape sphere;
    sphere.SetRadius(1.0f);
    EXPECT_TRUE(sphere.IntersectRay(NxVec3(0, 0, 0), NxVec3(0, 1, 0), 100.0f, &actor));
    EXPECT_FALSE(sphere.IntersectRay(NxVec3(0, 0, 0), NxVec3(1, 0, 0), 100.0f, &actor));
    // The sphere's surface begins at y = 9, beyond a reach of 5 but within the 100 used above.
    EXPECT_FALSE(sphere.IntersectRay(NxVec3(0, 0, 0), NxVec3(0, 1, 0), 5.0f, &actor));

    C2PhysicsCapsuleShape capsule;
    capsule.SetRadius(1.0f);
    capsule.SetHeight(4.0f); // upright: the side from y -2 to 2, caps beyond
    EXPECT_TRUE(capsule.IntersectRay(NxVec3(-5, 10, 0), NxVec3(1, 0, 0), 100.0f, &actor));
    // Moved by the actor, the side ends at y = 12 and the cap at 13. A ray at 12.5 can therefore
    // hit only the cap, and one at 13.5 passes above it.
    EXPECT_TRUE(capsule.IntersectRay(NxVec3(-5, 12.5f, 0), NxVec3(1, 0, 0), 100.0f, &actor));
    EXPECT_FALSE(capsule.IntersectRay(NxVec3(-5, 13.5f, 0), NxVec3(1, 0, 0), 100.0f, &actor));
    EXPECT_FALSE(capsule.IntersectRay(NxVec3(-5, 10, 0), NxVec3(1, 0, 0), 100.0f, nullptr));
}

TEST(C2PhysicsShape, ConvexRayTestsItsPointsAsWholeTriangles)
{
    C2PhysicsActor actor;
    C2PhysicsConvexShape convex;
    // Seven points: triangles 0-2 and 3-5; the seventh forms no triangle.
    convex.SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {5, 5, 0}});
    // The ray starts at z = -1 and the triangle lies at z = 0, so the hit is at exactly the
    // maximum distance of 1: the limit is inclusive.
    EXPECT_TRUE(convex.IntersectRay(NxVec3(0.2f, 0.2f, -1), NxVec3(0, 0, 1), 1.0f, &actor));
    EXPECT_TRUE(convex.IntersectRay(NxVec3(10.2f, 0.2f, -1), NxVec3(0, 0, 1), 1.0f, &actor));
    // Inside the triangle the fifth, sixth and seventh points would make.
    EXPECT_FALSE(convex.IntersectRay(NxVec3(8, 2, -1), NxVec3(0, 0, 1), 1.0f, &actor));
    EXPECT_FALSE(convex.IntersectRay(NxVec3(0.2f, 0.2f, -1), NxVec3(0, 0, 1), 1.0f, nullptr));
}

TEST(C2PhysicsShape, ConvexCookingMakesTheHull)
{
    // Scaling a convex needs the SDK, which the recording back-end has.
    ScopedPhysicsBackend backend(platform::PhysicsBackendKind::Recording);
    C2PhysicsConvexShape convex;
    std::vector<NxVec3> points;
    // The three low bits of i choose the signs of x, y and z, which gives the eight corners of a 2
    // x 4 x 6 box.
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? 1.0f : -1.0f, i & 2 ? 2.0f : -2.0f, i & 4 ? 3.0f : -3.0f);
    // A ninth point in the middle of the box. It is not on the hull, so the cooked mesh must drop
    // it and count 8 vertices.
    points.insert(points.begin() + 3, NxVec3(0, 0, 0));
    convex.SetPoints(points);
    ASSERT_NE(convex.GetCookedMesh(), nullptr);
    EXPECT_EQ(convex.GetVertexCount(), 8);
    EXPECT_EQ(convex.GetSize(), NxVec3(2, 4, 6));
    EXPECT_EQ(convex.GetWorldPosition(nullptr), NxVec3(0, 0, 0));
    // Twelve triangles, two for each face of the box, at three indices each.
    EXPECT_EQ(convex.GetBoundingHull()->GetIndexCount(), 36);
    EXPECT_EQ(convex.GetBoundingHull()->GetVertexCount(), 8);

    // Scaling releases the mesh (cooked again on demand) and scales the hull alike.
    convex.Scale(NxVec3(2, 2, 2), false);
    // GetSize reads the mesh but does not cook it, so it reports zero until GetCookedMesh is
    // called again. The order of these checks matters.
    EXPECT_EQ(convex.GetSize(), NxVec3(0, 0, 0));
    EXPECT_EQ(convex.GetBoundingHull()->GetVertices()[7], NxVec3(2, 4, 6));
    ASSERT_NE(convex.GetCookedMesh(), nullptr);
    EXPECT_EQ(convex.GetSize(), NxVec3(4, 8, 12));

    // A copy carries the id and cooks its own mesh.
    C2PhysicsConvexShape copy(convex);
    EXPECT_EQ(copy.GetId(), convex.GetId());
    EXPECT_NE(copy.GetCookedMesh(), convex.GetCookedMesh());

    // A flat cloud cooks nothing and keeps its points.
    C2PhysicsConvexShape flat;
    // Four points in the plane z = 0 enclose no volume, so there is no hull to build.
    flat.SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    EXPECT_EQ(flat.GetCookedMesh(), nullptr);
    // Without a mesh the vertex count is that of the points that were set.
    EXPECT_EQ(flat.GetVertexCount(), 4);
    flat.Scale(NxVec3(2, 2, 2), false); // nothing without a mesh
    EXPECT_EQ(flat.GetPoints()[1], NxVec3(1, 0, 0));
}

TEST(C2PhysicsShape, RotateAroundTurnsPositionAndOrientation)
{
    C2PhysicsBoxShape box;
    box.SetLocalPosition(NxVec3(2, 0, 0));
    const NxMat34 before = box.GetLocalPose();
    box.RotateAround(NxQuat(0, 0, 0, 1), NxVec3(1, 0, 0));
    EXPECT_EQ(box.GetLocalPose(), before);

    // The sine and the cosine of 45 degrees are equal, so h serves as both z and w of the
    // quaternion for a 90 degree turn; w comes last.
    const float h = std::sin(std::numbers::pi_v<float> / 4);
    box.RotateAround(NxQuat(0, 0, h, h), NxVec3(1, 0, 0)); // 90 degrees about z through (1, 0, 0)
    // The offset from the centre, (2, 0, 0) - (1, 0, 0), turns into (0, 1, 0); adding the centre
    // back gives (1, 1, 0).
    EXPECT_NEAR(box.GetLocalPosition().x, 1.0f, 1e-6f);
    EXPECT_NEAR(box.GetLocalPosition().y, 1.0f, 1e-6f);
    const NxVec3 turnedX = RotateVector(box.GetLocalPose().M, NxVec3(1, 0, 0));
    EXPECT_NEAR(turnedX.y, 1.0f, 1e-6f);
}

TEST(C2PhysicsShape, InversePoseIsCachedUntilThePoseChanges)
{
    C2PhysicsBoxShape box;
    NxMat34 pose;
    pose.t = NxVec3(1, 2, 3);
    box.SetLocalPose(pose);
    // Asking for the inverse computes it and clears the changed flag.
    EXPECT_EQ(box.GetInverseLocalPose().t, NxVec3(-1, -2, -3));
    EXPECT_FALSE(box.IsPoseChanged());
    // A pose holding a NaN is refused whole: the flag stays clear and the old pose stays in force.
    // The -2 after the Translate below confirms it, since it starts from the old x = 1.
    NxMat34 bad = pose;
    bad.M.m[1][1] = NAN;
    box.SetLocalPose(bad);
    EXPECT_FALSE(box.IsPoseChanged());
    box.Translate(NxVec3(1, 0, 0));
    EXPECT_EQ(box.GetInverseLocalPose().t, NxVec3(-2, -2, -3));
}
