/*
 * Checks how a character profile is written to and read from save files: which versions load, what
 * a failed load leaves alone, which names are refused, and how backups, scenario saves, automatic
 * saves and exports behave. Most tests build a game state with a telltale gold amount, serialize
 * it through an archive or the profile, and read the file back to see which save it holds. The
 * fixture gives each test its own folder, a fresh core and profile, and a clock that moves only
 * when told. Tests put files on disk directly when the profile's own saving would not produce
 * them, such as old versions or damaged bytes.
 */
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The sink receives ownership of each command, so it has to delete it even though nothing is
// rendered here.
void DropSaveTestRenderCommand(CCoreThreadInterchangeData* command) { delete command; }

// A campaign state whose gold tells its saves apart.
C2GameStateData* SaveTestState(const char16_t* name, int32_t gold)
{
    // The callers hand this object to a profile and do not delete it themselves.
    auto* state = new C2GameStateData();
    state->characterName = name;
    state->gold = gold;
    state->currentMap = u"Village";
    return state;
}

C2MapData* SaveTestMap(const char16_t* name)
{
    auto* description = new C2MapData();
    description->name = name;
    return description;
}

// The profile's save body at a version.
std::vector<uint8_t> SaveTestBodyBytes(CCharacterProfile& profile, uint32_t version = C2Archive::CurrentVersion)
{
    C2Archive archive;
    archive.RewindForStore();
    // The version has to be set before Serialize, because it decides the layout of the body: below
    // 662, for example, the return point comes after the map descriptions.
    archive.SetVersion(version);
    profile.Serialize(archive);
    return ArchiveBytes(archive);
}

// The bytes of a save file of the profile: header, compression byte, body.
std::vector<uint8_t> SaveTestFileBytes(CCharacterProfile& profile, uint32_t version)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.SetVersion(version);
    profile.Serialize(archive);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    // SaveToMemory allocates the block and leaves it to the caller, so the bytes are copied out
    // before the block is deleted.
    std::vector<uint8_t> bytes(block, block + length);
    delete[] block;
    return bytes;
}

std::filesystem::path SaveTestOnDisk(const C2String& gamePath) { return platform::ResolvePath(ViewOf(gamePath)); }

void SaveTestPutFile(const C2String& gamePath, const std::vector<uint8_t>& bytes)
{
    // An output stream does not create missing folders, and a test may put a file here before the
    // profile has saved anything. An existing file of the same name is overwritten whole.
    std::filesystem::create_directories(SaveTestOnDisk(gamePath).parent_path());
    std::ofstream out(SaveTestOnDisk(gamePath), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The campaign state of a save file, or nothing when it does not read.
std::optional<C2GameStateData> SaveTestStateInFile(const C2String& gamePath)
{
    C2Archive archive;
    C2GameStateData state;
    // A file that cannot be opened and one whose state cannot be read give the same empty result.
    if (!archive.OpenRead(gamePath, false) || !state.Load(archive))
        return std::nullopt;
    return state;
}

int32_t SaveTestGoldInFile(const C2String& gamePath)
{
    const std::optional<C2GameStateData> state = SaveTestStateInFile(gamePath);
    // The tests save only positive gold, so -1 cannot be mistaken for a saved amount and makes a
    // missing or unreadable file show up in the comparison.
    return state ? state->gold : -1;
}
} // namespace

// A main core with a profile, the documents folder and the settings in a
// folder of the test's own, and a clock the test moves.
class SaveGamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CEventHandler::ClearAll();
        // The value is copied before setenv replaces it, since the pointer from getenv need not
        // survive that. An unset HOME leaves m_OldHome empty, which TearDown tells apart from a
        // HOME set to an empty string.
        if (const char* home = std::getenv("HOME"))
            m_OldHome = home;
        setenv("HOME", m_Folder.Root().c_str(), 1);
        C2Options::SetRenderCommandSink(&DropSaveTestRenderCommand);
        // Options left from an earlier test are dropped once HOME points to this test's folder,
        // and before the core is created.
        DeleteOptionsInstance();
        platform::SetClockSource(&m_Clock);
        core = CMainCore::GetInstance(true);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
    }

    void TearDown() override
    {
        // The core goes first, while the options, the sink, the clock and the test's HOME are
        // still in place for its destruction.
        CMainCore::DestroyInstance();
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        // The clock is a member of the fixture, so the platform must let go of it before the
        // fixture is destroyed.
        platform::SetClockSource(nullptr);
        if (m_OldHome)
            setenv("HOME", m_OldHome->c_str(), 1);
        else
            unsetenv("HOME");
        CEventHandler::ClearAll();
        C2ConstArray::RegisterGameConstants();
    }

    // A character whose level has been applied, so that it may be saved.
    void PlayCharacter(C2GameStateData* state)
    {
        // The profile keeps this very object, so a test can go on changing the gold through its
        // own pointer and the next save writes the new amount.
        profile->SetGameState(state);
        profile->ApplySaveData();
    }

    static C2String SavePath(const char16_t* file) { return CCharacterProfile::GetSaveFolder() + file; }

    // Declared before the registry file that is built from it, and therefore destroyed after it.
    TempFolder m_Folder;
    ScopedRegistryFile m_Registry{m_Folder};
    std::optional<std::string> m_OldHome;
    platform::SteppedClock m_Clock{1000000};
    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr;
};

TEST_F(SaveGamesTest, SaveVersionsOutsideTheWindowAreRefused)
{
    struct Case
    {
        uint32_t version;
        bool loads;
    };
    // The pairs 645/646 and 721/722 are the two edges of the accepted range; 661/662 stand on
    // either side of the change in layout.
    const Case cases[] = {{645, false}, {646, true}, {661, true}, {662, true}, {721, true}, {722, false}};
    for (const Case& c : cases)
    {
        CCharacterProfile source;
        C2GameStateData* state = SaveTestState(u"Versions", 7);
        state->returnPoint.reset(new C2ReturnPoint());
        state->returnPoint->mapName = u"Forest";
        state->returnPoint->position = D3DXVECTOR2(1.0f, 2.0f);
        state->saveTime.wYear = 2026;
        state->saveTime.wSecond = 42;
        source.SetGameState(state);
        source.SetMapState(u"Village", SaveTestMap(u"Village"));
        SaveTestPutFile(SavePath(u"Versions.sav"), SaveTestFileBytes(source, c.version));

        CCharacterProfile target;
        // LoadGame takes the bare name, without folder or extension, so "Versions" finds the file
        // written as Versions.sav.
        EXPECT_EQ(target.LoadGame(u"Versions", false), c.loads) << c.version;
        if (!c.loads)
        {
            // The target started without a state, and a refused version must not leave a half-read
            // one behind.
            EXPECT_EQ(target.GetGameState(), nullptr) << c.version;
            continue;
        }
        // Before 662 the return point and the save time follow the map descriptions.
        const C2GameStateData* loaded = target.GetGameState();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->gold, 7) << c.version;
        ASSERT_TRUE(loaded->returnPoint) << c.version;
        EXPECT_TRUE(loaded->returnPoint->mapName == u"Forest") << c.version;
        EXPECT_EQ(loaded->returnPoint->position.y, 2.0f) << c.version;
        EXPECT_EQ(loaded->saveTime.wYear, 2026) << c.version;
        EXPECT_EQ(loaded->saveTime.wSecond, 42) << c.version;
        EXPECT_NE(target.GetMapDescription(u"Village", false), nullptr) << c.version;
    }
}

TEST_F(SaveGamesTest, OldSavesOnTheLairForgetWhereTheCharactersStood)
{
    struct Case
    {
        uint32_t version;
        const char16_t* lairMap;
        bool wiped;
    };
    // Wiping needs both a version up to 715 and the lair on the village map, whatever the case of
    // its letters. Version 716 keeps the positions on the same map, and version 700 keeps them
    // when the lair map has another name.
    const Case cases[] = {
        {700, u"village", true}, {715, u"VILLAGE", true}, {716, u"village", false}, {700, u"Lair", false}};
    for (const Case& c : cases)
    {
        CCharacterProfile source;
        C2GameStateData* state = SaveTestState(u"Lair", 1);
        state->lair.lairMapName = c.lairMap;
        state->hero.position = D3DXVECTOR2(10.0f, 20.0f);
        state->hero.direction = D3DXVECTOR2(1.0f, 0.0f);
        state->companion.position = D3DXVECTOR2(30.0f, 40.0f);
        state->companion.direction = D3DXVECTOR2(0.0f, 1.0f);
        source.SetGameState(state);
        const std::vector<uint8_t> bytes = SaveTestFileBytes(source, c.version);
        C2Archive archive;
        ASSERT_TRUE(archive.LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));

        CCharacterProfile target;
        ASSERT_TRUE(target.LoadFromArchive(archive)) << c.version;
        const C2GameStateData& loaded = *target.GetGameState();
        // FLT_MAX in a coordinate stands for no known position. The hero saved at (10, 20) comes
        // back with FLT_MAX in both coordinates when wiped, and its direction (1, 0) becomes zero.
        EXPECT_EQ(loaded.hero.position.x == FLT_MAX && loaded.hero.position.y == FLT_MAX, c.wiped) << c.version;
        EXPECT_EQ(loaded.companion.position.x == FLT_MAX, c.wiped) << c.version;
        EXPECT_EQ(loaded.hero.direction.x, c.wiped ? 0.0f : 1.0f) << c.version;
        EXPECT_EQ(loaded.companion.direction.y, c.wiped ? 0.0f : 1.0f) << c.version;
    }
}

TEST_F(SaveGamesTest, AFailedLoadChangesNothing)
{
    // The profile holds a cloud character; nothing of it may change.
    C2GameStateData* kept = SaveTestState(u"Keeper", 5);
    kept->cloudSave = true;
    profile->SetGameState(kept);
    profile->LoadedFromCloud = true;
    profile->SetMapState(u"Village", SaveTestMap(u"Village"));
    // A snapshot of the whole serialized body, so that a change to any saved field or map
    // description shows up, not just to those a test would name.
    const std::vector<uint8_t> before = SaveTestBodyBytes(*profile);

    CCharacterProfile good;
    good.SetGameState(SaveTestState(u"Bad", 9));
    const std::vector<uint8_t> valid = SaveTestFileBytes(good, C2Archive::CurrentVersion);
    // The count of map descriptions takes the last four bytes, so cutting three ends the file in
    // the middle of that number.
    std::vector<uint8_t> truncated(valid.begin(), valid.end() - 3);
    // A body without map descriptions ends with their count.
    std::vector<uint8_t> countPastTheEnd = valid;
    // The count is stored with its low byte first and was zero, so E8 03 00 00 now announces 1000
    // map descriptions with no bytes behind them.
    countPastTheEnd[countPastTheEnd.size() - 4] = 0xE8;
    countPastTheEnd[countPastTheEnd.size() - 3] = 0x03;
    // The flag is set for this one file and cleared again, so that the version 722 file below
    // differs from the valid one in its version alone.
    good.GetGameState()->cloudSave = true;
    const std::vector<uint8_t> cloudOnDisk = SaveTestFileBytes(good, C2Archive::CurrentVersion);
    good.GetGameState()->cloudSave = false;
    const std::vector<uint8_t> tooNew = SaveTestFileBytes(good, 722);

    struct Case
    {
        const char* what;
        // A reference, so the byte vectors above must outlive the table.
        const std::vector<uint8_t>& bytes;
    };
    const Case cases[] = {{"truncated", truncated},
                          {"version 722", tooNew},
                          {"cloud save read from disk", cloudOnDisk},
                          {"map count past the end", countPastTheEnd}};
    for (const Case& c : cases)
    {
        SaveTestPutFile(SavePath(u"Bad.sav"), c.bytes);
        EXPECT_FALSE(profile->LoadGame(u"Bad", false)) << c.what;
        EXPECT_EQ(SaveTestBodyBytes(*profile), before) << c.what;
        // Equal bytes could also come from a replaced copy, so the pointer is compared too.
        EXPECT_EQ(profile->GetGameState(), kept) << c.what;
        EXPECT_TRUE(profile->LoadedFromCloud) << c.what;
    }
    // The same file whole loads, and takes the storage it was read from.
    SaveTestPutFile(SavePath(u"Bad.sav"), valid);
    // The lower-case name also shows that the file is found regardless of case. The load replaces
    // the old state, so the pointer kept must not be used from here on.
    EXPECT_TRUE(profile->LoadGame(u"bad", false));
    EXPECT_EQ(profile->GetGameState()->gold, 9);
    EXPECT_FALSE(profile->LoadedFromCloud);
}

TEST_F(SaveGamesTest, UnsafeSaveNamesAreRefused)
{
    struct Case
    {
        const char16_t* name;
        bool safe;
    };
    // Refused are the parent folder, both kinds of separator, a drive prefix, the empty name and
    // the cloud prefix; a space inside a name is allowed.
    const Case cases[] = {{u"Zad Kelmoth", true}, {u"..", false},       {u"a\\b", false}, {u"a/b", false},
                          {u"C:x", false},        {u"", false},         {u"Steam:\\x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CCharacterProfile::IsSafeSaveName(c.name), c.safe) << C2String(c.name).GetNarrow();

    // A character whose name holds a separator is not saved beside the folder.
    PlayCharacter(SaveTestState(u"..\\..\\Escape", 1));
    // With an empty path the file name comes from the character's name, which is how the
    // separators get in.
    EXPECT_FALSE(profile->SaveCurrentGame(C2String(), true));
    EXPECT_FALSE(profile->LoadGame(u"..\\Escape", false));
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Root() / "Documents" / "Escape.sav"));
}

TEST_F(SaveGamesTest, ThreeSavesRotateTwoBackups)
{
    C2GameStateData* state = SaveTestState(u"X", 1);
    PlayCharacter(state);
    for (int32_t gold = 1; gold <= 3; ++gold)
    {
        state->gold = gold;
        EXPECT_TRUE(profile->SaveCurrentGame(C2String(), true)) << gold;
    }
    // The second save moves gold 1 to backup\X.sav; the third moves it on to X_2.sav and puts gold
    // 2 in its place, leaving 3 in the main file.
    EXPECT_EQ(SaveTestGoldInFile(SavePath(u"X.sav")), 3);
    EXPECT_EQ(SaveTestGoldInFile(SavePath(u"backup\\X.sav")), 2);
    EXPECT_EQ(SaveTestGoldInFile(SavePath(u"backup\\X_2.sav")), 1);

    // A given path is written as it is, without backups.
    const C2String elsewhere = m_Folder.GamePath(u"elsewhere.sav");
    state->gold = 4;
    EXPECT_TRUE(profile->SaveCurrentGame(elsewhere, true));
    EXPECT_EQ(SaveTestGoldInFile(elsewhere), 4);
    // Still 2: had the save to the given path rotated the backups, gold 3 would be here.
    EXPECT_EQ(SaveTestGoldInFile(SavePath(u"backup\\X.sav")), 2);
}

TEST_F(SaveGamesTest, ACloudCharacterGetsNoBackups)
{
    C2GameStateData* state = SaveTestState(u"Cloudy", 1);
    state->cloudSave = true;
    PlayCharacter(state);
    profile->LoadedFromCloud = true;
    // Without the online service the cloud cannot take it, and says so.
    EXPECT_FALSE(profile->SaveCurrentGame(C2String(), true));
    // Saved twice because a first save has no earlier file to back up; only a second one could
    // create the backup folder.
    EXPECT_FALSE(profile->SaveCurrentGame(C2String(), true));
    EXPECT_FALSE(std::filesystem::exists(SaveTestOnDisk(SavePath(u"backup"))));
    EXPECT_FALSE(std::filesystem::exists(SaveTestOnDisk(SavePath(u"Cloudy.sav"))));
    // Nor does a cloud name load without it.
    EXPECT_FALSE(profile->LoadGame(u"steam:\\Cloudy", false));
    EXPECT_TRUE(profile->LoadedFromCloud);

    // The console's save writes a local file and leaves the character in the cloud.
    const C2String copy = m_Folder.GamePath(u"copy.sav");
    EXPECT_TRUE(profile->SaveGame(copy));
    const std::optional<C2GameStateData> written = SaveTestStateInFile(copy);
    ASSERT_TRUE(written);
    // The flag has to be cleared in the file, because a save marked as a cloud save is refused
    // when read from disk.
    EXPECT_FALSE(written->cloudSave);
    EXPECT_TRUE(profile->GetGameState()->cloudSave);
    EXPECT_TRUE(profile->LoadedFromCloud);
}

TEST_F(SaveGamesTest, AScenarioSaveKeepsTheFilesCampaign)
{
    // The file holds the scenario's progress and a visited map.
    CCharacterProfile file;
    C2GameStateData* stored = SaveTestState(u"Scenarist", 1);
    stored->advanceLevel = 5;
    stored->hero.position = D3DXVECTOR2(5.0f, 5.0f);
    stored->completedQuests.Add(11);
    file.SetGameState(stored);
    file.SetMapState(u"Forest", SaveTestMap(u"Forest"));
    SaveTestPutFile(SavePath(u"Scenarist.sav"), SaveTestFileBytes(file, C2Archive::CurrentVersion));

    // From here the profile plays a scenario, so its save is merged into the character's existing
    // file instead of replacing the campaign there.
    profile->SetQuestFolder(u"Scenario\\Test", false);
    C2GameStateData* playing = SaveTestState(u"Scenarist", 999);
    playing->hero.unitType = 77;
    playing->hero.position = D3DXVECTOR2(9.0f, 9.0f);
    playing->completedQuests.Add(12);
    PlayCharacter(playing);
    EXPECT_TRUE(profile->SaveCurrentGame(C2String(), false));

    CCharacterProfile reread;
    ASSERT_TRUE(reread.LoadGame(u"Scenarist", false));
    const C2GameStateData& result = *reread.GetGameState();
    // Gold 999 and unit type 77 come from the scenario being played; position 5 and level 5 stay
    // from the file. The quest lists are joined, so 12 follows the stored 11.
    EXPECT_EQ(result.gold, 999);
    EXPECT_EQ(result.hero.unitType, 77u);
    EXPECT_EQ(result.hero.position.x, 5.0f);
    EXPECT_EQ(result.advanceLevel, 5);
    ASSERT_EQ(result.completedQuests.GetCount(), 2);
    EXPECT_EQ(result.completedQuests[1], 12u);
    EXPECT_NE(reread.GetMapDescription(u"Forest", false), nullptr);
    // The profile itself goes on with its own campaign.
    EXPECT_EQ(profile->GetGameState(), playing);
    // The merge must not leak into the running game: the level 5 and the Forest map were read from
    // the file only to be written back.
    EXPECT_EQ(playing->advanceLevel, 0);
    EXPECT_EQ(profile->GetMapDescription(u"Forest", false), nullptr);
}

TEST_F(SaveGamesTest, AutomaticSavesKeepTheirDistance)
{
    struct Case
    {
        const char* what;
        uint32_t elapsedMs;
        float delay;
        std::vector<float> frames;
        bool saved;
    };
    // An automatic save needs at least 30000 ms since the last save. With a delay it then waits
    // for frame time to use it up: 500 - 250 - 250 reaches zero and saves, while 500 - 250 leaves
    // 250 pending.
    const Case cases[] = {{"at 29999 ms", 29999, 0.0f, {}, false},
                          {"at 30000 ms", 30000, 0.0f, {}, true},
                          {"delay 500 over 250 + 250", 30000, 500.0f, {250.0f, 250.0f}, true},
                          {"delay 500 after 250", 30000, 500.0f, {250.0f}, false}};
    C2GameStateData* state = SaveTestState(u"Auto", 0);
    PlayCharacter(state);
    for (const Case& c : cases)
    {
        state->gold = 1;
        // This ordinary save puts gold 1 in the file and restarts the distance the automatic save
        // must keep, so every case measures from here.
        ASSERT_TRUE(profile->SaveCurrentGame(C2String(), false)) << c.what;
        state->gold = 2;
        m_Clock.AdvanceMilliseconds(c.elapsedMs);
        profile->AutoSave(c.delay, false);
        // The frame lengths are passed in directly; the stepped clock does not move during them.
        for (float frame : c.frames)
            profile->UpdatePendingAutosave(frame);
        EXPECT_EQ(SaveTestGoldInFile(SavePath(u"Auto.sav")), c.saved ? 2 : 1) << c.what;
        // The last case leaves a delay pending, so it is cleared to keep one case from saving
        // during another.
        profile->PendingAutosaveDelay = 0.0f;
    }
}

TEST_F(SaveGamesTest, AnExportKeepsTheCharacterAndStartsTheCampaignAfresh)
{
    CCharacterProfile source;
    C2GameStateData* state = SaveTestState(u"Hero", 50);
    state->difficulty = 2;
    state->hero.unitType = 7;
    state->advanceLevel = 4;
    source.SetGameState(state);
    source.SetMapState(u"Village", SaveTestMap(u"Village"));
    SaveTestPutFile(SavePath(u"Hero.sav"), SaveTestFileBytes(source, C2Archive::CurrentVersion));

    // The export works from the file on disk by name; the fixture's profile has no character set
    // here.
    EXPECT_TRUE(profile->ExportGame(u"Hero"));
    CCharacterProfile exported;
    ASSERT_TRUE(exported.LoadGame(u"Hero_export", false));
    const C2GameStateData& result = *exported.GetGameState();
    EXPECT_TRUE(result.characterName == u"Hero");
    EXPECT_EQ(result.gold, 50);
    EXPECT_EQ(result.hero.unitType, 7u);
    EXPECT_EQ(result.difficulty, 2);
    // The level falls from 4 to 0 and the Village map is gone, while name, gold, unit type and
    // difficulty are carried over.
    EXPECT_EQ(result.advanceLevel, 0);
    EXPECT_EQ(exported.GetMapDescription(u"Village", false), nullptr);
    EXPECT_EQ(SaveTestGoldInFile(SavePath(u"Hero.sav")), 50) << "the exported save stays as it was";

    // A name without a file and a name that leads out of the save folder both make the export
    // return false.
    EXPECT_FALSE(profile->ExportGame(u"Missing"));
    EXPECT_FALSE(profile->ExportGame(u"..\\Hero"));
}
