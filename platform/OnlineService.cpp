#include "platform/OnlineService.h"

#include "platform/OnlineBackend.h"
#include "platform/SteamApi.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::online
{

namespace
{
constexpr size_t kMaxCloudFilesPerUser = CloudFolder::kMaxFiles;
// Rounds of reading the clients that keep sending before the next poll.
constexpr int kRoundsWithoutPoll = 64;
constexpr uint64_t kMaxCloudBytesPerUser = 100ull * 1024 * 1024;
constexpr size_t kMaxStatNames = 4096;
constexpr size_t kMaxTicketRecords = 64;
// Unreliable packets wait no longer than this much output; reliable ones always queue.
constexpr size_t kUnreliableRoom = 8u * 1024u * 1024u;
constexpr uint32_t kStatsMagic = 0x5453545Au; // "ZTST"
constexpr uint32_t kOnlineAppIdValue = kOnlineAppId;
constexpr uint8_t k_DestinationGone = k_EP2PSessionErrorDestinationNotLoggedIn;
constexpr uint8_t k_EP2PTimeout = k_EP2PSessionErrorTimeout;
constexpr uint32_t k_EAuthOK = k_EAuthSessionResponseOK;
constexpr uint32_t k_EAuthUserGone = k_EAuthSessionResponseUserNotConnectedToSteam;
constexpr uint32_t k_EAuthCanceled = k_EAuthSessionResponseAuthTicketCanceled;
constexpr uint32_t k_EAuthAlreadyUsed = k_EAuthSessionResponseAuthTicketInvalidAlreadyUsed;
constexpr uint32_t k_EAuthInvalid = k_EAuthSessionResponseAuthTicketInvalid;

bool PeerUidOf(int fd, uint32_t& uid)
{
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    uid = cred.uid;
    return true;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit);
bool WriteAtomically(const std::string& path, const std::string& tempFolder, const uint8_t* data, size_t size,
                     int64_t stamp);

// A data folder a user's hello may name: absolute, no step up, of sane length.
bool IsUsableDataFolder(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/' || folder.size() > kMaxValueBytes)
        return false;
    for (const fs::path& part : fs::path(folder))
        if (part == "..")
            return false;
    return true;
}

// The service's folders are its users' alone, whatever the process umask: the
// files in them are 0600, and other OS users may not even list the save
// names. Every missing folder of the path is made 0700; the folder itself is
// brought to 0700 when an older run left it open.
void MakePrivateFolders(const fs::path& folder)
{
    fs::path built;
    for (const fs::path& part : folder)
    {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return;
    }
    struct stat info{};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 0077) != 0)
        ::chmod(folder.c_str(), 0700);
}

std::string LoginName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && IsValidUtf8(found->pw_name))
        return std::string(found->pw_name).substr(0, 200);
    return "player";
}
} // namespace

struct OnlineService::Lobby
{
    uint64_t owner = 0;
    uint8_t type = 0;
    uint32_t limit = 0;
    std::vector<uint64_t> members;
    std::map<std::string, std::string> data;
    std::map<uint64_t, std::map<std::string, std::string>> memberData;
    uint32_t ip = 0;
    uint16_t port = 0;
    uint64_t server = 0;
};

struct OnlineService::Ticket
{
    uint32_t handle = 0;
    uint8_t bytes[kTicketBytes] = {};
    bool cancelled = false;
    uint64_t usedByServer = 0;
    uint64_t usedForUser = 0;
};

struct OnlineService::GameServerInfo
{
    uint32_t ip = 0;
    uint16_t gamePort = 0;
    uint16_t queryPort = 0;
    std::string product, description, modDir, name, map, tags;
    uint32_t maxPlayers = 0, bots = 0;
    uint8_t dedicated = 0, password = 0;
};

struct OnlineService::Connection
{
    int fd = -1;
    bool hello = false;
    bool dead = false;
    Role role = Role::User;
    int64_t helloDeadline = 0;
    FrameReader reader;
    std::vector<uint8_t> out;
    size_t outOffset = 0;
    // The last read filled its buffer every time: more may be waiting.
    bool moreWaiting = false;
    uint32_t seat = 0;
    uint32_t account = 0;
    std::string dataFolder; // the user's own, named in its hello; empty: the service's
    uint64_t id = 0;
    std::string persona;
    // Statistics, loaded on the first request, written on a store.
    bool statsLoaded = false;
    std::map<std::string, int32_t> stats;
    std::map<std::string, bool> achievements;
    std::set<std::string> unlockedSinceStore;
    // Peer-to-peer: the remotes this end accepted, and what waits for an accept.
    std::set<uint64_t> accepted;
    struct Pending
    {
        int64_t deadline = 0;
        std::deque<std::pair<uint8_t, std::vector<uint8_t>>> packets;
    };
    std::map<uint64_t, Pending> pendingFrom;
    size_t pendingBytes = 0;
    // Game server.
    GameServerInfo info;
    bool loggedOn = false;
    std::map<uint64_t, uint32_t> sessions; // user -> ticket handle (0: none valid)

    size_t Unsent() const { return out.size() - outOffset; }
};

OnlineService::OnlineService(Settings settings) : m_settings(std::move(settings))
{
    if (m_settings.clock == nullptr)
        m_settings.clock = &m_systemClock;
    m_loginName = m_settings.loginName.empty() ? LoginName() : m_settings.loginName;
    m_uid = static_cast<uint32_t>(::getuid());
    m_startWallSeconds = static_cast<int64_t>(::time(nullptr));
    m_startMs = NowMs();
    m_lastClientMs = m_startMs;
    uint32_t seed = 0;
    if (::getrandom(&seed, sizeof(seed), 0) == sizeof(seed))
        m_nextServerAccount = (seed & 0x00FFFFFFu) + 1; // fresh ids across runs
}

OnlineService::~OnlineService()
{
    for (auto& c : m_connections)
        if (c->fd >= 0)
            ::close(c->fd);
    if (m_listenFd >= 0)
    {
        ::close(m_listenFd);
        ::unlink(m_socketPath.c_str());
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

int64_t OnlineService::NowMs() const
{
    const int64_t frequency = m_settings.clock->Frequency();
    return m_settings.clock->Counter() / (frequency / 1000 > 0 ? frequency / 1000 : 1);
}

uint32_t OnlineService::ServiceSeconds() const
{
    return static_cast<uint32_t>(m_startWallSeconds + (NowMs() - m_startMs) / 1000);
}

bool OnlineService::Start()
{
    m_socketPath = m_settings.socketFolder + "/online.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_socketPath.size() >= sizeof(address.sun_path))
        return false;
    const std::string lockPath = m_settings.socketFolder + "/online.lock";
    m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::unlink(m_socketPath.c_str());
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return false;
    const mode_t old = ::umask(0077);
    const bool bound = ::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(old);
    if (!bound || ::listen(m_listenFd, 16) != 0)
    {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    MakePrivateFolders(m_settings.dataFolder);
    MakePrivateFolders(m_settings.dataFolder + "/users");
    return true;
}

bool OnlineService::ShouldExit() const
{
    return m_connections.empty() && NowMs() - m_lastClientMs >= kIdleExitMs;
}

size_t OnlineService::GetConnectionCount() const
{
    return m_connections.size();
}

int OnlineService::AdoptForTest(int fd)
{
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->helloDeadline = NowMs() + kHelloTimeoutMs;
    m_connections.push_back(std::move(c));
    return static_cast<int>(m_connections.size() - 1);
}

void OnlineService::FeedForTest(int connection, const uint8_t* data, size_t size)
{
    if (connection < 0 || static_cast<size_t>(connection) >= m_connections.size())
        return;
    Connection& c = *m_connections[static_cast<size_t>(connection)];
    if (c.dead)
        return;
    c.reader.Feed(data, size);
    HandleFrames(c);
    // Output is not sent in a test; what the bound allows is kept.
}

void OnlineService::HandleFrames(Connection& c)
{
    Frame frame;
    while (!c.dead)
    {
        const FrameReader::Status status = c.reader.Next(frame);
        if (status == FrameReader::Status::NeedMore)
            return;
        if (status == FrameReader::Status::Broken)
        {
            Refuse(c, c.hello ? RefusalReason::BrokenFrame : RefusalReason::NotHello);
            return;
        }
        Handle(c, frame);
    }
}

void OnlineService::Accept()
{
    for (;;)
    {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        uint32_t uid = 0;
        const bool known = m_settings.peerUid != nullptr ? m_settings.peerUid(fd, uid) : PeerUidOf(fd, uid);
        // Only this OS user's processes may act as its players.
        if (!known || uid != m_uid)
        {
            ::close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->helloDeadline = NowMs() + kHelloTimeoutMs;
        m_connections.push_back(std::move(c));
        if (m_connections.size() > kMaxConnections)
            Refuse(*m_connections.back(), RefusalReason::Full);
    }
}

void OnlineService::Queue(Connection& c, Kind kind, uint32_t request, BodyWriter& body)
{
    QueueParts(c, kind, request, body.Bytes().data(), body.Bytes().size(), nullptr, 0);
}

void OnlineService::QueueParts(Connection& c, Kind kind, uint32_t request, const uint8_t* head, size_t headSize,
                               const uint8_t* tail, size_t tailSize)
{
    if (c.dead)
        return;
    if (c.outOffset > 0 && c.outOffset == c.out.size())
    {
        c.out.clear();
        c.outOffset = 0;
    }
    AppendFrame(c.out, kind, request, head, headSize, tail, tailSize);
    // A client that stops reading is cut rather than held in memory without end.
    if (c.Unsent() > kMaxUnsentBytes)
    {
        c.out.clear();
        c.outOffset = 0;
        c.dead = true;
    }
}

void OnlineService::Reply(Connection& c, uint32_t request, uint32_t result, int64_t a, int64_t b)
{
    BodyWriter body;
    body.U32(result).I64(a).I64(b);
    Queue(c, Kind::Reply, request, body);
}

void OnlineService::Event(Connection& c, uint32_t id, uint64_t call, std::initializer_list<uint64_t> values,
                          const std::string& text)
{
    EventWith(c, id, call, values.begin(), values.size(), text);
}

void OnlineService::EventWith(Connection& c, uint32_t id, uint64_t call, const uint64_t* values, size_t count,
                              const std::string& text)
{
    BodyWriter body;
    body.U32(id).U64(call).U8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
        body.U64(values[i]);
    body.Str(text);
    Queue(c, Kind::Event, 0, body);
}

void OnlineService::Refuse(Connection& c, RefusalReason reason)
{
    BodyWriter body;
    body.U32(static_cast<uint32_t>(reason));
    Queue(c, Kind::Refusal, 0, body);
    // The refusal is sent once, without waiting for the peer.
    if (c.fd >= 0 && c.Unsent() > 0)
        (void)!::send(c.fd, c.out.data() + c.outOffset, c.Unsent(), MSG_NOSIGNAL | MSG_DONTWAIT);
    c.dead = true;
}

OnlineService::Connection* OnlineService::FindById(uint64_t id)
{
    for (auto& c : m_connections)
        if (!c->dead && c->hello && c->id == id)
            return c.get();
    return nullptr;
}

size_t OnlineService::ReadFrom(Connection& c)
{
    uint8_t buffer[64 * 1024];
    size_t total = 0;
    c.moreWaiting = false;
    for (int round = 0; round < 32 && !c.dead; ++round)
    {
        const ssize_t got = ::recv(c.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        {
            c.dead = true;
            return total;
        }
        if (got < 0)
            return total;
        total += static_cast<size_t>(got);
        c.reader.Feed(buffer, static_cast<size_t>(got));
        HandleFrames(c);
        // A read that did not fill the buffer emptied the socket: another
        // would only say so (poll or the next round reads what comes later).
        if (static_cast<size_t>(got) < sizeof(buffer))
            return total;
    }
    c.moreWaiting = !c.dead;
    return total;
}

void OnlineService::WriteTo(Connection& c)
{
    while (!c.dead && c.Unsent() > 0)
    {
        const ssize_t sent = ::send(c.fd, c.out.data() + c.outOffset, c.Unsent(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
        {
            c.outOffset += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        c.dead = true;
        return;
    }
    if (c.outOffset == c.out.size())
    {
        c.out.clear();
        c.outOffset = 0;
    }
}

void OnlineService::Drop(Connection& c)
{
    if (c.hello)
    {
        // Whoever waited for this end learns that it is gone.
        for (const auto& [sender, pending] : c.pendingFrom)
            FailP2P(sender, c.id, k_DestinationGone);
        c.pendingFrom.clear();
        for (auto& other : m_connections)
            if (other.get() != &c)
            {
                auto found = other->pendingFrom.find(c.id);
                if (found != other->pendingFrom.end())
                {
                    for (const auto& packet : found->second.packets)
                        other->pendingBytes -= std::min(other->pendingBytes, HeldPacketCost(packet.second.size()));
                    other->pendingFrom.erase(found);
                }
            }
        std::vector<uint64_t> lobbies;
        for (const auto& [id, lobby] : m_lobbies)
            if (std::find(lobby.members.begin(), lobby.members.end(), c.id) != lobby.members.end())
                lobbies.push_back(id);
        for (const uint64_t id : lobbies)
            LeaveLobby(c, id);
        if (c.role == Role::User)
        {
            // Sessions on game servers that rest on this user's tickets end.
            for (auto& server : m_connections)
                if (!server->dead && server->role == Role::GameServer && server->sessions.count(c.id) != 0)
                    Event(*server, 143, 0, {c.id, 1, c.id});
            AnnounceFriend(c, false);
        }
    }
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
}

void OnlineService::Poll(int timeoutMs)
{
    std::vector<pollfd>& fds = m_pollFds;
    fds.clear();
    fds.push_back({m_listenFd, POLLIN, 0});
    for (auto& c : m_connections)
        fds.push_back({c->fd, static_cast<short>(POLLIN | (c->Unsent() > 0 ? POLLOUT : 0)), 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) > 0)
    {
        const size_t before = m_connections.size();
        std::vector<Connection*> busy;
        for (size_t i = 0; i < before; ++i)
        {
            Connection& c = *m_connections[i];
            if (!c.dead && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) && ReadFrom(c) > 0 && c.moreWaiting)
                busy.push_back(&c);
        }
        if (m_listenFd >= 0 && (fds[0].revents & POLLIN))
            Accept();
        // A round reads every readable client, then writes every answer once;
        // while a client sends faster than one read takes, the next round reads
        // it straight away rather than polling. A client whose socket a read
        // emptied waits for the poll: reading it again at once found nothing
        // nearly every time, a system call per wake for no packet.
        for (int round = 0; round < kRoundsWithoutPoll && !busy.empty(); ++round)
        {
            for (auto& c : m_connections)
                if (!c->dead && c->Unsent() > 0)
                    WriteTo(*c);
            size_t kept = 0;
            for (Connection* c : busy)
                if (!c->dead && ReadFrom(*c) > 0 && c->moreWaiting)
                    busy[kept++] = c;
            busy.resize(kept);
        }
    }
    for (auto& c : m_connections)
        if (!c->dead && c->Unsent() > 0)
            WriteTo(*c);
    RunTimers();
    // Sweep: a dropped end may make others' state change, so repeat until none is left.
    for (;;)
    {
        auto dead = std::find_if(m_connections.begin(), m_connections.end(),
                                 [](const std::unique_ptr<Connection>& c) { return c->dead; });
        if (dead == m_connections.end())
            break;
        std::unique_ptr<Connection> gone = std::move(*dead);
        m_connections.erase(dead);
        Drop(*gone);
    }
    if (!m_connections.empty())
        m_lastClientMs = NowMs();
}

void OnlineService::RunTimers()
{
    const int64_t now = NowMs();
    for (auto& c : m_connections)
    {
        if (c->dead)
            continue;
        if (!c->hello && now >= c->helloDeadline)
        {
            Refuse(*c, RefusalReason::HelloTimeout);
            continue;
        }
        for (auto it = c->pendingFrom.begin(); it != c->pendingFrom.end();)
        {
            if (now < it->second.deadline)
            {
                ++it;
                continue;
            }
            for (const auto& packet : it->second.packets)
                c->pendingBytes -= std::min(c->pendingBytes, HeldPacketCost(packet.second.size()));
            const uint64_t sender = it->first;
            it = c->pendingFrom.erase(it);
            FailP2P(sender, c->id, k_EP2PTimeout);
        }
    }
}

void OnlineService::Handle(Connection& c, Frame& frame)
{
    bool ok = false;
    if (!c.hello)
        ok = HandleHello(c, frame);
    else if (frame.kind == Kind::P2PSend || frame.kind == Kind::P2PAccept || frame.kind == Kind::P2PClose)
        ok = HandleP2P(c, frame);
    else if (c.role == Role::User)
        ok = HandleUser(c, frame);
    else
        ok = HandleServer(c, frame);
    if (!ok && !c.dead)
        Refuse(c, RefusalReason::BrokenFrame);
}

bool OnlineService::HandleHello(Connection& c, Frame& frame)
{
    BodyReader in(frame.body);
    uint32_t magic = 0;
    uint16_t version = 0, role = 0;
    std::string dataFolder;
    if (frame.kind != Kind::Hello || !in.U32(magic) || !in.U16(version) || !in.U16(role) || role > 1 ||
        (version >= kVersionDataFolder && !in.Str(dataFolder, kMaxValueBytes)) || !in.Done())
    {
        Refuse(c, RefusalReason::NotHello);
        return true;
    }
    if (magic != kMagic)
    {
        Refuse(c, RefusalReason::BadMagic);
        return true;
    }
    if (version < kOldestVersion || version > kVersion)
    {
        Refuse(c, RefusalReason::BadVersion);
        return true;
    }
    c.hello = true;
    c.role = static_cast<Role>(role);
    std::string folder;
    if (c.role == Role::User)
    {
        // The account follows the player, not the order in which copies
        // reach the service: a user's own data folder keeps the account it
        // was first given. One without a folder (or whose account another
        // connected user holds) takes the lowest seat free among the
        // connected users; a folder that keeps none keeps that one from now on.
        std::set<uint32_t> taken;
        for (auto& other : m_connections)
            if (other.get() != &c && other->hello && !other->dead && other->role == Role::User)
                taken.insert(other->seat);
        if (IsUsableDataFolder(dataFolder) &&
            (m_settings.dataFolderRoot.empty() || dataFolder.rfind(m_settings.dataFolderRoot + "/", 0) == 0))
            c.dataFolder = dataFolder;
        uint32_t stored = 0;
        const bool keeps = !c.dataFolder.empty() && StoredAccount(c.dataFolder, stored);
        if (keeps && taken.count(stored - 1) == 0)
        {
            c.seat = stored - 1;
        }
        else
        {
            while (taken.count(c.seat) != 0)
                ++c.seat;
            if (!c.dataFolder.empty() && !keeps)
            {
                MakePrivateFolders(c.dataFolder);
                const std::string text = std::to_string(c.seat + 1);
                WriteAtomically(c.dataFolder + "/account", c.dataFolder + "/tmp",
                                reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1);
            }
        }
        c.account = c.seat + 1;
        c.id = MakeUserId(c.account);
        c.persona = c.seat == 0 ? m_loginName : m_loginName + " (" + std::to_string(c.seat + 1) + ")";
        folder = UserFolder(c) + "/userdata";
        if (!c.dataFolder.empty())
            MakePrivateFolders(c.dataFolder);
        if (DataFolderKept(c))
        {
            MakePrivateFolders(UserFolder(c));
            MakePrivateFolders(folder);
            MakePrivateFolders(UserFolder(c) + "/cloud");
        }
    }
    else
    {
        c.account = m_nextServerAccount++;
        if (m_nextServerAccount == 0)
            m_nextServerAccount = 1;
        c.id = MakeGameServerId(c.account);
    }
    BodyWriter welcome;
    welcome.U64(c.id).U32(kOnlineAppIdValue).Str(c.persona).Str(folder);
    Queue(c, Kind::Welcome, frame.request, welcome);
    if (c.role == Role::User)
    {
        SendFriends(c);
        AnnounceFriend(c, true);
    }
    return true;
}

std::string OnlineService::UserFolder(const Connection& c) const
{
    return (c.dataFolder.empty() ? m_settings.dataFolder : c.dataFolder) + "/users/" + std::to_string(c.account);
}

bool OnlineService::DataFolderKept(const Connection& c) const
{
    struct stat info{};
    const std::string& root = c.dataFolder.empty() ? m_settings.dataFolder : c.dataFolder;
    return ::stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool OnlineService::StoredAccount(const std::string& dataFolder, uint32_t& account) const
{
    std::vector<uint8_t> bytes;
    if (!ReadWhole(dataFolder + "/account", bytes, 16) || bytes.empty())
        return false;
    uint64_t value = 0;
    for (uint8_t byte : bytes)
    {
        if (byte < '0' || byte > '9')
            return false;
        value = value * 10 + (byte - '0');
        if (value > 65535)
            return false;
    }
    if (value == 0)
        return false;
    account = static_cast<uint32_t>(value);
    return true;
}

void OnlineService::SendFriends(Connection& to)
{
    for (auto& other : m_connections)
    {
        if (other.get() == &to || !other->hello || other->dead || other->role != Role::User)
            continue;
        BodyWriter body;
        body.U64(other->id).U8(1).Str(other->persona).U32(kOnlineAppIdValue).U64(LobbyOf(other->id));
        Queue(to, Kind::Friend, 0, body);
    }
}

void OnlineService::AnnounceFriend(Connection& about, bool present)
{
    for (auto& other : m_connections)
    {
        if (other.get() == &about || !other->hello || other->dead || other->role != Role::User)
            continue;
        BodyWriter body;
        body.U64(about.id).U8(present ? 1 : 0).Str(about.persona).U32(kOnlineAppIdValue).U64(LobbyOf(about.id));
        Queue(*other, Kind::Friend, 0, body);
        Event(*other, 304, 0, {about.id, 1});
    }
}

uint64_t OnlineService::LobbyOf(uint64_t member) const
{
    for (const auto& [id, lobby] : m_lobbies)
        if (std::find(lobby.members.begin(), lobby.members.end(), member) != lobby.members.end())
            return id;
    return 0;
}

CloudFolder& OnlineService::CloudOf(const Connection& c)
{
    const std::string folder = UserFolder(c) + "/cloud";
    auto found = m_cloudFolders.find(folder);
    if (found == m_cloudFolders.end())
        found = m_cloudFolders.emplace(folder, CloudFolder(folder)).first;
    return found->second;
}

bool OnlineService::CloudPath(Connection& c, const std::string& name, std::string& path) const
{
    if (!IsValidCloudName(name))
        return false;
    path = UserFolder(c) + "/cloud/" + name;
    return true;
}

namespace
{
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info{};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        ok = done == bytes.size();
    }
    ::close(fd);
    return ok;
}

// Temporary file, flushed, stamped, renamed over the old one.
bool WriteAtomically(const std::string& path, const std::string& tempFolder, const uint8_t* data, size_t size,
                     int64_t stamp)
{
    MakePrivateFolders(fs::path(path).parent_path());
    MakePrivateFolders(tempFolder);
    std::string temp = tempFolder + "/write.XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size)
    {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    bool ok = done == size && ::fsync(fd) == 0;
    if (ok && stamp >= 0)
    {
        timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ok = ::futimens(fd, times) == 0;
    }
    ::close(fd);
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}
} // namespace

void OnlineService::LoadStats(Connection& c)
{
    if (c.statsLoaded)
        return;
    c.statsLoaded = true;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(UserFolder(c) + "/stats.bin", bytes, 4u * 1024u * 1024u))
        return;
    // A damaged file reads as no statistics rather than half of them.
    BodyReader in(bytes);
    uint32_t magic = 0, count = 0;
    if (!in.U32(magic) || magic != kStatsMagic || !in.U32(count) || count > kMaxStatNames)
        return;
    std::map<std::string, int32_t> stats;
    std::map<std::string, bool> achievements;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t kind = 0;
        std::string name;
        int32_t value = 0;
        if (!in.U8(kind) || !in.Str(name, kMaxNameBytes) || !in.I32(value))
            return;
        if (kind == 0)
            stats[name] = value;
        else
            achievements[name] = value != 0;
    }
    if (!in.Done())
        return;
    c.stats = std::move(stats);
    c.achievements = std::move(achievements);
}

bool OnlineService::SaveStats(Connection& c)
{
    BodyWriter out;
    out.U32(kStatsMagic).U32(static_cast<uint32_t>(c.stats.size() + c.achievements.size()));
    for (const auto& [name, value] : c.stats)
        out.U8(0).Str(name).I32(value);
    for (const auto& [name, achieved] : c.achievements)
        out.U8(1).Str(name).I32(achieved ? 1 : 0);
    return DataFolderKept(c) && WriteAtomically(UserFolder(c) + "/stats.bin", UserFolder(c) + "/tmp",
                           out.Bytes().data(), out.Bytes().size(), -1);
}

void OnlineService::SendLobbyInfo(Connection& to, uint64_t id, const Lobby& lobby)
{
    BodyWriter body;
    body.U64(id).U64(lobby.owner).U8(lobby.type).U32(lobby.limit).U32(lobby.ip).U16(lobby.port).U64(lobby.server);
    body.U32(static_cast<uint32_t>(lobby.members.size()));
    Queue(to, Kind::LobbyInfo, 0, body);
}

void OnlineService::SendLobbyWhole(Connection& to, uint64_t id, const Lobby& lobby, bool withMembers)
{
    SendLobbyInfo(to, id, lobby);
    for (const auto& [key, value] : lobby.data)
    {
        BodyWriter body;
        body.U64(id).U64(0).Str(key).Str(value);
        Queue(to, Kind::LobbyData, 0, body);
    }
    if (!withMembers)
        return;
    for (const uint64_t member : lobby.members)
    {
        BodyWriter body;
        body.U64(id).U64(member).U8(1);
        Queue(to, Kind::LobbyMember, 0, body);
    }
    for (const auto& [member, table] : lobby.memberData)
        for (const auto& [key, value] : table)
        {
            BodyWriter body;
            body.U64(id).U64(member).Str(key).Str(value);
            Queue(to, Kind::LobbyData, 0, body);
        }
}

void OnlineService::LeaveLobby(Connection& c, uint64_t id)
{
    auto found = m_lobbies.find(id);
    if (found == m_lobbies.end())
        return;
    Lobby& lobby = found->second;
    const auto at = std::find(lobby.members.begin(), lobby.members.end(), c.id);
    if (at == lobby.members.end())
        return;
    lobby.members.erase(at);
    lobby.memberData.erase(c.id);
    BodyWriter gone;
    gone.U64(id);
    Queue(c, Kind::LobbyGone, 0, gone);
    if (lobby.members.empty())
    {
        m_lobbies.erase(found);
    }
    else
    {
        // The next member takes the lobby over.
        if (lobby.owner == c.id)
            lobby.owner = lobby.members.front();
        for (const uint64_t member : lobby.members)
            if (Connection* other = FindById(member))
            {
                BodyWriter body;
                body.U64(id).U64(c.id).U8(0);
                Queue(*other, Kind::LobbyMember, 0, body);
                SendLobbyInfo(*other, id, lobby);
                Event(*other, 506, 0, {id, c.id, c.id, k_EChatMemberStateChangeLeft});
            }
    }
    if (!c.dead)
        AnnounceFriend(c, true);
}

void OnlineService::FailP2P(uint64_t sender, uint64_t remote, uint8_t error)
{
    if (Connection* c = FindById(sender))
        Event(*c, 1203, 0, {remote, error});
}

void OnlineService::Deliver(Connection& to, uint64_t sender, uint8_t channel, const uint8_t* bytes, size_t size,
                            bool reliable)
{
    if (!reliable && to.Unsent() > kUnreliableRoom)
        return; // an unreliable packet may be lost
    // A receiver that reads nothing for a while (a level load) is not cut for
    // another connection's traffic: the sender whose reliable packet finds no
    // room pays, its session with the receiver failing as a lost one would.
    if (to.Unsent() + HeldPacketCost(size) > kMaxUnsentBytes - kServiceFrameRoom)
    {
        if (reliable)
            FailP2P(sender, to.id, k_EP2PTimeout);
        return;
    }
    // Sender, channel and length go before the payload, which is copied once, from the frame read.
    BodyWriter head;
    head.U64(sender).U8(channel).U32(static_cast<uint32_t>(size));
    QueueParts(to, Kind::P2PData, 0, head.Bytes().data(), head.Bytes().size(), bytes, size);
    if (to.dead && reliable)
        FailP2P(sender, to.id, k_DestinationGone);
}

void OnlineService::AcceptFrom(Connection& c, uint64_t remote)
{
    c.accepted.insert(remote);
    auto found = c.pendingFrom.find(remote);
    if (found == c.pendingFrom.end())
        return;
    Connection::Pending pending = std::move(found->second);
    c.pendingFrom.erase(found);
    for (auto& packet : pending.packets)
    {
        c.pendingBytes -= std::min(c.pendingBytes, HeldPacketCost(packet.second.size()));
        Deliver(c, remote, packet.first, packet.second.data(), packet.second.size(), true);
    }
}

bool OnlineService::HandleP2P(Connection& c, Frame& frame)
{
    BodyReader in(frame.body);
    uint64_t remote = 0;
    if (frame.kind == Kind::P2PAccept || frame.kind == Kind::P2PClose)
    {
        if (!in.U64(remote) || !in.Done())
            return false;
        if (frame.kind == Kind::P2PClose)
        {
            c.accepted.erase(remote);
            auto found = c.pendingFrom.find(remote);
            if (found != c.pendingFrom.end())
            {
                for (const auto& packet : found->second.packets)
                    c.pendingBytes -= std::min(c.pendingBytes, HeldPacketCost(packet.second.size()));
                c.pendingFrom.erase(found);
            }
            return true;
        }
        AcceptFrom(c, remote);
        return true;
    }
    uint8_t type = 0, channel = 0;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!in.U64(remote) || !in.U8(type) || !in.U8(channel) || !in.BlobView(bytes, size, kMaxP2PPacket) ||
        !in.Done() || type > 3 || channel > 1)
        return false;
    // Sending to a remote accepts its packets in return, those it sent before too:
    // two ends that send to each other at once would otherwise lose the first ones.
    AcceptFrom(c, remote);
    Connection* to = FindById(remote);
    if (to == nullptr || to == &c)
    {
        FailP2P(c.id, remote, k_DestinationGone);
        return true;
    }
    const bool reliable = type >= 2;
    if (to->accepted.count(c.id) != 0)
    {
        Deliver(*to, c.id, channel, bytes, size, reliable);
        return true;
    }
    auto found = to->pendingFrom.find(c.id);
    if (found == to->pendingFrom.end())
    {
        found = to->pendingFrom.emplace(c.id, Connection::Pending()).first;
        found->second.deadline = NowMs() + kSessionTimeoutMs;
        Event(*to, 1202, 0, {c.id});
    }
    if (to->pendingBytes + HeldPacketCost(size) > kMaxPendingHeldBytes)
    {
        if (reliable)
            FailP2P(c.id, remote, k_EP2PTimeout);
        return true;
    }
    to->pendingBytes += HeldPacketCost(size);
    found->second.packets.emplace_back(channel, std::vector<uint8_t>(bytes, bytes + size));
    return true;
}

bool OnlineService::HandleUser(Connection& c, Frame& frame)
{
    BodyReader in(frame.body);
    switch (frame.kind)
    {
    case Kind::CloudWrite:
    {
        std::string name, path;
        std::vector<uint8_t> data;
        if (!in.Str(name, kMaxNameBytes) || !in.Blob(data, kMaxCloudFile) || !in.Done())
            return false;
        if (!CloudPath(c, name, path))
        {
            Reply(c, frame.request, 0);
            return true;
        }
        CloudFolder& cloud = CloudOf(c);
        const std::vector<CloudFile>& files = cloud.List();
        uint64_t total = data.size();
        size_t count = 1;
        for (const CloudFile& other : files)
            if (other.name != name)
            {
                total += other.size;
                ++count;
            }
        if (count > kMaxCloudFilesPerUser || total > kMaxCloudBytesPerUser)
        {
            Reply(c, frame.request, 0);
            return true;
        }
        const int64_t stamp = ServiceSeconds();
        const bool ok =
            DataFolderKept(c) && WriteAtomically(path, UserFolder(c) + "/tmp", data.data(), data.size(), stamp);
        cloud.Invalidate();
        Reply(c, frame.request, ok ? 1 : 0, ok ? stamp : 0);
        return true;
    }
    case Kind::CloudRead:
    {
        std::string name, path;
        if (!in.Str(name, kMaxNameBytes) || !in.Done())
            return false;
        std::vector<uint8_t> data;
        const bool ok = CloudPath(c, name, path) && ReadWhole(path, data, kMaxCloudFile);
        BodyWriter body;
        body.U32(ok ? 1 : 0).Blob(data.data(), ok ? data.size() : 0);
        Queue(c, Kind::ReplyData, frame.request, body);
        return true;
    }
    case Kind::CloudDelete:
    case Kind::CloudStat:
    {
        std::string name, path;
        if (!in.Str(name, kMaxNameBytes) || !in.Done())
            return false;
        if (!CloudPath(c, name, path))
        {
            Reply(c, frame.request, 0);
            return true;
        }
        struct stat info{};
        const bool exists = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        if (frame.kind == Kind::CloudDelete)
        {
            Reply(c, frame.request, exists && ::unlink(path.c_str()) == 0 ? 1 : 0);
            CloudOf(c).Invalidate();
        }
        else
            Reply(c, frame.request, exists ? 1 : 0, exists ? info.st_size : 0, exists ? info.st_mtime : 0);
        return true;
    }
    case Kind::CloudList:
    {
        if (!in.Done())
            return false;
        const std::vector<CloudFile>& files = CloudOf(c).List();
        uint32_t sent = 0;
        for (const CloudFile& file : files)
        {
            if (!IsValidCloudName(file.name) || sent >= kMaxCloudFilesPerUser)
                continue;
            BodyWriter body;
            body.Str(file.name).I32(static_cast<int32_t>(std::min<uint64_t>(file.size, kMaxCloudFile))).I64(file.stamp);
            Queue(c, Kind::CloudListEntry, 0, body);
            ++sent;
        }
        // The reply carries the service's time too: a synchronisation needs
        // both and gets them in one round trip.
        Reply(c, frame.request, 1, sent, ServiceSeconds());
        return true;
    }
    case Kind::ServerTime:
        if (!in.Done())
            return false;
        Reply(c, frame.request, 1, ServiceSeconds());
        return true;
    case Kind::StatsRequest:
    {
        if (!in.Done())
            return false;
        LoadStats(c);
        for (const auto& [name, value] : c.stats)
        {
            BodyWriter body;
            body.U8(0).Str(name).I32(value);
            Queue(c, Kind::StatsValue, 0, body);
        }
        for (const auto& [name, achieved] : c.achievements)
        {
            BodyWriter body;
            body.U8(1).Str(name).I32(achieved ? 1 : 0);
            Queue(c, Kind::StatsValue, 0, body);
        }
        Event(c, 1101, 0, {kOnlineAppIdValue, k_EResultOK, c.id});
        return true;
    }
    case Kind::StatsValue:
    {
        uint8_t kind = 0;
        std::string name;
        int32_t value = 0;
        if (!in.U8(kind) || !in.Str(name, kMaxNameBytes) || !in.I32(value) || !in.Done() || kind > 1 || name.empty())
            return false;
        LoadStats(c);
        const bool known = c.stats.count(name) != 0 || c.achievements.count(name) != 0;
        if (!known && c.stats.size() + c.achievements.size() >= kMaxStatNames)
            return true; // no room: the name stays unknown (reads as 0)
        if (kind == 0)
            c.stats[name] = value;
        else
        {
            if (value != 0 && !c.achievements[name])
                c.unlockedSinceStore.insert(name);
            c.achievements[name] = value != 0;
        }
        return true;
    }
    case Kind::StatsStore:
    {
        if (!in.Done())
            return false;
        LoadStats(c);
        const bool ok = SaveStats(c);
        Event(c, 1102, 0, {kOnlineAppIdValue, static_cast<uint64_t>(ok ? k_EResultOK : k_EResultFail)});
        if (ok)
            for (const std::string& name : c.unlockedSinceStore)
                Event(c, 1103, 0, {kOnlineAppIdValue, 0, 0, 0}, name);
        if (ok)
            c.unlockedSinceStore.clear();
        return true;
    }
    case Kind::TicketIssue:
    {
        if (!in.Done())
            return false;
        auto& tickets = m_tickets[c.account];
        size_t live = 0;
        for (const Ticket& t : tickets)
            live += t.cancelled ? 0 : 1;
        // At most 16 live: the oldest live one is cancelled for the new one.
        if (live >= kMaxLiveTickets)
            for (Ticket& t : tickets)
                if (!t.cancelled)
                {
                    t.cancelled = true;
                    break;
                }
        if (tickets.size() >= kMaxTicketRecords)
            tickets.erase(tickets.begin());
        Ticket ticket;
        ticket.handle = m_nextTicket++;
        if (m_nextTicket == 0)
            m_nextTicket = 1;
        if (::getrandom(ticket.bytes, sizeof(ticket.bytes), 0) != static_cast<ssize_t>(sizeof(ticket.bytes)))
        {
            BodyWriter body;
            body.U32(0).Blob(nullptr, 0);
            Queue(c, Kind::ReplyData, frame.request, body);
            return true;
        }
        tickets.push_back(ticket);
        BodyWriter body;
        body.U32(ticket.handle).Blob(ticket.bytes, sizeof(ticket.bytes));
        Queue(c, Kind::ReplyData, frame.request, body);
        return true;
    }
    case Kind::TicketCancel:
    {
        uint32_t handle = 0;
        if (!in.U32(handle) || !in.Done())
            return false;
        for (Ticket& t : m_tickets[c.account])
            if (t.handle == handle && !t.cancelled)
            {
                t.cancelled = true;
                if (Connection* server = FindById(t.usedByServer))
                    if (server->sessions.count(t.usedForUser) != 0)
                        Event(*server, 143, 0, {t.usedForUser, k_EAuthCanceled, t.usedForUser});
            }
        return true;
    }
    case Kind::LobbyCreate:
    {
        uint8_t type = 0;
        uint32_t limit = 0;
        if (!in.U8(type) || !in.U32(limit) || !in.Done())
            return false;
        if (type > 3 || limit < 1 || limit > kMaxLobbyMembers)
        {
            Event(c, 513, frame.request, {k_EResultInvalidParam, 0});
            return true;
        }
        if (m_lobbies.size() >= kMaxLobbies)
        {
            Event(c, 513, frame.request, {k_EResultLimitExceeded, 0});
            return true;
        }
        const uint64_t id = MakeLobbyId(m_nextLobbyAccount++);
        Lobby& lobby = m_lobbies[id];
        lobby.owner = c.id;
        lobby.type = type;
        lobby.limit = limit;
        lobby.members.push_back(c.id);
        SendLobbyWhole(c, id, lobby, true);
        Event(c, 513, frame.request, {k_EResultOK, id});
        Event(c, 504, 0, {id, 0, 0, k_EChatRoomEnterResponseSuccess});
        AnnounceFriend(c, true);
        return true;
    }
    case Kind::LobbyJoin:
    {
        uint64_t id = 0;
        if (!in.U64(id) || !in.Done())
            return false;
        auto found = m_lobbies.find(id);
        uint32_t response = k_EChatRoomEnterResponseSuccess;
        if (found == m_lobbies.end())
            response = k_EChatRoomEnterResponseDoesntExist;
        else if (found->second.type == k_ELobbyTypePrivate &&
                 std::find(found->second.members.begin(), found->second.members.end(), c.id) ==
                     found->second.members.end())
            response = k_EChatRoomEnterResponseNotAllowed;
        else if (std::find(found->second.members.begin(), found->second.members.end(), c.id) ==
                 found->second.members.end())
        {
            Lobby& lobby = found->second;
            if (lobby.members.size() >= lobby.limit)
                response = k_EChatRoomEnterResponseFull;
            else
            {
                for (const uint64_t member : lobby.members)
                    if (Connection* other = FindById(member))
                    {
                        BodyWriter body;
                        body.U64(id).U64(c.id).U8(1);
                        Queue(*other, Kind::LobbyMember, 0, body);
                        SendLobbyInfo(*other, id, lobby);
                        Event(*other, 506, 0, {id, c.id, c.id, k_EChatMemberStateChangeEntered});
                    }
                lobby.members.push_back(c.id);
                AnnounceFriend(c, true);
            }
        }
        if (response == k_EChatRoomEnterResponseSuccess)
            SendLobbyWhole(c, id, found->second, true);
        Event(c, 504, frame.request, {id, 0, 0, response});
        return true;
    }
    case Kind::LobbyLeave:
    {
        uint64_t id = 0;
        if (!in.U64(id) || !in.Done())
            return false;
        LeaveLobby(c, id);
        return true;
    }
    case Kind::LobbyList:
    {
        uint32_t distance = 0;
        if (!in.U32(distance) || !in.Done())
            return false;
        BodyWriter ids;
        std::vector<uint64_t> listed;
        for (const auto& [id, lobby] : m_lobbies)
            if (lobby.type == k_ELobbyTypePublic)
            {
                SendLobbyWhole(c, id, lobby, false);
                listed.push_back(id);
            }
        ids.U32(static_cast<uint32_t>(listed.size()));
        for (const uint64_t id : listed)
            ids.U64(id);
        Queue(c, Kind::LobbyListIds, 0, ids);
        Event(c, 510, frame.request, {listed.size()});
        return true;
    }
    case Kind::LobbySetData:
    case Kind::LobbySetMemberData:
    {
        uint64_t id = 0;
        std::string key, value;
        if (!in.U64(id) || !in.Str(key, kMaxNameBytes) || !in.Str(value, kMaxValueBytes) || !in.Done())
            return false;
        auto found = m_lobbies.find(id);
        const bool member = found != m_lobbies.end() &&
                            std::find(found->second.members.begin(), found->second.members.end(), c.id) !=
                                found->second.members.end();
        const bool lobbyData = frame.kind == Kind::LobbySetData;
        // Lobby data is the owner's; member data each member's own.
        if (!member || key.empty() || (lobbyData && found->second.owner != c.id))
        {
            Event(c, 505, 0, {id, lobbyData ? id : c.id, 0});
            return true;
        }
        Lobby& lobby = found->second;
        auto& table = lobbyData ? lobby.data : lobby.memberData[c.id];
        if (table.size() >= kMaxKeysPerTable && table.count(key) == 0)
        {
            Event(c, 505, 0, {id, lobbyData ? id : c.id, 0});
            return true;
        }
        table[key] = value;
        for (const uint64_t m : lobby.members)
            if (Connection* other = FindById(m))
            {
                BodyWriter body;
                body.U64(id).U64(lobbyData ? 0 : c.id).Str(key).Str(value);
                Queue(*other, Kind::LobbyData, 0, body);
                Event(*other, 505, 0, {id, lobbyData ? id : c.id, 1});
            }
        return true;
    }
    case Kind::LobbySetGameServer:
    {
        uint64_t id = 0, server = 0;
        uint32_t ip = 0;
        uint16_t port = 0;
        if (!in.U64(id) || !in.U32(ip) || !in.U16(port) || !in.U64(server) || !in.Done())
            return false;
        auto found = m_lobbies.find(id);
        if (found == m_lobbies.end() || found->second.owner != c.id)
            return true;
        Lobby& lobby = found->second;
        lobby.ip = ip;
        lobby.port = port;
        lobby.server = server;
        for (const uint64_t m : lobby.members)
            if (Connection* other = FindById(m))
            {
                SendLobbyInfo(*other, id, lobby);
                Event(*other, 509, 0, {id, server, ip, port});
            }
        return true;
    }
    case Kind::LobbyRequestData:
    {
        uint64_t id = 0;
        if (!in.U64(id) || !in.Done())
            return false;
        auto found = m_lobbies.find(id);
        // Anyone of the service may look at a lobby's own data (as its friends could).
        if (found != m_lobbies.end())
            SendLobbyWhole(c, id, found->second, false);
        Event(c, 505, 0, {id, id, found != m_lobbies.end() ? 1u : 0u});
        return true;
    }
    case Kind::Ping:
    {
        uint32_t ip = 0;
        uint16_t port = 0;
        if (!in.U32(ip) || !in.U16(port) || !in.Done())
            return false;
        BodyWriter body;
        Connection* found = nullptr;
        for (auto& s : m_connections)
            if (!s->dead && s->hello && s->role == Role::GameServer && s->loggedOn && s->info.gamePort == port &&
                (ip == 0x7F000001u || ip == s->info.ip))
            {
                found = s.get();
                break;
            }
        if (found == nullptr)
            body.U8(0);
        else
        {
            const GameServerInfo& i = found->info;
            body.U8(1).U64(found->id).U32(0x7F000001u).U16(i.gamePort).U16(i.queryPort).Str(i.name).Str(i.map);
            body.Str(i.description).Str(i.modDir).Str(i.tags).U32(static_cast<uint32_t>(found->sessions.size()));
            body.U32(i.maxPlayers).U32(i.bots).U8(i.password);
        }
        Queue(c, Kind::PingReply, frame.request, body);
        return true;
    }
    default:
        return false;
    }
}

bool OnlineService::HandleServer(Connection& c, Frame& frame)
{
    BodyReader in(frame.body);
    switch (frame.kind)
    {
    case Kind::ServerInfo:
    {
        GameServerInfo i;
        if (!in.U32(i.ip) || !in.U16(i.gamePort) || !in.U16(i.queryPort) || !in.Str(i.product, kMaxNameBytes) ||
            !in.Str(i.description, kMaxNameBytes) || !in.Str(i.modDir, kMaxNameBytes) || !in.U32(i.maxPlayers) ||
            !in.Str(i.name, kMaxNameBytes) || !in.U8(i.dedicated) || !in.U8(i.password) || !in.U32(i.bots) ||
            !in.Str(i.map, kMaxNameBytes) || !in.Str(i.tags, kMaxNameBytes) || !in.Done())
            return false;
        c.info = std::move(i);
        return true;
    }
    case Kind::ServerLogOn:
        if (!in.Done())
            return false;
        c.loggedOn = true;
        Event(c, 101, 0, {});
        Event(c, 115, 0, {0});
        return true;
    case Kind::ServerLogOff:
        if (!in.Done())
            return false;
        c.loggedOn = false;
        Event(c, 103, 0, {k_EResultNoConnection});
        return true;
    case Kind::AuthBegin:
    {
        std::vector<uint8_t> ticket;
        uint64_t user = 0;
        if (!in.Blob(ticket, 1024) || !in.U64(user) || !in.Done())
            return false;
        // A game server does not wait for this reply: every begin that starts
        // no session is also told as a refusing verdict, the one it waits for.
        if (ticket.size() != kTicketBytes || c.sessions.size() >= 4096)
        {
            Reply(c, frame.request, k_EBeginAuthSessionResultInvalidTicket);
            Event(c, 143, 0, {user, k_EAuthInvalid, user});
            return true;
        }
        // The session that runs keeps its own verdict.
        if (c.sessions.count(user) != 0)
        {
            Reply(c, frame.request, k_EBeginAuthSessionResultDuplicateRequest);
            return true;
        }
        c.sessions[user] = 0;
        Reply(c, frame.request, k_EBeginAuthSessionResultOK);
        // Which ticket is it, and whose?
        Ticket* match = nullptr;
        uint32_t owner = 0;
        for (auto& [account, tickets] : m_tickets)
            for (Ticket& t : tickets)
                if (std::memcmp(t.bytes, ticket.data(), kTicketBytes) == 0)
                {
                    match = &t;
                    owner = account;
                }
        uint32_t response = k_EAuthOK;
        if (match == nullptr || MakeUserId(owner) != user)
            response = k_EAuthInvalid;
        else if (match->cancelled)
            response = k_EAuthCanceled;
        else if (match->usedByServer != 0 && (match->usedByServer != c.id || match->usedForUser != user))
            response = k_EAuthAlreadyUsed;
        else if (FindById(user) == nullptr)
            response = k_EAuthUserGone;
        else
        {
            match->usedByServer = c.id;
            match->usedForUser = user;
            c.sessions[user] = match->handle;
        }
        Event(c, 143, 0, {user, response, user});
        return true;
    }
    case Kind::AuthEnd:
    {
        uint64_t user = 0;
        if (!in.U64(user) || !in.Done())
            return false;
        // The ticket stays used: a second session with it is a replay.
        auto found = c.sessions.find(user);
        if (found != c.sessions.end())
        {
            for (auto& [account, tickets] : m_tickets)
                for (Ticket& t : tickets)
                    if (t.handle == found->second && found->second != 0)
                        t.usedByServer = ~0ull;
            c.sessions.erase(found);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform::online
