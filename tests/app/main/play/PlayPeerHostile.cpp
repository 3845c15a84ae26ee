// The hostile copy: it makes a character and joins the first game listed, as
// a player would, then speaks past its own game logic. Game blocks go out
// through the transport's own send (INetworkBase::Send, the one every block
// of a client takes), so the transport and the online service stamp them
// with this copy's sender as they stamp any block; packets of the transports
// themselves go out through the online service's peer send or a LAN host of
// the copy's own. The parent test reads the other copies' results and logs
// to see each forgery refused.
//
// In order: on the multiplayer page it waits for the parent's
// "<results>.join", given once the other joiner is in the game, so that the
// other is the second user; while its join waits for the game server's
// verdict (local service), forged tickets and a game block; asked for the password, blocks
// a user may not send before its admission and forty wrong passwords, then
// the right one; admitted, blocks naming another's user or units, speaking
// for the host or lying about their length; then blocks straight to the
// other joiner (local service) or links to it no server vouched for (LAN);
// last (local service, with --replay-ticket), gone from the game, the other
// joiner's ticket presented as its own.
//
// Results: "forged <name> sent yes|no" per forgery, "wrong_passwords <n>
// answered <n> admitted yes|no", "own_user <id>", "other_user <id>", "watch
// <name> <unit id> <x> <y>" for the units the forgeries aim at,
// "link_port_of_the_other <port>" or "error no link ..." (the copy then ends
// failed), "forged link_as_<host|self> connected yes|no accepted yes|no",
// "forgeries_done"; then the copy waits for the parent's "<results>.quit".
#include "tests/app/main/play/PlayPeerHostile.h"

#include "tests/app/main/play/PlayPeer.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"
#include "net/CNetworkEnet.h"
#include "net/CNetworkSteam.h"
#include "net/EnetControlPackets.h"
#include "net/INetworkBase.h"
#include "net/SteamPackets.h"
#include "platform/Clock.h"
#include "platform/EnetLibrary.h"
#include "platform/SteamApi.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace playpeer
{
namespace
{
using HostileBlock = std::vector<uint8_t>;

HostileBlock HostileFromArray(uint8_t* block, uint32_t length)
{
    std::unique_ptr<uint8_t[]> owned(block);
    return owned != nullptr ? HostileBlock(owned.get(), owned.get() + length) : HostileBlock();
}

HostileBlock HostileArchiveBlock(int32_t id, const C2Archive& archive)
{
    uint32_t length = 0;
    uint8_t* block = PackGameMessageArchive(id, archive, length);
    return HostileFromArray(block, length);
}

HostileBlock HostileMove(uint32_t unit, float x, float y)
{
    SBattleCommand command(SBattleCommand::KIND_MOVE, 1);
    command.UnitId = static_cast<int32_t>(unit);
    command.Point = D3DXVECTOR2(x, y);
    C2Archive archive;
    command.Serialize(archive);
    return HostileArchiveBlock(EGCM_SOLDIER_COMMAND, archive);
}

template <uint32_t SIZE> HostileBlock HostileRecord(const CGameMessageRecord<SIZE>& record)
{
    return HostileBlock(record.Data(), record.Data() + record.Size());
}

void HostilePut32(HostileBlock& block, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

HostileBlock HostileHeader(int32_t id)
{
    return HostileBlock{static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>((id >> 8) & 0xFF)};
}

// frames: how many frames run after the send, so that each forgery reaches
// the host on its own.
bool HostileSend(const std::string& name, const HostileBlock& block, int32_t frames = 10)
{
    INetworkBase* transport = CMainCore::GetInstance(false)->GetNetwork();
    const bool sent = transport != nullptr && !block.empty() &&
                      transport->Send(block.data(), static_cast<uint32_t>(block.size()), true, 0);
    PeerReport("forged " + name + (sent ? " sent yes" : " sent no"));
    for (int32_t frame = 0; frame < frames; ++frame)
        PeerFrame();
    return sent;
}

// A packet straight to a user of the online service, past the transport.
bool HostileSendP2P(const std::string& name, CSteamID target, const HostileBlock& packet)
{
    ISteamNetworking* networking = SteamNetworking();
    const bool sent = networking != nullptr && target.IsValid() &&
                      networking->SendP2PPacket(target, packet.data(), static_cast<uint32>(packet.size()),
                                                k_EP2PSendReliable, 0);
    PeerReport("forged " + name + (sent ? " sent yes" : " sent no"));
    return sent;
}

HostileBlock HostileChat(const char16_t* line)
{
    C2Archive archive;
    archive.WriteString(C2String(line));
    return HostileArchiveBlock(EGCM_CHAT, archive);
}

// While this copy's own join waits for the game server's verdict: ticket
// packets that lie about their length, and a game block.
void HostileBeforeTheVerdict(CNetworkSteam& steam)
{
    namespace sp = steam_packets;
    const CSteamID server = steam.GetServerId();
    HostileBlock longTicket(sp::kTicketSize, 0);
    sp::PutUInt16(longTicket.data(), sp::kTicket);
    sp::PutUInt32(longTicket.data() + sp::kTicketLengthOffset, 2000);
    HostileSendP2P("ticket_length_2000", server, longTicket);
    HostileBlock shortTicket(sp::kTicketSize - 1, 0);
    sp::PutUInt16(shortTicket.data(), sp::kTicket);
    sp::PutUInt32(shortTicket.data() + sp::kTicketLengthOffset - 4, 16);
    HostileSendP2P("ticket_1031_bytes", server, shortTicket);
    HostileSend("game_block_before_the_verdict", HostileChat(u"before the verdict"), 0);
}

// One connect from a host of our own to a link port, with the connect data
// given; once connected, a link address (packet 3) as only the server may
// send it, and a game block. True when the other side accepted the link.
bool HostileConnectToLinkPort(platform::EnetHost* host, uint16_t port, uint32_t data, bool& connected)
{
    platform::EnetPeer* peer = platform::EnetConnect(host, "127.0.0.1", port, 2, data);
    connected = false;
    bool accepted = false;
    for (int32_t round = 0; round < 40 && peer != nullptr && !accepted; ++round)
    {
        platform::EnetEvent event;
        while (platform::EnetService(host, event, 0) > 0)
        {
            if (event.type == platform::EnetEventType::Connect && !connected)
            {
                connected = true;
                const auto address = enet_packets::MakeLinkAddress(1, "127.0.0.1", port);
                platform::EnetSend(peer, 0, address.data(), address.size(), true);
                const HostileBlock chat = HostileChat(u"through a side door");
                platform::EnetSend(peer, 0, chat.data(), chat.size(), true);
            }
            else if (event.type == platform::EnetEventType::Receive && event.length >= 2 &&
                     enet_packets::GetUInt16(event.bytes) == enet_packets::kAccept)
                accepted = true;
        }
        PeerFrame();
    }
    if (peer != nullptr)
        platform::EnetReset(peer);
    return accepted;
}

// Direct links over LAN that no server vouched for. The other joiner's link
// port is learnt as a player's copy learns it: a link asked of the server.
// That link dropped, a host of our own connects to the port giving the
// host's id (1), then our own id from an address the server does not know.
// False, with "error no link", when the asked link never came up.
//
// The link may never come (its port range all taken), and a link comes up
// within a few frames when it does: the wait counts frames (a hundred times
// those few), so a missing link fails the copy and names itself however busy
// the machine is.
constexpr int32_t kHostileLinkWaitFrames = 600;

bool HostileForgeLinks(CNetworkEnet& lan, uint32_t own, uint32_t other)
{
    lan.ConnectToPeer(other);
    uint16_t port = 0;
    int32_t frames = 0;
    PeerFramesUntil([&] {
        const CNetworkEnet::SP2PClient* link = lan.GetLinks().Find(other);
        if (link != nullptr && link->m_nState == CNetworkEnet::kLinkConnected && link->m_pPeer != nullptr)
            port = platform::EnetPeerPort(link->m_pPeer);
        return port != 0 || ++frames > kHostileLinkWaitFrames;
    });
    if (port == 0)
        PeerReport("error no link to user " + std::to_string(other) + " after " + std::to_string(kHostileLinkWaitFrames) +
                   " frames");
    else
        PeerReport("link_port_of_the_other " + std::to_string(port));
    lan.RemovePeer(other);
    for (int32_t frame = 0; frame < 30; ++frame)
        PeerFrame();
    platform::EnetHost* host = port != 0 ? platform::EnetCreateHost(false, 0, 2, 2) : nullptr;
    if (host != nullptr)
    {
        for (const uint32_t data : {1u, own})
        {
            bool connected = false;
            const bool accepted = HostileConnectToLinkPort(host, port, data, connected);
            PeerReport("forged link_as_" + std::string(data == 1 ? "host" : "self") + " connected " +
                       (connected ? "yes" : "no") + " accepted " + (accepted ? "yes" : "no"));
        }
        platform::EnetDestroyHost(host);
    }
    // Packet 3 to the server, as if the server had sent it.
    const auto address = enet_packets::MakeLinkAddress(static_cast<int32_t>(other), "127.0.0.1", port);
    HostileSend("link_address_to_the_server", HostileBlock(address.begin(), address.end()));
    return port != 0;
}
void HostileWatch(const char* name, CSoldier* unit)
{
    if (unit == nullptr)
        return;
    char line[160];
    std::snprintf(line, sizeof(line), "watch %s %u %.3f %.3f", name, unit->id, unit->GetPosition().x,
                  unit->GetPosition().y);
    PeerReport(line);
}

// Three heroes in this copy's map: the host's, the other joiner's and ours.
bool HostileThreeHeroesStand()
{
    return PeerHeroesStanding() >= 3;
}

// The forged blocks of a joined player: each names another's user or unit,
// speaks for the host, or lies about its own length.
void HostileForgeGameBlocks(uint32_t own, uint32_t other, uint32_t otherHero, uint32_t enemy)
{
    CSoldier* hero = CMainCore::FindEntityManager()->GetSoldier(otherHero);
    const float x = hero != nullptr ? hero->GetPosition().x : 0.0f;
    const float y = hero != nullptr ? hero->GetPosition().y : 0.0f;

    // MESSAGE_TO_REALM whose sender field names the other joiner, carrying a move of its hero.
    {
        const HostileBlock move = HostileMove(otherHero, x + 400.0f, y);
        uint32_t length = 0;
        uint8_t* wrapped = PackMessageToRealm(other, move.data(), static_cast<uint32_t>(move.size()), length);
        HostileSend("message_to_realm_names_other", HostileFromArray(wrapped, length));
    }
    // USER_STATE naming the other joiner.
    {
        SGCM_UserState state;
        state.m_UserId = static_cast<uint16_t>(other);
        state.m_State = SUser::kStateChangingMap;
        HostileSend("user_state_names_other", HostileRecord(state.ToRecord()));
    }
    // Moves for units that are not ours: the other joiner's hero, an enemy.
    HostileSend("move_other_hero", HostileMove(otherHero, x + 400.0f, y));
    if (CSoldier* target = CMainCore::FindEntityManager()->GetSoldier(enemy))
        HostileSend("move_enemy", HostileMove(enemy, target->GetPosition().x + 400.0f, target->GetPosition().y));
    // CHAT that writes the other's name in front, with a colour tag.
    HostileSend("chat_names_other", HostileChat(u"Bo: [ffff0000]red words"));
    // PVP_SET_TEAM from a player, for the other joiner's hero.
    {
        SGCM_PvpSetTeam team;
        team.m_HeroId = static_cast<uint16_t>(otherHero);
        team.m_Team = 7;
        HostileSend("pvp_set_team", HostileRecord(team.ToRecord()));
    }
    // REFRESH_LOBBY with a count of 2^31 and two bytes behind it.
    {
        HostileBlock block = HostileHeader(EGCM_REFRESH_LOBBY);
        HostilePut32(block, 0x80000000u);
        block.push_back(1);
        block.push_back(2);
        HostileSend("refresh_lobby_huge_count", block);
    }
    // Envelopes whose inner length passes the bytes that follow.
    {
        HostileBlock toRealm = HostileHeader(EGCM_CLIENT_TO_REALM);
        toRealm.push_back(1);
        HostilePut32(toRealm, 0);
        HostilePut32(toRealm, 4096);
        toRealm.insert(toRealm.end(), {0x45, 0x02, 0, 0});
        HostileSend("client_to_realm_inner_too_long", toRealm);
        HostileBlock message = HostileHeader(EGCM_MESSAGE_TO_REALM);
        message.insert(message.end(), {static_cast<uint8_t>(own), static_cast<uint8_t>(own >> 8)});
        HostilePut32(message, 0x7FFFFFFFu);
        message.insert(message.end(), {0x45, 0x02});
        HostileSend("message_to_realm_inner_too_long", message);
        HostileBlock relay = HostileHeader(EGCM_RELAY_MESSAGE);
        relay.insert(relay.end(), {static_cast<uint8_t>(other), static_cast<uint8_t>(other >> 8)});
        HostilePut32(relay, 70000);
        relay.insert(relay.end(), {1, 0, 0x45, 0x02});
        HostileSend("relay_inner_too_long", relay);
    }
    // A block of 70,000 bytes.
    {
        HostileBlock big = HostileHeader(EGCM_SOLDIER_COMMAND);
        big.resize(70000, 0xA5);
        HostileSend("block_70000", big);
    }
}
// Blocks a connected user may not send before its admission: only the
// checksum and the password pass the host's gate.
void HostileBeforeAdmission()
{
    HostileSend("chat_before_admission", HostileChat(u"before admission"), 2);
    HostileSend("move_before_admission", HostileMove(1, 0.0f, 0.0f), 2);
    SGCM_UserState state;
    state.m_UserId = 2;
    state.m_State = SUser::kStateChangingMap;
    HostileSend("user_state_before_admission", HostileRecord(state.ToRecord()), 2);
}

// Wrong passwords one at a time: each answer of the host (REQUEST_PASSWORD)
// shows the player the "wrong password" message, which is closed before the
// next try. The copy must stay outside the game throughout.
void HostileWrongPasswords(int32_t count)
{
    int32_t answered = 0;
    bool admitted = false;
    for (int32_t attempt = 0; attempt < count; ++attempt)
    {
        CGameMessageRecord<8> password(EGCM_PASSWORD);
        password.Put<4>(static_cast<int32_t>(HashName(C2String::FromFormat(u"wrong%d", attempt).GetBuffer())));
        HostileSend("wrong_password", HostileRecord(password), 0);
        C2Window* box = nullptr;
        bool shown = false;
        for (int32_t frame = 0; frame < 300 && !shown; ++frame)
        {
            PeerFrame();
            box = PeerMenuWindow(WindowId::MessageBox);
            shown = box != nullptr && box->IsVisible();
        }
        admitted = admitted || PeerLocalHero() != nullptr;
        if (!shown)
            break;
        ++answered;
        PeerClickMenuElement(WindowId::MessageBox, C2MsgBoxWindow::kOkButton);
        PeerFramesUntil([&] { return !box->IsVisible(); });
    }
    PeerReport("wrong_passwords " + std::to_string(count) + " answered " + std::to_string(answered) + " admitted " +
               (admitted ? "yes" : "no"));
}
// Gone from the game, a fresh greeting to its server and another user's
// ticket as if it were ours; then a game block, which would be heard only
// had the ticket let us in.
void HostileReplayTicket(CNetworkSteam& steam)
{
    namespace sp = steam_packets;
    std::vector<uint8_t> ticket;
    if (FILE* file = std::fopen(PeerReplayTicket().c_str(), "rb"))
    {
        uint8_t bytes[sp::kTicketMaxBytes];
        const size_t read = std::fread(bytes, 1, sizeof(bytes), file);
        std::fclose(file);
        ticket.assign(bytes, bytes + read);
    }
    if (ticket.empty())
    {
        PeerReport("error no ticket to replay");
        return;
    }
    const CSteamID server = steam.GetServerId();
    steam.Disconnect(1);
    for (int32_t frame = 0; frame < 60; ++frame)
        PeerFrame();
    const auto greeting = sp::MakeBare(sp::kGreeting);
    HostileSendP2P("greeting_again", server, HostileBlock(greeting.begin(), greeting.end()));
    const auto replay = sp::MakeTicket(ticket.data(), static_cast<uint32_t>(ticket.size()));
    HostileSendP2P("replayed_ticket_of_the_other", server, HostileBlock(replay.begin(), replay.end()));
    for (int32_t frame = 0; frame < 120; ++frame)
        PeerFrame();
    HostileSendP2P("chat_on_the_other_ticket", server, HostileChat(u"on another's ticket"));
    for (int32_t frame = 0; frame < 30; ++frame)
        PeerFrame();
}
} // namespace

std::string& PeerReplayTicket()
{
    static std::string path;
    return path;
}

void PeerShareTicket(const std::string& path)
{
    uint8_t ticket[steam_packets::kTicketMaxBytes] = {};
    uint32 length = 0;
    ISteamUser* user = SteamUser();
    if (user == nullptr || user->GetAuthSessionTicket(ticket, static_cast<int>(sizeof(ticket)), &length) ==
                               k_HAuthTicketInvalid || length == 0 || length > sizeof(ticket))
    {
        PeerReport("error no ticket to share");
        return;
    }
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(ticket, 1, length, file);
        std::fclose(file);
        PeerReport("ticket_shared " + std::to_string(length));
    }
}

int RunHostile(const std::string& results)
{
    if (!PeerToTheMultiplayerPage(u"Hex") || !PeerWaitForTheParent(results, ".join") ||
        !PeerJoinTheFirstListedGame())
        return 1;
    INetworkBase* transport = CMainCore::GetInstance(false)->GetNetwork();
    auto* steam = dynamic_cast<CNetworkSteam*>(transport);
    bool beforeTheVerdict = false;
    bool asked = false;
    PeerFramesUntil([&] {
        // Greeted (1) or the ticket sent (2), and no verdict yet.
        if (steam != nullptr && !beforeTheVerdict && steam->GetServerId().IsValid() &&
            (steam->m_nConnectionState == 1 || steam->m_nConnectionState == 2))
        {
            HostileBeforeTheVerdict(*steam);
            beforeTheVerdict = true;
        }
        asked = !PeerPassword().empty() && PeerAskedForThePassword();
        return asked || (PeerLocalHero() != nullptr && PeerBattle()->IsLevelLoaded());
    });
    if (asked)
    {
        // Connected, the checksum passed, the password asked for: not admitted yet.
        HostileBeforeAdmission();
        HostileWrongPasswords(40);
        PeerAnswerThePassword();
    }
    if (!PeerPlaysInTheMap("hostile"))
        return 1;
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    const uint32_t own = control != nullptr ? control->GetOwnUserId() : 0;
    PeerReport("own_user " + std::to_string(own));
    if (!PeerFramesUntil(&HostileThreeHeroesStand))
    {
        PeerReport("error the other heroes are not here");
        return 1;
    }
    uint32_t other = 0;
    uint32_t otherHero = 0;
    // The other joiner came first: the lowest remote user but ours.
    for (const auto& entry : control->GetUsers())
        if (entry.first != own && entry.first != 1 && (other == 0 || entry.first < other))
        {
            other = entry.first;
            otherHero = static_cast<uint32_t>(entry.second.m_HeroId);
        }
    PeerReport("other_user " + std::to_string(other));
    CSoldier* enemy = PeerSoldierNamed(u"stalker_left");
    HostileWatch("other_hero", CMainCore::FindEntityManager()->GetSoldier(otherHero));
    HostileWatch("enemy", enemy);

    HostileForgeGameBlocks(own, other, otherHero, enemy != nullptr ? enemy->id : 0);
    if (steam != nullptr)
    {
        // Straight to the other joiner, which takes packets only from its
        // server and its links.
        const CSteamID target(control->GetUsers().Contains(other) ? control->GetUsers().Get(other).m_PlatformId : 0);
        HostileSendP2P("p2p_to_the_other_chat", target, HostileChat(u"through a side door"));
        HostileSendP2P("p2p_to_the_other_move", target,
                       HostileMove(otherHero, PeerLocalHero()->GetPosition().x, PeerLocalHero()->GetPosition().y));
    }
    // Without the link the rest still runs, so the parent sees every other refusal.
    bool linked = true;
    if (auto* lan = dynamic_cast<CNetworkEnet*>(transport))
        linked = HostileForgeLinks(*lan, own, other);
    if (steam != nullptr && !PeerReplayTicket().empty())
        HostileReplayTicket(*steam);
    PeerReport("forgeries_done");
    if (!PeerFramesUntil([&] { return PeerFileExists(results + ".quit"); }))
    {
        PeerReport("error no quit from the parent");
        return 1;
    }
    return linked ? 0 : 1;
}
} // namespace playpeer
