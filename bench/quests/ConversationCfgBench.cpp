// Reading a conversation file of 500 lines (about 6,000 keys: owners, texts,
// voices, animations, two children each, a condition on every third line and
// an effect on every fourth) against LoadKeyValueFile of the same file alone
// (goal: within 2x).
#include "bench/foundation/BenchFolder.h"
#include "bench/support/BenchFixture.h"
#include "foundation/C2CfgLoader.h"
#include "quests/CConversation.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{
// Generates one synthetic conversation file in a fixture's constructor and times two readers on
// it: the CConversation constructor and a bare LoadKeyValueFile. Both benchmarks fetch the path
// before their loops, so writing the file stays out of the timing. The conversation or map is
// created and destroyed inside each iteration, so both sides pay for clean-up as well as for
// reading.
constexpr int32_t kBenchConversationNodes = 500;

struct SBenchConversationFile
{
    SBenchConversationFile()
    {
        const std::string file = folder.path + "/Bench.cfg";
        // Binary mode keeps the carriage returns exactly as written; a text stream on Windows
        // would add a second one to each line.
        std::ofstream out(file, std::ios::binary);
        out << "Version=2\r\nNodeCount=" << kBenchConversationNodes << "\r\nVariableCount=2\r\n"
            << "Variable[0]=(mood,0)\r\nVariable[1]=(count,3)\r\n";
        for (int32_t i = 0; i < kBenchConversationNodes; ++i)
        {
            const std::string p = "Option[" + std::to_string(i) + "].";
            // The modulo keeps the child indexes inside the file: node 498 gets children 499 and
            // 0, node 499 gets 0 and 1.
            out << p << "Owner=" << (i % 2 ? "PC" : "NPC - Conversation Owner") << "\r\n"
                << p << "Text=Bench_Line_" << i << "\r\n"
                << p << "Audio=Bench\\line" << i << ".ogg\r\n"
                << p << "Anim=Talk;" << i << "\r\n"
                << p << "ChildCount=2\r\n"
                << p << "Child[0]=" << (i + 1) % kBenchConversationNodes << "\r\n"
                << p << "Child[1]=" << (i + 2) % kBenchConversationNodes << "\r\n";
            // The two optional blocks follow separate cycles, which gives four node shapes: 3 has
            // only conditions, 4 only an effect, 12 both and 5 neither.
            if (i % 3 == 0)
                out << p << "ConditionCount=2\r\n"
                    << p << "Condition[0]=VA(mood)>=CT(" << i << ")\r\n"
                    << p << "Condition[1]=SD(Bench_Flag_" << i << ")\r\n"
                    << p << "Precondition=_0_&_1_\r\n";
            if (i % 4 == 0)
                out << p << "EffectCount=1\r\n"
                    << p << "Effect[0].Type=Valtozo\r\n"
                    << p << "Effect[0].ID=mood\r\n"
                    << p << "Effect[0].Value1=1\r\n";
        }
        // The stream flushes and closes when the constructor returns, so the file is complete
        // before a caller can read path.
        path = C2String(file.c_str());
    }

    BenchFolder folder;
    C2String path;
};

SBenchConversationFile& BenchConversationFile()
{
    return BenchFixture<SBenchConversationFile>();
}

void BM_ReadConversationCfg(benchmark::State& state)
{
    const C2String& path = BenchConversationFile().path;
    for (auto _ : state)
    {
        CConversation conversation(path, true);
        benchmark::DoNotOptimize(conversation.GetNodeCount());
    }
    // The loop's conversations are gone by now, so one more read, outside the timing, supplies the
    // node counter.
    CConversation conversation(path, true);
    state.counters["nodes"] = conversation.GetNodeCount();
}
BENCHMARK(BM_ReadConversationCfg)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_LoadConversationKeysAlone(benchmark::State& state)
{
    const C2String& path = BenchConversationFile().path;
    for (auto _ : state)
    {
        A2Map<C2String, C2String> map;
        LoadKeyValueFile(path, map);
        benchmark::DoNotOptimize(map.GetCount());
    }
}
BENCHMARK(BM_LoadConversationKeysAlone)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
