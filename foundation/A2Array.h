#pragma once
// Growable array with the engine's reserve rule, a sorted flag and lazily
// sorted lookups. Elements are held by value; for pointer elements only the
// explicit Delete operations delete the pointed objects.
#include "foundation/A2ArchiveForm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// The value thrown by A2Array::RemoveAt and A2Array::DeleteAt on a bad index.
inline constexpr const char16_t* kA2ArrayBadIndex = u"A2Array does not contain this index!";

template <class T, class ARG_T = T> class A2Array
{
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    A2Array() = default;

    A2Array(const A2Array& other)
        : m_elements(other.m_elements), m_sorted(other.m_sorted), m_reserveCount(other.m_reserveCount)
    {
        m_elements.reserve(m_reserveCount);
    }

    A2Array(A2Array&& other) noexcept = default;

    A2Array& operator=(const A2Array& other)
    {
        if (this != &other)
        {
            m_elements = other.m_elements;
            m_sorted = other.m_sorted;
            m_reserveCount = other.m_reserveCount;
            m_elements.reserve(m_reserveCount);
        }
        return *this;
    }

    A2Array& operator=(A2Array&& other) noexcept = default;

    virtual ~A2Array() = default;

    int32_t GetCount() const { return static_cast<int32_t>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }
    bool IsSorted() const { return m_sorted; }
    uint32_t GetReserveCount() const { return static_cast<uint32_t>(m_reserveCount); }

    T& operator[](int32_t index)
    {
        CheckAccess(index);
        return m_elements[static_cast<size_t>(index)];
    }

    const T& operator[](int32_t index) const
    {
        CheckAccess(index);
        return m_elements[static_cast<size_t>(index)];
    }

    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    int32_t Add(ARG_T element)
    {
        const size_t count = m_elements.size();
        if (count >= m_reserveCount) [[unlikely]]
            GrowReserve();
        m_elements.push_back(std::forward<ARG_T>(element));
        m_sorted = false;
        return static_cast<int32_t>(count);
    }

    // Adds an element made in place from the arguments, by the Add rule: an
    // element that is costly to move is not built twice.
    template <class... Args> T& AddInPlace(Args&&... args)
    {
        if (m_elements.size() >= m_reserveCount) [[unlikely]]
            GrowReserve();
        T& element = m_elements.emplace_back(std::forward<Args>(args)...);
        m_sorted = false;
        return element;
    }

    // Storage for count elements at once, for a caller that knows how many it
    // adds; the reserve count and its rule stay as they are.
    void ReserveRoomFor(int32_t count)
    {
        if (count > 0)
            ReserveRoom(static_cast<size_t>(count));
    }

    void Append(const A2Array& other) { AppendImpl(other, false); }
    void AppendUnique(const A2Array& other) { AppendImpl(other, true); }

    int32_t RemoveAt(int32_t index)
    {
        CheckRemoveIndex(index);
        m_elements.erase(m_elements.begin() + index);
        if (m_elements.size() <= 1)
            m_sorted = true;
        return GetCount();
    }

    int32_t DeleteAt(int32_t index) requires std::is_pointer_v<T>
    {
        CheckRemoveIndex(index);
        delete m_elements[static_cast<size_t>(index)];
        return RemoveAt(index);
    }

    void Remove(ARG_T element)
    {
        const int32_t index = Find(element);
        if (index >= 0)
            RemoveAt(index);
    }

    void Clear()
    {
        m_elements.clear();
        m_sorted = true;
    }

    void DeleteAll() requires std::is_pointer_v<T>
    {
        for (T p : m_elements)
            delete p;
        Clear();
    }

    // The start is the caller's to keep within 0 .. count; outside it nothing is read.
    int32_t Find(const T& element, int32_t start = 0) const
    {
        for (int32_t i = std::max<int32_t>(start, 0); i < GetCount(); ++i)
        {
            if (m_elements[static_cast<size_t>(i)] == element)
                return i;
        }
        return -1;
    }

    bool Contains(const T& element) const { return Find(element) >= 0; }

    bool Equals(const A2Array& other) const { return m_elements == other.m_elements; }

    void Sort()
    {
        std::sort(m_elements.begin(), m_elements.end());
        m_sorted = true;
    }

    template <class Less> void Sort(Less less)
    {
        std::sort(m_elements.begin(), m_elements.end(), less);
        m_sorted = true;
    }

    // An unsorted array is searched linearly from 0 (and left unsorted); a
    // sorted one is bisected from the low index, by less or by <.
    template <class Less = std::nullptr_t>
    int32_t BinarySearch(const T& element, Less less = nullptr, int32_t low = 0) const
    {
        if (m_elements.empty())
            return -1;
        if (!m_sorted)
            return Find(element);
        int32_t lo = low;
        int32_t hi = GetCount() - 1;
        if (lo < 0 || lo > hi)
            return -1;
        for (;;)
        {
            const int32_t mid = lo + (hi - lo) / 2;
            const T& value = m_elements[static_cast<size_t>(mid)];
            if (value == element)
                return mid;
            if (lo == hi)
                return -1;
            if (LessOf(less, value, element))
                lo = mid + 1;
            else
                hi = mid;
        }
    }

    int32_t FindSorted(const T& element)
    {
        if (!m_sorted)
            Sort();
        return InsertPosition(m_elements.data(), GetCount(), element, std::less<>());
    }

    template <class Less> int32_t SortedInsertIndex(const T& element, Less less)
    {
        if (!m_sorted)
            Sort(less);
        return InsertPosition(m_elements.data(), GetCount(), element, less);
    }

    int32_t InsertSorted(ARG_T element)
    {
        const int32_t position = FindSorted(element);
        m_elements.insert(m_elements.begin() + position, std::forward<ARG_T>(element));
        m_sorted = true;
        return position;
    }

    void SortUnique()
    {
        Sort();
        m_elements.erase(std::unique(m_elements.begin(), m_elements.end()), m_elements.end());
    }

    // Count (int32), then the elements from index 0 up. Loading empties the
    // array first and appends by the Add rule; the reserve count ends at 0.
    template <class ARCHIVE> void Serialize(ARCHIVE& archive)
    {
        if (archive.IsStoring())
        {
            archive.WriteInt32(GetCount());
            for (T& element : m_elements)
                A2ArchiveForm<T>::Serialize(archive, element);
            return;
        }
        Clear();
        A2ArchiveLoad<ARCHIVE> load(archive);
        m_reserveCount = static_cast<size_t>(load.Reservable());
        m_elements.reserve(m_reserveCount);
        for (int32_t i = 0; i < load.Count() && load.More(); ++i)
        {
            T element{};
            A2ArchiveForm<T>::Serialize(archive, element);
            if (!load.Whole())
                break;
            Add(std::move(element));
        }
        m_reserveCount = 0;
    }

    // Where v goes among n sorted elements: 0 when v <= a[0], n when v >= a[n-1],
    // else a bisection that stops at an equal element or at the first greater one.
    // Shared with A2StaticArray.
    template <class Less> static int32_t InsertPosition(const T* a, int32_t n, const T& v, Less less)
    {
        if (n <= 0)
            return 0;
        if (less(v, a[0]) || v == a[0])
            return 0;
        if (less(a[n - 1], v) || v == a[n - 1])
            return n;
        int32_t lo = 1;
        int32_t hi = n - 1;
        int32_t mid = n / 2;
        while (!(a[mid] == v))
        {
            // a[hi] is never below v (checked above or taken from a mid that was
            // not), so lo stays <= hi and mid within 1 .. n - 1.
            if (less(a[mid], v))
                lo = mid + 1;
            else
            {
                if (lo >= hi)
                    break;
                hi = mid;
            }
            mid = (lo + hi) / 2;
        }
        return mid;
    }

private:
    template <class Less> static bool LessOf(Less& less, const T& a, const T& b)
    {
        if constexpr (std::is_same_v<Less, std::nullptr_t>)
            return a < b;
        else if constexpr (std::is_pointer_v<Less>)
            return less ? less(a, b) : a < b;
        else
            return less(a, b);
    }

    void GrowReserve()
    {
        m_reserveCount = m_reserveCount + m_reserveCount / 3 + 1;
        // Room taken ahead (ReserveRoomFor) is used up before storage moves.
        if (m_elements.size() >= m_elements.capacity())
            ReserveRoom(m_reserveCount);
    }

    // Room for at least count elements. The storage itself grows at least
    // geometrically: reallocating at every step of a third would copy each
    // element about four times over instead of about twice.
    void ReserveRoom(size_t count)
    {
        const size_t capacity = m_elements.capacity();
        if (count > capacity)
            m_elements.reserve(std::max(count, capacity * 2));
    }

    void CheckAccess(int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= m_elements.size())
            throw std::out_of_range("invalid vector<T> subscript");
    }

    void CheckRemoveIndex(int32_t index) const
    {
        if (m_elements.empty() || static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_elements.size()))
            throw kA2ArrayBadIndex;
    }

    void AppendImpl(const A2Array& other, bool unique)
    {
        // Index loop over the count at the start, so that appending an array to itself is safe.
        const size_t otherCount = other.m_elements.size();
        const size_t savedReserve = m_reserveCount;
        m_reserveCount = m_elements.size() + otherCount;
        m_elements.reserve(m_reserveCount);
        for (size_t i = 0; i < otherCount; ++i)
        {
            const T& element = other.m_elements[i];
            if (unique && Contains(element))
                continue;
            Add(element);
        }
        m_reserveCount = savedReserve;
    }

protected:
    std::vector<T> m_elements;
    bool m_sorted = true;
    // Semantically a uint32; held as size_t so that a store into an int
    // element cannot alias it and force a reload on every Add.
    size_t m_reserveCount = 0;
};
