#pragma once
// The Steam statistics and achievements that mirror the heroic deeds. The main
// core holds one only while Steam runs; every user tests for null, so without
// Steam the deeds work as before and nothing reaches Steam.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/SteamApi.h"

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
    CStatsAndAchievements();
    // Unregisters the callbacks (their members) and frees the tables.
    virtual ~CStatsAndAchievements() = default;

    // Every frame: asks for the current statistics until the layer accepts.
    void Update();
    void IncrementStat(uint32_t id, int32_t amount);
    void OnUserStatsReceived(UserStatsReceived_t* data);
    void OnUserStatsStored(UserStatsStored_t* data);
    void OnAchievementStored(UserAchievementStored_t* data);
    bool IsStorePending() const { return m_bStorePending; }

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

private:
    void ReadBack();

    CCallback<CStatsAndAchievements, UserStatsReceived_t> m_CallbackUserStatsReceived;
    CCallback<CStatsAndAchievements, UserStatsStored_t> m_CallbackUserStatsStored;
    CCallback<CStatsAndAchievements, UserAchievementStored_t> m_CallbackAchievementStored;
    uint64_t m_nGameID = 0;
    ISteamUser* m_pSteamUser = nullptr;
    ISteamUserStats* m_pSteamUserStats = nullptr;
    bool m_bStorePending = false;
    bool m_bLoggedOn = false;
    bool m_bRequested = false;
    bool m_bReceived = false;
    A2Map<uint32_t, SSteamAchievement> m_Achievements;
    A2Map<uint32_t, SSteamStat> m_Stats;
};
