/*
 * Keeps one player's awake soldiers in a vector sorted by order number and finds places in it by
 * binary search. Every real change goes through Changed, which moves the list's own revision and
 * one counter shared by all lists, while calls that alter nothing leave both alone. ForEach relies
 * on that revision to notice that its index may have gone stale.
 */
#include "units/players/CAwakeSoldierList.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<uint64_t> s_awakeListChanges{0};
} // namespace

uint64_t CAwakeSoldierList::GetChangeCount()
{
    // Relaxed order is enough for a bare count, but reading a new value here does not make another
    // thread's entries visible.
    return s_awakeListChanges.load(std::memory_order_relaxed);
}

void CAwakeSoldierList::Changed()
{
    ++revision;
    s_awakeListChanges.fetch_add(1, std::memory_order_relaxed);
}

size_t CAwakeSoldierList::LowerBound(uint64_t order) const
{
    return static_cast<size_t>(
        std::lower_bound(entries.begin(), entries.end(), order,
                         [](const SEntry& entry, uint64_t key) { return entry.order < key; }) -
        entries.begin());
}

size_t CAwakeSoldierList::FirstAfter(uint64_t order) const
{
    return static_cast<size_t>(
        std::upper_bound(entries.begin(), entries.end(), order,
                         [](uint64_t key, const SEntry& entry) { return key < entry.order; }) -
        entries.begin());
}

void CAwakeSoldierList::Insert(CSoldier* soldier, uint64_t order)
{
    if (soldier == nullptr)
        return;
    // A soldier joins at the end of its player's list, so it is nearly always listed last.
    if (entries.empty() || entries.back().order < order)
    {
        entries.push_back(SEntry{order, soldier});
        Changed();
        return;
    }
    const size_t at = LowerBound(order);
    // The order number alone decides: with orders 3, 7 and 9 listed, 7 is ignored, while 5 goes in
    // at index 1.
    if (at < entries.size() && entries[at].order == order)
        return;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), SEntry{order, soldier});
    Changed();
}

bool CAwakeSoldierList::Remove(const CSoldier* soldier, uint64_t order)
{
    const size_t at = LowerBound(order);
    // LowerBound may land on the next higher order or past the end, so the order and the soldier
    // must both match before anything is erased.
    if (at >= entries.size() || entries[at].order != order || entries[at].soldier != soldier)
        return false;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
    Changed();
    return true;
}

bool CAwakeSoldierList::Contains(const CSoldier* soldier, uint64_t order) const
{
    const size_t at = LowerBound(order);
    return at < entries.size() && entries[at].order == order && entries[at].soldier == soldier;
}

void CAwakeSoldierList::Clear()
{
    // Clearing an empty list is no change, so passes that watch the revisions need not start
    // again.
    if (entries.empty())
        return;
    entries.clear();
    Changed();
}
