// Gradient noise over 10^6 points against the same lattice look-ups blended
// with the s-curve alone (no cosine), over the same tables and points.
#include "bench/support/BenchFixture.h"
#include "foundation/GradientNoise.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t kNoisePoints = 1000000;

// The generator and points that both noise benchmarks read, so that their times differ by the
// noise function alone.
struct SNoiseBench
{
    SNoiseBench()
    {
        // Seeding comes first, so the points, and any numbers the generator draws from the same
        // source, repeat from run to run.
        platform::SeedRandom(17);
        noise = std::make_unique<CGradientNoise>();
        points.resize(static_cast<size_t>(kNoisePoints) * 3);
        // The points lie as consecutive x, y, z triples. A draw of 0 becomes -50 and a draw of
        // 32767 becomes 50, so negative coordinates are covered too.
        for (float& p : points)
            p = static_cast<float>(platform::NextRandom()) / 327.67f - 50.0f;
    }
    std::unique_ptr<CGradientNoise> noise;
    std::vector<float> points;
};

SNoiseBench& NoiseBench()
{
    return BenchFixture<SNoiseBench>();
}

float ReferenceLerp(float w, float p, float q)
{
    return (1.0f - w) * p + w * q;
}

// The classic lattice noise over the generator's tables: the same set-up,
// permutation look-ups and corner dot products, weights s(r) without the cosine.
float ReferenceNoise3(const CGradientNoise& n, float x, float y, float z)
{
    const int32_t* perm = n.GetPermutation();
    const float(*g3)[3] = n.GetGradient3();
    int32_t bx0, bx1, by0, by1, bz0, bz1;
    float rx0, rx1, ry0, ry1, rz0, rz1;
    CGradientNoise::Setup(x, bx0, bx1, rx0, rx1);
    CGradientNoise::Setup(y, by0, by1, ry0, ry1);
    CGradientNoise::Setup(z, bz0, bz1, rz0, rz1);
    // The corner hash is chained: the x entry plus the y index selects the next entry, and that
    // plus the z index selects the gradient. The sums are not wrapped here, so both tables must
    // reach as far as their largest entry plus the largest lattice index.
    const int32_t i = perm[bx0];
    const int32_t j = perm[bx1];
    const int32_t b00 = perm[i + by0];
    const int32_t b10 = perm[j + by0];
    const int32_t b01 = perm[i + by1];
    const int32_t b11 = perm[j + by1];
    // Only the offsets from the lower corner give weights; the offsets from the upper corner serve
    // the dot products alone.
    const float wx = CGradientNoise::SCurve(rx0);
    const float wy = CGradientNoise::SCurve(ry0);
    const float wz = CGradientNoise::SCurve(rz0);
    // a and b are blends along x at the lower and upper y. They are joined along y into the lower
    // z face, then reused for the upper face before the final blend along z.
    float a = ReferenceLerp(wx, CGradientNoise::Dot3(rx0, ry0, rz0, g3[b00 + bz0]),
                            CGradientNoise::Dot3(rx1, ry0, rz0, g3[b10 + bz0]));
    float b = ReferenceLerp(wx, CGradientNoise::Dot3(rx0, ry1, rz0, g3[b01 + bz0]),
                            CGradientNoise::Dot3(rx1, ry1, rz0, g3[b11 + bz0]));
    const float lower = ReferenceLerp(wy, a, b);
    a = ReferenceLerp(wx, CGradientNoise::Dot3(rx0, ry0, rz1, g3[b00 + bz1]),
                      CGradientNoise::Dot3(rx1, ry0, rz1, g3[b10 + bz1]));
    b = ReferenceLerp(wx, CGradientNoise::Dot3(rx0, ry1, rz1, g3[b01 + bz1]),
                      CGradientNoise::Dot3(rx1, ry1, rz1, g3[b11 + bz1]));
    return ReferenceLerp(wz, lower, ReferenceLerp(wy, a, b));
}

// Sums the noise over the bench's points, once per iteration.
template <class FNoise>
void SumNoiseOverPoints(benchmark::State& state, FNoise noise)
{
    // Fetched ahead of the timed loop, so whatever building the fixture costs is not measured.
    SNoiseBench& bench = NoiseBench();
    for (auto _ : state)
    {
        // Adding up every result keeps all the calls needed, at the cost of one addition per point
        // in both benchmarks.
        float sum = 0.0f;
        const float* p = bench.points.data();
        for (int32_t k = 0; k < kNoisePoints; ++k, p += 3)
            sum += noise(*bench.noise, p[0], p[1], p[2]);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_GradientNoise3(benchmark::State& state)
{
    SumNoiseOverPoints(state, [](const CGradientNoise& n, float x, float y, float z) { return n.Noise3(x, y, z); });
}
// No item count is set, so the time is for a whole pass over a million points: 20000 microseconds
// would mean 20 nanoseconds per point.
BENCHMARK(BM_GradientNoise3)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_GradientNoise3SCurveReference(benchmark::State& state)
{
    SumNoiseOverPoints(state,
                       [](const CGradientNoise& n, float x, float y, float z) { return ReferenceNoise3(n, x, y, z); });
}
BENCHMARK(BM_GradientNoise3SCurveReference)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
