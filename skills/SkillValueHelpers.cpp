#include "skills/SkillValueHelpers.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2String.h"
#include "foundation/GameUnbuilt.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponent_Caster.h"

#include <cmath>

namespace
{
int32_t HelperDraw(int32_t low, int32_t high)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandIntRange(0, low, high) : low;
}

// A float cut toward zero, saturated at the int32 limits.
int32_t HelperTrunc(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

int32_t RandomIntBetween(int32_t value, int32_t upper)
{
    if (upper == 0)
        return value;
    // Kept as the game has it: below the upper value the draw lies one under
    // each bound.
    if (value > upper)
        return HelperDraw(upper, value == INT32_MAX ? value : value + 1);
    return HelperDraw(value == INT32_MIN ? value : value - 1, upper);
}

float ComputeActionAmount(float base, bool percent, float value, float bound)
{
    if (percent)
    {
        const float v = base * value;
        if (bound > 0.0f)
            return v > bound ? v : bound;
        if (bound < 0.0f)
            return v < bound ? v : bound;
        return v;
    }
    if (bound == 0.0f)
        return value;
    if (value > bound)
        return static_cast<float>(HelperDraw(HelperTrunc(bound), HelperTrunc(value + 1.0f)));
    if (value < bound)
        return static_cast<float>(HelperDraw(HelperTrunc(value - 1.0f), HelperTrunc(bound)));
    return value;
}

EProperty GetAttackDamageBonusProperty(EDamageType type)
{
    switch (static_cast<int32_t>(type))
    {
    case 4:
        return PROPERTY_FIREDAMAGEBONUSOFATTACKDAMAGE;
    case 8:
        return PROPERTY_ICEDAMAGEBONUSOFATTACKDAMAGE;
    case 16:
        return PROPERTY_LIGHTNINGDAMAGEBONUSOFATTACKDAMAGE;
    case 32:
        return PROPERTY_POISONDAMAGEBONUSOFATTACKDAMAGE;
    default:
        return EProperty(0);
    }
}

void GetCasterSpells(const CComponentOwner* owner, A2Array<C2Spell*>& out, bool skipAurasAndBuffs,
                     bool onlyAutoActivated)
{
    const auto* caster =
        owner != nullptr ? static_cast<const CComponent_Caster*>(owner->GetComponent(COMPONENT_CASTER)) : nullptr;
    if (caster == nullptr)
        return;
    out.Clear();
    for (C2Spell* spell : caster->GetSpells())
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr)
            continue;
        if (skipAurasAndBuffs &&
            (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF))
            continue;
        if (onlyAutoActivated && !spell->learned)
            continue;
        out.Add(spell);
    }
}

uint32_t GetTimelessnessBuffId()
{
    static const uint32_t id = HashName(u"buff__circleoftimelessness");
    return id;
}

void PreloadSoldierModels(uint32_t unitTypeId)
{
    CSoldierPropertiesMap* types = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSoldierPropertiesMap() : nullptr;
    CUnitSoldierHeroProperties* set = types != nullptr ? types->Find(unitTypeId) : nullptr;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (set == nullptr || set->unit == nullptr || battle == nullptr)
        return;
    battle->LoadSoldierModels(set);
}

void GrantGhastlyShape() { GameUnbuilt("GrantGhastlyShape"); }
