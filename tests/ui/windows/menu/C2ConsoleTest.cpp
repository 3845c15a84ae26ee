// The console with its real command table: splitting arguments, running typed
// lines, the log, the history and its file, the batch file, the confined
// save, and the quest repairs on a small quest fixture.
#include "ui/windows/menu/C2Console.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/FileListing.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "render/device/core/CRenderCore.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/C2ConsoleWindow.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace consoletest
{
// Gives the console a fixed clock, since whole log texts are compared. The four values become the
// 09:05:07.042 in kStamp, with 9 padded to two digits and 42 to three; change them here and kStamp
// must change too.
platform::LocalTime ConsoleTestTime()
{
    platform::LocalTime time;
    time.hour = 9;
    time.minute = 5;
    time.second = 7;
    time.milliseconds = 42;
    return time;
}

// Three quests for the repair commands. The first has the stages 0, 5, 10, 15 and 20: FixQuest 2
// takes three steps and must end on 15 with stage 20 still ahead, and QuestGetAllStages must print
// these five numbers. The other two have a single stage, the one their repair starts from.
constexpr const char* kConsoleTestQuests =
    "Ch3_The_Ink_is_coming\n{\nStage0\n{\nState=active\n}\nStage5\n{\nState=active\n}\n"
    "Stage10\n{\nState=active\n}\nStage15\n{\nState=active\n}\n"
    "Stage20\n{\nState=active\n}\n}\n"
    "Ch2_Start_the_Lair_Generator\n{\nStage25\n{\nState=active\n}\n}\n"
    "Ch3_Fulmigatis_headquarter\n{\nStage35\n{\nState=active\n}\n}\n";

// Keeps the low byte of each UTF-16 unit, which is exact for the ASCII these tests use and makes
// the text comparable with plain literals and printable in a failure message. A unit above 0xFF
// would lose its high byte.
std::string Narrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

// Sets up a battle with one local hero, a profile with the quest fixture and the console window,
// all over a temporary home and game folder. Much of what it changes belongs to the whole process:
// HOME, the base directory, the clock, the options, the console instance and the FPS flag. A new
// setting of that kind needs its counterpart in the destructor, or it leaks into the next test.
class ConsoleTest : public ::testing::Test
{
protected:
    ConsoleTest()
    {
        C2ConstArray::RegisterGameConstants();
        // The value is copied before setenv, which may invalidate the pointer getenv returned. An
        // absent HOME leaves the optional empty, which is not the same as a HOME set to an empty
        // text.
        if (const char* home = std::getenv("HOME"))
            m_oldHome = home;
        setenv("HOME", m_folder.Root().c_str(), 1);
        // Options left by an earlier test go once HOME points to the temporary folder, so they are
        // not carried into this one.
        DeleteOptionsInstance();
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        // Has to be on disk before LoadQuests below, which is given this folder's name, Console.
        m_folder.WriteFile("game/Cfg/Quests/Console/a.cfg", kConsoleTestQuests);
        platform::SetLocalTimeSource(&ConsoleTestTime);
        // The console outlives a single test. Without this, the history of the test before would
        // still be in memory and the counts checked below would be off.
        C2Console::DestroyInstance();
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        // The FixQuest test reaches the users of a local server through this client control, so
        // the server side has to exist as well.
        control->CreateServerControl();
        profile = new CCharacterProfile();
        auto* state = new C2GameStateData();
        state->characterName = u"Tester";
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);
        profile->QuestManager->LoadQuests(u"Console");
        ui = battle.UseUI();
        battle.Core()->SetActiveUIOverride(ui);
        window = new C2ConsoleWindow(ui, 2);
        battle.Battle()->AddWindow(window);
        CRenderCore::SetShowFPS(false);
        std::filesystem::create_directories(OnDisk(CCharacterProfile::GetSaveFolder()));
    }
    // Puts the process-wide settings back. The members still exist while this body runs; they are
    // destroyed after it, in reverse order of declaration.
    ~ConsoleTest() override
    {
        DeleteOptionsInstance();
        C2Console::DestroyInstance();
        // Cleared while the battle fixture that supplied the interface is still alive, so the core
        // is not left pointing to it afterwards.
        battle.Core()->SetActiveUIOverride(nullptr);
        CRenderCore::SetShowFPS(false);
        platform::SetLocalTimeSource(nullptr);
        GetBaseDirectory() = m_savedBase;
        if (m_oldHome)
            setenv("HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("HOME");
    }

    // Asks for the instance on every call instead of keeping a pointer, because several tests
    // destroy the console midway and expect the next call to make a fresh one.
    C2Console& Console() { return *C2Console::GetInstance(); }
    std::string LogText()
    {
        auto* log = dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog));
        return log != nullptr ? Narrow(C2String(log->GetText())) : std::string();
    }
    // Reads the log and then empties it, so the next check sees just what was logged since.
    // Emptying leaves one empty line in the box, which is why the next entry starts with a line
    // break.
    std::string TakeLog()
    {
        std::string text = LogText();
        window->ElementAt(C2ConsoleWindow::kLog)->SetProperty(12, 0.0f, u"", 0);
        return text;
    }
    std::filesystem::path OnDisk(const C2String& gamePath) { return platform::ResolvePath(ViewOf(gamePath)); }
    // Where the console's copies go: below the save folder, not in it.
    std::filesystem::path SaveFile(const char16_t* name)
    {
        return OnDisk(CCharacterProfile::GetSaveFolder() + u"backup\\console\\" + name);
    }
    CQuest* Quest(const char16_t* id) { return profile->QuestManager->FindQuestByName(C2String(id)); }
    // The text is built from a pair of iterators because the bytes contain zeros; building it from
    // a character pointer would stop at the first one.
    void WriteHistoryFile(const std::vector<uint8_t>& bytes)
    {
        std::string text(bytes.begin(), bytes.end());
        m_folder.WriteFile(kPlayersHistory, text);
    }

    // The history is the player's: below the home's documents folder, never in the game's folder.
    static constexpr const char* kPlayersHistory = "Documents/BrastilGames/Zad Kelmoth/Cfg/Console/LastConsoleCommands.cfg";

    // Declared first because the registry member is built from it, and because it is then
    // destroyed last: the folder is still there while the battle and the registry file are torn
    // down.
    TempFolder m_folder;
    ScopedRegistryFile m_registry{m_folder};
    std::optional<std::string> m_oldHome;
    C2String m_savedBase;
    CBattleFixture battle;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    CCharacterProfile* profile = nullptr;
    C2UI* ui = nullptr;
    C2ConsoleWindow* window = nullptr;
};

const char* const kStamp = "[ffaaaaff]09:05:07.042[/ffaaaaff] ";

// One log entry as it follows other text: line break, stamp, line. For the first line of a full
// log, which has no break before it, the tests cut that character off with substr(1).
std::string Stamped(const std::string& line)
{
    return "\n" + std::string(kStamp) + line;
}
} // namespace consoletest

using consoletest::ConsoleTest;
using consoletest::Stamped;

TEST(ConsoleArguments, SplitLikeTheOriginalCommandLine)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> arguments;
    };
    // What the cases pin down: a quote groups words just when it opens an argument, so a"b keeps
    // its quote, and an unclosed quote runs to the end of the text. Repeated spaces before a word
    // count as one, yet at the end they matter: "a " gives one argument, while "a  " adds an empty
    // one. A tab does not separate.
    const Case cases[] = {
        {u"a  b", {u"a", u"b"}},
        {u"\"my save\" x", {u"my save", u"x"}},
        {u"a\"b", {u"a\"b"}},
        {u"\"abc", {u"abc"}},
        {u"a ", {u"a"}},
        {u"a  ", {u"a", u""}},
        {u"   ", {u""}},
        {u"a\tb", {u"a\tb"}},
        {u"", {}},
    };
    for (const Case& c : cases)
    {
        A2Array<C2String> list;
        C2Console::SplitArguments(C2String(c.text), list);
        // Fatal on purpose: the loop below uses the list's count to index the expected arguments
        // and would run past their end if the counts differed.
        ASSERT_EQ(list.GetCount(), static_cast<int32_t>(c.arguments.size())) << consoletest::Narrow(C2String(c.text));
        // A string without a buffer is compared as an empty one, since a std::u16string must not
        // be built from a null pointer.
        for (int32_t i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(std::u16string(list[i].GetBuffer() ? list[i].GetBuffer() : u""), c.arguments[i]);
    }
}

TEST_F(ConsoleTest, HelpListsTheSortedNamesAndRunsTheNamedCommandsHelp)
{
    Console().SubmitLine(C2String(u"/help"));
    // The names are sorted without regard to case: FixQuest comes before FPS because i precedes p,
    // whereas a comparison of character codes would put the capital P first.
    EXPECT_EQ(TakeLog(), Stamped("/help") + Stamped("Here's a list of available console commands:") +
                             "\nChecksum\nFixLair\nFixQuest\nFPS\nHelp\nQuestGetAllStages\nQuestGetStage\nSaveGame"
                             "\nTo get more detailed info on a specific command, type: 'help command'\n-303623681"
                             "\nCommand execution completed.");

    Console().SubmitLine(C2String(u"/help Checksum"));
    // The completion line is expected twice: once unstamped at the end of the usage entry, then
    // again as a stamped entry of its own.
    EXPECT_EQ(TakeLog(), Stamped("/help Checksum") + Stamped("Usage: Checksum") +
                             "\nShows the current checksum of the game. It is used to make sure that the players use "
                             "the same version in multiplayer.\nCommand execution completed." +
                             Stamped("Command execution completed."));

    // The argument of help must match a command's name in its exact case, unlike the name at the
    // start of a line, where /fps is as good as /FPS.
    Console().SubmitLine(C2String(u"/help checksum"));
    EXPECT_EQ(TakeLog(),
              Stamped("/help checksum") + Stamped("There's no such command.") + "\nError, command execution failed.");
}

TEST_F(ConsoleTest, TheNameIsAPrefixAndTheCharacterAfterItIsDropped)
{
    struct Case
    {
        const char16_t* line;
        bool shown;
    };
    // "FPSoff" gives the argument "ff"; only "off" exactly switches off.
    const Case cases[] = {{u"/FPS off", false}, {u"/FPSoff", true}, {u"/fps off", false},
                          {u"/FPS OFF", true},  {u"/fpsx", true},   {u"/FPS", true}};
    for (const Case& c : cases)
    {
        // The flag starts as the opposite of the expected result, so a line that did nothing would
        // fail. For "/FPS OFF" it starts hidden and must end up shown, because the argument is
        // compared with its case.
        CRenderCore::SetShowFPS(!c.shown);
        Console().SubmitLine(C2String(c.line));
        EXPECT_EQ(CRenderCore::IsShowFPS(), c.shown) << consoletest::Narrow(C2String(c.line));
    }
    TakeLog();
    // An unknown name gets its own message and no line about success or failure, but it still
    // enters the history, stored without the slash.
    Console().SubmitLine(C2String(u"/nosuchcommand"));
    EXPECT_EQ(TakeLog(), Stamped("/nosuchcommand") + Stamped("Unknown command!"));
    EXPECT_TRUE(Console().GetHistory()[Console().GetHistory().GetCount() - 1].Equals(u"nosuchcommand"));
}

TEST_F(ConsoleTest, AMultiLineTextIsStampedOnceAndTheLogKeepsItsLastLines)
{
    const platform::LocalTime time = consoletest::ConsoleTestTime();
    Console().Log(C2String(u"one\ntwo"), &time);
    EXPECT_EQ(TakeLog(), Stamped("one") + "\ntwo");
    // The empty line every log begins with is the first to go past the bound.
    for (int32_t i = 0; i < C2Console::kLogLines + 30; ++i)
        Console().LogNow(C2String::FromFormat(u"line %d", i), false);
    const std::string log = LogText();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), C2Console::kLogLines - 1);
    // rfind with position 0 can match just at the beginning, so this is a test for a prefix.
    EXPECT_EQ(log.rfind("line 30\n", 0), 0u);
    EXPECT_EQ(log.substr(log.size() - 9), "\nline 529");
}

// At the bound each logged line is one line of the box's log: the box breaks
// that line alone and drops its oldest, so the work per line does not grow
// with what the box holds, and neither does its text.
TEST_F(ConsoleTest, AtTheBoundEachLineIsOneLogLineBrokenAlone)
{
    auto* log = dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->GetFont(), nullptr);
    const platform::LocalTime time = consoletest::ConsoleTestTime();
    for (int32_t i = 0; i < C2Console::kLogLines; ++i)
        Console().Log(C2String::FromFormat(u"line %03d", i), &time);
    ASSERT_EQ(log->GetLogLineCount(), C2Console::kLogLines);
    const int32_t units = C2String(log->GetText()).GetLength();

    // The counter keeps running, so the work for one line is the difference between two readings.
    const uint64_t before = log->GetMeasureCount();
    Console().Log(C2String(u"line 500"), &time);
    const uint64_t one = log->GetMeasureCount() - before;
    EXPECT_EQ(log->GetLogLineCount(), C2Console::kLogLines);
    // GetLogLines(1) gives the newest line without a line break before it, hence the substr(1).
    EXPECT_EQ(consoletest::Narrow(log->GetLogLines(1)[0]), Stamped("line 500").substr(1));
    EXPECT_EQ(C2String(log->GetText()).GetLength(), units);
    EXPECT_EQ(LogText().rfind(Stamped("line 001").substr(1) + "\n", 0), 0u);

    const uint64_t beforeAll = log->GetMeasureCount();
    log->Refresh(); // every kept line broken anew
    // Compares two measured amounts instead of a fixed number, so the font's own cost does not
    // matter. One line out of 500 should cost about a five-hundredth of breaking them all; a
    // fiftieth leaves room to spare.
    EXPECT_LT(one * 50, log->GetMeasureCount() - beforeAll);
}

// The console writes within the bound its target keeps (the chat's log keeps
// fewer lines than the console window's); a box that keeps no log takes the
// lines as appended text.
TEST_F(ConsoleTest, TheLogKeepsItsTargetsOwnBound)
{
    auto* log = dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog));
    ASSERT_NE(log, nullptr);
    // Ten lines against a bound of four: 6 to 9 remain, and the empty line the log began with has
    // gone with the older ones.
    log->SetMaxLines(4);
    for (int32_t i = 0; i < 10; ++i)
        Console().LogNow(C2String::FromFormat(u"line %d", i), false);
    EXPECT_EQ(log->GetLogLineCount(), 4);
    EXPECT_EQ(LogText(), "line 6\nline 7\nline 8\nline 9");

    TakeLog();
    // Zero turns the line log off. The text then simply grows, so the empty first line stays and
    // the expected text starts with a line break, unlike the bounded case above.
    log->SetMaxLines(0);
    for (int32_t i = 0; i < 3; ++i)
        Console().LogNow(C2String::FromFormat(u"line %d", i), false);
    EXPECT_EQ(log->GetLogLineCount(), 0);
    EXPECT_EQ(LogText(), "\nline 0\nline 1\nline 2");
}

TEST_F(ConsoleTest, TheHistoryMovesTheNewestToTheEndWrapsAndKeepsTwentyOnDisk)
{
    // A repeated command moves to the end instead of being stored twice. The list goes A, then A
    // B, then B A, then B A C, and ends as A C B: three entries from five lines.
    for (const char16_t* line : {u"/A", u"/B", u"/A", u"/C", u"/B"})
        Console().SubmitLine(C2String(line));
    ASSERT_EQ(Console().GetHistory().GetCount(), 3);
    std::string up, down;
    // Walks back from the newest entry of A C B: B, C, A, and the fourth step wraps round to B.
    for (int32_t i = 0; i < 4; ++i)
        up += consoletest::Narrow(Console().GetPreviousCommand());
    // B is already the newest, so the order stays A C B, but submitting puts the position back to
    // the end. The first step forward then wraps to the oldest, which gives A, C, B, A.
    Console().SubmitLine(C2String(u"/B"));
    for (int32_t i = 0; i < 4; ++i)
        down += consoletest::Narrow(Console().GetNextCommand());
    EXPECT_EQ(up, "BCAB");
    EXPECT_EQ(down, "ACBA");

    // The bound of twenty applies to the file and not to the list in memory, which holds 3 + 25 =
    // 28 entries here. The eight oldest, A, C, B and cmd0 to cmd4, are missing after the restart,
    // so it begins with cmd5.
    for (int32_t i = 0; i < 25; ++i)
        Console().SubmitLine(C2String::FromFormat(u"/cmd%d", i));
    EXPECT_EQ(Console().GetHistory().GetCount(), 28);
    C2Console::DestroyInstance();
    // Bound after the old instance is gone; a reference taken earlier would refer to a destroyed
    // list.
    const A2Array<C2String>& restarted = Console().GetHistory();
    ASSERT_EQ(restarted.GetCount(), 20);
    EXPECT_TRUE(restarted[0].Equals(u"cmd5"));
    EXPECT_TRUE(restarted[19].Equals(u"cmd24"));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Root() / kPlayersHistory));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "game" / "Cfg" / "Console" / "LastConsoleCommands.cfg"))
        << "the game's folder holds only the game's files";
}

TEST_F(ConsoleTest, AHistoryFileWithABadCountOrACutOrNegativeStringLeavesTheHistoryEmpty)
{
    // Written byte by byte: the 13-byte archive header, the compression byte,
    // the count and wide strings (a 32-bit length, the UTF-16 units, a 0 unit).
    auto file = [](int32_t count, const std::vector<std::u16string>& strings, size_t cut) {
        // The header bytes come from the archive class itself instead of being spelled out, so the
        // files built here begin as real ones do and differ just in what follows.
        C2Archive header;
        header.RewindForStore();
        uint8_t* block = nullptr;
        uint32_t length = 0;
        // SaveToMemory allocates the block and leaves it to the caller, who copies it and releases
        // it with delete[].
        header.SaveToMemory(&block, &length);
        std::vector<uint8_t> bytes(block, block + length);
        delete[] block;
        // Lowest byte first: 21 is written as 15 00 00 00 and -1 as four FF bytes.
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        put32(static_cast<uint32_t>(count));
        for (const std::u16string& s : strings)
        {
            put32(static_cast<uint32_t>(s.size()));
            for (char16_t unit : s)
            {
                bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
                bytes.push_back(static_cast<uint8_t>(unit >> 8));
            }
            bytes.push_back(0);
            bytes.push_back(0);
        }
        // Takes bytes off the end. A cut of 1 leaves the last string with half of its closing zero
        // unit. The cut must not exceed the size, because the subtraction is unsigned.
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    // The second entry's length is -1; what follows is the rest of a whole entry.
    std::vector<uint8_t> negativeLength = file(2, {u"FPS", u"help"}, 0);
    // The entry for "help" takes 4 bytes of length, 4 units of 2 bytes and a 2-byte zero: 14 in
    // all, so its length field starts 14 bytes before the end. Replacing that word by one of
    // another length means changing this sum.
    const size_t second = negativeLength.size() - (4 + 2 * 4 + 2);
    std::fill(negativeLength.begin() + static_cast<std::ptrdiff_t>(second),
              negativeLength.begin() + static_cast<std::ptrdiff_t>(second + 4), 0xFF);
    struct Case
    {
        std::vector<uint8_t> bytes;
        int32_t entries;
    };
    // A damaged file is dropped as a whole: with the second string cut short or its length
    // negative, the intact FPS before it is not kept either. Twenty-one entries, one above what
    // the console saves, are refused even though each string is complete.
    const Case cases[] = {{file(2, {u"FPS", u"help"}, 0), 2},
                          {file(21, std::vector<std::u16string>(21, u"x"), 0), 0},
                          {file(-1, {}, 0), 0},
                          {file(2, {u"FPS", u"help"}, 1), 0},
                          {file(0, {}, 0), 0},
                          {negativeLength, 0}};
    for (const Case& c : cases)
    {
        // The old instance has to go first: the history is read from disk by the new one that
        // Console() creates in the check below.
        C2Console::DestroyInstance();
        WriteHistoryFile(c.bytes);
        EXPECT_EQ(Console().GetHistory().GetCount(), c.entries);
    }
}

TEST_F(ConsoleTest, SaveGameWritesACopyTheMenuDoesNotListAndSaysSoOnlyAfterASave)
{
    struct Case
    {
        const char16_t* line;
        const char16_t* file; // null: no file may appear
        const char* start;
    };
    // The extension is appended whatever the name ends in, so a.SAV becomes a.SAV.sav. Drive
    // letters, parent folders, absolute paths and even a plain subfolder are refused as names. "my
    // save" passes because the quotes make it one argument; a b without them is two and gets the
    // usage text.
    const Case cases[] = {
        {u"/SaveGame hero", u"hero.sav", "Game Saved to "},
        {u"/SaveGame \"my save\"", u"my save.sav", "Game Saved to "},
        {u"/SaveGame a.SAV", u"a.SAV.sav", "Game Saved to "},
        {u"/SaveGame D:\\x", nullptr, "Invalid file name: D:\\x"},
        {u"/SaveGame ..\\x", nullptr, "Invalid file name: ..\\x"},
        {u"/SaveGame /tmp/x", nullptr, "Invalid file name: /tmp/x"},
        {u"/SaveGame a\\b", nullptr, "Invalid file name: a\\b"},
        {u"/SaveGame", nullptr, "Usage: SaveGame filename"},
        {u"/SaveGame a b", nullptr, "Usage: SaveGame filename"},
    };
    for (const Case& c : cases)
    {
        TakeLog();
        Console().SubmitLine(C2String(c.line));
        const std::string log = TakeLog();
        const std::string label = consoletest::Narrow(C2String(c.line));
        // The stamp is part of the searched text, so the message must begin an entry and not
        // merely occur somewhere in one.
        EXPECT_NE(log.find(std::string(consoletest::kStamp) + c.start), std::string::npos) << label << log;
        EXPECT_NE(log.find(c.file != nullptr ? "Command execution completed." : "Error, command execution failed."),
                  std::string::npos)
            << label;
        if (c.file != nullptr)
        {
            EXPECT_TRUE(std::filesystem::exists(SaveFile(c.file))) << label;
        }
    }
    // The menu lists the save folder's own files as characters: a copy there
    // would be a second owner of what the character puts into the shared stash.
    A2Array<C2String> listed;
    // Three copies exist below this folder by now, so the zero shows that a listing which does not
    // descend misses them.
    ListFiles(CCharacterProfile::GetSaveFolder(), u"*.sav", listed, C2String(), false);
    EXPECT_EQ(listed.GetCount(), 0);
    // The places where the refused names could have ended up had they been resolved as paths.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "x.sav"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "game" / "x.sav"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/x.sav"));

    // A client of another host may not save.
    control->GetUsers().Get(1).m_UserState = SUser::kStateChangingMap;
    // The name itself is a valid one, so the refusal comes from the user's state set above. The
    // message shows it too: "Could not save" and not "Invalid file name".
    Console().SubmitLine(C2String(u"/SaveGame refused"));
    EXPECT_NE(TakeLog().find("Could not save "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SaveFile(u"refused.sav")));
}

TEST_F(ConsoleTest, TheBatchFileRunsItsLinesSilentlyAfterACoreSwitch)
{
    // A comment, an empty line, a command, a command that fails, and one with a slash. Batch lines
    // are written without the slash: "/FPS off" has no effect, which is why the FPS display is
    // still on afterwards.
    m_folder.WriteFile("game/Cfg/Console/LoadAndProcess.cfg", "# c\n\nFPS on\nSaveGame ..\\x\n/FPS off\n");
    Console().ProcessBatchFile();
    EXPECT_TRUE(CRenderCore::IsShowFPS());
    // Neither the successful command nor the refused save leaves a line in the log.
    EXPECT_EQ(LogText(), "");
    EXPECT_FALSE(std::filesystem::exists(m_folder.Root() / "x.sav"));
}

TEST_F(ConsoleTest, FixQuestChecksItsArgumentAndTheSinglePlayerGame)
{
    struct Case
    {
        const char16_t* line;
        const char* text;
    };
    // 0 and 10 lie just outside the numbers in use, of which 9 is run in the test below. A word
    // that is no number is reported as an unknown fix, not as wrong usage.
    const Case cases[] = {{u"/FixQuest", "Usage: FixQuest fix_id"},
                          {u"/FixQuest 0", "Unknown fix number!"},
                          {u"/FixQuest 10", "Unknown fix number!"},
                          {u"/FixQuest abc", "Unknown fix number!"}};
    for (const Case& c : cases)
    {
        Console().SubmitLine(C2String(c.line));
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.text), std::string::npos) << log;
        EXPECT_NE(log.find("Error, command execution failed."), std::string::npos) << log;
    }
    // The server gets a further user, so the game no longer counts as single player. Fix 2 is a
    // valid number, so the refusal cannot come from the check of the argument.
    SUser second;
    second.m_UserId = 2;
    control->GetLocalServer()->GetUsers().Set(2, second);
    control->GetLocalServer()->GetUsers().Set(1, second);
    Console().SubmitLine(C2String(u"/FixQuest 2"));
    EXPECT_NE(TakeLog().find("Error! You can only use this command in a single player game!"), std::string::npos);
}

TEST_F(ConsoleTest, QuestRepairsAdvanceStagesAndReportWhatTheyDid)
{
    // The story flags go in before the repair runs. The quest then moves from 0 over 5 and 10 to
    // 15, the three steps the message reports, and stops short of stage 20.
    for (const char16_t* flag :
         {u"Street_banters_done", u"Lair_protection2_begin", u"Lair_protection2_success", u"Lair_protection2_failed"})
        profile->AddStoryData(C2String(flag), false, false);
    Console().SubmitLine(C2String(u"/FixQuest 2"));
    EXPECT_EQ(Quest(u"Ch3_The_Ink_is_coming")->GetCurrentStage(), 15);
    EXPECT_NE(TakeLog().find("Fixed 3 steps in the quest. It should run now correctly."), std::string::npos);

    // The lower-case name still finds the quest, so quest names are matched without regard to
    // case.
    Console().SubmitLine(C2String(u"/QuestGetStage ch3_the_ink_is_coming"));
    EXPECT_NE(TakeLog().find("Current Stage: 15"), std::string::npos);
    Console().SubmitLine(C2String(u"/QuestGetAllStages Ch3_The_Ink_is_coming"));
    EXPECT_NE(TakeLog().find("0\n5\n10\n15\n20\n"), std::string::npos);

    // The engineer's repair: the spawn point is missing, so his record stays in the factory district.
    Quest(u"Ch2_Start_the_Lair_Generator")->SetStage(25, false);
    profile->SetCurrentMapPath(C2String(u"terep_lair"));
    // One NPC record in the district's map file; the count checked at the end of the engineer's
    // part refers to it.
    m_folder.WriteFile("game/Cfg/Map/terep_gyarnegyed.cfg", "npccount=1\nnpc[0].type=factory_engineer1\n");
    Console().SubmitLine(C2String(u"/FixQuest 8"));
    const std::string engineer = TakeLog();
    EXPECT_NE(engineer.find("Could not find target position"), std::string::npos) << engineer;
    // With the point, a type nobody can make: the spawn fails and the record stays where it was.
    if (battle.Battle()->GetGameObjectManager() != nullptr)
    {
        C2MapData lair;
        // The name is what the repair searches for. With this point in the map description the
        // same command gets past "Could not find target position" and fails one step later, at the
        // spawn.
        lair.dummy.AddInPlace().name = u"Enginier_Lair_location_dummy";
        battle.Battle()->SetMapDescription(&lair);
        Console().SubmitLine(C2String(u"/FixQuest 8"));
        const std::string failed = TakeLog();
        EXPECT_NE(failed.find("Could not spawn engineer"), std::string::npos) << failed;
        C2MapData* district = profile->GetMapDescription(C2String(u"terep_gyarnegyed"), true);
        ASSERT_NE(district, nullptr);
        // Still one record: a failed spawn must not cost the district its engineer.
        EXPECT_EQ(district->npc.GetCount(), 1);
    }

    // The headquarters: the sweep is dead (there is none), the event is delivered, and that is success.
    Quest(u"Ch3_Fulmigatis_headquarter")->SetStage(35, false);
    profile->SetCurrentMapPath(C2String(u"terep_tetok"));
    Console().SubmitLine(C2String(u"/FixQuest 9"));
    const std::string headquarters = TakeLog();
    EXPECT_NE(headquarters.find("Problem fixed!"), std::string::npos) << headquarters;
    EXPECT_NE(headquarters.find("Command execution completed."), std::string::npos);
}

namespace consoletest
{
// Adds helpers that call the console window's own handlers, so typing, keys and Enter are tested
// without real input events. Each test shows the window first.
class ConsoleWindowTest : public ConsoleTest
{
protected:
    C2UIConsoleEditBox& Input() { return *window->GetInputLine(); }
    std::string InputText() { return Narrow(C2String(Input().GetText())); }
    // The box answers through the float it is handed. The -1 stays if the property is not
    // answered, and no real caret position equals it.
    int32_t Caret()
    {
        float caret = -1.0f;
        Input().GetProperty(UIProp::GetCaret, &caret, nullptr, 0, nullptr);
        return static_cast<int32_t>(caret);
    }
    // The user's typing into an emptied line: the box tells the window of each change.
    void Type(const char16_t* text)
    {
        Input().SetProperty(UIProp::Text, 0.0f, u"", 0);
        Input().SetProperty(UIProp::InsertText, 0.0f, text, 0);
    }
    // The key code travels in the last argument: 8 is Backspace, 0x26 Up and 0x28 Down.
    void Key(uint64_t key) { window->OnInputKey(0, UIMSG_EDIT_KEY, 0.0f, nullptr, key); }
    void Enter() { window->OnInputEnter(0, UIMSG_ENTER, 0.0f, Input().GetText(), 0); }
    bool ListShown() { return window->ElementAt(C2ConsoleWindow::kList)->IsEffectivelyVisible(); }
    C2UIListBox& List() { return *dynamic_cast<C2UIListBox*>(window->ElementAt(C2ConsoleWindow::kList)); }
};
} // namespace consoletest

using consoletest::ConsoleWindowTest;

TEST_F(ConsoleWindowTest, SeveralMatchesFillTheListAndDownChoosesTheFirst)
{
    window->Show(true);
    Type(u"f");
    ASSERT_TRUE(ListShown());
    // The match ignores case, so a small f finds all three names, listed in the same order as in
    // the help.
    ASSERT_EQ(List().GetCount(), 3);
    EXPECT_EQ(consoletest::Narrow(List().GetFittedLineText(0, false)) + "," +
                  consoletest::Narrow(List().GetFittedLineText(1, false)) + "," +
                  consoletest::Narrow(List().GetFittedLineText(2, false)),
              "FixLair,FixQuest,FPS");
    Key(0x28);
    EXPECT_EQ(List().GetSelectedIndex(), 0);
    // Choosing from the list just fills the input line and closes the list; the command is not run
    // yet.
    window->OnListEnter(0, UIMSG_ENTER, 0.0f, nullptr, 0);
    EXPECT_EQ(InputText(), "FixLair");
    EXPECT_FALSE(ListShown());
}

TEST_F(ConsoleWindowTest, OneMatchCompletesWithTheRestSelectedAndEnterAcceptsThenSubmits)
{
    window->Show(true);
    Type(u"sav");
    EXPECT_EQ(InputText(), "SaveGame");
    // "sav" becomes "SaveGame" with the characters from 3 to 8 selected, so further typing
    // replaces the guessed part. min and max are used because a selection may run in either
    // direction.
    EXPECT_EQ(std::min(Input().GetSelectionStart(), Input().GetSelectionEnd()), 3);
    EXPECT_EQ(std::max(Input().GetSelectionStart(), Input().GetSelectionEnd()), 8);
    // The first Enter merely accepts the completion by dropping the selection, as the empty log
    // shows. The second one submits the line and clears it.
    Enter();
    EXPECT_EQ(InputText(), "SaveGame");
    EXPECT_FALSE(Input().HasSelection());
    EXPECT_EQ(LogText(), "");
    Enter();
    EXPECT_EQ(InputText(), "");
    EXPECT_NE(LogText().find(Stamped("/SaveGame")), std::string::npos);

    // A space after a full name keeps the completion going: the name takes its registered case and
    // the caret stays behind the space, at 9.
    Type(u"checksum ");
    EXPECT_EQ(InputText(), "Checksum ");
    EXPECT_EQ(Caret(), 9);
}

TEST_F(ConsoleWindowTest, BackspaceStopsCompletionAndSingleMatchesLeaveTheArrowsToTheHistory)
{
    window->Show(true);
    Input().SetProperty(UIProp::Text, 0.0f, u"", 0);
    // Backspace has to come between emptying the line and inserting the text, so Type(), which
    // does both at once, is of no use here.
    Key(8);
    Input().SetProperty(UIProp::InsertText, 0.0f, u"sav", 0);
    EXPECT_EQ(InputText(), "sav");

    // Becomes the newest history entry, which Up must bring back below. "hel" has one match and
    // opens no list, so the arrow key is free for the history.
    Console().SubmitLine(C2String(u"/FPS on"));
    Type(u"hel");
    Key(0x26);
    EXPECT_EQ(InputText(), "FPS on");

    // "help" is completed to the name as registered before Enter hands it on.
    TakeLog();
    // The whole name is typed, so no completed rest is selected and a single Enter submits it. The
    // echo reads /Help, in the registered case.
    Type(u"help");
    Enter();
    EXPECT_EQ(TakeLog().rfind(Stamped("/Help") + Stamped("Here's a list"), 0), 0u);
    // The line is empty after the submit, and Enter on an empty line logs nothing.
    Enter();
    EXPECT_EQ(LogText(), "");
}
