#pragma once
// The separation pass's working lists, kept by the battle core from frame to
// frame so that a warmed-up pass allocates nothing.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/UnitContactRange.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

class CSoldier;

struct SSeparationScratch
{
    // A soldier that takes part, with what the pair tests read of it side by
    // side: crowds are tested pair by pair, and reading the 2 KB soldiers for
    // each test stalled on memory. The place is kept current with every move
    // the pass makes.
    struct SPartaker
    {
        uint32_t id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
        CSoldier* soldier = nullptr;
    };
    // A cell's units as the placement grid listed them, and for each the index
    // of its partaker, kOtherKind for the units that are no soldier, or
    // kNoPart for a soldier that takes no part.
    static constexpr int32_t kOtherKind = -1;
    static constexpr int32_t kNoPart = -2;
    // Beside them, for the pair scan, copies of each partaker's place and
    // radius in list order, as of the placeCount in placedAt. A unit that is
    // no soldier has NaN for x (every test with it passes, so the scan stops
    // at it), a soldier that takes no part +infinity (no test with it passes).
    struct SList
    {
        A2Array<SIDHolder> ids;
        std::vector<int32_t> partakers;
        std::vector<float> xs;
        std::vector<float> ys;
        std::vector<float> radii;
        uint32_t placedAt = 0;
    };

    uint32_t pass = 0;
    size_t listsUsed = 0;
    bool busy = false;
    // Passes run from inside this one: they may have moved anyone, so the copies are taken anew.
    uint32_t nestedPasses = 0;
    std::vector<SPartaker> partakers; // by id
    std::vector<SPartaker> merged;    // the partakers' merge buffer
    std::vector<uint32_t> cellStamps; // by cell number + 1 (-1: no cell); a slot is valid while its stamp is the pass's
    std::vector<uint32_t> cellSlots;
    std::vector<SList> lists;
    // Find's table: partaker indexes, kEmptySlot where none is.
    static constexpr int32_t kEmptySlot = -1;
    std::vector<int32_t> slots;
    uint32_t slotMask = 0;

    // Bumped by every Place.
    uint32_t placeCount = 0;
    static constexpr size_t kPadding = 7;

    static uint32_t Hash(uint32_t id) { return (id * 2654435761u) >> 7; }

    void Copy(SList& list)
    {
        const size_t count = list.partakers.size();
        list.xs.assign(count + kPadding, std::numeric_limits<float>::infinity());
        list.ys.assign(count + kPadding, 0.0f);
        list.radii.assign(count + kPadding, 0.0f);
        for (size_t k = 0; k < count; ++k)
        {
            const int32_t index = list.partakers[k];
            if (index >= 0)
            {
                const SPartaker& entry = partakers[static_cast<size_t>(index)];
                list.xs[k] = entry.x;
                list.ys[k] = entry.y;
                list.radii[k] = entry.radius;
            }
            else
            {
                list.xs[k] = index == kNoPart ? std::numeric_limits<float>::infinity()
                                              : std::numeric_limits<float>::quiet_NaN();
                list.ys[k] = 0.0f;
                list.radii[k] = 0.0f;
            }
        }
        list.placedAt = placeCount;
    }

    void Begin()
    {
        busy = true;
        listsUsed = 0;
        if (++pass == 0)
        {
            // The stamps wrapped: none may pass for the new pass's.
            std::fill(cellStamps.begin(), cellStamps.end(), 0u);
            pass = 1;
        }
    }

    // Ids to partaker indexes, open addressing over a power-of-two table at
    // most half full: every unit of every listed cell is looked up, and a
    // binary search's unpredictable branches cost more than the pairs' tests.
    void Index()
    {
        size_t size = 16;
        while (size < partakers.size() * 2)
            size *= 2;
        slotMask = static_cast<uint32_t>(size - 1);
        slots.assign(size, kEmptySlot);
        for (size_t i = 0; i < partakers.size(); ++i)
        {
            uint32_t at = Hash(partakers[i].id) & slotMask;
            while (slots[at] != kEmptySlot)
                at = (at + 1) & slotMask;
            slots[at] = static_cast<int32_t>(i);
        }
    }

    // Takes the soldier's place into its copy; every list's copies are then out of date.
    void Place(SPartaker& entry);

    // The first index from `from` on of the list that needs more than the
    // geometric half of the contact test: a unit that is no soldier, or a
    // partaker whose circle overlaps the one at `at`. The list's size when none
    // is. From a point that is not finite it may also stop at a soldier that
    // takes no part, which the caller passes over.
    size_t NextCandidate(SList& list, size_t from, const D3DXVECTOR2& at, float radius, float multiplier)
    {
        if (list.placedAt != placeCount)
            Copy(list);
        // Eight pairs at a time, each lane the scalar test's operations in its
        // order (no contraction), so a lane answers exactly as
        // CirclesOverlapForContact does. The copies carry kPadding entries at
        // +infinity past the end, which never pass.
        using V4 = float __attribute__((vector_size(16)));
        using M4 = int32_t __attribute__((vector_size(16)));
        const V4 ax = {at.x, at.x, at.x, at.x};
        const V4 ay = {at.y, at.y, at.y, at.y};
        const V4 own = {radius, radius, radius, radius};
        const V4 scale = {multiplier, multiplier, multiplier, multiplier};
        const V4 range = {kContactRangeSq, kContactRangeSq, kContactRangeSq, kContactRangeSq};
        const V4 least = {kMinimumContactOverlap, kMinimumContactOverlap, kMinimumContactOverlap,
                          kMinimumContactOverlap};
        auto overlaps = [&](size_t k)
        {
            V4 x, y, r;
            std::memcpy(&x, list.xs.data() + k, sizeof(x));
            std::memcpy(&y, list.ys.data() + k, sizeof(y));
            std::memcpy(&r, list.radii.data() + k, sizeof(r));
            const V4 dx = ax - x;
            const V4 dy = ay - y;
            const V4 lengthSq = dx * dx + dy * dy;
            const V4 reach = scale * (own + r);
            return M4(~(lengthSq > range) & ~(reach * reach - lengthSq <= least));
        };
        const size_t count = list.partakers.size();
        for (size_t k = from; k < count; k += 8)
        {
            const M4 low = overlaps(k);
            const M4 high = overlaps(k + 4);
            const M4 any = low | high;
            uint64_t halves[2];
            std::memcpy(halves, &any, sizeof(halves));
            if ((halves[0] | halves[1]) == 0)
                continue;
            int32_t lanes[8];
            std::memcpy(lanes, &low, sizeof(low));
            std::memcpy(lanes + 4, &high, sizeof(high));
            for (size_t lane = 0; lane < 8; ++lane)
                if (lanes[lane] != 0)
                    return std::min(k + lane, count);
        }
        return count;
    }

    // The partaker's index, -1 when the id takes no part (Index has run on the partakers).
    int32_t Find(uint32_t id) const
    {
        if (slots.empty())
            return -1;
        for (uint32_t at = Hash(id) & slotMask;; at = (at + 1) & slotMask)
        {
            const int32_t index = slots[at];
            if (index == kEmptySlot || partakers[static_cast<size_t>(index)].id == id)
                return index;
        }
    }

    template <typename Fill>
    SList& ListOf(int32_t cell, Fill&& fill)
    {
        const size_t key = static_cast<size_t>(cell + 1);
        if (key >= cellStamps.size())
        {
            cellStamps.resize(key + 1, 0);
            cellSlots.resize(key + 1, 0);
        }
        if (cellStamps[key] == pass)
            return lists[cellSlots[key]];
        if (listsUsed == lists.size())
            lists.emplace_back();
        SList& fresh = lists[listsUsed];
        fresh.ids.Clear();
        fresh.partakers.clear();
        cellStamps[key] = pass;
        cellSlots[key] = static_cast<uint32_t>(listsUsed++);
        fill(fresh);
        Copy(fresh);
        return fresh;
    }
};
