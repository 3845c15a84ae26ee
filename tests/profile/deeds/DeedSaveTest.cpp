// A saved character's upgrade points are checked once its save is applied.
#include "profile/CBadassManager.h"
#include "tests/profile/character/support/SaveDataWorld.h"

namespace
{
using DeedSave = SaveDataWorld;

TEST_F(DeedSave, ApplyingASaveResetsOverspentUpgrades)
{
    CBadassManager* deeds = battle->Battle()->GetBadassManager();
    A2Array<int32_t> upgradeLevels;
    upgradeLevels.Add(15);
    CBadassManager::CBadassReward scaledReward;
    scaledReward.Kind = 3;
    A2Array<CBadassManager::CBadassReward> scaled;
    scaled.Add(scaledReward);
    for (uint32_t u = 0; u < 20; ++u)
        deeds->Define(u"upgrade", {85, u}, upgradeLevels, 0, scaled, false, true);
    deeds->DefineStatistic(u"points", {84, 0});
    A2Array<int32_t> scenarioLevels;
    for (int32_t threshold : {10, 20, 30, 40})
        scenarioLevels.Add(threshold);
    deeds->Define(u"scenario", {83, 0}, scenarioLevels, 0, A2Array<CBadassManager::CBadassReward>(), false, true);

    // Scenario level 3 allows 6 points; 1 unspent and an upgrade at 6 make 8.
    deeds->SetProgress({83, 0}, 30);
    deeds->SetProgress({84, 0}, 1);
    deeds->SetProgress({85, 0}, 6);
    profile->ApplySaveData();
    EXPECT_EQ(deeds->GetProgress({84, 0}), 6);
    EXPECT_EQ(deeds->GetProgress({85, 0}), 0);
}
} // namespace
