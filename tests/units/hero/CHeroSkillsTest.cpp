// The hero's skills by the class's tree: the learning rules, learning and
// forgetting with their points, slots and messages, the reset, the mastery
// modifiers, and the powerups with their action levels.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Class "kelmoth": strike (melee), shoot (ranged), late (magic, level 5), needy
// (magic, needs late), slash (melee, max 3), aura (aura); two melee feats at 3 and 6.
const char* const kSkillsTestTree = "kelmoth.rowcount=3\n"
                                    "kelmoth.row[1].levelreq=5\n"
                                    "kelmoth.row[2].maxlevel=3\n"
                                    "kelmoth.skillcount=6\n"
                                    "kelmoth.skill[0].name=strike\n"
                                    "kelmoth.skill[0].category=melee\n"
                                    "kelmoth.skill[1].name=shoot\n"
                                    "kelmoth.skill[1].category=ranged\n"
                                    "kelmoth.skill[2].name=late\n"
                                    "kelmoth.skill[2].category=magic\n"
                                    "kelmoth.skill[2].row=1\n"
                                    "kelmoth.skill[3].name=needy\n"
                                    "kelmoth.skill[3].requiredskills=late\n"
                                    "kelmoth.skill[4].name=slash\n"
                                    "kelmoth.skill[4].category=melee\n"
                                    "kelmoth.skill[4].row=2\n"
                                    "kelmoth.skill[5].name=aura\n"
                                    "kelmoth.skill[5].category=aura\n"
                                    "kelmoth.masteryfeatcount=2\n"
                                    "kelmoth.masteryfeat[0].masterycategory=melee\n"
                                    "kelmoth.masteryfeat[0].masterygrouplevel=3\n"
                                    "kelmoth.masteryfeat[0].modifiercount=1\n"
                                    "kelmoth.masteryfeat[0].modifier[0].type=bonus_percent\n"
                                    "kelmoth.masteryfeat[0].modifier[0].property=damage\n"
                                    "kelmoth.masteryfeat[0].modifier[0].value=15\n"
                                    "kelmoth.masteryfeat[1].masterycategory=melee\n"
                                    "kelmoth.masteryfeat[1].masterygrouplevel=6\n"
                                    "kelmoth.masteryfeat[1].modifiercount=1\n"
                                    "kelmoth.masteryfeat[1].modifier[0].type=bonus_percent\n"
                                    "kelmoth.masteryfeat[1].modifier[0].property=damage\n"
                                    "kelmoth.masteryfeat[1].modifier[0].value=5\n";

// Takes over the test hero's constructors and makes three protected members public, so that the
// tests can read and set them.
class CSkillsHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CHero::m_ExtraSkillSlots;
    using CHero::m_SkillActionLevels;
    using CHero::m_SkillBarPage;
};

// A level 10 hero with 10 points, standing in a battle whose skill tree is the text above. Its
// skills are made in code: some are in the tree, while others, such as loose, costly and the
// masteries, are deliberately outside it. Tests put a skill at a rank with SetLearned and then
// call the hero's own methods.
class HeroSkills : public ::testing::Test
{
protected:
    HeroSkills()
    {
        // The file has to be written before Load, which reads the tree from it.
        folder.WriteFile("skilltree.cfg", kSkillsTestTree);
        auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        player = battle.AddPlayer();
        // Fixes the id that the hero gets on the next lines. The message test expects this id byte
        // by byte, so no other soldier may be made in between.
        CIDHolder::IdCounters().Set(EID_SOLDIER, 0x0123);
        hero = new CSkillsHero(battle);
        battle.PlaceHero(hero, player, D3DXVECTOR3(0, 0, 0));
        // Must match the class name used in the tree text, since the hero's tree is found by its
        // class.
        hero->herocaste = HERO_CLASS_KELMOTH;
        hero->m_Level = 10;
        hero->m_SkillPoints = 10;
        // The hero gets a spell for each of these names, but no rank yet: the tests count on the
        // skills being unlearned until they say otherwise.
        for (const char16_t* name : {u"strike", u"shoot", u"late", u"needy", u"slash", u"aura", u"loose", u"costly",
                                     u"edge", u"edge2", u"shot", u"passive", u"buff"})
            Make(name);
        Skill(u"strike")->category = SKILL_CATEGORY_MELEE;
        Skill(u"slash")->category = SKILL_CATEGORY_MELEE;
        Skill(u"shoot")->category = SKILL_CATEGORY_RANGED;
        // Shot is not in the tree, so its category can come only from the skill itself.
        Skill(u"shot")->category = SKILL_CATEGORY_RANGED;
        Skill(u"aura")->category = SKILL_CATEGORY_AURA;
        Skill(u"aura")->learnCost = 2;
        Skill(u"buff")->category = SKILL_CATEGORY_BUFF;
        Skill(u"passive")->activationType = ACTIVATION_PASSIVE;
        Skill(u"costly")->learnCost = 3;
        // Edge and edge2 are masteries of strike. Edge keeps the default tier, which the rules
        // below treat as tier 0; edge2 is moved to tier 1.
        Skill(u"edge")->masteryOfId = Id(u"strike");
        Skill(u"edge2")->masteryOfId = Id(u"strike");
        Skill(u"edge2")->masteryTier = 1;
        // Made as a skill but never given to the hero, so Spell returns null for it.
        Skill(u"absent");
    }
    // The constants are global and would carry a switch left on into the next test, so both are
    // turned off here. The control is cut off from the network because network, declared last, is
    // destroyed before the battle that still knows the control.
    ~HeroSkills() override
    {
        C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 0);
        C2ConstArray::SetInt(ConstId::MAGIC_TEST_ON, 0);
        if (control != nullptr)
            control->SetNetwork(nullptr);
    }

    // The hash is unsigned while the hero's methods take signed ids; converting in one place keeps
    // the two forms equal.
    static int32_t Id(const char16_t* name) { return static_cast<int32_t>(HashName(name)); }
    // Makes the skill on first use and returns the same one afterwards, so a change made through
    // one call is seen by the next.
    C2Skill* Skill(const char16_t* name)
    {
        if (!skills.Contains(Id(name)))
            skills.Set(Id(name), battle.AddSkill(name));
        return skills.Get(Id(name));
    }
    C2Spell* Make(const char16_t* name) { return battle.Learn(hero, Skill(name)); }
    C2Spell* Spell(const char16_t* name) { return hero->FindSpell(Id(name)); }
    // Puts a skill at a raw level without points, rules or messages. Raw levels count from 0: raw
    // 0 is rank 1, raw 4 is rank 5, and -1 means not learned. The hero must have the spell, as the
    // pointer is not checked.
    void SetLearned(const char16_t* name, int32_t raw)
    {
        C2Spell* spell = Spell(name);
        spell->learned = raw >= 0;
        spell->level = raw < 0 ? 0 : raw;
    }
    // This machine becomes a client whose realm master is another user.
    void BecomeClient()
    {
        control = new CClientGameControl();
        // The own id and the realm master's must differ, or this machine would be the host itself.
        control->SetOwnUserId(3);
        control->SetRealmMasterId(2);
        control->SetNetwork(&network);
        battle.Core()->SetGameControl(control);
    }
    // Returns the inner messages sent since the last call. Blocks that do not read as a
    // client-to-realm envelope are left out, and the log is emptied, so a test sees only the
    // effect of its latest step.
    std::vector<std::vector<uint8_t>> SentInner()
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& send : network.CallsOf("Send"))
        {
            SGCM_ClientToRealm envelope;
            // The bytes are copied, so the result stays valid once the log is cleared below.
            if (ReadClientToRealm(send.block.data(), static_cast<uint32_t>(send.block.size()), envelope))
                out.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
        }
        network.calls.clear();
        return out;
    }

    TempFolder folder;
    CBattleFixture battle;
    CPlayer* player = nullptr;
    CSkillsHero* hero = nullptr;
    A2Map<int32_t, C2Skill*> skills;
    CClientGameControl* control = nullptr;
    CRecordingNetwork network;
};

TEST_F(HeroSkills, CanLearnSkillFollowsMasteryTreeLevelAndPointRules)
{
    // For a mastery, strikeRaw decides: tier 0 opens at raw 4, which is rank 5, and tier 1 at raw
    // 9, which is rank 10. For the others, ownRaw is the level already reached and the question is
    // whether one more rank may follow.
    struct Case
    {
        const char16_t* skill;
        int32_t strikeRaw; // the base of the masteries
        int32_t ownRaw;    // -1: not learned
        int32_t heroLevel;
        int32_t points;
        bool cheat;
        bool expected;
    };
    const Case cases[] = {
        {u"edge", 3, -1, 10, 10, false, false},  // tier 0 needs raw 4
        {u"edge", 4, -1, 10, 10, false, true},
        {u"edge", 4, 0, 10, 10, false, false},   // a mastery has one rank
        {u"edge2", 8, -1, 10, 10, false, false}, // tier 1 needs raw 9
        {u"edge2", 9, -1, 10, 10, false, true},
        {u"edge", 0, -1, 10, 10, true, true},    // the cheat lifts the level rule
        {u"edge", 0, 0, 10, 10, true, false},    // but not the single rank
        {u"loose", 0, 3, 1, 10, false, true},    // outside the tree: five ranks from level 1
        {u"loose", 0, 4, 1, 10, false, false},
        {u"needy", 0, -1, 10, 10, false, false}, // late is not learned
        {u"late", 0, 1, 6, 10, false, false},    // level 5 + rank 2 needs 7
        {u"late", 0, 1, 7, 10, false, true},
        {u"costly", 0, -1, 10, 2, false, false}, // 2 points for a cost of 3
        {u"absent", 0, -1, 10, 10, false, false}, // no spell
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        SetLearned(u"strike", c.strikeRaw);
        // Absent has no spell, and SetLearned would follow a null pointer.
        if (Spell(c.skill) != nullptr)
            SetLearned(c.skill, c.ownRaw);
        hero->m_Level = c.heroLevel;
        hero->m_SkillPoints = c.points;
        // Written in each row, also when off, so that the cheat of one row does not reach the
        // next.
        C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, c.cheat ? 1 : 0);
        EXPECT_EQ(hero->CanLearnSkill(Id(c.skill)), c.expected);
    }
    // The counterpart of the needy row: with late at rank 1 the requirement is met and nothing
    // else stands in the way.
    SetLearned(u"late", 0);
    hero->m_Level = 10;
    EXPECT_TRUE(hero->CanLearnSkill(Id(u"needy")));
}

TEST_F(HeroSkills, AClientSendsEachChangeByteByByteAndAHostOrAFreeChangeNothing)
{
    const uint32_t skillId = HashName(u"loose");
    const auto idByte = [&](int shift) { return static_cast<uint8_t>((skillId >> shift) & 0xFF); };
    // The expected message. Bytes 8 to 11 are the hero's id 0x0123, lowest byte first, then come
    // four bytes of change and four of the skill id. A change of -1 is 0xFF in all four bytes, so
    // one repeated value is enough for forgetting.
    const auto block = [&](uint8_t delta) {
        return std::vector<uint8_t>{0x4B, 0x02, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0x23, 0x01,
                                    0x00, 0x00, delta, delta, delta, delta, idByte(0), idByte(8), idByte(16), idByte(24)};
    };
    // If the id differed, the byte comparisons below would fail for a reason that has nothing to
    // do with the messages.
    ASSERT_EQ(hero->id, 0x0123u);
    // No game control: a local game is hosted here.
    ASSERT_TRUE(hero->LearnSkill(Id(u"loose"), false));
    // Only now, after the first learn, is there a control; the learn before it ran as on a host
    // and must have left nothing in the log.
    BecomeClient();
    EXPECT_TRUE(SentInner().empty());
    ASSERT_TRUE(hero->ForgetSkill(Id(u"loose"), false));
    std::vector<std::vector<uint8_t>> sent = SentInner();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], block(0xFF));
    ASSERT_TRUE(hero->LearnSkill(Id(u"loose"), false));
    sent = SentInner();
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> learned = block(0x00);
    // A change of +1 is 01 00 00 00, so the block is built with zeros and only its lowest byte is
    // set.
    learned[12] = 0x01;
    EXPECT_EQ(sent[0], learned);
    // With the last argument true the change is free and stays local: the skill is forgotten and
    // learned again, yet no message goes out.
    ASSERT_TRUE(hero->ForgetSkill(Id(u"loose"), true));
    ASSERT_TRUE(hero->LearnSkill(Id(u"loose"), true));
    EXPECT_TRUE(SentInner().empty());
}

TEST_F(HeroSkills, LearningAndForgettingPayAndRefund)
{
    // Costly needs 3 points. With 3 the hero learns it and has 0 left, with 2 it is refused and
    // keeps both, and with the test switch on it learns it with none.
    struct Case
    {
        bool magicTest;
        int32_t points;
        bool learns;
        int32_t pointsAfter;
    };
    for (const Case& c : {Case{false, 3, true, 0}, Case{false, 2, false, 2}, Case{true, 0, true, 0}})
    {
        // Starts each row unlearned, otherwise a later row would ask for a second rank instead of
        // the first.
        SetLearned(u"costly", -1);
        hero->m_SkillPoints = c.points;
        C2ConstArray::SetInt(ConstId::MAGIC_TEST_ON, c.magicTest ? 1 : 0);
        EXPECT_EQ(hero->LearnSkill(Id(u"costly"), false), c.learns);
        EXPECT_EQ(hero->m_SkillPoints, c.pointsAfter);
        EXPECT_EQ(hero->IsSkillLearned(Id(u"costly")), c.learns);
    }
    // The test switch makes learning free, not the rule's point test.
    EXPECT_FALSE(hero->CanLearnSkill(Id(u"costly")));
    // The refund is the full cost, 0 to 3, even though the last row learned the skill for free.
    EXPECT_TRUE(hero->ForgetSkill(Id(u"costly"), false));
    EXPECT_EQ(hero->m_SkillPoints, 3);
    // Nothing is left to forget, so the call must fail, and the raw level reads -1, not 0, which
    // would be rank 1.
    EXPECT_FALSE(hero->ForgetSkill(Id(u"costly"), false));
    EXPECT_EQ(hero->GetSkillLevel(Id(u"costly"), true), -1);
}

TEST_F(HeroSkills, AFirstLearnTakesSlotOneOfASetShowingItsBasicAttackAndForgettingGivesItBack)
{
    const SHeroAction basic{ACTION_SLOT_ATTACK, Id(u"strike")};
    const SHeroAction slashEntry{ACTION_SLOT_SKILL, Id(u"slash")};
    // On page 0, slot 1 shows the basic attack of weapon set 1 and slot 3 that of set 2. Slash is
    // melee, so only slot 1 may change.
    hero->m_SkillBarPages[0].m_Slots[1] = basic;
    hero->m_SkillBarPages[0].m_Slots[3] = SHeroAction{ACTION_SLOT_ATTACK, Id(u"shoot")};
    ASSERT_TRUE(hero->LearnSkill(Id(u"slash"), false));
    EXPECT_EQ(hero->m_SkillBarPages[0].m_Slots[1], slashEntry);
    // A melee skill is not one of weapon set 2's actions.
    EXPECT_EQ(hero->m_SkillBarPages[0].m_Slots[3].m_SkillId, Id(u"shoot"));

    // Puts slash by hand on the second page too, in a slot and among the stored actions, so that
    // forgetting has to clean more than the place that learning filled.
    hero->m_SkillBarPages[1].m_Slots[0] = slashEntry;
    hero->m_SkillBarPages[1].m_StoredActions[4] = SStoredAction{1, slashEntry};
    // The second page is made the current one to show that forgetting works on both pages without
    // switching the one in use.
    hero->m_SkillBarPage = 1;
    ASSERT_TRUE(hero->ForgetSkill(Id(u"slash"), false));
    EXPECT_EQ(hero->m_SkillBarPage, 1);
    EXPECT_EQ(hero->m_SkillBarPages[0].m_Slots[1], basic);
    EXPECT_EQ(hero->m_SkillBarPages[1].m_Slots[0], basic);
    // A stored action is emptied, not replaced by the basic attack, and its slot index returns
    // from 1 to 0.
    EXPECT_EQ(hero->m_SkillBarPages[1].m_StoredActions[4].m_Entry, SHeroAction());
    EXPECT_EQ(hero->m_SkillBarPages[1].m_StoredActions[4].m_SlotIndex, 0);
}

TEST_F(HeroSkills, AResetRefundsEveryRankAndPowerupKeepsAurasAtRankOneAndLearnsTheBasicAttacks)
{
    // Starting from 0, the points afterwards are exactly what the reset gave back.
    hero->m_SkillPoints = 0;
    SetLearned(u"strike", 0);
    SetLearned(u"shoot", 0);
    SetLearned(u"slash", 2);
    Skill(u"slash")->powerups.Add(POWERUP_DAMAGE);
    Spell(u"slash")->SetPowerup(POWERUP_DAMAGE, true);
    // Raw 1 is two ranks at 2 points each. The reset keeps the first and refunds the second, which
    // is why the aura counts for 2 and not 4 in the sum below.
    SetLearned(u"aura", 1);
    hero->ResetSkills();
    // strike 1 + shoot 1 + slash 3 + its powerup 1 + one aura rank 2, less 2 for the basic attacks.
    EXPECT_EQ(hero->m_SkillPoints, 6);
    // Raw 0 is rank 1: the aura stays learned, while slash goes entirely, its powerup included.
    EXPECT_EQ(hero->GetSkillLevel(Id(u"aura"), true), 0);
    EXPECT_FALSE(hero->IsSkillLearned(Id(u"slash")));
    EXPECT_FALSE(hero->IsSkillActionUnlocked(Id(u"slash"), 0));
    EXPECT_EQ(hero->GetSkillLevel(Id(u"strike"), true), 0);
    EXPECT_EQ(hero->GetSkillLevel(Id(u"shoot"), true), 0);
}

TEST_F(HeroSkills, MasteryFeatsFollowTheRanksOfTheirCategory)
{
    // The ranks of strike and slash add up: raw -1 and 1 give 0 + 2 = 2, below the first feat; 1
    // and 1 give 2 + 2 = 4, enough for the one at 3; 2 and 2 give 6, which reaches both, 15 + 5 =
    // 20.
    struct Case
    {
        int32_t strikeRaw;
        int32_t slashRaw;
        float expected; // damage bonus from the feats
    };
    for (const Case& c : {Case{-1, 1, 0.0f}, Case{1, 1, 15.0f}, Case{2, 2, 20.0f}})
    {
        SetLearned(u"strike", c.strikeRaw);
        SetLearned(u"slash", c.slashRaw);
        // Called again on the same hero in each row, so it has to replace its earlier modifiers.
        // If they piled up, the last row would find 15 + 20 = 35.
        hero->ApplyMasteryModifiers();
        auto* modifiers = static_cast<CComponent_Modifier*>(hero->GetComponent(COMPONENT_MODIFIER));
        float sum = 0.0f;
        // With no feat reached the component may not exist at all, and the sum then stays 0.
        if (modifiers != nullptr)
            for (const auto& entry : modifiers->GetModifiers())
            {
                EXPECT_EQ(entry.source.kind, EID_MASTERY_FEAT);
                // Only the two feats of the tree may be sources, so a modifier from elsewhere
                // cannot slip into the sum.
                EXPECT_TRUE(entry.source.id == 65539u || entry.source.id == 65542u);
                sum += entry.value;
            }
        EXPECT_EQ(sum, c.expected);
        // The sum counts ranks, one more than the raw level, so an unlearned skill at -1 adds 0.
        EXPECT_EQ(hero->GetCategorySkillLevelSum(SKILL_CATEGORY_MELEE, true), (c.strikeRaw + 1) + (c.slashRaw + 1));
    }
}

TEST_F(HeroSkills, DefaultActionLevelsAndTheLimitsOfChanges)
{
    C2Skill* skill = Skill(u"slash");
    skill->powerups.Add(POWERUP_DAMAGE);
    skill->powerups.Add(POWERUP_FIRE_DAMAGE);
    skill->powerups.Add(POWERUP_RANGE);
    const EPowerupType types[3] = {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE};
    SetLearned(u"slash", 0);
    struct Case
    {
        std::vector<int32_t> unlocked;
        std::vector<int32_t> levels;
    };
    // The levels of a skill add up to 3. Each unlocked action gets 1 and the first unlocked one
    // takes the rest: with 0 and 2 open that is 2, 0, 1, and with all three open 1, 1, 1.
    const Case cases[] = {{{0}, {3, 0, 0}}, {{0, 2}, {2, 0, 1}}, {{1, 2}, {0, 2, 1}}, {{0, 1, 2}, {1, 1, 1}}};
    for (const Case& c : cases)
    {
        // Powerups stay on the spell between rows, so they are taken off before those of the row
        // are set.
        for (EPowerupType type : types)
            Spell(u"slash")->SetPowerup(type, false);
        for (int32_t action : c.unlocked)
            Spell(u"slash")->SetPowerup(types[action], true);
        A2Array<int32_t> levels;
        hero->GetSkillActionLevels(levels, Id(u"slash"));
        EXPECT_EQ(std::vector<int32_t>(levels.begin(), levels.end()), c.levels);
    }
    // Unlocked 0 and 2: 1 is locked, 0 would pass the sum of 3.
    for (EPowerupType type : types)
        Spell(u"slash")->SetPowerup(type, false);
    // Exactly enough for the two unlocks below at one point each, so none is left for a third.
    hero->m_SkillPoints = 2;
    ASSERT_TRUE(hero->UnlockSkillAction(Id(u"slash"), 0, false));
    ASSERT_TRUE(hero->UnlockSkillAction(Id(u"slash"), 2, false));
    EXPECT_FALSE(hero->CanUnlockSkillAction(Id(u"slash"), 1));
    EXPECT_EQ(hero->m_SkillPoints, 0);
    hero->ChangeSkillActionLevel(Id(u"slash"), 1, 1);
    // The levels are 2, 0, 1 and already add up to 3, so raising action 0 is refused.
    hero->ChangeSkillActionLevel(Id(u"slash"), 0, 1);
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 0), 2);
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 1), 0);
    // 1 - 5 stops at 0 and does not go negative. This also frees one level for the next change.
    hero->ChangeSkillActionLevel(Id(u"slash"), 2, -5);
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 2), 0);
    // 2 + 5 is cut to 3, the most the sum allows now that action 2 stands at 0.
    hero->ChangeSkillActionLevel(Id(u"slash"), 0, 5);
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 0), 3);
    // Drops the changes and returns to the defaults for actions 0 and 2: 2, 0, 1.
    hero->ResetSkillActionLevels(Id(u"slash"));
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 0), 2);
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 2), 1);
}

TEST_F(HeroSkills, LockingAQueuedPowerupRefundsZeroesItAndKeepsTheOtherQueuedOnes)
{
    C2Skill* skill = Skill(u"slash");
    skill->powerups.Add(POWERUP_DAMAGE);
    skill->powerups.Add(POWERUP_FIRE_DAMAGE);
    SetLearned(u"slash", 0);
    Spell(u"slash")->SetPowerup(POWERUP_DAMAGE, true);
    Spell(u"slash")->SetPowerup(POWERUP_FIRE_DAMAGE, true);
    // Slash sits in slot 0, so the queue of that slot is the one that locking its powerup has to
    // clean.
    hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, Id(u"slash")});
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1); // the queue is not paid here
    // A change of 0 goes through the level code without moving a level; the queue is then emptied
    // and filled by hand, so its contents are known.
    hero->ChangeSkillActionLevel(Id(u"slash"), 0, 0);
    hero->m_SlotActions[0].Clear();
    // Powerup 0 stands between two entries of powerup 1, so removing it must close the gap and
    // keep both neighbours.
    for (int32_t powerup : {1, 0, 1})
        hero->m_SlotActions[0].Add(powerup);
    // From 0 the refund of one point can be read off directly.
    hero->m_SkillPoints = 0;
    ASSERT_TRUE(hero->LockSkillAction(Id(u"slash"), 0, false));
    EXPECT_EQ(hero->m_SkillPoints, 1);
    EXPECT_EQ(hero->GetSkillActionLevel(Id(u"slash"), 0), 0);
    ASSERT_EQ(hero->m_SlotActions[0].GetCount(), 2);
    EXPECT_EQ(hero->m_SlotActions[0][0], 1);
    EXPECT_EQ(hero->m_SlotActions[0][1], 1);
    // The powerup is locked already, so a second try must fail and cannot refund again.
    EXPECT_FALSE(hero->LockSkillAction(Id(u"slash"), 0, false));
}

TEST_F(HeroSkills, CollectedActionsLeaveOutOtherSetsAurasBuffsPassiveAndUnlearnedSkills)
{
    for (const char16_t* name : {u"strike", u"shot", u"aura", u"buff", u"passive", u"loose"})
        SetLearned(name, 0);
    // This marks strike as a basic attack, so it is collected as an attack entry, while loose
    // comes out as a skill entry.
    Skill(u"strike")->useAsAttack = true;
    A2Array<SHeroAction> out;
    // Compared as sets: the order is the caster's.
    const auto byId = [](const SHeroAction& a, const SHeroAction& b) { return a.m_SkillId < b.m_SkillId; };
    // Weapon set 1 takes strike, which is melee, and loose, which has no category and so fits both
    // sets. Shot belongs to set 2; the aura, the buff and the passive skill belong in neither
    // list.
    hero->CollectSkillActions(out, 1);
    std::vector<SHeroAction> got(out.begin(), out.end());
    std::vector<SHeroAction> first{{ACTION_SLOT_ATTACK, Id(u"strike")}, {ACTION_SLOT_SKILL, Id(u"loose")}};
    std::sort(got.begin(), got.end(), byId);
    std::sort(first.begin(), first.end(), byId);
    EXPECT_EQ(got, first);
    // The same array is passed again without clearing it, so the call must empty it first or the
    // entries of set 1 would show up here.
    hero->CollectSkillActions(out, 2);
    got.assign(out.begin(), out.end());
    std::vector<SHeroAction> expected{{ACTION_SLOT_SKILL, Id(u"shot")}, {ACTION_SLOT_SKILL, Id(u"loose")}};
    std::sort(got.begin(), got.end(), byId);
    std::sort(expected.begin(), expected.end(), byId);
    EXPECT_EQ(got, expected);
}

TEST_F(HeroSkills, TheSkillWeaponSetComesFromTheTreeCategory)
{
    // Melee gives set 1 and ranged set 2. Aura is in the tree but tied to no weapon, and loose is
    // not in the tree; both give 0.
    EXPECT_EQ(hero->GetSkillWeaponSet(Id(u"strike")), 1);
    EXPECT_EQ(hero->GetSkillWeaponSet(Id(u"shoot")), 2);
    EXPECT_EQ(hero->GetSkillWeaponSet(Id(u"aura")), 0);
    EXPECT_EQ(hero->GetSkillWeaponSet(Id(u"loose")), 0);
    EXPECT_EQ(hero->GetBasicAttackSkill(1), static_cast<uint32_t>(Id(u"strike")));
    EXPECT_EQ(hero->GetBasicAttackSkill(2), static_cast<uint32_t>(Id(u"shoot")));
}
} // namespace
