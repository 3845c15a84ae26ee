/*
 * Small helpers around the battle core's windows and an interaction's user; they keep no state of
 * their own and look the battle core up afresh for each window they need.
 */
#include "world/interactions/ServiceWindows.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"

namespace
{
constexpr uint32_t kServiceInventoryWindow = 19;
} // namespace

C2Window* FindServiceWindow(uint32_t windowId)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(windowId) : nullptr;
}

CSoldier* AsSoldierUser(CSoldier* user)
{
    return user != nullptr && user->kind == EID_SOLDIER ? user : nullptr;
}

CHero* AsHeroUser(CSoldier* user)
{
    // A dynamic_cast of null yields null, so this needs no guard, unlike AsSoldierUser, which
    // reads the user's kind.
    return dynamic_cast<CHero*>(user);
}

bool IsControllerSwitchOn()
{
    return g_bGamepadEnabled.load();
}

void ShowInventoryBeside(const C2Window& window)
{
    C2Window* inventory = FindServiceWindow(kServiceInventoryWindow);
    if (inventory == nullptr || inventory->IsVisible())
        return;
    inventory->Show(IsControllerSwitchOn());
    inventory->SetPartnerWindowId(window.GetWindowId());
}

void RecordInteractionSource(CHero& hero, CActor* owner)
{
    hero.SetInteractionObject(owner);
}
