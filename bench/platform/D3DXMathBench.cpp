/*
 * Times single matrix, vector and ray calls and the bulk conversions between 32-bit and 16-bit
 * floats. The matrix benchmarks share one fixed rotation with translation, so their inputs are the
 * same in each run. Inputs are prepared before the timed loops, and results go through
 * DoNotOptimize so that the calls are not dropped.
 */
#include "platform/D3DXMath.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{
D3DXMATRIX SomeMatrix()
{
    D3DXMATRIX r, t;
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, 0.2f, 0.1f);
    D3DXMatrixTranslation(&t, 4, 0, -1);
    // With row vectors the left factor applies first: rotate, then move.
    return r * t;
}

void BM_MatrixMultiply(benchmark::State& state)
{
    const D3DXMATRIX a = SomeMatrix(), b = SomeMatrix();
    D3DXMATRIX out;
    for (auto _ : state)
    {
        D3DXMatrixMultiply(&out, &a, &b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state)
{
    const D3DXMATRIX a = SomeMatrix();
    D3DXMATRIX out;
    for (auto _ : state)
        benchmark::DoNotOptimize(D3DXMatrixInverse(&out, nullptr, &a));
}
BENCHMARK(BM_MatrixInverse);

void BM_MatrixDecompose(benchmark::State& state)
{
    const D3DXMATRIX a = SomeMatrix();
    D3DXVECTOR3 s, t;
    D3DXQUATERNION q;
    for (auto _ : state)
        benchmark::DoNotOptimize(D3DXMatrixDecompose(&s, &q, &t, &a));
}
BENCHMARK(BM_MatrixDecompose);

void BM_Vec3TransformCoord(benchmark::State& state)
{
    const D3DXMATRIX a = SomeMatrix();
    D3DXVECTOR3 v(1, 2, 3);
    for (auto _ : state)
    {
        // The output is the next input, so each call has to wait for the one before.
        D3DXVec3TransformCoord(&v, &v, &a);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Vec3TransformCoord);

void BM_IntersectTri(benchmark::State& state)
{
    // The ray goes straight down onto (1, 2, 0), inside the triangle since 1 + 2 < 4. It is a hit,
    // with u = 0.25, v = 0.5 and d = 10, so no early rejection is measured.
    const D3DXVECTOR3 p0(0, 0, 0), p1(4, 0, 0), p2(0, 4, 0), origin(1, 2, 10), dir(0, 0, -1);
    float u, v, d;
    for (auto _ : state)
        benchmark::DoNotOptimize(D3DXIntersectTri(&p0, &p1, &p2, &origin, &dir, &u, &v, &d));
}
BENCHMARK(BM_IntersectTri);

// A palette's worth (12 values per matrix) of conversions, per value.
void BM_Float32To16Array(benchmark::State& state)
{
    std::vector<float> in(1200);
    // The values run from -100 to about 343.6, so both signs are converted.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(i) * 0.37f - 100.0f;
    std::vector<uint16_t> out(in.size());
    for (auto _ : state)
    {
        D3DXFloat32To16Array(out.data(), in.data(), static_cast<uint32_t>(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Float32To16Array);

void BM_Float16To32Array(benchmark::State& state)
{
    std::vector<uint16_t> in(1200);
    // The largest product, 1199 * 37 = 44363, fits in 16 bits. The patterns include denormals
    // (below 1024) and, from i = 886, values with the sign bit set.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<uint16_t>(i * 37);
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        D3DXFloat16To32Array(out.data(), in.data(), static_cast<uint32_t>(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Float16To32Array);
} // namespace
