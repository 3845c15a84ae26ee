// One scheduler pass with the three cores started and idle (their frames do
// nothing): wall time (one pass includes its 1 ms sleep) and the CPU time the
// whole process spends per pass, workers included.
#include "app/core/CCoreThread.h"
#include "app/core/CThreadScheduler.h"

#include <benchmark/benchmark.h>

namespace
{
template <int Slot> class CIdleCore : public CCoreThread<CIdleCore<Slot>>
{
public:
    CIdleCore()
    {
        CIdleCore::ResetFrameClock();
        CIdleCore::SetPreferredSlot(Slot);
    }
    void Initialize(CCoreThreadInterchangeData*) {}
    void HandleCommand(CCoreThreadInterchangeData*) {}
    void RunFrame() {}
    void Shutdown() {}
};

template <class Core> void StartIdleCore()
{
    Core::SetInitializeData(new CCoreThreadInterchangeData());
    Core::Tick();
    Core::Start();
}

void BM_Scheduler_PassWithThreeIdleCores(benchmark::State& state)
{
    CThreadScheduler* scheduler = CThreadScheduler::GetInstance();
    // Game (any slot), graphics (the main thread), audio (any slot).
    StartIdleCore<CIdleCore<-1>>();
    StartIdleCore<CIdleCore<0>>();
    StartIdleCore<CIdleCore<-2>>();
    for (auto _ : state)
        scheduler->OnIdle();
    state.counters["slots"] = scheduler->GetThreadCount();
}
BENCHMARK(BM_Scheduler_PassWithThreeIdleCores)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
} // namespace
