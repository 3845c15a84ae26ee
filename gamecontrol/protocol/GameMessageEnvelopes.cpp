/*
 * Wraps a complete message block in one of three envelopes and finds it again on the other side.
 * Packing checks the sizes first, then writes the header fields in order and copies the inner
 * block behind them. Reading tests the id and the least length, takes the fields in the same order
 * and returns a pointer into the envelope, so the envelope must outlive the result. The order of
 * the Put calls and the order of the Get calls are the format and must change together.
 */
#include "gamecontrol/protocol/GameMessageEnvelopes.h"

#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

#include <cstring>
#include <limits>

namespace
{
// Writes little-endian fields one after another, as an archive would.
class CEnvelopeWriter
{
public:
    // The header size must equal the id plus every field put later, because Put checks no bounds.
    // The sum cannot wrap, since callers run Fits first.
    CEnvelopeWriter(int32_t id, uint32_t headerSize, const uint8_t* inner, uint32_t innerLength)
        : m_innerLength(innerLength)
    {
        m_length = headerSize + innerLength;
        m_block = new uint8_t[m_length];
        Put(static_cast<uint16_t>(id));
        m_inner = inner;
    }
    // The argument's type decides the field's width, hence the casts at the calls. Copying bytes
    // also allows odd offsets: the channel of CLIENT_TO_REALM starts at byte 3.
    template <class T> void Put(T value)
    {
        std::memcpy(m_block + m_position, &value, sizeof(T));
        m_position += sizeof(T);
    }
    // Comes after the last Put, as the inner block lands at the current position. The array then
    // belongs to the caller; the writer does not free it.
    uint8_t* Finish(uint32_t& blockLength)
    {
        if (m_innerLength != 0)
            std::memcpy(m_block + m_position, m_inner, m_innerLength);
        blockLength = m_length;
        return m_block;
    }

private:
    uint8_t* m_block = nullptr;
    uint32_t m_length = 0;
    uint32_t m_position = 0;
    const uint8_t* m_inner = nullptr;
    uint32_t m_innerLength;
};

// Reads fields one after another; every read checks the bytes left first.
class CEnvelopeReader
{
public:
    CEnvelopeReader(const uint8_t* block, uint32_t length) : m_block(block), m_length(length) {}
    template <class T> bool Get(T& value)
    {
        // The position never passes the length, so the subtraction cannot wrap: IsEnvelope has
        // already required a whole header.
        if (m_length - m_position < sizeof(T))
            return false;
        std::memcpy(&value, m_block + m_position, sizeof(T));
        m_position += sizeof(T);
        return true;
    }
    // The inner block: n bytes, 2 <= n <= what remains.
    bool Inner(int64_t n, const uint8_t*& inner, uint32_t& innerLength) const
    {
        // A 64-bit n holds both signed and unsigned length fields unchanged: -1 fails the lower
        // bound, while 0xFFFFFFFF stays 4294967295 and fails the upper one.
        if (n < 2 || n > static_cast<int64_t>(m_length - m_position))
            return false;
        inner = m_block + m_position;
        innerLength = static_cast<uint32_t>(n);
        return true;
    }

private:
    const uint8_t* m_block;
    uint32_t m_length;
    uint32_t m_position = 2; // behind the id
};

bool Fits(uint32_t headerSize, const uint8_t* inner, uint32_t innerLength, uint32_t limit)
{
    // Subtracting from the limit avoids a sum that could wrap. With a limit of 2147483647 and a
    // header of 8, the inner block may have 2147483639 bytes.
    return (inner != nullptr || innerLength == 0) && innerLength <= limit - headerSize;
}

bool IsEnvelope(const uint8_t* block, uint32_t length, uint32_t headerSize, int32_t id)
{
    return block != nullptr && length >= headerSize && GetGameMessageBlockId(block, length) == id;
}

// Two of the envelopes store the inner length as an int32; the relay envelope stores a uint32 and
// uses the wider limit.
constexpr uint32_t kInt32Limit = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
} // namespace

uint8_t* PackMessageToRealm(uint32_t sender, const uint8_t* inner, uint32_t innerLength, uint32_t& blockLength)
{
    blockLength = 0;
    // The sender is tested before it is narrowed, since 65536 would otherwise go out as user 0.
    if (sender > 0xFFFF || !Fits(SGCM_MessageToRealm::kHeaderSize, inner, innerLength, kInt32Limit))
        return nullptr;
    CEnvelopeWriter writer(EGCM_MESSAGE_TO_REALM, SGCM_MessageToRealm::kHeaderSize, inner, innerLength);
    writer.Put(static_cast<uint16_t>(sender));
    writer.Put(static_cast<int32_t>(innerLength));
    return writer.Finish(blockLength);
}

uint8_t* PackClientToRealm(bool reliable, int32_t channel, const uint8_t* inner, uint32_t innerLength,
                           uint32_t& blockLength)
{
    blockLength = 0;
    if (!Fits(SGCM_ClientToRealm::kHeaderSize, inner, innerLength, kInt32Limit))
        return nullptr;
    CEnvelopeWriter writer(EGCM_CLIENT_TO_REALM, SGCM_ClientToRealm::kHeaderSize, inner, innerLength);
    writer.Put(static_cast<uint8_t>(reliable ? 1 : 0));
    writer.Put(static_cast<int32_t>(channel == 1 ? 1 : 0));
    writer.Put(static_cast<int32_t>(innerLength));
    return writer.Finish(blockLength);
}

uint8_t* PackRelayMessage(uint32_t target, bool reliable, bool anyRealm, const uint8_t* inner, uint32_t innerLength,
                          uint32_t& blockLength)
{
    blockLength = 0;
    if (target > 0xFFFF ||
        !Fits(SGCM_RelayMessage::kHeaderSize, inner, innerLength, std::numeric_limits<uint32_t>::max()))
        return nullptr;
    CEnvelopeWriter writer(EGCM_RELAY_MESSAGE, SGCM_RelayMessage::kHeaderSize, inner, innerLength);
    writer.Put(static_cast<uint16_t>(target));
    writer.Put(innerLength);
    writer.Put(static_cast<uint8_t>(reliable ? 1 : 0));
    writer.Put(static_cast<uint8_t>(anyRealm ? 1 : 0));
    return writer.Finish(blockLength);
}

bool ReadMessageToRealm(const uint8_t* block, uint32_t length, SGCM_MessageToRealm& out)
{
    if (!IsEnvelope(block, length, SGCM_MessageToRealm::kHeaderSize, EGCM_MESSAGE_TO_REALM))
        return false;
    CEnvelopeReader reader(block, length);
    int32_t n = 0;
    // The && chain reads the fields in order and stops at the first failure. A false result can
    // leave the sender already changed, so out counts only on true.
    return reader.Get(out.m_Sender) && reader.Get(n) && reader.Inner(n, out.m_Inner, out.m_InnerLength);
}

bool ReadClientToRealm(const uint8_t* block, uint32_t length, SGCM_ClientToRealm& out)
{
    if (!IsEnvelope(block, length, SGCM_ClientToRealm::kHeaderSize, EGCM_CLIENT_TO_REALM))
        return false;
    CEnvelopeReader reader(block, length);
    int32_t n = 0;
    if (!reader.Get(out.m_Reliable) || !reader.Get(out.m_Channel) || !reader.Get(n))
        return false;
    if (out.m_Channel != 1)
        out.m_Channel = 0;
    return reader.Inner(n, out.m_Inner, out.m_InnerLength);
}

bool ReadRelayMessage(const uint8_t* block, uint32_t length, SGCM_RelayMessage& out)
{
    if (!IsEnvelope(block, length, SGCM_RelayMessage::kHeaderSize, EGCM_RELAY_MESSAGE))
        return false;
    CEnvelopeReader reader(block, length);
    uint32_t n = 0;
    uint8_t anyRealm = 0;
    // The length comes before the two flags here, and the inner block starts at byte 10. Any
    // nonzero any-realm byte means true, while the reliable byte is kept as it came.
    if (!reader.Get(out.m_Target) || !reader.Get(n) || !reader.Get(out.m_Reliable) || !reader.Get(anyRealm))
        return false;
    out.m_AnyRealm = anyRealm != 0;
    return reader.Inner(n, out.m_Inner, out.m_InnerLength);
}
