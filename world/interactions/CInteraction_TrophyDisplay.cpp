/*
 * Opens the trophy window for a hero, places the inventory beside it and records the owner as the
 * interaction source.
 */
#include "world/interactions/CInteraction_TrophyDisplay.h"

#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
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
    C2Window* window = FindServiceWindow(kTrophyDisplayWindow);
    // Both pointers are needed: display to open, window to place the inventory. A null window
    // makes the cast null too, so one check covers both.
    auto* display = dynamic_cast<ITrophyDisplayWindow*>(window);
    if (display == nullptr)
        return;
    display->Open();
    ShowInventoryBeside(*window);
    RecordInteractionSource(*hero, m_Owner);
}
