// The gamepad skills window: its tree rows, page, tabs and popup, and the
// detail panel's modes driven by pad presses through the UI manager.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "app/core/MainWindowState.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/gamepad/CBattleSkillsWindow_XBOX.h"
#include "tests/ui/windows/gamepad/VirtualPadPath.h"
#include "ui/UISettings.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/SHeroAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Button codes as Press hands them to the UI manager. The pad glyphs use the same numbers, so
// GlyphOf can be compared with them: 17 is the A glyph, 16 is B and 15 is Y.
constexpr uint64_t kPadA = 17;
constexpr uint64_t kPadB = 16;
constexpr uint64_t kPadX = 18;
constexpr uint64_t kPadY = 15;
constexpr uint64_t kPadLB = 10;
constexpr uint64_t kPadRB = 11;

// Class "kelmoth": melee skills t0-t12 in tree rows of maximum level t0 10,
// t1 (missing from the skill definitions) 10, t2 4, t3 5, t4 10; the rest 10.
// Melee mastery feats at 10, 20 and 30.
std::string SkillsPadTreeConfig()
{
    std::string text = "kelmoth.rowcount=4\nkelmoth.row[0].maxlevel=10\nkelmoth.row[1].maxlevel=4\n"
                       "kelmoth.row[2].maxlevel=5\nkelmoth.row[3].maxlevel=10\nkelmoth.skillcount=13\n"
                       "kelmoth.skill[0].category=melee\n";
    // Tree row of each skill by its number. Several skills may share a row and so its maximum
    // level: t0 and t1 both sit in row 0, while t2, t3 and t4 have rows 1, 2 and 3 to themselves.
    const int32_t rows[13] = {0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 13; ++i)
    {
        const std::string prefix = "kelmoth.skill[" + std::to_string(i) + "].";
        text += prefix + "name=t" + std::to_string(i) + "\n";
        text += prefix + "row=" + std::to_string(rows[i]) + "\n";
    }
    text += "kelmoth.masteryfeatcount=3\n";
    for (int32_t j = 0; j < 3; ++j)
    {
        const std::string prefix = "kelmoth.masteryfeat[" + std::to_string(j) + "].";
        // The thresholds come from the index: j = 0, 1, 2 gives group levels 10, 20 and 30.
        text += prefix + "nameid=feat" + std::to_string(j) + "\n" + prefix + "iconname=Feat" + std::to_string(j) +
                "\n" + prefix + "masterycategory=melee\n" + prefix + "masterygrouplevel=" +
                std::to_string(10 * (j + 1)) + "\n";
    }
    return text;
}

// Key bindings of the test's own: the first controller action on pad button A.
class CSkillsPadBindings final : public IUISettings
{
public:
    // The map is filled before the object registers itself as the global UI settings, so no reader
    // finds it half built. The global refers to this very object, which is why the destructor
    // clears it and copying is deleted.
    CSkillsPadBindings()
    {
        SCmdKeyReg key;
        key.keyCode = kPadA;
        key.message = 266;
        SCmdKeyRegType type;
        type.command = CKT_CONTROLLER_ACTION_1;
        m_bindings.GetOrAdd(key) = type;
        SetUISettings(this);
    }
    ~CSkillsPadBindings() { SetUISettings(nullptr); }
    CSkillsPadBindings(const CSkillsPadBindings&) = delete;
    CSkillsPadBindings& operator=(const CSkillsPadBindings&) = delete;

    uint32_t GetHoverTime() const override { return 0; }
    const C2String& GetLanguage() const override { return m_language; }
    const KeyBindingMap& GetKeyBindings() const override { return m_bindings; }
    // Reverse lookup, from a command to the key bound to it. A message of 0 matches a binding with
    // whatever message; a command without a binding gives a default-constructed key.
    SCmdKeyReg FindCommandKey(int32_t command, int32_t message) const override
    {
        for (const auto& [key, type] : m_bindings)
            if (type.command == command && (message == 0 || key.message == message))
                return key;
        return SCmdKeyReg();
    }

private:
    C2String m_language;
    KeyBindingMap m_bindings;
};

// Shared setup: one level 50 hero with 30 skill points, a skill set matching the tree above, and
// the window under test, built but not yet opened. Tests address elements by index within the
// window. Tree rows start at 45 and take 12 indices each, so row r begins at 45 + 12 x r; the
// panel's elements lie at 1058 to 1081.
class SkillsWindowPad : public ::testing::Test
{
protected:
    SkillsWindowPad()
    {
        g_bGamepadEnabled = true;
        C2ConstArray::RegisterGameConstants();
        // The tree file has to exist before Load reads it, and the tree map is in the core before
        // the window is built.
        folder.WriteFile("skilltree.cfg", SkillsPadTreeConfig());
        auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->herocaste = HERO_CLASS_KELMOTH;
        hero->m_Level = 50;
        hero->AddSkillPoints(30);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // t1 stays in the tree configuration but gets no skill definition, which gives the row
        // tests their gap.
        for (int32_t i = 0; i < 13; ++i)
            if (i != 1)
                Make(Name(u"t", i).c_str(), SKILL_CATEGORY_MELEE, -1);
        // e0 and e1 are the upgrade skills of the two tiers set below. They are not in the tree
        // configuration, so they add no rows to the melee tab.
        for (const char16_t* name : {u"e0", u"e1"})
            Make(name, SKILL_CATEGORY_MELEE, -1);
        Make(u"aura", SKILL_CATEGORY_AURA, 0);
        Make(u"buff", SKILL_CATEGORY_BUFF, 0);
        Skill(u"buff")->activationType = ACTIVATION_ACTIVE;
        // t2 gets both upgrades although its row's maximum level is only 4. That lets the row test
        // show that the maximum level decides which tiers appear, not the mere presence of an
        // upgrade.
        for (const char16_t* name : {u"t0", u"t2", u"t3", u"t4"})
        {
            Skill(name)->SetUpgradeSkill(0, Id(u"e0"));
            Skill(name)->SetUpgradeSkill(1, Id(u"e1"));
        }
        // t0: power-up types t0, t1, 0.
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_RANGE, POWERUP_NONE})
            Skill(u"t0")->powerups.Add(type);
        Skill(u"t0")->activationType = ACTIVATION_ACTIVE;
        // Make left t0 unlearned with the other tree skills; from here it is learned at raw level
        // 0, which the window shows as 1.
        SetRaw(u"t0", 0);
        // Window id 22 is part of every control key; the tab test builds its key from the same
        // number.
        window = new CBattleSkillsWindow_XBOX(battle.UseUI(), 22);
    }
    ~SkillsWindowPad() override
    {
        // The destructor body runs while the battle member is still alive, so its UI can drop the
        // focus here. The mastery constant and the gamepad flag are global and would carry over
        // into later tests if they were not set back.
        battle.UseUI()->SetFocus(nullptr);
        C2ConstArray::SetInt(ConstId::HERO_MASTERY_BONUS_PER_LEVEL, 10);
        g_bGamepadEnabled = false;
    }

    static std::u16string Name(const char16_t* stem, int32_t i)
    {
        const std::string number = std::to_string(i);
        return stem + std::u16string(number.begin(), number.end());
    }
    static uint32_t Id(const char16_t* name) { return HashName(name); }
    C2Skill* Skill(const char16_t* name) { return battle.Core()->GetSkillMap()->objects.FindValue(Id(name)); }
    // The order matters: the skill must be defined before the hero can learn it, and the hero must
    // have the spell before SetRaw can look it up. SetRaw then overwrites whatever state learning
    // produced.
    void Make(const char16_t* name, ESkillCategory category, int32_t raw)
    {
        battle.AddSkill(name)->category = category;
        battle.Learn(hero, Skill(name));
        SetRaw(name, raw);
    }
    // Writes the spell's state directly, with no points spent and no history entry. Raw levels
    // count from 0: -1 means unlearned, 0 is the first learned level and 9 the tenth. The hero
    // must already have the spell, since the result of the lookup is used unchecked.
    void SetRaw(const char16_t* name, int32_t raw)
    {
        C2Spell* spell = hero->FindSpell(static_cast<int32_t>(Id(name)));
        spell->learned = raw >= 0;
        spell->level = raw < 0 ? 0 : raw;
    }
    // Turns an index within this window into the manager's element id and then into the element.
    // Null means that the window has no such element at the moment, which the tests use to prove
    // that rows were never made or have been removed.
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = window->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // A missing element counts as not shown. Where the difference between absent and hidden
    // matters, a test has to check Element as well.
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }
    // Pad buttons keep their text in a label of their own, so they are read through it; other
    // elements answer the text property into a buffer of 128 units. A missing element or label
    // gives an empty string.
    std::u16string Text(uint32_t index)
    {
        if (auto* glyph = dynamic_cast<C2UI_XBOXButton*>(Element(index)))
        {
            const char16_t* text = glyph->GetLabel() != nullptr ? glyph->GetLabel()->GetText() : nullptr;
            return text != nullptr ? text : u"";
        }
        char16_t text[128] = {};
        if (C2UIElement* element = Element(index))
            element->GetProperty(UIProp::GetText, nullptr, text, 128, nullptr);
        return text;
    }
    // Gives -1 both for a missing element and for one that is not a pad button, so a comparison
    // with a real code fails in either case.
    int32_t GlyphOf(uint32_t index)
    {
        auto* glyph = dynamic_cast<C2UI_XBOXButton*>(Element(index));
        return glyph != nullptr ? glyph->GetGlyphCode() : -1;
    }
    // Shows the window first, so that it has taken the local hero, and then picks the tab. A
    // failed ASSERT here returns from this helper only; the calling test goes on.
    void Open(int32_t tab)
    {
        window->Show(false);
        ASSERT_EQ(window->GetHero(), hero);
        window->SetTab(tab);
    }
    // The update with zero elapsed time lets the window react to the new focus before the caller
    // checks anything or presses a button. An index without an element clears the focus.
    void Focus(uint32_t index)
    {
        battle.UseUI()->SetFocus(Element(index));
        window->Update(0.0f, nullptr, nullptr);
    }
    // One press is the pair of messages 266 and 267 for the same button. It goes through the UI
    // manager, so what it does depends on the focus set beforehand.
    void Press(uint64_t button)
    {
        const bool off = false;
        battle.UseUI()->HandleInput(266, button, 0, &off, &off, &off);
        battle.UseUI()->HandleInput(267, button, 0, &off, &off, &off);
    }

    TempFolder folder;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CBattleSkillsWindow_XBOX* window = nullptr;
};
} // namespace

TEST_F(SkillsWindowPad, ConstructionMakesTheFixedElementsAndTheClosedPanel)
{
    EXPECT_EQ(window->GetWindowGroup(), 1);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetLayoutX(), 480.0f);
    EXPECT_EQ(window->GetLayoutY(), 60.0f);
    for (uint32_t index = 0; index <= 45; ++index)
    {
        // The range runs one past the fixed elements on purpose: 45 is the first tree row's index,
        // and no row exists until the window is opened. 1, 23 and 31 are gaps in the numbering.
        const bool made = index <= 44 && index != 1 && index != 23 && index != 31;
        EXPECT_EQ(Element(index) != nullptr, made) << index;
    }
    // The panel's elements exist from the start. Checking that first gives the next check its
    // meaning, because Shown is also false for an element that was never made.
    for (uint32_t index = 1058; index <= 1081; ++index)
        EXPECT_NE(Element(index), nullptr) << index;
    EXPECT_FALSE(Shown(1081));
    EXPECT_EQ(Text(1081), u"Common.Close");
    EXPECT_EQ(GlyphOf(1080), 15);
    // A selected skill of 0 means that the panel is closed; the tests below rely on this.
    EXPECT_EQ(window->GetSelectedSkill(), 0);
}

TEST_F(SkillsWindowPad, RowsSkipMissingSkillsAndFollowTheirTreeRows)
{
    Open(0);
    // t1 is not a defined skill: t0 takes 45-56 and t2 57-68.
    ASSERT_GE(window->GetSpells().GetCount(), 4);
    EXPECT_EQ(window->GetSpells()[0].skillId, Id(u"t0"));
    EXPECT_EQ(window->GetSpells()[1].skillId, Id(u"t2"));
    EXPECT_NE(Element(47), nullptr);
    EXPECT_NE(Element(59), nullptr);
    EXPECT_NE(Element(68), nullptr);
    // Power-up types t0, t1, 0: two icons; the frame only for a skill with power-ups.
    EXPECT_EQ(window->GetSpells()[0].powerupCount, 2);
    EXPECT_NE(Element(53), nullptr);
    EXPECT_NE(Element(54), nullptr);
    EXPECT_EQ(Element(55), nullptr);
    // The frame sits at row base + 1: 46 for t0 and 58 for t2, which has no power-ups.
    EXPECT_TRUE(Shown(46));
    EXPECT_FALSE(Shown(58));

    struct SCase
    {
        int32_t row;
        int32_t maxLevel;
        bool first;
        bool second;
    };
    // The first tier needs a maximum level of 5 and the second needs 10; 4 shows neither. For row
    // 2 the base is 45 + 24 = 69, so 75 and 73 are shown while 76 and 74 are not.
    const SCase cases[] = {{0, 10, true, true}, {1, 4, false, false}, {2, 5, true, false}, {3, 10, true, true}};
    for (const SCase& c : cases)
    {
        const auto base = static_cast<uint32_t>(45 + 12 * c.row);
        EXPECT_EQ(Shown(base + 6), c.first) << c.maxLevel;
        EXPECT_EQ(Shown(base + 4), c.first) << c.maxLevel;
        EXPECT_EQ(Shown(base + 7), c.second) << c.maxLevel;
        EXPECT_EQ(Shown(base + 5), c.second) << c.maxLevel;
    }
    // Learned t0 at level 0 shows "1"; unlearned t2 hides its level.
    EXPECT_TRUE(Shown(48));
    EXPECT_NE(Text(48).find(u"1"), std::u16string::npos);
    EXPECT_FALSE(Shown(60));

    // Eleven tree places, one of them a missing skill.
    EXPECT_EQ(window->ClearSkillIcons(), 10);
    // Ten rows fill 45 to 164. The loop runs one block further, to 176, and so covers all eleven
    // tree places.
    for (uint32_t index = 45; index < 45 + 12 * 11; ++index)
        EXPECT_EQ(Element(index), nullptr) << index;
    EXPECT_TRUE(window->GetSpells().IsEmpty());
}

TEST_F(SkillsWindowPad, ShouldersStepTheTabsAndATabClickSelectsItsTab)
{
    Open(0);
    struct SCase
    {
        uint64_t button; // 0: a click on tab icon `clicked`
        uint32_t clicked;
        int32_t tab;
    };
    // The cases are a chain, each starting on the tab the one before left. LB on tab 0 wraps round
    // to 2 and RB on tab 2 wraps back to 0; the last two click tab icons instead.
    const SCase cases[] = {{kPadLB, 0, 2}, {kPadRB, 0, 0}, {kPadRB, 0, 1}, {0, 7, 2}, {0, 5, 0}};
    for (const SCase& c : cases)
    {
        if (c.button != 0)
            Press(c.button);
        else
            window->OnSwitchTab(MakeControlKey(22, c.clicked), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(window->GetTab(), c.tab) << c.button << " " << c.clicked;
        // Every tab change rebuilds: ten melee rows, no ranged ones, the learned aura and buff.
        const int32_t rows[3] = {10, 0, 2};
        EXPECT_EQ(window->GetSpells().GetCount(), rows[c.tab]) << c.tab;
        EXPECT_EQ(Shown(16), c.tab != 2);
        EXPECT_EQ(Shown(32), c.tab == 2);
    }
}

TEST_F(SkillsWindowPad, MasteryBarFeatsAndTheSettleGlyphs)
{
    // Mastery (level + 1 of each learned melee tree skill): 1 + 10 + 10 + 2 = 23.
    SetRaw(u"t3", 9);
    SetRaw(u"t4", 9);
    SetRaw(u"t5", 1);
    C2ConstArray::SetInt(ConstId::HERO_MASTERY_BONUS_PER_LEVEL, 10);
    Open(0);
    EXPECT_EQ(Text(17), u"+23%");
    auto* bar = dynamic_cast<C2UIImage*>(Element(16));
    ASSERT_NE(bar, nullptr);
    // A screen of its own size: the fill kept is the share of its height.
    bar->SetScreenRect(C2Rect(0, 0, 10, 1000));
    const C2Rect& screen = bar->GetScreenRect();
    const C2Rect& visible = bar->GetVisibleRect();
    EXPECT_NEAR(static_cast<float>(visible.bottom - visible.top) / static_cast<float>(screen.bottom - screen.top),
                0.3f, 0.01f);
    // A mastery of 23 has passed the feats at 10 and 20 but not the one at 30.
    EXPECT_TRUE(Shown(18));
    EXPECT_TRUE(Shown(19));
    EXPECT_FALSE(Shown(20));
    // No pending steps: Close only; a learned level: Accept and Cancel.
    EXPECT_TRUE(Shown(11));
    EXPECT_FALSE(Shown(9));
    ASSERT_TRUE(window->RefreshSpellLevel(1, true));
    window->Refresh();
    EXPECT_TRUE(Shown(9));
    EXPECT_TRUE(Shown(10));
    EXPECT_FALSE(Shown(11));
}

TEST_F(SkillsWindowPad, FocusOnARowShowsThePopupOncePerRow)
{
    // The window is not given the popup; both are only attached to the same UI manager.
    auto* popup = new CBattleSkillsPopup(battle.UseUI(), 64);
    Open(0);
    struct SCase
    {
        uint32_t focused;
        bool shown;
        int32_t anchor;
    };
    // The order counts. 47 and 45 belong to the same row, so the anchor stays at the row's base,
    // 45. The power-up icon 53 lies in that row too but hides the popup and resets the anchor to
    // 0. 59 is in the next row, based at 57, and 12 is outside the tree.
    const SCase cases[] = {{47, true, 45}, {45, true, 45}, {53, false, 0}, {59, true, 57}, {12, false, 0}};
    for (const SCase& c : cases)
    {
        Focus(c.focused);
        EXPECT_EQ(popup->IsVisible(), c.shown) << c.focused;
        EXPECT_EQ(window->GetShownPopupControl(), c.anchor) << c.focused;
    }
}

// The panel's modes, one press at a time through the UI manager. Each case
// starts from a fresh open window on its tab and plays its steps.
TEST_F(SkillsWindowPad, PanelModesFollowThePadPresses)
{
    struct SStep
    {
        uint32_t focus; // 0: leave the focus where it is
        uint64_t button;
    };
    struct SCase
    {
        const char* name;
        int32_t tab;
        std::vector<SStep> steps;
        bool unlocked; // tier 0 of t0 unlocked before the steps
        bool open;
        bool link;
        bool setup;
        int32_t glyph1080;
        std::vector<uint32_t> shown;
        std::vector<uint32_t> hidden;
    };
    // Focus 47 with A opens the panel on the first row's skill, which every case does first. In
    // the panel 1064 is the skill icon and 1066 the first tier. Y is a toggle on the melee tab: it
    // starts link mode or the setup and ends it again. On the perk tab Y already stands for a slot
    // while linking, so cancelling moves to B and the glyph at 1080 changes from 15 to 16.
    const SCase cases[] = {
        {"A on a learned skill opens the panel", 0, {{47, kPadA}, {1064, 0}}, false, true, false, false, 15,
         {1058, 1064, 1076, 1081}, {1077, 1078, 1079}},
        {"Y on the skill icon starts link mode", 0, {{47, kPadA}, {1064, kPadY}}, true, true, true, false, 15,
         {1078, 1079, 1080}, {1076, 1077, 1081}},
        {"Y again cancels link mode", 0, {{47, kPadA}, {1064, kPadY}, {0, kPadY}}, false, true, false, false, 15,
         {1076, 1081}, {1078, 1079}},
        {"Y on a tier with a power-up starts the setup", 0, {{47, kPadA}, {1066, kPadY}}, true, true, false, true, 15,
         {1078, 1079, 1069, 1070, 1071}, {1076, 1077, 1081}},
        {"Y in the setup ends it", 0, {{47, kPadA}, {1066, kPadY}, {1066, kPadY}}, true, true, false, false, 15,
         {1064, 1081}, {1078, 1069}},
        {"Y in link mode on a tier only cancels", 0, {{47, kPadA}, {1064, kPadY}, {1066, kPadY}}, true, true, false,
         false, 15, {1081}, {1078}},
        {"B closes the panel", 0, {{47, kPadA}, {1064, kPadB}}, false, false, false, false, 15, {}, {1058, 1081}},
        {"perk link cancels with B", 2, {{47, kPadA}, {1064, kPadY}}, false, true, true, false, 16, {1078, 1079}, {1081}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.unlocked)
            hero->UnlockSkillAction(static_cast<int32_t>(Id(u"t0")), 0, true);
        Open(c.tab);
        for (const SStep& step : c.steps)
        {
            if (step.focus != 0)
                Focus(step.focus);
            if (step.button != 0)
                Press(step.button);
            // Runs once more after the press, so that the elements reflect the new mode before
            // they are checked.
            window->Update(0.0f, nullptr, nullptr);
        }
        EXPECT_EQ(window->GetSelectedSkill() != 0, c.open);
        EXPECT_EQ(window->IsLinkMode(), c.link);
        EXPECT_EQ(window->IsSetupMode(), c.setup);
        EXPECT_EQ(GlyphOf(1080), c.glyph1080);
        for (uint32_t index : c.shown)
            EXPECT_TRUE(Shown(index)) << index;
        for (uint32_t index : c.hidden)
            EXPECT_FALSE(Shown(index)) << index;
        // Leave the window as a fresh one for the next case.
        if (window->IsLinkMode() || window->IsSetupMode())
        {
            // The mode has to end before the panel can be closed, because B cancels a perk link
            // instead of closing. The setup is left from the tier and link mode from the skill
            // icon.
            Focus(window->IsSetupMode() ? 1066 : 1064);
            Press(window->GetTab() == 2 && window->IsLinkMode() ? kPadB : kPadY);
        }
        if (window->GetSelectedSkill() != 0)
        {
            Focus(1064);
            Press(kPadB);
        }
        // Stops the whole test if the panel is still open, since the remaining cases would start
        // from a wrong state.
        ASSERT_EQ(window->GetSelectedSkill(), 0);
        window->Hide();
        // All cases share one hero, so an unlocked tier would otherwise be carried into the next
        // one.
        hero->LockSkillAction(static_cast<int32_t>(Id(u"t0")), 0, true);
    }
}

TEST_F(SkillsWindowPad, PanelLearnsLinksAndSetsPowerupLevelsOnePressAtATime)
{
    Open(0);
    Focus(47);
    Press(kPadA);
    ASSERT_EQ(window->GetSelectedSkill(), static_cast<int32_t>(Id(u"t0")));
    // The tree under the panel is disabled.
    EXPECT_FALSE(Element(47)->IsEnabled());

    // A on the skill icon raises a level through the window's history.
    Focus(1064);
    Press(kPadA);
    EXPECT_EQ(hero->GetSkillLevel(static_cast<int32_t>(Id(u"t0")), true), 1);
    // One press raises t0 from raw level 0 to 1 and leaves one pending step in the history.
    EXPECT_EQ(window->GetLearnedHistory().GetCount(), 1);

    // Y then A: the skill on skill-bar slot 0 as a skill, link mode over, 1080 back on Y.
    Press(kPadY);
    ASSERT_TRUE(window->IsLinkMode());
    EXPECT_EQ(GlyphOf(1078), 17);
    EXPECT_EQ(GlyphOf(1079), 16);
    Press(kPadA);
    EXPECT_FALSE(window->IsLinkMode());
    const SHeroAction slot = hero->GetActionSlot(0, 0);
    EXPECT_EQ(slot.m_SkillId, static_cast<int32_t>(Id(u"t0")));
    EXPECT_EQ(slot.m_Kind, ACTION_SLOT_SKILL);
    EXPECT_EQ(GlyphOf(1080), 15);

    // Unlock tier 0, then the setup: X lowers the focused tier's level by one, A raises it.
    Focus(1066);
    Press(kPadA);
    ASSERT_TRUE(hero->IsSkillActionUnlocked(static_cast<int32_t>(Id(u"t0")), 0));
    // Read after the unlock, so the checks below hold whatever level unlocking gives. X and then A
    // end on the same value.
    const int32_t before = hero->GetSkillActionLevel(static_cast<int32_t>(Id(u"t0")), 0);
    Press(kPadY);
    ASSERT_TRUE(window->IsSetupMode());
    // While the setup runs, the pad cannot move the focus to the skill icon; leaving the setup
    // makes the icon focusable again.
    EXPECT_FALSE(Element(1064)->IsGamepadFocusable());
    Press(kPadX);
    EXPECT_EQ(hero->GetSkillActionLevel(static_cast<int32_t>(Id(u"t0")), 0), before - 1);
    Press(kPadA);
    EXPECT_EQ(hero->GetSkillActionLevel(static_cast<int32_t>(Id(u"t0")), 0), before);
    Press(kPadY);
    EXPECT_FALSE(window->IsSetupMode());
    EXPECT_TRUE(Element(1064)->IsGamepadFocusable());

    // B closes; the focus lands on the skill's tree icon.
    Focus(1064);
    Press(kPadB);
    EXPECT_EQ(window->GetSelectedSkill(), 0);
    // 47 is the icon at row base + 2 of the first row, where the panel was opened.
    EXPECT_EQ(battle.UseUI()->GetFocus(), Element(47));
    EXPECT_TRUE(Element(47)->IsEnabled());
}

TEST_F(SkillsWindowPad, TheVirtualPadLearnsLinksToSlotZeroAndAccepts)
{
    // The presses in this test enter through the virtual controller instead of Press, so the way
    // from the device to the UI manager is covered too.
    CVirtualPadPath pad(battle.UseUI());
    ASSERT_TRUE(pad.Attach());
    // Needed for the last check, where a linked row looks up the button of its slot's command. As
    // a local it is destroyed at the end of the test and takes the global settings with it.
    CSkillsPadBindings bindings;
    const auto t0 = static_cast<int32_t>(Id(u"t0"));
    Open(0);
    Focus(47);
    pad.Press(platform::ControllerButton::A);
    ASSERT_EQ(window->GetSelectedSkill(), t0);
    Focus(1064);
    pad.Press(platform::ControllerButton::A);
    EXPECT_EQ(hero->GetSkillLevel(t0, true), 1);
    pad.Press(platform::ControllerButton::Y);
    ASSERT_TRUE(window->IsLinkMode());
    pad.Press(platform::ControllerButton::A);
    EXPECT_EQ(hero->GetActionSlot(0, 0).m_SkillId, t0);
    // Linking with A already ended link mode, so this B closes the panel. The window stays open,
    // and the next B belongs to the window itself.
    pad.Press(platform::ControllerButton::B);
    ASSERT_EQ(window->GetSelectedSkill(), 0);
    window->Update(0.0f, nullptr, nullptr);
    EXPECT_TRUE(Shown(9)) << "Accept, with a step pending";
    // With the panel closed and a step pending, B accepts the step and hides the window. The empty
    // history together with the kept level shows that nothing was rolled back.
    pad.Press(platform::ControllerButton::B);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(window->GetLearnedHistory().IsEmpty());
    EXPECT_EQ(hero->GetSkillLevel(t0, true), 1) << "accepted, not taken back";

    // Reopened: row 0 shows the pad button its slot's command is bound to.
    Open(0);
    // The row's pad glyph is its last index, 45 + 11. Slot 0 belongs to the first controller
    // action, which the bindings put on A.
    EXPECT_TRUE(Shown(56));
    EXPECT_EQ(GlyphOf(56), static_cast<int32_t>(kPadA));
}

TEST_F(SkillsWindowPad, ALevelRaisedByABonusShowsGreen)
{
    SetRaw(u"t3", 2);
    C2Spell* spell = hero->FindSpell(static_cast<int32_t>(Id(u"t3")));
    C2Modifier bonus;
    bonus.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    bonus.property = PROPERTY_SPELL_LEVEL;
    bonus.value = 1.0f;
    bonus.source = SIDHolder(EID_TIMED_MODIFIER, 9);
    static_cast<CComponent_Modifier*>(spell->CreateComponent(COMPONENT_MODIFIER))->AddModifier(bonus.source, bonus);
    // Raw level 2 plus the bonus of 1 gives 3, still counted from 0, so the window shows 4. The
    // check makes sure that the bonus works before the window is opened.
    ASSERT_EQ(spell->GetLevel(false), 3);
    Open(0);
    C2String expected(u"4");
    WrapInColorTag(expected, 148);
    // t3 is the third row (t1 has no skill): level text 45 + 2 x 12 + 3.
    EXPECT_EQ(Text(72), std::u16string(UnitsOf(expected), static_cast<size_t>(expected.GetLength())));
}

TEST_F(SkillsWindowPad, PerkLinksGoToTheBuffOrAuraSlotOfTheButton)
{
    struct SCase
    {
        const char16_t* perk;
        uint64_t button;
        int32_t slot;
    };
    // X takes the first slot of a pair and Y the second: an aura goes to 0 or 1, a buff to 2 or 3.
    const SCase cases[] = {
        {u"buff", kPadX, 2}, {u"buff", kPadY, 3}, {u"aura", kPadX, 0}, {u"aura", kPadY, 1}};
    // An aura is passive: it takes the aura slots.
    Skill(u"aura")->activationType = ACTIVATION_PASSIVE;
    for (const SCase& c : cases)
    {
        // Narrows the name for the trace by taking exactly four characters, so a perk added here
        // needs a name of that length.
        SCOPED_TRACE(testing::Message() << std::string(c.perk, c.perk + 4) << " " << c.button);
        // Empties all four slots, so that a link left by an earlier case cannot satisfy this one.
        for (int32_t slot = 0; slot < 4; ++slot)
            hero->AssignSkillSlot(slot, 0, false);
        Open(2);
        // Finds the perk's row by id, so the test does not depend on the order of the tab. A
        // result of -1 is caught by the ASSERT before it is turned into an unsigned index; row 1
        // would give 47 + 12 = 59.
        const int32_t row = [&] {
            for (int32_t r = 0; r < window->GetSpells().GetCount(); ++r)
                if (window->GetSpells()[r].skillId == Id(c.perk))
                    return r;
            return -1;
        }();
        ASSERT_GE(row, 0);
        Focus(static_cast<uint32_t>(47 + 12 * row));
        Press(kPadA);
        ASSERT_EQ(window->GetSelectedSkill(), static_cast<int32_t>(Id(c.perk)));
        Focus(1064);
        Press(kPadY);
        ASSERT_TRUE(window->IsLinkMode());
        if (c.slot < 2)
        {
            EXPECT_EQ(Text(1078), u"Battle.GUI.SkillsWindow.LinkToSlot1");
            EXPECT_EQ(Text(1079), u"Battle.GUI.SkillsWindow.LinkToSlot2");
        }
        Press(c.button);
        EXPECT_FALSE(window->IsLinkMode());
        EXPECT_EQ(hero->GetExtraSkillSlot(c.slot), static_cast<int32_t>(Id(c.perk)));
        Focus(1064);
        Press(kPadB);
        ASSERT_EQ(window->GetSelectedSkill(), 0);
        window->Hide();
    }
}

TEST_F(SkillsWindowPad, APanelWhoseSkillLeftTheTabLearnsNothingAndBClosesIt)
{
    Open(0);
    Focus(47);
    Press(kPadA);
    ASSERT_EQ(window->GetSelectedSkill(), static_cast<int32_t>(Id(u"t0")));
    Focus(1064);
    // Changes the tab under the open panel. Tab 1 has no rows for this hero, so the selected t0 is
    // no longer among the window's spells.
    window->SetTab(1);
    const int32_t level = hero->GetSkillLevel(static_cast<int32_t>(Id(u"t0")), true);
    Press(kPadA);
    EXPECT_EQ(hero->GetSkillLevel(static_cast<int32_t>(Id(u"t0")), true), level);
    // Taken just before B. With no tree icon for t0 on this tab, closing has nowhere to send the
    // focus and must leave it as it is, unlike a close on the skill's own tab.
    C2UIElement* focus = battle.UseUI()->GetFocus();
    Press(kPadB);
    EXPECT_EQ(window->GetSelectedSkill(), 0);
    EXPECT_EQ(battle.UseUI()->GetFocus(), focus);
}
