#pragma once
// The windows of the two cores, created in the order the cores register them
// (the manager stacks its containers in that order). Each window registers
// itself with the manager, which owns it; the returned list, in creation
// order, is for the core's window map.
#include "foundation/A2Array.h"

class C2UI;
class C2Window;

// The gamepad layout when gamepad is set, else the mouse-and-keyboard one.
A2Array<C2Window*> CreateBattleWindows(C2UI* ui, bool gamepad);
// The alternative main menu when the tuning constant IS_GC_BUILD is set.
A2Array<C2Window*> CreateMenuWindows(C2UI* ui);
