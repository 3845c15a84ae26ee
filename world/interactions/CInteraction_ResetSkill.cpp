#include "world/interactions/CInteraction_ResetSkill.h"

#include "ui/C2Window.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kResetSkillWindow = 34;
} // namespace

CInteraction_ResetSkill::CInteraction_ResetSkill()
    : CInteraction(INTERACTION_RESET_SKILL, GetInteractionKindRange(INTERACTION_RESET_SKILL))
{
}

// The reset windows serve the hero, not an object: no interaction object is noted.
void CInteraction_ResetSkill::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    if (auto* window = FindServiceWindow(kResetSkillWindow))
        window->Show(false);
}
