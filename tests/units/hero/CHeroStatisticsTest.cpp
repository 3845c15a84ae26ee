// The character sheet's figures: attack rates with their bounds and the
// deathray's fixed rate, the rate of a skill on cooldown, damage per second
// with criticals, the packed damage range, protection, and the hero left
// exactly as it was by the computations that try things on.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/actions/DamageActions.h"
#include "tests/support/TestFireball.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Supplies the Clone that copies this action as its own class, so that it can serve as the damage
// action of the test fireball.
class CStatFireDamage : public CDamageAction
{
public:
    C2SkillAction* Clone() const override { return new CStatFireDamage(*this); }
};

class CStatHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CHero::m_ConsumedItems;
};

// Googletest builds a new fixture for each test, so changes to the hero, his modifiers or the item
// maps do not reach the next one.
class HeroStatistics : public ::testing::Test
{
protected:
    // Gives the basic attack round figures: 10-20 averages 15, and at one attack per second the
    // damage per second is 15 times the critical factor. The properties are set after the hero is
    // placed.
    void SetUp() override
    {
        own = battle.AddPlayer();
        hero = new CStatHero(battle);
        battle.PlaceHero(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->ResetHealthToMax();
        CSoldierProperties& soldier = hero->GetOwnSoldierProperties();
        soldier.meleedmg = 10;
        soldier.meleedmgmax = 20;
        soldier.attackrate = 1.0f;
    }

    // The hero learns the skill before the slot refers to it, because a slot that names a skill he
    // does not hold yields no damage per second.
    void UseSkillInSlot0(C2Skill* skill)
    {
        battle.Learn(hero, skill);
        hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CStatHero* hero = nullptr;
};

TEST_F(HeroStatistics, AttackRatesKeepTheirBoundsButTheDeathray)
{
    // Pairs of the rate set and the rate expected: 3.0 is cut to 2.5, 0.5 is raised to 0.7, and
    // 1.5 lies between the bounds and stays.
    const float rates[][2] = {{3.0f, 2.5f}, {0.5f, 0.7f}, {1.5f, 1.5f}};
    for (const auto& rate : rates)
    {
        hero->GetOwnSoldierProperties().attackrate = rate[0];
        EXPECT_FLOAT_EQ(hero->GetActionAttackRate(0, 0), rate[1]) << rate[0];
    }
    // The hero's own rate is still 1.5 from the last pair, so the 10.0 can come neither from the
    // weapon nor from the upper bound of 2.5.
    UseSkillInSlot0(battle.AddSkill(u"deathray"));
    EXPECT_FLOAT_EQ(hero->GetActionAttackRate(0, 0), 10.0f);
}

TEST_F(HeroStatistics, SkillOnCooldownHasItsOwnRateWhateverTheWeapon)
{
    C2Skill* skill = AddTestFireball(battle, u"testfireball", new CStatFireDamage());
    // Half a second of casting on top of the 2-second cooldown gives one cast per 2.5 seconds,
    // which is the 0.4 expected below.
    skill->castTime = 500;
    UseSkillInSlot0(skill);
    C2Spell* spell = hero->FindSpell(static_cast<int32_t>(skill->id));
    ASSERT_FLOAT_EQ(spell->GetCooldown(), 2.0f);
    float minimum = 0.0f, maximum = 0.0f;
    // The skill's damage is read from the hero rather than written down here, so the test pins the
    // rate and the critical factor whatever the fireball deals. The check for a positive maximum
    // keeps the comparison from passing as 0 against 0.
    hero->GetActionDamage(0, minimum, maximum, 0);
    ASSERT_GT(maximum, 0.0f);
    const float average = (minimum + maximum) * 0.5f;
    // Crit chance 5 at the default multiplier 2: 1.05 times the average.
    for (float weaponRate : {0.8f, 2.0f})
    {
        // Both rates lie within the bounds of 0.7 and 2.5, so a result that followed the weapon
        // would differ between the two rounds.
        hero->GetOwnSoldierProperties().attackrate = weaponRate;
        EXPECT_NEAR(hero->GetActionDps(0), average * 0.4f * 1.05f, 1e-4f) << weaponRate;
    }
    // A cast time that cancels the cooldown gives no rate, not a division by 0.
    skill->castTime = -2000;
    EXPECT_EQ(hero->GetActionDps(0), 0.0f);
    // Now the sum is below zero, 2 - 3 = -1 second, which must also give 0 and not a negative
    // rate.
    skill->castTime = -3000;
    EXPECT_EQ(hero->GetActionDps(0), 0.0f);
    // A slot whose skill the hero no longer holds has no DPS.
    hero->SetSkillBarSlot(1, SHeroAction{ACTION_SLOT_SKILL, 12345});
    EXPECT_EQ(hero->GetActionDps(1), 0.0f);
}

TEST_F(HeroStatistics, DpsWithCriticalsAndTheSheetEntries)
{
    // Raises the chance from 5 to 10. With multiplier 2 the average hit is worth 1 + 0.1 * (2 - 1)
    // = 1.1 times, so 15 becomes 16.5, and entry 14 holds it in thousandths as 16500.
    AddHeroModifier(hero, PROPERTY_CRITICAL_HIT, MODIFIER_PRIORITY_BASE_FIX, 5.0f);
    ASSERT_EQ(hero->GetCritChance(), 10);
    ASSERT_FLOAT_EQ(hero->GetCriticalDamageMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(hero->GetActionDps(0), 16.5f);
    A2Array<int32_t> sheet;
    hero->ComputeStatValues(sheet, 0);
    ASSERT_EQ(sheet.GetCount(), 17);
    // The damage range is packed as maximum * 10000 + minimum: 20 * 10000 + 10.
    EXPECT_EQ(sheet[0], 200010);
    EXPECT_EQ(sheet[14], 16500);
    EXPECT_EQ(sheet[8], hero->GetMaxHealth(false));
    EXPECT_EQ(sheet[9], hero->GetMaxMana());
}

TEST_F(HeroStatistics, DamageRangesPackAsTruncatedMaximumAndMinimum)
{
    // Fire damage of 10-29 with 2.7 more: 12.7-31.7.
    CSoldierProperties& soldier = hero->GetOwnSoldierProperties();
    // The basic damage has to be fire for the whole range to count as fire; the flat 2.7 then
    // raises both ends.
    soldier.damagetype = DAMAGE_TYPE_FIRE;
    soldier.meleedmgmax = 29;
    AddHeroModifier(hero, PROPERTY_FIRE_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 2.7f);
    float minimum = 0.0f, maximum = 0.0f;
    hero->GetActionDamage(0, minimum, maximum, 1);
    ASSERT_FLOAT_EQ(minimum, 12.7f);
    ASSERT_FLOAT_EQ(maximum, 31.7f);
    A2Array<int32_t> sheet;
    hero->ComputeStatValues(sheet, 1);
    // Each bound is cut on its own before packing: 31 * 10000 + 12. Rounding to the nearest would
    // give 320013.
    EXPECT_EQ(sheet[0], 310012);
}

TEST_F(HeroStatistics, ProtectionFromParryDodgeDefenceAndResistances)
{
    hero->GetOwnSoldierProperties().defense = 50;
    AddHeroModifier(hero, PROPERTY_DODGE, MODIFIER_PRIORITY_BASE_FIX, 10.0f);
    AddHeroModifier(hero, PROPERTY_PHYSICAL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 10.0f);
    AddHeroModifier(hero, PROPERTY_ELEMENTAL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 5.0f);
    // These figures are checked first, so that a wrong total below points to the sum and not to
    // its inputs.
    ASSERT_EQ(hero->GetParryChance(), 20);
    ASSERT_EQ(hero->GetDodgeChance(), 10);
    ASSERT_EQ(hero->GetDefense(), 50);
    A2Array<int32_t> sheet;
    hero->ComputeStatValues(sheet, 0);
    EXPECT_EQ(sheet[11], 10);
    EXPECT_EQ(sheet[12], 0);
    EXPECT_EQ(sheet[13], 5);
    EXPECT_EQ(sheet[16], 108);
    // On weapon set 2 nothing is parried: 108 - 40.
    hero->ComputeStatValues(sheet, 2);
    // The parry chance of 20 adds 40 to the total, so it counts twice. The other parts stay the
    // same on the second set.
    EXPECT_EQ(sheet[16], 68);
}

TEST_F(HeroStatistics, ManaAndHealthPerHitFromTheHerosOwnProperties)
{
    // Without such modifiers both values are exactly zero, so the 3 and 2 below come from the
    // modifiers alone.
    EXPECT_EQ(hero->GetManaPerHit(), 0.0f);
    EXPECT_EQ(hero->GetHealthPerHit(), 0.0f);
    AddHeroModifier(hero, PROPERTY_MANA_PER_HIT, MODIFIER_PRIORITY_BASE_FIX, 3.0f);
    AddHeroModifier(hero, PROPERTY_HP_PER_HIT, MODIFIER_PRIORITY_BASE_FIX, 2.0f);
    EXPECT_FLOAT_EQ(hero->GetManaPerHit(), 3.0f);
    EXPECT_FLOAT_EQ(hero->GetHealthPerHit(), 2.0f);
}

TEST_F(HeroStatistics, TryingThingsOnLeavesTheHeroBitForBit)
{
    auto* definitions = new CArtifactPropertiesMap();
    SArtifactProperties* sword = definitions->CreateDefinition(C2String(u"Sword"));
    sword->type = ARTIFACT_TYPE_WEAPON;
    sword->subType = ARTIFACT_SUBTYPE_SWORD;
    SArtifactProperties* rifle = definitions->CreateDefinition(C2String(u"Rifle"));
    rifle->type = ARTIFACT_TYPE_WEAPON;
    rifle->subType = ARTIFACT_SUBTYPE_RIFLE;
    battle.Core()->SetArtifactPropertiesMap(definitions);
    battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
    // Worn and tried are separate items of one definition. Their figures match, so the pointer
    // kept in the snapshot is what tells whether the right one is back in the slot.
    CArtifact* worn = CArtifact::Create(sword->id);
    CArtifact* tried = CArtifact::Create(sword->id);
    CArtifact* gun = CArtifact::Create(rifle->id);
    hero->SetEquipment(EQUIP_SLOT_WEAPON1, worn);
    // The item is in its slot and marked before the modifiers are reapplied, so the hero starts
    // the test in a consistent worn state.
    worn->equipped = true;
    hero->ReapplyItemModifiers();

    // 61.3 has no exact float form, so a health value that was scaled and scaled back could end up
    // a bit away from it. The odd mana and rage values likewise show up a reset to a default or a
    // maximum.
    hero->SetHealth(61.3f);
    hero->m_Mana = 17.25f;
    hero->m_Rage = 7;
    // With the second set active, the sheet for set 1 asks for the set that is not in use, and the
    // flag must still be false afterwards.
    hero->m_FirstWeaponSet = false;
    struct Snapshot
    {
        float health, mana;
        int32_t rage;
        bool firstSet, wornEquipped, triedEquipped, gunEquipped;
        CArtifact* slot0;
    };
    // Captures by reference, so each call reads the hero and the items as they are at that moment.
    // The same function serves before and after.
    const auto take = [&]
    {
        Snapshot s{};
        s.health = hero->GetHealth();
        s.mana = hero->GetMana();
        s.rage = hero->GetRage();
        s.firstSet = hero->IsFirstWeaponSet();
        s.wornEquipped = worn->equipped;
        s.triedEquipped = tried->equipped;
        s.gunEquipped = gun->equipped;
        s.slot0 = hero->GetEquipment(EQUIP_SLOT_WEAPON1);
        return s;
    };
    const Snapshot before = take();
    A2Array<int32_t> sheet;
    hero->ComputeStatValues(sheet, 1);
    hero->ComputeStatValuesWithItem(sheet, tried, EQUIP_SLOT_WEAPON1);
    EXPECT_EQ(sheet.GetCount(), 17);
    // The second weapon slot is empty here, so the gun must be gone again afterwards.
    hero->ComputeStatValuesWithItem(sheet, gun, EQUIP_SLOT_WEAPON2);
    // Tries on the very item already worn in that slot. Clearing its equipped mark as if it were a
    // mere trial would show up in the snapshot.
    hero->ComputeStatValuesWithItem(sheet, worn, EQUIP_SLOT_WEAPON1);
    // An item with no slot to go to must still yield a full sheet of 17 entries.
    hero->ComputeStatValuesWithItem(sheet, gun, EQUIP_SLOT_NONE);
    EXPECT_EQ(sheet.GetCount(), 17);
    const Snapshot after = take();
    // Compares bytes, so a difference in the last bit fails. It goes field by field because
    // padding between the snapshot's members has no defined content.
    EXPECT_EQ(std::memcmp(&before.health, &after.health, sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&before.mana, &after.mana, sizeof(float)), 0);
    EXPECT_EQ(before.rage, after.rage);
    EXPECT_EQ(before.firstSet, after.firstSet);
    EXPECT_EQ(before.wornEquipped, after.wornEquipped);
    EXPECT_EQ(before.triedEquipped, after.triedEquipped);
    EXPECT_EQ(before.gunEquipped, after.gunEquipped);
    EXPECT_EQ(before.slot0, after.slot0);
    // The snapshot covers the first weapon slot, so the second one is checked here by itself.
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON2), nullptr);
}
} // namespace
