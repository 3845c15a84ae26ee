/*
 * Hosts a game as a service game server and ties it to a lobby where players find it. m_nState
 * leads the way: 0 is stopped, 1 is started but waiting for logon and lobby, 2 is live, and Update
 * makes the step from 1 to 2 and reads packets only in 2. A player greets, sends a ticket and
 * waits in m_PendingTickets; the service's verdict then moves the player into m_Clients under a
 * 16-bit id. From there packets go to the game logic, which also hears of joins and leaves through
 * RaiseEvent. Callbacks run inside Update, and handlers may change the client table, so code looks
 * clients up again after an event.
 */
#include "net/CNetworkSteamServer.h"

#include "foundation/C2Archive.h"
#include "net/CSteamFragmentReceiver.h"
#include "net/CSteamFragmentSender.h"
#include "net/INetworkServerGameLogic.h"
#include "net/RefusalLog.h"
#include "net/SteamLobbyData.h"
#include "net/SteamPackets.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace
{
namespace sp = steam_packets;

} // namespace

// The networking and game server interfaces may be null; GameServer and Networking then fall back
// to the service's global ones.
CNetworkSteamServer::CNetworkSteamServer(CNetworkSteam* transport, INetworkServerGameLogic* gameLogic,
                                         ISteamNetworking* networking, ISteamGameServer* gameServer)
    : INetworkServerBase(gameLogic),
      m_CallbackServersConnected(this, &CNetworkSteamServer::OnSteamServersConnected),
      m_CallbackServerConnectFailure(this, &CNetworkSteamServer::OnSteamServerConnectFailure),
      m_CallbackServersDisconnected(this, &CNetworkSteamServer::OnSteamServersDisconnected),
      m_CallbackPolicyResponse(this, &CNetworkSteamServer::OnPolicyResponse),
      m_CallbackValidateTicket(this, &CNetworkSteamServer::OnValidateAuthTicketResponse),
      m_CallbackP2PSessionRequest(this, &CNetworkSteamServer::OnP2PSessionRequest),
      m_CallbackP2PSessionConnectFail(this, &CNetworkSteamServer::OnP2PSessionConnectFail),
      m_pTransport(transport),
      m_CallbackLobbyGameCreated(this, &CNetworkSteamServer::OnLobbyGameCreated),
      m_pNetworking(networking),
      m_pGameServer(gameServer)
{
}

CNetworkSteamServer::~CNetworkSteamServer()
{
    // Stop comes first because its farewell packets go out through the fragment sender, which is
    // deleted just after.
    Stop();
    delete m_pFragmentSender;
    m_pFragmentSender = nullptr;
    delete m_pFragmentReceiver;
    m_pFragmentReceiver = nullptr;
    m_LobbyCreatedResult.Cancel();
}

ISteamGameServer* CNetworkSteamServer::GameServer() const
{
    return m_pGameServer != nullptr ? m_pGameServer : SteamGameServer();
}

ISteamNetworking* CNetworkSteamServer::Networking() const
{
    return m_pNetworking != nullptr ? m_pNetworking : SteamGameServerNetworking();
}

bool CNetworkSteamServer::SendPacket(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType,
                                     int32_t channel)
{
    // Counts what was asked to be sent, before the outcome is known, so a failed send is counted
    // too.
    m_nBytesSent += length;
    if (m_pFragmentSender != nullptr)
        return m_pFragmentSender->Send(target, data, length, sendType, channel);
    ISteamNetworking* networking = Networking();
    return networking != nullptr &&
           networking->SendP2PPacket(target, data, length, static_cast<EP2PSend>(sendType), channel);
}

// Sends a packet that is nothing but its kind. It goes reliably, since these notices are not
// repeated.
void CNetworkSteamServer::SendBare(CSteamID target, uint16_t kind)
{
    const auto packet = sp::MakeBare(kind);
    SendPacket(target, packet.data(), static_cast<uint32_t>(packet.size()), k_EP2PSendReliable, 0);
}

// The handler runs before this returns and may drop clients or stop the server, so a client
// pointer taken earlier must not be used afterwards. Kinds 4 and 6 follow one another when a
// client is accepted, and 5 reports one leaving.
void CNetworkSteamServer::RaiseEvent(int32_t kind, uint32_t clientId, void* data)
{
    if (m_pServerLogic != nullptr)
        m_pServerLogic->OnConnectionEvent(kind, clientId, data);
}

// True means that the service interface is up, not that players can join. The logon and the lobby
// are answered later by callbacks, and until both are there the server stays in state 1.
bool CNetworkSteamServer::Start(const SServerSettings& settings)
{
    m_nState = 1;
    m_Settings = settings;
    const std::string version = std::to_string(C2Archive::CurrentVersion);
    // The port is cut to 16 bits, so the setting must lie within 0 to 65535; 70000 would become
    // 4464.
    const auto gamePort = static_cast<uint16_t>(settings.m_GamePort);
    if (!SteamGameServer_Init(0, kSteamPort, gamePort, kQueryPort, eServerModeAuthenticationAndSecure,
                              version.c_str()) ||
        SteamGameServer() == nullptr)
    {
        m_nState = 0;
        return false;
    }
    ISteamGameServer* server = SteamGameServer();
    server->SetProduct("Zad Kelmoth");
    server->SetGameDescription("Zad Kelmoth");
    server->SetModDir("");
    server->SetMaxPlayerCount(settings.m_MaxPlayers);
    server->SetServerName(Utf8FromText(settings.m_GameName).c_str());
    server->SetDedicatedServer(false);
    // Product, description and the dedicated flag have to be set before the logon. Its outcome
    // arrives through the connected and failure callbacks, which set m_bLoggedOn.
    server->LogOnAnonymous();
    server->EnableHeartbeats(true);
    if (settings.m_Password != 0)
        server->SetPasswordProtected(true);
    // Cleared so that Update cannot go live with a lobby of an earlier run.
    m_Lobby = CSteamID();
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
    {
        // The lobby gets one place more than the player limit: 9 places for 8 players.
        const SteamAPICall_t call = matchmaking->CreateLobby(
            settings.m_Public ? k_ELobbyTypePublic : k_ELobbyTypeFriendsOnly, settings.m_MaxPlayers + 1);
        if (call != k_uAPICallInvalid)
            m_LobbyCreatedResult.Set(call, this, &CNetworkSteamServer::OnLobbyCreated);
    }
    return true;
}

void CNetworkSteamServer::OnLobbyCreated(LobbyCreated_t* result, bool ioFailure)
{
    // m_Lobby stays invalid on failure, which keeps Update from going live.
    if (ioFailure || result->m_eResult != k_EResultOK)
        return;
    m_Lobby = CSteamID(result->m_ulSteamIDLobby);
    // Everything published so far goes into the new lobby at once.
    const SServerGameInfo published = m_Description;
    // SetGameInfo returns early when the info equals m_Description. Resetting the stored copy
    // makes the same info count as new, so its keys are written into the lobby; m_Lobby must
    // already be set by then.
    m_Description = SServerGameInfo();
    SetGameInfo(published);
}

void CNetworkSteamServer::Update()
{
    SteamGameServer_RunCallbacks();
    // Logon and lobby creation finish in either order, so both are polled here. The state change
    // below makes this block run once per start.
    if (m_nState == 1 && m_bLoggedOn && m_Lobby.IsValid())
    {
        ISteamGameServer* server = GameServer();
        const CSteamID own = GetGameServerSteamId();
        const uint32 ip = server != nullptr ? server->GetPublicIP() : 0;
        const auto port = static_cast<uint16_t>(m_Settings.m_GamePort);
        // Setting the game server makes the service announce it to the lobby's members;
        // OnLobbyGameCreated then adds the starting mark.
        if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
            matchmaking->SetLobbyGameServer(m_Lobby, ip, port, own);
        if (ISteamUser* user = SteamUser())
            user->AdvertiseGame(own, ip, port);
        m_nState = 2;
    }
    if (m_nState != 2)
        return;
    ISteamNetworking* networking = Networking();
    std::vector<uint8_t> buffer;
    // A peer that floods the host must not stretch its frame: what is left
    // past the bound waits in the service for the next frame.
    for (int channel = 0; channel < 2 && networking != nullptr; ++channel)
    {
        // Counted per channel, so a flood on channel 0 does not use up the share of channel 1.
        int32_t packets = 0;
        uint32 size = 0;
        // The state is tested again for each packet, because handling one can lead the game logic
        // to stop the server.
        while (m_nState == 2 && packets < kMostPacketsPerFrame && networking->IsP2PPacketAvailable(&size, channel))
        {
            ++packets;
            // At least one byte, so that data() points to real storage even for an empty packet.
            buffer.resize(size == 0 ? 1 : size);
            uint32 read = 0;
            CSteamID sender;
            // A failed read, or a length beyond the buffer, ends this channel for the frame; the
            // next Update tries again.
            if (!networking->ReadP2PPacket(buffer.data(), size, &read, &sender, channel) || read > size)
                break;
            // Too short to hold the two-byte kind. It still counts towards the bound, so a stream
            // of tiny packets cannot hold up the frame.
            if (read < 2)
                continue;
            // The fragment sender and then the receiver may claim a packet as their own; what
            // neither takes is a whole packet for HandlePacket.
            if (m_pFragmentSender != nullptr && m_pFragmentSender->OnPacket(buffer.data(), read, sender))
                continue;
            if (m_pFragmentReceiver != nullptr && m_pFragmentReceiver->OnPacket(buffer.data(), read, sender, channel))
                continue;
            HandlePacket(buffer.data(), read, sender);
        }
    }
    const uint32_t now = platform::TimeGetTime();
    if (now - m_nLastPingPass > kPingPassMs)
    {
        // One time stamp serves all clients, since they are pinged in the same pass. The pong
        // handler measures against it.
        m_nLastPingPass = now;
        const auto ping = sp::MakePing();
        for (const auto& client : m_Clients)
            SendPacket(client.second.m_SteamId, ping.data(), static_cast<uint32_t>(ping.size()), k_EP2PSendUnreliable,
                       0);
    }
    if (m_pFragmentSender != nullptr)
    {
        m_pFragmentSender->Update();
        // The counters are moved into the server's totals and then zeroed, so the next frame does
        // not add the same bytes again.
        m_nBytesReceived += m_pFragmentSender->m_nReceivedBytes;
        m_nBytesSent += m_pFragmentSender->m_nSentBytes;
        m_pFragmentSender->m_nReceivedBytes = m_pFragmentSender->m_nSentBytes = 0;
    }
    if (m_pFragmentReceiver != nullptr)
    {
        m_pFragmentReceiver->Update();
        m_nBytesReceived += m_pFragmentReceiver->m_nReceivedBytes;
        m_nBytesSent += m_pFragmentReceiver->m_nSentBytes;
        m_pFragmentReceiver->m_nReceivedBytes = m_pFragmentReceiver->m_nSentBytes = 0;
    }
}

// Searches by service id, as packets and callbacks carry that and not the client id used as key.
// The pointer leads into m_Clients and ends with the entry's removal.
CNetworkSteamServer::SUserInfo* CNetworkSteamServer::FindClient(CSteamID steamId)
{
    for (auto& client : m_Clients)
        if (client.second.m_SteamId == steamId)
            return &client.second;
    return nullptr;
}

void CNetworkSteamServer::HandlePacket(const uint8_t* data, uint32_t length, CSteamID sender)
{
    if (length < 2)
        return;
    // May be null: a greeting or a ticket comes before the sender is a client, so each kind
    // decides for itself whether it needs one.
    SUserInfo* client = FindClient(sender);
    switch (sp::GetUInt16(data))
    {
    case sp::kGreeting:
    {
        // Received bytes are counted case by case once a packet passes its checks, so refused ones
        // stay out of the total.
        m_nBytesReceived += length;
        // Answered to anyone, as nobody has been verified at this point. The welcome carries the
        // server's service id, the secure flag and the game name.
        const auto welcome = sp::MakeWelcome(GetGameServerSteamId().ConvertToUint64(), m_bSecure,
                                             Utf8FromText(m_Settings.m_GameName));
        SendPacket(sender, welcome.data(), static_cast<uint32_t>(welcome.size()), k_EP2PSendReliable, 0);
        return;
    }
    case sp::kTicket:
    {
        const uint8_t* ticket = nullptr;
        uint32_t ticketLength = 0;
        // The length field is outside input: it must lie within the packet's 1024 ticket bytes.
        if (!sp::ReadTicket(data, length, ticket, ticketLength))
        {
            LogNetworkRefusal(u"Ticket from service user %I64u dropped: its length does not fit the packet",
                              sender.ConvertToUint64());
            return;
        }
        m_nBytesReceived += length;
        HandleTicket(sender, ticket, ticketLength);
        return;
    }
    case sp::kLinkRequest:
    {
        // The exact size is required before the wanted id is read at offset 4, and only a verified
        // client may learn another player's service id.
        if (length != sp::kLinkRequestSize || client == nullptr || !client->m_bVerified)
        {
            LogNetworkRefusal(u"Link request from service user %I64u dropped: not verified or a wrong size",
                              sender.ConvertToUint64());
            return;
        }
        m_nBytesReceived += length;
        const uint32_t wanted = sp::GetUInt32(data + 4);
        const SUserInfo* other = m_Clients.Find(wanted);
        // An unknown id is met with silence; the client gets no answer.
        if (other == nullptr)
            return;
        const auto info = sp::MakeLinkInfo(wanted, other->m_SteamId.ConvertToUint64());
        SendPacket(sender, info.data(), static_cast<uint32_t>(info.size()), k_EP2PSendReliable, 0);
        return;
    }
    case sp::kFarewell:
        // A client that says goodbye leaves at once, as a failed session would.
        if (client == nullptr)
        {
            // A player who leaves while still waiting for the verdict has no client entry or id,
            // only a pending ticket and an open session to end.
            DropPendingTicket(sender);
            return;
        }
        m_nBytesReceived += length;
        {
            // The id is copied first because the event handler may remove the client. RemoveClient
            // then finds nothing and returns.
            const uint32_t id = client->m_nClientId;
            RaiseEvent(5, id, nullptr);
            RemoveClient(id);
        }
        return;
    case sp::kPong:
        if (client == nullptr)
            return;
        m_nBytesReceived += length;
        // Time since the last ping pass, in milliseconds: a pass at 10000 and a pong at 10045 give
        // 45. The value includes the wait until Update reads the packet.
        client->m_nPing = static_cast<int32_t>(platform::TimeGetTime() - m_nLastPingPass);
        return;
    default:
        // All other kinds belong to the game and are passed on unparsed, with the client id in
        // place of the service id. Only verified clients get that far.
        if (client == nullptr || !client->m_bVerified)
        {
            LogNetworkRefusal(u"Game packet from service user %I64u dropped: not a verified client",
                              sender.ConvertToUint64());
            return;
        }
        m_nBytesReceived += length;
        if (m_pServerLogic != nullptr)
            m_pServerLogic->OnMessage(client->m_nClientId, data, length);
        return;
    }
}

void CNetworkSteamServer::HandleTicket(CSteamID sender, const uint8_t* ticket, uint32_t length)
{
    // A repeated ticket is ignored, so one sender cannot open a second session or take a second
    // place among the pending ones.
    if (FindClient(sender) != nullptr || m_PendingTickets.Contains(sender.ConvertToUint64()))
        return;
    // Refusals are kept by service id, so a player is recognised on coming back although the
    // client id would be a new one.
    if (m_RefusedPlayers.Contains(sender.ConvertToUint64()))
    {
        SendBare(sender, sp::kKicked);
        return;
    }
    ISteamGameServer* server = GameServer();
    // The limit is tested before BeginAuthSession, so a full table starts no further session.
    if (server == nullptr || m_PendingTickets.GetCount() >= kMostPendingTickets ||
        server->BeginAuthSession(ticket, static_cast<int>(length), sender) != k_EBeginAuthSessionResultOK)
    {
        LogNetworkRefusal(u"Ticket from service user %I64u refused: no session begins with it", sender.ConvertToUint64());
        SendBare(sender, sp::kKicked);
        if (server != nullptr)
            server->EndAuthSession(sender);
        return;
    }
    // No id yet: only the verdict makes the sender a client.
    m_PendingTickets.Set(sender.ConvertToUint64(), true);
}

// Ends the session that HandleTicket began. Without a pending entry it does nothing, so it can be
// called for any sender.
void CNetworkSteamServer::DropPendingTicket(CSteamID steamId)
{
    if (!m_PendingTickets.Contains(steamId.ConvertToUint64()))
        return;
    m_PendingTickets.Erase(steamId.ConvertToUint64());
    if (ISteamGameServer* server = GameServer())
        server->EndAuthSession(steamId);
}

void CNetworkSteamServer::OnValidateAuthTicketResponse(ValidateAuthTicketResponse_t* response)
{
    // A cancelled ticket is no verdict on the player: a client stays until a farewell, a failed
    // session or a kick.
    if (response->m_eAuthSessionResponse == k_EAuthSessionResponseAuthTicketCanceled)
        return;
    const CSteamID steamId = response->m_SteamID;
    if (!m_PendingTickets.Contains(steamId.ConvertToUint64()))
    {
        // A later verdict on a client's session: only a refusal changes anything.
        SUserInfo* client = FindClient(steamId);
        if (client == nullptr || response->m_eAuthSessionResponse == k_EAuthSessionResponseOK)
            return;
        LogNetworkRefusal(u"Ticket of service user %I64u refused by the service's verdict", steamId.ConvertToUint64());
        DisconnectUser(client->m_nClientId);
        return;
    }
    // Removed for either verdict, so the sender is no longer pending whether accepted or refused.
    m_PendingTickets.Erase(steamId.ConvertToUint64());
    uint32_t id = 0;
    // User ids must fit 16 bits: a server that has every id in use or held takes no one more.
    if (response->m_eAuthSessionResponse != k_EAuthSessionResponseOK || !m_Ids.Take(platform::TimeGetTime(), id))
    {
        // The service refused the ticket: another user's, one used elsewhere, or its user gone.
        LogNetworkRefusal(u"Ticket of service user %I64u refused by the service's verdict", steamId.ConvertToUint64());
        if (ISteamGameServer* server = GameServer())
            server->EndAuthSession(steamId);
        SendBare(steamId, sp::kKicked);
        return;
    }
    // The entry is complete before anything is sent or raised, so a handler can already use
    // SendToUser or GetClientSteamId with this id.
    SUserInfo& client = m_Clients.GetOrAdd(id);
    client.m_nClientId = id;
    client.m_SteamId = steamId;
    client.m_nPing = kNoPing;
    client.m_bVerified = true;
    const auto accepted = sp::MakeKindValue(sp::kAccepted, id);
    // Sent ahead of the events, so the client learns its id before any reliable message a handler
    // may send it.
    SendPacket(steamId, accepted.data(), static_cast<uint32_t>(accepted.size()), k_EP2PSendReliable, 0);
    RaiseEvent(4, id, nullptr);
    // A handler may have closed the game (which forgets every client) or dropped the user.
    if (m_Clients.Contains(id))
        RaiseEvent(6, id, nullptr);
}

// Fails for an unknown user and also while the server is not live. True means the packet was
// handed on for sending, not that it arrived.
bool CNetworkSteamServer::SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable,
                                     int32_t channel)
{
    const SUserInfo* client = m_Clients.Find(userId);
    if (m_nState != 2 || client == nullptr)
        return false;
    return SendPacket(client->m_SteamId, block, size, reliable ? k_EP2PSendReliable : k_EP2PSendUnreliable, channel);
}

void CNetworkSteamServer::DisconnectUser(uint32_t userId)
{
    const SUserInfo* client = m_Clients.Find(userId);
    if (client == nullptr)
        return;
    // The notice goes out before RemoveClient, which drops the peer from the fragment sender and
    // ends its session. The event comes in between, while the client can still be looked up.
    SendBare(client->m_SteamId, sp::kKicked);
    RaiseEvent(5, userId, nullptr);
    RemoveClient(userId);
}

// Takes a client out of all tables but raises no event and sends nothing; callers do that first.
// An unknown id is ignored, which covers a handler that already removed the client.
void CNetworkSteamServer::RemoveClient(uint32_t clientId)
{
    const SUserInfo* client = m_Clients.Find(clientId);
    if (client == nullptr)
        return;
    // Copied because the entry it is read from is erased further down.
    const CSteamID steamId = client->m_SteamId;
    if (m_pFragmentSender != nullptr)
        m_pFragmentSender->DropPeer(steamId);
    if (m_pFragmentReceiver != nullptr)
        m_pFragmentReceiver->DropPeer(steamId);
    // Matches the BeginAuthSession of the client's ticket; the service keeps the session open
    // until it is ended.
    if (ISteamGameServer* server = GameServer())
        server->EndAuthSession(steamId);
    m_Clients.Erase(clientId);
    // The time is passed along because a released id can be held back for a while before it is
    // given out again.
    m_Ids.Release(clientId, platform::TimeGetTime(), true);
}

// Safe order for closing down: peers are told while the network still works, then the tables are
// emptied, the lobby is left, and the service is shut down last. No leave events are raised for
// the clients. It may be called again when already stopped, as the destructor does.
void CNetworkSteamServer::Stop()
{
    for (const auto& client : m_Clients)
        SendBare(client.second.m_SteamId, sp::kStopping);
    m_Clients.Clear();
    m_Ids.Clear();
    // Players still waiting for a verdict are told as well, or they would go on waiting for an
    // answer.
    for (const auto& pending : m_PendingTickets)
        SendBare(CSteamID(pending.first), sp::kStopping);
    m_PendingTickets.Clear();
    if (m_pFragmentSender != nullptr)
        m_pFragmentSender->Reset();
    if (m_pFragmentReceiver != nullptr)
        m_pFragmentReceiver->Reset();
    if (m_Lobby.IsValid())
        if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
            matchmaking->LeaveLobby(m_Lobby);
    // State 0 means the service was not brought up or is already down, so there is nothing to shut
    // down.
    if (m_nState != 0)
    {
        if (ISteamGameServer* server = GameServer())
        {
            server->EnableHeartbeats(false);
            server->LogOff();
        }
        SteamGameServer_Shutdown();
    }
    // A lobby answer still on its way must not set m_Lobby on a stopped server.
    m_LobbyCreatedResult.Cancel();
    m_nState = 0;
    // Reset so that after the next start the first info counts as changed and is published, even
    // if it is the same as before.
    m_Description = SServerGameInfo();
    m_bLoggedOn = false;
    m_nLastPingPass = 0;
    m_Lobby = CSteamID();
}

void CNetworkSteamServer::SetGameInfo(const SServerGameInfo& info)
{
    // Unchanged info is dropped here, so this can be called often without sending the keys again.
    if (m_nState == 0 || info == m_Description)
        return;
    // Stored even when there is no lobby yet; OnLobbyCreated publishes it from here once the lobby
    // exists.
    m_Description = info;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (m_Lobby.IsValid() && matchmaking != nullptr)
    {
        auto number = [](int32_t value) { return std::to_string(value); };
        ISteamUtils* utils = SteamUtils();
        // The region is the country the service derives from this machine's address, and stays
        // empty when the utilities are missing.
        const char* region = utils != nullptr ? utils->GetIPCountry() : nullptr;
        // These names are read back by CNetworkSteamMatchMaker::FillDescriptionFrom, so a key
        // renamed here must be renamed there too. Flags are written as 1 or 0, the form that
        // reader compares with.
        const std::pair<const char*, std::string> keys[] = {
            {"name", Utf8FromText(info.m_GameName)},
            {"max_player_count", number(info.m_MaxPlayers)},
            {"game_mode", number(info.m_GameMode)},
            {"map", Utf8FromText(info.m_Map)},
            {"level", number(info.m_Level)},
            {"difficulty", number(info.m_Difficulty)},
            {"safety", number(info.m_Safety ? 1 : 0)},
            {"levellimit_low", number(info.m_LevelLimitLow)},
            {"levellimit_high", number(info.m_LevelLimitHigh)},
            {"advance_level", number(info.m_AdvanceLevel)},
            {"hardcore", number(info.m_Hardcore ? 1 : 0)},
            {"password", number(info.m_Password ? 1 : 0)},
            {"region", region != nullptr ? region : ""},
        };
        for (const auto& key : keys)
            matchmaking->SetLobbyData(m_Lobby, key.first, key.second.c_str());
    }
    if (ISteamGameServer* server = GameServer())
    {
        server->SetServerName(Utf8FromText(info.m_GameName).c_str());
        server->SetMaxPlayerCount(info.m_MaxPlayers);
        // Taken from the start settings, while the lobby's password key comes from the info.
        server->SetPasswordProtected(m_Settings.m_Password != 0);
        server->SetBotPlayerCount(0);
        server->SetMapName(Utf8FromText(info.m_Map).c_str());
        server->SetGameTags(Utf8FromText(info.ToSettingsText()).c_str());
    }
}

// Gives 0 for an unknown user and kNoPing for a client that has not answered a ping yet.
int32_t CNetworkSteamServer::GetPing(uint32_t userId)
{
    const SUserInfo* client = m_Clients.Find(userId);
    return client != nullptr ? client->m_nPing : 0;
}

// Leaves steamId untouched when the client is unknown, so the result must be checked first.
bool CNetworkSteamServer::GetClientSteamId(uint32_t clientId, CSteamID& steamId) const
{
    const SUserInfo* client = m_Clients.Find(clientId);
    if (client == nullptr)
        return false;
    steamId = client->m_SteamId;
    return true;
}

// Marks the player as refused but does not disconnect; the mark takes effect when HandleTicket
// sees the next ticket. The service id is read from the client entry, so this has to run before
// DisconnectUser removes it.
void CNetworkSteamServer::QueueClientRemoval(uint32_t clientId)
{
    const SUserInfo* client = m_Clients.Find(clientId);
    if (client != nullptr && !m_RefusedPlayers.Contains(client->m_SteamId.ConvertToUint64()))
        m_RefusedPlayers.Add(client->m_SteamId.ConvertToUint64());
}

bool CNetworkSteamServer::FindClientBySteamId(CSteamID steamId, uint32_t& clientId) const
{
    for (const auto& client : m_Clients)
        if (client.second.m_SteamId == steamId)
        {
            clientId = client.first;
            return true;
        }
    return false;
}

CSteamID CNetworkSteamServer::GetGameServerSteamId() const
{
    // Asks the service directly, also when other interfaces were passed to the constructor.
    return CSteamID(SteamGameServer_GetSteamID());
}

void CNetworkSteamServer::OnSteamServersConnected(SteamServersConnected_t*)
{
    // Only noted here; Update acts on it once the lobby exists as well.
    m_bLoggedOn = true;
}

void CNetworkSteamServer::OnSteamServerConnectFailure(SteamServerConnectFailure_t*)
{
    m_bLoggedOn = false;
}

void CNetworkSteamServer::OnSteamServersDisconnected(SteamServersDisconnected_t*)
{
    // Holds back going live in state 1. A server that is already live stays in state 2.
    m_bLoggedOn = false;
}

void CNetworkSteamServer::OnPolicyResponse(GSPolicyResponse_t* response)
{
    // Passed on to players in the welcome, so one who greets before this answer gets the value
    // known until then.
    m_bSecure = response->m_bSecure != 0;
}

void CNetworkSteamServer::OnP2PSessionRequest(P2PSessionRequest_t* request)
{
    // Also while the lobby is still being made (state 1): the service asks
    // once per peer, and the host's own join greets as soon as the server is
    // logged on, so a request refused then left that join waiting until the
    // service gave it up. Packets are still read only in state 2.
    if (m_nState == 0)
        return;
    if (ISteamNetworking* networking = Networking())
        networking->AcceptP2PSessionWithUser(request->m_steamIDRemote);
}

void CNetworkSteamServer::OnP2PSessionConnectFail(P2PSessionConnectFail_t* failure)
{
    uint32_t id = 0;
    if (FindClientBySteamId(failure->m_steamIDRemote, id))
    {
        // Handled like a farewell: the event first, while the client can still be looked up, then
        // the removal.
        RaiseEvent(5, id, nullptr);
        RemoveClient(id);
        return;
    }
    // The peer was no client, so RemoveClient does not apply. Its pending ticket and any half-sent
    // or half-received fragments are dropped here instead.
    DropPendingTicket(failure->m_steamIDRemote);
    if (m_pFragmentSender != nullptr)
        m_pFragmentSender->DropPeer(failure->m_steamIDRemote);
    if (m_pFragmentReceiver != nullptr)
        m_pFragmentReceiver->DropPeer(failure->m_steamIDRemote);
}

void CNetworkSteamServer::OnLobbyGameCreated(LobbyGameCreated_t* created)
{
    if (!m_Lobby.IsValid() || created->m_ulSteamIDLobby != m_Lobby.ConvertToUint64())
        return;
    // Second step after SetLobbyGameServer: members see the mark as a lobby data update, and by
    // then the server id is there for them to read.
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->SetLobbyData(m_Lobby, "starting", "1");
}
