/*
 * Opens the alchemy window for a hero, handing it the parameter kept since construction, and then
 * records the owning actor as the source of the interaction.
 */
#include "world/interactions/CInteraction_Alchemy.h"

#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kAlchemyWindow = 31;
} // namespace

CInteraction_Alchemy::CInteraction_Alchemy(const C2String& parameter)
    : CInteraction(INTERACTION_ALCHEMY, GetInteractionKindRange(INTERACTION_ALCHEMY)), m_Parameter(parameter)
{
}

void CInteraction_Alchemy::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    // Leaving here when the window is not found also skips the recording below, so a source is
    // recorded only after Open was called.
    auto* window = FindServiceWindowAs<IAlchemyWindow>(kAlchemyWindow);
    if (window == nullptr)
        return;
    window->Open(m_Parameter);
    RecordInteractionSource(*hero, m_Owner);
}
