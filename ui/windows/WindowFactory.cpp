#include "ui/windows/WindowFactory.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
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
#include "ui/windows/menu/C2InputWindow.h"
#include "ui/windows/menu/C2MenuConnectingWindow.h"
#include "ui/windows/menu/C2MenuMainWindow.h"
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

A2Array<C2Window*> CreateBattleWindows(C2UI* ui, bool gamepad)
{
    A2Array<C2Window*> windows;
    windows.Add(new CBattleLootLabel(ui, 46));
    if (gamepad)
        windows.Add(new CBattleMainWindow_XBOX(ui, 4));
    else
        windows.Add(new CBattleMainWindow_Win(ui, 4));
    windows.Add(new CBattleActiveSpellsWindow(ui, 5));
    windows.Add(new CBattleLowerLeftWindow(ui, 6));
    windows.Add(new CBattleUpperLeftWindow(ui, 7));
    windows.Add(new C2BattleMinimap(ui, 11));
    windows.Add(new CBattleActiveQuestWindow(ui, 9));
    windows.Add(new C2BattlePauseWindow(ui, 53));
    windows.Add(new C2BattleChatWindow(ui, 48));
    windows.Add(new CBattleLairSiegeWindow(ui, 12));
    windows.Add(new CBattleMapWindow(ui, 24));
    windows.Add(new C2BattleSoldierInfoWindow(ui, 10));
    windows.Add(new CBattleVictoryWindow(ui, 58));
    windows.Add(new CBattleTrapSlotsWindow(ui, 42));
    windows.Add(new CBattleTrapLearnWindow(ui, 43));
    if (gamepad)
    {
        windows.Add(new CBattleWindowManager_XBOX(ui, 56));
        windows.Add(new CBattleCombinedWindowManager_XBOX(ui, 57));
        windows.Add(new CBattleCharacterSheetWindow_XBOX(ui, 18));
        windows.Add(new CBattleSkillsWindow_XBOX(ui, 22));
        windows.Add(new CBattleInventoryWindow_XBOX(ui, 19, 0));
        windows.Add(new CBattleInventoryWindow_XBOX(ui, 20, 1));
        windows.Add(new CBattleVendorWindow_XBOX(ui, 28));
        windows.Add(new CBattleStorageWindow_XBOX(ui, 29));
        windows.Add(new CBattleAlchemyWindow_XBOX(ui, 31));
        windows.Add(new CBattleCompanionWindow_XBOX(ui, 26));
        windows.Add(new C2BattleTrophyDisplayWindow(ui, 32));
        windows.Add(new CBattleHeroicDeedsWindow_XBOX(ui, 23));
        windows.Add(new CBattleLowerRightWindow_XBOX(ui, 8));
    }
    else
    {
        windows.Add(new CBattleCharacterSheetWindow_Win(ui, 18));
        windows.Add(new CBattleSkillsWindow_Win(ui, 22));
        windows.Add(new CBattleInventoryWindow_Win(ui, 19));
        windows.Add(new CBattleVendorWindow_Win(ui, 28));
        windows.Add(new CBattleStorageWindow_Win(ui, 29));
        windows.Add(new CBattleAlchemyWindow_Win(ui, 31));
        windows.Add(new CBattleCompanionWindow_Win(ui, 26));
        windows.Add(new C2BattleTrophyDisplayWindow(ui, 32));
        windows.Add(new CBattleHeroicDeedsWindow_Win(ui, 23));
        windows.Add(new C2BattlePowerupSetupWindow(ui, 52));
        windows.Add(new CBattleLowerRightWindow(ui, 8));
        windows.Add(new CBattleInkMonsterWindow(ui, 39));
        windows.Add(new CBattleArtifactForgeWindow(ui, 40));
        windows.Add(new CBattleLairGeneratorWindow(ui, 41));
    }
    windows.Add(new CBattleJournalWindow(ui, 21));
    windows.Add(new CBattleTrainerWindow(ui, 30));
    windows.Add(new C2BattleActionSelectorWindow(ui, 50));
    windows.Add(new C2BattleInteractionSelector(ui, 37));
    windows.Add(new CBattleWaypointWindow(ui, 38));
    windows.Add(new CBattleEnchantWindow(ui, 33));
    windows.Add(new CBattleResetSkillWindow(ui, 34));
    windows.Add(new CBattleResetAbilityWindow(ui, 35));
    windows.Add(new CBattleResetAbilityWindow(ui, 36));
    windows.Add(new CBattlePerkWindow(ui, 25));
    windows.Add(new CBattleMultiEntranceWindow(ui, 44));
    windows.Add(new CBattleQuestRewardWindow(ui, 51));
    windows.Add(new CBattleMsgBoxWindow(ui, 49));
    windows.Add(new CBattleDeathWindow(ui, 54));
    windows.Add(new CBattleRespawnWindow(ui, 60));
    windows.Add(new CBattlePropertyPopup(ui, 61));
    windows.Add(new CBattlePropertyPopup(ui, 62));
    windows.Add(new CBattlePropertyPopup(ui, 63));
    windows.Add(new CBattleSkillsPopup(ui, 64));
    windows.Add(new CBattleSplitWindow(ui, 65));
    windows.Add(new CBattleTutorialWindow(ui, 66));
    windows.Add(new CBattleCenterEventWindow(ui, 67));
    windows.Add(new C2BattleIdentifyProgressWindow(ui, 59));
    windows.Add(new CBattleCutsceneWindow(ui, 69));
    windows.Add(new C2OptionsWindow(ui, 55));
    windows.Add(new CBattleMenuWindow(ui, 47));
    windows.Add(new C2BattleSavingWindow(ui, 68));
    return windows;
}

A2Array<C2Window*> CreateMenuWindows(C2UI* ui)
{
    A2Array<C2Window*> windows;
    if (C2ConstArray::GetInt(ConstId::IS_GC_BUILD) != 0)
        windows.Add(new CMenuMainWindow_GC(ui, 4));
    else
        windows.Add(new C2MenuMainWindow(ui, 4));
    windows.Add(new C2OptionsWindow(ui, 6));
    windows.Add(new CMenuProfileListWindow(ui, 9));
    windows.Add(new CMenuGameListWindow(ui, 11));
    windows.Add(new C2MenuConnectingWindow(ui, 14));
    windows.Add(new CMenuLobbyWindow(ui, 13));
    windows.Add(new CMenuServerCreatorWindow(ui, 12));
    windows.Add(new C2InputWindow(ui, 15));
    windows.Add(new CMenuNewsWindow(ui, 16));
    windows.Add(new CMenuMsgBoxWindow(ui, 17));
    // Window 10, the downloadable-content window, is declared but not created.
    return windows;
}
