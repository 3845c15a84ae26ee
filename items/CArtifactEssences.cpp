// Essences inserted into equipment, merged, split and combined by recipe.
#include "items/CArtifact.h"

#include "foundation/C2IntOps.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamelogic/GameEvents.h"
#include "items/ArtifactServices.h"
#include "items/SArtifactProperties.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <limits>

namespace
{
// Components are not in the list, so an essence can't be put into another essence.
bool CanHoldEssences(int32_t type)
{
    return type == ARTIFACT_TYPE_WEAPON || type == ARTIFACT_TYPE_ARMOR || type == ARTIFACT_TYPE_AMULET ||
           type == ARTIFACT_TYPE_RING;
}

// The local hero's essence cost discount on an amount, truncated; without a
// local hero the amount is kept.
int32_t Discounted(float amount, CArtifact* context)
{
    // The modifiers change the amount in place, with the artifact passed as context. Truncation
    // comes last, so a discounted 12.9 becomes 12.
    if (CHero* hero = artifact_services::LocalHero())
        hero->ApplyModifiers(PROPERTY_ESSENCE_COST_DISCOUNT, amount, context);
    return c2int::TruncSaturated(amount);
}

// An essence's own enchantments roll with its strength.
void RerollDefinitionEnchantments(CArtifact& essence)
{
    // AddActions appends clones, so the old ones have to go first. Below, only the enchantments of
    // the definition kind put their actions back.
    essence.ClearEnchantmentActions();
    const float roll = static_cast<float>(essence.strength) * 0.01f;
    for (CArtifact::SEnchantment& enchantment : essence.enchantments)
    {
        if (enchantment.kind != ENCHANTMENT_KIND_DEFINITION)
            continue;
        // A strength of 150 gives a roll of 1.5. It is set before the actions and the text are
        // made, since both are built from GetValue.
        enchantment.roll = roll;
        enchantment.AddActions(essence);
        enchantment.text = enchantment.BuildText(enchantment.GetValue(essence.GetType()), 0, kNoColorIndex);
    }
}

// A strength scaled so that the alchemy cost stays at the cap.
int32_t StrengthAtCap(int32_t strength, int32_t alchemy)
{
    // With a cap of 100, an alchemy cost of 200 and a strength of 300, the strength becomes 150.
    // Callers come here only once the cost has gone over the cap.
    const float cap = static_cast<float>(artifact_services::AlchemyCapacityMax());
    return c2int::TruncSaturated(cap / static_cast<float>(alchemy) * static_cast<float>(strength));
}
} // namespace

// An essence answers with its own cost, any other item with the sum over the essences inserted in
// it. When capped is set, the limit applies to each essence and once more to the total.
int32_t CArtifact::GetTotalAlchemyValue(bool raw, bool capped)
{
    if (GetType() == ARTIFACT_TYPE_COMPONENT)
        return GetAlchemyValue(raw, capped);
    // Added up in 64 bits and clamped afterwards, so many large values can't wrap around.
    int64_t sum = 0;
    for (CArtifact* inserted : insertedArtifacts)
        if (inserted != nullptr)
            sum += inserted->GetTotalAlchemyValue(raw, capped);
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    int32_t total = static_cast<int32_t>(sum);
    if (capped)
        total = std::min(total, artifact_services::AlchemyCapacityMax());
    return total;
}

// Puts an essence into this item, or merges it with one of the same definition already inside.
// False means the contents were not changed, and the essence stays with the caller. After true the
// given pointer may be dead, because a merge deletes the essence.
bool CArtifact::InsertEssence(CArtifact* essence, bool& capped)
{
    capped = false;
    if (essence == nullptr || essence->GetType() != ARTIFACT_TYPE_COMPONENT || !CanHoldEssences(GetType()))
        return false;
    // An essence already inside would merge with itself and be deleted under its caller.
    if (insertedArtifacts.Contains(essence))
        return false;
    const int64_t capacity = GetAlchemyValue(false, true);
    const int64_t cost = essence->GetAlchemyValue(false, true);
    const int64_t used = GetTotalAlchemyValue(false, true);
    // The essence must fit beside those already inside. With a capacity of 50 and 30 in use, a
    // cost of 20 is accepted and 21 refused. The 64-bit variables keep the addition from
    // overflowing.
    if (capacity < cost + used)
        return false;

    CArtifact* existing = nullptr;
    int32_t existingIndex = -1;
    for (int32_t i = 0; i < insertedArtifacts.GetCount(); ++i)
    {
        if (insertedArtifacts[i] != nullptr && insertedArtifacts[i]->definitionId == essence->definitionId)
        {
            existing = insertedArtifacts[i];
            existingIndex = i;
            break;
        }
    }
    if (existing != nullptr)
    {
        // A merge can be refused, for example when the component levels lie too far apart. It is
        // tried before anything is taken out, so a refusal leaves the item as it was.
        CArtifact* merged = MergeEssences(existing, essence, capped);
        if (merged == nullptr)
            return false;
        // Taken off the list before it is deleted, so that insertedArtifacts never holds a dead
        // pointer.
        insertedArtifacts.RemoveAt(existingIndex);
        // Both went into the merged one. The given essence is used up as when
        // it goes in whole: left alive, it would be registered and in no place
        // (or still in its bag) beside the essence that holds its worth.
        if (CEntityManager* entities = artifact_services::Entities())
        {
            entities->DeleteArtifact(existing, false, false);
            entities->DeleteArtifact(essence, false, false);
        }
        insertedArtifacts.Add(merged);
    }
    else
    {
        insertedArtifacts.Add(essence);
    }

    // The enchantments must follow the new contents before the modifiers are collected from them,
    // and the event comes only when both are done.
    RebuildEssenceEnchantments();
    if (wearer != nullptr)
        RemoveModifiers(wearer);
    RefreshModifiers(wearer);
    if (wearer != nullptr)
        CEventHandler::RaiseEvent(E2EVENT_UNIT_EQUIPMENT_CHANGED, wearer->id);
    return true;
}

// Drops the enchantments that came from essences and derives them anew from insertedArtifacts,
// then refills the actions and texts of all enchantments. Modifiers are not touched, so callers
// refresh those afterwards.
void CArtifact::RebuildEssenceEnchantments()
{
    ClearEnchantmentActions();
    for (int32_t i = enchantments.GetCount() - 1; i >= 0; --i)
        if (enchantments[i].kind == ENCHANTMENT_KIND_ESSENCE)
            enchantments.RemoveAt(i);

    // The item's nature picks which of an essence's enchantments it receives: the first for items
    // with damage, the second for those with defense, the third for the rest. Damage is tested
    // first and wins if an item has both.
    int32_t slot = 2;
    if (GetDamageMax(false) > 0.0f)
        slot = 0;
    else if (GetDefense(false) > 0)
        slot = 1;

    for (const CArtifact* essence : insertedArtifacts)
    {
        // An essence with too few enchantments for this slot gives nothing, but stays inserted and
        // still counts in GetTotalAlchemyValue.
        if (essence == nullptr || essence->enchantments.GetCount() <= slot)
            continue;
        SEnchantment given;
        given.definition = essence->enchantments[slot].definition;
        given.levelIndex = 0;
        given.value = -1;
        // The essence's strength becomes the roll, so a strength of 80 gives 0.8.
        given.roll = static_cast<float>(essence->strength) * 0.01f;
        given.kind = ENCHANTMENT_KIND_ESSENCE;
        given.condition = ARTIFACT_MODIFIER_CONDITION_NONE;
        enchantments.Add(given);
    }

    const int32_t type = GetType();
    for (SEnchantment& enchantment : enchantments)
    {
        enchantment.AddActions(*this);
        if (type == ARTIFACT_TYPE_COMPONENT)
            enchantment.roll = static_cast<float>(strength) * 0.01f;
        enchantment.text = enchantment.BuildText(enchantment.GetValue(type), 0, kNoColorIndex);
    }
}

// Hands the inserted essences to the caller, who must find a place for them, as the item no longer
// refers to them. They are marked identified, and the item then loses their enchantments and
// modifiers.
void CArtifact::RemoveInsertedArtifacts(A2Array<CArtifact*>& out)
{
    for (CArtifact* inserted : insertedArtifacts)
        if (inserted != nullptr)
            inserted->identified = true;
    // The list is copied out before it is cleared; the rebuild that follows needs it empty.
    out = insertedArtifacts;
    insertedArtifacts.Clear();
    RebuildEssenceEnchantments();
    if (wearer != nullptr)
        RemoveModifiers(wearer);
    RefreshModifiers(wearer);
}

// Makes a new essence from two and leaves both inputs alive; InsertEssence deletes them. The
// result is a clone of the inserted one, so its definition wins. The flag capped is only ever set
// here, so callers clear it beforehand.
CArtifact* CArtifact::MergeEssences(CArtifact* inserted, CArtifact* added, bool& capped)
{
    if (inserted == nullptr || added == nullptr || inserted->definition == nullptr || added->definition == nullptr)
        return nullptr;
    // Positive when the added essence has the higher component level. More than three levels apart
    // can't be merged.
    const int32_t d = added->definition->componentLevel - inserted->definition->componentLevel;
    if (d < -3 || d > 3)
        return nullptr;
    CArtifact* result = Clone(inserted);
    if (result == nullptr)
        return nullptr;
    result->stackCount = 1;

    // The bonus depends on the level difference: -3, -2 and -1 give 25, 50 and 75, equal levels
    // 100, and 1, 2 and 3 give 150, 200 and 250.
    int32_t bonus = 100;
    if (d < 0)
        bonus = (d + 4) * 25;
    else if (d > 0)
        bonus = 100 + 50 * d;
    // Strengths of 120 and 80 at equal levels make 300. The uncapped sum is kept, since the cost
    // below is first worked out from it.
    const int32_t sum = c2int::Add(c2int::Add(inserted->strength, added->strength), bonus);
    result->strength = std::min(sum, result->GetMaxEssenceStrength());

    int32_t alchemy = c2int::TruncSaturated((static_cast<float>(sum) * 0.01f + 1.0f) *
                                            static_cast<float>(inserted->GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMY)));
    if (result->strength < sum)
    {
        // Scales the cost down to the capped strength. With a sum of 300 and a base cost of 10 the
        // cost is 40; a maximum of 200 turns it into 300 / 400 * 40 = 30, the same as working it
        // out from 200.
        alchemy = c2int::TruncSaturated(static_cast<float>(result->strength + 100) / static_cast<float>(sum + 100) *
                                        static_cast<float>(alchemy));
        capped = true;
    }
    // The discount comes before the test against the cap, so it can keep a strong essence from
    // being cut down.
    alchemy = Discounted(static_cast<float>(alchemy), result);
    if (alchemy > artifact_services::AlchemyCapacityMax())
    {
        result->strength = StrengthAtCap(result->strength, alchemy);
        alchemy = artifact_services::AlchemyCapacityMax();
        capped = true;
    }
    result->alchemyValue = alchemy;
    // Comes last because rolls, actions and texts depend on the final strength.
    RerollDefinitionEnchantments(*result);
    return result;
}

int32_t CArtifact::GetMaxEssenceStrength() const
{
    // Without a stated maximum there is no limit. Otherwise 100 is taken off the property, so 300
    // allows a strength of 200.
    if (definition == nullptr || !definition->properties.Contains(ARTIFACT_PROPERTY_ESSENCESTRENGTHMAX))
        return std::numeric_limits<int32_t>::max();
    return c2int::Sub(definition->GetPropertyValue(ARTIFACT_PROPERTY_ESSENCESTRENGTHMAX), 100);
}

// Breaks off one new essence per 100 strength and keeps the remainder in this one. With a strength
// of 250, out receives two pieces and 50 stays here. The caller takes over the pieces; this
// essence itself is not in the list.
void CArtifact::SplitEssence(A2Array<CArtifact*>& out)
{
    out.Clear();
    if (GetType() != ARTIFACT_TYPE_COMPONENT)
        return;
    while (strength >= 100)
    {
        CArtifact* piece = Create(definitionId);
        // Strength is taken off only after a piece was made, so a failed creation loses nothing.
        if (piece == nullptr)
            break;
        out.Add(piece);
        strength -= 100;
    }
    const int32_t base = GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMY);
    // The cost is worked out anew from the remainder: a base of 10 and 50 strength left give 10 +
    // 5 = 15, before the discount.
    const float amount = static_cast<float>(
        c2int::Add(base, c2int::TruncSaturated(static_cast<float>(strength) * 0.01f * static_cast<float>(base))));
    alchemyValue = Discounted(amount, this);
    RerollDefinitionEnchantments(*this);
}

// Creates the product of a recipe and leaves both ingredients untouched, so using them up is the
// caller's part. Null means missing input, no recipe or a failed creation.
CArtifact* CArtifact::CombineEssences(CArtifact* first, CArtifact* second, bool& capped)
{
    CArtifactAlchemyRecipeMap* recipes = artifact_services::Recipes();
    if (first == nullptr || second == nullptr || first->definition == nullptr || second->definition == nullptr ||
        recipes == nullptr)
        return nullptr;
    const C2String product = recipes->FindRecipe(first->definition->name, second->definition->name);
    if (product.GetLength() == 0)
        return nullptr;
    const int32_t c = static_cast<int32_t>(
        (static_cast<int64_t>(first->definition->strength) + second->definition->strength) / 2);
    const int32_t mean = static_cast<int32_t>((static_cast<int64_t>(first->strength) + second->strength) / 2);
    // The ratio of the actual mean strength to the mean of the definitions. Ingredients of 200 and
    // 400 whose definitions say 100 and 200 give 300 / 150 = 2, which doubles the product's
    // strength and cost. A zero mean in the definitions leaves the product unscaled.
    const float x = c != 0 ? static_cast<float>(mean) / static_cast<float>(c) : 1.0f;

    CArtifact* result = Create(HashName(product.GetBuffer()));
    if (result == nullptr)
        return nullptr;
    result->strength = c2int::TruncSaturated(static_cast<float>(result->strength) * x);
    const int32_t alchemy = Discounted(static_cast<float>(result->alchemyValue) * x, result);
    result->alchemyValue = alchemy;
    if (alchemy > artifact_services::AlchemyCapacityMax())
    {
        result->alchemyValue = artifact_services::AlchemyCapacityMax();
        // StrengthAtCap needs the cost from before the cut, which is why it was kept in a variable
        // of its own.
        result->strength = StrengthAtCap(result->strength, alchemy);
        capped = true;
    }
    return result;
}
