#pragma once
// One benchmark fixture alive at a time. A fixture sets up state of the whole
// process (the render core, a device and its GL context, the main core and
// its windows, the base directory, the environment, a temporary folder) that
// the set-up or the end of another fixture changes under it. Kept side by
// side until the process ended, they measured one on the other's state
// under interleaving, or crashed on it, and went after main had returned,
// in an order that left GL calls without a context. Here the fixture a
// benchmark asks for is made after the living one (of another type) has
// gone, and the last one goes at the end of main (BenchMain.cpp), before the
// libraries' own exit handlers run.
#include <benchmark/benchmark.h>

#include <memory>

namespace benchfixture
{
struct SHeld
{
    virtual ~SHeld() = default;
};

template <class T> struct SHolder final : SHeld
{
    T value;
};

inline std::unique_ptr<SHeld>& Live()
{
    static std::unique_ptr<SHeld> live;
    return live;
}

// Ends the living fixture, if there is one.
inline void Release()
{
    Live().reset();
}
} // namespace benchfixture

// The fixture of type T (default-constructed), made now unless it is the one
// alive; a fixture of another type ends first.
template <class T> T& BenchFixture()
{
    std::unique_ptr<benchfixture::SHeld>& live = benchfixture::Live();
    if (auto* held = dynamic_cast<benchfixture::SHolder<T>*>(live.get()))
        return held->value;
    live.reset();
    auto made = std::make_unique<benchfixture::SHolder<T>>();
    T& value = made->value;
    live = std::move(made);
    return value;
}

namespace benchfixture
{
// For a benchmark's Teardown: its fixture lives for one run. A fixture kept
// beside the benchmarks that run between two of its runs meets the state
// they leave (another device's context current, or none; the main core it
// drew its fonts from ended; another home), as an interleaved run orders
// them.
inline void ReleaseAfterRun(const benchmark::State&)
{
    Release();
}
} // namespace benchfixture
