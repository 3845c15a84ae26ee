// An item's enchantments as modifiers and actions, with their activation conditions.
#include "items/CArtifact.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/registries/CArtifactSetMap.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/SActionContext.h"
#include "skills/actions/ModifierActions.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <limits>

namespace
{
// Two condition values count as "no condition": NONE, and also COUNT, the end marker of the enum.
// Enchantments with either skip the progress counters entirely.
bool IsAlwaysActive(int32_t condition)
{
    return condition == ARTIFACT_MODIFIER_CONDITION_NONE || condition == ARTIFACT_MODIFIER_CONDITION_COUNT;
}

// The comparison goes by position, so the same conditions listed in another order count as
// different. CollectModifiers then keeps two separate modifiers instead of merging them.
bool SameConditions(const A2Array<SCondition>& a, const A2Array<SCondition>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 0; i < a.GetCount(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Whether the definition's modifier goes into the slot already collected.
bool SameModifierSlotAs(const CArtifact::SCollectedModifier& slot, const SArtifactEnchantment& definition)
{
    // Everything but the value has to agree, because merging adds up the values and keeps the
    // other fields of the first modifier. The cheap number tests come first, the walks over the
    // condition lists last.
    return slot.second == definition.targetType && slot.first.property == definition.property &&
           slot.first.priorityGroup == definition.priorityGroup &&
           SameConditions(slot.first.preconditions, definition.preconditions) &&
           SameConditions(slot.first.conditions, definition.conditions);
}

// The cast relies on the component registered under this ID being a CComponent_Modifier. A null
// result is normal, for a null owner or one without the component, so callers test it.
CComponent_Modifier* ModifiersOf(const CComponentOwner* owner)
{
    return owner != nullptr ? static_cast<CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER)) : nullptr;
}

CComponent_Caster* CasterOf(const CComponentOwner* owner)
{
    return owner != nullptr ? static_cast<CComponent_Caster*>(owner->GetComponent(COMPONENT_CASTER)) : nullptr;
}

// Null before the main core exists and while no battle core is there. HasInstance is asked first
// so that this lookup does not reach for a core that is not there yet.
CPlayer* LocalPlayer()
{
    if (!CMainCore::HasInstance())
        return nullptr;
    CGLBattleCore* battle = CMainCore::GetInstance(true)->GetBattleCore();
    return battle != nullptr ? battle->GetLocalPlayer() : nullptr;
}

int32_t SaturatedSum(int32_t a, int32_t b)
{
    // The sum is taken in 64 bits because a 32-bit overflow would be undefined. 2147483600 + 100
    // therefore ends at 2147483647 instead of wrapping to a negative number.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}
} // namespace

// ---- activation ----

int32_t CArtifact::GetConditionProgress(int32_t enchantmentIndex) const
{
    if (enchantmentIndex < 0 || enchantmentIndex >= enchantments.GetCount())
        return 0;
    // Progress is stored per condition, not per enchantment: two enchantments with the same
    // condition read one counter and may differ only in the amount they ask for. A condition never
    // counted yet reads as 0.
    const auto condition = static_cast<EArtifactModifierCondition>(enchantments[enchantmentIndex].condition);
    return conditionProgress.Contains(condition) ? conditionProgress.Get(condition) : 0;
}

// Tells whether the enchantment acts right now, worked out anew on each call. Unconditional ones
// pass at once, set ones ask how many pieces are worn, and the others compare their counter with
// the required amount. An index out of range is inactive.
bool CArtifact::IsEnchantmentActive(int32_t enchantmentIndex) const
{
    if (enchantmentIndex < 0 || enchantmentIndex >= enchantments.GetCount())
        return false;
    const SEnchantment& enchantment = enchantments[enchantmentIndex];
    if (IsAlwaysActive(enchantment.condition))
        return true;
    if (enchantment.condition == ARTIFACT_MODIFIER_CONDITION_SET)
    {
        // An item nobody wears counts no pieces of its set.
        const CArtifactSetMap* sets = artifact_services::Sets();
        // Set pieces are counted live and do not go through conditionProgress. Without a set map
        // or a wearer the count is 0, so an enchantment that asks for 3 pieces is off.
        const int32_t worn =
            sets != nullptr && wearer != nullptr ? sets->CountWornItems(GetSetName(), wearer) : 0;
        return worn >= enchantment.conditionAmount;
    }
    return GetConditionProgress(enchantmentIndex) >= enchantment.conditionAmount;
}

// Raises the counter of one condition and rebuilds the item's modifiers only if that switches an
// enchantment on or off. With a required amount of 10, going from 8 to 9 costs nothing more, while
// going from 9 to 10 triggers the rebuild. A negative amount can switch one off the same way.
void CArtifact::AddConditionProgress(int32_t condition, int32_t amount)
{
    // The states have to be recorded before the counter changes, since IsEnchantmentActive reads
    // the counter itself and keeps no earlier result.
    A2Array<uint8_t> before;
    for (int32_t i = 0; i < enchantments.GetCount(); ++i)
        before.Add(IsEnchantmentActive(i));
    const auto key = static_cast<EArtifactModifierCondition>(condition);
    if (conditionProgress.Contains(key))
        conditionProgress[key] = SaturatedSum(conditionProgress[key], amount);
    else
        conditionProgress.Set(key, amount);
    for (int32_t i = 0; i < enchantments.GetCount(); ++i)
    {
        if (IsEnchantmentActive(i) == (before[i] != 0))
            continue;
        // RefreshModifiers does not clear the wearer, so the removal has to come first. One
        // rebuild covers all enchantments, which is why the loop ends at the first difference.
        RemoveModifiers(wearer);
        RefreshModifiers(wearer);
        return;
    }
}

// ---- modifiers ----

A2Array<CArtifact::SCollectedModifier> CArtifact::CollectModifiers(bool trophyGroup) const
{
    // Gathers the active modifiers of one group, trophy or not, and joins those that differ only
    // in value. Nothing is applied here; RefreshModifiers passes each result on to ApplyModifier.
    A2Array<SCollectedModifier> result;
    // Essences act only through the item they are inserted into.
    const int32_t type = GetType();
    if (type == ARTIFACT_TYPE_COMPONENT)
        return result;
    // At most one slot per enchantment: room for them all is taken at once.
    result.ReserveRoomFor(enchantments.GetCount());
    for (int32_t i = 0; i < enchantments.GetCount(); ++i)
    {
        const SEnchantment& enchantment = enchantments[i];
        const SArtifactEnchantment* definition = enchantment.definition;
        // Enchantments with kPropertyActionOnly yield no modifier; what they do comes from the
        // actions that AddActions clones into the item.
        if (definition == nullptr || !IsEnchantmentActive(i) || definition->trophy != trophyGroup ||
            definition->property == kPropertyActionOnly)
            continue;
        // Merged into a slot already collected, else made in place and given
        // the definition's fields: a modifier is copied once, not cleared,
        // built and then copied.
        const float value = static_cast<float>(enchantment.GetValue(type));
        bool merged = false;
        for (SCollectedModifier& existing : result)
        {
            if (!SameModifierSlotAs(existing, *definition))
                continue;
            // Two enchantments of the same slot worth 5 and 7 end as one modifier of 12. At most
            // one slot can match, because a matching definition never opens a second one, so the
            // search stops here.
            existing.first.value += value;
            merged = true;
            break;
        }
        if (merged)
            continue;
        SCollectedModifier& added = result.AddInPlace();
        added.first.priorityGroup = definition->priorityGroup;
        added.first.property = definition->property;
        added.first.value = value;
        added.first.preconditions = definition->preconditions;
        added.first.conditions = definition->conditions;
        added.second = definition->targetType;
    }
    return result;
}

// Adds one modifier to the components the target type stands for: the item itself, the unit, the
// unit's spells, or players. Targets without a modifier component are passed over.
void CArtifact::ApplyModifier(CSoldier* unit, const C2Modifier& modifier, EArtifactEnchantmentTargetType targetType)
{
    // The item is given as the source of everything it adds. RemoveModifiers and RefreshModifiers
    // find the modifiers again by this same source, so the two sides must keep using the same
    // holder.
    const SIDHolder source(this);
    switch (targetType)
    {
    case ENCHANTMENT_TARGET_ITEM:
        if (CComponent_Modifier* own = GetOwnModifiers())
            own->AddModifier(source, modifier);
        break;
    case ENCHANTMENT_TARGET_SPELL:
        if (CComponent_Caster* caster = CasterOf(unit))
            for (C2Spell* spell : caster->GetSpells())
                if (CComponent_Modifier* modifiers = ModifiersOf(spell))
                    modifiers->AddModifier(source, modifier);
        break;
    case ENCHANTMENT_TARGET_SELF:
        if (CComponent_Modifier* modifiers = ModifiersOf(unit))
            modifiers->AddModifier(source, modifier);
        break;
    case ENCHANTMENT_TARGET_FRIENDS:
    case ENCHANTMENT_TARGET_FOES:
    {
        CEntityManager* entities = artifact_services::Entities();
        CPlayer* local = LocalPlayer();
        // Friends can't be told without a local player, so nothing is applied for them. Foes still
        // go on: the loop below then treats every player as one.
        if (entities == nullptr || (targetType == ENCHANTMENT_TARGET_FRIENDS && local == nullptr))
            break;
        for (const auto& [playerId, player] : entities->GetPlayers())
        {
            // Friend and foe are judged from the local player's side, not from the unit passed in.
            // The local player is a friend here unless IsEnemy says otherwise of itself.
            const bool foe = local == nullptr || local->IsEnemy(player);
            if (foe == (targetType == ENCHANTMENT_TARGET_FOES))
                if (CComponent_Modifier* modifiers = ModifiersOf(player))
                    modifiers->AddModifier(source, modifier);
        }
        break;
    }
    default:
        break;
    }
    // Only the machine that hosts the realm re-runs the spells.
    if (targetType == ENCHANTMENT_TARGET_SPELL && unit != nullptr && GetLocalRealmControl() != nullptr)
        if (CComponent_Caster* caster = CasterOf(unit))
            caster->RefreshSpells();
}

// Takes back what ApplyModifier gave to the unit, its spells and the players, whatever the target
// type was. The unit has to be the one the modifiers went to, so call this before the wearer
// changes. The item's own component is left alone; RefreshModifiers clears that one.
void CArtifact::RemoveModifiers(CSoldier* unit)
{
    const SIDHolder source(this);
    if (unit != nullptr)
    {
        if (CComponent_Modifier* modifiers = ModifiersOf(unit))
            modifiers->RemoveModifiersOfSource(source);
        if (CComponent_Caster* caster = CasterOf(unit))
            for (C2Spell* spell : caster->GetSpells())
                if (CComponent_Modifier* modifiers = ModifiersOf(spell))
                    modifiers->RemoveModifiersOfSource(source);
    }
    // Players are cleaned even when the unit is null, since friend and foe modifiers sit on them
    // and not on the wearer.
    if (CEntityManager* entities = artifact_services::Entities())
        for (const auto& [playerId, player] : entities->GetPlayers())
            if (CComponent_Modifier* modifiers = ModifiersOf(player))
                modifiers->RemoveModifiersOfSource(source);
}

// Applies the current non-trophy modifiers again. Only the item's own component is cleared here,
// so callers run RemoveModifiers first when the unit, its spells or the players may still carry
// older ones.
void CArtifact::RefreshModifiers(CSoldier* unit)
{
    if (CComponent_Modifier* own = GetOwnModifiers())
        own->RemoveModifiersOfSource(SIDHolder(this));
    for (const SCollectedModifier& collected : CollectModifiers(false))
        ApplyModifier(unit, collected.first, collected.second);
}

// Strips the enchantments added by enchanting and keeps all other kinds. Actions and modifiers are
// then rebuilt from what is left, and the events go out last, when the item is consistent again.
void CArtifact::Disenchant()
{
    // Running from the back keeps the indices still to be visited valid after RemoveAt.
    for (int32_t i = enchantments.GetCount() - 1; i >= 0; --i)
        if (enchantments[i].kind == ENCHANTMENT_KIND_ENCHANTING)
            enchantments.RemoveAt(i);
    // The action lists are sorted by activation and don't record which enchantment an action came
    // from. They are therefore emptied and filled again from the remaining enchantments.
    ClearEnchantmentActions();
    for (const SEnchantment& enchantment : enchantments)
        enchantment.AddActions(*this);
    RemoveModifiers(wearer);
    RefreshModifiers(wearer);
    // The equipment event needs a wearer's ID; the artifact event is raised for an unworn item
    // too.
    if (wearer != nullptr)
        CEventHandler::RaiseEvent(E2EVENT_UNIT_EQUIPMENT_CHANGED, wearer->id);
    CEventHandler::RaiseEvent(E2EVENT_ARTIFACT_CHANGED, id);
}

void CArtifact::RemoveAlchemyEnchantments()
{
    Disenchant();
}

// ---- actions ----

void CArtifact::SEnchantment::AddActions(CArtifact& item) const
{
    // Most enchantments carry no actions: their value is not worked out.
    if (definition == nullptr || definition->actions.IsEmpty())
        return;
    // One value serves all actions of the enchantment, so it is worked out once, before the loops.
    const float actionValue = static_cast<float>(GetValue(item.GetType()));
    for (const auto& [activation, actions] : definition->actions)
    {
        A2Array<C2SkillAction*>& list = item.enchantmentActions[activation];
        for (const C2SkillAction* action : actions)
        {
            // The definition's actions are templates. The item works on clones because the level
            // value and later the owner are written into them, and it must delete those clones in
            // ClearEnchantmentActions.
            C2SkillAction* clone = action != nullptr ? action->Clone() : nullptr;
            if (clone == nullptr)
                continue;
            clone->SetLevelValue(actionValue);
            list.Add(clone);
        }
    }
}

// Deletes the clones made by AddActions and then drops the lists, so no dead pointer stays in the
// map. AddActions only appends, so a rebuild that skipped this call would double every action.
void CArtifact::ClearEnchantmentActions()
{
    for (auto& [activation, actions] : enchantmentActions)
        for (C2SkillAction* action : actions)
            delete action;
    enchantmentActions.Clear();
}

void CArtifact::RunEnchantmentActions(EEnchantmentActionActivateType activation, CIDHolder* target)
{
    // Item actions run outside any cast; the state they get says so.
    constexpr int32_t kItemActionState = 4;
    // Taking the item off ends what putting it on began: the equip actions get OnStop first. This
    // stands before the check below, so it also happens when the item has no unequip actions of
    // its own.
    if (activation == ENCHANTMENT_ACTIVATE_UNEQUIP && enchantmentActions.Contains(ENCHANTMENT_ACTIVATE_EQUIP))
        for (C2SkillAction* action : enchantmentActions.Get(ENCHANTMENT_ACTIVATE_EQUIP))
        {
            SActionContext context;
            action->OnStop(context);
        }
    if (!enchantmentActions.Contains(activation))
        return;
    const SIDHolder caster(wearer);
    for (C2SkillAction* action : enchantmentActions.Get(activation))
    {
        // Each action gets its own target list and context. Without a target the list stays empty
        // and the action is still updated.
        A2Array<SIDHolder> targets;
        if (target != nullptr)
            targets.Add(SIDHolder(target));
        SActionContext context;
        // The wearer is entered as owner at run time, because the clones outlive a change of
        // wearer.
        action->owner = caster;
        action->Update(0.0f, targets, context, kItemActionState);
    }
}

// ---- queries ----

int32_t CArtifact::CountEnchantmentsOfKind(int32_t enchantmentKind, bool withoutTrophy) const
{
    int32_t count = 0;
    for (const SEnchantment& enchantment : enchantments)
    {
        if (enchantment.kind != enchantmentKind)
            continue;
        // An enchantment without a definition can't be a trophy one, so it is counted even when
        // trophies are left out.
        if (withoutTrophy && enchantment.definition != nullptr && enchantment.definition->trophy)
            continue;
        ++count;
    }
    return count;
}

float CArtifact::GetAverageEnchantmentCost(int32_t enchantmentKind) const
{
    float sum = 0.0f;
    int32_t count = 0;
    for (const SEnchantment& enchantment : enchantments)
    {
        if (enchantment.kind != enchantmentKind)
            continue;
        sum += enchantment.GetCostFactor(GetType());
        ++count;
    }
    // With no enchantment of the kind the average is 0, which also avoids a division by zero.
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// Sums the alchemy capacity that enchanting alone has added; capacity from other kinds of
// enchantment is left out. The sum stops at the 32-bit limits.
int32_t CArtifact::GetEnchantingAlchemyCapacity() const
{
    int32_t sum = 0;
    for (const SEnchantment& enchantment : enchantments)
        if (enchantment.kind == ENCHANTMENT_KIND_ENCHANTING && enchantment.definition != nullptr &&
            enchantment.definition->property == PROPERTY_ALCHEMY_CAPACITY)
            sum = SaturatedSum(sum, enchantment.GetValue(GetType()));
    return sum;
}

namespace
{
// Sums the amounts the item's actions of one class answer for a value kind: a
// plain amount adds, a percentage scales what was summed so far.
template <class ACTION>
float SumEnchantmentActionAmounts(const A2Map<EEnchantmentActionActivateType, A2Array<C2SkillAction*>>& actionMap,
                                  ESkillTextValueKind valueKind)
{
    // The order of the actions matters. A plain 40 followed by 150 percent gives 60, and a plain
    // 10 after that gives 70. A percentage met before any plain amount scales 0.
    float total = 0.0f;
    for (const auto& [activation, actions] : actionMap)
        for (const C2SkillAction* action : actions)
        {
            // The cast selects the wanted action class and also drops null entries, as casting
            // null gives null.
            if (dynamic_cast<const ACTION*>(action) == nullptr)
                continue;
            float value = 0.0f;
            bool percent = false;
            if (!action->GetTooltipValue(value, valueKind, POWERUP_NONE, 0, 0, percent))
                continue;
            total = percent ? total * value / 100.0f : total + value;
        }
    return total;
}
} // namespace

// Reads the clones held by the item, so the result follows the enchantment values that AddActions
// set on them.
float CArtifact::GetEnchantmentManaAmount() const
{
    return SumEnchantmentActionAmounts<CManaAction>(enchantmentActions, SKILL_TEXT_VALUE_MANA);
}

float CArtifact::GetEnchantmentHealAmount() const
{
    return SumEnchantmentActionAmounts<CHealAction>(enchantmentActions, SKILL_TEXT_VALUE_HEAL);
}
