// A joined machine's frame with 200 remote units that each brought a
// position report, against a loop that makes the same 200 predictions along
// the units' paths and measures the same 200 distances.
#include "foundation/A2Array.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SSoldierCommand.h"
#include "platform/Clock.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kRemoteUnits = 200;
constexpr uint32_t kReportAgeMs = 100;

// A battle of 200 activated soldiers, each standing on its way along a path
// of three points, and a joined machine (user 2, the host masters the map).
struct SRemoteWorld
{
    SRemoteWorld()
    {
        platform::SetClockSource(&clock);
        CPlayer* side = battle.AddPlayer(true);
        for (int32_t i = 0; i < kRemoteUnits; ++i)
        {
            const float x = 50.0f + static_cast<float>(i % 20) * 40.0f;
            const float y = 50.0f + static_cast<float>(i / 20) * 80.0f;
            CSoldier* unit = battle.AddMelee(side, D3DXVECTOR3(x, y, 0.0f));
            unit->SetActivated(true);
            unit->Stop();
            A2Array<D3DXVECTOR2> path; // next point last
            path.Add(D3DXVECTOR2(x + 30.0f, y + 40.0f));
            path.Add(D3DXVECTOR2(x + 30.0f, y + 20.0f));
            path.Add(D3DXVECTOR2(x + 20.0f, y));
            unit->SetPath(path);
            units.push_back(unit);
            // Reported a tenth of a second ago, a tenth of a second's walk back.
            const float back = unit->GetMovementSpeed(false) * static_cast<float>(kReportAgeMs) * 0.001f;
            reports.push_back(D3DXVECTOR2(x - back, y));
        }
        control = battle.PlayAsLocalUser(nullptr);
        control->SetNetwork(&network);
        control->SetOwnUserId(2);
        control->SetRealmMasterId(1);
        control->OnConnectionEvent(0, 2);
        stamp = control->GetTime() - kReportAgeMs;
    }
    ~SRemoteWorld() { platform::SetClockSource(nullptr); }

    platform::SteppedClock clock{int64_t(600000) * 1000};
    CBattleFixture battle{20, 20, 50.0f};
    CRecordingNetwork network;
    CClientGameControl* control = nullptr;
    std::vector<CSoldier*> units;
    std::vector<D3DXVECTOR2> reports;
    uint32_t stamp = 0;
};

void BM_ClientUpdateOfReportedUnits(benchmark::State& state)
{
    SRemoteWorld world;
    CClientGameControl& control = *world.control;
    // The records the reports land in stay put while their units live: the
    // reports are written into them as plainly as the loop below writes its own.
    std::vector<SSoldierCommand*> commands;
    std::vector<uint32_t*> stamps;
    for (CSoldier* unit : world.units)
    {
        commands.push_back(&control.GetSoldierCommand(unit->id));
        stamps.push_back(&control.GetSoldierTimeStamps(SIDHolder(EID_SOLDIER, unit->id)).m_PositionStamp);
    }
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRemoteUnits; ++i)
        {
            *stamps[static_cast<size_t>(i)] = world.stamp;
            commands[static_cast<size_t>(i)]->m_ReportedPosition = world.reports[static_cast<size_t>(i)];
        }
        benchmark::DoNotOptimize(control.Update(16.0f));
    }
    state.SetItemsProcessed(state.iterations() * kRemoteUnits);
}
BENCHMARK(BM_ClientUpdateOfReportedUnits);

void BM_PredictionsAndDistancesAlone(benchmark::State& state)
{
    SRemoteWorld world;
    const uint32_t now = world.control->GetTime();
    std::vector<SSoldierCommand> commands(static_cast<size_t>(kRemoteUnits));
    std::vector<uint32_t> stamps(static_cast<size_t>(kRemoteUnits));
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRemoteUnits; ++i)
        {
            stamps[static_cast<size_t>(i)] = world.stamp;
            commands[static_cast<size_t>(i)].m_ReportedPosition = world.reports[static_cast<size_t>(i)];
        }
        float total = 0.0f;
        for (int32_t i = 0; i < kRemoteUnits; ++i)
        {
            CSoldier* unit = world.units[static_cast<size_t>(i)];
            const float elapsed = static_cast<float>(now - stamps[static_cast<size_t>(i)]) * 0.001f;
            const D3DXVECTOR2 predicted = CClientGameControl::PredictAlongPath(
                commands[static_cast<size_t>(i)].m_ReportedPosition, unit->GetPath(), unit->GetMovementSpeed(false),
                elapsed, nullptr);
            const float dx = predicted.x - unit->GetPosition().x;
            const float dy = predicted.y - unit->GetPosition().y;
            total += std::sqrt(dx * dx + dy * dy);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRemoteUnits);
}
BENCHMARK(BM_PredictionsAndDistancesAlone);
} // namespace
