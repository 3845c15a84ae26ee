// The developer commands entered into a test console: a battle with a local
// hero, two monsters and a stackable potion, a temporary base and save folder.
#include "ui/windows/menu/DeveloperCommands.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2TextTable.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "physics/C2PhysicsHandler.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/windows/debug/C2DebugWindow.h"
#include "ui/windows/debug/CMultiDebugWindow.h"
#include "ui/windows/menu/C2ConsoleWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devcommandstest
{
// Keeps the low byte of each 16-bit unit, which is exact for ASCII and lossy above 0xFF. That is
// enough for searching the log and labelling failures, but not for comparing accented text.
std::string DevNarrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

// Returns a value-initialised time, the same on each call, so nothing a command stamps with the
// local time can differ between runs.
platform::LocalTime DevTestTime()
{
    return platform::LocalTime{};
}

// HOME points into the test's folder before the main core takes its options.
struct SDevHome
{
    // Saves HOME, redirects it and drops the options singleton, in that order. An instance left by
    // an earlier test would still hold what it read under the old HOME.
    explicit SDevHome(const TempFolder& folder)
    {
        // The value is copied into a string at once, because the pointer getenv returns may stop
        // being valid after the setenv below.
        if (const char* home = std::getenv("HOME"))
            oldHome = home;
        setenv("HOME", folder.Root().c_str(), 1);
        DeleteOptionsInstance();
    }
    ~SDevHome()
    {
        // The options go while HOME still points into the temporary folder, so nothing they do on
        // deletion can reach the user's real one.
        DeleteOptionsInstance();
        if (oldHome)
            setenv("HOME", oldHome->c_str(), 1);
        else
            unsetenv("HOME");
    }
    // Empty when HOME was not set at all, which is different from set to an empty text: the first
    // is undone with unsetenv, the second with setenv.
    std::optional<std::string> oldHome;
};

// Builds a small battle around a real console and registers the developer commands in it, so a
// test types a line with Line() and then checks the battle, the profile and the logged text. Much
// of what it touches is global (base directory, time source, console, selector, core mode), so
// whatever the constructor changes there must be put back in the destructor.
class DeveloperCommandsTest : public ::testing::Test
{
protected:
    DeveloperCommandsTest()
    {
        C2ConstArray::RegisterGameConstants();
        // A copy taken before the next line writes through the returned reference; the destructor
        // assigns it back.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        // Run looks for its batch files here, as the Run tests show by writing a.cfg into this
        // folder.
        m_folder.MakeFolder("game/Cfg/Console");
        platform::SetLocalTimeSource(&DevTestTime);
        // An earlier test's console would bring its own registered commands and history. It is
        // destroyed before the history path changes, so the instance made next starts with the new
        // path.
        C2Console::DestroyInstance();
        C2Console::SetHistoryPath(m_folder.GamePath(u"history.cfg"));

        CPlayer* own = battle.AddPlayer();
        CPlayer* monsters = battle.AddPlayer(true);
        // The two players must be enemies for the melee soldiers to count as monsters to the
        // hero's side.
        CBattleFixture::MakeEnemies(own, monsters);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        monsterA = battle.AddMelee(monsters, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        monsterB = battle.AddMelee(monsters, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        battle.SetHumanPlayer(own);
        // The hero is set as the controlled soldier as well as the local user's, so commands typed
        // without a hero id have one to act on.
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);

        auto* definitions = new CArtifactPropertiesMap();
        SArtifactProperties* potion =
            DefineTestArtifact(*definitions, u"potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        // A stack holds at most 10 potions, so the 25 asked for in the AddArtifact test must come
        // out as 10, 10 and 5.
        potion->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        battle.Core()->SetArtifactPropertiesMap(definitions);

        profile = new CCharacterProfile();
        auto* state = new C2GameStateData();
        state->characterName = u"Tester";
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);

        ui = battle.UseUI();
        // The override is a plain pointer to a UI that belongs to this test's battle, so the
        // destructor has to clear it before the battle goes.
        battle.Core()->SetActiveUIOverride(ui);
        window = new C2ConsoleWindow(ui, 2);
        battle.Battle()->AddWindow(window);
        // The core mode, not the existence of a battle object, tells the commands whether a battle
        // is running; tests switch it to kModeMenu to get the answers given outside one.
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        // The commands go in by table order, which matters because the console can match a word by
        // its beginning; the table test below checks that no entry hides a later one.
        for (const developercommands::SDeveloperCommand& command : developercommands::GetDeveloperCommands())
            Console().RegisterCommand(C2String(command.word), command.handler, 0);
    }
    // Runs before any member is destroyed, so the battle, its core and the temporary folder still
    // exist while the globals are put back.
    ~DeveloperCommandsTest() override
    {
        CMainCore::SetCoreModeForTest(m_savedMode);
        C2Console::DestroyInstance();
        C2Console::SetHistoryPath(C2String());
        C2Selector::GetInstance()->ClearControlledSoldier();
        battle.Core()->SetActiveUIOverride(nullptr);
        platform::SetLocalTimeSource(nullptr);
        GetBaseDirectory() = m_savedBase;
    }

    // Asks for the singleton on each call instead of keeping a pointer, so it stays right after a
    // test destroys the console and a new one is made.
    C2Console& Console() { return *C2Console::GetInstance(); }
    // Runs a typed line as the console does and keeps what it logged.
    bool Line(const char16_t* line)
    {
        auto* log = dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog));
        // Empties the log first, so that lastLog holds what this one line printed and a message
        // from an earlier line cannot satisfy Logged().
        log->SetProperty(12, 0.0f, u"", 0);
        const bool result = Console().Execute(C2String(line), true, false);
        lastLog = DevNarrow(C2String(log->GetText()));
        return result;
    }
    // A case-sensitive search for a part of the text, against the last Line() call only. A line
    // sent to the console in another way does not update lastLog.
    bool Logged(const std::string& text) const { return lastLog.find(text) != std::string::npos; }
    // Game paths use backslashes and a virtual base; this gives the real path that std::filesystem
    // can look at.
    std::filesystem::path OnDisk(const C2String& gamePath) { return platform::ResolvePath(ViewOf(gamePath)); }
    // Returns a copy in list order, so a comparison with an expected vector checks order and
    // duplicates as well as the ids.
    std::vector<int32_t> KillList() const
    {
        const A2Array<int32_t>& ids = battle.Battle()->GetPendingKillIds();
        return std::vector<int32_t>(ids.begin(), ids.end());
    }
    // Empties the battle's own list through a const_cast, because the getter gives it out as
    // const. Each command appends to the list, so tests call this between lines.
    void ClearKillList()
    {
        while (!KillList().empty())
            const_cast<A2Array<int32_t>&>(battle.Battle()->GetPendingKillIds()).RemoveAt(0);
    }

    // Declaration order matters from here on: the folder comes first because the registry file and
    // HOME live in it, and the battle comes after both. Destruction runs the other way, so the
    // battle is gone before HOME is put back and the folder is removed.
    TempFolder m_folder;
    ScopedRegistryFile m_registry{m_folder};
    SDevHome m_home{m_folder};
    C2String m_savedBase;
    // Read before the constructor body runs, and so before SetCoreModeForTest replaces the mode.
    int32_t m_savedMode = CMainCore::GetCoreMode();
    CBattleFixture battle;
    CHero* hero = nullptr;
    CSoldier* monsterA = nullptr;
    CSoldier* monsterB = nullptr;
    CClientGameControl* control = nullptr;
    CCharacterProfile* profile = nullptr;
    C2UI* ui = nullptr;
    C2ConsoleWindow* window = nullptr;
    std::string lastLog;
};
} // namespace devcommandstest

using devcommandstest::DeveloperCommandsTest;

// The console's own table holds none of them: typed in play they are unknown.
TEST(DeveloperCommandsTable, NoneIsInTheConsolesTableAndEveryWordIsReached)
{
    // This test does not use the fixture, so it makes a console of its own holding nothing but the
    // built-in table.
    C2Console::DestroyInstance();
    C2Console* console = C2Console::GetInstance();
    const auto commands = developercommands::GetDeveloperCommands();
    // The count is fixed on purpose: adding or removing a developer command means changing this
    // number too.
    EXPECT_EQ(commands.size(), 68u);
    for (const developercommands::SDeveloperCommand& command : commands)
        for (const C2String& name : console->GetCommandNames())
            EXPECT_FALSE(name.EqualsNoCase(command.word)) << devcommandstest::DevNarrow(name);
    // An unknown word makes Execute return false. The developer command is tried with a valid
    // argument, so the refusal comes from the word.
    EXPECT_FALSE(console->Execute(C2String(u"KillSoldier 5"), false, false));
    // Entered in table order, every word reaches its own handler: no earlier
    // word is the beginning of a later one.
    for (size_t i = 0; i < commands.size(); ++i)
        for (size_t k = i + 1; k < commands.size(); ++k)
            EXPECT_FALSE(C2String(commands[k].word).StartsWith(C2String(commands[i].word), false))
                << devcommandstest::DevNarrow(C2String(commands[i].word));
    // Leaves no console behind, so the next test starts from a new one.
    C2Console::DestroyInstance();
}

TEST_F(DeveloperCommandsTest, KillSoldierListsLivingSoldiersOfAnIdOrARange)
{
    // Ids 3 to 7 exist beside the three the fixture made; 6 is dead.
    std::vector<CSoldier*> made;
    // Adds soldiers until the newest id reaches 8, so that the ids 3 to 7 used below have been
    // handed out whatever number the fixture's own soldiers took.
    while (made.empty() || made.back()->id < 8)
        made.push_back(battle.AddMelee(nullptr, D3DXVECTOR3(500.0f, 500.0f, 0.0f)));
    CBattleFixture::SSoldierOptions dead;
    dead.alive = false;
    // Made after the loop, so its id is not known in advance; the line typed for it further down
    // is built from corpse->id.
    CSoldier* corpse = battle.AddSoldier(nullptr, D3DXVECTOR3(600.0f, 600.0f, 0.0f), dead);

    struct Case
    {
        const char16_t* line;
        std::vector<int32_t> listed;
    };
    std::vector<int32_t> range;
    // The expected list is worked out from the entity manager: the living soldiers with ids 3 to
    // 7, in rising order.
    for (uint32_t id = 3; id <= 7; ++id)
        if (CSoldier* soldier = battle.Entities()->GetSoldier(id); soldier != nullptr && soldier->IsAlive())
            range.push_back(static_cast<int32_t>(id));
    // A range typed backwards, 7-3, lists the same ids in rising order as 3-7 would. A text with
    // two dashes still counts as handled, returning true, but lists nobody.
    const Case cases[] = {
        {u"KillSoldier 7-3", range},
        {u"KillSoldier 5", {5}},
        {u"KillSoldier 1-2-3", {}},
    };
    for (const Case& c : cases)
    {
        ClearKillList();
        EXPECT_TRUE(Line(c.line)) << devcommandstest::DevNarrow(C2String(c.line));
        EXPECT_EQ(KillList(), c.listed) << devcommandstest::DevNarrow(C2String(c.line));
    }
    ClearKillList();
    const std::u16string deadLine = u"KillSoldier " + std::u16string(ViewOf(C2String::FromFormat(u"%d", corpse->id)));
    // Naming a dead soldier is not an error: the command returns true and leaves the list empty.
    EXPECT_TRUE(Line(deadLine.c_str()));
    EXPECT_TRUE(KillList().empty());

    // The battle object still exists here; changing the mode alone is enough for the command to
    // answer that there is none.
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    EXPECT_FALSE(Line(u"KillSoldier 5"));
    EXPECT_TRUE(Logged("There is no battle!"));
}

TEST_F(DeveloperCommandsTest, KillSoldierOverTheWholeIdRangeListsEachLivingSoldierOnce)
{
    // Five hundred soldiers against a range of two billion ids: the work has to follow the
    // soldiers that exist, not the numbers in the range.
    while (battle.Entities()->GetSoldiers().GetCount() < 500)
        battle.AddMelee(nullptr, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    ClearKillList();
    // The upper end is the largest int32_t, so a signed counter stepping past it would overflow
    // instead of ending the loop.
    EXPECT_TRUE(Line(u"KillSoldier 1-2147483647"));
    std::vector<int32_t> expected;
    // Expected ids are gathered in the container's own order, so the comparison also holds the
    // command to that order. A soldier with id 0 lies outside the typed range and is left out.
    for (const auto& [id, soldier] : battle.Entities()->GetSoldiers())
        if (id >= 1 && soldier->IsAlive())
            expected.push_back(static_cast<int32_t>(id));
    EXPECT_EQ(KillList(), expected);
}

TEST_F(DeveloperCommandsTest, AddArtifactDropsStacksAndRefusesUnknownNamesAndHugeCounts)
{
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    const int32_t before = objects->GetLoot().GetCount();
    EXPECT_TRUE(Line(u"AddArtifact potion 25"));
    // 25 potions at 10 to a stack make three loot objects. The loop below relies on new loot being
    // added at the end, from index before onwards.
    ASSERT_EQ(objects->GetLoot().GetCount(), before + 3);
    std::vector<int32_t> stacks;
    for (int32_t i = before; i < objects->GetLoot().GetCount(); ++i)
    {
        const SLootItem& entry = objects->GetLoot()[i]->GetEntry();
        EXPECT_EQ(entry.kind, LOOT_ARTIFACT);
        // The loot entry carries only the artifact's id; the item itself, with its stack count, is
        // found through the profile.
        CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(entry.value));
        ASSERT_NE(item, nullptr);
        stacks.push_back(item->stackCount);
    }
    EXPECT_EQ(stacks, (std::vector<int32_t>{10, 10, 5}));

    struct Case
    {
        const char16_t* line;
        const char* text;
    };
    // Two kinds of refusal: a name that cannot be created or a count of 0 gets its own message,
    // while a count of 1001 gets the usage text. For AddArtifact the expected text runs on into
    // the help that follows the usage.
    const Case refused[] = {
        {u"AddArtifact nosuch", "Failed to create nosuch."},
        {u"AddArtifact potion 1001", "Usage: AddArtifact artifact_name [quantity]\nGives you"},
        {u"AddRandomArtifact weapon rare 0", "Do you seriously want me to make 0 artifacts??"},
        {u"AddRandomArtifact weapon rare 1001", "Usage: AddRandomArtifact [type]"},
    };
    for (const Case& c : refused)
    {
        // Counted anew for each case, since a refused line must leave the loot exactly as it was.
        const int32_t count = objects->GetLoot().GetCount();
        EXPECT_FALSE(Line(c.line)) << c.text;
        EXPECT_TRUE(Logged(c.text)) << lastLog;
        EXPECT_EQ(objects->GetLoot().GetCount(), count) << c.text;
    }
}

TEST_F(DeveloperCommandsTest, AddXPWithThreeArgumentsGivesTheLocalHero)
{
    // Experience is given on the realm master, so without this the command would have no effect to
    // measure.
    battle.BecomeRealmMaster({1});
    CHero* other = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(200.0f, 200.0f, 0.0f));
    const int32_t own = hero->GetExperience();
    const int32_t theirs = other->GetExperience();
    // With two arguments the second would name the hero to receive the XP. A third argument turns
    // that off: the other hero's id is typed but the 500 points go to the local hero.
    const std::u16string line = u"AddXP 500 " + std::u16string(ViewOf(C2String::FromFormat(u"%d", other->id))) + u" 7";
    EXPECT_TRUE(Line(line.c_str()));
    EXPECT_EQ(hero->GetExperience(), own + 500);
    EXPECT_EQ(other->GetExperience(), theirs);
    EXPECT_TRUE(Logged("500 XP given to ")) << lastLog;
}

TEST_F(DeveloperCommandsTest, ChangeDifficultyOnTheHostReadsTheWordAndRefusesAClient)
{
    // Creating the server control makes this user the host; the next test leaves it out and is
    // refused as a client.
    control->CreateServerControl();
    struct Case
    {
        const char16_t* line;
        int32_t difficulty;
    };
    // The word is read without regard to case, and an unknown word is taken as difficulty 0 rather
    // than refused. The unknown word stands between 3 and 2, so its 0 must be a real change and
    // not a value left over.
    const Case cases[] = {{u"ChangeDifficulty HEROIC", 3}, {u"ChangeDifficulty banana", 0}, {u"ChangeDifficulty hard", 2}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Line(c.line));
        EXPECT_EQ(profile->GetGameState()->difficulty, c.difficulty) << devcommandstest::DevNarrow(C2String(c.line));
    }
}

TEST_F(DeveloperCommandsTest, ChangeDifficultyOnAClientIsRefused)
{
    // Starts at 1, which is neither the fallback 0 nor heroic's 3, so an unchanged value proves
    // the refusal wrote nothing.
    profile->GetGameState()->difficulty = 1;
    EXPECT_FALSE(Line(u"ChangeDifficulty heroic"));
    EXPECT_TRUE(Logged("You are not worthy! Only the server can change the difficulty level!")) << lastLog;
    EXPECT_EQ(profile->GetGameState()->difficulty, 1);
}

TEST_F(DeveloperCommandsTest, CameraBattleInfoPhysicsAndCircles)
{
    // Camera types run from 0 to 14, as the list printed for a question mark shows, so 15 is the
    // first number out of range.
    EXPECT_FALSE(Line(u"SetCameraType 15"));
    EXPECT_TRUE(Logged("Invalid camera type!"));
    EXPECT_FALSE(Line(u"SetCameraType ?"));
    EXPECT_TRUE(Logged("Useage: SetCameraType 0:")) << lastLog;
    EXPECT_TRUE(Logged(" / 14:")) << lastLog;

    // Set by hand first, so that the off below has something to clear.
    battle.Battle()->SetBattleInfoFlag(EBATTLE_INFO_FLAG(3), true);
    EXPECT_TRUE(Line(u"BInfo squadob off"));
    EXPECT_FALSE(battle.Battle()->IsBattleInfoFlagSet(EBATTLE_INFO_FLAG(3)));
    // The flag's word is matched by its beginning and without regard to case, so the trailing x
    // does no harm. With neither on nor off typed, the flag ends up set here.
    EXPECT_TRUE(Line(u"BInfo SOLNUMx"));
    EXPECT_TRUE(battle.Battle()->IsBattleInfoFlagSet(EBATTLE_INFO_FLAG(1)));
    EXPECT_FALSE(Line(u"BInfo foo"));
    EXPECT_TRUE(Logged("Unknown info flag"));

    EXPECT_TRUE(Line(u"PhysicsDebug gravity_multiplier 2"));
    // The multiplier scales normal gravity instead of replacing it: 2 * -9.81 gives -19.62.
    EXPECT_FLOAT_EQ(C2PhysicsHandler::GetInstance()->GetGravity().z, 2.0f * -9.81f);
    // Without a value the command changes nothing and prints the current multiplier, which also
    // shows that the name ignores case.
    EXPECT_TRUE(Line(u"PhysicsDebug GRAVITY_MULTIPLIER"));
    EXPECT_TRUE(Logged("2.00")) << lastLog;
    // Name and value must be separate words; joined by an equals sign they form one unknown
    // parameter name.
    EXPECT_FALSE(Line(u"PhysicsDebug gravity_multiplier=2"));
    EXPECT_TRUE(Logged("Invalid parameter!"));

    EXPECT_TRUE(Line(u"AddDebugCircle c1 2.5 purple hero"));
    const auto& circles = battle.Battle()->GetDebugCircles();
    // An assertion rather than an expectation, because the lines below index the first circle.
    ASSERT_EQ(circles.GetCount(), 1);
    // Purple is not refused: the circle is made in opaque white. Colours are alpha, red, green,
    // blue from the top byte, so yellow below is 0xFFFFFF00.
    EXPECT_EQ(circles[0].Colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(circles[0].Radius, 2.5f);
    // The word hero ties the circle to the local hero by id, not to a fixed point.
    EXPECT_EQ(circles[0].Anchor, SIDHolder(EID_SOLDIER, hero->id));
    EXPECT_EQ(developercommands::DebugCircleColour(C2String(u"Yellow")), 0xFFFFFF00u);
}

TEST_F(DeveloperCommandsTest, SetCameraReadsAndStoresTheLimits)
{
    // The limits live in a singleton shared with other tests, so they are reset to their defaults
    // before being read.
    CCameraManager::GetInstance()->GetLimits() = CCameraManager::SCameraLimits{};
    EXPECT_TRUE(Line(u"SetCamera min 0 10"));
    const CCameraManager::SCameraLimits& limits = CCameraManager::GetInstance()->GetLimits();
    // Index 1 holds the min limits. The angle is typed in degrees and stored in radians with its
    // sign turned: 10 becomes about -0.1745. The max angle at index 0 must stay untouched.
    EXPECT_FLOAT_EQ(limits.angle[1], -10.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(limits.height[1], 0.0f);
    EXPECT_FLOAT_EQ(limits.angle[0], 0.0f);
    EXPECT_TRUE(Line(u"SetCamera min"));
    // Printing undoes the conversion, so the stored -0.1745 shows again as the 10.0 that was
    // typed.
    EXPECT_TRUE(Logged("height: 0.0, angle: 10.0, fov: 0.0")) << lastLog;
}

TEST_F(DeveloperCommandsTest, ChangeLanguageListsTheCodesUnlessOneMatchesExactly)
{
    m_folder.WriteFile("game/Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng;ger</Languages>"
                                                "<LanguageName><eng>English</eng><ger>Deutsch</ger></LanguageName></L>");
    battle.Core()->SetTextTable(new C2TextTable(m_folder.GamePath(u"game\\Strings\\Lang.xml"), C2String(u"eng")));
    // Each of these gets the list: no argument, a question mark, a code in the wrong case and a
    // right code with an extra word. The codes are printed with nothing between them, so eng and
    // ger read as engger.
    for (const char16_t* line : {u"ChangeLanguage", u"ChangeLanguage ?", u"ChangeLanguage GER", u"ChangeLanguage ger x"})
    {
        EXPECT_FALSE(Line(line)) << devcommandstest::DevNarrow(C2String(line));
        EXPECT_TRUE(Logged("Usage: ChangeLanguage language\nAvailable languages:engger")) << lastLog;
    }
    EXPECT_TRUE(Line(u"ChangeLanguage ger"));
    // The choice is kept in the options, which SDevHome has moved into the temporary folder.
    EXPECT_TRUE(C2Options::GetInstance()->GetLanguage().Equals(u"ger"));
    // Takes the test's text table out of the core again before the fixture is torn down.
    battle.Core()->SetTextTable(nullptr);
}

TEST_F(DeveloperCommandsTest, RunStopsABatchThatRunsItself)
{
    m_folder.WriteFile("game/Cfg/Console/a.cfg", "Run a\n");
    // The typed line succeeds even though the innermost Run is refused: a refusal deep in the
    // chain does not come back as the result of the outer batch.
    EXPECT_TRUE(Line(u"Run a"));
    size_t runs = 0;
    // Each batch that runs leaves its line in the log, so counting the echoes counts the batches.
    for (size_t at = lastLog.find("/Run a"); at != std::string::npos; at = lastLog.find("/Run a", at + 1))
        ++runs;
    // Eight batches run: the line typed and seven from the file; the eighth's line is refused.
    EXPECT_EQ(runs, static_cast<size_t>(developercommands::kMaxRunDepth));
    size_t refusals = 0;
    for (size_t at = lastLog.find("Run: nested too deep"); at != std::string::npos;
         at = lastLog.find("Run: nested too deep", at + 1))
        ++refusals;
    // Each level holds a single line, so the chain reaches the depth limit once and is refused
    // once.
    EXPECT_EQ(refusals, 1u);
}

// Batch shapes against the bound on the lines one typed Run submits in all:
// each AddGold line that runs adds one gold, so the gold counts the lines run.
TEST_F(DeveloperCommandsTest, RunBoundsTheLinesOneBatchSubmitsInAll)
{
    const auto repeat = [](const std::string& line, int32_t times) {
        std::string text;
        for (int32_t i = 0; i < times; ++i)
            text += line + "\n";
        return text;
    };
    // The log text searched for below spells the bound out as 256, so changing the constant means
    // changing that text as well.
    const int32_t bound = developercommands::kMaxRunLines;
    struct Case
    {
        const char* shape;
        std::string a; // game/Cfg/Console/a.cfg, the batch typed
        std::string b; // game/Cfg/Console/b.cfg
        // What the typed Run returns. In these cases it is false when the typed batch itself is
        // cut, and true when the cut falls in a batch nested inside it.
        bool result;
        int32_t gold;
        size_t cuts; // the lines saying the bound was reached
    };
    const Case cases[] = {
        {"three lines", repeat("AddGold 1", 3), "", true, 3, 0},
        {"as many lines as the bound", repeat("AddGold 1", bound), "", true, bound, 0},
        {"one line past the bound", repeat("AddGold 1", bound + 1), "", false, bound, 1},
        // Two "Run b" lines and 150 + 104 AddGold lines are the bound.
        {"two batches within the bound alone, past it together", repeat("Run b", 2), repeat("AddGold 1", 150), true,
         bound - 2, 1},
        // Depth-first: eight nested batches add one each before the first
        // refusal at the ninth, and the bound stops the tree after 41 of them.
        {"a batch that runs itself six times per level", "AddGold 1\n" + repeat("Run a", 6), "", true, 41, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        // Both files are rewritten for each case, so a b.cfg from an earlier case cannot be picked
        // up.
        m_folder.WriteFile("game/Cfg/Console/a.cfg", c.a);
        m_folder.WriteFile("game/Cfg/Console/b.cfg", c.b);
        // Gold is the counter of lines run, so it has to start from zero in each case.
        profile->GetGameState()->gold = 0;
        EXPECT_EQ(Line(u"Run a"), c.result);
        EXPECT_EQ(profile->GetGameState()->gold, c.gold);
        size_t cuts = 0;
        for (size_t at = lastLog.find("Run: more than 256 lines in one batch"); at != std::string::npos;
             at = lastLog.find("Run: more than 256 lines in one batch", at + 1))
            ++cuts;
        EXPECT_EQ(cuts, c.cuts);
    }
}

TEST_F(DeveloperCommandsTest, FileNamesLeavingTheirFolderAreRefused)
{
    // Bait files where the parent steps of the Run lines would lead. If one of them were read, the
    // gold would rise by 5 and the check after the loop would fail.
    m_folder.WriteFile("x.cfg", "AddGold 5\n");
    m_folder.WriteFile("game/Cfg/x.cfg", "AddGold 5\n");
    const char16_t* lines[] = {u"Run ..\\x", u"Run /x", u"ListSoldierInfo m ..\\..\\x", u"LoadGame C:\\x",
                               u"ExportCharacter ..\\x", u"SetLairMap ..\\x", u"CHChangeMap a\\b",
                               u"SaveHeightMap ..\\h"};
    const int32_t gold = profile->GetGameState()->gold;
    // LoadGame is refused in a battle for another reason, so the menu mode is needed to reach its
    // check of the file name.
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    for (const char16_t* line : lines)
    {
        // This command needs a running battle to get as far as its name check. The mode is not set
        // back, so the SaveHeightMap line after it runs in the level mode too.
        if (std::u16string_view(line).starts_with(u"CHChangeMap"))
            CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        EXPECT_FALSE(Line(line)) << devcommandstest::DevNarrow(C2String(line));
        EXPECT_TRUE(Logged("Invalid file name: ")) << lastLog;
    }
    EXPECT_EQ(profile->GetGameState()->gold, gold);
    // The places where an accepted name would have left something: a text file two folders above
    // the logs, or the log folder itself.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "game" / "Logs"));
    // The map name is refused before a change is asked for, so none may be waiting.
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
}

TEST_F(DeveloperCommandsTest, ExportCharacterWithoutTheSaveFailsAndWritesNothing)
{
    // The save folder is made first, so the failure comes from the missing save and not from a
    // missing folder. The is_empty check below also needs an existing folder, as it throws without
    // one.
    std::filesystem::create_directories(OnDisk(CCharacterProfile::GetSaveFolder()));
    EXPECT_FALSE(Line(u"ExportCharacter nosave"));
    EXPECT_TRUE(Logged("Could not export nosave")) << lastLog;
    EXPECT_TRUE(std::filesystem::is_empty(OnDisk(CCharacterProfile::GetSaveFolder())));
}

TEST_F(DeveloperCommandsTest, LoadGameStartsTheSaveFromTheMenuOnly)
{
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    // Creates the save to be loaded, with difficulty 2 as a value to recognise it by.
    ASSERT_TRUE(profile->CreateNewCharacter(u"hero", EDifficultyLevel(2), false, false));
    // Puts a blank state in place of the new character's, so the name and difficulty checked below
    // can only have come from the file.
    profile->SetGameState(new C2GameStateData());
    EXPECT_TRUE(Line(u"LoadGame hero"));
    ASSERT_NE(profile->GetGameState(), nullptr);
    EXPECT_TRUE(profile->GetGameState()->characterName.Equals(u"hero"));
    EXPECT_EQ(profile->GetGameState()->difficulty, 2);
}

TEST_F(DeveloperCommandsTest, LoadGameIsRefusedInABattle)
{
    // No such save exists in this test, yet the answer is about the battle: the mode is checked
    // before the file. Only in the menu does the missing save give the load failure.
    EXPECT_FALSE(Line(u"LoadGame hero"));
    EXPECT_TRUE(Logged("Sorry jelenleg nem tamogatjuk a palya kozbeni betoltest.")) << lastLog;
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    EXPECT_FALSE(Line(u"LoadGame nosuchsave"));
    EXPECT_TRUE(Logged("Load game failed!")) << lastLog;
}

TEST_F(DeveloperCommandsTest, SetPVPTeamTellsTheOtherUsersOnAHost)
{
    battle.BecomeRealmMaster({1, 2});
    // Throws away what becoming realm master has sent, so that the list read below holds the
    // command's own traffic.
    battle.TakeSent();
    // The realm's sink takes the one broadcast before it is sent user by user.
    EXPECT_TRUE(Line(u"SetPVPTeam 2"));
    EXPECT_EQ(hero->GetTeam(), 2);
    const std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // Six bytes in all: the hero's id stands in bytes 2 and 3, low byte first, so only its lower
    // 16 bits travel. The team follows in byte 4.
    EXPECT_EQ(sent[0].bytes.size(), 6u);
    EXPECT_EQ(sent[0].Id(), 536);
    EXPECT_TRUE(sent[0].reliable);
    const uint16_t id = static_cast<uint16_t>(sent[0].bytes[2] | (sent[0].bytes[3] << 8));
    EXPECT_EQ(id, static_cast<uint16_t>(hero->id));
    EXPECT_EQ(sent[0].bytes[4], 2);
    EXPECT_EQ(sent[0].bytes[5], 0);
}

TEST_F(DeveloperCommandsTest, SetPVPTeamOnAPlainClientSendsNothing)
{
    // The team changes locally in any case; only a host passes it on to the others.
    EXPECT_TRUE(Line(u"SetPVPTeam 3"));
    EXPECT_EQ(hero->GetTeam(), 3);
    EXPECT_TRUE(battle.TakeSent().empty());
    EXPECT_FALSE(Line(u"SetPVPTeam"));
    EXPECT_TRUE(Logged("Usage: SetPVPTeam team [heroid]")) << lastLog;
}

TEST_F(DeveloperCommandsTest, LearnSkillForgetsThenLearnsToTheAskedLevel)
{
    // Raising a skill then needs neither points nor levels.
    C2ConstArray::SetInt(5, 1);
    C2Skill* skill = battle.AddSkill(u"firebolt");
    C2Spell* spell = battle.Learn(hero, skill);
    spell->learned = true;
    spell->AddLevel(2);
    ASSERT_EQ(spell->GetLevel(true), 2);
    // Forgetting comes first, so the old level does not add to the new one. Learning alone reads
    // as level 0, so asking for 3 learns the spell and raises it twice, and GetLevel gives 2.
    EXPECT_TRUE(Line(u"LearnSkill FireBolt 3"));
    EXPECT_TRUE(spell->learned);
    EXPECT_EQ(spell->GetLevel(true), 2);

    // Level 0 stops after the forgetting, leaving the spell unlearned.
    EXPECT_TRUE(Line(u"LearnSkill firebolt 0"));
    EXPECT_FALSE(spell->learned);
    EXPECT_TRUE(Line(u"LearnSkill firebolt"));
    EXPECT_TRUE(spell->learned);
    // The levels lost by forgetting do not return: a plain LearnSkill starts again at 0.
    EXPECT_EQ(spell->GetLevel(true), 0);

    EXPECT_FALSE(Line(u"LearnSkill nosuch"));
    EXPECT_TRUE(Logged("Spell does not exist"));
    EXPECT_FALSE(Line(u"LearnSkill"));
    EXPECT_TRUE(Logged("Usage: LearnSkill Skill [nLevel]"));
    // The constant is shared by all tests in the program, so it is put back to 0.
    C2ConstArray::SetInt(5, 0);
}

TEST_F(DeveloperCommandsTest, TestRandomGeneratorPrintsItsFiguresAndBoundsItsDraws)
{
    EXPECT_TRUE(Line(u"TestRandomGenerator 10 1000"));
    // Draws run from 0 to nMax - 1, so for 10 the expected average is (0 + 9) / 2 = 4.5.
    EXPECT_TRUE(Logged("\nExpected average: 4.500000")) << lastLog;
    EXPECT_TRUE(Line(u"TestRandomGenerator 10 0"));
    // With no draws the average is 0 / 0. The text wanted is the one the Windows runtime prints
    // for that, where other C libraries write nan or -nan.
    EXPECT_TRUE(Logged("\nActual average: -nan(ind)")) << lastLog;
    EXPECT_FALSE(Line(u"TestRandomGenerator 10 10000001"));
    EXPECT_TRUE(Logged("Usage: TestRandomGenerator nMax nCount")) << lastLog;
}

TEST_F(DeveloperCommandsTest, ProfileChecksComeFirstAndCloudCharactersAreRefused)
{
    profile->GetGameState()->cloudSave = true;
    // The line also lacks an argument, so getting the cloud message shows that this check comes
    // before the usage.
    EXPECT_FALSE(Line(u"QuestSetStage q"));
    EXPECT_TRUE(Logged("Command not available for Steam Cloud Characters!")) << lastLog;
    EXPECT_FALSE(Line(u"AddGold 5"));
    EXPECT_TRUE(Logged("Command not available for Steam Cloud Characters!")) << lastLog;
    profile->GetGameState()->cloudSave = false;
    EXPECT_TRUE(Line(u"AddGold 5"));
    EXPECT_EQ(profile->GetGameState()->gold, 5);
    // The missing points are reported before the missing argument; with one point given below, the
    // same line gets as far as the usage.
    EXPECT_FALSE(Line(u"LearnPerk"));
    EXPECT_TRUE(Logged("You don't have any Perk Points!")) << lastLog;
    profile->GetGameState()->perkPoints = 1;
    EXPECT_FALSE(Line(u"LearnPerk"));
    EXPECT_TRUE(Logged("Usage: LearnPerk Perk")) << lastLog;
}

// The commands that add one typed amount: each adds it where it says, answers
// its short usage for a count it does not take, and meets a cloud character
// before or after the count as each orders the checks.
TEST_F(DeveloperCommandsTest, AmountCommandsAddOneNumberWhereEachSays)
{
    // Experience is given on the realm master.
    battle.BecomeRealmMaster({1});
    // Rage has an upper limit, so it starts from 0 to leave a known amount of room.
    hero->SetRage(0);
    struct Case
    {
        const char16_t* word;
        // A plain function pointer that reads the one value the command should change; lambdas
        // without captures convert to it.
        int32_t (*read)(CCharacterProfile&, CHero&);
        const char* usage;
        // Starts with a space because it is added straight after the word. An empty text means
        // there is no such case: AddXP, for one, accepts three arguments.
        const char16_t* refusedCount; // arguments the command does not take
        bool usageBeforeCloud;        // with a cloud character and no argument
    };
    const Case cases[] = {
        {u"AddXP", [](CCharacterProfile&, CHero& h) { return h.GetExperience(); }, "Usage: AddXP nXP [HeroID]", u"",
         false},
        {u"AddAbilityPoints", [](CCharacterProfile&, CHero& h) { return h.GetAbilityPoints(); },
         "Usage: AddAbilityPoints nPoints [HeroID]", u" 1 2 3", false},
        {u"AddSkillPoints", [](CCharacterProfile&, CHero& h) { return h.GetSkillPoints(); },
         "Usage: AddSkillPoints nPoints [HeroID]", u" 1 2 3", false},
        {u"AddGold", [](CCharacterProfile& p, CHero&) { return p.GetGold(); }, "Usage: AddGold nGold", u" 1 2", false},
        {u"AddReputation", [](CCharacterProfile& p, CHero&) { return p.GetGlory(); }, "Usage: AddReputation nReputation",
         u" 1 2", true},
        {u"AddPerkPoints", [](CCharacterProfile& p, CHero&) { return p.GetPerkPoints(); },
         "Usage: AddPerkPoints nPerkPoints", u" 1 2", true},
        {u"AddRage", [](CCharacterProfile&, CHero& h) { return h.GetRage(); }, "Usage: AddRage rage points", u"", false},
    };
    // The gain is cut at the hero's maximum, so with a maximum below 7 the expected gain is that
    // maximum.
    const int32_t rage = std::min(7, hero->GetMaxRage());
    for (const Case& c : cases)
    {
        const std::u16string word(c.word);
        const std::string name = devcommandstest::DevNarrow(C2String(c.word));
        const int32_t before = c.read(*profile, *hero);
        EXPECT_TRUE(Line((word + u" 7").c_str())) << name;
        EXPECT_EQ(c.read(*profile, *hero), before + (word == u"AddRage" ? rage : 7)) << name;

        std::vector<std::u16string> refused{word};
        if (c.refusedCount[0] != u'\0')
            refused.push_back(word + c.refusedCount);
        for (const std::u16string& line : refused)
        {
            const int32_t kept = c.read(*profile, *hero);
            EXPECT_FALSE(Line(line.c_str())) << name;
            // The short usage alone, not the help text.
            EXPECT_TRUE(Logged(c.usage)) << lastLog;
            // These words belong to the long help text, so finding them would mean the command
            // printed more than its usage.
            EXPECT_FALSE(Logged("the specified amount")) << lastLog;
            EXPECT_EQ(c.read(*profile, *hero), kept) << name;
        }

        // A cloud character and no argument at once: two reasons to refuse, and the message shows
        // which check the command makes first.
        profile->GetGameState()->cloudSave = true;
        EXPECT_FALSE(Line(c.word)) << name;
        EXPECT_TRUE(Logged(c.usageBeforeCloud ? c.usage : "Command not available for Steam Cloud Characters!"))
            << name << ": " << lastLog;
        // Cleared for the next case, whose first line must be accepted.
        profile->GetGameState()->cloudSave = false;
    }
}

// DebugMode and MultiDebugMode find only a window of their own class under
// their id: with none there, as in play, there is nothing to switch.
TEST_F(DeveloperCommandsTest, DebugModesFindNoWindowOfAnotherClassOrNone)
{
    const char16_t* const lines[] = {u"DebugMode", u"MultiDebugMode"};
    for (const char16_t* line : lines)
    {
        EXPECT_FALSE(Line(line));
        EXPECT_TRUE(Logged("Debug Window not available!")) << lastLog;
    }
    // Each one's window under the other's id.
    C2ConstArray::RegisterDebugSwitches();
    // A window is now found under each id, but its class is the wrong one, and the answer must be
    // the same as with no window at all.
    battle.Battle()->AddWindow(new CMultiDebugWindow(ui, C2DebugWindow::kWindowId));
    battle.Battle()->AddWindow(new C2DebugWindow(ui, CMultiDebugWindow::kWindowId));
    for (const char16_t* line : lines)
    {
        EXPECT_FALSE(Line(line));
        EXPECT_TRUE(Logged("Debug Window not available!")) << lastLog;
    }
}

TEST_F(DeveloperCommandsTest, DebugModesShowAHiddenWindowAndHideAShownOne)
{
    C2ConstArray::RegisterDebugSwitches();
    C2Window* windows[] = {new C2DebugWindow(ui, C2DebugWindow::kWindowId),
                           new CMultiDebugWindow(ui, CMultiDebugWindow::kWindowId)};
    const char16_t* const lines[] = {u"DebugMode", u"MultiDebugMode"};
    for (C2Window* made : windows)
        battle.Battle()->AddWindow(made);
    for (int32_t i = 0; i < 2; ++i)
    {
        // The windows start hidden, so the first line switches on and the second one off.
        ASSERT_FALSE(windows[i]->IsVisible());
        EXPECT_TRUE(Line(lines[i]));
        EXPECT_TRUE(Logged("Debug Window ON")) << lastLog;
        EXPECT_TRUE(windows[i]->IsVisible());
        // 1 - i is the other window: each command must leave its neighbour hidden, even though
        // both print the same messages.
        EXPECT_FALSE(windows[1 - i]->IsVisible());
        EXPECT_TRUE(Line(lines[i]));
        EXPECT_TRUE(Logged("Debug Window OFF")) << lastLog;
        EXPECT_FALSE(windows[i]->IsVisible());
    }
}

// In play nothing enters the developer table: typed there, a developer
// command is unknown and changes nothing.
TEST_F(DeveloperCommandsTest, TypedInPlayADeveloperCommandIsUnknown)
{
    C2Console::DestroyInstance(); // the console as the game makes it
    auto* log = dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog));
    const int32_t gold = profile->GetGold();
    const char16_t* const lines[] = {u"/AddGold 5", u"/KillSoldier 5", u"/DebugMode"};
    for (const char16_t* line : lines)
    {
        // SubmitLine is called directly instead of through Line(), so the log has to be emptied
        // and read by hand here.
        log->SetProperty(12, 0.0f, u"", 0);
        // The path a typed line takes in play, with the leading slash that marks a command. Line()
        // enters at Execute, without the slash.
        Console().SubmitLine(C2String(line));
        const std::string logged = devcommandstest::DevNarrow(C2String(log->GetText()));
        EXPECT_NE(logged.find("Unknown command!"), std::string::npos) << logged;
    }
    EXPECT_EQ(profile->GetGold(), gold);
    EXPECT_TRUE(KillList().empty());
}
