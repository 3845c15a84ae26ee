#pragma once
// Picking under the mouse. What it picks (units, objects, the ground) joins
// with the battle; until then nothing is ever selected.
#include "app/core/S2CameraParams.h"
#include "foundation/SIDHolder.h"

#include <cstdint>

class CCoreThreadInterchangeData;
class CSoldier;

class C2Selector
{
public:
    static C2Selector* GetInstance();
    static void DestroyInstance();
    static bool HasInstance();

    void Reset() { ++m_nResetCount; }
    void Update(float /*step*/, const void* /*filter*/) {}
    void CopyCursorPoint(CCoreThreadInterchangeData* /*record*/) {}
    int GetResetCount() const { return m_nResetCount; }
    // The camera of the last rendered frame, which the picking uses.
    void SetCameraParams(const S2CameraParams& params) { m_CameraParams = params; }
    const S2CameraParams& GetCameraParams() const { return m_CameraParams; }
    // The soldier the player steers; none while nothing is picked.
    CSoldier* GetControlledSoldier() const { return nullptr; }
    // The object under the mouse; none while nothing is picked.
    const SIDHolder& GetTarget() const { return m_Target; }
    // Drops a deleted soldier from the selection; nothing is selected yet.
    void ForgetSoldier(uint32_t /*soldierId*/) {}

private:
    C2Selector() = default;
    int m_nResetCount = 0;
    S2CameraParams m_CameraParams;
    SIDHolder m_Target;
};
