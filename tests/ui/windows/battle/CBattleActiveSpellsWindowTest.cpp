// The active-spells window: the two rows of active spells and their wipes,
// the time-left line of the tooltip, the third row of cooling skills; and the
// centre banner's fade.
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleActiveSpellsWindow.h"
#include "ui/windows/battle/CBattleCenterEventWindow.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using SActiveSpell = CActiveSpellsManager::SActiveSpell;

// Sets up a battle whose local hero owns the spells, and a separate UI for the window, id 5. Tests
// address controls by index: 0 to 9 are the lower row, 10 to 19 the upper one, a slot plus 20 is
// its wipe, and the third row begins at 40 with a second set of controls from 50.
class ActiveSpellsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // The window is never given the hero directly; it has to come upon him through the
        // battle's local hero id.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        harness = std::make_unique<UIHarness>();
        window = new CBattleActiveSpellsWindow(&harness->UI(), 5);
    }

    // Drops the UI while the battle and its hero still exist.
    void TearDown() override { harness.reset(); }

    // An entry filed under its own key; keys order the list.
    void AddEntry(uint32_t key, uint32_t skillId, bool positive, float left, float total)
    {
        SActiveSpell entry;
        entry.skillId = skillId;
        entry.positive = positive;
        entry.remainingTime = left;
        entry.totalTime = total;
        entry.source = SIDHolder(hero);
        battle.Battle()->GetActiveSpellsManager()->AddSpell(SIDHolder(EID_SPELL, key), hero, entry);
    }

    bool Shown(uint32_t index) const
    {
        // A control that does not exist counts as hidden, so a false result does not prove that it
        // was created.
        C2UIElement* element = harness->Element(window, index);
        return element != nullptr && element->IsVisible();
    }

    uint64_t ShownItem(uint32_t index) const
    {
        // Stays 0 if the harness delivers no value.
        uint64_t value = 0;
        harness->Get(window, index, UIProp::ShownItem, nullptr, nullptr, 0, &value);
        return value;
    }

    std::u16string Tooltip(uint32_t index) const
    {
        C2UIElement* element = harness->Element(window, index);
        // A missing control, a missing tooltip and a tooltip of another type all end up as an
        // empty string, the same as a popup without text.
        auto* popup = element != nullptr ? dynamic_cast<C2UIPopup*>(element->GetTooltip()) : nullptr;
        return popup != nullptr ? std::u16string(UnitsOf(popup->GetPopupText())) : std::u16string();
    }

    void Frame() { window->Update(16.0f, nullptr, nullptr); }

    CBattleFixture battle;
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
    std::unique_ptr<UIHarness> harness;
    CBattleActiveSpellsWindow* window = nullptr;
};
} // namespace

TEST_F(ActiveSpellsWindow, PositiveSpellsFillTheLowerRowAndTheRestGoAbove)
{
    // Eleven entries for ten slots: ids 100 to 109 are shown, while 110 finds no room and must not
    // spill into the upper row, where slot 10 is expected to hold 500.
    for (uint32_t i = 0; i < 11; ++i)
        AddEntry(i + 1, 100 + i, true, 1000.0f, 2000.0f);
    AddEntry(20, 500, false, 1000.0f, 2000.0f);
    AddEntry(21, 501, false, 1000.0f, 2000.0f);
    Frame();
    for (uint32_t i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(Shown(i)) << i;
        EXPECT_EQ(ShownItem(i), 100 + i) << i;
    }
    EXPECT_TRUE(Shown(10));
    EXPECT_EQ(ShownItem(10), 500u);
    EXPECT_TRUE(Shown(11));
    EXPECT_EQ(ShownItem(11), 501u);
    for (uint32_t i = 12; i < 20; ++i)
        EXPECT_FALSE(Shown(i)) << i;
}

TEST_F(ActiveSpellsWindow, OnlyAFiniteDurationGetsAWipe)
{
    struct SCase
    {
        float left;
        float total;
        bool wipe;
        float covered;
    };
    // The covered part is 1 - left / total, so 1000 of 4000 ms gives 0.75. A total of 0 gets no
    // wipe, and neither does one of 999000, however little is left; 998999, one millisecond less,
    // still does.
    const SCase cases[] = {
        {1000.0f, 4000.0f, true, 0.75f},
        {0.0f, 0.0f, false, 0.0f},
        {5000.0f, 999000.0f, false, 0.0f},
        {5000.0f, 998999.0f, true, 1.0f - 5000.0f / 998999.0f},
    };
    // The same slot serves every case, so the wipe shown by the first must be hidden again by the
    // second.
    for (const SCase& c : cases)
    {
        SActiveSpell spell;
        spell.skillId = 7;
        spell.remainingTime = c.left;
        spell.totalTime = c.total;
        window->ShowSpellSlot(3, spell, false);
        EXPECT_TRUE(Shown(3));
        EXPECT_EQ(Shown(23), c.wipe) << c.total;
        if (c.wipe)
        {
            auto* overlay = dynamic_cast<UI_AlphaAnimatedImage*>(harness->Element(window, 23));
            ASSERT_NE(overlay, nullptr);
            EXPECT_NEAR(overlay->GetMaskStart(), c.covered, 1e-5f) << c.total;
        }
    }
    // Slot 20 and above name nothing.
    SActiveSpell spell;
    spell.totalTime = 1000.0f;
    // Unchecked, slot 20 would put its wipe on control 20 + 20 = 40, which belongs to the third
    // row.
    window->ShowSpellSlot(20, spell, false);
    EXPECT_FALSE(Shown(40));
}

TEST_F(ActiveSpellsWindow, TooltipCountsTheSecondsLeftUpward)
{
    C2Skill* haste = battle.AddSkill(u"haste");
    ASSERT_NE(haste, nullptr);
    struct SCase
    {
        float left;
        float total;
        const char16_t* ending;
    };
    // The number is the whole seconds left plus one: 2000 ms gives 2 + 1 = 3 and 999 ms gives 0 +
    // 1 = 1, so a running spell never reads 0. A total of 999000 counts as endless and gets no
    // time line.
    const SCase cases[] = {
        {2000.0f, 5000.0f, u": 3 Skills.Common.DurationMeasure"},
        {999.0f, 5000.0f, u": 1 Skills.Common.DurationMeasure"},
        {999.0f, 999000.0f, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Clears the entry of the case before, as each case files its own under key 1.
        battle.Battle()->GetActiveSpellsManager()->Unload();
        AddEntry(1, haste->id, true, c.left, c.total);
        // No frame has run at this point: the notification itself builds the text from the
        // manager's list.
        window->OnNotify(MakeControlKey(5, 0), nullptr);
        const std::u16string text = Tooltip(0);
        EXPECT_NE(text.find(u"Skills.haste.Name"), std::u16string::npos);
        if (c.ending != nullptr)
        {
            const std::u16string ending(c.ending);
            ASSERT_GE(text.size(), ending.size());
            EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
        }
        else
        {
            EXPECT_EQ(text.find(u"DurationLeft"), std::u16string::npos);
        }
    }
    // A negative entry is looked for in the upper row; the third row has no text.
    window->OnNotify(MakeControlKey(5, 10), nullptr);
    EXPECT_EQ(Tooltip(10), u"");
    window->OnNotify(MakeControlKey(5, 40), nullptr);
    EXPECT_EQ(Tooltip(40), u"");
}

TEST_F(ActiveSpellsWindow, ThirdRowSkipsTheActionSlotsAndTheFirstFrame)
{
    C2Skill* onSlot = battle.AddSkill(u"war_cry");
    C2Skill* free = battle.AddSkill(u"shield_bash");
    C2Spell* slotted = battle.Learn(hero, onSlot);
    C2Spell* other = battle.Learn(hero, free);
    ASSERT_NE(slotted, nullptr);
    ASSERT_NE(other, nullptr);
    // Both skills are cooling down, so the action slot is what keeps this one out of the third
    // row.
    hero->AssignSkillSlot(2, static_cast<int32_t>(onSlot->id), true);
    slotted->SetCooldown(60000.0f, 50000.0f);
    other->SetCooldown(4000.0f, 1000.0f);

    // The first frame only takes up the hero; cooling skills appear from the second one on.
    Frame();
    EXPECT_EQ(window->GetHero(), hero);
    EXPECT_FALSE(Shown(40));
    EXPECT_FALSE(Shown(50));

    Frame();
    EXPECT_TRUE(Shown(40));
    EXPECT_EQ(ShownItem(40), free->id);
    EXPECT_TRUE(Shown(50));
    // The slotted skill must be left out altogether, not merely placed after the free one.
    EXPECT_FALSE(Shown(41));
    EXPECT_FALSE(Shown(51));
}

namespace
{
// Needs no battle, since the banner lives on events and elapsed time alone. Its opacity is read
// from control 0.
class CenterEventBanner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = std::make_unique<UIHarness>();
        banner = new CBattleCenterEventWindow(&harness->UI(), 67);
    }

    float Alpha() const
    {
        return harness->Element(banner, 0)->GetAlpha();
    }

    std::unique_ptr<UIHarness> harness;
    CBattleCenterEventWindow* banner = nullptr;
};
} // namespace

TEST_F(CenterEventBanner, FadesInAndOutOverTwoSeconds)
{
    EXPECT_FALSE(banner->IsVisible());
    // Time that passes while the banner is hidden must not add up, or the next event would start
    // it partway through its fade.
    banner->UpdateVisible(500.0f);
    EXPECT_EQ(banner->GetFadeTime(), 0.0f);

    banner->OnEvent(static_cast<E2Event>(31), 0, nullptr);
    ASSERT_TRUE(banner->IsVisible());
    struct SStep
    {
        float ms;
        float alpha;
        bool visible;
    };
    // Steps add up, and the value is sin(pi * t / 2000): 0.7071 at 500 ms, 1 at 1000, 0.0015708 at
    // 1999. At 2000 the banner hides and its clock returns to 0.
    const SStep steps[] = {{500.0f, 0.70710677f, true}, {500.0f, 1.0f, true}, {999.0f, 0.0015708f, true},
                           {1.0f, 0.0f, false}};
    for (const SStep& step : steps)
    {
        banner->UpdateVisible(step.ms);
        EXPECT_NEAR(banner->GetFadeValue(), step.alpha, 1e-4f) << step.ms;
        EXPECT_EQ(banner->IsVisible(), step.visible) << step.ms;
    }
    EXPECT_EQ(banner->GetFadeTime(), 0.0f);
}

TEST_F(CenterEventBanner, ASecondEventRestartsTheFade)
{
    banner->OnEvent(static_cast<E2Event>(31), 0, nullptr);
    // On the way down, sin(3 * pi / 4) is 0.7071 as well. The new event must drop both time and
    // value to 0 instead of carrying on from here.
    banner->UpdateVisible(1500.0f);
    EXPECT_NEAR(Alpha(), 0.70710677f, 1e-4f);
    banner->OnEvent(static_cast<E2Event>(31), 0, nullptr);
    EXPECT_EQ(banner->GetFadeTime(), 0.0f);
    EXPECT_EQ(banner->GetFadeValue(), 0.0f);
    banner->UpdateVisible(16.0f);
    EXPECT_NEAR(Alpha(), std::sin(16.0f * 0.0005f * 3.14159265f), 1e-4f);
    EXPECT_TRUE(banner->IsVisible());
    // Another event is not the banner's.
    banner->OnEvent(static_cast<E2Event>(30), 0, nullptr);
    // The 16 ms already run stay as they are: a foreign event neither restarts the fade nor ends
    // it.
    EXPECT_NEAR(banner->GetFadeTime(), 16.0f, 1e-4f);
}
