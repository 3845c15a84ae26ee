// Unit path finding: the route and the outcome of the grid search, the flood
// to the nearest free quad, and what FindUnitPath hands to the unit.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/gamelogic/cores/UnitPathGoldenCases.h"
#include "units/actors/CUnitActor.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Centre multiplies by this with no half-quad shift, so column 3 has its centre at 150, not at
// 175.
constexpr float kQuad = 50.0f;

// A test lays a net with UseNet or UseOpenNet, then places its soldiers, then searches. gtest
// builds a new fixture for each test, so no net or soldier carries over.
class UnitPaths : public ::testing::Test
{
protected:
    UnitPaths() : soldierMap(C2String())
    {
        C2ConstArray::RegisterGameConstants();
        core = CMainCore::GetInstance(true);
        core->SetEntityManager(new CEntityManager(&soldierMap));
        // The records point at members of this fixture, and the hero record differs from the
        // soldier one only in the ishero flag of its unit.
        soldierRecord.unit = &soldierUnit;
        heroUnit.ishero = true;
        heroRecord.unit = &heroUnit;
    }
    // The body runs before the members are destroyed, so the soldier map given to the entity
    // manager is still alive here; the soldiers in units go after the core.
    ~UnitPaths() override { CMainCore::DestroyInstance(); }

    // One character stands for one quad, '.' open and '#' blocked. There must be at least one row,
    // since the first gives the width.
    void UseNet(const std::vector<std::string>& rows)
    {
        width = static_cast<int32_t>(rows[0].size());
        // release() gives up the net to the core, and the battle is told only once the new net is
        // in place. A test may call this again to swap nets.
        core->SetQuadNet(MakeBattleNet(rows, kQuad).release());
        battle.OnQuadNetChanged();
    }
    void UseOpenNet(int32_t size) { UseNet(std::vector<std::string>(static_cast<size_t>(size), std::string(size, '.'))); }

    static D3DXVECTOR2 Centre(int32_t column, int32_t row) { return D3DXVECTOR2(column * kQuad, row * kQuad); }
    // Quads are numbered row by row: on a net 11 wide, (5, 5) is 5 + 5 * 11 = 60. The width is
    // that of the last net laid, so UseNet must come first.
    SQuadNetPointIndex Point(int32_t column, int32_t row) const { return SQuadNetPointIndex(0, column + row * width); }

    CSoldier& Soldier(D3DXVECTOR2 at, D3DXVECTOR2 to, bool hero = false)
    {
        // The vector owns each soldier through a pointer, so the returned reference stays valid
        // when later soldiers make the vector grow.
        units.push_back(std::make_unique<CSoldier>(hero ? &heroRecord : &soldierRecord));
        CSoldier& soldier = *units.back();
        soldier.SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
        soldier.SetDestination(D3DXVECTOR3(to.x, to.y, 0.0f));
        return soldier;
    }

    CMainCore* core = nullptr;
    CSoldierPropertiesMap soldierMap;
    CUnitProperties soldierUnit;
    CUnitProperties heroUnit;
    CSoldierProperties soldierRecord;
    CSoldierProperties heroRecord;
    CGLBattleCore battle;
    std::vector<std::unique_ptr<CSoldier>> units;
    int32_t width = 0;
};

// The target is no quad centre (the nearest is (400, 300)), so an exact match shows that the path
// holds the destination itself, not a point snapped to the grid.
TEST_F(UnitPaths, ANoclipSoldierWalksStraightToItsDestination)
{
    UseOpenNet(10);
    CSoldier& soldier = Soldier(Centre(1, 1), D3DXVECTOR2(420.0f, 310.0f));
    soldier.SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, true);
    battle.FindUnitPath(&soldier);
    ASSERT_EQ(soldier.GetPath().GetCount(), 1);
    EXPECT_EQ(soldier.GetPath()[0], D3DXVECTOR2(420.0f, 310.0f));
}

// The target lies 10 off the centre (150, 150) on both axes. SearchUnitPath returns the route as a
// result, and FindUnitPath must then give the soldier the same single point.
TEST_F(UnitPaths, ATargetLinkedToTheStartIsWalkedToWithoutASearch)
{
    UseOpenNet(10);
    CSoldier& soldier = Soldier(Centre(3, 3), D3DXVECTOR2(160.0f, 140.0f));
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&soldier);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_DIRECT);
    ASSERT_EQ(result.Route.GetCount(), 1);
    EXPECT_EQ(result.Route[0], D3DXVECTOR2(160.0f, 140.0f));
    battle.FindUnitPath(&soldier);
    ASSERT_EQ(soldier.GetPath().GetCount(), 1);
    EXPECT_EQ(soldier.GetPath()[0], D3DXVECTOR2(160.0f, 140.0f));
}

// The target is 20 quads east, but the route holds 15 points, columns 20 down to 6. It is stored
// end first and leaves out the start quad, column 5.
TEST_F(UnitPaths, AnOpenWayStopsAtTheDepthLimit)
{
    UseOpenNet(40);
    CSoldier& soldier = Soldier(Centre(5, 20), Centre(25, 20));
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&soldier);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_HALTED);
    EXPECT_FALSE(result.MovesDestination);
    ASSERT_EQ(result.Route.GetCount(), 15);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(result.Route[i], Centre(20 - i, 20)) << "the final point first: " << i;
}

// The wall fills column 10 from row 15 to row 24, across the straight line along row 20 that the
// tests search, so a route has to go round one of its ends.
class WalledPaths : public UnitPaths
{
protected:
    WalledPaths()
    {
        std::vector<std::string> rows(40, std::string(40, '.'));
        for (int32_t r = 15; r < 25; ++r)
            rows[static_cast<size_t>(r)][10] = '#';
        UseNet(rows);
    }

    // Every route point but the first is nearer the start; the first is nearest the target.
    static void ExpectRouteToTheNearestNode(const CGLBattleCore::SUnitPathResult& result)
    {
        // An ASSERT here returns from this helper only, but it must come first because the checks
        // below read Route[0].
        ASSERT_GT(result.Route.GetCount(), 0);
        EXPECT_LT(result.Route.GetCount(), 15) << "stopped by the node limit before the depth limit";
        // In grid steps, as the search measures it.
        auto toGoal = [](const D3DXVECTOR2& p)
        {
            // A diagonal step counts about 1.414 and a straight one 1. From (9, 20), against the
            // wall, the target is 16 away; from (10, 25), just past its end, it is 15 + 0.414 * 5
            // = 17.07.
            const float dx = std::fabs(p.x - Centre(25, 20).x) / kQuad;
            const float dy = std::fabs(p.y - Centre(25, 20).y) / kQuad;
            return std::max(dx, dy) + 0.41421354f * std::min(dx, dy);
        };
        for (int32_t i = 1; i < result.Route.GetCount(); ++i)
            EXPECT_GT(toGoal(result.Route[i]), toGoal(result.Route[0])) << i;
        // Only the column is compared, since the first step may be straight or diagonal and so end
        // in a different row.
        EXPECT_EQ(result.Route[result.Route.GetCount() - 1].x, Centre(6, 0).x) << "one step from the start";
    }
};

TEST_F(WalledPaths, ASoldierStoppedByTheNodeLimitIsFlagged)
{
    CSoldier& soldier = Soldier(Centre(5, 20), Centre(25, 20));
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&soldier);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_FLAG_UNIT);
    EXPECT_FALSE(result.MovesDestination);
    ExpectRouteToTheNearestNode(result);
}

// The search is the same as for the flagged soldier; only the count set beforehand differs, and it
// turns the outcome from flagging the unit into moving its destination.
TEST_F(WalledPaths, WithTooManyFlaggedUnitsTheDestinationMovesToTheBestNode)
{
    battle.SetPathSearchCount(15);
    CSoldier& soldier = Soldier(Centre(5, 20), Centre(25, 20));
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&soldier);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_MOVE_DESTINATION);
    ASSERT_TRUE(result.MovesDestination);
    ExpectRouteToTheNearestNode(result);
    // The new destination is the end of the returned route, so the soldier's goal and its path
    // agree.
    EXPECT_EQ(result.Destination, result.Route[0]);
}

// The same wall gives a hero the outcome of the depth limit: it still gets a partial route, but is
// neither flagged nor sent elsewhere.
TEST_F(WalledPaths, AHeroKeepsItsDestination)
{
    CSoldier& hero = Soldier(Centre(5, 20), Centre(25, 20), true);
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&hero);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_HALTED);
    EXPECT_FALSE(result.MovesDestination);
    EXPECT_GT(result.Route.GetCount(), 0);
}

TEST_F(UnitPaths, TheFloodTakesTheNearestDirectionFirstAndTiesByNumber)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> blocked;
        D3DXVECTOR2 offset; // of the unit from the centre of quad (5, 5)
        std::pair<int32_t, int32_t> expected;
    };
    // With the unit 10 east of the centre, quad (6, 5) is 40 away, (5, 4) about 51 and (4, 5) 60,
    // so east wins over the lower direction numbers. Without an offset all four are 50 away and
    // the number decides.
    const Case cases[] = {
        {"a free quad is its own answer", {}, D3DXVECTOR2(0, 0), {5, 5}},
        {"the unit leans east", {{5, 5}}, D3DXVECTOR2(10, 0), {6, 5}},
        {"equal distances: direction 2 (row - 1) first", {{5, 5}}, D3DXVECTOR2(0, 0), {5, 4}},
        {"then direction 4 (column - 1)", {{5, 5}, {5, 4}}, D3DXVECTOR2(0, 0), {4, 5}},
        {"a ring of blocked quads: the flood goes on in the same order",
         {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}},
         D3DXVECTOR2(0, 0),
         {5, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> rows(11, std::string(11, '.'));
        for (const auto& [column, row] : c.blocked)
            rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = '#';
        // The net is laid before Point is called, as the index depends on its width.
        UseNet(rows);
        CSoldier& soldier = Soldier(Centre(5, 5) + c.offset, Centre(8, 5));
        EXPECT_EQ(battle.FindNearestFreePoint(&soldier, Point(5, 5)), Point(c.expected.first, c.expected.second))
            << c.what;
    }
    // Without a unit there is no position to measure from, and the answer is an empty point.
    EXPECT_TRUE(battle.FindNearestFreePoint(nullptr, Point(5, 5)).IsEmpty());
}

// The lean of 10 to the east picks (6, 5) as in the flood test. That quad is the last route entry,
// so the soldier steps there first and then goes on to the target.
TEST_F(UnitPaths, AUnitOnABlockedQuadLeavesItThroughTheNearestFreeQuad)
{
    std::vector<std::string> rows(12, std::string(12, '.'));
    rows[5][5] = '#';
    UseNet(rows);
    CSoldier& soldier = Soldier(Centre(5, 5) + D3DXVECTOR2(10.0f, 0.0f), Centre(9, 5));
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&soldier);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_REACHED);
    ASSERT_GE(result.Route.GetCount(), 2);
    EXPECT_EQ(result.Route[0], Centre(9, 5));
    EXPECT_EQ(result.Route[result.Route.GetCount() - 1], Centre(6, 5)) << "the free quad, reached from the start";
}

// The net itself is open; only the rock registered with the placement checker holds the target,
// two quads from the start. The unit gets no route at all, not even a partial one.
TEST_F(UnitPaths, ATargetHeldByAStandingObjectNextToTheStartStopsTheUnit)
{
    UseOpenNet(12);
    CUnitActor rock(EID_UNIT_ACTOR);
    rock.SetPosition(D3DXVECTOR3(Centre(7, 5).x, Centre(7, 5).y, 0.0f));
    rock.SetSize(D3DXVECTOR3(400.0f, 400.0f, 100.0f));
    battle.GetPlacementChecker()->UpdateUnit(&rock);
    CSoldier& soldier = Soldier(Centre(5, 5), Centre(7, 5));
    const CGLBattleCore::SUnitPathResult result = battle.SearchUnitPath(&soldier);
    EXPECT_EQ(result.Outcome, CGLBattleCore::UNIT_PATH_STOP);
    EXPECT_EQ(result.Route.GetCount(), 0);
}

// Searches on random nets against the results the search gave before it was
// made faster, kept in a golden file: outcome, destination and route must stay
// bit for bit. UNIT_PATH_GOLDEN_WRITE=1 writes the file anew (from code known good).
TEST_F(UnitPaths, RandomNetsGiveTheGoldenResults)
{
    const std::string path = std::string(GAME_SOURCE_DIR) + "/tests/gamelogic/cores/golden/" + kUnitPathGoldenFile;
    // The lambdas let the shared case generator lay nets and place soldiers through this fixture,
    // so all searches run on the one battle.
    const std::vector<std::string> made = UnitPathGoldenLines(
        battle, [this](const std::vector<std::string>& rows) { UseNet(rows); },
        [this](D3DXVECTOR2 at, D3DXVECTOR2 to, bool hero) -> CSoldier& { return Soldier(at, to, hero); });
    // Only the presence of the variable counts, so even a value of 0 selects writing. This branch
    // returns before the comparison, so such a run checks no results.
    if (std::getenv("UNIT_PATH_GOLDEN_WRITE") != nullptr)
    {
        std::ofstream out(path);
        for (const std::string& line : made)
            out << line << '\n';
        ASSERT_TRUE(out.good()) << path;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        golden.push_back(line);
    // This must stop the test on a mismatch, because the loop indexes golden by the size of made.
    ASSERT_EQ(made.size(), golden.size()) << "searches in the golden file";
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i], golden[i]) << "line " << i + 1;
}

// No net is laid here. The search must report that nothing changes, and the soldier's path must
// stay empty.
TEST_F(UnitPaths, NothingChangesWithoutANet)
{
    CSoldier& soldier = Soldier(Centre(1, 1), Centre(5, 1));
    EXPECT_EQ(battle.SearchUnitPath(&soldier).Outcome, CGLBattleCore::UNIT_PATH_UNCHANGED);
    battle.FindUnitPath(&soldier);
    EXPECT_EQ(soldier.GetPath().GetCount(), 0);
}
} // namespace
