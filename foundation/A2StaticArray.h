#pragma once
// Sorted array of fixed capacity N, allocated once at construction. An
// insertion into a full array is dropped; callers that must not lose
// elements test the count against N.
#include "foundation/A2Array.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

template <class T, int32_t N, class ARG_T = T> class A2StaticArray
{
    static_assert(N > 0, "A2StaticArray needs a capacity");

public:
    A2StaticArray() : m_elements(new T[N]()) {}

    A2StaticArray(const A2StaticArray& other) : m_elements(new T[N]()), m_sorted(other.m_sorted), m_count(other.m_count)
    {
        std::copy(other.m_elements.get(), other.m_elements.get() + N, m_elements.get());
    }

    A2StaticArray& operator=(const A2StaticArray& other)
    {
        if (this != &other)
        {
            std::copy(other.m_elements.get(), other.m_elements.get() + N, m_elements.get());
            m_sorted = other.m_sorted;
            m_count = other.m_count;
        }
        return *this;
    }

    virtual ~A2StaticArray() { m_count = 0; }

    int32_t GetCount() const { return m_count; }
    bool IsSorted() const { return m_sorted; }

    // Unchecked, as the callers keep the index within 0 .. count - 1.
    T& operator[](int32_t index)
    {
        assert(index >= 0 && index < m_count);
        return m_elements[static_cast<size_t>(index)];
    }

    const T& operator[](int32_t index) const
    {
        assert(index >= 0 && index < m_count);
        return m_elements[static_cast<size_t>(index)];
    }

    // Does not sort: InsertSorted keeps the elements in order.
    int32_t FindSorted(const T& element) const
    {
        return A2Array<T, ARG_T>::InsertPosition(m_elements.get(), m_count, element, std::less<>());
    }

    int32_t InsertSorted(ARG_T element)
    {
        const int32_t position = FindSorted(element);
        if (m_count < N)
        {
            T* const first = m_elements.get();
            std::move_backward(first + position, first + m_count, first + m_count + 1);
            first[position] = std::forward<ARG_T>(element);
            ++m_count;
        }
        m_sorted = true;
        return position;
    }

    // Appends in arrival order (the array then no longer counts as sorted); dropped when full.
    bool Add(ARG_T element)
    {
        if (m_count >= N)
            return false;
        m_elements[static_cast<size_t>(m_count)] = std::forward<ARG_T>(element);
        ++m_count;
        m_sorted = false;
        return true;
    }

    // Inserts before the element at the position (0 .. count); dropped when full.
    bool InsertAt(int32_t position, ARG_T element)
    {
        if (m_count >= N || position < 0 || position > m_count)
            return false;
        T* const first = m_elements.get();
        std::move_backward(first + position, first + m_count, first + m_count + 1);
        first[position] = std::forward<ARG_T>(element);
        ++m_count;
        return true;
    }

    void RemoveAt(int32_t position)
    {
        if (position < 0 || position >= m_count)
            return;
        T* const first = m_elements.get();
        std::move(first + position + 1, first + m_count, first + position);
        --m_count;
    }

    T PopLast()
    {
        if (m_count == 0)
            return T();
        --m_count;
        return m_elements[static_cast<size_t>(m_count)];
    }

    void Clear()
    {
        m_count = 0;
        m_sorted = true;
    }

private:
    std::unique_ptr<T[]> m_elements;
    bool m_sorted = true;
    int32_t m_count = 0;
};
