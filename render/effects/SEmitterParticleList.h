#pragma once
// The growable array of owned particle pointers of the ribbon, chain, sound,
// light, wind and emitter-of-emitters kinds: capacity 256 at first, doubling
// when full; a removal deletes the particle and moves the last pointer into
// its slot, so the order is not kept.
#include <cstdint>
#include <memory>
#include <utility>

template <class T> class SEmitterParticleList
{
public:
    static constexpr uint32_t kFirstCapacity = 256;

    SEmitterParticleList() : m_pItems(std::make_unique<T*[]>(kFirstCapacity)), m_nCapacity(kFirstCapacity) {}
    ~SEmitterParticleList() { DeleteAll(); }
    SEmitterParticleList(const SEmitterParticleList&) = delete;
    SEmitterParticleList& operator=(const SEmitterParticleList&) = delete;

    // Takes ownership; the array doubles first when full.
    T* Add(T* item)
    {
        if (m_nCount == m_nCapacity)
        {
            const uint32_t capacity = m_nCapacity * 2;
            auto grown = std::make_unique<T*[]>(capacity);
            for (uint32_t i = 0; i < m_nCount; ++i)
                grown[i] = m_pItems[i];
            m_pItems = std::move(grown);
            m_nCapacity = capacity;
        }
        m_pItems[m_nCount++] = item;
        return item;
    }
    // Deletes the entry; the last one takes its slot (visit the index again).
    void RemoveAt(uint32_t index)
    {
        if (index >= m_nCount)
            return;
        T* gone = m_pItems[index];
        m_pItems[index] = m_pItems[--m_nCount];
        m_pItems[m_nCount] = nullptr;
        delete gone;
    }
    // Every entry deleted; the array stays.
    void Clear()
    {
        // Each pointer leaves the array before its delete, so a destructor that
        // looks at the list never meets it.
        while (m_nCount > 0)
        {
            T* gone = m_pItems[--m_nCount];
            m_pItems[m_nCount] = nullptr;
            delete gone;
        }
    }
    void DeleteAll() { Clear(); }
    // The emitter of emitters' name for the same: children die through their own destructors.
    void DestroyEmitters() { Clear(); }

    uint32_t GetCount() const { return m_nCount; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    bool IsEmpty() const { return m_nCount == 0; }
    T* operator[](uint32_t index) const { return m_pItems[index]; }
    T** begin() const { return m_pItems.get(); }
    T** end() const { return m_pItems.get() + m_nCount; }

private:
    std::unique_ptr<T*[]> m_pItems;
    uint32_t m_nCapacity;
    uint32_t m_nCount = 0;
};
