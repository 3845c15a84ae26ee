/*
 * GoogleTest cases that check obstacles and hiding areas of the navigation data: outline geometry,
 * point containment, loading from bytes, and switching an obstacle's bits on a quad net.
 * SObstacleBytes builds stored records by hand, and LoadObstacle feeds them through an archive
 * into C2Obstacle, so the expected layout is written down independently of Serialize. The hiding
 * area tests use the same writer, but only its number helpers. Byte-based obstacle tests must
 * write and load with matching versions, because the version decides which fields are present; one
 * case mismatches them on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QuadNetBuilder.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "navigation/regions/C2HidingArea.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/foundation/ArchiveBytes.h"

namespace
{
using Points = std::vector<D3DXVECTOR2>;

A2Array<D3DXVECTOR2> Ring(const Points& points)
{
    A2Array<D3DXVECTOR2> out;
    for (const D3DXVECTOR2& p : points)
        out.Add(p);
    return out;
}

// Left open, with four points and sides of 10, so distances along it are multiples of 10. Code
// that writes stored bytes closes it first with Closed.
const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A writer of the obstacle's stored form at any version, field by field.
struct SObstacleBytes
{
    std::vector<uint8_t> out;
    // Appends the bytes as they lie in memory, without padding or alignment, so numbers are stored
    // in the byte order of the machine running the test.
    void Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void U8(uint8_t v) { Raw(&v, 1); }
    // Stores the length in UTF-16 units without the terminator, then the units and the terminator.
    // "Gate" gives a length of 4 and 10 bytes of text, 14 in all; an empty name still takes 6.
    void Text(const char16_t* text)
    {
        const int32_t length = static_cast<int32_t>(std::char_traits<char16_t>::length(text));
        I32(length);
        Raw(text, 2 * static_cast<size_t>(length) + 2);
    }

    // Writes one complete record. The order of the fields and the version gates have to match what
    // C2Obstacle::Serialize reads, since one field too many or too few shifts all that follow. The
    // caller passes a ring that already repeats its first point, because the count is written as
    // given.
    void Obstacle(uint32_t version, const Points& closedRing, int32_t flags, const char16_t* name,
                  D3DXVECTOR2 boxMin = {0, 0}, D3DXVECTOR2 boxMax = {0, 0}, bool switchable = false)
    {
        if (version >= 482)
            U8(0);
        I32(static_cast<int32_t>(closedRing.size()));
        for (const D3DXVECTOR2& p : closedRing)
            F32(p.x), F32(p.y);
        I32(flags);
        F32(boxMin.x), F32(boxMin.y), F32(boxMax.x), F32(boxMax.y);
        if (version >= 520)
            Text(name);
        if (version >= 535)
            U8(switchable ? 1 : 0);
        // The number of sub-regions, zero here. Being the last field at versions 615 to 652, it
        // can also be left off by writing at 614 and then appended by hand with another value.
        if (version >= 615)
            I32(0);
        if (version >= 653)
            I32(0);
    }
};

// Reads one obstacle from the bytes at the given version. The overrun state is taken after
// Serialize, as only the reads can raise it; callers that expect good data may leave ok out.
C2Obstacle LoadObstacle(const std::vector<uint8_t>& bytes, uint32_t version, bool* ok = nullptr)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    C2Obstacle obstacle;
    obstacle.Serialize(archive);
    if (ok != nullptr)
        *ok = !archive.HasOverrun();
    return obstacle;
}

// Repeats the first point at the end, turning the 4 points of kSquare into the 5 that are stored.
// The ring must not be empty, as front() needs an element.
Points Closed(Points ring)
{
    ring.push_back(ring.front());
    return ring;
}
} // namespace

TEST(Obstacle, DerivedDataOfSteeredKinds)
{
    C2Obstacle obstacle(Ring(kSquare));
    // Four points went in; the fifth is the closing copy of the first.
    ASSERT_EQ(obstacle.GetPointCount(), 5);
    ASSERT_EQ(obstacle.m_OffsetPoints.size(), 5u);
    // Each corner moved 5 units outwards along its bisector.
    const float d = 5.0f / std::sqrt(2.0f);
    // A shift of 5 along the diagonal is 5 / sqrt(2), about 3.54, on each axis, so corner (0, 0)
    // lands near (-3.54, -3.54).
    EXPECT_NEAR(obstacle.m_OffsetPoints[0].x, -d, 1e-4f);
    EXPECT_NEAR(obstacle.m_OffsetPoints[0].y, -d, 1e-4f);
    EXPECT_NEAR(obstacle.m_OffsetPoints[2].x, 10 + d, 1e-4f);
    EXPECT_NEAR(obstacle.m_OffsetPoints[2].y, 10 + d, 1e-4f);
    EXPECT_EQ(obstacle.m_OffsetPoints[4], obstacle.m_OffsetPoints[0]);
    EXPECT_FLOAT_EQ(obstacle.m_fOutlineLength, 50.0f); // the first edge counts twice
    EXPECT_EQ(obstacle.m_vBoxMin, D3DXVECTOR2(0, 0));
    EXPECT_EQ(obstacle.m_vBoxMax, D3DXVECTOR2(10, 10));

    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(0, 2), 20.0f);
    // The walk runs forward and wraps: from point 3 to 0 to 1 is two sides, 20. Index 4 is the
    // closing copy of point 0, hence distance 0 below, while 5 and -1 lie outside the ring and
    // give -1.
    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(3, 1), 20.0f);
    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(2, 2), 0.0f);
    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(0, 4), 0.0f);
    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(0, 5), -1.0f);
    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(-1, 0), -1.0f);
    // An empty obstacle of a steered kind has no index inside its ring.
    EXPECT_FLOAT_EQ(C2Obstacle().GetOutlineDistance(0, 0), -1.0f);
}

TEST(Obstacle, OtherKindsKeepTheStoredBox)
{
    SObstacleBytes bytes;
    // The stored box disagrees with the square on purpose, so a box recomputed from the points
    // would show up as (0, 0) to (10, 10).
    bytes.Obstacle(721, Closed(kSquare), 2, u"", {-7, -7}, {3, 3});
    const C2Obstacle obstacle = LoadObstacle(bytes.out, 721);
    EXPECT_EQ(obstacle.m_nFlags, 2);
    EXPECT_EQ(obstacle.m_vBoxMin, D3DXVECTOR2(-7, -7));
    EXPECT_EQ(obstacle.m_vBoxMax, D3DXVECTOR2(3, 3));
    // With flags 2 no outline is offset: a single point at the largest float stands in its place,
    // and outline distances come out as 0.
    ASSERT_EQ(obstacle.m_OffsetPoints.size(), 1u);
    EXPECT_EQ(obstacle.m_OffsetPoints[0], D3DXVECTOR2(3.4028235e38f, 3.4028235e38f));
    EXPECT_FLOAT_EQ(obstacle.GetOutlineDistance(0, 2), 0.0f);

    // Copies take what the source has and own it.
    const C2Obstacle copy(obstacle);
    EXPECT_EQ(copy.m_OffsetPoints.size(), 1u);
    EXPECT_NE(copy.GetPoints(), obstacle.GetPoints());
    EXPECT_TRUE(copy.m_bActive);
}

TEST(Obstacle, ArchiveGates)
{
    struct Case
    {
        uint32_t version;
        const char16_t* name;
        bool switchable; // stored from 535 on
        bool expectSwitchable;
        int32_t expectHash;
    };
    const int32_t bridge = static_cast<int32_t>(HashName(u"Bridge"));
    const Case cases[] = {
        {519, u"Bridge", false, false, -1}, // no name before 520
        {534, u"Bridge", false, true, bridge},  {534, u"", false, false, -1},
        {535, u"Bridge", false, false, bridge}, {721, u"", true, true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SObstacleBytes bytes;
        // The box is written as all zeros, so the maximum of (10, 10) expected below can only come
        // from the points.
        bytes.Obstacle(c.version, Closed(kSquare), 1, c.name, {}, {}, c.switchable);
        bool ok = false;
        C2Obstacle obstacle = LoadObstacle(bytes.out, c.version, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(obstacle.m_bSwitchable, c.expectSwitchable);
        EXPECT_EQ(obstacle.m_nNameHash, c.expectHash);
        EXPECT_EQ(obstacle.m_vBoxMax, D3DXVECTOR2(10, 10)); // recomputed for kind 1

        // What the obstacle stores at that version reads back the same.
        C2Archive archive;
        archive.SetVersion(c.version);
        obstacle.Serialize(archive);
        const C2Obstacle again = LoadObstacle(ArchiveBytes(archive), c.version);
        EXPECT_TRUE(static_cast<const C2RegionPro3000&>(again) == obstacle);
        EXPECT_EQ(again.m_bSwitchable, obstacle.m_bSwitchable);
    }
}

TEST(Obstacle, RefusesCutAndForgedData)
{
    SObstacleBytes good;
    good.Obstacle(721, Closed(kSquare), 1, u"Gate");
    // Tries each proper prefix of the record, from no bytes up to one byte short. Even when the
    // whole outline was read before the data ran out, the obstacle must end up empty.
    for (size_t cut = 0; cut < good.out.size(); ++cut)
    {
        bool ok = true;
        const C2Obstacle obstacle =
            LoadObstacle(std::vector<uint8_t>(good.out.begin(), good.out.begin() + cut), 721, &ok);
        EXPECT_FALSE(ok) << cut;
        EXPECT_TRUE(obstacle.IsEmpty());
    }
    SObstacleBytes forged;
    // Written at 614, the record stops just before the sub-region count, so the number appended
    // next is read as that count when loading at 615.
    forged.Obstacle(614, Closed(kSquare), 1, u"Gate");
    forged.I32(0x7FFFFFFF); // sub-region count far beyond the data
    bool ok = true;
    LoadObstacle(forged.out, 615, &ok);
    EXPECT_FALSE(ok);
}

TEST(Obstacle, InvertedObstacleAndHoleOfAnInvertedSubRegion)
{
    C2LevelPropertyContainer container;
    auto* outer = new C2Obstacle(Ring({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    auto* hole = new C2Obstacle();
    // The ring of the hole with an outside point inside it: everything but the square.
    const Points holeRing = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    ASSERT_TRUE(hole->SetPolygon(holeRing.data(), 4, true, D3DXVECTOR2(50, 50)));
    ASSERT_TRUE(hole->IsInverted());
    container.AddObstacle(outer, 1);
    container.AddObstacle(hole, 1);
    // Sub-regions refer to obstacles by their position in the container: outer is 0 and hole is 1.
    outer->m_SubRegions.Add(1);
    outer->m_SubRegions.Add(7); // no such obstacle: skipped

    // For an inverted sub-region the inside of its ring is what gets cut out. (20, 20) belongs to
    // the hole obstacle's own region and still stays in outer, while (50, 50) is removed. Passing
    // false ignores the sub-regions, so only the outline of outer counts.
    EXPECT_TRUE(outer->ContainsPoint({20, 20}));
    EXPECT_FALSE(outer->ContainsPoint({50, 50}));
    EXPECT_TRUE(outer->ContainsPoint({50, 50}, false));
    EXPECT_FALSE(outer->ContainsPoint({150, 50}));

    // An inverted obstacle holds every point outside its box.
    EXPECT_TRUE(hole->ContainsPoint({500, -500}, false));
    EXPECT_FALSE(hole->ContainsPoint({50, 50}, false));
}

TEST(Obstacle, SwitchingKeepsOtherBits)
{
    CQuadNetBuilder builder;
    auto& subNet = builder.AddSubNet({0, 0}, {30, 30}, 4, 4);
    // Quads are numbered along x first, four to a row: (1, 1) is point 1 * 4 + 1 = 5 and (2, 1) is
    // point 6, the two the gate covers below.
    subNet.Quad(1, 1).m_nObstacleFlags = 0x03;
    subNet.Quad(2, 1).m_nObstacleFlags = 0x01;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    auto bits = [&](int32_t point) { return net->GetQuad(SQuadNetPointIndex(0, point))->m_nObstacleFlags; };

    C2Obstacle gate(Ring(kSquare));
    gate.m_bSwitchable = true;
    gate.m_CoveredPoints.Add(SQuadNetPointIndex(0, 5));
    gate.m_CoveredPoints.Add(SQuadNetPointIndex(0, 6));
    gate.m_CoveredPoints.Add(SQuadNetPointIndex(0, 999)); // no such quad: skipped
    // Only one sub-net was added, so sub-net 9 does not exist either.
    gate.m_CoveredPoints.Add(SQuadNetPointIndex(9, 0));

    gate.SetActive(false, net.get());
    // Switching off clears bit 0 alone: 0x03 becomes 0x02 and 0x01 becomes 0x00.
    EXPECT_EQ(bits(5), 0x02);
    EXPECT_EQ(bits(6), 0x00);
    // Sets the bit again behind the gate's back, so that a second switch-off that touched the net
    // would be noticed.
    net->GetQuad(SQuadNetPointIndex(0, 5))->m_nObstacleFlags = 0x03;
    gate.SetActive(false, net.get()); // already off: nothing
    EXPECT_EQ(bits(5), 0x03);
    gate.SetActive(true, net.get());
    EXPECT_EQ(bits(6), 0x01);
    gate.SetActive(false, nullptr); // without a net only the state changes
    EXPECT_FALSE(gate.m_bActive);

    // The wall is not made switchable, so neither call may alter the net or its active state.
    // Point 5 still holds 0x03 because the last switch of the gate had no net to write to.
    C2Obstacle wall(Ring(kSquare));
    wall.m_CoveredPoints.Add(SQuadNetPointIndex(0, 5));
    wall.SetActive(false, net.get());
    wall.UnmarkQuadNet(net.get());
    EXPECT_EQ(bits(5), 0x03);
    EXPECT_TRUE(wall.m_bActive);
}

TEST(HidingArea, PointsBoxAndContainment)
{
    C2HidingArea area;
    const Points two = {{0, 0}, {1, 1}};
    area.SetPoints(two.data(), 2);
    // Two points enclose nothing, so the area stays empty.
    EXPECT_EQ(area.GetCount(), 0);
    const Points triangle = {{0, 0}, {10, 0}, {0, 10}};
    area.SetPoints(triangle.data(), 3);
    EXPECT_EQ(area.GetCount(), 3);
    EXPECT_TRUE(area.ContainsPoint({2, 2}));
    // Inside the box but beyond the slanted side, as 8 + 8 is more than 10; this needs the outline
    // test, whereas (-1, 2) already fails on the box.
    EXPECT_FALSE(area.ContainsPoint({8, 8}));
    EXPECT_FALSE(area.ContainsPoint({-1, 2}));
    EXPECT_EQ(area.GetBoxMax(), D3DXVECTOR2(10, 10));

    area.SetPoints(std::vector<D3DXVECTOR2>{{20, 20}, {40, 20}, {40, 40}, {20, 40}});
    EXPECT_TRUE(area.ContainsPoint({30, 30})); // the box follows the new outline
    EXPECT_FLOAT_EQ(area.GetCentre().x, 30.0f);

    C2HidingArea copy(area);
    EXPECT_NE(copy.GetPoints().data(), area.GetPoints().data());
    EXPECT_TRUE(copy.ContainsPoint({30, 30}));
}

TEST(HidingArea, ArchiveRecomputesTheBoxAndRefusesBadCounts)
{
    SObstacleBytes bytes;
    bytes.I32(3);
    for (const D3DXVECTOR2& p : Points{{0, 0}, {10, 0}, {0, 10}})
        bytes.F32(p.x), bytes.F32(p.y);
    bytes.F32(-50), bytes.F32(-50), bytes.F32(50), bytes.F32(50); // a wrong stored box
    C2Archive archive;
    archive.SetData(bytes.out.data(), static_cast<uint32_t>(bytes.out.size()));
    archive.RewindForLoad();
    C2HidingArea area;
    area.Serialize(archive);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_EQ(area.GetBoxMin(), D3DXVECTOR2(0, 0));
    EXPECT_EQ(area.GetBoxMax(), D3DXVECTOR2(10, 10));
    EXPECT_TRUE(area.ContainsPoint({0, 5})); // on the box border

    // Fewer than three vertices load as stored; the box follows them.
    for (int32_t count : {1, 2})
    {
        SObstacleBytes few;
        few.I32(count);
        for (int32_t i = 0; i < count; ++i)
            few.F32(4.0f * static_cast<float>(i)), few.F32(2.0f);
        few.F32(0), few.F32(0), few.F32(0), few.F32(0);
        C2Archive in;
        in.SetData(few.out.data(), static_cast<uint32_t>(few.out.size()));
        in.RewindForLoad();
        area.Serialize(in);
        EXPECT_FALSE(in.HasOverrun()) << count;
        // The stored box must be consumed even though its values are not used, or whatever follows
        // in an archive would be read from the wrong place.
        EXPECT_EQ(in.GetRemaining(), 0u) << count;
        EXPECT_EQ(area.GetCount(), count);
        EXPECT_EQ(area.GetBoxMax(), D3DXVECTOR2(4.0f * static_cast<float>(count - 1), 2.0f));
        // The point is a vertex of the outline, yet fewer than three vertices contain nothing.
        EXPECT_FALSE(area.ContainsPoint({0, 2}));
    }

    // A negative count and one needing 8000 bytes of points where only 40 follow must both raise
    // the overrun. The area still holds two points from the loop above, so a count of 0 shows that
    // a refused load also drops the old outline.
    for (int32_t count : {-1, 1000})
    {
        SObstacleBytes bad;
        bad.I32(count);
        for (int32_t i = 0; i < 10; ++i)
            bad.F32(0);
        C2Archive in;
        in.SetData(bad.out.data(), static_cast<uint32_t>(bad.out.size()));
        in.RewindForLoad();
        area.Serialize(in);
        EXPECT_TRUE(in.HasOverrun()) << count;
        EXPECT_EQ(area.GetCount(), 0);
    }
}
