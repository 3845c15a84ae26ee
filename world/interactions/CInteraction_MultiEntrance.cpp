/*
 * Keeps a list of travel targets and either enters the only one at once or offers them in a
 * window, which is handed this object along with the list. SetEntranceEnabled can change the list
 * later, and StoreState turns it back into the kind of text the constructor splits.
 */
#include "world/interactions/CInteraction_MultiEntrance.h"

#include "gamedata/map/C2MapUnitData.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/LocalHeroUser.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kMultiEntranceWindowId = 44;
}

CInteraction_MultiEntrance::CInteraction_MultiEntrance(const C2String& parameter)
    : CInteraction(INTERACTION_MULTI_ENTRANCE, GetInteractionKindRange(INTERACTION_MULTI_ENTRANCE))
{
    parameter.Split(m_Targets, u',', false);
}

void CInteraction_MultiEntrance::Interact(CSoldier* user)
{
    if (m_Targets.IsEmpty() || !m_Enabled || AsLocallyControlledHero(user) == nullptr)
        return;
    if (m_Targets.GetCount() == 1)
    {
        UseEntrance(m_Targets[0]);
        return;
    }
    if (auto* window = FindServiceWindowAs<IMultiEntranceWindow>(kMultiEntranceWindowId))
    {
        A2Array<C2String> targets;
        GetEntrances(targets);
        window->Open(this, targets);
    }
}

void CInteraction_MultiEntrance::UseEntrance(const C2String& destination)
{
    // The client game control decides whether and when the map changes.
    EnterInteractionTarget(destination);
}

// The reverse of the constructor's split: the targets "a;x" and "b;y" become "a;x,b;y", with no
// comma before the first.
void CInteraction_MultiEntrance::StoreState(C2InteractionData& record)
{
    C2String joined;
    for (int32_t i = 0; i < m_Targets.GetCount(); ++i)
    {
        if (i > 0)
            joined += u",";
        joined += m_Targets[i];
    }
    record.param = joined;
}

void CInteraction_MultiEntrance::GetEntrances(A2Array<C2String>& out) const
{
    out.Clear();
    for (int32_t i = 0; i < m_Targets.GetCount(); ++i)
        out.Add(m_Targets[i]);
}

void CInteraction_MultiEntrance::SetEntranceEnabled(const C2String& target, bool on)
{
    int32_t found = -1;
    for (int32_t i = 0; i < m_Targets.GetCount() && found < 0; ++i)
        if (m_Targets[i] == target)
            found = i;
    // Adding a present target or removing an absent one does nothing, so this method does not
    // double a target. The whole text is compared, entry point included.
    if (on && found < 0)
        m_Targets.Add(target);
    else if (!on && found >= 0)
        m_Targets.RemoveAt(found);
}
