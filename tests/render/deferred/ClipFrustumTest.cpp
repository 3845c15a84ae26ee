#include "render/deferred/ClipFrustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
void SetIdentityFrustum()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SetFrustumFromMatrix(identity);
}

D3DXVECTOR3 ClipV(float x, float y, float z)
{
    return D3DXVECTOR3(x, y, z);
}
} // namespace

TEST(ClipFrustum, IdentityViewProjectionGivesTheSixUnitPlanes)
{
    SetIdentityFrustum();
    const S2FrustumPlane* planes = GetFrustumPlanes();
    const float expected[6][4] = {
        {0, 0, 1, 1},  // near: z >= -1
        {0, 1, 0, 1},  // bottom
        {1, 0, 0, 1},  // left
        {-1, 0, 0, 1}, // right
        {0, -1, 0, 1}, // top
        {0, 0, -1, 1}, // far
    };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(planes[i].a, expected[i][0]) << "plane " << i;
        EXPECT_EQ(planes[i].b, expected[i][1]) << "plane " << i;
        EXPECT_EQ(planes[i].c, expected[i][2]) << "plane " << i;
        EXPECT_EQ(planes[i].d, expected[i][3]) << "plane " << i;
        EXPECT_EQ(GetFrustumNormals()[i], ClipV(expected[i][0], expected[i][1], expected[i][2]));
    }
}

TEST(ClipFrustum, PlanesAreNormalised)
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.5f, 1.0f, 100.0f);
    SetFrustumFromMatrix(projection);
    for (int i = 0; i < 6; ++i)
    {
        const S2FrustumPlane& p = GetFrustumPlanes()[i];
        EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1.0f, 1e-6f) << "plane " << i;
    }
    // A point in front of the camera is in; one behind it is out.
    C2ClipBox box;
    box.SetBounds(-1, 1, -1, 1, 49, 51);
    EXPECT_TRUE(box.IsVisible());
    box.SetBounds(-1, 1, -1, 1, -51, -49);
    EXPECT_FALSE(box.IsVisible());
}

TEST(ClipFrustum, BoxVisibility)
{
    SetIdentityFrustum();
    struct Case
    {
        const char* what;
        float bounds[6]; // min x, max x, min y, max y, min z, max z
        bool visible;
    } cases[] = {
        {"inside", {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, true},
        {"straddling the right plane", {0.5f, 3.0f, -0.5f, 0.5f, -0.5f, 0.5f}, true},
        {"every corner on the right plane", {1.0f, 1.0f, -0.5f, 0.5f, -0.5f, 0.5f}, false},
        {"beyond the far plane", {-0.5f, 0.5f, -0.5f, 0.5f, 1.5f, 2.0f}, false},
        {"larger than the frustum", {-5.0f, 5.0f, -5.0f, 5.0f, -5.0f, 5.0f}, true},
    };
    for (const Case& c : cases)
    {
        C2ClipBox box;
        const float* b = c.bounds;
        box.SetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
        EXPECT_EQ(box.IsVisible(), c.visible) << c.what;
    }
}

TEST(ClipFrustum, BoxSetBoxCornersAndBounds)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    C2ClipBox box(ClipV(1, 2, 3), ClipV(2, 4, 4), &identity);
    EXPECT_EQ(box.GetKind(), C2ClipObjectBase::kKindBox);
    EXPECT_EQ(*box.GetExtent(), ClipV(2, 4, 4));
    EXPECT_EQ(box.GetHalfDiagonalSquared(), 9.0f);
    EXPECT_EQ(box.GetRadiusSquared(), 9.0f);
    EXPECT_EQ(*box.GetShapeData(), ClipV(1, 2, 3));
    EXPECT_EQ(*box.GetCenterCopy(), ClipV(1, 2, 3));
    EXPECT_EQ(*box.GetCorner(0), ClipV(0, 0, 1));
    EXPECT_EQ(*box.GetCorner(1), ClipV(2, 0, 1));
    EXPECT_EQ(*box.GetCorner(2), ClipV(0, 4, 1));
    EXPECT_EQ(*box.GetCorner(7), ClipV(2, 4, 5));
    EXPECT_EQ(box.GetSize(), ClipV(2, 4, 4));
    EXPECT_EQ(box.GetMinZ(), 1.0f);

    // A matrix with w = 2 halves every corner.
    D3DXMATRIX halve;
    D3DXMatrixIdentity(&halve);
    halve._44 = 2.0f;
    box.SetBox(ClipV(2, 2, 2), ClipV(2, 2, 2), 0.0f, halve);
    EXPECT_EQ(*box.GetCorner(0), ClipV(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(*box.GetCorner(7), ClipV(1.5f, 1.5f, 1.5f));

    // SetBounds' own corner order.
    box.SetBounds(-1, 1, -2, 2, -3, 3);
    EXPECT_EQ(*box.GetCorner(1), ClipV(-1, 2, -3));
    EXPECT_EQ(*box.GetCorner(4), ClipV(1, -2, 3));
    EXPECT_EQ(*box.GetCorner(7), ClipV(1, -2, -3));
    EXPECT_TRUE(box.IsInsideBox(ClipV(-1, -2, -3), ClipV(1, 2, 3)));
    EXPECT_FALSE(box.IsInsideBox(ClipV(-1, -2, -3), ClipV(1, 2, 2.9f)));
}

namespace
{
uint32_t ClipBits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

void ExpectClipVectorBits(const D3DXVECTOR3& got, const D3DXVECTOR3& want, int32_t trial)
{
    EXPECT_EQ(ClipBits(got.x), ClipBits(want.x)) << trial;
    EXPECT_EQ(ClipBits(got.y), ClipBits(want.y)) << trial;
    EXPECT_EQ(ClipBits(got.z), ClipBits(want.z)) << trial;
}

// The same bits, or both NaN: which NaN a sum of two NaNs gives depends on the
// operand order the compiler picks for an addition, in either placement.
void ExpectClipVectorBitsOrNaN(const D3DXVECTOR3& got, const D3DXVECTOR3& want, int32_t trial)
{
    const float g[3] = {got.x, got.y, got.z}, w[3] = {want.x, want.y, want.z};
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!(std::isnan(g[i]) && std::isnan(w[i])))
        {
            EXPECT_EQ(ClipBits(g[i]), ClipBits(w[i])) << trial << " " << i;
        }
    }
}

void ExpectClipBoundsBits(const C2ClipBox& got, const C2ClipBox& want, int32_t trial)
{
    ExpectClipVectorBits(*got.GetExtent(), *want.GetExtent(), trial);
    ExpectClipVectorBits(*got.GetShapeData(), *want.GetShapeData(), trial);
    ExpectClipVectorBits(*got.GetCenterCopy(), *want.GetCenterCopy(), trial);
    EXPECT_EQ(ClipBits(got.GetRadiusSquared()), ClipBits(want.GetRadiusSquared())) << trial;
    EXPECT_EQ(ClipBits(got.GetHalfDiagonalSquared()), ClipBits(want.GetHalfDiagonalSquared())) << trial;
    // Beside the bounds: a placement writes neither.
    ExpectClipVectorBits(*got.GetExtentCopy(), *want.GetExtentCopy(), trial);
    EXPECT_EQ(got.GetKind(), want.GetKind()) << trial;
}
} // namespace

TEST(ClipFrustum, BoxPlacementKeepsTheBitsOfSpecialValues)
{
    // Zero sizes (signed zeros in the bounds), a w of exactly 1, w = 0,
    // infinities and NaN: corners as D3DXVec3TransformCoord places them and the
    // bounds the corners give, bit for bit.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        D3DXVECTOR3 center, size;
        float m[16];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        {{1, 2, 3}, {0, 4, 0}, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -0.0f, 5, 6, 1}},
        {{1, 2, 3}, {2, 2, 2}, {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1}},
        {{1, 2, 3}, {2, 2, 2}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {{inf, 0, 0}, {1, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {{0, 0, 0}, {nan, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {{0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {{0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, inf, 0, 0, 1}},
        // x: NaN in the even corners, infinity in the odd ones, w exactly 1: the bounds' start values stand.
        {{0, 0, 0}, {3.4e38f, 1, 1}, {10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, inf, 0, 0, 1}},
        // x: -0 in the even corners, +0 in the odd ones, then the other way round: the first corner's zero holds.
        {{-0.0f, -1, -1}, {0, 0.5f, 0.5f}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0f, 0, 0, 1}},
        {{-0.0f, -1, -1}, {-0.0f, 0.5f, 0.5f}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0f, 0, 0, 1}},
    };
    int32_t trial = 0;
    for (const Case& c : cases)
    {
        D3DXMATRIX m;
        std::memcpy(&m, c.m, sizeof m);
        C2ClipBox box;
        box.SetBox(c.center, c.size, 0.0f, &m);
        const D3DXVECTOR3 h = c.size * 0.5f;
        D3DXVECTOR3 corners[8];
        for (int32_t corner = 0; corner < 8; ++corner)
        {
            corners[corner] = D3DXVECTOR3((corner & 1) ? c.center.x + h.x : c.center.x - h.x,
                                          (corner & 2) ? c.center.y + h.y : c.center.y - h.y,
                                          (corner & 4) ? c.center.z + h.z : c.center.z - h.z);
            D3DXVec3TransformCoord(&corners[corner], &corners[corner], &m);
            ExpectClipVectorBits(*box.GetCorner(corner), corners[corner], trial * 8 + corner);
        }
        C2ClipBox fromCorners;
        fromCorners.SetCorners(corners);
        ExpectClipBoundsBits(box, fromCorners, trial);
        ++trial;
    }
}

TEST(ClipFrustum, BoxCornersArePlacedExactlyAsTransformCoordPlacesThem)
{
    // Many boxes and matrices, some with a w column: every corner equals
    // D3DXVec3TransformCoord of the unplaced corner, bit for bit.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 200.0f - 100.0f;
    };
    for (int32_t trial = 0; trial < 200; ++trial)
    {
        D3DXMATRIX m;
        for (int32_t i = 0; i < 16; ++i)
            m.m[i / 4][i % 4] = next();
        if (trial % 2 == 0)
            m._14 = m._24 = m._34 = 0.0f, m._44 = 1.0f;
        const D3DXVECTOR3 center(next(), next(), next()), size(next(), next(), next());
        C2ClipBox box;
        box.SetBox(center, size, 0.0f, &m);
        const D3DXVECTOR3 h = size * 0.5f;
        for (int32_t corner = 0; corner < 8; ++corner)
        {
            D3DXVECTOR3 p((corner & 1) ? center.x + h.x : center.x - h.x,
                          (corner & 2) ? center.y + h.y : center.y - h.y,
                          (corner & 4) ? center.z + h.z : center.z - h.z);
            D3DXVec3TransformCoord(&p, &p, &m);
            const D3DXVECTOR3& got = *box.GetCorner(corner);
            EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(p.x)) << trial << " " << corner;
            EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(p.y)) << trial << " " << corner;
            EXPECT_EQ(std::bit_cast<uint32_t>(got.z), std::bit_cast<uint32_t>(p.z)) << trial << " " << corner;
        }
        // The placed box's bounds are the ones its corners give, bit for bit.
        C2ClipBox fromCorners;
        fromCorners.SetCorners(box.GetCorners());
        ExpectClipBoundsBits(box, fromCorners, trial);
        // A copy of the placed box is the box its corners give.
        C2ClipBox copied;
        copied.SetCornersOf(box);
        EXPECT_EQ(*copied.GetExtent(), *fromCorners.GetExtent()) << trial;
        EXPECT_EQ(*copied.GetShapeData(), *fromCorners.GetShapeData()) << trial;
        EXPECT_EQ(*copied.GetCenterCopy(), *fromCorners.GetCenterCopy()) << trial;
        EXPECT_EQ(copied.GetRadiusSquared(), fromCorners.GetRadiusSquared()) << trial;
        EXPECT_EQ(copied.GetHalfDiagonalSquared(), fromCorners.GetHalfDiagonalSquared()) << trial;
        for (int32_t corner = 0; corner < 8; ++corner)
            EXPECT_EQ(*copied.GetCorner(corner), *box.GetCorner(corner)) << trial;
    }
}

TEST(ClipFrustum, BoxesPlacedInBulkAreTheBoxesPlacedOneByOne)
{
    // The bulk placement runs a loop of its own (in the VEX encoding, two boxes
    // at a time, where the machine has it): every box equals what SetBox gives
    // it, bit for bit, for plain, projective and special-valued boxes and matrices.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 200.0f - 100.0f;
    };
    std::vector<D3DXMATRIX> matrices(40);
    for (size_t k = 0; k < matrices.size(); ++k)
    {
        D3DXMATRIX& m = matrices[k];
        for (int32_t i = 0; i < 16; ++i)
            m.m[i / 4][i % 4] = next();
        if (k % 2 == 0)
            m._14 = m._24 = m._34 = 0.0f, m._44 = 1.0f;
    }
    const float special[][16] = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0f, 0, 0, 1},  {10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, inf, 0, 0, 1},
        {1, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1}, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1},
        // Every corner's x a zero whose sign follows the signs of the box's sides (see the tie rows below).
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.0f, 0, 0, 1},
    };
    for (const auto& values : special)
        std::memcpy(&matrices.emplace_back(), values, sizeof(D3DXMATRIX));
    // Matrices of signed zeros, units, infinities and NaN: corners that tie at
    // -0/+0 or hold NaN wherever they fall in the bounds' fold. Their corners
    // may hold NaN made of two NaNs, as may those of the boxes with infinite
    // sides below; the bounds never hold one.
    const size_t awkwardFrom = matrices.size();
    const float awkward[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, inf, -inf, nan};
    for (int32_t k = 0; k < 160; ++k)
    {
        D3DXMATRIX& m = matrices.emplace_back();
        for (int32_t i = 0; i < 16; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // Mostly zeros of either sign and units, so that whole corners tie.
            const uint32_t pick = (seed >> 16) % 32u;
            m.m[i / 4][i % 4] = pick < 24 ? awkward[pick % 4] : awkward[pick % 8];
        }
        if (k % 2 == 0)
            m._14 = m._24 = m._34 = 0.0f, m._44 = 1.0f;
    }
    struct Case
    {
        D3DXVECTOR3 center, size;
    };
    std::vector<Case> cases = {{{0.5f, -1, 2}, {3, 1, 0}},     {{0, 0, 0}, {0, 0, 0}},   {{-0.0f, -1, -1}, {-0.0f, 0.5f, 0.5f}},
                               {{0, 0, 0}, {3.4e38f, 1, 1}}, {{inf, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {nan, 1, 1}}};
    const size_t strictCases = cases.size();
    // Ties at each step of the bounds' fold: under the zero matrix above, x is -0 on the corners of one
    // side of axis a and +0 on the other (sides -1 and 1, or 1 and -1), and NaN on the lower side of
    // axis b (sides -inf and -2e38: -inf times 0), so that the first corner holding the least x (and the
    // greatest) sits at 0, 1, 2 or 4 and ties with a zero of the other sign after it.
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = -1; b < 3; ++b)
            for (const float side : {2.0f, -2.0f})
            {
                if (b == a)
                    continue;
                float center[3], size[3];
                for (int32_t axis = 0; axis < 3; ++axis)
                {
                    center[axis] = axis == a ? 0.0f : (axis == b ? -3e38f : -2.0f);
                    size[axis] = axis == a ? side : (axis == b ? 2e38f : 2.0f);
                }
                cases.push_back({{center[0], center[1], center[2]}, {size[0], size[1], size[2]}});
            }
    // Boxes of the same values, and of values whose sides overflow to an infinity on one side only.
    const float sides[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -3e38f, 3e38f, inf};
    for (int32_t k = 0; k < 40; ++k)
    {
        float v[6];
        for (float& value : v)
        {
            seed = seed * 1664525u + 1013904223u;
            value = sides[(seed >> 16) % 8u];
        }
        cases.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
    }
    int32_t trial = 0;
    for (size_t caseIndex = 0; caseIndex < cases.size(); ++caseIndex)
    {
        const Case& c = cases[caseIndex];
        // Boxes go two at a time where the machine allows it, the last one of an odd count alone: from
        // the second matrix on, each matrix takes the other place of a pair.
        for (size_t from = 0; from < 2; ++from)
        {
            const size_t n = matrices.size() - from;
            std::vector<C2ClipBox> bulk(n);
            C2ClipBox::PlaceBoxes(bulk.data(), matrices.data() + from, static_cast<int32_t>(n), c.center, c.size);
            for (size_t k = 0; k < n; ++k, ++trial)
            {
                const D3DXMATRIX& m = matrices[from + k];
                C2ClipBox one;
                one.SetBox(c.center, c.size, 0.0f, &m);
                for (int32_t corner = 0; corner < 8; ++corner)
                {
                    if (caseIndex < strictCases && from + k < awkwardFrom)
                        ExpectClipVectorBits(*bulk[k].GetCorner(corner), *one.GetCorner(corner), trial * 8 + corner);
                    else
                        ExpectClipVectorBitsOrNaN(*bulk[k].GetCorner(corner), *one.GetCorner(corner),
                                                  trial * 8 + corner);
                }
                ExpectClipBoundsBits(bulk[k], one, trial);
                // And the bounds are the in-order fold of the corners.
                C2ClipBox fromCorners;
                fromCorners.SetCorners(bulk[k].GetCorners());
                ExpectClipBoundsBits(bulk[k], fromCorners, trial);
            }
        }
    }
}

TEST(ClipFrustum, BoxExtendByShadowCoversTheShadowOnTheGround)
{
    C2ClipBox box;
    box.SetBounds(0, 2, 0, 2, 10, 12);
    // Light travelling along +x and down: the ground lies 100 below corner 0.
    box.ExtendByShadow(D3DXVECTOR4(-1.0f, 0.0f, 1.0f, 0.0f));
    const D3DXVECTOR3* corners = box.GetCorners();
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f;
    for (int i = 0; i < 8; ++i)
    {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minZ = std::min(minZ, corners[i].z);
    }
    EXPECT_FLOAT_EQ(minZ, -90.0f);
    EXPECT_FLOAT_EQ(minX, 0.0f);
    EXPECT_FLOAT_EQ(maxX, 2.0f + 102.0f); // the top corners travel 102 units down and so 102 along +x
}

TEST(ClipFrustum, SphereVisibilityAndBox)
{
    SetIdentityFrustum();
    C2ClipSphere in(ClipV(1.2f, 0, 0), 0.5f, nullptr);
    C2ClipSphere out(ClipV(1.6f, 0, 0), 0.5f, nullptr);
    EXPECT_EQ(in.GetKind(), C2ClipObjectBase::kKindSphere);
    EXPECT_TRUE(in.IsVisible());
    EXPECT_FALSE(out.IsVisible());
    EXPECT_TRUE(IsSphereInFrustum(ClipV(1.2f, 0, 0), 0.5f));
    EXPECT_FALSE(IsSphereInFrustum(ClipV(0, -1.6f, 0), 0.5f));

    C2ClipSphere sphere(ClipV(0, 0, 5), 2.0f, nullptr);
    EXPECT_TRUE(sphere.IsInsideBox(ClipV(-2, -2, 3), ClipV(2, 2, 7)));
    EXPECT_FALSE(sphere.IsInsideBox(ClipV(-2, -2, 3.5f), ClipV(2, 2, 7)));
    // The base fields: the squared diameter, the squared radius from the corner hook.
    EXPECT_EQ(sphere.GetRadiusSquared(), 16.0f);
    EXPECT_EQ(sphere.GetHalfDiagonalSquared(), 4.0f);
    EXPECT_EQ(*sphere.GetCenterCopy(), ClipV(0, 0, 5));
    EXPECT_EQ(*sphere.GetExtentCopy(), ClipV(4, 4, 4));

    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 1, 2, 3);
    sphere.SetBox(ClipV(1, 1, 1), ClipV(9, 9, 9), -1.0f, &move);
    EXPECT_EQ(sphere.GetCenter(), ClipV(2, 3, 4));
    EXPECT_EQ(sphere.GetRadius(), 2.0f) << "a negative radius keeps the old one";
    EXPECT_EQ(sphere.GetGroundOffset(), -1.0f);
}

TEST(ClipFrustum, SphereBoundsUseTheUnrefinedEstimate)
{
    C2ClipSphere sphere;
    sphere.SetBounds(-1, 1, -1, 1, -1, 1);
    EXPECT_EQ(std::bit_cast<uint32_t>(1.0f / sphere.GetRadius()), 0x3F1759DFu);
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 1.6914319f);
    EXPECT_EQ(sphere.GetCenter(), ClipV(0, 0, 0));

    sphere.SetBounds(5, 3, 0, 1, 0, 1); // min x above max x
    EXPECT_EQ(sphere.GetCenter(), ClipV(0, 0, 0));
    EXPECT_FLOAT_EQ(sphere.GetRadius(), 1.6914319f);
}

TEST(ClipFrustum, SphereExtendByShadowHoldsTheSphereAndTheShadowTip)
{
    // Radius 1, ground 1 below the centre (the ground offset is the radius
    // given), light travelling along (1, 0, -1): the top point of the sphere
    // seen across the light, (0.707, 0, 10.707), falls on the ground at
    // (2.414, 0, 9).
    C2ClipSphere sphere(ClipV(0, 0, 10), 1.0f, nullptr);
    sphere.ExtendByShadow(D3DXVECTOR4(-1.0f, 0.0f, 1.0f, 0.0f));
    const float h = std::sqrt(0.5f);
    const D3DXVECTOR3 tip(h + 1.0f + h, 0.0f, 9.0f);
    const D3DXVECTOR3 toOld = ClipV(0, 0, 10) - tip;
    const float distance = std::sqrt(D3DXVec3LengthSq(&toOld));
    EXPECT_NEAR(sphere.GetRadius(), (distance + 1.0f) / 2.0f, 1e-5f);
    const D3DXVECTOR3 toTip = sphere.GetCenter() - tip;
    const D3DXVECTOR3 toOldCentre = sphere.GetCenter() - ClipV(0, 0, 10);
    EXPECT_NEAR(std::sqrt(D3DXVec3LengthSq(&toTip)), sphere.GetRadius(), 1e-4f);
    EXPECT_NEAR(std::sqrt(D3DXVec3LengthSq(&toOldCentre)) + 1.0f, sphere.GetRadius(), 1e-4f);
    EXPECT_EQ(*sphere.GetShapeData(), sphere.GetCenter());
    EXPECT_EQ(sphere.GetGroundOffset(), 1.0f);

    // Radius 5 with the ground plane 1 above the centre: the tip (0, 0, 1)
    // lies inside, and the sphere stays as it is (the formula would shrink it to 3).
    C2ClipSphere inside(ClipV(0, 0, 0), 5.0f, nullptr);
    inside.SetBox(ClipV(0, 0, 0), ClipV(0, 0, 0), -1.0f, nullptr);
    inside.ExtendByShadow(D3DXVECTOR4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(inside.GetCenter(), ClipV(0, 0, 0));
    EXPECT_EQ(inside.GetRadius(), 5.0f);
}
