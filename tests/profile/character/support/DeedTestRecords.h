/*
 * Turns braced lists into the array and reward types that deed records are built from, so a test
 * can write a record inline.
 */
#pragma once
// Deed records for the profile's deed tests, made with Define.
#include "foundation/A2Array.h"
#include "profile/CBadassManager.h"

#include <initializer_list>

inline A2Array<int32_t> DeedLevels(std::initializer_list<int32_t> values)
{
    A2Array<int32_t> list;
    for (int32_t value : values)
        list.Add(value);
    return list;
}

inline CBadassManager::CBadassReward DeedReward(int32_t kind,
                                                std::initializer_list<CBadassManager::SBadassRewardAction> actions)
{
    CBadassManager::CBadassReward reward;
    reward.Kind = kind;
    // Actions keep their given order, and an empty list leaves a reward without any.
    for (const CBadassManager::SBadassRewardAction& action : actions)
        reward.Actions.Add(action);
    return reward;
}
