// Where a drop lands when every candidate spot is blocked: FindDropPosition
// walks all 19 rings (798 candidates) against sampling the same points on the
// net alone (goal: at most twice as long, and under 1 ms per item).
#include "world/objects/CLootObject.h"

#include "app/main/CMainCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "tests/support/BattleFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float kDropQuad = 10.0f;
const D3DXVECTOR2 kDropPoint(500.0f, 500.0f);

// 100 x 100 quads, every one blocked.
void UseBlockedNet(CBattleFixture& battle)
{
    battle.UseNet(std::vector<std::string>(100, std::string(100, '#')), kDropQuad);
}

// The candidates in FindDropPosition's order: rings k = 1..19 of 15 + 3(k - 1) points at radius 20k.
std::vector<D3DXVECTOR2> DropCandidates()
{
    std::vector<D3DXVECTOR2> points;
    for (int ring = 1; ring <= 19; ++ring)
    {
        const int count = 15 + 3 * (ring - 1);
        for (int i = 0; i < count; ++i)
        {
            const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
            points.emplace_back(kDropPoint.x + 20.0f * ring * std::cos(angle),
                                kDropPoint.y + 20.0f * ring * std::sin(angle));
        }
    }
    return points;
}

void BM_FindDropPositionAllBlocked(benchmark::State& state)
{
    CBattleFixture battle;
    UseBlockedNet(battle);
    SLootItem gold;
    gold.kind = LOOT_GOLD;
    gold.value = 1;
    CLootObject loot(gold, kDropPoint, D3DXVECTOR2(1.0f, 0.0f));
    float sum = 0.0f;
    for (auto _ : state)
    {
        const D3DXVECTOR2 found = loot.FindDropPosition(kDropPoint);
        sum += found.x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FindDropPositionAllBlocked)->Unit(benchmark::kMicrosecond);

// The net alone: the quad at each candidate and at its first sample.
void BM_SampleCandidatesOnNet(benchmark::State& state)
{
    CBattleFixture battle;
    UseBlockedNet(battle);
    const C2QuadNet* net = CMainCore::FindQuadNet();
    const std::vector<D3DXVECTOR2> candidates = DropCandidates();
    int32_t blocked = 0;
    for (auto _ : state)
    {
        if (net->FindQuadWithMargin(C2QuadNet::kAnySubNet, kDropPoint, 0.0f) != nullptr)
            ++blocked;
        for (const D3DXVECTOR2& point : candidates)
        {
            if (net->FindQuadWithMargin(C2QuadNet::kAnySubNet, point, 0.0f) == nullptr)
                continue;
            const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, point.x, point.y);
            blocked += quad != nullptr && (quad->m_nObstacleFlags & 1) != 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(blocked);
    }
}
BENCHMARK(BM_SampleCandidatesOnNet)->Unit(benchmark::kMicrosecond);
} // namespace
