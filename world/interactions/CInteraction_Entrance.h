#pragma once
// Going through an entrance to another map or entry point. Its use joins with
// the map changes; the enabled flag is set from outside.
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CInteraction_Entrance : public CInteraction
{
public:
    // target: the map name and the entry point name separated by ";".
    CInteraction_Entrance(const C2String& target, int32_t keyItem, bool destroyKey, bool enabled, bool pointOfNoReturn);

    void Interact(CSoldier* user) override;
    // Raises event 58 (a handler may veto), then asks for the map change.
    void Enter();
    bool RunsLocally() override { return false; }
    // The enabled flag; no time-stop rule.
    bool IsEnabled() override { return m_Enabled; }

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    const C2String& GetTarget() const { return m_Target; }
    void SetTarget(const C2String& target) { m_Target = target; }
    int32_t GetKeyItem() const { return m_KeyItem; }
    bool GetDestroyKey() const { return m_DestroyKey; }
    bool GetPointOfNoReturn() const { return m_PointOfNoReturn; }

protected:
    C2String m_Target;
    int32_t m_KeyItem = 0; // 0: none
    bool m_DestroyKey = false;
    bool m_Enabled = true;
    bool m_PointOfNoReturn = false;
};

// Asks for the change to a target written "map;entry point" (no ";": the
// whole text is the map), split at the first ";" as written.
void EnterInteractionTarget(const C2String& target);
