/*
 * Pins the plane and space geometry helpers to values worked out by hand, from angles and
 * crossings to distances, rotations, ray hits and packed normals. The tests share only kPi and the
 * two vector aliases, so they can run in any order. Many helpers take inputs and outputs by
 * pointer, which is why the points are named variables. Several results carry a second meaning,
 * such as -1 for an angle that does not exist or an output written although the call returns
 * false, and callers depend on those as much as on the numbers.
 */
#include "foundation/Geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
constexpr float kPi = 3.1415927f;
using V2 = D3DXVECTOR2;
using V3 = D3DXVECTOR3;
} // namespace

TEST(Geometry, WrapAngle)
{
    struct Case
    {
        float in;
        float out;
    };
    // 4 is past pi, so one turn comes off: 4 - 6.2831853 = -2.2831853. 10 needs two turns: 10 -
    // 12.566371 = -2.566371. Both limits, kPi and -kPi, stay as they are.
    const Case cases[] = {
        {4.0f, -2.2831855f}, {-7.0f, -0.7168145f}, {10.0f, -2.566371f}, {kPi, kPi}, {-kPi, -kPi}, {0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WrapAngle(c.in), c.out, 1e-6f) << c.in;
    // As a float kPi lies slightly above the true pi, so a limit held in double precision would
    // wrap it to about -kPi.
    EXPECT_EQ(WrapAngle(kPi), kPi);
}

TEST(Geometry, WrapAngleOfHugeAnglesEnds)
{
    // Near 1e9 neighbouring floats are 64 apart, so taking off 2 pi at a time would leave the
    // value unchanged and a loop doing so would never end.
    for (float a : {1e5f, -3e7f, 1e9f, 1e30f, -std::numeric_limits<float>::max()})
    {
        const float w = WrapAngle(a);
        EXPECT_LE(std::fabs(w), kPi) << a;
    }
    EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Geometry, DirectionAndVectorAngles)
{
    // The angle starts at -y, grows toward +x and runs through a full turn, so -x gives 3 pi / 2
    // and not -pi / 2.
    EXPECT_NEAR(DirectionToAngle2D(0, -1), 0.0f, 1e-6f);
    EXPECT_NEAR(DirectionToAngle2D(1, 0), kPi / 2, 1e-6f);
    EXPECT_NEAR(DirectionToAngle2D(0, 1), kPi, 1e-6f);
    EXPECT_NEAR(DirectionToAngle2D(-1, 0), 3 * kPi / 2, 1e-6f);

    const V2 x(1, 0), y2(0, 2), zero(0, 0), back(-3, 0);
    EXPECT_NEAR(AngleBetweenVectors2D(&x, &y2), kPi / 2, 1e-6f);
    EXPECT_NEAR(AngleBetweenVectors2D(&x, &back), kPi, 1e-6f);
    // An angle between vectors lies in 0 to pi, so -1 cannot be mistaken for one; it marks a
    // vector of length zero, whichever argument it is.
    EXPECT_EQ(AngleBetweenVectors2D(&x, &zero), -1.0f);
    EXPECT_EQ(AngleBetweenVectors2D(&zero, &x), -1.0f);
    const V3 a(1, 1, 0), b(1, 1, 0), z0(0, 0, 0);
    EXPECT_EQ(AngleBetweenVectors3D(&a, &b), 0.0f); // the cosine rounds to 1.0000001 and is limited
    EXPECT_EQ(AngleBetweenVectors3D(&a, &z0), -1.0f);
}

TEST(Geometry, QuaternionToEulerAngles)
{
    D3DXQUATERNION q;
    const V3 axisZ(0, 0, 1), axisY(0, 1, 0), axisX(1, 0, 0);
    // The result goes by turn and not by axis name: x receives the turn about Z, y the one about Y
    // and z the one about X.
    V3 angles;
    D3DXQuaternionRotationAxis(&q, &axisZ, 0.5f);
    QuaternionToEulerAngles(&q, &angles);
    EXPECT_NEAR(angles.x, 0.5f, 1e-6f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-6f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-6f);
    D3DXQuaternionRotationAxis(&q, &axisY, 0.3f);
    QuaternionToEulerAngles(&q, &angles);
    EXPECT_NEAR(angles.y, 0.3f, 1e-6f);
    D3DXQuaternionRotationAxis(&q, &axisX, -0.7f);
    QuaternionToEulerAngles(&q, &angles);
    EXPECT_NEAR(angles.z, -0.7f, 1e-6f);
}

TEST(Geometry, SphericalAndBarycentric)
{
    // A 3-4-5 triangle: the heading is measured in the xy plane and is 0 along +x, and the
    // elevation is the angle above that plane, atan(4 / 3) = 0.9272952.
    const V3 v(3, 0, 4);
    float heading, elevation, length;
    VectorToSpherical(&heading, &elevation, &length, &v);
    EXPECT_EQ(heading, 0.0f);
    EXPECT_EQ(length, 5.0f);
    EXPECT_NEAR(elevation, 0.9272952f, 1e-6f);

    V3 out;
    const float h = kPi / 2, e = 0, l = 2;
    SphericalToVector(&out, &h, &e, &l);
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 2, 1e-6f);
    EXPECT_NEAR(out.z, 0, 1e-6f);
    // Zero angles mean +z here, whereas heading 0 with elevation 0 means +x in the spherical pair
    // above.
    DirectionFromAngles(&out, 0, 0);
    EXPECT_EQ(out, V3(0, 0, 1));

    const V2 a(0, 0), b(4, 0), c(0, 4), p(1, 2);
    V3 w3;
    // The weights belong to a, b and c in that order and add up to 1: 0.25 * (4, 0) + 0.5 * (0, 4)
    // = (1, 2), which is p.
    BarycentricCoords2D(&w3, &p, &a, &b, &c);
    EXPECT_NEAR(w3.x, 0.25f, 1e-6f);
    EXPECT_NEAR(w3.y, 0.25f, 1e-6f);
    EXPECT_NEAR(w3.z, 0.5f, 1e-6f);
    V2 w2, back;
    // The two-component form leaves one weight to follow from the sum of 1. Only the round trip
    // through BarycentricInterpolate2D is checked, so both functions must agree on which weights
    // are stored.
    BarycentricCoords2D(&w2, &p, &a, &b, &c);
    BarycentricInterpolate2D(&back, &a, &b, &c, &w2);
    EXPECT_NEAR(back.x, p.x, 1e-6f);
    EXPECT_NEAR(back.y, p.y, 1e-6f);
}

TEST(Geometry, SideOfLineAndPointInTriangle)
{
    const V2 o(0, 0), x(1, 0);
    const V2 up(0, 1), down(0, -1), on(2, 0);
    // The sign is that of the turn from the line's direction to the point: positive on the +y side
    // of a line running along +x. Swapping the line's ends flips it.
    EXPECT_EQ(SideOfLine2D(&o, &x, &up), 1);
    EXPECT_EQ(SideOfLine2D(&o, &x, &down), -1);
    EXPECT_EQ(SideOfLine2D(&o, &x, &on), 0);

    const V2 a(0, 0), b(1, 0), c(0, 1), inside(0.25f, 0.25f), edge(0.5f, 0), outside(1, 1);
    EXPECT_TRUE(PointInTriangle2D(&inside, &a, &b, &c));
    // The same triangle with the opposite winding: the order of the corners must not matter.
    EXPECT_TRUE(PointInTriangle2D(&inside, &a, &c, &b));
    // A point exactly on an edge counts as outside.
    EXPECT_FALSE(PointInTriangle2D(&edge, &a, &b, &c));
    EXPECT_FALSE(PointInTriangle2D(&outside, &a, &b, &c));
}

TEST(Geometry, SegmentCrossings)
{
    struct Case
    {
        V2 a0, a1, b0, b1;
        bool cross;      // SegmentsCross2D: touching and collinear count
        bool intersect;  // SegmentsIntersect2D: ends and parallels do not
        bool lengthened; // LengthenedSegmentsIntersect2D
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, true},
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true, false, true},         // touch at an end
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true, false, false},        // collinear, apart
        {{0, 0}, {1, 0}, {1.5f, -1}, {1.5f, 1}, false, false, true}, // reached only when lengthened
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, false},       // parallel
    };
    // The three tests differ at the limits, so they cannot replace one another. In the third case
    // the segments lie on one line with a gap from x = 1 to x = 2: SegmentsCross2D says true and
    // the other two say false, so its true does not prove a common point.
    for (const Case& c : cases)
    {
        EXPECT_EQ(SegmentsCross2D(&c.a0, &c.a1, &c.b0, &c.b1), c.cross) << c.b0.x << "," << c.b0.y;
        EXPECT_EQ(SegmentsIntersect2D(&c.a0, &c.a1, &c.b0, &c.b1), c.intersect) << c.b0.x << "," << c.b0.y;
        EXPECT_EQ(LengthenedSegmentsIntersect2D(&c.a0, &c.a1, &c.b0, &c.b1), c.lengthened) << c.b0.x << "," << c.b0.y;
    }

    const V2 a0(0, 0), a1(2, 2), b0(0, 2), b1(2, 0);
    V2 point;
    ASSERT_TRUE(SegmentIntersection2D(&a0, &a1, &b0, &b1, &point));
    EXPECT_EQ(point, V2(1, 1));
}

TEST(Geometry, CrossingParameters)
{
    // b crosses the line of a at x = 1.5, half a length past a1, so only the lengthened test
    // reaches it.
    const V2 a0(0, 0), a1(1, 0), b0(1.5f, -1), b1(1.5f, 1);
    V2 point;
    double tA = -1, tB = -1;
    ASSERT_TRUE(IntersectLengthenedSegments2D(&a0, &a1, &b0, &b1, &point, &tA, &tB));
    EXPECT_NEAR(point.x, 1.5f, 1e-6f);
    EXPECT_NEAR(point.y, 0.0f, 1e-6f);
    EXPECT_NEAR(tA, 2.5 / 3.0, 1e-6); // on the lengthened (-1, 0)-(2, 0)
    EXPECT_NEAR(tB, 0.5, 1e-6);

    // Parameters are written before they are tested.
    EXPECT_FALSE(IntersectSegments2D(&a0, &a1, &b0, &b1, &point, &tA, &tB));
    // Measured on a itself the crossing is at 1.5, beyond the end at 1: the call fails, yet the
    // parameter still tells where the lines meet.
    EXPECT_NEAR(tA, 1.5, 1e-6);

    // Parallel: false, both parameters 0.
    const V2 c0(0, 1), c1(1, 1);
    // Starting from 7 shows that the parallel case really writes the zeros.
    tA = tB = 7;
    EXPECT_FALSE(IntersectSegments2D(&a0, &a1, &c0, &c1, nullptr, &tA, &tB));
    EXPECT_EQ(tA, 0.0);
    EXPECT_EQ(tB, 0.0);
}

TEST(Geometry, RaysAgainstSegments)
{
    const V2 s0(5, -1), s1(5, 1), origin(0, 0), through(1, 0);
    EXPECT_TRUE(RayCrossesSegment2D(&s0, &s1, &origin, &through));
    double rayT = 0, segT = 0;
    EXPECT_TRUE(IntersectSegmentAndRay2D(&s0, &s1, &origin, &through, &rayT, &segT));
    // The ray parameter counts steps of through - origin, here one unit long, so x = 5 is reached
    // at 5; the segment parameter 0.5 is the middle between s0 and s1.
    EXPECT_NEAR(rayT, 5.0, 1e-9);
    EXPECT_NEAR(segT, 0.5, 1e-9);
    V2 point;
    ASSERT_TRUE(RaySegmentIntersection2D(&s0, &s1, &origin, &through, &point));
    EXPECT_EQ(point, V2(5, 0));
    // The ray's line meets this segment five steps behind the origin, so it does not count.
    const V2 behind0(-5, -1), behind1(-5, 1);
    EXPECT_FALSE(RayCrossesSegment2D(&behind0, &behind1, &origin, &through));

    // Rays: with a point both must run forward; without one, any non-parallel pair meets.
    const V2 r0(3, 3), r1(3, 4);
    EXPECT_FALSE(IntersectRays2D(&origin, &through, &r0, &r1, &point));
    EXPECT_TRUE(IntersectRays2D(&origin, &through, &r0, &r1, nullptr));
    const V2 r2(3, 2);
    ASSERT_TRUE(IntersectRays2D(&origin, &through, &r0, &r2, &point));
    EXPECT_EQ(point, V2(3, 0));
    EXPECT_FALSE(IntersectRays2D(&origin, &through, &s0, &s0, nullptr)); // zero direction: parallel
}

TEST(Geometry, DistancesToSegmentsAndLines)
{
    const V2 a(0, 0), b(2, 0);
    struct Case
    {
        V2 p;
        float distSq;
        V2 offset;
        bool atEnd;
    };
    // The offset runs from the closest point to p, so (3, 0) against the end (2, 0) gives (1, 0).
    // (0, 1) projects exactly onto a and already counts as at an end, although its distance is the
    // perpendicular one.
    const Case cases[] = {
        {{1, 1}, 1, {0, 1}, false},
        {{0, 1}, 1, {0, 1}, true},
        {{3, 0}, 1, {1, 0}, true},
        {{-3, 4}, 25, {-3, 4}, true},
    };
    for (const Case& c : cases)
    {
        V2 offset;
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the check.
        bool atEnd = !c.atEnd;
        EXPECT_EQ(DistanceSqPointSegment2D(&c.p, &a, &b, &offset, &atEnd), c.distSq);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(atEnd, c.atEnd);
        EXPECT_EQ(DistancePointSegment2D(&c.p, &a, &b), std::sqrt(c.distSq));
    }
    V2 closest;
    float t = -1;
    const V2 p(0.5f, 3);
    ClosestPointOnSegment2D(&closest, &p, &a, &b, &t);
    EXPECT_EQ(closest, V2(0.5f, 0));
    // The parameter is the share of the way from a to b: 0.5 / 2 = 0.25.
    EXPECT_EQ(t, 0.25f);

    EXPECT_EQ(DistanceToLine2D(&p, &a, &b), 3.0f);
    const V2 n(0, 1);
    EXPECT_EQ(DistanceToLineByNormal2D(&p, &a, &n), 3.0f);
    // Lies beyond b at x = 2: the line functions do not stop at the two given points, unlike the
    // segment functions.
    const V2 far(7, -2);
    ClosestPointOnLine2D(&closest, &far, &a, &b);
    EXPECT_EQ(closest, V2(7, 0));

    // The line is the z axis, so only x and y count: sqrt(9 + 16) = 5, although z = 10 lies past
    // b3.
    const V3 a3(0, 0, 0), b3(0, 0, 2), p3(3, 4, 10);
    EXPECT_NEAR(DistanceToLine(&p3, &a3, &b3), 5.0f, 1e-5f);
    EXPECT_NEAR(DistanceToLine(&p3, &a3, &a3), std::sqrt(125.0f), 1e-5f); // no line: distance to a
    V3 c3;
    ClosestPointOnLine(&c3, &p3, &a3, &b3);
    EXPECT_EQ(c3, V3(0, 0, 10));
}

TEST(Geometry, ClosestPointOnLineToLine)
{
    // Line through p along x at height 1; line a-b along y through x = 2.
    const V3 p(0, 0, 1), v(1, 0, 0), a(2, -5, 0), b(2, 5, 0);
    V3 out;
    // The result lies on the line a-b, hence z = 0 and not the height 1 of the line through p.
    ASSERT_TRUE(ClosestPointOnLineToLine(&out, &p, &v, &a, &b));
    EXPECT_NEAR(out.x, 2, 1e-6f);
    EXPECT_NEAR(out.y, 0, 1e-6f);
    EXPECT_NEAR(out.z, 0, 1e-6f);

    // Parallel to v, so there is no single closest point: the call returns false but still
    // overwrites the output with p.
    const V3 pa(0, 3, 0), pb(7, 3, 0);
    EXPECT_FALSE(ClosestPointOnLineToLine(&out, &p, &v, &pa, &pb));
    EXPECT_EQ(out, p);
}

TEST(Geometry, OrientedRectangles)
{
    // half.x is measured along the direction, here +y, and half.y across it, so the rectangle
    // covers x from -1 to 1 and y from -2 to 2. The point (4, 5) is then 3 beyond it on both axes,
    // sqrt(9 + 9) away, and its closest point is the corner (1, 2). Inside, the distance is 0.
    const V2 centre(0, 0), direction(0, 1), half(2, 1);
    struct Case
    {
        V2 p;
        float distance;
    };
    const Case cases[] = {{{0, 3}, 1.0f}, {{1.5f, 0}, 0.5f}, {{0.5f, 0.5f}, 0.0f}, {{4, 5}, std::sqrt(18.0f)}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(DistanceToOrientedRect2D(&c.p, &centre, &direction, &half), c.distance, 1e-5f);
        EXPECT_NEAR(DistanceSqToOrientedRect2D(&c.p, &centre, &direction, &half), c.distance * c.distance, 1e-5f);
    }
    V2 closest;
    const V2 p(4, 5);
    ClosestPointOnOrientedRect2D(&closest, &p, &centre, &direction, &half);
    EXPECT_NEAR(closest.x, 1, 1e-5f);
    EXPECT_NEAR(closest.y, 2, 1e-5f);
}

TEST(Geometry, TriangleAreas)
{
    const V2 a(0, 0), b(4, 0), c(0, 3), d(8, 0);
    EXPECT_NEAR(TriangleArea2D(&a, &b, &c), 6.0f, 1e-5f);
    EXPECT_EQ(TriangleArea2D(&a, &b, &d), 0.0f); // flat: 0, not NaN
    const V3 a3(0, 0, 1), b3(4, 0, 1), c3(0, 3, 1);
    EXPECT_NEAR(TriangleArea3D(&a3, &b3, &c3), 6.0f, 1e-5f);
}

TEST(Geometry, ClampLengths)
{
    struct Case
    {
        V2 in;
        float limit;
        bool max;
        V2 out;
    };
    // A vector of length 5 limited to 2.5 is halved to (1.5, 2). As a maximum, 0 empties the
    // vector but a negative limit changes nothing; as a minimum, both 0 and negative limits change
    // nothing. (0.3, 0.4) has length 0.5 and is doubled to reach 1.
    const Case cases[] = {
        {{3, 4}, 2.5f, true, {1.5f, 2}},
        {{3, 4}, 10, true, {3, 4}},
        {{3, 4}, -1, true, {3, 4}},
        {{3, 4}, 0, true, {0, 0}},
        {{0.3f, 0.4f}, 1, false, {0.6f, 0.8f}},
        {{3, 4}, 1, false, {3, 4}},
        {{3, 4}, 0, false, {3, 4}},
        {{3, 4}, -2, false, {3, 4}},
    };
    for (const Case& c : cases)
    {
        V2 v = c.in;
        if (c.max)
            ClampMaxLength2D(&v, c.limit);
        else
            ClampMinLength2D(&v, c.limit);
        EXPECT_NEAR(v.x, c.out.x, 1e-6f) << c.limit;
        EXPECT_NEAR(v.y, c.out.y, 1e-6f) << c.limit;
    }
    V3 v3(0, 3, 4);
    ClampMaxLength3D(&v3, 2.5f);
    EXPECT_NEAR(v3.z, 2.0f, 1e-6f);
}

TEST(Geometry, Rotations)
{
    V2 v(1, 0);
    // A positive angle turns +x toward +y.
    RotateVector2(&v, kPi / 2);
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);
    V3 v3(1, 0, 7);
    RotateVector3AroundZ(&v3, kPi);
    EXPECT_NEAR(v3.x, -1, 1e-6f);
    EXPECT_EQ(v3.z, 7.0f);

    float w = 2, h = 1;
    // Width and height are replaced by those of the upright box around the turned rectangle, so a
    // quarter turn swaps 2 by 1 into 1 by 2.
    RotatedRectBounds2D(&w, &h, kPi / 2);
    EXPECT_NEAR(w, 1, 1e-6f);
    EXPECT_NEAR(h, 2, 1e-6f);

    const V3 pivot(1, 1, 0);
    V3 point(2, 1, 3);
    // The point is changed in place and its own address returned. Its offset from the pivot, (1,
    // 0), turns into (0, 1), giving (1, 2) with the height kept.
    EXPECT_EQ(RotateAroundVerticalAxis(kPi / 2, &pivot, &point), &point);
    EXPECT_NEAR(point.x, 1, 1e-6f);
    EXPECT_NEAR(point.y, 2, 1e-6f);
    EXPECT_NEAR(point.z, 3, 1e-6f);
    point = V3(2, 1, 3);
    // An angle this small is skipped altogether: a real turn would move y by about 0.01, and the
    // comparison is exact.
    RotateAroundVerticalAxis(0.01f, &pivot, &point);
    EXPECT_EQ(point, V3(2, 1, 3));
}

TEST(Geometry, RayHits)
{
    const V3 centre(0, 0, 0), dir(1, 0, 0);
    V3 hit;
    // Both origins give the same point, the one where the line enters the sphere along dir: 2
    // steps ahead from x = -3 and 4 steps back from x = 3. A caller who wants hits ahead only must
    // test for that.
    for (float originX : {-3.0f, 3.0f}) // the sphere ahead, then behind the ray
    {
        const V3 origin(originX, 0, 0);
        ASSERT_TRUE(IntersectRaySphere(&centre, 1, &origin, &dir, &hit));
        EXPECT_EQ(hit, V3(-1, 0, 0));
    }
    const V3 miss(-3, 2, 0), none(0, 0, 0), origin(-3, 0, 0);
    EXPECT_FALSE(IntersectRaySphere(&centre, 1, &miss, &dir, &hit));
    EXPECT_FALSE(IntersectRaySphere(&centre, 1, &origin, &none, &hit));

    // The quad lies flat at z = 5 and covers x from 8 to 12 and y from 19 to 21.
    const V3 quadCentre(10, 20, 5), down(0, 0, -1);
    const V2 half(2, 1);
    for (const V3& from : {V3(11, 20.5f, 9), V3(9, 19.5f, 9)}) // one point in each triangle
    {
        ASSERT_TRUE(IntersectRayQuad(&quadCentre, &half, &from, &down, &hit));
        EXPECT_NEAR(hit.x, from.x, 1e-5f);
        EXPECT_NEAR(hit.y, from.y, 1e-5f);
        EXPECT_NEAR(hit.z, 5, 1e-5f);
    }
    // From z = 1 the downward ray leaves the quad behind it, which is a miss here, unlike with the
    // sphere.
    const V3 outside(13, 20, 9), below(10, 20, 1);
    EXPECT_FALSE(IntersectRayQuad(&quadCentre, &half, &outside, &down, &hit));
    EXPECT_FALSE(IntersectRayQuad(&quadCentre, &half, &below, &down, nullptr));
}

TEST(Geometry, PackNormalToColor)
{
    struct Case
    {
        V3 n;
        uint32_t color;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each component goes from -1..1 to 0..255, with x in the highest colour byte, then y, then z,
    // and the top byte left 0. 0 lands on 127.5 and is cut to 0x7F. Values outside the range are
    // limited first, so (5, -5, 0) gives FF, 00, 7F, and a NaN counts as the lowest value.
    const Case cases[] = {
        {{0, 0, 1}, 0x007F7FFFu},
        {{1, 1, 1}, 0x00FFFFFFu},
        {{-1, -1, -1}, 0},
        {{5, -5, 0}, 0x00FF007Fu},
        {{nan, 1e30f, -1e30f}, 0x0000FF00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackNormalToColor(&c.n), c.color);
}
