/*
 * Reads, raises and describes the four hero attributes for a character sheet, for the hero and the
 * companion alike. An attribute is chosen by index: 0 body, 1 dexterity, 2 willpower, 3 luck. The
 * value function feeds both the coloured number and the tooltip, which sets the current value
 * against the base. Tooltip bonuses are mostly worked out from the distance to the neutral
 * attribute value, multiplied by constants from the data, then formatted and coloured before they
 * go into the localised text.
 */
#include "ui/windows/battle/SheetAttributes.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "units/hero/CHero.h"

namespace
{
// Colour ids for WrapInColorTag. The above-base and bonus colours share 148 but are separate
// constants, so either can change without the other.
constexpr int32_t kSheetBelowBaseColour = 149;
constexpr int32_t kSheetAboveBaseColour = 148;
constexpr int32_t kSheetEqualColour = 141;
constexpr int32_t kSheetBonusColour = 148;

// A bonus text of a code-owned format, in the bonus colour.
template <class T> C2String SheetBonus(const char16_t* format, T value)
{
    // The formats' sign flag writes "+" before a gain and a loss (an
    // attribute below the neutral value) with its minus sign alone.
    C2String text = C2String::FromFormat(format, value);
    // The tag goes around the finished text, so the sign and the percent mark take the colour too.
    // Losses get the same colour as gains.
    WrapInColorTag(text, kSheetBonusColour);
    return text;
}

// The distance d is signed: at 5 per point, 3 points above neutral give 15 and 2 below give -10.
int32_t SheetPerPoint(int32_t d, int32_t constant)
{
    return c2int::Mul(d, C2ConstArray::GetInt(constant));
}

// The share scales the result, for example 0.5 * 4 * 1.5 = 3.0, shown as "+3.0%". The product is
// computed in float and widened to the double that the %f formats take.
double SheetPerPointFloat(int32_t d, int32_t constant, float share)
{
    return static_cast<double>(share * static_cast<float>(d) * C2ConstArray::GetFloat(constant));
}
} // namespace

// A null unit and an unknown index both read as 0, which callers cannot tell from a real 0.
int32_t SheetAttributeValue(CHero* unit, int32_t attribute, bool base)
{
    if (unit == nullptr)
        return 0;
    switch (attribute)
    {
    case 0:
        return unit->GetBody(base);
    case 1:
        return unit->GetDexterity(base);
    case 2:
        return unit->GetWillpower(base);
    case 3:
        return unit->GetLuck(base);
    default:
        return 0;
    }
}

// False means that nothing was changed, so a caller spending points can keep them. The amount is
// passed on as given, without a limit of its own.
bool SheetAddToAttribute(CHero* unit, int32_t attribute, int32_t amount)
{
    if (unit == nullptr)
        return false;
    switch (attribute)
    {
    case 0:
        unit->AddBody(amount);
        return true;
    case 1:
        unit->AddDexterity(amount);
        return true;
    case 2:
        unit->AddWillpower(amount);
        return true;
    case 3:
        unit->AddLuck(amount);
        return true;
    default:
        return false;
    }
}

C2String SheetAttributeText(CHero* unit, int32_t attribute)
{
    const int32_t current = SheetAttributeValue(unit, attribute, false);
    const int32_t base = SheetAttributeValue(unit, attribute, true);
    C2String text = C2String::FromFormat(u"%d", current);
    // Current 12 over base 10 takes 148, 8 over 10 takes 149, and 10 over 10 takes 141. A null
    // unit reads 0 for both and shows "0" in the equal colour.
    WrapInColorTag(text, current < base   ? kSheetBelowBaseColour
                         : current > base ? kSheetAboveBaseColour
                                          : kSheetEqualColour);
    return text;
}

C2String SheetAttributeTooltip(CHero* unit, int32_t attribute, bool companion)
{
    int32_t current = 0;
    int32_t base = 0;
    C2String label;
    C2String popup;
    if (unit != nullptr && attribute >= 0 && attribute < kSheetAttributeCount)
    {
        current = SheetAttributeValue(unit, attribute, false);
        base = SheetAttributeValue(unit, attribute, true);
    }
    // The distance is taken from the current value, not the base, so temporary or item changes to
    // an attribute show in its bonuses as well.
    const int32_t d = c2int::Sub(current, kSheetNeutralAttribute);
    // The localised popup texts are formats from the data: FormatText shows
    // a text whose placeholders do not take these bonuses as written.
    switch (unit != nullptr ? attribute : -1)
    {
    case 0:
        // The damage percentage is the unit's own figure, while health and defence are derived
        // from d. The bonuses are passed in the order in which the localised text must use them.
        label = GetText(u"battle.GUI.charactersheet.BODY.label");
        popup = FormatText(C2String(GetText(companion ? u"battle.GUI.charactersheet.BODY.companionpopup"
                                                      : u"battle.GUI.charactersheet.BODY.popup")),
                           SheetBonus(u"%+d%%", unit->GetDamageBonusPercent(false)),
                           SheetBonus(u"%+d", SheetPerPoint(d, ConstId::HERO_BODY_HP_PER_POINT)),
                           SheetBonus(u"%+d", SheetPerPoint(d, ConstId::HERO_BODY_DEFENSE_PER_POINT)));
        break;
    case 1:
        label = GetText(u"battle.GUI.charactersheet.DEXTERITY.label");
        popup = FormatText(C2String(GetText(companion ? u"battle.GUI.charactersheet.DEXTERITY.companionpopup"
                                                      : u"battle.GUI.charactersheet.DEXTERITY.popup")),
                           SheetBonus(u"%+d%%", unit->GetDamageBonusPercent(true)),
                           SheetBonus(u"%+d", SheetPerPoint(d, ConstId::HERO_DEXTERITY_DODGE_PER_POINT)));
        break;
    case 2:
        // The two popups take different arguments: the companion's gets one bonus, resistance, and
        // the hero's gets two, mana and spell power. A changed text has to keep to its own set.
        label = GetText(u"battle.GUI.charactersheet.WILLPOWER.label");
        if (companion)
            popup = FormatText(C2String(GetText(u"battle.GUI.charactersheet.WILLPOWER.companionpopup")),
                               SheetBonus(u"%+d", SheetPerPoint(d, ConstId::VIRAVEZE_WILLPOWER_RESIST_PER_POINT)));
        else
            popup = FormatText(C2String(GetText(u"battle.GUI.charactersheet.WILLPOWER.popup")),
                               SheetBonus(u"%+d", SheetPerPoint(d, ConstId::HERO_WILLPOWER_MANA_PER_POINT)),
                               SheetBonus(u"%+d%%", SheetPerPoint(d, ConstId::HERO_WILLPOWER_SPELLPOWER_PER_POINT)));
        break;
    // The braces give share its own scope; without them the jump to default would cross its
    // initialisation, which C++ rejects.
    case 3: {
        // The companion finds half the hero's gold and items for the same luck.
        const float share = companion ? 0.5f : 1.0f;
        label = GetText(u"battle.GUI.charactersheet.LUCK.label");
        // Only gold and items are scaled by the share. With d = 4 and 0.5 per point the hero shows
        // +2.0% and the companion +1.0%, while dodge and critical damage are the same for both.
        popup = FormatText(
            C2String(GetText(companion ? u"battle.GUI.charactersheet.LUCK.companionpopup"
                                       : u"battle.GUI.charactersheet.LUCK.popup")),
            SheetBonus(u"%+.1f%%", SheetPerPointFloat(d, ConstId::HERO_LUCK_GOLD_CHANCE_PERCENT_PER_POINT, share)),
            SheetBonus(u"%+.1f%%", SheetPerPointFloat(d, ConstId::HERO_LUCK_ITEM_CHANCE_PERCENT_PER_POINT, share)),
            SheetBonus(u"%+d", SheetPerPoint(d, ConstId::HERO_LUCK_DODGE_PER_POINT)),
            SheetBonus(u"%+.1f%%", SheetPerPointFloat(d, ConstId::HERO_LUCK_CRITICAL_DAMAGE_PERCENT_PER_POINT, 1.0f)));
        break;
    }
    // A null unit arrives here as -1, with label and popup empty and both values 0, so the result
    // is ": 0 (0 + 0)" and a line break.
    default:
        break;
    }
    C2String text = label;
    // The bracket splits the current value into the base and the rest: current 12 with base 10
    // gives ": 12 (10 + 2)".
    text += C2String::FromFormat(u": %d (%d + %d)", current, base, c2int::Sub(current, base));
    text += u"\n";
    text += popup;
    return text;
}
