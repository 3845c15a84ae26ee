/*
 * Spawns the rows of a table by elapsed time. An active trigger marks the start: Update switches
 * it off, remembers the soldier in it as the target and fills the table. Later updates turn the
 * clock into a tick number and spawn the rows that came due since the last processed tick. New
 * units are ordered to attack the target while it lives.
 */
#include "scripts/framework/CScriptTriggerHorde.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "scripts/framework/CScriptTriggerSpawn.h"
#include "scripts/framework/TriggerParameterNumber.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr uint32_t kHordeTickLengthMs = 10000;
constexpr int32_t kHordeLastTick = 2;
// The AI state of a unit that attacks.
constexpr int32_t kHordeAIStateAttacking = 2;

// One unit to spawn: the tick it is due at, its position and its direction. SpawnHordeUnit adds a
// height of 0 to both pairs.
struct SHordeRow
{
    int32_t tick;
    float x, y, dx, dy;
};

// The three waves: six units from both sides, then three from the left, then
// three from the right.
constexpr SHordeRow kHordeRows[] = {
    {0, -178.70f, 76.38f, 0.98f, -0.19f},  {0, -206.89f, 35.97f, 1.00f, 0.01f},
    {0, -194.47f, -10.52f, 0.97f, 0.25f},  {0, 137.42f, 90.06f, -0.97f, -0.23f},
    {0, 168.64f, 50.82f, -1.00f, -0.08f},  {0, 147.29f, 5.23f, -0.83f, 0.55f},
    {1, -178.70f, 76.38f, 0.98f, -0.19f},  {1, -206.89f, 35.97f, 1.00f, 0.01f},
    {1, -194.47f, -10.52f, 0.97f, 0.25f},  {2, 137.42f, 90.06f, -0.97f, -0.23f},
    {2, 168.64f, 50.82f, -1.00f, -0.08f},  {2, 147.29f, 5.23f, -0.83f, 0.55f},
};

int32_t HordeUnitType()
{
    return static_cast<int32_t>(HashNameLower(u"tankenstein"));
}
} // namespace

CScriptTriggerHorde::CScriptTriggerHorde() = default;

ESCRIPTTYPEID CScriptTriggerHorde::GetTypeId()
{
    return SCRIPTTYPE_TRIGGER_HORDE;
}

void CScriptTriggerHorde::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& /*effectNames*/)
{
    const int32_t type = HordeUnitType();
    // The list may already hold the type from another script, so it is added only when absent.
    if (unitTypes.Find(type) < 0)
        unitTypes.Add(type);
}

bool CScriptTriggerHorde::Update()
{
    if (Trigger == nullptr)
        return false;
    // A trigger that is activated again restarts the horde here, with a new target, clock and
    // table.
    if (Trigger->IsActive())
    {
        Trigger->SetActive(false);
        const CSoldier* target = Trigger->GetSoldier();
        m_TargetUnitId = target != nullptr ? static_cast<int32_t>(target->id) : 0;
        // Lies before tick 0, so the first wave is due in this same update.
        m_ProcessedTick = -1;
        m_StartTime = platform::TimeGetTime();
        // Must not be 0, since the elapsed time is divided by it below.
        m_TickLength = 1;
        // A horde of a non-zero parameter has no table and ends at its first
        // update after the start: its last tick stays 0.
        m_LastTick = 0;
        m_SpawnTable.Clear();
        if (TriggerParameterNumber(TriggerParameter) == 0)
        {
            const int32_t type = HordeUnitType();
            for (const SHordeRow& row : kHordeRows)
                m_SpawnTable.Add(SSpawnStruct{row.x, row.y, row.dx, row.dy, type, row.tick});
            m_TickLength = kHordeTickLengthMs;
            m_LastTick = kHordeLastTick;
        }
    }

    // Unsigned difference: the clock may wrap between start and now.
    const int64_t tick = static_cast<int64_t>((platform::TimeGetTime() - m_StartTime) / m_TickLength);
    if (tick == m_ProcessedTick)
        return true;

    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Kept as an id and looked up at each new tick, so no pointer to the target is held between
    // updates.
    CSoldier* target = entities != nullptr && m_TargetUnitId != 0
                           ? entities->GetSoldier(static_cast<uint32_t>(m_TargetUnitId))
                           : nullptr;
    // A dead target does not stop the horde: later waves still spawn, but get no attack order.
    if (target != nullptr && !target->IsAlive())
        target = nullptr;
    SBattleCommand attack(SBattleCommand::KIND_ATTACK, 0);
    if (target != nullptr)
        attack.Target = SIDHolder(target->kind, target->id);

    for (int32_t i = 0; i < m_SpawnTable.GetCount(); ++i)
    {
        const SSpawnStruct row = m_SpawnTable[i];
        // Due rows are a range, not one tick, so a long gap between updates loses no wave. Going
        // from processed tick 0 straight to 2 spawns the rows of 1 and 2, six units.
        if (row.tick <= m_ProcessedTick || row.tick > tick)
            continue;
        CSoldier* unit = SpawnHordeUnit(row);
        if (unit == nullptr || target == nullptr)
            continue;
        attack.UnitId = static_cast<int32_t>(unit->id);
        if (battle != nullptr)
            battle->IssueCommand(attack);
        if (CSoldierAIBase* ai = unit->GetAIController())
            ai->SetState(kHordeAIStateAttacking);
    }
    // The tick is wider than the field. Without the cap a large one could turn negative and make
    // rows due again.
    m_ProcessedTick = static_cast<int32_t>(std::min<int64_t>(tick, INT32_MAX));
    // The last tick itself still answers true. With 10000 ms ticks and a last tick of 2, the first
    // update at 30000 ms or later sees tick 3 and ends the script.
    return tick <= m_LastTick;
}

CSoldier* CScriptTriggerHorde::SpawnHordeUnit(const SSpawnStruct& row)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Checked before the unit is created, so a missing owner leaves no unit behind without one.
    CPlayer* owner = FindTriggerSpawnOwner();
    if (entities == nullptr || owner == nullptr)
        return nullptr;
    CSoldier* unit = entities->CreateUnitFromProperties(static_cast<uint32_t>(row.unitPropertiesId));
    if (unit == nullptr)
        return nullptr;
    owner->AddHero(unit);
    unit->Init();
    unit->PlaceAt(D3DXVECTOR3(row.x, row.y, 0.0f), D3DXVECTOR3(row.dx, row.dy, 0.0f));
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->OnSoldierModelLoaded(nullptr);
    // Comes last, when the unit already has its owner and its place.
    AnnounceTriggerSpawnedUnit(*unit, static_cast<uint32_t>(row.unitPropertiesId), owner);
    return unit;
}
