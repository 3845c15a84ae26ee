/*
 * Runs the host's end of a local game and is driven by Update once per frame: it answers a
 * discovery query, hands the ENet events to the connect, disconnect and packet handlers, drops
 * clients that overstayed and sends pings. A connection becomes an entry in m_Clients with an id,
 * is reported to the game logic at its first packet, and from then on its packets are either
 * handled here as control packets or passed to OnMessage. Game handlers may call Stop from inside
 * these calls, so code that runs after a handler checks m_nState, m_pHost or m_Clients again
 * before it goes on.
 */
#include "net/CNetworkEnetServer.h"

#include "foundation/A2Array.h"
#include "net/CNetworkEnet.h"
#include "net/EnetControlPackets.h"
#include "net/INetworkServerGameLogic.h"
#include "net/RefusalLog.h"
#include "platform/Clock.h"
#include "platform/EnetLibrary.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace enet_packets;

namespace
{
// Channels 0 and 1. SendControl uses only 0, while SendToUser lets the caller choose.
constexpr size_t kServerChannels = 2;
constexpr int32_t kMostServerPeers = 15;
constexpr int32_t kMostRememberedAddresses = 256;
constexpr size_t kDatagramBuffer = 4095;
constexpr size_t kMostRememberedSenders = 256;
} // namespace

CNetworkEnetServer::CNetworkEnetServer(CNetworkEnet& transport, INetworkServerGameLogic* gameLogic)
    : INetworkServerBase(gameLogic), m_Transport(transport)
{
}

CNetworkEnetServer::~CNetworkEnetServer()
{
    // Stop hands the host to m_Transport, so the transport must outlive this object. After an
    // earlier Stop this finds nothing left to close.
    Stop();
}

bool CNetworkEnetServer::Start(const SServerSettings& settings)
{
    m_Settings = settings;
    // A second start on an open host is refused. The range is checked before the cast to 16 bits
    // below, which would turn 65536 into port 0.
    if (m_pHost != nullptr || settings.m_GamePort < 0 || settings.m_GamePort > 65535)
        return false;
    // A count of 0 or less (an unreadable setting) would wrap ENet's peer count.
    const int32_t peers = std::clamp(settings.m_MaxPlayers, 1, kMostServerPeers);
    m_pHost = platform::EnetCreateHost(true, static_cast<uint16_t>(settings.m_GamePort), static_cast<size_t>(peers),
                                       kServerChannels);
    if (m_pHost == nullptr)
        return false;
    if (m_pResponder == nullptr)
        m_pResponder = new SDiscoveryResponder(*this, m_Transport.GetDiscoveryPort());
    // State 1 means running. Stop sets it back to 0, which is how Update and Announce learn that a
    // handler closed the game.
    m_nState = 1;
    return true;
}

void CNetworkEnetServer::Update()
{
    if (m_pResponder != nullptr)
        m_pResponder->Poll();

    platform::EnetEvent event;
    // The host is tested before each service call because a handler of the previous event may have
    // called Stop, which clears m_pHost.
    for (int32_t events = 0; events < CNetworkEnet::kMostEventsPerFrame && m_pHost != nullptr &&
                             platform::EnetService(m_pHost, event, 0) > 0;
         ++events)
    {
        switch (event.type)
        {
        case platform::EnetEventType::Connect:
            OnPeerConnected(event.peer);
            break;
        case platform::EnetEventType::Disconnect:
            OnPeerDisconnected(event.peer);
            break;
        case platform::EnetEventType::Receive:
            OnPacket(event.peer, event.bytes, static_cast<uint32_t>(event.length));
            break;
        case platform::EnetEventType::None:
            break;
        }
        // Released only after the handler has returned, since OnPacket reads the event's bytes in
        // place.
        event.Release();
    }
    if (m_pHost == nullptr || m_nState == 0)
        return;

    // Read after the events, not before: a connect or kick time stamped in the loop above could
    // otherwise be later than now, and the unsigned difference would wrap to a huge value and drop
    // that client at once. The same unsigned arithmetic keeps the differences right when the clock
    // itself wraps.
    const uint32_t now = platform::TimeGetTime();
    // Ids are collected first because RemoveClient erases from the map being walked here. A client
    // kicked at 1000 is collected once now exceeds 4000; one that connected at 1000 and stayed
    // silent, once now exceeds 6000.
    A2Array<uint32_t> overstayed;
    for (const auto& entry : m_Clients)
        if ((entry.second->m_bKicked && now - entry.second->m_nKickTime > kKickGraceMs) ||
            (!entry.second->m_bAnnounced && now - entry.second->m_nConnectTime > kFirstWordMs))
            overstayed.Add(entry.first);
    for (uint32_t clientId : overstayed)
    {
        // RemoveClient reports event 5 to the game, whose handler may have stopped the server
        // during the previous round.
        if (m_nState == 0)
            return;
        if (!m_Clients.Contains(clientId))
            continue;
        platform::EnetDisconnect(m_Clients.Get(clientId)->m_pPeer, 0);
        RemoveClient(clientId, true);
    }

    if (m_nState != 0 && now - m_nLastPingTime > kPingIntervalMs)
    {
        // One time serves the whole round of pings; OnPacket subtracts it when a pong comes in.
        m_nLastPingTime = now;
        uint8_t ping[kPingSize] = {};
        PutUInt16(ping, kPing);
        for (const auto& entry : m_Clients)
            SendControl(entry.second->m_pPeer, ping, sizeof(ping));
    }
}

void CNetworkEnetServer::OnPeerConnected(platform::EnetPeer* peer)
{
    const uint32_t now = platform::TimeGetTime();
    uint32_t address = 0;
    platform::ParseIPv4(platform::EnetPeerAddress(peer).c_str(), address);
    uint32_t clientId = 0;
    // Tested before an id is taken, so a refused address uses none up. A refused peer gets no
    // entry in m_Clients, so OnPacket ignores whatever it still sends.
    if (!TakeAttempt(address, now))
    {
        LogRefusal(u"Connection from %S refused: too many from that address", address,
                   platform::EnetPeerAddress(peer).c_str());
        platform::EnetDisconnect(peer, 0);
        return;
    }
    if (!m_Ids.Take(now, clientId))
    {
        platform::EnetDisconnect(peer, 0);
        return;
    }
    platform::EnetSetTimeout(peer, CNetworkEnet::kPeerTimeoutLimit, CNetworkEnet::kPeerTimeoutMinimumMs,
                             CNetworkEnet::kPeerTimeoutMaximumMs);
    // m_Clients owns the object; RemoveClient or Stop deletes it. The game hears nothing yet, as
    // m_bAnnounced is still false.
    auto* client = new SClient;
    client->m_pPeer = peer;
    client->m_nConnectTime = now;
    m_Clients.Set(clientId, client);
    const auto accept = MakeIdValue(kAccept, static_cast<int32_t>(clientId));
    SendControl(peer, accept.data(), accept.size());
}

// Counts connections per address in a window that opens with the first one. With eight taken from
// time 0 on, a ninth at 9999 is refused and one at 10000 opens a new window. Refused attempts are
// not counted and do not prolong the window.
bool CNetworkEnetServer::TakeAttempt(uint32_t address, uint32_t now)
{
    // Ended windows are swept only when the map is full and the address is new; a remembered
    // address needs no room.
    if (m_AttemptsByAddress.GetCount() >= kMostRememberedAddresses && !m_AttemptsByAddress.Contains(address))
    {
        for (auto it = m_AttemptsByAddress.begin(); it != m_AttemptsByAddress.end();)
            it = now - it->second.m_nWindowStart >= kConnectWindowMs ? m_AttemptsByAddress.Erase(it) : std::next(it);
        // Every remembered address is within its window: a newcomer waits for one to end.
        if (m_AttemptsByAddress.GetCount() >= kMostRememberedAddresses)
            return false;
    }
    SAddressAttempts& attempts = m_AttemptsByAddress.GetOrAdd(address);
    // A new entry has a window start of 0, which soon after the clock's zero would pass for a
    // running window; the count of 0 tells it apart.
    if (attempts.m_nCount == 0 || now - attempts.m_nWindowStart >= kConnectWindowMs)
    {
        attempts.m_nWindowStart = now;
        attempts.m_nCount = 0;
    }
    if (attempts.m_nCount >= kConnectsPerAddress)
        return false;
    ++attempts.m_nCount;
    return true;
}

bool CNetworkEnetServer::Announce(uint32_t clientId, SClient& client)
{
    // Set before the events, so that a removal from here on is reported with event 5 and no later
    // packet announces the client again.
    client.m_bAnnounced = true;
    m_pServerLogic->OnConnectionEvent(4, clientId, nullptr);
    // A handler may have closed the game; its logic is gone then.
    if (m_nState == 0)
        return false;
    m_pServerLogic->OnConnectionEvent(6, clientId, nullptr);
    // Stop deletes the clients, so the reference may be dead by now and is not touched. On false
    // the caller drops the packet.
    return m_nState != 0 && m_Clients.Contains(clientId);
}

void CNetworkEnetServer::OnPeerDisconnected(platform::EnetPeer* peer)
{
    // A peer refused in OnPeerConnected has no id and is only reset.
    uint32_t clientId = 0;
    if (FindClientIdByPeer(peer, clientId))
        RemoveClient(clientId, true);
    platform::EnetReset(peer);
}

void CNetworkEnetServer::RemoveClient(uint32_t clientId, bool report)
{
    // The entry is gone and the id released before the game is told, so a handler of event 5 no
    // longer finds the client. The event comes last because the handler may stop the server.
    SClient* client = m_Clients.Get(clientId);
    const bool announced = client->m_bAnnounced;
    m_Clients.Erase(clientId);
    platform::EnetReset(client->m_pPeer);
    delete client;
    // Nothing of a connection that never spoke is on its way anywhere.
    m_Ids.Release(clientId, platform::TimeGetTime(), announced);
    if (report && announced)
        m_pServerLogic->OnConnectionEvent(5, clientId, nullptr);
}

void CNetworkEnetServer::OnPacket(platform::EnetPeer* peer, const uint8_t* data, uint32_t length)
{
    m_nBytesReceived += length;
    // The packet id takes two bytes; anything shorter is counted as received and dropped.
    if (length <= 1)
        return;
    uint32_t sender = 0;
    if (!FindClientIdByPeer(peer, sender))
        return; // the game logic would take a sender of 0 for the server itself
    SClient* client = m_Clients.Get(sender);
    // The first packet announces its sender and is then handled like any other, so a link port
    // sent first is still stored.
    if (!client->m_bAnnounced && !Announce(sender, *client))
        return;
    const uint16_t id = GetUInt16(data);
    switch (id)
    {
    case kLinkPort:
        if (length == kLinkPortSize)
        {
            const int32_t port = GetInt32(data + 4);
            // A port outside 1 to 65535, such as 70000, is stored as 0, and address queries for
            // this client then go unanswered.
            client->m_nLinkPort = port > 0 && port <= 65535 ? port : 0;
        }
        return;
    case kAddressQuery:
        if (length == kAddressQuerySize)
        {
            const auto target = static_cast<uint32_t>(GetInt32(data + 4));
            if (!m_Clients.Contains(target) || m_Clients.Get(target)->m_nLinkPort == 0)
                return;
            const SClient* other = m_Clients.Get(target);
            // The address is the one the server sees on the target's connection; only the port is
            // the target's own word.
            const std::string address = platform::EnetPeerAddress(other->m_pPeer);
            if (address.empty())
                return;
            const auto answer = MakeLinkAddress(static_cast<int32_t>(target), address.c_str(), other->m_nLinkPort);
            SendControl(peer, answer.data(), answer.size());
        }
        return;
    case kPong:
        // A pong 40 ms after the latest round of pings gives 40.
        client->m_nPing = static_cast<int32_t>(platform::TimeGetTime() - m_nLastPingTime);
        return;
    default:
        break;
    }
    // Ids below kControlIdCount never reach the game logic. Others are passed on whole, with the
    // id still in front.
    if (id < kControlIdCount)
    {
        // The other control ids are the clients' to receive; clients send 4
        // themselves, so only the rest is a refusal worth a line.
        if (id != kIgnored)
            LogRefusal(u"Control packet %d from client %I64u dropped: a client's to receive", sender,
                       static_cast<int32_t>(id), static_cast<uint64_t>(sender));
        return;
    }
    m_pServerLogic->OnMessage(sender, data, length);
}

bool CNetworkEnetServer::SendControl(platform::EnetPeer* peer, const uint8_t* data, size_t length)
{
    if (!platform::EnetSend(peer, 0, data, length, true))
        return false;
    m_nBytesSent += static_cast<uint32_t>(length);
    return true;
}

bool CNetworkEnetServer::SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable,
                                    int32_t channel)
{
    if (m_pHost == nullptr || !m_Clients.Contains(userId))
        return false;
    if (!platform::EnetSend(m_Clients.Get(userId)->m_pPeer, static_cast<uint8_t>(channel), block, size, reliable))
        return false;
    m_nBytesSent += size;
    return true;
}

// Only asks the client to leave: it stays in m_Clients until it disconnects or Update drops it
// after kKickGraceMs.
void CNetworkEnetServer::DisconnectUser(uint32_t userId)
{
    if (!m_Clients.Contains(userId))
        return;
    SClient* client = m_Clients.Get(userId);
    uint8_t kick[kKickSize];
    PutUInt16(kick, kKick);
    SendControl(client->m_pPeer, kick, sizeof(kick));
    // The first kick's time stands, so repeated kicks do not extend the grace period.
    if (!client->m_bKicked)
    {
        client->m_bKicked = true;
        client->m_nKickTime = platform::TimeGetTime();
    }
}

void CNetworkEnetServer::Stop()
{
    if (m_pHost != nullptr)
    {
        // The peers are told to disconnect but not reset, and this comes before the clients are
        // deleted because their entries hold the peer pointers. No event 5 is reported for them.
        for (const auto& entry : m_Clients)
            platform::EnetDisconnect(entry.second->m_pPeer, 0);
        // The clients acknowledge while the host waits in the transport's closing list.
        m_Transport.AdoptClosingHost(m_pHost, m_Clients.GetCount());
        m_pHost = nullptr;
    }
    for (const auto& entry : m_Clients)
        delete entry.second;
    m_Clients.Clear();
    m_Ids.Clear();
    m_AttemptsByAddress.Clear();
    SetDiscoveryEnabled(false);
    m_nState = 0;
}

void CNetworkEnetServer::SetGameInfo(const SServerGameInfo& info)
{
    // The description lives in the responder and goes with it, so it has to be set after Start,
    // and again after discovery was switched off and on.
    if (m_pResponder != nullptr)
        m_pResponder->m_Description = info;
}

int32_t CNetworkEnetServer::GetPing(uint32_t userId)
{
    // A known client reads 999 until its first pong; an unknown one reads 0.
    return m_Clients.Contains(userId) ? m_Clients.Get(userId)->m_nPing : 0;
}

void CNetworkEnetServer::SetDiscoveryEnabled(bool enabled)
{
    if (!enabled)
    {
        delete m_pResponder;
        m_pResponder = nullptr;
    }
    else if (m_pResponder == nullptr)
    {
        m_pResponder = new SDiscoveryResponder(*this, m_Transport.GetDiscoveryPort());
    }
}

bool CNetworkEnetServer::FindClientIdByPeer(const platform::EnetPeer* peer, uint32_t& clientId) const
{
    // A plain search is enough for at most 15 peers. When nothing matches, clientId is left as it
    // was.
    for (const auto& entry : m_Clients)
    {
        if (entry.second->m_pPeer == peer)
        {
            clientId = entry.first;
            return true;
        }
    }
    return false;
}

bool CNetworkEnetServer::FindPeerByClientId(uint32_t clientId, platform::EnetPeer*& peer) const
{
    if (!m_Clients.Contains(clientId))
        return false;
    peer = m_Clients.Get(clientId)->m_pPeer;
    return true;
}

// ---- discovery ----

CNetworkEnetServer::SDiscoveryResponder::SDiscoveryResponder(CNetworkEnetServer& server, uint16_t port)
    : m_Server(server)
{
    // Without the port the game runs undiscoverable; joining by address still works.
    m_Socket.Open(0, port, false, false);
}

void CNetworkEnetServer::SDiscoveryResponder::Poll()
{
    uint8_t buffer[kDatagramBuffer];
    uint32_t address = 0;
    uint16_t port = 0;
    const int read = m_Socket.ReceiveFrom(buffer, sizeof(buffer), address, port);
    if (read > 0)
        HandleDatagram(buffer, static_cast<size_t>(read), address, port);
}

bool CNetworkEnetServer::SDiscoveryResponder::HandleDatagram(const uint8_t* data, size_t length, uint32_t address,
                                                             uint16_t port)
{
    if (!IsDiscoveryQuery(data, length))
        return false;
    // 8 bytes in, 484 out: answer only the local network, and not often, so
    // that a forged sender cannot turn the game into an amplifier.
    if (!platform::IsLoopbackAddress(address) && !platform::IsPrivateAddress(address) &&
        !platform::IsLinkLocalAddress(address))
        return false;
    const uint32_t now = platform::TimeGetTime();
    // The budget of 20 answers is shared by all senders and starts afresh in the first query at
    // least a second after the window opened.
    if (now - m_nWindowStart >= 1000)
    {
        m_nWindowStart = now;
        m_nAnswersInWindow = 0;
    }
    if (m_nAnswersInWindow >= kAnswersPerSecond)
        return false;
    // Keyed by address without the port, so two browsers on one machine share the 250 ms. A
    // withheld query does not restart the interval.
    if (m_LastAnswerBySender.Contains(address) && now - m_LastAnswerBySender.Get(address) < kPerSenderIntervalMs)
        return false;
    if (m_LastAnswerBySender.GetCount() >= static_cast<int32_t>(kMostRememberedSenders))
    {
        // The sweep makes room: at 20 answers per window, no more than 40 entries can be younger
        // than 250 ms, even where two windows meet.
        for (auto it = m_LastAnswerBySender.begin(); it != m_LastAnswerBySender.end();)
            it = now - it->second >= kPerSenderIntervalMs ? m_LastAnswerBySender.Erase(it) : std::next(it);
    }
    m_LastAnswerBySender.Set(address, now);
    ++m_nAnswersInWindow;
    uint8_t answer[kDiscoveryAnswerSize];
    BuildAnswer(answer);
    m_Socket.SendTo(answer, sizeof(answer), address, port);
    return true;
}

void CNetworkEnetServer::SDiscoveryResponder::BuildAnswer(uint8_t* answer) const
{
    // The caller's buffer is uninitialised; clearing it keeps stray stack bytes out of the gaps
    // between the fields.
    std::memset(answer, 0, kDiscoveryAnswerSize);
    PutUInt16(answer, kDiscoveryAnswerKind);
    PutInt32(answer + 4, static_cast<int32_t>(kDiscoveryMagic));
    PutText(answer + kAnswerNameOffset, kAnswerNameMax, m_Description.m_GameName);
    PutText(answer + kAnswerMapOffset, kAnswerMapMax, m_Description.m_Map);
    PutInt32(answer + kAnswerPlayersOffset, m_Description.m_PlayerCount);
    PutInt32(answer + kAnswerMaxPlayersOffset, m_Description.m_MaxPlayers);
    // Taken from the settings given to Start, not from the published description.
    PutInt32(answer + kAnswerPortOffset, m_Server.m_Settings.m_GamePort);
    PutText(answer + kAnswerSettingsOffset, kAnswerSettingsMax, m_Description.ToSettingsText());
}
