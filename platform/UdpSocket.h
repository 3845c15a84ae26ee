#pragma once
// Non-blocking IPv4 UDP for the LAN game discovery, and what it needs to know
// of the machine's addresses. Addresses are 32-bit numbers in host order
// (192.168.1.20 is 0xC0A80114).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class UdpSocket
{
public:
    UdpSocket() = default;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket() { Close(); }

    // A non-blocking socket bound to the address and port (port 0: the system
    // picks one); false, with no socket, when any step fails.
    bool Open(uint32_t address, uint16_t port, bool broadcast, bool reuseAddress);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    uint16_t GetLocalPort() const;

    // Bytes sent, or -1.
    int SendTo(const uint8_t* data, size_t length, uint32_t address, uint16_t port);
    // Bytes read (0 is an empty datagram), -1 when nothing waits, -2 on an error.
    int ReceiveFrom(uint8_t* buffer, size_t size, uint32_t& address, uint16_t& port);

private:
    int m_fd = -1;
};

struct SIPv4Interface
{
    uint32_t address;
    uint32_t netmask;
    uint32_t broadcast; // the directed broadcast of the interface's subnet
};
// The IPv4 interfaces that are up, loopback included.
std::vector<SIPv4Interface> ListIPv4Interfaces();

inline constexpr uint32_t kLoopbackBroadcast = 0x7FFFFFFF; // 127.255.255.255
// The directed broadcast of an address under a netmask.
constexpr uint32_t DirectedBroadcast(uint32_t address, uint32_t netmask)
{
    return (address & netmask) | ~netmask;
}
// 127/8.
constexpr bool IsLoopbackAddress(uint32_t a)
{
    return (a >> 24) == 127;
}
// 10/8, 172.16/12, 192.168/16.
constexpr bool IsPrivateAddress(uint32_t a)
{
    return (a >> 24) == 10 || (a >> 20) == 0xAC1 || (a >> 16) == 0xC0A8;
}
// 169.254/16.
constexpr bool IsLinkLocalAddress(uint32_t a)
{
    return (a >> 16) == 0xA9FE;
}

// Four decimal parts of 0-255 and nothing else, or "localhost".
bool ParseIPv4(const char* text, uint32_t& address);
std::string FormatIPv4(uint32_t address);
uint32_t HostToNetworkOrder(uint32_t value);
uint32_t NetworkToHostOrder(uint32_t value);
} // namespace platform
