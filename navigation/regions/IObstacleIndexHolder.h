#pragma once
// Whatever keeps obstacle edges by {list, index in that list, edge} outside
// the level property container (the battle core's placement checker): the
// container tells it when an obstacle goes, so that it never holds an index
// that names another obstacle.
#include <cstdint>

// One obstacle edge: the obstacle list (an EObstacleFlag value, read as a bit
// mask), the obstacle's index in that list and the index of the edge's first point.
struct SPlacementCheckerObstacleIndex
{
    int32_t kind = 0;
    int32_t obstacle = -1;
    int32_t edge = -1;

    bool operator==(const SPlacementCheckerObstacleIndex& other) const
    {
        return kind == other.kind && obstacle == other.obstacle && edge == other.edge;
    }
};

class IObstacleIndexHolder
{
public:
    virtual ~IObstacleIndexHolder() = default;
    // Drops every entry that names obstacle (kind, index).
    virtual void RemoveObstacle(int32_t kind, int32_t index) = 0;
    // The slot (kind, index) was removed: later indices of that list moved down by one.
    virtual void ObstacleSlotRemoved(int32_t kind, int32_t index) = 0;
};
