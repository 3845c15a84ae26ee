// Random items: rarity, quality, alchemy capacity and enchantments rolled on the campaign stream.
// The order of the draws is part of the behaviour: the stream is shared.
#include "items/CArtifact.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamelogic/GameEvents.h"
#include "items/ArtifactServices.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kMaxCapacityWeights = 10000;

// Which enchantments a pick accepts: the ordinary ones, or a trophy's two extra ones.
enum ERollPhase : int32_t
{
    ROLL_PHASE_ORDINARY = 0,
    ROLL_PHASE_TROPHY = 1,          // TrophyEnchantment set, NegativeEffect clear
    ROLL_PHASE_TROPHY_NEGATIVE = 2, // both set
};

A2Array<int32_t> WeightsOf(std::initializer_list<int32_t> constantIds)
{
    A2Array<int32_t> weights;
    for (const int32_t id : constantIds)
        weights.Add(C2ConstArray::GetInt(id));
    return weights;
}

bool FitsPhase(const SArtifactEnchantment& definition, int32_t phase)
{
    switch (phase)
    {
    case ROLL_PHASE_TROPHY:
        return definition.trophy && !definition.negative;
    case ROLL_PHASE_TROPHY_NEGATIVE:
        return definition.trophy && definition.negative;
    default:
        return !definition.trophy;
    }
}

// A LevelLimitMax of 0 means no upper limit.
bool BelowLimitMax(const SArtifactEnchantment::SLevel& row, int32_t level)
{
    return row.levelLimitMax == 0 || level <= row.levelLimitMax;
}

bool LevelRuleAdmits(const SArtifactEnchantment& definition, int32_t level, float power)
{
    const A2Array<SArtifactEnchantment::SLevel>& levels = definition.levels;
    if (levels.IsEmpty())
        return false;
    if (power < 0.0f)
    {
        for (const SArtifactEnchantment::SLevel& row : levels)
            if (row.levelLimit <= level && BelowLimitMax(row, level))
                return true;
        return false;
    }
    for (const SArtifactEnchantment::SLevel& row : levels)
        if (row.minCost <= power && power <= row.maxCost)
            return true;
    return power < levels[0].minCost || power > levels[levels.GetCount() - 1].maxCost;
}

int32_t PickLevelIndex(const SArtifactEnchantment& definition, int32_t level, float power)
{
    const A2Array<SArtifactEnchantment::SLevel>& levels = definition.levels;
    const int32_t count = levels.GetCount();
    if (power < 0.0f)
    {
        int32_t lo = 0;
        int32_t hi = count;
        for (int32_t k = 0; k < count; ++k)
        {
            if (k > 0 && !BelowLimitMax(levels[k - 1], level))
                lo = k;
            if (level < levels[k].levelLimit)
            {
                hi = k;
                break;
            }
        }
        return artifact_services::RandIntRange(lo, hi);
    }
    for (int32_t k = 0; k < count; ++k)
        if (levels[k].minCost <= power && power <= levels[k].maxCost)
            return k;
    if (power < levels[0].minCost)
        return 0;
    if (power > levels[count - 1].maxCost)
        return count - 1;
    return artifact_services::RandIntRange(0, count);
}

// What one roll of enchantments has used up so far.
struct SRollState
{
    A2Array<int32_t> types;
    A2Array<int32_t> weights;
    A2Array<uint32_t> takenIds;
    A2Array<C2String> takenGroups;
};

// Picks one enchantment for the item (steps a to e of a roll): false when
// rolling stops. A candidate the item would not gain from is excluded for the
// rest of this pick, so that every pick ends even when none can improve it.
bool PickEnchantment(CArtifact& item, SRollState& state, int32_t level, float power, int32_t phase,
                     CArtifact::SEnchantment& out)
{
    const CArtifactEnchantmentMap* registry = artifact_services::Enchantments();
    if (registry == nullptr)
        return false;
    const int32_t subType = item.GetSubType();
    A2Array<uint32_t> excluded;
    // Kept across the scans of one pick, so that it is allocated once.
    std::vector<const SArtifactEnchantment*> candidates;
    candidates.reserve(static_cast<size_t>(registry->GetCount()));
    for (;;)
    {
        int32_t typeIndex = -1;
        auto type = ARTIFACT_ENCHANTMENT_COUNT;
        if (!state.types.IsEmpty())
        {
            typeIndex = artifact_services::RandWeightedIndex(state.weights);
            // No positive weight picks no type: nothing can be rolled.
            if (typeIndex < 0)
                return false;
            type = static_cast<EArtifactEnchantmentType>(state.types[typeIndex]);
        }

        // The registry's ids of the type in ascending order (a request for 5
        // takes every type but unique), read in place.
        candidates.clear();
        for (const auto& [candidateId, definition] : *registry)
        {
            if (definition == nullptr)
                continue;
            const bool ofType = type == ARTIFACT_ENCHANTMENT_COUNT ? definition->type != ARTIFACT_ENCHANTMENT_UNIQUE
                                                                   : definition->type == type;
            if (!ofType || state.takenIds.Contains(candidateId) || excluded.Contains(candidateId))
                continue;
            if (!definition->artifactTypes.Contains(static_cast<EArtifactSubType>(subType)))
                continue;
            if (definition->group.GetLength() > 0 && state.takenGroups.Contains(definition->group))
                continue;
            if (!FitsPhase(*definition, phase) || !LevelRuleAdmits(*definition, level, power))
                continue;
            candidates.push_back(definition);
        }
        if (candidates.empty())
        {
            if (typeIndex < 0)
                return false;
            state.types.RemoveAt(typeIndex);
            state.weights.RemoveAt(typeIndex);
            continue;
        }

        const SArtifactEnchantment* chosen =
            candidates[static_cast<size_t>(artifact_services::RandInt(static_cast<int32_t>(candidates.size())))];
        CArtifact::SEnchantment candidate;
        candidate.definition = chosen;
        candidate.roll = static_cast<float>(artifact_services::RandInt(100)) * 0.01f;
        candidate.levelIndex = PickLevelIndex(*chosen, level, power);
        candidate.kind = ENCHANTMENT_KIND_ROLLED;
        candidate.value = -1;
        candidate.condition = ARTIFACT_MODIFIER_CONDITION_NONE;
        if (!item.WouldEnchantmentImprove(candidate))
        {
            excluded.Add(chosen->id);
            continue;
        }
        out = candidate;
        return true;
    }
}

void LoadTypeWeights(const CArtifact& item, SRollState& state)
{
    state.types.Clear();
    state.weights.Clear();
    if (const SArtifactProperties* definition = item.GetProperties())
        definition->GetEnchantmentTypeWeights(state.types, state.weights);
}

void AppendEnchantment(CArtifact& item, SRollState& state, const CArtifact::SEnchantment& picked)
{
    item.AddEnchantment(picked);
    state.takenIds.Add(picked.definition->id);
    if (picked.definition->group.GetLength() > 0)
        state.takenGroups.Add(picked.definition->group);
}

int32_t RolledCapacity(int32_t level)
{
    const int32_t lowest = C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MIN);
    int32_t n = c2int::Sub(c2int::Add(level, artifact_services::AlchemyCapacityMax()), c2int::Add(lowest, 30));
    // Item levels come from loot lists and peers: one weight per level must
    // not become an allocation without bound.
    n = std::min(n, kMaxCapacityWeights);
    A2Array<int32_t> weights;
    for (int32_t w = n; w >= 1; --w)
        weights.Add(w);
    return c2int::Add(lowest, artifact_services::RandWeightedIndex(weights));
}
} // namespace

CArtifact* CArtifact::CreateRolled(uint32_t definitionId, int32_t level, int32_t requestedRarity, float power,
                                   int32_t count)
{
    CArtifact* item = Create(definitionId);
    if (item == nullptr || item->rarity == ARTIFACT_RARITY_EPIC || item->rarity == ARTIFACT_RARITY_SET)
        return item;
    const int32_t type = item->GetType();
    if (type == ARTIFACT_TYPE_POTION || type == ARTIFACT_TYPE_COMPONENT || type == ARTIFACT_TYPE_CONSUMABLE)
        return item;

    int32_t rarity = requestedRarity;
    if (rarity == ARTIFACT_RARITY_RANDOM)
    {
        const int32_t index = artifact_services::RandWeightedIndex(
            WeightsOf({ConstId::ARTIFACT_RND_RARITY_NORMAL_CHANCE, ConstId::ARTIFACT_RND_RARITY_BLUE_CHANCE,
                       ConstId::ARTIFACT_RND_RARITY_YELLOW_CHANCE}));
        if (index >= 0)
            rarity = index;
    }
    if (type == ARTIFACT_TYPE_TROPHY && rarity == ARTIFACT_RARITY_NORMAL)
        rarity = ARTIFACT_RARITY_MAGIC;
    item->rarity = rarity;

    const SArtifactProperties* definition = item->definition;
    if (definition->properties.Contains(ARTIFACT_PROPERTY_ALCHEMYPOSSIBLE) &&
        definition->GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMYPOSSIBLE) != 0)
    {
        if (artifact_services::RandInt(100) < C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CHANCE))
            item->alchemyValue = RolledCapacity(level);
    }
    else
    {
        item->alchemyValue = definition->GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMY);
    }

    item->quality = ARTIFACT_QUALITY_NORMAL;
    if (item->GetDamageMin(false) != 0.0f || item->GetDamageMax(false) != 0.0f || item->GetDefense(false) != 0)
    {
        const int32_t index = artifact_services::RandWeightedIndex(
            WeightsOf({ConstId::ARTIFACT_RND_QUALITY_NORMAL_CHANCE, ConstId::ARTIFACT_RND_QUALITY_CRACKED_CHANCE,
                       ConstId::ARTIFACT_RND_QUALITY_MASTERWORK_CHANCE}));
        if (index >= 0)
            item->quality = index;
    }

    int32_t left = count;
    if (left == -1)
    {
        left = 0;
        if (rarity == ARTIFACT_RARITY_MAGIC)
            left = 1 + (artifact_services::RandInt(100) >= 50 ? 1 : 0);
        else if (rarity == ARTIFACT_RARITY_RARE)
        {
            A2Array<int32_t> weights;
            weights.Add(50);
            weights.Add(30);
            weights.Add(20);
            left = 3 + artifact_services::RandWeightedIndex(weights);
        }
    }

    SRollState state;
    LoadTypeWeights(*item, state);
    int32_t phase = type == ARTIFACT_TYPE_TROPHY ? ROLL_PHASE_TROPHY : ROLL_PHASE_ORDINARY;
    while (left > 0 || phase != ROLL_PHASE_ORDINARY)
    {
        SEnchantment picked;
        if (!PickEnchantment(*item, state, level, power, phase, picked))
            break;
        AppendEnchantment(*item, state, picked);
        if (phase == ROLL_PHASE_TROPHY)
        {
            phase = ROLL_PHASE_TROPHY_NEGATIVE;
            LoadTypeWeights(*item, state);
        }
        else if (phase == ROLL_PHASE_TROPHY_NEGATIVE && picked.definition->trophy && picked.definition->negative)
        {
            phase = ROLL_PHASE_ORDINARY;
            LoadTypeWeights(*item, state);
        }
        else
        {
            --left;
        }
    }
    item->RefreshModifiers(nullptr);
    return item;
}

CArtifact* CArtifact::CreateRandom(int32_t level, int32_t requestedRarity, int32_t type, int32_t subType,
                                   uint32_t categoryHash)
{
    int32_t rarity = requestedRarity;
    if (rarity == ARTIFACT_RARITY_RANDOM)
    {
        const int32_t index = artifact_services::RandWeightedIndex(
            WeightsOf({ConstId::ARTIFACT_RND_RARITY_NORMAL_CHANCE, ConstId::ARTIFACT_RND_RARITY_BLUE_CHANCE,
                       ConstId::ARTIFACT_RND_RARITY_YELLOW_CHANCE, ConstId::ARTIFACT_RND_RARITY_ORANGE_CHANCE}));
        if (index >= 0)
            rarity = index;
    }
    const bool special = rarity == ARTIFACT_RARITY_EPIC || rarity == ARTIFACT_RARITY_SET;
    if (type == ARTIFACT_TYPE_AKARMI && !special)
    {
        A2Array<int32_t> types;
        A2Array<int32_t> weights;
        auto offer = [&](int32_t offered, int32_t constantId) {
            types.Add(offered);
            weights.Add(C2ConstArray::GetInt(constantId));
        };
        offer(ARTIFACT_TYPE_WEAPON, ConstId::ARTIFACT_RND_CHANCE_WEAPON);
        offer(ARTIFACT_TYPE_ARMOR, ConstId::ARTIFACT_RND_CHANCE_ARMOR);
        offer(ARTIFACT_TYPE_COMPONENT, ConstId::ARTIFACT_RND_CHANCE_COMPONENT);
        if (rarity != ARTIFACT_RARITY_NORMAL)
        {
            offer(ARTIFACT_TYPE_AMULET, ConstId::ARTIFACT_RND_CHANCE_AMULET);
            offer(ARTIFACT_TYPE_RING, ConstId::ARTIFACT_RND_CHANCE_RING);
        }
        const int32_t index = artifact_services::RandWeightedIndex(weights);
        if (index >= 0)
            type = types[index];
    }
    if (subType == ARTIFACT_SUBTYPE_NONE && !special)
    {
        A2Array<EArtifactSubType> subTypes = GetSubTypesOfType(type);
        if (rarity == ARTIFACT_RARITY_NORMAL && type == ARTIFACT_TYPE_ARMOR)
        {
            subTypes.Remove(ARTIFACT_SUBTYPE_HELMET);
            subTypes.Remove(ARTIFACT_SUBTYPE_BELT);
        }
        if (rarity == ARTIFACT_RARITY_NORMAL && type == ARTIFACT_TYPE_TROPHY)
            rarity = ARTIFACT_RARITY_MAGIC;
        if (subTypes.IsEmpty())
            return nullptr;
        subType = subTypes[artifact_services::RandInt(subTypes.GetCount())];
    }
    CArtifactPropertiesMap* definitions = artifact_services::Definitions();
    if (definitions == nullptr)
        return nullptr;
    const A2Array<C2String> names = definitions->FindCandidates(type, subType, categoryHash, rarity, level, 0);
    if (names.IsEmpty())
        return nullptr;
    const uint32_t chosen = HashName(names[artifact_services::RandInt(names.GetCount())].GetBuffer());
    if (special)
        return Create(chosen);
    return CreateRolled(chosen, level, rarity, -1.0f, -1);
}

bool CArtifact::AddRandomEnchantment()
{
    SRollState state;
    LoadTypeWeights(*this, state);
    CHero* levelSource = wearer != nullptr ? wearer : artifact_services::LocalHero();
    const int32_t level = levelSource != nullptr ? levelSource->GetLevel() : 0;
    for (const SEnchantment& enchantment : enchantments)
    {
        if (enchantment.kind == ENCHANTMENT_KIND_ESSENCE || enchantment.definition == nullptr)
            continue;
        state.takenIds.Add(enchantment.definition->id);
        if (enchantment.definition->group.GetLength() > 0)
            state.takenGroups.Add(enchantment.definition->group);
    }
    SEnchantment picked;
    if (!PickEnchantment(*this, state, level, -1.0f, ROLL_PHASE_ORDINARY, picked))
        return false;
    picked.kind = ENCHANTMENT_KIND_ENCHANTING;
    AppendEnchantment(*this, state, picked);
    RemoveModifiers(wearer);
    RefreshModifiers(wearer);
    if (wearer != nullptr)
        CEventHandler::RaiseEvent(E2EVENT_UNIT_EQUIPMENT_CHANGED, wearer->id);
    CEventHandler::RaiseEvent(E2EVENT_ARTIFACT_CHANGED, id);
    return true;
}

bool CArtifact::WouldEnchantmentImprove(const SEnchantment& candidate)
{
    const SArtifactEnchantment* definition = candidate.definition;
    if (definition == nullptr)
        return false;
    if (definition->targetType != ENCHANTMENT_TARGET_ITEM)
        return true;
    if (definition->priorityGroup != MODIFIER_PRIORITY_BONUS_PERCENT &&
        definition->property != PROPERTY_ALCHEMY_CAPACITY)
        return true;
    CComponent_Modifier* own = GetOwnModifiers();
    if (own == nullptr || candidate.levelIndex < 0 || candidate.levelIndex >= definition->levels.GetCount())
        return false;

    const SArtifactEnchantment::SLevel& row = definition->levels[candidate.levelIndex];
    C2Modifier test;
    test.priorityGroup = definition->priorityGroup;
    test.property = definition->property;
    test.value = static_cast<float>(row.minValue) +
                 static_cast<float>(row.maxValue - static_cast<int64_t>(row.minValue)) * candidate.roll;

    const float damageMinBefore = GetDamageMin(false);
    const float damageMaxBefore = GetDamageMax(false);
    const int32_t defenseBefore = GetDefense(false);
    const SIDHolder testSource;
    own->AddModifier(testSource, test);
    bool improves = true;
    if (definition->property == PROPERTY_DAMAGE)
        improves = GetDamageMin(false) > damageMinBefore || GetDamageMax(false) > damageMaxBefore;
    else if (definition->property == PROPERTY_DEFENSE)
        improves = GetDefense(false) > defenseBefore;
    else if (definition->property == PROPERTY_ALCHEMY_CAPACITY)
        improves = GetAlchemyValue(false, false) <= artifact_services::AlchemyCapacityMax();
    own->RemoveModifiersOfSource(testSource);
    return improves;
}
