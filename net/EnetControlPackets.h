#pragma once
// The LAN transport's own packets (ids 0-8) and the discovery records, built
// and read field by field, little-endian, padding zeroed. Every game message
// has an id of 501 or more, so these never reach the game logic.
#include "foundation/C2String.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace enet_packets
{
enum : uint16_t
{
    kAccept = 0,       // server to client: the receiver's id; client to client: the sender's id
    kKick = 1,         // server to client: kicked; client to client: link closed
    kLinkAddress = 3,  // server to client: where another client takes direct links
    kIgnored = 4,      // client to server
    kLinkPort = 5,     // client to server: the sender's link port
    kAddressQuery = 6, // client to server: the address of another client, please
    kPing = 7,         // server to client
    kPong = 8,         // client to server
    kControlIdCount = 9,
};

inline constexpr size_t kAcceptSize = 8;
inline constexpr size_t kLinkAddressSize = 44;
inline constexpr size_t kLinkAddressTextWidth = 32;
inline constexpr size_t kLinkPortSize = 8;
inline constexpr size_t kAddressQuerySize = 8;
inline constexpr size_t kPingSize = 4;
inline constexpr size_t kPongSize = 2;
inline constexpr size_t kKickSize = 2;

inline void PutUInt16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
inline void PutInt32(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}
inline uint16_t GetUInt16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
inline int32_t GetInt32(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Id, two bytes of zero padding, one int32: packets 0, 5 and 6.
inline std::array<uint8_t, 8> MakeIdValue(uint16_t id, int32_t value)
{
    std::array<uint8_t, 8> packet{};
    PutUInt16(packet.data(), id);
    PutInt32(packet.data() + 4, value);
    return packet;
}

// Packet 3: the client id, its dotted address (at most 29 characters, zero
// terminated) and its link port.
std::array<uint8_t, kLinkAddressSize> MakeLinkAddress(int32_t clientId, const char* address, int32_t linkPort);
// The address text of a packet 3, read within its field.
std::string ReadLinkAddressText(const uint8_t* packet);

// Discovery (UDP): an 8-byte query and a 484-byte answer.
inline constexpr uint32_t kDiscoveryMagic = 0xC5A18F81;
inline constexpr uint16_t kDiscoveryQueryKind = 4;
inline constexpr uint16_t kDiscoveryAnswerKind = 2;
inline constexpr size_t kDiscoveryQuerySize = 8;
inline constexpr size_t kDiscoveryAnswerSize = 484;
inline constexpr size_t kAnswerNameOffset = 8, kAnswerNameWidth = 256, kAnswerNameMax = 127;
inline constexpr size_t kAnswerMapOffset = 264, kAnswerMapWidth = 80, kAnswerMapMax = 79;
inline constexpr size_t kAnswerPlayersOffset = 344;
inline constexpr size_t kAnswerMaxPlayersOffset = 348;
inline constexpr size_t kAnswerPortOffset = 352;
inline constexpr size_t kAnswerSettingsOffset = 356, kAnswerSettingsWidth = 128, kAnswerSettingsMax = 79;

std::array<uint8_t, kDiscoveryQuerySize> MakeDiscoveryQuery();
bool IsDiscoveryQuery(const uint8_t* data, size_t length);
bool IsDiscoveryAnswer(const uint8_t* data, size_t length);

// Text fields travel as UTF-8, cut at a character boundary to fit, and are
// read up to their first zero or their width.
void PutText(uint8_t* field, size_t maxBytes, const C2String& text);
C2String GetText(const uint8_t* field, size_t width);
} // namespace enet_packets
