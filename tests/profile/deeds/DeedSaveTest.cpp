// A saved character's upgrade points are checked once its save is applied.
#include "profile/CBadassManager.h"
#include "tests/profile/character/support/SaveDataWorld.h"
#include "tests/profile/deeds/DeedRecordLists.h"

#include <tuple>

namespace
{
using DeedSave = SaveDataWorld;

TEST_F(DeedSave, ApplyingASaveResetsOverspentUpgrades)
{
    CBadassManager* deeds = battle->Battle()->GetBadassManager();
    for (uint32_t u = 0; u < 20; ++u)
        deeds->Define(u"upgrade", {85, u}, ThresholdList({15}), 0, RewardList(3, 1), false, true);
    deeds->DefineStatistic(u"points", {84, 0});
    deeds->Define(u"scenario", {83, 0}, ThresholdList({10, 20, 30, 40}), 0, RewardList(0, 4), false, true);

    // Scenario level 3 allows 6 points; 1 unspent and an upgrade at 6 make 8.
    // The save's progress is put back before the check.
    for (const auto& [type, index, progress] : {std::tuple{83, 0, 30}, std::tuple{84, 0, 1}, std::tuple{85, 0, 6}})
    {
        C2BadassData& saved = profile->GetGameState()->deedProgress.AddInPlace();
        saved.key = {type, index};
        saved.progress = progress;
    }
    profile->ApplySaveData();
    EXPECT_EQ(deeds->GetProgress({84, 0}), 6);
    EXPECT_EQ(deeds->GetProgress({85, 0}), 0);
}
} // namespace
