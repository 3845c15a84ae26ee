#pragma once
// The elements of a window by element id. The cursor search and the drawing
// run every frame over every element, so the elements sit in one array in id
// order (a walk reads them in a row, a look-up is a binary search), and the
// order in which they are drawn is kept sorted between frames: it is sorted
// again only after an element came or went or some draw order changed.
// Game thread only, like the whole toolkit.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class C2UIElement;

class CUIElementStore
{
public:
    using Entry = std::pair<uint32_t, C2UIElement*>;

    CUIElementStore() = default;
    CUIElementStore(const CUIElementStore&) = delete;
    CUIElementStore& operator=(const CUIElementStore&) = delete;

    // Ascending element ids.
    std::vector<Entry>::const_iterator begin() const { return m_Entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_Entries.end(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
    const Entry& At(int32_t index) const { return m_Entries[static_cast<size_t>(index)]; }

    C2UIElement* FindValue(uint32_t id) const;
    bool Contains(uint32_t id) const { return FindValue(id) != nullptr; }
    // Index of the first entry whose id is not below the id.
    int32_t LowerBound(uint32_t id) const;
    // Adds the element under the id, or replaces the one there.
    void Set(uint32_t id, C2UIElement* element);
    void Erase(uint32_t id);
    // Erases the ids of an ascending list in one pass over the store (ids it
    // does not hold are skipped): many erases cost one shift of the rest.
    void EraseSorted(const std::vector<uint32_t>& ids);
    // Deletes every element, taking each out of the store first.
    void DeleteAll();

    // Changes whenever an element is added, replaced or erased.
    uint64_t GetVersion() const { return m_nVersion; }

    // Every element by draw order, equal orders by element id.
    const std::vector<C2UIElement*>& ByDrawOrder();

    // Any element's draw order changed: every store sorts again before its next use.
    static void NoteDrawOrderChange();

private:
    std::vector<Entry> m_Entries;
    uint64_t m_nVersion = 0;
    std::vector<C2UIElement*> m_DrawOrder;
    uint64_t m_nSortedVersion = ~uint64_t{0};
    uint64_t m_nSortedEpoch = 0;
};
