// The hero's derived values from its attributes, level, items and modifiers,
// in the rounding order of each formula; the guards of the divisions.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

namespace
{
// A new battle for each test, so modifiers and profile data set in one test do not reach another.
// The player is declared after the battle that creates it.
class HeroValuesTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
};

TEST_F(HeroValuesTest, PoolsAndChancesFromAttributesAndLevel)
{
    struct Case
    {
        const char* name;
        bool companion;
        int32_t level;
        int32_t body;
        int32_t soldierDefense;
        int32_t health, mana, rage, defense, dodge, crit;
    };
    // The health rows fit 5 points for each body point away from 10 and a fixed gain a level: 150
    // + 29 x 5 = 295 for the hero at level 30, 130 + 24 x 20 = 610 for the companion at level 25.
    // Body 8 costs 2 x 2 = 4 defense, so 10 becomes 6, while 0 stays at 0 instead of falling to
    // -4.
    const Case cases[] = {
        {"all 10, level 1", false, 1, 10, 0, 150, 100, 30, 0, 0, 5},
        {"companion", true, 1, 10, 0, 130, 100, 30, 0, 0, 5},
        {"level 30", false, 30, 10, 0, 295, 100, 30, 0, 0, 5},
        {"companion level 25", true, 25, 10, 0, 610, 100, 30, 0, 0, 5},
        {"body 8, defense 10", false, 1, 8, 10, 140, 100, 30, 6, 0, 5},
        {"body 8, no defense: never below 0", false, 1, 8, 0, 140, 100, 30, 0, 0, 5},
    };
    for (const Case& c : cases)
    {
        // A new hero for each case, since level, body and defense are written straight into its
        // fields.
        CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(100, 100, 0), c.companion);
        hero->m_Level = c.level;
        hero->body = c.body;
        hero->GetOwnSoldierProperties().defense = c.soldierDefense;
        EXPECT_EQ(hero->GetMaxHealth(false), c.health) << c.name;
        EXPECT_EQ(hero->GetMaxMana(), c.mana) << c.name;
        EXPECT_EQ(hero->GetMaxRage(), c.rage) << c.name;
        EXPECT_EQ(hero->GetDefense(), c.defense) << c.name;
        EXPECT_EQ(hero->GetDodgeChance(), c.dodge) << c.name;
        EXPECT_EQ(hero->GetCritChance(), c.crit) << c.name;
        EXPECT_FLOAT_EQ(hero->GetCriticalDamageMultiplier(), 2.0f) << c.name;
        EXPECT_EQ(hero->GetGoldFindChance(), 0) << c.name;
    }
}

TEST_F(HeroValuesTest, AttributesRoundAfterEachModifier)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    hero->body = 11;
    // 11 x 1.05 = 11.55 -> 12, then 12 x 1.05 = 12.6 -> 13 (once at the end would give 12.13 -> 12).
    AddHeroModifier(hero, PROPERTY_BODY, MODIFIER_PRIORITY_BONUS_PERCENT, 5.0f);
    AddHeroModifier(hero, PROPERTY_ATTRIBUTE_BONUS, MODIFIER_PRIORITY_BONUS_PERCENT, 5.0f);
    EXPECT_EQ(hero->GetBody(true), 11);
    EXPECT_EQ(hero->GetBody(false), 13);
    // Health is built on the modified body even with true, which makes GetBody return the plain
    // 11: 150 + 3 x 5 = 165 comes from 13, whereas 11 would give 155.
    EXPECT_EQ(hero->GetMaxHealth(true), 165);
    // attribute_bonus raises the luck as well: 10 x 1.05 = 10.5 -> 11, 13 x 1.05 = 13.65 -> 14.
    EXPECT_FLOAT_EQ(hero->GetCriticalDamageMultiplier(), 2.01f);
    // With luck 14 after rounding the multiplier is 2 + 4 x 0.01 = 2.04, so a missing rounding
    // (13.65) would show.
    hero->luck = 13;
    EXPECT_FLOAT_EQ(hero->GetCriticalDamageMultiplier(), 2.04f);
}

TEST_F(HeroValuesTest, ItemFindByDifficultyAndHardcore)
{
    auto* profile = new CCharacterProfile();
    auto* state = new C2GameStateData();
    profile->SetGameState(state);
    // The hero's item find reads the difficulty through the core's profile, so the profile with
    // its game state is in place before the first query.
    battle.Core()->SetProfile(profile);
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    struct Case
    {
        int32_t difficulty;
        bool hardcore;
        int32_t chance;
    };
    // Hardcore adds 200 on top of the 150 of difficulty 3. Difficulty 1 gives a negative chance,
    // which is not cut off at 0, and the value 7 gives 0.
    const Case cases[] = {{2, false, 0}, {3, false, 150}, {3, true, 350}, {1, false, -10}, {7, false, 0}};
    for (const Case& c : cases)
    {
        // The same state object is changed in place, so the chance has to be worked out at each
        // call and not remembered by the hero.
        state->difficulty = c.difficulty;
        state->hardcore = c.hardcore;
        EXPECT_EQ(hero->GetItemFindChance(true), c.chance) << c.difficulty << " " << c.hardcore;
        // With false the share of the difficulty is left out, so the result is 0 in all five
        // cases.
        EXPECT_EQ(hero->GetItemFindChance(false), 0);
    }
}

TEST_F(HeroValuesTest, MarksmanBonusFromItsRangeOn)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    hero->GetOwnSoldierProperties().rangeddmg = 10;
    hero->GetOwnSoldierProperties().rangeddmgmax = 20;
    AddHeroModifier(hero, PROPERTY_MARKSMAN_DAMAGE_BONUS, MODIFIER_PRIORITY_BASE_FIX, 50.0f);
    // The two targets stand one unit apart on either side of the limit: 149 gets no bonus, while
    // 150 already does, so the limit itself counts as in range.
    CSoldier* near = battle.AddMelee(nullptr, D3DXVECTOR3(149, 0, 0));
    CSoldier* far = battle.AddMelee(nullptr, D3DXVECTOR3(150, 0, 0));
    struct Case
    {
        CSoldier* target;
        int32_t mode;
        int32_t minimum, maximum;
    };
    // The bonus of 50 percent turns 10 and 20 into 15 and 30. A null target is allowed and gives
    // the plain range, and mode 1 takes nothing from the ranged values, even for the far target.
    const Case cases[] = {{near, 2, 10, 20}, {far, 2, 15, 30}, {far, 1, 0, 0}, {nullptr, 2, 10, 20}};
    for (const Case& c : cases)
    {
        // Starting from -1 shows that the call writes both values, also where the expected result
        // is 0.
        int32_t minimum = -1;
        int32_t maximum = -1;
        hero->GetDamageRange(minimum, maximum, c.target, c.mode);
        EXPECT_EQ(minimum, c.minimum) << "mode " << c.mode;
        EXPECT_EQ(maximum, c.maximum) << "mode " << c.mode;
    }
}

TEST_F(HeroValuesTest, AttackRateStaysInItsBounds)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    // The rate is held between 0.7 and 2.5, and a value in between passes unchanged.
    const float rates[][2] = {{3.0f, 2.5f}, {0.2f, 0.7f}, {1.5f, 1.5f}};
    for (const auto& rate : rates)
    {
        hero->GetOwnSoldierProperties().attackrate = rate[0];
        EXPECT_FLOAT_EQ(hero->GetAttackRate(), rate[1]) << rate[0];
    }
}

// Full resistance counts for physical, ice and fire damage, elemental resistance for ice and fire
// on top: 40 against physical, 40 + 10 = 50 against ice and fire, and 0 against arcane, which gets
// neither.
TEST_F(HeroValuesTest, ResistancesAndDivisionGuards)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    AddHeroModifier(hero, PROPERTY_FULL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 40.0f);
    AddHeroModifier(hero, PROPERTY_ELEMENTAL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 10.0f);
    struct Case
    {
        EDamageType type;
        int32_t attack;
        int32_t expected;
    };
    // Against an attack the result is 100 - trunc(attack / (r + attack) x 100). Without an attack,
    // or when r + attack is 0 or negative as in 40 - 50 = -10, the plain resistance is returned
    // and nothing is divided.
    const Case cases[] = {
        {DAMAGE_TYPE_ARCANE, 0, 0},     {DAMAGE_TYPE_ARCANE, 50, 0},  {DAMAGE_TYPE_PHYSICAL, 0, 40},
        {DAMAGE_TYPE_ICE, 0, 50},       {DAMAGE_TYPE_FIRE, 50, 50},   // 100 - trunc(50 / 100 x 100)
        {DAMAGE_TYPE_PHYSICAL, -40, 40}, // r + attack = 0: as without an attack
        {DAMAGE_TYPE_PHYSICAL, -50, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hero->GetResistanceAgainst(c.type, c.attack), c.expected) << c.type << " against " << c.attack;

    struct DodgeCase
    {
        int32_t luck;
        int32_t attack;
        int32_t chance;
    };
    // The rows fit 95 - trunc(attack / (luck - 10 + attack) x 100), not below 0: luck 30 against
    // 20 gives 95 - 50 = 45, and luck 110 against 1 gives 95 - 0 = 95. Luck 10 against 0 would
    // divide by 0 and yields 0.
    const DodgeCase dodges[] = {{10, 0, 0}, {10, 100, 0}, {30, 20, 45}, {5, 3, 0}, {110, 1, 95}};
    for (const DodgeCase& c : dodges)
    {
        hero->luck = c.luck;
        EXPECT_EQ(hero->GetDodgeChanceAgainst(c.attack), c.chance) << "luck " << c.luck << " attack " << c.attack;
    }
}
} // namespace
