#pragma once
// What the interactions that open a service window share: finding the window
// among the battle core's open windows, the guards on the user, the inventory
// shown beside a window and the hero's record of the object it serves.
#include <cstdint>

class C2Window;
class CActor;
class CHero;
class CSoldier;

// The battle core's open window of the id, null without a battle or window.
C2Window* FindServiceWindow(uint32_t windowId);
template <class WINDOW> WINDOW* FindServiceWindowAs(uint32_t windowId)
{
    return dynamic_cast<WINDOW*>(FindServiceWindow(windowId));
}

// The user when it is a soldier (holder kind 3), else null.
CSoldier* AsSoldierUser(CSoldier* user);
// The user as a hero, null for any other unit.
CHero* AsHeroUser(CSoldier* user);
// The controller switch, which also says how the windows are shown.
bool IsControllerSwitchOn();
// Shows the inventory (window 19) beside the window, unless it is open
// already: an open inventory keeps its place and its partner.
void ShowInventoryBeside(const C2Window& window);
// Notes on the hero the object whose window it now uses.
void RecordInteractionSource(CHero& hero, CActor* owner);
