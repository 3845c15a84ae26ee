// The hero class itself: the level start, the name, hostility between teams,
// the equipment queries, the spell_level rule and the skill action levels.
#include "units/hero/CHero.h"

#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "items/CArtifact.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives each test a new battle with one player. own is declared after battle because its
// initialiser calls it.
class HeroClassTest : public ::testing::Test
{
protected:
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
};

TEST_F(HeroClassTest, InitFillsThePoolsAndLearnsHeldSpells)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    C2Skill* skill = battle.AddSkill(u"hero_class_skill");
    skill->powerups.Add(static_cast<EPowerupType>(2));
    C2Spell* spell = battle.Learn(hero, skill);
    ASSERT_NE(spell, nullptr);
    spell->learned = false;
    // Init has to wipe something for the check to mean anything, so one slot on a page other than
    // the first is filled beforehand. The learned mark above is cleared for the same reason.
    hero->m_SkillBarPages[1].m_Slots[3] = SHeroAction{ACTION_SLOT_SKILL, 7};
    EXPECT_FLOAT_EQ(hero->GetMana(), 0.0f);
    hero->Init();
    EXPECT_FLOAT_EQ(hero->GetMana(), 100.0f);
    EXPECT_FLOAT_EQ(hero->GetHealth(), 150.0f);
    EXPECT_EQ(hero->GetSkillBarPage(), 0);
    EXPECT_TRUE(hero->IsFirstWeaponSet());
    // Every slot on every page has to be back at the plain attack, including the one filled above.
    for (int32_t page = 0; page < CHero::kSkillBarPageCount; ++page)
        for (const SHeroAction& slot : hero->GetSkillBarPageRecord(page).m_Slots)
            EXPECT_EQ(slot, (SHeroAction{ACTION_SLOT_ATTACK, 0}));
    // Init marks a spell the hero already holds as learned and unlocks the powerup its skill
    // lists.
    EXPECT_TRUE(spell->learned);
    EXPECT_TRUE(spell->GetPowerups().Contains(static_cast<EPowerupType>(2)));
}

TEST_F(HeroClassTest, NameAndHostility)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    CTestHero* companion = AddTestHero(battle, own, D3DXVECTOR3(30, 0, 0), true);
    C2String name;
    hero->GetDisplayName(name);
    const std::u16string text(name.GetBuffer());
    // Guards the substr below: for a shorter name the unsigned size() - 12 would wrap round to a
    // huge position and substr would throw. The 12 characters include the leading blank, so the
    // name is checked by its ending and may have more in front.
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text.substr(text.size() - 12), u" Zad Kelmoth");
    C2String companionName;
    companion->GetDisplayName(companionName);
    EXPECT_EQ(std::u16string(companionName.GetBuffer()).find(u"Zad Kelmoth"), std::u16string::npos);

    // Friends by their player, enemies by their teams.
    CTestHero* other = AddTestHero(battle, own, D3DXVECTOR3(60, 0, 0));
    CSoldier* soldier = battle.AddMelee(own, D3DXVECTOR3(90, 0, 0));
    EXPECT_FALSE(hero->IsEnemy(other));
    // Only one side changes its team, yet both directions must then report an enemy, although the
    // two heroes still share a player.
    other->SetTeam(2);
    EXPECT_TRUE(hero->IsEnemy(other));
    EXPECT_TRUE(other->IsEnemy(hero));
    EXPECT_FALSE(hero->IsEnemy(soldier));
    EXPECT_FALSE(hero->IsEnemy(nullptr));
}

TEST_F(HeroClassTest, EquipmentQueriesAndSpellLevelRule)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    CArtifact ring(HashName(u"ring_of_test"));
    CArtifact loose(HashName(u"loose_item"));
    hero->SetEquipment(EQUIP_SLOT_RING2, &ring);
    EXPECT_TRUE(hero->IsItemEquipped(&ring));
    EXPECT_FALSE(hero->IsItemEquipped(&loose));
    EXPECT_FALSE(hero->IsItemEquipped(nullptr));
    EXPECT_TRUE(hero->IsEquipSlotFilled(EQUIP_SLOT_RING2));
    EXPECT_FALSE(hero->IsEquipSlotFilled(EQUIP_SLOT_RING1));
    // EQUIP_SLOT_NONE is no real slot, so the query has to answer false for it.
    EXPECT_FALSE(hero->IsEquipSlotFilled(EQUIP_SLOT_NONE));
    EXPECT_EQ(hero->FindEquippedItemByType(HashName(u"ring_of_test")), &ring);
    EXPECT_TRUE(hero->IsItemTypeEquipped(C2String(u"ring_of_test")));
    EXPECT_EQ(hero->FindEquippedItemByName(C2String(u"loose_item")), nullptr);
    // The ring is a local of this test and ends before the battle does. Taking it out of the slot
    // keeps the hero from holding a dangling pointer during teardown.
    hero->SetEquipment(EQUIP_SLOT_RING2, nullptr);

    C2Skill* held = battle.AddSkill(u"held_skill");
    battle.Learn(hero, held);
    A2Array<SCondition> conditions;
    conditions.Add(SCondition{CONDITION_TYPE_SKILL, static_cast<int32_t>(held->id)});
    EXPECT_TRUE(hero->IsPropertyApplicable(PROPERTY_SPELL_LEVEL, conditions));
    // Every skill condition has to be met: the held skill alone passes, and adding one that is not
    // held turns the answer to false. The mana property is not bound by these conditions and still
    // applies.
    conditions.Add(SCondition{CONDITION_TYPE_SKILL, static_cast<int32_t>(HashName(u"not_held"))});
    EXPECT_FALSE(hero->IsPropertyApplicable(PROPERTY_SPELL_LEVEL, conditions));
    EXPECT_TRUE(hero->IsPropertyApplicable(PROPERTY_MANA, conditions));
}

// Three levels are shared out among the unlocked actions, the earlier ones first. One unlocked
// action gets 3, two get 2 and 1 in order, three get 1 each, and with none unlocked all stay 0. A
// locked action gets 0 and is skipped: {true, false, true} gives 2, 0, 1.
TEST_F(HeroClassTest, DefaultSkillActionLevels)
{
    struct Case
    {
        bool unlocked[3];
        int32_t levels[3];
    };
    const Case cases[] = {
        {{false, false, false}, {0, 0, 0}}, {{true, false, false}, {3, 0, 0}}, {{false, true, true}, {0, 2, 1}},
        {{true, false, true}, {2, 0, 1}},   {{true, true, true}, {1, 1, 1}},
    };
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    C2Skill* skill = battle.AddSkill(u"levels_skill");
    // Added in the order 1, 2, 3, so that action i stands for powerup type i + 1, as the loop
    // below assumes.
    for (int32_t type = 1; type <= 3; ++type)
        skill->powerups.Add(static_cast<EPowerupType>(type));
    C2Spell* spell = battle.Learn(hero, skill);
    ASSERT_NE(spell, nullptr);
    spell->learned = true;
    for (const Case& c : cases)
    {
        // Writes all three flags in both directions, so nothing unlocked for one row carries over
        // into the next.
        for (int32_t i = 0; i < 3; ++i)
            spell->SetPowerup(static_cast<EPowerupType>(i + 1), c.unlocked[i]);
        A2Array<int32_t> levels;
        hero->GetSkillActionLevels(levels, static_cast<int32_t>(skill->id));
        ASSERT_EQ(levels.GetCount(), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(hero->IsSkillActionUnlocked(static_cast<int32_t>(skill->id), i), c.unlocked[i]);
            EXPECT_EQ(levels[i], c.levels[i]) << "action " << i;
        }
    }
    // The last row left all three powerups unlocked, so only the missing learned mark can make the
    // answer false.
    spell->learned = false;
    EXPECT_FALSE(hero->IsSkillActionUnlocked(static_cast<int32_t>(skill->id), 0)) << "not learned";
}
} // namespace
