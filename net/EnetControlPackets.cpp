/*
 * Builds and checks the fixed-size link and discovery records and moves text in and out of their
 * fields. The builders start from a zeroed array, so padding and text tails need no writes of
 * their own. Both discovery checks share one test of size, kind and magic number.
 */
#include "net/EnetControlPackets.h"

#include "foundation/Utf8Decode.h"
#include "platform/FileSystem.h"

#include <cstring>
#include <string>

namespace enet_packets
{
std::array<uint8_t, kLinkAddressSize> MakeLinkAddress(int32_t clientId, const char* address, int32_t linkPort)
{
    std::array<uint8_t, kLinkAddressSize> packet{};
    PutUInt16(packet.data(), kLinkAddress);
    PutInt32(packet.data() + 4, clientId);
    // The text field spans bytes 8 to 39; at most 29 are copied, so at least three zeros end the
    // text before the port at 40.
    const size_t length = ::strnlen(address, 29);
    std::memcpy(packet.data() + 8, address, length);
    PutInt32(packet.data() + 40, linkPort);
    return packet;
}

std::string ReadLinkAddressText(const uint8_t* packet)
{
    const char* field = reinterpret_cast<const char*>(packet + 8);
    return std::string(field, ::strnlen(field, kLinkAddressTextWidth));
}

std::array<uint8_t, kDiscoveryQuerySize> MakeDiscoveryQuery()
{
    std::array<uint8_t, kDiscoveryQuerySize> query{};
    PutUInt16(query.data(), kDiscoveryQueryKind);
    PutInt32(query.data() + 4, static_cast<int32_t>(kDiscoveryMagic));
    return query;
}

namespace
{
bool IsDiscoveryRecord(const uint8_t* data, size_t length, size_t size, uint16_t kind)
{
    // The length test must come first: it guarantees the eight bytes that the two reads after it
    // touch.
    return length == size && GetUInt16(data) == kind &&
           static_cast<uint32_t>(GetInt32(data + 4)) == kDiscoveryMagic;
}
} // namespace

bool IsDiscoveryQuery(const uint8_t* data, size_t length)
{
    return IsDiscoveryRecord(data, length, kDiscoveryQuerySize, kDiscoveryQueryKind);
}

bool IsDiscoveryAnswer(const uint8_t* data, size_t length)
{
    return IsDiscoveryRecord(data, length, kDiscoveryAnswerSize, kDiscoveryAnswerKind);
}

void PutText(uint8_t* field, size_t maxBytes, const C2String& text)
{
    const std::string utf8 =
        platform::Utf16ToUtf8(std::u16string_view(text.GetBuffer(), static_cast<size_t>(text.GetLength())));
    // When the text is cut, utf8[length] is the first byte left out. With maxBytes 79 and a
    // two-byte character at 78 and 79, byte 79 is a continuation, so 78 bytes are copied.
    size_t length = utf8.size() < maxBytes ? utf8.size() : maxBytes;
    // Never end inside a character: back off over continuation bytes.
    if (length < utf8.size())
        while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80)
            --length;
    // No terminator is written; a reader finds the end of a short text only if the field was
    // zeroed beforehand.
    std::memcpy(field, utf8.data(), length);
}

C2String GetText(const uint8_t* field, size_t width)
{
    std::u16string wide;
    DecodeUtf8(field, width, wide); // stops at the first zero byte
    return C2String::FromUnits(wide.data(), static_cast<int32_t>(wide.size()));
}
} // namespace enet_packets
