/*
 * Checks how map records are copied, merged with a saved state, searched and ordered. For the
 * merge, a small fresh map with recognisable values receives a full sample map through
 * AssignState, and each field then shows which side it came from. Plain assignment and copying are
 * checked against the same samples and must replace everything. The results depend on the number
 * of objects and entrances, so the fresh map takes these counts as parameters.
 */
#include "gamedata/map/C2MapData.h"

#include "foundation/HashName.h"
#include "tests/gamedata/GameDataSamples.h"

#include <gtest/gtest.h>

namespace
{
// A freshly read description: text-file parts that a saved state never replaces.
C2MapData MakeFresh(int32_t interactables, int32_t entrances)
{
    // Each value differs from its counterpart in the sample map, and the boxes and cells are zero,
    // so a field that came from the wrong side is noticed.
    C2MapData fresh;
    for (int32_t i = 0; i < interactables; ++i)
    {
        C2InteractableObjectData object;
        object.instanceid = u"fresh";
        object.interactposition.Add(D3DXVECTOR2(1.0f, 1.0f));
        object.Obstacle_eVagy = true;
        fresh.interactableobject.Add(object);
    }
    for (int32_t i = 0; i < entrances; ++i)
    {
        C2EntranceData entrance;
        entrance.instanceid = u"fresh";
        entrance.interactposition = D3DXVECTOR2(2.0f, 2.0f);
        entrance.opensound = u"fresh_sound";
        fresh.entrance.Add(entrance);
    }
    C2DummyData dummy;
    dummy.name = u"fresh_point";
    fresh.dummy.Add(dummy);
    fresh.AABB.Add(SPathfindingBox{});
    fresh.PathfindingPoint.Add(SMapCell{});
    fresh.SiegeWay.Add(A2Array<D3DXVECTOR2>());
    fresh.SiegeWave.Add(A2Array<CWaveGroupData>());
    return fresh;
}
} // namespace

TEST(C2MapData, MergeWithEqualCountsKeepsTheFreshPositions)
{
    const C2MapData saved = samples::MakeFullMap(true); // one interactable object, one entrance
    C2MapData fresh = MakeFresh(1, 1);
    // With equal counts the entries are merged one by one. The saved entry gives the id,
    // visibility, scale and point of no return, while the fresh one keeps its positions, obstacle
    // flag and opening sound.
    fresh.AssignState(saved, false);

    const C2InteractableObjectData& object = fresh.interactableobject[0];
    EXPECT_TRUE(object.instanceid.Equals(u"lever1"));
    EXPECT_FALSE(object.visible);
    EXPECT_FLOAT_EQ(object.BBScale, 2.0f);
    ASSERT_EQ(object.interactposition.GetCount(), 1);
    EXPECT_EQ(object.interactposition[0], D3DXVECTOR2(1.0f, 1.0f));
    EXPECT_TRUE(object.Obstacle_eVagy);

    const C2EntranceData& entrance = fresh.entrance[0];
    EXPECT_TRUE(entrance.instanceid.Equals(u"cave_door"));
    EXPECT_TRUE(entrance.pointofnoreturn);
    EXPECT_EQ(entrance.interactposition, D3DXVECTOR2(2.0f, 2.0f));
    EXPECT_TRUE(entrance.opensound.Equals(u"fresh_sound"));

    // The text file's parts stay; the state's parts arrive.
    ASSERT_EQ(fresh.dummy.GetCount(), 1);
    EXPECT_TRUE(fresh.dummy[0].name.Equals(u"fresh_point"));
    EXPECT_EQ(fresh.AABB[0].BottomRight.x, 0);
    EXPECT_EQ(fresh.PathfindingPoint[0].x, 0);
    EXPECT_EQ(fresh.SiegeWay[0].GetCount(), 0);
    EXPECT_EQ(fresh.SiegeWave[0].GetCount(), 0);
    EXPECT_EQ(fresh.trapslots.GetCount(), 2);
    EXPECT_EQ(fresh.artifacts.GetCount(), 1);
    ASSERT_TRUE(fresh.gamestate);
    // The campaign state is copied, not shared: two different pointers mean that each map owns its
    // own state and can outlive the other.
    EXPECT_NE(fresh.gamestate.get(), saved.gamestate.get());
    EXPECT_EQ(fresh.player[0].soldier[0].interaction[0].conversationstate->values[0], 4);
}

TEST(C2MapData, MergeWithOtherCountsReplacesWholeArrays)
{
    const C2MapData saved = samples::MakeFullMap(false);
    // Two objects against one and three entrances against one cannot be matched entry by entry.
    // The saved arrays are then taken whole, including the positions, flag and sound that a merge
    // by entry would leave alone.
    C2MapData fresh = MakeFresh(2, 3);
    fresh.AssignState(saved, false);
    ASSERT_EQ(fresh.interactableobject.GetCount(), 1);
    EXPECT_EQ(fresh.interactableobject[0].interactposition[0], D3DXVECTOR2(21.0f, 22.0f));
    EXPECT_FALSE(fresh.interactableobject[0].Obstacle_eVagy);
    ASSERT_EQ(fresh.entrance.GetCount(), 1);
    EXPECT_TRUE(fresh.entrance[0].opensound.Equals(u"door_creak"));
    EXPECT_FALSE(fresh.gamestate);
}

TEST(C2MapData, FullCopiesReplaceEverything)
{
    const C2MapData saved = samples::MakeFullMap(true);
    C2MapData target = MakeFresh(1, 1);
    // Assignment has no exceptions for text-file parts: even with equal counts, the positions and
    // sounds come from the saved map.
    target = saved;
    EXPECT_TRUE(target.dummy[0].name.Equals(u"start"));
    EXPECT_EQ(target.AABB[0].BottomRight.x, 30);
    EXPECT_EQ(target.SiegeWave[0][0].WayIndex, 0);
    EXPECT_EQ(target.interactableobject[0].interactposition[0], D3DXVECTOR2(21.0f, 22.0f));
    EXPECT_TRUE(target.entrance[0].opensound.Equals(u"door_creak"));

    // A null campaign state copies as null and deletes the target's.
    const C2MapData withoutState = samples::MakeFullMap(false);
    C2MapData copy(withoutState);
    EXPECT_FALSE(copy.gamestate);
    // The target holds a campaign state from the first assignment, so this shows that an existing
    // one is removed.
    target = withoutState;
    EXPECT_FALSE(target.gamestate);
}

TEST(C2MapData, FindSoldierByLowerCasedNameInPlayerOrder)
{
    C2MapData map;
    for (int32_t p = 0; p < 2; ++p)
    {
        C2PlayerData player;
        C2SoldierData soldier;
        soldier.name = u"Captain";
        // Both players own a soldier of the same name; the gold, 1 or 2, tells which of them was
        // found.
        soldier.fixgold = p + 1;
        player.soldier.Add(soldier);
        map.player.Add(player);
    }
    C2SoldierData found;
    // The stored name is lower-cased before hashing, so the caller must hash a lower-cased name
    // too. The hash of "Captain" finds nothing, and on a miss the output record keeps its values.
    ASSERT_TRUE(map.FindSoldier(HashName(u"captain"), found));
    EXPECT_EQ(found.fixgold, 1);
    C2SoldierData untouched;
    untouched.fixgold = 9;
    EXPECT_FALSE(map.FindSoldier(HashName(u"Captain"), untouched));
    EXPECT_EQ(untouched.fixgold, 9);
}

// A soldier without a gang has index -1 and so sorts before gang 0. The text reader's sorted
// soldier list depends on this order.
TEST(C2MapData, SoldiersOrderByGangIndex)
{
    C2SoldierData none;
    C2SoldierData first;
    first.aigangindex = 0;
    EXPECT_TRUE(none < first);
    EXPECT_FALSE(first < none);
    first.aigangindex = -1;
    EXPECT_TRUE(none == first);
}
