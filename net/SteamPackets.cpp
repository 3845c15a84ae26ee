/*
 * Builds the transport's packets and takes received ones apart again, with the kind in the first
 * two bytes. The builders that return arrays start from zeros, so bytes they do not set go out as
 * zero. The readers test the length before the kind and set their outputs after their checks have
 * passed. The address functions turn dotted text into a number and back. Nothing here keeps state
 * between calls.
 */
#include "net/SteamPackets.h"

#include <algorithm>
#include <cstring>

namespace steam_packets
{
std::array<uint8_t, 2> MakeBare(uint16_t kind)
{
    std::array<uint8_t, 2> packet{};
    PutUInt16(packet.data(), kind);
    return packet;
}

std::array<uint8_t, 8> MakeKindValue(uint16_t kind, uint32_t value)
{
    std::array<uint8_t, 8> packet{};
    PutUInt16(packet.data(), kind);
    PutUInt32(packet.data() + 4, value);
    return packet;
}

std::array<uint8_t, kPingSize> MakePing()
{
    std::array<uint8_t, kPingSize> packet{};
    PutUInt16(packet.data(), kPing);
    return packet;
}

std::array<uint8_t, kPongSize> MakePong()
{
    std::array<uint8_t, kPongSize> packet{};
    PutUInt16(packet.data(), kPong);
    return packet;
}

std::array<uint8_t, kTicketSize> MakeTicket(const uint8_t* ticket, uint32_t length)
{
    std::array<uint8_t, kTicketSize> packet{};
    PutUInt16(packet.data(), kTicket);
    // The cut comes before both the copy and the length field, so the field states the bytes
    // really carried: a length of 2000 copies 1024 and states 1024.
    length = std::min<uint32_t>(length, kTicketMaxBytes);
    // With length 0 the ticket pointer is not used, so it may be null then.
    if (length > 0)
        std::memcpy(packet.data() + kTicketBytesOffset, ticket, length);
    PutUInt32(packet.data() + kTicketLengthOffset, length);
    return packet;
}

std::array<uint8_t, kWelcomeSize> MakeWelcome(uint64_t serverId, bool secure, const std::string& nameUtf8)
{
    std::array<uint8_t, kWelcomeSize> packet{};
    PutUInt16(packet.data(), kWelcome);
    PutUInt64(packet.data() + kWelcomeServerIdOffset, serverId);
    packet[kWelcomeSecureOffset] = secure ? 1 : 0;
    // Stopping at 127 leaves the last byte of the 128-byte field zero, which ends the name. If a
    // three-byte character starts at byte 126, byte 127 is a continuation byte, so the length
    // backs off to 126 and the whole character is dropped.
    size_t length = std::min(nameUtf8.size(), kWelcomeNameMax);
    // Never end inside a character: back off over continuation bytes.
    if (length < nameUtf8.size())
        while (length > 0 && (static_cast<uint8_t>(nameUtf8[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(packet.data() + kWelcomeNameOffset, nameUtf8.data(), length);
    return packet;
}

std::array<uint8_t, kLinkInfoSize> MakeLinkInfo(uint32_t clientId, uint64_t steamId)
{
    std::array<uint8_t, kLinkInfoSize> packet{};
    PutUInt16(packet.data(), kLinkInfo);
    PutUInt32(packet.data() + 4, clientId);
    PutUInt64(packet.data() + 8, steamId);
    return packet;
}

void PutFragmentHeader(uint8_t* at, const SFragmentHeader& header)
{
    PutUInt16(at, kFragment);
    // The caller's buffer is not cleared here, so the reserved bytes 2-3 need their own write.
    PutUInt16(at + 2, 0);
    PutUInt32(at + 4, header.messageId);
    PutUInt32(at + 8, static_cast<uint32_t>(header.index));
    PutUInt32(at + 12, static_cast<uint32_t>(header.count));
}

bool ReadFragmentHeader(const uint8_t* data, size_t length, SFragmentHeader& header)
{
    // The length test must come first, since the kind is read from the data. Index and count are
    // handed on as received: 0xFFFFFFFF comes out as -1.
    if (length < kFragmentHeaderSize || GetUInt16(data) != kFragment)
        return false;
    header.messageId = GetUInt32(data + 4);
    header.index = static_cast<int32_t>(GetUInt32(data + 8));
    header.count = static_cast<int32_t>(GetUInt32(data + 12));
    return true;
}

std::array<uint8_t, kAckSize> MakeAck(uint32_t messageId, int32_t index, int32_t channel)
{
    std::array<uint8_t, kAckSize> packet{};
    PutUInt16(packet.data(), kAck);
    PutUInt16(packet.data() + 2, static_cast<uint16_t>(channel));
    PutUInt32(packet.data() + 4, messageId);
    PutUInt32(packet.data() + 8, static_cast<uint32_t>(index));
    return packet;
}

bool ReadTicket(const uint8_t* data, size_t length, const uint8_t*& ticket, uint32_t& ticketLength)
{
    if (length != kTicketSize || GetUInt16(data) != kTicket)
        return false;
    const uint32_t stated = GetUInt32(data + kTicketLengthOffset);
    // The length field must describe bytes the packet holds.
    if (stated < 1 || stated > kTicketMaxBytes)
        return false;
    // The ticket is not copied; the pointer is good only as long as the packet's buffer.
    ticket = data + kTicketBytesOffset;
    ticketLength = stated;
    return true;
}

bool ReadWelcome(const uint8_t* data, size_t length, SWelcome& welcome)
{
    if (length != kWelcomeSize || GetUInt16(data) != kWelcome)
        return false;
    welcome.serverId = GetUInt64(data + kWelcomeServerIdOffset);
    welcome.secure = data[kWelcomeSecureOffset] != 0;
    const char* name = reinterpret_cast<const char*>(data + kWelcomeNameOffset);
    // The bounded length stops at byte 128 of the field even if no zero ends the name.
    welcome.nameUtf8.assign(name, ::strnlen(name, kWelcomeNameWidth));
    return true;
}

namespace
{
// One decimal number 0-max at text; advances text past its digits.
bool ReadNumber(const char*& text, uint32_t max, uint32_t& value)
{
    if (*text < '0' || *text > '9')
        return false;
    uint32_t number = 0;
    int digits = 0;
    while (*text >= '0' && *text <= '9')
    {
        number = number * 10 + static_cast<uint32_t>(*text - '0');
        // The test after each digit stops the number long before 32 bits overflow. The digit limit
        // also bounds leading zeros: with max 255, "00001" gives 1 but "000001" fails at its sixth
        // digit.
        if (++digits > 5 || number > max)
            return false;
        ++text;
    }
    value = number;
    return true;
}
} // namespace

bool ParseDottedAddress(const char* text, uint32_t& address, const char** rest)
{
    if (text == nullptr)
        return false;
    uint32_t result = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0 && *text++ != '.')
            return false;
        uint32_t number = 0;
        if (!ReadNumber(text, 255, number))
            return false;
        result = (result << 8) | number;
    }
    // The outputs are set only once all four parts have parsed, so a failure leaves the caller's
    // values alone.
    address = result;
    if (rest != nullptr)
        *rest = text;
    return true;
}

bool ParseAddressAndPort(const char* text, uint32_t& address, uint16_t& port)
{
    const char* rest = nullptr;
    uint32_t parsed = 0;
    if (!ParseDottedAddress(text, parsed, &rest) || *rest++ != ':')
        return false;
    uint32_t number = 0;
    if (!ReadNumber(rest, 65535, number) || number == 0 || *rest != '\0')
        return false;
    address = parsed;
    port = static_cast<uint16_t>(number);
    return true;
}

std::string FormatDottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}
} // namespace steam_packets
