// One frame of a model with 10,000 static instances (the visibility pass and
// the LOD-buffer build), per instance, against a plain loop that runs the
// same six-plane corner tests over the same boxes and copies the records once,
// in the same run. Reported with the heap allocations made after the first
// frame (there must be none).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "render/deferred/ClipFrustum.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/mesh/C2MeshGroup.h"

namespace
{
constexpr int32_t kFrameBenchInstances = 10000;

// A frustum seeing x and y in [-50, 50] and z in [0, 100]; the grid of
// instances reaches past it on x, so about two thirds of them are visible.
void SetFrameBenchFrustum()
{
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, 100.0f, 100.0f, 0.0f, 100.0f);
    SetFrustumFromMatrix(projection);
}

std::unique_ptr<C2Model> FrameBenchModel()
{
    auto model = std::make_unique<C2Model>();
    model->m_pMeshGroup = new C2MeshGroup(model.get());
    model->m_vBoxSize = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < kFrameBenchInstances; ++i)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, static_cast<float>(i % 100) * 1.5f - 50.0f, static_cast<float>(i / 100) - 50.0f,
                              10.0f);
        const float scale[3] = {1.0f, 1.0f, 1.0f};
        model->AddInstance(0, &m, -1, 0, nullptr, scale, 0, 1.0f);
    }
    return model;
}

void BM_ModelFrame(benchmark::State& state)
{
    SetFrameBenchFrustum();
    const auto model = FrameBenchModel();
    model->PrepareFrame(); // the first frame makes the buffers
    model->RebuildLODBuffers();
    const uint64_t allocationsBefore = bench::CountedAllocations();
    for (auto _ : state)
    {
        model->PrepareFrame();
        model->RebuildLODBuffers();
    }
    state.counters["allocations"] = static_cast<double>(bench::CountedAllocations() - allocationsBefore);
    state.counters["visible"] = model->GetInstances().m_anSetCounts[0];
    state.counters["per_instance"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBenchInstances,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelFrame)->Unit(benchmark::kMicrosecond);

// The reference: the same corner tests over the same boxes, then one copy of every record.
void BM_ModelFrameReference(benchmark::State& state)
{
    SetFrameBenchFrustum();
    const auto model = FrameBenchModel();
    const C2ModelInstanceContainer& c = model->GetInstances();
    std::vector<uint8_t> visible(kFrameBenchInstances);
    std::vector<D3DXMATRIX> records(kFrameBenchInstances + 1);
    const S2FrustumPlane* planes = GetFrustumPlanes();
    int32_t seen = 0;
    for (auto _ : state)
    {
        seen = 0;
        for (int32_t i = 0; i < kFrameBenchInstances; ++i)
        {
            const D3DXVECTOR3* corners = c.m_pClipBoxes[i].GetCorners();
            bool all = true;
            for (int32_t p = 0; p < 6 && all; ++p)
            {
                bool inside = false;
                for (int32_t k = 0; k < 8 && !inside; ++k)
                    inside = planes[p].a * corners[k].x + planes[p].b * corners[k].y + planes[p].c * corners[k].z +
                                 planes[p].d >
                             0.0f;
                all = inside;
            }
            visible[static_cast<size_t>(i)] = all ? 1 : 0;
            seen += all ? 1 : 0;
        }
        std::memcpy(records.data(), c.m_pWorldMatrices, sizeof(D3DXMATRIX) * kFrameBenchInstances);
        benchmark::DoNotOptimize(visible.data());
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["visible"] = seen;
    state.counters["per_instance"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBenchInstances,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelFrameReference)->Unit(benchmark::kMicrosecond);
} // namespace
