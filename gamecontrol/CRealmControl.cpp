/*
 * Sorts incoming blocks by who sent them, hands them to the realm's handler table and chooses the
 * route of what goes out. The archive and chat sends pack a block that ends in SendToUser,
 * directly or through the sends that pick users by state mask or by distance. Membership comes
 * from m_Users, state and units from the owner's user records, so a group send consults both.
 * Update sends timed slices and path refreshes, TakeOverRealm clears what an earlier master left
 * behind, and SendMapDataSaved hands the map's state to the server.
 */
#include "gamecontrol/CRealmControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "net/INetworkBase.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Magic.h"
#include "skills/CActiveSpellsManager.h"
#include "units/components/CComponent_Modifier.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <memory>

namespace
{
constexpr uint32_t kRealmSliceInterval = 10000;  // ms
constexpr uint32_t kSmallSliceInterval = 5000;   // ms
constexpr int32_t kMagicDummySourceKind = 8;     // modifiers a magic dummy gave
constexpr int32_t kPlayingState = SUser::kStatePlaying;

// Folds a channel other than 0 or 1 to 0: 1 stays 1, while 5 and -1 become 0.
int32_t ClampChannel(int32_t channel) { return channel == 0 || channel == 1 ? channel : 0; }
} // namespace

CRealmControl::CRealmControl(CClientGameControl* owner, const C2String& mapName) : m_Owner(owner), m_MapName(mapName)
{
    // With a sight range of 30 the near range is 30 and the far range 60; SendToUsersInRange
    // reaches users up to the far one.
    m_NearRange = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
    m_FarRange = m_NearRange * 2.0f;
    RegisterHandlers();
}

CRealmControl::~CRealmControl()
{
    // The map holds raw pointers that the realm owns, so they must be deleted here; the soldier
    // slots free their records themselves.
    m_MagicDummies.DeleteAll();
    m_SoldierMessageInfos.clear();
}

const SUser* CRealmControl::FindUserRecord(uint32_t userId) const
{
    // A missing owner and an unknown user both give null, so callers test the result before they
    // read state, hero or units.
    if (m_Owner == nullptr || !m_Owner->GetUsers().Contains(userId))
        return nullptr;
    return &m_Owner->GetUsers().Get(userId);
}

void CRealmControl::OnMessage(uint32_t sender, const uint8_t* block, uint32_t length, bool fromServer)
{
    // Builds the sender bits that the table checks. A remote realm user whose block the server
    // delivered gets the remote bit and 0x08; the same user outside the realm gets 0x08 alone;
    // sender 0 without the server behind it gets nothing and is dropped.
    uint8_t from = 0;
    if (sender == 0)
        from = fromServer ? GAME_MESSAGE_FROM_SERVER : 0;
    else if (IsRealmUser(sender))
    {
        from = m_Owner != nullptr && sender == m_Owner->GetOwnUserId() ? GAME_MESSAGE_FROM_LOCAL_USER
                                                                        : GAME_MESSAGE_FROM_REMOTE_USER;
        if (fromServer)
            from |= kFromAdmittedUser;
    }
    else if (fromServer)
        from = kFromAdmittedUser;
    if (from == 0)
    {
        LogGameControlRefusal(u"Realm block from user %d dropped: not a user of the realm", static_cast<int32_t>(sender));
        return;
    }
    if (!m_MessageTable.Dispatch(*this, sender, from, block, length))
        LogGameControlRefusal(u"Block %d from user %d dropped by the realm: no row, a wrong size or not its sender's",
                              CGameMessageTable<CRealmControl>::GetId(block, length), static_cast<int32_t>(sender));
}

bool CRealmControl::IsUserUnit(uint32_t sender, uint32_t unitId) const
{
    const SUser* user = FindUserRecord(sender);
    // A hero id of 0 means no hero, so without this test unit 0 would match a user who has none.
    if (user == nullptr || unitId == 0)
        return false;
    if (static_cast<uint32_t>(user->m_HeroId) == unitId || static_cast<uint32_t>(user->m_CompanionId) == unitId)
        return true;
    return user->m_UnitIds.Find(unitId) >= 0;
}

bool CRealmControl::IsAnotherUsersHero(uint32_t unitId) const
{
    const uint32_t local = m_Owner != nullptr ? m_Owner->GetOwnUserId() : 0;
    for (int32_t i = 0; i < m_Users.GetCount(); ++i)
    {
        // The local user is skipped here, so its own hero gives false.
        const SUser* user = m_Users[i] != local ? FindUserRecord(m_Users[i]) : nullptr;
        if (user != nullptr && unitId != 0 && static_cast<uint32_t>(user->m_HeroId) == unitId)
            return true;
    }
    return false;
}

// ---- sending ----

void CRealmControl::SendToUser(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable, bool anyRealm,
                               int32_t channel)
{
    channel = ClampChannel(channel);
    // The sink comes before the other checks, so it receives blocks even when the realm has no
    // owner.
    if (m_SendSink != nullptr)
    {
        m_SendSink(m_SendSinkContext, block, length, reliable, channel);
        return;
    }
    if (m_Owner == nullptr || block == nullptr || length < 2)
        return;
    // The send can reach this machine's own handlers and come back into
    // this realm; it must outlive that.
    CClientGameControl::CRealmCall call(m_Owner, false);
    // For example, 65543 cut to 16 bits would read as 7.
    if (userId > SUser::kMaxUserId)
    {
        // Cutting the id to 16 bits would hand the block to somebody else.
        LogGameControl(u"Block for user %d dropped: the id does not fit 16 bits", static_cast<int32_t>(userId));
        return;
    }
    // Id 0 stands for the server, as it does for the sender in OnMessage.
    if (userId == 0)
    {
        m_Owner->SendGameMessage(1, block, length, reliable, channel);
        return;
    }
    if (userId == m_Owner->GetOwnUserId())
    {
        // The realm master's own user: its client hears the master.
        CLoopbackGuard guard;
        // The block is handled at once, inside this call. When the guard refuses entry the block
        // is dropped, not sent by another route.
        if (guard.Entered())
            m_Owner->OnMessage(userId, block, length);
        return;
    }
    // With the server on this machine its clients are reached directly, so neither a peer
    // connection nor a relay is tried.
    if (CServerGameControl* server = m_Owner->GetLocalServer())
    {
        server->SendToClient(userId, block, length, reliable, channel);
        return;
    }
    INetworkBase* transport = m_Owner->GetNetwork();
    if (userId != m_Owner->GetServerUserId() && transport != nullptr)
    {
        // A connected peer gets the block directly, and a failed send falls through to the relay.
        // Without a connection one is started for later blocks, and this one still goes by relay.
        if (transport->HasPeer(userId, false))
        {
            if (transport->SendToPeer(userId, block, length, reliable, channel))
                return;
        }
        else
            transport->ConnectToPeer(userId);
    }
    // Last route: the block is wrapped with its target's id and sent to the server. Only here does
    // anyRealm matter, and the wrapped block travels on channel 0 whatever channel was asked for.
    uint32_t relayLength = 0;
    std::unique_ptr<uint8_t[]> relay(PackRelayMessage(userId, reliable, anyRealm, block, length, relayLength));
    if (relay != nullptr)
        m_Owner->SendGameMessage(1, relay.get(), relayLength, reliable, 0);
}

void CRealmControl::SendArchiveToUser(uint32_t userId, int32_t id, C2Archive& archive, bool reliable, bool anyRealm,
                                      int32_t channel)
{
    uint32_t length = 0;
    // The packed block is owned here and freed on return, so a sink must not keep the pointer.
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendToUser(userId, block.get(), length, reliable, anyRealm, channel);
}

void CRealmControl::SendToAllUsers(const uint8_t* block, uint32_t length, bool reliable, uint32_t exceptedUser,
                                   bool includeLocal, int32_t stateMask, int32_t channel)
{
    // The sink sees the block once, not once per user, and the excepted user and state mask play
    // no part.
    if (m_SendSink != nullptr)
    {
        m_SendSink(m_SendSinkContext, block, length, reliable, ClampChannel(channel));
        return;
    }
    const uint32_t local = m_Owner != nullptr ? m_Owner->GetOwnUserId() : 0;
    // The guard inside SendToUser ends with each send; this one keeps the realm alive for the
    // whole loop, which reads m_Users again afterwards.
    CClientGameControl::CRealmCall call(m_Owner, false);
    // By index, reading the length on every step: a send may change the list.
    for (int32_t i = 0; i < m_Users.GetCount(); ++i)
    {
        const uint32_t user = m_Users[i];
        if (user == exceptedUser || user == local)
            continue;
        const SUser* record = FindUserRecord(user);
        // The mask is a set of state bits: a user in state 4 passes masks 4 and 6, but not 2.
        if (record != nullptr && (record->m_UserState & stateMask) != 0)
            SendToUser(user, block, length, reliable, false, channel);
    }
    // The local user goes last, outside the loop, because its handlers run during the send. It
    // needs a user record in a matching state, but no entry in m_Users.
    if (!includeLocal || exceptedUser == local)
        return;
    const SUser* record = FindUserRecord(local);
    if (record != nullptr && (record->m_UserState & stateMask) != 0)
        SendToUser(local, block, length, reliable, false, channel);
}

void CRealmControl::SendArchiveToAllUsers(int32_t id, C2Archive& archive, bool reliable, uint32_t exceptedUser,
                                          bool includeLocal, int32_t stateMask, int32_t channel)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendToAllUsers(block.get(), length, reliable, exceptedUser, includeLocal, stateMask, channel);
}

void CRealmControl::SendToUsersInRange(const uint8_t* block, uint32_t length, const D3DXVECTOR2& point,
                                       bool nearReliable, int32_t channel)
{
    if (m_SendSink != nullptr)
    {
        m_SendSink(m_SendSinkContext, block, length, nearReliable, ClampChannel(channel));
        return;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    const uint32_t local = m_Owner != nullptr ? m_Owner->GetOwnUserId() : 0;
    // Squared ranges are compared with squared distances, which spares a square root per user.
    const float farSquared = m_FarRange * m_FarRange;
    const float nearSquared = m_NearRange * m_NearRange;
    CClientGameControl::CRealmCall call(m_Owner, false);
    for (int32_t i = 0; i < m_Users.GetCount(); ++i)
    {
        const uint32_t user = m_Users[i];
        const SUser* record = FindUserRecord(user);
        // The state must equal playing exactly, unlike the mask test in SendToAllUsers. The local
        // user is always left out.
        if (user == local || record == nullptr || record->m_UserState != kPlayingState || record->m_HeroId == 0 ||
            entities == nullptr)
            continue;
        CHero* hero = entities->GetHero(static_cast<uint32_t>(record->m_HeroId));
        if (hero == nullptr)
            continue;
        const D3DXVECTOR3& position = hero->GetPosition();
        const float dx = position.x - point.x;
        const float dy = position.y - point.y;
        const float squared = dx * dx + dy * dy;
        // Written as a negation so that a distance that is not a number is skipped as well.
        if (!(squared <= farSquared))
            continue;
        // With ranges 30 and 60, a hero 20 away gets the block reliably if nearReliable is set. At
        // 40 (1600, between 900 and 3600) it goes unreliably, and so it does at exactly 30.
        SendToUser(user, block, length, nearReliable && squared < nearSquared, false, channel);
    }
}

void CRealmControl::SendArchiveToUsersInRange(int32_t id, C2Archive& archive, const D3DXVECTOR2& point,
                                              bool nearReliable, int32_t channel)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendToUsersInRange(block.get(), length, point, nearReliable, channel);
}

void CRealmControl::SendChatToUser(uint32_t userId, const C2String& text)
{
    C2Archive archive;
    archive.WriteString(text);
    SendArchiveToUser(userId, EGCM_CHAT, archive, true, false, 0);
}

void CRealmControl::BroadcastChat(const C2String& text, uint32_t exceptedUser)
{
    // Reaches playing users only, the local one included unless it is the excepted user.
    C2Archive archive;
    archive.WriteString(text);
    SendArchiveToAllUsers(EGCM_CHAT, archive, true, exceptedUser, true, kPlayingState, 0);
}

// ---- life ----

void CRealmControl::Update()
{
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction survives the clock's wrap: from 4294967000 to 10000 it gives 10296,
    // which is due. The interval restarts from now, so a long pause leads to one slice, not
    // several.
    if (now - m_LastSliceTime > kRealmSliceInterval)
    {
        SendRealmSlice();
        m_LastSliceTime = now;
    }
    if (now - m_LastSmallSliceTime > kSmallSliceInterval)
    {
        SendSmallGameSlice(0);
        m_LastSmallSliceTime = now;
    }
    if (CEntityManager* entities = CMainCore::FindEntityManager())
    {
        // Walking a copy keeps the loop valid if a refresh changes m_Critters; the critters
        // themselves must live until it ends.
        A2Array<CCritter*> critters;
        for (auto& entry : entities->m_Critters)
            critters.Add(entry.second);
        for (CCritter* critter : critters)
            SendPathRefresh(critter);
    }
}

void CRealmControl::TakeOverRealm(const A2Array<uint32_t>& users)
{
    // An empty list keeps the users already known.
    if (!users.IsEmpty())
        m_Users = users;
    // Dummies and sent-value records describe what was replicated before; with them gone, each
    // soldier starts again from an empty record.
    m_MagicDummies.DeleteAll();
    m_SoldierMessageInfos.clear();
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CActiveSpellsManager* spells = battle->GetActiveSpellsManager())
            spells->Clear();
    if (CEntityManager* entities = CMainCore::FindEntityManager())
    {
        // The dummies that gave these modifiers no longer exist here, so the modifiers are taken
        // off by source kind.
        for (auto& entry : entities->m_Soldiers)
        {
            auto* modifiers =
                static_cast<CComponent_Modifier*>(entry.second->GetComponent(COMPONENT_MODIFIER));
            if (modifiers != nullptr)
                modifiers->RemoveModifiersOfSourceKind(kMagicDummySourceKind);
        }
    }
    // Switching the casters' on-off spells, auras and passives over to this
    // machine joins with the caster component's spell runtime.
    CMainCore* core = CMainCore::FindInstance();
    // The AI runs on this machine only when the constant is exactly 1; another value turns it off.
    if (CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr)
        battle->SetAIRunning(C2ConstArray::GetInt(ConstId::BATTLE_AI_ENABLED) == 1);
    // Announcing the map's loot again joins with the game object manager's
    // loot objects.
}

// ---- replication that the slices and path refreshes complete ----

void CRealmControl::SendMapDataSaved()
{
    if (m_Owner == nullptr)
        return;
    // A game played alone keeps its map state on this machine.
    CServerGameControl* server = m_Owner->GetLocalServer();
    // Only a local server with at most one user ends the call here; with a remote server the
    // pointer is null and the state is sent.
    if (server != nullptr && server->GetUsers().GetCount() <= 1)
        return;
    // The slices go out before the profile is asked, so they are sent even when there is no map
    // state to capture.
    SendGameSlice(0);
    SendRealmSlice();
    CMainCore* core = CMainCore::FindInstance();
    CCharacterProfile* profile = core != nullptr ? core->GetProfile() : nullptr;
    // The captured record is the profile's: it is read here, not kept.
    const C2MapData* state = profile != nullptr ? profile->CaptureMapState() : nullptr;
    if (state == nullptr)
        return;
    // The map name precedes the record in the archive, so a reader must take them in that order.
    C2Archive archive;
    archive.WriteString(state->name);
    // The captured record is const and belongs to the profile, so a copy is serialized.
    C2MapData sent(*state);
    sent.Serialize(archive);
    m_Owner->SendArchiveMessage(1, EGCM_MAP_DATA_SAVED, archive, true, 0);
}

