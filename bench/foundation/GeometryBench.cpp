/*
 * Times the foundation geometry, transform, curve and spline functions on fixed inputs that are
 * prepared ahead of the timed loops. Outputs are handed to DoNotOptimize, because the compiler
 * could otherwise drop inlined work whose result nobody reads. BlendBench carries the shared body
 * of two registrations that differ in one flag, while MakeCurve and MakeSpline build the keyed
 * data for the benchmarks after them.
 */
#include "foundation/C2GridWalker.h"
#include "foundation/C2Spline.h"
#include "foundation/Geometry.h"
#include "foundation/TransformMath.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_WrapAngle(benchmark::State& state)
{
    float a = 4.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(WrapAngle(a));
        // The input moves on every pass, so the call cannot be folded into a constant. After the
        // first climb from 4 the angle sweeps from -40 to 40, which takes in both signs and angles
        // several turns away from zero.
        a += 0.37f;
        if (a > 40.0f)
            a = -40.0f;
    }
}
BENCHMARK(BM_WrapAngle);

void BM_SegmentsIntersect2D(benchmark::State& state)
{
    // The two diagonals of a 2 by 2 square, which cross at (1, 1), in the middle of both.
    const D3DXVECTOR2 a0(0, 0), a1(2, 2), b0(0, 2), b1(2, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SegmentsIntersect2D(&a0, &a1, &b0, &b1));
}
BENCHMARK(BM_SegmentsIntersect2D);

void BM_SegmentsCross2D(benchmark::State& state)
{
    const D3DXVECTOR2 a0(0, 0), a1(2, 2), b0(0, 2), b1(2, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SegmentsCross2D(&a0, &a1, &b0, &b1));
}
BENCHMARK(BM_SegmentsCross2D);

void BM_LengthenedSegmentsIntersect2D(benchmark::State& state)
{
    // As given, the segments miss each other: a ends at x = 1 and b stands at x = 1.5. They meet
    // only if a is lengthened by at least half its own length.
    const D3DXVECTOR2 a0(0, 0), a1(1, 0), b0(1.5f, -1), b1(1.5f, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(LengthenedSegmentsIntersect2D(&a0, &a1, &b0, &b1));
}
BENCHMARK(BM_LengthenedSegmentsIntersect2D);

void BM_DistanceSqPointSegment2D(benchmark::State& state)
{
    // The nearest point is (1, 0), the middle of the segment, so the squared distance is 1 and
    // neither end is the nearest point.
    const D3DXVECTOR2 p(1, 1), a(0, 0), b(2, 0);
    D3DXVECTOR2 offset;
    bool atEnd;
    for (auto _ : state)
        benchmark::DoNotOptimize(DistanceSqPointSegment2D(&p, &a, &b, &offset, &atEnd));
}
BENCHMARK(BM_DistanceSqPointSegment2D);

void BM_DistanceSqToOrientedRect2D(benchmark::State& state)
{
    // The point is 4 and 5 away from the centre along the two axes, beyond either half extent, so
    // a corner is the nearest part of the rectangle.
    const D3DXVECTOR2 p(4, 5), centre(0, 0), direction(0, 1), half(2, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(DistanceSqToOrientedRect2D(&p, &centre, &direction, &half));
}
BENCHMARK(BM_DistanceSqToOrientedRect2D);

void BM_RotateVector2(benchmark::State& state)
{
    D3DXVECTOR2 v(1, 0);
    for (auto _ : state)
    {
        // The vector is turned in place, so each call waits for the result of the one before, and
        // the time is that of a dependent chain.
        RotateVector2(&v, 0.1f);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_RotateVector2);

void BM_IntersectRayQuad(benchmark::State& state)
{
    // The ray falls from z = 9 to the centre's height of 5 at (9, 19.5). That is 1 and 0.5 from
    // the centre, within the half extents of 2 and 1, so this is a hit.
    const D3DXVECTOR3 centre(10, 20, 5), origin(9, 19.5f, 9), down(0, 0, -1);
    const D3DXVECTOR2 half(2, 1);
    D3DXVECTOR3 hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(IntersectRayQuad(&centre, &half, &origin, &down, &hit));
}
BENCHMARK(BM_IntersectRayQuad);

void BM_PointInTriangle2D(benchmark::State& state)
{
    const D3DXVECTOR2 p(0.25f, 0.25f), a(0, 0), b(1, 0), c(0, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PointInTriangle2D(&p, &a, &b, &c));
}
BENCHMARK(BM_PointInTriangle2D);

// One walker across 100 cells: reported per cell.
void BM_GridWalkerStep(benchmark::State& state)
{
    const D3DXVECTOR2 start(0.2f, 0.1f), end(100.2f, 37.3f), origin(0, 0);
    // Counted over all iterations, because SetItemsProcessed expects the total for the run and not
    // the items of one pass.
    int64_t cells = 0;
    for (auto _ : state)
    {
        // A walker is used up by one crossing, so each pass makes its own, and its set-up is
        // spread over the cells in the reported time.
        C2GridWalker walker(&start, &end, 1, 1, &origin);
        float x, y;
        while (walker.StepAndGetCellPosition(&x, &y))
            ++cells;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_GridWalkerStep);

void BlendBench(benchmark::State& state, bool guarded)
{
    D3DXMATRIX a, b, r, t;
    D3DXMatrixRotationZ(&r, 0.3f);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    // D3DX multiplies row vectors from the left, so r * t turns first and moves afterwards, and
    // the translation stays (1, 2, 3). The other order would turn the translation as well.
    a = r * t;
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, 0.2f, 0.1f);
    D3DXMatrixTranslation(&t, 4, 0, -1);
    b = r * t;
    D3DXMATRIX out;
    for (auto _ : state)
    {
        BlendTransforms(&out, &a, &b, 0.3f, false, guarded);
        benchmark::DoNotOptimize(out);
    }
}
void BM_BlendTransforms(benchmark::State& state)
{
    BlendBench(state, true);
}
void BM_BlendTransformsPlain(benchmark::State& state)
{
    BlendBench(state, false);
}
BENCHMARK(BM_BlendTransforms);
BENCHMARK(BM_BlendTransformsPlain);

// Keys stand at times 0 to keys - 1 with values repeating 0, 1, 2, so neighbouring keys always
// differ and no segment joins equal values.
CAnimCurve MakeCurve(int keys)
{
    CAnimCurve curve;
    for (int i = 0; i < keys; ++i)
        curve.AddKey(static_cast<float>(i))->SetValue(0, static_cast<float>(i % 3));
    curve.ComputeTangents();
    return curve;
}

void BM_CurveEvaluate(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const CAnimCurve curve = MakeCurve(keys);
    float t = 0.0f;
    // A sweep takes about 97 steps whatever the key count: 0.041 for 4 keys, 0.33 for 32. The last
    // key is at keys - 1, so the end of each sweep evaluates past it.
    const float step = static_cast<float>(keys) / 97.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t, 0));
        t += step;
        if (t > static_cast<float>(keys))
            t = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluate)->Arg(4)->Arg(32);

void BM_CurveBakeToTable256(benchmark::State& state)
{
    const CAnimCurve curve = MakeCurve(8);
    S2FloatTable table(256);
    for (auto _ : state)
    {
        curve.BakeToTable(table, 0);
        benchmark::DoNotOptimize(table.samples[7]);
    }
}
BENCHMARK(BM_CurveBakeToTable256);

// The cameras' use: rebuild with 4096 samples per segment, then 1024 points from 512 samples.
C2Spline MakeSpline(int keys)
{
    C2Spline spline;
    const D3DXVECTOR3 zero(0, 0, 0);
    for (int i = 0; i < keys; ++i)
    {
        // The points zigzag: x grows by 10 per key while y alternates between 0 and 5, at a
        // constant height of 2.
        const D3DXVECTOR3 p(static_cast<float>(i * 10), static_cast<float>((i % 2) * 5), 2.0f);
        spline.GetPath().AddKey(static_cast<float>(i), &p, &zero, &zero);
    }
    spline.GetPath().ComputeTangents();
    return spline;
}

void BM_SplineRebuildParameterCurve(benchmark::State& state)
{
    C2Spline spline = MakeSpline(8);
    for (auto _ : state)
        spline.RebuildParameterCurve(4096);
}
BENCHMARK(BM_SplineRebuildParameterCurve);

void BM_SplineSamplePoints(benchmark::State& state)
{
    C2Spline spline = MakeSpline(8);
    // Done once ahead of the loop, so the rebuild measured by the benchmark above does not enter
    // the sampling time.
    spline.RebuildParameterCurve(4096);
    S2Vector3Table table(1024);
    for (auto _ : state)
    {
        spline.SamplePoints(table, 512);
        benchmark::DoNotOptimize(table.samples[100]);
    }
}
BENCHMARK(BM_SplineSamplePoints);
} // namespace
