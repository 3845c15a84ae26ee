#pragma once
// The packets of the Steam transport, its game server and the reliable
// fragment layer, built and read field by field, little-endian. Reserved and
// padding bytes always go out as zero. Every kind here is below 501, so none
// of them is a game message.
#include "foundation/C2String.h"
#include "platform/SteamApi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace steam_packets
{
enum : uint16_t
{
    kWelcome = 1,   // server to client
    kKicked = 2,    // server to client
    kAccepted = 3,  // server to client
    kLinkInfo = 4,  // server to client
    kStopping = 5,  // server to client
    kGreeting = 26, // client to server, and client to client
    kFarewell = 27, // client to server
    kTicket = 28,   // client to server
    kLinkRequest = 29,
    kAck = 30,  // fragment layer
    kPing = 31, // server to client
    kPong = 32, // client to server
    kFragment = 33,
};

inline constexpr size_t kGreetingSize = 2;
inline constexpr size_t kFarewellSize = 2;
inline constexpr size_t kTicketSize = 1032;
inline constexpr size_t kTicketBytesOffset = 2;
inline constexpr size_t kTicketMaxBytes = 1024;
inline constexpr size_t kTicketLengthOffset = 1028;
inline constexpr size_t kLinkRequestSize = 8;
inline constexpr size_t kPongSize = 4;
inline constexpr size_t kPingSize = 4;
inline constexpr size_t kWelcomeSize = 152;
inline constexpr size_t kWelcomeServerIdOffset = 8;
inline constexpr size_t kWelcomeSecureOffset = 16;
inline constexpr size_t kWelcomeNameOffset = 17;
inline constexpr size_t kWelcomeNameWidth = 128;
inline constexpr size_t kWelcomeNameMax = 127;
inline constexpr size_t kKickedSize = 2;
inline constexpr size_t kAcceptedSize = 8;
inline constexpr size_t kLinkInfoSize = 16;
inline constexpr size_t kStoppingSize = 2;

// The fragment layer.
inline constexpr size_t kFragmentHeaderSize = 16;
inline constexpr size_t kFragmentPayloadMax = 1008;
inline constexpr size_t kFragmentPacketMax = kFragmentHeaderSize + kFragmentPayloadMax;
inline constexpr size_t kAckSize = 12;
// A 1 MiB message in 1008-byte fragments: the most fragments a message may have.
inline constexpr int32_t kFragmentCountMax = 1041;

inline void PutUInt16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
inline void PutUInt32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void PutUInt64(uint8_t* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint16_t GetUInt16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
inline uint32_t GetUInt32(const uint8_t* at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}
inline uint64_t GetUInt64(const uint8_t* at)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}
// The kind of a packet of at least two bytes.
inline uint16_t KindOf(const uint8_t* data, size_t length)
{
    return length >= 2 ? GetUInt16(data) : uint16_t{0xFFFF};
}

// A packet that is only its kind (greeting, farewell, kicked, stopping).
std::array<uint8_t, 2> MakeBare(uint16_t kind);
// Kind, two zero bytes, one 32-bit value: accepted, link request, ping, pong.
std::array<uint8_t, 8> MakeKindValue(uint16_t kind, uint32_t value);
std::array<uint8_t, kPingSize> MakePing();
std::array<uint8_t, kPongSize> MakePong();
// The ticket packet; a ticket longer than 1024 bytes is cut to 1024.
std::array<uint8_t, kTicketSize> MakeTicket(const uint8_t* ticket, uint32_t length);
// The welcome: the name goes as UTF-8, cut to 127 bytes at a character boundary.
std::array<uint8_t, kWelcomeSize> MakeWelcome(uint64_t serverId, bool secure, const std::string& nameUtf8);
std::array<uint8_t, kLinkInfoSize> MakeLinkInfo(uint32_t clientId, uint64_t steamId);

struct SFragmentHeader
{
    uint32_t messageId = 0;
    int32_t index = 0;
    int32_t count = 0;
};
void PutFragmentHeader(uint8_t* at, const SFragmentHeader& header);
// False when the packet is not a fragment of at least a header's length.
bool ReadFragmentHeader(const uint8_t* data, size_t length, SFragmentHeader& header);
// The acknowledgement carries the fragment's channel in its bytes 2-3.
std::array<uint8_t, kAckSize> MakeAck(uint32_t messageId, int32_t index, int32_t channel);

// The ticket's bytes, when the packet is a ticket whose length field lies in 1-1024.
bool ReadTicket(const uint8_t* data, size_t length, const uint8_t*& ticket, uint32_t& ticketLength);
// The welcome's fields; the name ends at its zero or at the field's end.
struct SWelcome
{
    uint64_t serverId = 0;
    bool secure = false;
    std::string nameUtf8;
};
bool ReadWelcome(const uint8_t* data, size_t length, SWelcome& welcome);

// "a.b.c.d" (each 0-255) at the start of a text, as one number with a in the
// top byte; the rest of the text is not looked at.
bool ParseDottedAddress(const char* text, uint32_t& address, const char** rest = nullptr);
// "a.b.c.d:port" as a whole (port 1-65535).
bool ParseAddressAndPort(const char* text, uint32_t& address, uint16_t& port);
std::string FormatDottedAddress(uint32_t address);
} // namespace steam_packets
