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
    // What Next hands out once every id below it is used: the counter stops
    // here instead of wrapping to negative ids and then back over live ones.
    // It is never a valid id of a new element.
    static constexpr int32_t kExhausted = std::numeric_limits<int32_t>::max();

    // The counter's value; the counter moves on by one, but not past kExhausted.
    int32_t Next()
    {
        int32_t current = m_value.load();
        while (current < kExhausted && !m_value.compare_exchange_weak(current, current + 1))
        {
        }
        return current;
    }
    int32_t Get() const { return m_value.load(); }
    void Set(int32_t value) { m_value.store(value); }

    // An id taken from outside: when it is not below the counter, the counter
    // becomes id + 1. False (and no change) for an id that leaves the counter
    // no fresh id to hand out (kExhausted - 1 and above): a file must not be
    // able to use up a family's ids.
    bool Raise(int32_t id)
    {
        if (id >= kExhausted - 1)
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
