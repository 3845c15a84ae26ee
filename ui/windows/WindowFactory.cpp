/*
 * Fills the tables from which the cores later make their windows: each entry pairs a window id
 * with a function that constructs the window. RegisterGameWindows is the entry point; it fills
 * both battle sets through FillBattleWindows, then the menu and common sets, and last hands over
 * the soldier-info element maker and the command handler. No window is constructed while the
 * tables are filled. The order of entries matters as much as the ids, because windows are made in
 * table order.
 */
#include "ui/windows/WindowFactory.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "ui/C2UI.h"
#include "ui/WindowIds.h"
#include "ui/WindowMakers.h"
#include "ui/game/C2UISoldierInfo.h"
#include "ui/game/ExecuteGameCommand.h"
#include "ui/windows/battle/C2BattleActionSelectorWindow.h"
#include "ui/windows/battle/C2BattleChatWindow.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "ui/windows/battle/C2BattleInteractionSelector.h"
#include "ui/windows/battle/C2BattleMinimap.h"
#include "ui/windows/battle/C2BattlePauseWindow.h"
#include "ui/windows/battle/C2BattlePowerupSetupWindow.h"
#include "ui/windows/battle/C2BattleSavingWindow.h"
#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleActiveQuestWindow.h"
#include "ui/windows/battle/CBattleActiveSpellsWindow.h"
#include "ui/windows/battle/CBattleCenterEventWindow.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "ui/windows/battle/CBattleDeathWindow.h"
#include "ui/windows/battle/CBattleJournalWindow.h"
#include "ui/windows/battle/CBattleLootLabel.h"
#include "ui/windows/battle/CBattleLowerLeftWindow.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "ui/windows/battle/CBattleMapWindow.h"
#include "ui/windows/battle/CBattleMenuWindow.h"
#include "ui/windows/battle/CBattleMsgBoxWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/battle/CBattleTrainerWindow.h"
#include "ui/windows/battle/CBattleUpperLeftWindow.h"
#include "ui/windows/battle/CBattleVictoryWindow.h"
#include "ui/windows/battle/CBattleWaypointWindow.h"
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleCharacterSheetWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleHeroicDeedsWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleSkillsWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleStorageWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleVendorWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleWindowManager_XBOX.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleHeroicDeedsWindow_Win.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "ui/windows/lair/CBattleLairGeneratorWindow.h"
#include "ui/windows/lair/CBattleLairSiegeWindow.h"
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"
#include "ui/windows/lair/CBattlePerkWindow.h"
#include "ui/windows/lair/CBattleQuestRewardWindow.h"
#include "ui/windows/lair/CBattleResetAbilityWindow.h"
#include "ui/windows/lair/CBattleResetSkillWindow.h"
#include "ui/windows/lair/CBattleRespawnWindow.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "ui/windows/lair/CBattleTrapLearnWindow.h"
#include "ui/windows/lair/CBattleTrapSlotsWindow.h"
#include "ui/windows/lair/CBattleTutorialWindow.h"
#include "ui/windows/menu/C2ConsoleWindow.h"
#include "ui/windows/menu/C2InputWindow.h"
#include "ui/windows/menu/C2MenuConnectingWindow.h"
#include "ui/windows/menu/C2MenuMainWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"
#include "ui/windows/menu/C2OptionsWindow.h"
#include "ui/windows/menu/CMenuGameListWindow.h"
#include "ui/windows/menu/CMenuLobbyWindow.h"
#include "ui/windows/menu/CMenuMainWindow_GC.h"
#include "ui/windows/menu/CMenuMsgBoxWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "ui/windows/menu/CMenuProfileListWindow.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "ui/windows/mouse/CBattleCharacterSheetWindow_Win.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "ui/windows/mouse/CBattleMainWindow_Win.h"
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"

#include <utility>
#include <vector>

namespace
{
// Each instantiation is a plain function with the signature a table entry needs, so a class with a
// (C2UI*, uint32_t) constructor can be registered without a maker of its own. WINDOW must derive
// from C2Window for the returned pointer to convert.
template <class WINDOW> C2Window* Make(C2UI* ui, uint32_t windowId)
{
    // The id goes on to the window, which lets one class serve several entries: 61, 62 and 63 make
    // three separate CBattlePropertyPopup windows, each given its own id. The caller gets the raw
    // pointer; nothing here keeps or deletes it.
    return new WINDOW(ui, windowId);
}

// The gamepad inventories: the hero's (19) and the companion's (20).
C2Window* MakeGamepadInventory(C2UI* ui, uint32_t windowId)
{
    // Only the third argument tells the two inventories apart: id 20 gives 1 and id 19 gives 0.
    // Another id registered with this maker would also give 0 and so be built as the hero's
    // inventory.
    return new CBattleInventoryWindow_XBOX(ui, windowId, windowId == WindowId::BattleCompanionInventory ? 1 : 0);
}

// The alternative main menu when the tuning constant IS_GC_BUILD is set.
C2Window* MakeMenuMain(C2UI* ui, uint32_t windowId)
{
    // The constant is read when the menu window is made, not when the table is filled, so
    // registration itself does not depend on its value. Any non-zero value picks the alternative
    // class.
    if (C2ConstArray::GetInt(ConstId::IS_GC_BUILD) != 0)
        return new CMenuMainWindow_GC(ui, windowId);
    return new C2MenuMainWindow(ui, windowId);
}

// The battle windows of both layouts, in the order they are made.
void FillBattleWindows()
{
    // The two lists are built side by side because shared windows sit between windows that belong
    // to one layout. The place of a push_back here is the window's place in the creation order, so
    // moving a line changes that order even when its id stays the same.
    std::vector<SWindowMaker> mouse;
    std::vector<SWindowMaker> gamepad;
    auto both = [&](uint32_t id, WindowMaker make) {
        mouse.push_back({id, make});
        gamepad.push_back({id, make});
    };
    both(46, Make<CBattleLootLabel>);
    // The main window keeps one id in both layouts but has a class for each. The same pairing is
    // used below for 18, 22, 19, 28, 29, 31, 26, 23 and 8, so an id changed in one list has to be
    // changed in the other as well.
    mouse.push_back({4, Make<CBattleMainWindow_Win>});
    gamepad.push_back({4, Make<CBattleMainWindow_XBOX>});
    both(5, Make<CBattleActiveSpellsWindow>);
    both(6, Make<CBattleLowerLeftWindow>);
    both(7, Make<CBattleUpperLeftWindow>);
    both(11, Make<C2BattleMinimap>);
    both(9, Make<CBattleActiveQuestWindow>);
    both(53, Make<C2BattlePauseWindow>);
    both(48, Make<C2BattleChatWindow>);
    both(12, Make<CBattleLairSiegeWindow>);
    both(24, Make<CBattleMapWindow>);
    both(10, Make<C2BattleSoldierInfoWindow>);
    both(58, Make<CBattleVictoryWindow>);
    both(42, Make<CBattleTrapSlotsWindow>);
    both(43, Make<CBattleTrapLearnWindow>);

    // Windows 56, 57 and 20 are registered for the gamepad layout only. The companion's inventory
    // therefore has its own entry here beside the hero's, while the mouse list has just window 19.
    gamepad.push_back({56, Make<CBattleWindowManager_XBOX>});
    gamepad.push_back({57, Make<CBattleCombinedWindowManager_XBOX>});
    gamepad.push_back({18, Make<CBattleCharacterSheetWindow_XBOX>});
    gamepad.push_back({22, Make<CBattleSkillsWindow_XBOX>});
    gamepad.push_back({19, MakeGamepadInventory});
    gamepad.push_back({20, MakeGamepadInventory});
    gamepad.push_back({28, Make<CBattleVendorWindow_XBOX>});
    gamepad.push_back({29, Make<CBattleStorageWindow_XBOX>});
    gamepad.push_back({31, Make<CBattleAlchemyWindow_XBOX>});
    gamepad.push_back({26, Make<CBattleCompanionWindow_XBOX>});
    gamepad.push_back({32, Make<C2BattleTrophyDisplayWindow>});
    gamepad.push_back({23, Make<CBattleHeroicDeedsWindow_XBOX>});
    gamepad.push_back({8, Make<CBattleLowerRightWindow_XBOX>});

    mouse.push_back({18, Make<CBattleCharacterSheetWindow_Win>});
    mouse.push_back({22, Make<CBattleSkillsWindow_Win>});
    mouse.push_back({19, Make<CBattleInventoryWindow_Win>});
    mouse.push_back({28, Make<CBattleVendorWindow_Win>});
    mouse.push_back({29, Make<CBattleStorageWindow_Win>});
    mouse.push_back({31, Make<CBattleAlchemyWindow_Win>});
    mouse.push_back({26, Make<CBattleCompanionWindow_Win>});
    mouse.push_back({32, Make<C2BattleTrophyDisplayWindow>});
    mouse.push_back({23, Make<CBattleHeroicDeedsWindow_Win>});
    // Windows 52, 39, 40 and 41 are registered for the mouse layout only, so code that serves both
    // layouts has to expect them to be absent with a gamepad.
    mouse.push_back({52, Make<C2BattlePowerupSetupWindow>});
    mouse.push_back({8, Make<CBattleLowerRightWindow>});
    mouse.push_back({39, Make<CBattleInkMonsterWindow>});
    mouse.push_back({40, Make<CBattleArtifactForgeWindow>});
    mouse.push_back({41, Make<CBattleLairGeneratorWindow>});

    both(21, Make<CBattleJournalWindow>);
    both(30, Make<CBattleTrainerWindow>);
    both(50, Make<C2BattleActionSelectorWindow>);
    both(37, Make<C2BattleInteractionSelector>);
    both(38, Make<CBattleWaypointWindow>);
    both(33, Make<CBattleEnchantWindow>);
    both(34, Make<CBattleResetSkillWindow>);
    both(35, Make<CBattleResetAbilityWindow>);
    both(36, Make<CBattleResetAbilityWindow>);
    both(25, Make<CBattlePerkWindow>);
    both(44, Make<CBattleMultiEntranceWindow>);
    both(51, Make<CBattleQuestRewardWindow>);
    both(49, Make<CBattleMsgBoxWindow>);
    both(54, Make<CBattleDeathWindow>);
    both(60, Make<CBattleRespawnWindow>);
    both(61, Make<CBattlePropertyPopup>);
    both(62, Make<CBattlePropertyPopup>);
    both(63, Make<CBattlePropertyPopup>);
    both(64, Make<CBattleSkillsPopup>);
    both(65, Make<CBattleSplitWindow>);
    both(66, Make<CBattleTutorialWindow>);
    both(67, Make<CBattleCenterEventWindow>);
    both(59, Make<C2BattleIdentifyProgressWindow>);
    both(69, Make<CBattleCutsceneWindow>);
    // The menu set registers this same class as window 6, while 6 in battle is
    // CBattleLowerLeftWindow. An id identifies a window only together with its set.
    both(55, Make<C2OptionsWindow>);
    both(47, Make<CBattleMenuWindow>);
    both(68, Make<C2BattleSavingWindow>);
    // The finished lists are handed over by move, so neither vector may be relied on after its
    // call; new entries belong above this point.
    SetWindowMakers(EWindowSet::BattleMouse, std::move(mouse));
    SetWindowMakers(EWindowSet::BattleGamepad, std::move(gamepad));
}
} // namespace

void RegisterGameWindows()
{
    FillBattleWindows();
    // The menu has one list with no split by layout; only entry 4 chooses its class at creation,
    // through MakeMenuMain. Sorting the list by id would change the creation order, in which 14
    // comes before 13 and 12.
    SetWindowMakers(EWindowSet::Menu, {
                                          {4, MakeMenuMain},
                                          {6, Make<C2OptionsWindow>},
                                          {9, Make<CMenuProfileListWindow>},
                                          {11, Make<CMenuGameListWindow>},
                                          {14, Make<C2MenuConnectingWindow>},
                                          {13, Make<CMenuLobbyWindow>},
                                          {12, Make<CMenuServerCreatorWindow>},
                                          {15, Make<C2InputWindow>},
                                          {16, Make<CMenuNewsWindow>},
                                          {17, Make<CMenuMsgBoxWindow>},
                                          // Window 10, the downloadable-content window, is declared but not made.
                                      });
    // The console and the message box come after each core's own windows;
    // the message box is the top-most container.
    SetWindowMakers(EWindowSet::Common, {
                                            {WindowId::Console, Make<C2ConsoleWindow>},
                                            {WindowId::MessageBox, Make<C2MsgBoxWindow>},
                                        });
    // The cast sets the lambda's return type to C2UIElement*. Without it the type would be deduced
    // as C2UISoldierInfo*, and the lambda could not convert to a pointer to a function that
    // returns the base type.
    SetElementMaker(UIKIND_SOLDIER_INFO, [] { return static_cast<C2UIElement*>(new C2UISoldierInfo()); });
    SetGameCommandHandler(&ExecuteGameCommand);
}
