// A modifier aura's run over 200 soldiers while 10 enter and 10 leave every
// frame (the window slides over 400 soldiers), against a sorted-vector set
// difference of the same ids (goal: within 3x). The aura's frame includes the
// delivery of the modifier-change events it posts, as the battle frame does.
#include "foundation/CEventHandler.h"
#include "skills/SActionContext.h"
#include "skills/actions/ModifierActions.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Slides a window of soldier ids around a ring and measures the work of following its changes.
// AuraWindows prepares the windows for both benchmarks before timing. One feeds them as targets to
// a live modifier action and delivers the resulting events; the other derives the ids that left
// and entered from two neighbouring windows.
constexpr int32_t kAuraUnits = 400;
constexpr int32_t kAuraInside = 200;
constexpr int32_t kAuraStep = 10;
constexpr int32_t kAuraFrames = kAuraUnits / kAuraStep;

// The ids inside the aura on each frame, in the order a gathering gives them.
std::vector<std::vector<uint32_t>> AuraWindows(const std::vector<uint32_t>& ids)
{
    // Window f starts at index f * 10 and wraps at 400: window 1 holds 10 to 209, window 39 holds
    // 390 to 399 and then 0 to 189. The step divides the number of units, so going from the last
    // window back to the first also swaps exactly 10 ids.
    std::vector<std::vector<uint32_t>> frames(kAuraFrames);
    for (int32_t f = 0; f < kAuraFrames; ++f)
        for (int32_t i = 0; i < kAuraInside; ++i)
            frames[static_cast<size_t>(f)].push_back(ids[static_cast<size_t>((f * kAuraStep + i) % kAuraUnits)]);
    return frames;
}

void BM_ModifierAuraFrame(benchmark::State& state)
{
    CBattleFixture battle(40, 40, 50.0f);
    CPlayer* player = battle.AddPlayer();
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < kAuraUnits; ++i)
    {
        const float x = 25.0f + static_cast<float>(i % 40) * 50.0f;
        const float y = 25.0f + static_cast<float>(i / 40) * 50.0f;
        ids.push_back(battle.AddSoldier(player, D3DXVECTOR3(x, y, 0.0f))->id);
    }
    std::vector<A2Array<SIDHolder>> frames;
    for (const std::vector<uint32_t>& window : AuraWindows(ids))
    {
        A2Array<SIDHolder> targets;
        for (uint32_t id : window)
            targets.Add(SIDHolder(EID_SOLDIER, id));
        frames.push_back(targets);
    }
    CModifierAction aura;
    aura.owner = SIDHolder(EID_MAGIC, 777);
    aura.modifier.property = PROPERTY_DAMAGE;
    aura.modifier.value = 5.0f;
    SActionContext context;
    // Window 0 is applied and its events delivered untimed, since all 200 targets are new to the
    // aura here. The timed loop therefore starts at window 1.
    aura.Apply(16.0f, frames[0], context);
    CEventHandler::UpdateDelayedEvents(16.0f);
    size_t frame = 1;
    for (auto _ : state)
    {
        aura.Apply(16.0f, frames[frame], context);
        CEventHandler::UpdateDelayedEvents(16.0f);
        frame = (frame + 1) % frames.size();
    }
    // Read before OnStop, while the aura is still applied to the last window.
    state.counters["carriers"] = static_cast<double>(aura.affectedTargets.GetCount());
    aura.OnStop(context);
}
BENCHMARK(BM_ModifierAuraFrame)->Unit(benchmark::kMicrosecond);

void BM_SortedIdSetDifference(benchmark::State& state)
{
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < kAuraUnits; ++i)
        ids.push_back(static_cast<uint32_t>(1 + i));
    const std::vector<std::vector<uint32_t>> frames = AuraWindows(ids);
    std::vector<uint32_t> before;
    std::vector<uint32_t> now;
    std::vector<uint32_t> left;
    std::vector<uint32_t> entered;
    size_t frame = 1;
    for (auto _ : state)
    {
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping: for frame 0
        // it gives 39.
        before = frames[(frame + frames.size() - 1) % frames.size()];
        now = frames[frame];
        // std::set_difference needs sorted ranges, and windows 21 to 39 wrap, so their ids are out
        // of order. Sorting the copies leaves the prepared windows as they were.
        std::sort(before.begin(), before.end());
        std::sort(now.begin(), now.end());
        left.clear();
        entered.clear();
        std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(left));
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(entered));
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(entered.data());
        frame = (frame + 1) % frames.size();
    }
    state.counters["entered"] = static_cast<double>(entered.size());
}
BENCHMARK(BM_SortedIdSetDifference)->Unit(benchmark::kMicrosecond);
} // namespace
