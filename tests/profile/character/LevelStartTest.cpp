// The profile's level start (the explored grid, the quest marks) and its
// frame (checkpoints, the inventory repair).
#include "gamedata/map/C2MapObjectData.h"
#include "tests/profile/character/support/SaveDataWorld.h"

#include <algorithm>
#include <cfloat>
#include <memory>

namespace
{
using LevelStart = SaveDataWorld;

// The fixture's 20 x 20 net of 50-unit quads, widened by a tenth on each side:
// 1200 units, 24 cells a side.
constexpr int32_t kSide = 24;

// InitExploredMap turns the description's list of cell indices into a grid with one value per
// cell. A side of 24 gives the indices 0 to 575, so the entries 576 and -1 must be dropped without
// a write outside the grid, and a cell listed twice counts once. A lair ignores the list and opens
// the whole grid.
TEST_F(LevelStart, ExploredCellsOfTheDescriptionOrTheLairFillTheGrid)
{
    struct Case
    {
        std::vector<int32_t> cells;
        bool lair;
        std::vector<int32_t> explored;
    };
    const Case cases[] = {
        {{0, kSide * kSide, -1}, false, {0}},
        {{5, kSide * kSide - 1, 5}, false, {5, kSide * kSide - 1}},
        {{}, false, {}},
        {{3}, true, {}}, // every cell
    };
    for (const Case& c : cases)
    {
        C2MapData* map = battle->Battle()->GetMapDescription();
        map->exploredcells.Clear();
        for (int32_t cell : c.cells)
            map->exploredcells.Add(cell);
        State().lair.lairMapName = c.lair ? u"VALE" : u"";
        // The cases share one profile, so the flag is lowered by hand; otherwise the check below
        // could pass on what an earlier case left behind.
        profile->ExploredGridReady = false;
        profile->InitExploredMap();
        ASSERT_EQ(profile->ExploredWidth, kSide);
        ASSERT_EQ(profile->ExploredHeight, kSide);
        ASSERT_EQ(profile->ExploredGrid.size(), static_cast<size_t>(kSide * kSide));
        EXPECT_TRUE(profile->ExploredGridReady);
        EXPECT_EQ(profile->MapRevealed, c.lair);
        for (int32_t i = 0; i < kSide * kSide; ++i)
        {
            const bool expected =
                c.lair || std::find(c.explored.begin(), c.explored.end(), i) != c.explored.end();
            ASSERT_EQ(profile->ExploredGrid[static_cast<size_t>(i)], expected ? 255 : 0) << "cell " << i;
        }
    }
}

// The grid takes its size from the net, so without one there is nothing to write to. Cell 0 is
// listed to show that even the lowest index is then dropped, while the start still counts as done.
TEST_F(LevelStart, WithoutANetTheGridIsEmptyAndStillReady)
{
    battle->RemoveNet();
    battle->Battle()->GetMapDescription()->exploredcells.Add(0);
    profile->InitExploredMap();
    EXPECT_EQ(profile->ExploredWidth, 0);
    EXPECT_EQ(profile->ExploredCellCount, 0);
    EXPECT_TRUE(profile->ExploredGrid.empty());
    EXPECT_TRUE(profile->ExploredGridReady);
}

// The order of calls matters: ApplySaveData leaves no marks, and it is InitExploredMap that places
// the one saved marker again.
TEST_F(LevelStart, TheSavedMarkersArePlacedAgainAndTheCaptureKeepsTheGrid)
{
    C2QuestMarkerData marker;
    marker.questName = u"Q";
    marker.targetKind = 30;
    marker.targetName = u"Here";
    marker.mapName = u"Vale";
    marker.position = D3DXVECTOR2(10.0f, 20.0f);
    State().questMarkers.Add(marker);
    profile->ApplySaveData(); // empties the marks
    EXPECT_TRUE(profile->GetPois().IsEmpty());
    battle->Battle()->GetMapDescription()->exploredcells.Add(7);
    profile->InitExploredMap();
    EXPECT_EQ(profile->GetPois().GetCount(), 1);
    // The grid changes after the start: the capture stores what the grid holds.
    profile->ExploredGrid[9] = 255;
    const C2MapData* captured = profile->CaptureMapState(); // the profile keeps it
    ASSERT_NE(captured, nullptr);
    std::vector<int32_t> cells(captured->exploredcells.begin(), captured->exploredcells.end());
    // Cell 7 came from the description at the start, cell 9 was written into the grid afterwards.
    // Both lie in row 0 of the 24-wide grid, so a listing by columns gives 7 before 9.
    EXPECT_EQ(cells, (std::vector<int32_t>{7, 9}));
}

TEST_F(LevelStart, CheckpointsWithinFiftyUnitsActivateOnePerFrame)
{
    struct Case
    {
        std::vector<float> distances; // east of the hero
        std::vector<bool> reached;    // already active
        std::vector<bool> afterFirst;
        std::vector<bool> afterSecond;
    };
    // The limit is exclusive: 49.9 activates and 50.0 does not, whichever comes first. With 10 and
    // 20 both are in range, yet the first frame takes the earlier entry and the second frame the
    // later one. An entry already reached does not use up the frame, so in the fourth case the one
    // at 20 activates at once.
    const Case cases[] = {
        {{49.9f, 50.0f}, {false, false}, {true, false}, {true, false}},
        {{50.0f, 49.9f}, {false, false}, {false, true}, {false, true}},
        {{10.0f, 20.0f}, {false, false}, {true, false}, {true, true}},
        {{10.0f, 20.0f}, {true, false}, {true, true}, {true, true}},
        {{300.0f}, {false}, {false}, {false}},
    };
    const D3DXVECTOR3 at = hero->GetPosition();
    for (const Case& c : cases)
    {
        C2MapData* map = battle->Battle()->GetMapDescription();
        map->checkpoint.Clear();
        for (size_t i = 0; i < c.distances.size(); ++i)
        {
            C2CheckpointData checkpoint;
            // The shift is along x alone, so the distance from the hero equals the number in the
            // table.
            checkpoint.position = D3DXVECTOR2(at.x + c.distances[i], at.y);
            checkpoint.reached = c.reached[i];
            map->checkpoint.Add(checkpoint);
        }
        for (const std::vector<bool>* expected : {&c.afterFirst, &c.afterSecond})
        {
            profile->Update(16.0f);
            // An activation saves, and the save's capture replaces the description.
            map = battle->Battle()->GetMapDescription();
            for (size_t i = 0; i < expected->size(); ++i)
                EXPECT_EQ(map->checkpoint[static_cast<int32_t>(i)].reached, (*expected)[i])
                    << c.distances[0] << " checkpoint " << i;
        }
    }
}

TEST_F(LevelStart, TheFirstFrameWithAHeroClearsTheStartFlagsOnce)
{
    profile->InventoryRepairPending = true;
    profile->SaveDataJustApplied = true;
    const int32_t heroId = battle->Battle()->GetLocalHeroId();
    // With hero id 0 there is no local hero, and a frame must leave both flags waiting. They fall
    // in the first frame after the id is back.
    battle->Battle()->SetLocalHeroId(0);
    profile->Update(16.0f);
    EXPECT_TRUE(profile->InventoryRepairPending);
    EXPECT_TRUE(profile->SaveDataJustApplied);
    battle->Battle()->SetLocalHeroId(heroId);
    profile->Update(16.0f);
    EXPECT_FALSE(profile->InventoryRepairPending);
    EXPECT_FALSE(profile->SaveDataJustApplied);
}
} // namespace
