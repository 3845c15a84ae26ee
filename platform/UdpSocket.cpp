/*
 * Wraps one non-blocking IPv4 UDP descriptor, lists the machine's active IPv4 interfaces and
 * converts addresses to and from dotted text. Callers hold addresses and ports in host order; they
 * are swapped to network order in MakeSocketAddress on the way out and swapped back wherever the
 * system returns them. A descriptor of -1 means closed, and the socket methods test for it before
 * using the descriptor.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{
namespace
{
sockaddr_in MakeSocketAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}
} // namespace

bool UdpSocket::Open(uint32_t address, uint16_t port, bool broadcast, bool reuseAddress)
{
    // Opening again first releases the earlier descriptor, which would otherwise leak when m_fd is
    // overwritten.
    Close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0)
        return false;
    const int on = 1;
    bool ok = true;
    if (broadcast)
        ok = ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0;
    // Both options are set before bind, since address reuse is taken into account when the port is
    // bound.
    if (ok && reuseAddress)
        ok = ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0;
    const sockaddr_in local = MakeSocketAddress(address, port);
    if (ok)
        ok = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
    if (!ok)
        Close();
    return ok;
}

void UdpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The reset makes a repeated Close harmless, including the one from the destructor.
    m_fd = -1;
}

uint16_t UdpSocket::GetLocalPort() const
{
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    // After Open with port 0 this gives the port the system picked; 0 here means no socket or a
    // failed query.
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int UdpSocket::SendTo(const uint8_t* data, size_t length, uint32_t address, uint16_t port)
{
    if (m_fd < 0)
        return -1;
    const sockaddr_in target = MakeSocketAddress(address, port);
    const ssize_t sent =
        ::sendto(m_fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    // A full send buffer also gives -1, as the socket does not block.
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int UdpSocket::ReceiveFrom(uint8_t* buffer, size_t size, uint32_t& address, uint16_t& port)
{
    if (m_fd < 0)
        return -2;
    sockaddr_in sender{};
    socklen_t senderSize = sizeof(sender);
    const ssize_t read = ::recvfrom(m_fd, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &senderSize);
    // address and port are written only when a datagram was read. One longer than size is cut to
    // size and its remainder is lost.
    if (read < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : -2;
    address = ntohl(sender.sin_addr.s_addr);
    port = ntohs(sender.sin_port);
    return static_cast<int>(read);
}

std::vector<SIPv4Interface> ListIPv4Interfaces()
{
    std::vector<SIPv4Interface> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return result;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        // An entry may carry no address at all, so the null test must precede the family test. An
        // interface with several IPv4 addresses yields one item for each.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        SIPv4Interface item{};
        item.address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        // Without a netmask a 24-bit one is assumed, so 0xC0A80114 gets the broadcast 0xC0A801FF.
        item.netmask = entry->ifa_netmask != nullptr
                           ? ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr)
                           : 0xFFFFFF00u;
        item.broadcast = DirectedBroadcast(item.address, item.netmask);
        result.push_back(item);
    }
    ::freeifaddrs(list);
    return result;
}

bool ParseIPv4(const char* text, uint32_t& address)
{
    if (text == nullptr)
        return false;
    if (std::strcmp(text, "localhost") == 0)
    {
        address = 0x7F000001;
        return true;
    }
    uint32_t result = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0)
        {
            if (*p != '.')
                return false;
            ++p;
        }
        if (*p < '0' || *p > '9')
            return false;
        uint32_t value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9')
        {
            value = value * 10 + static_cast<uint32_t>(*p - '0');
            // At most three digits are taken, so value cannot overflow: "256" and "0001" are both
            // refused. Leading zeros do not mean octal, and "010" is 10.
            if (++digits > 3 || value > 255)
                return false;
            ++p;
        }
        result = (result << 8) | value;
    }
    if (*p != '\0')
        return false;
    // Stored only after the whole text has passed, so a refused text leaves the caller's address
    // unchanged.
    address = result;
    return true;
}

std::string FormatIPv4(uint32_t address)
{
    // Four three-digit parts, three dots and the terminator fill exactly 16 characters.
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                  address & 0xFF);
    return text;
}

uint32_t HostToNetworkOrder(uint32_t value)
{
    return htonl(value);
}

uint32_t NetworkToHostOrder(uint32_t value)
{
    return ntohl(value);
}
} // namespace platform
