// Starting a game: new characters, the quick start, the start map and the
// map's checkpoints, each test with its own game folder, documents folder and
// settings store.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/CLogger.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/gamecontrol/support/TestNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Counts the save requests: every automatic save asks event 46 first.
class CSaveRequestCounter : public CEventHandler
{
public:
    // Starts at zero for each test, since the framework builds a new fixture object every time. It
    // counts requests only, whether or not a save follows.
    int32_t requests = 0;
    void OnEvent(E2Event, uint64_t, void*) override { ++requests; }
};

// A map with a start point and two checkpoints, and one without any point.
constexpr const char* kKeepMap = "dummycount=3\n"
                                 "dummy[0].name=start\n"
                                 "dummy[0].position=100;100\n"
                                 "dummy[1].name=gate\n"
                                 "dummy[1].param=checkpoint\n"
                                 "dummy[1].position=200;100\n"
                                 "dummy[2].name=tower\n"
                                 "dummy[2].param=checkpoint\n"
                                 "dummy[2].position=300;100\n";
// Has a terrain but no dummies, so the map file can be read yet offers no place to enter.
constexpr const char* kEmptyMap = "terrainpath=Terrains\\Empty.QZR\n";

// A fixed moment without a weekday, so the wDayOfWeek of 2 that a test expects has to be worked
// out from the date. Being fixed, it also gives two saves of one state the same time stamp.
platform::LocalTime StartTestLocalTime() { return {2026, 12, 15, 1, 2, 3, 456}; }

// Builds a main core around process-wide settings: base directory, registry path, home, clock and
// event handlers. SetUp redirects them into the temporary folder before the core exists, and
// TearDown puts them back after the core is gone. The core owns the profile and the control, so
// both pointers dangle once TearDown has destroyed it.
class StartGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        // Handlers are registered globally, so one left over from an earlier test would otherwise
        // hear this test's events.
        CEventHandler::ClearAll();
        platform::SetLocalTimeSource(&StartTestLocalTime);
        // GetBaseDirectory hands out a reference, and the next line overwrites what it refers to,
        // so the old value has to be copied first.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        // Only Keep and Empty get a file. The tests use other names, such as Missing and Nowhere,
        // for maps that do not exist.
        m_folder.WriteFile("game/Cfg/Map/Keep.cfg", kKeepMap);
        m_folder.WriteFile("game/Cfg/Map/Empty.cfg", kEmptyMap);
        m_folder.MakeFolder("game/Logs"); // the main core's log, which tells where a save went
        m_savedRegistry = platform::GetRegistryFilePath();
        platform::SetRegistryFilePath((m_folder.Root() / "registry.reg").string());
        m_folder.MakeFolder("home");
        m_homeVariable.PointAt(m_folder.Root() / "home");

        // Passing true creates the core; the tests later pass false to fetch the one that already
        // stands.
        CMainCore* core = CMainCore::GetInstance(true);
        m_profile = new CCharacterProfile();
        core->SetProfile(m_profile);
        m_control = new CClientGameControl();
        // The control gets a plain pointer to a fixture member. That holds because TearDown
        // destroys the core, and the control with it, before the members go.
        m_control->SetNetwork(&m_network);
        core->SetGameControl(m_control);
        CEventHandler::Register(&m_saveRequests, static_cast<E2Event>(46));
    }
    void TearDown() override
    {
        // The counter is a member of the fixture, so the global handler list must let go of it
        // before the fixture is destroyed.
        CEventHandler::Unregister(&m_saveRequests, static_cast<E2Event>(46));
        // The core goes while the paths still point into the temporary folder, so a file it writes
        // while closing cannot land among the real ones.
        CMainCore::DestroyInstance();
        CEventHandler::ClearAll();
        platform::SetLocalTimeSource(nullptr);
        m_homeVariable.Restore();
        platform::SetRegistryFilePath(m_savedRegistry);
        GetBaseDirectory() = m_savedBase;
    }

    // Asks for the save folder at each call, because it is right only after SetUp has moved the
    // home. The name must come without its extension: "Ayla" gives Ayla.sav.
    static C2String SavePath(const char16_t* name) { return CCharacterProfile::GetSaveFolder() + name + u".sav"; }

    // Declared first and therefore destroyed last, after the members that may still refer to paths
    // inside it.
    TempFolder m_folder;
    CRecordingNetwork m_network;
    CSaveRequestCounter m_saveRequests;
    CCharacterProfile* m_profile = nullptr;  // the main core's
    CClientGameControl* m_control = nullptr; // the main core's

private:
    C2String m_savedBase;
    std::string m_savedRegistry;
    ScopedHome m_homeVariable;
};
} // namespace

TEST_F(StartGameTest, TheQuickStartTakesItsDifficultyFromTheTuningConstantAndStartsTheSavedCharacter)
{
    struct Case
    {
        int32_t constant;
        EDifficultyLevel difficulty;
    };
    // The constants 0 to 3 pick casual, normal, hard and heroic in that order. The rows with -1
    // and 4 lie just outside that range and fall back to normal.
    const Case cases[] = {
        {-1, DIFFICULTY_NORMAL}, {0, DIFFICULTY_CASUAL}, {1, DIFFICULTY_NORMAL},
        {2, DIFFICULTY_HARD},    {3, DIFFICULTY_HEROIC}, {4, DIFFICULTY_NORMAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.constant);
        m_control->Reset(); // back in the menu: no server, no users
        // Must be set before the character is created, since the difficulty is taken from the
        // constant during that call.
        C2ConstArray::SetInt(ConstId::DEFAULT_DIFFICULTY_LEVEL, c.constant);
        // Returns no result to check, so success is read from the campaign state, the save file
        // and the running server.
        m_profile->CreateQuickStartCharacter();

        const C2GameStateData* state = m_profile->GetGameState();
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->characterName.Equals(u"Zad Kelmoth"));
        EXPECT_EQ(state->difficulty, c.difficulty);
        // Only the row with constant 0 expects the three automatic helpers to be on; the other
        // five expect them off.
        const bool casual = c.difficulty == DIFFICULTY_CASUAL;
        EXPECT_EQ(state->autoPowerup, casual);
        EXPECT_EQ(state->autoPotionDrink, casual);
        EXPECT_EQ(state->autoEquipChange, casual);
        EXPECT_FALSE(state->hardcore);
        EXPECT_FALSE(state->cloudSave);
        EXPECT_TRUE(GameFileExists(SavePath(u"Zad Kelmoth")));

        // Started: the campaign's first map, the local server with its defaults, user 1.
        EXPECT_TRUE(m_profile->CurrentMapPath.Equals(u"terep"));
        EXPECT_FALSE(m_profile->HasQuestFolder);
        EXPECT_FALSE(m_profile->SavingAllowed);
        EXPECT_TRUE(m_profile->InventoryRepairPending);
        // The server is fetched anew in each round, because the Reset at the top of the loop drops
        // the previous one.
        CServerGameControl* server = m_control->GetLocalServer();
        ASSERT_NE(server, nullptr);
        const SServerSettings& settings = server->GetSettings();
        EXPECT_EQ(settings.m_GamePort, 27015);
        EXPECT_EQ(settings.m_MaxPlayers, 3);
        EXPECT_TRUE(settings.m_GameName.Equals(u"Zad Kelmoth's game"));
        EXPECT_EQ(settings.m_Password, 0);
        EXPECT_TRUE(settings.m_Public);
        EXPECT_EQ(settings.m_LevelLimitLow, -1);
        EXPECT_EQ(settings.m_LevelLimitHigh, -1);
        // The game is marked public in its settings, yet no network session is open: the two are
        // separate, and the quick start only plays locally.
        EXPECT_FALSE(server->IsNetworkGameOpen());
        EXPECT_EQ(m_control->GetOwnUserId(), 1u);
        EXPECT_NE(m_control->FindUser(1), nullptr);
    }
}

TEST_F(StartGameTest, ANewCharacterIsSavedOnceWithItsOwnCampaignState)
{
    // Leaves a quest folder behind on purpose, so the checks below can tell that creating a
    // character clears it.
    m_profile->SetQuestFolder(u"Scenario\\Siege", false);
    // The last two arguments are hardcore and cloud save, as the state's flags below confirm.
    ASSERT_TRUE(m_profile->CreateNewCharacter(u"Ayla", DIFFICULTY_HARD, true, false));

    const C2GameStateData* state = m_profile->GetGameState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->dataVersion, 721);
    EXPECT_TRUE(state->characterName.Equals(u"Ayla"));
    EXPECT_TRUE(state->hardcore);
    EXPECT_FALSE(state->cloudSave);
    EXPECT_EQ(state->difficulty, DIFFICULTY_HARD);
    // The helpers follow the difficulty: hard leaves all three off, where the quick start's casual
    // row has them on.
    EXPECT_FALSE(state->autoPowerup || state->autoPotionDrink || state->autoEquipChange);
    EXPECT_TRUE(state->currentMap.Equals(u"terep"));
    EXPECT_NE(state->hero.unitType, 0u);
    EXPECT_EQ(state->gold, 0);
    // The stamp comes from the fixture's clock, down to the 456 milliseconds.
    EXPECT_EQ(state->saveTime.wYear, 2026);
    EXPECT_EQ(state->saveTime.wDayOfWeek, 2); // a Tuesday
    EXPECT_EQ(state->saveTime.wMilliseconds, 456);
    EXPECT_FALSE(m_profile->HasQuestFolder);
    EXPECT_EQ(m_profile->QuestFolder.GetLength(), 0);
    EXPECT_FALSE(m_profile->SavingAllowed);
    EXPECT_FALSE(m_profile->LoadedFromCloud);
    EXPECT_TRUE(GameFileExists(SavePath(u"Ayla")));
    EXPECT_FALSE(GameFileExists(CCharacterProfile::GetSaveFolder() + u"backup")) << "a first save has nothing to back up";

    // The file holds exactly the new campaign state: it starts as it was written.
    const std::string saved = ReadGameFile(SavePath(u"Ayla"));
    // StartGame takes the bare name and reads the save back in, so the state written next comes
    // from the file and not from the creation above.
    ASSERT_TRUE(m_profile->StartGame(u"Ayla", u"", false, false));
    ASSERT_TRUE(CMainCore::GetInstance(false)->SaveProfile(m_folder.GamePath(u"again.sav")));
    // A byte comparison shows that loading and storing lose nothing. It relies on the fixed clock,
    // as a moving one could change the save time between the two files.
    EXPECT_EQ(m_folder.ReadFile("again.sav"), saved);
}

TEST_F(StartGameTest, ANameThatCannotNameASaveFileMakesNoCharacter)
{
    // The names are empty, a parent step, two kinds of separator, an absolute path and a drive
    // prefix. Each could leave the save folder or name no file in it.
    for (const char16_t* name : {u"", u"..", u"a\\b", u"a/b", u"/abs", u"c:name"})
    {
        EXPECT_FALSE(m_profile->CreateNewCharacter(name, DIFFICULTY_NORMAL, false, false)) << C2String(name).GetNarrow();
        // The refusal comes before a state is made. No name in the list succeeds, so the state
        // stays null through the whole loop.
        EXPECT_EQ(m_profile->GetGameState(), nullptr);
    }
}

TEST_F(StartGameTest, ANewCloudCharacterGoesToTheCloudPathAndNeverGetsBackups)
{
    // No cloud storage runs here: the write is refused and says where it went.
    EXPECT_FALSE(m_profile->CreateNewCharacter(u"Skye", DIFFICULTY_NORMAL, false, true));
    // Unlike a refused name, a refused write still leaves the new campaign state in the profile,
    // so a false result does not mean that there is no state.
    ASSERT_NE(m_profile->GetGameState(), nullptr);
    EXPECT_TRUE(m_profile->GetGameState()->cloudSave);
    EXPECT_TRUE(m_profile->LoadedFromCloud);
    EXPECT_FALSE(GameFileExists(SavePath(u"Skye")));
    EXPECT_FALSE(GameFileExists(CCharacterProfile::GetSaveFolder() + u"backup"));
    // The log is the only trace of the path that was tried. Reading it depends on the Logs folder
    // made in SetUp.
    const std::string log = ReadGameFile(CMainCore::GetInstance(false)->GetLogger()->GetFileName());
    EXPECT_NE(log.find("Steam:\\Skye.sav"), std::string::npos) << log;
}

TEST_F(StartGameTest, AStartWhoseSaveCannotBeLoadedStopsBeforeTheServer)
{
    // No save of that name exists, so the load fails before a server or a state is created.
    EXPECT_FALSE(m_profile->StartGame(u"Nobody", u"", false, false));
    EXPECT_EQ(m_control->GetLocalServer(), nullptr);
    EXPECT_EQ(m_profile->GetGameState(), nullptr);

    // A held campaign state does not make a failed load a start.
    ASSERT_TRUE(m_profile->CreateNewCharacter(u"Ayla", DIFFICULTY_NORMAL, false, false));
    EXPECT_FALSE(m_profile->StartGame(u"Nobody", u"", false, false));
    // Ayla has a save, but the parent step in the name leads out of the save folder, so the start
    // is refused all the same.
    EXPECT_FALSE(m_profile->StartGame(u"..\\Ayla", u"", false, false));
    EXPECT_EQ(m_control->GetLocalServer(), nullptr);
}

TEST_F(StartGameTest, AStartMapWithoutAPlaceToEnterLeavesTheGameUnstarted)
{
    ASSERT_TRUE(m_profile->CreateNewCharacter(u"Ayla", DIFFICULTY_NORMAL, false, false));
    // A marker that no start would set by itself: if it survives, the refused start left the
    // current map alone.
    m_profile->CurrentMapPath = u"Before";
    // Three ways to fail: a map without points, a map without a file, and a path with a parent
    // step, which is refused although its last part names an existing map.
    for (const char16_t* map : {u"Empty", u"Missing", u"..\\Keep"})
    {
        EXPECT_FALSE(m_profile->StartGame(u"Ayla", map, false, false)) << C2String(map).GetNarrow();
        EXPECT_TRUE(m_profile->CurrentMapPath.Equals(u"Before"));
        // Zero means that no user id was given. Whether a local server exists at this point is
        // left unchecked.
        EXPECT_EQ(m_control->GetOwnUserId(), 0u) << "not joined";
    }

    // The same profile and control can start after three refusals, so a failed start leaves
    // nothing behind that blocks the next one.
    ASSERT_TRUE(m_profile->StartGame(u"Ayla", u"Keep", false, false));
    EXPECT_TRUE(m_profile->CurrentMapPath.Equals(u"Keep"));
    EXPECT_TRUE(m_profile->HasQuestFolder);
    // Naming a start map makes it the quest folder too, while the quick start on the campaign's
    // first map leaves HasQuestFolder false.
    EXPECT_TRUE(m_profile->QuestFolder.Equals(u"Keep"));
    EXPECT_EQ(m_control->GetOwnUserId(), 1u);
}

TEST_F(StartGameTest, ACheckpointActivatedTwiceTellsTheServerAndAsksForASaveEachTime)
{
    // Activation works on the current map path alone, so no game has to be started here.
    m_profile->CurrentMapPath = u"Keep";
    m_profile->ActivateCheckpoint(1, false);
    m_profile->ActivateCheckpoint(1, false);

    C2MapData* keep = m_profile->GetMapDescription(u"Keep", false);
    ASSERT_NE(keep, nullptr);
    // Only dummies with the checkpoint parameter count. The start point is skipped, so gate
    // becomes index 0 and tower index 1, not 1 and 2.
    ASSERT_EQ(keep->checkpoint.GetCount(), 2);
    EXPECT_FALSE(keep->checkpoint[0].reached);
    EXPECT_TRUE(keep->checkpoint[1].reached);

    const auto sent = m_network.CallsOf("Send");
    ASSERT_EQ(sent.size(), 2u);
    // The id is stored low byte first: 0x21 and 0x02 give 2 * 256 + 33 = 545. The last four bytes
    // hold the index in the same order.
    const std::vector<uint8_t> expected = {0x21, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    for (const auto& call : sent)
        EXPECT_EQ(call.block, expected) << "id 545, zeroed padding, index 1";
    EXPECT_EQ(m_saveRequests.requests, 2);
}

TEST_F(StartGameTest, ACheckpointFromTheNetworkOrOutOfRangeIsNotSentButStillAsksForASave)
{
    m_profile->CurrentMapPath = u"Keep";
    // True marks an activation that came in from the network. It sets the flag here but is not
    // sent on, which would echo it.
    m_profile->ActivateCheckpoint(0, true);
    // Keep has checkpoints 0 and 1, so 2 is the first index past the end and -1 the last one
    // before the start.
    m_profile->ActivateCheckpoint(2, false);
    m_profile->ActivateCheckpoint(-1, false);

    EXPECT_TRUE(m_profile->GetMapDescription(u"Keep", false)->checkpoint[0].reached);
    EXPECT_TRUE(m_network.CallsOf("Send").empty());
    EXPECT_EQ(m_saveRequests.requests, 3);

    // A map without a description asks for nothing.
    m_profile->CurrentMapPath = u"Nowhere";
    // No file describes this map, so the call ends before it asks for a save and the count stays
    // at 3.
    m_profile->ActivateCheckpoint(0, false);
    EXPECT_EQ(m_saveRequests.requests, 3);
}

TEST_F(StartGameTest, ASaveMarkedForAMultiplayerStartIsCopiedAsItWasBeforeTheStart)
{
    ASSERT_TRUE(m_profile->CreateNewCharacter(u"Ayla", DIFFICULTY_NORMAL, false, false));
    // Set after creation, which has already written the file, so the state must be saved again for
    // the mark to reach the disk.
    m_profile->GetGameState()->multiplayerBackup = true;
    ASSERT_TRUE(CMainCore::GetInstance(false)->SaveProfile(SavePath(u"Ayla")));
    // Taken before either start, so that the copy can be compared with the save as it was then.
    const std::string saved = ReadGameFile(SavePath(u"Ayla"));
    const C2String copy = CCharacterProfile::GetSaveFolder() + u"backup\\multi\\Ayla.sav";

    // Started from a full path, the save is not the one of the save folder: no copy.
    ASSERT_TRUE(m_profile->StartGame(SavePath(u"Ayla"), u"", true, false));
    EXPECT_FALSE(GameFileExists(copy));

    ASSERT_TRUE(m_profile->StartGame(u"Ayla", u"", false, false));
    // Equal bytes also show that the first start did not write over the save.
    EXPECT_EQ(ReadGameFile(copy), saved);
}

TEST_F(StartGameTest, TheServerCreationWindowsStartOpensTheNetworkSession)
{
    CTestNetworkHub hub;
    // Replaces the recording transport, because only machines on one hub can show who hosts the
    // session.
    m_control->SetNetwork(hub.AddMachine(m_control));
    ASSERT_TRUE(m_profile->CreateNewCharacter(u"Ayla", DIFFICULTY_NORMAL, false, false));
    // The last argument opens the network session; the other tests pass false and stay local.
    ASSERT_TRUE(m_profile->StartGame(u"Ayla", u"", false, true));
    CServerGameControl* server = m_control->GetLocalServer();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->IsNetworkGameOpen());
    EXPECT_EQ(hub.GetHost(), m_control->GetNetwork());
    EXPECT_TRUE(server->GetSettings().m_GameName.Equals(u"Ayla's game"));
    // The hub goes before the main core's control: close the game and hand the control its own transport back.
    server->SetNetworkGameOpen(false);
    m_control->SetNetwork(&m_network);
}
