// One scheduler pass with the three cores started and idle (their frames do
// nothing): wall time (one pass includes its 1 ms sleep) and the CPU time the
// whole process spends per pass, workers included.
#include "app/core/CCoreThread.h"
#include "app/core/CThreadScheduler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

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

// The cores quit and the scheduler ends with its workers before the run
// returns: left running, the workers still ticked the cores while the
// process ended and met their ended statics.
template <class... Cores> void EndCores(CThreadScheduler* scheduler)
{
    (Cores::RequestQuit(), ...);
    // Each core's next tick shuts it down and unregisters it; a hang guard
    // far above the few passes that takes.
    for (int pass = 0; pass < 100000 && !scheduler->HasNoFunctions(); ++pass)
        scheduler->OnIdle();
    if (!scheduler->HasNoFunctions())
        std::abort();
    (Cores::Restart(), ...);
    CThreadScheduler::DestroyInstance();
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
    EndCores<CIdleCore<-1>, CIdleCore<0>, CIdleCore<-2>>(scheduler);
}
BENCHMARK(BM_Scheduler_PassWithThreeIdleCores)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
} // namespace
