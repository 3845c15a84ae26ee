// Random lines through the console's one entry for typed lines, with the real
// command table, a base and a save folder of the fuzzer's own and a campaign
// with the repaired quests. After each input no file has appeared outside the
// save folder and the console's own folder, and every argument list keeps the
// split's rules: an argument holds no unquoted space, a quoted one no quote.
//
// Input: lines of pieces, one length byte and then that many piece bytes.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/OnlineBackend.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuestManager.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "ui/windows/menu/C2Console.h"
#include "units/hero/CHero.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace consolelinefuzz
{
#define ConsoleLineRequire(condition) ConsoleLineRequireAt((condition), __LINE__)
void ConsoleLineRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "console_line: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr size_t kMaxLines = 24;
const char16_t* const kPieces[] = {u"/",
                                   u" ",
                                   u"\"",
                                   u"SaveGame",
                                   u"FPS",
                                   u"off",
                                   u"help",
                                   u"Help",
                                   u"FixQuest",
                                   u"FixLair",
                                   u"Checksum",
                                   u"QuestGetStage",
                                   u"QuestGetAllStages",
                                   u"1",
                                   u"2",
                                   u"3",
                                   u"5",
                                   u"8",
                                   u"9",
                                   u"..\\",
                                   u"D:\\",
                                   u"x",
                                   u".sav",
                                   u"\\",
                                   u"\n",
                                   u"\t",
                                   u"Ch3_The_Ink_is_coming",
                                   u"ch2_find_the_lair",
                                   u"%s",
                                   u"a",
                                   u"-",
                                   u"\x00e9"};

// Every file under the folder that is not in one of the allowed ones.
bool OnlyAllowedFiles(const std::filesystem::path& root, const std::filesystem::path& saves,
                      const std::filesystem::path& console, const std::filesystem::path& fixture,
                      const std::filesystem::path& settings)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file())
            continue;
        const std::string path = it->path().string();
        const bool allowed = path.rfind(saves.string(), 0) == 0 || path.rfind(console.string(), 0) == 0 ||
                             path.rfind(fixture.string(), 0) == 0 || path.rfind(settings.string(), 0) == 0;
        if (!allowed)
        {
            std::fprintf(stderr, "console_line: %s appeared\n", path.c_str());
            return false;
        }
    }
    return true;
}

void CheckArguments(const C2String& text)
{
    A2Array<C2String> list;
    C2Console::SplitArguments(text, list);
    int32_t quoted = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        quoted += text.GetAt(i) == u'"' ? 1 : 0;
    for (const C2String& argument : list)
    {
        // A quoted argument may hold spaces but never a quote; an unquoted
        // one holds no space.
        const bool hasSpace = argument.Find(u' ') >= 0;
        const bool hasQuote = argument.Find(u'"') >= 0;
        ConsoleLineRequire(!(hasSpace && hasQuote));
        ConsoleLineRequire(!hasSpace || quoted > 0);
    }
}
} // namespace consolelinefuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace consolelinefuzz;
    static const std::filesystem::path root = std::filesystem::path(FuzzTempFolder()) / "console";
    static const std::filesystem::path base = root / "a" / "b" / "game";
    static bool made = [] {
        std::filesystem::create_directories(base / "Cfg" / "Quests" / "Fuzz");
        std::FILE* f = std::fopen((base / "Cfg" / "Quests" / "Fuzz" / "q.cfg").c_str(), "wb");
        if (f != nullptr)
        {
            std::fputs("Ch3_The_Ink_is_coming\n{\nStage0\n{\n}\nStage5\n{\n}\n}\n"
                       "Ch2_Find_the_Lair\n{\nStage0\n{\n}\nStage5\n{\n}\n}\n",
                       f);
            std::fclose(f);
        }
        // As in every test program: a typed command never reaches a local
        // online service of the machine (nor starts one), whose data would
        // then appear in this home.
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
        return true;
    }();
    (void)made;
    GetBaseDirectory() = HostGamePath(base.string() + "/");
    g_bGamepadEnabled = false;

    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    CHero* hero = fixture.AddHero(fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CClientGameControl* control = fixture.PlayAsLocalUser(hero);
    control->CreateServerControl();
    auto* profile = new CCharacterProfile();
    auto* state = new C2GameStateData();
    state->characterName = u"Fuzzer";
    profile->SetGameState(state);
    fixture.Core()->SetProfile(profile);
    profile->QuestManager->LoadQuests(u"Fuzz");
    C2Console::DestroyInstance();
    C2Console* console = C2Console::GetInstance();

    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    for (size_t line = 0; line < kMaxLines && at < size; ++line)
    {
        const uint8_t length = byte() % 24;
        C2String text;
        for (uint8_t i = 0; i < length && at < size; ++i)
        {
            const uint8_t piece = byte();
            if (piece >= 0xF0)
                text.AppendChar(static_cast<char16_t>(piece));
            else
                text.Append(kPieces[piece % std::size(kPieces)]);
        }
        CheckArguments(text);
        console->SubmitLine(text);
    }
    C2Console::DestroyInstance();
    ConsoleLineRequire(OnlyAllowedFiles(root, root / "Documents", base / "Cfg" / "Console", base / "Cfg" / "Quests",
                                        root / ".config"));
    return 0;
}
