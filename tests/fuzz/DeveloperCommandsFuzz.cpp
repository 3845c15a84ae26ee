// Random lines through a console holding every developer command, with a
// battle of a local hero and two monsters, a stackable potion, and a base and
// save folder of the fuzzer's own. After each input no file has appeared
// outside the save folder, the console's folder and the reports' folder; the
// loot made stays within the item bound of each line, and the kill list holds
// only soldiers that exist.
//
// The battle is kept for the process (CBattleForInput), with its main core and
// the console holding the commands, and every input starts from the same
// state: after it the files it wrote (saves, reports, the console's history)
// are removed, the console's history is emptied, the battle gives back the
// settings store and the game speed, and the singletons the commands change
// outside the main core (cameras, selector) are dropped. Its digest covers
// what the commands leave there too, so that the replay notices any of it
// reaching the next input.
//
// Input: lines of pieces, one length byte and then that many piece bytes.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "items/CArtifactPropertiesMap.h"
#include "physics/C2PhysicsHandler.h"
#include "platform/OnlineBackend.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/InputDigest.h"
#include "tests/support/TestArtifacts.h"
#include "ui/windows/menu/C2Console.h"
#include "ui/windows/menu/DeveloperCommands.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace devcommandsfuzz
{
#define DevCommandsRequire(condition) DevCommandsRequireAt((condition), __LINE__)
void DevCommandsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "developer_commands: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr size_t kMaxLines = 16;
const char16_t* const kArgumentPieces[] = {
    u" ",    u"\"",  u"0",     u"1",      u"2",    u"5",     u"7",    u"-",      u"25",        u"1001",
    u"?",    u"..\\", u"C:\\", u"\\",     u"/",    u"x",     u"a",    u".sav",   u"potion",    u"hero",
    u"pet",  u"on",  u"off",   u"min",    u"max",  u"purple", u"red", u"weapon", u"rare",      u"random",
    u"squadob", u"bbox", u"gravity_multiplier", u"gravity_on", u"skin_width", u"HEROIC", u"banana", u"2147483647",
    u"-2147483648", u"99999999999", u"0.7", u"1e3", u"eng", u"%s", u"\x00e9", u"\t"};

bool DevOnlyAllowedFiles(const std::filesystem::path& root, const std::filesystem::path* allowed, size_t count)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file())
            continue;
        const std::string path = it->path().string();
        bool ok = false;
        for (size_t i = 0; i < count; ++i)
            ok = ok || path.rfind(allowed[i].string(), 0) == 0;
        if (!ok)
        {
            std::fprintf(stderr, "developer_commands: %s appeared\n", path.c_str());
            return false;
        }
    }
    return true;
}

// What the commands leave beyond the battle's own digest: the profile, the
// local hero, the loot, the kill list, the console's history, the files and
// the singletons outside the main core.
void DevAddState(CInputDigest& digest, CBattleFixture& fixture, CHero& hero, CCharacterProfile& profile,
                 const std::filesystem::path& root)
{
    digest.AddValue(profile.GetGold());
    digest.AddValue(profile.GetGlory());
    digest.AddValue(profile.GetPerkPoints());
    digest.AddValue(profile.GetStoryDataNames().GetCount());
    digest.AddValue(hero.GetExperience());
    digest.AddValue(hero.GetAbilityPoints());
    digest.AddValue(hero.GetSkillPoints());
    digest.AddValue(hero.GetRage());
    digest.AddValue(fixture.Battle()->GetGameObjectManager()->GetLoot().GetCount());
    for (const int32_t id : fixture.Battle()->GetPendingKillIds())
        digest.AddValue(id);
    if (C2Console* console = C2Console::FindInstance())
        for (const C2String& line : console->GetHistory())
            digest.Add(line.GetBuffer(), sizeof(char16_t) * static_cast<size_t>(line.GetLength()));
    // The files in name order, with their sizes.
    std::map<std::string, uintmax_t> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            files[it->path().string()] = it->file_size(error);
    for (const auto& [name, bytes] : files)
    {
        digest.Add(name.data(), name.size());
        digest.AddValue(bytes);
    }
    if (CCameraManager::HasInstance())
    {
        CCameraManager* cameras = CCameraManager::GetInstance();
        digest.AddValue(cameras->GetCameraType());
        digest.AddValue(cameras->GetLimits());
    }
    if (C2PhysicsHandler* physics = C2PhysicsHandler::FindInstance())
        for (int32_t index = 0; index < 11; ++index)
            digest.AddValue(physics->GetParameter(index));
    digest.AddValue(C2Selector::HasInstance() && C2Selector::GetInstance()->GetHighlightedInfo());
    digest.AddValue(C2ConstArray::GetInt(2845));
    digest.AddValue(CGameCoreThread::GetTimeScale());
}

std::string DevRegistryFile(const std::filesystem::path& root)
{
    return (root / ".config" / "registry.reg").string();
}

// The developer commands in the kept core's console, once per core: the
// console is the main core's and stays from one input to the next.
void DevRegisterCommands()
{
    C2Console* console = C2Console::GetInstance();
    for (const developercommands::SDeveloperCommand& command : developercommands::GetDeveloperCommands())
        console->RegisterCommand(C2String(command.word), command.handler, 0);
}

// Back to the state before the first input: the files an input wrote go, and
// the singletons that outlive the main core are made again when needed (the
// battle gives back the settings store and the game speed).
void DevForgetInput(const std::filesystem::path& root, const std::filesystem::path& base)
{
    std::error_code error;
    std::filesystem::remove_all(root / "Documents", error);
    std::filesystem::remove_all(base / "Logs", error);
    CCameraManager::DestroyInstance();
    C2Selector::DestroyInstance();
}
} // namespace devcommandsfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace devcommandsfuzz;
    static const std::filesystem::path root = std::filesystem::path(FuzzTempFolder()) / "devcommands";
    static const std::filesystem::path base = root / "a" / "b" / "game";
    static bool made = [] {
        std::filesystem::create_directories(base / "Cfg" / "Console");
        // A batch that runs itself, and one that runs a few commands.
        if (std::FILE* f = std::fopen((base / "Cfg" / "Console" / "a.cfg").c_str(), "wb"))
        {
            std::fputs("Run a\nAddGold 5\n", f);
            std::fclose(f);
        }
        if (std::FILE* f = std::fopen((base / "Cfg" / "Console" / "x.cfg").c_str(), "wb"))
        {
            std::fputs("# a comment\nKillSoldier 1-3\nSetPVPTeam 1\n/Help\n", f);
            std::fclose(f);
        }
        // As in every test program: a typed command never reaches a local
        // online service of the machine (nor starts one), whose data would
        // then appear in this home.
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
        platform::SetRegistryFilePath(DevRegistryFile(root));
        // The history every submitted line rewrites, near the top of the
        // folders: each name on its path is looked up without regard to case.
        C2Console::SetHistoryPath(HostGamePath((root / "history.cfg").string()));
        return true;
    }();
    (void)made;
    GetBaseDirectory() = HostGamePath(base.string() + "/");
    g_bGamepadEnabled = false;

    uint64_t stateDigest = 0;
    {
        CBattleForInput inputBattle(CBattleForInput::kKeepMainCore, &DevRegisterCommands);
        CBattleFixture& fixture = inputBattle.Battle();
        CPlayer* own = fixture.AddPlayer();
        CPlayer* monsters = fixture.AddPlayer(true);
        CBattleFixture::MakeEnemies(own, monsters);
        CHero* hero = fixture.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        fixture.AddMelee(monsters, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        fixture.AddMelee(monsters, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
        CClientGameControl* control = fixture.PlayAsLocalUser(hero);
        fixture.SetHumanPlayer(own);
        if (size > 0 && (data[0] & 1) != 0)
            control->CreateServerControl();
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        auto* definitions = new CArtifactPropertiesMap();
        SArtifactProperties* potion =
            DefineTestArtifact(*definitions, u"potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        potion->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        fixture.Core()->SetArtifactPropertiesMap(definitions);
        auto* profile = new CCharacterProfile();
        auto* state = new C2GameStateData();
        state->characterName = u"Fuzzer";
        profile->SetGameState(state);
        fixture.Core()->SetProfile(profile);
        const int32_t savedMode = CMainCore::GetCoreMode();
        CMainCore::SetCoreModeForTest(size > 0 && (data[0] & 2) != 0 ? CMainCore::kModeMenu : CMainCore::kModeLevel);

        C2Console* console = C2Console::GetInstance();
        const auto commands = developercommands::GetDeveloperCommands();

        size_t at = 1;
        auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
        CGameObjectManager* objects = fixture.Battle()->GetGameObjectManager();
        for (size_t line = 0; line < kMaxLines && at < size; ++line)
        {
            C2String text(u"/");
            text.Append(commands[byte() % commands.size()].word);
            const uint8_t length = byte() % 12;
            for (uint8_t i = 0; i < length && at < size; ++i)
            {
                const uint8_t piece = byte();
                if (piece >= 0xF0)
                    text.AppendChar(static_cast<char16_t>(piece));
                else
                    text.Append(kArgumentPieces[piece % std::size(kArgumentPieces)]);
            }
            const int32_t loot = objects->GetLoot().GetCount();
            console->SubmitLine(text);
            // One line makes at most the item bound, and a batch's lines as many each.
            DevCommandsRequire(objects->GetLoot().GetCount() - loot <=
                               developercommands::kMaxMadeItems * (developercommands::kMaxRunDepth + 1) * 4);
            for (const int32_t id : fixture.Battle()->GetPendingKillIds())
                DevCommandsRequire(fixture.Entities()->GetSoldier(static_cast<uint32_t>(id)) != nullptr);
        }
        CInputDigest digest;
        DevAddState(digest, fixture, *hero, *profile, root);
        stateDigest = digest.Value();
        // The kept console's history back to the empty one it had at rest.
        std::error_code error;
        std::filesystem::remove(root / "history.cfg", error);
        console->LoadHistory();
        C2Selector::GetInstance()->ClearControlledSoldier();
        CMainCore::SetCoreModeForTest(savedMode);
        const std::filesystem::path allowed[] = {root / "Documents", base / "Cfg" / "Console", base / "Logs",
                                                 root / ".config", root / "history.cfg"};
        DevCommandsRequire(DevOnlyAllowedFiles(root, allowed, std::size(allowed)));
    }
    // The battle reported its digest as it went.
    CInputDigest digest;
    digest.AddValue(ReportedInputDigest());
    digest.AddValue(stateDigest);
    ReportInputDigest(digest.Value());
    DevForgetInput(root, base);
    return 0;
}
