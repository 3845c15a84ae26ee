#include "ui/windows/battle/C2BattleMinimap.h"

#include "foundation/GameUnbuilt.h"

C2BattleMinimap::C2BattleMinimap(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2BattleMinimap::~C2BattleMinimap() = default;

bool C2BattleMinimap::OnEscape()
{
    return false;
}
void C2BattleMinimap::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2BattleMinimap::Update");
}
void C2BattleMinimap::ApplyTexts() {}
