#pragma once
// For targets that keep their heavy state (a main core, component pools, a
// data set) for the whole process and reset what an input changes. The run of
// one input returns a digest of what it saw; the replay program (the corpus
// as the tests run it, built with GAME_FUZZ_REPLAY) runs every input twice in
// a row and stops when the two digests differ, so that a finding never
// depends on the inputs that ran before it. The fuzzer runs each input once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// FNV-1a over whatever the run adds.
class CFuzzDigest
{
public:
    void Add(const void* bytes, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < size; ++i)
            m_Value = (m_Value ^ p[i]) * 1099511628211ull;
    }
    template <class T> void AddValue(const T& value) { Add(&value, sizeof(value)); }
    uint64_t Value() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ull;
};

// run(data, size) gives the input's digest.
template <class Run> int FuzzRunAndReplay(const char* target, const uint8_t* data, size_t size, Run run)
{
    const uint64_t first = run(data, size);
#if defined(GAME_FUZZ_REPLAY)
    if (run(data, size) != first)
    {
        std::fprintf(stderr, "%s: the input gives another result when run again in the same process\n", target);
        std::abort();
    }
#else
    (void)first;
    (void)target;
#endif
    return 0;
}
