// The mouse HUD's skill bar: the rage tanks' targets and their rise, the
// slot and power-up icons, and the power-up clicks with the not-enough-rage
// voice and the same-skill rule.
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/UIIds.h"
#include "ui/windows/mouse/CBattleMainWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A hero that keeps the feedback voices it was asked to play.
class CVoiceHero : public CHero
{
public:
    using CHero::CHero;
    // Records the voice and does not call the base, so a test can compare which voices were asked
    // for and in what order.
    void PlayActionFeedback(int32_t feedbackType) override { voices.push_back(feedbackType); }
    // Keeps presses and drops releases, and reports the slot as handled without calling the base,
    // so no skill is used by a click on a buff slot.
    bool HandleActionSlot(int32_t slot, bool pressed, bool, bool) override
    {
        if (pressed)
            pressedSlots.push_back(slot);
        return true;
    }
    std::vector<int32_t> voices;
    std::vector<int32_t> pressedSlots;
};

// Each test gets a hero with the skill cleave in bar slot 0, slot 1 empty, and a window of id 4 on
// the harness's UI.
class SkillBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The constant is shared by the whole program, so its old value is kept for TearDown. At
        // 10 rage per power-up, 30 rage pays for exactly three.
        savedCost = C2ConstArray::GetInt(ConstId::RAGE_PER_POWERUP);
        C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, 10);
        player = battle.AddPlayer();
        hero = new CVoiceHero(CHeroProperties(), battle.SoldierType(u"TestHero", true));
        battle.PlaceHero(hero, player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // The hero is both the local hero and the controlled soldier. The last test clears the two
        // separately, because different clicks depend on them.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);

        cleave = battle.AddSkill(u"cleave");
        // The order of adding sets the power-up numbers: damage is 0, fire damage 1 and range 2.
        // Slot 0's icons 38, 39 and 40 follow it.
        cleave->powerups.Add(POWERUP_DAMAGE);
        cleave->powerups.Add(POWERUP_FIRE_DAMAGE);
        cleave->powerups.Add(POWERUP_RANGE);
        spell = battle.Learn(hero, cleave);
        spell->learned = true;
        // An entry in the spell's map, even with the value 0, means the power-up is learned. Tests
        // unlearn one by erasing its entry.
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
            spell->powerups.Set(type, 0);
        hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)});

        harness = std::make_unique<UIHarness>();
        // Click builds its keys from this id 4, so the two must stay the same.
        window = new CBattleMainWindow_Win(&harness->UI(), 4);
    }

    void TearDown() override
    {
        // The UI goes first, while the hero and the battle still exist; the battle member is
        // destroyed only after TearDown.
        harness.reset();
        C2Selector::GetInstance()->ClearControlledSoldier();
        C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, savedCost);
    }

    // Sets the rage and checks that the hero kept exactly that amount. A failed ASSERT leaves this
    // helper but not the test that called it.
    void Rage(int32_t value)
    {
        hero->SetRage(value);
        ASSERT_EQ(hero->GetRage(), value);
    }

    // An index with no element also reads as hidden.
    bool Shown(uint32_t index) const
    {
        C2UIElement* element = harness->Element(window, index);
        return element != nullptr && element->IsVisible();
    }

    // Ids and states are 32-bit; the property widens them with their sign.
    uint32_t Property(uint32_t index, uint32_t property) const
    {
        uint64_t value = 0;
        harness->Get(window, index, property, nullptr, nullptr, 0, &value);
        // The cast drops the widened half again: 0x80000001 arrives as 0xFFFFFFFF80000001 and
        // leaves as 0x80000001, so it compares equal to a 32-bit hash.
        return static_cast<uint32_t>(value);
    }

    // The answer -1 stands for a missing or differently typed element. It lies outside the 0 and
    // 0.75 that the tests expect, so it cannot pass for a real overlay.
    float Overlay(uint32_t index) const
    {
        auto* overlay = dynamic_cast<UI_AlphaAnimatedImage*>(harness->Element(window, index));
        return overlay != nullptr ? overlay->GetMaskStart() : -1.0f;
    }

    // Calls the window's handler directly instead of moving a mouse. A left click goes to the
    // adding handler and another type to the removing one.
    void Click(uint32_t index, EUIMsgType type = UIMSG_LEFT_CLICK)
    {
        const uint32_t key = MakeControlKey(4, index);
        if (type == UIMSG_LEFT_CLICK)
            window->OnPowerupClicked(key, type, 0.0f, nullptr, 0);
        else
            window->OnPowerupRightClicked(key, type, 0.0f, nullptr, 0);
    }

    // Recomputes targets and icons with no time passing. Tank movement belongs to
    // UpdatePowerUpCombo, so a test can look at a target before the tank has moved.
    void Refresh() { window->UpdateSkillBar(0.0f); }

    CBattleFixture battle;
    CPlayer* player = nullptr;
    CVoiceHero* hero = nullptr;
    C2Skill* cleave = nullptr;
    C2Spell* spell = nullptr;
    std::unique_ptr<UIHarness> harness;
    CBattleMainWindow_Win* window = nullptr;
    int32_t savedCost = 0;
};
} // namespace

TEST_F(SkillBar, TanksShowTheEntriesAndWhatTheRageStillPaysFor)
{
    Rage(30);
    bool short_ = false;
    ASSERT_TRUE(hero->AddSlotAction(0, 0, short_));
    Refresh();

    // The numbers fit a step of 0.34 for each power-up. One entry fills tank 0 to 0.34, and the 30
    // rage leaves two more to pay for, 0.68. Tank 0 adds both and stops at 1; tanks 1 and 2 have
    // no entry and stay at 0.68.
    const float empty[3] = {1.0f, 0.68f, 0.68f};
    const float fill[3] = {0.34f, 0.0f, 0.0f};
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(window->GetEmptyTankTarget(k), empty[k], 1e-6f) << k;
        EXPECT_NEAR(window->GetFillTarget(k), fill[k], 1e-6f) << k;
        EXPECT_EQ(window->GetEmptyTankTarget(3 + k), 0.0f) << "the empty slot keeps no targets";
    }
    // Element 44 counts the entries of slot 0's power-up 0. Power-up 1 has none, so its counter 45
    // is hidden and does not show a zero.
    EXPECT_TRUE(Shown(44));
    EXPECT_FALSE(Shown(45));
    char16_t count[8] = {};
    harness->Get(window, 44, UIProp::GetText, nullptr, count, 8);
    EXPECT_EQ(std::u16string(count), u"1");

    // 100 ms later the second tank has risen 0.3 of its travel: 6.9 units up from (807, 932).
    window->UpdatePowerUpCombo(100.0f);
    EXPECT_NEAR(window->GetEmptyTankCurrent(1), 0.3f, 1e-6f);
    EXPECT_NEAR(window->GetFillCurrent(0), 0.3f, 1e-6f);
    // A fill whose target is 0 does not move, although the same time has passed for it.
    EXPECT_EQ(window->GetFillCurrent(1), 0.0f);
    const C2Rect& moved = harness->Element(window, 57)->GetLayoutRect();
    EXPECT_EQ(moved.left, 807);
    // 932 less 6.9 is 925.1, kept as the whole number 925.
    EXPECT_EQ(moved.top, 925);
    // Never past the target.
    window->UpdatePowerUpCombo(1000.0f);
    // At 0.3 per 100 ms this step would add 3.0. The exact comparison shows that the value lands
    // on its target.
    EXPECT_EQ(window->GetEmptyTankCurrent(0), 1.0f);
    EXPECT_EQ(window->GetFillCurrent(0), 0.34f);
    // Without rage the applied entry's tank sinks below its fill.
    Rage(0);
    // Targets change only with a refresh, so the lost rage has to be followed by one.
    Refresh();
    EXPECT_EQ(window->GetEmptyTankTarget(0), 0.0f);
    // The entry is still applied, so its fill keeps its target even though no rage is left.
    EXPECT_NEAR(window->GetFillTarget(0), 0.34f, 1e-6f);
    EXPECT_EQ(window->GetEmptyTankTarget(1), 0.0f);
}

TEST_F(SkillBar, PowerupIconsFollowWhatIsLearnedAndAffordable)
{
    struct SCase
    {
        int32_t rage;
        bool rangeLearned;
        uint32_t states[3];
        bool rangeIsNotLearned;
    };
    // State 7 is the greyed icon and 0 the normal one. Want of rage greys all three, while an
    // unlearned power-up greys just its own icon.
    const SCase cases[] = {
        {30, true, {0, 0, 0}, false},
        {0, true, {7, 7, 7}, false},
        {30, false, {0, 0, 7}, true},
    };
    for (const SCase& c : cases)
    {
        Rage(c.rage);
        // The spell is shared by all rows of the table, so each row puts back or takes out the
        // range power-up for itself.
        if (c.rangeLearned)
            spell->powerups.Set(POWERUP_RANGE, 0);
        else
            spell->powerups.Erase(POWERUP_RANGE);
        Refresh();
        for (uint32_t k = 0; k < 3; ++k)
        {
            // Even an unlearned or unaffordable power-up keeps its icon in view.
            EXPECT_TRUE(Shown(38 + k)) << k;
            EXPECT_EQ(Property(38 + k, UIProp::GetState), c.states[k]) << c.rage << " " << k;
        }
        // The icon is found by the hash of the skill's name joined with the power-up's, not by a
        // number.
        EXPECT_EQ(Property(38, UIProp::ShownItem), HashName(u"cleave_damage"));
        EXPECT_EQ(Property(40, UIProp::ShownItem) == HashName(u"not_learned"), c.rangeIsNotLearned);
        // With no entry applied, 30 rage offers three steps of 0.34, held to 1. No rage, or a
        // power-up not learned, gives 0.
        EXPECT_EQ(window->GetEmptyTankTarget(2), c.rangeIsNotLearned || c.rage == 0 ? 0.0f : 1.0f);
    }
}

TEST_F(SkillBar, SlotOverlayShowsCooldownOrWhyTheSpellCannotBeCast)
{
    struct SCase
    {
        float total;
        float left;
        float mana;
        uint32_t state;
        bool overlay;
        float value;
    };
    // The overlay's value is the share of the cooldown already over: 1000 of 4000 ms left gives 1
    // - 0.25 = 0.75.
    const SCase cases[] = {
        {0.0f, 0.0f, 100.0f, 0, false, 0.0f},
        {4000.0f, 1000.0f, 100.0f, 7, true, 0.75f},
        // Ready but for want of mana: greyed under an overlay of 0.
        {0.0f, 0.0f, 0.0f, 7, true, 0.0f},
    };
    // The cost makes the last row fail for mana. Without it, a hero with 0 mana could still cast.
    cleave->manaCosts.Add(10);
    for (const SCase& c : cases)
    {
        // AddMana takes a difference, so the current mana is subtracted to land on the row's
        // value: from 100 to 0 it adds -100.
        hero->AddMana(c.mana - hero->GetMana());
        spell->SetCooldown(c.total, c.left);
        Refresh();
        EXPECT_EQ(Property(34, UIProp::ShownItem), cleave->id);
        EXPECT_EQ(Property(34, UIProp::GetState), c.state) << c.left << " " << c.mana;
        EXPECT_EQ(Shown(36), c.overlay) << c.left << " " << c.mana;
        if (c.overlay)
        {
            EXPECT_NEAR(Overlay(36), c.value, 1e-6f);
        }
    }
}

TEST_F(SkillBar, BuffSlotsHideWithoutASpell)
{
    C2Skill* shout = battle.AddSkill(u"shout");
    // Action slot 2 is drawn by icon 30 and overlay 32. The skill is assigned before the hero has
    // its spell, and that alone must not show the slot.
    hero->AssignSkillSlot(2, static_cast<int32_t>(shout->id), true);
    Refresh();
    EXPECT_FALSE(Shown(30));
    EXPECT_FALSE(Shown(32));
    C2Spell* learned = battle.Learn(hero, shout);
    learned->SetCooldown(2000.0f, 500.0f);
    Refresh();
    EXPECT_TRUE(Shown(30));
    EXPECT_EQ(Property(30, UIProp::ShownItem), shout->id);
    EXPECT_EQ(Property(30, UIProp::GetState), 7u);
    EXPECT_TRUE(Shown(32));
    EXPECT_NEAR(Overlay(32), 0.75f, 1e-6f);
    // Slot 3 has no skill assigned, so its icon 31 stays hidden while its neighbour shows.
    EXPECT_FALSE(Shown(31));
}

TEST_F(SkillBar, PowerupClicksPayWithRageAndSpeakWhenItIsShort)
{
    Rage(5);
    Click(38);
    EXPECT_EQ(hero->CountSlotAction(0, 0), 0);
    // The braces make a list with the single voice 4, not four voices. One refused click speaks
    // once.
    EXPECT_EQ(hero->voices, std::vector<int32_t>{4});

    hero->voices.clear();
    Rage(30);
    // Three clicks fill the list and the fourth is refused. That refusal must stay silent, since
    // the voice is kept for missing rage.
    for (int32_t i = 0; i < 4; ++i)
        Click(39);
    EXPECT_EQ(hero->CountSlotAction(0, 1), 3);
    EXPECT_TRUE(hero->voices.empty()) << "a full list is no matter of rage";

    Click(39, UIMSG_RIGHT_CLICK);
    EXPECT_EQ(hero->CountSlotAction(0, 1), 2);
    // No damage entry is applied, so this right click has nothing to remove and must leave the
    // fire entries alone.
    Click(38, UIMSG_RIGHT_CLICK);
    EXPECT_EQ(hero->CountSlotAction(0, 1), 2);
}

TEST_F(SkillBar, TheSameSkillInBothSlotsTakesPowerupsInBoth)
{
    hero->SetSkillBarSlot(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)});
    Rage(30);
    // Icon 39 is power-up 1 of slot 0 and icon 42 is power-up 1 of slot 1. Either click adds to
    // both lists, so two clicks give 2 and 2.
    Click(39);
    Click(42);
    EXPECT_EQ(hero->CountSlotAction(0, 1), 2);
    EXPECT_EQ(hero->CountSlotAction(1, 1), 2);
    Click(42, UIMSG_RIGHT_CLICK);
    EXPECT_EQ(hero->CountSlotAction(0, 1), 1);
    EXPECT_EQ(hero->CountSlotAction(1, 1), 1);
    // Four entries at 10 each would cost 40, yet 30 rage raises no complaint: the copy in the
    // other slot is not charged again.
    EXPECT_TRUE(hero->voices.empty());
}

TEST_F(SkillBar, TooltipsOfTheSlotsAndOfAPowerupWithoutText)
{
    const auto tooltip = [this](uint32_t index) {
        C2UIElement* element = harness->Element(window, index);
        auto* popup = element != nullptr ? dynamic_cast<C2UIPopup*>(element->GetTooltip()) : nullptr;
        return popup != nullptr ? std::u16string(UnitsOf(popup->GetPopupText())) : std::u16string(u"<none>");
    };
    C2Skill* shout = battle.AddSkill(u"shout");
    hero->AssignSkillSlot(2, static_cast<int32_t>(shout->id), true);
    C2Spell* buff = battle.Learn(hero, shout);
    buff->learned = true;

    C2String expected;
    spell->BuildTooltip(expected, 0xFFFFF2A7u);
    // Two empty texts would compare equal and prove nothing, so the expected one must have
    // content.
    ASSERT_NE(expected.GetLength(), 0);
    window->UpdateTexts(34);
    EXPECT_EQ(tooltip(34), std::u16string(UnitsOf(expected)));

    C2String name;
    C2String details;
    buff->BuildTooltip(name, 0x1);
    buff->BuildTooltip(details, 0x2A4);
    window->UpdateTexts(30);
    const std::u16string text = tooltip(30);
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test. The key's own name is left open.
    EXPECT_EQ(text.rfind(std::u16string(UnitsOf(name)) + u" (", 0), 0u) << "the name, then the key";
    EXPECT_NE(text.find(u")\n" + std::u16string(UnitsOf(details))), std::u16string::npos);

    // A power-up the spell has not learned has no text, and an old one goes.
    spell->powerups.Erase(POWERUP_DAMAGE);
    // An old text is planted first, so that an empty result must come from UpdateTexts and not
    // from a tooltip that never had one.
    harness->Set(window, 38, UIProp::TooltipText, 0.0f, u"old");
    window->UpdateTexts(38);
    EXPECT_EQ(tooltip(38), u"");
}

TEST_F(SkillBar, BuffClicksUseTheSlotAndOtherClicksNeedTheControlledHero)
{
    window->OnBuffSlotClicked(MakeControlKey(4, 31), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    window->OnBuffSlotClicked(MakeControlKey(4, 30), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // Icon 31 stands for action slot 3 and icon 30 for slot 2, listed in the order of the clicks.
    EXPECT_EQ(hero->pressedSlots, (std::vector<int32_t>{3, 2}));

    // Without windows 50 and 22, or with another unit controlled, the clicks change nothing.
    window->OnSkillSlotClicked(MakeControlKey(4, 34), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    window->OnBuffSlotRightClicked(MakeControlKey(4, 30), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
    C2Selector::GetInstance()->ClearControlledSoldier();
    window->OnSkillSlotClicked(MakeControlKey(4, 35), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // The two entries are those of the first clicks; nothing has been added since.
    EXPECT_EQ(hero->pressedSlots.size(), 2u);

    // Without a local hero a power-up click does nothing.
    battle.Battle()->SetLocalHeroId(0);
    // Enough rage is given so that the missing hero is the one reason left for the click to fail.
    Rage(30);
    Click(38);
    EXPECT_EQ(hero->CountSlotAction(0, 0), 0);
}
