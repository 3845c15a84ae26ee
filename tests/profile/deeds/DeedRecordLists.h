#pragma once
// The lists a deed record is defined with, written inline in tests.
#include "profile/CBadassManager.h"

#include <initializer_list>
#include <vector>

inline A2Array<int32_t> ThresholdList(const std::vector<int32_t>& values)
{
    A2Array<int32_t> list;
    for (int32_t value : values)
        list.Add(value);
    return list;
}

// count rewards of the kind, without actions.
inline A2Array<CBadassManager::CBadassReward> RewardList(int32_t kind, int32_t count)
{
    A2Array<CBadassManager::CBadassReward> rewards;
    for (int32_t i = 0; i < count; ++i)
    {
        CBadassManager::CBadassReward reward;
        reward.Kind = kind;
        rewards.Add(reward);
    }
    return rewards;
}

// One reward of the kind with the actions.
inline CBadassManager::CBadassReward DeedReward(int32_t kind,
                                                std::initializer_list<CBadassManager::SBadassRewardAction> actions)
{
    CBadassManager::CBadassReward reward;
    reward.Kind = kind;
    for (const CBadassManager::SBadassRewardAction& action : actions)
        reward.Actions.Add(action);
    return reward;
}
