// The werewolf fight's ink world: the move of the area's units there and
// back, the fog of war kept aside, the summoner sigils and their wolves, the
// loot of destroyed obstacles, the record and the sigil messages.
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Bossfight.h"

#include "ai/CAISquad.h"
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/Geometry.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/CPoiData.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/actors/CActor.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"
#include "world/objects/CWaypointObject.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Point-of-interest type that CreateSigils gives each sigil's minimap marker.
constexpr int32_t kInkPoiSigil = 13;
// Wolves per pack in SpawnFirstPacks, used both for the pack at the first sigil and for the pack
// at each "vrikolak_ink_pos" dummy.
constexpr int32_t kInkFirstPackSize = 5;
// Works together with kInkSentToRally: once a timed spawn brings a sigil's list above 8, its 3
// oldest entries are taken off, so a list of 9 drops to 6.
constexpr int32_t kInkSpawnedKept = 8;
constexpr int32_t kInkSentToRally = 3;
// In seconds, as SetSoldierFlag takes it here, while kInkSigilTransitionMs below is in
// milliseconds.
constexpr float kInkAppearSeconds = 1.5f;
constexpr int32_t kInkSigilHitPoints = 250;
constexpr float kInkSigilTransitionMs = 2000.0f;
// The obstacle's effect slots: destroyed, sinking, hurt.
constexpr int32_t kInkSigilSlot0 = 0;
constexpr int32_t kInkSigilSlot1 = 1;
constexpr int32_t kInkSigilSlotHurt = 3;
// The leading ";" yields an empty part that the splitter in OnObstacleHit skips, so this text
// gives five drops: "2" twice and "2g" three times.
const char16_t* const kInkObstacleLoot = u";2;2;2g;2g;2g";

CGLBattleCore* InkBattle()
{
    return CMainCore::FindBattleCore();
}

// Null whenever there is no battle core, so callers check this one result and need no battle check
// of their own.
CGameObjectManager* InkObjects()
{
    CGLBattleCore* battle = InkBattle();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

C2RandomGenerator* InkRandom()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}

// Without a random generator the result is the low bound, so sigil timers still run, just without
// any spread.
uint32_t InkRandomInterval(int32_t low, int32_t high)
{
    C2RandomGenerator* random = InkRandom();
    return random != nullptr
               ? random->RandUIntRange(RG_BATTLE_SYSTEM, static_cast<uint32_t>(low), static_cast<uint32_t>(high))
               : static_cast<uint32_t>(low);
}

// The unit is moved by a battle command given to it, not by writing its position here. The caller
// supplies the facing, so a unit that should keep its direction must have it read beforehand.
void InkTeleport(CSoldier& unit, const D3DXVECTOR2& point, const D3DXVECTOR2& direction)
{
    SBattleCommand order(SBattleCommand::KIND_TELEPORT_MOVE, 1);
    order.UnitId = static_cast<int32_t>(unit.id);
    order.Point = point;
    order.Direction = direction;
    unit.GiveCommand(order);
}

// A missing player counts as "not NPC". MoveToInkWorld therefore still moves a unit without a
// player on the way in, while on the way back it filters out null players separately.
bool InkIsNpcPlayer(const CPlayer* player)
{
    return player != nullptr && player->IsNPC();
}

// Every actor of the level that can carry an interaction.
template <class FN> void InkForEachLevelActor(CGameObjectManager& objects, FN fn)
{
    // Obstacles and triggers are not among the lists walked here, so the sigils are untouched by
    // the interaction switch. List entries may be null, and the callbacks check for that.
    for (CActor* actor : objects.GetEntrances())
        fn(actor);
    for (CActor* actor : objects.GetDoors())
        fn(actor);
    for (CActor* actor : objects.GetChests())
        fn(actor);
    for (CActor* actor : objects.GetShrines())
        fn(actor);
    for (CActor* actor : objects.GetAltars())
        fn(actor);
    for (CActor* actor : objects.GetTrophyDisplays())
        fn(actor);
    for (CActor* actor : objects.GetInteractables())
        fn(actor);
    for (CActor* actor : objects.GetWaypoints())
        fn(actor);
}

// Shifts the points in place and remembers nothing. Entering adds InkOffset and leaving adds its
// negative, so the two calls must stay paired or dummies and checkpoints end up displaced. While
// the ink world is active, code that wants a dummy's place as laid out in the level has to
// subtract InkOffset.
void InkShiftMapPoints(C2MapData& map, const D3DXVECTOR2& offset)
{
    for (C2DummyData& dummy : map.dummy)
        dummy.position += offset;
    for (C2CheckpointData& checkpoint : map.checkpoint)
        checkpoint.position += offset;
}

// Without a game control the list is empty, so callers can loop over the result directly.
A2Array<CHero*> InkUserHeroes()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetUserHeroes(false) : A2Array<CHero*>();
}

// Shared sender of both sigil messages. Nothing is sent when there is no realm, and the own user
// id falls back to 0 when the realm has no owner.
void InkSendToUsers(C2Archive& archive)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    const uint32_t own = realm->GetOwner() != nullptr ? realm->GetOwner()->GetOwnUserId() : 0;
    realm->SendArchiveToAllUsers(EGCM_SCRIPT_MESSAGE, archive, true, own, false, SUser::kStatePlaying, 0);
}

// Units without an AI controller are left as they are.
void InkSendToRally(CSoldier& unit, const D3DXVECTOR2& rally)
{
    if (CSoldierAIBase* ai = unit.GetAIController())
        ai->SetForcedMoveTarget(true, rally, D3DXVECTOR2(0.0f, 0.0f));
}

// Builds record keys such as "Sigil[2].name". SaveState and LoadState both go through here, so the
// two sides cannot drift apart in spelling.
C2String InkSigilKey(int32_t index, const char16_t* field)
{
    return C2String::FromFormat(u"Sigil[%d].", index) + field;
}
} // namespace

// Entering moves units by one common offset so that they keep their formation; leaving puts the
// boss and the heroes on fixed spots and moves the remaining units back by the reverse offset. If
// the battle, the managers or the map are missing, nothing changes in either direction.
void CScript_Ch1_FindTheMayor_Bossfight::MoveToInkWorld(bool enter)
{
    CGLBattleCore* battle = InkBattle();
    CGameObjectManager* objects = InkObjects();
    CEntityManager* entities = CMainCore::FindEntityManager();
    C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (objects == nullptr || entities == nullptr || map == nullptr)
        return;
    if (enter)
    {
        const C2DummyData* original = objects->FindDummy(C2String(u"PointOriginal"));
        const C2DummyData* ink = objects->FindDummy(C2String(u"PointInk"));
        // Both reference points are needed for the offset, and this check comes before the first
        // change, so a level lacking one of them stays entirely in the normal world.
        if (original == nullptr || ink == nullptr)
            return;
        // With PointOriginal at (100, 50) and PointInk at (900, 50) the offset is (800, 0), and a
        // unit at (110, 60) lands at (910, 60). It must be computed before InkShiftMapPoints moves
        // the dummies.
        InkOffset = ink->position - original->position;
        InkForEachLevelActor(*objects, [](CActor* actor) {
            if (actor != nullptr)
                actor->SetInteractionEnabled(false);
        });
        // Units are collected first and ordered afterwards, so the teleport commands are not given
        // while the trigger or the soldier table is being walked.
        A2Array<CSoldier*> units;
        if (CTrigger* area = objects->FindTriggerByName(C2String(u"Teleport_Area")))
        {
            A2Array<CSoldier*> inside;
            area->CollectSoldiersInside(inside, true);
            // Heroes inside the area come along even when dead, so a fallen hero is not left
            // behind in the normal world. Other units must be alive.
            for (CSoldier* unit : inside)
                if (unit != nullptr && (unit->IsAlive() || unit->IsHero()))
                    units.Add(unit);
        }
        else
            for (const auto& entry : entities->GetSoldiers())
                if (entry.second != nullptr && entry.second->IsAlive())
                    units.Add(entry.second);
        for (CSoldier* unit : units)
        {
            if (InkIsNpcPlayer(unit->GetPlayer()))
                continue;
            // The boss is exempt, so whatever animation it is playing at the moment of the move is
            // not replaced.
            if (unit->id != m_BossId)
                unit->PlayActionAnimation(static_cast<E2AnimationType>(0), 1, false, 0.0f, false, -1);
            // The facing is read before the order is given and passed back with it, so the move
            // does not turn the unit.
            D3DXVECTOR2 facing;
            unit->GetDirection2D(facing);
            InkTeleport(*unit, GroundPoint(unit->GetPosition()) + InkOffset, facing);
        }
        InkShiftMapPoints(*map, InkOffset);
        return;
    }

    // The reverse offset is kept in a local because the member is cleared on the next line, while
    // both the map points and the units still need it below.
    const D3DXVECTOR2 back = -InkOffset;
    InkOffset = D3DXVECTOR2(0.0f, 0.0f);
    InkForEachLevelActor(*objects, [](CActor* actor) {
        if (actor != nullptr)
            actor->SetInteractionEnabled(true);
    });
    // This has to come before the two lookups below: the teleport spots are dummies too and would
    // otherwise still carry the ink world's shift.
    InkShiftMapPoints(*map, back);
    const C2DummyData* bossSpot = objects->FindDummy(C2String(u"Teleport_Boss"));
    const C2DummyData* heroSpot = objects->FindDummy(C2String(u"Teleport_Hero"));
    // By now the offset, the interactions and the map points are already back to normal; only the
    // moving of units is skipped when a spot is missing.
    if (bossSpot == nullptr || heroSpot == nullptr)
        return;
    CSoldier* boss = Boss();
    if (boss != nullptr)
        InkTeleport(*boss, bossSpot->position, bossSpot->orient);
    // Every user hero is sent to the same spot with the same facing, whatever its place in the ink
    // world was.
    for (CHero* hero : InkUserHeroes())
        if (hero != nullptr)
            InkTeleport(*hero, heroSpot->position, heroSpot->orient);
    CPlayer* local = battle->GetLocalPlayer();
    // Stays null when the boss is gone. Since the loop below drops units without a player first,
    // no unit can then match it by accident.
    CPlayer* bossPlayer = boss != nullptr ? boss->GetPlayer() : nullptr;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        CPlayer* player = unit != nullptr ? unit->GetPlayer() : nullptr;
        // The local player's units get no order from this loop, so the fixed-spot order its heroes
        // received above is not followed by an offset move.
        if (player == nullptr || player == local || InkIsNpcPlayer(player))
            continue;
        if (player == bossPlayer)
        {
            // Other units of the boss's player, such as leftover wolves, are not brought back.
            // Their ids are handed to the battle core instead, and the boss itself is kept out of
            // that list.
            if (unit != boss)
                battle->AddListedSoldierId(static_cast<int32_t>(unit->id));
            continue;
        }
        D3DXVECTOR2 facing;
        unit->GetDirection2D(facing);
        InkTeleport(*unit, GroundPoint(unit->GetPosition()) + back, facing);
    }
}

// Clears the pointer along with the memory, which makes repeated calls harmless and keeps
// m_SavedFog != nullptr a true sign of a stored grid. The sizes are not touched, so callers reset
// them where needed.
void CScript_Ch1_FindTheMayor_Bossfight::FreeSavedFog()
{
    delete[] m_SavedFog;
    m_SavedFog = nullptr;
}

// Entering sets the profile's explored map aside and blanks it, so the ink world starts
// unexplored; leaving puts the stored grid back. The grid also goes through SaveState and
// LoadState, so the exchange survives a save made in between.
void CScript_Ch1_FindTheMayor_Bossfight::SwapExploredMap(bool enter)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    if (enter)
    {
        // An earlier grid must go before CopyExploredMap writes a new pointer over it, or its
        // memory would be lost.
        FreeSavedFog();
        profile->CopyExploredMap(m_SavedFog, m_SavedFogWidth, m_SavedFogHeight);
        profile->ClearExploredMap();
        // A level without a grid keeps nothing aside: no empty grid is saved.
        if (m_SavedFogWidth <= 0 || m_SavedFogHeight <= 0)
        {
            FreeSavedFog();
            m_SavedFogWidth = 0;
            m_SavedFogHeight = 0;
        }
        return;
    }
    // With nothing stored, the profile keeps its current map instead of receiving an empty one.
    // The grid still belongs to this object after the call and is released next.
    if (m_SavedFog != nullptr)
        profile->SetExploredMap(m_SavedFog, m_SavedFogWidth, m_SavedFogHeight);
    FreeSavedFog();
    m_SavedFogWidth = 0;
    m_SavedFogHeight = 0;
}

// Fills the list with positions, names and timers but makes no obstacles; Hunt does that on the
// realm master for each entry whose obstacleId is 0. Entries are appended and numbered from 0, so
// the list should be empty beforehand. The names matter across machines, because the "Sigil"
// message finds its entry by name.
void CScript_Ch1_FindTheMayor_Bossfight::CreateSigils()
{
    A2Array<D3DXVECTOR2> places;
    // The boss's own position comes first, so when the boss is found Sigil0 stands where it is,
    // and that is the sigil that receives the first pack. It is a real world position and needs no
    // correction, unlike the dummies below.
    if (CSoldier* boss = FindPlayerSoldierByName(C2String(u"vrikolak_boss")))
        places.Add(GroundPoint(boss->GetPosition()));
    if (CGameObjectManager* objects = InkObjects())
    {
        A2Array<const C2DummyData*> dummies;
        objects->FindDummies(C2String(u"SummonerSigil"), dummies);
        for (const C2DummyData* dummy : dummies)
            places.Add(dummy->position - InkOffset);
    }
    const uint32_t now = ScriptGameTimeMs();
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2String pointText(GetText(u"scripting.Rusalka_ambush.destroy_sigil"));
    for (int32_t i = 0; i < places.GetCount(); ++i)
    {
        SSigilData sigil;
        sigil.name = C2String::FromFormat(u"Sigil%d", i);
        sigil.position = places[i];
        // Each sigil draws its own delay, by default 8000 to 13000 ms, so they do not all call
        // wolves at the same moment.
        sigil.nextSpawn = now + InkRandomInterval(m_SpawnIntervalMin, m_SpawnIntervalMax);
        Sigils.Add(sigil);
        if (profile != nullptr)
            profile->SetPoi(HashName(sigil.name.GetBuffer()),
                            CPoiData(kInkPoiSigil, sigil.position, pointText, C2String()));
    }
}

void CScript_Ch1_FindTheMayor_Bossfight::RemoveSigilPoint(const SSigilData& sigil)
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->PointsOfInterest.Erase(HashName(sigil.name.GetBuffer()));
}

// Creates the sigil's obstacle, sets up its effects and announces its id to the other users. On
// any failure obstacleId stays 0, which is what Hunt reads as "not made yet".
void CScript_Ch1_FindTheMayor_Bossfight::SpawnSigil(SSigilData& sigil)
{
    CGameObjectManager* objects = InkObjects();
    if (objects == nullptr)
        return;
    const C2QuadNet* net = CMainCore::FindQuadNet();
    const float height = net != nullptr ? net->GetHeightAt(255, sigil.position.x, sigil.position.y) : 0.0f;
    // Fallback view direction when no level properties are available.
    D3DXVECTOR2 reference(-1.0f, 0.0f);
    if (CMainCore* core = CMainCore::FindInstance())
        if (const C2LevelPropertyContainer* level = core->GetLevelPropertyContainer())
            reference = level->m_vViewDirection;
    // Turns the sigil a quarter turn counterclockwise from the view direction. For the fallback
    // (-1, 0) the angle is pi, plus pi/2 gives 3pi/2, and the facing becomes (0, -1).
    const float angle = std::atan2(reference.y, reference.x) + 1.5707964f;
    const D3DXVECTOR3 facing(std::cos(angle), std::sin(angle), 0.0f);
    CObstacleObject* obstacle = objects->CreateObstacle(
        C2String(GetText(u"Skills.Obstacles.__SummonerSigil.Name")),
        C2String(u"models\\gameobjects\\skills\\summoner_sigil\\zk_banner3.QZM"), kInkSigilHitPoints,
        D3DXVECTOR3(sigil.position.x, sigil.position.y, height), facing, m_SigilScale);
    if (obstacle == nullptr)
        return; // tried again by the next hunt update
    obstacle->SetTransitionTime(kInkSigilTransitionMs);
    obstacle->SetEffect(kInkSigilSlot0, m_SigilEffect0);
    obstacle->SetEffect(kInkSigilSlot1, m_SigilEffect1);
    obstacle->SetEffect(kInkSigilSlotHurt, m_SigilHurtEffect);
    if (auto* effects = static_cast<CComponent_Effect*>(obstacle->GetComponent(COMPONENT_EFFECT)))
    {
        const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
        effects->AddEffect(static_cast<int32_t>(HashName(m_SigilAuraEffect.GetBuffer())), 1, 0, false, false, false,
                           unset, unset, 4.0f, true, 0.0f, 0.0f, 1000, 0, false, false, true, false);
    }
    // The id must be stored before SendSigil, which reads it from the sigil. From here on Hunt
    // treats a failed lookup of this id as the sigil's destruction.
    sigil.obstacleId = obstacle->id;
    SendSigil(sigil);
}

// Field order is type id, key, name, obstacle id, and OnScriptMessage reads them in exactly this
// order. A change on one side needs the same change on the other.
void CScript_Ch1_FindTheMayor_Bossfight::SendSigil(const SSigilData& sigil)
{
    C2Archive archive;
    archive.WriteInt32(kTypeId);
    archive.WriteString(C2String(u"Sigil"));
    archive.WriteString(sigil.name);
    archive.WriteInt32(static_cast<int32_t>(sigil.obstacleId));
    InkSendToUsers(archive);
}

// Carries the obstacle id and no name, so a receiver can match it only after the earlier "Sigil"
// message has given its entry that id.
void CScript_Ch1_FindTheMayor_Bossfight::SendDestroySigil(uint32_t obstacleId)
{
    C2Archive archive;
    archive.WriteInt32(kTypeId);
    archive.WriteString(C2String(u"DestroySigil"));
    archive.WriteInt32(static_cast<int32_t>(obstacleId));
    InkSendToUsers(archive);
}

// Does not check the wolf limit; Hunt does so before its timed spawns, while hits on a sigil and
// the first pack call this directly. Wolves that could not be made are skipped, so the list may
// grow by less than count.
void CScript_Ch1_FindTheMayor_Bossfight::SpawnInkWolves(SSigilData& sigil, int32_t count)
{
    CPlayer* player = FindOrCreateScriptPlayer(true);
    for (int32_t i = 0; i < count; ++i)
    {
        CSoldier* wolf = SpawnScriptSoldier(HashName(u"vrikolak_ink"), sigil.name, sigil.position,
                                            D3DXVECTOR2(1.0f, 0.0f), player, true, 0, false);
        if (wolf == nullptr)
            continue;
        wolf->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
        // Hunt leaves invisible units out of its count, so new wolves do not weigh against the
        // limit until they have appeared.
        wolf->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, kInkAppearSeconds, false);
        wolf->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
        // Appending keeps the list ordered from oldest to newest, which Hunt relies on when it
        // takes wolves from the front.
        sigil.spawned.Add(static_cast<int32_t>(wolf->id));
    }
}

// One pack appears at the first sigil and one at each "vrikolak_ink_pos" dummy, so three dummies
// make 5 + 15 = 20 wolves. The dummy packs are in no sigil's list and so are never picked by its
// trimming, though they do count towards Hunt's limit.
void CScript_Ch1_FindTheMayor_Bossfight::SpawnFirstPacks()
{
    if (!Sigils.IsEmpty())
        SpawnInkWolves(Sigils[0], kInkFirstPackSize);
    CGameObjectManager* objects = InkObjects();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (objects == nullptr || entities == nullptr)
        return;
    A2Array<const C2DummyData*> dummies;
    objects->FindDummies(C2String(u"vrikolak_ink_pos"), dummies);
    CPlayer* player = FindOrCreateScriptPlayer(true);
    for (const C2DummyData* dummy : dummies)
    {
        // Each dummy gets its own squad, so its five wolves are grouped together and apart from
        // other packs. If no squad can be made they spawn with squad id 0.
        CAISquad* squad = entities->CreateSquad();
        const int32_t squadId = squad != nullptr ? static_cast<int32_t>(squad->id) : 0;
        for (int32_t i = 0; i < kInkFirstPackSize; ++i)
            SpawnScriptSoldier(HashName(u"vrikolak_ink"), C2String(), dummy->position - InkOffset, dummy->orient,
                               player, true, squadId, true);
    }
}

// A hit that leaves the obstacle standing makes a sigil call wolves at once, without touching its
// timer. A hit that brings it to zero drops loot, for sigils and other obstacles alike. The
// sigil's entry is not removed here; Hunt does that once the obstacle can no longer be found.
void CScript_Ch1_FindTheMayor_Bossfight::OnObstacleHit(uint32_t obstacleId)
{
    CGameObjectManager* objects = InkObjects();
    CObstacleObject* obstacle = objects != nullptr ? objects->FindObstacle(obstacleId) : nullptr;
    if (obstacle == nullptr)
        return;
    if (obstacle->GetHitPoints() > 0.0f)
    {
        for (SSigilData& sigil : Sigils)
            if (sigil.obstacleId == obstacleId)
            {
                SpawnInkWolves(sigil, m_WolvesPerHit);
                break;
            }
        return;
    }
    D3DXVECTOR2 direction;
    obstacle->GetDirection2D(direction);
    const D3DXVECTOR2 position = GroundPoint(obstacle->GetPosition());
    // The loot text split at ";" without empty parts.
    const std::u16string loot(kInkObstacleLoot);
    size_t start = 0;
    // The loop runs one step past the last character so that the final part is emitted too,
    // although no ";" follows it. The size test comes before the character test for that same
    // step.
    for (size_t i = 0; i <= loot.size(); ++i)
    {
        if (i < loot.size() && loot[i] != u';')
            continue;
        // Equal positions mean an empty part, as before the leading ";".
        if (i > start)
        {
            SLootItem entry;
            entry.kind = 1;
            entry.value = static_cast<int32_t>(HashName(loot.substr(start, i - start).c_str()));
            ScriptSendAddLootToMap(entry, position, direction);
        }
        start = i + 1;
    }
}

// One update of the sigil hunt. The spoken hints run on every machine; creating sigils, spawning
// wolves and noticing destroyed sigils is left to the realm master, and the others follow through
// the sigil messages.
void CScript_Ch1_FindTheMayor_Bossfight::Hunt()
{
    const uint32_t now = ScriptGameTimeMs();
    // A due time of 0 means no hint is scheduled. It is otherwise moved on before playing, so a
    // hint comes at most once per interval, by default 120000 ms.
    if (m_BanterDue != 0 && m_BanterDue < now)
    {
        m_BanterDue = now + static_cast<uint32_t>(m_BanterInterval);
        C2RandomGenerator* random = InkRandom();
        const int32_t pick = 1 + (random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, 2) : 0);
        CGLBattleCore* battle = InkBattle();
        if (CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr)
            banters->PlayBanter(0, HashName(C2String::FromFormat(u"WolfDenSigils%d", pick).GetBuffer()), false, false,
                                true, 0.0f, SIDHolder());
    }
    if (!ScriptIsRealmMaster())
        return;
    CGameObjectManager* objects = InkObjects();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (objects == nullptr || entities == nullptr)
        return;
    // A level without "PointInk" has no rally point: nobody is sent to one.
    const C2DummyData* ink = objects->FindDummy(C2String(u"PointInk"));
    const bool hasRally = ink != nullptr;
    const D3DXVECTOR2 rally = hasRally ? ink->position - InkOffset : D3DXVECTOR2(0.0f, 0.0f);
    const A2Array<CHero*> heroes = InkUserHeroes();

    // Counts visible, living, AI-controlled units that are neither heroes nor ghosts, whatever
    // their kind, so not only wolves use up the limit. The count is taken once per update and does
    // not include wolves spawned further down.
    int32_t living = 0;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (unit == nullptr || !unit->IsAlive() || unit->GetAIController() == nullptr || unit->IsHero() ||
            unit->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) || unit->HasSoldierFlag(SOLDIERFLAG_GHOST))
            continue;
        ++living;
        // A record holds no link between wolves and sigils, so after a load the units are sent to
        // the rally point as a whole rather than sigil by sigil.
        if (m_Resumed && hasRally)
            InkSendToRally(*unit, rally);
    }

    // The index advances only at the end of the body or in the retry branch. After a removal the
    // next sigil has slid into the same index and must be looked at there.
    for (int32_t i = 0; i < Sigils.GetCount();)
    {
        SSigilData& sigil = Sigils[i];
        // Covers both fresh sigils and those from LoadState, which restores no obstacle ids.
        if (sigil.obstacleId == 0)
            SpawnSigil(sigil);
        if (m_Resumed)
            sigil.spawned.Clear();
        if (sigil.obstacleId == 0)
        {
            // Its obstacle could not be made: tried again next update, not destroyed.
            ++i;
            continue;
        }
        if (objects->FindObstacle(sigil.obstacleId) == nullptr)
        {
            if (CCharacterProfile* profile = CMainCore::FindProfile())
                if (profile->BossfightManager != nullptr)
                    if (CBossfight* fight = profile->BossfightManager->GetCurrentBossfight())
                        fight->RequestSetVariable(C2String(u"sigil_count"), 1, true);
            RemoveSigilPoint(sigil);
            // Everything that reads the sigil has to come before RemoveAt, since the reference
            // points into the list.
            SendDestroySigil(sigil.obstacleId);
            m_LastDeadSigilPosition = sigil.position;
            // Each destroyed sigil pushes the next hint a full interval away, so hints play only
            // when the players make no progress.
            m_BanterDue = now + static_cast<uint32_t>(m_BanterInterval);
            Sigils.RemoveAt(i);
            continue;
        }
        bool heroNear = false;
        for (CHero* hero : heroes)
            if (hero != nullptr && DistanceSq2D(GroundPoint(hero->GetPosition()), sigil.position) < m_NearDistanceSq)
                heroNear = true;
        const uint32_t bonus = heroNear ? static_cast<uint32_t>(m_NearBonus) : 0;
        // A nearby hero brings the spawn forward. With nextSpawn at 20000 and a hero 150 units
        // away (22500 is below 40000), the sigil fires once the clock passes 15000 instead of
        // 20000.
        if (sigil.nextSpawn - bonus < now)
        {
            // The timer restarts even when the limit then blocks the spawn, so a blocked round is
            // dropped and not made up for as soon as a wolf dies.
            sigil.nextSpawn = now + InkRandomInterval(m_SpawnIntervalMin, m_SpawnIntervalMax);
            if (living < m_WolfLimit)
            {
                SpawnInkWolves(sigil, m_WolvesPerSpawn);
                if (sigil.spawned.GetCount() > kInkSpawnedKept)
                    for (int32_t k = 0; k < kInkSentToRally; ++k)
                    {
                        const uint32_t id = static_cast<uint32_t>(sigil.spawned[0]);
                        sigil.spawned.RemoveAt(0);
                        if (CSoldier* wolf = entities->GetSoldier(id); wolf != nullptr && hasRally)
                            InkSendToRally(*wolf, rally);
                    }
            }
        }
        ++i;
    }
    // Also true when there were no sigils to begin with, in which case the hunt ends on its first
    // update.
    if (Sigils.IsEmpty())
        SetState(10);
}

// Obstacle ids and wolf lists are left out of the record, because LoadState's sigils get new
// obstacles from Hunt. The fog keys are written only while a grid is set aside.
bool CScript_Ch1_FindTheMayor_Bossfight::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_State);
    data.ints.Set(C2String(u"SigilCount"), Sigils.GetCount());
    for (int32_t i = 0; i < Sigils.GetCount(); ++i)
    {
        const SSigilData& sigil = Sigils[i];
        data.strings.Set(InkSigilKey(i, u"name"), sigil.name);
        data.floats.Set(InkSigilKey(i, u"position.x"), sigil.position.x);
        data.floats.Set(InkSigilKey(i, u"position.y"), sigil.position.y);
        data.ints.Set(InkSigilKey(i, u"nextspawn"), static_cast<int32_t>(sigil.nextSpawn));
    }
    data.floats.Set(C2String(u"pushed.x"), InkOffset.x);
    data.floats.Set(C2String(u"pushed.y"), InkOffset.y);
    if (m_SavedFog != nullptr)
    {
        data.ints.Set(C2String(u"FogOfWarSize.x"), m_SavedFogWidth);
        data.ints.Set(C2String(u"FogOfWarSize.y"), m_SavedFogHeight);
        // Multiplied in 64 bits so that large sizes cannot overflow before the text is sized.
        const int64_t cells = static_cast<int64_t>(m_SavedFogWidth) * m_SavedFogHeight;
        std::u16string text(static_cast<size_t>(cells > 0 ? cells : 0), u'\0');
        // Each cell is stored one higher: 0 becomes 1 and 255 becomes 256. The string is built
        // from a plain character pointer and would otherwise end at the first unexplored 0.
        for (size_t c = 0; c < text.size(); ++c)
            text[c] = static_cast<char16_t>(m_SavedFog[c] + 1);
        // Every unit is 1 to 256: the text holds no terminator before its end.
        data.strings.Set(C2String(u"FogOfWarData"), C2String(text.c_str()));
    }
    data.SetVector2(u"LastDeadSigilPos", m_LastDeadSigilPosition);
    return true;
}

// Rebuilds the list with obstacleId 0 and empty wolf lists, and marks the script as resumed. Hunt
// then creates the obstacles anew and gathers the surviving units at the rally point.
void CScript_Ch1_FindTheMayor_Bossfight::LoadState(const C2ScriptData& data)
{
    m_State = data.GetInt(u"State", 0);
    Sigils.Clear();
    // Saves come from outside: a negative count reads none, and the list ends
    // at the first index without its name, so a crafted count sizes nothing.
    const int32_t count = data.GetInt(u"SigilCount", 0);
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String nameKey = InkSigilKey(i, u"name");
        if (!data.strings.Contains(nameKey))
            break;
        SSigilData sigil;
        sigil.name = data.strings.Get(nameKey);
        sigil.position.x = data.GetFloat(InkSigilKey(i, u"position.x").GetBuffer(), 0.0f);
        sigil.position.y = data.GetFloat(InkSigilKey(i, u"position.y").GetBuffer(), 0.0f);
        sigil.nextSpawn = static_cast<uint32_t>(data.GetInt(InkSigilKey(i, u"nextspawn").GetBuffer(), 0));
        Sigils.Add(sigil);
    }
    InkOffset.x = data.GetFloat(u"pushed.x", 0.0f);
    InkOffset.y = data.GetFloat(u"pushed.y", 0.0f);
    m_SavedFogWidth = data.GetInt(u"FogOfWarSize.x", 0);
    m_SavedFogHeight = data.GetInt(u"FogOfWarSize.y", 0);
    // An earlier grid may still be held when a record is loaded over a running script. Freeing it
    // first also leaves the pointer null if the record's fog is absent or rejected.
    FreeSavedFog();
    // Read in place: the grid's text is not copied out of the record.
    const C2String* fog = data.strings.Find(C2String(u"FogOfWarData"));
    if (fog != nullptr && fog->GetLength() > 0)
    {
        // The grid is kept only when its size is positive and matches the
        // text (in 64 bits) and every cell is a stored byte (1 to 256).
        const int64_t cells = static_cast<int64_t>(m_SavedFogWidth) * m_SavedFogHeight;
        bool valid = m_SavedFogWidth > 0 && m_SavedFogHeight > 0 && cells == fog->GetLength();
        if (valid)
        {
            // Sized by the text that is there; dropped again if a unit is no stored byte.
            auto* grid = new uint8_t[static_cast<size_t>(cells)];
            const char16_t* text = fog->GetBuffer();
            // One pass without branches: a unit outside 1 to 256 leaves bits
            // above the byte once 1 is taken off (0 wraps round).
            uint32_t outside = 0;
            const int32_t length = fog->GetLength(); // held: a byte store may alias it
            for (int32_t c = 0; c < length; ++c)
            {
                // Undoes the shift from SaveState: 1 gives 0 and 256 gives 255. A unit of 257
                // gives 256, whose ninth bit ends up in outside and rejects the whole grid.
                const uint32_t cell = static_cast<uint32_t>(text[c]) - 1u;
                outside |= cell & ~0xFFu;
                grid[c] = static_cast<uint8_t>(cell);
            }
            valid = outside == 0;
            if (valid)
                m_SavedFog = grid;
            else
                delete[] grid;
        }
        // A rejected grid takes its sizes with it, so no size remains that describes memory which
        // was not kept.
        if (!valid)
        {
            m_SavedFogWidth = 0;
            m_SavedFogHeight = 0;
        }
    }
    m_LastDeadSigilPosition = data.GetVector2(u"LastDeadSigilPos", D3DXVECTOR2(0.0f, 0.0f));
    // Unit ids are not part of the record, so an id held from before the load must not be used any
    // longer.
    m_BossId = 0;
    m_Resumed = true;
}

// Receives state announcements and the two sigil messages. The sigil list must already hold the
// named entries: messages fill in or remove entries but never add one, and an unknown name or id
// is ignored.
void CScript_Ch1_FindTheMayor_Bossfight::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    int32_t state = 0;
    // Announcements are tried first because they have their own form; what is not one is unpacked
    // as an archive.
    if (ReadAnnouncedState(block, length, state))
    {
        SetState(state);
        return;
    }
    if (block == nullptr || length < 2)
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    // The type id is read to move past it and is not compared with kTypeId here.
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    // A block too short for type id and key is dropped before the key is looked at; each branch
    // repeats the check after its own fields, so no half-read message changes the list.
    if (archive.HasOverrun())
        return;
    if (key.EqualsNoCase(u"Sigil"))
    {
        C2String name;
        int32_t id = 0;
        archive.SerializeString(name);
        archive.ReadInt32(id);
        if (archive.HasOverrun())
            return;
        for (SSigilData& sigil : Sigils)
            if (sigil.name.EqualsNoCase(name.GetBuffer()))
            {
                // This is the link the later "DestroySigil" needs: after "Sigil2" has been given
                // id 57 here, a destroy message with 57 finds it.
                sigil.obstacleId = static_cast<uint32_t>(id);
                break;
            }
    }
    else if (key.EqualsNoCase(u"DestroySigil"))
    {
        int32_t id = 0;
        archive.ReadInt32(id);
        // Id 0 is a sigil this machine has not been told of yet, never a destroyed one.
        if (archive.HasOverrun() || id == 0)
            return;
        for (int32_t i = 0; i < Sigils.GetCount(); ++i)
            if (Sigils[i].obstacleId == static_cast<uint32_t>(id))
            {
                // Mirrors what Hunt does on the realm master for a destroyed sigil: remember the
                // place, erase the marker, push the next hint back and remove the entry last.
                // Changes to one of the two places belong in the other as well.
                m_LastDeadSigilPosition = Sigils[i].position;
                RemoveSigilPoint(Sigils[i]);
                m_BanterDue = ScriptGameTimeMs() + static_cast<uint32_t>(m_BanterInterval);
                Sigils.RemoveAt(i);
                break;
            }
    }
}
