#pragma once
// The separation pass's working lists, kept by the battle core from frame to
// frame so that a warmed-up pass allocates nothing.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"

#include <algorithm>
#include <cstdint>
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
    struct SList
    {
        A2Array<SIDHolder> ids;
        std::vector<int32_t> partakers;
    };

    uint32_t pass = 0;
    size_t listsUsed = 0;
    bool busy = false;
    // Passes run from inside this one: they may have moved anyone, so the copies are taken anew.
    uint32_t nestedPasses = 0;
    std::vector<SPartaker> partakers; // by id
    std::vector<uint32_t> cellStamps; // by cell number + 1 (-1: no cell); a slot is valid while its stamp is the pass's
    std::vector<uint32_t> cellSlots;
    std::vector<SList> lists;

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

    // The partaker's index, -1 when the id takes no part.
    int32_t Find(uint32_t id) const
    {
        const auto at = std::lower_bound(partakers.begin(), partakers.end(), id,
                                         [](const SPartaker& p, uint32_t key) { return p.id < key; });
        return at != partakers.end() && at->id == id ? static_cast<int32_t>(at - partakers.begin()) : -1;
    }

    template <typename Fill>
    const SList& ListOf(int32_t cell, Fill&& fill)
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
        return fresh;
    }
};
