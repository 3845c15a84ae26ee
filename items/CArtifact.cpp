// Item instances: creation from a definition, stacking, marks and both stored forms.
#include "items/CArtifact.h"

#include "foundation/C2Archive.h"
#include "foundation/C2IntOps.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamelogic/GameEvents.h"
#include "items/ArtifactServices.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "skills/C2SkillAction.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <tuple>

namespace
{
// The property pair a kind of item rolls its strength from; false for kinds
// that keep the definition's Strength.
bool GetStrengthPair(const SArtifactProperties& definition, EArtifactPropertyType& first,
                     EArtifactPropertyType& second)
{
    // Type is tested before subtype, so armor takes the defense pair whatever its subtype is. On
    // false, first and second are left untouched, which is why FillInstance reads them only after
    // a true answer.
    if (definition.type == ARTIFACT_TYPE_ARMOR)
    {
        first = ARTIFACT_PROPERTY_DEFENSE;
        second = ARTIFACT_PROPERTY_DEFENSEMAX;
        return true;
    }
    if (definition.subType == ARTIFACT_SUBTYPE_SWORD || definition.subType == ARTIFACT_SUBTYPE_TWOHANDEDSWORD)
    {
        first = ARTIFACT_PROPERTY_PARRY;
        second = ARTIFACT_PROPERTY_PARRYMAX;
        return true;
    }
    if (definition.type == ARTIFACT_TYPE_AMULET)
    {
        first = ARTIFACT_PROPERTY_SPELLENCHANTMENT;
        second = ARTIFACT_PROPERTY_SPELLENCHANTMENTMAX;
        return true;
    }
    return false;
}

// The kind given by an inserted essence is left out: the essences themselves are stored, and
// RestoreFromData calls RebuildEssenceEnchantments once they are back.
bool IsStoredKind(int32_t kind)
{
    return kind == ENCHANTMENT_KIND_DEFINITION || kind == ENCHANTMENT_KIND_ROLLED || kind == ENCHANTMENT_KIND_ENCHANTING;
}

// Guards every index into levels in GetValue and GetCostFactor. An enchantment without levels gets
// levelIndex -1 in FillInstance, fails here and so counts as value 0.
bool HasLevel(const SArtifactEnchantment& definition, int32_t levelIndex)
{
    return levelIndex >= 0 && levelIndex < definition.levels.GetCount();
}

// Takes 64 bits because BuildText multiplies two int32 numbers and takes absolute values, either
// of which can leave the int32 range.
C2String Decimal(int64_t value)
{
    return C2String::FromFormat(u"%I64d", value);
}

// A number without a keyword adds nothing, so the key still gets built, for instance as
// "Property..Desc".
void AppendKeyword(std::u16string& key, const char16_t* keyword)
{
    if (keyword != nullptr)
        key += keyword;
}

// A property text key ("Property.<property>[.item][.reduce][.<group>].Desc")
// with the hash its look-up uses. The keys are kept per thread, by the four
// numbers they are made of; the keyword tables never change, so a kept key
// never goes stale.
struct SEnchantmentTextKey
{
    const std::u16string* key = nullptr;
    uint32_t hash = 0;
    bool keyHasPlaceholder = false; // the key itself holds a '$'
};

// The returned pointer is lent, not owned. Nodes of a std::map do not move, so a kept key stays
// valid for the life of the thread; a key lent from spare is valid only until the next key is made
// past the limit. Use the result before calling again.
SEnchantmentTextKey MadeEnchantmentTextKey(int32_t property, bool onItem, bool reduce, int32_t priorityGroup)
{
    struct SKeptKey
    {
        std::u16string key;
        uint32_t hash = 0;
        bool hasPlaceholder = false;
    };
    // Properties and groups are small enumerations; past this many keys the
    // table takes no more and the last one made is lent instead.
    constexpr size_t kMaxKeptKeys = 4096;
    thread_local std::map<std::tuple<int32_t, bool, bool, int32_t>, SKeptKey> kept;
    thread_local SKeptKey spare;
    const auto numbers = std::make_tuple(property, onItem, reduce, priorityGroup);
    auto at = kept.find(numbers);
    if (at == kept.end())
    {
        SKeptKey made;
        made.key += u"Property.";
        AppendKeyword(made.key, EPropertyToString(property));
        if (onItem)
            made.key += u".item";
        if (reduce)
            made.key += u".reduce";
        // The base group adds no part to the key, so an item property of that group ends in
        // ".item.Desc", while other groups put their keyword before ".Desc".
        if (priorityGroup != MODIFIER_PRIORITY_BASE_FIX)
        {
            made.key += u".";
            AppendKeyword(made.key, EModifierPriorityGroupToString(priorityGroup));
        }
        made.key += u".Desc";
        made.hash = HashNameLower(made.key.c_str());
        made.hasPlaceholder = made.key.find(u'$') != std::u16string::npos;
        if (kept.size() >= kMaxKeptKeys)
        {
            spare = std::move(made);
            return {&spare.key, spare.hash, spare.hasPlaceholder};
        }
        at = kept.emplace(numbers, std::move(made)).first;
    }
    return {&at->second.key, at->second.hash, at->second.hasPlaceholder};
}

// The number as it replaces a placeholder, in the colour's tag unless no colour is asked.
C2String Inserted(const C2String& text, int32_t colorIndex)
{
    C2String result(text);
    if (colorIndex != kNoColorIndex)
        WrapInColorTag(result, colorIndex);
    return result;
}
} // namespace

// The modifier component is made here, so each way of creating an item gets one; GetOwnModifiers
// looks it up and GetModifierValue sums from it.
CArtifact::CArtifact(uint32_t definitionId_) : CIDHolder(EID_ARTIFACT), definitionId(definitionId_)
{
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
}

CArtifact::~CArtifact()
{
    ClearEnchantmentActions();
}

// ---- creation ----

namespace
{
// What every creator gives a new instance. rolled: the strength and the
// default enchantments draw on the campaign stream; else each takes its
// lowest value and nothing is drawn.
CArtifact* FillInstance(CArtifact* item, const SArtifactProperties& definition, bool rolled);

// Always goes through the entity manager and does not look at UnregisteredScope; Create makes that
// choice before it calls this.
CArtifact* NewInstance(const SArtifactProperties& definition, CEntityManager& entities, bool rolled)
{
    return FillInstance(entities.CreateArtifact(), definition, rolled);
}

// The draws have a fixed order: strength first, then one per known enchantment in the definition's
// order. Adding, dropping or moving a draw shifts the result of every later draw on the campaign
// stream. Modifiers are not refreshed here, so each creator calls RefreshModifiers once its last
// enchantment is in.
CArtifact* FillInstance(CArtifact* item, const SArtifactProperties& definition, bool rolled)
{
    // Must be set before the enchantments are added, because AddEnchantment asks GetType for the
    // value it puts in the text.
    item->definition = &definition;
    item->definitionId = definition.id;
    item->alchemyValue = definition.GetPropertyValue(ARTIFACT_PROPERTY_ALCHEMY);
    item->strength = definition.strength;
    item->rarity = definition.rarity;
    item->quality = ARTIFACT_QUALITY_NORMAL;

    EArtifactPropertyType first{};
    EArtifactPropertyType second{};
    if (GetStrengthPair(definition, first, second))
    {
        // Without the first property the definition's Strength set above stays, and nothing is
        // drawn for it.
        if (definition.properties.Contains(first))
        {
            const int32_t low = definition.GetPropertyValue(first);
            item->strength = low;
            // With a pair of 20 and 30 the strength is 20 plus a draw over the difference of 10.
            // Without the second property, or when not rolling, it stays 20 and the stream is left
            // alone.
            if (rolled && definition.properties.Contains(second))
                item->strength =
                    c2int::Add(low, artifact_services::RandInt(c2int::Sub(definition.GetPropertyValue(second), low)));
        }
    }
    else if (definition.type == ARTIFACT_TYPE_QUESTITEM)
    {
        item->locked = true;
    }

    const bool essence = definition.type == ARTIFACT_TYPE_COMPONENT;
    for (const SArtifactProperties::SEnchantment& entry : definition.enchantments)
    {
        const SArtifactEnchantment* enchantment = artifact_services::FindEnchantment(entry.id);
        if (enchantment == nullptr)
            continue;
        CArtifact::SEnchantment added;
        added.definition = enchantment;
        // A definition's own enchantments take the last level in their table. An empty table gives
        // -1, which HasLevel turns down later.
        added.levelIndex = enchantment->levels.GetCount() - 1;
        added.kind = ENCHANTMENT_KIND_DEFINITION;
        added.condition = entry.condition;
        added.conditionAmount = entry.conditionValue;
        added.value = -1;
        // An essence's roll follows from its strength, so it costs no draw: strength 40 gives 0.4.
        // This is also why CanStackWith compares the strength of essences.
        if (essence)
            added.roll = static_cast<float>(item->strength) / 100.0f;
        else if (rolled)
            added.roll = static_cast<float>(artifact_services::RandInt(100)) * 0.01f;
        // The item definition may narrow the range; -1 at either end leaves value at -1, and
        // GetValue then computes it from the level. Adding 0.5 before truncating rounds to the
        // nearest: a range of 10 to 20 with roll 0.37 gives 3.7 + 0.5, truncated to 4, so 14.
        if (rolled && entry.minValue != -1 && entry.maxValue != -1)
            added.value = c2int::Add(
                entry.minValue,
                c2int::TruncSaturated(static_cast<float>(c2int::Sub(entry.maxValue, entry.minValue)) * added.roll + 0.5f));
        item->AddEnchantment(added);
    }
    return item;
}
} // namespace

namespace
{
// A depth rather than a flag, so that the end of an inner scope does not end the outer one. It is
// kept per thread, so items made on other threads are not affected.
thread_local int32_t t_UnregisteredDepth = 0;

// An instance that draws no entity id: the counter is put back and the item
// keeps id 0, which no registered artifact has.
CArtifact* NewUnlistedArtifact()
{
    auto& counters = CIDHolder::IdCounters();
    const bool had = counters.Contains(EID_ARTIFACT);
    // Read before the constructor runs and written back after it, so whatever the constructor
    // takes is undone. Without a counter yet, 1 is written, the same start Register uses.
    const uint32_t next = had ? counters.Get(EID_ARTIFACT) : 1;
    auto* item = new CArtifact();
    counters.Set(EID_ARTIFACT, next);
    item->id = 0;
    return item;
}
} // namespace

CArtifact::UnregisteredScope::UnregisteredScope()
{
    ++t_UnregisteredDepth;
}

CArtifact::UnregisteredScope::~UnregisteredScope()
{
    --t_UnregisteredDepth;
}

bool CArtifact::IsCreatingUnregistered()
{
    return t_UnregisteredDepth > 0;
}

// Both services are checked before anything is made, so a null answer leaves no half-built item
// and no draw behind. The entity manager is required even under an UnregisteredScope.
CArtifact* CArtifact::Create(uint32_t definitionId)
{
    const SArtifactProperties* definition = artifact_services::FindDefinition(definitionId);
    CEntityManager* entities = artifact_services::Entities();
    if (definition == nullptr || entities == nullptr)
        return nullptr;
    // A scope changes the entity id and the listing, not the rolling: both branches pass true and
    // draw on the campaign stream.
    CArtifact* item = IsCreatingUnregistered() ? FillInstance(NewUnlistedArtifact(), *definition, true)
                                               : NewInstance(*definition, *entities, true);
    // Comes after the enchantments are in the list; null because a new item has no wearer yet.
    item->RefreshModifiers(nullptr);
    return item;
}

CArtifact* CArtifact::CloneUnregistered(const CArtifact* source)
{
    // The scope also covers the inserted items, since Clone reaches them through RestoreFromData,
    // which calls Create for each.
    UnregisteredScope scope;
    return Clone(source);
}

bool CArtifact::Register()
{
    CEntityManager* entities = artifact_services::Entities();
    if (entities == nullptr)
        return false;
    // Runs before the item's own id is looked at, so an item that is already listed still gets its
    // unlisted essences listed.
    for (CArtifact* inserted : insertedArtifacts)
        if (inserted != nullptr && inserted->id == 0)
            inserted->Register();
    // An item that has an id keeps it: it is either found under that id already or added under it,
    // and no new number is taken.
    if (id != 0)
        return entities->GetArtifact(id) == this || entities->AddArtifact(this);
    auto& counters = CIDHolder::IdCounters();
    if (!counters.Contains(EID_ARTIFACT))
        counters.Set(EID_ARTIFACT, 1);
    // Bounded: a counter that wrapped onto listed ids gives up rather than spin.
    for (int32_t attempt = 0; attempt < 1 << 20; ++attempt)
    {
        // A reference into the counter table, so the increment below is kept and a skipped number
        // is not tried again. With the counter at 7, id 7 taken and 8 free, the second pass takes
        // 8 and leaves the counter at 9.
        uint32_t& next = counters.Get(EID_ARTIFACT);
        const uint32_t candidate = next++;
        // Zero turns up when the 32-bit counter wraps. It marks an unlisted item and may never be
        // given out.
        if (candidate == 0 || entities->GetArtifact(candidate) != nullptr)
            continue;
        id = candidate;
        if (entities->AddArtifact(this))
            return true;
        // Back to 0, so the item still counts as unlisted and a later Register can try again.
        id = 0;
        return false;
    }
    return false;
}

CArtifact* CArtifact::CreateUnregistered(uint32_t definitionId)
{
    // Needs the definition registry but no entity manager, unlike Create, as nothing is listed.
    const SArtifactProperties* definition = artifact_services::FindDefinition(definitionId);
    if (definition == nullptr)
        return nullptr;
    CArtifact* item = NewUnlistedArtifact();
    // Nor does it roll: its strength and enchantment values are the
    // definition's, so that showing it takes no draw from the campaign stream.
    FillInstance(item, *definition, false);
    item->RefreshModifiers(nullptr);
    return item;
}

CArtifact* CArtifact::CreateWithEnchantment(uint32_t definitionId, uint32_t enchantmentId, int32_t levelIndex,
                                            int32_t rollPercent)
{
    const SArtifactProperties* definition = artifact_services::FindDefinition(definitionId);
    CEntityManager* entities = artifact_services::Entities();
    if (definition == nullptr || entities == nullptr)
        return nullptr;
    // Not rolled: strength takes the low end of its pair, and the definition's own enchantments
    // start at roll 0, except for an essence, whose roll follows its strength.
    CArtifact* item = NewInstance(*definition, *entities, false);
    // Only a normal rarity is raised, and the first match wins: a set name beats the item's own
    // enchantments. The extra enchantment below makes the item magic only if it is still normal
    // here, so a set item stays a set item.
    if (item->rarity == ARTIFACT_RARITY_NORMAL)
    {
        if (definition->setName.GetLength() > 0)
            item->rarity = ARTIFACT_RARITY_SET;
        else if (!definition->enchantments.IsEmpty() && definition->type != ARTIFACT_TYPE_COMPONENT)
            item->rarity = ARTIFACT_RARITY_EPIC;
    }
    if (definition->unique)
        entities->RememberUniqueItem(*item);

    // A level outside the definition's table is skipped like an unknown id.
    const SArtifactEnchantment* extra = artifact_services::FindEnchantment(enchantmentId);
    if (extra != nullptr && HasLevel(*extra, levelIndex))
    {
        SEnchantment added;
        added.definition = extra;
        added.levelIndex = levelIndex;
        added.kind = ENCHANTMENT_KIND_ROLLED;
        // 75 becomes a roll of 0.75. On a level from 10 to 20 that is 7.5 + 0.5, truncated to 8,
        // so GetValue answers 18.
        added.roll = static_cast<float>(rollPercent) * 0.01f;
        item->AddEnchantment(added);
        if (item->rarity == ARTIFACT_RARITY_NORMAL)
            item->rarity = ARTIFACT_RARITY_MAGIC;
    }
    item->RefreshModifiers(nullptr);
    return item;
}

CArtifact* CreateArtifactFromName(const C2String& name)
{
    return CArtifact::Create(HashName(name.GetBuffer()));
}

// Copies by way of the stored form, so the copy has what StoreToData writes and nothing else:
// equipped, wearer, inventory and fixedPrice keep the values of a new item. What Create rolled is
// overwritten by the restore, and inserted essences become separate new items.
CArtifact* CArtifact::Clone(const CArtifact* source)
{
    if (source == nullptr)
        return nullptr;
    CArtifact* copy = Create(source->definitionId);
    if (copy == nullptr)
        return nullptr;
    C2ArtifactData record;
    source->StoreToData(record);
    copy->RestoreFromData(record);
    return copy;
}

// ---- queries ----

float CArtifact::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    CComponent_Modifier* own = GetOwnModifiers();
    return own != nullptr ? SumModifierValues(own->GetModifiers(), modifierKind, property, other) : 0.0f;
}

CComponent_Modifier* CArtifact::GetOwnModifiers() const
{
    return static_cast<CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER));
}

int32_t CArtifact::GetPropertyValue(EArtifactPropertyType property) const
{
    return definition != nullptr ? definition->GetPropertyValue(property) : 0;
}

int32_t CArtifact::GetType() const
{
    return definition != nullptr ? definition->type : ARTIFACT_TYPE_AKARMI;
}

int32_t CArtifact::GetSubType() const
{
    return definition != nullptr ? definition->subType : ARTIFACT_SUBTYPE_NONE;
}

// Never below 1, also without a definition or with a property of 0. The clamps in Serialize and
// RestoreFromData rely on this, as their upper bound must not fall below 1.
int32_t CArtifact::GetStackSize() const
{
    const int32_t size = GetPropertyValue(ARTIFACT_PROPERTY_STACKABLE);
    return size > 1 ? size : 1;
}

// Tells whether two items are of one sort, not whether there is room: a full stack still passes.
// requireCounts additionally turns down stacks that hold nothing.
bool CArtifact::CanStackWith(const CArtifact* other, bool requireCounts) const
{
    if (other == nullptr || other->definitionId != definitionId)
        return false;
    if (GetStackSize() <= 1 || other->GetStackSize() <= 1)
        return false;
    if (requireCounts && (stackCount == 0 || other->stackCount == 0))
        return false;
    // The strength of an essence sets the roll of its enchantments, so joining unequal ones would
    // lose one of the two values.
    if (GetType() == ARTIFACT_TYPE_COMPONENT && strength != other->strength)
        return false;
    return true;
}

void CArtifact::GetCellSize(int32_t& width, int32_t& height) const
{
    if (definition != nullptr)
    {
        definition->GetCellSize(width, height);
        return;
    }
    GetDefaultCellSize(ARTIFACT_SUBTYPE_NONE, width, height);
}

void CArtifact::SetNewFlag(bool on)
{
    // Setting the flag to what it already is posts no event. A real change posts one for the item
    // and, while it is worn, a second one for the wearer.
    if (isNew == on)
        return;
    isNew = on;
    CEventHandler::PostEvent(E2EVENT_ARTIFACT_CHANGED, id);
    if (equipped && wearer != nullptr)
        CEventHandler::PostEvent(E2EVENT_UNIT_EQUIPMENT_CHANGED, wearer->id);
}

CHero* CArtifact::GetOwnerHero() const
{
    // The wearer goes before the inventory. A companion is itself a CHero, so it has to be
    // recognised first and swapped for the hero it belongs to.
    if (wearer != nullptr)
    {
        if (auto* companion = dynamic_cast<CCompanion*>(wearer))
            return companion->GetOwnerHero();
        return wearer;
    }
    return inventory != nullptr ? inventory->GetHero() : nullptr;
}

void CArtifact::AddEnchantment(const SEnchantment& enchantment)
{
    // Works on the copy inside the array, since the text has to end up there. The reference holds
    // only until the array changes again.
    SEnchantment& added = enchantments[enchantments.Add(enchantment)];
    added.AddActions(*this);
    // The text is made once, here, for level 0; a later change to the roll or value does not reach
    // it. GetText builds a fresh one for a real level.
    C2String text = added.BuildText(added.GetValue(GetType()), 0, kNoColorIndex);
    added.text.Swap(text);
}

C2String CArtifact::GetSetName() const
{
    return definition != nullptr ? definition->setName : C2String();
}

// ---- one enchantment ----

int32_t CArtifact::SEnchantment::GetValue(int32_t itemType) const
{
    // A fixed value beats the level and the roll; -1 is reserved to mean that none is set.
    if (value != -1)
        return value;
    if (definition == nullptr || !HasLevel(*definition, levelIndex))
        return 0;
    const SArtifactEnchantment::SLevel& level = definition->levels[levelIndex];
    // For essences maxValue is a factor on the roll, not an upper bound, and the result is cut off
    // rather than rounded. With 5, 20 and roll 0.5 an essence gives 20 * 0.5 + 5 = 15, while other
    // items give 5 + 8 = 13.
    if (kind == ENCHANTMENT_KIND_ESSENCE || itemType == ARTIFACT_TYPE_COMPONENT)
        return c2int::TruncSaturated(static_cast<float>(level.maxValue) * roll + static_cast<float>(level.minValue));
    return c2int::Add(level.minValue,
                      c2int::TruncSaturated(static_cast<float>(c2int::Sub(level.maxValue, level.minValue)) * roll + 0.5f));
}

float CArtifact::SEnchantment::GetCostFactor(int32_t itemType) const
{
    if (definition == nullptr || !HasLevel(*definition, levelIndex))
        return 0.0f;
    const SArtifactEnchantment::SLevel& level = definition->levels[levelIndex];
    // The same split as in GetValue, without rounding: costs 1 and 3 at roll 0.5 give 2.5 for an
    // essence and 2 otherwise. A fixed value plays no part here.
    if (kind == ENCHANTMENT_KIND_ESSENCE || itemType == ARTIFACT_TYPE_COMPONENT)
        return level.minCost + roll * level.maxCost;
    return level.minCost + (level.maxCost - level.minCost) * roll;
}

C2String CArtifact::SEnchantment::BuildText(int32_t shownValue, int32_t level, int32_t colorIndex) const
{
    if (definition == nullptr)
        return C2String();
    const int32_t property = definition->property;
    const char16_t* found = nullptr;
    C2String named; // holds the key a missing text falls back to
    // Enchantments that a plain property line cannot describe, because they have conditions,
    // another target or no property of their own, get a text by name. The rest share one text per
    // property.
    if (property == PROPERTY_NONE || property == kPropertyActionOnly || !definition->preconditions.IsEmpty() ||
        !definition->conditions.IsEmpty() ||
        (definition->targetType != ENCHANTMENT_TARGET_ITEM && definition->targetType != ENCHANTMENT_TARGET_SELF))
    {
        named = u"Artifacts.Enchantment.";
        named += definition->name;
        // Digits and the two name parts below are dropped so that variants of one enchantment
        // share a text: "Comp_DamageOverTime" looks up
        // "Artifacts.Enchantment.DamageOverTime.Desc".
        for (char16_t digit = u'0'; digit <= u'9'; ++digit)
            named.Remove(digit);
        named.Remove(u"Comp_");
        named.Remove(u"Unique");
        named += u".Desc";
        found = ::GetText(named.GetBuffer());
    }
    else
    {
        // Every enchantment an item gets builds its line, and the property
        // key depends on four small numbers only: each key is put together
        // and hashed once per thread.
        const SEnchantmentTextKey made =
            MadeEnchantmentTextKey(property, definition->targetType == ENCHANTMENT_TARGET_ITEM, shownValue < 0,
                                   definition->priorityGroup);
        found = ::GetTextById(made.hash, true);
        if (found == nullptr)
        {
            // A missing text shows its key, whose length and placeholder are known.
            if (!made.keyHasPlaceholder)
                return C2String::FromUnits(made.key->data(), static_cast<int32_t>(made.key->size()));
            found = made.key->c_str();
        }
    }
    C2String text(found);
    // Every placeholder starts with '$': a text without one needs no numbers.
    if (text.Find(u'$') < 0)
        return text;

    // Widened before the products below, so a large level times a large value does not overflow.
    int64_t shown = shownValue;
    // For these three consecutive properties the total and the step differ: value 3 at level 10
    // shows 30 for $VALUE$ and 3 for $VALUE_PER_LEVEL$. At level 0, as in AddEnchantment, the
    // total is 0.
    if (property == PROPERTY_HITPOINTS_PER_LEVEL || property == PROPERTY_HITPOINTS_PER_LEVEL + 1 ||
        property == PROPERTY_HITPOINTS_PER_LEVEL + 2)
        shown = static_cast<int64_t>(level) * shownValue;
    else if (property == kPropertyActionOnly && definition->name.EqualsNoCase(u"Comp_DamageOverTime"))
        shown = static_cast<int64_t>(shownValue) * 5;

    // The number goes in without its sign, because the sign has a placeholder of its own: -7 gives
    // "-7" where the text asks for a sign and "7" where it does not.
    const C2String amount = Decimal(std::llabs(shown));
    const C2String perLevel = Decimal(std::llabs(static_cast<int64_t>(shownValue)));
    const C2String sign(shownValue > 0 ? u"+" : u"-");
    // The signed forms must go first, as they contain the plain ones. Replacing $VALUE$ first
    // would leave a bare $SIGN$ in the text. Replacing both at once also puts sign and number
    // inside one colour tag.
    text.Replace(u"$SIGN$$VALUE$", Inserted(sign + amount, colorIndex).GetBuffer());
    text.Replace(u"$SIGN$$VALUE_PER_LEVEL$", Inserted(sign + perLevel, colorIndex).GetBuffer());
    text.Replace(u"$VALUE$", Inserted(amount, colorIndex).GetBuffer());
    text.Replace(u"$VALUE_PER_LEVEL$", Inserted(perLevel, colorIndex).GetBuffer());
    return text;
}

C2String CArtifact::SEnchantment::GetText(int32_t itemType, int32_t level) const
{
    return BuildText(GetValue(itemType), level, kNoColorIndex);
}

// ---- stored forms ----

void CArtifact::Serialize(C2Archive& archive)
{
    CIDHolder::Serialize(archive);
    // The two halves must keep the same order: components, stack count, equipped, entry count,
    // pairs, marker. Enchantments, strength and rarity are not written here; StoreToData carries
    // those.
    if (archive.IsStoring())
    {
        CComponentOwner::Serialize(archive);
        archive.WriteInt32(stackCount);
        archive.WriteBool(equipped);
        archive.WriteInt32(conditionProgress.GetCount());
        for (const auto& [condition, amount] : conditionProgress)
        {
            archive.WriteInt32(static_cast<int32_t>(condition));
            archive.WriteInt32(amount);
        }
        archive.WriteCheckMarker();
        return;
    }

    // An item holds its modifier component only: a form naming any other
    // kind was not written by an item and is refused.
    LoadComponents(archive, 1u << COMPONENT_MODIFIER);
    if (archive.HasOverrun())
        return;

    int32_t loadedStack = 0;
    bool loadedEquipped = false;
    int32_t count = 0;
    archive.ReadInt32(loadedStack);
    archive.ReadBool(loadedEquipped);
    archive.ReadInt32(count);
    // Each entry is two int32s; a count the bytes cannot hold is refused before anything changes.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 8))
    {
        archive.SetOverrun();
        return;
    }
    // Filled on the side, so that conditionProgress is replaced only after the closing marker has
    // been read.
    A2Map<EArtifactModifierCondition, int32_t> progress;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t condition = 0;
        int32_t amount = 0;
        archive.ReadInt32(condition);
        archive.ReadInt32(amount);
        progress.Set(static_cast<EArtifactModifierCondition>(condition), amount);
    }
    // A form without its closing marker changes nothing either.
    if (archive.HasOverrun() || !archive.ReadCheckMarker())
    {
        archive.SetOverrun();
        return;
    }
    // Counts come from saves and peers: a stack holds 1 up to its limit (an
    // instance without a definition knows no limit).
    stackCount = definition != nullptr ? std::clamp(loadedStack, 1, GetStackSize()) : std::max(loadedStack, 1);
    equipped = loadedEquipped;
    conditionProgress = progress;
}

// Does not write propertiesId for the item itself; the caller sets it, as the loop over the
// inserted items does. Locked, equipped, wearer and fixedPrice are not stored either.
void CArtifact::StoreToData(C2ArtifactData& data) const
{
    data.quality = quality;
    data.rarity = rarity;
    data.conditionCounters = conditionProgress;
    data.strength = strength;
    data.alchemyValue = alchemyValue;
    data.stackCount = stackCount;
    data.identified = identified;
    data.isNew = isNew;
    // Both lists are emptied before filling, so a record that was used before does not keep old
    // entries.
    data.enchantments.Clear();
    for (const SEnchantment& enchantment : enchantments)
    {
        if (!IsStoredKind(enchantment.kind) || enchantment.definition == nullptr)
            continue;
        C2ArtifactEnchantmentData record;
        record.enchantmentId = enchantment.definition->id;
        record.levelIndex = enchantment.levelIndex;
        // The roll and the fixed value are both kept, so a restored enchantment gives the same
        // number without a new draw.
        record.rolledFraction = enchantment.roll;
        record.kind = enchantment.kind;
        record.value = enchantment.value;
        record.extra1 = enchantment.condition;
        record.extra2 = enchantment.conditionAmount;
        data.enchantments.Add(record);
    }
    data.inserted.Clear();
    for (const CArtifact* inserted : insertedArtifacts)
    {
        if (inserted == nullptr)
            continue;
        C2ArtifactData record;
        record.propertiesId = inserted->definitionId;
        // Calls itself, so essences held by an inserted item are stored as well.
        inserted->StoreToData(record);
        data.inserted.Add(record);
    }
}

// The item must already have the right definition: propertiesId of the record is not read here,
// and the stack limit comes from the current definition.
void CArtifact::RestoreFromData(const C2ArtifactData& data)
{
    // Modifiers come off first, while the enchantments they came from are still in the list.
    RemoveModifiers(wearer);
    ClearEnchantmentActions();
    // Runs from the end, so that removing an entry does not shift those still to be visited.
    // Essence enchantments are passed over here and left to RebuildEssenceEnchantments below.
    for (int32_t i = enchantments.GetCount() - 1; i >= 0; --i)
        if (IsStoredKind(enchantments[i].kind))
            enchantments.RemoveAt(i);
    // Essences that were in the item before are forgotten, as a restore onto a
    // fresh instance expects; they stay registered with the entity manager.
    insertedArtifacts.Clear();

    quality = data.quality;
    rarity = data.rarity;
    conditionProgress = data.conditionCounters;
    strength = data.strength;
    alchemyValue = data.alchemyValue;
    // Counts come from saves and peers: a stack holds 1 up to its limit.
    stackCount = std::clamp(data.stackCount, 1, GetStackSize());
    identified = data.identified;
    isNew = data.isNew;

    for (const C2ArtifactEnchantmentData& record : data.enchantments)
    {
        const SArtifactEnchantment* enchantment = artifact_services::FindEnchantment(record.enchantmentId);
        // An enchantment that the registry no longer knows, or a level beyond its table, is
        // dropped and the rest of the item is still restored.
        if (enchantment == nullptr || !HasLevel(*enchantment, record.levelIndex))
            continue;
        SEnchantment restored;
        restored.definition = enchantment;
        restored.levelIndex = record.levelIndex;
        restored.roll = record.rolledFraction;
        restored.kind = record.kind;
        restored.value = record.value;
        restored.condition = record.extra1;
        restored.conditionAmount = record.extra2;
        // The text and the action clones are not part of the record; AddEnchantment makes both
        // again.
        AddEnchantment(restored);
    }
    for (const C2ArtifactData& record : data.inserted)
    {
        // Goes through Create, so under an UnregisteredScope the inserted items take no entity id
        // either. The values it rolls are replaced by the restore that follows.
        CArtifact* inserted = Create(record.propertiesId);
        if (inserted == nullptr)
            continue;
        inserted->RestoreFromData(record);
        insertedArtifacts.Add(inserted);
    }
    // Needs the inserted items in place, and has to come before the refresh so that the refresh
    // sees the enchantments they give.
    RebuildEssenceEnchantments();
    // Passes the wearer, not null as the creators do, because an item may be restored while it is
    // worn.
    RefreshModifiers(wearer);
}

void CArtifact::DeleteInsertedArtifacts()
{
    CEntityManager* entities = artifact_services::Entities();
    // The member is emptied before the first deletion, so while DeleteArtifact runs this item no
    // longer points at essences that are going away.
    A2Array<CArtifact*> inserted(insertedArtifacts);
    insertedArtifacts.Clear();
    for (CArtifact* item : inserted)
    {
        if (item == nullptr)
            continue;
        if (entities != nullptr)
            entities->DeleteArtifact(item, false, false);
    }
}
