// The profile's map descriptions: keys by map path, reading on demand from the
// map folder and its subfolders, stored states applied, replaced and forgotten,
// and map paths that would lead out of the map folder refused.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{
// A base directory of its own with a few map files below "Cfg\Map\".
class MapDescriptions : public ::testing::Test
{
protected:
    // The members, profile included, are built before this body runs, so savedBase still receives
    // the old directory, and the profile comes into being under it; only what the profile reads
    // later comes from the temporary folder.
    MapDescriptions() : savedBase(GetBaseDirectory())
    {
        GetBaseDirectory() = temp.GamePath(u"");
        PutMap("Map", "localplayer=0\n");
        // This file has one waypoint and the top "Map" has none, so the waypoint count tells the
        // tests which of the two was read, or whether a state without waypoints answered instead
        // of a file.
        PutMap("a/Map", "localplayer=0\nwaypointcount=1\nwaypoint[0].instanceid=gate\n");
        PutMap("a/b/c", "localplayer=0\n");
        PutMap("sub/Deep", "localplayer=0\n");
        // Lies one level above the map folder, exactly where "..\Secret" leads. Because the file
        // exists and has the same content as a good map, a refusal cannot be confused with a
        // missing or broken file.
        temp.WriteFile("Cfg/Secret.cfg", "localplayer=0\n");
    }
    // The core goes first, while the temporary base directory is still set. The members follow
    // after this body in reverse order: profile, savedBase, then temp.
    ~MapDescriptions() override
    {
        CMainCore::DestroyInstance();
        GetBaseDirectory() = savedBase;
    }

    // The path is relative to the map folder, with forward slashes and no extension; the look-ups
    // name the same file with backslashes, so "a/Map" here is "a\Map" there.
    void PutMap(const std::string& path, const std::string& text) const
    {
        temp.WriteFile("Cfg/Map/" + path + ".cfg", text);
    }

    // A state of a map, as a capture would hand it over.
    static C2MapData* State(const char16_t* name)
    {
        // Allocated on the heap because the tests pass it to SetMapState and never delete it
        // themselves.
        auto* state = new C2MapData();
        state->name = name;
        return state;
    }

    // A battle core whose loaded description is a map of that name.
    CGLBattleCore* LoadInBattle(const char16_t* name)
    {
        CMainCore* core = CMainCore::GetInstance(true);
        auto* battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        // A local that is gone when this helper returns, so the battle core must take a copy and
        // not keep the address.
        C2MapData loaded;
        loaded.name = name;
        battle->SetMapDescription(&loaded);
        return battle;
    }

    // Declared before the profile, so the folder outlives it.
    TempFolder temp;
    C2String savedBase;
    CCharacterProfile profile;
};
} // namespace

TEST_F(MapDescriptions, AStoredRecordIsFoundByWhatFollowsThePathsFirstBackslash)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* storedName;
        bool found;
    };
    const Case cases[] = {
        {u"a\\Map", u"Map", true},     // key "map"
        {u"Map", u"MAP", true},        // no backslash: the whole path
        {u"a\\b\\c", u"b\\c", true},   // everything after the first one
        {u"a\\b\\c", u"c", false},     // not the name alone
        {u"Map", u"other", false},
    };
    for (size_t row = 0; row < std::size(cases); ++row)
    {
        const Case& c = cases[row];
        // Drops the record of the row before, so that a hit can only come from the state stored in
        // this row.
        profile.ClearMapStates();
        C2MapData* state = State(c.storedName);
        profile.SetMapState(c.storedName, state);
        C2MapData* found = profile.GetMapDescription(c.path, false);
        // Compares addresses and not contents: the profile has to hand out the stored object
        // itself.
        EXPECT_EQ(found, c.found ? state : nullptr) << "row " << row;
    }
}

TEST_F(MapDescriptions, AMissingRecordIsReadOnceAndKeptUnderItsOwnName)
{
    // With false only stored records count, so the file on disk does not help yet. This has to
    // come before the reading call, which leaves a record behind.
    EXPECT_EQ(profile.GetMapDescription(u"a\\Map", false), nullptr);
    C2MapData* read = profile.GetMapDescription(u"a\\Map", true);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, C2String(u"Map"));
    ASSERT_EQ(read->waypoint.GetCount(), 1) << "the subfolder's file, not the top one";
    // The same address again shows that the second call took the stored record and did not read
    // the file anew.
    EXPECT_EQ(profile.GetMapDescription(u"a\\Map", true), read);
    // The record read through "a\Map" now answers for the bare name too, although a different file
    // "Map" lies at the top of the folder.
    EXPECT_EQ(profile.GetMapDescription(u"MAP", false), read);

    C2MapData* deep = profile.GetMapDescription(u"a\\b\\c", true);
    ASSERT_NE(deep, nullptr);
    // Asked by hash because the path "a\b\c" is looked up as "b\c" and would not show that the
    // record lies under "c".
    EXPECT_EQ(profile.GetMapDescriptionByHash(HashName(u"c"), false), deep) << "stored under its own name";
    EXPECT_EQ(profile.GetMapDescription(u"a\\NoSuchMap", true), nullptr);
}

TEST_F(MapDescriptions, PathsThatLeaveTheMapFolderAreNeverRead)
{
    // The first two both resolve to Cfg/Secret.cfg: one step up from the map folder, or into "a"
    // and two steps up. The others are an empty path, a path with a drive and one from the root.
    const char16_t* const paths[] = {u"..\\Secret", u"a\\..\\..\\Secret", u"", u"C:\\Secret", u"/etc/passwd"};
    for (size_t row = 0; row < std::size(paths); ++row)
    {
        EXPECT_EQ(profile.GetMapDescription(paths[row], true), nullptr) << "row " << row;
        C2MapData out;
        // The copying read is a second way to the files and has to refuse the same paths.
        EXPECT_FALSE(profile.ReadMapDescription(paths[row], out)) << "row " << row;
    }
}

TEST_F(MapDescriptions, TheLookUpByHashFindsFilesInSubfoldersAndRecordsByTheirKey)
{
    EXPECT_EQ(profile.GetMapDescriptionByHash(HashName(u"sub\\deep"), false), nullptr);
    // A hash cannot be turned back into a path, so the file is found by its path's hash, taken
    // relative to the map folder, without extension and regardless of case: "sub/Deep.cfg" answers
    // to "sub\deep".
    C2MapData* deep = profile.GetMapDescriptionByHash(HashName(u"sub\\deep"), true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->name, C2String(u"Deep"));
    // Once read, the record also answers to the hash of its own name, without the folder.
    EXPECT_EQ(profile.GetMapDescriptionByHash(HashName(u"deep"), false), deep);
    EXPECT_EQ(profile.GetMapDescriptionByHash(HashName(u"nowhere"), true), nullptr);

    // A file added after the folder was listed is found.
    PutMap("sub/Later", "localplayer=0\n");
    // The searches above have already gone through the folder, so a list of files kept from then
    // would lack this one.
    C2MapData* later = profile.GetMapDescriptionByHash(HashName(u"sub\\later"), true);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->name, C2String(u"Later"));

    // A file that names its map but cannot be read ends the search.
    PutMap("Broken", "");
    EXPECT_EQ(profile.GetMapDescriptionByHash(HashName(u"broken"), true), nullptr);
}

TEST_F(MapDescriptions, TheLoadedMapIsTheBattleCoresDescription)
{
    CGLBattleCore* battle = LoadInBattle(u"Map");
    // Differs from the look-ups below only in case. The path names the map in play, while the
    // battle core holds its description.
    profile.SetCurrentMapPath(u"a\\MAP");
    const C2MapData* loaded = battle->GetMapDescription();
    // Nothing was stored and reading is off, so the only possible source is the battle core, and
    // the address proves it.
    EXPECT_EQ(profile.GetMapDescription(u"A\\map", false), loaded);
    EXPECT_EQ(profile.GetMapDescriptionByHash(HashName(u"a\\map"), false), loaded);
    C2MapData copy;
    ASSERT_TRUE(profile.ReadMapDescription(u"a\\map", copy));
    EXPECT_EQ(copy.name, C2String(u"Map"));
    // The file "a/Map" would give 1 waypoint; the description set in LoadInBattle has none.
    EXPECT_EQ(copy.waypoint.GetCount(), 0) << "the loaded one, not the file";
}

TEST_F(MapDescriptions, ReadingCopiesAndStoresNothing)
{
    C2MapData first, second;
    ASSERT_TRUE(profile.ReadMapDescription(u"a\\Map", first));
    ASSERT_TRUE(profile.ReadMapDescription(u"a\\Map", second));
    EXPECT_EQ(first.waypoint.GetCount(), 1);
    // Two successful reads have left no record, neither under the path nor under the map's own
    // name, which share the key "map".
    EXPECT_EQ(profile.GetMapDescription(u"Map", false), nullptr);

    C2MapData* state = State(u"Map");
    // The explored cell marks the state just as the waypoint marks the file: 1 cell and 0
    // waypoints mean that the state was copied.
    state->exploredcells.Add(7);
    profile.SetMapState(u"a\\Map", state);
    // Under the key of every other look-up: what follows the first backslash.
    for (const char16_t* path : {u"MAP", u"a\\Map", u"Other\\map"})
    {
        // There is no folder "Other" on disk, so that row can only succeed through the stored
        // record.
        C2MapData stored;
        ASSERT_TRUE(profile.ReadMapDescription(path, stored)) << C2String(path).GetNarrow();
        EXPECT_EQ(stored.exploredcells.GetCount(), 1) << C2String(path).GetNarrow();
        EXPECT_EQ(stored.waypoint.GetCount(), 0) << "the state, not the file";
        // The copy went into "stored"; the record itself is still the object that was handed in.
        EXPECT_EQ(profile.GetMapDescription(path, false), state);
    }
}

TEST_F(MapDescriptions, AStoredStateIsAppliedUntilAResetForgetsIt)
{
    C2MapData* state = State(u"Map");
    state->exploredcells.Add(3);
    profile.SetMapState(u"Map", state);

    C2MapData fresh;
    fresh.name = u"MAP";
    // Only the name is set in the fresh description, and it is enough to find the state, in any
    // case.
    profile.ApplySavedMapState(fresh);
    ASSERT_EQ(fresh.exploredcells.GetCount(), 1);
    EXPECT_EQ(fresh.exploredcells[0], 3);
    EXPECT_EQ(profile.GetMapDescription(u"Map", false), state) << "the state stays stored";

    // The request works once: the next apply leaves the description as it is, drops the stored
    // record and clears the flag.
    profile.SetResetNextMapState(true);
    C2MapData again;
    again.name = u"Map";
    profile.ApplySavedMapState(again);
    EXPECT_EQ(again.exploredcells.GetCount(), 0);
    EXPECT_FALSE(profile.GetResetNextMapState());
    EXPECT_EQ(profile.GetMapDescription(u"Map", false), nullptr);
    // With the flag cleared again, an empty result now means that the state is gone and was not
    // merely skipped.
    profile.ApplySavedMapState(again);
    EXPECT_EQ(again.exploredcells.GetCount(), 0);
}

TEST_F(MapDescriptions, ANewStateKeepsTheStoredLootAndReachesTheLoadedMap)
{
    CGLBattleCore* battle = LoadInBattle(u"Map");
    C2MapData* first = State(u"Map");
    // Only the first state has loot, so any loot found in the second one must have been carried
    // over.
    first->lootobjects.Add(C2LootData());
    first->lootobjects.Add(C2LootData());
    profile.SetMapState(u"a\\Map", first);
    EXPECT_EQ(battle->GetMapDescription()->lootobjects.GetCount(), 0) << "the path is not the loaded name";

    C2MapData* second = State(u"Map");
    second->exploredcells.Add(1);
    // This path equals the loaded map's name apart from case, so the state goes to the battle core
    // as well as into the store.
    profile.SetMapState(u"map", second);
    EXPECT_EQ(second->lootobjects.GetCount(), 2) << "the loot recorded before survives";
    EXPECT_EQ(profile.GetMapDescription(u"Map", false), second);
    const C2MapData* loaded = battle->GetMapDescription();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, second) << "the battle core holds a copy";
    EXPECT_EQ(loaded->exploredcells.GetCount(), 1);

    // Old and new record are the same object here. Freeing the old one without comparing the two
    // would leave the store with a dangling pointer.
    profile.SetMapState(u"Map", second);
    EXPECT_EQ(profile.GetMapDescription(u"Map", false), second) << "a state handed back stays alive";
    // A null state removes the record; "x\Map" has the key "map", so the folder does not matter.
    profile.SetMapState(u"x\\Map", nullptr);
    EXPECT_EQ(profile.GetMapDescription(u"Map", false), nullptr);
}

TEST_F(MapDescriptions, TheRevisionMovesWheneverAStoredRecordMayHaveChanged)
{
    CGLBattleCore* battle = LoadInBattle(u"Loaded");
    // Makes "Loaded" the map in play, so that asking for it is answered by the battle core and
    // touches no stored record.
    profile.SetCurrentMapPath(u"Loaded");
    profile.SetMapState(u"Vale", State(u"Vale"));
    struct Case
    {
        const char* what;
        void (*step)(CCharacterProfile&);
        bool moves;
    };
    // The rows run in order on one profile and build on each other: "read and stored" adds "Map",
    // which "dropped" then removes, and "all dropped" comes last because it takes "Vale" away.
    // Handing out a stored record counts as a change, since the caller gets a pointer it may write
    // through.
    const Case cases[] = {
        {"looked up to read", [](CCharacterProfile& p) { p.FindMapDescription(u"Vale"); }, false},
        {"copied", [](CCharacterProfile& p) { C2MapData copy; p.ReadMapDescription(u"Vale", copy); }, false},
        {"the loaded map handed out", [](CCharacterProfile& p) { p.GetMapDescription(u"Loaded", false); }, false},
        {"a missing one asked for", [](CCharacterProfile& p) { p.GetMapDescription(u"None", false); }, false},
        {"handed out", [](CCharacterProfile& p) { p.GetMapDescription(u"vale", false); }, true},
        {"handed out by hash", [](CCharacterProfile& p) { p.GetMapDescriptionByHash(HashName(u"vale"), false); }, true},
        {"read and stored", [](CCharacterProfile& p) { p.GetMapDescription(u"Map", true); }, true},
        {"replaced", [](CCharacterProfile& p) { p.SetMapState(u"Vale", State(u"Vale")); }, true},
        {"dropped", [](CCharacterProfile& p) { p.SetMapState(u"Map", nullptr); }, true},
        {"all dropped", [](CCharacterProfile& p) { p.ClearMapStates(); }, true},
    };
    for (const Case& c : cases)
    {
        const uint64_t before = profile.GetMapDescriptionsRevision();
        c.step(profile);
        // Only whether the number differs matters, not by how much.
        EXPECT_EQ(profile.GetMapDescriptionsRevision() != before, c.moves) << c.what;
    }
    // The last row cleared every stored record, yet the loaded map is still found, because it
    // lives in the battle core.
    EXPECT_EQ(profile.FindMapDescription(u"loaded"), battle->GetMapDescription());
    // A profile made later never repeats a revision of another.
    CCharacterProfile other;
    EXPECT_NE(other.GetMapDescriptionsRevision(), profile.GetMapDescriptionsRevision());
}
