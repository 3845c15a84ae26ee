#include "profile/CStatsAndAchievements.h"

#include "foundation/GameUnbuilt.h"

// The Steam side of the statistics joins with the platform services; this
// build has no Steam, so the main core never creates the object.
bool CStatsAndAchievements::GetStatInfo(uint32_t, SSteamStat&)
{
    GameUnbuilt("CStatsAndAchievements::GetStatInfo");
}

bool CStatsAndAchievements::GetAchievementInfo(uint32_t, SSteamAchievement&)
{
    GameUnbuilt("CStatsAndAchievements::GetAchievementInfo");
}

bool CStatsAndAchievements::HasStat(uint32_t)
{
    GameUnbuilt("CStatsAndAchievements::HasStat");
}

void CStatsAndAchievements::SetStat(uint32_t, int32_t)
{
    GameUnbuilt("CStatsAndAchievements::SetStat");
}

void CStatsAndAchievements::StoreIfPending()
{
    GameUnbuilt("CStatsAndAchievements::StoreIfPending");
}

void CStatsAndAchievements::SyncWithDeeds()
{
    GameUnbuilt("CStatsAndAchievements::SyncWithDeeds");
}

void CStatsAndAchievements::UnlockAchievement(uint32_t)
{
    GameUnbuilt("CStatsAndAchievements::UnlockAchievement");
}
