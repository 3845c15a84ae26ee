// The texts the skill windows and the spell tooltips show of a skill: the
// tooltip's sections and the description lines whose placeholders are filled
// with numbers from the skill's actions.
#include "skills/C2Skill.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/units/CUnitProperties.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "skills/CSkillTreeMap.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{
// Colour numbers for WrapInColorTag. BuildTooltip uses grey for the name of a skill below level 0
// and red for a cost or level the hero does not meet; BuildDescription uses green for a number
// that differs from the previous level.
constexpr int32_t kSkillTextGrey = 24;
constexpr int32_t kSkillTextTitle = 47;
constexpr int32_t kSkillTextGold = 48;
constexpr int32_t kSkillTextRed = 113;
constexpr int32_t kSkillTextPlain = 145;
constexpr int32_t kSkillTextLine = 147;
constexpr int32_t kSkillTextGreen = 148;

// A skill without a tree item shows this maximum level.
constexpr int32_t kSkillTextDefaultMaxLevel = 5;

// The placeholder words by ESkillTextValueKind.
constexpr const char16_t* kSkillTextWords[] = {
    u"format_",        u"heal_",          u"damage_",       u"multipledamage_",       u"strikecount_",
    u"attack_",        u"healpoints_",    u"damagepoints_", u"damagebonus_",          u"attackdamagebonus_",
    u"attackdamageplusbonus_",            u"rangebonus_",   u"linkedrangebonus_",     u"modifiervalue_",
    u"modifierpoints_", u"hitpoints_",    u"maxhpdamagepercent_",                     u"mana_",
    u"chance_",        u"durationbonus_", u"skillduration_", u"skilldurationbonus_", u"killchance_",
    u"splitcount_",    u"advancechance_", u"advancetime_",  u"explosivedamage_",      u"customtag_",
};
// ExpandPlaceholder casts an index of this table to ESkillTextValueKind, so the words must stand
// in the order of the enum. This check catches a missing or surplus word, but not two that are
// swapped.
static_assert(sizeof(kSkillTextWords) / sizeof(kSkillTextWords[0]) == SKILL_TEXT_VALUE_CUSTOM_TAG + 1);

// The number format a "%format_" placeholder set, used up by the next number.
// It lives for one top-level tooltip or description: a format left unused
// must not change the numbers of the next skill.
C2String g_skillTextPendingFormat;
// Counts the scopes now open, as BuildTooltip calls BuildDescription and itself. This and the
// pending format are plain globals, so texts must be built on one thread at a time.
int32_t g_skillTextDepth = 0;

// Clears the pending format when the outermost text begins and again when it ends. A nested scope
// sees a depth above 0 and leaves the format alone, so an inner description cannot wipe what the
// outer text has set.
class CSkillTextScope
{
public:
    CSkillTextScope()
    {
        if (g_skillTextDepth++ == 0)
            g_skillTextPendingFormat.Clear();
    }
    ~CSkillTextScope()
    {
        if (--g_skillTextDepth == 0)
            g_skillTextPendingFormat.Clear();
    }
    // A copy would lower the depth in its destructor without having raised it, and the count would
    // go out of step.
    CSkillTextScope(const CSkillTextScope&) = delete;
    CSkillTextScope& operator=(const CSkillTextScope&) = delete;
};

// Rounded half away from zero, saturating at the 32-bit limits; NaN gives 0.
int32_t SkillTextRound(float value)
{
    // Only NaN differs from itself. It has to be caught before the cast below, since it passes
    // both limit checks and its conversion to an integer is undefined.
    if (!(value == value))
        return 0;
    // The limits are compared in double, which holds 2147483647 exactly; a float would round it to
    // 2147483648. Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(static_cast<double>(value));
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

// The level and its neighbours (one below, one above) stay in range.
int32_t SkillTextLevel(int32_t level)
{
    // BuildDescription reads level - 1 and BuildTooltip reads level + 1, and neither may overflow.
    // INT32_MAX becomes 2147483646, whose upper neighbour still fits.
    return std::clamp(level, INT32_MIN + 1, INT32_MAX - 1);
}

// Products and sums of values from the skill files, kept in 32 bits.
int32_t SkillTextClamp(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

C2String SkillTextInt(int32_t value)
{
    return C2String::FromFormat(u"%d", value);
}

C2String SkillTextRange(float minimum, float maximum)
{
    // Both ends are rounded before they are compared, so 9.8 to 10.2 shows as "10" and not as
    // "10-10", while 10 to 15 shows as "10-15".
    const int32_t low = SkillTextRound(minimum);
    const int32_t high = SkillTextRound(maximum);
    return low == high ? SkillTextInt(low) : C2String::FromFormat(u"%d-%d", low, high);
}

// A localised text joined to the numbers beside it; it is formatted with no
// arguments, so that a "%%" reads as one "%" and a stray placeholder shows as written.
C2String SkillTextLocal(const char16_t* key)
{
    return FormatText(C2String(GetText(key)));
}

C2String SkillTextKey(const char16_t* format, const C2String& name)
{
    return C2String::FromFormat(format, name);
}

// The text of an effect line; empty when the key is missing.
C2String SkillTextEffectLine(const C2String& name, int32_t index)
{
    // For a skill named fireball and index 0 the key is Skills.fireball.effect0. The formatted key
    // is a temporary that lives until the end of this statement, long enough for the lookup.
    const char16_t* text = GetText(UnitsOf(C2String::FromFormat(u"Skills.%s.effect%d", name, index)), true);
    return text != nullptr ? C2String(text) : C2String();
}

C2String SkillTextWrapped(C2String text, int32_t color)
{
    WrapInColorTag(text, color);
    return text;
}

// Adds a section on a line of its own. An empty section adds nothing, and the line break is put in
// only between two texts, so no blank line appears at the top.
void SkillTextSection(C2String& text, const C2String& section)
{
    if (section.GetLength() == 0)
        return;
    if (text.GetLength() != 0)
        text += u'\n';
    text += section;
}

// Gives null for a caster that is no hero and while there is no core or no tree map. BuildTooltip
// then falls back to the default maximum level and leaves out the level requirement.
const S2SkillTreeItem* SkillTextTreeItem(CSoldier* caster, uint32_t skillId)
{
    auto* hero = dynamic_cast<CHero*>(caster);
    const CSkillTreeMap* trees = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillTreeMap() : nullptr;
    if (hero == nullptr || trees == nullptr)
        return nullptr;
    return trees->FindItem(hero->herocaste, skillId);
}

// The index of the ")" that ends an argument starting at from; -1 when none.
int32_t SkillTextArgumentEnd(const C2String& line, int32_t from)
{
    // The start can lie past the end when a line stops right after the word: in "%format_", 8
    // units long, the argument would start at 9. That counts as no argument.
    return from <= line.GetLength() ? line.Find(u')', from) : -1;
}
} // namespace

// Writes a number without its sign and uses up the pending format. An "i" anywhere in the format
// asks for a whole number and a "%" for a percent sign, so -12.5 gives "12.5", or "13%" with the
// format "i%". If the caller asks for the percent sign too, it still appears once.
C2String FormatTooltipValue(float value, bool percent)
{
    bool whole = false;
    bool percentSign = false;
    if (g_skillTextPendingFormat.GetLength() != 0)
    {
        whole = g_skillTextPendingFormat.Find(u'i') >= 0;
        percentSign = g_skillTextPendingFormat.Find(u'%') >= 0;
        g_skillTextPendingFormat.Clear();
    }
    const float magnitude = std::fabs(value);
    C2String text = whole ? SkillTextInt(SkillTextRound(magnitude))
                          : C2String::FromFormat(u"%g", static_cast<double>(magnitude));
    if (percent || percentSign)
        text += u'%';
    return text;
}

// Asks one action for a value. False means that it has no answer and that value and percent are
// untouched, so GetActionValue can go on to the next action.
bool C2Skill::QueryActionValue(const CSkillActionData& data, ESkillTextValueKind kind, EPowerupType powerup,
                               int32_t level, int32_t argument, float& value, bool& percent) const
{
    const C2SkillAction* action = data.action;
    if (action == nullptr)
        return false;
    // A question about a certain powerup goes only to actions bound to that powerup and to those
    // of type ACTION_TYPE_CREATE_MAGIC. The four values named here skip this filter.
    if (powerup != POWERUP_NONE && powerup != POWERUP_COUNT && powerup != POWERUP_ADVANCE_CHANCE &&
        powerup != POWERUP_KNOCKBACK && action->powerup != powerup &&
        action->actionType != ACTION_TYPE_CREATE_MAGIC)
        return false;
    float answer = 0.0f;
    bool answerPercent = false;
    if (!action->GetTooltipValue(answer, kind, powerup, level, argument, answerPercent))
        return false;
    if (answer == 0.0f)
    {
        // The action's own amount is 0: the level table gives it, in the
        // table's units (a fraction for a percentage, per period for mana).
        answer = LevelValue(data.levelValues, level);
        // Turns a bonus into the full amount: a table value of 0.25 becomes 1.25, which shows as
        // 125 when the answer is a percentage. The 1 must be added before the multiplication by
        // 100.
        if (kind == SKILL_TEXT_VALUE_ATTACK_DAMAGE_PLUS_BONUS)
            answer += 1.0f;
        if (answerPercent)
            answer *= 100.0f;
        // Converts an amount per period into one per 1000 units of periodTime: 5 with a periodTime
        // of 500 gives 10. A periodTime of 0 keeps the table value and avoids a division by zero.
        if (kind == SKILL_TEXT_VALUE_MANA && action->periodTime != 0)
            answer = answer * 1000.0f / static_cast<float>(action->periodTime);
    }
    value = answer;
    percent = answerPercent;
    return true;
}

// The precast action is asked first, then the others in their stored order, and the first answer
// wins; nothing is summed. If none answers, the result is 0 without a percent sign.
float C2Skill::GetActionValue(ESkillTextValueKind kind, EPowerupType powerup, int32_t level, int32_t argument,
                              bool& percent) const
{
    percent = false;
    float value = 0.0f;
    if (QueryActionValue(precastAction, kind, powerup, level, argument, value, percent))
        return value;
    for (const CSkillActionData& data : actions)
    {
        if (QueryActionValue(data, kind, powerup, level, argument, value, percent))
            return value;
    }
    percent = false;
    return 0.0f;
}

// Passes the same minimum and maximum through the matching actions in turn, unlike GetActionValue,
// which stops at the first answer. The precast action is not asked. Actions with POWERUP_SHOTGUN
// take part whatever powerup is wanted, and without a caster the weapon set is 0.
void C2Skill::GetDisplayRange(ESkillTextValueKind kind, int32_t argument, CSoldier* caster, int32_t level,
                              EPowerupType powerup, float& minimum, float& maximum) const
{
    minimum = 0.0f;
    maximum = 0.0f;
    const int32_t weaponSet = caster != nullptr ? caster->GetSkillWeaponSet(static_cast<int32_t>(id)) : 0;
    for (const CSkillActionData& data : actions)
    {
        if (data.action == nullptr || (data.action->powerup != POWERUP_SHOTGUN && data.action->powerup != powerup))
            continue;
        // The level's value is set on a copy, because the action in actions belongs to the skill
        // and must not change while a text is built. The copy is freed at the end of each turn.
        std::unique_ptr<C2SkillAction> clone(data.action->Clone());
        if (clone == nullptr)
            continue;
        if (!data.levelValues.IsEmpty())
            clone->SetLevelValueIfSet(LevelValue(data.levelValues, level));
        clone->AddValueRange(kind, level, powerup, argument, caster, weaponSet, minimum, maximum);
    }
}

// Expands the placeholder whose "%" stands at position. consumed is the number of units used after
// the "%", and the caller must set it to 0 beforehand: if it is still 0, no word matched and the
// "%" is ordinary text. An empty result with consumed set means a known placeholder that shows
// nothing.
C2String C2Skill::ExpandPlaceholder(CSoldier* caster, int32_t level, EPowerupType powerup, const C2String& line,
                                    int32_t position, int32_t& consumed) const
{
    const int32_t start = position + 1;
    // A "%" at the very end gives a start equal to the length, which substr accepts as an empty
    // rest; a larger start would make it throw.
    if (position < 0 || start > line.GetLength())
        return C2String();
    const std::u16string_view rest = std::u16string_view(UnitsOf(line), line.GetLength()).substr(start);
    for (int32_t index = 0; index <= SKILL_TEXT_VALUE_CUSTOM_TAG; ++index)
    {
        const std::u16string_view word(kSkillTextWords[index]);
        // The underscore that ends the words keeps them apart: "damage_" does not match the
        // beginning of "damagepoints_", so the order of the search does not matter.
        if (rest.substr(0, word.size()) != word)
            continue;
        const auto kind = static_cast<ESkillTextValueKind>(index);
        const int32_t wordLength = static_cast<int32_t>(word.size());
        consumed = wordLength;
        // The argument follows the word and one character ("(").
        const int32_t argumentStart = start + wordLength + 1;
        bool percent = false;
        switch (kind)
        {
        case SKILL_TEXT_VALUE_FORMAT:
        {
            // Without a ")" just the word is consumed, and what follows it shows as ordinary text.
            const int32_t end = SkillTextArgumentEnd(line, argumentStart);
            if (end < 0)
                return C2String();
            g_skillTextPendingFormat = line.Mid(argumentStart, end - argumentStart);
            // Counts the word, the brackets and the argument. In "%format_(i)%damage_" the ")" is
            // at 10 and start is 1, so consumed is 10 and the caller goes on at 11, the next "%".
            consumed = end - start + 1;
            return C2String();
        }
        case SKILL_TEXT_VALUE_ATTACK:
        case SKILL_TEXT_VALUE_HEAL_POINTS:
        case SKILL_TEXT_VALUE_DAMAGE_POINTS:
        {
            float minimum = 0.0f;
            float maximum = 0.0f;
            // Ranges are rounded by SkillTextRange and do not pass through FormatTooltipValue, so
            // a pending format stays for a later number.
            GetDisplayRange(kind, 0, caster, level, powerup, minimum, maximum);
            return SkillTextRange(minimum, maximum);
        }
        case SKILL_TEXT_VALUE_RANGE_BONUS:
        {
            if (area == nullptr)
                return C2String();
            // The bonus is shown at a tenth of its stored value: a powerupBonus of 25 at level 3
            // of POWERUP_RANGE gives 75 and shows "7.5". For other powerups the level does not
            // count.
            float bonus = static_cast<float>(area->powerupBonus);
            if (powerup == POWERUP_RANGE)
                bonus *= static_cast<float>(level);
            return C2String::FromFormat(u"%g", static_cast<double>(bonus * 0.1f));
        }
        case SKILL_TEXT_VALUE_MODIFIER_VALUE:
        case SKILL_TEXT_VALUE_MODIFIER_POINTS:
        case SKILL_TEXT_VALUE_CUSTOM_TAG:
        {
            const int32_t end = SkillTextArgumentEnd(line, argumentStart);
            if (end < 0)
                return C2String();
            const C2String argumentText = line.Mid(argumentStart, end - argumentStart);
            consumed = end - start + 1;
            // A custom tag takes a number, as in "%customtag_(3)"; the two modifier kinds take the
            // name of a property.
            const int32_t argument = kind == SKILL_TEXT_VALUE_CUSTOM_TAG
                                         ? platform::ParseLong(UnitsOf(argumentText))
                                         : static_cast<int32_t>(StringToEProperty(argumentText));
            if (kind == SKILL_TEXT_VALUE_MODIFIER_POINTS)
            {
                float minimum = 0.0f;
                float maximum = 0.0f;
                GetDisplayRange(kind, argument, caster, level, powerup, minimum, maximum);
                return SkillTextRange(minimum, maximum);
            }
            const float value = GetActionValue(kind, powerup, level, argument, percent);
            return FormatTooltipValue(value, percent);
        }
        case SKILL_TEXT_VALUE_SKILL_DURATION:
        {
            // Without a powerup the duration is that of the level itself. With one, level counts
            // the powerup's steps, so the base is the duration of level 0: a base of 10, a bonus
            // of 2 and level 3 give 16. The 64-bit sum cannot overflow before SkillTextClamp cuts
            // it.
            int64_t duration = GetDuration(powerup == POWERUP_NONE ? level : 0);
            if (powerup == POWERUP_DURATION)
                duration += static_cast<int64_t>(level) * durationBonus;
            return SkillTextInt(SkillTextClamp(duration));
        }
        case SKILL_TEXT_VALUE_SKILL_DURATION_BONUS:
            return SkillTextInt(powerup == POWERUP_DURATION ? SkillTextClamp(static_cast<int64_t>(durationBonus) * level)
                                                            : durationBonus);
        case SKILL_TEXT_VALUE_ADVANCE_TIME:
        {
            // Only a rectangular area has an advance time; for a missing area or another type the
            // placeholder disappears.
            const auto* rect = area != nullptr && area->areaType == SKILL_AREA_RECT
                                   ? dynamic_cast<const CRectArea*>(area)
                                   : nullptr;
            if (rect == nullptr)
                return C2String();
            return SkillTextInt(powerup == POWERUP_ADVANCE_TIME
                                    ? SkillTextClamp(static_cast<int64_t>(rect->advanceTime) * level)
                                    : rect->advanceTime);
        }
        // The remaining kinds take no argument in brackets, so just the word is consumed and 0 is
        // passed on.
        default:
        {
            const float value = GetActionValue(kind, powerup, level, 0, percent);
            return FormatTooltipValue(value, percent);
        }
        }
    }
    return C2String();
}

// Builds the text line by line: the description and then effect0, effect1 and so on, or the effect
// lines alone with effectsOnly. The first empty line ends it, so effect lines must be numbered
// without a gap: with effect1 missing, effect2 is never shown. With highlight, numbers that differ
// from the level below turn green.
C2String C2Skill::BuildDescription(CSoldier* caster, int32_t level, bool highlight, bool effectsOnly) const
{
    CSkillTextScope scope;
    level = SkillTextLevel(level);
    C2String result;
    C2String line;
    int32_t nextEffect = 0;
    if (effectsOnly)
    {
        line = SkillTextEffectLine(name, 0);
        nextEffect = 1;
    }
    else
    {
        line = C2String(GetText(UnitsOf(SkillTextKey(u"Skills.%s.Desc", name))));
    }
    while (line.GetLength() != 0)
    {
        C2String out;
        const int32_t length = line.GetLength();
        int32_t at = 0;
        while (at < length)
        {
            const char16_t unit = line.GetAt(at);
            if (unit != u'%')
            {
                out += unit;
                ++at;
                continue;
            }
            const C2String formatBefore = g_skillTextPendingFormat;
            int32_t consumed = 0;
            C2String now = ExpandPlaceholder(caster, level, POWERUP_NONE, line, at, consumed);
            // The previous level's text is only compared: it reads the number
            // format the current one read (so that an unchanged number is not
            // marked as changed), and the format is left as the current one left it.
            C2String previous;
            if (highlight)
            {
                const C2String formatAfter = g_skillTextPendingFormat;
                g_skillTextPendingFormat = formatBefore;
                int32_t previousConsumed = 0;
                previous = ExpandPlaceholder(caster, level - 1, POWERUP_NONE, line, at, previousConsumed);
                g_skillTextPendingFormat = formatAfter;
            }
            // Not a placeholder, as in "50% of": the "%" is written out and reading goes on with
            // the unit after it.
            if (consumed == 0)
            {
                out += u'%';
                ++at;
                continue;
            }
            at += 1 + consumed;
            // A "%" right after a number belongs to it and is coloured with it, as in "%chance_%".
            // The check for an empty text matters after "%format_(i)", where the next "%" begins
            // the placeholder to be formatted. The previous text gets the sign too, or equal
            // numbers would seem changed.
            if (now.GetLength() != 0 && at < length && line.GetAt(at) == u'%')
            {
                now += u'%';
                previous += u'%';
                ++at;
            }
            if (highlight && now != previous)
                WrapInColorTag(now, kSkillTextGreen);
            out += now;
        }
        // Wrapped last, so the line's colour encloses the green tags already set around single
        // numbers.
        if (highlight)
            WrapInColorTag(out, kSkillTextLine);
        if (result.GetLength() != 0)
            result += u'\n';
        result += out;
        line = SkillTextEffectLine(name, nextEffect++);
    }
    return result;
}

// The bits of flags choose the sections: 0x001 name, 0x002 level, 0x004 description, 0x010 next
// level with 0x008 for its heading, 0x200 cooldown, 0x080 duration, 0x020 mana cost, 0x400 learn
// cost, 0x100 level requirement and 0x800 gold cost. 0x040 turns on the green marking. The order
// of the sections is fixed by the code, and without a caster the text is empty.
C2String C2Skill::BuildTooltip(CSoldier* caster, int32_t level, bool showNextLevel, uint32_t flags) const
{
    if (caster == nullptr)
        return C2String();
    CSkillTextScope scope;
    level = SkillTextLevel(level);
    C2String text;
    if ((flags & 0x001) != 0)
        text += SkillTextWrapped(C2String(GetText(UnitsOf(SkillTextKey(u"Skills.%s.Name", name)))),
                                 level >= 0 ? kSkillTextGold : kSkillTextGrey);
    const S2SkillTreeItem* treeItem = SkillTextTreeItem(caster, id);
    // Levels count from 0 but are shown from 1, so level 0 of a hero's skill with a maximum of 5
    // reads 1/5. The text follows the name on the same line.
    if ((flags & 0x002) != 0 && level >= 0)
    {
        C2String line = SkillTextLocal(u"Battle.Gui.SkillsWindow.level");
        const CUnitProperties* properties = caster->GetUnitProperties();
        if (properties != nullptr && properties->ishero)
            line += C2String::FromFormat(u" %d/%d", level + 1,
                                         treeItem != nullptr ? treeItem->maxLevel : kSkillTextDefaultMaxLevel);
        else
            line += C2String::FromFormat(u" %d", level + 1);
        text += C2String::FromFormat(u" (%s)", line);
    }
    // A level below 0 has done its work in the name's colour and the hidden level. From here on
    // the numbers are those of level 0.
    if (level < 0)
        level = 0;
    if ((flags & 0x004) != 0)
        SkillTextSection(text, BuildDescription(caster, level, (flags & 0x040) != 0, false));
    if (showNextLevel && (flags & 0x010) != 0)
    {
        if (text.GetLength() != 0)
            text += u"\n\n";
        if ((flags & 0x008) != 0)
        {
            text += SkillTextWrapped(SkillTextLocal(u"Skills.Common.NextLevel"), kSkillTextTitle);
            text += u'\n';
        }
        text += BuildDescription(caster, level + 1, false, true);
        // The next level's mana cost is added only when it is higher. The nested call gets the
        // mana bit and the marking bit alone, with showNextLevel off, so it adds one line and goes
        // no deeper.
        if (GetManaCost(level + 1) > GetManaCost(level))
            SkillTextSection(text, BuildTooltip(caster, level + 1, false, 0x020 | (flags & 0x040)));
    }
    C2Spell* spell = caster->FindSpell(static_cast<int32_t>(id));
    // The skill's own cooldown at level 0 decides whether the line appears, even when the caster's
    // spell supplies the number.
    if ((flags & 0x200) != 0 && GetCooldown(0) > 0.0f)
    {
        float cooldown = 0.0f;
        if (spell != nullptr)
        {
            cooldown = spell->GetCooldown();
        }
        else
        {
            // Without a spell of its own the caster's modifiers are applied to the base value
            // here, so the text still reflects the caster.
            cooldown = GetCooldown(0);
            caster->ApplyModifiers(PROPERTY_COOLDOWN, cooldown);
        }
        if (category == SKILL_CATEGORY_AURA || category == SKILL_CATEGORY_BUFF)
        {
            const int32_t buff = caster->GetProperty(PROPERTY_COOLDOWN_BUFF, nullptr);
            // The property is a percentage of the cooldown reached so far: -25 turns 20 into 15.
            if (buff != 0)
                cooldown += static_cast<float>(buff) * cooldown * 0.01f;
        }
        C2String line = SkillTextLocal(u"Skills.Common.Cooldown");
        // Three significant digits are enough below 100, where 12.34 shows as 12.3. From 100 on a
        // fourth is kept; with three, 1234 would appear as 1.23e+03.
        line += C2String::FromFormat(cooldown >= 100.0f ? u": %.4g " : u": %.3g ", static_cast<double>(cooldown));
        line += SkillTextLocal(u"Skills.Common.DurationMeasure");
        SkillTextSection(text, SkillTextWrapped(line, kSkillTextPlain));
    }
    if ((flags & 0x080) != 0 && GetDuration(level) > 0)
    {
        C2String line = SkillTextLocal(u"Skills.Common.Duration");
        line += C2String::FromFormat(u": %d ", GetDuration(level));
        line += SkillTextLocal(u"Skills.Common.DurationMeasure");
        SkillTextSection(text, SkillTextWrapped(line, kSkillTextPlain));
    }
    if ((flags & 0x020) != 0 && GetManaCost(level) != 0)
    {
        C2String line = SkillTextWrapped(SkillTextLocal(u"Skills.Common.ManaCost") + u": ", kSkillTextPlain);
        // The spell's cost is preferred for the number, but the condition above tests the skill's
        // own cost.
        const int32_t cost = spell != nullptr ? spell->GetManaCost(level) : GetManaCost(level);
        line += SkillTextWrapped(SkillTextInt(cost), (flags & 0x040) != 0 ? kSkillTextGreen : kSkillTextPlain);
        SkillTextSection(text, line);
    }
    auto* hero = dynamic_cast<CHero*>(caster);
    if ((flags & 0x400) != 0)
    {
        // A caster that is no hero counts as having 0 points, so a learn cost above 0 shows in
        // red.
        const int32_t points = hero != nullptr ? hero->GetSkillPoints() : 0;
        C2String line = SkillTextLocal(u"Skills.Common.LearnCost") + u": " + SkillTextInt(learnCost);
        SkillTextSection(text, SkillTextWrapped(line, points < learnCost ? kSkillTextRed : kSkillTextPlain));
    }
    if ((flags & 0x100) != 0 && treeItem != nullptr && hero != nullptr)
    {
        // Each level already learnt raises the requirement by one: a levelRequirement of 4 with a
        // skill level of 1 gives 4 + 1 + 1 = 6. A hero of level 5 sees the red line, one of level
        // 6 sees none.
        const int32_t required = SkillTextClamp(static_cast<int64_t>(treeItem->levelRequirement) +
                                                caster->GetSkillLevel(static_cast<int32_t>(id), true) + 1);
        if (required > hero->GetLevel())
        {
            C2String line = SkillTextLocal(u"Skills.Common.LevelRequirement") + u": " + SkillTextInt(required);
            SkillTextSection(text, SkillTextWrapped(line, kSkillTextRed));
        }
    }
    if ((flags & 0x800) != 0)
    {
        const CCharacterProfile* profile = CMainCore::FindProfile();
        // Without a profile the gold counts as 0, so a price above 0 shows in red.
        const int32_t gold = profile != nullptr ? profile->GetGold() : 0;
        C2String line = SkillTextLocal(u"Skills.Common.GoldCost") + u": " + SkillTextInt(goldCost);
        SkillTextSection(text, SkillTextWrapped(line, gold < goldCost ? kSkillTextRed : kSkillTextPlain));
    }
    return text;
}
