#pragma once
// The battle core's index of obstacle edges by navigation-net quad: for each
// quad, the {flag value, obstacle index, edge} entries of the obstacle edges
// that reach into it. Only what the level property container needs of it is
// here: entries, their lookup, and forgetting an obstacle that goes away.
#include <cstdint>

#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "navigation/regions/IObstacleIndexHolder.h"

struct SPlacementCheckerEntry
{
    int32_t m_nFlag = 0;      // the obstacle's list key
    int32_t m_nObstacle = -1; // its index in that list
    int32_t m_nEdge = -1;

    bool operator==(const SPlacementCheckerEntry& other) const
    {
        return m_nFlag == other.m_nFlag && m_nObstacle == other.m_nObstacle && m_nEdge == other.m_nEdge;
    }
};

class CPlacementChecker : public IObstacleIndexHolder
{
public:
    using AEntryList = A2Array<SPlacementCheckerEntry>;

    void AddEntry(const SQuadNetPointIndex& quad, const SPlacementCheckerEntry& entry);
    // The entries of a quad; null when it has none.
    const AEntryList* GetEntries(const SQuadNetPointIndex& quad) const;
    void Clear() { m_QuadEntries.Clear(); }

    void ForgetObstacle(int32_t flag, int32_t index) override;
    void ObstacleSlotRemoved(int32_t flag, int32_t index) override;

private:
    A2Map<SQuadNetPointIndex, AEntryList> m_QuadEntries;
};
