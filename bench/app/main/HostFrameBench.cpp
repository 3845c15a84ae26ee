// The hosting copy's game frame and traffic with one remote client joined.
// The host plays in this process as the test copy of the game plays (the main
// core with the recording device, the real clock, the player's clicks through
// the main menu and the server creator: co-op, public, no password); each
// client is a test copy (test_play_peer, role coop-join) in a process and
// home of its own, which finds the host's game in its game list and joins.
//
// BM_HostFrame: the host's frame (game core, terrain preparation, graphics
// core on the recording device) on the sample map, timed without the pacing
// to the program's 16 ms, first while the host plays alone (hosting, nobody
// joined: the reference), then with a client joined over the local service
// (the real online service, started on demand) standing beside the host's
// hero.
//
// BM_HostFightTraffic: the bytes per second the host's transport sends to
// its one client during the co-op fight: from the moment both heroes stand on
// the host (both copies then start their fight) until both of the map's
// stalkers are dead there; the host's hero kills one, the client's the other.
// The count is the transport's own, as the main core reads and zeroes it each
// frame and posts it for the network graph (kilobits; 128 bytes each), read
// from the frame's render commands before the graphics core takes them. With
// one client, everything the host's transport sends goes to it. The local
// service's run is this process's host (a second client, after the first has
// left); the LAN run's host is a copy of this process forked before anything
// started (the transport is chosen once per process), with both copies on
// the LAN transport and the program's fixed ports, on a loopback of their own
// where the process may make one.
//
// The test copy's pieces the host plays with start the game's cores once per
// process: the host is made once and kept for the whole run (the frame
// benchmarks on OpenGL are bench_game's). In any order: the reference of
// BM_HostFrame sends a standing client away first, and a joined run brings
// a new one. The local fight ends with the map's stalkers dead, so that host
// frames timed after it (interleaved) stand on a map without them.
#include "GameSourceDir.h"
#include "app/core/GameCorePost.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "bench/support/BenchFixture.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2QZPK.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "net/CNetworkEnet.h"
#include "net/CNetworkSteam.h"
#include "platform/OnlineBackend.h"
#include "platform/Registry.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/app/main/play/PlayPeer.h"
#include "tests/app/main/play/PlayPeerProcess.h"
#include "tests/support/OwnRunFolders.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


namespace
{
namespace fs = std::filesystem;
using namespace playpeer;

// Frames of one timed repetition (about 5 s on the real clock).
constexpr int64_t kHostTimedFrames = 300;
// Frames after a client's join before its frames are timed: the map and
// character hand-over and the client's first commands are done by then.
constexpr int32_t kHostSettleFrames = 120;
// Frames the fight may take on the host before the window closes anyway.
constexpr int32_t kHostFightFrames = 4000;
// The LAN run's forked host ends itself after this, whatever it waits for.
constexpr unsigned kLanHostLimitSeconds = 240;
// The network graph the main core feeds with the kilobits sent each frame.
constexpr int32_t kSentGraph = 4;

// The host's own user and the remote ones.
int32_t HostUserCount()
{
    CClientGameControl* control = CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetGameControl() : nullptr;
    return control != nullptr ? control->GetUsers().GetCount() : 0;
}

// ---- the bytes the host's transport sends, as the main core posts them ----

uint64_t g_hostSentBytes = 0;
int64_t g_hostCountedFrames = 0;
int64_t g_hostUnreadFrames = 0;
int32_t g_hostMostUsers = 0;

// Runs after the game tick: the frame's render commands are taken, the sent
// kilobits noted, and the commands queued again in their order. A frame whose
// commands a core switch has listed is left alone (and counted).
void HostNoteSentBytes()
{
    ++g_hostCountedFrames;
    g_hostMostUsers = std::max(g_hostMostUsers, HostUserCount());
    if (CGraphicsCoreThread::GetInFlightCount() != 0)
    {
        ++g_hostUnreadFrames;
        return;
    }
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
    {
        if (command->GetType() == RenderCommandType::kDataGraphCustomData)
        {
            int32_t graph = 0;
            float kilobits = 0.0f;
            static_cast<const CCTID_RC_DataGraphCustomData*>(command)->GetData(graph, kilobits);
            if (graph == kSentGraph)
                g_hostSentBytes += static_cast<uint64_t>(kilobits * 128.0f + 0.5f);
        }
        CGraphicsCoreThread::PostCommand(command);
    }
}

struct SHostTraffic
{
    std::string error;
    uint64_t bytes = 0;
    double seconds = 0.0;
    int64_t frames = 0;
    int64_t unreadFrames = 0;
    bool hostKilled = false;
    bool bothDead = false;
    // The LAN run played on a loopback of its own.
    bool ownNetwork = false;
};

// ---- a client: a test copy in a process and home of its own ----

std::string HostReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CHostClient
{
public:
    CHostClient(const fs::path& root, const std::string& name)
        : m_root(root), m_home(root / name), m_results(root / (name + ".txt"))
    {
        fs::create_directories(m_home / ".config");
    }
    CHostClient(const CHostClient&) = delete;
    CHostClient& operator=(const CHostClient&) = delete;

    // script: "meet" (joins and stands) or "fight" (joins, kills the right
    // stalker, opens the chest).
    bool Start(const std::string& script, bool lan)
    {
        std::vector<std::string> role = {"--role", "coop-join", "--script", script};
        if (lan)
            role.push_back("--lan");
        return m_process.Start(m_root, m_home, m_results, role);
    }

    std::string Results() const { return HostReadText(m_results); }
    // The copy's "<results>.go", "<results>.dump" and "<results>.quit": it
    // rests, dumps and ends.
    void Release() const
    {
        std::ofstream(m_results.string() + ".go").put('\n');
        std::ofstream(m_results.string() + ".dump").put('\n');
        std::ofstream(m_results.string() + ".quit").put('\n');
    }
    // The copy's "<results>.fight": standing at its point with the host's
    // hero at its own, it starts its fight.
    void Fight() const { std::ofstream(m_results.string() + ".fight").put('\n'); }
    bool Ended() { return m_process.Ended(); }
    void Stop() { m_process.Stop(); }

private:
    fs::path m_root;
    fs::path m_home;
    fs::path m_results;
    playpeer::CPlayPeerProcess m_process;
};

// ---- the host ----

bool HostStalkerDead(const char16_t* name)
{
    CSoldier* stalker = PeerSoldierNamed(name);
    return stalker == nullptr || !stalker->IsAlive();
}

// The host's copy of the game, started in this process on the transport
// given, in the run's folders; on the sample map, hosting, once Start is done.
std::string StartHost(const fs::path& root, bool lan)
{
    const COwnRunFolders folders(root, root / "host");
    folders.ApplyToThisProcess();
    platform::SetRegistryFilePath((folders.Config() / "registry.reg").string());
    const platform::OnlineFolders online = folders.OnlineFolders();
    if (!PeerStartTheGame(std::string(GAME_SOURCE_DIR) + "/data/", online.socketFolder, online.dataFolder, lan))
        return "the game core made no main core";
    INetworkBase* transport = CMainCore::GetInstance(false)->GetNetwork();
    if (lan ? dynamic_cast<CNetworkEnet*>(transport) == nullptr : dynamic_cast<CNetworkSteam*>(transport) == nullptr)
        return lan ? "the host has no LAN transport" : "the local service did not start: the host has no online transport";

    if (!PeerToTheMultiplayerPage(u"Ann"))
        return "the host did not reach the multiplayer page";
    // Host: the server creator, as it opens (co-op, public, no password); Create.
    if (!PeerClickMenuElement(WindowId::MenuMain, 84) ||
        !PeerClickMenuElement(WindowId::MenuServerCreator, CMenuServerCreatorWindow::kCreate))
        return "the server creator did not open or create";
    if (!PeerPlaysInTheMap("host"))
        return "the hosted map did not load";
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    if (control == nullptr || control->GetLocalServer() == nullptr)
        return "the copy plays but does not host";
    for (int32_t frame = 0; frame < kHostSettleFrames; ++frame)
        PeerFrame();
    return std::string();
}

bool HostTextHasLine(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// Waits, on the host's paced frames, until the client's hero stands on the
// host's map beside the host's. A client that plays in a map with two heroes
// while the host sees none of them joined another copy's game (over LAN every
// run on the machine shares the ports and the discovery).
std::string WaitForClient(CHostClient& client)
{
    int32_t frame = 0;
    int32_t reportedAt = -1;
    bool elsewhere = false;
    const bool joined = PeerFramesUntil([&] {
        if (PeerBothHeroesStand() || client.Ended())
            return true;
        // The client's own report, read now and then; the host's side of a
        // join lags the client's by a few frames, not by seconds.
        if (++frame % 60 == 0 && reportedAt < 0 && HostTextHasLine(client.Results(), "both_heroes"))
            reportedAt = frame;
        elsewhere = reportedAt >= 0 && frame - reportedAt > 240;
        return elsewhere;
    }) && PeerBothHeroesStand();
    if (!joined)
        return std::string(elsewhere ? "the client joined another game" : "the client did not join") +
               "; its results:\n" + client.Results();
    return std::string();
}

// Scenario a's fight, the bytes counted from the moment both heroes stand.
// A client that joined another copy's game is stopped and another started.
SHostTraffic MeasureFight(const fs::path& root, const std::string& name, bool lan)
{
    constexpr int32_t kJoinAttempts = 6;
    SHostTraffic traffic;
    std::unique_ptr<CHostClient> client;
    for (int32_t attempt = 0; attempt < kJoinAttempts; ++attempt)
    {
        client = std::make_unique<CHostClient>(root, name + "_" + std::to_string(attempt));
        if (!client->Start("fight", lan))
        {
            traffic.error = "the client did not start";
            return traffic;
        }
        traffic.error = WaitForClient(*client);
        if (traffic.error.empty())
            break;
        client->Stop();
    }
    if (!traffic.error.empty())
        return traffic;
    g_hostSentBytes = 0;
    g_hostCountedFrames = 0;
    g_hostUnreadFrames = 0;
    g_hostMostUsers = 0;
    PeerSetGameTickObserver(&HostNoteSentBytes);
    const auto start = std::chrono::steady_clock::now();
    traffic.hostKilled = PeerKill(u"stalker_left");
    int32_t frames = 0;
    bool fightSaid = false;
    while (!HostStalkerDead(u"stalker_right") && frames++ < kHostFightFrames && !client->Ended())
    {
        if (!fightSaid && frames % 30 == 0 && HostTextHasLine(client->Results(), "other_stands"))
        {
            client->Fight();
            fightSaid = true;
        }
        PeerFrame();
    }
    // The main core reads the counter at the start of a frame: the next
    // frame's reading holds what the last death sent.
    PeerFrame();
    const auto end = std::chrono::steady_clock::now();
    PeerSetGameTickObserver(nullptr);
    traffic.bothDead = HostStalkerDead(u"stalker_left") && HostStalkerDead(u"stalker_right");
    traffic.bytes = g_hostSentBytes;
    traffic.frames = g_hostCountedFrames;
    traffic.unreadFrames = g_hostUnreadFrames;
    traffic.seconds = std::chrono::duration<double>(end - start).count();
    if (!traffic.bothDead)
        traffic.error = "the fight did not end on the host; the client's results:\n" + client->Results();
    // The LAN ports are the program's fixed ones: a copy of another run on
    // this machine may find this host and join it too.
    if (g_hostMostUsers != 2)
        traffic.error = "the host had " + std::to_string(g_hostMostUsers) + " users during the fight, not its own and one client";
    return traffic;
}

// A network namespace with its loopback up, where the LAN run's copies find
// only each other: every LAN run on the machine takes the program's fixed
// ports and answers the same discovery. False where the process may not make
// one; the run then shares the machine's loopback.
bool HostOwnLoopback()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(socket, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(socket, SIOCSIFFLAGS, &request) == 0;
    ::close(socket);
    return up;
}

// The LAN run, in a forked copy of this process made before any core started:
// it hosts over LAN, a LAN client joins and both fight; the figures come back
// through the pipe as one line.
SHostTraffic MeasureLanFightInACopy(const fs::path& root)
{
    SHostTraffic traffic;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
    {
        traffic.error = "no pipe for the LAN run";
        return traffic;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        traffic.error = "no fork for the LAN run";
        return traffic;
    }
    if (pid == 0)
    {
        ::close(pipeEnds[0]);
        // A copy that hangs ends itself; its client goes with it below.
        ::alarm(kLanHostLimitSeconds);
        const bool ownNetwork = HostOwnLoopback();
        SHostTraffic measured;
        measured.error = StartHost(root, true);
        if (measured.error.empty())
            measured = MeasureFight(root, "lan_client", true);
        std::ostringstream line;
        line << measured.bytes << ' ' << measured.seconds << ' ' << measured.frames << ' ' << measured.unreadFrames
             << ' ' << (measured.hostKilled ? 1 : 0) << ' ' << (measured.bothDead ? 1 : 0) << ' '
             << (ownNetwork ? 1 : 0) << ' ' << measured.error;
        const std::string text = line.str();
        size_t written = 0;
        while (written < text.size())
        {
            const ssize_t n = ::write(pipeEnds[1], text.data() + written, text.size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        ::close(pipeEnds[1]);
        // No teardown: the copy's cores are this process's, half started.
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::istringstream in(text);
    int killed = 0, dead = 0, own = 0;
    if (!(in >> traffic.bytes >> traffic.seconds >> traffic.frames >> traffic.unreadFrames >> killed >> dead >> own))
    {
        traffic.error = "the LAN run's copy ended without its figures (status " + std::to_string(status) + ")";
        return traffic;
    }
    traffic.hostKilled = killed != 0;
    traffic.bothDead = dead != 0;
    traffic.ownNetwork = own != 0;
    std::getline(in >> std::ws, traffic.error, '\0');
    return traffic;
}

class CHostBench
{
public:
    static CHostBench& Get()
    {
        return BenchFixture<CHostBench>();
    }
    // Whether a host bench has started the game's cores in this process (they start once per process).
    static bool& CoresStarted()
    {
        static bool started = false;
        return started;
    }

    const std::string& Error() const { return m_error; }
    const SHostTraffic& LanTraffic() const { return m_lan; }

    // One timed frame: the frame's work, then the rest of the program's 16 ms.
    static double TimedFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        PeerFrameWork();
        const auto end = std::chrono::steady_clock::now();
        const auto rest = std::chrono::milliseconds(kPeerFrameMs) - (end - start);
        if (rest > std::chrono::steady_clock::duration::zero())
            std::this_thread::sleep_for(rest);
        return std::chrono::duration<double>(end - start).count();
    }

    // The standing client, started on first use.
    std::string JoinStandingClient()
    {
        if (m_standing != nullptr)
            return std::string();
        // Each standing client in a home of its own: one that left may have
        // come before.
        m_standing = std::make_unique<CHostClient>(m_root, "standing_client_" + std::to_string(++m_standingCount));
        if (!m_standing->Start("meet", false))
            return "the client did not start";
        std::string error = WaitForClient(*m_standing);
        for (int32_t frame = 0; error.empty() && frame < kHostSettleFrames; ++frame)
            PeerFrame();
        return error;
    }
    // The standing client leaves (it rests, dumps and ends as its script
    // says), so that the host plays alone again: the reference may follow
    // the joined run in any order.
    std::string LeaveStandingClient()
    {
        if (m_standing == nullptr)
            return std::string();
        m_standing->Release();
        PeerFramesUntil([&] { return m_standing->Ended() && HostUserCount() == 1; });
        if (HostUserCount() != 1)
            return "the standing client did not leave the host";
        m_standing.reset();
        for (int32_t frame = 0; frame < kHostSettleFrames; ++frame)
            PeerFrame();
        return std::string();
    }
    bool StandingClientStays() { return m_standing != nullptr && !m_standing->Ended() && HostUserCount() == 2; }

    // The standing client leaves (it rests, dumps and ends as its script
    // says); then a second client joins and both copies fight.
    SHostTraffic MeasureLocalFight()
    {
        SHostTraffic traffic;
        traffic.error = LeaveStandingClient();
        if (!traffic.error.empty())
            return traffic;
        return MeasureFight(m_root, "fight_client", false);
    }

    // Made and ended through BenchFixture only.
    CHostBench()
        : m_base(fs::temp_directory_path() / ("host_frame_bench_" + std::to_string(::getpid()))),
          m_root(m_base / "local")
    {
        // Not asked of the cores: IsInitialized makes a core, and with it the
        // scheduler's worker threads, which the fork below then copied in the
        // middle of their start (the copy hung in the allocator's lock).
        if (CoresStarted())
        {
            m_error = "the game's cores already run in this process";
            m_lan.error = m_error;
            return;
        }
        CoresStarted() = true;
        m_made = true;
        fs::create_directories(m_base);
        // The LAN run first, while nothing of the game runs here to be forked.
        m_lan = MeasureLanFightInACopy(m_base / "lan");
        m_error = StartHost(m_root, false);
    }
    ~CHostBench()
    {
        m_standing.reset();
        if (CGameCoreThread::IsInitialized())
        {
            CGameCoreThread::RequestQuit();
            CGameCoreThread::Tick();
            maincoretest::RunGraphicsTick();
        }
        C2QZPK::CloseThreadPacks();
        SetGameCorePoster(nullptr);
        C2Selector::SetCursorSource(nullptr);
        std::error_code ec;
        if (m_made)
            fs::remove_all(m_base, ec);
    }

private:
    fs::path m_base;
    fs::path m_root;
    bool m_made = false;
    std::string m_error;
    SHostTraffic m_lan;
    std::unique_ptr<CHostClient> m_standing;
    int32_t m_standingCount = 0;
};

// Argument client: 0 the host alone (the reference), 1 with the client
// joined over the local service.
void BM_HostFrame(benchmark::State& state)
{
    CHostBench& bench = CHostBench::Get();
    if (!bench.Error().empty())
    {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    const bool joined = state.range(0) != 0;
    if (!joined)
    {
        const std::string error = bench.LeaveStandingClient();
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    else
    {
        const std::string error = bench.JoinStandingClient();
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (auto _ : state)
        state.SetIterationTime(CHostBench::TimedFrame());
    state.counters["users"] = HostUserCount();
    if (joined && !bench.StandingClientStays())
        state.SkipWithError("the client left during the timed frames");
    state.SetLabel(joined ? "one client joined over the local service" : "alone (reference)");
}
BENCHMARK(BM_HostFrame)
    ->ArgNames({"client"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kHostTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Argument lan: 0 through the local service (this process's host), 1 over
// LAN (the forked copy's). One fight each: the time column is the fight's.
void BM_HostFightTraffic(benchmark::State& state)
{
    CHostBench& bench = CHostBench::Get();
    const bool lan = state.range(0) != 0;
    if (!lan && !bench.Error().empty())
    {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    SHostTraffic traffic;
    for (auto _ : state)
    {
        traffic = lan ? bench.LanTraffic() : bench.MeasureLocalFight();
        state.SetIterationTime(traffic.seconds);
    }
    state.counters["bytes"] = static_cast<double>(traffic.bytes);
    state.counters["fight_s"] = traffic.seconds;
    state.counters["KiB_per_s"] = traffic.seconds > 0.0 ? static_cast<double>(traffic.bytes) / 1024.0 / traffic.seconds : 0.0;
    state.counters["unread_frames"] = static_cast<double>(traffic.unreadFrames);
    state.counters["host_killed"] = traffic.hostKilled ? 1 : 0;
    if (lan)
        state.counters["own_loopback"] = traffic.ownNetwork ? 1 : 0;
    if (!traffic.error.empty())
        state.SkipWithError(traffic.error.c_str());
    state.SetLabel(lan ? "over LAN" : "through the local service");
}
BENCHMARK(BM_HostFightTraffic)
    ->ArgNames({"lan"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
