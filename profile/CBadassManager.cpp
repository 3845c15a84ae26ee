#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"
#include "gamedata/state/C2GameStateData.h"

#include <climits>

// The deeds and their progress join with the heroic deeds; until then no
// statistic is kept, and the subsystems that report events go on unhindered.
void CBadassManager::OnBadassEvent(uint32_t, int32_t, int32_t, int32_t)
{
    GameLeastForm("CBadassManager::OnBadassEvent");
}

// No statistic is kept yet, so every key is without an entry.
int32_t CBadassManager::GetProgress(int32_t, int32_t)
{
    GameLeastForm("CBadassManager::GetProgress");
    return -1;
}

// No deed keeps progress yet: the list is empty.
A2Array<C2BadassData> CBadassManager::GetProgressList()
{
    GameLeastForm("CBadassManager::GetProgressList");
    return {};
}

int32_t GetGloryForLevel(int32_t level)
{
    static constexpr int32_t kThresholds[] = {0, 179, 1000, 2000, 3500, 8000, 13000, 19000, 26000, 34000, 40000};
    constexpr int32_t kLevels = static_cast<int32_t>(sizeof(kThresholds) / sizeof(kThresholds[0]));
    if (level < 0)
        return 0;
    return level < kLevels ? kThresholds[level] : INT32_MAX;
}
