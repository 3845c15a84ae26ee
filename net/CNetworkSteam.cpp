/*
 * Runs the client end of a Steam peer-to-peer game connection and drives the server, match maker
 * and lobby held beside it. m_nConnectionState steers it: 0 idle, 1 greeting sent, 2 ticket stage,
 * 3 accepted. ConnectToServer starts the handshake, HandlePacket advances it as the server's
 * replies arrive, and Disconnect brings everything back to 0. Update must be called regularly,
 * because it reads the incoming packets and collects the byte counters. The Steam callbacks enter
 * through the same methods, so they share m_Server and m_Links with the packet path.
 */
#include "net/CNetworkSteam.h"

#include "net/CNetworkSteamLobby.h"
#include "net/CNetworkSteamMatchMaker.h"
#include "net/CNetworkSteamServer.h"
#include "net/CSteamFragmentReceiver.h"
#include "net/CSteamFragmentSender.h"
#include "net/CSteamHolder.h"
#include "net/INetworkClientGameLogic.h"
#include "net/INetworkLobbyBase.h"
#include "net/INetworkMatchMaker.h"
#include "net/RefusalLog.h"
#include "net/SteamLobbyData.h"
#include "net/SteamPackets.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <string>
#include <vector>

namespace
{
namespace sp = steam_packets;

// Shared by all instances in the process; null means that no hook is installed.
std::atomic<CNetworkSteam::BattleExitHook> g_battleExitHook{nullptr};
// The end of the service is told to the game once per process.
std::atomic<bool> g_shutdownReported{false};

int32_t SendTypeOf(bool reliable)
{
    return reliable ? k_EP2PSendReliable : k_EP2PSendUnreliable;
}
} // namespace

void CNetworkSteam::SetBattleExitHook(BattleExitHook hook)
{
    g_battleExitHook = hook;
}

// Second half of Connect: the ping was sent to an IP address, but peer packets are addressed by
// Steam id, and the reply is where that id is learned.
void CNetworkSteam::CServerPing::ServerResponded(gameserveritem_t& server)
{
    if (m_pOwner != nullptr && server.m_steamID.IsValid())
        m_pOwner->ConnectToServer(server.m_steamID);
}

// Each callback member registers itself with Steam as it is constructed. A null networking pointer
// selects SteamNetworking() at each use.
CNetworkSteam::CNetworkSteam(INetworkClientGameLogic* gameLogic, ISteamNetworking* networking)
    : INetworkBase(gameLogic),
      m_CallbackP2PSessionRequest(this, &CNetworkSteam::OnP2PSessionRequest),
      m_CallbackP2PSessionConnectFail(this, &CNetworkSteam::OnP2PSessionConnectFail),
      m_CallbackRichPresenceJoin(this, &CNetworkSteam::OnGameRichPresenceJoinRequested),
      m_CallbackServersConnected(this, &CNetworkSteam::OnSteamServersConnected),
      m_CallbackServersDisconnected(this, &CNetworkSteam::OnSteamServersDisconnected),
      m_CallbackServerConnectFailure(this, &CNetworkSteam::OnSteamServerConnectFailure),
      m_CallbackSteamShutdown(this, &CNetworkSteam::OnSteamShutdown),
      m_CallbackLobbyJoinRequested(this, &CNetworkSteam::OnGameLobbyJoinRequested),
      m_pNetworking(networking)
{
}

CNetworkSteam::~CNetworkSteam()
{
    // Comes first because it still uses the fragment objects and the lobby. It can also report
    // event 3, so the game logic object must still be alive at this point.
    Disconnect(1);
    delete m_pServer;
    m_pServer = nullptr;
    delete m_pFragmentReceiver;
    m_pFragmentReceiver = nullptr;
    delete m_pFragmentSender;
    m_pFragmentSender = nullptr;
    m_Links.Clear();
    // The match maker and the lobby hold registrations too: gone before ours.
    delete m_pMatchMaker;
    m_pMatchMaker = nullptr;
    delete m_pLobby;
    m_pLobby = nullptr;
}

// Looked up at every use instead of being cached. The result can be null while Steam is not
// available, which is why the callers test it.
ISteamNetworking* CNetworkSteam::Networking() const
{
    return m_pNetworking != nullptr ? m_pNetworking : SteamNetworking();
}

CNetworkSteamServer* CNetworkSteam::GetSteamServer() const
{
    return static_cast<CNetworkSteamServer*>(m_pServer);
}

bool CNetworkSteam::SendRawTo(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType,
                              int32_t channel)
{
    if (m_pFragmentSender != nullptr)
        return m_pFragmentSender->Send(target, data, length, sendType, channel);
    // Counted here on the direct path only. With a fragment sender in place, Update adds that
    // object's own counters instead. The bytes count even when the send fails.
    m_nBytesSent += length;
    ISteamNetworking* networking = Networking();
    return networking != nullptr &&
           networking->SendP2PPacket(target, data, length, static_cast<EP2PSend>(sendType), channel);
}

// The lobby list request is not waited for: its call handle is dropped and its outcome does not
// change the return value.
bool CNetworkSteam::Initialize()
{
    if (!CSteamHolder::GetInstance()->IsSteamRunning())
        return false;
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->RequestLobbyList();
    return true;
}

bool CNetworkSteam::OpenServer(const SServerSettings& settings, INetworkServerGameLogic* gameLogic, int32_t flags)
{
    // A server already running is reused (a lobby's start joins the one the host runs).
    if (m_pServer == nullptr)
    {
        // The server is stored only after Start succeeds, so a failure leaves m_pServer null and a
        // later call can try again.
        auto* server = new CNetworkSteamServer(this, gameLogic);
        if (!server->Start(settings))
        {
            delete server;
            return false;
        }
        m_pServer = server;
    }
    // Bit 0 asks this client to join its own server: flags 3 sets it, flags 2 clears it. The wish
    // is only recorded, since Update has to wait for the server's logon before connecting.
    m_bJoinOwnServer = (flags & 1) != 0;
    return true;
}

// True means that a ping was started, not that a connection exists. The connection begins in
// CServerPing::ServerResponded, and a server that does not respond produces no event here.
bool CNetworkSteam::Connect(const C2String& address, uint32_t port)
{
    const std::string text = platform::Utf16ToUtf8(
        std::u16string_view(address.GetBuffer(), static_cast<size_t>(address.GetLength())));
    uint32_t ip = 0;
    // Outside text (a rich-presence join): four numbers 0-255 and a real port, or nothing.
    if (!sp::ParseDottedAddress(text.c_str(), ip) || port < 1 || port > 65535)
        return false;
    ISteamMatchmakingServers* servers = SteamMatchmakingServers();
    if (servers == nullptr)
        return false;
    // The reply arrives after this method has returned, so the response object is a member and not
    // a local.
    m_ServerPing.m_pOwner = this;
    servers->PingServer(ip, static_cast<uint16_t>(port), &m_ServerPing);
    return true;
}

bool CNetworkSteam::ConnectToServer(CSteamID server)
{
    // A connection in progress is never redirected: the call then only tells whether it already
    // goes to the same server.
    if (m_nConnectionState != 0)
        return m_Server == server;
    m_Server = server;
    const auto greeting = sp::MakeBare(sp::kGreeting);
    m_nBytesSent += static_cast<uint32_t>(greeting.size());
    if (ISteamNetworking* networking = Networking())
        networking->SendP2PPacket(server, greeting.data(), static_cast<uint32>(greeting.size()), k_EP2PSendReliable, 0);
    // State 1 lets Update start reading packets and is the only state in which HandlePacket takes
    // a welcome.
    m_nConnectionState = 1;
    return true;
}

bool CNetworkSteam::JoinLobbyServer(uint64_t lobbyId)
{
    if (m_nConnectionState != 0)
        return false;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return false;
    // The address and port are filled in by the call but not used, because the connection goes by
    // Steam id alone.
    uint32 ip = 0;
    uint16 port = 0;
    CSteamID server;
    if (!matchmaking->GetLobbyGameServer(CSteamID(lobbyId), &ip, &port, &server) || !server.IsValid())
        return false;
    return ConnectToServer(server);
}

int32_t CNetworkSteam::GetLobbyDataInt(uint64_t lobbyId, const char* key)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr || key == nullptr)
        return 0;
    return ReadLobbyNumber(matchmaking->GetLobbyData(CSteamID(lobbyId), key));
}

// Asking for the held lobby returns the same object. Another id leaves and deletes the old one,
// and Disconnect deletes it too, so a returned pointer must not be kept across either call.
CNetworkSteamLobby* CNetworkSteam::EnterLobby(uint64_t lobbyId)
{
    auto* held = static_cast<CNetworkSteamLobby*>(m_pLobby);
    if (held != nullptr && held->GetLobbyId() != lobbyId)
    {
        held->Leave();
        delete held;
        m_pLobby = held = nullptr;
    }
    if (held == nullptr)
        m_pLobby = held = new CNetworkSteamLobby(this, lobbyId);
    return held;
}

void CNetworkSteam::SendAuthTicket()
{
    uint8_t ticket[sp::kTicketMaxBytes] = {};
    uint32 length = 0;
    // The handle is kept so that Disconnect can cancel the ticket. Without a Steam user the length
    // stays 0 and the packet is still sent.
    if (ISteamUser* user = SteamUser())
        m_hTicket = user->GetAuthSessionTicket(ticket, static_cast<int>(sizeof(ticket)), &length);
    const auto packet = sp::MakeTicket(ticket, length);
    Send(packet.data(), static_cast<uint32_t>(packet.size()), true, 0);
    m_nConnectionState = 2;
}

void CNetworkSteam::ReportConnectionFailure()
{
    m_pGameControl->OnConnectionEvent(1, 0);
}

bool CNetworkSteam::Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    if (!m_Server.IsValid())
        return false;
    return SendRawTo(m_Server, block, length, SendTypeOf(reliable), channel);
}

// Searches linearly, as the map is keyed by client id and not by Steam id. On failure clientId is
// left untouched.
CNetworkSteam::SP2PClient* CNetworkSteam::FindLink(CSteamID steamId, uint32_t* clientId)
{
    // A link that ConnectToPeer has only requested holds a default, invalid id, so an invalid
    // argument would otherwise match it.
    if (!steamId.IsValid())
        return nullptr;
    for (auto& entry : m_Links)
        if (entry.second.m_SteamId == steamId)
        {
            if (clientId != nullptr)
                *clientId = entry.first;
            return &entry.second;
        }
    return nullptr;
}

void CNetworkSteam::HandlePacket(const uint8_t* data, uint32_t length, CSteamID sender)
{
    // The validity test matters when no server is stored: a default sender id would equal the
    // default m_Server.
    if (sender != m_Server || !m_Server.IsValid())
    {
        // Any user of the service can send to us: only the links' peers reach
        // the game, under their client ids.
        uint32_t clientId = 0;
        const SP2PClient* link = FindLink(sender, &clientId);
        // A link whose session failed keeps its Steam id but is back at state 0, so its packets
        // are dropped until new link information arrives.
        if (link == nullptr || link->m_nState == 0)
        {
            LogNetworkRefusal(u"Packet from service user %I64u dropped: neither the server nor a link",
                              sender.ConvertToUint64());
            return;
        }
        m_nBytesReceived += length;
        m_pGameControl->OnMessage(clientId, data, length);
        return;
    }
    // The packet kind is the first two bytes, so anything shorter cannot be classified.
    if (length < 2)
        return;
    switch (sp::GetUInt16(data))
    {
    case sp::kWelcome:
    {
        sp::SWelcome welcome;
        // Taken in state 1 only. A repeated welcome would otherwise request a second ticket and
        // overwrite the handle of the first.
        if (m_nConnectionState != 1 || !sp::ReadWelcome(data, length, welcome) ||
            !CSteamID(welcome.serverId).IsValid())
            return;
        m_nBytesReceived += length;
        m_nConnectionState = 2;
        // Set before SendAuthTicket, because Send addresses whatever m_Server holds. From here on
        // the id named in the welcome is the one recognised as the server.
        m_Server = CSteamID(welcome.serverId);
        SendAuthTicket();
        return;
    }
    case sp::kKicked:
        m_nBytesReceived += length;
        m_nConnectionState = 0;
        Disconnect(2);
        return;
    case sp::kAccepted:
    {
        if (length != sp::kAcceptedSize)
            return;
        m_nBytesReceived += length;
        // A repeated acceptance counts as traffic but does not reach the game as a second
        // connection event.
        if (m_nConnectionState == 3)
            return;
        const uint32_t id = sp::GetUInt32(data + 4);
        // State and id are stored before the event, so a game handler that asks for its own client
        // id already gets the new one.
        m_nConnectionState = 3;
        m_nOwnClientId = id;
        m_pGameControl->OnConnectionEvent(0, id);
        return;
    }
    case sp::kLinkInfo:
    {
        if (length != sp::kLinkInfoSize || m_nConnectionState == 0)
            return;
        m_nBytesReceived += length;
        const uint32_t id = sp::GetUInt32(data + 4);
        const CSteamID peer(sp::GetUInt64(data + 8));
        if (id == m_nOwnClientId || !peer.IsValid())
            return;
        // Completes an entry made by ConnectToPeer or creates one, so the server can also
        // introduce a peer that this client did not ask for.
        SP2PClient& link = m_Links.GetOrAdd(id);
        link.m_nState = 1;
        link.m_SteamId = peer;
        const auto greeting = sp::MakeBare(sp::kGreeting);
        m_nBytesSent += static_cast<uint32_t>(greeting.size());
        if (ISteamNetworking* networking = Networking())
            networking->SendP2PPacket(peer, greeting.data(), static_cast<uint32>(greeting.size()), k_EP2PSendReliable,
                                      0);
        return;
    }
    case sp::kStopping:
        if (length != sp::kStoppingSize)
            return;
        m_nBytesReceived += length;
        Disconnect(1);
        return;
    case sp::kPing:
    {
        m_nBytesReceived += length;
        const auto pong = sp::MakePong();
        Send(pong.data(), static_cast<uint32_t>(pong.size()), false, 0);
        return;
    }
    default:
        m_nBytesReceived += length;
        // Client id 0 marks a message from the server, while link traffic carries the link's id.
        // The data lies in Update's read buffer, which the next packet overwrites, so it holds
        // only during this call.
        m_pGameControl->OnMessage(0, data, length);
        return;
    }
}

void CNetworkSteam::Update()
{
    if (m_pServer != nullptr)
    {
        m_pServer->Update();
        // Tested again after the call, so that a server pointer cleared during the server's own
        // Update is not followed.
        if (m_pServer != nullptr)
        {
            m_nBytesReceived += m_pServer->m_nBytesReceived;
            m_nBytesSent += m_pServer->m_nBytesSent;
            // The counters are moved, not copied: 300 bytes are added to our total once and the
            // server starts again from 0. The fragment counters below work the same way.
            m_pServer->m_nBytesReceived = 0;
            m_pServer->m_nBytesSent = 0;
        }
    }
    if (m_pFragmentReceiver != nullptr)
    {
        m_nBytesReceived += m_pFragmentReceiver->m_nReceivedBytes;
        m_nBytesSent += m_pFragmentReceiver->m_nSentBytes;
        m_pFragmentReceiver->m_nReceivedBytes = m_pFragmentReceiver->m_nSentBytes = 0;
    }
    if (m_pFragmentSender != nullptr)
    {
        m_nBytesReceived += m_pFragmentSender->m_nReceivedBytes;
        m_nBytesSent += m_pFragmentSender->m_nSentBytes;
        m_pFragmentSender->m_nReceivedBytes = m_pFragmentSender->m_nSentBytes = 0;
    }
    if (m_pMatchMaker != nullptr)
        m_pMatchMaker->Update();
    if (m_pLobby != nullptr)
        m_pLobby->Update();
    if (m_pServer != nullptr && GetSteamServer()->IsLoggedOn() && m_nConnectionState == 0 && m_bJoinOwnServer)
    {
        ConnectToServer(CSteamID(SteamGameServer_GetSteamID()));
        // Cleared after one attempt, so a later disconnect does not lead straight back into the
        // own server.
        m_bJoinOwnServer = false;
    }
    if (m_nConnectionState != 0)
    {
        ISteamNetworking* networking = Networking();
        std::vector<uint8_t> buffer;
        for (int channel = 0; channel < 2 && networking != nullptr; ++channel)
        {
            uint32 size = 0;
            // Bounded per frame, as the server's reading is: the rest waits in the service.
            for (int32_t packets = 0; packets < CNetworkSteamServer::kMostPacketsPerFrame && m_nConnectionState != 0 &&
                                      networking->IsP2PPacketAvailable(&size, channel);
                 ++packets)
            {
                // An empty packet still gets a one-byte buffer, so that data() is a usable
                // pointer; the read itself stays limited to size.
                buffer.resize(size == 0 ? 1 : size);
                uint32 read = 0;
                CSteamID sender;
                if (!networking->ReadP2PPacket(buffer.data(), size, &read, &sender, channel))
                    break;
                if (read > size)
                    break;
                // The fragment objects see each packet first, and a true result means that it was
                // consumed and must not reach HandlePacket.
                if (m_pFragmentReceiver != nullptr &&
                    m_pFragmentReceiver->OnPacket(buffer.data(), read, sender, channel))
                    continue;
                if (m_pFragmentSender != nullptr && m_pFragmentSender->OnPacket(buffer.data(), read, sender))
                    continue;
                HandlePacket(buffer.data(), read, sender);
            }
        }
    }
    if (m_pFragmentReceiver != nullptr)
        m_pFragmentReceiver->Update();
    if (m_pFragmentSender != nullptr)
        m_pFragmentSender->Update();
}

void CNetworkSteam::Disconnect(int32_t reason)
{
    ISteamNetworking* networking = Networking();
    if (m_nConnectionState != 0)
    {
        if (m_hTicket != k_HAuthTicketInvalid)
        {
            if (ISteamUser* user = SteamUser())
                user->CancelAuthTicket(m_hTicket);
            m_hTicket = k_HAuthTicketInvalid;
        }
        // Reasons 1 and 3 say farewell to the server. A failed session (0) and a kick (2) end
        // without one.
        if (m_Server.IsValid() && (reason == 1 || reason == 3))
        {
            const auto farewell = sp::MakeBare(sp::kFarewell);
            m_nBytesSent += static_cast<uint32_t>(farewell.size());
            if (networking != nullptr)
                networking->SendP2PPacket(m_Server, farewell.data(), static_cast<uint32>(farewell.size()),
                                          k_EP2PSendUnreliable, 0);
        }
    }
    // Event 3 is tied to a stored server, and m_Server is cleared before the event goes out. A
    // second Disconnect, even from inside the handler, therefore does not report again.
    if (m_Server.IsValid())
    {
        if (m_pFragmentSender != nullptr)
            m_pFragmentSender->DropPeer(m_Server);
        if (networking != nullptr)
            networking->CloseP2PSessionWithUser(m_Server);
        m_Server = CSteamID();
        // The step through uint32_t prevents sign extension: a reason of -1 arrives as 4294967295
        // and not as a value with all 64 bits set.
        m_pGameControl->OnConnectionEvent(3, static_cast<uint64_t>(static_cast<uint32_t>(reason)));
    }
    for (const auto& link : m_Links)
        if (networking != nullptr && link.second.m_SteamId.IsValid())
            networking->CloseP2PSessionWithUser(link.second.m_SteamId);
    m_Links.Clear();
    if (m_pLobby != nullptr)
    {
        m_pLobby->Leave();
        delete m_pLobby;
        m_pLobby = nullptr;
    }
    m_nConnectionState = 0;
    if (m_pFragmentReceiver != nullptr)
        m_pFragmentReceiver->Reset();
    if (m_pFragmentSender != nullptr)
        m_pFragmentSender->Reset();
    m_Links.Clear();
}

// True the first time means that a request was sent, not that a link exists. For user 7 the first
// call gives true, a second one false while the entry is at state 0, and true again once the link
// information has set state 1.
bool CNetworkSteam::ConnectToPeer(uint32_t userId)
{
    // The server relays the request: without one there is nobody to ask, and
    // an entry made now would outlive the disconnect that emptied the table.
    if (userId == m_nOwnClientId || m_nConnectionState == 0)
        return false;
    if (const SP2PClient* link = m_Links.Find(userId))
        return link->m_nState != 0;
    m_Links.GetOrAdd(userId);
    const auto request = sp::MakeKindValue(sp::kLinkRequest, userId);
    Send(request.data(), static_cast<uint32_t>(request.size()), true, 0);
    return true;
}

bool CNetworkSteam::RemovePeer(uint32_t userId)
{
    SP2PClient* link = m_Links.Find(userId);
    if (link == nullptr)
        return false;
    // No live link to close: the entry goes, but the result is false, just as for an unknown user.
    if (link->m_nState == 0)
    {
        m_Links.Erase(userId);
        return false;
    }
    // Copied out because Erase destroys the entry that link points to.
    const CSteamID peer = link->m_SteamId;
    if (m_pFragmentSender != nullptr)
        m_pFragmentSender->DropPeer(peer);
    if (m_pFragmentReceiver != nullptr)
        m_pFragmentReceiver->DropPeer(peer);
    if (ISteamNetworking* networking = Networking())
        networking->CloseP2PSessionWithUser(peer);
    m_Links.Erase(userId);
    return true;
}

bool CNetworkSteam::SendToPeer(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable,
                               int32_t channel)
{
    const SP2PClient* link = m_Links.Find(userId);
    // Being greeted (state 1) is not enough for direct sending; a false result leaves the block
    // unsent.
    if (link == nullptr || link->m_nState != 3)
        return false;
    return SendRawTo(link->m_SteamId, block, length, SendTypeOf(reliable), channel);
}

bool CNetworkSteam::HasPeer(uint32_t userId, bool requireConnected)
{
    const SP2PClient* link = m_Links.Find(userId);
    // Any state but 0 counts as connected here, so a link at state 1 passes although SendToPeer
    // refuses it. Without requireConnected a mere request is enough.
    return link != nullptr && (!requireConnected || link->m_nState != 0);
}

// The new object is also kept in m_pMatchMaker: Update drives it, and the destructor deletes the
// one still stored.
INetworkMatchMaker* CNetworkSteam::CreateMatchMaker(INetworkMatchMakerResponse* response)
{
    // A match maker still stored is the caller's to destroy first.
    m_pMatchMaker = new CNetworkSteamMatchMaker(response, this);
    return m_pMatchMaker;
}

void CNetworkSteam::OnP2PSessionRequest(P2PSessionRequest_t* request)
{
    if (m_nConnectionState == 0)
        return;
    // Sessions only with the server and the peers of our links.
    const CSteamID remote = request->m_steamIDRemote;
    // A requested link has no Steam id yet, so its peer is refused until the link information
    // arrives. The link's state is not looked at, so a peer whose session failed can open a new
    // one.
    if ((remote != m_Server || !m_Server.IsValid()) && FindLink(remote, nullptr) == nullptr)
    {
        LogNetworkRefusal(u"Session with service user %I64u refused: neither the server nor a link",
                          remote.ConvertToUint64());
        return;
    }
    if (ISteamNetworking* networking = Networking())
        networking->AcceptP2PSessionWithUser(remote);
}

void CNetworkSteam::OnP2PSessionConnectFail(P2PSessionConnectFail_t* failure)
{
    const CSteamID remote = failure->m_steamIDRemote;
    if (remote == m_Server && m_Server.IsValid())
    {
        // A failure before acceptance gives the game event 1 and then event 3 from Disconnect;
        // after acceptance it gets event 3 alone.
        if (m_nConnectionState != 3)
            m_pGameControl->OnConnectionEvent(1, 0);
        Disconnect(0);
        return;
    }
    if (SP2PClient* link = FindLink(remote, nullptr))
    {
        if (m_pFragmentSender != nullptr)
            m_pFragmentSender->DropPeer(remote);
        if (m_pFragmentReceiver != nullptr)
            m_pFragmentReceiver->DropPeer(remote);
        // The entry stays in the table, so ConnectToPeer returns false for this user until
        // RemovePeer erases it or the server sends new link information.
        link->m_nState = 0;
    }
}

void CNetworkSteam::OnGameRichPresenceJoinRequested(GameRichPresenceJoinRequested_t* request)
{
    // One byte longer than the field and filled with zeros, so the text is terminated even when
    // the field is full and has no null.
    char text[sizeof(request->m_rgchConnect) + 1] = {};
    for (size_t i = 0; i < sizeof(request->m_rgchConnect) && request->m_rgchConnect[i] != '\0'; ++i)
        text[i] = request->m_rgchConnect[i];
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!sp::ParseAddressAndPort(text, ip, port))
        return;
    // Turned back into text because Connect takes a string. The join then follows the usual path
    // of ping first and greeting after.
    const std::string dotted = sp::FormatDottedAddress(ip);
    C2String address;
    address.AssignNarrow(dotted.c_str());
    Connect(address, port);
}

void CNetworkSteam::OnSteamShutdown(SteamShutdown_t*)
{
    // exchange returns the previous value, so only the first caller sees false and goes on, even
    // with several instances registered.
    if (g_shutdownReported.exchange(true))
        return;
    m_pGameControl->OnGameEnd();
}

void CNetworkSteam::OnGameLobbyJoinRequested(GameLobbyJoinRequested_t* request)
{
    // The hook runs only while a connection is up or being made, and before the lobby id is handed
    // over. It is loaded once, so the pointer tested is the one called.
    if (m_nConnectionState != 0)
        if (BattleExitHook hook = g_battleExitHook.load())
            hook();
    CSteamHolder::GetInstance()->SetPendingLobby(request->m_steamIDLobby.ConvertToUint64());
}
