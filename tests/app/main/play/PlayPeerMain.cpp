// A copy of the game for the tests where copies meet: one headless game (the
// main core with the recording device, the real clock, dummy audio) in a
// process of its own, whose HOME and XDG folders the parent test gives. Its
// own arguments (not the game's switches) name its role and its results file:
//   test_play_peer --results <file> --role <role> [--service <socket folder> <data folder>]
// The online back-end is chosen in code before the layer starts: the local
// service in the given folders, else none. The results file takes one line
// per event the copy saw ("map_loaded <name>", "window <id>") and, on request,
// a state dump of the current map's units ("unit ..." lines between
// "dump_begin" and "dump_end"). A watchdog ends the copy after 60 seconds.
//
// Roles: "solo" starts a new character on the sample map, dumps its units and
// ends (exit code 0 when the map loaded with the hero on it).
#include "app/core/GameCorePost.h"
#include "app/main/CBaseCore.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "platform/OnlineBackend.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/gamecontrol/support/UnitStateDump.h"
#include "units/hero/CHero.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <unistd.h>

namespace
{
constexpr unsigned kPeerWatchdogSeconds = 60;
constexpr uint32_t kPeerFrameMs = 16;
constexpr int32_t kPeerMaxFrames = 3000;

FILE* g_peerResults = nullptr;

void PeerReport(const std::string& line)
{
    if (g_peerResults == nullptr)
        return;
    std::fputs((line + "\n").c_str(), g_peerResults);
    std::fflush(g_peerResults);
}

// The watchdog's line is written with async-signal-safe calls only.
void PeerWatchdog(int)
{
    static const char kLine[] = "watchdog\n";
    if (g_peerResults != nullptr)
        (void)::write(::fileno(g_peerResults), kLine, sizeof(kLine) - 1);
    _exit(3);
}

struct SPeerArguments
{
    std::string results;
    std::string role;
    std::string socketFolder;
    std::string dataFolder;
};

bool ParsePeerArguments(int argc, char** argv, SPeerArguments& out)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--results" && i + 1 < argc)
            out.results = argv[++i];
        else if (word == "--role" && i + 1 < argc)
            out.role = argv[++i];
        else if (word == "--service" && i + 2 < argc)
        {
            out.socketFolder = argv[++i];
            out.dataFolder = argv[++i];
        }
        else
            return false;
    }
    return !out.results.empty() && !out.role.empty();
}

CGLBattleCore* PeerBattle()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetBattleCore() : nullptr;
}

CHero* PeerLocalHero()
{
    CGLBattleCore* battle = PeerBattle();
    return battle != nullptr && CMainCore::GetCoreMode() == CMainCore::kModeLevel ? battle->GetLocalHero() : nullptr;
}

// One frame on the real clock, in the order of the program's frame: the game
// core, the base core's terrain preparation, the graphics core's answers.
void PeerFrame()
{
    const uint32_t start = platform::TimeGetTime();
    CGameCoreThread::Tick();
    if (CMainCore::HasInstance())
        CBaseCore::PrepareTerrainFor(CCameraManager::GetInstance()->GetCameraParams());
    maincoretest::RunGraphicsTick();
    const uint32_t spent = platform::TimeGetTime() - start;
    if (spent < kPeerFrameMs)
        platform::Sleep(kPeerFrameMs - spent);
}

bool PeerFramesUntil(const std::function<bool()>& done)
{
    for (int32_t frame = 0; frame < kPeerMaxFrames; ++frame)
    {
        if (done())
            return true;
        PeerFrame();
    }
    return done();
}

void PeerDump()
{
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(false) : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    PeerReport("dump_begin");
    if (core != nullptr && entities != nullptr)
        for (const unitdump::SUnitState& unit : unitdump::DumpUnits(*entities, core->GetGameControl()))
            PeerReport(unitdump::FormatUnit(unit));
    PeerReport("dump_end");
}

int RunSolo()
{
    CCharacterProfile* profile = CMainCore::GetInstance(false)->GetProfile();
    if (profile == nullptr || !profile->CreateNewCharacter(u"Wren", DIFFICULTY_NORMAL, false, false) ||
        !profile->StartGame(u"Wren", C2String(), false, false))
    {
        PeerReport("error new character");
        return 1;
    }
    if (!PeerFramesUntil([] { return PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded(); }))
    {
        PeerReport("error the level did not load");
        return 1;
    }
    PeerReport("map_loaded " + unitdump::NarrowName(profile->GetCurrentMapPath()));
    PeerDump();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    SPeerArguments arguments;
    if (!ParsePeerArguments(argc, argv, arguments))
    {
        std::fprintf(stderr, "usage: test_play_peer --results <file> --role <role> [--service <socket> <data>]\n");
        return 2;
    }
    g_peerResults = std::fopen(arguments.results.c_str(), "w");
    if (g_peerResults == nullptr)
        return 2;
    std::signal(SIGALRM, &PeerWatchdog);
    ::alarm(kPeerWatchdogSeconds);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);

    // Before the layer exists: the test's service, or none.
    platform::OnlineFolders folders;
    folders.socketFolder = arguments.socketFolder;
    folders.dataFolder = arguments.dataFolder;
    if (!arguments.socketFolder.empty())
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
    else
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);

    // As the entry point does: the switches and camera limits first.
    C2ConstArray::RegisterDebugSwitches();
    GetBaseDirectory() = maincoretest::GamePath(std::string(GAME_SOURCE_DIR) + "/data/");
    maincoretest::GraphicsStart() = {1280, 720};
    SetGameCorePoster(&CGameCoreThread::PostCommand);
    maincoretest::StartGameCoreThread();
    CGameCoreThread::Tick();
    if (!CMainCore::HasInstance())
    {
        PeerReport("error no main core");
        return 1;
    }
    PeerReport("started " + arguments.role);

    int result = 2;
    if (arguments.role == "solo")
        result = RunSolo();
    else
        PeerReport("error unknown role " + arguments.role);

    CGameCoreThread::RequestQuit();
    CGameCoreThread::Tick();
    maincoretest::RunGraphicsTick();
    SetGameCorePoster(nullptr);
    PeerReport(result == 0 ? "done" : "failed");
    std::fclose(g_peerResults);
    g_peerResults = nullptr;
    return result;
}
