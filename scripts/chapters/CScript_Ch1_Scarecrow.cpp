/*
 * Runs the scarecrow of the wheat field in states 0 to 3. OnEvent leaves state 0 when a hero with
 * a companion enters the trigger, sending the companion ahead; Update then spawns the werewolves
 * after a delay (1 to 2) and waits for the companion to arrive (2 to 3). From state 1 on Update
 * also calls FrightenUnits, which remembers the units it has dealt with in m_FrightenedIds. Once
 * the cleared story entry is set, Update uses that list to take back the blocked circles and ends
 * the script, whatever the state.
 */
#include "scripts/chapters/CScript_Ch1_Scarecrow.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CTrigger.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kScarecrowObject = u"scarecrow";
constexpr const char16_t* kScarecrowCompanionDummy = u"Viraveze_buza";
// A squared distance: the companion has arrived when it is less than 20 units from its goal.
constexpr float kScarecrowArrivalSquared = 400.0f;
constexpr float kScarecrowFlagSeconds = 3000.0f;

CGameObjectManager* ScarecrowObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

const C2DummyData* ScarecrowDummy(const char16_t* name)
{
    CGameObjectManager* objects = ScarecrowObjects();
    return objects != nullptr ? objects->FindDummy(C2String(name)) : nullptr;
}
} // namespace

CScript_Ch1_Scarecrow::CScript_Ch1_Scarecrow()
{
    // Hashed once here, because OnEvent compares the trigger's hash with each event's parameter
    // and Update looks the story entry up on every call.
    m_nTriggerHash = HashName(u"buza_farkasok");
    m_nClearedStoryHash = HashName(u"scarecrow_cleared");
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

CScript_Ch1_Scarecrow::~CScript_Ch1_Scarecrow() = default;

// Starts the script once. An entry by something other than a hero, or by a hero without a
// companion, leaves state 0 untouched, so a later entry can still start it.
void CScript_Ch1_Scarecrow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != E2EVENT_TRIGGER_ENTERED || m_nState != 0 || static_cast<uint32_t>(parameter) != m_nTriggerHash ||
        pointer == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // For this event the pointer is taken to be the trigger, which knows the soldier that walked
    // in.
    const auto* trigger = static_cast<const CTrigger*>(pointer);
    CHero* hero = entities != nullptr ? entities->GetHero(trigger->GetSoldierId()) : nullptr;
    CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    if (companion == nullptr)
        return;
    if (const C2DummyData* dummy = ScarecrowDummy(kScarecrowCompanionDummy))
    {
        // The player loses control of the companion until state 2 of Update clears this flag, on
        // arrival or death. Without the dummy neither flag nor command is given, and state 2 then
        // has nothing to wait for.
        companion->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
        SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
        move.UnitId = static_cast<int32_t>(companion->id);
        move.Point = dummy->position;
        companion->GiveCommand(move);
        if (CSoldierAIBase* ai = companion->GetAIController())
            ai->SetForcedMoveTarget(true, dummy->position, dummy->orient);
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(hero->id, HashName(u"BNT_cro_buzamezo"), false, true, false, 0.0f,
                                               SIDHolder());
    // State 1 of Update measures the werewolves' delay from this moment, in game time.
    m_nStartTime = ScriptGameTimeMs();
    m_nState = 1;
    m_nCompanionId = companion->id;
}

void CScript_Ch1_Scarecrow::LoadState(const C2ScriptData& data)
{
    // The times are unsigned but saved as signed ints; the casts keep all 32 bits. 3000000000 is
    // stored as -1294967296 and comes back as 3000000000.
    m_nStartTime = static_cast<uint32_t>(data.GetInt(u"StartTime", 0));
    m_nSpawnDelay = static_cast<uint32_t>(data.GetInt(u"SpawnTime", 0));
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    m_nState = state >= 0 && state <= 3 ? state : 0;
    // The frightened units are not part of the save, so after loading a unit near the scarecrow
    // can be frightened once more.
    m_FrightenedIds.Clear();
    m_nLastFrightTime = 0;
    m_nCompanionId = 0;
}

bool CScript_Ch1_Scarecrow::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"StartTime"), static_cast<int32_t>(m_nStartTime));
    data.ints.Set(C2String(u"SpawnTime"), static_cast<int32_t>(m_nSpawnDelay));
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

// Walks the units of each player hostile to the local one, and gives those inside the circle and
// not yet listed a blocked circle and a fear command that drives them outwards.
void CScript_Ch1_Scarecrow::FrightenUnits()
{
    // Real time, unlike the game time used for the werewolves. The unsigned difference also holds
    // when this clock wraps.
    const uint32_t now = platform::TimeGetTime();
    if (now - m_nLastFrightTime < kFrightIntervalMs)
        return;
    CGameObjectManager* objects = ScarecrowObjects();
    // Every 100 ms: the name's hash is taken once, not the text each time.
    static const uint32_t scarecrowHash = HashName(kScarecrowObject);
    CEntranceObject* scarecrow = objects != nullptr ? objects->FindEntrance(scarecrowHash) : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    if (scarecrow == nullptr || entities == nullptr || local == nullptr)
    {
        // A check that lacks something it needs uses up the interval too, so the lookups are not
        // repeated on each update.
        m_nLastFrightTime = now;
        return;
    }
    const D3DXVECTOR3& at = scarecrow->GetPosition();
    const D3DXVECTOR2 centre(at.x, at.y);
    // This value is already squared: it is compared with dx * dx + dy * dy as it is, and the
    // blocked circle is added and later removed with the same number.
    const float range = C2ConstArray::GetFloat(ConstId::SCRIPT_SCARECROW_RANGE_SQ);
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // A player's units come in id order, as the frightened list keeps them:
    // the entry after the last one found is tried first, which spares the
    // search (and its unpredictable branches) for a unit met check after check.
    int32_t nextFrightened = 0;
    // With the list {4, 9, 15}, unit 4 matches the first entry and the next guess is 9. Unit 15
    // misses that guess, is found by the search at index 2, and moves the guess to 3. The guess is
    // a shortcut: a miss falls back to the search, so the answer doesn't depend on the order of
    // the units.
    const auto isFrightened = [this, &nextFrightened](uint32_t id) {
        if (nextFrightened < m_FrightenedIds.GetCount() && m_FrightenedIds[nextFrightened] == id)
        {
            ++nextFrightened;
            return true;
        }
        const auto found = std::lower_bound(m_FrightenedIds.begin(), m_FrightenedIds.end(), id);
        if (found == m_FrightenedIds.end() || *found != id)
            return false;
        nextFrightened = static_cast<int32_t>(found - m_FrightenedIds.begin()) + 1;
        return true;
    };
    for (const auto& [playerId, player] : entities->GetPlayers())
    {
        if (player == nullptr || !player->IsEnemyId(local->id))
            continue;
        for (CSoldier* unit : player->GetHeroes())
        {
            if (unit == nullptr)
                continue;
            // The distance first: most units stand outside the circle, and the
            // search of the frightened list is the costlier test.
            const D3DXVECTOR3& position = unit->GetPosition();
            const float dx = position.x - centre.x;
            const float dy = position.y - centre.y;
            if (dx * dx + dy * dy >= range || isFrightened(unit->id))
                continue;
            if (random != nullptr && random->RandInt(RG_BATTLE_SYSTEM, 100) > 50)
            {
                // A negative index means the model has no such animation; the unit is then
                // frightened without a howl.
                const int32_t howl = unit->FindAnimation(ANIM_SPECIAL, C2String(u"werewolf_howl"));
                if (howl >= 0)
                    unit->PlayActionAnimation(ANIM_SPECIAL, 1, false, 0.0f, true, howl);
            }
            // Update takes this circle away again by centre and range, so both calls must pass the
            // same values.
            unit->AddBlockedCircle(centre, range);
            // Must stay sorted for the binary search above. An insertion may shift the entry
            // nextFrightened points at, which costs one search but gives no wrong answer, since
            // the guess is checked by value.
            m_FrightenedIds.InsertSorted(unit->id);
            unit->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, kScarecrowFlagSeconds, false);
            unit->SetSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS, true, kScarecrowFlagSeconds, false);
            SBattleCommand fear(SBattleCommand::KIND_FEAR, 1);
            fear.UnitId = static_cast<int32_t>(unit->id);
            fear.Point = centre;
            fear.Delay = 3000.0f;
            // Points from the scarecrow to the unit, at a fixed length: an offset of (3, 4)
            // becomes (0.6, 0.8) and then (600, 800).
            D3DXVECTOR2 away(dx, dy);
            D3DXVec2Normalize(&away, &away);
            fear.Direction = D3DXVECTOR2(away.x * 1000.0f, away.y * 1000.0f);
            unit->GiveCommand(fear);
            if (CSoldierAIBase* ai = unit->GetAIController())
                ai->SetState(1);
        }
    }
    m_nLastFrightTime = now;
}

// Returns false once the story entry is set, which is tested before the state so that the script
// can end from any of them.
bool CScript_Ch1_Scarecrow::Update()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CGameObjectManager* objects = ScarecrowObjects();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (profile != nullptr && profile->HasStoryDataByHash(m_nClearedStoryHash))
    {
        // Without the object no unit can have been frightened: the script
        // ends all the same, rather than running on for nothing.
        CEntranceObject* scarecrow = objects != nullptr ? objects->FindEntranceByName(C2String(kScarecrowObject)) : nullptr;
        if (scarecrow != nullptr)
        {
            scarecrow->SetInteractionEnabled(false);
            const D3DXVECTOR3& at = scarecrow->GetPosition();
            const float range = C2ConstArray::GetFloat(ConstId::SCRIPT_SCARECROW_RANGE_SQ);
            // The ids may outlive their units; one that is no longer found is skipped.
            for (uint32_t id : m_FrightenedIds)
                if (CSoldier* unit = entities != nullptr ? entities->GetSoldier(id) : nullptr)
                    unit->RemoveBlockedCircle(D3DXVECTOR2(at.x, at.y), range);
        }
        return false;
    }
    switch (m_nState)
    {
    case 1:
        // Strictly more than the delay must have passed: started at 50000 with a delay of 1000,
        // nothing happens at 51000 and the werewolves come at 51001.
        if (m_nSpawnDelay < ScriptGameTimeMs() - m_nStartTime)
        {
            A2Array<const C2DummyData*> dummies;
            if (objects != nullptr)
                objects->FindDummies(C2String(u"buza_farkas"), dummies);
            // All werewolves join one new squad of the hostile script player; squad id 0 is passed
            // if none could be made. The state moves on even when the map has no "buza_farkas"
            // dummy, so this runs once.
            CPlayer* hostile = FindOrCreateScriptPlayer(true);
            CAISquad* squad = entities != nullptr ? entities->CreateSquad() : nullptr;
            const int32_t squadId = squad != nullptr ? static_cast<int32_t>(squad->id) : 0;
            for (const C2DummyData* dummy : dummies)
                SpawnScriptSoldier(HashName(u"_champion_vrikolak_buza"), C2String(u"buza_farkas"), dummy->position,
                                   dummy->orient, hostile, true, squadId, true);
            m_nState = 2;
        }
        break;
    case 2:
    {
        CSoldier* companion = entities != nullptr ? entities->GetSoldier(m_nCompanionId) : nullptr;
        const C2DummyData* dummy = ScarecrowDummy(kScarecrowCompanionDummy);
        // With no companion or no goal there is no arrival to wait for, so the wait ends at once.
        if (companion == nullptr || dummy == nullptr)
        {
            m_nState = 3;
            break;
        }
        // A dead companion ends the wait as an arrived one does. In both cases it gets a stop
        // command and its control flag is cleared, undoing what OnEvent set.
        if (!companion->IsAlive() ||
            DistanceSq2D(GroundPoint(companion->GetPosition()), dummy->position) < kScarecrowArrivalSquared)
        {
            SBattleCommand stop(SBattleCommand::KIND_STOP, 1);
            stop.UnitId = static_cast<int32_t>(companion->id);
            companion->GiveCommand(stop);
            companion->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
            m_nState = 3;
        }
        break;
    }
    default:
        break;
    }
    // Includes state 3: frightening goes on after the companion's walk, until the story entry ends
    // the script.
    if (m_nState != 0)
        FrightenUnits();
    return true;
}
