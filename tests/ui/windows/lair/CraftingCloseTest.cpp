// The crafting windows' close icon: each window closes while the inventory
// window is open beside it (the close redraws it).
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"

#include "tests/ui/windows/lair/CraftingTestWorld.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Opens crafting windows next to other windows and checks what a close leaves on screen. One test
// makes each window in turn from a table and calls its close handler while the inventory is
// visible. The other keeps one forge, one enchant window and one companion window for three
// rounds, so each round depends on the one before having closed everything it checks.
class CraftingClose : public CraftingTestWorld
{
};
} // namespace

TEST_F(CraftingClose, TheCloseIconClosesEachCraftingWindow)
{
    auto* inventory = new CBattleInventoryWindow_Win(battle.UseUI(), 19);
    struct Case
    {
        const char* name;
        // Runs when the row's turn comes, so the constructor is covered by that row's trace.
        std::function<C2Window*()> make;
        // The casts to the concrete window hold because `make` in the same row returns exactly
        // that type; change the two together.
        std::function<void(C2Window*)> close;
    };
    const Case cases[] = {
        {"enchant", [&] { return new CBattleEnchantWindow(battle.UseUI(), 33); },
         [](C2Window* w) { static_cast<CBattleEnchantWindow*>(w)->OnCloseClicked(0, UIMSG_LEFT_CLICK, 0, nullptr, 0); }},
        {"forge", [&] { return new CBattleArtifactForgeWindow(battle.UseUI(), 40); },
         [](C2Window* w) {
             static_cast<CBattleArtifactForgeWindow*>(w)->OnCloseClicked(0, UIMSG_LEFT_CLICK, 0, nullptr, 0);
         }},
        {"ink monster", [&] { return new CBattleInkMonsterWindow(battle.UseUI(), 39); },
         [](C2Window* w) {
             static_cast<CBattleInkMonsterWindow*>(w)->OnCloseClicked(0, UIMSG_LEFT_CLICK, 0, nullptr, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C2Window* window = c.make();
        window->Show(false);
        inventory->Show(false);
        ASSERT_TRUE(window->IsVisible());
        ASSERT_TRUE(inventory->IsVisible());
        c.close(window);
        EXPECT_FALSE(window->IsVisible());
    }
}

// The companion window opens beside the forge and the enchanting window as
// their partner, and closes with them, however they close: the close icon,
// or a hide (Escape, walking away from the interaction).
TEST_F(CraftingClose, TheCompanionWindowClosesWithTheCraftingWindowItOpenedBeside)
{
    new CBattleInventoryWindow_Win(battle.UseUI(), 19);
    auto* companion = new CBattleCompanionWindow_Win(battle.UseUI(), 26);
    auto* forge = new CBattleArtifactForgeWindow(battle.UseUI(), 40);
    auto* enchant = new CBattleEnchantWindow(battle.UseUI(), 33);
    struct Case
    {
        const char* name;
        C2Window* window;
        std::function<void()> close;
    };
    // The forge appears twice, so the last row also proves that it can be shown again after its
    // close icon was used.
    const Case cases[] = {
        {"forge, close icon", forge, [&] { forge->OnCloseClicked(0, UIMSG_LEFT_CLICK, 0, nullptr, 0); }},
        {"enchant, close icon", enchant, [&] { enchant->OnCloseClicked(0, UIMSG_LEFT_CLICK, 0, nullptr, 0); }},
        {"forge, hidden", forge, [&] { forge->Hide(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this a companion window left open by the previous row would satisfy the check
        // after Show.
        ASSERT_FALSE(companion->IsVisible());
        c.window->Show(false);
        ASSERT_TRUE(c.window->IsVisible());
        ASSERT_TRUE(companion->IsVisible());
        // The partner has to follow the window just shown: forge, then enchant, then forge again.
        ASSERT_EQ(companion->GetPartnerWindowId(), c.window->GetWindowId());
        c.close();
        EXPECT_FALSE(c.window->IsVisible());
        EXPECT_FALSE(companion->IsVisible());
    }
}
