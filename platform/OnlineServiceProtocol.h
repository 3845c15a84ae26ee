#pragma once
// The frames that the local online service and its clients exchange over a
// Unix-domain socket: {u32 length of what follows, u16 kind, u16 zero, u32
// request id, body}, little-endian, field by field. Both sides read the other
// as outside input: every length is checked against its kind's bound before a
// byte of the body is kept, and bodies are read through a cursor that fails
// instead of reading past the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::online
{

inline constexpr uint32_t kMagic = 0x4F4B475Au; // "ZGKO"
inline constexpr uint16_t kVersion = 2;
// From this version a user's hello names its own data folder (under its
// HOME), on which its account is kept; a hello of version 1 names none.
inline constexpr uint16_t kVersionDataFolder = 2;
inline constexpr uint16_t kOldestVersion = 1;
inline constexpr uint32_t kHeaderSize = 12;     // length, kind, zero, request id
inline constexpr uint32_t kLengthCovered = 8;   // kind, zero and request id count in the length
inline constexpr uint32_t kMaxFrameBody = 64 * 1024;
inline constexpr uint32_t kMaxP2PPacket = 1048576;
inline constexpr uint32_t kMaxCloudFile = 16 * 1024 * 1024;
// Room for the fixed fields in front of a packet or a file.
inline constexpr uint32_t kBulkHeaderRoom = 1024;
inline constexpr uint32_t kMaxNameBytes = 255;
inline constexpr uint32_t kMaxValueBytes = 8192;
inline constexpr uint32_t kMaxKeysPerTable = 64;
inline constexpr uint32_t kMaxLobbies = 256;
inline constexpr uint32_t kMaxConnections = 32;
inline constexpr uint32_t kMaxLobbyMembers = 250;
inline constexpr size_t kMaxUnsentBytes = 32u * 1024u * 1024u;
// What one held packet costs beside its payload: its queue slot and the
// payload's own allocation. Bounds on held packets count it, or a flood of
// empty packets would be held without end while the bound counted nothing.
inline constexpr size_t kHeldPacketOverhead = 64;
inline constexpr size_t HeldPacketCost(size_t payload) { return payload + kHeldPacketOverhead; }
// What the service holds for one receiver from senders it has not accepted.
inline constexpr size_t kMaxPendingHeldBytes = 32u * 1024u * 1024u;
// Room kept in a receiver's unsent queue for the service's own frames to it
// (replies, notifications): peers' packets may fill only the rest.
inline constexpr size_t kServiceFrameRoom = 1024u * 1024u;
inline constexpr int64_t kHelloTimeoutMs = 2000;
inline constexpr int64_t kCallTimeoutMs = 2000;
inline constexpr int64_t kSessionTimeoutMs = 10000;
inline constexpr int64_t kIdleExitMs = 10000;
inline constexpr uint32_t kTicketBytes = 64;
inline constexpr uint32_t kMaxLiveTickets = 16;

enum class Role : uint16_t
{
    User = 0,
    GameServer = 1,
};

enum class Kind : uint16_t
{
    // Either direction.
    Hello = 1,
    Welcome = 2,
    Refusal = 3,
    Reply = 4,     // {u32 result, i64 a, i64 b}
    ReplyData = 5, // {u32 result, blob}
    Event = 6,     // {u32 callback id, u64 call handle, u8 n, n x u64, str text}
    // Client to service.
    CloudWrite = 20,
    CloudRead = 21,
    CloudDelete = 22,
    CloudStat = 23,
    CloudList = 24,
    ServerTime = 25,
    StatsRequest = 30,
    StatsValue = 31, // also service to client (the snapshot before 1101)
    StatsStore = 32,
    TicketIssue = 40,
    TicketCancel = 41,
    AuthBegin = 42,
    AuthEnd = 43,
    LobbyCreate = 50,
    LobbyJoin = 51,
    LobbyLeave = 52,
    LobbyList = 53,
    LobbySetData = 54,
    LobbySetMemberData = 55,
    LobbySetGameServer = 56,
    LobbyRequestData = 57,
    P2PSend = 60,
    P2PAccept = 61,
    P2PClose = 62,
    ServerInfo = 70,
    ServerLogOn = 71,
    ServerLogOff = 72,
    Ping = 73,
    // Service to client: the mirror the getters answer from.
    CloudListEntry = 80,
    LobbyInfo = 81,   // {u64 lobby, u64 owner, u8 type, u32 limit, u32 ip, u16 port, u64 server, u32 members}
    LobbyMember = 82, // {u64 lobby, u64 member, u8 present}
    LobbyData = 83,   // {u64 lobby, u64 member (0: the lobby's own), str key, str value}
    LobbyGone = 84,
    LobbyListIds = 85,
    Friend = 86,      // {u64 id, u8 present, str persona, u32 app, u64 lobby}
    P2PData = 87,     // {u64 sender, u8 channel, blob}
    PingReply = 88,
};

// What a refusal says before the service closes the connection.
enum class RefusalReason : uint32_t
{
    NotHello = 1,
    BadMagic = 2,
    BadVersion = 3,
    HelloTimeout = 4,
    Full = 5,
    BrokenFrame = 6,
};

// The largest body a frame of the kind may carry; 0 for an unknown kind.
uint32_t MaxBodyFor(Kind kind);

struct Frame
{
    Kind kind = Kind::Hello;
    uint32_t request = 0;
    std::vector<uint8_t> body;
};

// Collects a byte stream and cuts it into frames. A frame that breaks a bound
// (unknown kind, a non-zero reserved field, a length out of range) puts the
// reader into a failed state for good: the connection is then closed.
class FrameReader
{
public:
    enum class Status
    {
        NeedMore,
        Ready,
        Broken,
    };

    void Feed(const uint8_t* data, size_t size);
    // Ready: the frame was taken out. The reader keeps no more than one frame
    // plus a header of unread bytes ahead of what Next has consumed.
    Status Next(Frame& frame);
    bool IsBroken() const { return m_broken; }
    size_t Buffered() const { return m_buffer.size() - m_start; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    bool m_broken = false;
};

// Body writer: little-endian fields; strings are u16 length + bytes, blobs u32 length + bytes.
class BodyWriter
{
public:
    BodyWriter& U8(uint8_t value);
    BodyWriter& U16(uint16_t value);
    BodyWriter& U32(uint32_t value);
    BodyWriter& U64(uint64_t value);
    BodyWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    BodyWriter& I64(int64_t value) { return U64(static_cast<uint64_t>(value)); }
    BodyWriter& Str(std::string_view text);
    BodyWriter& Blob(const uint8_t* data, size_t size);
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Body reader: every read checks what remains; after a failed read every
// further read fails too. Done() holds only when the body was read whole and
// without a failure: a body with bytes left over is as broken as a short one.
class BodyReader
{
public:
    BodyReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit BodyReader(const std::vector<uint8_t>& body) : BodyReader(body.data(), body.size()) {}

    bool U8(uint8_t& value);
    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool U64(uint64_t& value);
    bool I32(int32_t& value);
    bool I64(int64_t& value);
    // Refuses a text above the bound or one that is not valid UTF-8.
    bool Str(std::string& text, uint32_t maxBytes);
    bool Blob(std::vector<uint8_t>& bytes, uint32_t maxBytes);
    // The same blob left in the body: data points into it, valid while the body lives.
    bool BlobView(const uint8_t*& data, uint32_t& size, uint32_t maxBytes);
    bool Ok() const { return !m_failed; }
    bool Done() const { return !m_failed && m_position == m_size; }

private:
    bool Take(void* out, size_t count);
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_failed = false;
};

// A whole frame ready to send.
std::vector<uint8_t> EncodeFrame(Kind kind, uint32_t request, const std::vector<uint8_t>& body);
void AppendFrame(std::vector<uint8_t>& out, Kind kind, uint32_t request, const uint8_t* body, size_t size);
// A frame whose body is the two pieces one after the other (a relayed payload
// goes out without being copied into a body of its own first).
void AppendFrame(std::vector<uint8_t>& out, Kind kind, uint32_t request, const uint8_t* head, size_t headSize,
                 const uint8_t* tail, size_t tailSize);

bool IsValidUtf8(std::string_view text);
// The service's rule for a cloud file name: not empty, at most 255 bytes, no
// "..", ".", or empty part, no backslash, no colon, no leading '/', no control
// characters. A name that passes stays inside the user's folder.
bool IsValidCloudName(std::string_view name);

// Steam ids of the service: seat s is individual account s + 1 (universe 1,
// instance 1); game servers are type 3; lobbies type 8 with the lobby flag.
uint64_t MakeUserId(uint32_t account);
uint64_t MakeGameServerId(uint32_t account);
uint64_t MakeLobbyId(uint32_t account);

} // namespace platform::online
