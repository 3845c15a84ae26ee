#include "platform/EnetLibrary.h"

#include "platform/UdpSocket.h"

#include <enet/enet.h>

namespace platform
{
namespace
{
ENetHost* Host(EnetHost* host)
{
    return reinterpret_cast<ENetHost*>(host);
}
ENetPeer* Peer(EnetPeer* peer)
{
    return reinterpret_cast<ENetPeer*>(peer);
}
const ENetPeer* Peer(const EnetPeer* peer)
{
    return reinterpret_cast<const ENetPeer*>(peer);
}
} // namespace

bool InitializeEnet()
{
    return enet_initialize() == 0;
}

void DeinitializeEnet()
{
    enet_deinitialize();
}

EnetHost* EnetCreateHost(bool bind, uint16_t port, size_t peerCount, size_t channelCount)
{
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    return reinterpret_cast<EnetHost*>(enet_host_create(bind ? &address : nullptr, peerCount, channelCount, 0, 0));
}

void EnetDestroyHost(EnetHost* host)
{
    if (host != nullptr)
        enet_host_destroy(Host(host));
}

EnetPeer* EnetConnect(EnetHost* host, const char* address, uint16_t port, size_t channelCount, uint32_t data)
{
    uint32_t ip = 0;
    if (address == nullptr || !ParseIPv4(address, ip))
        return nullptr;
    return EnetConnectIPv4(host, ip, port, channelCount, data);
}

EnetPeer* EnetConnectIPv4(EnetHost* host, uint32_t address, uint16_t port, size_t channelCount, uint32_t data)
{
    if (host == nullptr)
        return nullptr;
    ENetAddress target{};
    target.host = HostToNetworkOrder(address);
    target.port = port;
    return reinterpret_cast<EnetPeer*>(enet_host_connect(Host(host), &target, channelCount, data));
}

void EnetFlush(EnetHost* host)
{
    if (host != nullptr)
        enet_host_flush(Host(host));
}

void EnetEvent::Release()
{
    if (m_packet != nullptr)
        enet_packet_destroy(static_cast<ENetPacket*>(m_packet));
    m_packet = nullptr;
    type = EnetEventType::None;
    peer = nullptr;
    data = 0;
    channel = 0;
    bytes = nullptr;
    length = 0;
}

int EnetService(EnetHost* host, EnetEvent& event, uint32_t timeoutMs)
{
    event.Release();
    if (host == nullptr)
        return -1;
    ENetEvent raw{};
    const int result = enet_host_service(Host(host), &raw, timeoutMs);
    if (result <= 0)
        return result;
    event.peer = reinterpret_cast<EnetPeer*>(raw.peer);
    event.data = raw.data;
    event.channel = raw.channelID;
    switch (raw.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        event.type = EnetEventType::Connect;
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        event.type = EnetEventType::Disconnect;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        event.type = EnetEventType::Receive;
        event.m_packet = raw.packet;
        event.bytes = raw.packet->data;
        event.length = raw.packet->dataLength;
        break;
    default:
        event.type = EnetEventType::None;
        break;
    }
    return result;
}

bool EnetSend(EnetPeer* peer, uint8_t channel, const uint8_t* data, size_t length, bool reliable)
{
    if (peer == nullptr)
        return false;
    ENetPacket* packet =
        enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(Peer(peer), channel, packet) != 0)
    {
        // A refused packet is still ours; a packet the peer queued is ENet's.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetDisconnect(EnetPeer* peer, uint32_t data)
{
    if (peer != nullptr)
        enet_peer_disconnect(Peer(peer), data);
}

void EnetReset(EnetPeer* peer)
{
    if (peer != nullptr)
        enet_peer_reset(Peer(peer));
}

void EnetSetTimeout(EnetPeer* peer, uint32_t limit, uint32_t minimumMs, uint32_t maximumMs)
{
    if (peer != nullptr)
        enet_peer_timeout(Peer(peer), limit, minimumMs, maximumMs);
}

bool EnetGetTimeout(const EnetPeer* peer, uint32_t& limit, uint32_t& minimumMs, uint32_t& maximumMs)
{
    if (peer == nullptr)
        return false;
    limit = Peer(peer)->timeoutLimit;
    minimumMs = Peer(peer)->timeoutMinimum;
    maximumMs = Peer(peer)->timeoutMaximum;
    return true;
}

std::string EnetPeerAddress(const EnetPeer* peer)
{
    if (peer == nullptr)
        return {};
    return FormatIPv4(NetworkToHostOrder(Peer(peer)->address.host));
}

uint16_t EnetPeerPort(const EnetPeer* peer)
{
    return peer != nullptr ? Peer(peer)->address.port : 0;
}
} // namespace platform
