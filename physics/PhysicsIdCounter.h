#pragma once
// The process-wide id counter of one physics element family. Model files load
// on the graphics thread while the game thread makes instances, so the counter
// is atomic.
#include <atomic>
#include <cstdint>
#include <limits>

class CPhysicsIdCounter
{
public:
    // The counter's value; the counter moves on by one.
    int32_t Next() { return m_value.fetch_add(1); }
    int32_t Get() const { return m_value.load(); }
    void Set(int32_t value) { m_value.store(value); }

    // An id taken from outside: when it is not below the counter, the counter
    // becomes id + 1. False (and no change) for an id that would move it past
    // the largest int32.
    bool Raise(int32_t id)
    {
        if (id == std::numeric_limits<int32_t>::max())
            return false;
        int32_t current = m_value.load();
        while (current <= id && !m_value.compare_exchange_weak(current, id + 1))
        {
        }
        return true;
    }

private:
    std::atomic<int32_t> m_value{0};
};
