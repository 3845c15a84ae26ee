// The action selector: when the fan opens and how many cells it shows, the
// choice put on the slot, the actions stored behind the store keys, and a
// weapon change that leaves too few actions.
#include "ui/windows/battle/C2BattleActionSelectorWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/KeyText.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives the action selector by element index: a battle with one local hero is set up, the hero is
// taught skills, and the window is filled, pointed at or clicked directly. Fill comes first in a
// test, because the actions, icons and key texts that the later calls work on stem from it. The
// indices follow one layout: 36 elements for slot 0, 36 for slot 1, then the catcher at 72. Icons
// start 12 into a slot's block, and slot 0 has its key texts from 24.
class ActionSelector : public ::testing::Test
{
protected:
    ActionSelector()
    {
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // Fill is given a slot and no hero, so the battle has to know its local hero before a test
        // fills the window.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        window = new C2BattleActionSelectorWindow(ui, 50);
        battle.Battle()->AddWindow(window);
    }

    // Gives the hero n learned active skills.
    void Learn(int32_t n)
    {
        // Adds n skills to those already taught, so a caller passes the difference and not the
        // total.
        for (int32_t i = 0; i < n; ++i)
        {
            // The letter follows the count so far, which keeps names distinct across calls: the
            // first is skilla, the thirteenth skillm.
            const std::u16string name = u"skill" + std::u16string(1, static_cast<char16_t>(u'a' + spells.size()));
            C2Spell* spell = battle.Learn(hero, battle.AddSkill(name.c_str()));
            ASSERT_NE(spell, nullptr);
            spell->learned = true;
            spells.push_back(spell);
        }
    }
    int32_t ShownIcons(int32_t group) const
    {
        // Group 1, cell 0 is element 36 + 12 = 48. An element that does not exist counts as
        // hidden.
        int32_t shown = 0;
        for (uint32_t k = 0; k < 12; ++k)
            if (C2UIElement* icon = window->ElementAt(36 * static_cast<uint32_t>(group) + 12 + k))
                shown += icon->IsVisible() ? 1 : 0;
        return shown;
    }
    // AssignToSlot takes a key but no cell, so the focused element tells it which action is meant.
    void Point(uint32_t index) { ui->SetFocus(window->ElementAt(index)); }
    static void Click(C2BattleActionSelectorWindow* fan, uint32_t index)
    {
        // Runs the element's handler with the element's own id, so a test needs no mouse position.
        // The index must name an existing element.
        fan->ElementAt(index)->FirePostHandler(fan->ElementAt(index)->GetElementId(), UIMSG_LEFT_CLICK, 0.0f,
                                               nullptr, 0);
    }

    CBattleFixture battle;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    C2BattleActionSelectorWindow* window = nullptr;
    std::vector<C2Spell*> spells;
};

TEST_F(ActionSelector, TheFanOpensWithTwoActionsAndShowsTwelveAtMost)
{
    struct SCase
    {
        int32_t actions;
        int32_t slot;
        bool open;
        int32_t shown;
    };
    // The rows must rise in actions because Learn can only add: they teach 1, 1 and 11 skills. The
    // slot changes from row to row, so the check on the other group also catches icons left over
    // from the row before.
    const SCase cases[] = {{1, 0, false, 0}, {2, 1, true, 2}, {13, 0, true, 12}};
    int32_t learned = 0;
    for (const SCase& c : cases)
    {
        Learn(c.actions - learned);
        learned = c.actions;
        // Closed first, so that the visibility checked below comes from this Fill and not from an
        // earlier row.
        window->Hide();
        window->Fill(c.slot);
        EXPECT_EQ(window->IsVisible(), c.open) << c.actions;
        if (!c.open)
            continue;
        EXPECT_EQ(ShownIcons(c.slot), c.shown) << c.actions;
        EXPECT_EQ(ShownIcons(1 - c.slot), 0) << c.actions;
    }
}

TEST_F(ActionSelector, AClickPutsTheActionOnTheSlotAndCloses)
{
    Learn(3);
    window->Fill(1);
    // Kept as a copy, because the click closes the window and the slot is compared afterwards.
    const SHeroAction chosen = window->GetActions()[2];
    Click(window, 36 + 12 + 2);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(hero->GetActionSlot(1, 0), chosen);

    // A cell past the actions chooses nothing.
    window->Fill(1);
    const SHeroAction before = hero->GetActionSlot(1, 0);
    // Three actions fill cells 0 to 2, so cell 5 exists as an element but has no action behind it.
    Click(window, 36 + 12 + 5);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(hero->GetActionSlot(1, 0), before);
}

TEST_F(ActionSelector, StoreKeysMoveTheActionAndTheCatcherStoresNothing)
{
    Learn(3);
    window->Fill(0);
    const SHeroAction action = window->GetActions()[1];

    Point(72);
    window->AssignToSlot(4);
    EXPECT_EQ(hero->FindStoredAction(0, action), -1) << "over the catcher";

    Point(24 + 1); // the key text of cell 1 names the cell too
    window->AssignToSlot(4);
    EXPECT_EQ(hero->FindStoredAction(0, action), 4);
    // The focus has not moved, so this is the same action: it must leave index 4 and not be stored
    // twice.
    window->AssignToSlot(2);
    EXPECT_EQ(hero->FindStoredAction(0, action), 2);
    EXPECT_EQ(hero->GetStoredAction(4).m_Entry, SHeroAction()) << "key 5 is empty";

    // Store indices run from 0 to 7, so 8 is the first one out of range and the earlier key must
    // survive.
    window->AssignToSlot(8);
    EXPECT_EQ(hero->FindStoredAction(0, action), 2) << "no ninth key";

    window->Refresh();
    auto* key = static_cast<C2UIText*>(window->ElementAt(24 + 1));
    C2String expected;
    // The 2 is the store index the action ended on. Building the text with the same function keeps
    // the test free of key names.
    GetActionKeyText(expected, 81 + 2);
    EXPECT_TRUE(key->IsVisible());
    EXPECT_EQ(C2String(key->GetText()), expected);
    EXPECT_FALSE(window->ElementAt(24 + 0)->IsVisible()) << "cell 0 is stored behind no key";
}

TEST_F(ActionSelector, AWeaponChangeToOneActionHidesTheFan)
{
    Learn(2);
    window->Fill(0);
    ASSERT_TRUE(window->IsVisible());
    window->OnEvent(static_cast<E2Event>(5), hero->id + 1, nullptr);
    EXPECT_TRUE(window->IsVisible()) << "another unit's change";
    // Changing the flag alone tells the window nothing; the event below makes it count again, and
    // one action is too few for a fan.
    spells[1]->learned = false;
    window->OnEvent(static_cast<E2Event>(5), hero->id, nullptr);
    EXPECT_FALSE(window->IsVisible());

    window->OnReset();
    EXPECT_EQ(window->GetHero(), nullptr);
    EXPECT_TRUE(window->GetActions().IsEmpty());
}
} // namespace
