// Box culling against the frame's frustum: C2ClipBox::IsVisible over 100,000
// placed boxes, against the same plane tests over a structure-of-arrays copy
// of their corners in one flat loop. Items are boxes (ns per box = 1e9 / rate).
#include "bench/support/BenchFixture.h"
#include "render/deferred/ClipFrustum.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kBoxCount = 100000;

struct SClipBench
{
    std::vector<C2ClipBox> boxes;
    // Corner k of box i at [i * 8 + k]: each box's eight xs, ys and zs side by side.
    std::vector<float> xs, ys, zs;

    SClipBench()
    {
        D3DXMATRIX view, projection, viewProjection;
        const D3DXVECTOR3 eye(0.0f, -2000.0f, 1500.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.785f, 16.0f / 9.0f, 10.0f, 80000.0f);
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        SetFrustumFromMatrix(viewProjection);

        // Boxes scattered over a level around the camera (a fixed sequence), turned and placed by a world matrix.
        uint32_t state = 12345;
        auto next = [&] {
            state = state * 214013u + 2531011u;
            return static_cast<float>((state >> 16) & 0x7FFF) / 32768.0f;
        };
        boxes.resize(kBoxCount);
        xs.resize(8 * kBoxCount);
        ys.resize(8 * kBoxCount);
        zs.resize(8 * kBoxCount);
        for (int i = 0; i < kBoxCount; ++i)
        {
            D3DXMATRIX rotation, translation, world;
            D3DXMatrixRotationZ(&rotation, next() * 6.28f);
            D3DXMatrixTranslation(&translation, (next() - 0.5f) * 12000.0f, (next() - 0.5f) * 12000.0f, next() * 200.0f);
            D3DXMatrixMultiply(&world, &rotation, &translation);
            const D3DXVECTOR3 size(20.0f + next() * 80.0f, 20.0f + next() * 80.0f, 50.0f + next() * 150.0f);
            boxes[i].SetBox(D3DXVECTOR3(0.0f, 0.0f, size.z * 0.5f), size, 0.0f, world);
            for (int k = 0; k < 8; ++k)
            {
                const D3DXVECTOR3& c = boxes[i].GetCorners()[k];
                xs[i * 8 + k] = c.x;
                ys[i * 8 + k] = c.y;
                zs[i * 8 + k] = c.z;
            }
        }
    }
};

SClipBench& Bench()
{
    return BenchFixture<SClipBench>();
}

void BM_ClipBoxIsVisible(benchmark::State& state)
{
    SClipBench& b = Bench();
    int64_t visible = 0;
    for (auto _ : state)
    {
        visible = 0;
        for (const C2ClipBox& box : b.boxes)
            visible += box.IsVisible() ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_ClipBoxIsVisible)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The reference: the same early-out plane tests, corners read from flat arrays.
void BM_ClipBoxFlatReference(benchmark::State& state)
{
    SClipBench& b = Bench();
    const S2FrustumPlane* planes = GetFrustumPlanes();
    const float* xs = b.xs.data();
    const float* ys = b.ys.data();
    const float* zs = b.zs.data();
    int64_t visible = 0;
    for (auto _ : state)
    {
        visible = 0;
        for (int i = 0; i < kBoxCount; ++i)
        {
            bool in = true;
            for (int p = 0; p < 6 && in; ++p)
            {
                const S2FrustumPlane& plane = planes[p];
                bool any = false;
                for (int k = 0; k < 8; ++k)
                {
                    const int at = i * 8 + k;
                    if (plane.a * xs[at] + plane.b * ys[at] + plane.c * zs[at] + plane.d > 0.0f)
                    {
                        any = true;
                        break;
                    }
                }
                in = any;
            }
            visible += in ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
BENCHMARK(BM_ClipBoxFlatReference)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
