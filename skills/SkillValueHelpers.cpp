/*
 * Works out amounts, properties and ids for skills, and gives the local hero a fixed set of skills
 * and items. The drawn amounts of RandomIntBetween and ComputeActionAmount share HelperDraw, while
 * weapon damage comes from the soldier itself. GrantGhastlyShape ties the later helpers together:
 * it hashes names, teaches spells, preloads models and fills the bags. The core, battle and
 * profile are looked up on each call, and a step whose object is absent is skipped.
 */
#include "skills/SkillValueHelpers.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
// Without a core or generator the result is low, so callers get a fixed number instead of a draw.
int32_t HelperDraw(int32_t low, int32_t high)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandIntRange(0, low, high) : low;
}

} // namespace

// Modes 1 and 2 give the ends of the damage range without a roll; any other mode rolls. attackKind
// reaches only the range query, as the roll passes 0.
float GetWeaponDamageForMode(CSoldier& soldier, CSoldier* target, int32_t mode, int32_t attackKind)
{
    if (mode == 1 || mode == 2)
    {
        int32_t minimum = 0;
        int32_t maximum = 0;
        soldier.GetDamageRange(minimum, maximum, target, attackKind);
        return static_cast<float>(mode == 1 ? minimum : maximum);
    }
    return static_cast<float>(soldier.RollDamage(target, 0));
}

// An upper of 0 means no range, so value comes back undrawn. Otherwise the arguments may come in
// either order: 5 and 8 call HelperDraw(4, 8), while 8 and 5 call HelperDraw(5, 9). The tests
// against INT32_MAX and INT32_MIN keep the step of one from overflowing.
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

// With percent set, bound is the least size of the result, on the side its sign gives: 200 * 0.1 =
// 20 with bound 30 gives 30, and -20 with bound -30 gives -30. Otherwise value and bound are the
// two ends of a draw, and a bound of 0 switches either use off.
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
    // The ends are cut to whole numbers, so a drawn amount has no fraction: value 12.5 with bound
    // 8 calls HelperDraw(8, 13).
    if (value > bound)
        return static_cast<float>(HelperDraw(c2int::TruncSaturated(bound), c2int::TruncSaturated(value + 1.0f)));
    if (value < bound)
        return static_cast<float>(HelperDraw(c2int::TruncSaturated(value - 1.0f), c2int::TruncSaturated(bound)));
    return value;
}

EProperty GetAttackDamageBonusProperty(EDamageType type)
{
    // Only a single bit matches a case; a mask of several, such as 4 | 8 = 12, falls to property
    // 0.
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
    // Returning before the Clear leaves the caller's list as it was when there is no caster
    // component; with one, the old entries are replaced.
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
        // The flag is decided by the spell's learned mark alone.
        if (onlyAutoActivated && !spell->learned)
            continue;
        out.Add(spell);
    }
}

uint32_t GetTimelessnessBuffId()
{
    // Hashed once, on the first call. The name is already in lower case, so it needs no
    // HelperLowerHash.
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

namespace
{
uint32_t HelperLowerHash(const char16_t* name)
{
    // Lower-casing first makes the id independent of how the name is spelled: "buff__GhastlyShape"
    // and "buff__ghastlyshape" give the same one. The local string keeps the buffer alive while it
    // is hashed.
    const C2String lower = C2String(name).ToLower();
    return HashName(lower.GetBuffer());
}

// The test items go to the bag unless the unit holds or wears them already.
void HelperGiveTestItems(CHero* hero, CInventory& inventory)
{
    for (const char16_t* name : {u"test_sword", u"test_pistol"})
    {
        const uint32_t id = HelperLowerHash(name);
        if (inventory.HasItemOfType(id) || hero->IsWearingItem(C2String(name)))
            continue;
        // Made items are the entity manager's; one the bag refuses stays there.
        if (CArtifact* item = CArtifact::CreateWithEnchantment(id, 0, 0, 0))
            inventory.AddItem(item, SInventoryIndex(), true, false, true, true);
    }
}
} // namespace

void GrantGhastlyShape()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    CHero* companion = hero->GetCompanion();
    auto* caster = static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));
    bool created = false;
    for (const char16_t* name : {u"crawlingice", u"magicmissile"})
    {
        const uint32_t id = HelperLowerHash(name);
        // Any level but -1 skips the skill entirely, so a repeated call does not teach it again.
        if (hero->GetSkillLevel(static_cast<int32_t>(id), true) != -1)
            continue;
        if (caster != nullptr && caster->FindSpell(id) == nullptr && caster->AddSpell(id) != nullptr)
            created = true;
        hero->LearnSkill(static_cast<int32_t>(id), true);
    }
    // created is set only through a non-null caster, so no second test is needed. One preload
    // after the loop covers both spells.
    if (created)
        caster->PreloadSpellAssets();
    PreloadSoldierModels(HelperLowerHash(C2ConstArray::GetText(ConstId::SPAWNENEMY_DEFAULT_SOLDIER)));
    const int32_t ghost = static_cast<int32_t>(HelperLowerHash(u"buff__GhastlyShape"));
    if (!hero->IsSkillLearned(ghost))
        hero->AddSkill(ghost);
    // Runs on every call, even when the skill was learned before, so slot 2 is set again each
    // time.
    hero->AssignSkillSlot(2, ghost, false);
    // Without a profile only the items are left out; the camera change below still happens.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
    {
        HelperGiveTestItems(hero, profile->HeroInventory);
        if (companion != nullptr)
            HelperGiveTestItems(companion, profile->CompanionInventory);
    }
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetCameraType(14);
}
