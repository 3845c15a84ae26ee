#include "platform/OnlineServiceProtocol.h"

#include <cstring>

namespace platform::online
{

uint32_t MaxBodyFor(Kind kind)
{
    switch (kind)
    {
    case Kind::Hello:
        return 8 + 2 + kMaxValueBytes; // magic, version, role, the user's data folder
    case Kind::P2PSend:
    case Kind::P2PData:
        return kMaxP2PPacket + kBulkHeaderRoom;
    case Kind::CloudWrite:
    case Kind::ReplyData:
        return kMaxCloudFile + kBulkHeaderRoom;
    case Kind::Welcome:
    case Kind::Refusal:
    case Kind::Reply:
    case Kind::Event:
    case Kind::CloudRead:
    case Kind::CloudDelete:
    case Kind::CloudStat:
    case Kind::CloudList:
    case Kind::ServerTime:
    case Kind::StatsRequest:
    case Kind::StatsValue:
    case Kind::StatsStore:
    case Kind::TicketIssue:
    case Kind::TicketCancel:
    case Kind::AuthBegin:
    case Kind::AuthEnd:
    case Kind::LobbyCreate:
    case Kind::LobbyJoin:
    case Kind::LobbyLeave:
    case Kind::LobbyList:
    case Kind::LobbySetData:
    case Kind::LobbySetMemberData:
    case Kind::LobbySetGameServer:
    case Kind::LobbyRequestData:
    case Kind::P2PAccept:
    case Kind::P2PClose:
    case Kind::ServerInfo:
    case Kind::ServerLogOn:
    case Kind::ServerLogOff:
    case Kind::Ping:
    case Kind::CloudListEntry:
    case Kind::LobbyInfo:
    case Kind::LobbyMember:
    case Kind::LobbyData:
    case Kind::LobbyGone:
    case Kind::LobbyListIds:
    case Kind::Friend:
    case Kind::PingReply:
        return kMaxFrameBody;
    }
    return 0;
}

void FrameReader::Feed(const uint8_t* data, size_t size)
{
    if (m_broken || size == 0)
        return;
    // Drop what was consumed before the buffer grows.
    if (m_start > 0 && m_start == m_buffer.size())
    {
        m_buffer.clear();
        m_start = 0;
    }
    else if (m_start > 64 * 1024 && m_start * 2 > m_buffer.size())
    {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
}

namespace
{
uint16_t Load16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Load32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void Store32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
} // namespace

FrameReader::Status FrameReader::Next(Frame& frame)
{
    if (m_broken)
        return Status::Broken;
    const size_t available = m_buffer.size() - m_start;
    if (available < kHeaderSize)
        return Status::NeedMore;
    const uint8_t* head = m_buffer.data() + m_start;
    const uint32_t length = Load32(head);
    const Kind kind = static_cast<Kind>(Load16(head + 4));
    const uint16_t zero = Load16(head + 6);
    const uint32_t bound = MaxBodyFor(kind);
    // The bound is checked from the header alone, before the body is waited for.
    if (zero != 0 || bound == 0 || length < kLengthCovered || length - kLengthCovered > bound)
    {
        m_broken = true;
        m_buffer.clear();
        m_start = 0;
        return Status::Broken;
    }
    const size_t bodySize = length - kLengthCovered;
    if (available - kHeaderSize < bodySize)
        return Status::NeedMore;
    frame.kind = kind;
    frame.request = Load32(head + 8);
    frame.body.assign(head + kHeaderSize, head + kHeaderSize + bodySize);
    m_start += kHeaderSize + bodySize;
    return Status::Ready;
}

BodyWriter& BodyWriter::U8(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

BodyWriter& BodyWriter::U16(uint16_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
}

BodyWriter& BodyWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
}

BodyWriter& BodyWriter::U64(uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
}

BodyWriter& BodyWriter::Str(std::string_view text)
{
    // Callers bound their texts; a longer one is cut rather than sent with a wrong length.
    const size_t size = text.size() > 0xFFFF ? 0xFFFF : text.size();
    U16(static_cast<uint16_t>(size));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    return *this;
}

BodyWriter& BodyWriter::Blob(const uint8_t* data, size_t size)
{
    U32(static_cast<uint32_t>(size));
    if (size > 0)
        m_bytes.insert(m_bytes.end(), data, data + size);
    return *this;
}

bool BodyReader::Take(void* out, size_t count)
{
    if (m_failed || m_size - m_position < count)
    {
        m_failed = true;
        return false;
    }
    std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
}

bool BodyReader::U8(uint8_t& value)
{
    return Take(&value, 1);
}

bool BodyReader::U16(uint16_t& value)
{
    uint8_t b[2];
    if (!Take(b, 2))
        return false;
    value = Load16(b);
    return true;
}

bool BodyReader::U32(uint32_t& value)
{
    uint8_t b[4];
    if (!Take(b, 4))
        return false;
    value = Load32(b);
    return true;
}

bool BodyReader::U64(uint64_t& value)
{
    uint8_t b[8];
    if (!Take(b, 8))
        return false;
    value = static_cast<uint64_t>(Load32(b)) | (static_cast<uint64_t>(Load32(b + 4)) << 32);
    return true;
}

bool BodyReader::I32(int32_t& value)
{
    uint32_t v = 0;
    if (!U32(v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool BodyReader::I64(int64_t& value)
{
    uint64_t v = 0;
    if (!U64(v))
        return false;
    value = static_cast<int64_t>(v);
    return true;
}

bool BodyReader::Str(std::string& text, uint32_t maxBytes)
{
    uint16_t size = 0;
    if (!U16(size))
        return false;
    if (size > maxBytes || m_size - m_position < size)
    {
        m_failed = true;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_data + m_position), size);
    m_position += size;
    if (!IsValidUtf8(text))
    {
        m_failed = true;
        return false;
    }
    return true;
}

bool BodyReader::Blob(std::vector<uint8_t>& bytes, uint32_t maxBytes)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!BlobView(data, size, maxBytes))
        return false;
    bytes.assign(data, data + size);
    return true;
}

bool BodyReader::BlobView(const uint8_t*& data, uint32_t& size, uint32_t maxBytes)
{
    uint32_t length = 0;
    if (!U32(length))
        return false;
    if (length > maxBytes || m_size - m_position < length)
    {
        m_failed = true;
        return false;
    }
    data = m_data + m_position;
    size = length;
    m_position += length;
    return true;
}

void AppendFrame(std::vector<uint8_t>& out, Kind kind, uint32_t request, const uint8_t* body, size_t size)
{
    AppendFrame(out, kind, request, body, size, nullptr, 0);
}

void AppendFrame(std::vector<uint8_t>& out, Kind kind, uint32_t request, const uint8_t* head, size_t headSize,
                 const uint8_t* tail, size_t tailSize)
{
    const size_t at = out.size();
    out.resize(at + kHeaderSize + headSize + tailSize);
    uint8_t* frame = out.data() + at;
    Store32(frame, static_cast<uint32_t>(headSize + tailSize + kLengthCovered));
    frame[4] = static_cast<uint8_t>(static_cast<uint16_t>(kind));
    frame[5] = static_cast<uint8_t>(static_cast<uint16_t>(kind) >> 8);
    frame[6] = 0;
    frame[7] = 0;
    Store32(frame + 8, request);
    if (headSize > 0)
        std::memcpy(frame + kHeaderSize, head, headSize);
    if (tailSize > 0)
        std::memcpy(frame + kHeaderSize + headSize, tail, tailSize);
}

std::vector<uint8_t> EncodeFrame(Kind kind, uint32_t request, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + body.size());
    AppendFrame(out, kind, request, body.data(), body.size());
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
        }
        else
            return false;
        if (text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const uint8_t d = static_cast<uint8_t>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool IsValidCloudName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '/' || !IsValidUtf8(name))
        return false;
    for (const char ch : name)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || ch == '\\' || ch == ':')
            return false;
    }
    size_t begin = 0;
    while (begin <= name.size())
    {
        size_t end = name.find('/', begin);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

uint64_t MakeUserId(uint32_t account)
{
    return (1ull << 56) | (1ull << 52) | (1ull << 32) | account;
}

uint64_t MakeGameServerId(uint32_t account)
{
    return (1ull << 56) | (3ull << 52) | account;
}

uint64_t MakeLobbyId(uint32_t account)
{
    // Chat type 8 with the lobby bit of the instance (0x40000).
    return (1ull << 56) | (8ull << 52) | (0x40000ull << 32) | account;
}

} // namespace platform::online
