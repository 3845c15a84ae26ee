#pragma once
// Picking under the mouse. What it picks (units, objects, the ground) joins
// with the battle; until then nothing is ever selected.
#include <cstdint>

class CCoreThreadInterchangeData;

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
    // Drops a deleted soldier from the selection; nothing is selected yet.
    void ForgetSoldier(uint32_t /*soldierId*/) {}

private:
    C2Selector() = default;
    int m_nResetCount = 0;
};
