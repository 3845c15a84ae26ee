/*
 * Checks how a map description in key=value text becomes a map record. Each test parses a short
 * text into a key map, hands it to the loader with a path, and checks the fields that result.
 * Count keys decide how many entries are looked for, and missing or odd values then fall to
 * defaults or drop the entry. Key spelling, separators and name hashing differ between fields, so
 * many cases pin down one such difference. The last test loads sample files from the source tree,
 * so edits to those files can change its results.
 */
#include "gamedata/map/C2MapData.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "tests/gamedata/GameDataTestText.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace
{
// Goes through the real parser instead of filling the key map by hand, so rules about spaces,
// comments and repeated keys are tested too. The path is never opened; the map takes its name from
// it.
bool Read(const char* text, C2MapData& map, const char16_t* path = u"Cfg\\Map\\Test.cfg")
{
    ACfgMap keys;
    ParseKeyValueText(reinterpret_cast<const uint8_t*>(text), std::strlen(text), keys);
    return map.LoadFromCfgMap(C2String(path), keys);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns a map. After a failed read the test goes on with the map as it is.
C2MapData ReadOk(const char* text)
{
    C2MapData map;
    EXPECT_TRUE(Read(text, map));
    return map;
}
} // namespace

// The counts alone create the entries: two soldiers exist although no soldier key is given. A
// missing gang index is -1, so it cannot be mistaken for the first gang, 0.
TEST(C2MapDataCfg, EntriesWithoutKeysTakeTheDefaults)
{
    const C2MapData map = ReadOk("playercount=1\nplayer[0].soldiercount=2\n");
    ASSERT_EQ(map.player[0].soldier.GetCount(), 2);
    for (const C2SoldierData& soldier : map.player[0].soldier)
    {
        EXPECT_EQ(soldier.type, 0u);
        EXPECT_EQ(soldier.position, D3DXVECTOR2(0.0f, 0.0f));
        EXPECT_EQ(soldier.orient, D3DXVECTOR2(-1.0f, 0.0f));
        EXPECT_EQ(soldier.aigangindex, -1);
        EXPECT_EQ(soldier.interaction.GetCount(), 0);
    }
    EXPECT_TRUE(map.minimapname.Equals(u"map.tga"));
    EXPECT_EQ(map.localplayer, -1);
}

// Skills are split at commas only and lower-cased before hashing, but spaces stay: "Fire, Ice"
// gives the keys of "fire" and " ice". A semicolon there is part of the name.
TEST(C2MapDataCfg, ListsAreCutButNotTrimmed)
{
    const C2MapData comma = ReadOk("playercount=1\nplayer[0].soldiercount=1\nplayer[0].soldier[0].skills=Fire, Ice\n");
    const A2Array<uint32_t>& skills = comma.player[0].soldier[0].skills;
    ASSERT_EQ(skills.GetCount(), 2);
    EXPECT_EQ(skills[0], NameKey(u"fire"));
    EXPECT_EQ(skills[1], NameKey(u" ice"));
    const C2MapData semicolon = ReadOk("playercount=1\nplayer[0].soldiercount=1\nplayer[0].soldier[0].skills=Fire;Ice\n");
    ASSERT_EQ(semicolon.player[0].soldier[0].skills.GetCount(), 1);
    EXPECT_EQ(semicolon.player[0].soldier[0].skills[0], NameKey(u"fire;ice"));
    // Music and scripts are split at semicolons, and empty pieces are dropped, so "a;;b;" holds
    // two names and ";s1" one.
    const C2MapData music = ReadOk("music=a;;b;\nscripts=;s1\n");
    EXPECT_EQ(music.music.GetCount(), 2);
    EXPECT_EQ(music.scripts.GetCount(), 1);
}

TEST(C2MapDataCfg, PairValues)
{
    struct Case { const char* value; D3DXVECTOR2 expected; };
    // Two numbers are needed; a lone "12.5" leaves the default pair and does not set x alone.
    // Numbers after the second are ignored. The empty orient in the text shows that an empty value
    // also gives the field's own default, (-1, 0).
    const Case cases[] = {
        {"12.5;-3", {12.5f, -3.0f}}, {"12.5", {0.0f, 0.0f}}, {"1;2;3", {1.0f, 2.0f}}, {";", {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("npccount=1\nnpc[0].position=") + c.value + "\nnpc[0].orient=\n";
        const C2MapData map = ReadOk(text.c_str());
        EXPECT_EQ(map.npc[0].position, c.expected) << c.value;
        EXPECT_EQ(map.npc[0].orient, D3DXVECTOR2(-1.0f, 0.0f)) << c.value;
    }
}

// Five numbers make only two whole points, and such a trigger is dropped instead of being kept
// empty. Later entries move up, so trigger[1] of the file is found at index 0.
TEST(C2MapDataCfg, TriggersNeedThreePoints)
{
    const C2MapData five = ReadOk("triggercount=1\ntrigger[0].points=0;0;10;0;10\n");
    EXPECT_EQ(five.trigger.GetCount(), 0);
    const C2MapData six = ReadOk("triggercount=2\ntrigger[0].points=0;0;10;0;10\ntrigger[1].points=0;0;10;0;10;10\n");
    ASSERT_EQ(six.trigger.GetCount(), 1);
    EXPECT_EQ(six.trigger[0].points.GetCount(), 3);
    EXPECT_TRUE(six.trigger[0].active);
}

TEST(C2MapDataCfg, FlagsAndNumberFlags)
{
    struct Case { const char* value; bool flag; bool numberFlag; };
    // The two kinds of flag read the same text differently. The plain flag is off only for exactly
    // "0", so "false", "00" and an empty value turn it on. The number flag needs a number other
    // than zero, so of these values only "2" sets it.
    const Case cases[] = {{"false", true, false}, {"", true, false}, {"0", false, false},
                          {"00", true, false},    {"2", true, true}, {"abc", true, false}};
    for (const Case& c : cases)
    {
        const std::string text = std::string("townportaldisabled=") + c.value +
                                 "\nplayercount=1\nplayer[0].soldiercount=1\nplayer[0].soldier[0].appear=" + c.value +
                                 "\nplayer[0].soldier[0].appearanimname=rise\n";
        const C2MapData map = ReadOk(text.c_str());
        EXPECT_EQ(map.townportaldisabled, c.flag) << c.value;
        EXPECT_EQ(map.player[0].soldier[0].appear, c.numberFlag) << c.value;
        // The animation name is kept only when appear is on, although the key is in the text each
        // time.
        EXPECT_EQ(map.player[0].soldier[0].appearanimname.GetLength() > 0, c.numberFlag) << c.value;
    }
}

// A checkpoint is an extra record made from a named point whose param is Checkpoint. The point
// itself stays in its list, so both points are still counted.
TEST(C2MapDataCfg, CheckpointsComeFromNamedPoints)
{
    const C2MapData map = ReadOk("dummycount=2\ndummy[0].param=Checkpoint\ndummy[0].position=4;5\ndummy[1].param=x\n");
    EXPECT_EQ(map.dummy.GetCount(), 2);
    ASSERT_EQ(map.checkpoint.GetCount(), 1);
    EXPECT_EQ(map.checkpoint[0].position, D3DXVECTOR2(4.0f, 5.0f));
    EXPECT_FALSE(map.checkpoint[0].reached);
}

TEST(C2MapDataCfg, TrapNetNeedsBothCorners)
{
    // The text leaves out the bottom right corner, so appending that one key is the only
    // difference between the two reads.
    const char* slots = "trapnetSegmentWidth=33\ntrapnetTopLeft=100;50\ntrappositionCount=1\nTrap[0].Type=1\n"
                        "Trap[0].slotcount=1\nTrap[0].Slot[0].position=1;2\nBuiltTrapCount=1\n"
                        "trapmodeltohidetypecount=1\nModelToHideType[0].type=floor\nModelToHideType[0].count=1\n";
    // Without both corners the segment width is still read, but slots, built traps and models to
    // hide are skipped whatever their counts say.
    const C2MapData without = ReadOk(slots);
    EXPECT_FLOAT_EQ(without.trapnetSegmentWidth, 33.0f);
    EXPECT_EQ(without.trapslots.GetCount(), 0);
    EXPECT_EQ(without.ModelToHideType.GetCount(), 0);
    EXPECT_EQ(without.BuiltTrap.GetCount(), 0);

    const C2MapData with = ReadOk((std::string(slots) + "trapnetBottomRight=20;80\n").c_str());
    // The corners are put in order for each axis: the smaller x of 100 and 20 and the smaller y of
    // 50 and 80 give (20, 50).
    EXPECT_EQ(with.trapnetTopLeft, D3DXVECTOR2(20.0f, 50.0f));
    EXPECT_EQ(with.trapslots.Get(1).GetCount(), 1);
    ASSERT_EQ(with.BuiltTrap.GetCount(), 1);
    // The built trap has a count but no keys of its own, so it is created without a slot.
    EXPECT_EQ(with.BuiltTrap[0].slot.x, C2BuiltTrapData::kNoSlot);
    EXPECT_EQ(with.ModelToHideType.Get(TRAP_POSITION_FLOOR).GetCount(), 1);
    EXPECT_EQ(with.ModelToHideType.Get(TRAP_POSITION_FLOOR)[0], 0u); // an absent name hashes to 0
}

TEST(C2MapDataCfg, TrapEntriesShareListsAndKeysAreCaseExact)
{
    const C2MapData map = ReadOk(
        "trapnetTopLeft=0;0\ntrapnetBottomRight=10;10\ntrappositionCount=4\n"
        "Trap[0].Type=7\nTrap[0].slotcount=1\nTrap[0].Slot[0].position=1;1\nTrap[0].Slot[0].directions=257\n"
        "Trap[1].Type=7\nTrap[1].slotcount=2\nTrap[1].Slot[0].position=2;2\nTrap[1].Slot[1].position=3\n"
        "trap[2].Type=9\nTrap[3].type=8\nTrap[3].slotcount=1\nTrap[3].Slot[0].position=4;4\n"
        "trapmodeltohidetypecount=3\nModelToHideType[0].type=Column\nModelToHideType[0].count=1\n"
        "ModelToHideType[0].ModelName[0]=A\nModelToHideType[1].type=column\nModelToHideType[1].count=1\n"
        "ModelToHideType[1].ModelName[0]=B\nModelToHideType[2].type=roof\nModelToHideType[2].count=1\n");
    // Entries of the same type add to one list: one slot from entry 0 and one from entry 1. The
    // second slot of entry 1 has the position "3", which is not a pair, so it is left out.
    // Directions of 257 keep only 257 - 256 = 1.
    const A2Array<C2TrapSlotData>& seven = map.trapslots.Get(7);
    ASSERT_EQ(seven.GetCount(), 2);
    EXPECT_EQ(seven[0].position.x, 1);
    EXPECT_EQ(seven[0].directions, 1); // low 8 bits
    EXPECT_EQ(seven[1].position.x, 2);
    EXPECT_FALSE(map.trapslots.Contains(9)); // lower-case "trap[" is not read
    // "type" is not "Type": the entry's slots go to the list of type 0.
    EXPECT_EQ(map.trapslots.Get(0).GetCount(), 1);
    // The type word ignores case, so "Column" and "column" meet in one list, but here the later
    // entry replaces the earlier one instead of adding to it. The word "roof" is no known type and
    // makes no list.
    ASSERT_EQ(map.ModelToHideType.GetCount(), 1);
    ASSERT_EQ(map.ModelToHideType.Get(TRAP_POSITION_COLUMN).GetCount(), 1);
    EXPECT_EQ(map.ModelToHideType.Get(TRAP_POSITION_COLUMN)[0], HashName(u"B"));
}

// The unknown word "dance" drops its entry together with its param, and entry 2 is dropped for
// having no type at all. The kept entries close up, so interaction[3] of the file becomes index 1.
TEST(C2MapDataCfg, InteractionsSkipWordsThatAreNoKeyword)
{
    const C2MapData map = ReadOk("npccount=1\nnpc[0].interactioncount=4\nnpc[0].interaction[0].type=Talk\n"
                                 "npc[0].interaction[0].param=hello\nnpc[0].interaction[1].type=dance\n"
                                 "npc[0].interaction[1].param=lost\nnpc[0].interaction[3].type=shop\n"
                                 "npc[0].interaction[3].active=0\n");
    const A2Array<C2InteractionData>& list = map.npc[0].interaction;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0].type, 6);
    EXPECT_TRUE(list[0].param.Equals(u"hello"));
    EXPECT_TRUE(list[0].autoselect);
    EXPECT_FALSE(list[0].conversationstate);
    EXPECT_EQ(list[1].type, 8);
    EXPECT_FALSE(list[1].active);
}

// A single position that is not empty wins over the list, so the second object keeps (5, 6) and
// ignores (7, 8). An empty one counts as not given, and the first object then takes its two listed
// points.
TEST(C2MapDataCfg, InteractPositionsSingleOrListed)
{
    const C2MapData listed = ReadOk("interactableobjects=2\ninteractableobject[0].interactposition=\n"
                                    "interactableobject[0].interactpositionCount=2\n"
                                    "interactableobject[0].interactposition[0]=1;2\n"
                                    "interactableobject[0].interactposition[1]=3;4\n"
                                    "interactableobject[1].interactposition=5;6\n"
                                    "interactableobject[1].interactpositionCount=1\n"
                                    "interactableobject[1].interactposition[0]=7;8\n");
    ASSERT_EQ(listed.interactableobject[0].interactposition.GetCount(), 2);
    EXPECT_EQ(listed.interactableobject[0].interactposition[1], D3DXVECTOR2(3.0f, 4.0f));
    ASSERT_EQ(listed.interactableobject[1].interactposition.GetCount(), 1);
    EXPECT_EQ(listed.interactableobject[1].interactposition[0], D3DXVECTOR2(5.0f, 6.0f));
    EXPECT_TRUE(listed.interactableobject[1].Obstacle_eVagy);
    EXPECT_FLOAT_EQ(listed.interactableobject[1].BBScale, 1.0f);
}

// Neither line sets the field: the spaces around '=' are not trimmed away from the key, and key
// names are compared with their case.
TEST(C2MapDataCfg, KeysAreExact)
{
    const C2MapData map = ReadOk("weathertype = rain\nWeathertype=snow\nterrainpath=a\nterrainpath=b\n");
    EXPECT_EQ(map.weathertype.GetLength(), 0);
    EXPECT_TRUE(map.terrainpath.Equals(u"b")); // the later line wins
}

TEST(C2MapDataCfg, HashKindsAndSoldierFlags)
{
    const C2MapData map = ReadOk("entrancecount=1\nentrance[0].requireditem=Old_Key\ndoorcount=1\n"
                                 "door[0].requireditem=Old_Key\nplayercount=1\nplayer[0].soldiercount=3\n"
                                 "player[0].soldier[0].aigangindex=1\nplayer[0].soldier[1].uncontrollable=yes\n"
                                 "player[0].soldier[2].aigangindex=0\nplayer[0].enemycount=2\nplayer[0].enemy[1]=0\n");
    // The same item text is hashed in two ways: an entrance uses the lower-cased name key, a door
    // the hash of the text as written. Code that compares the two fields must not expect equal
    // numbers.
    EXPECT_EQ(map.entrance[0].requireditem, NameKey(u"old_key"));
    EXPECT_EQ(map.door[0].requireditem, HashName(u"Old_Key"));
    EXPECT_EQ(map.entrance[0].interactposition, D3DXVECTOR2(FLT_MAX, FLT_MAX));
    // Soldiers are sorted by gang index after reading, so the file's order 1, none, 0 becomes -1,
    // 0, 1. The uncontrollable soldier, second in the file, is therefore at index 0 with its two
    // flags.
    const A2Array<C2SoldierData>& soldiers = map.player[0].soldier;
    EXPECT_EQ(soldiers[0].aigangindex, -1);
    ASSERT_EQ(soldiers[0].flags.GetCount(), 2);
    EXPECT_EQ(soldiers[0].flags[0], 16u);
    EXPECT_EQ(soldiers[0].flags[1], 5u);
    EXPECT_EQ(soldiers[1].aigangindex, 0);
    EXPECT_EQ(soldiers[2].aigangindex, 1);
    EXPECT_TRUE(soldiers.IsSorted());
    ASSERT_EQ(map.player[0].enemy.GetCount(), 2);
    // The count asks for two enemies but only the second has a key; the gap is filled with -1,
    // since 0 is a valid value.
    EXPECT_EQ(map.player[0].enemy[0], -1);
    EXPECT_EQ(map.player[0].enemy[1], 0);
}

// The name runs from the last backslash to the first dot after it, so "Village.v2.cfg" gives
// "Village". A forward slash does not end a folder here and stays in the name.
TEST(C2MapDataCfg, NameComesFromTheFileName)
{
    struct Case { const char16_t* path; const char16_t* name; };
    const Case cases[] = {{u"Cfg\\Map\\Village.cfg", u"Village"},
                          {u"Cfg\\Map\\Village.v2.cfg", u"Village"},
                          {u"Village", u"Village"},
                          {u"a/b.cfg", u"a/b"}};
    for (const Case& c : cases)
    {
        C2MapData map;
        // One key is needed, because a text without any key is refused.
        ASSERT_TRUE(Read("x=1\n", map, c.path));
        EXPECT_TRUE(map.name.Equals(c.name));
    }
}

TEST(C2MapDataCfg, RefusedFilesLeaveTheRecordUntouched)
{
    // The reasons fall into three groups: no key at all, counts too large to allocate for, and
    // names that could lead outside the data folder. The count limit also covers nested lists, as
    // the npc case shows, and the path check reaches into list entries such as an object's model.
    const char* refused[] = {
        "",                                        // no key
        "# only a comment\n",
        "playercount=2147483647\n",                // more entries than any file may ask for
        "npccount=200000\nnpc[0].interactioncount=200000\n",
        "terrainpath=..\\..\\etc\\passwd\n",        // names that become paths stay inside
        "minimapname=C:\\x.tga\n",
        "objecttypecount=1\nobjecttype[0].model=/abs\nobjecttype[0].instancecount=1\n",
    };
    for (const char* text : refused)
    {
        // The loader must refuse before it changes the record; a name or a player list set early
        // would show up here.
        C2MapData map;
        map.weathertype = u"kept";
        EXPECT_FALSE(Read(text, map)) << text;
        EXPECT_TRUE(map.weathertype.Equals(u"kept"));
        EXPECT_EQ(map.name.GetLength(), 0);
        EXPECT_EQ(map.player.GetCount(), 0);
    }
}

TEST(C2MapDataCfg, SampleMapFiles)
{
    // Positions and orientations of waypoints are separate lists and may differ in length, as the
    // critter's two and one show.
    C2MapData village;
    ASSERT_TRUE(village.LoadFromCfg(C2String(GAME_SOURCE_DIR "\\data\\Cfg\\Map\\Millbrook.cfg")));
    EXPECT_TRUE(village.name.Equals(u"Millbrook"));
    ASSERT_EQ(village.player.GetCount(), 2);
    EXPECT_EQ(village.player[1].soldier[0].aigangindex, -1);
    EXPECT_EQ(village.player[1].soldier[0].loot.GetCount(), 2);
    EXPECT_EQ(village.npc[1].interaction[0].type, 30);
    EXPECT_EQ(village.shrine[0].effecttype, 1);
    EXPECT_EQ(village.object.GetCount(), 2);
    EXPECT_EQ(village.critter[0].waypointposition.GetCount(), 2);
    EXPECT_EQ(village.critter[0].waypointorient.GetCount(), 1);
    EXPECT_EQ(village.checkpoint.GetCount(), 1);
    EXPECT_EQ(village.interactableobject[0].interactposition.GetCount(), 2);

    C2MapData lair;
    ASSERT_TRUE(lair.LoadFromCfg(C2String(GAME_SOURCE_DIR "\\data\\Cfg\\Map\\HeroLair.cfg")));
    EXPECT_EQ(lair.trapnetTopLeft, D3DXVECTOR2(0.0f, 0.0f));
    EXPECT_EQ(lair.trapslots.Get(1).GetCount(), 2);
    EXPECT_EQ(lair.ModelToHideType.Get(TRAP_POSITION_COLUMN).GetCount(), 2);
    // The first index is the wave and the second the group in it; soldier types are stored as
    // lower-cased name keys.
    ASSERT_EQ(lair.SiegeWave.GetCount(), 2);
    EXPECT_EQ(lair.SiegeWave[1][0].Soldier.GetCount(), 2);
    EXPECT_EQ(lair.SiegeWave[1][0].Soldier[1].soldiertype, NameKey(u"goblin_shaman"));
    EXPECT_EQ(lair.SiegeWave[1][1].SpawnTimeAfterWaveMSec, 20000u);
    EXPECT_EQ(lair.SiegeWay[0].GetCount(), 3);

    // A file that cannot be found makes the load return false, like a refused text.
    C2MapData missing;
    EXPECT_FALSE(missing.LoadFromCfg(C2String(GAME_SOURCE_DIR "\\data\\Cfg\\Map\\NoSuchMap.cfg")));
}
