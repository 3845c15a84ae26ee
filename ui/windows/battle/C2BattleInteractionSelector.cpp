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

void C2BattleInteractionSelector::Open(CHero* hero, CActor* target, const A2Array<int32_t>& interactions)
{
    GameLeastForm("C2BattleInteractionSelector::Open");
    m_Hero = hero;
    m_Target = target;
    m_Interactions = interactions;
    Show(false);
}
