#pragma once
// A player's soldiers that are not dormant (CSoldier::IsDormant), in the
// order of its list of soldiers. Most soldiers of a level lie dormant until
// they appear, and every pass of the battle frame that passes over dormant
// soldiers walks this list instead of visiting each 2 KB soldier. Entries are
// kept by the order number the player gave the soldier when it joined (rising
// along the player's list), so that a soldier woken in the middle of the
// list takes its place there.
#include <cstddef>
#include <cstdint>
#include <vector>

class CSoldier;

class CAwakeSoldierList
{
public:
    struct SEntry
    {
        uint64_t order = 0;
        CSoldier* soldier = nullptr; // not owned
    };

    // Lists the soldier under its order; a soldier listed already stays as it is.
    void Insert(CSoldier* soldier, uint64_t order);
    // Takes the soldier out; false when it was not listed under that order.
    bool Remove(const CSoldier* soldier, uint64_t order);
    bool Contains(const CSoldier* soldier, uint64_t order) const;
    void Clear();

    size_t GetCount() const { return entries.size(); }
    bool IsEmpty() const { return entries.empty(); }
    const SEntry& operator[](size_t index) const { return entries[index]; }
    const std::vector<SEntry>& GetEntries() const { return entries; }
    // Moves with every insertion and removal.
    uint64_t GetRevision() const { return revision; }
    // Moves with every change of any list: a pass that took its soldiers from
    // several lists knows whether to take them again.
    static uint64_t GetChangeCount();

    // Calls fn(soldier) for each listed soldier in order until fn answers
    // false. fn may change the list: a soldier listed after the current one
    // is visited, one taken out before its turn is not, and none twice but
    // one that left and joined again (under a new order, at the end).
    template <class FN> void ForEach(FN&& fn) const
    {
        uint64_t seen = revision;
        for (size_t i = 0; i < entries.size();)
        {
            const uint64_t order = entries[i].order;
            if (!fn(entries[i].soldier))
                return;
            if (revision == seen)
                ++i;
            else
            {
                seen = revision;
                i = FirstAfter(order);
            }
        }
    }

private:
    void Changed();
    // The index of the first entry whose order is above the given one.
    size_t FirstAfter(uint64_t order) const;
    // The index of the first entry whose order is not below the given one.
    size_t LowerBound(uint64_t order) const;

    std::vector<SEntry> entries; // by rising order
    uint64_t revision = 0;
};
