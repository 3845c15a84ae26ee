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

void ExpectClipBoundsBits(const C2ClipBox& got, const C2ClipBox& want, int32_t trial)
{
    ExpectClipVectorBits(*got.GetExtent(), *want.GetExtent(), trial);
    ExpectClipVectorBits(*got.GetShapeData(), *want.GetShapeData(), trial);
    ExpectClipVectorBits(*got.GetCenterCopy(), *want.GetCenterCopy(), trial);
    EXPECT_EQ(ClipBits(got.GetRadiusSquared()), ClipBits(want.GetRadiusSquared())) << trial;
    EXPECT_EQ(ClipBits(got.GetHalfDiagonalSquared()), ClipBits(want.GetHalfDiagonalSquared())) << trial;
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
    // The bulk placement runs a loop of its own (in the VEX encoding where the
    // machine has it): every box equals what SetBox gives it, bit for bit, for
    // plain, projective and special-valued boxes and matrices.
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
    };
    for (const auto& values : special)
        std::memcpy(&matrices.emplace_back(), values, sizeof(D3DXMATRIX));
    struct Case
    {
        D3DXVECTOR3 center, size;
    };
    const Case cases[] = {{{0.5f, -1, 2}, {3, 1, 0}},     {{0, 0, 0}, {0, 0, 0}},         {{-0.0f, -1, -1}, {-0.0f, 0.5f, 0.5f}},
                          {{0, 0, 0}, {3.4e38f, 1, 1}}, {{inf, 0, 0}, {1, 1, 1}},       {{0, 0, 0}, {nan, 1, 1}}};
    int32_t trial = 0;
    for (const Case& c : cases)
    {
        std::vector<C2ClipBox> bulk(matrices.size());
        C2ClipBox::PlaceBoxes(bulk.data(), matrices.data(), static_cast<int32_t>(matrices.size()), c.center, c.size);
        for (size_t k = 0; k < matrices.size(); ++k, ++trial)
        {
            C2ClipBox one;
            one.SetBox(c.center, c.size, 0.0f, &matrices[k]);
            for (int32_t corner = 0; corner < 8; ++corner)
                ExpectClipVectorBits(*bulk[k].GetCorner(corner), *one.GetCorner(corner), trial * 8 + corner);
            ExpectClipBoundsBits(bulk[k], one, trial);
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
