// The windows of the two cores: the order their containers stack in, which
// windows each layout has, their classes, and how a new window starts.
#include "tests/support/UIHarness.h"
#include "ui/C2UIHandler.h"
#include "ui/WindowMakers.h"
#include "ui/windows/WindowFactory.h"
#include "ui/windows/battle/C2BattleChatWindow.h"
#include "ui/windows/battle/C2BattleMinimap.h"
#include "ui/windows/battle/C2BattlePauseWindow.h"
#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"
#include "ui/windows/battle/CBattleActiveQuestWindow.h"
#include "ui/windows/battle/CBattleActiveSpellsWindow.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattleLootLabel.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "ui/windows/battle/CBattleMainWindow.h"
#include "ui/windows/battle/CBattleUpperLeftWindow.h"
#include "ui/windows/battle/CBattleMsgBoxWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"
#include "ui/windows/lair/CBattleResetAbilityWindow.h"
#include "ui/windows/menu/C2MenuMainWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"
#include "ui/windows/menu/C2OptionsWindow.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> ContainerIds(const C2UI& ui)
{
    std::vector<uint32_t> ids;
    for (const C2UI::SHandlerContainer* container : ui.GetHandlerContainers())
        ids.push_back(container->handler->GetWindowId());
    return ids;
}

// What the base core adds after the core's own windows.
void AddCommonWindows(C2UI& ui)
{
    CreateWindowSet(&ui, EWindowSet::Common);
}

const std::vector<uint32_t> kBattleFirst = {46, 4, 5, 6, 7, 11, 9, 53, 48, 12, 24, 10, 58, 42, 43};
const std::vector<uint32_t> kBattleGamepad = {56, 57, 18, 22, 19, 20, 28, 29, 31, 26, 32, 23, 8};
const std::vector<uint32_t> kBattleMouse = {18, 22, 19, 28, 29, 31, 26, 32, 23, 52, 8, 39, 40, 41};
const std::vector<uint32_t> kBattleLast = {21, 30, 50, 37, 38, 33, 34, 35, 36, 25, 44, 51, 49, 54,
                                           60, 61, 62, 63, 64, 65, 66, 67, 59, 69, 55, 47, 68};

std::vector<uint32_t> ExpectedBattle(bool gamepad)
{
    std::vector<uint32_t> ids = kBattleFirst;
    const std::vector<uint32_t>& layout = gamepad ? kBattleGamepad : kBattleMouse;
    ids.insert(ids.end(), layout.begin(), layout.end());
    ids.insert(ids.end(), kBattleLast.begin(), kBattleLast.end());
    ids.push_back(2);
    ids.push_back(1);
    return ids;
}

template <class T>
bool Is(const C2UI& ui, uint32_t id)
{
    return dynamic_cast<T*>(ui.GetHandler(id)) != nullptr;
}
} // namespace

TEST(WindowFactory, BattleWindowsStackInCreationOrderForEachLayout)
{
    struct Case
    {
        bool gamepad;
        size_t windows;
        std::vector<uint32_t> absent;
    };
    const Case cases[] = {
        {false, 58, {0, 20, 56, 57}},
        {true, 57, {0, 39, 40, 41, 52}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gamepad ? "gamepad" : "mouse");
        UIHarness harness;
        harness.ForceGamepad(c.gamepad);
        C2UI& ui = harness.UI();
        RegisterGameWindows();
        const A2Array<C2Window*> made =
            CreateWindowSet(&ui, c.gamepad ? EWindowSet::BattleGamepad : EWindowSet::BattleMouse);
        AddCommonWindows(ui);

        const std::vector<uint32_t> ids = ContainerIds(ui);
        EXPECT_EQ(ids, ExpectedBattle(c.gamepad));
        EXPECT_EQ(ids.size(), c.windows);
        EXPECT_EQ(static_cast<size_t>(made.GetCount()) + 2, c.windows);
        for (uint32_t id : c.absent)
            EXPECT_EQ(ui.GetHandler(id), nullptr) << "window " << id;

        EXPECT_TRUE(Is<CBattleInventoryWindow>(ui, 19));
        EXPECT_EQ(Is<CBattleInventoryWindow_Win>(ui, 19), !c.gamepad);
        EXPECT_EQ(Is<CBattleInventoryWindow_XBOX>(ui, 19), c.gamepad);
        EXPECT_TRUE(Is<CBattleResetAbilityWindow>(ui, 35));
        EXPECT_TRUE(Is<CBattleResetAbilityWindow>(ui, 36));
        for (uint32_t id : {61u, 62u, 63u})
            EXPECT_TRUE(Is<CBattlePropertyPopup>(ui, id)) << "window " << id;
        EXPECT_TRUE(Is<CBattleMsgBoxWindow>(ui, 49));
        EXPECT_TRUE(Is<C2MsgBoxWindow>(ui, 1));
        EXPECT_TRUE(Is<C2OptionsWindow>(ui, 55));
    }
}

TEST(WindowFactory, MenuWindowsStackInCreationOrderWithoutTheContentWindow)
{
    UIHarness harness;
    C2UI& ui = harness.UI();
    RegisterGameWindows();
    const A2Array<C2Window*> made = CreateWindowSet(&ui, EWindowSet::Menu);
    AddCommonWindows(ui);

    const std::vector<uint32_t> expected = {4, 6, 9, 11, 14, 13, 12, 15, 16, 17, 2, 1};
    EXPECT_EQ(ContainerIds(ui), expected);
    EXPECT_EQ(made.GetCount(), 10);
    EXPECT_EQ(ui.GetHandler(10), nullptr);
    EXPECT_EQ(ui.GetHandler(0), nullptr);
    EXPECT_TRUE(Is<C2OptionsWindow>(ui, 6));
}

TEST(WindowFactory, EveryNewWindowStartsClosedAndSaysNothing)
{
    for (bool gamepad : {false, true})
    {
        SCOPED_TRACE(gamepad ? "gamepad" : "mouse");
        UIHarness harness;
        C2UI& ui = harness.UI();
        std::vector<uint32_t> shown;
        std::vector<uint32_t> closed;
        struct Counter
        {
            std::vector<uint32_t>* shown;
            std::vector<uint32_t>* closed;
            void OnShown(uint32_t id, bool) { shown->push_back(id); }
            void OnClosed(uint32_t id, bool) { closed->push_back(id); }
        } counter{&shown, &closed};
        ui.SetMessageHandler(UIMSG_WINDOW_SHOW, new C2FunctorWindowSpec<Counter>(&counter, &Counter::OnShown));
        ui.SetMessageHandler(UIMSG_WINDOW_CLOSED, new C2FunctorWindowSpec<Counter>(&counter, &Counter::OnClosed));

        RegisterGameWindows();
        CreateWindowSet(&ui, gamepad ? EWindowSet::BattleGamepad : EWindowSet::BattleMouse);
        CreateWindowSet(&ui, EWindowSet::Menu); // a second set under the same ids replaces the look-up only
        AddCommonWindows(ui);
        new CTestWindow(&ui, 70);

        for (const C2UI::SHandlerContainer* container : ui.GetHandlerContainers())
        {
            C2UIHandler* window = container->handler;
            SCOPED_TRACE(window->GetWindowId());
            bool enabled = true, visible = true, modal = true;
            int32_t layer = 1;
            ui.GetHandlerState(window, enabled, visible, layer, modal);
            // The active spells window is open from its construction on.
            if (dynamic_cast<CBattleActiveSpellsWindow*>(window) != nullptr)
            {
                EXPECT_TRUE(visible);
                EXPECT_FALSE(modal);
                continue;
            }
            // The main menu opens itself as the last step of its construction,
            // and so do the lower-right HUD panel, the minimap, the target bar, the
            // pause sign, the chat, the quest tracker and the loot labels (open for the
            // whole level); the HUD root opens as the first step of its own.
            if (dynamic_cast<C2MenuMainWindow*>(window) != nullptr ||
                dynamic_cast<CBattleActiveQuestWindow*>(window) != nullptr ||
                dynamic_cast<CBattleLootLabel*>(window) != nullptr ||
                dynamic_cast<C2BattlePauseWindow*>(window) != nullptr ||
                dynamic_cast<C2BattleChatWindow*>(window) != nullptr ||
                dynamic_cast<CBattleLowerRightWindow*>(window) != nullptr ||
                dynamic_cast<CBattleLowerRightWindow_XBOX*>(window) != nullptr ||
                dynamic_cast<C2BattleSoldierInfoWindow*>(window) != nullptr ||
                dynamic_cast<C2BattleMinimap*>(window) != nullptr ||
                dynamic_cast<CBattleMainWindow*>(window) != nullptr ||
                dynamic_cast<CBattleUpperLeftWindow*>(window) != nullptr)
            {
                EXPECT_TRUE(enabled);
                EXPECT_TRUE(visible);
                EXPECT_FALSE(modal);
                continue;
            }
            EXPECT_FALSE(enabled);
            EXPECT_FALSE(visible);
            EXPECT_EQ(layer, 0);
            EXPECT_FALSE(modal);
            EXPECT_FALSE(window->AcceptsInput());
            EXPECT_FALSE(window->IsVisible());
            EXPECT_EQ(window->GetLayerValue(), 0u);
            EXPECT_FALSE(window->IsModal());
        }
        // Only the openings of those windows (the loot labels, made first, then the HUD root), of the
        // party portraits, of the active spells, the minimap, the quest tracker, the pause sign, the chat, the target bar and the
        // lower-left panel were announced; the menu's window 6, made later under the panel's id, closes the
        // panel on its way in.
        // Both layouts' lower-right panels (the mouse one, the gamepad action bar) open as they are made.
        const std::vector<uint32_t> expectedShown = {46, 4, 5, 6, 7, 11, 9, 53, 48, 10, 8, 4};
        EXPECT_EQ(shown, expectedShown);
        EXPECT_EQ(closed, std::vector<uint32_t>{6});
    }
}
