#pragma once
// The game's windows by id. The windows stand above the game, which may not
// name their classes: ui/windows fills these tables at start-up, and a core
// asks the manager's side for its windows by set and id. Each window made
// registers itself with the manager, which owns it.
#include "foundation/A2Array.h"

#include <cstdint>
#include <vector>

class C2UI;
class C2UIElement;
class C2Window;

// The windows every game-logic core adds after its own (console, message
// box), the menu core's, and the battle core's in either layout.
enum class EWindowSet : uint8_t
{
    Common,
    Menu,
    BattleMouse,
    BattleGamepad,
};

using WindowMaker = C2Window* (*)(C2UI* ui, uint32_t windowId);

struct SWindowMaker
{
    uint32_t windowId = 0;
    WindowMaker make = nullptr;
};

// Replaces the set's table; the order is the order the set's windows are
// made in (the manager stacks its containers in that order).
void SetWindowMakers(EWindowSet set, std::vector<SWindowMaker> makers);
// Every window of the set, made in table order; empty while it has no table.
A2Array<C2Window*> CreateWindowSet(C2UI* ui, EWindowSet set);
// The set's window of the id, null when its table has none.
C2Window* CreateWindowById(C2UI* ui, EWindowSet set, uint32_t windowId);

// The toolkit's elements that show game objects (ui/game) by their kind
// (UIKIND_*), filled the same way.
using ElementMaker = C2UIElement* (*)();
void SetElementMaker(uint32_t kind, ElementMaker make);
// A new element of the kind, null while none is filled in.
C2UIElement* CreateElementByKind(uint32_t kind);
