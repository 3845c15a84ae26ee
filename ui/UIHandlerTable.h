#pragma once
// An element's handlers by message type. An element binds none or a few, and
// rows of icons are made and freed by the dozen: a short array searched in
// order costs one allocation per element instead of a tree node per binding.
#include "ui/UIIds.h"

#include <utility>
#include <vector>

template <class Functor> class CUIHandlerTable
{
public:
    CUIHandlerTable() = default;
    CUIHandlerTable(const CUIHandlerTable&) = delete;
    CUIHandlerTable& operator=(const CUIHandlerTable&) = delete;

    Functor* FindValue(EUIMsgType type) const
    {
        for (const auto& [key, functor] : m_entries)
        {
            if (key == type)
                return functor;
        }
        return nullptr;
    }
    bool Contains(EUIMsgType type) const
    {
        for (const auto& entry : m_entries)
        {
            if (entry.first == type)
                return true;
        }
        return false;
    }
    // Replaces the functor bound to the type (the caller frees the one it had).
    void Set(EUIMsgType type, Functor* functor)
    {
        for (auto& entry : m_entries)
        {
            if (entry.first == type)
            {
                entry.second = functor;
                return;
            }
        }
        if (m_entries.empty())
            m_entries.reserve(kFirstRoom);
        m_entries.emplace_back(type, functor);
    }
    void Erase(EUIMsgType type)
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (m_entries[i].first == type)
            {
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    // Frees every functor and forgets the bindings.
    void DeleteAll()
    {
        std::vector<std::pair<EUIMsgType, Functor*>> entries;
        entries.swap(m_entries);
        for (auto& entry : entries)
            delete entry.second;
    }

private:
    // The most bindings an element of the interface takes.
    static constexpr size_t kFirstRoom = 4;
    std::vector<std::pair<EUIMsgType, Functor*>> m_entries;
};
