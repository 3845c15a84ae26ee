#include "gamecontrol/MapEntryMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/BattleGathering.h"
#include "skills/CActiveSpellsManager.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>
#include <cfloat>

namespace
{
constexpr const char16_t* kEntryWaypointPrefix = u"Waypoint_";
constexpr int32_t kEntryWaypointPrefixLength = 9;
// One step of 0.001 s, in the unit update's milliseconds.
constexpr float kEntryFirstHeroStepMs = 1.0f;

bool IsUnsetEntryPoint(const D3DXVECTOR2& point) { return point.x == FLT_MAX && point.y == FLT_MAX; }

void SetCharacterPlace(C2CharacterData& record, const D3DXVECTOR2& position, const D3DXVECTOR2& direction)
{
    record.position = position;
    record.direction = direction;
}

D3DXVECTOR3 EntryOnGround(const D3DXVECTOR2& point) { return D3DXVECTOR3(point.x, point.y, 0.0f); }

// INIT_CHANGE_MAP: the server sends this client to a map.
void ReceiveInitChangeMap(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String map;
    C2String entry;
    D3DXVECTOR2 position(FLT_MAX, FLT_MAX);
    float delay = 0.0f;
    archive.SerializeString(map);
    archive.SerializeString(entry);
    archive.ReadVector2(position);
    archive.ReadFloat(delay);
    RefuseNonFiniteNumbers(archive, {position.x, position.y, delay});
    if (archive.HasOverrun() || !IsSafeGamePath(map))
        return;
    self.ChangeMap(map, entry, position, delay);
}

// MAP_INFO: the realm master of the map sends its description; the battle
// core loads it. The change stays held until the character is asked for.
void ReceiveMapInfo(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    C2String map;
    C2String entry;
    D3DXVECTOR2 point(FLT_MAX, FLT_MAX);
    int32_t master = 0;
    archive.SerializeString(map);
    archive.SerializeString(entry);
    archive.ReadVector2(point);
    RefuseNonFiniteNumbers(archive, {point.x, point.y});
    archive.ReadInt32(master);
    C2MapData description;
    if (archive.HasOverrun() || !IsSafeGamePath(map) || !description.Load(archive))
        return;
    self.SetRealmMasterId(static_cast<uint32_t>(master));
    if (CCharacterProfile* profile = CMainCore::FindProfile())
    {
        profile->SetCurrentMapPath(map);
        profile->PrepareForMapChange();
    }
    auto* change = new CClientGameControl::SMapChange();
    change->m_Map = map;
    change->m_Entry = entry;
    change->m_Position = point;
    change->m_Delay = -1.0f;
    self.ReplacePendingMapChange(change);
    for (auto& user : self.GetUsers())
        ResetUserCharacter(user.second);
    if (CMainCore* core = CMainCore::FindInstance())
    {
        core->SetMapDescription(description);
        CMainCore::SetNextCoreMode(CMainCore::kModeLevel);
    }
}

// REQUEST_CHARACTER_INFO: the realm master asks for the own character, with
// the place the held change names.
void ReceiveRequestCharacterInfo(CClientGameControl& self, uint32_t, const uint8_t*, uint32_t)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr)
        return;
    C2String entry;
    D3DXVECTOR2 point(FLT_MAX, FLT_MAX);
    if (CClientGameControl::SMapChange* change = self.TakePendingMapChange())
    {
        entry = change->m_Entry;
        point = change->m_Position;
        delete change;
    }
    C2Archive archive;
    archive.WriteString(entry);
    archive.WriteVector2(point);
    state->SerializeShortForm(archive);
    self.SendArchiveMessage(0, EGCM_CHARACTER_INFO, archive, true, 0);
}

// One of a user's units, made as the realm master numbered it.
CHero* CreateEnteringUserUnit(CEntityManager& entities, uint32_t id, const C2CharacterData& record)
{
    CClientGameControl::CForcedIds ids(EID_SOLDIER);
    ids.Force(id);
    return entities.CreateHero(record.unitType);
}

// A character enters standing where it was placed, as a map's own visible
// units do: without "hasappeared" the frame walks it along its facing until
// the walkable ground ends.
void EnterAppeared(CHero& unit)
{
    if (!unit.HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) && !unit.HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
        unit.SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
}

// CREATE_CHARACTER: a user's hero (and companion) as the realm master placed them.
void ReceiveCreateCharacter(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t userId = 0;
    uint16_t heroId = 0;
    uint16_t companionId = 0;
    int32_t team = 0;
    archive.ReadInt16(userId);
    archive.ReadInt16(heroId);
    archive.ReadInt16(companionId);
    archive.ReadInt32(team);
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    SUser* user = self.FindUser(userId);
    if (archive.HasOverrun() || user == nullptr || entities == nullptr || heroId == 0 ||
        entities->GetHero(heroId) != nullptr)
        return;
    // A user whose hero or companion still stands gets no second one: the
    // user would name only the new units and leave the old ones to no one.
    // The realm master takes a user's character only while it has none.
    if ((user->m_HeroId != 0 && entities->GetHero(static_cast<uint32_t>(user->m_HeroId)) != nullptr) ||
        (user->m_CompanionId != 0 && entities->GetHero(static_cast<uint32_t>(user->m_CompanionId)) != nullptr))
    {
        LogGameControlRefusal(u"CREATE_CHARACTER for user %d dropped: its character stands", userId);
        return;
    }
    C2GameStateData state;
    state.SerializeShortForm(archive);
    if (archive.HasOverrun())
        return;
    user->m_GameState = state;
    ResetUserCharacter(*user);
    CPlayer* player = battle != nullptr ? battle->GetLocalPlayer() : nullptr;

    CHero* hero = CreateEnteringUserUnit(*entities, heroId, state.hero);
    if (hero != nullptr)
    {
        if (player != nullptr)
            player->AddHero(hero);
        hero->PlaceAt(EntryOnGround(state.hero.position), EntryOnGround(state.hero.direction));
        hero->SetName(state.characterName);
        hero->Init();
        hero->Refill();
        hero->LoadCharacterData(state.hero, true);
        EnterAppeared(*hero);
        user->m_HeroId = static_cast<int32_t>(hero->id);
        hero->ReloadModelAndSkills();
        hero->SetTeam(team);
        hero->SetCustomColor(state.lookVariant, state.lookValue);
    }
    if (companionId != 0)
    {
        if (CHero* unit = CreateEnteringUserUnit(*entities, companionId, state.companion))
        {
            if (player != nullptr)
                player->AddHero(unit);
            unit->PlaceAt(EntryOnGround(state.companion.position), EntryOnGround(state.companion.direction));
            unit->Init();
            unit->Refill();
            unit->ResetAI();
            auto* companion = dynamic_cast<CCompanion*>(unit);
            if (companion != nullptr)
                companion->LoadCharacterData(state.companion, true);
            else
                unit->LoadCharacterData(state.companion, true);
            EnterAppeared(*unit);
            user->m_CompanionId = static_cast<int32_t>(unit->id);
            unit->ReloadModelAndSkills();
            if (companion != nullptr && hero != nullptr)
                companion->AttachToOwner(hero->id);
            unit->SetTeam(team);
        }
    }
    // The realm's master keeps the spells that were running on the hero.
    CActiveSpellsManager* spells = battle != nullptr ? battle->GetActiveSpellsManager() : nullptr;
    if (hero != nullptr && spells != nullptr && self.GetLocalRealm() != nullptr)
        spells->RestoreActiveBuffs(hero, state.hero.activeBuffs);
    if (hero == nullptr || userId != self.GetOwnUserId() || battle == nullptr)
        return;
    battle->SetLocalHeroId(static_cast<int32_t>(hero->id));
    C2Selector::GetInstance()->SetControlledSoldier(hero->id);
    hero->Update(kEntryFirstHeroStepMs);
    if (CGameObjectManager* objects = battle->GetGameObjectManager())
        objects->SpawnPlayerMapLoot();
    self.ReplayStoredMessages();
}

// PLAYER_LOAD_DONE: every user of the map has loaded it; the level starts.
void ReceivePlayerLoadDone(CClientGameControl& self, uint32_t, const uint8_t*, uint32_t)
{
    CGameMessageRecord<8> state(EGCM_USER_STATE);
    state.Put<2>(static_cast<uint16_t>(self.GetOwnUserId()));
    state.Put<4>(static_cast<int32_t>(SUser::kStatePlaying));
    self.SendGameMessage(1, state.Data(), state.Size(), true, 0);
    const CGameMessageRecord<2> buffs(EGCM_REQUEST_WORLD_BUFF);
    self.SendGameMessage(1, buffs.Data(), buffs.Size(), true, 0);
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->StartLevel();
}

} // namespace

void ResetUserCharacter(SUser& user)
{
    user.m_HeroId = 0;
    user.m_CompanionId = 0;
    user.m_InkMonsterId = 0;
    user.m_Extra = 0;
    user.m_UnitIds.Clear();
}

void ChooseCharacterPlace(const C2MapData* map, CGameObjectManager* objects, const C2String& entry,
                          const D3DXVECTOR2& point, C2CharacterData& hero, C2CharacterData& companion)
{
    const bool hasDummy = map != nullptr && map->dummy.GetCount() > 0;
    const D3DXVECTOR2 firstPosition = hasDummy ? map->dummy[0].position : D3DXVECTOR2(0.0f, 0.0f);
    const D3DXVECTOR2 firstDirection = hasDummy ? map->dummy[0].orient : D3DXVECTOR2(0.0f, 0.0f);
    if (!IsUnsetEntryPoint(point) && point.x == hero.position.x && point.y == hero.position.y)
    {
        // A game loaded where it was saved: the server names the hero
        // record's own position. The records already hold where both stood
        // and which way they faced; setting them anew would lose the facing
        // and stack the companion onto the hero.
        if (hero.direction.x == 0.0f && hero.direction.y == 0.0f)
            hero.direction = D3DXVECTOR2(1.0f, 0.0f);
        if (IsUnsetEntryPoint(companion.position))
            SetCharacterPlace(companion, point, hero.direction);
        return;
    }
    if (!IsUnsetEntryPoint(point))
    {
        SetCharacterPlace(hero, point, D3DXVECTOR2(1.0f, 0.0f));
        SetCharacterPlace(companion, point, D3DXVECTOR2(1.0f, 0.0f));
        return;
    }
    if (entry.Left(kEntryWaypointPrefixLength).EqualsNoCase(kEntryWaypointPrefix))
    {
        CWaypointObject* waypoint =
            objects != nullptr ? objects->FindWaypointByName(entry.Mid(kEntryWaypointPrefixLength)) : nullptr;
        D3DXVECTOR2 position = firstPosition;
        D3DXVECTOR2 direction = firstDirection;
        if (waypoint != nullptr)
        {
            position = D3DXVECTOR2(waypoint->GetPosition().x, waypoint->GetPosition().y);
            direction = D3DXVECTOR2(waypoint->GetDirection().x, waypoint->GetDirection().y);
        }
        SetCharacterPlace(hero, position, direction);
        SetCharacterPlace(companion, position, direction);
        return;
    }
    if (map != nullptr)
    {
        for (const C2DummyData& dummy : map->dummy)
        {
            if (!dummy.name.Equals(entry))
                continue;
            SetCharacterPlace(hero, dummy.position, dummy.orient);
            SetCharacterPlace(companion, dummy.position, dummy.orient);
            return;
        }
    }
    // An entry the map does not have would leave a record without a
    // position of its own at (FLT_MAX, FLT_MAX), outside every net.
    if (IsUnsetEntryPoint(hero.position))
        SetCharacterPlace(hero, firstPosition, firstDirection);
    if (IsUnsetEntryPoint(companion.position))
        SetCharacterPlace(companion, firstPosition, firstDirection);
}

void RegisterMapEntryClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    using Table = CGameMessageTable<CClientGameControl>;
    table.Set(EGCM_INIT_CHANGE_MAP, Table::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &ReceiveInitChangeMap);
    table.Set(EGCM_MAP_INFO, Table::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &ReceiveMapInfo);
    table.Set(EGCM_REQUEST_CHARACTER_INFO, 2, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &ReceiveRequestCharacterInfo);
    table.Set(EGCM_CREATE_CHARACTER, Table::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &ReceiveCreateCharacter);
    table.Set(EGCM_PLAYER_LOAD_DONE, 2, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &ReceivePlayerLoadDone);
}
