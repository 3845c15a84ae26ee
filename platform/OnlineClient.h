#pragma once
// One connection of a game process to the local online service, with the
// mirror its getters answer from. The service is outside input here too: its
// frames are bounded by the codec and the mirror's tables by the same limits
// the service keeps.
#include "platform/OnlineServiceProtocol.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <sys/types.h>
#include <string>
#include <vector>

namespace platform::online
{

struct MirrorLobby
{
    uint64_t owner = 0;
    uint32_t type = 0;
    uint32_t limit = 0;
    uint32_t serverIp = 0;
    uint16_t serverPort = 0;
    uint64_t server = 0;
    // How many members the service last reported: a lobby seen in a list,
    // not entered, has no member list here but still has its members.
    uint32_t memberCount = 0;
    std::vector<uint64_t> members;
    std::map<std::string, std::string> data;
    std::map<uint64_t, std::map<std::string, std::string>> memberData;
};

struct MirrorFriend
{
    std::string persona;
    uint32_t app = 0;
    uint64_t lobby = 0;
};

struct ReceivedPacket
{
    uint64_t sender = 0;
    std::vector<uint8_t> bytes;
};

class OnlineClient
{
public:
    OnlineClient() = default;
    ~OnlineClient() { Close(); }
    OnlineClient(const OnlineClient&) = delete;
    OnlineClient& operator=(const OnlineClient&) = delete;

    // Connects and says hello; true once the welcome arrived within the bound.
    // dataFolder: the user's own online data folder (under its HOME), which
    // its account and data follow; empty: the service's folder and the
    // lowest free seat.
    bool Connect(const std::string& socketPath, Role role, const std::string& dataFolder = std::string());
    void Close();
    bool IsConnected() const { return m_fd >= 0; }

    // Sends one frame; the request id it got (0 when not connected).
    uint32_t Send(Kind kind, BodyWriter& body);
    // Sends and waits up to 2000 ms for the answer to this request; false on
    // a timeout or a lost connection.
    bool Call(Kind kind, BodyWriter& body, Frame& reply);
    // Reads what the socket holds without blocking.
    void Pump();
    // The frames read from outside input, as the socket gave them: used by
    // the fuzz target of the client's reader.
    void HandleBytes(const uint8_t* data, size_t size);

    std::deque<Frame>& Events() { return m_events; }

    uint64_t selfId = 0;
    uint32_t appId = 0;
    std::string persona;
    std::string userDataFolder;
    std::map<uint64_t, MirrorLobby> lobbies;
    std::vector<uint64_t> lobbyList;
    std::map<uint64_t, MirrorFriend> friends;
    std::map<std::string, int32_t> stats;
    std::map<std::string, bool> achievements;
    // What the client holds for the game to read, each packet at its whole cost.
    static constexpr size_t kMaxHeldPacketBytes = 64u * 1024u * 1024u;
    std::deque<ReceivedPacket> packets[2];
    size_t packetBytes = 0; // the held packets' whole cost
    struct CloudEntry
    {
        std::string name;
        int32_t size = 0;
        int64_t stamp = 0;
    };
    // The user's cloud as last listed, kept current by this connection's own
    // writes and deletes (a seat is one connection's while it lives).
    std::vector<CloudEntry> cloudList;
    bool cloudListed = false;
    // The service's time in seconds as its last listing reply gave it, and the
    // steady time in milliseconds when it came; a moment later it still answers
    // the server time without another round trip.
    int64_t serverSeconds = 0;
    int64_t serverSecondsAtMs = 0;

private:
    bool WaitReadable(int timeoutMs);
    bool WriteAll(const uint8_t* data, size_t size);
    // Handles a frame; true when it is the awaited answer (then moved to *reply).
    bool Handle(Frame& frame, uint32_t awaited, Frame* reply);
    bool ReadOnce(uint32_t awaited, Frame* reply, bool& answered);
    void FailSessionWith(uint64_t sender);

    // The service's callback of a failed session and its time-out error, as it sends them.
    static constexpr uint32_t kSessionFailedEvent = 1203;
    static constexpr uint64_t kSessionTimedOut = 4;

    static constexpr size_t kReadBytes = 64 * 1024;
    int m_fd = -1;
    ssize_t m_lastRead = 0; // what the last read gave: < 0 nothing waited
    uint32_t m_nextRequest = 1;
    FrameReader m_reader;
    std::deque<Frame> m_events;
    std::set<uint64_t> m_failedSenders; // told failed, none of their packets held since
};

} // namespace platform::online
