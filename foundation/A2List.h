#pragma once
// Doubly linked list in insertion order. For pointer elements the list owns
// the pointers only, never the pointed objects.
#include "foundation/A2ArchiveForm.h"

#include <cstdint>
#include <list>
#include <utility>

template <class T, class ARG_T = T> class A2List
{
public:
    using ListType = std::list<T>;
    using iterator = typename ListType::iterator;
    using const_iterator = typename ListType::const_iterator;

    A2List() = default;
    A2List(const A2List&) = default;
    A2List(A2List&&) noexcept = default;
    A2List& operator=(const A2List&) = default;
    A2List& operator=(A2List&&) noexcept = default;
    virtual ~A2List() = default;

    int32_t GetCount() const { return static_cast<int32_t>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }

    iterator begin() { return m_list.begin(); }
    iterator end() { return m_list.end(); }
    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }

    void PushBack(ARG_T element) { m_list.push_back(std::forward<ARG_T>(element)); }

    // Removes the element at the position and returns the one after it.
    iterator Erase(const_iterator position) { return m_list.erase(position); }

    void Clear() { m_list.clear(); }

    // Count (int32), then the elements from front to back.
    template <class ARCHIVE> void Serialize(ARCHIVE& archive)
    {
        if (archive.IsStoring())
        {
            archive.WriteInt32(GetCount());
            for (T& element : m_list)
                A2ArchiveForm<T>::Serialize(archive, element);
            return;
        }
        Clear();
        A2ArchiveLoad<ARCHIVE> load(archive);
        for (int32_t i = 0; i < load.Count() && load.More(); ++i)
        {
            T element{};
            A2ArchiveForm<T>::Serialize(archive, element);
            if (!load.Whole())
                break;
            m_list.push_back(std::move(element));
        }
    }

protected:
    ListType m_list;
};
