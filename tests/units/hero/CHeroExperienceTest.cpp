// Experience and levels on the host, the messages that tell the other
// machines, the attribute reset; mana and rage, the regeneration and decay
// ticks of the frame; the weapon-set request.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "skills/C2Skill.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Drives a test hero through experience gains, an attribute reset, mana and rage changes, frame
// updates and weapon-set requests. The tests write the hero's fields directly, run an operation,
// then read the getters and the messages sent. The host's messages are taken from the battle,
// while the client's request is caught by a recording network and unpacked from its envelope.
// Expected messages are spelled out as bytes, low byte first, so a changed field order or width
// fails.
std::vector<uint8_t> HeroTestBytes(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> out;
    for (int b : bytes)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

class HeroExperienceTest : public ::testing::Test
{
protected:
    // The clock source is global and points into this fixture. The destructor body runs before the
    // members are destroyed, so the pointer is cleared while the clock still exists.
    HeroExperienceTest() { platform::SetClockSource(&clock); }
    ~HeroExperienceTest() override { platform::SetClockSource(nullptr); }

    platform::SteppedClock clock{5000 * 1000};
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
};

// Each case in a battle of its own: the realm is made once per battle.
TEST(HeroExperienceOnTheHost, LevelsAndPoints)
{
    struct Case
    {
        const char* name;
        int32_t level, experience, amount;
        bool realm;
        int32_t levelAfter, experienceAfter, abilityPoints, skillPoints;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Each level gained brings 5 ability and 3 skill points, so going from level 1 to 3 gives 10
    // and 6. The threshold is inclusive: 250 reaches level 2, 249 does not. 900000 + 2147000000
    // would pass 2147483647, so the sum is held there and still grants the one level left. A loss
    // takes 300 to 200, under the 250 that level 2 needed, yet the level stays.
    const Case cases[] = {
        {"two levels at once", 1, 0, 1000, true, 3, 1000, 10, 6},
        {"one level", 1, 0, 250, true, 2, 250, 5, 3},
        {"below the next level", 1, 0, 249, true, 1, 249, 0, 0},
        {"level 30 collects, never levels", 30, 960000, 5000, true, 30, 965000, 0, 0},
        {"no realm: nothing changes", 1, 0, 1000, false, 1, 0, 0, 0},
        {"saturates and ends at the cap", 29, 900000, 2147000000, true, 30, kMax, 5, 3},
        {"a negative amount", 2, 300, -100, true, 2, 200, 0, 0},
    };
    for (const Case& c : cases)
    {
        CBattleFixture fixture;
        CTestHero* hero = AddTestHero(fixture, fixture.AddPlayer(), D3DXVECTOR3(0, 0, 0));
        if (c.realm)
            fixture.BecomeRealmMaster({1});
        hero->m_Level = c.level;
        hero->m_Experience = c.experience;
        hero->AddExperience(c.amount);
        EXPECT_EQ(hero->GetLevel(), c.levelAfter) << c.name;
        EXPECT_EQ(hero->GetExperience(), c.experienceAfter) << c.name;
        EXPECT_EQ(hero->GetAbilityPoints(), c.abilityPoints) << c.name;
        EXPECT_EQ(hero->GetSkillPoints(), c.skillPoints) << c.name;
    }
}

TEST_F(HeroExperienceTest, LevelUpAndExperienceMessagesByteByByte)
{
    // The next soldier takes this id. Its two bytes differ, so a swapped byte order would show in
    // the messages.
    CIDHolder::IdCounters().Set(EID_SOLDIER, 0x0102);
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(hero->id, 0x0102u);
    battle.BecomeRealmMaster({1, 2});
    hero->AddExperience(1000);
    // The level-up sets the rage (583, kind 2, flag 1), then announces the levels, then the experience;
    // its floating text goes to every user, as the hero belongs to none of them.
    auto sent = battle.TakeSent();
    const auto text = std::find_if(sent.begin(), sent.end(), [](const auto& block) { return block.Id() == 622; });
    ASSERT_NE(text, sent.end());
    sent.erase(text);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Id(), 583);
    EXPECT_EQ(sent[0].bytes[12], 2);
    EXPECT_EQ(sent[0].bytes[20], 1);
    // 5C 02 is id 604 and 02 01 the hero; the next 2 counts the levels gained, not the new level
    // 3.
    EXPECT_EQ(sent[1].bytes, HeroTestBytes({0x5C, 0x02, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00}));
    // Id 583 again, laid out as sent[0]: the clock's 5000 as 88 13, the hero, kind 3 at offset 12,
    // the float 1000.0 as 00 00 7A 44, and the flag at offset 20, here 0.
    EXPECT_EQ(sent[2].bytes, HeroTestBytes({0x47, 0x02, 0x00, 0x00, 0x88, 0x13, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00,
                                            0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(sent[1].reliable && sent[2].reliable);
    // The level-up rises above the hero in steel blue, twice the size.
    const A2Array<SFloatingText>& texts = battle.Battle()->GetFloatingTexts()->GetTexts();
    ASSERT_EQ(texts.GetCount(), 1);
    EXPECT_EQ(texts[0].Colour, 0xFF4682B4u);
    EXPECT_EQ(texts[0].MotionType, 0);
    EXPECT_FLOAT_EQ(texts[0].Scale, 2.0f);
    // Levelling up fills the pools.
    EXPECT_EQ(hero->GetRage(), hero->GetMaxRage());
    EXPECT_FLOAT_EQ(hero->GetMana(), 100.0f);
    // With 0 a level 3 hero gets its next threshold, 1900, which is why 1000 experience stopped at
    // level 3. At the cap 0 gives 960000, and level 31 gives a value that experience cannot
    // exceed.
    EXPECT_EQ(hero->GetExperienceForLevel(0), 1900);
    hero->m_Level = 30;
    EXPECT_EQ(hero->GetExperienceForLevel(0), 960000);
    EXPECT_EQ(hero->GetExperienceForLevel(31), std::numeric_limits<int32_t>::max());
}

TEST_F(HeroExperienceTest, ResetAbilitiesGivesBackThePoints)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    CSoldierPropertiesMap types{C2String()};
    auto* unit = new CUnitProperties();
    auto* soldier = new CSoldierProperties();
    auto* heroPart = new CHeroProperties();
    types.objects.Set(hero->GetOwnUnitProperties().namehash, new CUnitSoldierHeroProperties(unit, soldier, heroPart, nullptr));
    battle.Entities()->m_SoldierPropertiesMap = &types;
    hero->body = 14;
    hero->willpower = 12;
    hero->ResetAbilities();
    // The map is a local and the battle outlives the test body, so the pointer is taken back
    // first.
    battle.Entities()->m_SoldierPropertiesMap = nullptr;
    // What lies above the stock value of 10 is refunded: 4 from body and 2 from willpower.
    EXPECT_EQ(hero->GetAbilityPoints(), 6);
    EXPECT_EQ(hero->GetBody(true), 10);
    EXPECT_EQ(hero->GetWillpower(true), 10);
}

TEST_F(HeroExperienceTest, ManaAndRageChanges)
{
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    hero->m_Mana = 40.0f;
    // The return value is the change that took effect, not the amount asked for: 40 to the maximum
    // of 100 is 60. A full pool returns 0, and so does a NaN amount.
    EXPECT_FLOAT_EQ(hero->AddMana(1e30f), 60.0f);
    EXPECT_FLOAT_EQ(hero->GetMana(), 100.0f);
    EXPECT_FLOAT_EQ(hero->AddMana(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(hero->AddMana(-1e30f), -100.0f);
    EXPECT_FLOAT_EQ(hero->GetMana(), 0.0f);
    EXPECT_FLOAT_EQ(hero->AddMana(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // 20 rage at a powerup cost of 7, three queued on slot 0: at 10 rage one stays.
    C2Skill* skill = battle.AddSkill(u"rage_skill");
    ASSERT_NE(battle.Learn(hero, skill), nullptr);
    // The slot has to name the skill, because the length of its queue is limited by that skill's
    // cost: 10 / 7 leaves one.
    hero->m_SkillBarPages[0].m_Slots[0] = SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)};
    hero->m_Rage = 20;
    for (int32_t i = 0; i < 3; ++i)
        hero->m_SlotActions[0].Add(i);
    hero->AddRage(-10);
    EXPECT_EQ(hero->GetRage(), 10);
    EXPECT_EQ(hero->m_SlotActions[0].GetCount(), 1);
    hero->AddRage(1000);
    EXPECT_EQ(hero->GetRage(), 30);
    AddHeroModifier(hero, PROPERTY_RAGE_GROWTH_BLOCK, MODIFIER_PRIORITY_BASE_FIX, 1.0f);
    // The block holds back losses as well as gains.
    hero->AddRage(-5);
    EXPECT_EQ(hero->GetRage(), 30) << "growth blocked";
}

TEST_F(HeroExperienceTest, FrameTicks)
{
    // The mode is static and outlives the fixture, so the last line sets it back to 0. Keep the
    // checks in between as EXPECT: a failing ASSERT would return early and leave mode 1 to later
    // tests.
    CMainCore::SetCoreModeForTest(1);
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    hero->ResetHealthToMax();
    hero->SetHealth(100.0f);
    // One regeneration tick per frame, however long: 1 hit point per second for 100 ms.
    hero->Update(250.0f);
    EXPECT_FLOAT_EQ(hero->GetHealth(), 100.1f);

    // Out of battle the rage falls by one a tick, never below rage_base.
    AddHeroModifier(hero, PROPERTY_RAGE_BASE, MODIFIER_PRIORITY_BASE_FIX, 10.0f);
    hero->m_Rage = 12;
    hero->Update(1.0f);
    EXPECT_EQ(hero->GetRage(), 12) << "the first decay tick is 20 s away";
    // Just over the 20000 ms interval, so one tick falls due each time: 12 to 11, then 10, where
    // the base holds it.
    hero->Update(20001.0f);
    EXPECT_EQ(hero->GetRage(), 11);
    hero->Update(20001.0f);
    EXPECT_EQ(hero->GetRage(), 10);
    hero->Update(20001.0f);
    EXPECT_EQ(hero->GetRage(), 10);

    // A higher maximum keeps the mana's share.
    hero->m_Mana = 50.0f;
    // 50 of the old maximum of 100 is one half; the modifier raises the maximum to 150, so 75 is
    // expected.
    hero->m_LastMaxMana = 100;
    AddHeroModifier(hero, PROPERTY_MANA, MODIFIER_PRIORITY_BASE_FIX, 50.0f);
    hero->Update(1.0f);
    EXPECT_FLOAT_EQ(hero->GetMana(), 75.0f);
    hero->m_LastMaxMana = 0;
    hero->m_Mana = 10.0f;
    hero->Update(1.0f);
    EXPECT_FLOAT_EQ(hero->GetMana(), 10.0f) << "no old maximum: the mana stays";
    CMainCore::SetCoreModeForTest(0);
}

TEST_F(HeroExperienceTest, WeaponSwitchRequestByteByByte)
{
    CIDHolder::IdCounters().Set(EID_SOLDIER, 5);
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    CRecordingNetwork network;
    auto* control = new CClientGameControl();
    control->SetOwnUserId(3);
    control->SetRealmMasterId(2);
    control->SetNetwork(&network);
    battle.Core()->SetGameControl(control);
    struct Case
    {
        bool firstSet;
        // The set wanted, the reverse of the one in use: 1 asks for the first set, 0 for the
        // second.
        uint8_t asked;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 0}})
    {
        hero->m_FirstWeaponSet = c.firstSet;
        network.calls.clear();
        hero->RequestWeaponSwitch();
        const auto sends = network.CallsOf("Send");
        ASSERT_EQ(sends.size(), 1u);
        SGCM_ClientToRealm envelope;
        ASSERT_TRUE(ReadClientToRealm(sends[0].block.data(), static_cast<uint32_t>(sends[0].block.size()), envelope));
        const std::vector<uint8_t> inner(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
        // 4B 02 is id 587; the hero's id 5 starts at offset 8 and the set asked for is the single
        // byte at offset 12.
        EXPECT_EQ(inner, HeroTestBytes({0x4B, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, c.asked,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    }
    // The network is a local and is destroyed before the battle, whose core still holds the
    // control.
    control->SetNetwork(nullptr);
}
} // namespace
