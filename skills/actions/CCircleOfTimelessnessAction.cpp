/*
 * Holds the battle in a time stop and decides how fast it is used up. The first Apply with a live
 * cast freezes soldiers and starts tracking the ones left free; each run adds to usedTime what is
 * drawn from the costs queued by AddTimeCost and what the tracked heroes have walked. That sum
 * replaces the cast's elapsed time, so the cast ages by what is done instead of by the clock.
 * OnStop lifts the flags, the paused effects, the paused cooldown and the time stop.
 */
#include "skills/actions/CCircleOfTimelessnessAction.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Magic.h"
#include "skills/C2Spell.h"
#include "skills/SActionContext.h"
#include "units/battleworld/CWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
float CircleCostPerMs()
{
    return C2ConstArray::GetFloat(ConstId::HERO_CIRCLEOFTIMELESSNESS_ACTION_TIMECOST_MSEC);
}

C2Spell* CircleSpellOf(const C2Magic& magic, CEntityManager* entities)
{
    return entities != nullptr ? entities->GetSpell(magic.spellId) : nullptr;
}

CWorld* CircleWorld()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetWorld() : nullptr;
}

void CirclePauseEffects(bool paused)
{
    if (CMainCore::HasInstance())
        CMainCore::PostRenderCommand(new CCTID_RC_PauseEffects(paused ? 1 : 0));
}
} // namespace

CCircleOfTimelessnessAction::CCircleOfTimelessnessAction(const CCircleOfTimelessnessAction& other)
    : C2SkillAction(other), started(other.started), usedTime(other.usedTime), timeBudget(other.timeBudget),
      costRates(other.costRates)
{
}

C2SkillAction* CCircleOfTimelessnessAction::Clone() const { return new CCircleOfTimelessnessAction(*this); }

// A cast (0 ms) costs the tuning constant's budget; a frame of a switched-on skill its own length.
void CCircleOfTimelessnessAction::AddTimeCost(float rate, float ms)
{
    timeBudget += ms != 0.0f ? ms : CircleCostPerMs();
    // ms sets how much is owed, rate only how fast Apply draws it.
    costRates.Add(rate);
}

void CCircleOfTimelessnessAction::Apply(float frameTimeMs, const A2Array<SIDHolder>&, SActionContext& context)
{
    if (!costRates.IsEmpty())
    {
        // The draw never exceeds the budget: a cost of 30 against 20 draws 20 and leaves exactly
        // 0, so the comparison with 0 below is sure to hit. All queued costs share one budget,
        // drawn at the front rate.
        const float cost = CircleCostPerMs() * frameTimeMs * costRates[0] * 0.001f;
        const float drawn = std::min(cost, timeBudget);
        timeBudget -= drawn;
        usedTime += drawn;
        if (timeBudget == 0.0f)
            costRates.RemoveAt(0);
    }
    // The draw above has already happened, so usedTime can grow even on a run that ends here.
    C2Magic* live = context.magic;
    CIDHolder* caster = context.casterObject;
    if (live == nullptr || caster == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;

    // The free heroes pay for every step they walk; the ones gone are dropped.
    for (auto it = trackedHeroes.begin(); it != trackedHeroes.end();)
    {
        CSoldier* hero = entities->GetSoldier(it->first);
        if (hero == nullptr)
        {
            // Erase returns the next entry, hence no step forward here.
            it = trackedHeroes.Erase(it);
            continue;
        }
        const D3DXVECTOR3& now = hero->GetPosition();
        D3DXVECTOR2& last = it->second;
        // FLT_MAX means no earlier position, so nothing is charged. A step of 0.5 adds 50 to
        // usedTime; height does not count.
        if (last.x != FLT_MAX)
            usedTime += std::hypot(now.x - last.x, now.y - last.y) * 100.0f;
        last = D3DXVECTOR2(now.x, now.y);
        ++it;
    }

    if (!started)
    {
        if (C2Spell* spell = CircleSpellOf(*live, entities))
            spell->SetCooldownPaused(true);
        trackedHeroes.Clear();
        auto* casterSoldier = dynamic_cast<CSoldier*>(caster);
        for (const auto& entry : entities->m_Soldiers)
        {
            CSoldier* soldier = entry.second;
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            const CUnitProperties* type = soldier->GetUnitProperties();
            // Left free are the caster and the living heroes that are neither companions nor its
            // enemies. Soldiers that appear after this run are neither frozen nor tracked here.
            const bool companion = type != nullptr && type->iscompanion;
            const bool enemy = casterSoldier != nullptr && soldier->IsEnemy(casterSoldier);
            // The caster never freezes in its own circle.
            if (soldier != casterSoldier && (!soldier->IsHero() || companion || enemy))
                soldier->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, false);
            else
            {
                const D3DXVECTOR3& at = soldier->GetPosition();
                trackedHeroes.Set(soldier->id, D3DXVECTOR2(at.x, at.y));
            }
        }
        CirclePauseEffects(true);
        // The freeze starts now; the circle's own cast counts as made at that
        // moment, so that the freeze does not stop it too.
        if (CWorld* world = CircleWorld())
            live->createdAtMs = static_cast<uint32_t>(world->SetTimeStop(true));
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        {
            SBattleCommand stop(SBattleCommand::KIND_STOP, 0);
            stop.UnitId = static_cast<int32_t>(caster->id);
            battle->IssueCommand(stop);
        }
        // Later runs skip the whole setup; without this they would move createdAtMs and halt the
        // caster each time.
        started = true;
    }
    // Plain time passing does not use up the freeze: only the drawn costs do.
    live->elapsedMs = usedTime;
}

void CCircleOfTimelessnessAction::OnStop(SActionContext& context)
{
    C2Magic* live = context.magic;
    if (live == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities != nullptr)
    {
        if (C2Spell* spell = CircleSpellOf(*live, entities))
            spell->SetCooldownPaused(false);
        // The flag is cleared on every soldier, frozen by this circle or not, as no list of the
        // frozen ones is kept.
        for (const auto& entry : entities->m_Soldiers)
            if (entry.second != nullptr)
                entry.second->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, false, -1.0f, false);
    }
    // These steps need no registry, so time runs on even when the soldiers could not be reached.
    CirclePauseEffects(false);
    if (CWorld* world = CircleWorld())
        world->SetTimeStop(false);
}
