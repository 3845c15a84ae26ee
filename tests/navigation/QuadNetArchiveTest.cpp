// The archive form of the navigation net at every version gate, its refusals
// of bad input, the copy for the graphics thread and the coverage cells.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "navigation/quadnet/QuadNetLevelLoad.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "GameSourceDir.h"

namespace
{
// A net whose content every version can carry: types below 32, flags below 16,
// probe grid = quad grid, half-exact probe values.
CQuadNetBuilder MakeEveryVersionNet()
{
    CQuadNetBuilder builder;
    builder.AddStrictureNet({0.0f, 0.0f}, {2.0f, 1.0f}, 3, 2).points[4].m_nFlags = 2;
    // Both references stay usable while further nets are added because the builder keeps its
    // sub-nets in a deque. A vector could move a when b is added.
    auto& a = builder.AddSubNet({0.0f, 0.0f}, {2.0f, 1.0f}, 3, 2);
    auto& b = builder.AddSubNet({3.0f, 0.0f}, {4.0f, 1.0f}, 2, 2);
    // The values differ per point so that a shifted or swapped field shows up. Point 4 gets type 5
    // and flags 4, point 5 gets height 2.5, and the light byte peaks at 40 x 5 = 200, which still
    // fits.
    for (size_t i = 0; i < a.heights.size(); ++i)
    {
        a.heights[i] = 0.5f * static_cast<float>(i);
        a.layer[i] = 10.0f + static_cast<float>(i);
        a.quads[i].m_nGroundType = static_cast<uint8_t>(i + 1);
        a.quads[i].m_nObstacleFlags = static_cast<uint8_t>(i & 0x0F);
        a.light[i] = static_cast<uint8_t>(40 * i);
        const float value = 0.25f * static_cast<float>(i);
        // Quarter steps are exact in half precision, so the values survive the versions that store
        // probes as floats and convert them back. A value such as 0.1 would not equal the float it
        // came from.
        D3DXFloat32To16Array(&a.probes[i].m_aValues[3], &value, 1);
    }
    b.heights = {7.0f, 8.0f, 9.0f, 10.0f};
    a.links[2] = {SQuadNetPointIndex(1, 0)};
    // Point 5 holds two links and point 2 one, so the stored lists have different lengths and
    // their order within a list matters to the byte comparison.
    a.links[5] = {SQuadNetPointIndex(1, 2), SQuadNetPointIndex(1, 0)};
    b.links[0] = {SQuadNetPointIndex(0, 2)};
    a.flags = 3;
    builder.quadWidth = 1.0f;
    builder.quadHeight = 1.0f;
    builder.thirdSetting = 2.5f;
    builder.boundsMin = {0.0f, 0.0f};
    builder.boundsMax = {100.0f, 50.0f};
    // Two columns and one row are what bounds of 100 x 50 give at 0.02 cells per unit, so this
    // coverage already fits the net. Tests that want it rebuilt must change the column count.
    builder.coverageCells = {0, 1};
    builder.coverageColumns = 2;
    builder.coverageRows = 1;
    return builder;
}

// The versions come in pairs on either side of a change in the form: 470 has no coverage and 471
// has it, 552 packs type and flags and 553 does not. 634 serves two gates, the short records that
// start there and the presence byte that starts at 635. A new gate in Write needs its own pair
// here.
const uint32_t kGateVersions[] = {470, 471, 478, 479, 524, 525, 536, 537, 544, 545,
                                  552, 553, 627, 628, 633, 634, 635, 642, 643, 721};
} // namespace

// The bytes come from the builder's own writer, not from the net, so an error made alike in
// loading and storing still shows as a difference from them.
TEST(QuadNetArchive, RoundTripAtEveryGate)
{
    const CQuadNetBuilder builder = MakeEveryVersionNet();
    for (uint32_t v : kGateVersions)
    {
        const std::vector<uint8_t> bytes = builder.Write(v);
        auto net = CQuadNetBuilder::LoadBytes(bytes, v);
        // The streamed error text is evaluated only after the assertion has failed, when the
        // pointer is known not to be null.
        ASSERT_EQ(net->GetLoadError(), nullptr) << "version " << v << ": " << net->GetLoadError();
        EXPECT_EQ(CQuadNetBuilder::Store(*net, v), bytes) << "version " << v;
    }
}

// The expected values are those set in MakeEveryVersionNet, or the value a field takes when the
// version does not carry it. Together with the round trip this shows that the bytes land in the
// right fields, which equal bytes alone would not prove.
TEST(QuadNetArchive, FieldsReadAtEveryGate)
{
    const CQuadNetBuilder builder = MakeEveryVersionNet();
    for (uint32_t v : kGateVersions)
    {
        auto net = builder.Build(v);
        ASSERT_EQ(net->GetLoadError(), nullptr) << v;
        ASSERT_EQ(net->GetSubNetCount(), 2) << v;
        const C2SubQuadNet* a = net->GetSubNet(0);
        EXPECT_EQ(a->m_pOwner, net.get());
        EXPECT_EQ(a->m_nWidth, 3);
        EXPECT_EQ(a->m_nCount, 6);
        // The inverse width is not among the fields Write puts out, so the net has to derive it
        // from the width of 3.
        EXPECT_FLOAT_EQ(a->m_fInvWidth, 1.0f / 3.0f);
        EXPECT_EQ(a->m_pHeights[5], 2.5f);
        EXPECT_EQ(a->m_pQuads[4].m_nGroundType, 5) << v;
        EXPECT_EQ(a->m_pQuads[4].m_nObstacleFlags, 4) << v;
        EXPECT_EQ(a->m_pQuads[4].m_nPoint, 4);
        EXPECT_EQ(a->GetPointLinks(5).GetCount(), 2);
        EXPECT_EQ(net->m_fThirdSetting, 2.5f);
        // Probe sizes exist from 628; before, the probe grid is the quad grid.
        EXPECT_EQ(a->m_nProbeWidth, 3);
        EXPECT_EQ(a->m_nProbeHeight, 2);
        // The second grid travels below 635 only.
        EXPECT_EQ(a->m_pLayerHeights != nullptr, v < 635) << v;
        // Light bytes from 545, probes from 479.
        EXPECT_EQ(a->m_pLightFactors[3], v >= 545 ? 120 : 0) << v;
        float probe = -1.0f;
        // Probe 2 was given 0.25 x 2 = 0.5 in slot 3. The starting value of -1 makes sure that an
        // expected 0 was really written by the conversion.
        D3DXFloat16To32Array(&probe, &a->m_pProbes[2].m_aValues[3], 1);
        EXPECT_EQ(probe, v >= 479 ? 0.5f : 0.0f) << v;
        EXPECT_EQ(a->m_nFlags, v >= 537 ? 3 : 0) << v;
        // Coverage from 471; a row count of its own from 525.
        EXPECT_EQ(net->m_nCoverageColumns, v >= 471 ? 2 : 0) << v;
        // From 471 to 524 the archive names a column count but no row count. The rows are then
        // expected to equal the 2 columns, not the 1 row set in the builder.
        EXPECT_EQ(net->m_nCoverageRows, v >= 525 ? 1 : (v >= 471 ? 2 : 0)) << v;
        EXPECT_EQ(net->m_CoverageCells.GetCount(), v >= 471 ? 2 : 0) << v;
        EXPECT_EQ(net->GetStrictureNetCount(), v >= 643 ? 1 : 0) << v;
    }
}

TEST(QuadNetArchive, OldArchiveKeepsTheStrictureNetsANetHeld)
{
    const CQuadNetBuilder builder = MakeEveryVersionNet();
    auto net = builder.Build(721);
    ASSERT_EQ(net->GetStrictureNetCount(), 1);
    // LoadBytes returns an empty pointer when it is given a net to load into, so the result is
    // dropped and the checks use net. Version 642 has no stricture section, so the one counted
    // below can only come from the first load.
    CQuadNetBuilder::LoadBytes(builder.Write(642), 642, net.get());
    EXPECT_EQ(net->GetLoadError(), nullptr);
    EXPECT_EQ(net->GetStrictureNetCount(), 1);
    // The count is 2 and not 4 because a load replaces the sub-nets that were there.
    EXPECT_EQ(net->GetSubNetCount(), 2);
}

TEST(QuadNetArchive, RecordFormsOfOldVersions)
{
    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {1.0f, 1.0f}, 2, 2);
    // Both values need more bits than the old packed form has. 40 is 32 + 8, so five bits keep 8,
    // and 0x13 loses its 0x10 bit, so four bits keep 3.
    builder.subNets[0].quads[1].m_nGroundType = 40;
    builder.subNets[0].quads[1].m_nObstacleFlags = 0x13;
    auto net = builder.Build(721);
    // Nothing but the record form changes between 633 and 634, so the whole size difference
    // belongs to the records: 4 of them at 8 bytes, 32 in all.
    EXPECT_EQ(builder.Write(633).size() - builder.Write(634).size(), 4u * 8u); // 20-byte records against 12-byte ones
    // At 552 and below type and flags are cut to five and four bits.
    auto old = CQuadNetBuilder::LoadBytes(CQuadNetBuilder::Store(*net, 552), 552);
    ASSERT_EQ(old->GetLoadError(), nullptr);
    EXPECT_EQ(old->GetSubNet(0)->m_pQuads[1].m_nGroundType, 8);
    EXPECT_EQ(old->GetSubNet(0)->m_pQuads[1].m_nObstacleFlags, 0x3);
    // From 553 on they are whole bytes.
    auto whole = CQuadNetBuilder::LoadBytes(CQuadNetBuilder::Store(*net, 553), 553);
    EXPECT_EQ(whole->GetSubNet(0)->m_pQuads[1].m_nGroundType, 40);
    EXPECT_EQ(whole->GetSubNet(0)->m_pQuads[1].m_nObstacleFlags, 0x13);
}

TEST(QuadNetArchive, StoringAtCurrentVersionDropsTheSecondGrid)
{
    const CQuadNetBuilder builder = MakeEveryVersionNet();
    // 634 is the last version that carries the second grid without a presence byte, so the loaded
    // net is sure to hold one.
    auto net = builder.Build(634);
    ASSERT_NE(net->GetSubNet(0)->m_pLayerHeights, nullptr);
    // The position (1, 1) is column 1, row 1 of a grid 3 wide, which is point 4 with layer value
    // 10 + 4.
    EXPECT_FLOAT_EQ(net->GetLayerHeightAt(255, 1.0f, 1.0f), 14.0f);
    std::unique_ptr<C2QuadNet> copy(net->Clone());
    EXPECT_EQ(copy->GetSubNet(0)->m_pLayerHeights, nullptr);
    EXPECT_EQ(copy->GetLayerHeightAt(255, 1.0f, 1.0f), 0.0f);
    // The loaded net still holds its second grid and the copy does not, yet both must give the
    // same bytes.
    EXPECT_EQ(CQuadNetBuilder::Store(*copy, 721), CQuadNetBuilder::Store(*net, 721));
}

TEST(QuadNetArchive, NewerArchiveIsRefused)
{
    const CQuadNetBuilder builder = MakeEveryVersionNet();
    // Write has no gate above 643, so these bytes are well formed in the newest layout. The
    // refusal must come from the version number alone.
    auto net = builder.Build(C2Archive::CurrentVersion + 1);
    EXPECT_NE(net->GetLoadError(), nullptr);
    EXPECT_EQ(net->GetSubNetCount(), 0);
}

namespace
{
// Each line of the text is a field name followed by words of hex digits, and a word may end in a
// star and a decimal repeat count: "00*16" stands for sixteen zero bytes. Blank lines and lines
// starting with # are skipped. A file that can't be opened yields no bytes, which the caller has
// to check.
std::vector<uint8_t> ReadGolden(const std::string& path, std::vector<std::pair<std::string, size_t>>& fields)
{
    std::ifstream file(path);
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, word;
        words >> name;
        // The offset is taken before the field's bytes are added, so it marks where the field
        // begins, and the list ends up in ascending order.
        fields.emplace_back(name, bytes.size());
        while (words >> word)
        {
            size_t repeat = 1;
            if (const size_t star = word.find('*'); star != std::string::npos)
            {
                // The count has to be read before the word is cut, since the cut removes the star
                // and what follows it.
                repeat = std::stoul(word.substr(star + 1));
                word = word.substr(0, star);
            }
            for (size_t r = 0; r < repeat; ++r)
                for (size_t i = 0; i + 1 < word.size(); i += 2)
                    bytes.push_back(static_cast<uint8_t>(std::stoul(word.substr(i, 2), nullptr, 16)));
        }
    }
    return bytes;
}
} // namespace

TEST(QuadNetArchive, GoldenBytesOfATwoByTwoSubNet)
{
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {1.0f, 1.0f}, 2, 2);
    s.heights = {1.0f, 2.0f, 3.0f, 4.0f};
    const uint8_t types[4] = {1, 2, 3, 6};
    const uint8_t flags[4] = {0, 1, 0x10, 0};
    for (int32_t i = 0; i < 4; ++i)
    {
        s.quads[i].m_nGroundType = types[i];
        s.quads[i].m_nObstacleFlags = flags[i];
    }
    s.probes[0].m_aValues[0] = 0x3C00; // 1.0 in half precision
    s.light = {0x00, 0x40, 0x80, 0xFF};
    auto net = builder.Build();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    const std::vector<uint8_t> stored = CQuadNetBuilder::Store(*net, 721);

    std::vector<std::pair<std::string, size_t>> fields;
    const std::vector<uint8_t> golden =
        ReadGolden(std::string(GAME_SOURCE_DIR) + "/tests/navigation/golden/quadnet_2x2_v721.txt", fields);
    // Without this check a missing golden file would leave nothing to compare in the loop, and the
    // failure would show up merely as a difference in size.
    ASSERT_FALSE(golden.empty());
    // The shared length is compared first so that a difference is reported with its field. A
    // surplus or shortage at the end is caught by the size check after the loop.
    const size_t common = std::min(golden.size(), stored.size());
    for (size_t i = 0; i < common; ++i)
    {
        if (golden[i] == stored[i])
            continue;
        std::string field = "?";
        // The last field starting at or before the byte wins. With fields at 0, 4 and 8, byte 5
        // belongs to the one at 4.
        for (const auto& [name, offset] : fields)
            if (offset <= i)
                field = name;
        FAIL() << "byte " << i << " (field " << field << ") is " << int(stored[i]) << ", golden "
               << int(golden[i]);
    }
    EXPECT_EQ(stored.size(), golden.size());
}

// ---------------------------------------------------------------------------
// Refused input

TEST(QuadNetArchive, BadSizesAreRefused)
{
    struct Case
    {
        const char* what;
        void (*change)(CQuadNetBuilder&);
    };
    // The two extent cases set the cell width by hand because AddSubNet would derive 0 from the
    // empty extent and -1 from the inverted one. The refusal could then be due to the cell size
    // instead.
    const Case cases[] = {
        {"width 1", [](CQuadNetBuilder& b) { b.AddSubNet({0, 0}, {0, 2}, 1, 3); }},
        {"height 0", [](CQuadNetBuilder& b) { b.AddSubNet({0, 0}, {2, 2}, 3, 0); }},
        {"zero extent", [](CQuadNetBuilder& b) { b.AddSubNet({1, 0}, {1, 2}, 3, 3).cellWidth = 1.0f; }},
        {"inverted extent", [](CQuadNetBuilder& b) { b.AddSubNet({2, 0}, {0, 2}, 3, 3).cellWidth = 1.0f; }},
        {"cell width 0", [](CQuadNetBuilder& b) { b.AddSubNet({0, 0}, {2, 2}, 3, 3).cellWidth = 0.0f; }},
        {"cell height NaN", [](CQuadNetBuilder& b) { b.AddSubNet({0, 0}, {2, 2}, 3, 3).cellHeight = std::nanf(""); }},
        {"negative probe size", [](CQuadNetBuilder& b) { b.AddSubNet({0, 0}, {2, 2}, 3, 3).probeWidth = -1; }},
        {"quad width 0",
         [](CQuadNetBuilder& b)
         {
             b.AddSubNet({0, 0}, {2, 2}, 3, 3);
             b.quadWidth = 0.0f;
         }},
        {"quad height below 0",
         [](CQuadNetBuilder& b)
         {
             b.AddSubNet({0, 0}, {2, 2}, 3, 3);
             b.quadHeight = -1.0f;
         }},
        {"256 sub-nets",
         [](CQuadNetBuilder& b)
         {
             // The loop alone adds 256, one more than the limit of 255 shown at the end of this
             // test.
             for (int i = 0; i < 256; ++i)
                 b.AddSubNet({0, 0}, {1, 1}, 2, 2);
         }},
        {"stricture width 1", [](CQuadNetBuilder& b) { b.AddStrictureNet({0, 0}, {0, 4}, 1, 5); }},
        {"stricture without extent", [](CQuadNetBuilder& b) { b.AddStrictureNet({0, 0}, {0, 4}, 2, 5); }},
    };
    for (const Case& c : cases)
    {
        CQuadNetBuilder builder;
        // Each case starts from a sound sub-net and stricture net, so the empty counts below show
        // that a refusal also discards what was good in the archive.
        builder.AddSubNet({0.0f, 0.0f}, {2.0f, 2.0f}, 3, 3);
        builder.AddStrictureNet({0.0f, 0.0f}, {2.0f, 2.0f}, 3, 3);
        c.change(builder);
        auto net = builder.Build();
        ASSERT_NE(net->GetLoadError(), nullptr) << c.what;
        EXPECT_EQ(net->GetSubNetCount(), 0) << c.what;
        EXPECT_EQ(net->GetStrictureNetCount(), 0) << c.what;
        EXPECT_EQ(net->GetHeightAt(0, 1.0f, 1.0f), 0.0f) << c.what;
    }
    // 255 sub-nets are accepted and the last one is reachable.
    CQuadNetBuilder full;
    // Indices 0 to 254 name sub-nets, while 255 as a selector means "search by position". That is
    // why 255 sub-nets are the most a net can hold.
    for (int i = 0; i < 255; ++i)
        full.AddSubNet({0, 0}, {1, 1}, 2, 2);
    auto net = full.Build();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    EXPECT_NE(net->GetQuad({254, 3}), nullptr);
    EXPECT_EQ(net->GetQuad({255, 3}), nullptr);
}

TEST(QuadNetArchive, EveryTruncationIsRefused)
{
    const CQuadNetBuilder builder = MakeEveryVersionNet();
    // The versions cover different layouts: no probes or light at 478, packed type and flags at
    // 552, whole bytes in long records at 633, and short records with a stricture section at 721.
    for (uint32_t v : {478u, 552u, 633u, 721u})
    {
        const std::vector<uint8_t> bytes = builder.Write(v);
        // The loop starts with an empty archive and stops one byte short of the full one, which is
        // the first length that would load.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            auto net = CQuadNetBuilder::LoadBytes(cut, v);
            ASSERT_NE(net->GetLoadError(), nullptr) << "version " << v << ", " << length << " bytes";
            ASSERT_EQ(net->GetSubNetCount(), 0);
        }
    }
}

TEST(QuadNetArchive, CountsBeyondTheRemainingBytesAreRefused)
{
    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {1.0f, 1.0f}, 2, 2).links[0] = {SQuadNetPointIndex(0, 1)};
    std::vector<uint8_t> bytes = builder.Write(721);
    // The link list count of point 0 sits before the 5 bytes of its one link,
    // the flag byte and the 40 bytes of the net's tail.
    const size_t countOffset = bytes.size() - 40 - 1 - 5 - 4;
    ASSERT_EQ(bytes[countOffset], 1);
    // The count is little-endian, so its fourth byte is the highest, and the count of 1 becomes
    // 0x40000001.
    bytes[countOffset + 3] = 0x40;
    auto net = CQuadNetBuilder::LoadBytes(bytes, 721);
    EXPECT_NE(net->GetLoadError(), nullptr);
    // A huge grid announced by a short archive.
    CQuadNetBuilder big;
    big.AddSubNet({0.0f, 0.0f}, {1.0f, 1.0f}, 2, 2);
    bytes = big.Write(721);
    const int32_t huge = 0x40000000;
    // The stricture count, the sub-net count and the 16 bytes of extent come before the width,
    // which puts it at 24 and the height at 28. The product of the two is 2 to the 60th, which
    // would wrap to 0 in 32 bits.
    std::memcpy(&bytes[4 + 4 + 16], &huge, 4);
    std::memcpy(&bytes[4 + 4 + 20], &huge, 4);
    net = CQuadNetBuilder::LoadBytes(bytes, 721);
    EXPECT_NE(net->GetLoadError(), nullptr);
}

TEST(QuadNetArchive, ForgedRecordIndicesStayInBounds)
{
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {2.0f, 2.0f}, 3, 3);
    // The load accepts such records, so the lookups have to check the stored index and sub-net
    // number at each use.
    s.quads[4].m_nPoint = 1 << 30;
    s.quads[5].m_nPoint = -7;
    s.quads[6].m_nSubNet = 200;
    s.links[4] = {SQuadNetPointIndex(0, 1 << 30), SQuadNetPointIndex(7, 0)};
    auto net = builder.Build();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    EXPECT_EQ(net->GetPointHeight(net->GetQuad({0, 4})), 0.0f);
    EXPECT_EQ(net->GetPointHeight(net->GetQuad({0, 5})), 0.0f);
    EXPECT_EQ(net->GetPointHeight(net->GetQuad({0, 6})), 0.0f);
    EXPECT_EQ(net->GetHeightAtPoint(255, {1.0f, 1.0f}), 0.0f);
    // The starting values show whether the call wrote anything. Record 6 names a sub-net that does
    // not exist, so x stays 1, while its place in the grid would give 0.
    D3DXVECTOR3 centre(1, 2, 3);
    net->GetQuadCenter(net->GetQuad({0, 6}), centre);
    EXPECT_EQ(centre.x, 1.0f);
    net->GetQuadCenter(net->GetQuad({0, 4}), centre);
    EXPECT_EQ(centre.z, 0.0f);
    A2Array<S2QuadNetPoint*> list;
    // Both lines run through the forged records in the middle of the grid. Their answers are not
    // compared, as the point is that the walks end without leaving the arrays.
    net->IsLineBlocked({0.0f, 0.0f}, {2.0f, 2.0f}, 0xFF, &list);
    net->IsLineBlocked({0.0f, 1.0f}, {2.0f, 1.0f}, 0xFF, &list);
    EXPECT_EQ(net->GetNeighbourPointIndex({0, 4}, 0), SQuadNetPointIndex(0, 4));
}

// ---------------------------------------------------------------------------
// Copies and coverage

TEST(QuadNetArchive, CoverageCellsAreRebuiltOnlyWhenTheColumnCountChanged)
{
    CQuadNetBuilder builder;
    builder.AddSubNet({10.0f, 10.0f}, {60.0f, 30.0f}, 6, 3);
    builder.boundsMin = {0.0f, 0.0f};
    builder.boundsMax = {200.0f, 100.0f};
    // Neither cell 7 nor 9 rows would come out of a rebuild with these bounds, so finding them
    // afterwards proves that the old coverage was kept.
    builder.coverageCells = {7};
    builder.coverageColumns = 4; // matches |0 - 200| x 0.02
    builder.coverageRows = 9;
    auto net = builder.Build();
    net->BuildCoverageCells();
    EXPECT_EQ(net->m_nCoverageRows, 9);
    ASSERT_EQ(net->m_CoverageCells.GetCount(), 1);
    EXPECT_EQ(net->m_CoverageCells[0], 7);

    // Three columns differ from the 4 that the bounds give, and this alone triggers the rebuild.
    builder.coverageColumns = 3;
    net = builder.Build();
    net->BuildCoverageCells();
    EXPECT_EQ(net->m_nCoverageColumns, 4);
    EXPECT_EQ(net->m_nCoverageRows, 2);
    // Quads at x 10..60 fall in columns 0 and 1, all in row 0: cells 0 and 2.
    ASSERT_EQ(net->m_CoverageCells.GetCount(), 2);
    EXPECT_EQ(net->m_CoverageCells[0], 0);
    // Cells are numbered down each column first: column 1 x 2 rows + row 0 = 2. Numbering along
    // the rows would give 1.
    EXPECT_EQ(net->m_CoverageCells[1], 2);

    // Quads a whole cell before the bounds (x -80 and -60) have no cell;
    // those less than a cell before them (x -40 and -20) fall into column 0.
    CQuadNetBuilder before;
    // The columns lie 20 apart, from -80 to 20. In cells of 50 the first four are at -1.6, -1.2,
    // -0.8 and -0.4, which cut towards zero gives -1, -1, 0 and 0.
    before.AddSubNet({-80.0f, 10.0f}, {20.0f, 30.0f}, 6, 3);
    before.boundsMin = {0.0f, 0.0f};
    before.boundsMax = {200.0f, 100.0f};
    net = before.Build();
    net->BuildCoverageCells();
    ASSERT_EQ(net->m_CoverageCells.GetCount(), 1);
    EXPECT_EQ(net->m_CoverageCells[0], 0);
}

TEST(QuadNetArchive, LevelLoadSplitsTheNetBetweenThreads)
{
    CQuadNetBuilder builder = MakeEveryVersionNet();
    // Zero no longer matches the 2 columns of these bounds, so the coverage has to be built during
    // the level load.
    builder.coverageColumns = 0;
    auto loaded = builder.Build();
    std::unique_ptr<C2QuadNet> copy(PrepareLoadedQuadNet(loaded.get()));
    ASSERT_NE(copy, nullptr);
    // The game thread keeps records and heights, the graphics thread heights and lighting.
    EXPECT_NE(loaded->GetSubNet(0)->m_pQuads, nullptr);
    EXPECT_EQ(loaded->GetSubNet(0)->m_pProbes, nullptr);
    EXPECT_EQ(loaded->GetSubNet(0)->m_pLightFactors, nullptr);
    EXPECT_EQ(copy->GetSubNet(0)->m_pQuads, nullptr);
    EXPECT_NE(copy->GetSubNet(0)->m_pProbes, nullptr);
    EXPECT_FLOAT_EQ(copy->GetHeightAt(255, 2.0f, 1.0f), 2.5f);
    // Coverage built on the copy reaches the loaded net.
    EXPECT_EQ(copy->m_nCoverageColumns, 2);
    EXPECT_EQ(loaded->m_nCoverageColumns, 2);
    EXPECT_EQ(loaded->m_CoverageCells.GetCount(), copy->m_CoverageCells.GetCount());
    EXPECT_EQ(PrepareLoadedQuadNet(nullptr), nullptr);
}

TEST(QuadNetArchive, ClearKeepsStrictureNetsAndBounds)
{
    auto net = MakeEveryVersionNet().Build();
    // Clearing empties the sub-nets, quad size and coverage but leaves the stricture nets and
    // bounds, so a net that is used again still holds those two.
    net->Clear();
    EXPECT_EQ(net->GetSubNetCount(), 0);
    EXPECT_EQ(net->GetStrictureNetCount(), 1);
    EXPECT_EQ(net->GetBoundsMax()->x, 100.0f);
    EXPECT_EQ(net->m_fQuadWidth, 0.0f);
    EXPECT_EQ(net->m_nCoverageColumns, 0);
}
