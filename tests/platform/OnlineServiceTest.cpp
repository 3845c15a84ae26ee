// The local online service in-process on a stepped clock, with two clients.
#include "platform/DebugOutput.h"
#include "platform/OnlineBackend.h"
#include "platform/OnlineClient.h"
#include "platform/OnlineService.h"
#include "platform/SteamApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace platform::online;

namespace
{
class OnlineServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/online_test.XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        OnlineService::Settings settings;
        settings.socketFolder = m_folder;
        settings.dataFolder = m_folder + "/data";
        settings.clock = &m_clock;
        settings.loginName = "tester";
        m_service = std::make_unique<OnlineService>(settings);
        ASSERT_TRUE(m_service->Start());
        StartPolling();
    }
    void TearDown() override
    {
        StopPolling();
        m_service.reset();
        std::filesystem::remove_all(m_folder);
    }
    void StartPolling()
    {
        m_stop = false;
        m_thread = std::thread([this] {
            while (!m_stop)
                m_service->Poll(5);
        });
    }
    void StopPolling()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Polls the service on this thread, its own paused, until it holds this
    // many connections: what it has taken in or noticed gone is then known,
    // whatever the machine's speed. The bound is a hang guard.
    bool ServiceHoldsConnections(size_t count)
    {
        StopPolling();
        for (int i = 0; i < 4000 && m_service->GetConnectionCount() != count; ++i)
            m_service->Poll(5);
        const bool held = m_service->GetConnectionCount() == count;
        StartPolling();
        return held;
    }
    std::string Socket() const { return m_folder + "/online.sock"; }
    // Pumps the client until the predicate holds (a hang guard of 20 s).
    template <class F> bool WaitFor(OnlineClient& c, F done)
    {
        for (int i = 0; i < 4000; ++i)
        {
            c.Pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    static bool HasEvent(OnlineClient& c, uint32_t id, uint64_t* first = nullptr)
    {
        for (const Frame& f : c.Events())
            if (f.kind == Kind::Event && f.body.size() >= 4 && (f.body[0] | (f.body[1] << 8)) == static_cast<int>(id))
            {
                if (first != nullptr && f.body.size() >= 21)
                {
                    BodyReader in(f.body);
                    uint32_t i = 0;
                    uint64_t call = 0;
                    uint8_t n = 0;
                    in.U32(i), in.U64(call), in.U8(n), in.U64(*first);
                }
                return true;
            }
        return false;
    }
    // The values of every event of the id, oldest first.
    static std::vector<std::vector<uint64_t>> EventsOf(OnlineClient& c, uint32_t id)
    {
        std::vector<std::vector<uint64_t>> found;
        for (const Frame& f : c.Events())
        {
            BodyReader in(f.body);
            uint32_t i = 0;
            uint64_t call = 0;
            uint8_t n = 0;
            if (f.kind != Kind::Event || !in.U32(i) || !in.U64(call) || !in.U8(n) || i != id)
                continue;
            std::vector<uint64_t> values(n);
            for (uint64_t& v : values)
                in.U64(v);
            found.push_back(values);
        }
        return found;
    }
    int RawConnect()
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", Socket().c_str());
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        timeval t{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof(t));
        return fd;
    }
    // Reads until the service closes; the kinds of the frames that came.
    static std::vector<Kind> ReadUntilClosed(int fd)
    {
        FrameReader reader;
        std::vector<Kind> kinds;
        uint8_t buffer[4096];
        for (;;)
        {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            reader.Feed(buffer, static_cast<size_t>(got));
            Frame f;
            while (reader.Next(f) == FrameReader::Status::Ready)
                kinds.push_back(f.kind);
        }
        ::close(fd);
        return kinds;
    }

    std::string m_folder;
    platform::SteppedClock m_clock;
    std::unique_ptr<OnlineService> m_service;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
} // namespace

TEST(OnlineProtocol, HelloFrameFromItsBytes)
{
    // length 16, kind 1, zero, request 7, magic "ZGKO", version 1, role 1.
    const uint8_t bytes[] = {16, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0x5A, 0x47, 0x4B, 0x4F, 1, 0, 1, 0};
    FrameReader reader;
    Frame frame;
    for (size_t i = 0; i + 1 < sizeof(bytes); ++i)
    {
        reader.Feed(bytes + i, 1);
        ASSERT_EQ(reader.Next(frame), FrameReader::Status::NeedMore) << "byte " << i;
    }
    reader.Feed(bytes + sizeof(bytes) - 1, 1);
    ASSERT_EQ(reader.Next(frame), FrameReader::Status::Ready);
    BodyReader in(frame.body);
    uint32_t magic = 0;
    uint16_t version = 0, role = 0;
    EXPECT_TRUE(in.U32(magic) && in.U16(version) && in.U16(role) && in.Done());
    EXPECT_EQ(frame.request, 7u);
    EXPECT_EQ(magic, kMagic);
    EXPECT_EQ(role, 1);

    struct Case
    {
        std::vector<uint8_t> head;
        FrameReader::Status expected;
    };
    const Case cases[] = {
        {{0x10, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}, FrameReader::Status::Broken},       // reserved field not zero
        {{0x07, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, FrameReader::Status::Broken},       // length below the header
        {{0x09, 0, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0}, FrameReader::Status::Broken},       // 64 KiB + 1 for a reply
        {{0x08, 0, 1, 0, 60, 0, 0, 0, 0, 0, 0, 0}, FrameReader::Status::NeedMore},    // a P2P frame may be larger
        {{0x08, 0, 0, 0, 0xE7, 3, 0, 0, 0, 0, 0, 0}, FrameReader::Status::Broken},     // unknown kind
    };
    for (const Case& c : cases)
    {
        FrameReader r;
        r.Feed(c.head.data(), c.head.size());
        EXPECT_EQ(r.Next(frame), c.expected);
    }
}

TEST(OnlineProtocol, BlobViewsStayInsideTheBody)
{
    struct Case
    {
        std::vector<uint8_t> body;
        uint32_t maxBytes;
        bool ok;
        uint32_t size;
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 'a', 'b', 'c'}, 16, true, 3},
        {{0, 0, 0, 0}, 16, true, 0},
        {{3, 0, 0, 0, 'a', 'b', 'c'}, 2, false, 0},             // above the bound
        {{4, 0, 0, 0, 'a', 'b', 'c'}, 16, false, 0},            // longer than what is left
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0xFFFFFFFFu, false, 0}, // a length that would wrap
        {{3, 0, 0}, 16, false, 0},                              // the length cut short
    };
    for (const Case& c : cases)
    {
        BodyReader in(c.body);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(in.BlobView(data, size, c.maxBytes), c.ok) << c.body.size();
        if (!c.ok)
            continue;
        EXPECT_TRUE(in.Done());
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(data, c.body.data() + 4);
    }
}

TEST(OnlineProtocol, CloudNames)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    const Case cases[] = {{"save/hero.sav", true}, {"save/common/storage.sav", true}, {"", false},
                          {"../x", false},         {"/etc/x", false},              {"a\\b", false},
                          {"c:x", false},          {"a//b", false},                {"a/./b", false},
                          {"a\nb", false},         {"save/../x.sav", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidCloudName(c.name), c.valid) << c.name;
}

TEST_F(OnlineServiceTest, RefusesBadHellosAndBrokenFrames)
{
    struct Case
    {
        uint32_t magic;
        uint16_t version;
    };
    for (const Case c : {Case{0x12345678u, kVersion}, Case{kMagic, static_cast<uint16_t>(kVersion + 1)}})
    {
        const int fd = RawConnect();
        BodyWriter hello;
        hello.U32(c.magic).U16(c.version).U16(0);
        const auto bytes = EncodeFrame(Kind::Hello, 1, hello.Bytes());
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        EXPECT_EQ(ReadUntilClosed(fd), std::vector<Kind>{Kind::Refusal});
    }
    // No hello within 2000 ms of the service's clock, counted from when the
    // service took the connection in.
    ASSERT_TRUE(ServiceHoldsConnections(0));
    const int silent = RawConnect();
    ASSERT_TRUE(ServiceHoldsConnections(1));
    m_clock.AdvanceMilliseconds(2001);
    EXPECT_EQ(ReadUntilClosed(silent), std::vector<Kind>{Kind::Refusal});

    // A frame over its bound closes only that connection.
    OnlineClient a, b;
    ASSERT_TRUE(a.Connect(Socket(), Role::User));
    ASSERT_TRUE(b.Connect(Socket(), Role::User));
    BodyWriter huge;
    huge.Blob(nullptr, 0);
    huge.Bytes().resize(kMaxFrameBody + 1);
    a.Send(Kind::CloudList, huge);
    EXPECT_TRUE(WaitFor(a, [&] { return !a.IsConnected(); }));
    BodyWriter none;
    Frame reply;
    EXPECT_TRUE(b.Call(Kind::ServerTime, none, reply));
}

TEST_F(OnlineServiceTest, TwoUsersShareALobbyDataAndPackets)
{
    OnlineClient a, b;
    ASSERT_TRUE(a.Connect(Socket(), Role::User));
    ASSERT_TRUE(b.Connect(Socket(), Role::User));
    EXPECT_EQ(a.selfId, MakeUserId(1));
    EXPECT_EQ(b.selfId, MakeUserId(2));
    EXPECT_EQ(b.persona, "tester (2)");
    EXPECT_TRUE(CSteamID(b.selfId).IsValid());

    BodyWriter create;
    create.U8(k_ELobbyTypePublic).U32(4);
    a.Send(Kind::LobbyCreate, create);
    uint64_t lobby = 0;
    ASSERT_TRUE(WaitFor(a, [&] { return HasEvent(a, 513) && !a.lobbies.empty(); }));
    lobby = a.lobbies.begin()->first;
    BodyWriter data;
    data.U64(lobby).Str("name").Str("A's game");
    a.Send(Kind::LobbySetData, data);

    BodyWriter list;
    list.U32(k_ELobbyDistanceFilterDefault);
    b.Send(Kind::LobbyList, list);
    ASSERT_TRUE(WaitFor(b, [&] { return HasEvent(b, 510); }));
    ASSERT_EQ(b.lobbyList, std::vector<uint64_t>{lobby});
    BodyWriter join;
    join.U64(lobby);
    b.Send(Kind::LobbyJoin, join);
    ASSERT_TRUE(WaitFor(b, [&] { return HasEvent(b, 504) && b.lobbies[lobby].members.size() == 2; }));
    EXPECT_EQ(b.lobbies[lobby].data["name"], "A's game");
    BodyWriter mine;
    mine.U64(lobby).Str("ready").Str("1");
    b.Send(Kind::LobbySetMemberData, mine);
    ASSERT_TRUE(WaitFor(b, [&] { return b.lobbies[lobby].memberData[b.selfId]["ready"] == "1"; }));
    EXPECT_TRUE(WaitFor(a, [&] { return HasEvent(a, 506); }));

    // Every user of the service is the others' friend, and shows the lobby it is in.
    ASSERT_TRUE(WaitFor(a, [&] { return a.friends.count(b.selfId) != 0 && a.friends[b.selfId].lobby == lobby; }));
    EXPECT_EQ(a.friends[b.selfId].persona, "tester (2)");
    EXPECT_EQ(a.friends[b.selfId].app, platform::kOnlineAppId);

    // B may not write A's lobby data.
    BodyWriter theft;
    theft.U64(lobby).Str("name").Str("B's now");
    b.Send(Kind::LobbySetData, theft);
    BodyWriter server;
    server.U64(lobby).U32(0x7F000001u).U16(27015).U64(MakeGameServerId(9));
    a.Send(Kind::LobbySetGameServer, server);
    ASSERT_TRUE(WaitFor(b, [&] { return HasEvent(b, 509); }));
    EXPECT_EQ(b.lobbies[lobby].data["name"], "A's game");

    // P2P: held until B accepts, stamped with A's id whatever A says.
    for (int i = 0; i < 50; ++i)
    {
        BodyWriter packet;
        const uint8_t byte = static_cast<uint8_t>(i);
        packet.U64(b.selfId).U8(k_EP2PSendReliable).U8(1).Blob(&byte, 1);
        a.Send(Kind::P2PSend, packet);
    }
    uint64_t requester = 0;
    ASSERT_TRUE(WaitFor(b, [&] { return HasEvent(b, 1202, &requester); }));
    EXPECT_EQ(requester, a.selfId);
    EXPECT_TRUE(b.packets[1].empty());
    BodyWriter accept;
    accept.U64(a.selfId);
    b.Send(Kind::P2PAccept, accept);
    ASSERT_TRUE(WaitFor(b, [&] { return b.packets[1].size() == 50; }));
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(b.packets[1][static_cast<size_t>(i)].sender, a.selfId);
        EXPECT_EQ(b.packets[1][static_cast<size_t>(i)].bytes, std::vector<uint8_t>{static_cast<uint8_t>(i)});
    }
    // B leaves the service: A's next send fails.
    const uint64_t bId = b.selfId;
    b.Close();
    ASSERT_TRUE(ServiceHoldsConnections(1)) << "the service noticed B leave";
    BodyWriter late;
    late.U64(bId).U8(k_EP2PSendReliable).U8(0).Blob(nullptr, 0);
    a.Send(Kind::P2PSend, late);
    uint64_t failed = 0;
    EXPECT_TRUE(WaitFor(a, [&] { return HasEvent(a, 1203, &failed); }));
    EXPECT_EQ(failed, bId);
}

TEST_F(OnlineServiceTest, CloudFilesAreEachUsersOwn)
{
    OnlineClient a, b;
    ASSERT_TRUE(a.Connect(Socket(), Role::User));
    ASSERT_TRUE(b.Connect(Socket(), Role::User));
    auto call = [](OnlineClient& c, Kind kind, const std::string& name, uint32_t& ok) {
        BodyWriter body;
        body.Str(name);
        if (kind == Kind::CloudWrite)
            body.Blob(reinterpret_cast<const uint8_t*>("data"), 4);
        Frame reply;
        ok = 0;
        if (c.Call(kind, body, reply))
        {
            BodyReader in(reply.body);
            in.U32(ok);
        }
    };
    uint32_t ok = 0;
    call(a, Kind::CloudWrite, "save/hero.sav", ok);
    EXPECT_EQ(ok, 1u);
    call(b, Kind::CloudRead, "save/hero.sav", ok);
    EXPECT_EQ(ok, 0u);
    call(b, Kind::CloudDelete, "save/hero.sav", ok);
    EXPECT_EQ(ok, 0u);
    for (const char* bad : {"../1/cloud/save/hero.sav", "/etc/x"})
    {
        call(b, Kind::CloudWrite, bad, ok);
        EXPECT_EQ(ok, 0u) << bad;
    }
    BodyWriter none;
    Frame reply;
    b.cloudList.clear();
    ASSERT_TRUE(b.Call(Kind::CloudList, none, reply));
    EXPECT_TRUE(b.cloudList.empty());
    call(a, Kind::CloudRead, "save/hero.sav", ok);
    EXPECT_EQ(ok, 1u);
}

// Item: who a player was depended on which copy reached the service first:
// in the other order both character lists were empty, and one player's cloud
// saves went into the other's HOME.
TEST_F(OnlineServiceTest, AnAccountFollowsItsPlayersFolderWhicheverCopyComesFirst)
{
    const std::string homes[2] = {m_folder + "/homeA/.local/share/zadkelmoth/online",
                                  m_folder + "/homeB/.local/share/zadkelmoth/online"};
    auto cloud = [](OnlineClient& c, Kind kind, const std::string& name) {
        BodyWriter body;
        body.Str(name);
        if (kind == Kind::CloudWrite)
            body.Blob(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        Frame reply;
        uint32_t ok = 0;
        if (c.Call(kind, body, reply))
        {
            BodyReader in(reply.body);
            in.U32(ok);
        }
        return ok == 1;
    };
    const struct
    {
        const char* order;
        int first;
    } runs[] = {{"A, then B", 0}, {"B, then A", 1}, {"A, then B again", 0}};
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.order);
        OnlineClient copies[2];
        const int second = 1 - run.first;
        ASSERT_TRUE(copies[run.first].Connect(Socket(), Role::User, homes[run.first]));
        ASSERT_TRUE(copies[second].Connect(Socket(), Role::User, homes[second]));
        EXPECT_EQ(copies[0].selfId, MakeUserId(1));
        EXPECT_EQ(copies[1].selfId, MakeUserId(2));
        EXPECT_EQ(copies[0].persona, "tester");
        EXPECT_EQ(copies[1].persona, "tester (2)");
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(copies[i].userDataFolder, homes[i] + "/users/" + std::to_string(i + 1) + "/userdata");
            const std::string own = i == 0 ? "save/a.sav" : "save/b.sav";
            const std::string other = i == 0 ? "save/b.sav" : "save/a.sav";
            if (run.first == 0 && &run == &runs[0])
                EXPECT_TRUE(cloud(copies[i], Kind::CloudWrite, own));
            EXPECT_TRUE(cloud(copies[i], Kind::CloudRead, own)) << "its own save, in its own HOME";
            EXPECT_FALSE(cloud(copies[i], Kind::CloudRead, other));
        }
        copies[0].Close();
        copies[1].Close();
        ASSERT_TRUE(ServiceHoldsConnections(0));
    }
    EXPECT_TRUE(std::filesystem::exists(homes[0] + "/users/1/cloud/save/a.sav"));
    EXPECT_TRUE(std::filesystem::exists(homes[1] + "/users/2/cloud/save/b.sav"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/data/users/1/cloud/save/a.sav")) << "not in the service's HOME";
}

// A player's own data folder removed by its owner while its copy is still
// connected (a test's or a fuzz run's scratch home at its end): what the copy
// stores afterwards fails, and the service does not make the folder again.
TEST_F(OnlineServiceTest, AUsersDataFolderItsOwnerRemovedIsNotMadeAgain)
{
    const std::string home = m_folder + "/home";
    const std::string own = home + "/.local/share/zadkelmoth/online";
    OnlineClient user;
    ASSERT_TRUE(user.Connect(Socket(), Role::User, own));
    auto cloudWrite = [&user] {
        BodyWriter body;
        body.Str("save/hero.sav").Blob(reinterpret_cast<const uint8_t*>("data"), 4);
        Frame reply;
        uint32_t ok = 0;
        if (user.Call(Kind::CloudWrite, body, reply))
        {
            BodyReader in(reply.body);
            in.U32(ok);
        }
        return ok == 1;
    };
    // The store's answer comes as its event: {application, result}.
    auto statsStore = [this, &user] {
        const size_t before = EventsOf(user, 1102).size();
        BodyWriter body;
        EXPECT_NE(user.Send(Kind::StatsStore, body), 0u);
        EXPECT_TRUE(WaitFor(user, [&] { return EventsOf(user, 1102).size() > before; }));
        const std::vector<std::vector<uint64_t>> stored = EventsOf(user, 1102);
        return stored.size() > before && stored.back().size() >= 2 && stored.back()[1] == k_EResultOK;
    };
    EXPECT_TRUE(cloudWrite());
    EXPECT_TRUE(statsStore());
    EXPECT_TRUE(std::filesystem::exists(own + "/users/1/stats.bin"));

    std::filesystem::remove_all(home);
    EXPECT_FALSE(cloudWrite());
    EXPECT_FALSE(statsStore());
    EXPECT_FALSE(std::filesystem::exists(home)) << "made again behind its owner's back";
}

TEST_F(OnlineServiceTest, TicketsAndGameServers)
{
    OnlineClient a, server;
    ASSERT_TRUE(a.Connect(Socket(), Role::User));
    ASSERT_TRUE(server.Connect(Socket(), Role::GameServer));
    EXPECT_EQ(CSteamID(server.selfId).GetEAccountType(), 3u);
    BodyWriter info;
    info.U32(0).U16(27015).U16(27016).Str("product").Str("desc").Str("mod").U32(4).Str("Room").U8(0).U8(0).U32(0);
    info.Str("map").Str("tags");
    server.Send(Kind::ServerInfo, info);
    BodyWriter none;
    server.Send(Kind::ServerLogOn, none);
    ASSERT_TRUE(WaitFor(server, [&] { return !EventsOf(server, 101).empty(); }));
    BodyWriter ping;
    ping.U32(0x7F000001u).U16(27015);
    Frame pong;
    ASSERT_TRUE(a.Call(Kind::Ping, ping, pong));
    BodyReader in(pong.body);
    uint8_t found = 0;
    uint64_t id = 0;
    EXPECT_TRUE(in.U8(found) && in.U64(id));
    EXPECT_EQ(id, server.selfId);

    auto issue = [&](uint32_t& handle) {
        BodyWriter body;
        Frame reply;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(a.Call(Kind::TicketIssue, body, reply));
        BodyReader r(reply.body);
        EXPECT_TRUE(r.U32(handle) && r.Blob(bytes, kTicketBytes) && r.Done());
        return bytes;
    };
    auto begin = [&](const std::vector<uint8_t>& ticket) {
        BodyWriter body;
        body.Blob(ticket.data(), ticket.size()).U64(a.selfId);
        Frame reply;
        uint32_t result = 99;
        const size_t before = EventsOf(server, 143).size();
        EXPECT_TRUE(server.Call(Kind::AuthBegin, body, reply));
        BodyReader r(reply.body);
        r.U32(result);
        EXPECT_TRUE(WaitFor(server, [&] { return EventsOf(server, 143).size() > before; }));
        return std::make_pair(result, EventsOf(server, 143).back().at(1));
    };
    auto end = [&] {
        BodyWriter body;
        body.U64(a.selfId);
        server.Send(Kind::AuthEnd, body);
    };
    uint32_t first = 0, second = 0;
    const std::vector<uint8_t> ticket = issue(first);
    EXPECT_EQ(begin(ticket), std::make_pair(0u, uint64_t{0}));
    end();
    EXPECT_EQ(begin(ticket), std::make_pair(0u, uint64_t{7})); // a replay
    end();
    const std::vector<uint8_t> cancelled = issue(second);
    BodyWriter cancel;
    cancel.U32(second);
    a.Send(Kind::TicketCancel, cancel);
    EXPECT_EQ(begin(cancelled), std::make_pair(0u, uint64_t{6}));
    std::vector<uint8_t> forged(kTicketBytes, 0x55);
    end();
    EXPECT_EQ(begin(forged), std::make_pair(0u, uint64_t{8}));
    // A begin that starts no session is told as a refusing verdict too: a
    // game server does not wait for the reply.
    end();
    const std::vector<uint8_t> cut(ticket.begin(), ticket.begin() + kTicketBytes / 2);
    EXPECT_EQ(begin(cut), std::make_pair(1u, uint64_t{8}));
}

TEST_F(OnlineServiceTest, RelayedPacketsKeepTheirBytesAndAreStampedWithTheSender)
{
    OnlineClient a, b;
    ASSERT_TRUE(a.Connect(Socket(), Role::User));
    ASSERT_TRUE(b.Connect(Socket(), Role::User));
    // B accepts A by sending first; A's packets then go straight through.
    BodyWriter hello;
    hello.U64(a.selfId).U8(k_EP2PSendReliable).U8(0).Blob(nullptr, 0);
    b.Send(Kind::P2PSend, hello);
    // A hears of the session B opened once the service took B's packet.
    ASSERT_TRUE(WaitFor(a, [&] { return HasEvent(a, 1202); }));
    struct Case
    {
        size_t size;
        uint8_t type;
        uint8_t channel;
    };
    // More than one read buffer in all, on both channels, reliable and not.
    const Case cases[] = {
        {0, k_EP2PSendReliable, 0},     {1, k_EP2PSendUnreliable, 1},           {1000, k_EP2PSendReliable, 1},
        {70000, k_EP2PSendReliable, 0}, {kMaxP2PPacket, k_EP2PSendReliable, 1}, {1000, k_EP2PSendUnreliable, 0}};
    std::vector<std::vector<uint8_t>> sent[2];
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        std::vector<uint8_t> bytes(cases[i].size);
        for (size_t j = 0; j < bytes.size(); ++j)
            bytes[j] = static_cast<uint8_t>(j * 7 + i);
        BodyWriter packet;
        packet.U64(b.selfId).U8(cases[i].type).U8(cases[i].channel).Blob(bytes.data(), bytes.size());
        a.Send(Kind::P2PSend, packet);
        sent[cases[i].channel].push_back(std::move(bytes));
    }
    ASSERT_TRUE(
        WaitFor(b, [&] { return b.packets[0].size() == sent[0].size() && b.packets[1].size() == sent[1].size(); }));
    for (int channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < sent[channel].size(); ++i)
        {
            EXPECT_EQ(b.packets[channel][i].sender, a.selfId);
            EXPECT_EQ(b.packets[channel][i].bytes, sent[channel][i]) << channel << " " << i;
        }
}

TEST_F(OnlineServiceTest, SendingBackHandsOverWhatWasHeld)
{
    OnlineClient a, b;
    ASSERT_TRUE(a.Connect(Socket(), Role::User));
    ASSERT_TRUE(b.Connect(Socket(), Role::User));
    // A sends before B has spoken to A: held, B hears of the session.
    const uint8_t byte = 7;
    BodyWriter early;
    early.U64(b.selfId).U8(k_EP2PSendReliable).U8(0).Blob(&byte, 1);
    a.Send(Kind::P2PSend, early);
    ASSERT_TRUE(WaitFor(b, [&] { return HasEvent(b, 1202); }));
    // B sends back instead of accepting: that accepts A, and the held packet comes.
    BodyWriter reply;
    reply.U64(a.selfId).U8(k_EP2PSendReliable).U8(0).Blob(nullptr, 0);
    b.Send(Kind::P2PSend, reply);
    ASSERT_TRUE(WaitFor(b, [&] { return b.packets[0].size() == 1; }));
    EXPECT_EQ(b.packets[0][0].sender, a.selfId);
    EXPECT_EQ(b.packets[0][0].bytes, std::vector<uint8_t>{byte});
}

// Item: a peer that flooded a receiver which read nothing for a while (a
// level load) got the receiver cut, and with it the hosted game.
TEST_F(OnlineServiceTest, AFloodingSenderIsFailedAndTheReceiverThatStoppedReadingIsKept)
{
    OnlineClient reader, sender;
    ASSERT_TRUE(reader.Connect(Socket(), Role::User));
    ASSERT_TRUE(sender.Connect(Socket(), Role::User));
    // The reader accepts the sender by sending first, then reads nothing for a while.
    BodyWriter hello;
    hello.U64(sender.selfId).U8(k_EP2PSendReliable).U8(0).Blob(nullptr, 0);
    reader.Send(Kind::P2PSend, hello);
    // A round trip: the service has handled the reader's packet before it.
    BodyWriter ask;
    Frame answer;
    ASSERT_TRUE(reader.Call(Kind::TicketIssue, ask, answer));
    const std::vector<uint8_t> block(kMaxP2PPacket, 0xAB);
    int sent = 0;
    for (; sent < 40 && EventsOf(sender, 1203).empty(); ++sent)
    {
        BodyWriter packet;
        packet.U64(reader.selfId).U8(k_EP2PSendReliable).U8(0).Blob(block.data(), block.size());
        sender.Send(Kind::P2PSend, packet);
        sender.Pump();
    }
    ASSERT_TRUE(WaitFor(sender, [&] { return !EventsOf(sender, 1203).empty(); })) << "the sender pays";
    EXPECT_EQ(EventsOf(sender, 1203)[0].at(0), reader.selfId);
    // The reader comes back: it is still connected, gets what found room, and its requests are answered.
    ASSERT_TRUE(WaitFor(reader, [&] { return reader.packets[0].size() >= 16; }));
    EXPECT_TRUE(reader.IsConnected());
    EXPECT_LT(reader.packets[0].size(), static_cast<size_t>(sent));
    BodyWriter none;
    Frame reply;
    EXPECT_TRUE(reader.Call(Kind::TicketIssue, none, reply));
    EXPECT_TRUE(reader.IsConnected());
}

// A copy whose frames stand still in a long step (a level load, a save) reads
// nothing meanwhile. Through the service that cuts no session it accepted,
// however long the step: what its peer sent arrives whole and in order, and
// the peer hears of no failure.
TEST_F(OnlineServiceTest, AReceiverThatReadsNothingThroughALongStepKeepsItsSessions)
{
    OnlineClient reader, sender;
    ASSERT_TRUE(reader.Connect(Socket(), Role::User));
    ASSERT_TRUE(sender.Connect(Socket(), Role::User));
    BodyWriter hello;
    hello.U64(sender.selfId).U8(k_EP2PSendReliable).U8(0).Blob(nullptr, 0);
    reader.Send(Kind::P2PSend, hello);
    BodyWriter ask;
    Frame answer;
    ASSERT_TRUE(reader.Call(Kind::TicketIssue, ask, answer)) << "the service took the reader's packet first";
    // A minute of the service's clock, far past its session hold, one packet a second.
    constexpr int kSeconds = 60;
    for (int second = 0; second < kSeconds; ++second)
    {
        const uint8_t mark[2] = {static_cast<uint8_t>(second), 0x5A};
        BodyWriter packet;
        packet.U64(reader.selfId).U8(k_EP2PSendReliable).U8(0).Blob(mark, sizeof(mark));
        sender.Send(Kind::P2PSend, packet);
        m_clock.AdvanceMilliseconds(1000);
        sender.Pump();
    }
    ASSERT_TRUE(WaitFor(reader, [&] { return reader.packets[0].size() >= static_cast<size_t>(kSeconds); }));
    for (int second = 0; second < kSeconds; ++second)
        EXPECT_EQ(reader.packets[0][static_cast<size_t>(second)].bytes,
                  (std::vector<uint8_t>{static_cast<uint8_t>(second), 0x5A}));
    EXPECT_TRUE(reader.IsConnected());
    sender.Pump();
    EXPECT_TRUE(EventsOf(sender, 1203).empty()) << "no session failed";
}

// Item: the hold for a receiver that has not accepted the sender counted
// payload bytes only, so empty packets were held without end.
TEST_F(OnlineServiceTest, PacketsHeldForAReceiverCountTheirWholeCost)
{
    OnlineClient receiver, sender;
    ASSERT_TRUE(receiver.Connect(Socket(), Role::User));
    ASSERT_TRUE(sender.Connect(Socket(), Role::User));
    const size_t most = kMaxPendingHeldBytes / HeldPacketCost(0);
    size_t sent = 0;
    // A hang guard, not a budget: the failure comes at the bound.
    for (; sent < 2 * most && EventsOf(sender, 1203).empty(); ++sent)
    {
        BodyWriter packet;
        packet.U64(receiver.selfId).U8(k_EP2PSendReliable).U8(0).Blob(nullptr, 0);
        sender.Send(Kind::P2PSend, packet);
        if (sent % 4096 == 0)
            sender.Pump();
    }
    ASSERT_TRUE(WaitFor(sender, [&] { return !EventsOf(sender, 1203).empty(); }));
    EXPECT_LE(sent, 2 * most);
    // A round trip: the service has handled every packet sent before it.
    BodyWriter none;
    Frame reply;
    ASSERT_TRUE(sender.Call(Kind::TicketIssue, none, reply));
    BodyWriter accept;
    accept.U64(sender.selfId);
    receiver.Send(Kind::P2PAccept, accept);
    ASSERT_TRUE(WaitFor(receiver, [&] { return receiver.packets[0].size() >= most; }));
    EXPECT_EQ(receiver.packets[0].size(), most) << "held up to the bound and no further";
}

// The game's side holds what the service sends until the game reads it, by the same whole cost.
TEST(OnlineClientHold, PacketsHeldForTheGameCountTheirWholeCost)
{
    OnlineClient client;
    BodyWriter empty;
    empty.U64(77).U8(0).Blob(nullptr, 0);
    const std::vector<uint8_t> frame = EncodeFrame(Kind::P2PData, 0, empty.Bytes());
    const size_t most = OnlineClient::kMaxHeldPacketBytes / HeldPacketCost(0);
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < 4096; ++i)
        stream.insert(stream.end(), frame.begin(), frame.end());
    for (size_t fed = 0; fed < most + 4096; fed += 4096)
        client.HandleBytes(stream.data(), stream.size());
    EXPECT_EQ(client.packets[0].size(), most);
    EXPECT_EQ(client.packetBytes, most * HeldPacketCost(0));
    // The packets it could not hold did not vanish: the session with their
    // sender failed, told to the game once.
    ASSERT_EQ(client.Events().size(), 1u);
    const Frame& failed = client.Events().front();
    BodyReader in(failed.body);
    uint32_t callback = 0;
    uint64_t call = 0, remote = 0, error = 0;
    uint8_t count = 0;
    ASSERT_EQ(failed.kind, Kind::Event);
    ASSERT_TRUE(in.U32(callback) && in.U64(call) && in.U8(count) && in.U64(remote) && in.U64(error));
    EXPECT_EQ(callback, 1203u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(remote, 77u);
    EXPECT_EQ(error, static_cast<uint64_t>(k_EP2PSessionErrorTimeout));
}

// A stand-in service that answers the hello, then queues more packets than one
// read takes before the client pumps once.
TEST(OnlineClientPump, OnePumpReadsEverythingQueued)
{
    char name[] = "/tmp/online_pump.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string folder = name;
    const std::string path = folder + "/online.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    constexpr int kPackets = 120;
    constexpr size_t kPacketBytes = 1000;
    std::atomic<bool> connected{false}, queued{false};
    std::thread service([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        FrameReader reader;
        Frame hello;
        uint8_t buffer[256];
        while (reader.Next(hello) != FrameReader::Status::Ready)
        {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            reader.Feed(buffer, static_cast<size_t>(got));
        }
        BodyWriter welcome;
        welcome.U64(MakeUserId(1)).U32(480).Str("stand-in").Str(folder);
        const std::vector<uint8_t> answer = EncodeFrame(Kind::Welcome, hello.request, welcome.Bytes());
        if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size()))
            return (void)::close(fd);
        for (int i = 0; i < 400 && !connected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<uint8_t> out;
        // P2P data frames from their layout: length, kind, zero, request; sender, channel, blob.
        for (int i = 0; i < kPackets; ++i)
        {
            const uint32_t length = 8 + 8 + 1 + 4 + kPacketBytes;
            const uint16_t kind = static_cast<uint16_t>(Kind::P2PData);
            const uint8_t head[] = {uint8_t(length),
                                    uint8_t(length >> 8),
                                    0,
                                    0,
                                    uint8_t(kind),
                                    uint8_t(kind >> 8),
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    9,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    uint8_t(i & 1),
                                    uint8_t(kPacketBytes),
                                    uint8_t(kPacketBytes >> 8),
                                    0,
                                    0};
            out.insert(out.end(), head, head + sizeof(head));
            out.insert(out.end(), kPacketBytes, static_cast<uint8_t>(i));
        }
        size_t done = 0;
        while (done < out.size())
        {
            const ssize_t sent = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            done += static_cast<size_t>(sent);
        }
        queued = true;
        // Holds the connection until the client has read.
        ::recv(fd, buffer, sizeof(buffer), 0);
        ::close(fd);
    });
    // Checked once the stand-in has ended, so a failure never leaves its thread running.
    bool ok = false, wasQueued = false;
    std::deque<ReceivedPacket> received[2];
    {
        OnlineClient client;
        ok = client.Connect(path, Role::User);
        connected = true;
        for (int i = 0; ok && i < 400 && !queued; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        wasQueued = queued;
        client.Pump();
        received[0] = std::move(client.packets[0]);
        received[1] = std::move(client.packets[1]);
    }
    ::shutdown(listener, SHUT_RDWR); // ends a stand-in still waiting to accept
    service.join();
    ::close(listener);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(wasQueued);
    ASSERT_EQ(received[0].size() + received[1].size(), static_cast<size_t>(kPackets));
    for (int channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < received[channel].size(); ++i)
        {
            EXPECT_EQ(received[channel][i].sender, 9u);
            EXPECT_EQ(received[channel][i].bytes,
                      std::vector<uint8_t>(kPacketBytes, static_cast<uint8_t>(i * 2 + channel)));
        }
}

// Slow: the real service program, started on demand, leaves 10 s after its last client.
TEST(OnlineServiceProgram, StartsOnDemandAndLeavesAfterItsLastClient)
{
    char name[] = "/tmp/online_program.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string root = name;
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    platform::SelectOnlineBackend(platform::OnlineBackendKind::Local);
    ASSERT_TRUE(SteamAPI_Init());
    OnlineClient second;
    ASSERT_TRUE(second.Connect(root + "/zadkelmoth/online.sock", Role::User));
    EXPECT_NE(second.selfId, SteamUser()->GetSteamID().ConvertToUint64());
    EXPECT_EQ(CSteamID(second.selfId).GetAccountID(), 2u);
    second.Close();
    SteamAPI_Shutdown();
    // The service holds its lock while it runs.
    const int lock = ::open((root + "/zadkelmoth/online.lock").c_str(), O_RDWR);
    ASSERT_GE(lock, 0);
    EXPECT_NE(::flock(lock, LOCK_EX | LOCK_NB), 0);
    bool gone = false;
    for (int i = 0; i < 150 && !gone; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gone = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
    }
    EXPECT_TRUE(gone);
    ::close(lock);

    // Without the program the layer gives up (its own bound is 2 s; the
    // guard here is ten times that, for a hang), and the game stays on the LAN.
    platform::OnlineFolders missing{root + "/other", root + "/data", root + "/no/online_service"};
    platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &missing);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(SteamUser(), nullptr);
    platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(root);
}

namespace
{
// A service of the tests' own settings, polled on a thread of its own while it lives.
class CPolledService
{
public:
    explicit CPolledService(const OnlineService::Settings& settings) : m_service(settings)
    {
        m_started = m_service.Start();
        if (m_started)
            m_runner = std::thread([this] {
                while (!m_stop)
                    m_service.Poll(5);
            });
    }
    ~CPolledService()
    {
        m_stop = true;
        if (m_runner.joinable())
            m_runner.join();
    }
    CPolledService(const CPolledService&) = delete;
    CPolledService& operator=(const CPolledService&) = delete;
    bool Started() const { return m_started; }

private:
    OnlineService m_service;
    bool m_started = false;
    std::atomic<bool> m_stop{false};
    std::thread m_runner;
};
} // namespace

// A connection whose peer runs as another OS user is closed before any frame.
TEST(OnlineServiceRights, AnotherUidIsRefused)
{
    char name[] = "/tmp/online_uid.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string folder = name;
    platform::SteppedClock clock;
    OnlineService::Settings settings;
    settings.socketFolder = folder;
    settings.dataFolder = folder + "/data";
    settings.clock = &clock;
    settings.peerUid = [](int, uint32_t& uid) {
        uid = static_cast<uint32_t>(::getuid()) + 1;
        return true;
    };
    {
        CPolledService service(settings);
        ASSERT_TRUE(service.Started());
        OnlineClient stranger;
        EXPECT_FALSE(stranger.Connect(folder + "/online.sock", Role::User));
    }
    std::filesystem::remove_all(folder);
}

// Item: the service's folders took the process umask, so with 022 other OS
// users could list the save names.
TEST(OnlineServiceRights, EveryFolderOfTheServiceIsItsUsersAloneWhateverTheUmask)
{
    const mode_t umask = ::umask(022);
    char name[] = "/tmp/online_modes.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string folder = name;
    platform::SteppedClock clock;
    OnlineService::Settings settings;
    settings.socketFolder = folder;
    settings.dataFolder = folder + "/share/zadkelmoth/online";
    settings.clock = &clock;
    settings.loginName = "tester";
    {
        CPolledService service(settings);
        ASSERT_TRUE(service.Started());
        OnlineClient user;
        ASSERT_TRUE(user.Connect(folder + "/online.sock", Role::User));
        BodyWriter body;
        body.Str("save/hero.sav").Blob(reinterpret_cast<const uint8_t*>("data"), 4);
        Frame reply;
        EXPECT_TRUE(user.Call(Kind::CloudWrite, body, reply));
        BodyWriter stats;
        user.Call(Kind::StatsStore, stats, reply);
    }
    ::umask(umask);
    int32_t folders = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/share"))
    {
        if (!entry.is_directory())
            continue;
        ++folders;
        struct stat info{};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << entry.path();
    }
    EXPECT_GE(folders, 5) << "zadkelmoth, online, users, its user, its cloud";
    std::filesystem::remove_all(folder);
}

namespace
{
std::vector<std::string>& DebugLines()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace

// Item: without XDG_RUNTIME_DIR another OS user can make the fixed socket
// folder first, and the game stayed LAN-only without a word.
TEST(OnlineServiceRights, ASocketFolderOfAnotherUserIsRefusedAndToldOnce)
{
    char name[] = "/tmp/online_taken.XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string folder = std::string(name) + "/zadkelmoth-1";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    if (::chown(folder.c_str(), ::getuid() + 1, ::getgid()) != 0)
    {
        std::filesystem::remove_all(name);
        GTEST_SKIP() << "a folder of another user needs the right to give it away";
    }
    DebugLines().clear();
    const platform::DebugOutputSink old =
        platform::SetDebugOutputSink([](const char* text) { DebugLines().push_back(text); });
    EXPECT_FALSE(platform::PrepareSocketFolder(folder));
    EXPECT_FALSE(platform::PrepareSocketFolder(folder));
    platform::SetDebugOutputSink(old);
    ASSERT_EQ(DebugLines().size(), 1u) << "once";
    EXPECT_NE(DebugLines()[0].find(folder), std::string::npos) << DebugLines()[0];
    std::filesystem::remove_all(name);
}
