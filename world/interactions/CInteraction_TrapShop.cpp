/*
 * Shows the trap slots window to a hero who uses the owner, then records the owner as the source
 * of that interaction. A use refused by one of the checks shows nothing and records nothing.
 */
#include "world/interactions/CInteraction_TrapShop.h"

#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kTrapShopWindow = 42;
} // namespace

CInteraction_TrapShop::CInteraction_TrapShop()
    : CInteraction(INTERACTION_TRAPSHOP, GetInteractionKindRange(INTERACTION_TRAPSHOP))
{
}

void CInteraction_TrapShop::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindow(kTrapShopWindow);
    if (window == nullptr)
        return;
    window->Show(false);
    RecordInteractionSource(*hero, m_Owner);
}
