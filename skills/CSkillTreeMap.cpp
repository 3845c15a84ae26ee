/*
 * Turns a key=value file into one skill tree per hero class and answers lookups from the result.
 * Load reads the file into a text map, then builds each indexed key and converts its value,
 * falling back to defaults where keys are missing. Until a Load succeeds, lookups give null or 0.
 * The pointers handed out lead into m_trees, which Load clears, so they must not be kept across
 * another Load.
 */
#include "skills/CSkillTreeMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "platform/TextNumbers.h"

#include <algorithm>

namespace
{
using AKeyMap = A2Map<C2String, C2String>;

// A missing key and a key with an empty value look the same to the caller.
C2String Value(const AKeyMap& map, const C2String& key)
{
    return map.Contains(key) ? map.Get(key) : C2String();
}

// The fallback serves missing keys only; a key that is present is parsed whatever its text.
int32_t Int(const AKeyMap& map, const C2String& key, int32_t fallback)
{
    return map.Contains(key) ? platform::ParseLong(map.Get(key).GetBuffer()) : fallback;
}

// For example, prefix "A.", format "row[%d].", index 2 and key "levelreq" give
// "A.row[2].levelreq". The dots come from the prefix and the format, none is added here.
C2String Key(const C2String& prefix, const char16_t* format, int32_t index, const char16_t* key)
{
    C2String indexed;
    indexed.Format(format, index);
    return prefix + indexed + key;
}

// A row or skill count comes from a hand-edited file: a huge one would run the
// reader for billions of keys, so counts beyond this are read as this many.
constexpr int32_t kMaxTreeEntries = 4096;

int32_t Count(const AKeyMap& map, const C2String& key)
{
    // A missing or negative count reads as 0, so the loops it drives simply don't run; 10000 reads
    // as 4096.
    return std::clamp(Int(map, key, 0), 0, kMaxTreeEntries);
}

SMasteryFeat ReadMasteryFeat(const AKeyMap& map, const C2String& prefix)
{
    SMasteryFeat feat;
    feat.nameId = Value(map, prefix + u"nameid");
    feat.iconName = Value(map, prefix + u"iconname");
    feat.masteryCategory = StringToESkillCategory(Value(map, prefix + u"masterycategory"));
    feat.masteryGroupLevel = Int(map, prefix + u"masterygrouplevel", 0);
    const int32_t count = Count(map, prefix + u"modifiercount");
    for (int32_t m = 0; m < count; ++m)
    {
        // The empty last part makes this a prefix, ending in a dot, for the three reads below.
        const C2String modifierPrefix = Key(prefix, u"modifier[%d].", m, u"");
        C2Modifier modifier;
        modifier.priorityGroup = StringToEModifierPriorityGroup(Value(map, modifierPrefix + u"type"));
        modifier.property = StringToEProperty(Value(map, modifierPrefix + u"property"));
        const C2String value = Value(map, modifierPrefix + u"value");
        modifier.value = platform::ParseFloat(value.GetBuffer());
        feat.modifiers.Add(modifier);
    }
    return feat;
}

struct SRow
{
    int32_t levelRequirement = 1;
    int32_t maxLevel = 10;
};
} // namespace

void CSkillTreeMap::Load()
{
    AKeyMap map;
    if (!LoadKeyValueFile(m_fileName, map) || map.GetCount() == 0)
        return;
    m_trees.Clear();
    // Carries over from one skill to the next, across classes too.
    int32_t category = 0;
    // A tree is stored for each class of the range even if the file has no keys for it, so after a
    // successful Load an empty tree, not null, stands for such a class.
    for (int32_t heroClass = HERO_CLASS_NINCS; heroClass < HERO_CLASS_COUNT; ++heroClass)
    {
        const C2String prefix = EHeroClassToString(heroClass) + u".";
        S2SkillTree tree;
        A2Array<SRow> rows;
        // Rows are read before the skills, because a skill takes its limits from a row by index.
        const int32_t rowCount = Count(map, prefix + u"rowcount");
        for (int32_t r = 0; r < rowCount; ++r)
        {
            SRow row;
            row.levelRequirement = Int(map, Key(prefix, u"row[%d].", r, u"levelreq"), 1);
            row.maxLevel = Int(map, Key(prefix, u"row[%d].", r, u"maxlevel"), 10);
            rows.Add(row);
        }
        const int32_t skillCount = Count(map, prefix + u"skillcount");
        for (int32_t i = 0; i < skillCount; ++i)
        {
            S2SkillTreeItem item;
            // Skills are known by the hash of their lower-case name from here on; FindItem and the
            // required skills compare the same kind of hash.
            item.skill = HashNameLower(Value(map, Key(prefix, u"skill[%d].", i, u"name")).GetBuffer());
            const int32_t row = Int(map, Key(prefix, u"skill[%d].", i, u"row"), 0);
            // A skill without a row key uses row 0. An index outside the list leaves the item's
            // own defaults, level 1 and maximum 10.
            if (row >= 0 && row < rows.GetCount())
            {
                item.levelRequirement = rows[row].levelRequirement;
                item.maxLevel = rows[row].maxLevel;
            }
            A2Array<C2String> parts;
            Value(map, Key(prefix, u"skill[%d].", i, u"requiredskills")).Split(parts, u';', false);
            for (const C2String& part : parts)
                item.requiredSkills.Add(HashNameLower(part.GetBuffer()));
            const C2String categoryText = Value(map, Key(prefix, u"skill[%d].", i, u"category"));
            // A skill without a category takes that of the skill before it, so the order in the
            // file matters: after a melee skill, blank ones count as melee until another category
            // is named.
            if (categoryText.GetLength() > 0)
                category = StringToESkillCategory(categoryText);
            item.category = category;
            // The first melee skill in file order becomes the primary attack, an inherited
            // category included; 0 means none found yet. The ranged one works alike.
            if (category == SKILL_CATEGORY_MELEE && tree.primaryAttackSkill == 0)
                tree.primaryAttackSkill = item.skill;
            if (category == SKILL_CATEGORY_RANGED && tree.secondaryAttackSkill == 0)
                tree.secondaryAttackSkill = item.skill;
            // This must follow the row lookup, since it overrides it: an aura in a row with
            // maximum 10 still ends at 5.
            if (category == SKILL_CATEGORY_AURA || category == SKILL_CATEGORY_BUFF)
                item.maxLevel = 5;
            tree.items.Add(item);
        }
        const int32_t featCount = Count(map, prefix + u"masteryfeatcount");
        for (int32_t j = 0; j < featCount; ++j)
        {
            SMasteryFeat feat = ReadMasteryFeat(map, Key(prefix, u"masteryfeat[%d].", j, u""));
            tree.masteryFeats.GetOrAdd(feat.masteryCategory).Add(feat);
        }
        m_trees.Set(heroClass, tree);
    }
}

const S2SkillTree* CSkillTreeMap::GetTree(EHeroClass heroClass) const
{
    return m_trees.Contains(heroClass) ? &m_trees.Get(heroClass) : nullptr;
}

// Walks the class's items in file order; if a skill is listed twice, the first entry wins. Null
// covers both an unknown class and a skill that isn't in its tree.
const S2SkillTreeItem* CSkillTreeMap::FindItem(EHeroClass heroClass, uint32_t skill) const
{
    const S2SkillTree* tree = GetTree(heroClass);
    if (tree == nullptr)
        return nullptr;
    for (const S2SkillTreeItem& item : tree->items)
        if (item.skill == skill)
            return &item;
    return nullptr;
}

// 0 means either no tree or a tree without a melee skill.
uint32_t CSkillTreeMap::GetPrimaryAttackSkill(EHeroClass heroClass) const
{
    const S2SkillTree* tree = GetTree(heroClass);
    return tree != nullptr ? tree->primaryAttackSkill : 0;
}

uint32_t CSkillTreeMap::GetSecondaryAttackSkill(EHeroClass heroClass) const
{
    const S2SkillTree* tree = GetTree(heroClass);
    return tree != nullptr ? tree->secondaryAttackSkill : 0;
}

// The texts are found by keys built from nameId: "Rage" leads to "MasteryFeats.Rage.Name" and, for
// the second modifier, "MasteryFeats.Rage.Desc_1". The number is the modifier's place in the file,
// so reordering modifiers there means renumbering the texts.
C2String SMasteryFeat::BuildTooltip() const
{
    C2String text = GetText(UnitsOf(C2String::FromFormat(u"MasteryFeats.%s.Name", nameId)));
    text += FormatText(GetText(u"MasteryFeats.MasteryLevel"), masteryGroupLevel);
    text += u"\n";
    for (int32_t j = 0; j < modifiers.GetCount(); ++j)
    {
        // Shown without decimals: 12.6 appears as 13. The stored value is not changed.
        C2String value = C2String::FromFormat(u"%.0f", static_cast<double>(modifiers[j].value));
        if (modifiers[j].priorityGroup == MODIFIER_PRIORITY_BONUS_PERCENT)
            value += u"%";
        const C2String key = C2String::FromFormat(u"MasteryFeats.%s.Desc_%d", nameId, j);
        text += FormatText(GetText(UnitsOf(key)), value);
        if (j + 1 < modifiers.GetCount())
            text += u"\n";
    }
    return text;
}
