// The mouse character sheet: the modifier rules of its point buttons and
// the key values it fills (reference attack, damage with the critical
// factor, the attack-rate cap, experience, a localised format that does not
// match its value).
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "items/CArtifact.h"
#include "units/components/CComponent_Modifier.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/SheetAttributes.h"
#include "ui/windows/mouse/CBattleCharacterSheetWindow_Win.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace
{
// Copies by GetLength rather than up to a terminator, so the result compares by value with the
// expected literals.
std::u16string SheetWinUnits(const C2String& text)
{
    return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// The experience texts as a table of the test's own: the percentage text
// takes "%d", which a double does not match.
class CSheetWinTexts
{
public:
    // Order matters: the old working directory is saved before it is replaced, the XML files are
    // written before the table is given their path, and the table becomes the active one last,
    // once it is complete.
    CSheetWinTexts()
    {
        m_previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(m_folder.GamePath(u"").GetBuffer()));
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
        // The four %s of the luck popup have bars between them and no signs of their own, so a
        // sign found in the finished tooltip comes from the inserted pieces.
        m_folder.WriteFile("Strings/Sheet.xml", "<?xml?>\n<T><battle><GUI><charactersheet>"
                                                "<XP><eng>XP</eng></XP><XPPercent><eng>%d left</eng></XPPercent>"
                                                "<LUCK><popup><eng>%s|%s|%s|%s</eng></popup></LUCK>"
                                                "</charactersheet></GUI></battle></T>");
        m_table = std::make_unique<C2TextTable>(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(m_table.get());
    }
    // The active table is a raw pointer into m_table, so it is cleared before the table is
    // destroyed. The working directory goes back in the body, which runs before m_folder is
    // destroyed, so the process has left the folder by then.
    ~CSheetWinTexts()
    {
        SetActiveTextTable(nullptr);
        m_table.reset();
        platform::SetWorkingDirectory(m_previous);
    }
    // Table and working directory are process-wide, and a second copy would reset them a second
    // time.
    CSheetWinTexts(const CSheetWinTexts&) = delete;
    CSheetWinTexts& operator=(const CSheetWinTexts&) = delete;

private:
    TempFolder m_folder;
    std::u16string m_previous;
    std::unique_ptr<C2TextTable> m_table;
};

// Gives each test a fresh battle whose one hero is the local hero, and the sheet as window 18. The
// tests call the sheet's handlers directly with the bare control index, while Element looks
// controls up by their full key.
class CharacterSheetWin : public ::testing::Test
{
protected:
    CharacterSheetWin()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // No test hands the sheet a hero. After Show they expect GetHero to return this one, which
        // it can find through the local hero id.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        sheet = new CBattleCharacterSheetWindow_Win(battle.UseUI(), 18);
    }
    // Releases both keys, so a test that ends with Shift or Ctrl set does not pass them on. The
    // body runs while the battle member still exists.
    ~CharacterSheetWin() override { Modifiers(false, false); }

    // Writes the stored key state directly, without an input event. It stays as set until the next
    // call, so a test has to set it again before a click that needs other keys.
    static void Modifiers(bool shift, bool ctrl)
    {
        C2Mouse* mouse = CMainCore::FindInstance()->GetMouse();
        mouse->m_previous.bShift = shift;
        mouse->m_previous.bCtrl = ctrl;
    }

    // Turns the index into a key, the key into an element id and the id into the element. Null
    // means that the manager knows no element under that key.
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = sheet->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(sheet->GetWindowId(), index));
        return id == kNoElementId ? nullptr : sheet->FindElement(id);
    }

    // A control that does not exist counts as hidden, so a false answer alone does not prove that
    // the control is there.
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }

    // The marker for a missing control keeps it apart from a control with an empty text, which the
    // level-limit test relies on. The buffer starts zeroed and holds 128 units, so this suits
    // short texts.
    std::u16string Text(uint32_t index)
    {
        C2UIElement* element = Element(index);
        if (element == nullptr)
            return u"<none>";
        char16_t text[128] = {};
        element->GetProperty(UIProp::GetText, nullptr, text, 128, nullptr);
        return text;
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CBattleCharacterSheetWindow_Win* sheet = nullptr;
};
} // namespace

// Each case opens the sheet twice, once to spend and once to take back. With 12 free points a plus
// under Shift leaves 7 and under Ctrl leaves 0.
TEST_F(CharacterSheetWin, ModifiersChooseHowManyPointsMoveShiftFirst)
{
    struct SCase
    {
        bool shift;
        bool ctrl;
        int32_t plusSpends;   // of 12 free points
        int32_t minusReturns; // of 7 spent on body since opening
    };
    const SCase cases[] = {
        {false, false, 1, 1},
        {true, false, 5, 5},
        {false, true, 12, 7},
        {true, true, 5, 5}, // Shift wins over Ctrl
    };
    for (const SCase& c : cases)
    {
        hero->body = 10;
        hero->m_AbilityPoints = 12;
        // Points and body are set while the sheet is closed, so the opening starts from known
        // values with nothing recorded.
        sheet->Show(false);
        ASSERT_EQ(sheet->GetHero(), hero);
        Modifiers(c.shift, c.ctrl);
        sheet->OnAttributePlusClicked(12, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(hero->GetAbilityPoints(), 12 - c.plusSpends) << c.shift << c.ctrl;
        sheet->Hide();

        hero->body = 10;
        hero->m_AbilityPoints = 7;
        sheet->Show(false);
        // Ctrl spends all 7 points whatever keys the case is about, which takes body from 10 to
        // 17. The assertion holds the minus part to exactly 7 recorded points.
        Modifiers(false, true);
        sheet->OnAttributePlusClicked(12, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        ASSERT_EQ(hero->GetBody(true), 17);
        Modifiers(c.shift, c.ctrl);
        sheet->OnAttributeMinusClicked(13, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        // The free points stood at 0 before the minus, so their number now is the number returned:
        // 5 with Shift, 7 with Ctrl.
        EXPECT_EQ(hero->GetAbilityPoints(), c.minusReturns) << c.shift << c.ctrl;
        sheet->Hide();
    }
}

TEST_F(CharacterSheetWin, MinusInResetModeStopsAtTen)
{
    struct SCase
    {
        bool shift;
        bool ctrl;
        int32_t base;
        int32_t recorded;
        int32_t amount;
    };
    // Base 16 has 6 points above ten: Ctrl takes all 6, Shift 5, a plain click 1. Base 12 has only
    // 2, so Shift is cut to 2. Recorded is 0 throughout, so reset mode does not depend on it.
    const SCase cases[] = {
        {false, true, 16, 0, -6}, {true, false, 16, 0, -5}, {true, false, 12, 0, -2}, {false, false, 16, 0, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(CBattleCharacterSheetWindow_Win::MinusAmount(true, c.base, c.recorded, c.shift, c.ctrl), c.amount)
            << c.base << c.shift << c.ctrl;
    // Outside reset mode only the points of this opening come back.
    EXPECT_EQ(CBattleCharacterSheetWindow_Win::MinusAmount(false, 16, 3, true, false), -3);
}

TEST_F(CharacterSheetWin, KeyValues)
{
    struct SDamage
    {
        float minimum;
        float maximum;
        int32_t crit;
        float multiplier;
        const char16_t* text;
    };
    // Factor (2 - 1) x 0.1 + 1 = 1.1: 5.5 and 16.5 round away from zero.
    const SDamage damages[] = {{10, 20, 10, 2.0f, u"11-22"},
                               {5, 15, 10, 2.0f, u"6-17"},
                               {0, 0, 10, 2.0f, u"-"},
                               {10, 10, 0, 2.0f, u"10"},
                               {-5, -5, 10, 2.0f, u"-6"}};
    for (const SDamage& d : damages)
        EXPECT_EQ(SheetWinUnits(CBattleCharacterSheetWindow_Win::DamageText(d.minimum, d.maximum, d.crit, d.multiplier)),
                  d.text)
            << d.minimum << "-" << d.maximum;

    // The three samples lie on one line, 18 x level + 20: level 10 gives 180 + 20 = 200.
    const std::pair<int32_t, int32_t> attacks[] = {{1, 38}, {10, 200}, {50, 920}};
    for (const auto& [level, attack] : attacks)
        EXPECT_EQ(CBattleCharacterSheetWindow_Win::ReferenceAttack(level), attack) << level;

    // The limit itself counts as capped, so the comparison has to include 2.5.
    EXPECT_TRUE(CBattleCharacterSheetWindow_Win::IsAttackRateCapped(2.5f));
    EXPECT_TRUE(CBattleCharacterSheetWindow_Win::IsAttackRateCapped(3.0f));
    EXPECT_FALSE(CBattleCharacterSheetWindow_Win::IsAttackRateCapped(2.49f));
}

TEST_F(CharacterSheetWin, ExperienceLineAndAMismatchedPercentText)
{
    CSheetWinTexts texts;
    hero->m_Level = 2;
    // The assertion makes sure that level 2 has a real range, so that the midpoint taken below is
    // under the threshold of level 3.
    const int32_t lo = hero->GetExperienceForLevel(2);
    const int32_t hi = hero->GetExperienceForLevel(3);
    ASSERT_LT(lo, hi);
    hero->m_Experience = lo + (hi - lo) / 2;
    hero->m_AbilityPoints = 0;
    sheet->Show(false);
    ASSERT_EQ(sheet->GetHero(), hero);
    EXPECT_EQ(Text(4), u"2");
    // The line shows the total experience against the total needed for level 3, not the progress
    // within the level. It is plain ASCII, so widening it character by character is exact.
    const std::string line = "XP: " + std::to_string(hero->m_Experience) + " / " + std::to_string(hi);
    EXPECT_EQ(Text(5), std::u16string(line.begin(), line.end()));
    EXPECT_EQ(Text(6), u"%d left"); // shown as written, not formatted with the double
}

TEST_F(CharacterSheetWin, PanelsShowTheirRowsAndStatisticsWithoutEntries)
{
    hero->m_AbilityPoints = 0;
    sheet->Show(false);
    struct SCase
    {
        bool first; // the panel button pressed
        bool detailedShown;
        bool playShown;
    };
    // The cases run on from each other: 65 opens the first panel, 66 switches to the second, and
    // 66 again closes it. Control 67 is shown while either panel is open.
    const SCase cases[] = {{true, true, false}, {false, false, true}, {false, false, false}};
    for (const SCase& c : cases)
    {
        sheet->OnPanelButtonClicked(c.first ? 65 : 66, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(Shown(67), c.detailedShown || c.playShown) << c.first;
        EXPECT_EQ(Shown(69), c.detailedShown) << c.first;
        EXPECT_EQ(Shown(126), c.playShown) << c.first;
    }
    // The last case left both panels closed, so this press opens the second one again before its
    // rows are read.
    sheet->OnPanelButtonClicked(66, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // No deed statistic is kept yet: each row shows the no-entry value.
    EXPECT_EQ(Text(143), u"-1");
    EXPECT_EQ(Text(148), u"-1");
    EXPECT_EQ(Text(177), u"-");
    EXPECT_EQ(Text(179), u"-");
}

TEST_F(CharacterSheetWin, ButtonsFollowTheFreeAndRecordedPoints)
{
    hero->m_AbilityPoints = 2;
    sheet->Show(false);
    EXPECT_TRUE(Shown(12));
    EXPECT_FALSE(Shown(13));
    // Ctrl stays set for both clicks: the plus spends the 2 points at once and the minus gives
    // both back.
    Modifiers(false, true);
    sheet->OnAttributePlusClicked(12, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(Shown(12)); // no free points left
    EXPECT_FALSE(Shown(33));
    EXPECT_TRUE(Shown(13));
    sheet->OnAttributeMinusClicked(13, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(Shown(13)); // nothing recorded any more
    EXPECT_TRUE(Shown(12));
    // A minus click with nothing recorded outside reset mode changes nothing.
    sheet->OnAttributeMinusClicked(19, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(hero->GetAbilityPoints(), 2);
}

TEST_F(CharacterSheetWin, LevelLimitShowsItsTextAndNoPercentage)
{
    CSheetWinTexts texts;
    // Walks up to the last level, the one whose successor has the threshold INT32_MAX. The bound
    // of 1000 ends the loop if the constants set no limit.
    int32_t level = 1;
    while (hero->GetExperienceForLevel(level + 1) != INT32_MAX && level < 1000)
        ++level;
    hero->m_Level = level;
    hero->m_Experience = hero->GetExperienceForLevel(level);
    sheet->Show(false);
    ASSERT_EQ(sheet->GetHero(), hero);
    // The test's own table has no entry for this key, so the expected text goes through the same
    // lookup as the sheet instead of being spelled out.
    EXPECT_EQ(Text(5), std::u16string(GetText(u"common.levellimitreached")));
    // Empty rather than the missing-control marker: the control exists and has no text.
    EXPECT_EQ(Text(6), u"");
}

TEST_F(CharacterSheetWin, DraggedWornItemIsBackInItsSlotAfterTheFill)
{
    auto* sword = new CArtifact();
    hero->PutItemBack(sword, EQUIP_SLOT_WEAPON1);
    ASSERT_EQ(hero->FindEquippedSlot(sword), EQUIP_SLOT_WEAPON1);
    SDragDropInfo drag;
    drag.object = sword;
    battle.UseUI()->StartDrag(drag);
    sheet->Show(false);
    ASSERT_EQ(sheet->GetHero(), hero);
    EXPECT_EQ(hero->FindEquippedSlot(sword), EQUIP_SLOT_WEAPON1);
    // A count above 0 would mean that the fill suspended the modifier sync without resuming it.
    EXPECT_EQ(GetModifierSyncSuspendCount(), 0);
    // The drag holds a raw pointer to the sword and the hero wears it, so both let go before it is
    // deleted.
    battle.UseUI()->ClearDrag();
    hero->RemoveItem(sword);
    delete sword;
}

TEST_F(CharacterSheetWin, ResetModeMinusTakesOldPointsWhileTheGoldCoversThem)
{
    struct SCase
    {
        int32_t gold;
        bool shift;
        bool ctrl;
        int32_t clicks;
        int32_t body;
        int32_t cost;
        bool minusShown;
    };
    // A point costs 500 gold: six points from 16 to 10 make 3000. With 1200 gold two points cost
    // 1000, and a third would bring it to 1500.
    const SCase cases[] = {
        {5000, false, true, 1, 10, 3000, false},
        {5000, true, false, 2, 10, 3000, false}, // 5, then the last 1: never below 10
        {1200, false, false, 3, 14, 1000, false}, // the third point would pass the gold
    };
    for (const SCase& c : cases)
    {
        hero->body = 16;
        hero->m_AbilityPoints = 0;
        // Adds the difference, so the profile has exactly the case's gold whatever the case before
        // left: from 2000 to 1200 it adds -800.
        profile->AddGold(c.gold - profile->GetGold());
        sheet->Show(false);
        sheet->SetResetMode(true);
        Modifiers(c.shift, c.ctrl);
        for (int32_t i = 0; i < c.clicks; ++i)
        {
            // A hidden button is not clicked, so the loop does no more than the sheet offers, even
            // if clicks are left.
            if (Shown(13))
                sheet->OnAttributeMinusClicked(13, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        }
        EXPECT_EQ(hero->GetBody(true), c.body) << c.gold << c.shift << c.ctrl;
        EXPECT_EQ(sheet->GetResetCost(), c.cost) << c.gold << c.shift << c.ctrl;
        EXPECT_EQ(Shown(13), c.minusShown) << c.gold << c.shift << c.ctrl;
        EXPECT_TRUE(sheet->OnEscape());
        // After Escape the profile is short by exactly the cost shown, for example 5000 - 3000 =
        // 2000.
        EXPECT_EQ(profile->GetGold(), c.gold - c.cost) << c.gold;
    }
}

// Luck below its neutral value costs gold, items, dodge and critical damage:
// the tooltip shows each loss with its minus sign, not "+-"; a gain keeps its plus.
TEST_F(CharacterSheetWin, TheLuckTooltipSignsALossWithAMinusAndAGainWithAPlus)
{
    CSheetWinTexts texts;
    struct Case
    {
        int32_t change;
        const char16_t* sign;
    };
    const Case cases[] = {{-6, u"-"}, {6, u"+"}};
    for (const Case& c : cases)
    {
        const int32_t before = hero->GetLuck(false);
        // The change is taken back as soon as the text is copied, and the assertion below makes
        // sure that the next case starts from the same luck.
        hero->AddLuck(c.change);
        const std::u16string tip = SheetWinUnits(SheetAttributeTooltip(hero, 3, false));
        hero->AddLuck(-c.change);
        ASSERT_EQ(hero->GetLuck(false), before);
        SCOPED_TRACE(std::string(tip.begin(), tip.end()));
        // A format with a fixed plus would turn a loss of 6 into "+-6".
        EXPECT_EQ(tip.find(u"+-"), std::u16string::npos) << c.change;
        EXPECT_NE(tip.find(std::u16string(u"]") + c.sign), std::u16string::npos) << "each bonus opens with its sign";
    }
}
