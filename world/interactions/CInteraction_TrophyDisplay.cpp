#include "world/interactions/CInteraction_TrophyDisplay.h"

#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kTrophyDisplayWindow = 32;
} // namespace

CInteraction_TrophyDisplay::CInteraction_TrophyDisplay()
    : CInteraction(INTERACTION_TROPHY_DISPLAY, GetInteractionKindRange(INTERACTION_TROPHY_DISPLAY))
{
}

void CInteraction_TrophyDisplay::Interact(CSoldier* user)
{
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindowAs<C2BattleTrophyDisplayWindow>(kTrophyDisplayWindow);
    if (window == nullptr)
        return;
    window->Open();
    ShowInventoryBeside(*window);
    RecordInteractionSource(*hero, m_Owner);
}
