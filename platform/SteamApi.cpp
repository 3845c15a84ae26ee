#include "platform/SteamApi.h"

#include "platform/Clock.h"
#include "platform/DebugOutput.h"

#include "platform/OnlineBackend.h"
#include "platform/OnlineClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace platform::online;

namespace
{

struct Registry
{
    std::vector<CCallbackBase*> callbacks;
    std::map<SteamAPICall_t, CCallResultBase*> results;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

platform::OnlineBackendKind g_kind = platform::OnlineBackendKind::Local;
platform::OnlineFolders g_folders;
bool g_foldersChosen = false;

const platform::OnlineFolders& Folders()
{
    if (!g_foldersChosen)
    {
        g_folders = platform::DefaultOnlineFolders();
        g_foldersChosen = true;
    }
    return g_folders;
}

void CopyText(char* destination, size_t room, const std::string& text)
{
    const size_t n = std::min(room - 1, text.size());
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

// An avatar made from the account number: a symmetric 5 x 5 pattern in one
// colour, the same for the same account on every machine.
constexpr uint32_t kAvatarSizes[3] = {32, 64, 184};
// How long a server time that came with a listing answers for the clock (its
// seconds may be this much behind at worst).
constexpr int64_t kServerTimeFreshMs = 500;

// The program's clock: a test that steps the service's time steps this too.
int64_t SteadyMs()
{
    return platform::QueryPerformanceCounter() * 1000 / platform::QueryPerformanceFrequency();
}

int AvatarHandle(CSteamID id, int kind)
{
    if (!id.IsValid() || id.GetAccountID() > 0x1FFFFFFFu)
        return 0;
    return static_cast<int>((id.GetAccountID() << 2) | static_cast<uint32_t>(kind)) + 1;
}

void DrawAvatar(uint32_t account, uint32_t size, uint8_t* out)
{
    uint32_t h = account * 2654435761u ^ 0x9E3779B9u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const uint8_t r = static_cast<uint8_t>(64 + (h & 0x7F)), g = static_cast<uint8_t>(64 + ((h >> 7) & 0x7F)),
                  b = static_cast<uint8_t>(64 + ((h >> 14) & 0x7F));
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            uint32_t cx = x * 5 / size, cy = y * 5 / size;
            if (cx > 2)
                cx = 4 - cx;
            const bool on = ((h >> (cx * 5 + cy + 1)) & 1u) != 0;
            uint8_t* p = out + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = on ? r : 240;
            p[1] = on ? g : 240;
            p[2] = on ? b : 240;
            p[3] = 255;
        }
}

// The user side and the game-server side of the local back-end.
struct LocalUser;
struct LocalServer;
std::unique_ptr<LocalUser> g_user;
std::unique_ptr<LocalServer> g_server;

class UserImpl final : public ISteamUser
{
public:
    explicit UserImpl(OnlineClient& c) : m_c(c) {}
    bool BLoggedOn() override { return m_c.IsConnected(); }
    CSteamID GetSteamID() override { return CSteamID(m_c.selfId); }
    bool GetUserDataFolder(char* buffer, int size) override
    {
        if (buffer == nullptr || size <= 0 || m_c.userDataFolder.empty() ||
            m_c.userDataFolder.size() >= static_cast<size_t>(size))
            return false;
        CopyText(buffer, static_cast<size_t>(size), m_c.userDataFolder);
        return true;
    }
    HAuthTicket GetAuthSessionTicket(void* ticket, int maxTicket, uint32* ticketSize) override
    {
        if (ticketSize != nullptr)
            *ticketSize = 0;
        BodyWriter body;
        Frame reply;
        if (ticket == nullptr || maxTicket < static_cast<int>(kTicketBytes) || !m_c.Call(Kind::TicketIssue, body, reply))
            return k_HAuthTicketInvalid;
        BodyReader in(reply.body);
        uint32_t handle = 0;
        std::vector<uint8_t> bytes;
        if (reply.kind != Kind::ReplyData || !in.U32(handle) || !in.Blob(bytes, kTicketBytes) || !in.Done() ||
            bytes.size() != kTicketBytes)
            return k_HAuthTicketInvalid;
        std::memcpy(ticket, bytes.data(), bytes.size());
        if (ticketSize != nullptr)
            *ticketSize = static_cast<uint32_t>(bytes.size());
        return handle;
    }
    void CancelAuthTicket(HAuthTicket ticket) override
    {
        BodyWriter body;
        body.U32(ticket);
        m_c.Send(Kind::TicketCancel, body);
    }
    // Where the player plays is kept by the lobby; nothing else reads it here.
    void AdvertiseGame(CSteamID, uint32, uint16) override {}

private:
    OnlineClient& m_c;
};

class FriendsImpl final : public ISteamFriends
{
public:
    explicit FriendsImpl(OnlineClient& c) : m_c(c) {}
    const char* GetPersonaName() override { return m_c.persona.c_str(); }
    int GetFriendCount(int flags) override
    {
        return (flags & k_EFriendFlagImmediate) != 0 ? static_cast<int>(m_c.friends.size()) : 0;
    }
    CSteamID GetFriendByIndex(int index, int flags) override
    {
        if ((flags & k_EFriendFlagImmediate) == 0 || index < 0 || static_cast<size_t>(index) >= m_c.friends.size())
            return CSteamID();
        auto it = m_c.friends.begin();
        std::advance(it, index);
        return CSteamID(it->first);
    }
    const char* GetFriendPersonaName(CSteamID id) override
    {
        if (id.ConvertToUint64() == m_c.selfId)
            return m_c.persona.c_str();
        auto found = m_c.friends.find(id.ConvertToUint64());
        return found != m_c.friends.end() ? found->second.persona.c_str() : "";
    }
    bool GetFriendGamePlayed(CSteamID id, FriendGameInfo_t* info) override
    {
        auto found = m_c.friends.find(id.ConvertToUint64());
        if (found == m_c.friends.end() || info == nullptr)
            return false;
        *info = FriendGameInfo_t();
        info->m_gameID = found->second.app;
        info->m_steamIDLobby = CSteamID(found->second.lobby);
        return true;
    }
    int GetSmallFriendAvatar(CSteamID id) override { return AvatarHandle(id, 0); }
    int GetMediumFriendAvatar(CSteamID id) override { return AvatarHandle(id, 1); }
    int GetLargeFriendAvatar(CSteamID id) override { return AvatarHandle(id, 2); }
    // The local service has no overlay.
    void ActivateGameOverlayToUser(const char*, CSteamID) override {}
    bool IsUserInSource(CSteamID user, CSteamID source) override
    {
        auto found = m_c.lobbies.find(source.ConvertToUint64());
        return found != m_c.lobbies.end() &&
               std::find(found->second.members.begin(), found->second.members.end(), user.ConvertToUint64()) !=
                   found->second.members.end();
    }

private:
    OnlineClient& m_c;
};

class UtilsImpl final : public ISteamUtils
{
public:
    explicit UtilsImpl(OnlineClient& c) : m_c(c)
    {
        // The territory of the locale ("de_AT.UTF-8" gives "AT").
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (const char* name : names)
        {
            const char* value = std::getenv(name);
            if (value == nullptr || *value == 0)
                continue;
            const char* underscore = std::strchr(value, '_');
            if (underscore != nullptr && std::strlen(underscore) >= 3 && underscore[1] >= 'A' && underscore[1] <= 'Z' &&
                underscore[2] >= 'A' && underscore[2] <= 'Z')
                m_country.assign(underscore + 1, 2);
            break;
        }
    }
    // No overlay exists: the position is kept for nothing.
    void SetOverlayNotificationPosition(ENotificationPosition) override {}
    uint32 GetServerRealTime() override
    {
        // The listing that a synchronisation fetched just before brought the
        // time with it; within a moment of it no second round trip is made.
        if (m_c.serverSeconds > 0 && m_c.IsConnected())
        {
            const int64_t age = SteadyMs() - m_c.serverSecondsAtMs;
            if (age >= 0 && age < kServerTimeFreshMs)
                return static_cast<uint32_t>(m_c.serverSeconds);
        }
        BodyWriter body;
        Frame reply;
        if (!m_c.Call(Kind::ServerTime, body, reply) || reply.kind != Kind::Reply)
            return 0;
        BodyReader in(reply.body);
        uint32_t ok = 0;
        int64_t seconds = 0, unused = 0;
        if (!in.U32(ok) || !in.I64(seconds) || !in.I64(unused) || !in.Done() || ok == 0 || seconds < 0)
            return 0;
        return static_cast<uint32_t>(seconds);
    }
    bool GetImageSize(int image, uint32* width, uint32* height) override
    {
        if (image <= 0 || width == nullptr || height == nullptr)
            return false;
        const uint32_t kind = static_cast<uint32_t>(image - 1) & 3u;
        if (kind > 2)
            return false;
        *width = *height = kAvatarSizes[kind];
        return true;
    }
    bool GetImageRGBA(int image, uint8* destination, int size) override
    {
        uint32_t w = 0, h = 0;
        if (!GetImageSize(image, &w, &h) || destination == nullptr || size < 0 ||
            static_cast<uint64_t>(size) < static_cast<uint64_t>(w) * h * 4)
            return false;
        DrawAvatar(static_cast<uint32_t>(image - 1) >> 2, w, destination);
        return true;
    }
    const char* GetIPCountry() override { return m_country.c_str(); }
    uint32 GetAppID() override { return m_c.appId; }

private:
    OnlineClient& m_c;
    std::string m_country;
};

class RemoteStorageImpl final : public ISteamRemoteStorage
{
public:
    explicit RemoteStorageImpl(OnlineClient& c) : m_c(c) {}
    bool FileWrite(const char* name, const void* data, int32 size) override
    {
        if (name == nullptr || size < 0 || static_cast<uint32_t>(size) > kMaxCloudFile || (data == nullptr && size > 0))
            return false;
        BodyWriter body;
        body.Str(name).Blob(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
        int64_t stamp = 0;
        if (!ResultOf(Kind::CloudWrite, body, &stamp, nullptr))
            return false;
        if (m_c.cloudListed)
        {
            OnlineClient::CloudEntry* entry = Cached(name);
            if (entry == nullptr)
            {
                m_c.cloudList.push_back({name, 0, 0});
                entry = &m_c.cloudList.back();
            }
            entry->size = size;
            entry->stamp = stamp;
        }
        return true;
    }
    int32 FileRead(const char* name, void* data, int32 size) override
    {
        if (name == nullptr || data == nullptr || size <= 0)
            return 0;
        BodyWriter body;
        body.Str(name);
        Frame reply;
        if (!m_c.Call(Kind::CloudRead, body, reply) || reply.kind != Kind::ReplyData)
            return 0;
        BodyReader in(reply.body);
        uint32_t ok = 0;
        std::vector<uint8_t> bytes;
        if (!in.U32(ok) || !in.Blob(bytes, kMaxCloudFile) || !in.Done() || ok == 0)
            return 0;
        const size_t n = std::min(bytes.size(), static_cast<size_t>(size));
        std::memcpy(data, bytes.data(), n);
        return static_cast<int32>(n);
    }
    bool FileDelete(const char* name) override
    {
        if (name == nullptr)
            return false;
        BodyWriter body;
        body.Str(name);
        if (!ResultOf(Kind::CloudDelete, body, nullptr, nullptr))
            return false;
        if (OnlineClient::CloudEntry* entry = Cached(name))
            m_c.cloudList.erase(m_c.cloudList.begin() + (entry - m_c.cloudList.data()));
        return true;
    }
    int32 GetFileSize(const char* name) override
    {
        int64_t size = 0, stamp = 0;
        if (!Stat(name, size, stamp))
            return 0;
        return static_cast<int32>(std::min<int64_t>(size, kMaxCloudFile));
    }
    int64_t GetFileTimestamp(const char* name) override
    {
        int64_t size = 0, stamp = 0;
        return Stat(name, size, stamp) ? stamp : 0;
    }
    int32 GetFileCount() override
    {
        // The listing stands while the connection lives: only this connection
        // changes the user's cloud, and its writes and deletes keep it current.
        if (m_c.cloudListed && m_c.IsConnected())
            return static_cast<int32>(m_c.cloudList.size());
        m_c.cloudList.clear();
        m_c.cloudListed = false;
        BodyWriter body;
        int64_t seconds = 0;
        if (!ResultOf(Kind::CloudList, body, nullptr, &seconds))
            m_c.cloudList.clear();
        else
        {
            m_c.cloudListed = true;
            m_c.serverSeconds = seconds > 0 && seconds <= UINT32_MAX ? seconds : 0;
            m_c.serverSecondsAtMs = SteadyMs();
        }
        return static_cast<int32>(m_c.cloudList.size());
    }
    const char* GetFileNameAndSize(int index, int32* size) override
    {
        if (index < 0 || static_cast<size_t>(index) >= m_c.cloudList.size())
        {
            if (size != nullptr)
                *size = 0;
            return "";
        }
        if (size != nullptr)
            *size = m_c.cloudList[static_cast<size_t>(index)].size;
        return m_c.cloudList[static_cast<size_t>(index)].name.c_str();
    }
    bool IsCloudEnabledForAccount() override { return m_c.IsConnected(); }
    bool IsCloudEnabledForApp() override { return m_c.IsConnected(); }

private:
    OnlineClient::CloudEntry* Cached(const char* name)
    {
        for (OnlineClient::CloudEntry& entry : m_c.cloudList)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
    // From the listing while it stands (only this connection changes the
    // user's cloud), else from the service.
    bool Stat(const char* name, int64_t& size, int64_t& stamp)
    {
        if (name == nullptr)
            return false;
        if (m_c.cloudListed && m_c.IsConnected())
        {
            const OnlineClient::CloudEntry* entry = Cached(name);
            if (entry == nullptr)
                return false;
            size = entry->size;
            stamp = entry->stamp;
            return true;
        }
        BodyWriter body;
        body.Str(name);
        return ResultOf(Kind::CloudStat, body, &size, &stamp);
    }
    bool ResultOf(Kind kind, BodyWriter& body, int64_t* a, int64_t* b)
    {
        Frame reply;
        if (!m_c.Call(kind, body, reply) || reply.kind != Kind::Reply)
            return false;
        BodyReader in(reply.body);
        uint32_t ok = 0;
        int64_t first = 0, second = 0;
        if (!in.U32(ok) || !in.I64(first) || !in.I64(second) || !in.Done() || ok == 0)
            return false;
        if (a != nullptr)
            *a = first;
        if (b != nullptr)
            *b = second;
        return true;
    }
    OnlineClient& m_c;
};

class MatchmakingImpl final : public ISteamMatchmaking
{
public:
    explicit MatchmakingImpl(OnlineClient& c) : m_c(c) {}
    void AddRequestLobbyListDistanceFilter(ELobbyDistanceFilter filter) override { m_distance = filter; }
    SteamAPICall_t RequestLobbyList() override
    {
        BodyWriter body;
        body.U32(static_cast<uint32_t>(m_distance));
        m_distance = k_ELobbyDistanceFilterDefault;
        return m_c.Send(Kind::LobbyList, body);
    }
    CSteamID GetLobbyByIndex(int index) override
    {
        if (index < 0 || static_cast<size_t>(index) >= m_c.lobbyList.size())
            return CSteamID();
        return CSteamID(m_c.lobbyList[static_cast<size_t>(index)]);
    }
    SteamAPICall_t CreateLobby(ELobbyType type, int maxMembers) override
    {
        BodyWriter body;
        body.U8(static_cast<uint8_t>(type)).U32(maxMembers < 0 ? 0u : static_cast<uint32_t>(maxMembers));
        return m_c.Send(Kind::LobbyCreate, body);
    }
    SteamAPICall_t JoinLobby(CSteamID lobby) override
    {
        BodyWriter body;
        body.U64(lobby.ConvertToUint64());
        return m_c.Send(Kind::LobbyJoin, body);
    }
    void LeaveLobby(CSteamID lobby) override
    {
        BodyWriter body;
        body.U64(lobby.ConvertToUint64());
        m_c.Send(Kind::LobbyLeave, body);
    }
    int GetNumLobbyMembers(CSteamID lobby) override
    {
        const MirrorLobby* l = Find(lobby);
        if (l == nullptr)
            return 0;
        // A member knows every member; a lobby only listed has the service's count.
        return static_cast<int>(l->members.empty() ? l->memberCount : l->members.size());
    }
    CSteamID GetLobbyMemberByIndex(CSteamID lobby, int index) override
    {
        const MirrorLobby* l = Find(lobby);
        if (l == nullptr || index < 0 || static_cast<size_t>(index) >= l->members.size())
            return CSteamID();
        return CSteamID(l->members[static_cast<size_t>(index)]);
    }
    const char* GetLobbyData(CSteamID lobby, const char* key) override
    {
        const MirrorLobby* l = Find(lobby);
        if (l == nullptr || key == nullptr)
            return "";
        auto found = l->data.find(key);
        return found != l->data.end() ? found->second.c_str() : "";
    }
    bool SetLobbyData(CSteamID lobby, const char* key, const char* value) override
    {
        if (key == nullptr || value == nullptr || std::strlen(key) > kMaxNameBytes || std::strlen(value) > kMaxValueBytes)
            return false;
        BodyWriter body;
        body.U64(lobby.ConvertToUint64()).Str(key).Str(value);
        return m_c.Send(Kind::LobbySetData, body) != 0;
    }
    const char* GetLobbyMemberData(CSteamID lobby, CSteamID member, const char* key) override
    {
        const MirrorLobby* l = Find(lobby);
        if (l == nullptr || key == nullptr)
            return "";
        auto table = l->memberData.find(member.ConvertToUint64());
        if (table == l->memberData.end())
            return "";
        auto found = table->second.find(key);
        return found != table->second.end() ? found->second.c_str() : "";
    }
    void SetLobbyMemberData(CSteamID lobby, const char* key, const char* value) override
    {
        if (key == nullptr || value == nullptr || std::strlen(key) > kMaxNameBytes || std::strlen(value) > kMaxValueBytes)
            return;
        BodyWriter body;
        body.U64(lobby.ConvertToUint64()).Str(key).Str(value);
        m_c.Send(Kind::LobbySetMemberData, body);
    }
    CSteamID GetLobbyOwner(CSteamID lobby) override
    {
        const MirrorLobby* l = Find(lobby);
        return CSteamID(l != nullptr ? l->owner : 0);
    }
    int GetLobbyMemberLimit(CSteamID lobby) override
    {
        const MirrorLobby* l = Find(lobby);
        return l != nullptr ? static_cast<int>(l->limit) : 0;
    }
    void SetLobbyGameServer(CSteamID lobby, uint32 ip, uint16 port, CSteamID server) override
    {
        BodyWriter body;
        body.U64(lobby.ConvertToUint64()).U32(ip).U16(port).U64(server.ConvertToUint64());
        m_c.Send(Kind::LobbySetGameServer, body);
    }
    bool GetLobbyGameServer(CSteamID lobby, uint32* ip, uint16* port, CSteamID* server) override
    {
        const MirrorLobby* l = Find(lobby);
        if (l == nullptr || (l->server == 0 && l->serverIp == 0))
            return false;
        if (ip != nullptr)
            *ip = l->serverIp;
        if (port != nullptr)
            *port = l->serverPort;
        if (server != nullptr)
            *server = CSteamID(l->server);
        return true;
    }
    bool RequestLobbyData(CSteamID lobby) override
    {
        BodyWriter body;
        body.U64(lobby.ConvertToUint64());
        return m_c.Send(Kind::LobbyRequestData, body) != 0;
    }

private:
    const MirrorLobby* Find(CSteamID lobby) const
    {
        auto found = m_c.lobbies.find(lobby.ConvertToUint64());
        return found != m_c.lobbies.end() ? &found->second : nullptr;
    }
    OnlineClient& m_c;
    ELobbyDistanceFilter m_distance = k_ELobbyDistanceFilterDefault;
};

class ServersImpl final : public ISteamMatchmakingServers
{
public:
    explicit ServersImpl(OnlineClient& c) : m_c(c) {}
    HServerQuery PingServer(uint32 ip, uint16 port, ISteamMatchmakingPingResponse* response) override
    {
        if (response == nullptr)
            return 0;
        BodyWriter body;
        body.U32(ip).U16(port);
        const uint32_t request = m_c.Send(Kind::Ping, body);
        if (request == 0 || request > 0x7FFFFFFFu)
            return 0;
        pending[request] = response;
        return static_cast<HServerQuery>(request);
    }
    void CancelServerQuery(HServerQuery query) override { pending.erase(static_cast<uint32_t>(query)); }
    std::map<uint32_t, ISteamMatchmakingPingResponse*> pending;

private:
    OnlineClient& m_c;
};

class NetworkingImpl final : public ISteamNetworking
{
public:
    explicit NetworkingImpl(OnlineClient& c) : m_c(c) {}
    bool SendP2PPacket(CSteamID remote, const void* data, uint32 size, EP2PSend type, int channel) override
    {
        if (channel < 0 || channel > 1 || size > kMaxP2PPacket || (data == nullptr && size > 0) || type < 0 || type > 3)
            return false;
        BodyWriter body;
        body.U64(remote.ConvertToUint64()).U8(static_cast<uint8_t>(type)).U8(static_cast<uint8_t>(channel));
        body.Blob(static_cast<const uint8_t*>(data), size);
        return m_c.Send(Kind::P2PSend, body) != 0;
    }
    bool IsP2PPacketAvailable(uint32* size, int channel) override
    {
        if (channel < 0 || channel > 1)
            return false;
        m_c.Pump();
        auto& queue = m_c.packets[channel];
        if (queue.empty())
            return false;
        if (size != nullptr)
            *size = static_cast<uint32>(queue.front().bytes.size());
        return true;
    }
    bool ReadP2PPacket(void* destination, uint32 size, uint32* read, CSteamID* remote, int channel) override
    {
        if (channel < 0 || channel > 1)
            return false;
        m_c.Pump();
        auto& queue = m_c.packets[channel];
        if (queue.empty())
            return false;
        ReceivedPacket packet = std::move(queue.front());
        queue.pop_front();
        m_c.packetBytes -= std::min(m_c.packetBytes, HeldPacketCost(packet.bytes.size()));
        const size_t n = std::min<size_t>(size, packet.bytes.size());
        if (destination != nullptr && n > 0)
            std::memcpy(destination, packet.bytes.data(), n);
        if (read != nullptr)
            *read = static_cast<uint32>(n);
        if (remote != nullptr)
            *remote = CSteamID(packet.sender);
        return true;
    }
    bool AcceptP2PSessionWithUser(CSteamID remote) override
    {
        BodyWriter body;
        body.U64(remote.ConvertToUint64());
        return m_c.Send(Kind::P2PAccept, body) != 0;
    }
    bool CloseP2PSessionWithUser(CSteamID remote) override
    {
        BodyWriter body;
        body.U64(remote.ConvertToUint64());
        return m_c.Send(Kind::P2PClose, body) != 0;
    }

private:
    OnlineClient& m_c;
};

class UserStatsImpl final : public ISteamUserStats
{
public:
    explicit UserStatsImpl(OnlineClient& c) : m_c(c) {}
    bool RequestCurrentStats() override
    {
        BodyWriter body;
        return m_c.Send(Kind::StatsRequest, body) != 0;
    }
    // No schema: an unknown name reads as 0 or not achieved.
    bool GetAchievement(const char* name, bool* achieved) override
    {
        if (name == nullptr || achieved == nullptr || !m_c.IsConnected())
            return false;
        auto found = m_c.achievements.find(name);
        *achieved = found != m_c.achievements.end() && found->second;
        return true;
    }
    bool SetAchievement(const char* name) override { return SetValue(1, name, 1); }
    bool GetStat(const char* name, int32* value) override
    {
        if (name == nullptr || value == nullptr || !m_c.IsConnected())
            return false;
        auto found = m_c.stats.find(name);
        *value = found != m_c.stats.end() ? found->second : 0;
        return true;
    }
    bool SetStat(const char* name, int32 value) override { return SetValue(0, name, value); }
    bool StoreStats() override
    {
        BodyWriter body;
        return m_c.Send(Kind::StatsStore, body) != 0;
    }

private:
    bool SetValue(uint8_t kind, const char* name, int32_t value)
    {
        if (name == nullptr || *name == 0 || std::strlen(name) > kMaxNameBytes)
            return false;
        BodyWriter body;
        body.U8(kind).Str(name).I32(value);
        if (m_c.Send(Kind::StatsValue, body) == 0)
            return false;
        if (kind == 0)
            m_c.stats[name] = value;
        else
            m_c.achievements[name] = true;
        return true;
    }
    OnlineClient& m_c;
};

class GameServerImpl final : public ISteamGameServer
{
public:
    explicit GameServerImpl(OnlineClient& c) : m_c(c) {}
    void SetProduct(const char* text) override { Keep(product, text); }
    void SetGameDescription(const char* text) override { Keep(description, text); }
    void SetModDir(const char* text) override { Keep(modDir, text); }
    void SetMaxPlayerCount(int players) override { maxPlayers = static_cast<uint32_t>(std::max(players, 0)), Publish(); }
    void SetServerName(const char* text) override { Keep(name, text); }
    void SetDedicatedServer(bool value) override { dedicated = value ? 1 : 0, Publish(); }
    void LogOnAnonymous() override
    {
        Publish();
        BodyWriter body;
        m_c.Send(Kind::ServerLogOn, body);
    }
    void LogOff() override
    {
        BodyWriter body;
        m_c.Send(Kind::ServerLogOff, body);
    }
    // The service always knows its game servers: heartbeats have nothing to carry.
    void EnableHeartbeats(bool) override {}
    void SetPasswordProtected(bool value) override { password = value ? 1 : 0, Publish(); }
    void SetBotPlayerCount(int value) override { bots = static_cast<uint32_t>(std::max(value, 0)), Publish(); }
    void SetMapName(const char* text) override { Keep(map, text); }
    void SetGameTags(const char* text) override { Keep(tags, text); }
    // Decided here, without a round trip: the host calls it inside its frame,
    // and a service slow to answer held the frame for up to the call time-out.
    // What only the service knows (whose ticket it is, whether it was used)
    // comes as the verdict, the notification the host waits for anyway.
    EBeginAuthSessionResult BeginAuthSession(const void* ticket, int size, CSteamID user) override
    {
        if (ticket == nullptr || size != static_cast<int>(kTicketBytes))
            return k_EBeginAuthSessionResultInvalidTicket;
        if (m_sessions.count(user.ConvertToUint64()) != 0)
            return k_EBeginAuthSessionResultDuplicateRequest;
        BodyWriter body;
        body.Blob(static_cast<const uint8_t*>(ticket), static_cast<size_t>(size)).U64(user.ConvertToUint64());
        if (m_c.Send(Kind::AuthBegin, body) == 0)
            return k_EBeginAuthSessionResultInvalidTicket;
        m_sessions.insert(user.ConvertToUint64());
        return k_EBeginAuthSessionResultOK;
    }
    void EndAuthSession(CSteamID user) override
    {
        m_sessions.erase(user.ConvertToUint64());
        BodyWriter body;
        body.U64(user.ConvertToUint64());
        m_c.Send(Kind::AuthEnd, body);
    }
    uint32 GetPublicIP() override { return 0x7F000001u; }
    CSteamID GetSteamID() override { return CSteamID(m_c.selfId); }

    uint32_t ip = 0;
    uint16_t gamePort = 0, queryPort = 0;

private:
    void Keep(std::string& field, const char* text)
    {
        field = text != nullptr ? std::string(text).substr(0, kMaxNameBytes) : std::string();
        if (!IsValidUtf8(field))
            field.clear();
        Publish();
    }
    void Publish()
    {
        BodyWriter body;
        body.U32(ip).U16(gamePort).U16(queryPort).Str(product).Str(description).Str(modDir).U32(maxPlayers);
        body.Str(name).U8(dedicated).U8(password).U32(bots).Str(map).Str(tags);
        m_c.Send(Kind::ServerInfo, body);
    }
    OnlineClient& m_c;
    std::set<uint64_t> m_sessions; // users with a session begun and not ended
    std::string product, description, modDir, name, map, tags;
    uint32_t maxPlayers = 0, bots = 0;
    uint8_t dedicated = 0, password = 0;
};

struct LocalUser
{
    OnlineClient client;
    UserImpl user{client};
    FriendsImpl friends{client};
    UtilsImpl utils{client};
    RemoteStorageImpl storage{client};
    MatchmakingImpl matchmaking{client};
    ServersImpl servers{client};
    NetworkingImpl networking{client};
    UserStatsImpl stats{client};
};

struct LocalServer
{
    OnlineClient client;
    GameServerImpl server{client};
    NetworkingImpl networking{client};
};

std::string SocketPath()
{
    return Folders().socketFolder + "/online.sock";
}

bool StartService()
{
    std::string program = Folders().serviceProgram;
    if (program.empty())
    {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (n <= 0)
            return false;
        self[n] = 0;
        program = self;
        const size_t slash = program.rfind('/');
        program = (slash == std::string::npos ? std::string(".") : program.substr(0, slash)) + "/online_service";
    }
    if (::access(program.c_str(), X_OK) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* const arguments[] = {const_cast<char*>("online_service"), nullptr};
    pid_t pid = 0;
    const int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return status == 0;
}

bool ConnectClient(OnlineClient& client, Role role)
{
    if (g_kind != platform::OnlineBackendKind::Local || !platform::PrepareSocketFolder(Folders().socketFolder))
        return false;
    // A user's account and data follow its own HOME, whichever copy started the service.
    const std::string own = role == Role::User ? Folders().dataFolder : std::string();
    if (client.Connect(SocketPath(), role, own))
        return true;
    if (!StartService())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (client.Connect(SocketPath(), role, own))
            return true;
    }
    return false;
}

template <class P> void RunWith(const Frame& frame, bool gameServer)
{
    BodyReader in(frame.body);
    uint32_t id = 0;
    uint64_t call = 0;
    uint8_t count = 0;
    uint64_t v[8] = {};
    std::string text;
    if (!in.U32(id) || !in.U64(call) || !in.U8(count) || count > 8)
        return;
    for (uint8_t i = 0; i < count; ++i)
        in.U64(v[i]);
    if (!in.Str(text, kMaxNameBytes) || !in.Done())
        return;
    P param{};
    if constexpr (std::is_same_v<P, SteamServerConnectFailure_t> || std::is_same_v<P, SteamServersDisconnected_t>)
        param.m_eResult = static_cast<EResult>(v[0]);
    else if constexpr (std::is_same_v<P, GSPolicyResponse_t>)
        param.m_bSecure = static_cast<uint8>(v[0]);
    else if constexpr (std::is_same_v<P, ValidateAuthTicketResponse_t>)
    {
        param.m_SteamID = CSteamID(v[0]);
        param.m_eAuthSessionResponse = static_cast<EAuthSessionResponse>(v[1]);
        param.m_OwnerSteamID = CSteamID(v[2]);
    }
    else if constexpr (std::is_same_v<P, PersonaStateChange_t>)
    {
        param.m_ulSteamID = v[0];
        param.m_nChangeFlags = static_cast<int32>(v[1]);
    }
    else if constexpr (std::is_same_v<P, GameLobbyJoinRequested_t>)
    {
        param.m_steamIDLobby = CSteamID(v[0]);
        param.m_steamIDFriend = CSteamID(v[1]);
    }
    else if constexpr (std::is_same_v<P, GameRichPresenceJoinRequested_t>)
    {
        param.m_steamIDFriend = CSteamID(v[0]);
        CopyText(param.m_rgchConnect, sizeof(param.m_rgchConnect), text);
    }
    else if constexpr (std::is_same_v<P, LobbyEnter_t>)
    {
        param.m_ulSteamIDLobby = v[0];
        param.m_rgfChatPermissions = static_cast<uint32>(v[1]);
        param.m_bLocked = v[2] != 0;
        param.m_EChatRoomEnterResponse = static_cast<uint32>(v[3]);
    }
    else if constexpr (std::is_same_v<P, LobbyDataUpdate_t>)
    {
        param.m_ulSteamIDLobby = v[0];
        param.m_ulSteamIDMember = v[1];
        param.m_bSuccess = static_cast<uint8>(v[2]);
    }
    else if constexpr (std::is_same_v<P, LobbyChatUpdate_t>)
    {
        param.m_ulSteamIDLobby = v[0];
        param.m_ulSteamIDUserChanged = v[1];
        param.m_ulSteamIDMakingChange = v[2];
        param.m_rgfChatMemberStateChange = static_cast<uint32>(v[3]);
    }
    else if constexpr (std::is_same_v<P, LobbyGameCreated_t>)
    {
        param.m_ulSteamIDLobby = v[0];
        param.m_ulSteamIDGameServer = v[1];
        param.m_unIP = static_cast<uint32>(v[2]);
        param.m_usPort = static_cast<uint16>(v[3]);
    }
    else if constexpr (std::is_same_v<P, LobbyMatchList_t>)
        param.m_nLobbiesMatching = static_cast<uint32>(v[0]);
    else if constexpr (std::is_same_v<P, LobbyCreated_t>)
    {
        param.m_eResult = static_cast<EResult>(v[0]);
        param.m_ulSteamIDLobby = v[1];
    }
    else if constexpr (std::is_same_v<P, UserStatsReceived_t>)
    {
        param.m_nGameID = v[0];
        param.m_eResult = static_cast<EResult>(v[1]);
        param.m_steamIDUser = CSteamID(v[2]);
    }
    else if constexpr (std::is_same_v<P, UserStatsStored_t>)
    {
        param.m_nGameID = v[0];
        param.m_eResult = static_cast<EResult>(v[1]);
    }
    else if constexpr (std::is_same_v<P, UserAchievementStored_t>)
    {
        param.m_nGameID = v[0];
        param.m_nCurProgress = static_cast<uint32>(v[2]);
        param.m_nMaxProgress = static_cast<uint32>(v[3]);
        CopyText(param.m_rgchAchievementName, sizeof(param.m_rgchAchievementName), text);
    }
    else if constexpr (std::is_same_v<P, P2PSessionRequest_t>)
        param.m_steamIDRemote = CSteamID(v[0]);
    else if constexpr (std::is_same_v<P, P2PSessionConnectFail_t>)
    {
        param.m_steamIDRemote = CSteamID(v[0]);
        param.m_eP2PSessionError = static_cast<uint8>(v[1]);
    }
    Registry& registry = GetRegistry();
    if (call != 0)
    {
        auto found = registry.results.find(call);
        if (found != registry.results.end())
        {
            CCallResultBase* result = found->second;
            result->Cancel();
            result->Run(&param, false);
        }
    }
    // A copy: a callback may register or unregister others (or itself).
    const std::vector<CCallbackBase*> callbacks = registry.callbacks;
    for (CCallbackBase* callback : callbacks)
        if (std::find(registry.callbacks.begin(), registry.callbacks.end(), callback) != registry.callbacks.end() &&
            callback->GetICallback() == P::k_iCallback && callback->IsGameServer() == gameServer)
            callback->Run(&param);
}

void Dispatch(const Frame& frame, bool gameServer)
{
    if (frame.body.size() < 4)
        return;
    const uint32_t id = static_cast<uint32_t>(frame.body[0]) | (static_cast<uint32_t>(frame.body[1]) << 8) |
                        (static_cast<uint32_t>(frame.body[2]) << 16) | (static_cast<uint32_t>(frame.body[3]) << 24);
    switch (id)
    {
    case 101: RunWith<SteamServersConnected_t>(frame, gameServer); break;
    case 102: RunWith<SteamServerConnectFailure_t>(frame, gameServer); break;
    case 103: RunWith<SteamServersDisconnected_t>(frame, gameServer); break;
    case 115: RunWith<GSPolicyResponse_t>(frame, gameServer); break;
    case 143: RunWith<ValidateAuthTicketResponse_t>(frame, gameServer); break;
    case 304: RunWith<PersonaStateChange_t>(frame, gameServer); break;
    case 333: RunWith<GameLobbyJoinRequested_t>(frame, gameServer); break;
    case 337: RunWith<GameRichPresenceJoinRequested_t>(frame, gameServer); break;
    case 504: RunWith<LobbyEnter_t>(frame, gameServer); break;
    case 505: RunWith<LobbyDataUpdate_t>(frame, gameServer); break;
    case 506: RunWith<LobbyChatUpdate_t>(frame, gameServer); break;
    case 509: RunWith<LobbyGameCreated_t>(frame, gameServer); break;
    case 510: RunWith<LobbyMatchList_t>(frame, gameServer); break;
    case 513: RunWith<LobbyCreated_t>(frame, gameServer); break;
    case 704: RunWith<SteamShutdown_t>(frame, gameServer); break;
    case 1101: RunWith<UserStatsReceived_t>(frame, gameServer); break;
    case 1102: RunWith<UserStatsStored_t>(frame, gameServer); break;
    case 1103: RunWith<UserAchievementStored_t>(frame, gameServer); break;
    case 1202: RunWith<P2PSessionRequest_t>(frame, gameServer); break;
    case 1203: RunWith<P2PSessionConnectFail_t>(frame, gameServer); break;
    default: break; // an id this side does not know is ignored
    }
}

void DispatchPing(LocalUser& local, const Frame& frame)
{
    auto found = local.servers.pending.find(frame.request);
    if (found == local.servers.pending.end())
        return;
    ISteamMatchmakingPingResponse* response = found->second;
    local.servers.pending.erase(found);
    BodyReader in(frame.body);
    uint8_t ok = 0;
    gameserveritem_t item;
    uint64_t id = 0;
    uint32_t ip = 0, players = 0, maxPlayers = 0, bots = 0;
    uint16_t gamePort = 0, queryPort = 0;
    uint8_t password = 0;
    std::string name, map, description, modDir, tags;
    if (!in.U8(ok) || ok == 0 || !in.U64(id) || !in.U32(ip) || !in.U16(gamePort) || !in.U16(queryPort) ||
        !in.Str(name, kMaxNameBytes) || !in.Str(map, kMaxNameBytes) || !in.Str(description, kMaxNameBytes) ||
        !in.Str(modDir, kMaxNameBytes) || !in.Str(tags, kMaxNameBytes) || !in.U32(players) || !in.U32(maxPlayers) ||
        !in.U32(bots) || !in.U8(password) || !in.Done())
    {
        response->ServerFailedToRespond();
        return;
    }
    item.m_NetAdr.m_unIP = ip;
    item.m_NetAdr.m_usConnectionPort = gamePort;
    item.m_NetAdr.m_usQueryPort = queryPort;
    item.m_bHadSuccessfulResponse = true;
    CopyText(item.m_szGameDir, sizeof(item.m_szGameDir), modDir);
    CopyText(item.m_szMap, sizeof(item.m_szMap), map);
    CopyText(item.m_szGameDescription, sizeof(item.m_szGameDescription), description);
    CopyText(item.m_szGameTags, sizeof(item.m_szGameTags), tags);
    CopyText(item.m_szServerName, sizeof(item.m_szServerName), name);
    item.m_nAppID = local.client.appId;
    item.m_nPlayers = static_cast<int>(std::min<uint32_t>(players, 0x7FFFFFFF));
    item.m_nMaxPlayers = static_cast<int>(std::min<uint32_t>(maxPlayers, 0x7FFFFFFF));
    item.m_nBotPlayers = static_cast<int>(std::min<uint32_t>(bots, 0x7FFFFFFF));
    item.m_bPassword = password != 0;
    item.m_steamID = CSteamID(id);
    response->ServerResponded(item);
}

void RunEvents(OnlineClient& client, bool gameServer, LocalUser* local)
{
    client.Pump();
    std::deque<Frame> events;
    events.swap(client.Events());
    for (const Frame& frame : events)
    {
        if (frame.kind == Kind::PingReply)
        {
            if (local != nullptr)
                DispatchPing(*local, frame);
        }
        else
            Dispatch(frame, gameServer);
    }
}

} // namespace

bool CSteamID::IsValid() const
{
    const uint32_t type = GetEAccountType();
    const uint32_t universe = GetEUniverse();
    if (type < 1 || type > 10 || universe < 1 || universe > 4)
        return false;
    const uint32_t account = GetAccountID();
    const uint32_t instance = GetUnAccountInstance();
    switch (type)
    {
    case 1: // individual
        return account != 0 && instance <= 4;
    case 7: // clan
        return account != 0 && instance == 0;
    case 3: // game server
        return account != 0;
    default:
        return true;
    }
}

void SteamAPI_RegisterCallback(CCallbackBase* callback, int id)
{
    if (callback == nullptr)
        return;
    Registry& registry = GetRegistry();
    callback->m_iCallback = id;
    if (!callback->m_registered)
        registry.callbacks.push_back(callback);
    callback->m_registered = true;
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback)
{
    if (callback == nullptr)
        return;
    Registry& registry = GetRegistry();
    registry.callbacks.erase(std::remove(registry.callbacks.begin(), registry.callbacks.end(), callback),
                             registry.callbacks.end());
    callback->m_registered = false;
}

CCallResultBase::~CCallResultBase()
{
    Cancel();
}

void CCallResultBase::Cancel()
{
    if (m_handle != k_uAPICallInvalid)
    {
        auto& results = GetRegistry().results;
        auto found = results.find(m_handle);
        if (found != results.end() && found->second == this)
            results.erase(found);
    }
    m_handle = k_uAPICallInvalid;
}

void CCallResultBase::Bind(SteamAPICall_t handle, int id)
{
    Cancel();
    m_iCallback = id;
    if (handle == k_uAPICallInvalid)
        return;
    m_handle = handle;
    GetRegistry().results[handle] = this;
}

namespace platform
{

OnlineFolders DefaultOnlineFolders()
{
    OnlineFolders folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        folders.socketFolder = std::string(runtime) + "/zadkelmoth";
    else
        folders.socketFolder = "/tmp/zadkelmoth-" + std::to_string(::getuid());
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data != nullptr && data[0] == '/')
        folders.dataFolder = std::string(data) + "/zadkelmoth/online";
    else if (home != nullptr && home[0] == '/')
        folders.dataFolder = std::string(home) + "/.local/share/zadkelmoth/online";
    return folders;
}

void SelectOnlineBackend(OnlineBackendKind kind, const OnlineFolders* folders)
{
    g_kind = kind;
    if (folders != nullptr)
    {
        g_folders = *folders;
        g_foldersChosen = true;
    }
    else
        g_foldersChosen = false;
}

OnlineBackendKind GetOnlineBackend()
{
    return g_kind;
}

bool PrepareSocketFolder(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info{};
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    {
        // Without XDG_RUNTIME_DIR the folder is a fixed name under /tmp that
        // another OS user may make first: the game then stays LAN-only, and
        // the log says why, once.
        static std::atomic<bool> s_told{false};
        if (!s_told.exchange(true))
            OutputDebugStringA(("The online service's socket folder " + folder +
                                " belongs to another user or is no folder: online play is off, LAN games still work\n")
                                   .c_str());
        return false;
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace platform

bool SteamAPI_Init()
{
    if (g_user != nullptr && g_user->client.IsConnected())
        return true;
    auto local = std::make_unique<LocalUser>();
    if (!ConnectClient(local->client, Role::User))
        return false;
    g_user = std::move(local);
    return true;
}

void SteamAPI_Shutdown()
{
    g_user.reset();
}

void SteamAPI_RunCallbacks()
{
    if (g_user != nullptr)
        RunEvents(g_user->client, false, g_user.get());
}

bool SteamGameServer_Init(uint32 ip, uint16, uint16 gamePort, uint16 queryPort, EServerMode, const char*)
{
    if (g_server != nullptr && g_server->client.IsConnected())
        return true;
    auto local = std::make_unique<LocalServer>();
    if (!ConnectClient(local->client, Role::GameServer))
        return false;
    local->server.ip = ip;
    local->server.gamePort = gamePort;
    local->server.queryPort = queryPort;
    g_server = std::move(local);
    return true;
}

void SteamGameServer_Shutdown()
{
    g_server.reset();
}

void SteamGameServer_RunCallbacks()
{
    if (g_server != nullptr)
        RunEvents(g_server->client, true, nullptr);
}

uint64 SteamGameServer_GetSteamID()
{
    return g_server != nullptr ? g_server->client.selfId : 0;
}

ISteamUser* SteamUser()
{
    return g_user != nullptr ? &g_user->user : nullptr;
}
ISteamFriends* SteamFriends()
{
    return g_user != nullptr ? &g_user->friends : nullptr;
}
ISteamUtils* SteamUtils()
{
    return g_user != nullptr ? &g_user->utils : nullptr;
}
ISteamRemoteStorage* SteamRemoteStorage()
{
    return g_user != nullptr ? &g_user->storage : nullptr;
}
ISteamMatchmaking* SteamMatchmaking()
{
    return g_user != nullptr ? &g_user->matchmaking : nullptr;
}
ISteamMatchmakingServers* SteamMatchmakingServers()
{
    return g_user != nullptr ? &g_user->servers : nullptr;
}
ISteamNetworking* SteamNetworking()
{
    return g_user != nullptr ? &g_user->networking : nullptr;
}
ISteamUserStats* SteamUserStats()
{
    return g_user != nullptr ? &g_user->stats : nullptr;
}
ISteamGameServer* SteamGameServer()
{
    return g_server != nullptr ? &g_server->server : nullptr;
}
ISteamNetworking* SteamGameServerNetworking()
{
    return g_server != nullptr ? &g_server->networking : nullptr;
}
