#pragma once
// The heroic deeds: statistics that the game's subsystems report and the
// rewards that follow from them.
#include "foundation/A2Array.h"

#include <cstdint>

class C2BadassData;

// The glory points at which glory levels 0-10 begin; 2147483647 beyond.
int32_t GetGloryForLevel(int32_t level);

class CBadassManager
{
public:
    // Adds progress to a deed statistic of a unit.
    static void OnBadassEvent(uint32_t unitId, int32_t event, int32_t parameter, int32_t count);
    // The progress of a deed statistic (key id, type); -1 when there is no entry.
    static int32_t GetProgress(int32_t id, int32_t type);
    // Every deed's key with its progress, as the campaign state keeps them.
    static A2Array<C2BadassData> GetProgressList();
};
