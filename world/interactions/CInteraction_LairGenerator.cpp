/*
 * Shows a service window for a hero, then records the owner as the source of the use; the window
 * is looked up first, so when it is missing the hero's source is left as it was.
 */
#include "world/interactions/CInteraction_LairGenerator.h"

#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kLairGeneratorWindow = 41;
} // namespace

CInteraction_LairGenerator::CInteraction_LairGenerator()
    : CInteraction(INTERACTION_LAIR_GENERATOR, GetInteractionKindRange(INTERACTION_LAIR_GENERATOR))
{
}

void CInteraction_LairGenerator::Interact(CSoldier* user)
{
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindow(kLairGeneratorWindow);
    if (window == nullptr)
        return;
    window->Show(false);
    RecordInteractionSource(*hero, m_Owner);
}
