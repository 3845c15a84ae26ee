#pragma once
// The named random loot lists: weighted entries of nothing, gold or an item,
// one list per top-level section of the loot file, kept under the hash of the
// section name. Rolling joins when items can be created.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

struct SRandomLootEntry
{
    int32_t kind = 0;   // 0 nothing, 2 gold, 4 item
    uint32_t value = 0; // gold: (max << 16) | min; item: HashName of its name
    int32_t weight = 0;
};

struct SRandomLootList
{
    C2String name;
    uint32_t id = 0;
    A2Array<SRandomLootEntry> entries;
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

private:
    A2Map<uint32_t, SRandomLootList> m_lists;
    C2String m_path;
};
