#pragma once
// The named random loot lists: weighted loot entries, one list per top-level
// section of the loot file, kept under the hash of the section name as
// written. Rolling a list draws one entry by weight from the campaign stream
// and turns it into concrete loot for a hero: gold, or an item stored in the
// profile.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "world/SLootItem.h"

#include <cstdint>
#include <utility>

class CHero;

struct SRandomLootList
{
    C2String name;   // as written in the file
    uint32_t id = 0; // HashName of the name, letter case included
    A2Array<std::pair<SLootItem, int32_t>> entries; // entry and weight, in file order
};

class CRandomLootLists
{
public:
    explicit CRandomLootLists(const C2String& path) : m_path(path) {}
    CRandomLootLists(const CRandomLootLists&) = delete;
    CRandomLootLists& operator=(const CRandomLootLists&) = delete;
    ~CRandomLootLists() = default;

    // Reads the file; a section without entries changes nothing.
    void Load();
    const SRandomLootList* Find(uint32_t id) const;
    int32_t GetCount() const { return m_lists.GetCount(); }

    // Level -1 means the hero's level, without a hero the local hero's, else 0.
    // False when nothing results (no such list, "None" drawn, no item made);
    // also for a list reached again within the same roll, so that lists that
    // name each other in a circle still end.
    bool Roll(SLootItem& out, CHero* hero, int32_t level, uint32_t listId);
    bool RollEntry(SLootItem& out, CHero* hero, int32_t level, const SLootItem& entry);

private:
    A2Map<uint32_t, SRandomLootList> m_lists;
    C2String m_path;
    A2Array<uint32_t> m_rolling; // the lists of the roll under way, outermost first
};
