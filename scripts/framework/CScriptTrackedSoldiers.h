#pragma once
// The soldiers behind a list of ids that a script walks every frame (a
// siege's wave). Each id is looked up once and its soldier kept while no
// soldier enters or leaves the registry (its soldier keys stamp stands), so
// that a pass reads the soldiers without a look-up each: the look-up's slot
// and the map's node were most of the cost of a wave step over a few hundred
// units. The soldier itself is kept, not the map's entry: a live id never
// gets another soldier (new ids are chosen free, a load assigns the map).
//
// The list stays the caller's. The kept soldiers follow it by position and
// are checked against its id there, so a list changed behind this cache's
// back (a load, a spawn) is looked up again where it changed; the caller
// tells it only of the entries it removes while walking.
#include "units/registry/CEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSoldier;

class CScriptTrackedSoldiers
{
public:
    // The soldier under the id at this position of the list; null when the
    // registry holds none under it.
    inline CSoldier* At(const CEntityManager& entities, int32_t index, uint32_t id)
    {
        // Checked at every entry, not once a pass: a unit taken out of the
        // game in the middle of a pass moves it, and every kept soldier is
        // looked up again.
        Follow(entities);
        return AtFollowed(entities, index, id);
    }

    // At's check of the registry alone: what was kept goes when a soldier
    // entered or left since. A pass whose steps mostly call nothing (units
    // that walk on) checks here once, and again after each step that called
    // out of it (which may have added or removed soldiers), and reads the
    // entries between through AtFollowed.
    inline void Follow(const CEntityManager& entities)
    {
        const uint64_t revision = entities.GetSoldierKeysStamp();
        if (revision != m_revision)
        {
            m_kept.clear();
            m_revision = revision;
        }
    }
    // At without the registry's check: only while no soldier entered or
    // left the registry since the last Follow.
    inline CSoldier* AtFollowed(const CEntityManager& entities, int32_t index, uint32_t id)
    {
        const size_t at = static_cast<size_t>(index);
        if (index >= 0 && at < m_kept.size() && m_kept[at].resolved && m_kept[at].id == id)
            return m_kept[at].soldier;
        return Resolve(entities, index, id);
    }

    // The list's entry at this position was removed.
    void RemoveAt(int32_t index)
    {
        if (index >= 0 && static_cast<size_t>(index) < m_kept.size())
            m_kept.erase(m_kept.begin() + index);
    }

private:
    struct SKept
    {
        uint32_t id = 0;
        bool resolved = false;
        CSoldier* soldier = nullptr;
    };

    // Out of line: the kept path above stays small enough to inline into a
    // wave step's loop.
    CSoldier* Resolve(const CEntityManager& entities, int32_t index, uint32_t id);

    uint64_t m_revision = 0; // never a stamp: the first use looks everything up
    std::vector<SKept> m_kept;
};
