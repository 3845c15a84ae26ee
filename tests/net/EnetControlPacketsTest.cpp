/*
 * Pins the byte layout of the control packets, the discovery query and the text fields. Expected
 * bytes are mostly written out by hand, so a mistake shared by the writing and reading helpers
 * still shows.
 */
#include "net/EnetControlPackets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace enet_packets;

namespace
{
std::vector<uint8_t> PacketBytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}
} // namespace

TEST(EnetControlPackets, IdValuePacketsAreLittleEndianWithZeroPadding)
{
    struct Case
    {
        uint16_t id;
        int32_t value;
        std::vector<uint8_t> bytes;
    };
    // Bytes 0-1 hold the id, 2-3 padding, 4-7 the value, low byte first: 27050 is 0x69AA and
    // becomes AA 69 00 00. 65535 shows that a port above 32767 stays positive.
    const Case cases[] = {
        {kAccept, 2, {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}},
        {kLinkPort, 27050, {0x05, 0x00, 0x00, 0x00, 0xAA, 0x69, 0x00, 0x00}},
        {kAddressQuery, 65535, {0x06, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        const auto packet = MakeIdValue(c.id, c.value);
        EXPECT_EQ(PacketBytes(packet.data(), packet.size()), c.bytes) << "packet " << c.id;
    }
}

TEST(EnetControlPackets, LinkAddressPacketLayout)
{
    const auto packet = MakeLinkAddress(3, "127.0.0.1", 27050);
    // 2 bytes of id, 2 of padding, 4 of client id, 32 of address and 4 of port make 44. The zero
    // fill stands for the padding and the unused rest of the address.
    std::vector<uint8_t> expected(44, 0);
    expected[0] = 0x03;                                       // id 3, then 2 bytes of padding
    expected[4] = 0x03;                                       // offset 4: client id 3
    const char address[] = "127.0.0.1";                       // offset 8: char[32], zero-terminated
    for (size_t i = 0; i + 1 < sizeof(address); ++i)
        expected[8 + i] = static_cast<uint8_t>(address[i]);
    expected[40] = 0xAA;                                      // offset 40: link port 27050
    expected[41] = 0x69;
    EXPECT_EQ(PacketBytes(packet.data(), packet.size()), expected);
    EXPECT_EQ(ReadLinkAddressText(packet.data()), "127.0.0.1");

    // An address field without a zero is read within its 32 bytes.
    std::vector<uint8_t> full(44, 'x');
    // The port bytes behind the field are 'x' as well, so reading past it would give a longer
    // text.
    EXPECT_EQ(ReadLinkAddressText(full.data()), std::string(32, 'x'));
}

TEST(EnetControlPackets, DiscoveryRecords)
{
    const auto query = MakeDiscoveryQuery();
    EXPECT_EQ(PacketBytes(query.data(), query.size()),
              (std::vector<uint8_t>{0x04, 0x00, 0x00, 0x00, 0x81, 0x8F, 0xA1, 0xC5}));
    EXPECT_TRUE(IsDiscoveryQuery(query.data(), 8));

    struct Case
    {
        std::vector<uint8_t> bytes;
        bool query;
    };
    // Each row differs from a valid query in one respect. In the last, the kind reads as 0x0104; a
    // check of the low byte alone would accept it.
    const Case cases[] = {
        {{0x04, 0x00, 0x12, 0x34, 0x81, 0x8F, 0xA1, 0xC5}, true},        // padding is not read
        {{0x04, 0x00, 0x00, 0x00, 0x81, 0x8F, 0xA1, 0xC5, 0x00}, false}, // 9 bytes
        {{0x04, 0x00, 0x00, 0x00, 0x81, 0x8F, 0xA1, 0xC4}, false},       // wrong magic
        {{0x02, 0x00, 0x00, 0x00, 0x81, 0x8F, 0xA1, 0xC5}, false},       // an answer's kind
        {{0x04, 0x01, 0x00, 0x00, 0x81, 0x8F, 0xA1, 0xC5}, false},       // kind read as 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDiscoveryQuery(c.bytes.data(), c.bytes.size()), c.query);
}

TEST(EnetControlPackets, TextFieldsAreUtf8CutAtCharacterBoundaries)
{
    uint8_t field[8] = {};
    // "aé€" is 1 + 2 + 3 bytes: a limit of 5 keeps "aé" rather than half of "€".
    PutText(field, 5, C2String(u"a\u00E9\u20AC"));
    // All 8 bytes are compared, so the first two bytes of a split "€" (E2 82) would show up at
    // positions 3 and 4.
    EXPECT_EQ(PacketBytes(field, 8), (std::vector<uint8_t>{'a', 0xC3, 0xA9, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(GetText(field, 8) == u"a\u00E9");

    const uint8_t unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_TRUE(GetText(unterminated, 4) == u"abcd") << "read within the width";
    // 0xC3 opens a two-byte sequence, but the text ends at the zero behind it.
    const uint8_t broken[3] = {'a', 0xC3, 0};
    EXPECT_TRUE(GetText(broken, 3) == u"a\uFFFD") << "an ill-formed sequence reads as a replacement";
}
