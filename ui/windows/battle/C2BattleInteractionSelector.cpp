#include "ui/windows/battle/C2BattleInteractionSelector.h"

#include "foundation/GameUnbuilt.h"

C2BattleInteractionSelector::C2BattleInteractionSelector(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
}

C2BattleInteractionSelector::~C2BattleInteractionSelector() = default;

bool C2BattleInteractionSelector::OnEscape()
{
    return false;
}
void C2BattleInteractionSelector::ApplyTexts() {}
void C2BattleInteractionSelector::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2BattleInteractionSelector::OnEvent");
}

// Shows the selector; its entries come with the window's own issue.
void C2BattleInteractionSelector::Open(CHero*, CActor*, const A2Array<int32_t>&)
{
    GameLeastForm("C2BattleInteractionSelector::Open");
    Show(false);
}
