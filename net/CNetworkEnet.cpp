#include "net/CNetworkEnet.h"

#include "net/CNetworkEnetServer.h"
#include "net/CNetworkEnetServerBrowser.h"
#include "net/RefusalLog.h"
#include "net/EnetControlPackets.h"
#include "net/INetworkClientGameLogic.h"
#include "net/INetworkLobbyBase.h"
#include "net/INetworkMatchMaker.h"
#include "platform/Clock.h"
#include "platform/EnetLibrary.h"
#include "platform/UdpSocket.h"

#include <functional>
#include <string>
#include <utility>

using namespace enet_packets;

namespace
{
constexpr size_t kChannels = 2;
constexpr uint32_t kHighestClientId = 65535; // user ids travel in 16 bits

// A name worth asking a resolver about: not empty, and not made of digits and dots alone (a dotted address
// that did not parse is refused at once rather than sent to a name server).
bool IsHostName(const std::string& text)
{
    return text.find_first_not_of("0123456789.") != std::string::npos;
}

std::string NarrowText(const C2String& text)
{
    std::string result;
    result.reserve(static_cast<size_t>(text.GetLength()));
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        result.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    return result;
}
} // namespace

CNetworkEnet::CNetworkEnet(INetworkClientGameLogic* gameLogic, uint16_t linkPortBase, uint16_t discoveryPort,
                           platform::HostNameResolver resolver)
    : INetworkBase(gameLogic), m_LinkPortBase(linkPortBase), m_DiscoveryPort(discoveryPort),
      m_Resolver(std::move(resolver))
{
}

CNetworkEnet::~CNetworkEnet()
{
    if (m_bInitialized)
        Shutdown();
}

bool CNetworkEnet::Initialize()
{
    if (m_bInitialized)
        return true;
    m_bInitialized = platform::InitializeEnet();
    return m_bInitialized;
}

bool CNetworkEnet::OpenServer(const SServerSettings& settings, INetworkServerGameLogic* gameLogic, int32_t flags)
{
    if (m_pServer != nullptr || !m_bInitialized)
        return false;
    auto* server = new CNetworkEnetServer(*this, gameLogic);
    if (!server->Start(settings))
    {
        delete server;
        return false;
    }
    m_pServer = server;
    if ((flags & 1) != 0)
        Connect(C2String(u"127.0.0.1"), static_cast<uint32_t>(settings.m_GamePort));
    return true;
}

void CNetworkEnet::DestroyServer()
{
    if (m_bInServerUpdate && m_pServer != nullptr && m_pStoppedServer == nullptr)
    {
        m_pServer->Stop();
        m_pStoppedServer = m_pServer;
        m_pServer = nullptr;
        return;
    }
    INetworkBase::DestroyServer();
}

bool CNetworkEnet::Connect(const C2String& address, uint32_t port)
{
    Disconnect(1);
    // Copies on one machine pick their link ports at random from one range: a
    // port another copy holds is passed over for the next free one of the
    // range, or a clash would leave this client without direct links for the
    // whole game. Only with the whole range taken does it connect through a
    // host without a port, offering no direct links.
    const uint32_t first = platform::TimeGetTime() % kLinkPortCount;
    for (uint32_t step = 0; step < kLinkPortCount && m_pHost == nullptr; ++step)
    {
        m_nLinkPort = m_LinkPortBase + static_cast<int32_t>((first + step) % kLinkPortCount);
        if (m_nLinkPort <= 65535)
            m_pHost = platform::EnetCreateHost(true, static_cast<uint16_t>(m_nLinkPort), 4, kChannels);
    }
    if (m_pHost == nullptr)
    {
        m_pHost = platform::EnetCreateHost(false, 0, 1, kChannels);
        m_nLinkPort = 0;
    }
    if (m_pHost == nullptr)
        return false;
    const std::string text = NarrowText(address);
    uint32_t ip = 0;
    const bool dotted = platform::ParseIPv4(text.c_str(), ip);
    if (port > 65535 || (!dotted && !IsHostName(text)))
    {
        FailConnect();
        return false;
    }
    m_nServerPort = static_cast<uint16_t>(port);
    if (dotted)
        return ConnectToServer(ip);
    // A name may keep a name server busy for seconds: it resolves on a thread of its own while the
    // connection waits in state 1, and Update connects once the answer is in.
    m_pLookup = std::make_unique<platform::CHostNameLookup>(m_Resolver, text);
    m_nConnectionState = 1;
    m_nConnectTime = platform::TimeGetTime();
    return true;
}

bool CNetworkEnet::ConnectToServer(uint32_t address)
{
    m_pServerPeer = platform::EnetConnectIPv4(m_pHost, address, m_nServerPort, kChannels, 0);
    if (m_pServerPeer == nullptr)
    {
        FailConnect();
        return false;
    }
    platform::EnetSetTimeout(m_pServerPeer, kPeerTimeoutLimit, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
    // After a lookup the connect keeps the time it started with: the time-out counts both.
    if (m_nConnectionState != 1)
        m_nConnectTime = platform::TimeGetTime();
    m_nConnectionState = 1;
    return true;
}

void CNetworkEnet::FailConnect()
{
    m_pGameControl->OnConnectionEvent(1, 0);
    m_nConnectionState = 0;
    m_nConnectTime = 0;
}

void CNetworkEnet::FinishLookup()
{
    bool found = false;
    uint32_t address = 0;
    if (m_pLookup == nullptr || !m_pLookup->Poll(found, address))
        return;
    m_pLookup.reset();
    if (found)
        ConnectToServer(address);
    else
        FailConnect();
}

void CNetworkEnet::Disconnect(int32_t reason)
{
    CloseConnection(reason);
    // The game logic's end handler disconnects again; the nested call closes
    // nothing more and does not end the game twice.
    static thread_local int32_t s_depth = 0;
    if (s_depth > 0)
        return;
    ++s_depth;
    m_pGameControl->OnGameEnd();
    --s_depth;
}

void CNetworkEnet::CloseConnection(int32_t reason)
{
    // A lookup still running is abandoned; its answer, when it comes, goes nowhere.
    m_pLookup.reset();
    if (m_nConnectionState != 0)
    {
        if (m_pServerPeer != nullptr)
        {
            int32_t peers = 1;
            platform::EnetDisconnect(m_pServerPeer, 0);
            for (auto& entry : m_Links)
            {
                if (entry.second.m_nState != kLinkRequested && entry.second.m_pPeer != nullptr)
                {
                    platform::EnetDisconnect(entry.second.m_pPeer, 0);
                    ++peers;
                }
            }
            platform::EnetFlush(m_pHost);
            if (reason == 1 || reason == 2)
            {
                // The peers acknowledge while the old host waits in the closing list.
                AdoptClosingHost(m_pHost, peers);
                m_pHost = nullptr;
            }
            else
            {
                platform::EnetReset(m_pServerPeer);
                for (auto& entry : m_Links)
                    if (entry.second.m_nState != kLinkRequested)
                        platform::EnetReset(entry.second.m_pPeer);
            }
            m_pServerPeer = nullptr;
            m_Links.Clear();
        }
        m_nConnectionState = 0;
        m_pGameControl->OnConnectionEvent(3, static_cast<uint64_t>(static_cast<uint32_t>(reason)));
    }
    if (m_pHost != nullptr)
    {
        platform::EnetDestroyHost(m_pHost);
        m_pHost = nullptr;
    }
    m_pServerPeer = nullptr;
    m_Links.Clear();
    m_nOwnClientId = 0;
}

void CNetworkEnet::AdoptClosingHost(platform::EnetHost* host, int32_t peerCount)
{
    if (host == nullptr)
        return;
    platform::EnetFlush(host);
    m_ClosingHosts.push_back({host, peerCount, platform::TimeGetTime()});
}

void CNetworkEnet::ServiceClosingHosts()
{
    const uint32_t now = platform::TimeGetTime();
    for (size_t i = 0; i < m_ClosingHosts.size();)
    {
        SClosingHost& closing = m_ClosingHosts[i];
        platform::EnetEvent event;
        while (closing.peersLeft > 0 && platform::EnetService(closing.host, event, 0) > 0)
            if (event.type == platform::EnetEventType::Disconnect)
                --closing.peersLeft;
        if (closing.peersLeft > 0 && now - closing.since <= kClosingTimeMs)
        {
            ++i;
            continue;
        }
        platform::EnetDestroyHost(closing.host);
        m_ClosingHosts.erase(m_ClosingHosts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CNetworkEnet::DestroyClosingHosts()
{
    for (SClosingHost& closing : m_ClosingHosts)
    {
        platform::EnetFlush(closing.host);
        platform::EnetDestroyHost(closing.host);
    }
    m_ClosingHosts.clear();
}

void CNetworkEnet::Update()
{
    ServiceClosingHosts();
    if (m_pServer != nullptr)
    {
        m_bInServerUpdate = true;
        m_pServer->Update();
        m_bInServerUpdate = false;
        delete m_pStoppedServer;
        m_pStoppedServer = nullptr;
        if (m_pServer != nullptr)
        {
            m_nBytesReceived += m_pServer->m_nBytesReceived;
            m_nBytesSent += m_pServer->m_nBytesSent;
            m_pServer->m_nBytesReceived = 0;
            m_pServer->m_nBytesSent = 0;
        }
    }
    if (m_pMatchMaker != nullptr)
        m_pMatchMaker->Update();
    if (m_pLobby != nullptr)
        m_pLobby->Update();
    if (m_nConnectionState == 0)
        return;

    const uint32_t now = platform::TimeGetTime();
    if (m_nConnectionState == 1 && now - m_nConnectTime > kConnectTimeoutMs)
    {
        m_pGameControl->OnConnectionEvent(2, 0);
        Disconnect(0);
    }
    FinishLookup();
    for (auto it = m_Links.begin(); it != m_Links.end();)
    {
        SP2PClient& link = it->second;
        const bool late = now - link.m_nStartTime > kLinkTimeoutMs;
        if (late && link.m_nState == kLinkConnecting)
        {
            // Left in the list: the game control keeps relaying through the server.
            link.m_nState = kLinkRequested;
            EndLinkPeer(link.m_pPeer);
            link.m_pPeer = nullptr;
        }
        else if (late && link.m_nState == kLinkUnverified)
        {
            platform::EnetReset(link.m_pPeer);
            it = m_Links.Erase(it);
            continue;
        }
        ++it;
    }

    platform::EnetEvent event;
    for (int32_t events = 0; events < kMostEventsPerFrame && m_pHost != nullptr &&
                             platform::EnetService(m_pHost, event, 0) > 0;
         ++events)
    {
        switch (event.type)
        {
        case platform::EnetEventType::Connect:
            OnPeerConnected(event.peer, event.data);
            break;
        case platform::EnetEventType::Disconnect:
            if (event.peer == m_pServerPeer)
            {
                Disconnect(0);
            }
            else if (const uint32_t id = FindClientIdByPeer(event.peer); id != 0)
            {
                platform::EnetReset(event.peer);
                m_Links.Erase(id);
            }
            break;
        case platform::EnetEventType::Receive:
            OnPacket(event.peer, event.bytes, static_cast<uint32_t>(event.length));
            break;
        case platform::EnetEventType::None:
            break;
        }
        event.Release();
    }
}

void CNetworkEnet::OnPeerConnected(platform::EnetPeer* peer, uint32_t data)
{
    if (data == 0)
    {
        // Our own connections report data 0: to the server and our outgoing
        // links. Anything else connecting without an id has no business here.
        if (peer != m_pServerPeer && FindClientIdByPeer(peer) == 0)
        {
            LogNetworkRefusal(u"Connection with id %I64u reset: no link opens without an id", data);
            platform::EnetReset(peer);
        }
        return;
    }
    // Another client opens a direct link with its id as data. Taken only from
    // a plausible id while we are in the game, and kept unverified until the
    // server confirms that this id really takes links from that address.
    if (m_nConnectionState != kStateConnected || data < 2 || data > kHighestClientId || data == m_nOwnClientId ||
        m_Links.Contains(data) || m_pServerPeer == nullptr)
    {
        LogNetworkRefusal(u"Link of client %I64u reset: not a plausible id now", data);
        platform::EnetReset(peer);
        return;
    }
    platform::EnetSetTimeout(peer, kPeerTimeoutLimit, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
    m_Links.Set(data, SP2PClient{peer, kLinkUnverified, platform::TimeGetTime()});
    const auto query = MakeIdValue(kAddressQuery, static_cast<int32_t>(data));
    SendControl(m_pServerPeer, query.data(), query.size());
}

void CNetworkEnet::OnPacket(platform::EnetPeer* peer, const uint8_t* data, uint32_t length)
{
    m_nBytesReceived += length;
    if (length < 2)
        return;
    const bool fromServer = peer != nullptr && peer == m_pServerPeer;
    const uint32_t linkId = fromServer ? 0 : FindClientIdByPeer(peer);
    if (!fromServer && linkId == 0)
    {
        // A peer we do not know has no client id: its address names it.
        const std::string address = platform::EnetPeerAddress(peer);
        const uint16_t port = platform::EnetPeerPort(peer);
        LogRefusal(u"Packet from %S:%d dropped: neither the server nor a link",
                   (static_cast<uint64_t>(std::hash<std::string>{}(address)) << 16) ^ port, address.c_str(),
                   static_cast<int32_t>(port));
        return;
    }
    const uint16_t id = GetUInt16(data);
    switch (id)
    {
    case kAccept:
        if (length != kAcceptSize)
            return;
        if (fromServer)
        {
            const auto clientId = static_cast<uint32_t>(GetInt32(data + 4));
            if (clientId < 2 || clientId > kHighestClientId)
                return;
            m_nConnectionState = kStateConnected;
            m_nOwnClientId = clientId;
            m_pGameControl->OnConnectionEvent(0, m_nOwnClientId);
            // Announced even without a port (0: no direct links): the server
            // tells the game of a connection only once it speaks.
            if (m_pServerPeer != nullptr)
            {
                const auto announce = MakeIdValue(kLinkPort, m_nLinkPort);
                SendControl(m_pServerPeer, announce.data(), announce.size());
            }
        }
        else if (SP2PClient& link = m_Links.Get(linkId); link.m_nState == kLinkConnecting)
        {
            link.m_nState = kLinkConnected;
        }
        return;
    case kKick:
        if (fromServer)
        {
            Disconnect(2);
        }
        else
        {
            SP2PClient& link = m_Links.Get(linkId);
            EndLinkPeer(link.m_pPeer);
            if (link.m_nState == kLinkUnverified)
            {
                m_Links.Erase(linkId);
                return;
            }
            link.m_pPeer = nullptr;
            link.m_nState = kLinkRequested;
        }
        return;
    case kLinkAddress:
        // Only the server says where another client takes its links.
        if (fromServer && length == kLinkAddressSize)
            OnLinkAddress(data);
        else
            LogNetworkRefusal(u"Link address from client %I64u dropped: not the server's or a wrong size", linkId);
        return;
    case kPing:
        if (fromServer)
        {
            uint8_t pong[kPongSize];
            PutUInt16(pong, kPong);
            SendControl(m_pServerPeer, pong, sizeof(pong));
        }
        return;
    default:
        break;
    }
    if (id < kControlIdCount)
        return; // the other control ids mean nothing to a client
    if (fromServer)
    {
        m_pGameControl->OnMessage(0, data, length);
        return;
    }
    if (m_Links.Get(linkId).m_nState == kLinkConnected)
        m_pGameControl->OnMessage(linkId, data, length);
}

void CNetworkEnet::OnLinkAddress(const uint8_t* packet)
{
    const auto clientId = static_cast<uint32_t>(GetInt32(packet + 4));
    const std::string address = ReadLinkAddressText(packet);
    const int32_t port = GetInt32(packet + 40);
    // Only an answer to our own question: a link we asked for, or an incoming
    // one waiting to be verified.
    if (!m_Links.Contains(clientId))
        return;
    SP2PClient& link = m_Links.Get(clientId);
    if (link.m_nState == kLinkUnverified)
    {
        if (address == platform::EnetPeerAddress(link.m_pPeer) && port > 0 &&
            port == static_cast<int32_t>(platform::EnetPeerPort(link.m_pPeer)))
        {
            link.m_nState = kLinkConnected;
            const auto accept = MakeIdValue(kAccept, static_cast<int32_t>(m_nOwnClientId));
            SendControl(link.m_pPeer, accept.data(), accept.size());
        }
        else
        {
            LogNetworkRefusal(u"Link of client %I64u reset: not the address the server knows", clientId);
            platform::EnetReset(link.m_pPeer);
            m_Links.Erase(clientId);
        }
        return;
    }
    if (link.m_nState == kLinkRequested && link.m_pPeer == nullptr)
        ConnectToClientAddress(clientId, address.c_str(), port);
}

bool CNetworkEnet::ConnectToClientAddress(uint32_t clientId, const char* address, int32_t port)
{
    SP2PClient& link = m_Links.GetOrAdd(clientId);
    if (m_pHost == nullptr || port <= 0 || port > 65535)
        return false;
    link.m_pPeer = platform::EnetConnect(m_pHost, address, static_cast<uint16_t>(port), kChannels, m_nOwnClientId);
    if (link.m_pPeer == nullptr)
        return false;
    platform::EnetSetTimeout(link.m_pPeer, kPeerTimeoutLimit, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
    link.m_nState = kLinkConnecting;
    link.m_nStartTime = platform::TimeGetTime();
    return true;
}

uint32_t CNetworkEnet::FindClientIdByPeer(const platform::EnetPeer* peer) const
{
    if (peer == nullptr)
        return 0;
    for (const auto& entry : m_Links)
        if (entry.second.m_pPeer == peer)
            return entry.first;
    return 0;
}

bool CNetworkEnet::SendControl(platform::EnetPeer* peer, const uint8_t* data, size_t length)
{
    if (!platform::EnetSend(peer, 0, data, length, true))
        return false;
    m_nBytesSent += static_cast<uint32_t>(length);
    return true;
}

bool CNetworkEnet::Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    if (m_nConnectionState != kStateConnected || m_pServerPeer == nullptr)
        return false;
    if (!platform::EnetSend(m_pServerPeer, static_cast<uint8_t>(channel), block, length, reliable))
        return false;
    m_nBytesSent += length;
    return true;
}

INetworkMatchMaker* CNetworkEnet::CreateMatchMaker(INetworkMatchMakerResponse* response)
{
    if (m_pMatchMaker == nullptr)
        m_pMatchMaker = new CNetworkEnetServerBrowser(*this, response);
    return m_pMatchMaker;
}

bool CNetworkEnet::ConnectToPeer(uint32_t userId)
{
    const uint32_t now = platform::TimeGetTime();
    if (m_Links.Contains(userId))
    {
        SP2PClient& link = m_Links.Get(userId);
        if (link.m_nState != kLinkRequested)
            return true;
        // An attempt that ended without a link (the server never answered, as
        // for a client that had not yet announced its port; the connect timed
        // out; the other side closed it) leaves its entry behind: once it is
        // older than an attempt may take, a new request is made, or the entry
        // would stop every later link to that client.
        if (link.m_pPeer != nullptr || now - link.m_nStartTime <= kLinkTimeoutMs)
            return false;
        link.m_nStartTime = now;
    }
    else
    {
        m_Links.Set(userId, SP2PClient{nullptr, kLinkRequested, now});
    }
    if (m_pServerPeer != nullptr)
    {
        const auto query = MakeIdValue(kAddressQuery, static_cast<int32_t>(userId));
        SendControl(m_pServerPeer, query.data(), query.size());
    }
    return true;
}

bool CNetworkEnet::RemovePeer(uint32_t userId)
{
    if (!m_Links.Contains(userId))
        return false;
    SP2PClient link = m_Links.Get(userId);
    m_Links.Erase(userId);
    if (link.m_nState == kLinkRequested)
        return false;
    EndLinkPeer(link.m_pPeer);
    return true;
}

void CNetworkEnet::EndLinkPeer(platform::EnetPeer* peer)
{
    // A reset drops what the peer has not yet sent: without the flush the
    // disconnect never left, and the other client kept its entry for us,
    // refusing our next link, until its own time-out.
    platform::EnetDisconnect(peer, 0);
    platform::EnetFlush(m_pHost);
    platform::EnetReset(peer);
}

bool CNetworkEnet::SendToPeer(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    if (!m_Links.Contains(userId))
        return false;
    SP2PClient& link = m_Links.Get(userId);
    if (link.m_nState != kLinkConnected ||
        !platform::EnetSend(link.m_pPeer, static_cast<uint8_t>(channel), block, length, reliable))
        return false;
    m_nBytesSent += length;
    return true;
}

bool CNetworkEnet::HasPeer(uint32_t userId, bool requireConnected)
{
    if (!m_Links.Contains(userId))
        return false;
    return !requireConnected || m_Links.Get(userId).m_nState != kLinkRequested;
}

void CNetworkEnet::Shutdown()
{
    // The server and the search hold ENet hosts and sockets of their own:
    // they go before the library ends.
    DestroyServer();
    DestroyMatchMaker();
    delete m_pLobby;
    m_pLobby = nullptr;
    CloseConnection(1);
    DestroyClosingHosts();
    m_bInitialized = false;
    platform::DeinitializeEnet();
}
