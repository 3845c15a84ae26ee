#pragma once
// The Steam statistics and achievements that mirror the heroic deeds. The main
// core holds one only while Steam runs; every user tests for null, so without
// Steam the deeds work as before and nothing reaches Steam.
#include "foundation/C2String.h"

#include <cstdint>

struct SSteamAchievement
{
    int32_t id = -1; // HashName of the name; -1 for an empty record
    C2String name;   // the achievement's API name
    bool achieved = false;
};

struct SSteamStat
{
    C2String name; // the statistic's API name
    int32_t value = 0;
};

// Virtual so that a recording double can stand in where no Steam runs.
class CStatsAndAchievements
{
public:
    virtual ~CStatsAndAchievements() = default;

    // Copies a known statistic (achievement) into the record; false for an
    // unknown id or before the statistics arrived.
    virtual bool GetStatInfo(uint32_t id, SSteamStat& stat);
    virtual bool GetAchievementInfo(uint32_t id, SSteamAchievement& achievement);
    virtual bool HasStat(uint32_t id);
    virtual void SetStat(uint32_t id, int32_t value);
    virtual void StoreIfPending();
    // Rebuilds the statistic and achievement tables from the deeds defined so far.
    virtual void SyncWithDeeds();
    virtual void UnlockAchievement(uint32_t id);
};
