#pragma once
// One enchantment an item can carry: the property it changes, the skill
// actions it runs on the wearer's events, its conditions, the item sub types
// it may appear on and its table of levels.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/registries/ISkillRecordReader.h"
#include "gamedata/registries/SCondition.h"

#include <cstdint>

class C2SkillAction;

struct SArtifactEnchantment
{
    // One row of the level table. The max fields come before the min fields.
    struct SLevel
    {
        int32_t maxValue = 0;
        int32_t minValue = 0;
        float maxCost = 0.0f; // value factor as a fraction (file percent x 0.01)
        float minCost = 0.0f;
        int32_t levelLimit = 0;    // lowest item level for the row
        int32_t levelLimitMax = 0; // highest item level; 0 = no limit
    };

    SArtifactEnchantment() = default;
    SArtifactEnchantment(const SArtifactEnchantment&) = delete;
    SArtifactEnchantment& operator=(const SArtifactEnchantment&) = delete;
    // Frees the skill actions it owns with actionDeleter.
    ~SArtifactEnchantment();

    C2String name;
    uint32_t id = 0; // HashName of the name as written
    EProperty property = PROPERTY_COUNT;
    EModifierPriorityGroup priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    EArtifactEnchantmentType type = ARTIFACT_ENCHANTMENT_COUNT;
    EArtifactEnchantmentTargetType targetType = ENCHANTMENT_TARGET_SELF;
    bool trophy = false;
    bool negative = false;
    int32_t order = 255; // sort key of the tooltip line
    C2String group;      // enchantments of one non-empty group are not rolled together
    A2Array<EArtifactSubType> artifactTypes;
    A2Array<SCondition> preconditions;
    A2Array<SCondition> conditions;
    A2Map<EEnchantmentActionActivateType, A2Array<C2SkillAction*>> actions;
    SkillActionDeleter actionDeleter = nullptr; // given by whoever adds actions
    A2Array<SLevel> levels;
};
