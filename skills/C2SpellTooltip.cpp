// The texts a spell gives the skill windows: its tooltip for its caster, and
// the tooltips of one power-up and of one expert tier.
#include "skills/C2Spell.h"

#include "foundation/C2String.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "skills/C2Skill.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

namespace
{
constexpr int32_t kSpellTipGold = 48;
constexpr int32_t kSpellTipRed = 113;
constexpr int32_t kSpellTipGreen = 148;
// Stored levels below these keep an expert tier closed; the line names the level to reach (1-based).
constexpr int32_t kSpellTipTierLevel[2] = {4, 9};
const char16_t* const kSpellTipTierWord[2] = {u"Expert", u"Master"};

// The kind is tested before the cast, so a spell with no caster, or one whose caster is not a
// soldier, gives null. The tooltip methods still build their text then, passing the null on to the
// skill.
CSoldier* SpellTipSoldier(const C2Spell& spell)
{
    CIDHolder* object = spell.GetCaster();
    return object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;
}

// The break goes before a line and only after existing text, so whichever mask bits are set the
// text neither starts nor ends with a stray break.
void SpellTipLine(C2String& text, const C2String& line)
{
    if (text.GetLength() != 0)
        text += u'\n';
    text += line;
}

C2String SpellTipWrapped(C2String text, int32_t colour)
{
    WrapInColorTag(text, colour);
    return text;
}

C2String SpellTipText(const C2String& key)
{
    return C2String(GetText(UnitsOf(key)));
}
} // namespace

void C2Spell::BuildTooltip(C2String& out, uint32_t mask)
{
    CSoldier* soldier = SpellTipSoldier(*this);
    // An unlearned spell is described at level -1, whatever level it stores. Without a skill the
    // text is emptied, so nothing from an earlier call stays in it.
    out = skill != nullptr ? skill->BuildTooltip(soldier, learned ? GetLevel() : -1, learned, mask) : C2String();
}

void C2Spell::BuildPowerupTooltip(C2String& out, int32_t index, int32_t levelIndex, uint32_t mask)
{
    out = C2String();
    if (skill == nullptr)
        return;
    const EPowerupType type = skill->GetPowerupType(index);
    const bool highlight = (mask & 0x040) != 0;
    if ((mask & 0x001) != 0)
    {
        C2String name = SpellTipText(C2String::FromFormat(u"Skills.%s.Powerup%d.Name", skill->name, index));
        out += highlight ? SpellTipWrapped(name, kSpellTipGold) : name;
    }
    if ((mask & 0x004) == 0)
        return;
    if (out.GetLength() != 0)
        out += u'\n';
    // A number format left over from an earlier text must not reach these numbers.
    FormatTooltipValue(0.0f, false);
    CSoldier* soldier = SpellTipSoldier(*this);
    const C2String line = SpellTipText(C2String::FromFormat(u"Skills.%s.Powerup%d.Desc", skill->name, index));
    const int32_t length = line.GetLength();
    int32_t at = 0;
    while (at < length)
    {
        // A % is offered to ExpandPlaceholder, which reports how many units after it belong to the
        // placeholder. With "+%ab x" and 2 consumed, the walk goes from 1 to 4, the space. If 0
        // are consumed, the % is copied like any other unit, so the walk moves on in either case.
        const char16_t unit = line.GetAt(at);
        int32_t consumed = 0;
        C2String value;
        if (unit == u'%')
            value = skill->ExpandPlaceholder(soldier, levelIndex, type, line, at, consumed);
        if (consumed == 0)
        {
            out += unit;
            ++at;
            continue;
        }
        out += highlight ? SpellTipWrapped(value, kSpellTipGreen) : value;
        at += 1 + consumed;
    }
    FormatTooltipValue(0.0f, false);
}

void C2Spell::BuildMasteryTooltip(C2String& out, int32_t tier, uint32_t mask)
{
    out = C2String();
    // The tier indexes two-entry tables below, so it must be checked before either is read.
    if (skill == nullptr || tier < 0 || tier > 1)
        return;
    const C2String word(kSpellTipTierWord[tier]);
    if ((mask & 0x001) != 0)
        out += SpellTipWrapped(SpellTipText(C2String::FromFormat(u"Skills.%s.%s.Name", skill->name, word)),
                               kSpellTipGold);
    if ((mask & 0x004) != 0)
        SpellTipLine(out, SpellTipText(C2String::FromFormat(u"Skills.%s.%s.Desc", skill->name, word)));
    CSoldier* soldier = SpellTipSoldier(*this);
    const bool hero = dynamic_cast<CHero*>(soldier) != nullptr;
    const auto tierSkill = static_cast<int32_t>(skill->GetUpgradeSkill(tier));
    // The hero test also guards the soldier pointer: a null soldier casts to a null hero, and the
    // call after it is not reached.
    if ((mask & 0x400) != 0 && hero && tierSkill != 0 && !soldier->IsSkillLearned(tierSkill))
    {
        C2Spell* tierSpell = soldier->FindSpell(tierSkill);
        // The cost comes from the tier's own skill when the hero holds a spell of it, else from
        // this spell's skill. The narrowed mask asks for just that part, keeping the highlight
        // bit.
        const C2Skill* costOf = tierSpell != nullptr && tierSpell->GetSkill() != nullptr ? tierSpell->GetSkill() : skill;
        SpellTipLine(out, costOf->BuildTooltip(soldier, -1, false, 0x400 | (mask & 0x040)));
    }
    // Stored levels count from 0 and a negative one counts as 0. For tier 0, stored level 3 is
    // below 4 and the line names level 5; at stored level 4 the line is gone.
    if ((mask & 0x100) != 0 && (level < 0 ? 0 : level) < kSpellTipTierLevel[tier])
        SpellTipLine(out, SpellTipWrapped(C2String::FromFormat(u"%s: %d", SpellTipText(C2String(
                                                                               u"Skills.Common.SkillLevelRequirement")),
                                                                 kSpellTipTierLevel[tier] + 1),
                                          kSpellTipRed));
}
