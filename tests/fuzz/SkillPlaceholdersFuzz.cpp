// The placeholders of skill description lines, which come from the localised
// text files: every "%" of an arbitrary line is expanded at a level and
// powerup from the input. The consumed length never runs past the line, and a
// pending number format never outlives a top-level text.
#include "foundation/C2String.h"
#include "skills/C2Skill.h"
#include "skills/CSkillArea.h"
#include "skills/actions/ModifierActions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void SkillPlaceholdersRequire(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    int32_t level = 0;
    std::memcpy(&level, data, sizeof(level));
    const auto powerup = static_cast<EPowerupType>(data[4] % 27);
    const bool withArea = (data[5] & 1) != 0;
    const bool highlight = (data[5] & 2) != 0;
    data += 6;
    size -= 6;

    C2Skill skill;
    skill.name = u"fuzz";
    skill.durations.Add(3);
    skill.durationBonus = 0x7FFFFFFF;
    if (withArea)
    {
        auto* area = new CRectArea();
        area->advanceTime = 0x40000000;
        area->powerupBonus = 7;
        skill.area = area;
    }
    auto* modifier = new CModifierAction();
    modifier->modifier.property = PROPERTY_DAMAGE;
    modifier->modifier.value = 0.5f;
    modifier->customTagId = 7;
    modifier->powerup = powerup;
    CSkillActionData entry;
    entry.action = modifier;
    entry.levelValues.Add(1.5f);
    skill.actions.Add(entry);

    // The line: two bytes per unit, the placeholder words made likely by
    // letting a byte below 0x20 pick one.
    static const char16_t* const kWords[] = {u"%format_(", u"%modifiervalue_(", u"%customtag_(", u"%chance_",
                                             u"%attack_", u"%rangebonus_", u"%advancetime_", u"%skillduration_",
                                             u"%skilldurationbonus_", u"%mana_", u")", u"%"};
    C2String line;
    for (size_t at = 0; at + 1 < size && at < 512; at += 2)
    {
        const char16_t unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        if (data[at] < 0x20 && data[at + 1] == 0)
            line += kWords[data[at] % (sizeof(kWords) / sizeof(kWords[0]))];
        else
            line += unit;
    }
    const int32_t length = line.GetLength();
    for (int32_t at = 0; at < length; ++at)
    {
        if (line.GetAt(at) != u'%')
            continue;
        int32_t consumed = 0;
        skill.ExpandPlaceholder(nullptr, level, powerup, line, at, consumed);
        SkillPlaceholdersRequire(consumed >= 0 && at + 1 + consumed <= length);
    }
    // A format left pending by the expansions above ends with the next top-level text.
    skill.BuildDescription(nullptr, level, highlight, true);
    SkillPlaceholdersRequire(FormatTooltipValue(12.5f, false) == C2String(u"12.5"));
    return 0;
}
