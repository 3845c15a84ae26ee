/*
 * Creates soldiers for a cast, or brings dead ones back. The spawning actions find the caster,
 * choose a place and direction and go through SpawnSoldier, which sets up the new unit; the units
 * that come out are recorded as targets of the action. The multi-spawn spreads its units over
 * several calls by means of timers, so its place, direction and timers must survive between runs.
 * Summoning from corpses notes the used ones in the spell, which keeps later runs from raising
 * them again.
 */
#include "skills/actions/SpawnActions.h"

C2SkillAction* CSpawnAction::Clone() const { return new CSpawnAction(*this); }
C2SkillAction* CMultiSpawnAction::Clone() const { return new CMultiSpawnAction(*this); }
C2SkillAction* CSummonFromCorpseAction::Clone() const { return new CSummonFromCorpseAction(*this); }
C2SkillAction* CResurrectAction::Clone() const { return new CResurrectAction(*this); }

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "skills/SActionContext.h"
#include "skills/SkillValueHelpers.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
// A window shorter than this would crowd the units of a multi-spawn; a timed
// copy, which has no skill to read, takes it too.
constexpr int32_t kMultiSpawnLeastWindowMs = 1000;
// The earliest delay a unit after the first can draw; the same amount is taken off the skill's
// duration.
constexpr int32_t kMultiSpawnFirstDrawMs = 100;

// A draw of the battle stream in [low, high); low when no generator runs.
int32_t SpawnDraw(int32_t low, int32_t high)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, low, high) : low;
}

// [low, high] with both ends included, without passing the int32 limit.
int32_t SpawnDrawIncluded(int32_t low, int32_t high)
{
    // The draw leaves out its upper end, so 1 is added: 2 and 5 can give 2, 3, 4 or 5. At
    // INT32_MAX the addition would overflow, so there the top value is left out.
    return high == INT32_MAX ? SpawnDraw(low, high) : SpawnDraw(low, high + 1);
}

CIDHolder* SpawnFindObject(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->FindObject(holder.kind, holder.id) : nullptr;
}

uint32_t SpawnTypeId(const C2String& name)
{
    return HashName(name.GetBuffer());
}

// The place of a spawn: the running cast itself for a target of the cast's
// kind, else the target's object; null when there is none.
CIDHolder* SpawnPlace(const SIDHolder& target, C2Magic* magic)
{
    // The target's id is not compared, so a target of this kind means the running cast, and the
    // result is null when there is none.
    if (target.kind == EID_MAGIC)
        return magic;
    return SpawnFindObject(target);
}

// The place's direction normalised; a place without one faces a random way.
D3DXVECTOR3 SpawnDirection(CIDHolder& place)
{
    D3DXVECTOR3 direction = place.GetDirection();
    // An unset x marks a place without a direction. The draw gives whole degrees from 0 to 359;
    // without a generator it is 0, which faces along +x.
    if (direction.x == SActionContext::kUnsetX)
    {
        const double a = static_cast<double>(SpawnDraw(0, 360)) * 3.14159265358979323846 / 180.0;
        return D3DXVECTOR3(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f);
    }
    D3DXVec3Normalize(&direction, &direction);
    return direction;
}
} // namespace

void CSpawnAction::PreloadAssets()
{
    PreloadSoldierModels(SpawnTypeId(soldierType));
}

CSoldier* CSpawnAction::SpawnSoldier(uint32_t unitTypeId, CPlayer* player, const D3DXVECTOR3& position,
                                     const D3DXVECTOR3& direction)
{
    // Only x and y are passed on; the height of the place is not used.
    CSoldier* unit = SpawnScriptSoldier(unitTypeId, C2String(), D3DXVECTOR2(position.x, position.y),
                                        D3DXVECTOR2(direction.x, direction.y), player, true, 0, true);
    if (unit == nullptr)
        return nullptr;
    // The summoned unit remembers its summoner: the labels of a player's
    // summons read it.
    const SIDHolder caster = GetCaster();
    if (caster.kind == EID_SOLDIER)
        unit->SetMasterSoldierId(caster.id);
    if (CSoldierAIBase* ai = unit->GetAIController())
        ai->SetState(2);
    // Both flags get the same time, so the unit is held for exactly as long as it is invisible:
    // 1500 ms becomes 1.5 seconds. A value of 0 skips this phase.
    if (invisibleTimeMsec != 0)
    {
        const float seconds = static_cast<float>(invisibleTimeMsec) * 0.001f;
        unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, seconds, false);
        unit->SetSoldierFlag(SOLDIERFLAG_HOLD, true, seconds, false);
    }
    return unit;
}

void CSpawnAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CIDHolder* caster = SpawnFindObject(GetCaster());
    if (caster == nullptr || targets.GetCount() != 1)
        return;
    CIDHolder* place = SpawnPlace(targets[0], magic);
    if (place == nullptr)
        return;
    const D3DXVECTOR3 position = place->GetPosition();
    const D3DXVECTOR3 direction = SpawnDirection(*place);
    // The unit joins the caster's player even when it appears at another object's place. Nothing
    // is recorded when the spawn fails.
    if (CSoldier* unit = SpawnSoldier(SpawnTypeId(soldierType), caster->GetPlayer(), position, direction))
        RecordTarget(SIDHolder(EID_SOLDIER, unit->id), context);
}

void CMultiSpawnAction::Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CIDHolder* caster = SpawnFindObject(GetCaster());
    if (caster == nullptr)
        return;
    // Only the first run plans the spawns; later runs skip this block and just count the timers
    // down. Without the runCount test an empty timer list would start a new plan.
    if (spawnTimers.IsEmpty() && runCount == 0)
    {
        if (targets.GetCount() != 1)
            return;
        CIDHolder* place = SpawnPlace(targets[0], magic);
        if (place == nullptr)
            return;
        // Place and direction are fixed here, so units due later still appear there if the target
        // has moved or vanished.
        spawnPosition = place->GetPosition();
        spawnDirection = SpawnDirection(*place);
        int32_t n = count;
        // A countMin of 0, or one not below count, gives exactly count units; 3 and 6 give between
        // 3 and 6.
        if (countMin != 0 && countMin < count)
            n = SpawnDrawIncluded(countMin, count);
        int64_t window = kMultiSpawnLeastWindowMs;
        if (magic != nullptr && magic->skill != nullptr)
        {
            const int32_t level = spell != nullptr ? spell->GetLevel() : 0;
            // A duration of 5 gives 5000 - 100 = 4900 ms. A duration of 1 gives 900, which the
            // clamp below raises to 1000, so the range of the draws is never empty.
            window = static_cast<int64_t>(magic->skill->GetDuration(level)) * 1000 - kMultiSpawnFirstDrawMs;
        }
        const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(window, kMultiSpawnLeastWindowMs, INT32_MAX));
        // A count of 0 or below asks for no unit at all.
        if (n > 0)
            spawnTimers.Add(0.0f);
        // The first unit has a timer of 0 and appears in this same call; the others draw a delay
        // from 100 ms up to, but not including, the window.
        for (int32_t i = 1; i < n; ++i)
            spawnTimers.Add(static_cast<float>(SpawnDraw(kMultiSpawnFirstDrawMs, w)));
    }
    const uint32_t typeId = SpawnTypeId(soldierType);
    // The loop header does not advance i: RemoveAt moves the next timer into the same place, and
    // stepping on would skip it.
    for (int32_t i = 0; i < spawnTimers.GetCount();)
    {
        spawnTimers[i] -= frameTimeMs;
        if (spawnTimers[i] > 0.0f)
        {
            ++i;
            continue;
        }
        // Removed before the spawn is tried, so a failed spawn is not repeated.
        spawnTimers.RemoveAt(i);
        if (CSoldier* unit = SpawnSoldier(typeId, caster->GetPlayer(), spawnPosition, spawnDirection))
            RecordTarget(SIDHolder(EID_SOLDIER, unit->id), context);
    }
    // Also reached in the first run when no unit was asked for, which ends the action at once.
    if (spawnTimers.IsEmpty())
        finished = true;
}

void CSummonFromCorpseAction::Apply(float, const A2Array<SIDHolder>&, SActionContext& context)
{
    CIDHolder* caster = SpawnFindObject(GetCaster());
    if (caster == nullptr || magic == nullptr)
        return;
    // The search radius is the x extent of the cast's area, or 0 without an area.
    const float r = magic->area != nullptr ? magic->area->GetExtent(0).x : 0.0f;
    const D3DXVECTOR3 at = caster->GetPosition();
    A2Array<CSoldier*> corpses;
    CollectCorpsesInRadius(corpses, D3DXVECTOR2(at.x, at.y), r, SpawnTypeId(corpseType), false);
    // Every used corpse leaves the list, not only those among the first
    // "count": one that slid forward would otherwise rise a second time.
    if (spell != nullptr)
        for (int32_t i = corpses.GetCount() - 1; i >= 0; --i)
            if (spell->usedCorpses.Contains(corpses[i]->id))
                corpses.RemoveAt(i);

    const uint32_t typeId = SpawnTypeId(soldierType);
    const int32_t c = std::min(count, corpses.GetCount());
    for (int32_t i = 0; i < c; ++i)
    {
        CSoldier* corpse = corpses[i];
        // Read before the spawn, so the corpse pointer is not needed afterwards.
        const uint32_t corpseId = corpse->id;
        // Points from the corpse to the caster, so the raised unit faces its summoner.
        D3DXVECTOR3 d = at - corpse->GetPosition();
        D3DXVec3Normalize(&d, &d);
        if (CSoldier* unit = SpawnSoldier(typeId, caster->GetPlayer(), corpse->GetPosition(), d))
            RecordTarget(SIDHolder(EID_SOLDIER, unit->id), context);
        // Marked as used even when the spawn failed; such a corpse is not tried again by this
        // spell.
        if (spell != nullptr)
            spell->usedCorpses.Add(corpseId);
    }
    if (c < count)
    {
        int32_t m = count - c;
        // Units for which no corpse was found appear at the caster. With count 5, no corpse and
        // extraCount 2, m is 5 and g is 2, so 2 to 5 units come. With 2 corpses and extraCount 1,
        // m and g are both 3, and exactly 3 come without a draw.
        const auto g = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(c) + extraCount));
        if (g != 0 && g < m)
            m = SpawnDrawIncluded(g, m);
        for (int32_t i = 0; i < m; ++i)
            if (CSoldier* unit = SpawnSoldier(typeId, caster->GetPlayer(), caster->GetPosition(), caster->GetDirection()))
                RecordTarget(SIDHolder(EID_SOLDIER, unit->id), context);
    }
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->OnSoldierModelLoaded(nullptr);
}

void CResurrectAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const SIDHolder& target : targets)
    {
        if (target.kind != EID_SOLDIER)
            continue;
        CSoldier* soldier = entities->GetSoldier(target.id);
        // Living soldiers are left alone, and ids that no longer lead to a soldier are passed
        // over, so a mixed target list is fine.
        if (soldier != nullptr && !soldier->IsAlive())
            soldier->Resurrect();
    }
}
