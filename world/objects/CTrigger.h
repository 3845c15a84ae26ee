#pragma once
// A polygon on the ground that follows one soldier at a time and starts its
// scripts when that soldier enters or leaves it. It is no game object.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class C2Archive;
class C2TriggerData;
class CSoldier;

class CTrigger
{
public:
    // Empty: inactive, no polygon, no scripts.
    CTrigger();
    explicit CTrigger(const C2TriggerData& record);
    virtual ~CTrigger() = default;

    // Whether the point lies inside the polygon (an inactive trigger holds nothing).
    bool Contains(const D3DXVECTOR2& point) const;
    // Follows the soldier in or out of the polygon; true when it entered or
    // left. Silent: only records who stands inside, running no handling.
    bool Test(CSoldier* soldier, bool silent);
    // The soldier inside, null when none or when it no longer exists.
    CSoldier* GetSoldier() const;
    // Appends the entity manager's soldiers standing inside, in its order.
    void CollectSoldiersInside(A2Array<CSoldier*>& out, bool includeDead) const;
    // Lets the leave script and then the enter script add what they will load.
    void PreloadScripts(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames);
    // Active, name, script ids, centre, polygon, box and soldier; the
    // parameters are not stored. A failed read leaves the trigger as it was.
    void Serialize(C2Archive& archive);
    void StoreToData(C2TriggerData& record) const;

    bool IsActive() const { return m_Active != 0; }
    void SetActive(bool active) { m_Active = active ? 1 : 0; }
    const C2String& GetName() const { return m_Name; }
    ESCRIPTTYPEID GetEnterScript() const { return m_EnterScript; }
    ESCRIPTTYPEID GetLeaveScript() const { return m_LeaveScript; }
    const C2String& GetEnterParameter() const { return m_EnterParameter; }
    const C2String& GetLeaveParameter() const { return m_LeaveParameter; }
    const D3DXVECTOR2& GetCentre() const { return m_Centre; }
    const A2Array<D3DXVECTOR2>& GetPolygon() const { return m_Polygon; }
    const D3DXVECTOR2& GetBoxMin() const { return m_BoxMin; }
    const D3DXVECTOR2& GetBoxMax() const { return m_BoxMax; }
    uint32_t GetSoldierId() const { return m_SoldierId; }

private:
    void ComputeBox();
    void OnEnter(CSoldier* soldier);
    void OnLeave();

    uint8_t m_Active = 0;
    C2String m_Name;
    ESCRIPTTYPEID m_EnterScript = kScriptTypeNone;
    C2String m_EnterParameter;
    ESCRIPTTYPEID m_LeaveScript = kScriptTypeNone;
    C2String m_LeaveParameter;
    D3DXVECTOR2 m_Centre{0.0f, 0.0f};
    A2Array<D3DXVECTOR2> m_Polygon;
    D3DXVECTOR2 m_BoxMin{3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR2 m_BoxMax{-3.4028235e38f, -3.4028235e38f};
    uint32_t m_SoldierId = 0;
};
