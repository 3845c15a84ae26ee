// The explored map: the grid size rule, the heroes uncovering cells as they
// move more than 10 units, how world points map onto cells, and the whole-grid
// operations.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "tests/profile/character/support/TestHeroType.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

namespace
{
const uint32_t kExplorerType = HashName(u"explorer");

// A level whose navigation net spans 0..1000 on both axes: the widened area is
// -100..1100, so the grid is 24 x 24 cells of 50 units; the sight range is 200.
class ExploredMap : public ::testing::Test
{
protected:
    // Order matters in this constructor: the hero type is in properties before the entity manager
    // gets a pointer to it, and the net is in the core before BuildGrid asks for the explored
    // area.
    ExploredMap() : properties(C2String())
    {
        C2ConstArray::RegisterGameConstants();
        CIDHolder::ResetIdCounters();
        AddTestHeroType(properties, kExplorerType);
        core = CMainCore::GetInstance(true);
        core->SetEntityManager(new CEntityManager(&properties));
        control = new CClientGameControl();
        core->SetGameControl(control);
        CQuadNetBuilder builder;
        builder.AddSubNet({0.0f, 0.0f}, {1000.0f, 1000.0f}, 2, 2);
        core->SetQuadNet(builder.Build().release());
        BuildGrid();
    }
    // The destructor body runs before the members are destroyed, so the core goes while
    // properties, which its entity manager was given by address, is still alive.
    ~ExploredMap() override { CMainCore::DestroyInstance(); }

    // The grid as the level start builds it.
    void BuildGrid()
    {
        // These steps stand in a function of their own because ASSERT_* returns from the enclosing
        // void function and cannot be used in a constructor. A failure here leaves the grid empty.
        CCharacterProfile::SExploredArea area;
        ASSERT_TRUE(CCharacterProfile::GetExploredArea(area));
        int32_t width = 0, height = 0;
        ASSERT_TRUE(CCharacterProfile::GetExploredGridSize(area, width, height));
        profile.ExploredWidth = width;
        profile.ExploredHeight = height;
        profile.ExploredCellCount = width * height;
        // One byte per cell, row after row, with 0 for unexplored and 255 for explored. The 1200
        // units of each axis give 24 cells, so 576 bytes start at 0.
        profile.ExploredGrid.assign(static_cast<size_t>(width * height), 0);
    }

    // A user of the game whose hero stands at the point.
    CHero* AddHero(uint32_t user, float x, float y)
    {
        CHero* hero = core->GetEntityManager()->CreateHero(kExplorerType);
        hero->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        SUser record;
        record.m_UserId = user;
        record.m_HeroId = static_cast<int32_t>(hero->id);
        control->GetUsers().Set(user, record);
        return hero;
    }

    // The row length 24 is fixed here, so this fits only the grid BuildGrid makes; cell (16, 12)
    // is byte 12 * 24 + 16 = 304. There is no bounds check, so it must not be called once the grid
    // is cleared.
    bool CellExplored(int32_t x, int32_t y) const { return profile.ExploredGrid[static_cast<size_t>(y * 24 + x)] != 0; }
    int32_t ExploredCount() const
    {
        int32_t count = 0;
        // A byte other than 0 or 255 adds 1000, more than the 576 cells there are, so a stray
        // value breaks every exact count expected below.
        for (uint8_t cell : profile.ExploredGrid)
            count += cell == 255 ? 1 : (cell == 0 ? 0 : 1000);
        return count;
    }

    CSoldierPropertiesMap properties;
    CMainCore* core = nullptr;
    CClientGameControl* control = nullptr;
    CCharacterProfile profile;
};
} // namespace

TEST(ExploredGridSize, OneCellPerFiftyUnitsRoundedUpToFour)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x0, x1;
        bool built;
        int32_t side;
    };
    // The cell count is cut to whole cells first and rounded up to a multiple of four afterwards:
    // 36 / 50 = 0.72 gives 0 and is refused instead of becoming 4. A side of 4096 still passes.
    const Case cases[] = {
        {-100.0f, 1100.0f, true, 24},   // 24 cells
        {-10.0f, 110.0f, true, 4},      // 2.4 cells: 2, rounded up to 4
        {0.0f, 250.0f, true, 8},        // 5 cells: 8
        {0.0f, 204000.0f, true, 4080},
        {0.0f, 204800.0f, true, 4096},
        {0.0f, 205200.0f, false, 0},    // 4104 cells: too many
        {0.0f, 36.0f, false, 0},        // no whole cell
        {100.0f, 0.0f, false, 0},       // inverted
        {0.0f, inf, false, 0},
        {nan, 100.0f, false, 0},
    };
    for (size_t row = 0; row < std::size(cases); ++row)
    {
        const Case& c = cases[row];
        CCharacterProfile::SExploredArea area;
        area.x0 = c.x0;
        area.x1 = c.x1;
        area.y0 = 0.0f;
        area.y1 = 1200.0f;
        // Starting from -1 shows that a refusal writes 0 to both sides. The y range is a good 24
        // cells in every row, yet height must be 0 too when x is refused.
        int32_t width = -1, height = -1;
        EXPECT_EQ(CCharacterProfile::GetExploredGridSize(area, width, height), c.built) << "row " << row;
        EXPECT_EQ(width, c.side) << "row " << row;
        EXPECT_EQ(height, c.built ? 24 : 0) << "row " << row;
    }
}

TEST_F(ExploredMap, AHeroMustMoveMoreThanTenUnitsToExploreAgain)
{
    ASSERT_EQ(profile.ExploredWidth, 24);
    CHero* hero = AddHero(1, 500.0f, 500.0f);
    profile.UpdateExploredMap();
    // A cell's corner lies at -100 + 50 * index, so cell 12 has its corner at 500, right at the
    // hero, and cell 16 at 700.
    EXPECT_TRUE(CellExplored(12, 12)) << "the corner under the hero";
    EXPECT_FALSE(CellExplored(16, 12)) << "corner (700, 500) lies exactly 200 away: not strictly within";
    const int32_t first = ExploredCount();

    hero->SetPosition(D3DXVECTOR3(509.0f, 500.0f, 0.0f));
    profile.UpdateExploredMap();
    // From 509 the corner at 700 would be 191 away and within sight, so its staying unexplored
    // below proves that no pass ran.
    EXPECT_EQ(profile.LastExploredPositions.Get(hero->id).x, 500.0f) << "9 units: no pass";
    EXPECT_FALSE(CellExplored(16, 12));

    // The skipped update left the stored position at 500, so the hero is now 20 units from it. The
    // corner at 700 is 180 away and gets explored.
    hero->SetPosition(D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    profile.UpdateExploredMap();
    EXPECT_EQ(profile.LastExploredPositions.Get(hero->id).x, 520.0f) << "11 more units: a pass";
    EXPECT_TRUE(CellExplored(16, 12));
    EXPECT_GT(ExploredCount(), first);
}

TEST_F(ExploredMap, ANewHeroTriggersAPassAroundEveryHero)
{
    AddHero(1, 200.0f, 200.0f);
    profile.UpdateExploredMap();
    // Clearing wipes the cells but not the stored hero positions, so the next update sees an
    // unmoved hero and explores nothing.
    profile.ClearExploredMap();
    profile.UpdateExploredMap();
    EXPECT_EQ(ExploredCount(), 0) << "nobody moved";

    AddHero(2, 800.0f, 800.0f);
    profile.UpdateExploredMap();
    // (200 + 100) / 50 = 6. The second hero stands about 848 units away, far beyond the sight
    // range of 200, so only a pass around the unmoved first hero can uncover this cell.
    EXPECT_TRUE(CellExplored(6, 6)) << "around the first hero as well";
    EXPECT_TRUE(CellExplored(18, 18));
    EXPECT_EQ(profile.LastExploredPositions.GetCount(), 2);
}

TEST_F(ExploredMap, AHeroWithoutAFinitePositionIsSkipped)
{
    AddHero(1, std::numeric_limits<float>::quiet_NaN(), 500.0f);
    AddHero(2, std::numeric_limits<float>::infinity(), 500.0f);
    profile.UpdateExploredMap();
    EXPECT_EQ(profile.LastExploredPositions.GetCount(), 0);
    EXPECT_EQ(ExploredCount(), 0);
    AddHero(3, 1e30f, -1e30f); // finite, far outside: explores nothing, breaks nothing
    profile.UpdateExploredMap();
    // The finite hero gets a stored position although it uncovers no cell; the two non-finite ones
    // still have none.
    EXPECT_EQ(profile.LastExploredPositions.GetCount(), 1);
    EXPECT_EQ(ExploredCount(), 0);
}

TEST_F(ExploredMap, PointsMapOntoCellsByTruncation)
{
    // With every cell explored, a false answer can only mean that the point maps to no cell.
    profile.RevealExploredMap();
    struct Case
    {
        float x;
        bool explored;
    };
    // The index is (x + 100) / 50 cut towards zero: 1099.9 gives 23, 1100 gives 24 and is outside,
    // -125 gives -0.5 and so 0, -160 gives -1.2 and so -1.
    const Case cases[] = {
        {500.0f, true},
        {1099.9f, true},
        {1100.0f, false},  // the far edge gives x = W
        {-125.0f, true},   // half a cell before the near edge truncates to cell 0
        {-160.0f, false},  // more than a cell before it
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (size_t row = 0; row < std::size(cases); ++row)
        EXPECT_EQ(profile.IsExplored(D3DXVECTOR2(cases[row].x, 500.0f)), cases[row].explored) << "row " << row;

    profile.ClearExploredMap();
    // Only cell (12, 12) is set: 510 maps to 12.2 and so 12, while 490 maps to 11.8 and so 11, its
    // unexplored neighbour.
    profile.SetExploredCell(12 * 24 + 12, 1);
    EXPECT_TRUE(profile.IsExplored(D3DXVECTOR2(510.0f, 510.0f)));
    EXPECT_FALSE(profile.IsExplored(D3DXVECTOR2(490.0f, 510.0f)));
}

TEST_F(ExploredMap, OnARevealedMapMovesChangeNothing)
{
    profile.RevealExploredMap();
    EXPECT_EQ(ExploredCount(), 24 * 24);
    AddHero(1, 500.0f, 500.0f);
    profile.UpdateExploredMap();
    // On an ordinary map this hero would have a stored position after one update; here the update
    // ends before it records any.
    EXPECT_EQ(profile.LastExploredPositions.GetCount(), 0);
}

TEST_F(ExploredMap, WholeGridsGoInOnlyAtTheirOwnSize)
{
    std::vector<uint8_t> other(24 * 24, 255);
    // The buffer is large enough, so it is the height of 23 against 24 alone that gets the grid
    // refused.
    profile.SetExploredMap(other.data(), 24, 23);
    EXPECT_EQ(ExploredCount(), 0);
    profile.SetExploredMap(other.data(), 24, 24);
    EXPECT_EQ(ExploredCount(), 24 * 24);

    profile.ClearExploredMap();
    // Value 1 marks a cell as 255. The indices just before and just past the grid are ignored, and
    // so is the value 2, which leaves cell 6 at 0.
    profile.SetExploredCell(5, 1);
    profile.SetExploredCell(-1, 1);
    profile.SetExploredCell(24 * 24, 1);
    profile.SetExploredCell(6, 2);
    uint8_t* copy = nullptr;
    int32_t width = 0, height = 0;
    profile.CopyExploredMap(copy, width, height);
    // The copy belongs to the caller. It is wrapped before the ASSERT lines, which can leave the
    // test early and would otherwise leak it.
    std::unique_ptr<uint8_t[]> owned(copy);
    ASSERT_EQ(width, 24);
    ASSERT_EQ(height, 24);
    for (int32_t i = 0; i < 24 * 24; ++i)
        EXPECT_EQ(copy[i], i == 5 ? 255 : 0) << i;
}

TEST_F(ExploredMap, WithoutAGridPositionsAreKeptAndNothingIsWritten)
{
    profile.ExploredWidth = 0;
    profile.ExploredHeight = 0;
    profile.ExploredGrid.clear();
    AddHero(1, 500.0f, 500.0f);
    profile.UpdateExploredMap();
    EXPECT_EQ(profile.LastExploredPositions.GetCount(), 1);
    // A width of 0 must give false before the empty vector is indexed.
    EXPECT_FALSE(profile.IsExplored(D3DXVECTOR2(500.0f, 500.0f)));
}
