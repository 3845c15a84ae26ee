// The client's receive side: every block addressed to this machine's client
// reaches OnMessage, which counts it, checks who may send it and runs the
// handler of its id. Rows name their senders: the server only, or the server
// and this map's realm master; a direct peer that is not the realm master
// reaches no row but MESSAGE_TO_REALM, whose handler checks the peer itself.
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/BossfightMessageRows.h"
#include "gamecontrol/ConversationMessageHandlers.h"
#include "gamecontrol/HeroMessageHandlers.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/MapEntryMessageHandlers.h"
#include "gamecontrol/ProfileMessageHandlers.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/PasswordExchange.h"
#include "gamecontrol/QuestMessageHandlers.h"
#include "gamecontrol/ReplicationMessageHandlers.h"
#include "gamecontrol/ScriptMessageHandlers.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/WorldMessageHandlers.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "net/INetworkBase.h"
#include "platform/Clock.h"
#include "quests/CSentenceManager.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

namespace
{
using ClientTable = CGameMessageTable<CClientGameControl>;

// START_SENTENCE: the realm master makes a unit speak here too. A broken
// payload starts nothing; the voice file is checked where every voice is.
void OnStartSentence(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t unitId = 0;
    int32_t kind = 0;
    C2String textKey;
    C2String voiceFile;
    archive.ReadInt32(unitId);
    archive.ReadInt32(kind);
    archive.SerializeString(textKey);
    archive.SerializeString(voiceFile);
    if (archive.HasOverrun())
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSentenceManager* sentences = battle != nullptr ? battle->GetSentences() : nullptr;
    if (sentences == nullptr)
        return;
    sentences->StartSentence(SIDHolder(static_cast<EID_HOLDER_TYPE>(kind), static_cast<uint32_t>(unitId)), textKey,
                             voiceFile, -1.0f);
}
} // namespace

void CClientGameControl::RegisterMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_CHECKSUM, SGCM_CheckSum::kSize, GAME_MESSAGE_FROM_SERVER, &OnCheckSum);
    table.Set(EGCM_PLAYER_JOINED, SGCM_PlayerJoined::kSize, GAME_MESSAGE_FROM_SERVER, &OnPlayerJoined);
    table.Set(EGCM_PLAYER_LEFT, SGCM_PlayerLeft::kSize, GAME_MESSAGE_FROM_SERVER, &OnPlayerLeft);
    table.Set(EGCM_SET_USER_STATE, SGCM_SetUserState::kSize, GAME_MESSAGE_FROM_SERVER, &OnSetUserState);
    table.Set(EGCM_MESSAGE_TO_REALM, ClientTable::kArchivePayload, GAME_MESSAGE_FROM_ANYONE, &OnMessageToRealm);
    table.Set(EGCM_TIMESTAMP, 12, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &OnTimeStamp);
    // Only the server of this connection may ask for the password.
    table.Set(EGCM_REQUEST_PASSWORD, 2, GAME_MESSAGE_FROM_SERVER,
                       [](CClientGameControl&, uint32_t, const uint8_t*, uint32_t) { OnPasswordRequested(); });
    RegisterProfileMessageRows(table);
    RegisterMapEntryClientMessageRows(table);
    RegisterHeroClientMessageRows(table);
    RegisterConversationClientMessageRows(table);
    RegisterQuestClientMessageRows(table);
    RegisterScriptClientMessageRows(table);
    RegisterSessionClientMessageRows(table);
    RegisterUnitClientMessageRows(table);
    RegisterCombatClientMessageRows(table);
    RegisterSliceClientMessageRows(table);
    RegisterWorldClientMessageRows(table);
    RegisterObjectClientMessageRows(table);
    RegisterStoryClientMessageRows(table);
    RegisterBossfightClientMessageRows(table);
    RegisterGameModeClientMessageRows(table);
    // Mirrored effects are keyed under the realm master's id, so they never
    // meet this machine's own instances with the same numbers.
    table.Set(EGCM_PLAY_EFFECT, ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
                       [](CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length) {
                           ReceivePlayEffect(self.GetRealmMasterId(), block, length);
                       });
    table.Set(EGCM_STOP_EFFECT, kStopEffectBlockSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
                       [](CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length) {
                           ReceiveStopEffect(self.GetRealmMasterId(), block, length);
                       });
    table.Set(EGCM_FADE_OUT_EFFECT, kStopEffectBlockSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
                       [](CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length) {
                           ReceiveFadeOutEffect(self.GetRealmMasterId(), block, length);
                       });
    table.Set(EGCM_PLAY_LIGHTNING_EFFECT, kPlayLightningBlockSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
                       [](CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length) {
                           ReceivePlayLightningEffect(self.GetRealmMasterId(), block, length);
                       });
    table.Set(EGCM_START_SENTENCE, ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
                       &OnStartSentence);
    table.Set(EGCM_FLOATING_TEXT, ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
                       [](CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length) {
                           CGLBattleCore* battle = CMainCore::FindBattleCore();
                           if (CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr)
                               texts->ReceiveMessage(block, length);
                       });
}

uint8_t CClientGameControl::GetClientRowSenders(int32_t id)
{
    static const CGameMessageTable<CClientGameControl> rows = [] {
        CGameMessageTable<CClientGameControl> table;
        RegisterMessageRows(table);
        return table;
    }();
    const ClientTable::SRow* row = rows.GetRow(id);
    return row != nullptr ? row->senders : 0;
}

void CClientGameControl::OnMessage(uint32_t sender, const uint8_t* block, uint32_t length)
{
    m_LastMessageTime = platform::TimeGetTime();
    if (m_MessageLogLevel >= 3)
        DescribeGameMessage(this, block, length, 2);
    uint8_t from = GAME_MESSAGE_FROM_REMOTE_USER;
    if (sender == 0)
        from = GAME_MESSAGE_FROM_SERVER;
    else if (sender == m_RealmMasterId)
        from = GAME_MESSAGE_FROM_REALM_MASTER;
    if (!m_MessageTable.Dispatch(*this, sender, from, block, length))
        LogGameControlRefusal(u"Block %d from user %d dropped by the client: no row, a wrong size or not its sender's",
                              CGameMessageTable<CClientGameControl>::GetId(block, length), static_cast<int32_t>(sender));
}

// ---- shared rules ------------------------------------------------------------

uint32_t& CClientGameControl::StampOf(const SIDHolder& unit, EStampKind kind)
{
    SSoldierTimeStamps& stamps = GetSoldierTimeStamps(unit);
    switch (kind)
    {
    case STAMP_ORIENTATION:
        return stamps.m_MessageStamp;
    case STAMP_ANIMATION:
        return stamps.m_OwnerStamp;
    case STAMP_MOVEMENT:
        return stamps.m_PositionStamp;
    case STAMP_HEALTH:
        return stamps.m_HealthStamp;
    case STAMP_FLAGS:
        return stamps.m_FlagStamp;
    case STAMP_COMMAND:
        return stamps.m_CommandStamp;
    case STAMP_LAST_EVENT:
    default:
        return stamps.m_ResurrectionTime;
    }
}

bool CClientGameControl::AcceptNewerStamp(const SIDHolder& unit, EStampKind kind, uint32_t stamp)
{
    uint32_t& stored = StampOf(unit, kind);
    if (!IsStampNewer(stamp, stored))
        return false;
    stored = stamp;
    return true;
}

bool CClientGameControl::AcceptNotOlderStamp(const SIDHolder& unit, EStampKind kind, uint32_t stamp)
{
    uint32_t& stored = StampOf(unit, kind);
    if (IsStampOlder(stamp, stored))
        return false;
    stored = stamp;
    return true;
}

bool CClientGameControl::IsRealmUnit(uint32_t sender, uint32_t unitId)
{
    if (sender == 0)
        return true;
    for (const auto& entry : m_Users)
    {
        const SUser& user = entry.second;
        const bool owned = static_cast<uint32_t>(user.m_HeroId) == unitId ||
                           static_cast<uint32_t>(user.m_CompanionId) == unitId || user.m_UnitIds.Find(unitId) >= 0;
        if (!owned)
            continue;
        // A user is on this map when this copy holds its hero.
        if (entry.first == m_OwnUserId)
            return true;
        CEntityManager* entities = CMainCore::FindEntityManager();
        return entities != nullptr && user.m_HeroId != 0 &&
               entities->GetHero(static_cast<uint32_t>(user.m_HeroId)) != nullptr;
    }
    return true;
}

CIDHolder* CClientGameControl::FindObjectByHolder(const SIDHolder& holder)
{
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        return entities->FindObject(holder.kind, holder.id);
    return CActor::FindActor(holder);
}

bool CClientGameControl::DeferUntilLocalHero(uint32_t sender, const uint8_t* block, uint32_t length)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetLocalHero() != nullptr)
        return false;
    StoreMessage(block, length, sender);
    return true;
}

CClientGameControl::CForcedIds::CForcedIds(EID_HOLDER_TYPE kind) : m_Kind(kind)
{
    auto& counters = CIDHolder::IdCounters();
    m_Next = counters.Contains(kind) ? counters.Get(kind) : 1;
}

void CClientGameControl::CForcedIds::Force(uint32_t id)
{
    CIDHolder::IdCounters().Set(m_Kind, id);
    // An id at the top of the range leaves the counter where it was rather
    // than wrapping it to 0.
    if (id != UINT32_MAX && id + 1 > m_Next)
        m_Next = id + 1;
}

CClientGameControl::CForcedIds::~CForcedIds() { CIDHolder::IdCounters().Set(m_Kind, m_Next); }

// ---- the network game's own messages ---------------------------------------

// The server asks whether both machines run the same game data; the answer
// carries the local values the host admits users by.
void CClientGameControl::OnCheckSum(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_CheckSum received;
    if (!SGCM_CheckSum::Read(block, length, received))
        return;
    const SGCM_CheckSum local = MakeLocalCheckSum();
    if (C2ConstArray::GetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK) == 1 && received.m_Checksum != local.m_Checksum)
    {
        if (INetworkBase* network = self.GetNetwork())
        {
            network->SetLastErrorText(FormatText(C2String(GetText(u"common.network.checksum_error")),
                                                 local.m_Checksum, received.m_Checksum));
            network->Disconnect(3);
        }
        return;
    }
    const auto answer = local.ToRecord();
    self.SendGameMessage(1, answer.Data(), answer.Size(), true, 0);
}

void CClientGameControl::OnPlayerJoined(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_PlayerJoined joined;
    if (!SGCM_PlayerJoined::Read(block, length, joined))
        return;
    SUser user;
    user.m_UserId = joined.m_UserId;
    user.m_Name = joined.m_Name;
    user.m_PlatformId = joined.m_PlatformId;
    // A user announced again keeps what it has in the game: its units are
    // found and deleted through this record only (PLAYER_LEFT,
    // REMOVE_CHARACTER), so a fresh record would leave them in the world
    // owned by nobody. The announcement brings its name and platform id.
    if (const SUser* known = self.FindUser(joined.m_UserId))
    {
        user = *known;
        user.m_Name = joined.m_Name;
        user.m_PlatformId = joined.m_PlatformId;
    }
    self.m_Users.Set(joined.m_UserId, user);
    if (joined.m_UserId == self.m_OwnUserId)
    {
        C2Archive archive;
        archive.WriteString(GetLocalCharacterName());
        self.SendArchiveMessage(1, EGCM_PLAYER_INFO, archive, true, 0);
        return;
    }
    if (ILobbyWindow* lobby = FindShownLobby())
        lobby->Refresh();
}

void CClientGameControl::OnPlayerLeft(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_PlayerLeft left;
    if (!SGCM_PlayerLeft::Read(block, length, left))
        return;
    if (INetworkBase* network = self.GetNetwork())
        network->RemovePeer(left.m_UserId);
    SUser* user = self.FindUser(left.m_UserId);
    if (user == nullptr)
        return;
    DeleteUserUnits(self, *user);
    self.m_Users.Erase(left.m_UserId);
}

void CClientGameControl::OnSetUserState(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_SetUserState state;
    if (!SGCM_SetUserState::Read(block, length, state))
        return;
    if (SUser* user = self.FindUser(state.m_UserId))
        user->m_UserState = state.m_State;
}

// A user's block for the realm this machine masters: from the server (which
// relays for clients without a direct connection), or straight from the
// user, who may speak only for itself.
void CClientGameControl::OnMessageToRealm(CClientGameControl& self, uint32_t sender, const uint8_t* block,
                                          uint32_t length)
{
    if (self.m_LocalRealm == nullptr)
        return;
    SGCM_MessageToRealm envelope;
    if (!ReadMessageToRealm(block, length, envelope))
        return;
    if (sender != 0 && sender != envelope.m_Sender)
        return;
    self.PassToRealm(envelope.m_Sender, envelope.m_Inner, envelope.m_InnerLength, sender == 0);
}
