/*
 * Checks angle, matrix blending, matrix packing, mesh height and circle tests on inputs whose
 * answers can be worked out by hand. Results that pass through trigonometry or inversion are
 * compared within a tolerance, while copied or stored values are compared exactly. The mesh height
 * function keeps a remembered triangle between calls, so the order of calls in its test matters.
 */
#include "foundation/TransformMath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr float kTransformPi = 3.14159265f;

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "row " << r << " column " << c;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX RotationZ(float a)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, a);
    return m;
}
} // namespace

TEST(TransformMath, AngleBetweenIsSignedAndNotWrapped)
{
    EXPECT_NEAR(AngleBetween(1, 0, 0, 1), kTransformPi / 2, 1e-6f);
    EXPECT_NEAR(AngleBetween(0, 1, 1, 0), -kTransformPi / 2, 1e-6f);
    const D3DXVECTOR2 a(-1, -0.001f), b(-1, 0.001f);
    // The vectors lie just either side of the negative x axis, at about -pi + 0.001 and pi -
    // 0.001. Subtracting gives nearly a full turn instead of the short -0.002, which shows that
    // the result is not wrapped.
    EXPECT_NEAR(AngleBetween(&a, &b), 2 * kTransformPi - 0.002f, 1e-4f);
    const D3DXVECTOR3 y(0, 1, 0), z(0, 0, 1), x(1, 0, 0);
    // The YZ form takes y as the first axis and z as the second, so y to z is a positive quarter
    // turn. The XZ form does the same with x and z.
    EXPECT_NEAR(AngleBetweenYZ(&y, &z), kTransformPi / 2, 1e-6f);
    EXPECT_NEAR(AngleBetweenXZ(&x, &z), kTransformPi / 2, 1e-6f);
}

TEST(TransformMath, BlendEndsAndEqualTransforms)
{
    const D3DXMATRIX a = Translation(1, 2, 3) * RotationZ(0.3f);
    const D3DXMATRIX b = RotationZ(1.0f) * Translation(-4, 0, 2);
    D3DXMATRIX out;
    for (bool guarded : {false, true})
    {
        BlendTransforms(&out, &a, &b, 0.0f, false, guarded);
        ExpectMatrixNear(out, a);
        BlendTransforms(&out, &a, &a, 0.7f, false, guarded);
        // Blending a transform with itself must return it bit for bit, with no rounding from an
        // inverse or a rotation on the way.
        EXPECT_EQ(out, a);
    }
    BlendTransforms(&out, &a, &b, 1.0f, false, false);
    ExpectMatrixNear(out, b, 1e-4f);
}

TEST(TransformMath, BlendCases)
{
    struct Case
    {
        const char* name;
        D3DXMATRIX b;
        // When set, the translation is applied in full whatever the blend amount: at 0.5 a move of
        // 10 stays 10 instead of becoming 5.
        bool whole;
        // When set, a blend that carries the point (1, 1, 1) too far from the straight line
        // between its two end positions is dropped for the start. For the quarter turn the line's
        // midpoint is 1 from the axis and the turned point 1.414, so the squared gap is 0.414 *
        // 0.414, about 0.17.
        bool guarded;
        D3DXMATRIX expected;
    };
    const Case cases[] = {
        {"half translation", Translation(10, 0, 0), false, false, Translation(5, 0, 0)},
        {"half translation, guarded", Translation(10, 0, 0), false, true, Translation(5, 0, 0)},
        {"whole translation", Translation(10, 0, 0), true, false, Translation(10, 0, 0)},
        // (1, 1, 1) then lies 5 units off its straight path.
        {"whole translation, guarded", Translation(10, 0, 0), true, true, Identity()},
        {"quarter turn", RotationZ(kTransformPi / 2), false, false, RotationZ(kTransformPi / 4)},
        // Off the chord by a squared distance of about 0.17.
        {"quarter turn, guarded", RotationZ(kTransformPi / 2), false, true, Identity()},
        // About 0.036: within the guard.
        {"sixth turn, guarded", RotationZ(kTransformPi / 3), false, true, RotationZ(kTransformPi / 6)},
        {"sixth turn", RotationZ(kTransformPi / 3), false, false, RotationZ(kTransformPi / 6)},
        // Beyond half a turn the blend takes the short way round.
        {"three quarter turn", RotationZ(1.5f * kTransformPi), false, false, RotationZ(-kTransformPi / 4)},
    };
    // With the identity as start, the relative transform is simply b, and a result of Identity()
    // means the blend fell back to the start.
    const D3DXMATRIX a = Identity();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        D3DXMATRIX out;
        BlendTransforms(&out, &a, &c.b, 0.5f, c.whole, c.guarded);
        ExpectMatrixNear(out, c.expected);
    }
}

TEST(TransformMath, BlendScalesAndFallsBackOnSingularStart)
{
    D3DXMATRIX b, expected, out;
    D3DXMatrixScaling(&b, 3, 1, 1);
    // Scale blends linearly: halfway from 1 to 3 is 2.
    D3DXMatrixScaling(&expected, 2, 1, 1);
    const D3DXMATRIX a = Identity();
    BlendTransforms(&out, &a, &b, 0.5f, false, false);
    ExpectMatrixNear(out, expected);

    // A start without an inverse has no relative transform: the result is the start.
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 1, 0);
    BlendTransforms(&out, &flat, &b, 0.5f, false, false);
    EXPECT_EQ(out, flat);
}

TEST(TransformMath, PaletteEntriesRoundTrip)
{
    D3DXMATRIX m = RotationZ(0.4f) * Translation(1.25f, -300.1f, 7);
    m._14 = 5; // not stored: entries keep three columns
    // Room for three entries of 12 floats each, so entry 2 fills elements 24 to 35.
    float palette[36] = {};
    SetMatrixInArray(palette, 2, &m);
    EXPECT_EQ(palette[24], m._11);
    EXPECT_EQ(palette[35], m._43);
    D3DXMATRIX back;
    GetMatrixFromArray(palette, 2, &back);
    D3DXMATRIX expected = m;
    // Reading back fills the fourth column with 0, 0, 0, 1, so the 5 put into _14 is lost.
    expected._14 = 0;
    EXPECT_EQ(back, expected);

    uint16_t halves[24] = {};
    SetMatrixInHalfArray(halves, 1, &m);
    // Writing entry 1 must leave entry 0, the first 12 halves, untouched.
    EXPECT_EQ(halves[0], 0);
    GetMatrixFromHalfArray(halves, 1, &back);
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(back.m[r][3], r == 3 ? 1.0f : 0.0f);
        for (int c = 0; c < 3; ++c)
        {
            // Each value rounded to half precision: 11 significant bits.
            uint16_t h;
            float rounded;
            D3DXFloat32To16Array(&h, &expected.m[r][c], 1);
            D3DXFloat16To32Array(&rounded, &h, 1);
            EXPECT_EQ(back.m[r][c], rounded);
            // Bounds the rounding loss itself: -300.1 is stored as -300.0, off by 0.1 where about
            // 0.29 is allowed. An element of 0 allows no error at all.
            EXPECT_NEAR(back.m[r][c], expected.m[r][c], std::fabs(expected.m[r][c]) / 1024);
        }
    }
}

TEST(TransformMath, MeshHeightRemembersTheLastTriangle)
{
    // Two triangles of a unit square sloping up along x: z = x.
    const D3DXVECTOR3 vertices[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}};
    // Triangle 0 covers the half of the square where y <= x and triangle 1 the half where y >= x,
    // so the query point decides which one is hit.
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    const uint16_t shortIndices[] = {0, 1, 2, 0, 2, 3};
    bool cached = false;
    // Leave triangle 0 remembered, whatever ran before.
    GetMeshHeightAt(0.75f, 0.25f, true, indices, vertices, 2, nullptr, 0, &cached);

    cached = false;
    // This point is in triangle 1 while triangle 0 is remembered, so it has to be searched for and
    // the flag stays false.
    EXPECT_NEAR(GetMeshHeightAt(0.25f, 0.75f, true, indices, vertices, 2, nullptr, 0, &cached), 0.25f, 1e-5f);
    EXPECT_FALSE(cached);
    // Also in triangle 1, now the remembered one. The memory carries over from the 32-bit to the
    // 16-bit index list.
    EXPECT_NEAR(GetMeshHeightAt(0.3f, 0.6f, true, shortIndices, vertices, 2, nullptr, 0, &cached), 0.3f, 1e-5f);
    EXPECT_TRUE(cached);

    // Outside: 0, the flag untouched.
    cached = false;
    EXPECT_EQ(GetMeshHeightAt(5, 5, true, indices, vertices, 2, nullptr, 0, &cached), 0.0f);
    EXPECT_FALSE(cached);

    // Candidates only; an index past the list is skipped.
    const uint32_t candidates[] = {7, 0};
    // With the third argument false, only the listed triangles are searched: 7 is out of range and
    // 0 holds the point.
    EXPECT_NEAR(GetMeshHeightAt(0.75f, 0.25f, false, indices, vertices, 2, candidates, 2, &cached), 0.75f, 1e-5f);
    EXPECT_FALSE(cached);

    // Triangle 1 remembered, then a mesh of one triangle: the remembered index is not used.
    GetMeshHeightAt(0.25f, 0.75f, true, indices, vertices, 2, nullptr, 0, &cached);
    cached = false;
    // A triangle count of 1 puts the remembered index 1 out of range, so it must be rejected
    // before its indices are read.
    EXPECT_NEAR(GetMeshHeightAt(0.75f, 0.25f, true, indices, vertices, 1, nullptr, 0, &cached), 0.75f, 1e-5f);
    EXPECT_FALSE(cached);
}

TEST(TransformMath, CircleTouchesTriangle)
{
    const D3DXVECTOR2 p0(0, 0), p1(10, 0), p2(0, 10);
    struct Case
    {
        D3DXVECTOR2 centre;
        float radius;
        bool touches;
    };
    // Only the outline counts, so a circle wholly inside does not touch. Reaching an edge exactly
    // does: (2, 2) with radius 2 just meets both axes. The corner case passes because (-1, -1) is
    // 1.414 from the origin, less than 1.5.
    const Case cases[] = {
        {{2, 2}, 0.5f, false},  // wholly inside
        {{2, 2}, 2.0f, true},   // reaches two edges
        {{5, -1}, 1.0f, true},  // touches the bottom edge
        {{5, -1}, 0.9f, false}, // just short of it
        {{-1, -1}, 1.5f, true}, // reaches a corner
        {{20, 20}, 3.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircleTouchesTriangle(&p0, &p1, &p2, &c.centre, c.radius), c.touches)
            << c.centre.x << "," << c.centre.y << " r " << c.radius;
}
