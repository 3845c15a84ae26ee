// Two copies of the game on one machine, each a process of its own
// (test_play_peer) with its own home and settings: they find each other and
// play, then each dumps the units of its map and the dumps must agree. The
// copies share one runtime folder, where the first copy starts the real
// online service on demand, and one data folder for the service.
#include "tests/app/main/play/PlayPeerProcess.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/UnitStateDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Hang guards, above the copies' own ten-minute watchdogs: the copies count
// frames, not seconds, and a run takes under a minute on a quiet machine.
constexpr int kTogetherLimitSeconds = 660;
// How often the test looks at the copies' results: each signal it passes on
// waits for its next look, and a look reads a few small files.
constexpr std::chrono::milliseconds kTogetherPoll(10);

// How far apart two copies may place a unit that stands still: the machine
// that decides where a unit stops tells the others its place (SOLDIER_STOP)
// when its command ends by itself. Ids, types, owners, deaths and hit points
// must be equal.
constexpr float kTogetherPlaceSpread = 0.05f;

std::string TogetherReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The channel log lines of a copy (its game folder's Logs, see the peer).
std::string TogetherLogOf(const fs::path& root, const std::string& name)
{
    std::string text;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / name / "game" / "Logs", error))
        text += TogetherReadFile(entry.path());
    return text;
}

// The lines that begin with the start, without it and without the copy's stamp.
std::vector<std::string> TogetherLinesOf(const std::string& text, const std::string& start)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
        {
            const size_t stamp = line.rfind(" @");
            found.push_back(line.substr(start.size(), stamp == std::string::npos ? std::string::npos : stamp - start.size()));
        }
    return found;
}

bool TogetherHasLine(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

std::vector<unitdump::SUnitState> TogetherDump(const std::string& text)
{
    std::vector<unitdump::SUnitState> units;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line))
    {
        if (line == "dump_begin")
            inside = true;
        else if (line == "dump_end")
            inside = false;
        unitdump::SUnitState unit;
        if (inside && unitdump::ParseUnit(line, unit))
            units.push_back(unit);
    }
    return units;
}

// One copy: its folders below the test's root, its results file, its process.
class CTogetherPeer
{
public:
    CTogetherPeer(const fs::path& root, const std::string& name) : m_home(root / name), m_results(root / (name + ".txt"))
    {
        fs::create_directories(m_home / ".config");
    }
    CTogetherPeer(const CTogetherPeer&) = delete;
    CTogetherPeer& operator=(const CTogetherPeer&) = delete;

    bool Start(const fs::path& root, const std::vector<std::string>& roleArguments, bool ownData = false)
    {
        return m_process.Start(root, m_home, m_results, roleArguments, ownData);
    }
    const fs::path& Home() const { return m_home; }
    // Ready for another run of the same player: the results of the last one gone.
    void Forget() const
    {
        for (const char* suffix : {"", ".quit"})
            fs::remove(m_results.string() + suffix);
    }

    std::string Results() const { return TogetherReadFile(m_results); }
    void Signal(const char* suffix) const { std::ofstream(m_results.string() + suffix).put('\n'); }

    // True once the process has ended; its exit code then in ExitCode.
    bool Ended() { return m_process.Ended(); }
    int ExitCode() const { return m_process.ExitCode(); }

private:
    fs::path m_home;
    fs::path m_results;
    playpeer::CPlayPeerProcess m_process;
};

class PlayTogether : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service's socket folder is made with mode 0700 below it.
        fs::create_directories(m_root.Root() / "run");
        ::chmod((m_root.Root() / "run").c_str(), 0700);
    }

    // Runs both copies to their end: "<results>.fight" once both stand at
    // their ground points, "<results>.go" once both have played their script,
    // "<results>.dump" once both have rested, "<results>.quit" once both have
    // dumped.
    void RunBoth(CTogetherPeer& a, CTogetherPeer& b)
    {
        const auto start = std::chrono::steady_clock::now();
        bool fight = false;
        bool go = false;
        bool dump = false;
        bool quit = false;
        while (!(a.Ended() && b.Ended()))
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kTogetherLimitSeconds))
            {
                ADD_FAILURE() << "the copies did not end in time";
                return;
            }
            const std::string ra = a.Results();
            const std::string rb = b.Results();
            if (!fight && TogetherHasLine(ra, "other_stands") && TogetherHasLine(rb, "other_stands"))
            {
                fight = true;
                a.Signal(".fight");
                b.Signal(".fight");
            }
            if (!go && TogetherHasLine(ra, "script_done") && TogetherHasLine(rb, "script_done"))
            {
                go = true;
                a.Signal(".go");
                b.Signal(".go");
            }
            SignalTheDump(a, b, ra, rb, dump);
            if (!quit && TogetherHasLine(ra, "dump_end") && TogetherHasLine(rb, "dump_end"))
            {
                quit = true;
                a.Signal(".quit");
                b.Signal(".quit");
            }
            std::this_thread::sleep_for(kTogetherPoll);
        }
    }

    // "<results>.dump" to both once both have rested, so that they dump together.
    static void SignalTheDump(CTogetherPeer& a, CTogetherPeer& b, const std::string& ra, const std::string& rb,
                              bool& signalled)
    {
        if (signalled || !TogetherHasLine(ra, "quiet_done") || !TogetherHasLine(rb, "quiet_done"))
            return;
        signalled = true;
        a.Signal(".dump");
        b.Signal(".dump");
    }

    // B starts once A has its transport: the service A started on demand is then listening.
    bool StartHostThenJoiner(CTogetherPeer& a, CTogetherPeer& b, const std::vector<std::string>& host,
                             const std::vector<std::string>& join)
    {
        if (!a.Start(m_root.Root(), host))
            return false;
        const auto start = std::chrono::steady_clock::now();
        while (!TogetherHasLine(a.Results(), "started") && !a.Ended() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(kTogetherLimitSeconds))
            std::this_thread::sleep_for(kTogetherPoll);
        return b.Start(m_root.Root(), join);
    }

    static void ExpectConverged(const std::string& ra, const std::string& rb)
    {
        const std::vector<unitdump::SUnitState> onA = TogetherDump(ra);
        const std::vector<unitdump::SUnitState> onB = TogetherDump(rb);
        EXPECT_FALSE(onA.empty()) << "A dumped its units";
        EXPECT_EQ(unitdump::FirstDifference(onA, onB, kTogetherPlaceSpread), "")
            << "A:\n" << unitdump::FormatUnits(onA) << "B:\n" << unitdump::FormatUnits(onB);
    }

    // A hosts through the main menu and the server creator (co-op, public,
    // no password); B finds A's game in the game list and joins: user 2, the
    // host's map loaded, both heroes standing on both copies. With the fight
    // script each hero walks to its ground point; A kills stalker_left, B
    // stalker_right; B opens the chest and takes its charm, and A's copy shows
    // the chest open and the charm gone from the ground. After 300 quiet
    // frames both copies list the same units alike.
    void PlayAndConverge(const std::string& script, const std::vector<std::string>& transport,
                         const std::string& transportName)
    {
        CTogetherPeer a(m_root.Root(), "a");
        CTogetherPeer b(m_root.Root(), "b");
        std::vector<std::string> host = {"--role", "coop-host", "--script", script};
        std::vector<std::string> join = {"--role", "coop-join", "--script", script};
        host.insert(host.end(), transport.begin(), transport.end());
        join.insert(join.end(), transport.begin(), transport.end());
        ASSERT_TRUE(StartHostThenJoiner(a, b, host, join));
        RunBoth(a, b);
        const std::string ra = a.Results();
        const std::string rb = b.Results();
        SCOPED_TRACE("A's results:\n" + ra + "B's results:\n" + rb + "A's log:\n" + TogetherLogOf(m_root.Root(), "a") +
                     "B's log:\n" + TogetherLogOf(m_root.Root(), "b"));
        EXPECT_EQ(a.ExitCode(), 0);
        EXPECT_EQ(b.ExitCode(), 0);
        EXPECT_TRUE(TogetherHasLine(ra, "started coop-host transport " + transportName));
        EXPECT_TRUE(TogetherHasLine(rb, "started coop-join transport " + transportName));
        EXPECT_TRUE(TogetherHasLine(ra, "hosting yes"));
        EXPECT_TRUE(TogetherHasLine(ra, "user_joined 2")) << "B's hero stands on A";
        EXPECT_TRUE(TogetherHasLine(rb, "listed 1")) << "B's game list shows A's game";
        EXPECT_TRUE(TogetherHasLine(rb, "own_user 2"));
        EXPECT_TRUE(TogetherHasLine(rb, "map_loaded terep")) << "B plays in A's map";
        EXPECT_TRUE(TogetherHasLine(rb, "both_heroes")) << "A's hero stands on B";
        if (script == "fight")
            ExpectTheFight(ra, rb);
        ExpectConverged(ra, rb);
    }

    static void ExpectTheFight(const std::string& ra, const std::string& rb)
    {
        EXPECT_TRUE(TogetherHasLine(ra, "other_stands")) << "B's hero came to its point on A";
        EXPECT_TRUE(TogetherHasLine(rb, "other_stands")) << "A's hero came to its point on B";
        EXPECT_TRUE(TogetherHasLine(ra, "killed stalker_left yes"));
        EXPECT_TRUE(TogetherHasLine(rb, "killed stalker_right yes"));
        EXPECT_TRUE(TogetherHasLine(rb, "chest opened"));
        EXPECT_TRUE(TogetherHasLine(rb, "loot taken")) << "the charm is in B's bag";
        EXPECT_TRUE(TogetherHasLine(ra, "host_chest opened")) << "B's click reached A's realm";
        EXPECT_TRUE(TogetherHasLine(ra, "host_loot gone")) << "B's pickup reached A";
    }

    TempFolder m_root;
};

// Through the local service: the game list holds the service's lobbies; B's
// join goes through the lobby, its ready toggle, the game server's ticket and
// verdict.
TEST_F(PlayTogether, CoopThroughTheLocalServiceBothFightBLootsTheChestAndBothConverge)
{
    PlayAndConverge("fight", {}, "steam");
}

// Over LAN, without the service: the game list holds what discovery found
// (a broadcast on the loopback), and B joins by the host's address. The
// program's transport takes its fixed ports (discovery 4095, game 27015).
TEST_F(PlayTogether, CoopOverLanBothFightBLootsTheChestAndBothConverge)
{
    PlayAndConverge("fight", {"--lan"}, "lan");
}
// Two players on one machine, each with a home of its own, start the game
// against one local service: the first time A reaches the service first and
// each makes a character and a cloud character; the second time B comes
// first. Each time each copy's characters page lists its own two characters
// and nothing of the other's, and each cloud character lies in its own
// player's data folder. The copies only log in, list and end.
TEST_F(PlayTogether, AccountsEachCopyFindsItsOwnCharactersWhicheverReachesTheServiceFirst)
{
    CTogetherPeer a(m_root.Root(), "a");
    CTogetherPeer b(m_root.Root(), "b");
    // Names as the player typed them, in both runs: the service's names are
    // exact, and one character is one file there.
    const auto listed = [&](const std::string& results) {
        std::vector<std::string> names;
        for (const std::string& name : TogetherLinesOf(results, "character "))
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    };
    const struct
    {
        const char* order;
        bool aFirst;
        bool make;
    } runs[] = {{"A, then B, each making its characters", true, true}, {"B, then A", false, false}};
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.order);
        CTogetherPeer& first = run.aFirst ? a : b;
        CTogetherPeer& second = run.aFirst ? b : a;
        const auto role = [&](const char* character) {
            std::vector<std::string> words = {"--role", "accounts"};
            if (run.make)
                words.insert(words.end(), {"--character", character});
            return words;
        };
        a.Forget();
        b.Forget();
        // The second copy starts once the first has listed: it has logged in
        // and holds its place at the service while the second logs in.
        const auto start = std::chrono::steady_clock::now();
        const auto waitFor = [&](CTogetherPeer& peer, const char* line) {
            while (!TogetherHasLine(peer.Results(), line) && !peer.Ended())
            {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kTogetherLimitSeconds))
                    return false;
                std::this_thread::sleep_for(kTogetherPoll);
            }
            return TogetherHasLine(peer.Results(), line);
        };
        ASSERT_TRUE(first.Start(m_root.Root(), role(&first == &a ? "Ann" : "Bo"), true));
        ASSERT_TRUE(waitFor(first, "listed")) << first.Results();
        ASSERT_TRUE(second.Start(m_root.Root(), role(&second == &a ? "Ann" : "Bo"), true));
        ASSERT_TRUE(waitFor(second, "listed")) << second.Results();
        a.Signal(".quit");
        b.Signal(".quit");
        while (!(a.Ended() && b.Ended()))
        {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kTogetherLimitSeconds))
                << "the copies did not end in time";
            std::this_thread::sleep_for(kTogetherPoll);
        }
        const std::string ra = a.Results();
        const std::string rb = b.Results();
        SCOPED_TRACE("A's results:\n" + ra + "B's results:\n" + rb + "A's log:\n" + TogetherLogOf(m_root.Root(), "a") +
                     "B's log:\n" + TogetherLogOf(m_root.Root(), "b"));
        EXPECT_EQ(a.ExitCode(), 0);
        EXPECT_EQ(b.ExitCode(), 0);
        EXPECT_TRUE(TogetherHasLine(ra, "steam running"));
        EXPECT_TRUE(TogetherHasLine(rb, "steam running"));
        EXPECT_EQ(listed(ra), (std::vector<std::string>{"Ann", "Steam:\\AnnCloud"}));
        EXPECT_EQ(listed(rb), (std::vector<std::string>{"Bo", "Steam:\\BoCloud"}));
    }
    // Each player's cloud files (its cloud character, and its local one's
    // copy under "save/") in its own player's data folder, none of the
    // other's, each once, spelt as it was made.
    const auto cloudFiles = [&](const fs::path& home) {
        std::vector<std::string> names;
        const fs::path users = home / ".local" / "share" / "zadkelmoth" / "online" / "users";
        if (fs::exists(users))
            for (const fs::directory_entry& account : fs::directory_iterator(users))
                if (fs::exists(account.path() / "cloud"))
                    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(account.path() / "cloud"))
                        if (entry.is_regular_file())
                            names.push_back(fs::relative(entry.path(), account.path() / "cloud").string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(cloudFiles(a.Home()), (std::vector<std::string>{"AnnCloud.sav", "save/Ann.sav"}));
    EXPECT_EQ(cloudFiles(b.Home()), (std::vector<std::string>{"BoCloud.sav", "save/Bo.sav"}));
}

// A deathmatch through the local service. A makes the mode as the server
// creator's competitive branch does (deathmatch on the arena, two players,
// score limit 1, no time limit) and hosts; B joins from the game list.
// INIT_LOBBY opens the lobby window on both; the line B types in the lobby's
// chat shows once on both, named by the host with B's name; A's Start sends
// both to the arena, where A's hero kills B's: the kill reaches the score
// limit, A wins, the match ends, and B's hero comes back.
TEST_F(PlayTogether, DeathmatchThroughTheLocalServiceEndsAtItsScoreLimitAndBothConverge)
{
    CTogetherPeer a(m_root.Root(), "a");
    CTogetherPeer b(m_root.Root(), "b");
    ASSERT_TRUE(StartHostThenJoiner(a, b, {"--role", "dm-host"}, {"--role", "dm-join"}));
    RunBoth(a, b);
    const std::string ra = a.Results();
    const std::string rb = b.Results();
    SCOPED_TRACE("A's results:\n" + ra + "B's results:\n" + rb);
    EXPECT_EQ(a.ExitCode(), 0);
    EXPECT_EQ(b.ExitCode(), 0);
    EXPECT_TRUE(TogetherHasLine(ra, "started dm-host transport steam"));
    EXPECT_TRUE(TogetherHasLine(ra, "game_mode 2"));
    EXPECT_TRUE(TogetherHasLine(rb, "listed 1")) << "B's game list shows A's game";
    EXPECT_TRUE(TogetherHasLine(rb, "own_user 2"));
    for (const std::string* results : {&ra, &rb})
    {
        EXPECT_TRUE(TogetherHasLine(*results, "init_lobby")) << "INIT_LOBBY opened the lobby window";
        EXPECT_TRUE(TogetherHasLine(*results, "map_loaded GameMode\\arena"));
        EXPECT_EQ(TogetherLinesOf(*results, "battle_chat Ann won").size(), 1u);
        EXPECT_TRUE(TogetherHasLine(*results, "won yes"));
        EXPECT_TRUE(TogetherHasLine(*results, "respawned yes"));
    }
    EXPECT_TRUE(TogetherHasLine(ra, "lobby_names Ann,Bo"));
    EXPECT_TRUE(TogetherHasLine(ra, "mode_state 1")) << "the lobby until Start";
    EXPECT_TRUE(TogetherHasLine(ra, "mode_running"));
    EXPECT_TRUE(TogetherHasLine(ra, "killed Bo yes"));
    EXPECT_TRUE(TogetherHasLine(ra, "mode_ended yes score 1 0")) << "one kill reaches the score limit";
    EXPECT_TRUE(TogetherHasLine(rb, "dead yes"));

    // The host's relay: B's name as the host's user table has it, in a colour
    // tag, then the line as typed; once on each copy, the sender's included.
    // The host's own lobby also shows its notice of a player connecting.
    const auto spoken = [](const std::string& results) {
        std::vector<std::string> lines;
        for (const std::string& line : TogetherLinesOf(results, "lobby_chat "))
            if (line.find("well met") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> chatOnA = spoken(ra);
    ASSERT_EQ(chatOnA.size(), 1u);
    EXPECT_TRUE(std::regex_match(chatOnA[0], std::regex(R"(\[([0-9A-Fa-f]+)\]Bo: \[/\1\]well met)"))) << chatOnA[0];
    EXPECT_EQ(spoken(rb), chatOnA);
    ExpectConverged(ra, rb);
}
} // namespace

namespace
{

// The value after "<start> " on the first line that begins so; empty when none.
std::string HostileField(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start + " ", 0) == 0)
            return line.substr(start.size() + 1);
    return std::string();
}

const unitdump::SUnitState* HostileUnit(const std::vector<unitdump::SUnitState>& units, uint32_t id)
{
    for (const unitdump::SUnitState& unit : units)
        if (unit.id == id)
            return &unit;
    return nullptr;
}

class PlayHostile : public PlayTogether
{
protected:
    // A hosts, B joins, then H joins as a third player and sends its forged
    // blocks while A and B play; A and B must refuse each, keep their state,
    // survive and still agree.
    void HostileJoinsAndIsRefused(const std::vector<std::string>& transport, bool lan)
    {
        const fs::path root = m_root.Root();
        CTogetherPeer a(root, "a");
        CTogetherPeer b(root, "b");
        CTogetherPeer h(root, "h");
        // The game has a password: B types it as its box opens with the join,
        // before the host asks; H answers when asked, after forty wrong ones.
        std::vector<std::string> host = {"--role", "coop-host", "--script", "meet", "--password", "ember"};
        std::vector<std::string> join = {"--role", "coop-join", "--script", "meet", "--password", "ember"};
        std::vector<std::string> hostile = {"--role", "hostile", "--password", "ember"};
        for (std::vector<std::string>* words : {&host, &join, &hostile})
            words->insert(words->end(), transport.begin(), transport.end());
        if (!lan)
        {
            // B leaves one ticket of its user in a file, for H to present as its own.
            const std::string ticket = (root / "b.ticket").string();
            join.insert(join.end(), {"--share-ticket", ticket});
            hostile.insert(hostile.end(), {"--replay-ticket", ticket});
        }
        const auto start = std::chrono::steady_clock::now();
        const auto waitFor = [&](CTogetherPeer& peer, const char* line) {
            while (!TogetherHasLine(peer.Results(), line) && !peer.Ended() &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(kTogetherLimitSeconds))
                std::this_thread::sleep_for(kTogetherPoll);
        };
        ASSERT_TRUE(a.Start(root, host));
        waitFor(a, "started");
        ASSERT_TRUE(b.Start(root, join));
        ASSERT_TRUE(h.Start(root, hostile));

        // H joins ("<results>.join") once the host has asked B for the
        // password: B is connected then, the second user.
        bool joinH = false;
        bool go = false;
        bool dump = false;
        bool quit = false;
        while (!(a.Ended() && b.Ended() && h.Ended()))
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kTogetherLimitSeconds + 25))
            {
                ADD_FAILURE() << "the copies did not end in time";
                break;
            }
            const std::string ra = a.Results();
            const std::string rb = b.Results();
            const std::string rh = h.Results();
            if (!joinH && TogetherHasLine(rb, "password asked"))
            {
                joinH = true;
                h.Signal(".join");
            }
            if (!go && TogetherHasLine(ra, "script_done") && TogetherHasLine(rb, "script_done") &&
                (TogetherHasLine(rh, "forgeries_done") || h.Ended()))
            {
                go = true;
                a.Signal(".go");
                b.Signal(".go");
            }
            SignalTheDump(a, b, ra, rb, dump);
            if (!quit && TogetherHasLine(ra, "dump_end") && TogetherHasLine(rb, "dump_end"))
            {
                quit = true;
                for (CTogetherPeer* peer : {&a, &b, &h})
                    peer->Signal(".quit");
            }
            std::this_thread::sleep_for(kTogetherPoll);
        }
        const std::string ra = a.Results();
        const std::string rb = b.Results();
        const std::string rh = h.Results();
        const std::string logA = TogetherLogOf(root, "a");
        const std::string logB = TogetherLogOf(root, "b");
        SCOPED_TRACE("A's results:\n" + ra + "B's results:\n" + rb + "H's results:\n" + rh + "A's log:\n" + logA +
                     "B's log:\n" + logB);
        // Neither A nor B fell to H; H itself played its part to the end.
        EXPECT_EQ(a.ExitCode(), 0);
        EXPECT_EQ(b.ExitCode(), 0);
        EXPECT_EQ(h.ExitCode(), 0);
        EXPECT_TRUE(TogetherHasLine(rb, "own_user 2"));
        EXPECT_TRUE(TogetherHasLine(rh, "own_user ") && !TogetherHasLine(rh, "own_user 2 "));
        EXPECT_TRUE(TogetherHasLine(rh, "other_user 2"));
        ASSERT_TRUE(TogetherHasLine(rh, "forgeries_done"));
        // Each wrong password was answered with the host's question again, and none let H in.
        EXPECT_TRUE(TogetherHasLine(rb, "password typed"));
        EXPECT_TRUE(TogetherHasLine(rh, "wrong_passwords 40 answered 40 admitted no"));

        const std::vector<unitdump::SUnitState> onA = TogetherDump(ra);
        const std::vector<unitdump::SUnitState> onB = TogetherDump(rb);
        ASSERT_FALSE(onA.empty());
        EXPECT_EQ(unitdump::FirstDifference(onA, onB, kTogetherPlaceSpread), "")
            << "A:\n" << unitdump::FormatUnits(onA) << "B:\n" << unitdump::FormatUnits(onB);

        // The moves H forged for B's hero and for an enemy moved neither.
        for (const char* watched : {"other_hero", "enemy"})
        {
            std::istringstream in(HostileField(rh, std::string("watch ") + watched));
            uint32_t id = 0;
            float x = 0.0f;
            float y = 0.0f;
            ASSERT_TRUE(in >> id >> x >> y) << watched;
            for (const std::vector<unitdump::SUnitState>* dump : {&onA, &onB})
            {
                const unitdump::SUnitState* unit = HostileUnit(*dump, id);
                ASSERT_NE(unit, nullptr) << watched;
                EXPECT_NEAR(unit->x, x, 2.0f) << watched;
                EXPECT_NEAR(unit->y, y, 2.0f) << watched;
            }
        }
        // Each refusal is logged by the copy that refused it, as often as it was sent. One
        // reason of one sender is written three times in full (the shared limiter), so the
        // realm's line for 561, 536 and 662 leaves out H's fourth block it drops, the 561
        // envelope that passes its bytes. Service lines name H by its service id.
        struct SExpectedLine
        {
            const std::string* log;
            const char* line;
            size_t times;
            const char* forgery;
        };
        std::vector<SExpectedLine> expected = {
            {&logA, "Block 577 from user 3 dropped: not admitted", 1, "a chat line before admission"},
            {&logA, "Block 581 from user 3 dropped: not admitted", 1, "a move before admission"},
            {&logA, "Block 555 from user 3 dropped: not admitted", 1, "SET_USER_STATE before admission"},
            {&logA, "Block 561 from user 3 dropped by the realm: no row, a wrong size or not its sender's", 1,
             "561 whose sender field names B"},
            {&logA, "USER_STATE from user 3 dropped: broken or another user's", 1, "SET_USER_STATE naming B"},
            {&logA, "SOLDIER_COMMAND from user 3 dropped: not its unit", 3,
             "moves for B's hero and for an enemy, and the 70,000-byte block read as one"},
            {&logA, "Block 536 from user 3 dropped by the realm: no row, a wrong size or not its sender's", 1,
             "PVP_SET_TEAM from H"},
            {&logA, "Block 662 from user 3 dropped by the realm: no row, a wrong size or not its sender's", 1,
             "REFRESH_LOBBY with a count of 2^31 and a short body"},
            {&logA, "CLIENT_TO_REALM from user 3 dropped: no realm or a broken envelope", 1,
             "an envelope whose inner length passes the bytes left"},
            {&logA, "Relay from user 3 dropped: no realm or a broken envelope", 1,
             "a relay whose inner length passes the bytes left"},
        };
        if (lan)
        {
            expected.push_back({&logB, "Link of client 1 reset: not a plausible id now", 1,
                                "an ENet connect to B's link port naming the host"});
            // Whether B already waits for a link of H's decides which check refuses it.
            expected.push_back({&logB, "Link of client 3 reset: ", 1, "an ENet connect to B's link port naming H"});
            expected.push_back({&logA, "Control packet 3 from client 3 dropped: a client's to receive", 1,
                                "control packet 3 sent to the server"});
        }
        else
        {
            expected.push_back({&logA, " dropped: its length does not fit the packet", 2,
                                "tickets of length 2000 and of 1031 bytes"});
            expected.push_back({&logA, " dropped: not a verified client", 2,
                                "a game block before the verdict, and a chat line after B's ticket"});
            expected.push_back({&logB, " refused: neither the server nor a link", 1, "a P2P session to B from H"});
            expected.push_back({&logA, " refused by the service's verdict", 1, "B's ticket replayed by H"});
        }
        for (const SExpectedLine& want : expected)
        {
            size_t times = 0;
            for (size_t at = want.log->find(want.line); at != std::string::npos;
                 at = want.log->find(want.line, at + 1))
                ++times;
            EXPECT_EQ(times, want.times) << want.forgery << ": \"" << want.line << "\" in "
                                         << (want.log == &logA ? "A's" : "B's") << " log";
        }

        // B's state as A and B hold it: the state B reported, not H's.
        const std::string stateOnA = HostileField(ra, "user 2");
        const std::string stateOnB = HostileField(rb, "user 2");
        EXPECT_NE(stateOnA.find("state 4"), std::string::npos) << stateOnA;
        EXPECT_NE(stateOnB.find("state 4"), std::string::npos) << stateOnB;

        // No team changed: A and B list the same teams, none of them H's 7.
        const auto teams = [](const std::string& results) {
            std::vector<std::string> found;
            std::istringstream in(results);
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("team ", 0) == 0)
                    found.push_back(line.substr(0, line.find(" @")));
            return found;
        };
        EXPECT_EQ(teams(ra), teams(rb));
        for (const std::string& team : teams(ra))
            EXPECT_NE(team.substr(team.rfind(' ') + 1), "7") << team;

        // H's chat line is shown on both under H's name, B's name and the tag as plain text.
        for (const std::string* results : {&ra, &rb})
        {
            EXPECT_NE(results->find("Hex: [/"), std::string::npos) << "the host names the sender";
            EXPECT_NE(results->find("]Bo: red words"), std::string::npos) << "the line follows the host's name";
            EXPECT_EQ(results->find("ffff0000"), std::string::npos) << "the sender's colour tag is gone";
            // Neither a game block before the verdict nor one past the server reached a chat.
            EXPECT_EQ(results->find("before the verdict"), std::string::npos);
            EXPECT_EQ(results->find("before admission"), std::string::npos);
            EXPECT_EQ(results->find("on another's ticket"), std::string::npos);
            EXPECT_EQ(results->find("through a side door"), std::string::npos);
        }

        if (lan)
        {
            // Links that no server vouched for: B refuses both, whether the connect names the host or H.
            EXPECT_FALSE(TogetherHasLine(rh, "error no link")) << "H's link to B never came up";
            EXPECT_TRUE(TogetherHasLine(rh, "link_port_of_the_other "));
            EXPECT_TRUE(TogetherHasLine(rh, "forged link_as_host connected yes accepted no"));
            EXPECT_TRUE(TogetherHasLine(rh, "forged link_as_self connected yes accepted no"));
        }
        else
        {
            // H's own join went on past its forged tickets: its user is 3 (above).
            for (const char* forged : {"forged ticket_length_2000 sent yes", "forged ticket_1031_bytes sent yes",
                                       "forged game_block_before_the_verdict sent yes",
                                       "forged p2p_to_the_other_chat sent yes", "forged p2p_to_the_other_move sent yes",
                                       "forged replayed_ticket_of_the_other sent yes"})
                EXPECT_TRUE(TogetherHasLine(rh, forged)) << forged;
            // B's ticket let H in under no user: after H left, A and B know users 1 and 2 only.
            EXPECT_TRUE(TogetherHasLine(rb, "ticket_shared "));
            for (const std::string* results : {&ra, &rb})
            {
                EXPECT_FALSE(TogetherHasLine(*results, "user 3 "));
                EXPECT_FALSE(TogetherHasLine(*results, "user 4 "));
            }
        }
    }
};

// Through the local service: H is a third user of the service.
TEST_F(PlayHostile, ThroughTheLocalServiceEveryForgeryIsRefused)
{
    HostileJoinsAndIsRefused({}, false);
}

// Over LAN: H joins by the address discovery found.
TEST_F(PlayHostile, OverLanEveryForgeryIsRefused)
{
    HostileJoinsAndIsRefused({"--lan"}, true);
}
} // namespace
