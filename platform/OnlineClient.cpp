/*
 * Talks to the online service over a Unix socket and keeps a local mirror of what it reports.
 * Requests leave through Send; Call also waits for the reply with the same request number.
 * Incoming bytes pass through ReadOnce into the frame reader, and Handle sorts each complete frame
 * into the reply, the event queue or the mirror tables. Connect must succeed first, and Pump must
 * be called regularly to take in what arrives unasked. A failure of the stream ends in Close,
 * which other methods notice by a negative m_fd.
 */
#include "platform/OnlineClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::online
{

namespace
{
// What the client keeps of what the service sends, whatever the service says.
constexpr size_t kMaxMirrorFriends = kMaxConnections * 2;
// Counts statistics and achievements together.
constexpr size_t kMaxMirrorStats = 4096;
// Also bounds the set of senders whose sessions were failed.
constexpr size_t kMaxQueuedEvents = 4096;
constexpr size_t kMaxCloudFiles = 1000;

// A steady clock, so that setting the system time does not stretch or cut the deadlines.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool OnlineClient::Connect(const std::string& socketPath, Role role, const std::string& dataFolder)
{
    Close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit with its terminating zero: where sun_path has 108 bytes, the longest path
    // is 107.
    if (socketPath.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Non-blocking, so that the deadlines in WriteAll and Call hold; close-on-exec, so that
    // started programs do not inherit the connection.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS)
    {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // Drops any partial frame of an earlier connection, which would garble the first frames of
    // this one.
    m_reader = FrameReader();
    BodyWriter hello;
    hello.U32(kMagic).U16(kVersion).U16(static_cast<uint16_t>(role)).Str(dataFolder);
    Frame welcome;
    // The greeting is an ordinary call. A refusal closes the socket inside Handle, so Call returns
    // false.
    if (!Call(Kind::Hello, hello, welcome) || welcome.kind != Kind::Welcome)
    {
        Close();
        return false;
    }
    BodyReader in(welcome.body);
    // Read straight into the client's fields: when a later one fails, those before it have already
    // changed.
    if (!in.U64(selfId) || !in.U32(appId) || !in.Str(persona, kMaxNameBytes) ||
        !in.Str(userDataFolder, kMaxValueBytes) || !in.Done())
    {
        Close();
        return false;
    }
    return true;
}

// May be called repeatedly, and also from within Handle, so loops that handle frames must check
// m_fd afterwards.
void OnlineClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    lobbies.clear();
    lobbyList.clear();
    friends.clear();
    packets[0].clear();
    packets[1].clear();
    // Must fall to 0 together with the packets, or the budget for held packets would stay partly
    // used.
    packetBytes = 0;
    cloudList.clear();
    cloudListed = false;
}

bool OnlineClient::WriteAll(const uint8_t* data, size_t size)
{
    // One deadline for the whole buffer; partial progress does not extend it.
    const int64_t deadline = NowMs() + kCallTimeoutMs;
    while (size > 0 && m_fd >= 0)
    {
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that could end the
        // process.
        const ssize_t sent = ::send(m_fd, data, size, MSG_NOSIGNAL);
        if (sent > 0)
        {
            data += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const int64_t left = deadline - NowMs();
            if (left <= 0)
                break;
            // Read while waiting: the service may be waiting for us to read.
            pollfd p{m_fd, POLLOUT | POLLIN, 0};
            // Waits in slices of at most 100 ms, then tries again until the deadline.
            if (::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 100))) > 0 && (p.revents & POLLIN))
            {
                bool answered = false;
                if (!ReadOnce(0, nullptr, answered))
                    return false;
            }
            continue;
        }
        break;
    }
    // Part of a frame may be out already, and the service would take the next frame for the rest
    // of it, so the connection cannot go on.
    if (size > 0)
    {
        Close();
        return false;
    }
    return true;
}

uint32_t OnlineClient::Send(Kind kind, BodyWriter& body)
{
    if (m_fd < 0)
        return 0;
    const uint32_t request = m_nextRequest++;
    // 0 stands for failure here and for "no reply awaited" in Handle, so the counter skips it when
    // it wraps.
    if (m_nextRequest == 0)
        m_nextRequest = 1;
    const std::vector<uint8_t> bytes = EncodeFrame(kind, request, body.Bytes());
    return WriteAll(bytes.data(), bytes.size()) ? request : 0;
}

// Also true when the peer hung up or the socket failed; the recv that follows then tells which.
bool OnlineClient::WaitReadable(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

// False only once the connection is closed; finding nothing to read is true. answered is set but
// never cleared here, so callers start it at false. Handling a frame can send, and a blocked send
// reads, so this method can be entered again from its own loop.
bool OnlineClient::ReadOnce(uint32_t awaited, Frame* reply, bool& answered)
{
    uint8_t buffer[kReadBytes];
    const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    // 0 bytes means that the service closed its end.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
    {
        Close();
        return false;
    }
    // Stored for Pump, even when it is -1, which also ends its loop.
    m_lastRead = got;
    if (got < 0)
        return true;
    // A read may carry several frames or part of one. With two and a half, two are handled and the
    // half waits in the reader for the next read.
    m_reader.Feed(buffer, static_cast<size_t>(got));
    Frame frame;
    for (;;)
    {
        const FrameReader::Status status = m_reader.Next(frame);
        if (status == FrameReader::Status::NeedMore)
            return true;
        if (status == FrameReader::Status::Broken)
        {
            Close();
            return false;
        }
        // The loop goes on after the awaited reply, so that frames read along with it are not left
        // lying until more bytes come.
        if (Handle(frame, awaited, reply))
            answered = true;
        if (m_fd < 0)
            return false;
    }
}

// Sending and waiting each have their own deadline, so a call can take up to about twice
// kCallTimeoutMs. Frames that arrive before the reply are handled as usual, so the mirror may
// change during a call.
bool OnlineClient::Call(Kind kind, BodyWriter& body, Frame& reply)
{
    const uint32_t request = Send(kind, body);
    if (request == 0)
        return false;
    const int64_t deadline = NowMs() + kCallTimeoutMs;
    bool answered = false;
    while (!answered && m_fd >= 0)
    {
        const int64_t left = deadline - NowMs();
        // A timeout leaves the connection open. The late reply matches no awaited number by then,
        // and Handle drops it.
        if (left <= 0)
            return false;
        if (!WaitReadable(static_cast<int>(std::min<int64_t>(left, 100))))
            continue;
        if (!ReadOnce(request, &reply, answered))
            return false;
    }
    return answered;
}

void OnlineClient::Pump()
{
    // Reads straight away: a poll before each read doubled the system calls
    // of a game that pumps every frame. A read that did not fill the buffer
    // emptied the socket, so the next pump reads what comes after it.
    while (m_fd >= 0)
    {
        bool answered = false;
        if (!ReadOnce(0, nullptr, answered) || m_lastRead < static_cast<ssize_t>(kReadBytes))
            return;
    }
}

// Runs bytes through the same reader and handler without a socket. It stops at a partial frame and
// at a broken one alike.
void OnlineClient::HandleBytes(const uint8_t* data, size_t size)
{
    m_reader.Feed(data, size);
    Frame frame;
    while (m_reader.Next(frame) == FrameReader::Status::Ready)
        Handle(frame, 0, nullptr);
}

// A packet the game cannot hold would leave a hole in its sender's reliable
// stream (the frame does not say whether it was reliable): the session with
// the sender fails instead, as a lost one does (1203, told once until one of
// its packets is held again), and the service is told to deliver no more of it.
// The senders told are as many as the events the client keeps at the most.
void OnlineClient::FailSessionWith(uint64_t sender)
{
    // The sender is entered before anything is sent: a blocked send reads, and may meet another
    // packet of the same sender, which must not start this again.
    if (m_failedSenders.size() >= kMaxQueuedEvents || !m_failedSenders.insert(sender).second)
        return;
    BodyWriter close;
    close.U64(sender);
    Send(Kind::P2PClose, close);
    // Built as a frame like the service's own events, so it waits in the same queue.
    BodyWriter event;
    event.U32(kSessionFailedEvent).U64(0).U8(2).U64(sender).U64(kSessionTimedOut).Str(std::string());
    m_events.push_back(Frame{Kind::Event, 0, event.Bytes()});
}

// True only when the frame was the awaited reply and has been moved into reply. Mirror frames that
// do not parse are skipped without closing the connection.
bool OnlineClient::Handle(Frame& frame, uint32_t awaited, Frame* reply)
{
    BodyReader in(frame.body);
    switch (frame.kind)
    {
    case Kind::Welcome:
    case Kind::Reply:
    case Kind::ReplyData:
    case Kind::PingReply:
        if (awaited != 0 && frame.request == awaited && reply != nullptr)
        {
            *reply = std::move(frame);
            return true;
        }
        // An unawaited ping reply is kept among the events; other unawaited replies are dropped.
        if (frame.kind == Kind::PingReply && m_events.size() < kMaxQueuedEvents)
            m_events.push_back(std::move(frame));
        return false;
    case Kind::Refusal:
        Close();
        return false;
    case Kind::Event:
        // When the queue is full the new event is lost and the older ones stay.
        if (m_events.size() < kMaxQueuedEvents)
            m_events.push_back(std::move(frame));
        return false;
    case Kind::LobbyInfo:
    {
        uint64_t id = 0;
        // Parsed into temporaries, so a malformed frame leaves the mirrored lobby as it was.
        MirrorLobby info;
        uint8_t type = 0;
        uint32_t memberCount = 0;
        if (!in.U64(id) || !in.U64(info.owner) || !in.U8(type) || !in.U32(info.limit) || !in.U32(info.serverIp) ||
            !in.U16(info.serverPort) || !in.U64(info.server) || !in.U32(memberCount) || !in.Done())
            return false;
        auto found = lobbies.find(id);
        if (found == lobbies.end())
        {
            // The limit stops only new lobbies; known ones are still updated.
            if (lobbies.size() >= kMaxLobbies)
                return false;
            found = lobbies.emplace(id, MirrorLobby()).first;
        }
        MirrorLobby& lobby = found->second;
        // Copied field by field, because replacing the whole lobby would wipe its members and
        // data.
        lobby.owner = info.owner;
        lobby.type = type;
        lobby.limit = std::min(info.limit, kMaxLobbyMembers);
        lobby.serverIp = info.serverIp;
        lobby.serverPort = info.serverPort;
        lobby.server = info.server;
        lobby.memberCount = std::min(memberCount, kMaxLobbyMembers);
        return false;
    }
    case Kind::LobbyMember:
    {
        uint64_t id = 0, member = 0;
        uint8_t present = 0;
        if (!in.U64(id) || !in.U64(member) || !in.U8(present) || !in.Done())
            return false;
        // Members of a lobby not yet announced by LobbyInfo are ignored.
        auto found = lobbies.find(id);
        if (found == lobbies.end())
            return false;
        auto& members = found->second.members;
        const auto at = std::find(members.begin(), members.end(), member);
        // A member reported twice is kept once, and the absence of an unknown one changes nothing.
        if (present != 0 && at == members.end() && members.size() < kMaxLobbyMembers)
            members.push_back(member);
        else if (present == 0 && at != members.end())
        {
            members.erase(at);
            // Data goes with its member, so someone who returns does not show old values.
            found->second.memberData.erase(member);
        }
        return false;
    }
    case Kind::LobbyData:
    {
        uint64_t id = 0, member = 0;
        std::string key, value;
        if (!in.U64(id) || !in.U64(member) || !in.Str(key, kMaxNameBytes) || !in.Str(value, kMaxValueBytes) ||
            !in.Done())
            return false;
        auto found = lobbies.find(id);
        if (found == lobbies.end())
            return false;
        MirrorLobby& lobby = found->second;
        // Member 0 means the lobby itself. Data of others is taken only for present members, which
        // also bounds the number of member tables.
        if (member != 0 && std::find(lobby.members.begin(), lobby.members.end(), member) == lobby.members.end())
            return false;
        auto& table = member == 0 ? lobby.data : lobby.memberData[member];
        // A full table still takes new values for keys it already has.
        if (table.size() < kMaxKeysPerTable || table.count(key) != 0)
            table[key] = value;
        return false;
    }
    case Kind::LobbyGone:
    {
        uint64_t id = 0;
        if (in.U64(id) && in.Done())
            lobbies.erase(id);
        return false;
    }
    case Kind::LobbyListIds:
    {
        uint32_t count = 0;
        // Checked before the allocation: a count of 0xFFFFFFFF would ask for about 32 GiB of ids.
        if (!in.U32(count) || count > kMaxLobbies)
            return false;
        std::vector<uint64_t> ids(count);
        for (uint64_t& id : ids)
            in.U64(id);
        // The old list is replaced whole, and only when the frame passes this check.
        if (in.Done())
            lobbyList = std::move(ids);
        return false;
    }
    case Kind::Friend:
    {
        uint64_t id = 0;
        uint8_t present = 0;
        MirrorFriend info;
        if (!in.U64(id) || !in.U8(present) || !in.Str(info.persona, kMaxNameBytes) || !in.U32(info.app) ||
            !in.U64(info.lobby) || !in.Done())
            return false;
        if (present == 0)
            friends.erase(id);
        else if (friends.size() < kMaxMirrorFriends || friends.count(id) != 0)
            friends[id] = std::move(info);
        return false;
    }
    case Kind::StatsValue:
    {
        uint8_t kind = 0;
        std::string name;
        int32_t value = 0;
        if (!in.U8(kind) || !in.Str(name, kMaxNameBytes) || !in.I32(value) || !in.Done())
            return false;
        // With 4096 names held, a new name is refused but a known one is still updated.
        if (stats.size() + achievements.size() >= kMaxMirrorStats && stats.count(name) == 0 &&
            achievements.count(name) == 0)
            return false;
        if (kind == 0)
            stats[name] = value;
        else
            achievements[name] = value != 0;
        return false;
    }
    case Kind::CloudListEntry:
    {
        CloudEntry entry;
        // Entries are appended without looking for the same name, so a list asked for again needs
        // cloudList emptied first.
        if (in.Str(entry.name, kMaxNameBytes) && in.I32(entry.size) && in.I64(entry.stamp) && in.Done() &&
            entry.size >= 0 && cloudList.size() < kMaxCloudFiles)
            cloudList.push_back(std::move(entry));
        return false;
    }
    case Kind::P2PData:
    {
        uint64_t sender = 0;
        uint8_t channel = 0;
        ReceivedPacket packet;
        // The channel indexes the two packet queues, so anything above 1 is refused here.
        if (!in.U64(sender) || !in.U8(channel) || channel > 1 || !in.Blob(packet.bytes, kMaxP2PPacket) || !in.Done())
            return false;
        // packetBytes is the sum of HeldPacketCost over both queues; code that takes a packet out
        // must subtract the same cost.
        if (packetBytes + HeldPacketCost(packet.bytes.size()) > kMaxHeldPacketBytes)
        {
            FailSessionWith(sender);
            return false;
        }
        // Holding a packet again lets a later failure of this sender be reported anew.
        m_failedSenders.erase(sender);
        packet.sender = sender;
        // Must come before the move below, which leaves packet.bytes without its size.
        packetBytes += HeldPacketCost(packet.bytes.size());
        packets[channel].push_back(std::move(packet));
        return false;
    }
    default:
        // A kind only the service reads: a service that sends one is broken.
        Close();
        return false;
    }
}

} // namespace platform::online
