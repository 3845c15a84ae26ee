#pragma once
// An entrance that leads to one of several maps: one target is entered at
// once, several are offered in the lair map window.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

class CInteraction_MultiEntrance : public CInteraction
{
public:
    // parameter: targets separated by ",", each "map;entry point".
    explicit CInteraction_MultiEntrance(const C2String& parameter);

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
    // Enabled and leads somewhere.
    bool IsEnabled() override { return m_Enabled && !m_Targets.IsEmpty(); }
    // The list joined with "," into the record's parameter text.
    void StoreState(C2InteractionData& record) override;

    // Asks for the travel to a destination "map;waypoint" (the whole text a map without ";").
    void UseEntrance(const C2String& destination);
    void GetEntrances(A2Array<C2String>& out) const;
    // Appends a target when on and absent, removes it when off and present.
    void SetEntranceEnabled(const C2String& target, bool on);
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    const A2Array<C2String>& GetTargets() const { return m_Targets; }

protected:
    A2Array<C2String> m_Targets;
    bool m_Enabled = true;
};
