// The AI's spell use: which spell to cast, whether it may be cast now, on
// what, and the cast order itself.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/SkillValueHelpers.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
// Marks a point as unset when both coordinates hold it. Zero would not do, because the origin is a
// position like another.
constexpr float kAISpellNoPoint = FLT_MAX;

// Null without a core. The callers then go on with a fixed choice: the lower bound, angle 0 or the
// first entry of a list.
C2RandomGenerator* AISpellRandom()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}

float AISpellRandFloatRange(float a, float b)
{
    C2RandomGenerator* random = AISpellRandom();
    return random != nullptr ? random->RandFloatRange(RG_BATTLE_SYSTEM, a, b) : a;
}

// Drops the height, so the spell ranges here are measured on the ground plane.
D3DXVECTOR2 AISpellFlat(const D3DXVECTOR3& v) { return D3DXVECTOR2(v.x, v.y); }

// Leaves out the square root; whatever it is compared with has to be squared too.
float AISpellDistSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool AISpellIsCompanion(CSoldier* unit)
{
    // A null unit counts as no companion, so the companion rule below lets it through and the
    // callers test for null themselves.
    CUnitProperties* properties = unit != nullptr ? unit->GetUnitProperties() : nullptr;
    return properties != nullptr && properties->iscompanion;
}

// The companion rule: a skill not meant for companions finds no target in one.
bool AISpellCompanionAllowed(const C2Skill* skill, CSoldier* unit)
{
    return skill->aiCanAiCastOnCompanion || !AISpellIsCompanion(unit);
}

// The unit of the frame target, looked up again on every use.
CSoldier* AISpellFindUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
}

bool AISpellHasPoint(const D3DXVECTOR2& point) { return point.x != kAISpellNoPoint || point.y != kAISpellNoPoint; }

// Keeps the offset from the unit to the point within [minLength, maxLength]
// (a zero offset keeps its place: it has no direction to stretch along).
void AISpellClampOffset(const D3DXVECTOR2& from, D3DXVECTOR2& point, float minLength, float maxLength)
{
    D3DXVECTOR2 offset(point.x - from.x, point.y - from.y);
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length <= 0.0f)
        return;
    float wanted = length;
    if (wanted > maxLength)
        wanted = maxLength;
    // The minimum is applied last and so wins when it is larger than the maximum.
    if (wanted < minLength)
        wanted = minLength;
    if (wanted == length)
        return;
    // From (0, 0) to (3, 4) the length is 5; with a maximum of 2 the point becomes (1.2, 1.6), in
    // the same direction.
    point = D3DXVECTOR2(from.x + offset.x / length * wanted, from.y + offset.y / length * wanted);
}

// Whether the unit's caster holds a spell PickSpell could list: most units
// hold none, and their pick is then over before the list is copied.
bool AISpellHasLearned(CSoldier* unit)
{
    const auto* caster = static_cast<const CComponent_Caster*>(unit->GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
        return false;
    for (C2Spell* spell : caster->GetSpells())
        if (spell != nullptr && spell->learned && spell->GetSkill() != nullptr)
            return true;
    return false;
}

// The squad-wide wait of a skill: false while the squad used it fewer than
// seconds ago (TimeGetTime differences wrap safely).
bool AISpellSquadWaitOver(CSoldier* unit, const C2Skill* skill)
{
    if (skill->aiTimeToWaitAfterCastAiGroupSec <= 0.0f || unit->GetSquadId() == 0)
        return true;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CAISquad* squad = entities != nullptr ? entities->GetSquad(static_cast<uint32_t>(unit->GetSquadId())) : nullptr;
    uint32_t used = 0;
    // A squad that has no time on record for this skill has nothing to wait for. The time is
    // written by OnSpellCast, so a cast by one member holds back the others too.
    if (squad == nullptr || !squad->GetSkillTime(skill->id, used))
        return true;
    const uint32_t since = platform::TimeGetTime() - used;
    // The wait is given in seconds and the clock counts milliseconds: a wait of 10 needs a
    // difference of at least 10000.
    return static_cast<double>(since) >= static_cast<double>(skill->aiTimeToWaitAfterCastAiGroupSec) * 1000.0;
}
} // namespace

// Walks the caster's spells in list order, keeps the usable ones that share the highest priority
// and draws one of them at random. Null means that nothing should be cast now, either because no
// spell is usable or because the wait after a priority cast still runs.
C2Spell* CSoldierAIBase::PickSpell(bool checkCooldown, bool ignoreMinRange)
{
    if (soldier == nullptr || !AISpellHasLearned(soldier) || !soldier->CanStartStrike())
        return nullptr;
    A2Array<C2Spell*> spells;
    // The priorities are matched to the spells by position in this list. OnSpellCast asks for the
    // list with the same flags, and the two calls must stay alike or the priorities would belong
    // to other spells there.
    GetCasterSpells(soldier, spells, false, true);
    if (spells.IsEmpty())
        return nullptr;
    CSoldierProperties* properties = soldier->GetSoldierProperties();
    const A2Array<int32_t>* priorities = properties != nullptr ? &properties->spelllevels : nullptr;
    const float waitSec = properties != nullptr ? properties->AITimeToWaitAfterPriorityCasted : 5.0f;
    // The clock is read once, and only when a positive priority asks for the wait.
    int8_t inPriorityWait = -1;

    A2Array<C2Spell*> candidates;
    // Wider than the priorities and lower than any of them, so the first usable spell is accepted
    // even with a negative priority.
    int64_t best = INT64_MIN;
    for (int32_t i = 0; i < spells.GetCount(); ++i)
    {
        C2Spell* spell = spells[i];
        if (spell->GetSkill() == nullptr || !CanUseSpell(spell, checkCooldown, ignoreMinRange))
            continue;
        // A spell without an entry in the priority list ranks above those with ordinary numbers.
        // An entry of -1 takes the spell out of the pick, and 0 hands the choice to the skill's
        // own priority.
        int32_t p = INT32_MAX;
        if (priorities != nullptr && i < priorities->GetCount())
        {
            p = (*priorities)[i];
            if (p == -1)
                continue;
            if (p == 0)
                p = spell->GetSkill()->aiPriority;
        }
        // Skipped before the wait is looked at, so a spell below the current best never asks for
        // the clock.
        if (p < best)
            continue;
        // A positive-priority spell usable inside the wait after a priority
        // cast holds back the whole pick, lower priorities included.
        if (p > 0 && inPriorityWait < 0)
        {
            const uint32_t sincePriorityCast = platform::TimeGetTime() - lastPriorityCastTick;
            inPriorityWait = static_cast<double>(sincePriorityCast) < static_cast<double>(waitSec) * 1000.0 ? 1 : 0;
        }
        if (p > 0 && inPriorityWait > 0)
            return nullptr;
        // With usable priorities 1, 3, 3 the first spell is dropped when the second arrives, and
        // the last two remain for the draw. Equal priorities add to the list, higher ones restart
        // it.
        if (p > best)
            candidates.Clear();
        candidates.Add(spell);
        best = p;
    }
    if (candidates.IsEmpty())
        return nullptr;
    if (candidates.GetCount() == 1)
        return candidates[0];
    C2RandomGenerator* random = AISpellRandom();
    const int32_t index = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, 0, candidates.GetCount()) : 0;
    // The clamp keeps the index inside the list even if the draw returned the count itself.
    return candidates[std::clamp(index, 0, candidates.GetCount() - 1)];
}

// Checks the spell against a target chosen just for this test; the target is not handed back, and
// TryCastSpell chooses one for the order itself. As ChooseSpellTarget may draw random numbers, a
// mere check can advance the battle's random sequence. A unit that can walk is not tested for the
// maximum range here.
bool CSoldierAIBase::CanUseSpell(C2Spell* spell, bool checkCooldown, bool ignoreMinRange)
{
    if (spell == nullptr || soldier == nullptr)
        return false;
    // A blocked spell is refused even when the caller does not ask about the cooldown.
    if ((checkCooldown && spell->GetCooldownLeft() > 0.0f) || spell->blocked)
        return false;
    const C2Skill* skill = spell->GetSkill();
    if (skill == nullptr)
        return false;
    SIDHolder target;
    D3DXVECTOR2 point;
    D3DXVECTOR2 direction;
    // Has to come before the tests below, which read a missing target or point as a refusal.
    ChooseSpellTarget(spell, target, point, direction, ignoreMinRange);

    if (!soldier->CanMove())
    {
        if (!skill->useAsAttack)
        {
            // A unit that cannot walk casts only what it reaches from where it
            // stands: the unit's own cast step says where the cast would take
            // place and how far it reaches (the skill's range plus its size).
            SBattleCommand cast;
            cast.Kind = SBattleCommand::KIND_CAST;
            cast.UnitId = static_cast<int32_t>(soldier->id);
            cast.SkillId = static_cast<int32_t>(skill->id);
            cast.Target = target;
            cast.Point = point;
            const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
            // Normalized just as in TryCastSpell, so that the cast step is asked about a direction
            // of the same form as the one ordered. A zero direction stays zero instead of being
            // divided by its length.
            cast.Direction = length > 0.0f ? D3DXVECTOR2(direction.x / length, direction.y / length) : direction;
            D3DXVECTOR2 at(kAISpellNoPoint, kAISpellNoPoint);
            float reach = 0.0f;
            if (!soldier->GetCastTarget(cast, at, reach))
                return false;
            const D3DXVECTOR2 self = AISpellFlat(soldier->GetPosition());
            // A cast step that succeeds without naming a place has no distance or obstacles to
            // test.
            if (AISpellHasPoint(at))
            {
                // A cast range of 0 skips the distance test but not the one for obstacles.
                if (skill->castRange > 0 && AISpellDistSq(self, at) > reach * reach)
                    return false;
                CGLBattleCore* battle = CMainCore::FindBattleCore();
                if (battle != nullptr && battle->CollectObstaclesNear(self, at, 6))
                    return false;
            }
        }
        else
        {
            // A skill used as an attack is aimed at the frame target, as in TryCastSpell, so that
            // unit is tested instead of the chosen target.
            CSoldier* victim = AISpellFindUnit(frameTarget);
            if (victim == nullptr || !victim->IsTargetable() || !victim->IsInAttackRange(soldier))
                return false;
        }
    }

    // These categories have their own search in ChooseSpellTarget, and an empty result there means
    // there is nobody to help or nowhere to go.
    switch (skill->aiCategory)
    {
    case AI_CATEGORY_RESURRECT:
    case AI_CATEGORY_HASTE_ALLY:
    case AI_CATEGORY_HEAL_ALLY:
        if (target.id == 0)
            return false;
        break;
    case AI_CATEGORY_TELEPORT:
        if (!AISpellHasPoint(point))
            return false;
        break;
    default:
        break;
    }
    const CCastTarget castTarget = skill->GetFirstCastTarget();
    // Compares by position in the enum, so a cast target added between these two values falls
    // under this rule as well. It also holds for categories with their own search: one that yields
    // only a point is refused when the skill's first cast target lies in this range.
    if (castTarget.castTarget >= CAST_TARGET_CASTER && castTarget.castTarget <= CAST_TARGET_OWN_PLAYER && target.id == 0)
        return false;
    if (castTarget.castTarget == CAST_TARGET_AREA && !AISpellHasPoint(point))
        return false;

    CMainCore* core = CMainCore::FindInstance();
    CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr;
    // The first-cast delay is measured against the combat time, the squad's wait against the
    // clock.
    if (pool == nullptr || combatTime < skill->aiTimeToWaitBeforeFirstCastSec || !AISpellSquadWaitOver(soldier, skill))
        return false;
    // A negative limit means no limit. With a limit of 2, two counted casts of the skill already
    // refuse a third, and a limit of 0 refuses each one.
    if (skill->aiCountMax >= 0 && pool->CountMagicsOfSkill(skill->id) >= skill->aiCountMax)
        return false;
    if (!skill->aiCanAiCastOnSameTarget)
    {
        // The spacing is measured from the point, so a skill that yields only a target, such as
        // one cast on the own player, cannot pass.
        if (!AISpellHasPoint(point))
            return false;
        float r = 0.0f;
        if (skill->area != nullptr)
        {
            const D3DXVECTOR3 extent = skill->area->GetExtent(0);
            // The largest extent stands for the radius, whichever axis it lies on.
            r = std::max({extent.x, extent.y, extent.z});
        }
        // Squared distances compare with the squared spacing (the spacing is a length).
        const float spacing = C2ConstArray::GetFloat(ConstId::SOLDIER_AI_CAST_TO_SAME_TARGET_RANGE_MULTIPLIER) * r * 2.0f;
        // Every live cast of the skill, walked in the pool itself: the pool's
        // per-skill index leaves out exactly the skills that refuse a second
        // cast on the same target (unless they also have a count limit).
        for (const auto& entry : *pool)
        {
            C2Magic* magic = entry.second;
            if (magic != nullptr && magic->skill != nullptr && magic->skill->id == skill->id &&
                AISpellDistSq(AISpellFlat(magic->GetPosition()), point) < spacing * spacing)
                return false;
        }
    }
    // The same activation value that RandomizeSpellCooldowns works on; skills with another one are
    // not cast by the AI.
    if (skill->activationType != static_cast<EActivationType>(1))
        return false;
    // These limits count by type across skills, unlike the limit per skill above. The three sigil
    // types share one maximum, but each is counted on its own.
    switch (skill->countType)
    {
    case SKILL_COUNT_TYPE_ROOTBARRIER:
        if (pool->GetCount(skill->countType) >= C2ConstArray::GetInt(ConstId::SOLDIER_AI_MAX_ROOT_BARRIER_COUNT))
            return false;
        break;
    case SKILL_COUNT_TYPE_BOOSTERSIGIL:
    case SKILL_COUNT_TYPE_HARMFULSIGIL:
    case SKILL_COUNT_TYPE_SUMMONERSIGIL:
        if (pool->GetCount(skill->countType) >= C2ConstArray::GetInt(ConstId::SOLDIER_AI_MAX_SIGIL_COUNT))
            return false;
        break;
    default:
        break;
    }
    return true;
}

// Works out where a spell would go and reports failure only through its outputs: a target id of 0,
// an unset point, or both. The categories with a search of their own come first; the rest go by
// the skill's first cast target. Nothing is ordered here, so it serves both the check in
// CanUseSpell and the cast in TryCastSpell.
void CSoldierAIBase::ChooseSpellTarget(C2Spell* spell, SIDHolder& target, D3DXVECTOR2& point, D3DXVECTOR2& direction,
                                       bool ignoreMinRange)
{
    // Reset before the first return, so a caller never sees values left from an earlier choice.
    target = SIDHolder();
    point = D3DXVECTOR2(kAISpellNoPoint, kAISpellNoPoint);
    direction = D3DXVECTOR2(0.0f, 0.0f);
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr || soldier == nullptr)
        return;
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    C2RandomGenerator* random = AISpellRandom();
    const D3DXVECTOR2 self = AISpellFlat(soldier->GetPosition());
    const float castRange = static_cast<float>(skill->castRange);
    const float castRangeMin = static_cast<float>(skill->castRangeMin);
    CSoldier* frame = AISpellFindUnit(frameTarget);
    // Falls back to the local hero when the frame target is unset or no longer found; the result
    // can still be null.
    auto frameOrLocalHero = [&]() -> CSoldier* {
        if (frame != nullptr)
            return frame;
        return battle != nullptr ? static_cast<CSoldier*>(battle->GetLocalHero()) : nullptr;
    };
    // Sets unit and position together, so the callers' tests on either one pass.
    auto setUnit = [&](CSoldier* unit) {
        target = SIDHolder(EID_SOLDIER, unit->id);
        point = AISpellFlat(unit->GetPosition());
    };
    // The other heroes of the unit's player, dead ones included. Without a player the list is
    // empty, and the searches below find nothing.
    auto ownPlayerUnits = [&]() {
        A2Array<CSoldier*> out;
        if (CPlayer* player = soldier->GetPlayer())
            for (CSoldier* unit : player->GetHeroes())
                if (unit != nullptr && unit != soldier)
                    out.Add(unit);
        return out;
    };
    // Picks a point on a ring around the base, then pulls it into the caster's range with a margin
    // of 1 at both ends. With a range of 0 to 100, a point 140 away from the caster ends up at 99.
    // Without a generator it lies 10 along the x axis before the pull.
    auto randomPointNear = [&](const D3DXVECTOR2& base) {
        const float angle = random != nullptr ? random->RandFloat(RG_BATTLE_SYSTEM, 6.2831855f) : 0.0f;
        const float spread = C2ConstArray::GetFloat(ConstId::SOLDIER_AI_RANDOM_TARGET_CAST_MAX_RANGE_FROM_TARGET);
        const float distance = AISpellRandFloatRange(10.0f, spread);
        point = D3DXVECTOR2(base.x + std::cos(angle) * distance, base.y + std::sin(angle) * distance);
        AISpellClampOffset(self, point, castRangeMin + 1.0f, castRange - 1.0f);
    };

    switch (skill->aiCategory)
    {
    case AI_CATEGORY_RESURRECT:
    {
        CSoldierProperties* properties = soldier->GetSoldierProperties();
        for (CSoldier* unit : ownPlayerUnits())
        {
            // A dead unit still registered lies as a corpse.
            if (unit->IsAlive())
                continue;
            // An empty list allows any dead unit; otherwise its type name must match an entry,
            // compared by hash and without regard to case.
            if (properties != nullptr && !properties->resurrect.IsEmpty())
            {
                CUnitProperties* type = unit->GetUnitProperties();
                const uint32_t typeHash = type != nullptr ? HashNameLower(type->name.GetBuffer() != nullptr ? type->name.GetBuffer() : u"") : 0;
                bool listed = false;
                for (const C2String& name : properties->resurrect)
                    listed = listed || HashNameLower(name.GetBuffer() != nullptr ? name.GetBuffer() : u"") == typeHash;
                if (!listed)
                    continue;
            }
            // Takes the first match in the player's order, not the nearest one.
            if (AISpellDistSq(self, AISpellFlat(unit->GetPosition())) <= castRange * castRange)
            {
                setUnit(unit);
                return;
            }
        }
        return;
    }
    case AI_CATEGORY_RANDOM_TARGET_ORIENT:
        // Each part is drawn on its own, so the length varies; the callers normalize it before
        // use.
        direction = D3DXVECTOR2(AISpellRandFloatRange(-1.0f, 1.0f), AISpellRandFloatRange(-1.0f, 1.0f));
        [[fallthrough]];
    case AI_CATEGORY_RANDOM_TARGET_POS:
    case AI_CATEGORY_BREEDSPAWN:
    {
        if (frame != nullptr && !AISpellCompanionAllowed(skill, frame))
            return;
        // Without a frame target the point is scattered around the caster itself.
        randomPointNear(frame != nullptr ? AISpellFlat(frame->GetPosition()) : self);
        return;
    }
    case AI_CATEGORY_TELEPORT:
    {
        CSoldier* unit = frameOrLocalHero();
        if (unit == nullptr)
            return;
        const D3DXVECTOR2 at = AISpellFlat(unit->GetPosition());
        CSoldierProperties* properties = soldier->GetSoldierProperties();
        // A unit with melee damage jumps to its target; one without looks for a point to flee to.
        if (properties != nullptr && properties->meleedmgmax != 0)
        {
            // No jump when the target is already in attack range. The factor of 1.1 is applied to
            // the squared range, so a range of 100 allows about 104.9, not 110.
            if (unit->IsInAttackRange(soldier) || AISpellDistSq(self, at) > castRange * castRange * 1.1f)
                return;
            CUnitProperties* type = unit->GetUnitProperties();
            const float reach = soldier->GetMeleeRange() + (type != nullptr ? type->size.x : 0.0f);
            const D3DXVECTOR2 facing = AISpellFlat(unit->GetDirection());
            // The landing point lies in front of the target, along its facing, at melee range plus
            // the target's size. A target up to the tolerated distance away can put it out of
            // range, hence the clamp that follows.
            point = D3DXVECTOR2(at.x + facing.x * reach, at.y + facing.y * reach);
            AISpellClampOffset(self, point, 0.0f, castRange);
            // Taken after the clamp, so the direction leads from the final landing point back to
            // the target.
            direction = D3DXVECTOR2(at.x - point.x, at.y - point.y);
            return;
        }
        // A failed search leaves no point: no order is aimed at an unset one.
        D3DXVECTOR2 flee(kAISpellNoPoint, kAISpellNoPoint);
        if (!FindFleePoint(at, castRange, flee, false) || !AISpellHasPoint(flee))
            return;
        // A flee point closer than the minimum cast range is dropped, which leaves the point unset
        // and makes CanUseSpell refuse.
        if (AISpellDistSq(self, flee) >= castRangeMin * castRangeMin)
        {
            point = flee;
            direction = D3DXVECTOR2(flee.x - self.x, flee.y - self.y);
        }
        return;
    }
    case AI_CATEGORY_HASTE_ALLY:
    case AI_CATEGORY_HEAL_ALLY:
    {
        const bool heal = skill->aiCategory == AI_CATEGORY_HEAL_ALLY;
        // Both constants are already squared and are compared with the squared distance as they
        // are.
        const float rangeSq = C2ConstArray::GetFloat(heal ? ConstId::SOLDIER_HEAL_SPELL_MAX_RANGE_SQ
                                                          : ConstId::SOLDIER_HASTE_GYAVAFARKAS_MAX_RANGE_SQ);
        // Only the haste skill of this name is limited to one unit type; other haste skills take
        // any ally that is alive, in range and able to move.
        const bool vrikolakOnly = !heal && skill->name == u"__hasteally";
        const uint32_t vrikolak = HashNameLower(u"vrikolak_boss_nagyerdo");
        const float healPercent = static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_HEAL_SPELL_MAX_HP_PERCENT));
        A2Array<CSoldier*> found;
        for (CSoldier* unit : ownPlayerUnits())
        {
            if (!unit->IsAlive() || AISpellDistSq(self, AISpellFlat(unit->GetPosition())) > rangeSq)
                continue;
            if (heal)
            {
                const float maxHealth = static_cast<float>(unit->GetMaxHealth(false));
                // With a maximum of 200 and a limit of 50 percent, a unit is taken at 100 health
                // or less.
                if (!(unit->GetHealth() <= maxHealth * healPercent / 100.0f))
                    continue;
            }
            else
            {
                // A unit that cannot move would gain nothing from haste.
                if (!unit->CanMove())
                    continue;
                CUnitProperties* type = unit->GetUnitProperties();
                if (vrikolakOnly && (type == nullptr || HashNameLower(type->name.GetBuffer() != nullptr ? type->name.GetBuffer() : u"") != vrikolak))
                    continue;
            }
            found.Add(unit);
        }
        if (found.IsEmpty())
            return;
        // Drawn among all matches, so the first in the player's list is not favoured while there
        // is a generator.
        const int32_t index = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, 0, found.GetCount()) : 0;
        setUnit(found[std::clamp(index, 0, found.GetCount() - 1)]);
        return;
    }
    case AI_CATEGORY_MINE:
    {
        CSoldier* unit = frameOrLocalHero();
        if (unit == nullptr || !AISpellCompanionAllowed(skill, unit))
            return;
        const float r = 2.0f * castRange;
        const D3DXVECTOR2 at = AISpellFlat(unit->GetPosition());
        const float distance = std::sqrt(AISpellDistSq(self, at));
        const float inner = C2ConstArray::GetFloat(ConstId::SPELL_MINE_CAST_RANGE_MULTIPLIER_FOR_MIN_RANGE) * r;
        // The target has to stand in a band around the caster. With a cast range of 100 and a
        // multiplier of 0.5 the outer edge is 200 and the inner one 100.
        if (distance < inner || distance > r)
            return;
        if (battle != nullptr && battle->CollectObstaclesNear(self, at, 6))
            return;
        const float offset = AISpellRandFloatRange(C2ConstArray::GetFloat(ConstId::SPELL_MINE_CAST_DIST_FROM_TARGET_MIN),
                                                   C2ConstArray::GetFloat(ConstId::SPELL_MINE_CAST_DIST_FROM_TARGET_MAX));
        target = SIDHolder(EID_SOLDIER, unit->id);
        // The mine is laid on the line from the target towards the caster: target at (100, 0),
        // caster at (0, 0) and an offset of 20 give (80, 0). At distance zero there is no line to
        // follow, and dividing would fail, so the target's own place is used.
        point = distance > 0.0f ? D3DXVECTOR2(at.x + (self.x - at.x) / distance * offset,
                                              at.y + (self.y - at.y) / distance * offset)
                                : at;
        return;
    }
    default:
        break;
    }

    const CCastTarget castTarget = skill->GetFirstCastTarget();
    const bool enemySide = castTarget.targetSoldierSide == TARGET_SIDE_ENEMY;
    // Tests the minimum distance only. The maximum is left to the cast step, which CanUseSpell
    // asks for units that cannot walk.
    auto farEnough = [&](CSoldier* unit, float minimum) {
        return ignoreMinRange || AISpellDistSq(self, AISpellFlat(unit->GetPosition())) >= minimum * minimum;
    };
    switch (castTarget.castTarget)
    {
    case CAST_TARGET_CASTER:
        // An area around the caster that is meant for enemies is only worth casting when one is
        // near; the constant is a squared distance. Other spells on the caster need no enemy.
        if (enemySide && skill->area != nullptr)
        {
            CSoldier* unit = frameOrLocalHero();
            const float nearSq = C2ConstArray::GetFloat(
                ConstId::SOLDIER_AI_SPELL_TARGETCASTER_TARGETENEMY_AREA_MAX_DIST_FROMENEMY_SQ);
            if (unit == nullptr || !AISpellCompanionAllowed(skill, unit) ||
                AISpellDistSq(self, AISpellFlat(unit->GetPosition())) > nearSq)
                return;
        }
        setUnit(soldier);
        return;
    case CAST_TARGET_OWN_PLAYER:
        // Names the player and leaves the point unset, so this target has no position to measure
        // from.
        target = SIDHolder(EID_PLAYER, soldier->GetPlayerId());
        return;
    case CAST_TARGET_SOLDIER:
        // Only enemies are found here. A skill for another side ends without a target, and
        // CanUseSpell then refuses it; allies are served by the haste, heal and resurrect
        // categories.
        if (!enemySide || frame == nullptr || !AISpellCompanionAllowed(skill, frame) || !farEnough(frame, castRangeMin))
            return;
        setUnit(frame);
        return;
    case CAST_TARGET_AREA:
        if (castTarget.targetSoldierSide == TARGET_SIDE_ALL && !ignoreMinRange && skill->area != nullptr)
        {
            const D3DXVECTOR3 extent = skill->area->GetExtent(0);
            // An area that affects all sides must lie far enough from the caster. An extent of 60
            // asks for 70 when the cast range is 200, but only 50 when the range is 50, so the
            // demand never exceeds the range.
            const float minimum = std::min(castRange, extent.x + 10.0f);
            if (frame == nullptr || !farEnough(frame, minimum) || !AISpellCompanionAllowed(skill, frame))
                return;
        }
        if (castTarget.targetSoldierSide != TARGET_SIDE_ALL && !enemySide)
            return;
        // Comes on top of the distance for all sides above; both have to hold.
        if (frame == nullptr || !farEnough(frame, castRangeMin) || !AISpellCompanionAllowed(skill, frame))
            return;
        setUnit(frame);
        return;
    default:
        return;
    }
}

// Finds the caster's first spell with this skill and leaves the choice to ChooseSpellTarget. The
// outputs are reset here as well, because without a match that method is never called and they
// must still read as unset.
void CSoldierAIBase::ChooseSpellTargetBySkillId(int32_t skillId, SIDHolder& target, D3DXVECTOR2& point,
                                                D3DXVECTOR2& direction, bool ignoreMinRange)
{
    target = SIDHolder();
    point = D3DXVECTOR2(kAISpellNoPoint, kAISpellNoPoint);
    direction = D3DXVECTOR2(0.0f, 0.0f);
    A2Array<C2Spell*> spells;
    GetCasterSpells(soldier, spells, false, false);
    for (C2Spell* spell : spells)
        if (spell->GetSkill()->id == static_cast<uint32_t>(skillId))
        {
            ChooseSpellTarget(spell, target, point, direction, ignoreMinRange);
            return;
        }
}

// Casts the given spell if it is usable, or one from PickSpell when given null, and returns what
// the battle core says to the order. The counters and waits are not touched here; OnSpellCast
// keeps them.
bool CSoldierAIBase::TryCastSpell(C2Spell* spell)
{
    if (soldier == nullptr)
        return false;
    // A picked spell has passed CanUseSpell with these same flags, so only a given one is checked.
    if (spell == nullptr)
        spell = PickSpell(true, false);
    else if (!CanUseSpell(spell, true, false))
        return false;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (skill == nullptr || battle == nullptr)
        return false;
    SBattleCommand command;
    command.UnitId = static_cast<int32_t>(soldier->id);
    command.SkillId = static_cast<int32_t>(skill->id);
    // Goes out as an attack order that carries the skill id. It takes the frame target directly
    // and needs no point or direction.
    if (skill->useAsAttack)
    {
        command.Kind = SBattleCommand::KIND_ATTACK;
        command.Target = SIDHolder(EID_SOLDIER, frameTarget);
        return battle->IssueCommand(command);
    }
    SIDHolder target;
    D3DXVECTOR2 point;
    D3DXVECTOR2 direction;
    ChooseSpellTarget(spell, target, point, direction, false);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction stays zero, as dividing by its length would give invalid numbers.
    if (length > 0.0f)
        direction = D3DXVECTOR2(direction.x / length, direction.y / length);
    command.Kind = SBattleCommand::KIND_CAST;
    command.Target = target;
    command.Point = point;
    command.Direction = direction;
    return battle->IssueCommand(command);
}

// Tries the first usable spell of the category in list order. Priorities and the wait after a
// priority cast play no part, since they are applied only in PickSpell.
bool CSoldierAIBase::TryCastSpellOfCategory(int32_t category)
{
    A2Array<C2Spell*> spells;
    GetCasterSpells(soldier, spells, false, true);
    // The usability test belongs to the search: without it, the first spell of the category on
    // cooldown would end the loop and hide a later one that is ready.
    for (C2Spell* spell : spells)
        if (spell->GetSkill()->aiCategory == category && CanUseSpell(spell, true, false))
            return TryCastSpell(spell);
    return false;
}

// Records a cast for the later decisions: the unit's own timing first, then the waits that
// PickSpell and AISpellSquadWaitOver read.
void CSoldierAIBase::OnSpellCast(int32_t skillId)
{
    ++strikes;
    sinceLastAction = 0.0f;
    waiting = false;
    // Spreads the wait by a fifth either way, so a constant of 5 seconds gives 4 to 6. Without a
    // generator the factor is 0.8.
    waitTime = C2ConstArray::GetFloat(ConstId::SOLDIER_AI_MAX_TIME_TO_WAIT_FOR_ATTACK_SEC) * AISpellRandFloatRange(0.8f, 1.2f);
    nextDecision = -1.0f;
    if (soldier == nullptr)
        return;
    A2Array<C2Spell*> spells;
    // Same flags as in PickSpell, so that the index fits the priority list.
    GetCasterSpells(soldier, spells, false, true);
    CSoldierProperties* properties = soldier->GetSoldierProperties();
    for (int32_t i = 0; i < spells.GetCount(); ++i)
    {
        const C2Skill* skill = spells[i]->GetSkill();
        if (skill->id != static_cast<uint32_t>(skillId))
            continue;
        const bool listed = properties != nullptr && i < properties->spelllevels.GetCount();
        // An unlisted spell counts as a priority cast, in line with the top rank PickSpell gives
        // it. Entries of 0 or below do not start the wait.
        if (!listed || properties->spelllevels[i] > 0)
            lastPriorityCastTick = platform::TimeGetTime();
        if (skill->aiTimeToWaitAfterCastAiGroupSec > 0.0f && soldier->GetSquadId() != 0)
        {
            CEntityManager* entities = CMainCore::FindEntityManager();
            // Stored under the skill's id in the squad, where it delays the same skill for all
            // members. Skills without a group wait leave no entry.
            if (CAISquad* squad = entities != nullptr ? entities->GetSquad(static_cast<uint32_t>(soldier->GetSquadId()))
                                                      : nullptr)
                squad->SetSkillTime(skill->id, platform::TimeGetTime());
        }
        break;
    }
}

// Gives each active spell a random remaining cooldown, so that units with the same spells do not
// all cast at the same moment.
void CSoldierAIBase::RandomizeSpellCooldowns()
{
    if (soldier == nullptr)
        return;
    A2Array<C2Spell*> spells;
    GetCasterSpells(soldier, spells, false, false);
    if (spells.IsEmpty())
        return;
    const EActivationType active = static_cast<EActivationType>(1);
    for (C2Spell* spell : spells)
        if (spell->GetSkill()->activationType == active && spell->GetCooldownLeft() > 0.0f)
            return;
    C2RandomGenerator* random = AISpellRandom();
    for (C2Spell* spell : spells)
    {
        if (spell->GetSkill()->activationType != active)
            continue;
        // The cooldown is kept in milliseconds; the skill gives seconds.
        const float full = spell->GetCooldown() * 1000.0f;
        // A cooldown of 8 seconds gives a full value of 8000 and a remainder drawn from 0 up to
        // it. Without a generator the remainder is 0 and the spell is ready at once.
        const float left = random != nullptr ? random->RandFloat(RG_BATTLE_SYSTEM, full) : 0.0f;
        spell->SetCooldown(full, left);
    }
}
