/*
 * Using this interaction does nothing beyond posting an event with the user's id and the owner as
 * arguments; without a user or an owner nothing is posted.
 */
#include "world/interactions/CInteraction_Event.h"

#include "foundation/CEventHandler.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/InteractionKinds.h"

namespace
{
constexpr E2Event kInteractionUsedEvent = static_cast<E2Event>(43);
} // namespace

CInteraction_Event::CInteraction_Event() : CInteraction(INTERACTION_EVENT, GetInteractionKindRange(INTERACTION_EVENT))
{
}

void CInteraction_Event::Interact(CSoldier* user)
{
    if (user == nullptr || m_Owner == nullptr)
        return;
    CEventHandler::PostEvent(kInteractionUsedEvent, user->id, m_Owner);
}
