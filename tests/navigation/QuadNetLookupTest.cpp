// Heights, quads, sub-net search, neighbours and distances of the navigation net.
#include <gtest/gtest.h>

#include "tests/navigation/QuadNetBuilder.h"

namespace
{
// One 4 x 4 sub-net over (0, 0)-(3, 3), cells of 1, height = 10 x column + row,
// so that bilinear samples are exact.
std::unique_ptr<C2QuadNet> MakeRampNet()
{
    // Four points span 3 units, so neighbours lie 3 / (4 - 1) = 1 apart and a coordinate equals
    // its column or row. Points are numbered column + row x 4.
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {3.0f, 3.0f}, 4, 4);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            s.Height(column, row) = 10.0f * static_cast<float>(column) + static_cast<float>(row);
    return builder.Build();
}
} // namespace

TEST(QuadNetLookup, NewNetHasDefaultBoundsAndNoSubNets)
{
    // Selector 255 searches the sub-nets by their rectangles; with none added the search ends in
    // null.
    C2QuadNet net;
    EXPECT_EQ(net.GetBoundsMin()->x, -8000.0f);
    EXPECT_EQ(net.GetBoundsMin()->y, -8000.0f);
    EXPECT_EQ(net.GetBoundsMax()->x, 8000.0f);
    EXPECT_EQ(net.GetBoundsMax()->y, 8000.0f);
    EXPECT_EQ(net.GetSubNetCount(), 0);
    EXPECT_EQ(net.FindQuadAt(255, 0.0f, 0.0f), nullptr);
}

TEST(QuadNetLookup, HeightTableWithClampFlag)
{
    auto net = MakeRampNet();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    struct Case
    {
        const char* what;
        int32_t selector;
        float x, y;
        float expected;
        bool clamped;
    };
    // The ramp gives the numbers directly: (1.5, 2.25) is 15 + 2.25 = 17.25. The last column
    // starts no cell, so x = 3 already reports clamping although its height is exact. At x = -0.5
    // the first cell is extended backwards, -5 + 1 = -4, with no clamping reported; at x = -1.5
    // the sample is held at column 0, leaving the row's 1.
    const Case cases[] = {
        {"first corner", 255, 0.0f, 0.0f, 0.0f, false},
        {"inside", 255, 1.5f, 2.25f, 17.25f, false},
        {"last corner", 255, 3.0f, 3.0f, 33.0f, true},
        {"on maxX", 255, 3.0f, 1.0f, 31.0f, true},
        {"half a cell beyond maxX", 0, 3.5f, 1.0f, 31.0f, true},
        {"half a cell before minX is extrapolated", 0, -0.5f, 1.0f, -4.0f, false},
        {"a cell and a half before minX", 0, -1.5f, 1.0f, 1.0f, true},
        {"a cell and a half before minY", 0, 1.0f, -1.5f, 10.0f, true},
    };
    for (const Case& c : cases)
    {
        // Preset to the opposite of the expected answer, so a call that leaves the flag alone
        // fails the check.
        bool clamped = !c.clamped;
        EXPECT_FLOAT_EQ(net->GetHeightAt(c.selector, c.x, c.y, &clamped), c.expected) << c.what;
        EXPECT_EQ(clamped, c.clamped) << c.what;
    }
}

TEST(QuadNetLookup, OffTheNetHeightIsZeroAndLeavesTheFlag)
{
    auto net = MakeRampNet();
    // Both presets are tried because a single one could match a written value by chance.
    for (bool preset : {false, true})
    {
        bool clamped = preset;
        EXPECT_EQ(net->GetHeightAt(255, 3.001f, 1.0f, &clamped), 0.0f);
        EXPECT_EQ(clamped, preset);
        // Selector 3 names a sub-net this net does not have, which ends like a point off the net:
        // height 0, flag unchanged.
        EXPECT_EQ(net->GetHeightAt(3, 1.0f, 1.0f, &clamped), 0.0f);
        EXPECT_EQ(clamped, preset);
    }
}

TEST(QuadNetLookup, RectangleIsInclusiveAndRoundingTruncates)
{
    auto net = MakeRampNet();
    EXPECT_NE(net->FindSubNetAt(3.0f, 3.0f), nullptr);
    EXPECT_EQ(net->FindSubNetAt(3.001f, 3.0f), nullptr);
    // NaN compares false with any bound, so such a point belongs to no rectangle.
    EXPECT_EQ(net->FindSubNetAt(std::nanf(""), 1.0f), nullptr);
    // 1.49 rounds to column 1, 1.5 to column 2.
    EXPECT_EQ(net->FindQuadIndexAt(255, 1.49f, 0.0f), 1);
    EXPECT_EQ(net->FindQuadIndexAt(255, 1.5f, 0.0f), 2);
    // Selector 0 has no rectangle test: a point up to 1.5 cells before column 0 falls into it.
    EXPECT_EQ(net->FindQuadIndexAt(0, -1.4f, 0.0f), 0);
    // 3.6 + 0.5 truncates to column 4, one past the last, so the answer is -1 and not the nearest
    // column.
    EXPECT_EQ(net->FindQuadIndexAt(0, 3.6f, 0.0f), -1);
    const SQuadNetPointIndex index = net->GetPointIndexAt(2.0f, 3.0f);
    // Column 2 of row 3 is 2 + 3 x 4 = 14, and its height below is 10 x 2 + 3 = 23.
    EXPECT_EQ(index, SQuadNetPointIndex(0, 14));
    EXPECT_EQ(net->GetPointIndexAt(9.0f, 9.0f), SQuadNetPointIndex());
    D3DXVECTOR3 position;
    ASSERT_TRUE(net->GetPointPosition(index, position));
    EXPECT_EQ(position.x, 2.0f);
    EXPECT_EQ(position.y, 3.0f);
    EXPECT_EQ(position.z, 23.0f);
    // The 16 points are numbered 0 to 15, so 16 is the first invalid number; the next check uses a
    // sub-net that does not exist.
    EXPECT_FALSE(net->GetPointPosition(SQuadNetPointIndex(0, 16), position));
    EXPECT_FALSE(net->GetPointPosition(SQuadNetPointIndex(1, 0), position));
}

TEST(QuadNetLookup, LocateSubNetFillsThePointInAnyCase)
{
    auto net = MakeRampNet();
    SQuadNetPointIndex index;
    EXPECT_TRUE(net->LocateSubNet(index, 1.0f, 2.0f));
    EXPECT_EQ(index, SQuadNetPointIndex(0, 9));
    // The sub-net is preset to 0 and the point to -1, to show that a failed call still writes the
    // point. The 5 it leaves is also the number of column 1, row 1, so the return value must be
    // checked before the index is used.
    index = SQuadNetPointIndex(0, -1);
    EXPECT_FALSE(net->LocateSubNet(index, 5.0f, 0.0f));
    EXPECT_EQ(index.m_nPoint, 5); // column 5 of row 0, outside the grid
    index = SQuadNetPointIndex();
    EXPECT_FALSE(net->LocateSubNet(index, 50.0f, 50.0f));
    EXPECT_EQ(index, SQuadNetPointIndex());
}

TEST(QuadNetLookup, OverlappingSubNetsLowerIndexAnswers)
{
    CQuadNetBuilder builder;
    // The rectangles share (2, 2)-(4, 4). The constant heights 1 and 2 tell which sub-net
    // answered.
    auto& a = builder.AddSubNet({0.0f, 0.0f}, {4.0f, 4.0f}, 5, 5);
    auto& b = builder.AddSubNet({2.0f, 2.0f}, {6.0f, 6.0f}, 5, 5);
    std::fill(a.heights.begin(), a.heights.end(), 1.0f);
    std::fill(b.heights.begin(), b.heights.end(), 2.0f);
    auto net = builder.Build();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    EXPECT_FLOAT_EQ(net->GetHeightAt(255, 3.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(net->GetHeightAt(255, 5.0f, 5.0f), 2.0f);
    // Naming sub-net 1 bypasses the search order, so the same point now gives the second height.
    EXPECT_FLOAT_EQ(net->GetHeightAt(1, 3.0f, 3.0f), 2.0f);
    EXPECT_EQ(net->GetPointIndexAt(3.0f, 3.0f).m_nSubNet, 0);
    EXPECT_EQ(net->GetPointIndexAt(5.0f, 3.0f).m_nSubNet, 1);
    D3DXVECTOR2 min, max;
    // The bounds join both rectangles: the minimum comes from the first sub-net, the maximum from
    // the second.
    ASSERT_TRUE(net->GetTotalBounds(min, max));
    EXPECT_EQ(min.x, 0.0f);
    EXPECT_EQ(max.y, 6.0f);
}

namespace
{
// Two 4 x 4 sub-nets side by side; the last column of the first links each of
// its points to the first column of the second.
std::unique_ptr<C2QuadNet> MakeLinkedNet()
{
    // The second sub-net gets no links back, so the connection runs one way.
    CQuadNetBuilder builder;
    auto& a = builder.AddSubNet({0.0f, 0.0f}, {3.0f, 3.0f}, 4, 4);
    builder.AddSubNet({4.0f, 0.0f}, {7.0f, 3.0f}, 4, 4);
    for (int32_t row = 0; row < 4; ++row)
    {
        // An unknown sub-net first: it must be passed over.
        a.links[3 + row * 4] = {SQuadNetPointIndex(9, 0), SQuadNetPointIndex(1, row * 4)};
    }
    return builder.Build();
}
} // namespace

TEST(QuadNetLookup, NeighbourStepsCrossLinks)
{
    auto net = MakeLinkedNet();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    struct Case
    {
        SQuadNetPointIndex from;
        int32_t direction;
        SQuadNetPointIndex expected;
    };
    // Point 7 is column 3, row 1. Direction 5 would leave the grid, so the step is taken from its
    // linked point (1, 4), column 0 of row 1, and ends at (1, 5). Direction 2 stays inside the
    // grid, so the link is not used. An index without a valid sub-net gives the invalid index
    // back.
    const Case cases[] = {
        {{0, 5}, 5, {0, 6}},   // inside the grid
        {{0, 7}, 5, {1, 5}},   // last column: the linked point (1, 4) steps to (1, 5)
        {{0, 7}, 8, {1, 9}},   // diagonally through the link
        {{0, 7}, 2, {0, 3}},   // the point itself can step
        {{0, 7}, 0, {0, 7}},   // no step
        {{0, 3}, 3, {255, -1}},// first row, linked point cannot step up either
        {{0, 4}, 4, {255, -1}},// first column, no links
        {{255, -1}, 5, {255, -1}},
        {{2, 0}, 5, {255, -1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(net->GetNeighbourPointIndex(c.from, c.direction), c.expected)
            << int(c.from.m_nSubNet) << "/" << c.from.m_nPoint << " dir " << c.direction;
    }
    EXPECT_EQ(net->GetNeighbourQuad(net->GetQuad({0, 7}), 5), net->GetQuad({1, 5}));
    EXPECT_EQ(net->GetNeighbourQuad(nullptr, 5), nullptr);
    // The vector is a direction, not a target: from (1, 1) it leads straight to row 2, point 9.
    // Taken as the place (0, 2) it would lead to point 8.
    EXPECT_EQ(net->GetNeighbourPointIndexTowards({0, 5}, D3DXVECTOR2(0.0f, 2.0f)), SQuadNetPointIndex(0, 9));
}

// A distance counts diagonal steps of 1.4142135 for the smaller of the two offsets and straight
// steps for the rest: offsets 3 and 1 make one diagonal and two straight steps, offsets 4 and 1
// one diagonal and three straight.
TEST(QuadNetLookup, LinksAndDistances)
{
    auto net = MakeLinkedNet();
    EXPECT_TRUE(net->ArePointsLinked({0, 7}, {1, 4}));
    EXPECT_FALSE(net->ArePointsLinked({1, 4}, {0, 7}));
    // Two equal indices count as linked, even when both are default ones.
    EXPECT_TRUE(net->ArePointsLinked(SQuadNetPointIndex(), SQuadNetPointIndex()));
    EXPECT_FALSE(net->ArePointsLinked(SQuadNetPointIndex(), {0, 7}));
    // The count is of stored links, so the one to the unknown sub-net 9 is included.
    EXPECT_EQ(net->GetSubNet(0)->GetPointLinks(7).GetCount(), 2);
    EXPECT_EQ(net->GetSubNet(0)->GetPointLinks(5).GetCount(), 0);

    // Three columns and one row apart.
    EXPECT_FLOAT_EQ(net->QuadDistance({0, 4}, {0, 3}), 2.0f + 1.4142135f);
    // Across sub-nets by positions and the net-wide quad size: (1, 1) to (5, 2).
    EXPECT_FLOAT_EQ(net->QuadDistance({0, 5}, {1, 9}), 3.0f + 1.4142135f);
    // -1 marks an invalid point; a real distance cannot be negative.
    EXPECT_EQ(net->QuadDistance({0, 5}, {0, 99}), -1.0f);
}

TEST(QuadNetLookup, BlockingTestsUseTheLowByteOfTheMask)
{
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {3.0f, 3.0f}, 4, 4);
    s.Quad(1, 1).m_nObstacleFlags = 0x02;
    auto net = builder.Build();
    EXPECT_TRUE(net->IsBlockedAt({1.0f, 1.0f}, 0x02));
    EXPECT_FALSE(net->IsBlockedAt({1.0f, 1.0f}, 0x01));
    // The low byte of 0x100 is 0, so this mask matches no flag.
    EXPECT_FALSE(net->IsBlockedAt({1.0f, 1.0f}, 0x100));
    EXPECT_FALSE(net->IsBlockedAt({10.0f, 1.0f}, 0xFF));
    // One shared bit is enough: 0x03 and 0x02 have 0x02 in common.
    EXPECT_TRUE(net->QuadIndexBlocks({0, 5}, 0x03));
    EXPECT_FALSE(C2QuadNet::QuadBlocks(nullptr, 0xFF));
}

TEST(QuadNetLookup, DirectionCodes)
{
    struct Case
    {
        float x, y;
        int32_t code;
    };
    // The codes count row by row from (-1, -1), skipping the centre, which is 0; so (1, 0) follows
    // (-1, 0) as 5.
    const Case cases[] = {{-1, -1, 1}, {0, -1, 2}, {1, -1, 3}, {-1, 0, 4}, {0, 0, 0},
                          {1, 0, 5},   {-1, 1, 6}, {0, 1, 7},  {1, 1, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(C2QuadNet::GetDirectionCode(D3DXVECTOR2(c.x, c.y)), c.code) << c.x << "," << c.y;
}

TEST(QuadNetLookup, AnyThreadPositionsFollowTheInstalledNets)
{
    auto net = MakeRampNet();
    const S2QuadNetPoint* record = net->GetQuad({0, 6});
    // With no sources installed the answer is the largest float, standing for no position.
    C2QuadNet::SetAnyThreadSources(nullptr, nullptr);
    EXPECT_EQ(C2QuadNet::GetQuadPositionAnyThread(record).x, 3.4028235e38f);
    // Static, so that the lambda below can name it without a capture.
    static const C2QuadNet* s_Render = nullptr;
    s_Render = net.get();
    // The first source yields no net, so the record must be found through the second. Point 6 is
    // column 2, row 1.
    C2QuadNet::SetAnyThreadSources([]() -> const C2QuadNet* { return nullptr; },
                                   []() -> const C2QuadNet* { return s_Render; });
    const D3DXVECTOR2 position = C2QuadNet::GetQuadPositionAnyThread(record);
    EXPECT_EQ(position.x, 2.0f);
    EXPECT_EQ(position.y, 1.0f);
    // The sources outlive this test but the net does not, so they are removed before it is
    // destroyed.
    C2QuadNet::SetAnyThreadSources(nullptr, nullptr);
}

TEST(QuadNetLookup, LightingSamplesInterpolateProbesAndLightBytes)
{
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {2.0f, 2.0f}, 3, 3);
    const float values[3] = {0.0f, 1.0f, 2.0f};
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
        {
            // Probes hold 16-bit floats; 0, 1 and 2 convert exactly, so the samples can be
            // compared with plain numbers.
            D3DXFloat32To16Array(s.probes[column + row * 3].m_aValues, &values[column], 1);
            s.light[column + row * 3] = static_cast<uint8_t>(column == 2 ? 255 : 0);
        }
    auto net = builder.Build();
    S2SHCoefficients coefficients{};
    float light = -1.0f;
    // Halfway between columns 1 and 2: the probes 1 and 2 give 1.5, the light bytes 0 and 255 give
    // 0.5 on a scale of 0 to 1.
    net->SampleLighting({1.5f, 1.0f}, coefficients, light);
    EXPECT_FLOAT_EQ(coefficients.m_aValues[0], 1.5f);
    EXPECT_FLOAT_EQ(light, 0.5f);
    // The whole first band takes the first column.
    net->SampleLighting({0.5f, 1.0f}, coefficients, light);
    EXPECT_FLOAT_EQ(coefficients.m_aValues[0], 0.0f);
    // -1 lies outside the light range, so any write would show.
    light = -1.0f;
    net->SampleLighting({5.0f, 1.0f}, coefficients, light);
    EXPECT_EQ(light, -1.0f); // off the net: nothing written
}

TEST(QuadNetLookup, SubNetSearchMatchesAScanInIndexOrder)
{
    // Overlapping sub-nets of many sizes; points on and around every corner
    // and edge must find the same first sub-net as a scan of all of them.
    CQuadNetBuilder builder;
    // A fixed seed repeats the same numbers on each run, so a failure can be reproduced.
    uint32_t state = 7;
    auto next = [&](float scale)
    {
        // The unsigned product wraps at 32 bits. Fifteen upper bits become a fraction from 0 to
        // below 1: state 7 turns into 4029102, shifted 61, so next(300) is about 0.56 and the
        // first x about -49.44.
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32768.0f * scale;
    };
    for (int32_t i = 0; i < 40; ++i)
    {
        const float x = next(300.0f) - 50.0f;
        const float y = next(200.0f) - 20.0f;
        // The added 1 keeps both sides from being empty when next returns 0.
        builder.AddSubNet({x, y}, {x + 1.0f + next(80.0f), y + 1.0f + next(60.0f)}, 2, 2);
    }
    auto net = builder.Build();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    // The reference answer: the lowest index whose rectangle contains the point, or -1.
    auto scan = [&](float x, float y)
    {
        for (int32_t i = 0; i < net->GetSubNetCount(); ++i)
            if (net->GetSubNet(i)->Contains(x, y))
                return i;
        return -1;
    };
    std::vector<D3DXVECTOR2> points;
    for (int32_t i = 0; i < net->GetSubNetCount(); ++i)
    {
        const C2SubQuadNet* s = net->GetSubNet(i);
        // nextafter gives the closest float beyond an edge, so a search that is off by the
        // smallest step at an inclusive edge is caught.
        for (float x : {s->m_vMin.x, s->m_vMax.x, std::nextafter(s->m_vMax.x, 1e9f), std::nextafter(s->m_vMin.x, -1e9f)})
            for (float y : {s->m_vMin.y, s->m_vMax.y, std::nextafter(s->m_vMax.y, 1e9f), std::nextafter(s->m_vMin.y, -1e9f)})
                points.emplace_back(x, y);
    }
    // This range reaches past the sub-nets' lowest corners at (-50, -20), so points that hit
    // nothing are tried too.
    for (int32_t i = 0; i < 2000; ++i)
        points.emplace_back(next(400.0f) - 80.0f, next(300.0f) - 50.0f);
    for (const D3DXVECTOR2& p : points)
        ASSERT_EQ(net->FindSubNetIndexAt(p.x, p.y), scan(p.x, p.y)) << p.x << "," << p.y;
}
