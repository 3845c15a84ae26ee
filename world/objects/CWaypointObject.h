#pragma once
// A portal that a hero activates by coming near it; the character profile
// remembers it for fast travel.
#include "foundation/C2String.h"
#include "world/actors/CActor.h"

#include <cstdint>

class C2WaypointData;

class CWaypointObject : public CActor
{
public:
    explicit CWaypointObject(const C2WaypointData& record);
    ~CWaypointObject() override;

    // Keeps the portal on once activated; else any realm user's hero within
    // 100 units activates it.
    void Update();
    void Activate();
    bool IsActivated() const;
    void StoreToData(C2WaypointData& record) const;

    uint32_t GetNameHash() const { return m_NameHash; }
    const C2String& GetName() const { return m_Name; }
    bool IsEnabled() const { return m_Enabled != 0; }
    void SetEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }
    // "<current map>;<waypoint name>", as the profile keeps it.
    const C2String& GetKey() const { return m_Key; }

private:
    uint32_t m_NameHash = 0;
    C2String m_Name;
    uint8_t m_Enabled = 0;
    C2String m_Key;
};
