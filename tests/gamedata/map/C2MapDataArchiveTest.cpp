/*
 * Checks the binary form of the map record: what is written, in which order, and how older or
 * damaged bytes are read. Most tests store a sample or empty map to bytes, load them under a
 * chosen version and compare fields or bytes. For layouts that the current writer no longer
 * produces, the tests append the old bytes by hand. The version given to the load must match the
 * layout of the bytes, since it decides which fields are expected.
 */
#include "gamedata/map/C2MapData.h"

#include "gamedata/map/MapArchiveVersions.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "tests/gamedata/ArchiveTestUtil.h"
#include "tests/gamedata/GameDataSamples.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

using namespace testutil;

TEST(C2MapDataArchive, StoreLoadStoreGivesTheSameBytes)
{
    C2MapData map = samples::MakeFullMap(true);
    // Comparing the bytes of two stores covers every stored field at once, but a field that is
    // neither written nor read would go unnoticed. The checks on single values below guard against
    // that for a sample of nested records.
    const Bytes first = StoreRecord(map);
    C2MapData loaded;
    ASSERT_TRUE(LoadRecord(first, gamedata::kVersionCurrent, loaded));
    EXPECT_EQ(FirstDifference(first, StoreRecord(loaded)), -1);

    EXPECT_TRUE(loaded.name.Equals(u"Village"));
    EXPECT_EQ(loaded.player[0].soldier[0].id, 77);
    EXPECT_EQ(loaded.player[0].aigang[0].id, 3);
    ASSERT_TRUE(loaded.npc[0].interaction[0].conversationstate);
    EXPECT_TRUE(loaded.npc[0].interaction[0].conversationstate->conversation.Equals(u"SmithTalk"));
    EXPECT_FALSE(loaded.npc[0].interaction[0].autoselect);
    EXPECT_EQ(loaded.shrine[0].lastusetime, 12000u);
    EXPECT_TRUE(loaded.checkpoint[0].reached);
    EXPECT_EQ(loaded.traps[0].owner, 5);
    EXPECT_EQ(loaded.SiegeWave[0][0].Soldier[0].count, 4);
    ASSERT_TRUE(loaded.gamestate);
    EXPECT_EQ(loaded.gamestate->gold, 4321);
    EXPECT_EQ(loaded.artifacts.Get(0xA7).inserted.GetCount(), 1);
}

// The marker byte is written with or without a campaign state, so the two sizes differ by exactly
// the state's own bytes.
TEST(C2MapDataArchive, CampaignStateMarkerAndMapOrder)
{
    C2MapData without;
    C2MapData with;
    with.gamestate.reset(new C2GameStateData());
    const Bytes a = StoreRecord(without);
    const Bytes b = StoreRecord(with);
    const Bytes state = Store(gamedata::kVersionCurrent, [&](C2Archive& ar) { with.gamestate->Serialize(ar); });
    // The description's form differs only by the marker byte and the state after it.
    EXPECT_EQ(b.size(), a.size() + state.size());

    C2MapData keys;
    // Indexing alone inserts an empty list. The keys go in as 5 then 2, so finding 2 first in the
    // bytes proves that the order comes from the key and not from insertion.
    keys.trapslots[5];
    keys.trapslots[2];
    const Bytes bytes = StoreRecord(keys);
    const Bytes none = StoreRecord(without);
    // Count, then key 2 (with an empty list) before key 5.
    // The empty form ends with the trap slot and model counts, an empty minimap
    // name and the two siege counts.
    const size_t at = none.size() - 4 - 4 - 6 - 4 - 4;
    // Both forms agree up to the trap slot count, which starts 22 bytes before the end of the
    // empty form. From there the filled form needs 20 bytes: the count, then a key and a list
    // count of 4 bytes each for both keys.
    ASSERT_GE(bytes.size(), at + 20);
    int32_t count = 0;
    uint32_t firstKey = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    std::memcpy(&firstKey, bytes.data() + at + 4, 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(firstKey, 2u);
}

// A stored null state has to clear one the target already holds; otherwise loading into a used
// record would keep the old campaign.
TEST(C2MapDataArchive, LoadingDiscardsAHeldCampaignState)
{
    C2MapData without;
    const Bytes bytes = StoreRecord(without);
    C2MapData target;
    target.gamestate.reset(new C2GameStateData());
    ASSERT_TRUE(LoadRecord(bytes, gamedata::kVersionCurrent, target));
    EXPECT_FALSE(target.gamestate);
}

TEST(C2MapDataArchive, OlderArchivesLeaveTheirMissingFieldsAtDefault)
{
    using namespace gamedata;
    // Each gate pairs the first version that holds a field with a test for the sample's value. The
    // sample must differ from the default there, or the load at the version before would also
    // count as carrying the field.
    struct Gate
    {
        uint32_t version;
        const char* what;
        std::function<bool(const C2MapData&)> carried;
    };
    const Gate gates[] = {
        {kVersionPlayerAndSoldierIds, "ids", [](auto& m) { return m.player[0].id == 5 && m.player[0].soldier[0].id == 77 && m.player[0].aigang[0].id == 3; }},
        {kVersionNpcId, "npc id", [](auto& m) { return m.npc[0].id == 8; }},
        {kVersionObjectId, "object id", [](auto& m) { return m.object[0].id == 10; }},
        {kVersionCritterId, "critter id", [](auto& m) { return m.critter[0].id == 9; }},
        {kVersionEntrancePointOfNoReturn, "pointofnoreturn", [](auto& m) { return m.entrance[0].pointofnoreturn; }},
        {kVersionEntranceInteractPosition, "entrance position", [](auto& m) { return m.entrance[0].interactposition.x == 11.0f; }},
        {kVersionTrapSlots, "trapslots", [](auto& m) { return m.trapslots.GetCount() == 2; }},
        {kVersionTrapNetSegmentWidth, "segment width", [](auto& m) { return m.trapnetSegmentWidth == 33.0f; }},
        {kVersionModelToHide, "models to hide", [](auto& m) { return m.ModelToHideType.GetCount() == 1; }},
        {kVersionEntranceOpenSound, "opensound", [](auto& m) { return m.entrance[0].opensound.GetLength() > 0; }},
        {kVersionBBScale, "BBScale", [](auto& m) { return m.interactableobject[0].BBScale == 2.0f; }},
        {kVersionTraps, "traps", [](auto& m) { return m.traps.GetCount() == 1; }},
        {kVersionTrapOwner, "trap owner", [](auto& m) { return m.traps[0].owner == 5; }},
        {kVersionTrapNetCells, "top left", [](auto& m) { return m.trapnetTopLeft.x == -100.0f; }},
        {kVersionBuiltTraps, "built traps", [](auto& m) { return m.BuiltTrap.GetCount() == 1; }},
        {kVersionAreaEffectActive, "area effect active", [](auto& m) { return !m.areaeffect[0].active; }},
        {kVersionPathfinding, "path finding", [](auto& m) { return m.AABB.GetCount() == 1 && m.PathfindingPoint.GetCount() == 1; }},
        {kVersionMinimapName, "minimap", [](auto& m) { return m.minimapname.Equals(u"village_map.tga"); }},
        {kVersionObstacleFlag, "obstacle", [](auto& m) { return !m.interactableobject[0].Obstacle_eVagy; }},
        {kVersionSiege, "siege", [](auto& m) { return m.SiegeWay.GetCount() == 1 && m.SiegeWave.GetCount() == 1; }},
    };
    for (const Gate& gate : gates)
    {
        // The map is stored and loaded at the same version both times, so the writer's and the
        // reader's version checks are tested together. A gate moved on one side only would shift
        // the bytes that follow.
        C2MapData map = samples::MakeFullMap(false);
        const C2MapData before = RoundTrip(map, gate.version - 1);
        const C2MapData at = RoundTrip(map, gate.version);
        EXPECT_FALSE(gate.carried(before)) << gate.what << " at " << gate.version - 1;
        EXPECT_TRUE(gate.carried(at)) << gate.what << " at " << gate.version;
    }
    // These defaults matter to callers: FLT_MAX in both coordinates stands for no position, and an
    // obstacle flag that is not in the archive reads as true.
    C2MapData map = samples::MakeFullMap(false);
    EXPECT_TRUE(RoundTrip(map, 708).minimapname.Equals(u"Map.tga"));
    EXPECT_EQ(RoundTrip(map, 663).entrance[0].interactposition, D3DXVECTOR2(FLT_MAX, FLT_MAX));
    EXPECT_TRUE(RoundTrip(map, 716).interactableobject[0].Obstacle_eVagy);
}

// Before 695 trap slots keep world points. At 694 the form ends with the two
// trap maps, so the test writes the slots itself.
TEST(C2MapDataArchive, TrapSlotPointsOfOlderArchivesBecomeCells)
{
    C2MapData map;
    Bytes bytes = StoreRecord(map, 694);
    ASSERT_GE(bytes.size(), 8u);
    // The last 8 bytes of an empty map are the zero counts of the two trap maps. They are cut off
    // and replaced by one map entry with key 3 and three slots, then a zero count for the second
    // map.
    bytes.erase(bytes.end() - 8, bytes.end());
    AppendValue<int32_t>(bytes, 1);
    AppendValue<uint32_t>(bytes, 3);
    AppendValue<int32_t>(bytes, 3);
    const float points[][2] = {{66.0f, 99.0f}, {16.5f, 49.4f}, {-40.0f, 0.0f}};
    for (const auto& p : points)
    {
        AppendValue(bytes, p[0]);
        AppendValue(bytes, p[1]);
        AppendValue<uint8_t>(bytes, 0x0A);
    }
    AppendValue<int32_t>(bytes, 0);

    C2MapData loaded;
    ASSERT_TRUE(LoadRecord(bytes, 694, loaded));
    const A2Array<C2TrapSlotData>& slots = loaded.trapslots.Get(3);
    ASSERT_EQ(slots.GetCount(), 3);
    // The results fit a step of 33 rounded to the nearest cell: 66 / 33 = 2 and 99 / 33 = 3, 16.5
    // / 33 = 0.5 goes up to 1, and 49.4 / 33, about 1.497, goes down to 1. The point at -40 ends
    // at 0, not at a negative cell.
    const int32_t expected[][2] = {{2, 3}, {1, 1}, {0, 0}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(slots[i].position.x, expected[i][0]) << i;
        EXPECT_EQ(slots[i].position.y, expected[i][1]) << i;
        EXPECT_EQ(slots[i].directions, 0x0A);
    }
}

// Before 659 an interactable object holds one point, FLT_MAX twice for none.
TEST(C2MapDataArchive, SingleInteractPositionOfOlderArchives)
{
    struct Case { float x; float y; int32_t count; };
    // Only FLT_MAX in both coordinates means no point; with it in x alone the point is still kept.
    const Case cases[] = {{FLT_MAX, FLT_MAX, 0}, {1.0f, 2.0f, 1}, {FLT_MAX, 2.0f, 1}};
    for (const Case& c : cases)
    {
        Bytes bytes;
        for (const char16_t* text : {u"Lever", u"lever1"})
        {
            const C2String s(text);
            // Text is stored as its length without the terminator, then the UTF-16 units with it.
            // "Lever" gives the number 5 and 12 bytes of text.
            AppendValue<int32_t>(bytes, s.GetLength());
            Append(bytes, s.GetBuffer(), static_cast<size_t>(s.GetLength() + 1) * 2);
        }
        for (float v : {1.0f, 2.0f, -1.0f, 0.0f, c.x, c.y})
            AppendValue(bytes, v);
        AppendValue<uint8_t>(bytes, 1); // visible
        AppendValue<int32_t>(bytes, 0); // no interactions
        C2Archive archive;
        // 658 selects the single-point layout. Bytes left over or an overrun would show that the
        // reader expected another one.
        OpenLoad(archive, bytes, 658);
        C2InteractableObjectData object;
        object.Serialize(archive);
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(archive.GetRemaining(), 0u);
        ASSERT_EQ(object.interactposition.GetCount(), c.count);
        if (c.count == 1)
        {
            EXPECT_EQ(object.interactposition[0], D3DXVECTOR2(c.x, c.y));
        }
        EXPECT_FLOAT_EQ(object.BBScale, 1.0f);
    }
}

TEST(C2MapDataArchive, RecordFieldOrder)
{
    C2ShrineData shrine;
    shrine.type = 1;
    shrine.lastusetime = 2;
    shrine.effecttype = 3;
    const Bytes shrineBytes = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { shrine.Serialize(a); });
    Bytes expected;
    // The last zero is the length of the empty instance id, so the whole record is 4 * 4 + 2 = 18
    // bytes.
    for (uint32_t v : {1u, 2u, 3u, 0u})
        AppendValue(expected, v);
    AppendValue<uint16_t>(expected, 0); // the empty instance id's terminator
    EXPECT_EQ(FirstDifference(shrineBytes, expected), -1);

    C2AreaEffectData effect;
    effect.skill = 7;
    effect.skilllevel = 9;
    const Bytes effectBytes = Store(gamedata::kVersionCurrent, [&](C2Archive& a) { effect.Serialize(a); });
    // position, radius, skill, name, skilllevel, active
    uint32_t skill = 0;
    int32_t level = 0;
    // Position and radius take 12 bytes, so skill starts at 12. The empty name after it takes 6
    // bytes, a length and a terminator, which puts skilllevel at 12 + 4 + 6 = 22.
    std::memcpy(&skill, effectBytes.data() + 12, 4);
    std::memcpy(&level, effectBytes.data() + 16 + 6, 4);
    EXPECT_EQ(skill, 7u);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(effectBytes.size(), 12u + 4 + 6 + 4 + 1);
}

TEST(C2MapDataArchive, CutOrCorruptArchivesAreRefused)
{
    C2MapData map = samples::MakeFullMap(true);
    const Bytes whole = StoreRecord(map);
    // The step is 1 for the first 64 lengths and then grows with the length, which tests the early
    // fields densely and keeps the number of loads low. The full length is never reached, so each
    // load must fail.
    for (size_t length = 0; length < whole.size(); length += 1 + length / 64)
    {
        C2MapData target;
        // A failed load must not leave a half-filled record: the old value stays and no player
        // appears, even when the cut comes late in the bytes.
        target.weathertype = u"kept";
        EXPECT_FALSE(LoadRecord(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), gamedata::kVersionCurrent, target)) << length;
        EXPECT_TRUE(target.weathertype.Equals(u"kept"));
        EXPECT_EQ(target.player.GetCount(), 0);
    }

    // The player count is the first value of the record. A negative count and one far beyond what
    // the bytes can hold must both be refused.
    for (int32_t count : {-5, 0x40000000})
    {
        Bytes corrupt = whole;
        std::memcpy(corrupt.data(), &count, 4); // the player count
        C2MapData target;
        EXPECT_FALSE(LoadRecord(corrupt, gamedata::kVersionCurrent, target)) << count;
    }

    // The bytes are well formed here; the load is refused because the path climbs out of its
    // folder with "..".
    C2MapData unsafe;
    unsafe.terrainpath = u"..\\..\\secret";
    C2MapData target;
    EXPECT_FALSE(LoadRecord(StoreRecord(unsafe), gamedata::kVersionCurrent, target));
    // A version above the current one is refused even though the bytes themselves are in the
    // current layout.
    C2MapData newer;
    EXPECT_FALSE(LoadRecord(StoreRecord(newer), gamedata::kVersionCurrent + 1, target));
}
