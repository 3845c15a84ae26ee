#include "ui/UIElementStore.h"

#include "ui/C2UIElement.h"

#include <algorithm>

namespace
{
// Bumped by every draw-order change anywhere; each store compares it with the
// value it sorted at. Draw orders are set while windows are built, so this
// almost never forces a sort during play.
uint64_t s_drawOrderEpoch = 1;

bool IdLess(const CUIElementStore::Entry& entry, uint32_t id)
{
    return entry.first < id;
}
} // namespace

void CUIElementStore::NoteDrawOrderChange()
{
    ++s_drawOrderEpoch;
}

int32_t CUIElementStore::LowerBound(uint32_t id) const
{
    return static_cast<int32_t>(std::lower_bound(m_Entries.begin(), m_Entries.end(), id, IdLess) - m_Entries.begin());
}

C2UIElement* CUIElementStore::FindValue(uint32_t id) const
{
    const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id, IdLess);
    return it != m_Entries.end() && it->first == id ? it->second : nullptr;
}

void CUIElementStore::Set(uint32_t id, C2UIElement* element)
{
    ++m_nVersion;
    // Ids come from one rising counter, so a new element nearly always goes at the end.
    if (m_Entries.empty() || m_Entries.back().first < id)
    {
        m_Entries.emplace_back(id, element);
        return;
    }
    const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id, IdLess);
    if (it != m_Entries.end() && it->first == id)
        it->second = element;
    else
        m_Entries.emplace(it, id, element);
}

void CUIElementStore::Erase(uint32_t id)
{
    const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id, IdLess);
    if (it == m_Entries.end() || it->first != id)
        return;
    m_Entries.erase(it);
    ++m_nVersion;
}

void CUIElementStore::EraseSorted(const std::vector<uint32_t>& ids)
{
    if (ids.empty() || m_Entries.empty())
        return;
    auto next = ids.begin();
    const auto first = std::lower_bound(m_Entries.begin(), m_Entries.end(), *next, IdLess);
    const auto kept = std::remove_if(first, m_Entries.end(), [&](const Entry& entry) {
        while (next != ids.end() && *next < entry.first)
            ++next;
        return next != ids.end() && *next == entry.first;
    });
    if (kept == m_Entries.end())
        return;
    m_Entries.erase(kept, m_Entries.end());
    ++m_nVersion;
}

void CUIElementStore::DeleteAll()
{
    // In id order, each taken out before it goes: a destructor that detaches
    // or deletes an element it owns (a list its scroll bar) finds the store
    // consistent and leaves nothing to be deleted twice.
    while (!m_Entries.empty())
    {
        C2UIElement* element = m_Entries.front().second;
        m_Entries.erase(m_Entries.begin());
        ++m_nVersion;
        delete element;
    }
    m_DrawOrder.clear();
}

const std::vector<C2UIElement*>& CUIElementStore::ByDrawOrder()
{
    if (m_nSortedVersion == m_nVersion && m_nSortedEpoch == s_drawOrderEpoch)
        return m_DrawOrder;
    // One packed key per element keeps the sort off the elements themselves;
    // ids are unique within a window, so equal draw orders keep id order.
    std::vector<std::pair<int64_t, C2UIElement*>> keyed;
    keyed.reserve(m_Entries.size());
    for (const auto& [id, element] : m_Entries)
    {
        const int64_t key = static_cast<int64_t>(element->GetDrawOrder()) * (int64_t{1} << 32) +
                            static_cast<int64_t>(element->GetElementId());
        keyed.emplace_back(key, element);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_DrawOrder.clear();
    for (const auto& entry : keyed)
        m_DrawOrder.push_back(entry.second);
    m_nSortedVersion = m_nVersion;
    m_nSortedEpoch = s_drawOrderEpoch;
    return m_DrawOrder;
}
