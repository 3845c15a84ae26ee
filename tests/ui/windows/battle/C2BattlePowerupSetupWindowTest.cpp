// The power-up setup window: the icons, levels and tooltips of the two
// columns, the clicks that raise and lower a power-up within the three
// levels a skill has, and the skill popup it fills and hides.
#include "ui/windows/battle/C2BattlePowerupSetupWindow.h"

#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The fixture gives the local hero two learned skills on action slots 0 and 1, which the window
// shows as its first and second column. The tests drive the window by element index and read
// results from the hero, the window or the popup.
class PowerupSetup : public ::testing::Test
{
protected:
    PowerupSetup()
    {
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        slash = Give(u"slash", 0);
        bolt = Give(u"bolt", 1);
        ui = battle.UseUI();
        popup = new CBattleSkillsPopup(ui, 64);
        battle.Battle()->AddWindow(popup);
        // The id 52 given here is repeated in Click's key and in the check of the popup's source
        // window, so the three must change together.
        window = new C2BattlePowerupSetupWindow(ui, 52);
        battle.Battle()->AddWindow(window);
    }

    // A learned skill with three power-ups, the first two unlocked, on an action slot.
    C2Skill* Give(const char16_t* name, int32_t slot)
    {
        C2Skill* skill = battle.AddSkill(name);
        skill->powerups.Add(POWERUP_DAMAGE);
        skill->powerups.Add(POWERUP_FIRE_DAMAGE);
        skill->powerups.Add(POWERUP_RANGE);
        C2Spell* spell = battle.Learn(hero, skill);
        spell->learned = true;
        spell->SetPowerup(POWERUP_DAMAGE, true);
        spell->SetPowerup(POWERUP_FIRE_DAMAGE, true);
        // The slot decides the column: slash on slot 0 is read through elements 8, 10 to 12 and 16
        // to 18, and bolt on slot 1 through focus element 5.
        hero->SetSkillBarSlot(slot, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(skill->id)});
        return skill;
    }
    // A missing tooltip, or one that is no C2UIPopup, reads as an empty string, so a test can
    // compare without a null check.
    C2String TooltipOf(uint32_t index) const
    {
        const auto* tooltip = dynamic_cast<const C2UIPopup*>(window->ElementAt(index)->GetTooltip());
        return tooltip != nullptr ? tooltip->GetPopupText() : C2String();
    }
    // The cast is unchecked: the index must belong to a text element, such as 8, 16 or 18.
    C2String LevelTextOf(uint32_t index) const
    {
        return C2String(static_cast<C2UIText*>(window->ElementAt(index))->GetText());
    }
    void Click(uint32_t index, EUIMsgType type)
    {
        // The key holds the window id in the upper 16 bits and the element index in the lower
        // ones: element 10 gives 52 * 65536 + 10 = 3407882.
        window->OnPowerupClicked((52u << 16) + index, type, 0.0f, nullptr, 0);
    }
    // The sum covers the locked third power-up too, so a level that wrongly landed there would
    // show up in the total.
    int32_t LevelSum(const C2Skill* skill)
    {
        int32_t sum = 0;
        for (int32_t j = 0; j < 3; ++j)
            sum += hero->GetSkillActionLevel(static_cast<int32_t>(skill->id), j);
        return sum;
    }
    // The mouse line as the texts give it: the button in colour 140 filled into the line's format.
    static C2String MouseLine(const char16_t* format, const char16_t* button)
    {
        C2String mouse(GetText(button));
        // The tag is put around the button's name in place, so this has to happen before the name
        // is filled into the format.
        WrapInColorTag(mouse, 140);
        return FormatText(C2String(GetText(format)), mouse);
    }
    // A match at position 0 counts as found, hence the comparison with >= 0.
    static bool Has(const C2String& text, const char16_t* part) { return text.Find(part) >= 0; }

    CBattleFixture battle;
    CHero* hero = nullptr;
    C2Skill* slash = nullptr;
    C2Skill* bolt = nullptr;
    C2UI* ui = nullptr;
    CBattleSkillsPopup* popup = nullptr;
    C2BattlePowerupSetupWindow* window = nullptr;
};

TEST_F(PowerupSetup, IconsLevelsAndTooltipsOfTheColumns)
{
    window->Show(false);
    EXPECT_TRUE(window->ElementAt(10)->IsEnabled());
    EXPECT_NE(TooltipOf(10), C2String());
    // The stored level counts from zero and the label from one: a spell at level 0 reads "1".
    EXPECT_EQ(LevelTextOf(8), C2String::FromFormat(u"%d", hero->FindSpell(static_cast<int32_t>(slash->id))->GetLevel() + 1));

    // A locked power-up: "not_learned", no tooltip, no level.
    EXPECT_FALSE(window->ElementAt(12)->IsEnabled());
    EXPECT_EQ(TooltipOf(12), C2String());
    EXPECT_EQ(LevelTextOf(18), C2String());
    // The click bypasses the element's disabled state by calling the handler directly, so the
    // handler itself has to refuse the locked power-up.
    Click(12, UIMSG_LEFT_CLICK);
    EXPECT_EQ(hero->GetSkillActionLevel(static_cast<int32_t>(slash->id), 2), 0);
}

TEST_F(PowerupSetup, ThreeLevelsSpentLeaveNoAddLineAndALeftClickChangesNothing)
{
    window->Show(false);
    const C2String addLine = MouseLine(u"Battle.GUI.SkillsWindow.AddPowerup", u"Common.Mouse.LeftClick");
    const C2String removeLine = MouseLine(u"Battle.GUI.SkillsWindow.RemovePowerup", u"Common.Mouse.RightClick");
    // An empty text would make the later searches for it meaningless, so the test stops here in
    // that case.
    ASSERT_GT(addLine.GetLength(), 0);
    // Both pointers refer to the buffers of the two const strings above, which live until the end
    // of the test.
    const char16_t* leftClick = addLine.GetBuffer();
    const char16_t* rightClick = removeLine.GetBuffer();
    // A new skill starts with its three levels spread over the unlocked power-ups.
    for (int32_t i = 0; i < 6 && LevelSum(slash) > 0; ++i)
        Click(i % 2 == 0 ? 10 : 11, UIMSG_RIGHT_CLICK);
    // Six alternating clicks are enough for any split of three levels: element 10 gets clicks 0, 2
    // and 4, element 11 gets 1, 3 and 5, so even three levels on one power-up can be taken back.
    ASSERT_EQ(LevelSum(slash), 0);
    EXPECT_TRUE(Has(TooltipOf(10), leftClick));
    EXPECT_FALSE(Has(TooltipOf(10), rightClick)) << "nothing to take back";
    EXPECT_EQ(LevelTextOf(16), C2String()) << "level 0 shows no number";
    for (int32_t i = 0; i < 6 && LevelSum(slash) < 3; ++i)
        Click(i % 2 == 0 ? 10 : 11, UIMSG_LEFT_CLICK);
    // Starting from zero, the clicks go to 10, 11 and 10, which leaves levels 2 and 1. Both
    // power-ups therefore have something to take back in the checks below.
    ASSERT_EQ(LevelSum(slash), 3);
    for (uint32_t index : {10u, 11u})
    {
        EXPECT_FALSE(Has(TooltipOf(index), leftClick)) << index;
        EXPECT_TRUE(Has(TooltipOf(index), rightClick)) << index;
    }
    const int32_t first = hero->GetSkillActionLevel(static_cast<int32_t>(slash->id), 0);
    EXPECT_EQ(LevelTextOf(16), C2String::FromFormat(u"%d", first));
    // This would be the fourth level, and the sum has to stay at 3.
    Click(10, UIMSG_LEFT_CLICK);
    EXPECT_EQ(LevelSum(slash), 3);

    Click(10, UIMSG_RIGHT_CLICK);
    EXPECT_EQ(hero->GetSkillActionLevel(static_cast<int32_t>(slash->id), 0), first - 1);
    EXPECT_TRUE(Has(TooltipOf(10), leftClick)) << "room again";
    EXPECT_EQ(LevelSum(bolt), 3) << "the other column's skill keeps its levels";
}

TEST_F(PowerupSetup, TheSkillPopupIsFilledOncePerColumnAndHiddenOnlyWhenThisWindowOwnsIt)
{
    window->Show(false);
    ui->SetFocus(window->ElementAt(4));
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetSkill(), slash);
    EXPECT_EQ(window->GetShownSkill(), slash->id);

    // Within the column the popup is not filled again: another fill stays.
    popup->ShowSkillById(hero, bolt, nullptr, 18, 36, false, false, A2Array<C2String>());
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(popup->GetSkill(), bolt);

    ui->SetFocus(window->ElementAt(5));
    window->Update(16.0f, nullptr, nullptr);
    // The popup already held bolt from the fill by hand, so its skill alone would prove nothing.
    // The window's own shown skill and the popup's source id show that the new column filled it
    // again.
    EXPECT_EQ(window->GetShownSkill(), bolt->id);
    EXPECT_EQ(popup->GetSourceWindowId(), 52);

    ui->SetFocus(nullptr);
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(popup->IsVisible());
    // An id of 0 means that the window has no skill of its own in the popup, which is what later
    // stops it from hiding a popup it did not fill.
    EXPECT_EQ(window->GetShownSkill(), 0u);

    // Filled by another window: leaving the columns leaves it shown.
    popup->ShowSkillById(hero, bolt, nullptr, 18, 36, false, false, A2Array<C2String>());
    // The argument does not mean visibility: Show(false) makes the popup visible, as the check
    // after the update confirms.
    popup->Show(false);
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_TRUE(popup->IsVisible());
}
} // namespace
