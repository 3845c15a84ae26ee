// The scripting module's turn over 64 idle scripts against a plain loop that
// calls the same virtual Update on 64 objects; the string id lookup against
// one lookup in a std::unordered_map of the same 108 names.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int32_t kBenchScripts = 64;
constexpr int32_t kBenchFirstType = 2002;

class CIdleBenchScript : public CScriptBase
{
public:
    explicit CIdleBenchScript(int32_t typeId) : m_typeId(static_cast<ESCRIPTTYPEID>(typeId)) {}
    bool Update() override
    {
        ++m_updates;
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return m_typeId; }
    int32_t GetUpdates() const { return m_updates; }

private:
    ESCRIPTTYPEID m_typeId;
    int32_t m_updates = 0;
};

CScriptBase* MakeIdleBenchScript(int32_t typeId)
{
    return new CIdleBenchScript(typeId);
}

void BM_ScriptingModuleUpdate64(benchmark::State& state)
{
    SetScriptFactoryTestHook(&MakeIdleBenchScript);
    CScriptingModule module;
    for (int32_t i = 0; i < kBenchScripts; ++i)
        module.CreateScript(kBenchFirstType + i);
    SetScriptFactoryTestHook(nullptr);
    for (auto _ : state)
        module.Update(kBenchScripts);
    state.SetItemsProcessed(state.iterations() * kBenchScripts);
}
BENCHMARK(BM_ScriptingModuleUpdate64);

// The compiler sees the bench script's class here and would call its Update
// directly after a guess of the type; the module, in another file, makes the
// virtual call, and so must the reference.
__attribute__((optimize("no-devirtualize", "no-devirtualize-speculatively"))) void
BM_PlainVirtualUpdate64(benchmark::State& state)
{
    std::vector<std::unique_ptr<CScriptBase>> scripts;
    for (int32_t i = 0; i < kBenchScripts; ++i)
        scripts.emplace_back(new CIdleBenchScript(kBenchFirstType + i));
    for (auto _ : state)
        for (auto& script : scripts)
            benchmark::DoNotOptimize(script->Update());
    state.SetItemsProcessed(state.iterations() * kBenchScripts);
}
BENCHMARK(BM_PlainVirtualUpdate64);

// Names of every kind: short, long, in capitals, and one that is no string id.
std::vector<C2String> BenchLookupNames()
{
    return {C2String(u"battlestart"), C2String(u"BATTLE_SIEGE"), C2String(u"trigger_hidden_treasure_information"),
            C2String(u"battle_ch1_find_the_mayor_wagon_cutscene"), C2String(u"wishing_well"), C2String(u"nope")};
}

void BM_ScriptNameToTypeId(benchmark::State& state)
{
    const std::vector<C2String> names = BenchLookupNames();
    for (auto _ : state)
        for (const C2String& name : names)
            benchmark::DoNotOptimize(ScriptNameToTypeId(name));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_ScriptNameToTypeId);

void BM_UnorderedMapNameLookup(benchmark::State& state)
{
    std::unordered_map<std::u16string, int32_t> map;
    for (int32_t id = 1; id <= 3011; ++id)
    {
        const C2String name = ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(id));
        if (name.GetLength() != 0)
            map.emplace(std::u16string(name.GetBuffer(), static_cast<size_t>(name.GetLength())), id);
    }
    // The map's keys are lower-case; the lookup is given the names as they are.
    std::vector<std::u16string> names;
    for (const C2String& name : BenchLookupNames())
        names.emplace_back(name.GetBuffer(), static_cast<size_t>(name.GetLength()));
    for (auto _ : state)
        for (const std::u16string& name : names)
        {
            auto found = map.find(name);
            benchmark::DoNotOptimize(found != map.end() ? found->second : 3012);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_UnorderedMapNameLookup);
} // namespace
