// The network game as this client sees it: the joining user's campaign
// state, the users' maps, pings, names and characters, the realm master
// role, the lobby before a game starts, chat and the host's clock. Every
// payload is a peer's: it is read whole (counts bounded by the bytes left)
// before anything changes, and a map or folder name must stay inside the
// game's folders.
#include "gamecontrol/ReplicationMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/MapEntryMessageHandlers.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "items/CArtifact.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuestManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/CScriptingModule.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTrigger.h"

#include <memory>
#include <utility>

namespace
{
using SessionTable = CGameMessageTable<CClientGameControl>;

constexpr uint32_t kSessionRemoveCharacterSize = 4;
// A display name keeps 79 units, as the fixed name fields do with their terminator.
constexpr int32_t kSessionMaxNameLength = 79;
// Least archive sizes of the elements of the lists read here.
constexpr uint32_t kSessionTextBytes = 4;
constexpr uint32_t kSessionQuestBytes = 28;
constexpr uint32_t kSessionMarkerBytes = 28;
constexpr uint32_t kSessionTrapCellBytes = 8;
constexpr uint32_t kSessionTrapCellEntryBytes = 12;
constexpr uint32_t kSessionUserPingBytes = 6;
constexpr uint32_t kSessionQuestItemBytes = 8;
constexpr uint32_t kSessionLobbyMemberBytes = 4;
constexpr uint32_t kSessionTriggerFlagBytes = 5;
constexpr uint32_t kSessionScriptRecordBytes = 4 + 1 + 12;
constexpr uint32_t kSessionLootRecordBytes = 24;
constexpr uint32_t kSessionItemEntryBytes = 4 + C2ArtifactData::kMinArchiveBytes;

// An empty name means none; any other must stay inside the game's folders.
bool IsSessionPathSafe(const C2String& name)
{
    return name.GetLength() == 0 || IsSafeGamePath(name);
}

C2UI* FindSessionMenuUI()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLMenuCore* menu = core != nullptr ? core->GetMenuCore() : nullptr;
    return menu != nullptr ? menu->GetUI() : nullptr;
}

// SERVER_INFO: the host's campaign as a joining client needs it.
struct SSessionServerInfo
{
    C2String m_QuestFolder;
    uint8_t m_Difficulty = 0;
    int32_t m_GameTime = 0;
    A2Array<C2String> m_Waypoints;
    A2Array<STrapCell> m_TrapCells;
    A2Map<uint32_t, STrapCell> m_TrapsById;
    C2String m_LairMap;
    bool m_GeneratorsBuilt[C2LairGeneratorTable::kSlotCount] = {};
    int32_t m_Chapter = 0;
    A2Array<C2QuestData> m_Quests;
    A2Array<C2String> m_StoryData;
    A2Array<C2QuestMarkerData> m_Markers;
    A2Array<std::pair<uint32_t, int32_t>> m_QuestItems;
    A2Array<uint32_t> m_PlayedBanters;

    // False when the payload is cut or names a place outside the game's folders.
    bool Read(C2Archive& archive)
    {
        archive.SerializeString(m_QuestFolder);
        archive.ReadInt8(m_Difficulty);
        archive.ReadInt32(m_GameTime);
        gamedata::SerializeList(archive, m_Waypoints, kSessionTextBytes);
        gamedata::SerializeList(archive, m_TrapCells, kSessionTrapCellBytes);
        gamedata::SerializeMap(archive, m_TrapsById, kSessionTrapCellEntryBytes, false);
        archive.SerializeString(m_LairMap);
        for (bool& built : m_GeneratorsBuilt)
            archive.ReadBool(built);
        archive.ReadInt32(m_Chapter);
        gamedata::SerializeList(archive, m_Quests, kSessionQuestBytes);
        gamedata::SerializeList(archive, m_StoryData, kSessionTextBytes);
        gamedata::SerializeList(archive, m_Markers, kSessionMarkerBytes);
        int32_t items = 0;
        if (gamedata::ReadCount(archive, items, kSessionQuestItemBytes))
        {
            for (int32_t i = 0; i < items && !archive.HasOverrun(); ++i)
            {
                std::pair<uint32_t, int32_t> item;
                archive.ReadInt32(item.first);
                archive.ReadInt32(item.second);
                m_QuestItems.Add(item);
            }
        }
        gamedata::SerializeList(archive, m_PlayedBanters, 4);
        return !archive.HasOverrun() && IsSessionPathSafe(m_QuestFolder) && IsSessionPathSafe(m_LairMap);
    }
};

void ReceiveSessionServerInfo(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SSessionServerInfo info;
    if (!info.Read(archive))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr)
        battle->SetGameTimeMs(info.m_GameTime);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    profile->SetQuestFolder(info.m_QuestFolder, true);
    C2GameStateData* state = profile->GetGameState();
    if (state != nullptr)
        state->difficulty = info.m_Difficulty;
    profile->ClearMapStates();
    if (state != nullptr)
    {
        state->waypoints = std::move(info.m_Waypoints);
        state->lairTrapCells = std::move(info.m_TrapCells);
        state->lairTrapsById = std::move(info.m_TrapsById);
        state->lair.lairMapName = info.m_LairMap;
        for (int32_t slot = 0; slot < C2LairGeneratorTable::kSlotCount; ++slot)
            state->lair.generators.slots[slot].built = info.m_GeneratorsBuilt[slot];
        // The chapter also stays with the campaign, which the quest manager reads again at level load.
        state->chapter = info.m_Chapter;
    }
    if (profile->QuestManager != nullptr)
    {
        profile->QuestManager->SetChapter(info.m_Chapter);
        if (state != nullptr)
            profile->QuestManager->StoreReceivedQuestState(*state, info.m_Quests, info.m_StoryData, info.m_QuestItems,
                                                           info.m_Markers);
    }
    if (CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr)
        banters->LoadPlayedOnceList(info.m_PlayedBanters);
}

// PLAYER_MAP: the map a user is on now.
void ReceiveSessionPlayerMap(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t userId = 0;
    C2String map;
    archive.ReadInt16(userId);
    archive.SerializeString(map);
    if (archive.HasOverrun() || !IsSessionPathSafe(map))
        return;
    if (SUser* user = self.FindUser(userId))
        user->m_GameState.currentMap = map;
}

// CREATE_REALM: this machine becomes the first realm master of a map.
void ReceiveSessionCreateRealm(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String map;
    archive.SerializeString(map);
    auto description = std::make_unique<C2MapData>();
    if (archive.HasOverrun() || !IsSafeGamePath(map) || !description->Load(archive))
        return;
    // The loot of a map is each user's own: every user reports it to the master.
    description->lootobjects.Clear();
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->SetMapState(map, description.release());
    self.BecomeRealmMaster(map, A2Array<uint32_t>());
}

// What a new realm master takes over of the map's scripted state: the form
// of the realm slice (stamp, map hash, trigger flags by lower-cased name
// hash, script records). An old master that had none sends nothing after
// the user list.
struct SSessionRealmHandOver
{
    bool m_Filled = false;
    uint32_t m_Map = 0; // HashNameLower of the map's path
    A2Map<uint32_t, bool> m_Triggers;
    A2Array<C2ScriptData> m_Scripts;

    void Read(C2Archive& archive)
    {
        if (archive.HasOverrun() || archive.GetRemaining() == 0)
            return;
        int32_t stamp = 0;
        archive.ReadInt32(stamp);
        archive.ReadInt32(m_Map);
        gamedata::SerializeMap(archive, m_Triggers, kSessionTriggerFlagBytes, false);
        gamedata::SerializeList(archive, m_Scripts, kSessionScriptRecordBytes);
        m_Filled = true;
    }

    void Apply() const
    {
        if (!m_Filled)
            return;
        CMainCore* core = CMainCore::FindInstance();
        if (CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr)
            scripts->ApplyScriptRecords(m_Scripts, EScriptRecordApply::RealmState);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        if (objects == nullptr)
            return;
        // Triggers that share a lower-cased name share one entry: each takes it.
        A2Array<CTrigger*> found;
        for (const auto& [hash, active] : m_Triggers)
        {
            found.Clear();
            objects->FindTriggers(hash, found);
            for (CTrigger* trigger : found)
                trigger->SetActive(active);
        }
    }
};

// A client tells a new master of another machine the loot only it knows
// (the loot of its hero, with the items behind it); the loot leaves here.
void ReportOwnLootToNewMaster(CClientGameControl& self)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    A2Array<C2LootData> loot;
    if (objects != nullptr)
    {
        for (CLootObject* object : objects->GetLoot())
        {
            if (object == nullptr || object->GetOwner() == 0)
                continue;
            C2LootData record;
            object->StoreToData(record);
            loot.Add(std::move(record));
        }
    }
    A2Map<uint32_t, C2ArtifactData> items;
    if (CCharacterProfile* profile = CMainCore::FindProfile())
    {
        for (const auto& [id, item] : profile->Artifacts)
        {
            if (item == nullptr)
                continue;
            C2ArtifactData& record = items.GetOrAdd(id);
            record.propertiesId = item->definitionId;
            item->StoreToData(record);
        }
    }
    if (objects != nullptr)
        objects->ClearLoot();
    C2Archive archive;
    gamedata::SerializeList(archive, loot, kSessionLootRecordBytes);
    gamedata::SerializeMap(archive, items, kSessionItemEntryBytes, false);
    self.SendArchiveMessage(0, EGCM_PLAYER_SPECIFIC_MAP_DATA, archive, true, 0);
}

// SET_REALM_MASTER: the map's simulation moves to another machine, or here.
void ReceiveSessionSetRealmMaster(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t master = 0;
    archive.ReadInt16(master);
    if (archive.HasOverrun())
        return;
    if (master != self.GetOwnUserId())
    {
        self.SetRealmMasterId(master);
        if (master != 0)
            ReportOwnLootToNewMaster(self);
        return;
    }
    A2Array<uint32_t> users;
    gamedata::SerializeList(archive, users, 4);
    SSessionRealmHandOver handOver;
    handOver.Read(archive);
    if (archive.HasOverrun())
        return;
    // The state of another map than the one played here (a block that
    // crossed a change of map) must not become this map's realm.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const C2String map = profile != nullptr ? profile->GetCurrentMapPath() : C2String();
    if (handOver.m_Filled && handOver.m_Map != HashNameLower(map.GetBuffer()))
        return;
    self.SetRealmMasterId(master);
    self.BecomeRealmMaster(map, users);
    handOver.Apply();
}

// USER_PINGS: every listed user's ping; the host's user shows this client's own.
void ReceiveSessionUserPings(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    A2Map<uint16_t, int32_t> pings;
    gamedata::SerializeMap(archive, pings, kSessionUserPingBytes, false);
    if (archive.HasOverrun())
        return;
    int32_t ownPing = 0;
    for (const auto& [userId, ping] : pings)
    {
        if (SUser* user = self.FindUser(userId))
            user->m_Ping = ping;
        if (userId == self.GetOwnUserId())
            ownPing = ping;
    }
    if (self.GetOwnUserId() != self.GetServerUserId())
    {
        if (SUser* host = self.FindUser(self.GetServerUserId()))
            host->m_Ping = ownPing;
    }
    if (ILobbyWindow* lobby = FindShownLobby())
        lobby->Refresh();
}

// REMOVE_CHARACTER: a user's hero and companion leave the game.
void ReceiveSessionRemoveCharacter(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t)
{
    const auto userId = GetGameMessageField<kSessionRemoveCharacterSize, 2, uint16_t>(block);
    SUser* user = self.FindUser(userId);
    // A realm master removes only the characters of its own realm.
    if (user == nullptr || (user->m_HeroId != 0 && !self.IsRealmUnit(sender, static_cast<uint32_t>(user->m_HeroId))))
        return;
    DeleteUserUnits(self, *user);
    ResetUserCharacter(*user);
}

// INIT_LOBBY: the hosted game's settings; the menu shows the lobby.
void ReceiveSessionInitLobby(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    SGameModeSettings settings;
    settings.ReadLobby(archive);
    if (archive.HasOverrun())
        return;
    self.ReplaceGameModeInfo(new CClientGameModeInfo(settings));
    C2UI* ui = FindSessionMenuUI();
    if (ui == nullptr)
        return;
    for (uint32_t id : {WindowId::MenuConnecting, WindowId::MenuGameList})
        if (auto* window = dynamic_cast<C2Window*>(ui->GetHandler(id)))
            window->Hide();
    if (auto* lobby = dynamic_cast<C2Window*>(ui->GetHandler(WindowId::MenuLobby)))
        lobby->Show(true);
}

// REFRESH_LOBBY: the lobby's members by team.
void ReceiveSessionRefreshLobby(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    A2Map<int32_t, A2Array<uint32_t>> teams;
    gamedata::SerializeMapOfLists(archive, teams, kSessionLobbyMemberBytes);
    if (archive.HasOverrun())
        return;
    if (ILobbyWindow* lobby = FindShownLobby())
        lobby->UpdateMembers(teams);
}

// PLAYER_INFO: a user's character name becomes its display name.
void ReceiveSessionPlayerInfo(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t userId = 0;
    C2String name;
    archive.ReadInt16(userId);
    archive.SerializeString(name);
    if (archive.HasOverrun())
        return;
    SUser* user = self.FindUser(userId);
    if (user == nullptr)
        return;
    user->m_Name = name.GetLength() > kSessionMaxNameLength ? name.Left(kSessionMaxNameLength) : name;
    if (ILobbyWindow* lobby = FindShownLobby())
        lobby->Refresh();
}

// CHAT: a line the server relays, already named by it.
void ReceiveSessionChat(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String line;
    archive.SerializeString(line);
    if (archive.HasOverrun())
        return;
    if (CMainCore::GetCoreMode() != CMainCore::kModeMenu)
    {
        AddBattleChatPeerLine(line);
        return;
    }
    if (ILobbyWindow* lobby = FindShownLobby())
        lobby->AddChatLine(line);
}

// CHARACTER_STAT_CHANGE: a user's hero or companion record changed; the
// unit, when this copy holds it, applies it.
void ReceiveSessionCharacterStatChange(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t userId = 0;
    uint16_t unitId = 0;
    archive.ReadInt16(userId);
    archive.ReadInt16(unitId);
    SUser* user = self.FindUser(userId);
    if (archive.HasOverrun() || user == nullptr || unitId == 0)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* unit = entities != nullptr ? entities->GetHero(unitId) : nullptr;
    if (unitId == user->m_HeroId)
    {
        C2CharacterData record;
        record.Serialize(archive);
        if (archive.HasOverrun())
            return;
        user->m_GameState.hero = record;
        if (unit != nullptr)
            unit->LoadCharacterData(record, false);
        return;
    }
    if (unitId != user->m_CompanionId)
        return;
    C2CompanionData record;
    record.SerializeCompanion(archive);
    if (archive.HasOverrun())
        return;
    user->m_GameState.companion = record;
    if (auto* companion = dynamic_cast<CCompanion*>(unit))
        companion->LoadCharacterData(record, false);
}
} // namespace

ILobbyWindow* FindShownLobby()
{
    if (CMainCore::GetCoreMode() != CMainCore::kModeMenu)
        return nullptr;
    C2UI* ui = FindSessionMenuUI();
    auto* window = ui != nullptr ? dynamic_cast<C2Window*>(ui->GetHandler(WindowId::MenuLobby)) : nullptr;
    if (window == nullptr || !window->IsVisible())
        return nullptr;
    return dynamic_cast<ILobbyWindow*>(window);
}

void DeleteInkMonster(CClientGameControl& control, SUser& user)
{
    const uint32_t id = static_cast<uint32_t>(user.m_InkMonsterId);
    user.m_InkMonsterId = 0;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* monster = entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
    if (monster == nullptr)
        return;
    // The monster is a unit of the map's own type, not necessarily a hero:
    // the soldier's removal takes it out of its player and of the heroes.
    entities->DeleteSoldier(monster);
    control.ForgetUnitSyncState(id);
}

void DeleteUserUnits(CClientGameControl& control, SUser& user)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    DeleteInkMonster(control, user);
    for (int32_t unitId : {user.m_HeroId, user.m_CompanionId})
    {
        CHero* hero = unitId != 0 ? entities->GetHero(static_cast<uint32_t>(unitId)) : nullptr;
        if (hero == nullptr)
            continue;
        if (CPlayer* player = hero->GetPlayer())
            player->RemoveHero(hero);
        entities->DeleteHero(hero);
        control.ForgetUnitSyncState(static_cast<uint32_t>(unitId));
    }
}

void CClientGameControl::ReplaceGameModeInfo(CClientGameModeInfo* info)
{
    delete m_GameModeInfo;
    m_GameModeInfo = info;
}

void RegisterSessionClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_SERVER_INFO, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionServerInfo);
    table.Set(EGCM_PLAYER_MAP, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionPlayerMap);
    table.Set(EGCM_CREATE_REALM, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionCreateRealm);
    table.Set(EGCM_SET_REALM_MASTER, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER,
              &ReceiveSessionSetRealmMaster);
    table.Set(EGCM_USER_PINGS, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionUserPings);
    table.Set(EGCM_REMOVE_CHARACTER, kSessionRemoveCharacterSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &ReceiveSessionRemoveCharacter);
    // The host names players' lines; a realm master speaks its conversations
    // to the users of its map, over a direct link or relayed alike.
    table.Set(EGCM_CHAT, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &ReceiveSessionChat);
    table.Set(EGCM_INIT_LOBBY, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionInitLobby);
    table.Set(EGCM_REFRESH_LOBBY, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionRefreshLobby);
    table.Set(EGCM_PLAYER_INFO, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, &ReceiveSessionPlayerInfo);
    table.Set(EGCM_CHARACTER_STAT_CHANGE, SessionTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &ReceiveSessionCharacterStatChange);
}
