/*
 * Exercises a polygon region kept as a closed ring of points plus an inverted flag: how it is
 * built, queried, edited, merged, split and archived. Make turns a point list into a region, while
 * Store and Load carry one through raw bytes at a chosen archive version. The stored ring repeats
 * its first point at the end, so a square holds five points, and the counts and indices expected
 * below rest on that. A polygon, merge or load that is refused leaves an empty region, which is
 * why several tests fill the target first and then check that it was cleared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "NavigationTestSupport.h"
#include "foundation/C2Archive.h"
#include "navigation/regions/C2RegionPro3000.h"

namespace
{
// One square in both directions, given open with four points, so that SetPolygon has to append the
// closing one. The interior lies to the left of the edges in the first list and to the right in
// the second.
const Points kSquareCcw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points kSquareCw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

// The result of SetPolygon is dropped, so a rejected polygon comes back as an empty region. With
// enclosedOnly left at true, a clockwise list still yields the area inside the ring.
C2RegionPro3000 Make(const Points& points, bool enclosedOnly = true,
                     D3DXVECTOR2 outside = C2RegionPro3000::NoOutsidePoint())
{
    C2RegionPro3000 region;
    region.SetPolygon(points.data(), static_cast<int32_t>(points.size()), enclosedOnly, outside);
    return region;
}

// Twice the signed area of the stored ring: positive when it runs counter-clockwise.
float SignedArea(const C2RegionPro3000& region)
{
    float sum = 0.0f;
    // No wrap-around term is needed because the ring ends on its first point. For the
    // counter-clockwise square the terms are 0, 100, 100 and 0, giving 200 for an area of 100.
    for (int32_t k = 1; k < region.GetPointCount(); ++k)
    {
        const D3DXVECTOR2& a = region.GetPoint(k - 1);
        const D3DXVECTOR2& b = region.GetPoint(k);
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::vector<uint8_t> Store(C2RegionPro3000& region, uint32_t version)
{
    return StoredBytes(region, version);
}

// A refusal by Serialize is read from the overrun flag, even where the bytes would have sufficed:
// the open ring further down brings all its points and is still expected to give false.
bool Load(C2RegionPro3000& region, const std::vector<uint8_t>& bytes, uint32_t version)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    // The version must be set before Serialize runs, since it decides whether an inverted byte is
    // expected in front of the point count.
    archive.SetVersion(version);
    region.Serialize(archive);
    return !archive.HasOverrun();
}
} // namespace

TEST(RegionOrientation, Table)
{
    const D3DXVECTOR2 none = C2RegionPro3000::NoOutsidePoint();
    struct Case
    {
        const char* name;
        Points points;
        bool enclosedOnly;
        D3DXVECTOR2 outside;
        int32_t count;
        bool inverted;
        bool ccw; // orientation of the stored ring
        bool containsCentre;
        bool containsFar; // (50, 50), outside the ring
    };
    Points closedCcw = kSquareCcw;
    closedCcw.push_back(kSquareCcw[0]);
    // Without an outside point the input direction matters: a clockwise square becomes everything
    // but the square if enclosedOnly is false, and is merely reversed if it is true. An outside
    // point overrides both. (5, 5) lies within the ring, so the region is inverted; (50, 50) keeps
    // it plain although the input is clockwise and enclosedOnly is false.
    const Case cases[] = {
        {"open ccw", kSquareCcw, false, none, 5, false, true, true, false},
        {"closed ccw", closedCcw, false, none, 5, false, true, true, false},
        {"interior right, describes the outside", kSquareCw, false, none, 5, true, true, false, true},
        {"interior right, enclosed only", kSquareCw, true, none, 5, false, true, true, false},
        {"outside point inside the ring", kSquareCcw, true, {5, 5}, 5, true, false, false, true},
        {"outside point inside, cw input", kSquareCw, true, {5, 5}, 5, true, false, false, true},
        {"outside point outside the ring", kSquareCw, false, {50, 50}, 5, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C2RegionPro3000 region;
        ASSERT_TRUE(
            region.SetPolygon(c.points.data(), static_cast<int32_t>(c.points.size()), c.enclosedOnly, c.outside));
        EXPECT_EQ(region.GetPointCount(), c.count);
        // This holds for open and closed input alike: the closed list already has five points and
        // must not receive a second closing one.
        EXPECT_EQ(region.GetPoint(0), region.GetPoint(region.GetPointCount() - 1));
        EXPECT_EQ(region.IsInverted(), c.inverted);
        EXPECT_EQ(SignedArea(region) > 0.0f, c.ccw);
        EXPECT_EQ(region.ContainsPoint({5, 5}), c.containsCentre);
        EXPECT_EQ(region.ContainsPoint({50, 50}), c.containsFar);
        // The none value marks that no point was given, so only real outside points are checked
        // for exclusion.
        if (c.outside != none)
        {
            EXPECT_FALSE(region.ContainsPoint(c.outside));
        }
    }
}

TEST(RegionOrientation, AcceptsAndRejects)
{
    C2RegionPro3000 region;
    // Two vertices pass when the caller closes the ring, although it encloses no area. The same
    // two points left open are refused below.
    const Points closedTwo = {{0, 0}, {10, 0}, {0, 0}};
    EXPECT_TRUE(region.SetPolygon(closedTwo.data(), 3, true));
    EXPECT_EQ(region.GetPointCount(), 3);
    const Points three = {{0, 0}, {10, 0}, {0, 10}};
    EXPECT_TRUE(region.SetPolygon(three.data(), 3, true));
    EXPECT_EQ(region.GetPointCount(), 4);

    const Points two = {{0, 0}, {10, 0}};
    // The point (10, 0) stands at positions 1 and 3, and only the closing point may repeat an
    // earlier one. In the bow tie the first and third edges cross at (5, 5).
    const Points repeated = {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {0, 10}};
    const Points bowTie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    for (const Points* bad : {&two, &repeated, &bowTie})
    {
        // Starts each round from a valid square, so the empty result shows that a refused polygon
        // also discards the old ring.
        region.SetPolygon(kSquareCcw.data(), 4, true);
        EXPECT_FALSE(region.SetPolygon(bad->data(), static_cast<int32_t>(bad->size()), true));
        EXPECT_TRUE(region.IsEmpty());
        EXPECT_FALSE(region.IsInverted());
    }
}

TEST(RegionContainment, VerticesEdgesAndCollinearPoints)
{
    const C2RegionPro3000 square = Make(kSquareCcw);
    struct Case
    {
        D3DXVECTOR2 p;
        bool inside;
    };
    const Case cases[] = {
        // Vertices and edges belong to the region.
        {{0, 0}, true},
        {{10, 0}, true},
        {{10, 10}, true},
        {{0, 10}, true},
        {{5, 0}, true},
        {{10, 5}, true},
        {{5, 10}, true},
        {{0, 5}, true},
        // Within one unit of an edge, on both sides.
        {{9.5f, 5}, true},
        {{0.5f, 5}, true},
        {{10.5f, 5}, false},
        {{-0.5f, 5}, false},
        // On the lines of edges but beyond them.
        {{15, 0}, false},
        {{-5, 0}, false},
        {{15, 10}, false},
        {{-5, 10}, false},
        {{0, 15}, false},
        {{5, 5}, true},
        {{50, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.ContainsPoint(c.p), c.inside) << c.p.x << ", " << c.p.y;

    // The region is now the outside of the square, so the points half a unit either side of the
    // edge x = 10 swap their answers.
    C2RegionPro3000 outside = Make(kSquareCw, false);
    ASSERT_TRUE(outside.IsInverted());
    EXPECT_FALSE(outside.ContainsPoint({9.5f, 5}));
    EXPECT_TRUE(outside.ContainsPoint({10.5f, 5}));
    EXPECT_TRUE(C2RegionPro3000().ContainsPoint({1, 1}) == false);
}

// The ray runs towards positive x. Where it passes exactly through a vertex, two edges meet there
// but the ring is crossed once; counting both edges for (-5, 0) would wrongly put that point
// outside.
TEST(RegionContainment, RayThroughVerticesAndAlongEdges)
{
    const C2RegionPro3000 diamond = Make({{0, -10}, {10, 0}, {0, 10}, {-10, 0}});
    EXPECT_TRUE(diamond.ContainsPoint({-5, 0}));   // the ray crosses the ring at vertex (10, 0)
    EXPECT_FALSE(diamond.ContainsPoint({-20, 0})); // through two vertices: in and out

    const C2RegionPro3000 triangle = Make({{0, 0}, {10, 0}, {5, 5}});
    EXPECT_FALSE(triangle.ContainsPoint({-1, 5})); // the ray only touches the apex
    EXPECT_TRUE(triangle.ContainsPoint({5, 2}));

    // A notch whose bottom edge lies on the ray's line.
    const C2RegionPro3000 step = Make({{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {0, 10}});
    // From (5, 5) the ray runs lengthwise along the edge from (10, 5) to (20, 5) and must still
    // count as leaving the shape once. From (-5, 5) it also crosses the left side at x = 0, so the
    // total has to come out even.
    EXPECT_TRUE(step.ContainsPoint({5, 5}));
    EXPECT_FALSE(step.ContainsPoint({-5, 5}));
    EXPECT_TRUE(step.ContainsPoint({15, 5})); // on the edge
    // Below y = 5 the shape ends at x = 10, so (15, 2) is in the notch, while (15, 7) is in the
    // upper part that reaches x = 20.
    EXPECT_FALSE(step.ContainsPoint({15, 2}));
    EXPECT_TRUE(step.ContainsPoint({15, 7}));
}

TEST(RegionSegments, TouchingAtAnEndDoesNotCount)
{
    const C2RegionPro3000 square = Make(kSquareCcw);
    EXPECT_TRUE(square.IntersectsSegment({-5, 5}, {5, 5}));
    // The end (0, 5) lies on the left edge without passing it. The next segment stays wholly
    // inside and crosses no edge either, so false does not mean that a segment is outside.
    EXPECT_FALSE(square.IntersectsSegment({-5, 5}, {0, 5}));
    EXPECT_FALSE(square.IntersectsSegment({2, 2}, {8, 8}));
    EXPECT_FALSE(square.IntersectsSegment({20, 20}, {30, 30}));
}

TEST(RegionIndices, RingOperations)
{
    const C2RegionPro3000 square = Make(kSquareCcw); // 5 stored points
    // Indices 0 and 4 are the same corner, so stepping on from 4 skips to 1 and stepping back from
    // 0 skips to 3. Indices outside 0 to 4 give -1.
    EXPECT_EQ(square.GetNextVertex(4), 1);
    EXPECT_EQ(square.GetPrevVertex(0), 3);
    EXPECT_EQ(square.GetNextVertex(2), 3);
    EXPECT_EQ(square.GetNextVertex(5), -1);
    EXPECT_EQ(square.GetPrevVertex(-1), -1);
    // Index 3 is followed by the closing point 4, which stands for vertex 0. The order of the
    // arguments matters here, while AreAdjacentVertices accepts the pair (0, 3) across the seam.
    EXPECT_TRUE(square.IsNextVertex(3, 0));
    EXPECT_TRUE(square.IsNextVertex(4, 1));
    EXPECT_FALSE(square.IsNextVertex(1, 3));
    EXPECT_TRUE(square.AreAdjacentVertices(0, 3));
    EXPECT_FALSE(square.IsNextVertex(4, 5));
}

TEST(RegionInsertion, InsertsAndRevalidates)
{
    C2RegionPro3000 square = Make(kSquareCcw);
    square.InsertPoint(D3DXVECTOR2(10, 0), D3DXVECTOR2(15, 5)); // after vertex (10, 0)
    ASSERT_EQ(square.GetPointCount(), 6);
    EXPECT_TRUE(square.ContainsPoint({12, 5}));
    square.InsertPoint(D3DXVECTOR2(99, 99), D3DXVECTOR2(1, 1)); // no such vertex: nothing
    EXPECT_EQ(square.GetPointCount(), 6);
    // A corner at (5, 20) sends an edge through the top side at y = 10. Unlike the unknown vertex
    // above, which changes nothing, this costs the region its whole ring.
    square.InsertPoint(1, D3DXVECTOR2(5, 20)); // edges would cross: rejected, empty
    EXPECT_TRUE(square.IsEmpty());
    C2RegionPro3000 empty;
    empty.InsertPoint(0, D3DXVECTOR2(1, 1));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(RegionCopy, CopyOwnsItsPoints)
{
    C2RegionPro3000 square = Make(kSquareCcw);
    C2RegionPro3000 copy(square);
    EXPECT_TRUE(copy == square);
    EXPECT_NE(copy.GetPoints(), square.GetPoints());
    // Reversing and then clearing the source must not reach the copy; with a shared point buffer
    // it would lose its points here.
    square.Reverse();
    EXPECT_TRUE(copy != square);
    square.Clear();
    EXPECT_EQ(copy.GetPointCount(), 5);
    // The x values 0, 10, 10, 0 and 0 sum to 20, and 20 / 5 gives 4 rather than the geometric
    // centre at 5.
    const D3DXVECTOR3 centre = copy.GetCentre();
    EXPECT_FLOAT_EQ(centre.x, 4.0f); // the closing point counts
    EXPECT_FLOAT_EQ(centre.y, 4.0f);
}

TEST(RegionMerge, Cases)
{
    const C2RegionPro3000 a = Make(kSquareCcw);
    const C2RegionPro3000 overlapping = Make({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    C2RegionPro3000 merged;
    merged.Merge(a, overlapping);
    // The outlines cross at (10, 5) and (5, 10). Three corners of each square and these two
    // crossings make eight vertices, and the closing point makes nine.
    ASSERT_EQ(merged.GetPointCount(), 9);
    for (const D3DXVECTOR2 p : {D3DXVECTOR2(2, 2), D3DXVECTOR2(12, 12), D3DXVECTOR2(7, 7)})
        EXPECT_TRUE(merged.ContainsPoint(p));
    // The first two points lie in the corners between the squares: inside the box around the
    // union, but in neither square.
    for (const D3DXVECTOR2 p : {D3DXVECTOR2(12, 2), D3DXVECTOR2(2, 12), D3DXVECTOR2(20, 20)})
        EXPECT_FALSE(merged.ContainsPoint(p));

    merged.Merge(a, Make({{20, 20}, {30, 20}, {30, 30}}));
    EXPECT_TRUE(merged.IsEmpty()); // disjoint

    merged.Merge(a, a);
    EXPECT_TRUE(merged == a); // identical: every vertex lies in the other

    merged.Merge(a, Make({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    EXPECT_TRUE(merged == a); // one inside the other

    merged.Merge(a, C2RegionPro3000());
    EXPECT_TRUE(merged.IsEmpty()); // an empty region merges with nothing
}

TEST(RegionMerge, DegenerateInputTerminates)
{
    // A result, when there is one, covers both regions: touching regions whose
    // union is no single outline give none rather than dropping one of them.
    const C2RegionPro3000 a = Make(kSquareCcw);
    struct Case
    {
        const char* name;
        C2RegionPro3000 b;
        D3DXVECTOR2 insideB;
    };
    // The point (2, 5) used below lies only in the first square, and insideB lies outside it
    // wherever the second region has an area. The two-vertex ring has none, so its point is simply
    // one of the square's.
    const Case cases[] = {
        {"shared edge", Make({{10, 0}, {20, 0}, {20, 10}, {10, 10}}), {15, 5}},
        {"collinear part of an edge", Make({{10, 2}, {20, 2}, {20, 8}, {10, 8}}), {15, 5}},
        {"two collinear overlapping edges", Make({{5, 0}, {15, 0}, {15, 10}, {5, 10}}), {12, 5}},
        {"touching at a vertex", Make({{10, 10}, {20, 10}, {20, 20}}), {18, 12}},
        {"closed ring of two vertices", Make({{0, 0}, {10, 0}, {0, 0}}), {5, 5}},
        {"sliver through it", Make({{5, -5}, {5.0001f, 15}, {4.9999f, 15}}), {5, 12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both argument orders are tried, since the outline may be walked from either region.
        for (int32_t order = 0; order < 2; ++order)
        {
            C2RegionPro3000 merged;
            if (order == 0)
                merged.Merge(a, c.b);
            else
                merged.Merge(c.b, a);
            if (!merged.IsEmpty())
            {
                EXPECT_TRUE(merged.ContainsPoint({2, 5}));
                EXPECT_TRUE(merged.ContainsPoint(c.insideB));
            }
        }
    }
    // The loop accepts an empty result as well as a covering one; this pins the shared edge to the
    // empty one.
    C2RegionPro3000 merged;
    merged.Merge(a, cases[0].b);
    EXPECT_TRUE(merged.IsEmpty());
}

TEST(RegionMerge, RejectedFirstOutlineLeavesTheRegionEmpty)
{
    // The regions share the vertex (3, 2), and the outline walked first is
    // rejected by the polygon check. The only other outline, a small triangle
    // inside the second region, is not the union.
    const C2RegionPro3000 a = Make({{0, 0}, {1, 0}, {2, 4}, {3, 2}, {3, 0}});
    const C2RegionPro3000 b = Make({{2, 1}, {3, 2}, {0, 3}});
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    // Starts as a square, so that an empty result proves the old ring was dropped.
    C2RegionPro3000 merged = Make(kSquareCcw);
    merged.Merge(a, b);
    EXPECT_TRUE(merged.IsEmpty());
    EXPECT_FALSE(merged.IsInverted());
}

TEST(RegionSplit, CutsAcrossAndOwnsThePieces)
{
    const C2RegionPro3000 square = Make(kSquareCcw);
    A2Array<C2RegionPro3000*> pieces;
    C2RegionPro3000::Split(pieces, square, {5, -5}, {5, 15});
    ASSERT_EQ(pieces.GetCount(), 2);
    int32_t left = 0, right = 0;
    for (C2RegionPro3000* piece : pieces)
    {
        // Each probe must lie in exactly one piece. A sum of 2 would mean overlapping pieces, and
        // 0 a lost half.
        left += piece->ContainsPoint({2, 5}) ? 1 : 0;
        right += piece->ContainsPoint({8, 5}) ? 1 : 0;
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    // The array holds plain pointers, so the caller deletes the regions before using the array
    // again.
    pieces.DeleteAll();

    C2RegionPro3000::Split(pieces, square, {5, -5}, {5, 5}); // one crossing: nothing
    EXPECT_EQ(pieces.GetCount(), 0);
    // A U shape cut across both arms gives three pieces.
    const C2RegionPro3000 u = Make({{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    // The line y = 15 crosses the outline at x = 0, 10, 20 and 30. That cuts off the tops of both
    // arms and leaves the base with two stubs as the third piece.
    C2RegionPro3000::Split(pieces, u, {-5, 15}, {35, 15});
    EXPECT_EQ(pieces.GetCount(), 3);
    pieces.DeleteAll();
}

TEST(RegionArchive, RoundTripAndVersionGate)
{
    C2RegionPro3000 outside = Make(kSquareCw, false);
    C2RegionPro3000 loaded;
    ASSERT_TRUE(Load(loaded, Store(outside, C2Archive::CurrentVersion), C2Archive::CurrentVersion));
    EXPECT_TRUE(loaded == outside);

    const std::vector<uint8_t> old = Store(outside, 481);
    // A count of 4 bytes and five points of 8 bytes each make 44.
    EXPECT_EQ(old.size(), 4u + 5u * 8u); // no inverted byte
    ASSERT_TRUE(Load(loaded, old, 481));
    // The region was inverted when stored, but this version has no room for the flag. As loaded
    // was last filled from an inverted region, the load has to reset the flag as well.
    EXPECT_FALSE(loaded.IsInverted());
    EXPECT_EQ(loaded.GetPointCount(), 5);
}

TEST(RegionArchive, TakesRingsAsStoredAndRefusesBadCounts)
{
    // Builds the layout by hand: an inverted byte of 0, a 4-byte count and 8 bytes per point. The
    // count is passed separately so that it can disagree with the points that follow.
    auto bytes = [](int32_t count, const Points& points) {
        std::vector<uint8_t> out(1, 0);
        out.resize(5);
        std::memcpy(&out[1], &count, 4);
        for (const D3DXVECTOR2& p : points)
        {
            const size_t at = out.size();
            out.resize(at + 8);
            std::memcpy(&out[at], &p, 8);
        }
        return out;
    };
    C2RegionPro3000 region;
    // A count of zero is a valid empty region, not a refusal. The smallest ring that loads has
    // three points, the last equal to the first.
    EXPECT_TRUE(Load(region, bytes(0, {}), 721));
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_TRUE(Load(region, bytes(3, {{0, 0}, {1, 0}, {0, 0}}), 721));

    // Loaded closed rings are neither validated nor reoriented: a clockwise one
    // and one whose edges cross load as they are.
    const Points clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const Points crossing = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}};
    for (const Points& stored : {clockwise, crossing})
    {
        ASSERT_TRUE(Load(region, bytes(static_cast<int32_t>(stored.size()), stored), 721));
        ASSERT_EQ(region.GetPointCount(), static_cast<int32_t>(stored.size()));
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_EQ(region.GetPoint(static_cast<int32_t>(i)), stored[i]);
    }
    // The crossing ring is still loaded, and index steps wrap around it as in a validated one.
    EXPECT_EQ(region.GetNextVertex(4), 1);
    EXPECT_EQ(region.GetPrevVertex(0), 3);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
    };
    // The two equal points are closed but fall short of three. A gap of 1e-6 already counts as
    // open, so the ends are compared without such a tolerance. A million points would need
    // 8,000,000 bytes where 24 follow, and the last case stops after two of the four count bytes.
    const Case bad[] = {
        {"one point", bytes(1, {{0, 0}})},
        {"two points", bytes(2, {{0, 0}, {0, 0}})},
        {"open ring", bytes(4, kSquareCcw)},
        {"last point differs from the first", bytes(3, {{0, 0}, {1, 0}, {0, 1e-6f}})},
        {"negative count", bytes(-1, {})},
        {"count beyond the data", bytes(1000000, {{0, 0}, {1, 0}, {0, 0}})},
        {"cut", std::vector<uint8_t>{0, 5, 0}},
    };
    for (const Case& c : bad)
    {
        SCOPED_TRACE(c.name);
        // Refilled each time, so that the empty result shows a refused load clears the old ring.
        region = Make(kSquareCcw);
        EXPECT_FALSE(Load(region, c.data, 721));
        EXPECT_TRUE(region.IsEmpty());
    }
}
