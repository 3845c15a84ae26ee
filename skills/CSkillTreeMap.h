#pragma once
// The skill trees of the hero classes, read once from a key=value file. Each
// class's keys sit under its class keyword and ".".
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "skills/C2Modifier.h"

#include <cstdint>

struct S2SkillTreeItem
{
    uint32_t skill = 0;
    int32_t maxLevel = 10;
    int32_t levelRequirement = 1;
    A2Array<uint32_t> requiredSkills;
    int32_t category = 0;
};

// A bonus of the mastery window, filed under a skill category. Its modifiers
// carry group, property and value only.
struct SMasteryFeat
{
    C2String nameId; // text-key stem
    C2String iconName;
    ESkillCategory masteryCategory = ESkillCategory(0);
    int32_t masteryGroupLevel = 0;
    A2Array<C2Modifier> modifiers;

    // The name, the level line, then one line per modifier; no newline at the end.
    C2String BuildTooltip() const;
};

struct S2SkillTree
{
    A2Array<S2SkillTreeItem> items;
    uint32_t primaryAttackSkill = 0;
    uint32_t secondaryAttackSkill = 0;
    A2Map<ESkillCategory, A2Array<SMasteryFeat>> masteryFeats; // each list in file order
};

class CSkillTreeMap
{
public:
    explicit CSkillTreeMap(const C2String& fileName) : m_fileName(fileName) {}
    CSkillTreeMap(const CSkillTreeMap&) = delete;
    CSkillTreeMap& operator=(const CSkillTreeMap&) = delete;
    ~CSkillTreeMap() = default;

    // A missing file or one without a pair leaves the registry unchanged.
    void Load();
    const S2SkillTree* GetTree(EHeroClass heroClass) const;
    const S2SkillTree* FindSkillTree(EHeroClass heroClass) const { return GetTree(heroClass); }
    const S2SkillTreeItem* FindItem(EHeroClass heroClass, uint32_t skill) const;
    uint32_t GetPrimaryAttackSkill(EHeroClass heroClass) const;
    uint32_t GetSecondaryAttackSkill(EHeroClass heroClass) const;

private:
    C2String m_fileName;
    A2Map<int32_t, S2SkillTree> m_trees;
};
