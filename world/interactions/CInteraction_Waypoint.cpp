/*
 * Activates the owning waypoint for a hero, records it as the interaction source and then shows
 * the waypoint window. A disabled waypoint, or an owner of another type, ends the use before any
 * of this.
 */
#include "world/interactions/CInteraction_Waypoint.h"

#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"
#include "world/objects/CWaypointObject.h"

namespace
{
constexpr uint32_t kWaypointWindow = 38;
} // namespace

CInteraction_Waypoint::CInteraction_Waypoint()
    : CInteraction(INTERACTION_WAYPOINT, GetInteractionKindRange(INTERACTION_WAYPOINT))
{
}

void CInteraction_Waypoint::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    CHero* hero = AsHeroUser(user);
    auto* waypoint = dynamic_cast<CWaypointObject*>(m_Owner);
    if (hero == nullptr || waypoint == nullptr || !waypoint->IsEnabled())
        return;
    waypoint->Activate();
    RecordInteractionSource(*hero, m_Owner);
    // The window comes last and is optional: without it the waypoint is still activated and
    // recorded.
    if (auto* window = FindServiceWindow(kWaypointWindow))
        window->Show(IsControllerSwitchOn());
}
