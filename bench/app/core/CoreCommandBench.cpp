// Posting commands to a core and executing them there, against a plain
// mutex-protected deque carrying the same heap commands.
#include "app/core/CCoreThread.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/InputCommands.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
std::atomic<int64_t> g_handled{0};

class CBenchCore : public CCoreThread<CBenchCore>
{
public:
    CBenchCore() { ResetFrameClock(); }
    void Initialize(CCoreThreadInterchangeData*) {}
    void HandleCommand(CCoreThreadInterchangeData* command)
    {
        benchmark::DoNotOptimize(command->GetType());
        g_handled.fetch_add(1, std::memory_order_relaxed);
    }
    void RunFrame() {}
    void Shutdown() {}
};

// The core lives for one run of a benchmark: it quits, and the scheduler it
// registered with ends with its workers, before the run returns. Left
// running to the process's end, the workers met the core's ended statics.
struct SBenchCoreRun
{
    SBenchCoreRun()
    {
        CBenchCore::SetInitializeData(new CCoreThreadInterchangeData());
        CBenchCore::Tick();
        CBenchCore::Start();
    }
    ~SBenchCoreRun()
    {
        CBenchCore::RequestQuit();
        // The quitting tick shuts the core down, drops its queue and unregisters it.
        CBenchCore::Tick();
        if (!CBenchCore::Restart())
            std::abort();
        CThreadScheduler::DestroyInstance();
    }
    SBenchCoreRun(const SBenchCoreRun&) = delete;
    SBenchCoreRun& operator=(const SBenchCoreRun&) = delete;
};

// The plain alternative: a deque under a std::mutex, drained by swapping.
struct SMutexQueue
{
    std::mutex mutex;
    std::deque<CCoreThreadInterchangeData*> queue;

    void Post(CCoreThreadInterchangeData* command)
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(command);
    }
    void Drain()
    {
        std::deque<CCoreThreadInterchangeData*> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken.swap(queue);
        }
        for (CCoreThreadInterchangeData* command : taken)
        {
            benchmark::DoNotOptimize(command->GetType());
            g_handled.fetch_add(1, std::memory_order_relaxed);
            delete command;
        }
    }
};

void BM_CoreThread_PostThenTick(benchmark::State& state)
{
    SBenchCoreRun core;
    const int64_t batch = state.range(0);
    for (auto _ : state)
    {
        for (int64_t i = 0; i < batch; ++i)
            CBenchCore::PostCommand(new CCTIDInt(CoreCommandType::kMouseWheel, static_cast<int32_t>(i)));
        CBenchCore::Tick();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_CoreThread_PostThenTick)->Arg(1)->Arg(64)->Arg(1000);

void BM_MutexDeque_PostThenDrain(benchmark::State& state)
{
    SMutexQueue queue;
    const int64_t batch = state.range(0);
    for (auto _ : state)
    {
        for (int64_t i = 0; i < batch; ++i)
            queue.Post(new CCTIDInt(CoreCommandType::kMouseWheel, static_cast<int32_t>(i)));
        queue.Drain();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_MutexDeque_PostThenDrain)->Arg(1)->Arg(64)->Arg(1000);

// One thread posts while the receiving core's tick runs on another.
constexpr int64_t kCrossThreadCommands = 100000;

void BM_CoreThread_CrossThread(benchmark::State& state)
{
    SBenchCoreRun core;
    for (auto _ : state)
    {
        const int64_t target = g_handled.load() + kCrossThreadCommands;
        std::thread sender([] {
            for (int64_t i = 0; i < kCrossThreadCommands; ++i)
                CBenchCore::PostCommand(new CCTIDInt(CoreCommandType::kMouseWheel, static_cast<int32_t>(i)));
        });
        while (g_handled.load() < target)
            CBenchCore::Tick();
        sender.join();
    }
    state.SetItemsProcessed(state.iterations() * kCrossThreadCommands);
}
BENCHMARK(BM_CoreThread_CrossThread)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MutexDeque_CrossThread(benchmark::State& state)
{
    SMutexQueue queue;
    for (auto _ : state)
    {
        const int64_t target = g_handled.load() + kCrossThreadCommands;
        std::thread sender([&queue] {
            for (int64_t i = 0; i < kCrossThreadCommands; ++i)
                queue.Post(new CCTIDInt(CoreCommandType::kMouseWheel, static_cast<int32_t>(i)));
        });
        while (g_handled.load() < target)
            queue.Drain();
        sender.join();
    }
    state.SetItemsProcessed(state.iterations() * kCrossThreadCommands);
}
BENCHMARK(BM_MutexDeque_CrossThread)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
