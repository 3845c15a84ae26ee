#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

TEST(UdpSocket, ParsesDottedAddressesOnly)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint32_t address;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},   {"192.168.1.20", true, 0xC0A80114}, {"localhost", true, 0x7F000001},
        {"255.255.255.255", true, ~0u},    {"1.2.3", false, 0},                {"1.2.3.4.5", false, 0},
        {"256.1.1.1", false, 0},           {"1.2.3.4 ", false, 0},             {"a.b.c.d", false, 0},
        {"", false, 0},                    {"0001.2.3.4", false, 0},           {"example.org", false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t address = 0;
        EXPECT_EQ(platform::ParseIPv4(c.text, address), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(address, c.address) << c.text;
            if (std::string(c.text) != "localhost")
            {
                EXPECT_EQ(platform::FormatIPv4(address), c.text);
            }
        }
    }
}

TEST(UdpSocket, DatagramsOnLoopback)
{
    platform::UdpSocket a;
    platform::UdpSocket b;
    // Port 0 lets the system choose a free port, so the test cannot clash with one in use;
    // GetLocalPort tells which it was.
    ASSERT_TRUE(a.Open(0x7F000001, 0, false, false));
    ASSERT_TRUE(b.Open(0x7F000001, 0, false, false));
    uint8_t buffer[16];
    uint32_t address = 0;
    uint16_t port = 0;
    EXPECT_EQ(b.ReceiveFrom(buffer, sizeof(buffer), address, port), -1) << "nothing waits: no blocking";
    const uint8_t data[] = {1, 2, 3};
    ASSERT_EQ(a.SendTo(data, sizeof(data), 0x7F000001, b.GetLocalPort()), 3);
    int read = -1;
    // A receive returns at once with -1 while nothing has arrived, so it is repeated, at most 100
    // times.
    for (int i = 0; i < 100 && read < 0; ++i)
        read = b.ReceiveFrom(buffer, sizeof(buffer), address, port);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(address, 0x7F000001u);
    EXPECT_EQ(port, a.GetLocalPort());
    EXPECT_FALSE(platform::ListIPv4Interfaces().empty()) << "the loopback at least";
}
