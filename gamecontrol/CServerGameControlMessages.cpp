// The server's message slot: admission, user states, passwords, map changes
// and teleports, the relays and the forwarding of every other block to the
// sender's realm master. Every block carries the sender the transport knows;
// none is taken from a payload.
#include "gamecontrol/CServerGameControl.h"

#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/NamedColors.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/ProfileMessageHandlers.h"
#include "gamecontrol/RealmMasterBounds.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2ArtifactData.h"
#include "items/CArtifactPropertiesMap.h"
#include "net/INetworkServerBase.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UIText.h"

#include <cfloat>
#include <memory>

namespace server_rows
{
using ServerTable = CGameMessageTable<CServerGameControl>;
constexpr uint8_t kUsers = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;
// Relays to the users that have a state at all, and to every user.
constexpr int32_t kKnownUsers = 0x00FFFFFF;
constexpr int32_t kEveryUser = -1;
// The named colour of a chat line's speaker.
constexpr int32_t kChatNameColour = 29;
// A user's name is at most this many units (a terminator follows on the wire).
constexpr int32_t kMaxUserNameLength = 79;
// EVENT kinds: answers to a teleport, answers to a boss fight's invitation.
constexpr uint8_t kEventTeleportAnswer = 7;
constexpr uint8_t kEventBossfightAnswer = 8;
constexpr uint8_t kEventTeleportAnswerAlso = 9;
// The loot entry kind of one specific item, given by its definition id.
constexpr int32_t kRewardLootKindOneItem = 4;
constexpr uint8_t kEventBossfightDecline = 10;

void SendRequestPassword(CServerGameControl& server, uint32_t user)
{
    const CGameMessageRecord<2> request(EGCM_REQUEST_PASSWORD);
    server.SendToClient(user, request.Data(), request.Size(), true, 0);
}

// CHECKSUM from a joining user: the data checksum (remote users only), the
// safety flag and the level limits decide. Only a user whose checksum is
// awaited is checked: a repeated one from an admitted user would run the
// admission again, and one sent while the password is asked for has already
// been answered.
void OnCheckSum(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (server.GetAdmission(sender) != CServerGameControl::ADMISSION_AWAITING_CHECKSUM)
    {
        LogGameControlRefusal(u"Checksum from user %d dropped: not awaited", static_cast<int32_t>(sender));
        return;
    }
    SGCM_CheckSum checksum;
    if (!SGCM_CheckSum::Read(block, length, checksum))
        return;
    const bool local = server.IsLocalUser(sender);
    bool passed = true;
    if (!local && C2ConstArray::GetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK) == 1)
    {
        const int32_t own = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetDataChecksum() : 0;
        passed = checksum.m_Checksum == own;
    }
    passed = passed && checksum.m_Safety == GetHostSafetyFlag();
    const SServerSettings& settings = server.GetSettings();
    const int32_t level = checksum.m_HeroLevel;
    if (settings.m_LevelLimitLow != -1 && level < settings.m_LevelLimitLow)
        passed = false;
    if (settings.m_LevelLimitHigh != -1 && level > settings.m_LevelLimitHigh)
        passed = false;
    if (!passed)
    {
        server.RefuseUser(sender);
        return;
    }
    if (!local && settings.m_Password != 0)
    {
        server.SetAwaitingPassword(sender);
        SendRequestPassword(server, sender);
        return;
    }
    server.AcceptUser(sender);
}

// PASSWORD: taken only from a user whose checksum passed and who was asked
// for it. A password alone would otherwise admit a peer past the data
// checksum, the safety flag and the level limits (and in an open game the
// password 0 would be enough).
void OnPassword(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t /*length*/)
{
    if (server.GetAdmission(sender) != CServerGameControl::ADMISSION_AWAITING_PASSWORD)
    {
        LogGameControlRefusal(u"Password from user %d dropped: not asked for", static_cast<int32_t>(sender));
        return;
    }
    const int32_t password = GetGameMessageField<8, 4, int32_t>(block);
    if (password == server.GetSettings().m_Password)
        server.AcceptUser(sender);
    else
        SendRequestPassword(server, sender);
}

// USER_STATE: a user reports its own state, never another's.
void OnUserState(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_UserState message;
    if (!SGCM_UserState::Read(block, length, message) || message.m_UserId != sender)
    {
        LogGameControlRefusal(u"USER_STATE from user %d dropped: broken or another user's", static_cast<int32_t>(sender));
        return;
    }
    if (SUser* user = server.FindUser(sender))
        server.SetUserState(*user, message.m_State);
}

namespace
{
// The player a removal of a character or an ink monster names; false for
// other blocks. A cut block names nobody.
bool RemovalNamesPlayer(int32_t id, const uint8_t* block, uint32_t length, uint32_t& user)
{
    user = 0;
    if (id == EGCM_REMOVE_CHARACTER)
    {
        if (length >= 4)
            user = static_cast<uint32_t>(block[2] | (block[3] << 8));
        return true;
    }
    SGCM_RemoveInkMonster ink;
    if (id != EGCM_REMOVE_INK_MONSTER)
        return false;
    if (SGCM_RemoveInkMonster::Read(block, length, ink))
        user = ink.m_UserId;
    return true;
}
} // namespace

// RELAY_MESSAGE: a realm master reaches a user of its realm it has no direct
// way to. The target's client hears the inner block from this server, so the
// relay carries only what the client would take from the realm master over a
// direct link: an id that only the server may send (a user who left, who
// masters a map, the chat line the host names) is never relayed, a wrapped
// block for a realm names its author, and the target must be a user of the
// author's realm even with the any-realm flag. On another map the author is
// nobody's master (its direct block would be a plain user's there), and the
// server has already placed every entering user in its new realm before that
// realm's master hears of it, so the flag has nobody left to reach.
void OnRelayMessage(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CServerRealm* realm = server.FindRealmOfUser(sender);
    SGCM_RelayMessage relay;
    if (realm == nullptr || !ReadRelayMessage(block, length, relay))
    {
        LogGameControlRefusal(u"Relay from user %d dropped: no realm or a broken envelope", static_cast<int32_t>(sender));
        return;
    }
    if (!realm->HasUser(relay.m_Target))
    {
        LogGameControlRefusal(u"Relay to user %d dropped: not a user of the sender's realm", relay.m_Target);
        return;
    }
    if (realm->GetMaster() != sender)
    {
        LogGameControlRefusal(u"Relay from user %d dropped: not its realm's master", static_cast<int32_t>(sender));
        return;
    }
    const int32_t id = GetGameMessageBlockId(relay.m_Inner, relay.m_InnerLength);
    if ((CClientGameControl::GetClientRowSenders(id) & GAME_MESSAGE_FROM_REALM_MASTER) == 0)
    {
        LogGameControlRefusal(u"Relay of block %d from user %d dropped: not a realm master's to send", id,
                              static_cast<int32_t>(sender));
        return;
    }
    // A reward a master hands one user of its map itself is an item or the
    // taking of items, as its scripts hand them; the rest goes through the
    // host's own GIVE_REWARD row.
    SGCM_GiveReward reward;
    if (id == EGCM_GIVE_REWARD && (!SGCM_GiveReward::Read(relay.m_Inner, relay.m_InnerLength, reward) ||
                                   !realm_master_bounds::IsRewardForOneUser(reward)))
    {
        LogGameControlRefusal(u"Relayed GIVE_REWARD from user %d dropped: not a reward a script hands one user",
                              static_cast<int32_t>(sender));
        return;
    }
    // Over a direct link the client keeps what a player of another map has
    // (that player's hero is not on its map); a relayed block would reach it
    // as the server's, so the server asks for the same.
    uint32_t named = 0;
    if (RemovalNamesPlayer(id, relay.m_Inner, relay.m_InnerLength, named) && !realm->HasUser(named))
    {
        LogGameControlRefusal(u"Relayed removal from user %d dropped: it names user %d of another map",
                              static_cast<int32_t>(sender), static_cast<int32_t>(named));
        return;
    }
    SGCM_MessageToRealm wrapped;
    if (id == EGCM_MESSAGE_TO_REALM &&
        (!ReadMessageToRealm(relay.m_Inner, relay.m_InnerLength, wrapped) || wrapped.m_Sender != sender))
    {
        LogGameControlRefusal(u"Relay from user %d dropped: a realm's block in another user's name",
                              static_cast<int32_t>(sender));
        return;
    }
    server.SendToClient(relay.m_Target, relay.m_Inner, relay.m_InnerLength, relay.m_Reliable == 1, 0);
}

// CLIENT_TO_REALM: a user's block for its realm master, with the sender the
// transport knows.
void OnClientToRealm(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CServerRealm* realm = server.FindRealmOfUser(sender);
    SGCM_ClientToRealm envelope;
    if (realm == nullptr || !ReadClientToRealm(block, length, envelope))
    {
        LogGameControlRefusal(u"CLIENT_TO_REALM from user %d dropped: no realm or a broken envelope",
                              static_cast<int32_t>(sender));
        return;
    }
    realm->SendToMaster(sender, envelope.m_Inner, envelope.m_InnerLength, envelope.m_Reliable == 1, envelope.m_Channel);
}

// Every id the server does not handle itself goes to the sender's realm
// master; turning units is sent unreliably, everything else reliably.
void ForwardToRealmMaster(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CServerRealm* realm = server.FindRealmOfUser(sender);
    if (realm == nullptr)
        return;
    const int32_t id = GetGameMessageBlockId(block, length);
    const bool reliable = id != EGCM_SOLDIER_ORIENT && id != EGCM_SOLDIER_FORCE_TURN;
    realm->SendToMaster(sender, block, length, reliable, 0);
}

// The text of a payload that starts with one string; false when it is cut.
bool ReadSingleString(const uint8_t* block, uint32_t length, C2String& text)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    archive.SerializeString(text);
    return !archive.HasOverrun();
}

// ACTIVATE_CHECKPOINT: every other machine marks the checkpoint.
void OnActivateCheckpoint(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t /*length*/)
{
    CGameMessageRecord<8> active(EGCM_SET_CHECKPOINT_ACTIVE);
    active.Put<4>(GetGameMessageField<8, 4, int32_t>(block));
    server.SendToAllClients(active.Data(), active.Size(), true, sender, true, kKnownUsers, 0);
}

// MAP_DATA_SAVED: the state of a map its realm master leaves behind, kept by
// the host's profile. Only that realm's master speaks for the map; the loot
// lying about is the users' own and is not kept.
void OnMapDataSaved(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String name;
    archive.SerializeString(name);
    if (archive.HasOverrun())
        return;
    CServerRealm* realm = server.FindRealmByMapName(name);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (realm == nullptr || realm->GetMaster() != sender || profile == nullptr)
        return;
    auto state = std::make_unique<C2MapData>();
    state->Serialize(archive);
    if (archive.HasOverrun())
        return;
    state->lootobjects.Clear();
    profile->SetMapState(name, state.release());
}

// REALM_SLICE: the scripted state of a map, taken only from that map's realm
// master and only when it is not older than the one kept: a forged late stamp
// from anybody else would lock out every later slice.
void OnRealmSlice(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SRealmSlice slice;
    if (!LoadRealmSlice(archive, slice))
        return;
    const CServerRealm* realm = server.FindRealmByMapHash(slice.m_Map);
    if (realm == nullptr || realm->GetMaster() != sender)
    {
        LogGameControlRefusal(u"Realm slice from user %d dropped: not its map's master", static_cast<int32_t>(sender));
        return;
    }
    auto& stamps = server.GetRealmSliceStamps();
    if (stamps.Contains(slice.m_Map) && IsStampOlder(slice.m_TimeStamp, stamps.Get(slice.m_Map)))
        return;
    stamps.Set(slice.m_Map, slice.m_TimeStamp);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (C2MapData* map = profile != nullptr ? profile->GetMapDescriptionByHash(slice.m_Map, true) : nullptr)
        slice.CopyToMapData(*map);
}

// CHANGE_MAP: the user leaves its realm for the realm of the named map (the
// host's current one when none is named), which is made when no realm plays
// it yet.
void OnChangeMap(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String map;
    C2String entrance;
    D3DXVECTOR2 position(0.0f, 0.0f);
    archive.SerializeString(map);
    archive.SerializeString(entrance);
    archive.ReadVector2(position);
    if (archive.HasOverrun())
        return;
    if (map.GetLength() == 0)
    {
        const CCharacterProfile* profile = CMainCore::FindProfile();
        map = profile != nullptr ? profile->GetCurrentMapPath() : C2String();
        entrance = C2String();
    }
    if (!IsSafeGamePath(map))
    {
        LogGameControlRefusal(u"Map change of user %d dropped: not a map name", static_cast<int32_t>(sender));
        return;
    }
    SUser* user = server.FindUser(sender);
    if (user == nullptr)
        return;
    // A boss fight may take the move over: it gathers the users first.
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile != nullptr && profile->BossfightManager != nullptr &&
        profile->BossfightManager->OnUserChangesMap(sender, map))
        return;
    server.SetUserState(*user, SUser::kStateChangingMap);
    if (CServerRealm* current = server.FindRealmOfUser(sender))
        current->RemoveUser(sender);
    CServerRealm* target = server.FindRealmByMapName(map);
    if (target == nullptr)
        target = server.CreateRealm(map);
    target->AddUser(sender, entrance, position);
    C2Archive announce;
    announce.WriteInt16(static_cast<uint16_t>(sender));
    announce.WriteString(map);
    server.SendArchiveToAllClients(EGCM_PLAYER_MAP, announce, true, sender, true, kEveryUser, 0);
}

// TELEPORT_TO_USER: the target's realm master places the sender by it.
void OnTeleportToUser(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t /*length*/)
{
    const uint16_t target = GetGameMessageField<8, 2, uint16_t>(block);
    CServerRealm* realm = server.FindUser(target) != nullptr ? server.FindRealmOfUser(target) : nullptr;
    if (realm == nullptr)
        return;
    realm->SendToMaster(sender, block, 8, true, 0);
}

// TELEPORT_TO_WAYPOINT: on the sender's own map its realm master moves it;
// to another map the sender is sent there, to the waypoint's entrance.
void OnTeleportToWaypoint(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String map;
    C2String waypoint;
    float delay = 0.0f;
    archive.SerializeString(map);
    archive.SerializeString(waypoint);
    archive.ReadFloat(delay);
    if (archive.HasOverrun() || !IsSafeGamePath(map))
        return;
    CServerRealm* realm = server.FindRealmOfUser(sender);
    if (realm != nullptr && realm->GetMap().EqualsNoCase(map))
    {
        C2Archive forward;
        forward.WriteInt32(static_cast<int32_t>(sender));
        forward.WriteString(waypoint);
        forward.WriteFloat(delay);
        realm->SendMessageToMaster(sender, EGCM_TELEPORT_TO_WAYPOINT, forward, true, 0);
        return;
    }
    C2String entrance(u"Waypoint_");
    entrance.Append(waypoint);
    server.SendInitChangeMap(sender, map, entrance, D3DXVECTOR2(FLT_MAX, FLT_MAX), delay);
}

// ADD_QUEST_ITEM: to everybody, the sender included. Any player on a map
// sends it when its hero picks up a quest item (the item is not kept where
// it was picked), so the row takes a plain player's too, and from anybody
// but the host's own user only a whole record of a quest item: that is all
// a pickup gives.
void OnAddQuestItem(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (!server.IsLocalUser(sender))
    {
        C2Archive archive;
        UnpackGameMessageArchive(block, length, archive);
        C2ArtifactData record;
        record.Serialize(archive);
        CMainCore* core = CMainCore::FindInstance();
        const CArtifactPropertiesMap* items = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
        const SArtifactProperties* item = items != nullptr ? items->Find(record.propertiesId) : nullptr;
        if (archive.HasOverrun() || server.FindRealmOfUser(sender) == nullptr ||
            (items != nullptr && (item == nullptr || item->type != ARTIFACT_TYPE_QUESTITEM)))
        {
            LogGameControlRefusal(u"ADD_QUEST_ITEM from user %d dropped: not a quest item picked on its map",
                                  static_cast<int32_t>(sender));
            return;
        }
    }
    server.SendToAllClients(block, length, true, 0, true, kEveryUser, 0);
}

// Whether a reward has the form a realm's scripts give it: the conversation
// effects' and the scripts' kinds only (gold, ability and skill points, one
// item named by its definition, the removal of items, experience), points
// and experience only given, an item handed over or put away, and a removal
// of at least one item. Gold may be taken as a conversation takes it (the
// profile stops at 0). Any user becomes a realm master by entering a map
// nobody plays, so this is all that stands between a stranger and every
// player's hero.
bool IsScriptReward(const SGCM_GiveReward& reward)
{
    switch (reward.m_Kind)
    {
    case SGCM_GiveReward::kGold:
        return true;
    case SGCM_GiveReward::kAbilityPoints:
    case SGCM_GiveReward::kSkillPoints:
    case SGCM_GiveReward::kExperience:
        return reward.m_Amount >= 0;
    case SGCM_GiveReward::kItem:
    {
        if ((reward.m_Amount != 0 && reward.m_Amount != 1) || reward.m_LootKind != kRewardLootKindOneItem)
            return false;
        CMainCore* core = CMainCore::FindInstance();
        const CArtifactPropertiesMap* items = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
        return items == nullptr || items->Find(reward.m_LootValue) != nullptr;
    }
    case SGCM_GiveReward::kItemRemoval:
        return reward.m_Amount >= 1;
    default:
        return false;
    }
}

// GIVE_REWARD: to everybody, the sender included; from a realm master only
// in the form its realm's scripts give it, and only a reward with the kind,
// amount and item that one of the game's conversations or scripts sends (the
// host's own user is trusted).
void OnGiveReward(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (!server.MaySpeakForRealm(sender))
        return;
    SGCM_GiveReward reward;
    if (!server.IsLocalUser(sender) && (!SGCM_GiveReward::Read(block, length, reward) || !IsScriptReward(reward) ||
                                        !realm_master_bounds::IsRewardOfTheGame(reward)))
    {
        LogGameControlRefusal(u"GIVE_REWARD from user %d dropped: not a reward a realm's scripts give",
                              static_cast<int32_t>(sender));
        return;
    }
    server.SendToAllClients(block, length, true, 0, true, kEveryUser, 0);
}

// ACTIVATE_WAYPOINT: to everybody else.
void RelayToOthers(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    server.SendToAllClients(block, length, true, sender, true, kEveryUser, 0);
}

// ON_QUEST_EVENT: to every user with a state; from a realm master only in a
// form the quests raise it.
void OnQuestEvent(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (!server.MaySpeakForRealm(sender))
        return;
    SGCM_OnQuestEvent event;
    if (!server.IsLocalUser(sender) &&
        (!SGCM_OnQuestEvent::Read(block, length, event) || !realm_master_bounds::IsQuestEventOfTheGame(event)))
    {
        LogGameControlRefusal(u"ON_QUEST_EVENT from user %d dropped: not an event the quests raise",
                              static_cast<int32_t>(sender));
        return;
    }
    server.SendToAllClients(block, length, true, 0, true, kKnownUsers, 0);
}

// SET_QUEST_VARIABLE: to every user with a state; from a realm master only
// the count a CountSoldiers command of the quest takes on the master's map.
void OnSetQuestVariable(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (!server.MaySpeakForRealm(sender))
        return;
    if (!server.IsLocalUser(sender))
    {
        C2Archive archive;
        UnpackGameMessageArchive(block, length, archive);
        uint32_t quest = 0;
        C2String variable;
        int32_t value = 0;
        uint8_t add = 0;
        archive.ReadInt32(quest);
        archive.SerializeString(variable);
        archive.ReadInt32(value);
        archive.ReadInt8(add);
        const CServerRealm* realm = server.FindRealmOfUser(sender);
        if (archive.HasOverrun() || realm == nullptr ||
            !realm_master_bounds::IsQuestVariableItsMapCounts(quest, variable, value, add != 0, realm->GetMap()))
        {
            LogGameControlRefusal(u"SET_QUEST_VARIABLE from user %d dropped: not a count its map's quests take",
                                  static_cast<int32_t>(sender));
            return;
        }
    }
    server.SendToAllClients(block, length, true, 0, true, kKnownUsers, 0);
}

// REQUEST_TELEPORT: a pending teleport for a user, who is asked about it.
void OnRequestTeleport(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (!server.MaySpeakForRealm(sender))
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t user = 0;
    C2String map;
    C2String entrance;
    int32_t delay = 0;
    int32_t boxKind = 0;
    archive.ReadInt32(user);
    archive.SerializeString(map);
    archive.SerializeString(entrance);
    archive.ReadInt32(delay);
    archive.ReadInt32(boxKind);
    // The map name travels on to the user's client as a path to load.
    if (archive.HasOverrun() || user <= 0 || server.FindUser(static_cast<uint32_t>(user)) == nullptr ||
        (map.GetLength() != 0 && !IsSafeGamePath(map)))
        return;
    // A realm's scripts call the players to their own map (a siege gathers
    // everybody there); another realm master's call elsewhere is not theirs.
    const CServerRealm* realm = server.IsLocalUser(sender) ? nullptr : server.FindRealmOfUser(sender);
    if (realm != nullptr && !realm->GetMap().EqualsNoCase(map))
    {
        LogGameControlRefusal(u"REQUEST_TELEPORT from user %d dropped: not to its own map", static_cast<int32_t>(sender));
        return;
    }
    server.SetTeleportRequest(static_cast<uint32_t>(user), map, entrance, static_cast<float>(delay), false);
    C2Archive box;
    box.WriteInt32(delay);
    box.WriteInt32(boxKind);
    server.SendArchiveToClient(static_cast<uint32_t>(user), EGCM_BATTLE_MESSAGE_BOX, box, true, 0);
}

// CHAT: the host names the speaker from its own user table, so nobody speaks
// as another; markup in the name or the line is taken out.
void OnChat(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    const SUser* user = server.FindUser(sender);
    C2String line;
    if (user == nullptr || !ReadSingleString(block, length, line))
        return;
    C2String named = RemoveMarkupTags(user->m_Name);
    named.AppendNarrow(": ");
    WrapInColorTag(named, kChatNameColour);
    named.Append(RemoveMarkupTags(line));
    C2Archive relay;
    relay.WriteString(named);
    server.SendArchiveToAllClients(EGCM_CHAT, relay, true, 0, true, kKnownUsers, 0);
}

// Whether another user than the given one shows the name: markup is not
// shown and letter case tells nobody apart.
bool IsNameTaken(CServerGameControl& server, uint32_t self, const C2String& name)
{
    const C2String shown = RemoveMarkupTags(name);
    for (const auto& entry : server.GetUsers())
        if (entry.first != self && RemoveMarkupTags(entry.second.m_Name).EqualsNoCase(shown))
            return true;
    return false;
}

// The name a user is admitted under: its own, or with " (2)", " (3)" … when
// another user already shows it, so that the host's naming of chat lines
// and of those who leave tells every user apart.
C2String MakeUniqueUserName(CServerGameControl& server, uint32_t self, C2String name)
{
    if (name.GetLength() > kMaxUserNameLength)
        name.Truncate(kMaxUserNameLength);
    if (!IsNameTaken(server, self, name))
        return name;
    for (int32_t number = 2;; ++number)
    {
        const C2String suffix = C2String::FromFormat(u" (%d)", number);
        C2String candidate = name;
        if (candidate.GetLength() + suffix.GetLength() > kMaxUserNameLength)
            candidate.Truncate(kMaxUserNameLength - suffix.GetLength());
        candidate.Append(suffix);
        // There are fewer users than numbers: one of the first of them is free.
        if (!IsNameTaken(server, self, candidate))
            return candidate;
    }
}

// PLAYER_INFO: the sender names itself, and everybody hears it.
void OnPlayerInfo(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SUser* user = server.FindUser(sender);
    C2String name;
    if (user == nullptr || !ReadSingleString(block, length, name))
        return;
    name = MakeUniqueUserName(server, sender, name);
    user->m_Name = name;
    C2Archive announce;
    announce.WriteInt16(static_cast<uint16_t>(sender));
    announce.WriteString(name);
    server.SendArchiveToAllClients(EGCM_PLAYER_INFO, announce, true, 0, true, kEveryUser, 0);
}

// EVENT: the sender's answer to its own pending teleport or to a boss
// fight's invitation (for the sender only); every other kind is the realm's.
void OnEvent(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    const uint8_t kind = GetGameMessageField<12, 4, uint8_t>(block);
    if (kind == kEventBossfightAnswer || kind == kEventBossfightDecline)
    {
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (profile != nullptr && profile->BossfightManager != nullptr)
            profile->BossfightManager->OnUserAnswer(
                sender, kind == kEventBossfightAnswer && GetGameMessageField<12, 8, int32_t>(block) == 1);
        return;
    }
    if (kind != kEventTeleportAnswer && kind != kEventTeleportAnswerAlso)
    {
        ForwardToRealmMaster(server, sender, block, length);
        return;
    }
    auto& requests = server.GetTeleportRequests();
    if (!requests.Contains(sender))
        return;
    const CServerGameControl::STeleportRequest request = requests.Get(sender);
    requests.Erase(sender);
    if (GetGameMessageField<12, 8, int32_t>(block) == 1)
        server.SendInitChangeMap(sender, request.m_MapName, request.m_EntranceName, D3DXVECTOR2(FLT_MAX, FLT_MAX),
                                 0.0f);
}
} // namespace server_rows

bool CServerGameControl::MaySpeakForRealm(uint32_t userId)
{
    if (IsLocalUser(userId))
        return true;
    const CServerRealm* realm = FindRealmOfUser(userId);
    return realm != nullptr && realm->GetMaster() == userId;
}

void CServerGameControl::RegisterHandlers()
{
    for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
        m_MessageTable.Set(id, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                           server_rows::ForwardToRealmMaster);
    m_MessageTable.Set(EGCM_CHECKSUM, SGCM_CheckSum::kSize, server_rows::kUsers, server_rows::OnCheckSum);
    m_MessageTable.Set(EGCM_RELAY_MESSAGE, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnRelayMessage);
    m_MessageTable.Set(EGCM_USER_STATE, SGCM_UserState::kSize, server_rows::kUsers, server_rows::OnUserState);
    m_MessageTable.Set(EGCM_PASSWORD, 8, server_rows::kUsers, server_rows::OnPassword);
    m_MessageTable.Set(EGCM_CLIENT_TO_REALM, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnClientToRealm);
    m_MessageTable.Set(EGCM_ACTIVATE_CHECKPOINT, 8, server_rows::kUsers, server_rows::OnActivateCheckpoint);
    m_MessageTable.Set(EGCM_MAP_DATA_SAVED, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnMapDataSaved);
    m_MessageTable.Set(EGCM_REALM_SLICE, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnRealmSlice);
    m_MessageTable.Set(EGCM_CHANGE_MAP, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnChangeMap);
    m_MessageTable.Set(EGCM_TELEPORT_TO_USER, 8, server_rows::kUsers, server_rows::OnTeleportToUser);
    m_MessageTable.Set(EGCM_TELEPORT_TO_WAYPOINT, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnTeleportToWaypoint);
    m_MessageTable.Set(EGCM_ADD_QUEST_ITEM, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnAddQuestItem);
    m_MessageTable.Set(EGCM_GIVE_REWARD, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnGiveReward);
    m_MessageTable.Set(EGCM_ACTIVATE_WAYPOINT, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::RelayToOthers);
    m_MessageTable.Set(EGCM_REQUEST_TELEPORT, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnRequestTeleport);
    m_MessageTable.Set(EGCM_ON_QUEST_EVENT, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnQuestEvent);
    m_MessageTable.Set(EGCM_SET_QUEST_VARIABLE, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnSetQuestVariable);
    m_MessageTable.Set(EGCM_CHAT, server_rows::ServerTable::kArchivePayload, server_rows::kUsers, server_rows::OnChat);
    m_MessageTable.Set(EGCM_PLAYER_INFO, server_rows::ServerTable::kArchivePayload, server_rows::kUsers,
                       server_rows::OnPlayerInfo);
    m_MessageTable.Set(EGCM_EVENT, 12, server_rows::kUsers, server_rows::OnEvent);
    RegisterBossfightRows();
    RegisterWorldBuffRows();
    RegisterLootRows();
    RegisterProfileMessageRows(m_MessageTable);
}

void CServerGameControl::OnMessage(uint32_t user, const uint8_t* block, uint32_t size)
{
    const int32_t id = GetGameMessageBlockId(block, size);
    if (id < 0 || user == 0)
        return;
    // Until admission a user may only answer the checksum and the password.
    if (!IsUserAccepted(user) && id != EGCM_CHECKSUM && id != EGCM_PASSWORD)
    {
        LogGameControlRefusal(u"Block %d from user %d dropped: not admitted", id, static_cast<int32_t>(user));
        return;
    }
    const uint8_t from = IsLocalUser(user) ? GAME_MESSAGE_FROM_LOCAL_USER : GAME_MESSAGE_FROM_REMOTE_USER;
    if (!m_MessageTable.Dispatch(*this, user, from, block, size))
        LogGameControlRefusal(u"Block %d from user %d dropped by the server: no row, a wrong size or not its sender's",
                              id, static_cast<int32_t>(user));
}
