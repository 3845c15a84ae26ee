// What the interface shows of an item: its name, colours, tooltip and prices.
// Texts from the text table that take values are formatted only when their
// placeholders match what is passed; otherwise they show as written.
#include "items/CArtifact.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Colour indices of the tooltip.
constexpr int32_t kColorRaised = 20;
constexpr int32_t kColorNegativeCompared = 31;
constexpr int32_t kColorNotForViewer = 50;
constexpr int32_t kColorAlchemy = 112;
constexpr int32_t kColorLowered = 113;
constexpr int32_t kColorBetter = 148;
constexpr int32_t kColorWorse = 149;
constexpr int32_t kColorNormal = 161;
// The next four colours follow rarity in NameColorIndex. The epic colour also serves quest items
// and locked items, and the set colour also marks set names and set conditions.
constexpr int32_t kColorMagic = 162;
constexpr int32_t kColorRare = 163;
constexpr int32_t kColorEpic = 164;
constexpr int32_t kColorSet = 165;
constexpr int32_t kColorEssence = 166;
// Besides requirements that are met, this colour marks enchantments whose condition is not
// fulfilled.
constexpr int32_t kColorMet = 167;

// Tooltip flags.
constexpr uint32_t kShowName = 0x1;
constexpr uint32_t kShowStatistics = 0x2;
constexpr uint32_t kShowAlchemy = 0x4;
constexpr uint32_t kShowEnchantments = 0x8;
constexpr uint32_t kShowEnchanted = 0x10;
constexpr uint32_t kShowEssenceEnchantments = 0x20;
constexpr uint32_t kShowKind = 0x80;
constexpr uint32_t kShowRequirements = 0x100;
// Governs the colour of the name, the set brackets and the lines of inactive enchantments. The
// other colours are applied whether or not it is given.
constexpr uint32_t kColorTexts = 0x200;
// Adds no section of its own. It chooses which enchantments are listed: with it those whose
// definition is a trophy one, without it the rest.
constexpr uint32_t kTrophyGroup = 0x400;
constexpr uint32_t kCompare = 0x800;
constexpr uint32_t kShowDescription = 0x1000;

// Sorts a line behind the ordered ones. Lines that share this key keep the order in which they
// were added, because the sort is stable.
constexpr int32_t kLastKey = INT32_MAX;

C2String Text(const C2String& key)
{
    // A key for which the table returns null becomes an empty string, so callers can join the
    // result without a test.
    const char16_t* text = GetText(UnitsOf(key), true);
    return text != nullptr ? C2String(text) : C2String();
}

C2String Text(const char16_t* key) { return Text(C2String(key)); }

C2String Colored(C2String text, int32_t color)
{
    WrapInColorTag(text, color);
    return text;
}

// Appends a line, after a line break unless the text is still empty.
void StartLine(C2String& text, const C2String& line)
{
    if (text.GetLength() > 0)
        text += u"\n";
    text += line;
}

// Puts the line break in front even when the text is empty, unlike StartLine.
void AddLabelled(C2String& text, const char16_t* label, const C2String& value)
{
    text += u"\n";
    text += Text(label);
    text += u": ";
    text += value;
}

// Brings sums and differences worked out in 64 bits back into range, so a very large value sticks
// at the limit and does not change sign.
int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

C2String SubTypeText(int32_t subType)
{
    return Text(C2String(u"Artifacts.SubTypes.") + EArtifactSubTypeToString(subType));
}

// Tests a range of the property enumeration, so a property inserted between these two would also
// be treated as a per-level value. A null definition counts as no, which lets callers pass
// enchantments without one.
bool UsesLevelValue(const SArtifactEnchantment* definition)
{
    return definition != nullptr && definition->property >= PROPERTY_HITPOINTS_PER_LEVEL &&
           definition->property <= PROPERTY_RAGE_PER_LEVEL;
}

// One enchantment line of the tooltip and where it sorts.
struct SLine
{
    int32_t key;
    C2String text;
};

// Smaller keys come first. The sort has to be stable: component slots and inactive enchantments
// share one key and would otherwise change places. Without startLines every line gets a break in
// front, even the first of an empty text.
void SortAndAppend(C2String& text, std::vector<SLine>& lines, bool startLines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const SLine& a, const SLine& b) { return a.key < b.key; });
    for (const SLine& line : lines)
    {
        if (startLines)
            StartLine(text, line.text);
        else
        {
            text += u"\n";
            text += line.text;
        }
    }
}
using artifact_services::LocalHero;
} // namespace

static int32_t NameColorIndex(const CArtifact& item)
{
    // An unidentified item in a shop does not give away its rarity by colour. The same item in
    // another inventory, or in none, goes on to the checks below.
    if (!item.identified && item.inventory != nullptr && item.inventory->GetKind() == INVENTORY_SHOP)
        return kColorNormal;
    // Type and lock come before rarity, so a component keeps the essence colour even when it is
    // locked or rare, and a locked item of normal rarity looks epic.
    const int32_t type = item.GetType();
    if (type == ARTIFACT_TYPE_COMPONENT)
        return kColorEssence;
    if (type == ARTIFACT_TYPE_QUESTITEM || item.locked)
        return kColorEpic;
    switch (item.rarity)
    {
    case ARTIFACT_RARITY_MAGIC:
        return kColorMagic;
    case ARTIFACT_RARITY_RARE:
        return kColorRare;
    case ARTIFACT_RARITY_EPIC:
        return kColorEpic;
    case ARTIFACT_RARITY_SET:
        return kColorSet;
    default:
        return kColorNormal;
    }
}

// An unidentified item shows just its subtype inside the text for unidentified items, before the
// definition is looked at. Otherwise the text behind the definition's key is used, and the plain
// name of the definition serves when there is no key.
C2String CArtifact::GetName() const
{
    if (!identified)
        return FormatText(Text(u"Artifacts.Unidentified.Type"), SubTypeText(GetSubType()));
    if (definition == nullptr)
        return C2String();
    if (!(definition->nameKey.GetLength() == 0))
        return Text(definition->nameKey);
    return definition->name;
}

C2String CArtifact::GetDescription() const
{
    return definition != nullptr ? Text(definition->descriptionKey) : C2String();
}

C2String CArtifact::GetNameColor() const
{
    C2String out;
    ColorToHexString(out, NameColorIndex(*this));
    return out;
}

// Builds a path from the cell size and a suffix, so a rare item of 2 by 3 cells gives
// UI\Artifacts\Back\2x3_rare. The first check that matches decides, so the order of the checks is
// their priority.
C2String CArtifact::GetIconBackground(CHero* hero) const
{
    int32_t width = 1, height = 1;
    GetCellSize(width, height);
    C2String path(u"UI\\Artifacts\\Back\\");
    path += C2String::FromFormat(u"%dx%d_", width, height);
    if (!identified && inventory != nullptr && inventory->GetKind() == INVENTORY_SHOP)
        return path + u"normal";
    // Without a hero given, the local hero decides whether the item is usable. If there is none
    // either, the check for an unavailable item is skipped.
    CHero* viewer = hero != nullptr ? hero : LocalHero();
    const int32_t type = GetType();
    if (type == ARTIFACT_TYPE_COMPONENT)
        return path + u"essence";
    if (type == ARTIFACT_TYPE_POTION)
        return path + u"normal";
    // Decided before the equip check, so quest items and candles are never marked unavailable. The
    // same goes for components and potions above.
    if (type == ARTIFACT_TYPE_QUESTITEM || type == ARTIFACT_TYPE_CANDLE)
        return path + u"unique";
    // An item the viewer cannot equip shows this before its lock or rarity. The cast is needed
    // because CanEquip takes a pointer that is not const.
    if (viewer != nullptr && !viewer->CanEquip(const_cast<CArtifact*>(this), EQUIP_SLOT_NONE, false))
        return path + u"unavailable";
    if (locked)
        return path + u"unique";
    switch (rarity)
    {
    case ARTIFACT_RARITY_MAGIC:
        return path + u"magic";
    case ARTIFACT_RARITY_RARE:
        return path + u"rare";
    case ARTIFACT_RARITY_EPIC:
        return path + u"unique";
    case ARTIFACT_RARITY_SET:
        return path + u"set";
    default:
        return path + u"normal";
    }
}

// Appends the sections chosen by the flags in a fixed order, whatever order the caller had in
// mind. The viewer may be null: per-level values are then worked out for level 0, no line is
// marked as not applying to the viewer, and the requirements are left out.
C2String CArtifact::BuildTooltip(CIDHolder* viewer, uint32_t flags, CArtifact* compareWith)
{
    // The viewer's kind says which of the two it can be: a list of items
    // builds a tooltip per row, and two casts per call showed in its profile.
    CHero* hero = viewer != nullptr && viewer->kind == EID_SOLDIER ? dynamic_cast<CHero*>(viewer) : nullptr;
    CPlayer* player = viewer != nullptr && viewer->kind == EID_PLAYER ? dynamic_cast<CPlayer*>(viewer) : nullptr;
    const int32_t level = hero != nullptr ? hero->GetLevel() : 0;
    const int32_t type = GetType();
    const bool trophyGroup = (flags & kTrophyGroup) != 0;
    C2String text;

    // An unidentified item gives at most its name and subtype. Returning here keeps its
    // statistics, enchantments and requirements hidden, whichever flags are set.
    if (!identified)
    {
        if (flags & kShowName)
            text = Colored(GetName(), NameColorIndex(*this));
        if (flags & kShowKind)
            StartLine(text, SubTypeText(GetSubType()));
        return text;
    }

    if (flags & kShowName)
    {
        C2String name = GetName();
        if (quality == ARTIFACT_QUALITY_CRACKED)
            name += C2String(u" (") + Text(u"Artifacts.Quality.Cracked") + u")";
        else if (quality == ARTIFACT_QUALITY_MASTERWORK)
            name += C2String(u" (") + Text(u"Artifacts.Quality.Masterwork") + u")";
        // The quality in brackets has been added by now, so it takes the colour of the name.
        if (flags & kColorTexts)
            WrapInColorTag(name, NameColorIndex(*this));
        text += name;
    }

    if (flags & kShowKind)
    {
        // The name of the set replaces both rarity and subtype for set items.
        if (rarity == ARTIFACT_RARITY_SET)
            StartLine(text, Colored(Text(C2String(u"Artifacts.SetName.") + GetSetName()), kColorSet));
        else
        {
            C2String line;
            // Relies on magic, rare and epic standing in this order in the enumeration. Normal
            // items show the subtype alone.
            if (rarity >= ARTIFACT_RARITY_MAGIC && rarity <= ARTIFACT_RARITY_EPIC)
                line = Text(C2String(u"Artifacts.Rarity.") + EArtifactRarityTypeToString(rarity)) + u" ";
            line += SubTypeText(GetSubType());
            StartLine(text, line);
        }
    }

    if (flags & kShowAlchemy)
    {
        const int32_t capacity = GetAlchemyValue(false, true);
        if (capacity != 0)
        {
            C2String line;
            if (type == ARTIFACT_TYPE_COMPONENT)
                line = FormatText(Text(u"Artifacts.Alchemy_capacity_component"), capacity);
            else
            {
                // With nothing inserted only the capacity is shown, for instance 40. Once
                // something is inserted, the amount in use comes first, as in 12/40.
                const C2String value = insertedArtifacts.IsEmpty()
                                           ? C2String::FromFormat(u"%d", capacity)
                                           : C2String::FromFormat(u"%d/%d", GetTotalAlchemyValue(false, true), capacity);
                line = FormatText(Text(u"Artifacts.Alchemy_capacity"), value);
            }
            StartLine(text, Colored(line, kColorAlchemy));
        }
    }

    if (flags & kShowStatistics)
    {
        // AddLabelled begins with a break of its own, so this one leaves an empty line between the
        // heading and the values.
        if (text.GetLength() > 0)
            text += u"\n";
        // The types from weapon to ring are treated as one continuous range of the enumeration, so
        // a type added between them would get these lines too.
        if (type >= ARTIFACT_TYPE_WEAPON && type <= ARTIFACT_TYPE_RING)
        {
            const int32_t defense = GetDefense(false);
            if (defense > 0)
            {
                const int32_t raw = GetDefense(true);
                C2String value = C2String::FromFormat(u"%d", defense);
                // Raised and lowered values are judged against the raw one, which already holds
                // the quality bonus. Only modifiers can therefore colour the number.
                if (defense != raw)
                    WrapInColorTag(value, defense > raw ? kColorRaised : kColorLowered);
                AddLabelled(text, u"Artifacts.Popup.Defense", value);
            }
            const float maximum = GetDamageMax(false);
            if (maximum > 0.0f)
            {
                const float minimum = GetDamageMin(false);
                const float rawMinimum = GetDamageMin(true);
                const float rawMaximum = GetDamageMax(true);
                C2String low = C2String::FromFormat(u"%d", c2int::TruncSaturated(minimum));
                C2String high = C2String::FromFormat(u"%d", c2int::TruncSaturated(maximum));
                // The comparison uses the values before truncation, so a change from 10.0 to 10.4
                // still shows 10, but in the raised colour.
                if (minimum != rawMinimum)
                    WrapInColorTag(low, minimum > rawMinimum ? kColorRaised : kColorLowered);
                if (maximum != rawMaximum)
                    WrapInColorTag(high, maximum > rawMaximum ? kColorRaised : kColorLowered);
                // Attack rate times average damage: a rate of 1.5 with damage from 10 to 20 gives
                // 22.50. An item without an attack rate shows 0.00 here.
                const float perSecond = GetAttackRate(false) * (minimum + maximum) * 0.5f;
                const C2String dps = C2String::FromFormat(u"%0.2f", static_cast<double>(perSecond));
                AddLabelled(text, u"Artifacts.Popup.Damage",
                            C2String::FromFormat(u"%s-%s (%s/%s)", low, high, dps, Text(u"common.measure.secondshort")));
            }
            const float rate = GetAttackRate(false);
            if (rate > 0.0f)
            {
                const float raw = GetAttackRate(true);
                C2String value = C2String::FromFormat(u"%.2f", static_cast<double>(rate));
                // The tolerance keeps rounding differences from colouring the value. Both rates
                // are already clamped, so a bonus that has no room left below the upper limit
                // shows no colour.
                if (rate > raw + 0.001f)
                    WrapInColorTag(value, kColorRaised);
                else if (rate < raw - 0.001f)
                    WrapInColorTag(value, kColorLowered);
                AddLabelled(text, u"Artifacts.Popup.AttackRate", value);
            }
            if (GetStackSize() > 1)
                AddLabelled(text, u"Artifacts.Popup.StackCount", C2String::FromFormat(u"%d", stackCount));
            const int32_t parry = GetParry(false);
            if (parry > 1)
                AddLabelled(text, u"Artifacts.Popup.Parry", C2String::FromFormat(u"%d%%", parry));
            const int32_t spell = GetSpellEnchantment();
            if (spell > 1)
                AddLabelled(text, u"Artifacts.Popup.SpellEnchantment", C2String::FromFormat(u"+%d", spell));
        }
        else if (type == ARTIFACT_TYPE_POTION)
        {
            if (GetStackSize() > 1)
                AddLabelled(text, u"Artifacts.Popup.StackCount", C2String::FromFormat(u"%d", stackCount));
            const int32_t value = GetBaseValue();
            if (value > 0)
                AddLabelled(text, u"Artifacts.Popup.Value", C2String::FromFormat(u"%d", value));
        }
    }

    if (flags & kShowDescription)
        StartLine(text, GetDescription());

    // The shown text of an enchantment: per-level values follow the viewer's level.
    auto enchantmentText = [&](const SEnchantment& enchantment) {
        // Per-level values are built anew for the viewer's level, while other enchantments use the
        // text they already carry.
        return UsesLevelValue(enchantment.definition) ? enchantment.GetText(type, level) : enchantment.text;
    };
    // Whether the line does not apply to whoever looks at it.
    auto notForViewer = [&](const SArtifactEnchantment* definition) {
        // Trophy enchantments do not apply to a hero and the others do not apply to a player. For
        // a hero the property and its preconditions must fit as well. The definition is used
        // without a test, so callers have to skip enchantments that have none.
        if (definition->trophy ? hero != nullptr : player != nullptr)
            return true;
        return hero != nullptr && !hero->IsPropertyApplicable(definition->property, definition->preconditions);
    };
    const bool essence = type == ARTIFACT_TYPE_COMPONENT;

    if (flags & kShowEnchantments)
    {
        // Consumables get one general line in place of a list of their enchantments.
        if (type == ARTIFACT_TYPE_CONSUMABLE)
            StartLine(text, Text(u"Artifacts.Popup.ConsumableEffects"));
        else
        {
            std::vector<SLine> lines;
            // The position is needed as well as the enchantment, because IsEnchantmentActive,
            // GetConditionProgress and the slot numbers all work with it.
            for (int32_t i = 0; i < enchantments.GetCount(); ++i)
            {
                const SEnchantment& enchantment = enchantments[i];
                const SArtifactEnchantment* definition = enchantment.definition;
                // Essence and enchanting kinds are left out here, since they have sections of
                // their own further down.
                if (definition == nullptr || definition->trophy != trophyGroup ||
                    (enchantment.kind != ENCHANTMENT_KIND_DEFINITION && enchantment.kind != ENCHANTMENT_KIND_ROLLED))
                    continue;
                const bool active = IsEnchantmentActive(i);
                SLine line{definition->order, enchantmentText(enchantment)};
                // A set enchantment shows its effect even while inactive, so the player can see
                // what more pieces of the set would bring. Other conditions hide the effect until
                // they are met.
                if (enchantment.condition == ARTIFACT_MODIFIER_CONDITION_SET)
                {
                    C2String bracket = C2String(u"(") +
                                       FormatText(Text(u"Artifacts.Conditions.set"), enchantment.conditionAmount) + u")";
                    if (flags & kColorTexts)
                        WrapInColorTag(bracket, kColorSet);
                    line.text += C2String(u" ") + bracket;
                    if (!active)
                        WrapInColorTag(line.text, kColorMet);
                    // Sorts by the amount of pieces first and by order within it, as long as the
                    // orders stay below 1000. An order of 20 gives 3020 for two pieces and 4020
                    // for three, behind ordinary lines with such orders. The sum is made in 64
                    // bits so that large amounts cannot overflow.
                    line.key = ClampToInt(int64_t(definition->order) + int64_t(enchantment.conditionAmount) * 1000 + 1000);
                }
                else if (active)
                {
                    // The first three enchantments of a component are labelled by slot, so
                    // position 0 reads the text for slot 1. Their common key keeps them in slot
                    // order, whatever order their definitions give.
                    if (essence && i < 3)
                    {
                        const C2String slot = C2String::FromFormat(u"Artifacts.Popup.Alchemy.Enchantment_slot_%d", i + 1);
                        line.text = Text(slot) + u": " + line.text;
                        line.key = kLastKey;
                    }
                    // Not applying to the viewer outweighs being negative, so such a line takes
                    // only the one colour.
                    if (notForViewer(definition))
                        WrapInColorTag(line.text, kColorNotForViewer);
                    else if (definition->negative)
                        WrapInColorTag(line.text, kColorWorse);
                }
                else
                {
                    const C2String condition =
                        Text(C2String(u"Artifacts.Conditions.") + EArtifactModifierConditionToString(enchantment.condition));
                    // Replaces the effect text completely, leaving the progress and the amount
                    // needed as the only hint.
                    line.text = Text(u"Artifacts.Popup.InactiveEnchantment") + u" (" +
                                FormatText(condition, GetConditionProgress(i), enchantment.conditionAmount) + u")";
                    if (flags & kColorTexts)
                        WrapInColorTag(line.text, kColorMet);
                    line.key = kLastKey;
                }
                lines.push_back(line);
            }
            SortAndAppend(text, lines, true);
        }
    }

    // Describes what changes when going from this item to the other one. Enchantments of the same
    // definition shrink to their difference, those found only here keep their own text, and those
    // found only on the other item are added after the loop.
    if ((flags & kCompare) && compareWith != nullptr)
    {
        // Holds pointers into the other item's enchantments, so that list must not change while
        // this block runs. What is still in here after the loop has found no partner.
        std::vector<const SEnchantment*> others;
        for (const SEnchantment& enchantment : compareWith->enchantments)
        {
            if (enchantment.kind != ENCHANTMENT_KIND_ESSENCE && enchantment.definition != nullptr)
                others.push_back(&enchantment);
        }
        std::vector<SLine> lines;
        for (int32_t i = 0; i < enchantments.GetCount(); ++i)
        {
            const SEnchantment& enchantment = enchantments[i];
            const SArtifactEnchantment* definition = enchantment.definition;
            if (definition == nullptr || enchantment.kind == ENCHANTMENT_KIND_ESSENCE ||
                definition->trophy != trophyGroup || !IsEnchantmentActive(i))
                continue;
            // For components all keys are equal, so the lines stay in list order with the other
            // item's additions behind them.
            SLine line{essence ? kLastKey : definition->order, enchantmentText(enchantment)};
            if (notForViewer(definition))
                WrapInColorTag(line.text, kColorNotForViewer);
            else if (definition->negative)
                WrapInColorTag(line.text, kColorNegativeCompared);
            else
            {
                auto match = std::find_if(others.begin(), others.end(), [&](const SEnchantment* other) {
                    return other->definition == definition;
                });
                if (match != others.end())
                {
                    // Both values are read before the erase below, which makes the iterator
                    // invalid. Erasing also sees to it that an enchantment occurring twice is
                    // paired with two different partners and not with the same one again.
                    const int32_t mine = enchantment.GetValue(type);
                    const int32_t theirs = (*match)->GetValue(compareWith->GetType());
                    others.erase(match);
                    // Equal values leave no line at all, since nothing would change. The partner
                    // has been removed by then, so it does not come back as an addition.
                    if (mine == theirs)
                        continue;
                    // The sign is seen from the other item: 10 here and 15 there gives 5 in the
                    // better colour, while 15 here and 10 there gives -5 in the worse one.
                    const int32_t difference = ClampToInt(int64_t(theirs) - int64_t(mine));
                    line.text = enchantment.BuildText(difference, level, theirs > mine ? kColorBetter : kColorWorse);
                }
            }
            lines.push_back(line);
        }
        // These partners were never matched, so the full value is shown as a gain.
        for (const SEnchantment* other : others)
        {
            const int32_t key = essence ? kLastKey : other->definition->order;
            lines.push_back({key, other->BuildText(other->GetValue(type), level, kColorBetter)});
        }
        SortAndAppend(text, lines, false);
    }

    // Essence and enchanting lines are listed in stored order, without sorting and without a check
    // for activity or viewer. Essences take the alchemy colour, while enchanting lines keep their
    // own text as it is.
    if (flags & kShowEssenceEnchantments)
    {
        for (const SEnchantment& enchantment : enchantments)
        {
            if (enchantment.kind == ENCHANTMENT_KIND_ESSENCE)
                text += C2String(u"\n") + Colored(enchantmentText(enchantment), kColorAlchemy);
        }
    }
    if (flags & kShowEnchanted)
    {
        for (const SEnchantment& enchantment : enchantments)
        {
            if (enchantment.kind == ENCHANTMENT_KIND_ENCHANTING)
                text += C2String(u"\n") + enchantmentText(enchantment);
        }
    }

    if ((flags & kShowRequirements) && hero != nullptr)
    {
        // A companion is judged by the level of its owner when it has one. The class check below
        // still looks at the companion itself.
        CHero* judged = hero;
        if (CCompanion* companion = dynamic_cast<CCompanion*>(hero))
        {
            if (CHero* owner = companion->GetOwnerHero())
                judged = owner;
        }
        A2Map<EArtifactEquipCondition, int32_t> conditions;
        GetEquipConditions(conditions);
        for (const auto& [condition, value] : conditions)
        {
            text += u"\n";
            C2String line;
            bool met = false;
            if (condition == ARTIFACT_EQUIP_LEVEL)
            {
                const int32_t required = std::max(GetRequiredLevel(), value);
                if (required < 2)
                    continue;
                line = C2String::FromFormat(u"%s: %d", Text(u"Artifacts.Popup.LevelRequirement"), required);
                met = judged->GetLevel() >= required;
            }
            else if (condition == ARTIFACT_EQUIP_CLASS || condition == ARTIFACT_EQUIP_NEMCLASS)
            {
                const C2String className =
                    Text(C2String(u"common.class.") + EHeroClassToString(value) + u".name");
                const bool sameClass = static_cast<int32_t>(hero->herocaste) == value;
                // The two class conditions are opposites: one asks for the named class, the other
                // accepts every class but that one. They share the class name and differ in label
                // and in what counts as met.
                const char16_t* label =
                    condition == ARTIFACT_EQUIP_CLASS ? u"Artifacts.Popup.Class" : u"Artifacts.Popup.ClassException";
                line = C2String::FromFormat(u"%s %s", Text(label), className);
                met = condition == ARTIFACT_EQUIP_CLASS ? sameClass : !sameClass;
            }
            else
                continue;
            text += Colored(line, met ? kColorMet : kColorWorse);
        }
    }
    return text;
}

// Quality and enchantments add to one common factor and do not multiply each other. With a value
// of 100, a quality modifier of 25 and one enchantment factor of 0.5, the factor is 1.75 and the
// result 175.
int32_t CArtifact::GetBaseValue() const
{
    if (definition == nullptr)
        return 0;
    float factor = 1.0f;
    if (quality == ARTIFACT_QUALITY_CRACKED)
        factor += static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_COST_MODIFIER_CRACKED)) * 0.01f;
    else if (quality == ARTIFACT_QUALITY_MASTERWORK)
        factor += static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_COST_MODIFIER_MASTERWORK)) * 0.01f;
    const int32_t type = GetType();
    for (const SEnchantment& enchantment : enchantments)
        factor += enchantment.GetCostFactor(type);
    const float value = static_cast<float>(GetPropertyValue(ARTIFACT_PROPERTY_VALUE)) * factor;
    // The fraction is dropped here, so the selling and buying prices both start from a whole
    // number.
    return c2int::TruncSaturated(value);
}

// The price is truncated once more at the end: a base value of 99 with a multiplier of 0.25 gives
// 24.75 and so 24. Without an owner the full price equals the raw one.
int32_t CArtifact::GetSellPrice(bool raw) const
{
    float price = static_cast<float>(GetBaseValue()) * C2ConstArray::GetFloat(ConstId::BASE_SELL_PRICE_MULTIPLIER);
    CArtifact* self = const_cast<CArtifact*>(this);
    if (!raw)
    {
        if (CHero* owner = GetOwnerHero())
            owner->ApplyModifiers(PROPERTY_SELLING_PRICE, price, self);
    }
    return c2int::TruncSaturated(price);
}

int32_t CArtifact::GetBuyPrice(bool raw) const
{
    // A value of -1 means that no price is fixed. Any other value, 0 included, is returned as it
    // stands, untouched by multiplier and modifiers.
    if (fixedPrice != -1)
        return fixedPrice;
    float price = static_cast<float>(GetBaseValue()) * C2ConstArray::GetFloat(ConstId::BASE_BUY_PRICE_MULTIPLIER);
    CArtifact* self = const_cast<CArtifact*>(this);
    if (!raw)
    {
        // The local hero's modifiers come first and those of the item's owner work on their
        // result. Either hero may be missing, and the price then goes on unchanged.
        if (CHero* hero = LocalHero())
            hero->ApplyModifiers(PROPERTY_BUYING_PRICE, price, self);
        if (CHero* owner = GetOwnerHero())
            owner->ApplyModifiers(PROPERTY_BUYING_PRICE, price, self);
    }
    return c2int::TruncSaturated(price);
}
