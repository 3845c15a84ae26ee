/*
 * Exercises a four-cornered plan shape extruded between a lower and an upper height. Setting,
 * copying or loading a prism marks it dirty, and Overlaps rebuilds the cached axes and origins of
 * both prisms before it compares them, so it changes its arguments. The point and ray tests work
 * on const prisms. The archive form is 19 floats and includes the cache, which loading reads but
 * does not rely on.
 */
#include "foundation/SQuadPrism.h"

#include "foundation/C2Archive.h"
#include "tests/foundation/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// With the heading along +x, sy is the length along x and sx the width along y. Sizes 2, 4, 6
// around the origin give x -2 .. 2, y -1 .. 1 and z -3 .. 3.
SQuadPrism BoxPrism(float cx, float cy, float cz, float sx, float sy, float sz)
{
    SQuadPrism prism;
    prism.Clear();
    prism.SetFromCentre(D3DXVECTOR3(cx, cy, cz), D3DXVECTOR3(sx, sy, sz), D3DXVECTOR2(1.0f, 0.0f), false);
    return prism;
}

void PrismLoadFrom(C2Archive& archive, const std::vector<uint8_t>& bytes)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
}
} // namespace

TEST(SQuadPrism, SetFromCentreWithAndWithoutHalfExtents)
{
    struct Case
    {
        bool halfExtents;
        float scale;
    };
    // The flag doubles the plan only. The heights stay at half of the z size, -3 and 3, in both
    // cases.
    const Case cases[] = {{false, 1.0f}, {true, 2.0f}};
    for (const Case& c : cases)
    {
        SQuadPrism prism;
        prism.Clear();
        // Cleared so that the check below proves SetFromCentre sets it again.
        prism.m_bDirty = false;
        const float lower =
            prism.SetFromCentre(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 4, 6), D3DXVECTOR2(1, 0), c.halfExtents);
        const D3DXVECTOR2 expected[4] = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(prism.m_Corners[i].x, expected[i].x * c.scale) << i;
            EXPECT_FLOAT_EQ(prism.m_Corners[i].y, expected[i].y * c.scale) << i;
        }
        EXPECT_EQ(lower, -3.0f);
        EXPECT_EQ(prism.m_fLowerHeight, -3.0f);
        EXPECT_EQ(prism.m_fUpperHeight, 3.0f);
        EXPECT_TRUE(prism.m_bDirty);
    }
    // A heading along +y turns the length onto y.
    SQuadPrism turned;
    // The heading has length 3 and must be normalised, or the plan would come out three times too
    // large. Corner (-2, -1) turns by 90 degrees into (1, -2), and the centre (1, 1) moves it to
    // (2, -1).
    turned.SetFromCentre(D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(2, 4, 6), D3DXVECTOR2(0, 3), false);
    EXPECT_NEAR(turned.m_Corners[0].x, 2.0f, 1e-6f);
    EXPECT_NEAR(turned.m_Corners[0].y, -1.0f, 1e-6f);
}

TEST(SQuadPrism, ContainsPoint2D)
{
    const SQuadPrism prism = BoxPrism(0, 0, 0, 2, 4, 6); // x -2 .. 2, y -1 .. 1
    struct Case
    {
        D3DXVECTOR2 point;
        bool inside;
    };
    // The plan is tested as two triangles split along c0-c2; the first two points lie on either
    // side of that diagonal. The comparisons are strict, so a point on an edge is not inside.
    const Case cases[] = {
        {{0.5f, -0.5f}, true},
        {{-0.5f, 0.5f}, true},
        {{-3.0f, 0.5f}, false}, // left, within the y range: the triangle test says no
        {{-3.0f, 5.0f}, false}, // quick rejection
        {{2.0f, 0.0f}, false},  // on an edge
        {{1.0f, 0.5f}, false},  // on the diagonal c0-c2: an edge of both triangles
    };
    for (const Case& c : cases)
        EXPECT_EQ(prism.ContainsPoint2D(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(SQuadPrism, OverlapNeedsThePlanAndTheHeights)
{
    struct Case
    {
        SQuadPrism other;
        bool overlaps;
    };
    // Touching counts as overlap, in plan as well as in height. At centre height 6 the other prism
    // spans 3 .. 9 and meets the top at 3; at 7 it starts at 4 and misses.
    const Case cases[] = {
        {BoxPrism(4, 0, 0, 2, 4, 6), true},   // touching along the edge x = 2
        {BoxPrism(4.01f, 0, 0, 2, 4, 6), false},
        {BoxPrism(1, 0.5f, 7, 2, 4, 6), false}, // overlapping in plan, heights 4 .. 10 against -3 .. 3
        {BoxPrism(1, 0.5f, 6, 2, 4, 6), true},  // heights touch at 3
        {BoxPrism(0, 0, 0, 0.5f, 0.5f, 1), true}, // inside
    };
    for (const Case& c : cases)
    {
        SQuadPrism a = BoxPrism(0, 0, 0, 2, 4, 6);
        SQuadPrism b = c.other;
        EXPECT_EQ(a.Overlaps(b), c.overlaps) << b.m_Centre.x << "," << b.m_Centre.z;
        // New prisms, because the call above has already rebuilt the caches of a and b. The
        // reversed order then starts from dirty prisms too.
        SQuadPrism a2 = BoxPrism(0, 0, 0, 2, 4, 6);
        SQuadPrism b2 = c.other;
        EXPECT_EQ(b2.Overlaps(a2), c.overlaps);
    }
    SQuadPrism a = BoxPrism(0, 0, 0, 2, 4, 6);
    SQuadPrism b = BoxPrism(4, 0, 0, 2, 4, 6);
    a.Overlaps(b);
    EXPECT_FALSE(a.m_bDirty);
    EXPECT_FALSE(b.m_bDirty);
    // An axis is an edge divided by its squared length, and the origin is c0 projected on it: (4,
    // 0) / 16 = 0.25 and -2 * 0.25 = -0.5. Projections minus the origin therefore run from 0 to 1
    // across the prism.
    EXPECT_FLOAT_EQ(a.m_Axis1.x, 0.25f); // (c1 - c0) / |c1 - c0|^2
    EXPECT_FLOAT_EQ(a.m_fOrigin1, -0.5f);
    EXPECT_FLOAT_EQ(a.m_Axis2.y, 0.5f);
    EXPECT_FLOAT_EQ(a.m_fOrigin2, -0.5f);
}

TEST(SQuadPrism, RayTestsSidesAndTopButNotTheBottom)
{
    const SQuadPrism prism = BoxPrism(0, 0, 0, 2, 4, 6);
    struct Case
    {
        D3DXVECTOR3 origin;
        D3DXVECTOR3 direction;
        bool hit;
        bool side12;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -1}, false, false}, // from inside out through the bottom
        {{0, 0, 0}, {0, 0, 1}, true, false},   // through the top
        {{0, 0, -10}, {0, 0, 1}, true, false}, // up through the bottom, then the top
        {{10, 0, 0}, {-1, 0, 0}, true, true},  // through the side c1-c2 at x = 2
        {{-10, 0, 0}, {-1, 0, 0}, false, false},
        {{0, 0, 10}, {0, 0, 1}, false, false}, // pointing away
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(prism.IntersectRay(c.origin, c.direction), c.hit) << c.origin.x << "," << c.direction.z;
        // This variant looks at the side c1-c2 alone, so rays that leave through the top do not
        // count.
        EXPECT_EQ(prism.IntersectRaySide(c.origin, c.direction), c.side12) << c.origin.x << "," << c.direction.z;
    }
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 100, 0, 0);
    // The matrix places the prism in the world while the ray is given in world space. The prism
    // now stands at x = 100, so the same downward ray at x = 0 misses.
    EXPECT_TRUE(prism.IntersectRayTransformed(D3DXVECTOR3(100, 0, 10), D3DXVECTOR3(0, 0, -1), shift));
    EXPECT_FALSE(prism.IntersectRayTransformed(D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(0, 0, -1), shift));
}

TEST(SQuadPrism, CopyMoveAndEdgeLines)
{
    SQuadPrism source = BoxPrism(0, 0, 0, 2, 4, 6);
    // A centre that does not fit the corners. The copy comes out with (0, 0, 0), the middle of the
    // corners and heights, so Copy does not take over the source's centre.
    source.m_Centre = D3DXVECTOR3(9, 9, 9);
    SQuadPrism copy;
    copy.m_bDirty = false;
    copy.Copy(source);
    EXPECT_EQ(copy.m_Centre, D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(copy.m_bDirty);
    // MoveTo works in plan: the corners shift by (10, -4), while this height of the centre must
    // survive.
    copy.m_Centre.z = 5.0f;
    copy.MoveTo(D3DXVECTOR2(10, -4));
    EXPECT_EQ(copy.m_Corners[0], D3DXVECTOR2(8, -5));
    EXPECT_EQ(copy.m_Corners[2], D3DXVECTOR2(12, -3));
    EXPECT_EQ(copy.m_Centre, D3DXVECTOR3(10, -4, 5));

    int32_t count = 0;
    const std::unique_ptr<D3DXVECTOR3[]> lines = source.BuildEdgeLines(count);
    // Twelve edges with two points each: 0 .. 7 the bottom loop, 8 .. 15 the top loop, 16 .. 23
    // the verticals.
    ASSERT_EQ(count, 24);
    EXPECT_EQ(lines[0], D3DXVECTOR3(-2, -1, -3)); // bottom c0-c1
    EXPECT_EQ(lines[1], D3DXVECTOR3(2, -1, -3));
    EXPECT_EQ(lines[7], D3DXVECTOR3(-2, -1, -3)); // bottom c3-c0 ends at c0
    EXPECT_EQ(lines[8], D3DXVECTOR3(-2, -1, 3));  // top loop
    EXPECT_EQ(lines[22], D3DXVECTOR3(-2, 1, -3)); // vertical at c3
    EXPECT_EQ(lines[23], D3DXVECTOR3(-2, 1, 3));
}

TEST(SQuadPrism, ArchiveFormWrittenByteByByteAndLoadRebuildsTheCache)
{
    const float values[19] = {-2, -1, 2, -1, 2, 1, -2, 1, // corners
                              -3, 3,                      // heights
                              1, 0, 0, 1,                 // a cache that does not fit the corners
                              100, 100,                   // origins
                              0.5f, 0.25f, 0.125f};       // centre
    std::vector<uint8_t> bytes;
    for (float v : values)
    {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    ASSERT_EQ(bytes.size(), 76u);

    SQuadPrism loaded = BoxPrism(5, 5, 5, 1, 1, 1);
    SQuadPrism other = BoxPrism(50, 50, 5, 1, 1, 1);
    // Overlaps is called for its side effect. Without a clear flag beforehand, the later check
    // could not show that loading sets it.
    loaded.Overlaps(other); // the flag is clear now
    ASSERT_FALSE(loaded.m_bDirty);
    C2Archive in;
    PrismLoadFrom(in, bytes);
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(loaded.m_Corners[1], D3DXVECTOR2(2, -1));
    // The stored cache is loaded as it stands and stays until the next Overlaps, even though it
    // does not fit the corners.
    EXPECT_EQ(loaded.m_Axis1, D3DXVECTOR2(1, 0));
    EXPECT_EQ(loaded.m_fOrigin1, 100.0f);
    EXPECT_EQ(loaded.m_Centre, D3DXVECTOR3(0.5f, 0.25f, 0.125f));
    EXPECT_TRUE(loaded.m_bDirty);

    C2Archive out;
    // Has to come before the next Overlaps, which would replace the cache and change the saved
    // bytes.
    loaded.Serialize(out);
    EXPECT_EQ(ArchiveBytes(out), bytes);

    // The stored cache would have separated these (projections 2 .. 6 below origin 100); the rebuilt one does not.
    SQuadPrism touching = BoxPrism(4, 0, 0, 2, 4, 6);
    EXPECT_TRUE(loaded.Overlaps(touching));
    EXPECT_FLOAT_EQ(loaded.m_Axis1.x, 0.25f);
    EXPECT_FLOAT_EQ(loaded.m_fOrigin2, -0.5f);

    // 75 bytes: refused whole.
    const std::vector<uint8_t> shortBytes(bytes.begin(), bytes.end() - 1);
    // The last byte of the centre is missing, yet the first corner must stay too, so nothing may
    // be assigned before the whole record is known to be there.
    SQuadPrism untouched = BoxPrism(1, 2, 3, 1, 1, 1);
    const D3DXVECTOR2 corner = untouched.m_Corners[0];
    C2Archive cut;
    PrismLoadFrom(cut, shortBytes);
    EXPECT_FALSE(untouched.Serialize(cut));
    EXPECT_EQ(untouched.m_Corners[0], corner);
}
