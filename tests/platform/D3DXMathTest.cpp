#include "platform/D3DXMath.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kEps = 1e-5f;

void ExpectVec3Near(const D3DXVECTOR3& v, float x, float y, float z, float eps = kEps)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "row " << r << " column " << c;
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 r;
    D3DXVec3TransformCoord(&r, &v, &m);
    return r;
}
} // namespace

TEST(D3DXMath, TypesHaveTheirStoredSizes)
{
    EXPECT_EQ(sizeof(D3DXMATRIX), 64u);
    D3DXMATRIX m;
    m._32 = 7.0f;
    EXPECT_EQ(m.m[2][1], 7.0f);
    EXPECT_EQ(m(2, 1), 7.0f);
}

TEST(D3DXMath, ZeroVectorNormalisesToZero)
{
    D3DXVECTOR2 v2(0, 0);
    D3DXVec2Normalize(&v2, &v2);
    EXPECT_EQ(v2, D3DXVECTOR2(0, 0));
    D3DXVECTOR3 v3(0, 0, 0);
    D3DXVec3Normalize(&v3, &v3);
    EXPECT_EQ(v3, D3DXVECTOR3(0, 0, 0));
    D3DXQUATERNION q(0, 0, 0, 0);
    D3DXQuaternionNormalize(&q, &q);
    EXPECT_EQ(q, D3DXQUATERNION(0, 0, 0, 0));

    D3DXVECTOR3 n(3, 0, 4);
    D3DXVec3Normalize(&n, &n);
    ExpectVec3Near(n, 0.6f, 0, 0.8f);
}

TEST(D3DXMath, RotationsTurnCounterClockwiseSeenFromTheAxis)
{
    struct Case
    {
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        D3DXVECTOR3 in;
        D3DXVECTOR3 out;
    };
    const Case cases[] = {
        {D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        D3DXMATRIX m;
        c.rotate(&m, kPi / 2);
        ExpectVec3Near(Transform(c.in, m), c.out.x, c.out.y, c.out.z);
    }

    // The axis form agrees with the fixed-axis forms, whatever the axis length.
    D3DXMATRIX axis, fixed;
    const D3DXVECTOR3 z(0, 0, 3);
    D3DXMatrixRotationAxis(&axis, &z, 0.7f);
    D3DXMatrixRotationZ(&fixed, 0.7f);
    ExpectMatrixNear(axis, fixed);
}

TEST(D3DXMath, YawPitchRollAppliesRollThenPitchThenYaw)
{
    D3DXMATRIX ypr, rz, rx, ry;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -0.4f, 1.1f);
    D3DXMatrixRotationZ(&rz, 1.1f);
    D3DXMatrixRotationX(&rx, -0.4f);
    D3DXMatrixRotationY(&ry, 0.3f);
    ExpectMatrixNear(ypr, rz * rx * ry);

    // Yaw alone turns +z toward +x.
    D3DXMatrixRotationYawPitchRoll(&ypr, kPi / 2, 0, 0);
    ExpectVec3Near(Transform({0, 0, 1}, ypr), 1, 0, 0);

    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, 0.3f, -0.4f, 1.1f);
    D3DXMATRIX fromQ;
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    ExpectMatrixNear(fromQ, rz * rx * ry);
}

TEST(D3DXMath, MultiplyAppliesTheLeftMatrixFirst)
{
    D3DXMATRIX t, r;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationZ(&r, kPi / 2);
    // Move to (1, 0, 0), then turn to (0, 1, 0).
    ExpectVec3Near(Transform({0, 0, 0}, t * r), 0, 1, 0);
    ExpectVec3Near(Transform({0, 0, 0}, r * t), 1, 0, 0);
}

TEST(D3DXMath, InverseAndDeterminant)
{
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixRotationAxis(&r, std::data({D3DXVECTOR3(1, 2, 3)}), 0.8f);
    D3DXMatrixTranslation(&t, 5, -6, 7);
    const D3DXMATRIX m = s * r * t;
    D3DXMATRIX inv;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    EXPECT_NEAR(det, 24.0f, 1e-4f);
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    ExpectMatrixNear(m * inv, id);

    // A singular matrix: no inverse, out untouched, the determinant 0 is reported.
    D3DXMATRIX singular;
    D3DXMatrixScaling(&singular, 1, 0, 1);
    D3DXMATRIX out = t;
    det = 5;
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(out, t);

    D3DXMATRIX tr;
    D3DXMatrixTranspose(&tr, &t);
    EXPECT_EQ(tr._14, 5.0f);
    EXPECT_EQ(tr._41, 0.0f);
}

TEST(D3DXMath, DecomposeGivesPositiveScalesRotationAndTranslation)
{
    const D3DXVECTOR3 axis(0, 0, 1);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, 0.5f);
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixRotationQuaternion(&r, &q);
    D3DXMatrixTranslation(&t, 1, 2, 3);

    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    ASSERT_TRUE(D3DXMatrixDecompose(&scale, &rotation, &translation, std::data({s * r * t})));
    ExpectVec3Near(scale, 2, 3, 4);
    ExpectVec3Near(translation, 1, 2, 3);
    EXPECT_NEAR(rotation.z, std::sin(0.25f), kEps);
    EXPECT_NEAR(rotation.w, std::cos(0.25f), kEps);

    // Scales are row lengths: a mirrored axis still reports a positive scale.
    D3DXMatrixScaling(&s, -2, 3, 4);
    ASSERT_TRUE(D3DXMatrixDecompose(&scale, &rotation, &translation, &s));
    ExpectVec3Near(scale, 2, 3, 4);

    // A collapsed axis cannot give a rotation.
    D3DXMatrixScaling(&s, 1, 0, 1);
    rotation = D3DXQUATERNION(1, 2, 3, 4);
    EXPECT_FALSE(D3DXMatrixDecompose(&scale, &rotation, &translation, &s));
    EXPECT_EQ(rotation, D3DXQUATERNION(1, 2, 3, 4));
}

TEST(D3DXMath, QuaternionsAndMatricesAgree)
{
    const D3DXVECTOR3 axis(1, -2, 0.5f);
    D3DXQUATERNION q, back;
    D3DXQuaternionRotationAxis(&q, &axis, 2.5f);
    D3DXMATRIX fromQ, fromAxis;
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    D3DXMatrixRotationAxis(&fromAxis, &axis, 2.5f);
    ExpectMatrixNear(fromQ, fromAxis);
    D3DXQuaternionRotationMatrix(&back, &fromQ);
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&q, &back)), 1.0f, kEps);

    // Multiply: a then b, as the matrices compose.
    D3DXQUATERNION a, b, ab;
    D3DXQuaternionRotationAxis(&a, std::data({D3DXVECTOR3(1, 0, 0)}), 0.4f);
    D3DXQuaternionRotationAxis(&b, std::data({D3DXVECTOR3(0, 1, 0)}), 1.2f);
    D3DXQuaternionMultiply(&ab, &a, &b);
    D3DXMATRIX ma, mb, mab;
    D3DXMatrixRotationQuaternion(&ma, &a);
    D3DXMatrixRotationQuaternion(&mb, &b);
    D3DXMatrixRotationQuaternion(&mab, &ab);
    ExpectMatrixNear(mab, ma * mb);

    D3DXVECTOR3 outAxis;
    float angle = 0;
    D3DXQuaternionToAxisAngle(&q, &outAxis, &angle);
    EXPECT_NEAR(angle, 2.5f, kEps);
    // w rounded just above 1 still gives angle 0, not NaN.
    const D3DXQUATERNION nearOne(0, 0, 0, 1.0000001f);
    D3DXQuaternionToAxisAngle(&nearOne, nullptr, &angle);
    EXPECT_EQ(angle, 0.0f);
}

TEST(D3DXMath, SlerpFollowsTheShortArc)
{
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQUATERNION a, b, mid, expected;
    D3DXQuaternionRotationAxis(&a, &z, 0.0f);
    D3DXQuaternionRotationAxis(&b, &z, 1.0f);
    D3DXQuaternionSlerp(&mid, &a, &b, 0.5f);
    D3DXQuaternionRotationAxis(&expected, &z, 0.5f);
    EXPECT_NEAR(mid.z, expected.z, kEps);
    EXPECT_NEAR(mid.w, expected.w, kEps);

    // -b is the same rotation: the blend must not swing the long way round.
    const D3DXQUATERNION negB(-b.x, -b.y, -b.z, -b.w);
    D3DXQuaternionSlerp(&mid, &a, &negB, 0.5f);
    EXPECT_NEAR(mid.z, expected.z, kEps);
    EXPECT_NEAR(mid.w, expected.w, kEps);
}

TEST(D3DXMath, TransformationRotatesAboutItsCentre)
{
    const D3DXVECTOR3 pivot(1, 1, 0);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, std::data({D3DXVECTOR3(0, 0, 1)}), kPi / 2);
    D3DXMATRIX m;
    const D3DXVECTOR3 translation(0, 0, 5);
    D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, &pivot, &q, &translation);
    ExpectVec3Near(Transform({2, 1, 0}, m), 1, 2, 5);

    // Scaling about a centre along a turned frame.
    const D3DXVECTOR3 scaling(2, 1, 1), centre(1, 0, 0);
    D3DXMatrixTransformation(&m, &centre, &q, &scaling, nullptr, nullptr, nullptr);
    // The frame's x is world y: only the distance along y doubles.
    ExpectVec3Near(Transform({2, 1, 0}, m), 2, 2, 0);
}

TEST(D3DXMath, TransformForms)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXVECTOR3 n;
    const D3DXVECTOR3 v(1, 1, 1);
    D3DXVec3TransformNormal(&n, &v, &t);
    ExpectVec3Near(n, 1, 1, 1);
    D3DXVECTOR4 full;
    D3DXVec3Transform(&full, &v, &t);
    EXPECT_EQ(full, D3DXVECTOR4(2, 3, 4, 1));

    D3DXVECTOR2 p(1, 0);
    D3DXMATRIX r;
    D3DXMatrixRotationZ(&r, kPi / 2);
    D3DXVec2TransformCoord(&p, &p, &r);
    EXPECT_NEAR(p.x, 0, kEps);
    EXPECT_NEAR(p.y, 1, kEps);
}

TEST(D3DXMath, HermiteAndLerp)
{
    const D3DXVECTOR3 p1(0, 0, 0), p2(2, 4, 0), zero(0, 0, 0), unit(1, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3Hermite(&out, &p1, &zero, &p2, &zero, 0.0f);
    EXPECT_EQ(out, p1);
    D3DXVec3Hermite(&out, &p1, &zero, &p2, &zero, 1.0f);
    EXPECT_EQ(out, p2);
    D3DXVec3Hermite(&out, &p1, &zero, &p2, &zero, 0.5f);
    ExpectVec3Near(out, 1, 2, 0);
    // Tangents are taken as given: h2(0.5) = 0.125, h4(0.5) = -0.125.
    D3DXVec3Hermite(&out, &zero, &unit, &zero, &zero, 0.5f);
    ExpectVec3Near(out, 0.125f, 0, 0);
    D3DXVec3Hermite(&out, &zero, &zero, &zero, &unit, 0.5f);
    ExpectVec3Near(out, -0.125f, 0, 0);

    D3DXVec3Lerp(&out, &p1, &p2, 0.25f);
    ExpectVec3Near(out, 0.5f, 1, 0);
}

TEST(D3DXMath, LookAtLeftHanded)
{
    // Looking from (0, 0, -5) at the origin: the view is a plain shift along +z.
    D3DXMATRIX view, expected;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixTranslation(&expected, 0, 0, 5);
    ExpectMatrixNear(view, expected);

    // Looking along +x: the target lies straight ahead, +z puts it in view, and -z world is to the right.
    const D3DXVECTOR3 eye2(0, 0, 0), at2(3, 0, 0);
    D3DXMatrixLookAtLH(&view, &eye2, &at2, &up);
    ExpectVec3Near(Transform(at2, view), 0, 0, 3);
    ExpectVec3Near(Transform({0, 0, -1}, view), 1, 0, 0);
    ExpectVec3Near(Transform({0, 1, 0}, view), 0, 1, 0);
}

TEST(D3DXMath, PerspectiveMapsNearAndFarToZeroAndOne)
{
    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, kPi / 2, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(proj._11, 0.5f, kEps);
    EXPECT_NEAR(proj._22, 1.0f, kEps);
    EXPECT_NEAR(proj._33, 1.1f, kEps);
    EXPECT_EQ(proj._34, 1.0f);
    EXPECT_NEAR(proj._43, -1.1f, kEps);
    EXPECT_EQ(proj._44, 0.0f);
    ExpectVec3Near(Transform({0, 0, 1}, proj), 0, 0, 0);
    ExpectVec3Near(Transform({0, 0, 11}, proj), 0, 0, 1);
    // The edge of the vertical field of view lands on y = 1.
    ExpectVec3Near(Transform({0, 4, 4}, proj), 0, 1, Transform({0, 0, 4}, proj).z);
}

TEST(D3DXMath, RightHandedViewAndPerspectiveLookDownNegativeZ)
{
    // Looking along +x from the origin with z up: the target lies ahead on -z, world -y is to the right.
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(0, 0, 0), at(3, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    ExpectVec3Near(Transform(at, view), 0, 0, -3);
    ExpectVec3Near(Transform({0, -1, 0}, view), 1, 0, 0);
    ExpectVec3Near(Transform({0, 0, 1}, view), 0, 1, 0);

    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovRH(&proj, kPi / 2, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(proj._11, 0.5f, kEps);
    EXPECT_NEAR(proj._22, 1.0f, kEps);
    EXPECT_NEAR(proj._33, -1.1f, kEps);
    EXPECT_EQ(proj._34, -1.0f);
    EXPECT_NEAR(proj._43, -1.1f, kEps);
    ExpectVec3Near(Transform({0, 0, -1}, proj), 0, 0, 0);
    ExpectVec3Near(Transform({0, 0, -11}, proj), 0, 0, 1);
}

TEST(D3DXMath, Planes)
{
    D3DXPLANE plane;
    const D3DXVECTOR3 point(0, 0, 2), normal(0, 0, 1);
    D3DXPlaneFromPointNormal(&plane, &point, &normal);
    EXPECT_EQ(plane, D3DXPLANE(0, 0, 1, -2));

    D3DXPLANE fromPoints;
    D3DXPlaneFromPoints(&fromPoints, std::data({D3DXVECTOR3(0, 0, 2)}), std::data({D3DXVECTOR3(3, 0, 2)}),
                        std::data({D3DXVECTOR3(0, 5, 2)}));
    EXPECT_EQ(fromPoints, plane);

    // The line is unbounded: both points may lie on one side.
    D3DXVECTOR3 hit;
    const D3DXVECTOR3 a(1, 1, 5), b(1, 1, 4);
    ASSERT_NE(D3DXPlaneIntersectLine(&hit, &plane, &a, &b), nullptr);
    ExpectVec3Near(hit, 1, 1, 2);
    const D3DXVECTOR3 c(7, 1, 5);
    hit = D3DXVECTOR3(9, 9, 9);
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &a, &c), nullptr);
    EXPECT_EQ(hit, D3DXVECTOR3(9, 9, 9));
}

TEST(D3DXMath, IntersectTriHitsOnlyAtNonNegativeDistance)
{
    const D3DXVECTOR3 p0(0, 0, 0), p1(4, 0, 0), p2(0, 4, 0);
    struct Case
    {
        D3DXVECTOR3 origin;
        D3DXVECTOR3 dir;
        bool hit;
        float u, v, dist;
    };
    const Case cases[] = {
        {{1, 2, 10}, {0, 0, -1}, true, 0.25f, 0.5f, 10.0f},
        {{1, 2, 10}, {0, 0, -2}, true, 0.25f, 0.5f, 5.0f}, // distance in units of the direction
        {{1, 2, -3}, {0, 0, -1}, false, 0, 0, 0},          // the triangle lies behind
        {{1, 2, -3}, {0, 0, 1}, true, 0.25f, 0.5f, 3.0f},  // the back face counts
        {{1, 2, 0}, {0, 0, 1}, true, 0.25f, 0.5f, 0.0f},   // starting on it
        {{3, 3, 1}, {0, 0, -1}, false, 0, 0, 0},           // beyond the long edge
        {{1, 1, 1}, {1, 0, 0}, false, 0, 0, 0},            // parallel
    };
    for (const Case& c : cases)
    {
        float u = -1, v = -1, dist = -1;
        EXPECT_EQ(D3DXIntersectTri(&p0, &p1, &p2, &c.origin, &c.dir, &u, &v, &dist), c.hit)
            << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (c.hit)
        {
            EXPECT_NEAR(u, c.u, kEps);
            EXPECT_NEAR(v, c.v, kEps);
            EXPECT_NEAR(dist, c.dist, kEps);
        }
    }
}

TEST(D3DXMath, FloatToHalfRoundsToNearestEven)
{
    struct Case
    {
        float in;
        uint16_t out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {65504.0f, 0x7BFF}, // largest finite half
        {65519.0f, 0x7BFF}, // below the midpoint to infinity
        {65520.0f, 0x7C00}, // the midpoint rounds to even: infinity
        {1e6f, 0x7C00},     // overflow
        {-1e6f, 0xFC00},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {1.0f + 1.0f / 2048, 0x3C00},         // tie, down to the even 1.0
        {1.0f + 3.0f / 2048, 0x3C02},         // tie, up to the even neighbour
        {1.0f + 1.0f / 2048 + 1e-7f, 0x3C01}, // just above the tie
        {std::ldexp(1.0f, -14), 0x0400},      // smallest normal
        {std::ldexp(1.0f, -24), 0x0001},      // smallest denormal
        {std::ldexp(3.0f, -25), 0x0002},      // 1.5 denormal steps: tie up to even
        {std::ldexp(5.0f, -25), 0x0002},      // 2.5 steps: tie down to even
        {std::ldexp(1.0f, -25), 0x0000},      // half a step: tie down to zero
        {std::ldexp(1.5f, -25), 0x0001},      // above half a step
        {std::ldexp(1023.0f, -24), 0x03FF},   // largest denormal
        {std::ldexp(2047.0f, -25), 0x0400},   // rounds up into the normals
        {std::ldexp(1.0f, -130), 0x0000},     // float denormal
    };
    for (const Case& c : cases)
    {
        uint16_t h = 0xAAAA;
        D3DXFloat32To16Array(&h, &c.in, 1);
        EXPECT_EQ(h, c.out) << c.in;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint16_t h = 0;
    D3DXFloat32To16Array(&h, &nan, 1);
    EXPECT_EQ(h & 0x7C00, 0x7C00);
    EXPECT_NE(h & 0x03FF, 0);
    // A signalling NaN whose payload lies only in the low bits stays a NaN too.
    uint32_t lowPayload = 0x7F800001u;
    float snan;
    std::memcpy(&snan, &lowPayload, sizeof snan);
    D3DXFloat32To16Array(&h, &snan, 1);
    EXPECT_NE(h & 0x03FF, 0);
}

TEST(D3DXMath, HalfToFloatIsExactAndRoundTrips)
{
    const uint16_t halves[] = {0x0001, 0x03FF, 0x0400, 0x3C00, 0xC000, 0x7BFF, 0x7C00, 0xFC00};
    const float expected[] = {std::ldexp(1.0f, -24),
                              std::ldexp(1023.0f, -24),
                              std::ldexp(1.0f, -14),
                              1.0f,
                              -2.0f,
                              65504.0f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    float out[8];
    D3DXFloat16To32Array(out, halves, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // Every half value survives the trip through float and back; NaNs stay NaNs.
    for (uint32_t bits = 0; bits <= 0xFFFF; ++bits)
    {
        const uint16_t in = static_cast<uint16_t>(bits);
        float f;
        uint16_t back;
        D3DXFloat16To32Array(&f, &in, 1);
        D3DXFloat32To16Array(&back, &f, 1);
        if ((in & 0x7C00) == 0x7C00 && (in & 0x03FF))
            ASSERT_TRUE(std::isnan(f) && (back & 0x7C00) == 0x7C00 && (back & 0x03FF)) << bits;
        else
            ASSERT_EQ(back, in) << bits;
    }
}

TEST(D3DXMath, OrthoMapsTheVolumeToClipSpace)
{
    D3DXMATRIX m;
    D3DXMatrixOrthoLH(&m, 4.0f, 2.0f, -1.0f, 3.0f);
    ExpectVec3Near(Transform(D3DXVECTOR3(2.0f, -1.0f, -1.0f), m), 1.0f, -1.0f, 0.0f);
    ExpectVec3Near(Transform(D3DXVECTOR3(-2.0f, 1.0f, 3.0f), m), -1.0f, 1.0f, 1.0f);
}

TEST(D3DXMath, ShadowMatrixFlattensOntoThePlaneAlongTheLight)
{
    // Ground z = 2 (written unnormalised), a direction light slanting down in x.
    const D3DXPLANE ground(0.0f, 0.0f, 3.0f, -6.0f);
    const D3DXVECTOR4 light(1.0f, 0.0f, 1.0f, 0.0f);
    D3DXMATRIX shadow;
    D3DXMatrixShadow(&shadow, &light, &ground);
    // From (0, 0, 5) the ray toward the light goes back down 3 units along -(1, 0, 1).
    ExpectVec3Near(Transform(D3DXVECTOR3(0.0f, 0.0f, 5.0f), shadow), -3.0f, 0.0f, 2.0f);
    // A point light at (0, 0, 10): (4, 0, 6) projects to (8, 0, 2).
    const D3DXVECTOR4 point(0.0f, 0.0f, 10.0f, 1.0f);
    D3DXMatrixShadow(&shadow, &point, &ground);
    ExpectVec3Near(Transform(D3DXVECTOR3(4.0f, 0.0f, 6.0f), shadow), 8.0f, 0.0f, 2.0f);
}

TEST(D3DXMath, PlaneNormaliseAndTransform)
{
    D3DXPLANE p;
    const D3DXPLANE raw(0.0f, 3.0f, 4.0f, 10.0f);
    D3DXPlaneNormalize(&p, &raw);
    EXPECT_EQ(p, D3DXPLANE(0.0f, 0.6f, 0.8f, 2.0f));
    const D3DXPLANE flat(0.0f, 0.0f, 0.0f, 5.0f);
    D3DXPlaneNormalize(&p, &flat);
    EXPECT_EQ(p, D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f));

    // Moving the plane z = 1 up by 2: transform by the inverse transpose of the translation.
    D3DXMATRIX move, inverse, it;
    D3DXMatrixTranslation(&move, 0.0f, 0.0f, 2.0f);
    D3DXMatrixInverse(&inverse, nullptr, &move);
    D3DXMatrixTranspose(&it, &inverse);
    const D3DXPLANE z1(0.0f, 0.0f, 1.0f, -1.0f);
    D3DXPlaneTransform(&p, &z1, &it);
    EXPECT_EQ(p, D3DXPLANE(0.0f, 0.0f, 1.0f, -3.0f));
}

TEST(D3DXMath, HemisphereLightFillsTheFirstTwoBands)
{
    const D3DXVECTOR3 axis(0.0f, 0.0f, 1.0f);
    float r[9], g[9], b[9];
    ASSERT_TRUE(D3DXSHEvalHemisphereLight(3, &axis, D3DXVECTOR3(1.0f, 0.5f, 0.0f), D3DXVECTOR3(0.0f, 0.5f, 0.0f), r,
                                          g, b));
    // (top + bottom) 2 pi Y0 and (top - bottom) 2 pi / 3 Y1, both times 6 / 5.
    EXPECT_NEAR(r[0], 0.28209479f * 2.4f * kPi, 1e-5f);
    EXPECT_NEAR(r[2], 0.48860251f * 0.8f * kPi, 1e-5f);
    EXPECT_EQ(r[1], 0.0f);
    EXPECT_EQ(r[3], 0.0f);
    EXPECT_NEAR(g[0], 0.28209479f * 2.4f * kPi, 1e-5f);
    EXPECT_EQ(g[2], 0.0f); // equal top and bottom: no linear term
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(b[i], 0.0f);
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(r[i], 0.0f);
    EXPECT_FALSE(D3DXSHEvalHemisphereLight(7, &axis, D3DXVECTOR3(), D3DXVECTOR3(), r, g, b));
}

namespace
{
// What order-3 coefficients give a white diffuse surface facing n: each band
// convolved with the cosine lobe, divided by pi.
double ExitRadiance(const float* coefficients, const D3DXVECTOR3& n)
{
    float basis[9];
    D3DXSHEvalDirection(basis, 3, &n);
    const double lobe[3] = {1.0, 2.0 / 3.0, 1.0 / 4.0};
    double sum = 0.0;
    for (int i = 0; i < 9; ++i)
        sum += lobe[i < 1 ? 0 : (i < 4 ? 1 : 2)] * coefficients[i] * basis[i];
    return sum;
}

// The order-3 projection of a radiance over the sphere, integrated in the
// frame of the axis (polar angle up to maxAngle) by the midpoint rule, then
// scaled so that a surface facing the axis gets an exit radiance of 1.
template <typename Radiance>
void NormalisedProjection(const D3DXVECTOR3& axis, double maxAngle, Radiance radiance, float* out)
{
    D3DXVECTOR3 u, w;
    const D3DXVECTOR3 other = std::fabs(axis.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
    D3DXVec3Cross(&u, &axis, &other);
    D3DXVec3Normalize(&u, &u);
    D3DXVec3Cross(&w, &axis, &u);
    double sums[9] = {};
    const int rings = 1200, sectors = 240;
    const double dTheta = maxAngle / rings, dPhi = 2.0 * 3.14159265358979323846 / sectors;
    for (int i = 0; i < rings; ++i)
    {
        const double theta = (i + 0.5) * dTheta;
        const double weight = std::sin(theta) * dTheta * dPhi * radiance(std::cos(theta));
        for (int j = 0; j < sectors; ++j)
        {
            const double phi = (j + 0.5) * dPhi;
            const double a = std::sin(theta) * std::cos(phi), b = std::sin(theta) * std::sin(phi), c = std::cos(theta);
            const D3DXVECTOR3 d(static_cast<float>(a * u.x + b * w.x + c * axis.x),
                                static_cast<float>(a * u.y + b * w.y + c * axis.y),
                                static_cast<float>(a * u.z + b * w.z + c * axis.z));
            float basis[9];
            D3DXSHEvalDirection(basis, 3, &d);
            for (int k = 0; k < 9; ++k)
                sums[k] += weight * basis[k];
        }
    }
    for (int k = 0; k < 9; ++k)
        out[k] = static_cast<float>(sums[k]);
    const double exit = ExitRadiance(out, axis);
    for (int k = 0; k < 9; ++k)
        out[k] = static_cast<float>(sums[k] / exit);
}
} // namespace

TEST(D3DXMath, SphericalLightsMatchANumericalProjection)
{
    D3DXVECTOR3 axis(0.3f, -0.5f, 0.8f);
    D3DXVec3Normalize(&axis, &axis);
    // Intensity 1 lights a white surface facing the light with exit radiance 1.
    for (const float radius : {0.9424778f, 0.2f, 2.5f})
    {
        float numerical[9], red[9], green[9];
        NormalisedProjection(axis, radius, [](double) { return 1.0; }, numerical);
        ASSERT_TRUE(D3DXSHEvalConeLight(3, &axis, radius, 1.0f, 2.0f, 0.0f, red, green, nullptr));
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_NEAR(red[k], numerical[k], 1e-4f) << "radius " << radius << " coefficient " << k;
            EXPECT_NEAR(green[k], 2.0f * red[k], 1e-5f);
        }
        EXPECT_NEAR(ExitRadiance(red, axis), 1.0, 1e-5);
    }
    // White over black, linear along the axis.
    float numerical[9], red[9];
    NormalisedProjection(axis, 3.14159265358979323846, [](double z) { return (1.0 + z) / 2.0; }, numerical);
    ASSERT_TRUE(D3DXSHEvalHemisphereLight(3, &axis, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 0), red, nullptr,
                                          nullptr));
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(red[k], numerical[k], 1e-4f) << "hemisphere coefficient " << k;
    EXPECT_NEAR(ExitRadiance(red, axis), 1.0, 1e-5);
}

TEST(D3DXMath, ANarrowConeIsTheDirectionalLight)
{
    const D3DXVECTOR3 axis(0.0f, 0.0f, 1.0f);
    float cone[9], basis[9];
    ASSERT_TRUE(D3DXSHEvalConeLight(3, &axis, 0.0f, 1.0f, 1.0f, 1.0f, cone, nullptr, nullptr));
    ASSERT_TRUE(D3DXSHEvalDirection(basis, 3, &axis));
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(cone[k], basis[k] * 16.0f * kPi / 17.0f, 1e-5f) << k;
    float narrow[9];
    ASSERT_TRUE(D3DXSHEvalConeLight(3, &axis, 1e-3f, 1.0f, 1.0f, 1.0f, narrow, nullptr, nullptr));
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(narrow[k], cone[k], 1e-5f) << k;
    EXPECT_FALSE(D3DXSHEvalConeLight(4, &axis, 0.5f, 1.0f, 1.0f, 1.0f, cone, nullptr, nullptr));
}
