/*
 * Keeps obstacle edge entries in a map keyed by quad and, when an obstacle goes, drops its entries
 * everywhere and renumbers those behind it.
 */
#include "gamelogic/CPlacementChecker.h"

void CPlacementChecker::AddEntry(const SQuadNetPointIndex& quad, const SPlacementCheckerEntry& entry)
{
    m_QuadEntries[quad].Add(entry);
}

const CPlacementChecker::AEntryList* CPlacementChecker::GetEntries(const SQuadNetPointIndex& quad) const
{
    return m_QuadEntries.Contains(quad) ? &m_QuadEntries.Get(quad) : nullptr;
}

void CPlacementChecker::ForgetObstacle(int32_t flag, int32_t index)
{
    for (auto it = m_QuadEntries.begin(); it != m_QuadEntries.end();)
    {
        AEntryList& entries = it->second;
        // Backwards, so that RemoveAt never makes the loop skip an entry.
        for (int32_t i = entries.GetCount() - 1; i >= 0; --i)
        {
            if (entries[i].m_nFlag == flag && entries[i].m_nObstacle == index)
                entries.RemoveAt(i);
        }
        // Dropping emptied lists keeps GetEntries answering null for such a quad.
        it = entries.IsEmpty() ? m_QuadEntries.Erase(it) : std::next(it);
    }
}

void CPlacementChecker::ObstacleSlotRemoved(int32_t flag, int32_t index)
{
    // The removed obstacle's entries go; the later obstacles of its list moved down by one.
    ForgetObstacle(flag, index);
    for (auto& quad : m_QuadEntries)
    {
        for (SPlacementCheckerEntry& entry : quad.second)
        {
            // Removing index 2 turns 3 into 2; forgetting first keeps the two from merging.
            if (entry.m_nFlag == flag && entry.m_nObstacle > index)
                --entry.m_nObstacle;
        }
    }
}
