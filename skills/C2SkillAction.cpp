/*
 * Runs one step of a skill: it decides in each update whether the step may act, works out which
 * objects it acts on, then calls the virtual Apply or leaves timed copies on those objects.
 * AttachToMagic ties a clone to a live cast, through which caster, powerup levels and the deferred
 * target list are reached. UpdateGated checks lock, delay, event and cast state in that order, and
 * then takes one of three paths: timed copies, periodic runs or a plain run. Events arriving
 * between updates pile up in the action's own list and are used up by the next run. Timed copies
 * are cut loose from the cast, so they read neither its magic nor its spell.
 */
#include "skills/C2SkillAction.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "skills/HolderComponents.h"
#include "skills/SActionContext.h"
#include "skills/SkillActionCycle.h"
#include "skills/SkillValueHelpers.h"
#include "skills/actions/CCircleOfTimelessnessAction.h"
#include "units/battleworld/CWorld.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Action.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// The battle stream; 0 when no generator runs (tests without a core never roll).
int32_t SkillActionRoll100()
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    // A roll of 0 is below every positive chance, so without a generator an action with a chance
    // setting goes ahead.
    return random != nullptr ? random->RandIntRange(0, 0, 100) : 0;
}

bool SkillActionListHas(const A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    for (const SIDHolder& entry : list)
        if (entry == holder)
            return true;
    return false;
}

void SkillActionAddOnce(A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    // A linear search keeps the list in the order of recording, which a sorted set would lose.
    if (!SkillActionListHas(list, holder))
        list.Add(holder);
}

CWorld* SkillActionWorld()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetWorld() : nullptr;
}

// Milliseconds of a seconds count, saturated at the int32 limits (skill files
// may hold any number).
int32_t SkillActionSecondsToMs(int64_t seconds)
{
    const int64_t ms = seconds * 1000;
    // For example, 3,000,000 seconds give 3,000,000,000 ms, which is cut to 2,147,483,647 instead
    // of wrapping to a negative duration.
    return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}
} // namespace

C2SkillAction::C2SkillAction(EActionType type) : CActionBase(EID_SKILL_ACTION), actionType(type) {}

// The gates are copied as they stand now, so a copy of an action whose delay has run out has a
// delay of 0 as well. Magic, spell and prototype are plain pointers shared with the original, and
// baseUpdate stays false until AttachToMagic sets it.
C2SkillAction::C2SkillAction(const C2SkillAction& other)
    : CActionBase(other), CEventHandler(other), CParamObject(other), SSkillActionGates(other),
      actionType(other.actionType), refreshCount(other.refreshCount), stateFlags(other.stateFlags),
      elapsed(other.elapsed),
      runCount(other.runCount), finished(other.finished), eventRegistered(other.eventRegistered),
      oncePerTarget(other.oncePerTarget), deferTargets(other.deferTargets), stackable(other.stackable),
      toCustomTargets(other.toCustomTargets), powerup(other.powerup), powerupBonus(other.powerupBonus),
      durationPowerup(other.durationPowerup), customTagId(other.customTagId), leeching(other.leeching),
      owner(other.owner), magic(other.magic), spell(other.spell), prototype(other.prototype)
{
}

void C2SkillAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
}

bool C2SkillAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                    int32_t level, int32_t /*extra*/, bool& percent) const
{
    percent = false;
    switch (valueKind)
    {
    // A chance of 0 is still reported as an answer. For the chance powerup the amount is
    // multiplied by the level: 15 at level 2 gives 30.
    case SKILL_TEXT_VALUE_CHANCE:
        value = static_cast<float>(chance);
        if (powerupKind == POWERUP_CHANCE)
            value *= static_cast<float>(level);
        return true;
    case SKILL_TEXT_VALUE_DURATION_BONUS:
        // The bonus is shown just when one powerup both unlocks the action and lengthens it, and
        // is the one asked for. A bonus of 2 at level 3 then gives 6 seconds.
        if (powerupKind == POWERUP_NONE || powerupKind != durationPowerup || durationPowerup != powerup)
            return false;
        value = static_cast<float>(level * durationBonus);
        return true;
    default:
        return false;
    }
}

float C2SkillAction::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    return spell != nullptr ? spell->GetModifierValue(modifierKind, property, other) : 0.0f;
}

C2SkillAction* C2SkillAction::CloneForTarget(const SIDHolder&, SActionContext&)
{
    return Clone();
}

// Adds to whatever the total already holds, so the caller sets the starting value and can sum over
// several actions.
void C2SkillAction::SumDamage(float& total, SActionContext& context, int32_t mode)
{
    A2Array<SDamage> list;
    GetDamages(list, context, mode);
    for (const SDamage& entry : list)
        total += entry.value;
}

// An action tied to a powerup needs a live cast that has at least one level of it. Without a cast,
// as in a skill's prototype, such an action counts as locked.
bool C2SkillAction::IsPowerupUnlocked() const
{
    if (powerup == POWERUP_NONE)
        return true;
    return magic != nullptr && GetPowerupLevel(powerup) > 0;
}

// An empty holder comes back when the owner is neither a soldier nor a cast with its magic still
// attached, so callers must cope with kind EID_NONE.
SIDHolder C2SkillAction::GetCaster() const
{
    if (owner.kind == EID_SOLDIER)
        return owner;
    if (owner.kind == EID_MAGIC && magic != nullptr)
        return magic->caster;
    return SIDHolder();
}

int32_t C2SkillAction::GetPowerupLevel(EPowerupType type) const
{
    return magic != nullptr ? magic->GetPowerupLevel(type) : 0;
}

void C2SkillAction::AttachToMagic(C2Magic* liveMagic)
{
    magic = liveMagic;
    // Detaching leaves the owner holder as it was; with magic null, GetCaster then gives an empty
    // holder for an owner of kind EID_MAGIC.
    if (liveMagic == nullptr)
    {
        baseUpdate = false;
        spell = nullptr;
        return;
    }
    baseUpdate = KeepsBaseUpdate();
    owner = SIDHolder(EID_MAGIC, liveMagic->id);
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The spell is looked up by id once and kept as a pointer, so it has to be fetched again
    // through this method if the cast's spell changes.
    spell = entities != nullptr ? entities->GetSpell(liveMagic->spellId) : nullptr;
}

void C2SkillAction::OnEvent(E2Event, uint64_t, void* pointer)
{
    if (finished || pointer == nullptr)
        return;
    const auto* pair = static_cast<const SIDHolder*>(pointer);
    // Keeps just the events that happened to this action's caster and stores the other party as
    // the target. Duplicates are kept: two events with the same unit between updates give two
    // entries.
    if (pair[0] == GetCaster())
        eventTargets.Add(pair[1]);
}

bool C2SkillAction::IsSkippedAsAffected(const SIDHolder& target) const
{
    // MarkAffected records whatever the setting; the oncePerTarget flag takes effect here, when
    // the list is asked.
    return oncePerTarget && SkillActionListHas(affectedTargets, target);
}

void C2SkillAction::MarkAffected(const SIDHolder& target)
{
    SkillActionAddOnce(affectedTargets, target);
}

void C2SkillAction::Defer(const SIDHolder& target)
{
    // The list belongs to the cast, so a target recorded by one action can be picked up by another
    // of the same cast through the deferred-targets rule.
    if (magic != nullptr && deferTargets)
        SkillActionAddOnce(magic->deferredTargets, target);
}

void C2SkillAction::AddToCustomTargets(const SIDHolder& target, SActionContext& context)
{
    // The value is used directly as an array index, and the default of -1 means no list, so
    // anything but 0 and 1 must stop here.
    if (toCustomTargets == 0 || toCustomTargets == 1)
        SkillActionAddOnce(context.customTargets[toCustomTargets], target);
}

void C2SkillAction::RecordTarget(const SIDHolder& target, SActionContext& context)
{
    Defer(target);
    AddToCustomTargets(target, context);
}

void C2SkillAction::ResolveTargets(const A2Array<SIDHolder>& given, EActionTarget rule, SActionContext& context,
                                   A2Array<SIDHolder>& out)
{
    // The output is cleared before the input is read, so the two must not be the same array. An
    // unknown rule leaves it empty.
    out.Clear();
    CEntityManager* entities = CMainCore::FindEntityManager();
    switch (rule)
    {
    case ACTION_TARGET_CAST_TARGET:
        out = given;
        break;
    case ACTION_TARGET_CASTER:
    {
        const SIDHolder caster = GetCaster();
        if (caster.kind != EID_NONE || caster.id != 0)
            out.Add(caster);
        break;
    }
    case ACTION_TARGET_SOLDIER:
        for (const SIDHolder& entry : given)
        {
            // A player entry is expanded into that player's heroes; entries of other kinds are
            // dropped.
            if (entry.kind == EID_SOLDIER)
                out.Add(entry);
            else if (entry.kind == EID_PLAYER && entities != nullptr)
                if (CPlayer* player = entities->GetPlayer(entry.id))
                    for (CSoldier* soldier : player->GetHeroes())
                        if (soldier != nullptr)
                            out.Add(SIDHolder(EID_SOLDIER, soldier->id));
        }
        break;
    case ACTION_TARGET_OWNER:
        // For an action attached to a cast this is the cast itself, not the unit that cast it,
        // since AttachToMagic sets the owner to the magic's holder.
        if (owner.kind != EID_NONE || owner.id != 0)
            out.Add(owner);
        break;
    case ACTION_TARGET_EVENT_PARAMS:
        out = eventTargets;
        break;
    case ACTION_TARGET_DEFERRED_TARGETS:
        // A copy is needed: CreateTimedActions walks the resolved list while RecordTarget may
        // append to this same list of the cast.
        if (magic != nullptr)
            out = magic->deferredTargets;
        break;
    case ACTION_TARGET_CUSTOM_TARGETS_0:
        out = context.customTargets[0];
        break;
    case ACTION_TARGET_CUSTOM_TARGETS_1:
        out = context.customTargets[1];
        break;
    case ACTION_TARGET_PET:
    case ACTION_TARGET_MASTER:
    {
        const SIDHolder caster = GetCaster();
        CSoldier* soldier = caster.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(caster.id) : nullptr;
        // A caster that is not a soldier, or is no longer found, gives no target for either rule.
        if (soldier == nullptr)
            break;
        if (rule == ACTION_TARGET_PET)
        {
            if (auto* hero = dynamic_cast<CHero*>(soldier))
                if (CHero* companion = hero->GetCompanion())
                    out.Add(SIDHolder(EID_SOLDIER, companion->id));
        }
        else if (soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->iscompanion)
        {
            if (auto* companion = dynamic_cast<CCompanion*>(soldier))
                if (CHero* master = companion->GetOwnerHero())
                    out.Add(SIDHolder(EID_SOLDIER, master->id));
        }
        break;
    }
    case ACTION_TARGET_TARGET_SOLDIER:
        if (magic != nullptr && magic->target.kind == EID_SOLDIER)
            out.Add(magic->target);
        break;
    case ACTION_TARGET_WORLD:
        // The world rule yields one entry even without a world, so the action still runs, on a
        // world holder with id 0.
        if (CWorld* world = SkillActionWorld())
            out.Add(SIDHolder(world));
        else
            out.Add(SIDHolder(EID_WORLD, 0));
        break;
    default:
        break;
    }
}

// Rolls the chance for each target, scales the duration by the target's modifiers, then restarts
// the copy already there or adds a new one. A target that fails a step is skipped without being
// recorded.
void C2SkillAction::CreateTimedActions(const A2Array<SIDHolder>& targets, SActionContext& context)
{
    if (!IsPowerupUnlocked())
        return;
    // The product is taken in 64 bits before the base is added. A duration of 10 with a bonus of 2
    // at powerup level 3 gives 16 seconds, so total is 16000.
    const int64_t seconds = static_cast<int64_t>(GetPowerupLevel(durationPowerup)) * durationBonus + duration;
    const int32_t total = SkillActionSecondsToMs(seconds);
    int32_t percent = chance;
    // Each powerup level adds the base chance once more: 20 percent at level 2 becomes 60. A
    // chance of 0 stays out of this because it means no roll at all.
    if (percent != 0 && powerup == POWERUP_CHANCE)
        percent = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(percent) * (GetPowerupLevel(POWERUP_CHANCE) + 1),
                                                           INT32_MIN, INT32_MAX));
    const EProperty durationProperty = GetDurationProperty();
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (const SIDHolder& target : targets)
    {
        if (percent != 0 && SkillActionRoll100() >= percent)
            continue;
        CComponent_Action* component = GetActionComponent(target);
        if (component == nullptr)
            continue;
        float d = static_cast<float>(total);
        CIDHolder* object = entities != nullptr ? entities->FindObject(target.kind, target.id) : nullptr;
        if (d != 0.0f && object != nullptr)
        {
            // The percentages are added up before they are applied. With modifiers of +25 and -50,
            // p is 75 and 16000 ms become 12000; a sum below 0 counts as 0, so the duration cannot
            // turn negative.
            float p = 100.0f;
            // Crowd control is left out here because it is shortened by the soldier's ccresist
            // further down.
            if (durationProperty != EProperty(0) && durationProperty != PROPERTY_CROWD_CONTROL_DURATION)
                p = 100.0f + object->GetModifierValue(1, durationProperty, nullptr);
            if (spell != nullptr && spell->GetSkill() != nullptr && (spell->GetSkill()->flags & 2u) != 0)
                p += object->GetModifierValue(1, PROPERTY_HOLD_DURATION, nullptr);
            if (IsNegativeAction())
                p += object->GetModifierValue(1, PROPERTY_NEGATIVE_ACTION_DURATION, nullptr);
            d = d * std::max(p, 0.0f) * 0.01f;
            if (durationProperty == PROPERTY_CROWD_CONTROL_DURATION && target.kind == EID_SOLDIER)
                if (auto* soldier = dynamic_cast<CSoldier*>(object))
                    if (const CSoldierProperties* properties = soldier->GetSoldierProperties())
                    {
                        const float r = properties->ccresist;
                        if (r != 0.0f)
                        {
                            // The resistance is a fraction of what is left after the modifiers:
                            // 0.25 turns 12000 ms into 9000. Values above 1 end at 0, and a
                            // negative one lengthens the effect.
                            d = d - r * d;
                            if (d < 0.0f)
                                d = 0.0f;
                        }
                    }
        }
        // The source is the key by which an earlier copy is found again. Actions with the same
        // prototype share it, so a second cast can restart the copy left by the first; without a
        // prototype the key is this action alone.
        const SIDHolder source = prototype != nullptr ? SIDHolder(prototype) : SIDHolder(this);
        CTimedAction* existing = stackable ? nullptr : component->FindBySource(source);
        if (existing != nullptr)
        {
            component->RestartAction(existing);
        }
        else
        {
            C2SkillAction* copy = CloneForTarget(target, context);
            if (copy == nullptr)
                continue;
            // The copy works on the object that carries it, so the rules that belong to the cast
            // are taken off. Powerup must be cleared along with magic, since IsPowerupUnlocked
            // would otherwise answer false for lack of a cast. Magic and spell are cleared so that
            // the copy holds no pointer into a cast that may end before it does.
            copy->actionTarget = ACTION_TARGET_CAST_TARGET;
            copy->event = E2EVENT_NONE;
            copy->powerup = POWERUP_NONE;
            copy->durationPowerup = POWERUP_NONE;
            copy->lockId = 0;
            copy->elapsed = 0.0f;
            copy->magic = nullptr;
            copy->spell = nullptr;
            SActionContext copied(context);
            copied.casterObject = nullptr;
            copied.magic = nullptr;
            // An action's own leeching replaces the context's in the copy alone; 0 keeps the value
            // the cast passed in.
            if (leeching != 0.0f)
                copied.leeching = leeching;
            component->AddAction(new CTimedAction(copy, target, source, copied, d));
        }
        RecordTarget(target, context);
    }
}

void C2SkillAction::Update(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                           int32_t magicState)
{
    // The world is looked up here because callers of the virtual update do not have it at hand; a
    // cast that calls UpdateCycle directly passes its own.
    UpdateCycle(frameTimeMs, targets, context, magicState, SkillActionWorld());
}

void C2SkillAction::UpdateGated(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                                int32_t magicState)
{
    // The lock is a bit mask and one shared bit opens it: lockId 4 passes with unlocked 6, but not
    // with 3. It is tested before time is added, so a locked action makes no progress toward its
    // delay or period.
    if (lockId != 0)
    {
        int32_t unlocked = 0;
        ApplyModifiers(PROPERTY_UNLOCKED_ACTIONS, unlocked, this);
        if ((unlocked & lockId) == 0)
            return;
    }
    elapsed += frameTimeMs;
    if (delay != 0)
    {
        if (elapsed < static_cast<float>(delay))
            return;
        // The overshoot is dropped, so the first period is counted in full from here: with a delay
        // of 500, an elapsed time of 513 becomes 0, not 13. Zeroing the delay makes the wait
        // happen once per action object.
        elapsed = 0.0f;
        delay = 0;
    }
    if (event != E2EVENT_NONE)
    {
        // Registration waits until lock and delay have passed, so events before that are not
        // collected. The flag keeps later updates from registering again.
        if (!eventRegistered)
        {
            eventRegistered = true;
            CEventHandler::Register(this, event);
        }
        if (eventTargets.IsEmpty())
            return;
    }
    const uint32_t state = static_cast<uint32_t>(magicState);
    // A magicState of 0, as timed copies get, passes every mask. Returning here leaves collected
    // events in the list for a later update.
    if (stateFlags != 0 && state != 0 && (state & stateFlags) == 0)
        return;
    // Timed copies keep their duration setting, and the test for a state other than 0 is what
    // stops them from making copies of their own. This path does not count runs, so refreshCount
    // does not end it.
    if ((duration != 0 || durationBonus != 0) && magicState != 0)
    {
        A2Array<SIDHolder> resolved;
        ResolveTargets(targets, actionTarget, context, resolved);
        CreateTimedActions(resolved, context);
    }
    else if (periodTime > 0)
    {
        // A period of 0 or below is not periodic: the catch-up loop would never end.
        A2Array<SIDHolder> resolved;
        // A long frame is made up for with several runs: a period of 1000 with 2500 ms elapsed
        // runs twice and keeps 500. Targets are resolved anew each time because a run may change
        // the lists they come from.
        while (elapsed >= static_cast<float>(periodTime))
        {
            ResolveTargets(targets, actionTarget, context, resolved);
            Apply(frameTimeMs, resolved, context);
            ++runCount;
            elapsed -= static_cast<float>(periodTime);
            if (refreshCount > 0 && runCount >= refreshCount)
            {
                finished = true;
                break;
            }
        }
    }
    else
    {
        // The chance is rolled once for the whole run here, while the timed path rolls for each
        // target and the periodic path does not roll.
        if (chance == 0 || SkillActionRoll100() < chance)
        {
            // The cast's own targets need no copy; this runs for every action of every cast each frame.
            if (actionTarget == ACTION_TARGET_CAST_TARGET)
                Apply(frameTimeMs, targets, context);
            else
            {
                A2Array<SIDHolder> resolved;
                ResolveTargets(targets, actionTarget, context, resolved);
                Apply(frameTimeMs, resolved, context);
            }
        }
        // A failed roll counts as a run too, so an action with a refreshCount of 1 gets a single
        // try.
        ++runCount;
        if (refreshCount > 0 && runCount >= refreshCount)
            finished = true;
    }
    // Events serve one update; left in the list, they would set the action off again in the next
    // one.
    if (!eventTargets.IsEmpty() || !eventTargets.IsSorted())
        eventTargets.Clear();
    // Reached by updates that passed the gates, even if a periodic action had no run due. Just the
    // actions of on/off skills pay, and a frame time of 0 costs nothing.
    if (frameTimeMs != 0.0f && context.skill != nullptr && context.skill->activationType == ACTIVATION_ON_OFF)
        if (CWorld* world = SkillActionWorld(); world != nullptr && world->GetTimeStopStart() != 0)
            ChargeTimeStop(frameTimeMs);
}

void C2SkillAction::ChargeTimeStop(float frameTimeMs)
{
    if (CMagicPool* pool = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr)
        if (C2Magic* circle = pool->FindMagicOfSkill(GetTimelessnessBuffId()))
            for (C2SkillAction* action : circle->actions)
                if (action != nullptr && action->actionType == ACTION_TYPE_CIRCLE_OF_TIMELESSNESS)
                    static_cast<CCircleOfTimelessnessAction*>(action)->AddTimeCost(1.0f, frameTimeMs);
}
