// The forge and enchant windows with the controller switch on and off: the
// close button, how an item slot gives its item back, and where the enchant
// window stands.
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/GetText.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/lair/CraftingTestWorld.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UIIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Builds the forge and the enchant window under each setting of the controller switch and compares
// layout, close button and slot handlers. UseSwitch must run before a window is made, since it
// replaces the whole harness and with it the UI the window is built on. Each case then puts an
// item in, clicks the slot to get it back and, with the controller on, closes the window through
// PressB.
class CraftingGamepad : public CraftingTestWorld
{
protected:
    ~CraftingGamepad() override
    {
        // The UI goes first, while the switch still has the value it was built under. The flag is
        // global, so it is then cleared for the tests that follow.
        harness.reset();
        g_bGamepadEnabled = false;
    }
    void UseSwitch(bool gamepad)
    {
        // The old harness is destroyed before the flag changes and the new one is built after it,
        // so neither sees the switch flip during its life.
        harness.reset();
        g_bGamepadEnabled = gamepad;
        harness = std::make_unique<UIHarness>();
        harness->ForceGamepad(gamepad);
    }
    void PressB()
    {
        const bool off = false;
        // Code 16 is the one the close glyph reports in the test below. Both messages go in before
        // the frame runs.
        harness->UI().HandleInput(266, 16, 0, &off, &off, &off);
        harness->UI().HandleInput(267, 16, 0, &off, &off, &off);
        harness->Frame();
    }

    std::unique_ptr<UIHarness> harness;
};
} // namespace

TEST_F(CraftingGamepad, TheSwitchGivesAGlyphCloseAndSlotsThatAGivesBack)
{
    struct Case
    {
        bool gamepad;
        bool forge;
        C2Rect close;
        float y;
    };
    // The forge stands at 300 either way; the enchant window moves from 290 to 60 when the
    // controller is on.
    const Case cases[] = {
        {true, true, C2Rect(380, 460, 480, 480), 300.0f},
        {true, false, C2Rect(380, 460, 480, 480), 60.0f},
        {false, true, C2Rect(432, 12, 468, 48), 300.0f},
        {false, false, C2Rect(432, 12, 468, 48), 290.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.gamepad ? "pad " : "mouse ") + (c.forge ? "forge" : "enchant"));
        UseSwitch(c.gamepad);
        // Fetched anew in each case, because UseSwitch has just replaced the harness.
        C2UI* ui = &harness->UI();
        CBattleArtifactForgeWindow* forge = nullptr;
        CBattleEnchantWindow* enchant = nullptr;
        C2Window* window = nullptr;
        uint32_t slotIcon = 0;
        if (c.forge)
            window = forge = new CBattleArtifactForgeWindow(ui, 40);
        else
            window = enchant = new CBattleEnchantWindow(ui, 33);
        slotIcon = c.forge ? 15u : 5u;
        EXPECT_EQ(window->GetLayoutY(), c.y);

        C2UIElement* close = window->ElementAt(2);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetLayoutRect(), c.close);
        auto* glyph = dynamic_cast<C2UI_XBOXButton*>(close);
        // The cast yields null for another kind of button, so this one line checks both settings.
        EXPECT_EQ(glyph != nullptr, c.gamepad);
        if (glyph != nullptr)
        {
            EXPECT_EQ(glyph->GetGlyphCode(), 16);
            EXPECT_EQ(C2String(glyph->GetLabel()->GetText()), C2String(GetText(u"common.close")));
            EXPECT_TRUE(glyph->HasPostHandler(static_cast<EUIMsgType>(188)));
        }
        C2UIElement* icon = window->ElementAt(slotIcon);
        ASSERT_NE(icon, nullptr);
        // The two ways exclude each other: a controller slot has a left click handler and no drag,
        // a mouse slot has drag and a right click handler.
        EXPECT_EQ(icon->GetDragDrop() == nullptr, c.gamepad);
        EXPECT_EQ(icon->HasPostHandler(UIMSG_LEFT_CLICK), c.gamepad);
        EXPECT_EQ(icon->HasPostHandler(UIMSG_RIGHT_CLICK), !c.gamepad);

        window->Show(true);
        CArtifact* item = Give(u"Sword");
        item->rarity = ARTIFACT_RARITY_MAGIC;
        if (c.forge)
            ASSERT_TRUE(forge->PutArtifact(item, 0));
        else
            ASSERT_TRUE(enchant->SetArtifact(item));
        // The click the pad's A gives on a focused slot, or the mouse's right click.
        harness->Send(window, slotIcon, c.gamepad ? UIMSG_LEFT_CLICK : UIMSG_RIGHT_CLICK);
        EXPECT_EQ(c.forge ? forge->GetSlotArtifact(0) : enchant->GetArtifact(), nullptr);
        // Compares the very item, so swords returned in earlier cases cannot satisfy it.
        EXPECT_TRUE(profile->HeroInventory.Contains(item));

        if (c.gamepad)
        {
            // The slot is already empty here, so this tests the close alone.
            PressB();
            EXPECT_FALSE(window->IsVisible());
        }
    }
}
