#pragma once
// The local online service: one process per socket folder that every copy of
// the game on this machine (and of this OS user) talks to. It seats users,
// keeps their cloud files and statistics, runs lobbies, relays peer-to-peer
// packets stamped with the sender, registers game servers and checks
// authentication tickets. Tests run it in-process on a stepped clock.
#include "platform/Clock.h"
#include "platform/OnlineCloudFolder.h"
#include "platform/OnlineServiceProtocol.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <poll.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::online
{

class OnlineService
{
public:
    struct Settings
    {
        std::string socketFolder;
        std::string dataFolder;
        ClockSource* clock = nullptr; // null: the system clock
        std::string loginName;        // empty: the OS user's login name
        // Test seam: the peer's uid as the service sees it (null: SO_PEERCRED).
        bool (*peerUid)(int fd, uint32_t& uid) = nullptr;
        // Test seam: non-empty, a user's hello may name only a data folder inside this one.
        std::string dataFolderRoot;
    };

    explicit OnlineService(Settings settings);
    ~OnlineService();
    OnlineService(const OnlineService&) = delete;
    OnlineService& operator=(const OnlineService&) = delete;

    // Takes the folder's lock and listens; false when another service holds
    // the lock or any step fails.
    bool Start();
    // One round: accepts, reads and handles frames, writes, runs the timers.
    // Waits up to timeoutMs for the sockets.
    void Poll(int timeoutMs);
    // True once no client was connected for 10 s (a service that never had
    // one counts from its start).
    bool ShouldExit() const;

    // For the fuzz target: a connection on one end of a socket pair, as if
    // accepted, and the bytes it sends handled at once.
    int AdoptForTest(int fd);
    void FeedForTest(int connection, const uint8_t* data, size_t size);
    size_t GetConnectionCount() const;

protected:
    // Open to a subclass that raises notifications no request to this service
    // raises (an invitation taken in an overlay, the end of the service), as
    // the service's own events are queued. On the polling thread only.
    struct Connection;
    Connection* FindById(uint64_t id);
    void EventWith(Connection& c, uint32_t id, uint64_t call, const uint64_t* values, size_t count,
                   const std::string& text);

private:
    struct Lobby;
    struct Ticket;
    struct GameServerInfo;

    int64_t NowMs() const;
    uint32_t ServiceSeconds() const;
    void Accept();
    // Reads what is waiting (bounded) and handles it; the bytes read.
    // Runs every whole frame the connection has read, until one breaks it or it closes.
    void HandleFrames(Connection& c);
    size_t ReadFrom(Connection& c);
    void WriteTo(Connection& c);
    void Drop(Connection& c);
    void Handle(Connection& c, Frame& frame);
    bool HandleHello(Connection& c, Frame& frame);
    bool HandleUser(Connection& c, Frame& frame);
    bool HandleServer(Connection& c, Frame& frame);
    bool HandleP2P(Connection& c, Frame& frame);
    void Queue(Connection& c, Kind kind, uint32_t request, BodyWriter& body);
    void QueueParts(Connection& c, Kind kind, uint32_t request, const uint8_t* head, size_t headSize,
                    const uint8_t* tail, size_t tailSize);
    void Reply(Connection& c, uint32_t request, uint32_t result, int64_t a = 0, int64_t b = 0);
    void Event(Connection& c, uint32_t id, uint64_t call, std::initializer_list<uint64_t> values,
               const std::string& text = std::string());
    void Refuse(Connection& c, RefusalReason reason);
    void RunTimers();

    // Users and friends.
    void SendFriends(Connection& to);
    void AnnounceFriend(Connection& about, bool present);
    // The user's own folder: under the data folder its hello named, else under the service's.
    std::string UserFolder(const Connection& c) const;
    // The data folder the user's files go below still stands. It is made once,
    // at the start (the service's own) or at the hello that names it (the
    // user's own), and never again: one its owner removed stays removed, and
    // a write below it fails instead of building it anew behind the owner's back.
    bool DataFolderKept(const Connection& c) const;
    // The account a user's data folder keeps; false when it keeps none.
    bool StoredAccount(const std::string& dataFolder, uint32_t& account) const;

    // Cloud and statistics.
    CloudFolder& CloudOf(const Connection& c);
    bool CloudPath(Connection& c, const std::string& name, std::string& path) const;
    void LoadStats(Connection& c);
    bool SaveStats(Connection& c);

    // Lobbies.
    void SendLobbyInfo(Connection& to, uint64_t id, const Lobby& lobby);
    void SendLobbyWhole(Connection& to, uint64_t id, const Lobby& lobby, bool withMembers);
    void LeaveLobby(Connection& c, uint64_t id);
    uint64_t LobbyOf(uint64_t member) const;

    // Peer-to-peer.
    void FailP2P(uint64_t sender, uint64_t remote, uint8_t error);
    // Accepts the remote's packets and hands over those held for c until now.
    void AcceptFrom(Connection& c, uint64_t remote);
    void Deliver(Connection& to, uint64_t sender, uint8_t channel, const uint8_t* bytes, size_t size,
                 bool reliable);

    Settings m_settings;
    SystemClock m_systemClock;
    int64_t m_startWallSeconds = 0;
    int64_t m_startMs = 0;
    int m_listenFd = -1;
    int m_lockFd = -1;
    std::string m_socketPath;
    std::string m_loginName;
    uint32_t m_uid = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<pollfd> m_pollFds; // kept between rounds: no allocation per poll
    int64_t m_lastClientMs = 0;
    uint32_t m_nextServerAccount = 1;
    uint32_t m_nextLobbyAccount = 1;
    std::map<uint64_t, Lobby> m_lobbies;
    std::map<uint32_t, std::vector<Ticket>> m_tickets; // by account
    uint32_t m_nextTicket = 1;
    std::map<std::string, CloudFolder> m_cloudFolders; // by user folder
};

} // namespace platform::online
