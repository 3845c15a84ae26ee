#pragma once
// What one input left behind, for programs that keep heavy state (a battle, a
// main core, component pools) for the whole process and reset it between
// inputs. A run reports its digest; the fuzz replay program runs every input
// once, then again in reverse order, and stops when an input reports another
// digest the second time, so that a finding never depends on what ran before.
#include "tests/support/FuzzUntraced.h"

#include <cstddef>
#include <cstdint>

// FNV-1a over whatever the run adds.
class CInputDigest
{
public:
    // Uninstrumented: a digest runs over what an input left, and the lengths
    // its loop compares would be features of the harness.
    FUZZ_UNTRACED void Add(const void* bytes, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < size; ++i)
            m_value = (m_value ^ p[i]) * 1099511628211ull;
    }
    template <class T> FUZZ_UNTRACED void AddValue(const T& value) { Add(&value, sizeof(value)); }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

// The digest the last input reported; 0 when none did since it was cleared.
inline uint64_t& ReportedInputDigest()
{
    static uint64_t digest = 0;
    return digest;
}

inline void ReportInputDigest(uint64_t digest)
{
    ReportedInputDigest() = digest;
}
