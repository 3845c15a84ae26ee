#pragma once
// ENet for the LAN transport: the library's start and end, and a small handle
// layer over hosts, peers and packets so that nothing outside this file needs
// ENet's header. The layer owns ENet's packets: a packet the library refuses
// to send is destroyed here, and a received one when its event is released.
//
// The peers give up a copy that leaves a reliable packet unanswered for a few
// seconds, and a live copy's frame loop may stand still longer than that in
// one long step (a level load, a save). So a keeper thread services every host
// the game has not serviced for kEnetQuietBeforeKeepingMs: it keeps acks and
// pings flowing and holds each event it takes, in order, for the game's next
// EnetService. A host left unserviced beyond kEnetLongestKeptGapMs is no
// longer kept: a game thread that hangs is given up as a dead copy is. Every
// call of the layer takes one lock, so the game may call from its long step.
// A peer whose disconnect the keeper holds is gone for the game's calls (a
// send fails, a reset does nothing) until the game takes that event, since
// ENet may already have given its slot to a new connection.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{
// enet_initialize; false when the library cannot start. Each successful start
// is matched by one DeinitializeEnet.
bool InitializeEnet();
// enet_deinitialize.
void DeinitializeEnet();

inline constexpr uint32_t kEnetQuietBeforeKeepingMs = 250;
inline constexpr uint32_t kEnetLongestKeptGapMs = 120000;
// What the keeper holds per host at most (packet bytes and a share per
// event); a host that floods past it is read no more until the game services it.
inline constexpr size_t kEnetMostKeptBytes = size_t{32} << 20;

// The longest gap the keeper covers, for tests that see a hung copy given up
// without waiting two minutes; returns the one before.
uint32_t EnetSetLongestKeptGap(uint32_t ms);

// Opaque: ENet's own host and peer, never dereferenced outside the layer.
struct EnetHost;
struct EnetPeer;

// A host on every local address at the port, or unbound (bind false: the
// system picks the port, and nobody can connect to it). Null on failure.
EnetHost* EnetCreateHost(bool bind, uint16_t port, size_t peerCount, size_t channelCount);
void EnetDestroyHost(EnetHost* host);
// Starts a connection to a dotted IPv4 address ("localhost" is 127.0.0.1);
// names are not resolved here, so the game thread never waits for a name
// lookup (HostNameLookup.h resolves them on a thread of their own). Null when
// the address does not parse or no peer is free.
EnetPeer* EnetConnect(EnetHost* host, const char* address, uint16_t port, size_t channelCount, uint32_t data);
// The same to an IPv4 address in host order.
EnetPeer* EnetConnectIPv4(EnetHost* host, uint32_t address, uint16_t port, size_t channelCount, uint32_t data);
// Sends what is queued without servicing the host.
void EnetFlush(EnetHost* host);

enum class EnetEventType
{
    None,
    Connect,
    Disconnect,
    Receive,
};

// One event of EnetService. A received packet belongs to the event and is
// destroyed with it, so its bytes live as long as the event.
class EnetEvent
{
public:
    EnetEvent() = default;
    EnetEvent(const EnetEvent&) = delete;
    EnetEvent& operator=(const EnetEvent&) = delete;
    ~EnetEvent() { Release(); }
    void Release();

    EnetEventType type = EnetEventType::None;
    EnetPeer* peer = nullptr;
    uint32_t data = 0; // the connect or disconnect data
    uint8_t channel = 0;
    const uint8_t* bytes = nullptr;
    size_t length = 0;

private:
    friend int EnetService(EnetHost*, EnetEvent&, uint32_t);
    void* m_packet = nullptr;
};

// enet_host_service: 1 with an event, 0 without one within the time-out,
// negative on failure. The event's earlier packet is released first.
int EnetService(EnetHost* host, EnetEvent& event, uint32_t timeoutMs);

// Reliable, or unsequenced; false when the library refuses (the packet is
// destroyed then).
bool EnetSend(EnetPeer* peer, uint8_t channel, const uint8_t* data, size_t length, bool reliable);
void EnetDisconnect(EnetPeer* peer, uint32_t data);
void EnetReset(EnetPeer* peer);
void EnetSetTimeout(EnetPeer* peer, uint32_t limit, uint32_t minimumMs, uint32_t maximumMs);
// The settings EnetSetTimeout gave the peer (ENet's defaults before that); false for no peer.
bool EnetGetTimeout(const EnetPeer* peer, uint32_t& limit, uint32_t& minimumMs, uint32_t& maximumMs);
// The peer's IPv4 address as dotted text and its port.
std::string EnetPeerAddress(const EnetPeer* peer);
uint16_t EnetPeerPort(const EnetPeer* peer);
} // namespace platform
