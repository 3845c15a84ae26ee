#pragma once
// Whatever keeps obstacles by {flag value, index in that list} outside the
// level property container (the battle core's placement checker): the
// container tells it when an obstacle goes, so that it never holds an index
// that names another obstacle.
#include <cstdint>

// One obstacle: its list key and its index in that list.
struct SPlacementCheckerObstacleIndex
{
    int32_t m_nFlag = 0;
    int32_t m_nIndex = -1;
};

class IObstacleIndexHolder
{
public:
    virtual ~IObstacleIndexHolder() = default;
    // Drops every entry that names obstacle (flag, index).
    virtual void ForgetObstacle(int32_t flag, int32_t index) = 0;
    // The slot (flag, index) was removed: later indices of that list moved down by one.
    virtual void ObstacleSlotRemoved(int32_t flag, int32_t index) = 0;
};
