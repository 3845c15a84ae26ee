/*
 * Shows the trap learning window to a hero who uses the owner. Each check returns before anything
 * is recorded, so the hero gets a new interaction source only when the window was found and is
 * about to be shown.
 */
#include "world/interactions/CInteraction_TrapLearn.h"

#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kTrapLearnWindow = 43;
} // namespace

CInteraction_TrapLearn::CInteraction_TrapLearn()
    : CInteraction(INTERACTION_TRAPLEARN, GetInteractionKindRange(INTERACTION_TRAPLEARN))
{
}

void CInteraction_TrapLearn::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindow(kTrapLearnWindow);
    if (window == nullptr)
        return;
    // Noted first: the window takes its title from the object the hero uses.
    RecordInteractionSource(*hero, m_Owner);
    window->Show(false);
}
