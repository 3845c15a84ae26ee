/*
 * Turns a hero's use into an open forge window and a note on the hero of which owner it came from;
 * a user who is no hero changes nothing.
 */
#include "world/interactions/CInteraction_ArtifactForge.h"

#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kArtifactForgeWindow = 40;
} // namespace

CInteraction_ArtifactForge::CInteraction_ArtifactForge()
    : CInteraction(INTERACTION_ARTIFACT_FORGE, GetInteractionKindRange(INTERACTION_ARTIFACT_FORGE))
{
}

void CInteraction_ArtifactForge::Interact(CSoldier* user)
{
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindow(kArtifactForgeWindow);
    // Leaving here also keeps the source unrecorded when no window could open.
    if (window == nullptr)
        return;
    window->Show(false);
    // The inventory stands beside the forge.
    ShowInventoryBeside(*window);
    RecordInteractionSource(*hero, m_Owner);
}
