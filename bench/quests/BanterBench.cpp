// One frame of the banters: 20 running banters whose lines are being spoken
// and 20 delayed requests counting down, against a loop over the same 40
// records doing the same arithmetic (the delay subtracted and compared, the
// sentence looked up among the running ones) (goal: within 2x).
#include "bench/foundation/BenchFolder.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "tests/support/BattleFixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kBenchBanters = 20;
// A frame this short leaves the far delays waiting for the whole run.
constexpr float kBanterFrameMs = 0.001f;
constexpr float kBanterDelayMs = 1.0e9f;

std::u16string BenchBanterName(int32_t i)
{
    const std::string name = "bench_banter_" + std::to_string(i);
    return std::u16string(name.begin(), name.end());
}

// 40 banters that play with others, one line each, spoken by their own
// speaker (a unit speaks one sentence at a time): the first 20 run, the other
// 20 wait for their delay.
struct SBanterScene
{
    SBanterScene() : savedBase(GetBaseDirectory())
    {
        std::filesystem::create_directories(folder.path + "/Cfg/Banters");
        std::ofstream out(folder.path + "/Cfg/Banters/bench.cfg");
        for (int32_t i = 0; i < 2 * kBenchBanters; ++i)
        {
            const std::u16string name = BenchBanterName(i);
            out << std::string(name.begin(), name.end()) << "\n{\nFolder=Bench\nCanPlayWithOthers=true\n"
                << "L\n{\nSpeaker=owner\nLine=line_" << i << "\n}\n}\n";
        }
        out.close();
        GetBaseDirectory() = C2String(folder.Game("").c_str());
        banters = battle.Battle()->GetBanterManager();
        banters->LoadBanters();
        for (int32_t i = 0; i < 2 * kBenchBanters; ++i)
            banters->PlayBanterByName(0, BenchBanterName(i).c_str(), false, false, true,
                                      i < kBenchBanters ? 0.0f : kBanterDelayMs,
                                      SIDHolder(EID_SOLDIER, static_cast<uint32_t>(1000 + i)));
    }
    ~SBanterScene()
    {
        banters->Clear();
        GetBaseDirectory() = savedBase;
    }

    BenchFolder folder;
    C2String savedBase;
    CBattleFixture battle;
    CSimplifiedConversationManager* banters = nullptr;
};

void BM_BanterUpdate(benchmark::State& state)
{
    SBanterScene scene;
    for (auto _ : state)
        scene.banters->Update(kBanterFrameMs);
    state.counters["running"] = scene.banters->GetRunning().GetCount();
    state.counters["delayed"] = scene.banters->GetDelayed().GetCount();
    state.SetItemsProcessed(state.iterations() * 2 * kBenchBanters);
}
BENCHMARK(BM_BanterUpdate);

// The reference: the same 40 records, each delay counted down and compared,
// each running line's sentence looked up in the same running map.
void BM_BanterUpdateReference(benchmark::State& state)
{
    SBanterScene scene;
    std::vector<float> delays(kBenchBanters, kBanterDelayMs);
    std::vector<uint32_t> sentences;
    for (const CSimplifiedConversationManager::SConversation* banter : scene.banters->GetRunning())
        sentences.push_back(banter->currentSentence);
    const A2Map<uint32_t, CSentenceManager::SSentence*>& running = scene.battle.Battle()->GetSentences()->GetRunning();
    for (auto _ : state)
    {
        int32_t due = 0;
        for (float& delay : delays)
        {
            delay -= kBanterFrameMs;
            due += delay > 0.0f ? 0 : 1;
        }
        int32_t speaking = 0;
        for (uint32_t sentence : sentences)
            speaking += running.Contains(sentence) ? 1 : 0;
        benchmark::DoNotOptimize(due);
        benchmark::DoNotOptimize(speaking);
    }
    state.counters["running"] = static_cast<double>(sentences.size());
    state.counters["delayed"] = static_cast<double>(delays.size());
    state.SetItemsProcessed(state.iterations() * 2 * kBenchBanters);
}
BENCHMARK(BM_BanterUpdateReference);
} // namespace
