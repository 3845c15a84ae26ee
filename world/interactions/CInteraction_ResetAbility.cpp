#include "world/interactions/CInteraction_ResetAbility.h"

#include "ui/C2Window.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kResetAbilityWindow = 35;
} // namespace

CInteraction_ResetAbility::CInteraction_ResetAbility()
    : CInteraction(INTERACTION_RESET_ABILITY, GetInteractionKindRange(INTERACTION_RESET_ABILITY))
{
}

// The reset windows serve the hero, not an object: no interaction object is noted.
void CInteraction_ResetAbility::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    if (auto* window = FindServiceWindow(kResetAbilityWindow))
        window->Show(false);
}
