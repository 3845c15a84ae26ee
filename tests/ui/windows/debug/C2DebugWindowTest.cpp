// The developer panel in a battle with a controlled hero: the value columns,
// the spell row by the debug-spells switch, cooldown seconds, the cast step
// through the pending action, the magic row's slots and its rounding, and the
// buttons that show the options window and the AI switch.
#include "ui/windows/debug/C2DebugWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/windows/debug/C2DebugOptionsWindow.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test starts from one battle with a single local, human player, his hero at (100, 120, 0)
// and the panel open under id 13. No unit is controlled yet, so a test that needs the controlled
// state calls Control() and then Update() before it reads any text.
class DebugWindowTest : public ::testing::Test
{
protected:
    DebugWindowTest()
    {
        // The switches are registered before the debug-spells switch is set, so the 1 written next
        // is the value a test starts with.
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::SetInt(ConstId::DEBUG_SPELLS_ON, 1);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.SetHumanPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 120.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        window = new C2DebugWindow(ui, 13);
        battle.Battle()->AddWindow(window);
    }
    ~DebugWindowTest() override
    {
        // The selector is a process-wide singleton, so an id left by Control() would outlive this
        // battle and point the next test at a hero that is gone.
        C2Selector::GetInstance()->ClearControlledSoldier();
        // Tests change the switches by clicks and by SetInt, and the constants are static, so they
        // are registered again before another test runs.
        C2ConstArray::RegisterDebugSwitches();
    }

    // Adds a fresh skill with this name, gives it to the hero and sets the learned flag by hand,
    // so no skill points or levels are involved. The returned spell can then be put on cooldown by
    // writing its fields.
    C2Spell* Learn(const char16_t* name)
    {
        C2Spell* spell = battle.Learn(hero, battle.AddSkill(name));
        spell->learned = true;
        return spell;
    }
    void Control() { C2Selector::GetInstance()->SetControlledSoldierId(hero->id); }
    void Update() { window->Update(16.0f, nullptr, nullptr); }
    // A null text is folded into an empty string, so a comparison with u"" accepts both an element
    // that has no text and one that was cleared.
    std::u16string Text(uint32_t index)
    {
        const char16_t* text = window->ElementAt(index)->GetText();
        return text != nullptr ? text : u"";
    }
    bool Shown(uint32_t index) { return window->ElementAt(index)->IsVisible(); }
    // Calls the element's post handler directly with its own id. No mouse position or hit test
    // takes part, so a hidden or empty slot can be clicked as well.
    void Click(uint32_t index, EUIMsgType type = UIMSG_LEFT_CLICK)
    {
        C2UIElement* element = window->ElementAt(index);
        element->FirePostHandler(element->GetElementId(), type, 0.0f, nullptr, 0);
    }
    // A live magic of a fresh skill with the time left.
    C2Magic* Magic(const char16_t* name, float remainingMs, int32_t activation = 0)
    {
        C2Skill* skill = battle.AddSkill(name);
        // The activation type belongs to the skill and is written before the magic is created from
        // it. The default of 0 gives a magic that the row shows; 3 gives one that it skips.
        skill->activationType = static_cast<EActivationType>(activation);
        C2Spell* spell = battle.Learn(hero, skill);
        C2Magic* magic = battle.Magics()->CreateMagicAtTarget(spell, SIDHolder(hero), D3DXVECTOR3(1.0f, 0.0f, 0.0f),
                                                              nullptr);
        magic->state = MAGIC_ACTIVE;
        magic->durationMs = 10000.0f;
        // The time left is stored indirectly, as elapsed time out of a fixed 10000 ms: for 2500 ms
        // left, elapsed becomes 7500.
        magic->elapsedMs = 10000.0f - remainingMs;
        return magic;
    }

    CBattleFixture battle;
    CPlayer* local = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    C2DebugWindow* window = nullptr;
};
} // namespace

TEST_F(DebugWindowTest, ColumnsFollowTheControlledUnitAndEmptyWithoutOne)
{
    // The local hero already exists at this point, so the empty columns show that the panel
    // follows the selector's controlled unit and not the local hero.
    Update();
    EXPECT_EQ(Text(C2DebugWindow::kValues), u"");
    EXPECT_EQ(Text(C2DebugWindow::kSecondValues), u"");
    Control();
    Update();
    const std::u16string values = Text(C2DebugWindow::kValues);
    EXPECT_NE(values.find(u"ff808080"), std::u16string::npos) << "the name in the label colour";
    EXPECT_NE(values.find(u" (" + std::u16string(C2String::FromFormat(u"%d", static_cast<int32_t>(hero->id)).GetBuffer()) +
                          u")\n"),
              std::u16string::npos);
    const std::u16string second = Text(C2DebugWindow::kSecondValues);
    // The hero's position from the fixture, each coordinate with one decimal.
    EXPECT_NE(second.find(u"100.0, 120.0, 0.0"), std::u16string::npos);

    // The columns hold text from the previous update. Without a controlled unit the panel has to
    // blank them; merely skipping the fill would leave the old values standing.
    C2Selector::GetInstance()->ClearControlledSoldier();
    Update();
    EXPECT_EQ(Text(C2DebugWindow::kValues), u"");
    EXPECT_EQ(Text(C2DebugWindow::kFlags), u"");
    EXPECT_EQ(Text(C2DebugWindow::kOwnModifiers), u"");
}

TEST_F(DebugWindowTest, SpellRowFollowsTheSwitchAndShowsCooldownSeconds)
{
    C2Spell* ready = Learn(u"bolt");
    C2Spell* cooling = Learn(u"nova");
    // The spell has 1500 ms left of 4000 ms, which the row must print as seconds with two
    // decimals, "1.50".
    cooling->cooldownTotal = 4000.0f;
    cooling->cooldownLeft = 1500.0f;
    Control();
    Update();
    // Two learned spells take slots 0 and 1 in the order they were learned. That makes slot 1 the
    // cooling one, with overlay and seconds, and slot 2 the first empty one.
    ASSERT_EQ(window->GetShownSpells().GetCount(), 2);
    EXPECT_TRUE(Shown(C2DebugWindow::kFirstSpellIcon));
    EXPECT_FALSE(Shown(C2DebugWindow::kFirstSpellOverlay));
    EXPECT_TRUE(Shown(C2DebugWindow::kFirstSpellOverlay + 1));
    EXPECT_EQ(Text(C2DebugWindow::kFirstSpellSeconds + 1), u"1.50");
    EXPECT_TRUE(Shown(C2DebugWindow::kFirstSpellSeconds + 1));
    EXPECT_FALSE(Shown(C2DebugWindow::kFirstSpellIcon + 2));
    (void)ready;

    // The switch off empties the row: all 25 icons and overlays hidden.
    Click(C2DebugWindow::kDebugSpells);
    // The click turns the switch from 1 to 0 and the row is empty at once, with no Update in
    // between.
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::DEBUG_SPELLS_ON), 0);
    EXPECT_EQ(window->GetShownSpells().GetCount(), 0);
    for (uint32_t k = 0; k < 25; ++k)
    {
        EXPECT_FALSE(Shown(C2DebugWindow::kFirstSpellIcon + k)) << k;
        EXPECT_FALSE(Shown(C2DebugWindow::kFirstSpellOverlay + k)) << k;
    }
}

TEST_F(DebugWindowTest, TwoClicksOnASpellLeaveNoPendingCast)
{
    C2Spell* spell = Learn(u"bolt");
    Control();
    Update();
    // A spell that cannot be cast might not be armed by the first click, so this precondition
    // stops the test before the pending action is read.
    ASSERT_TRUE(spell->CanCast());
    Click(C2DebugWindow::kFirstSpellIcon);
    // The first click arms the spell: the battle's pending action gets mode 3 and this very spell
    // object. The second click on the same slot takes it back, which shows as a null spell.
    EXPECT_EQ(battle.Battle()->GetPendingAction().Mode, 3);
    EXPECT_EQ(battle.Battle()->GetPendingAction().Spell, spell);
    Click(C2DebugWindow::kFirstSpellIcon);
    EXPECT_EQ(battle.Battle()->GetPendingAction().Spell, nullptr);
    // An empty slot arms nothing.
    Click(C2DebugWindow::kFirstSpellIcon + 5);
    EXPECT_EQ(battle.Battle()->GetPendingAction().Spell, nullptr);
}

TEST_F(DebugWindowTest, MagicRowRoundsUpSkipsPassivesAndHoldsTen)
{
    struct Case
    {
        float remainingMs;
        bool shown;
        // Compared only where shown is true; the entry of a hidden text is a filler.
        const char16_t* text;
    };
    // Partial seconds round up: 2500 ms gives "3", and 0.2 ms still gives "1". At 0.05 ms the
    // seconds text is hidden although the icon stays, so the cut lies between 0.05 and 0.2 ms.
    const Case cases[] = {{0.2f, true, u"1"}, {0.05f, false, u""}, {2500.0f, true, u"3"}};
    // The passive is created first on purpose. If it took a slot, the three cases below would all
    // move by one and fail their checks.
    Magic(u"passive", 5000.0f, 3);
    for (size_t i = 0; i < 3; ++i)
    {
        const std::u16string name = u"m" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        Magic(name.c_str(), cases[i].remainingMs);
    }
    // Without a controlled unit the magics still show.
    Update();
    for (uint32_t m = 0; m < 3; ++m)
    {
        EXPECT_TRUE(Shown(C2DebugWindow::kFirstMagicIcon + m)) << m;
        EXPECT_EQ(Shown(C2DebugWindow::kFirstMagicSeconds + m), cases[m].shown) << m;
        if (cases[m].shown)
        {
            EXPECT_EQ(Text(C2DebugWindow::kFirstMagicSeconds + m), cases[m].text) << m;
        }
    }
    // Four magics exist, but the passive has no slot, so the fourth icon stays hidden.
    EXPECT_FALSE(Shown(C2DebugWindow::kFirstMagicIcon + 3));

    // Eight more bring the pool to 1 + 3 + 8 = 12 magics, of which 11 could be shown in ten slots.
    for (int32_t i = 0; i < 8; ++i)
    {
        const std::u16string name = u"n" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        Magic(name.c_str(), 3000.0f);
    }
    Update();
    for (uint32_t m = 0; m < 10; ++m)
        EXPECT_TRUE(Shown(C2DebugWindow::kFirstMagicIcon + m)) << m;
    EXPECT_EQ(battle.Magics()->GetCount(), 12); // the passive and an eleventh stay out
}

TEST_F(DebugWindowTest, ButtonsShowTheOptionsWindowAndFollowTheAISwitch)
{
    // The panel is not handed this pointer; its button has to reach the window through the battle,
    // so the window must be added before the click.
    auto* options = new C2DebugOptionsWindow(ui, 14);
    battle.Battle()->AddWindow(options);
    Click(C2DebugWindow::kOptionsButton);
    EXPECT_TRUE(options->IsVisible());
    Click(C2DebugWindow::kOptionsButton);
    EXPECT_FALSE(options->IsVisible());
    // No items window under 15: nothing happens.
    Click(C2DebugWindow::kItemsButton);

    // Without a realm the AI switch ends cleared; the button shows it.
    C2ConstArray::SetInt(ConstId::BATTLE_AI_ENABLED, 1);
    Click(C2DebugWindow::kCheatAI);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::BATTLE_AI_ENABLED), 0);
    // The click changes the constant; the button's own state is read after an update has carried
    // the switch over to it.
    Update();
    uint64_t state = 0;
    window->ElementAt(C2DebugWindow::kCheatAI)->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &state);
    EXPECT_EQ(state, 8u);
}
