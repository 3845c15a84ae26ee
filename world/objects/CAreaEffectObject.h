#pragma once
// An area of the map in which a spell lasts (a poison swamp, a healing
// spring): one passive spell cast over a list of circles. Records of one
// skill, level, active flag and name join into one object.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "world/actors/CActor.h"

#include <cstdint>
#include <utility>

class C2AreaEffectData;

class CAreaEffectObject : public CActor
{
public:
    using SPoint = std::pair<D3DXVECTOR2, int32_t>; // centre, radius

    CAreaEffectObject(const C2String& name, uint32_t skillId, int32_t value, bool active);
    ~CAreaEffectObject() override;

    // Refreshes the casting and marks the object refreshed.
    void ResetTransform() override;
    CPlayer* GetPlayer() override;

    void AddPoint(const D3DXVECTOR2& point, int32_t radius);
    void SetValue(int32_t value);
    void SetActive(bool active);
    void Refresh();
    // One record per point.
    void StoreToData(A2Array<C2AreaEffectData>& out);

    const A2Array<SPoint>& GetPoints() const { return m_Points; }
    const C2String& GetName() const { return m_Name; }
    int32_t GetValue() const { return m_Value; }
    bool IsActive() const { return m_Active != 0; }
    bool IsRefreshed() const { return m_Refreshed != 0; }

private:
    A2Array<SPoint> m_Points;
    C2String m_Name;
    int32_t m_Value = 0;
    uint8_t m_Active = 0;
    uint8_t m_Refreshed = 0;
};
