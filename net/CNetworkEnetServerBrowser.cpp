/*
 * Broadcasts one discovery query over UDP and turns the datagrams that come back into a list of
 * joinable games. RequestServerList empties the list and stamps the query time; Update has to be
 * called repeatedly, since it drains the socket through HandleDatagram and ends the search once
 * answers stop. The indexes that GetServer and JoinServer take refer to the current list, so they
 * lose their meaning at the next RequestServerList. The transport is held by reference and must
 * outlive this object.
 */
#include "net/CNetworkEnetServerBrowser.h"

#include "net/CNetworkEnet.h"
#include "net/EnetControlPackets.h"
#include "platform/Clock.h"

using namespace enet_packets;

CNetworkEnetServerBrowser::CNetworkEnetServerBrowser(CNetworkEnet& transport, INetworkMatchMakerResponse* response)
    : INetworkMatchMaker(response), m_Transport(transport)
{
    // Any port: the responder answers to the query's source port, so two
    // copies of the game on one machine do not fight over the discovery port.
    m_Socket.Open(0, 0, true, false);
}

A2Array<uint32_t> CNetworkEnetServerBrowser::CollectBroadcastAddresses(
    const std::vector<platform::SIPv4Interface>& interfaces)
{
    A2Array<uint32_t> targets;
    for (const platform::SIPv4Interface& item : interfaces)
        if (!platform::IsLoopbackAddress(item.address) && targets.Find(item.broadcast) < 0)
            targets.Add(item.broadcast);
    // Added once here because the loop skips loopback interfaces, so a machine with no network
    // still gets one target.
    targets.Add(platform::kLoopbackBroadcast);
    return targets;
}

void CNetworkEnetServerBrowser::RequestServerList(int32_t /*filter*/)
{
    m_Games.Clear();
    m_nQueryTime = platform::TimeGetTime();
    // The answer window of this search runs from its query.
    m_nLastAnswerTime = m_nQueryTime;
    m_bQueried = true;
    const auto query = MakeDiscoveryQuery();
    bool sent = false;
    // SendTo stands left of the || so that every target is tried; with sent first, the first
    // success would skip the rest.
    for (uint32_t target : CollectBroadcastAddresses(platform::ListIPv4Interfaces()))
        sent = m_Socket.SendTo(query.data(), query.size(), target, m_Transport.GetDiscoveryPort()) >= 0 || sent;
    m_bSearching = sent;
}

bool CNetworkEnetServerBrowser::HandleDatagram(const uint8_t* data, size_t length, uint32_t address)
{
    const uint32_t now = platform::TimeGetTime();
    // The unsigned difference survives a wrap of the clock: a query at 0xFFFFFF00 and an answer at
    // 0x100 give 512 ms.
    if (!IsDiscoveryAnswer(data, length) || !m_bQueried || now - m_nQueryTime > kAnswerLifetimeMs)
        return false;
    SServer game;
    game.m_Address.AssignNarrow(platform::FormatIPv4(address).c_str());
    game.m_nPort = GetInt32(data + kAnswerPortOffset);
    game.m_nPing = static_cast<int32_t>(now - m_nQueryTime);
    game.m_Description.m_GameName = GetText(data + kAnswerNameOffset, kAnswerNameWidth);
    game.m_Description.m_Map = GetText(data + kAnswerMapOffset, kAnswerMapWidth);
    game.m_Description.m_PlayerCount = GetInt32(data + kAnswerPlayersOffset);
    game.m_Description.m_MaxPlayers = GetInt32(data + kAnswerMaxPlayersOffset);
    game.m_Description.FromSettingsText(GetText(data + kAnswerSettingsOffset, kAnswerSettingsWidth));
    bool listed = false;
    // Address and port together identify a game. A repeated answer overwrites its entry in place,
    // so the other indexes stay put.
    for (SServer& known : m_Games)
    {
        if (known.m_Address == game.m_Address && known.m_nPort == game.m_nPort)
        {
            known = game;
            listed = true;
            break;
        }
    }
    if (!listed)
        m_Games.Add(game);
    m_nLastAnswerTime = now;
    if (m_pResponse != nullptr)
        m_pResponse->OnServerListChanged();
    return true;
}

void CNetworkEnetServerBrowser::Update()
{
    uint8_t buffer[4095];
    uint32_t address = 0;
    uint16_t port = 0;
    // Bounded, so that a flood of datagrams cannot hold up the frame.
    for (int32_t i = 0; i < kMostDatagramsPerUpdate; ++i)
    {
        const int read = m_Socket.ReceiveFrom(buffer, sizeof(buffer), address, port);
        if (read <= 0)
            break;
        HandleDatagram(buffer, static_cast<size_t>(read), address);
    }
    // Each accepted answer restarts the window: answers at 1500 and 3000 ms keep the search open
    // until 5000 ms.
    if (m_bSearching && platform::TimeGetTime() - m_nLastAnswerTime > kAnswerWindowMs)
    {
        m_bSearching = false;
        if (m_pResponse != nullptr)
            m_pResponse->OnServerListChanged();
    }
}

bool CNetworkEnetServerBrowser::GetServer(int32_t index, SServerGameInfo& info)
{
    if (index < 0 || index >= m_Games.GetCount())
        return false;
    info = m_Games[index].m_Description;
    return true;
}

bool CNetworkEnetServerBrowser::JoinServer(int32_t index)
{
    if (index < 0 || index >= m_Games.GetCount())
        return false;
    const SServer& game = m_Games[index];
    // The port came out of a datagram as a signed number, so both bounds are tested before the
    // cast.
    if (game.m_nPort <= 0 || game.m_nPort > 65535)
        return false;
    return m_Transport.Connect(game.m_Address, static_cast<uint32_t>(game.m_nPort));
}
