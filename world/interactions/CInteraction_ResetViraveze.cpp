#include "world/interactions/CInteraction_ResetViraveze.h"

#include "ui/C2Window.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kResetViravezeWindow = 36;
} // namespace

CInteraction_ResetViraveze::CInteraction_ResetViraveze()
    : CInteraction(INTERACTION_RESET_VIRAVEZE, GetInteractionKindRange(INTERACTION_RESET_VIRAVEZE))
{
}

// The reset windows serve the hero, not an object: no interaction object is noted.
void CInteraction_ResetViraveze::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    if (auto* window = FindServiceWindow(kResetViravezeWindow))
        window->Show(false);
}
