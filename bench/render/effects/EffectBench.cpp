// Loading an effect file of 500 nodes (about 1 MB) against reading the same
// bytes as plain archive values; and the manager's following step over 2,000
// keyed instances without entities against a walk over an ordered map of
// 2,000 records.
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kNodeCount = 500;
constexpr int32_t kKeyedCount = 2000;

// The node list of an effect with 500 nodes of every kind in turn; the
// parameter sets carry every parameter kind, which brings the file to about 1 MB.
std::vector<uint8_t> EffectFile()
{
    CEffect effect;
    int32_t added = 1;
    for (int32_t i = 0; added < kNodeCount; ++i)
    {
        const int32_t kind = kPSNodeKinds[i % std::size(kPSNodeKinds)];
        if (kind == PSNODE_PARTICLE_SYSTEM)
            continue;
        const uint32_t id = effect.AddNode(kind);
        if (auto* params = dynamic_cast<CParamsData*>(effect.FindNode(id)))
            for (int32_t paramKind = 1; paramKind < PARAM_KIND_COUNT; ++paramKind)
                params->m_Params.Add(CParamBase::Create(paramKind));
        ++added;
    }
    C2Archive archive;
    effect.SerializeNodes(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

void OpenForLoad(C2Archive& archive, const std::vector<uint8_t>& bytes)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
}

void BM_LoadEffectFile(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EffectFile();
    for (auto _ : state)
    {
        C2Archive archive;
        OpenForLoad(archive, bytes);
        CEffect effect;
        benchmark::DoNotOptimize(effect.SerializeNodes(archive));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadEffectFile)->Unit(benchmark::kMicrosecond);

// The reference: the same bytes read as 32-bit archive values.
void BM_RawArchiveReads(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EffectFile();
    for (auto _ : state)
    {
        C2Archive archive;
        OpenForLoad(archive, bytes);
        uint32_t sum = 0;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            uint32_t value = 0;
            archive.ReadInt32(value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawArchiveReads)->Unit(benchmark::kMicrosecond);

// Keeps its particle system alive: emitter kinds do not exist yet, and a
// system without emitters counts as finished.
class CEndlessEmitter : public CEmitterBase
{
public:
    using CEmitterBase::CEmitterBase;
    bool IsFinished() const override { return false; }
    bool HasParticles() const override { return false; }
};

// An effect file of one shared particle system, loaded by name from a
// temporary base directory.
CEffect* LoadSharedEffect(CEffectManager& manager)
{
    std::string folder = (std::filesystem::temp_directory_path() / "effect_benchXXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return nullptr;
    std::filesystem::create_directories(std::filesystem::path(folder) / "effects");
    C2String base = HostGamePath(folder);
    base.AppendChar(u'\\');
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = base;
    CEffect stored;
    stored.GetSystemData()->m_nInstancingMode = 2;
    C2Archive archive;
    stored.SerializeNodes(archive);
    archive.SaveToFile(base + u"effects\\bench.qze", false, true);
    manager.LoadEffect(u"bench.qze", 0);
    GetBaseDirectory() = saved;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return manager.FindEffect(1);
}

void BM_FollowKeyedInstances(benchmark::State& state)
{
    CEffectManager manager;
    CEffect* effect = LoadSharedEffect(manager);
    if (!effect)
    {
        state.SkipWithError("the effect file did not load");
        return;
    }
    for (uint32_t owner = 0; owner < static_cast<uint32_t>(kKeyedCount); ++owner)
    {
        manager.StartEffectInstance({HashName(u"bench.qze"), owner, 0}, S2EffectPlacement(), 0.0f);
        if (owner == 0)
            effect->FindParticleSystem(effect->GetFirstParticleSystemId())
                ->AddEmitter(new CEndlessEmitter(effect->FindParticleSystem(effect->GetFirstParticleSystemId())));
    }
    manager.FollowKeyedInstances(true); // the first frame places every new instance once
    for (auto _ : state)
        manager.FollowKeyedInstances(true);
    if (manager.GetKeyedInstances().GetCount() != kKeyedCount)
        state.SkipWithError("keyed instances were lost");
}
BENCHMARK(BM_FollowKeyedInstances)->Unit(benchmark::kMicrosecond);

// The reference: a walk over an ordered map of as many records.
void BM_WalkKeyedRecords(benchmark::State& state)
{
    A2Map<CEffectManager::SSystemEffectID, CEffectManager::SPSSystemEffectInstanceDesc> records;
    for (uint32_t owner = 0; owner < static_cast<uint32_t>(kKeyedCount); ++owner)
        records.Set({HashName(u"bench.qze"), owner, 0}, CEffectManager::SPSSystemEffectInstanceDesc());
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (auto& [key, record] : records)
        {
            sum += record.nInstanceId + record.placement.placementAttachment.nObjectKind;
            record.bMoved = false;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkKeyedRecords)->Unit(benchmark::kMicrosecond);
} // namespace
