/*
 * Wraps ENet behind opaque handles and keeps connections alive while the game is too busy to call
 * EnetService. A detached keeper thread then services the quiet hosts and queues their events;
 * later EnetService calls hand these out before asking ENet for new ones. One mutex in SKeeper
 * guards the host table, the queues and the ENet calls on hosts and peers. Because the keeper can
 * learn of a disconnect before the game does, such peers are marked gone and calls that would act
 * on them are refused.
 */
#include "platform/EnetLibrary.h"

#include "platform/UdpSocket.h"

#include <enet/enet.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform
{
namespace
{
// The public handles are ENet's own pointers under another type, so no lookup table is needed.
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

using KeeperClock = std::chrono::steady_clock;
constexpr auto kKeeperInterval = std::chrono::milliseconds(100);
// A held event's share of the bound beside its packet's bytes.
constexpr size_t kKeptEventCost = sizeof(ENetEvent) + 64;

// Has to give the same figure when an event is queued and when it leaves, so it is called while
// the packet still exists.
size_t KeptCost(const ENetEvent& raw)
{
    return kKeptEventCost + (raw.packet != nullptr ? raw.packet->dataLength : 0);
}

// The hosts, what the keeper took from them, and the lock every call takes.
// Never destroyed: a host may still be destroyed by another static's end.
struct SKeeper
{
    struct SHost
    {
        // Set by the game's calls and not by the keeper, whose own servicing would otherwise hide
        // how long the game has been silent.
        KeeperClock::time_point lastServiced;
        std::deque<ENetEvent> taken;
        size_t takenCost = 0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::unordered_map<ENetHost*, SHost> hosts;
    // Peers whose disconnect the keeper took: ENet may give the slot to a new
    // connection before the game hears of it, so for the game's calls the peer
    // is gone until the game takes its next connect (or makes it anew).
    std::unordered_set<const ENetPeer*> gone;
    // Read and written with the lock held, so a process has at most one keeper thread.
    bool running = false;
    KeeperClock::duration longestGap = std::chrono::milliseconds(kEnetLongestKeptGapMs);

    bool IsGone(const ENetPeer* peer) const { return gone.count(peer) != 0; }
    // The game takes an event: a connect makes its peer the game's again,
    // unless that connection's own end waits behind it.
    void Told(const ENetEvent& raw, const SHost* kept)
    {
        if (raw.type != ENET_EVENT_TYPE_CONNECT)
            return;
        // The event has already left the queue, so this scan sees only later ones. With a connect
        // and a disconnect queued for one peer, taking the connect leaves the peer gone, as ENet
        // has already ended that connection.
        if (kept != nullptr)
            for (const ENetEvent& later : kept->taken)
                if (later.peer == raw.peer && later.type == ENET_EVENT_TYPE_DISCONNECT)
                    return;
        gone.erase(raw.peer);
    }
    // Forgets a held event without handing it on.
    void Drop(SHost& kept, std::deque<ENetEvent>::iterator it)
    {
        // The cost is read before the packet is destroyed, and the clamp keeps the unsigned total
        // from wrapping below zero.
        kept.takenCost -= std::min(kept.takenCost, KeptCost(*it));
        if (it->packet != nullptr)
            enet_packet_destroy(it->packet);
        kept.taken.erase(it);
    }

    // With the lock held: the keeper runs while there are hosts.
    void EnsureRunning()
    {
        if (running || hosts.empty())
            return;
        running = true;
        // The new thread first waits for the lock its starter holds. Detaching it is possible
        // because this object is never destroyed.
        std::thread([this] { Run(); }).detach();
    }

    void Run()
    {
        std::unique_lock lock(mutex);
        while (!hosts.empty())
        {
            // The lock is released during the wait, which lets the game's calls in. An early wake
            // does no harm: the hosts are just looked at sooner.
            wake.wait_for(lock, kKeeperInterval);
            const auto now = KeeperClock::now();
            for (auto& [host, kept] : hosts)
            {
                const auto gap = now - kept.lastServiced;
                // Below the first limit the game still services the host itself; beyond longestGap
                // the host is left alone, so a hung game can time out at the other end.
                if (gap < std::chrono::milliseconds(kEnetQuietBeforeKeepingMs) || gap > longestGap)
                    continue;
                // The bound is tested before an event is taken, so the last one may exceed it. A
                // full host is not serviced here again until the game takes events.
                while (kept.takenCost < kEnetMostKeptBytes)
                {
                    ENetEvent raw{};
                    // A zero timeout never waits with the lock held. No event and an error both
                    // end this host's turn.
                    if (enet_host_service(host, &raw, 0) <= 0)
                        break;
                    if (raw.type == ENET_EVENT_TYPE_NONE)
                        continue;
                    if (raw.type == ENET_EVENT_TYPE_DISCONNECT)
                        gone.insert(raw.peer);
                    kept.takenCost += KeptCost(raw);
                    kept.taken.push_back(raw);
                }
            }
        }
        // Cleared under the same lock that saw the table empty, so a host created next starts a
        // new thread.
        running = false;
    }
};

SKeeper& Keeper()
{
    // Fork handlers are registered once, with the object. Holding the mutex across fork gives the
    // child tables that no other thread was changing; parent and child then each unlock their
    // copy.
    static SKeeper* keeper = [] {
        auto* made = new SKeeper;
        // A child of fork has no keeper thread: the next call starts one.
        pthread_atfork([] { Keeper().mutex.lock(); }, [] { Keeper().mutex.unlock(); },
                       [] {
                           SKeeper& child = Keeper();
                           child.running = false;
                           child.mutex.unlock();
                       });
        return made;
    }();
    return *keeper;
}
} // namespace

// Returns the previous bound so that a caller can restore it. A value below
// kEnetQuietBeforeKeepingMs stops the keeper from taking events, since no gap passes both tests.
uint32_t EnetSetLongestKeptGap(uint32_t ms)
{
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(keeper.longestGap).count();
    keeper.longestGap = std::chrono::milliseconds(ms);
    return static_cast<uint32_t>(before);
}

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
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    // Without bind the port is ignored and ENet picks a local one. The two zeros set no bandwidth
    // limits.
    ENetHost* host = enet_host_create(bind ? &address : nullptr, peerCount, channelCount, 0, 0);
    if (host == nullptr)
        return nullptr;
    // Starting the clock now keeps a new host from looking neglected.
    keeper.hosts[host].lastServiced = KeeperClock::now();
    keeper.EnsureRunning();
    return reinterpret_cast<EnetHost*>(host);
}

void EnetDestroyHost(EnetHost* host)
{
    if (host == nullptr)
        return;
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    if (auto found = keeper.hosts.find(Host(host)); found != keeper.hosts.end())
    {
        // Queued events still own their packets, which Drop frees.
        while (!found->second.taken.empty())
            keeper.Drop(found->second, found->second.taken.begin());
        keeper.hosts.erase(found);
        if (keeper.hosts.empty())
            keeper.wake.notify_all(); // the keeper ends at once
    }
    // Must precede enet_host_destroy: the peers live in the host's memory and are read here.
    for (auto it = keeper.gone.begin(); it != keeper.gone.end();)
        it = (*it)->host == Host(host) ? keeper.gone.erase(it) : std::next(it);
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
    // ENet wants the address in network order but the port in host order.
    target.host = HostToNetworkOrder(address);
    target.port = port;
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    ENetPeer* peer = enet_host_connect(Host(host), &target, channelCount, data);
    // ENet may reuse a slot still marked gone; the new connection is the game's at once. A null
    // peer erases nothing.
    keeper.gone.erase(peer);
    return reinterpret_cast<EnetPeer*>(peer);
}

void EnetFlush(EnetHost* host)
{
    if (host == nullptr)
        return;
    std::lock_guard lock(Keeper().mutex);
    enet_host_flush(Host(host));
}

// Bytes points into the packet, so it is invalid afterwards. Clearing the packet pointer makes a
// second call harmless.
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
    // Reusing one event in a loop frees the previous packet here, so its bytes must be used or
    // copied before the next call.
    event.Release();
    if (host == nullptr)
        return -1;
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    ENetEvent raw{};
    int result = 0;
    auto found = keeper.hosts.find(Host(host));
    if (found != keeper.hosts.end())
        found->second.lastServiced = KeeperClock::now();
    // What the keeper took comes first, in the order it came.
    if (found != keeper.hosts.end() && !found->second.taken.empty())
    {
        SKeeper::SHost& kept = found->second;
        raw = kept.taken.front();
        kept.taken.pop_front();
        kept.takenCost -= std::min(kept.takenCost, KeptCost(raw));
        keeper.Told(raw, &kept);
        result = 1;
    }
    else
    {
        keeper.EnsureRunning();
        // The timeout applies only when nothing is queued; a held event returns immediately.
        result = enet_host_service(Host(host), &raw, timeoutMs);
        if (result > 0)
            keeper.Told(raw, nullptr);
    }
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
        // The event now owns the packet and Release destroys it.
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
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    if (keeper.IsGone(Peer(peer)))
        return false;
    // ENet copies the data, so the caller may reuse its buffer on return. Packets that are not
    // reliable may also arrive out of order.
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
    if (peer == nullptr)
        return;
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    if (!keeper.IsGone(Peer(peer)))
        enet_peer_disconnect(Peer(peer), data);
}

// Cuts the connection at once, and ENet reports no event for it. A peer marked gone is left alone
// because its slot may already serve another connection.
void EnetReset(EnetPeer* peer)
{
    if (peer == nullptr)
        return;
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    if (keeper.IsGone(Peer(peer)))
        return;
    // What the keeper took from this connection goes with it.
    if (auto found = keeper.hosts.find(Peer(peer)->host); found != keeper.hosts.end())
    {
        auto& taken = found->second.taken;
        for (auto it = taken.begin(); it != taken.end();)
        {
            if (it->peer != Peer(peer))
            {
                ++it;
                continue;
            }
            // Erasing from a deque invalidates iterators, so the position is kept as an index:
            // after dropping entry 2, the loop goes on with the former entry 3.
            const auto at = it - taken.begin();
            keeper.Drop(found->second, it);
            it = taken.begin() + at;
        }
    }
    enet_peer_reset(Peer(peer));
}

// ENet replaces a zero argument with its own default.
void EnetSetTimeout(EnetPeer* peer, uint32_t limit, uint32_t minimumMs, uint32_t maximumMs)
{
    if (peer == nullptr)
        return;
    SKeeper& keeper = Keeper();
    std::lock_guard lock(keeper.mutex);
    if (!keeper.IsGone(Peer(peer)))
        enet_peer_timeout(Peer(peer), limit, minimumMs, maximumMs);
}

bool EnetGetTimeout(const EnetPeer* peer, uint32_t& limit, uint32_t& minimumMs, uint32_t& maximumMs)
{
    if (peer == nullptr)
        return false;
    // One lock covers the three reads, so they belong together. A null peer leaves the outputs
    // untouched.
    std::lock_guard lock(Keeper().mutex);
    limit = Peer(peer)->timeoutLimit;
    minimumMs = Peer(peer)->timeoutMinimum;
    maximumMs = Peer(peer)->timeoutMaximum;
    return true;
}

std::string EnetPeerAddress(const EnetPeer* peer)
{
    if (peer == nullptr)
        return {};
    std::lock_guard lock(Keeper().mutex);
    // ENet stores the address in network order, hence the conversion before formatting.
    return FormatIPv4(NetworkToHostOrder(Peer(peer)->address.host));
}

uint16_t EnetPeerPort(const EnetPeer* peer)
{
    if (peer == nullptr)
        return 0;
    std::lock_guard lock(Keeper().mutex);
    return Peer(peer)->address.port;
}
} // namespace platform
