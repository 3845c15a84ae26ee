// The weather periphery's per-frame updates on the recording back-end, each
// against a plain reference in the same run:
// - C2Clouds::Update of 4,000 clouds against a plain loop over an array doing
//   the same drift, edge fade and wrap, two-plane culling and std::sort
//   (goal: within 1.5x);
// - COldFFTWater::Update with its own transforms against the three
//   fftwf_execute calls alone on the same plans and buffers (goal: within
//   1.5x; the new-array form, as the plans are shared by size);
// - CGrass::Update of 20,000 pattern positions against the same placement
//   writing the matrices into an array (goal: within 2x).
#include "app/core/S2CameraParams.h"
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/BenchFixture.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/environment/CGrass.h"
#include "render/environment/WeatherParts.h"
#include "render/models/C2Model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Shared by the six benchmarks below, so an effect and its plain reference run on the same camera,
// clouds, sea buffers and grass positions. Building it needs an order: device, render core,
// camera, then the three effects.
struct SPeripheryBench
{
    SPeripheryBench()
    {
        // The window pointer has the value 1 and points at no object, so nothing may read through
        // it.
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(640, 360),
                                           true, false);
        core = CRenderCore::GetInstance();
        // Above the middle of the cloud area looking along y: about half the clouds are in view.
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = D3DXVECTOR3(0.0f, -30000.0f, 3000.0f);
        camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 2000.0f);
        camera.fFarPlane = 80000.0f;
        // Must follow the writes to eye, target and far plane, which it works from. The viewport
        // matches the 640 by 360 device, and BM_CloudsPlainLoop takes its culling planes from the
        // resulting view-projection matrix.
        camera.DeriveView(0.0f, 0.0f, 640.0f, 360.0f);

        S2CloudsSettings settings;
        settings.Enabled = true;
        settings.Count = 4000;
        clouds.Build(settings);
        // Let them drift into the area first: they start six times outside it.
        for (int32_t i = 0; i < 20; ++i)
            clouds.Update(16.0f, S2CloudsDynamicParams());

        S2FFTWaterSettings sea;
        sea.Enabled = true;
        sea.InnerSize = 1;
        ocean.Init(sea);

        RenderShared().fGrassDistance = 1e6f;
        grass.Enabled = true;
        auto* element = new CGrass::SGrassElement();
        element->Model = new C2Model();
        // A grid over the tile from -1 to 1 with 141 positions a row: i = 0 gives (-1, -1), and i
        // = 19,999 falls in row 141, where y = 141 / 70.5 - 1 = 1.
        for (int32_t i = 0; i < 20000; ++i)
            element->Positions.Add(D3DXVECTOR2(static_cast<float>(i % 141) / 70.5f - 1.0f,
                                               static_cast<float>(i / 141) / 70.5f - 1.0f));
        element->DensityMap.Width = element->DensityMap.Height = 16;
        element->DensityMap.Cells = new CGrass::SDensityCell[256];
        // A uniform density of 1 lets each position through the density test: its rank j / count
        // stays below 1.
        for (int32_t i = 0; i < 256; ++i)
            element->DensityMap.Cells[i] = {1.0f, 1.0f};
        grass.Elements.Add(element);
    }
    // The effects go first, while the core and the device still exist; then the core, and the
    // device last.
    ~SPeripheryBench()
    {
        clouds.Release();
        ocean.Release();
        grass.Clear();
        DestroyRenderCore();
        device.reset();
    }

    // Declared first, so the folder exists before the constructor body makes the device and is
    // removed after the other members are gone.
    CBenchShaderFolder folder{"peripherybench"};
    std::unique_ptr<CDevice> device;
    CRenderCore* core = nullptr;
    C2Clouds clouds;
    COldFFTWater ocean;
    CGrass grass;
};

// Each benchmark gets the fixture here and registers ReleaseAfterRun as its teardown, so don't
// keep the reference beyond the run.
SPeripheryBench& PeripheryBench()
{
    return BenchFixture<SPeripheryBench>();
}

void BM_CloudsUpdate(benchmark::State& state)
{
    C2Clouds& clouds = PeripheryBench().clouds;
    const S2CloudsDynamicParams params;
    for (auto _ : state)
        clouds.Update(16.0f, params);
    // Read after the loop, so it is the count of the last update and not an average.
    state.counters["visible"] = static_cast<double>(clouds.VisibleCount);
}
BENCHMARK(BM_CloudsUpdate)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same steps in one plain loop over a copy of the clouds, without the instance buffer's upload.
void BM_CloudsPlainLoop(benchmark::State& state)
{
    SPeripheryBench& bench = PeripheryBench();
    // Copies, so the drift here leaves the fixture's own clouds where they are. The visible array
    // has room for all clouds, so n can't run past its end.
    std::vector<C2Clouds::SCloud> clouds = bench.clouds.Clouds;
    const std::vector<D3DXVECTOR3> velocities = bench.clouds.Velocities;
    std::vector<C2Clouds::SCloud> visible(clouds.size());
    const S2CameraParams& camera = bench.core->GetCurrentCamera();
    const D3DXMATRIX& m = camera.mViewProjection;
    // Written out here and not read from the cloud settings: a change to those has to be repeated
    // by hand or the two loops no longer do the same work.
    const float hx = 25000.0f, hy = 25000.0f, speed = 0.3f, opacity = 0.6f, height = 2000.0f;
    // Divides by the length of the normal so that the plane equation yields a distance in world
    // units, which can be compared with a cloud's size. For example (3, 0, 4, 10) has length 5 and
    // becomes (0.6, 0, 0.8, 2).
    auto plane = [](float a, float b, float c, float d) {
        const float l = std::sqrt(a * a + b * b + c * c);
        return D3DXVECTOR4(a / l, b / l, c / l, d / l);
    };
    for (auto _ : state)
    {
        for (size_t i = 0; i < clouds.size(); ++i)
        {
            C2Clouds::SCloud& c = clouds[i];
            c.Position.x += 16.0f * speed * velocities[i].x;
            c.Position.y += 16.0f * speed * velocities[i].y;
            float o = opacity;
            float& x = c.Position.x;
            float& y = c.Position.y;
            // Within 1,000 units of an edge the opacity falls linearly: x = -24,600 gives 0.6 *
            // 400 * 0.001 = 0.24. The low edges are tested before the high ones, so a cloud
            // wrapped from -25,010 to 24,990 is also faded by the high-edge test in the same pass.
            if (x < 1000.0f - hx) { o *= (hx + x) * 0.001f; if (x < -hx) x += 2.0f * hx; }
            if (y < 1000.0f - hy) { o *= (hy + y) * 0.001f; if (y < -hy) y += 2.0f * hy; }
            if (x > hx - 1000.0f) { o *= (hx - x) * 0.001f; if (x > hx) x -= 2.0f * hx; }
            if (y > hy - 1000.0f) { o *= (hy - y) * 0.001f; if (y > hy) y -= 2.0f * hy; }
            c.Opacity = o;
        }
        // Left and right frustum planes for row vectors: a point is inside where w + x and w - x
        // are both non-negative in clip space.
        const D3DXVECTOR4 left = plane(m._14 + m._11, m._24 + m._21, m._34 + m._31, m._44 + m._41);
        const D3DXVECTOR4 right = plane(m._14 - m._11, m._24 - m._21, m._34 - m._31, m._44 - m._41);
        size_t n = 0;
        for (const C2Clouds::SCloud& c : clouds)
        {
            // The height goes into the test and the visible copy only. Added to the source cloud,
            // it would lift it by another 2,000 each frame.
            const float z = c.Position.z + height;
            // Size.x serves as a radius: a cloud is dropped only when it lies wholly outside one
            // of the two side planes. Top, bottom, near and far are not tested.
            if (left.x * c.Position.x + left.y * c.Position.y + left.z * z + left.w + c.Size.x < 0.0f ||
                right.x * c.Position.x + right.y * c.Position.y + right.z * z + right.w + c.Size.x < 0.0f)
                continue;
            C2Clouds::SCloud& v = visible[n++];
            v = c;
            v.Position.z = z;
            const float dx = c.Position.x - camera.vEye.x, dy = c.Position.y - camera.vEye.y, dz = z - camera.vEye.z;
            // The squared distance orders the clouds just as the distance would, without a square
            // root.
            v.Distance = dx * dx + dy * dy + dz * dz;
        }
        // Farthest first, the order alpha blending needs. Only the first n entries belong to this
        // frame; those after them may be left from an earlier one.
        std::sort(visible.begin(), visible.begin() + static_cast<std::ptrdiff_t>(n),
                  [](const C2Clouds::SCloud& a, const C2Clouds::SCloud& b) { return a.Distance > b.Distance; });
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_CloudsPlainLoop)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_OceanUpdate(benchmark::State& state)
{
    COldFFTWater& ocean = PeripheryBench().ocean;
    // After SkipWithError the range loop runs no iterations, so Update isn't called on an ocean
    // that failed to build.
    if (!ocean.Initialised)
        state.SkipWithError("the ocean did not build");
    const S2FFTWaterDynamicParams params;
    for (auto _ : state)
        ocean.Update(16.0f, params);
}
BENCHMARK(BM_OceanUpdate)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The plans destroy their input: each run gets one frame's spectra back, outside the measure.
void BM_OceanTransformsAlone(benchmark::State& state)
{
    COldFFTWater& ocean = PeripheryBench().ocean;
    if (!ocean.Initialised)
        state.SkipWithError("the ocean did not build");
    const size_t count = size_t{COldFFTWater::kFieldSize} * COldFFTWater::kColumns;
    ocean.FillSpectra(S2FFTWaterDynamicParams());
    fftwf_complex* spectra[3] = {ocean.HeightSpectrum, ocean.SlopeXSpectrum, ocean.SlopeYSpectrum};
    std::vector<std::vector<float>> saved;
    for (fftwf_complex* spectrum : spectra)
    {
        // Two floats for each complex value.
        saved.emplace_back(count * 2);
        std::memcpy(saved.back().data(), spectrum, count * sizeof(fftwf_complex));
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int32_t i = 0; i < 3; ++i)
            std::memcpy(spectra[i], saved[i].data(), count * sizeof(fftwf_complex));
        state.ResumeTiming();
        // The new-array form requires buffers of the size and alignment the plan was made for, so
        // each plan is paired with its own spectrum and field.
        fftwf_execute_dft_c2r(ocean.HeightPlan.Get(), ocean.HeightSpectrum, ocean.HeightField);
        fftwf_execute_dft_c2r(ocean.SlopeXPlan.Get(), ocean.SlopeXSpectrum, ocean.SlopeXField);
        fftwf_execute_dft_c2r(ocean.SlopeYPlan.Get(), ocean.SlopeYSpectrum, ocean.SlopeYField);
    }
}
BENCHMARK(BM_OceanTransformsAlone)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

void BM_GrassUpdate(benchmark::State& state)
{
    CGrass& grass = PeripheryBench().grass;
    for (auto _ : state)
        grass.Update(0.016f);
    state.counters["instances"] = static_cast<double>(grass.Elements[0]->Model->GetInstanceCount());
}
BENCHMARK(BM_GrassUpdate)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The same placement, density sample and size, writing the matrices into an array.
void BM_GrassPlainPlacement(benchmark::State& state)
{
    SPeripheryBench& bench = PeripheryBench();
    const CGrass::SGrassElement& element = *bench.grass.Elements[0];
    const D3DXVECTOR3 eye = bench.core->GetCurrentCamera().vEye;
    std::vector<D3DXMATRIX> matrices(static_cast<size_t>(element.Positions.GetCount()));
    const float h = element.HalfTileSize;
    const float reach = RenderShared().fGrassDistance;
    for (auto _ : state)
    {
        // Worked out in each iteration, as a real frame would for a moving eye.
        const float tx = CGrass::TileCentre(eye.x, h), ty = CGrass::TileCentre(eye.y, h);
        const int32_t count = element.Positions.GetCount();
        size_t n = 0;
        for (int32_t j = 0; j < count; ++j)
        {
            const D3DXVECTOR2& p = element.Positions[j];
            // Scales the pattern to the tile around the eye, then wraps it into the square of
            // half-size h centred on the eye. With h = 10, the eye at 8 and the tile centre at 0,
            // p.x = -0.9 gives -9, which is below -2 and moves to 11.
            float x = p.x * h + tx, y = p.y * h + ty;
            if (x < eye.x - h) x += 2.0f * h;
            if (x > eye.x + h) x -= 2.0f * h;
            if (y < eye.y - h) y += 2.0f * h;
            if (y > eye.y + h) y -= 2.0f * h;
            if (std::sqrt((x - eye.x) * (x - eye.x) + (y - eye.y) * (y - eye.y)) > reach)
                continue;
            // The rank of a position, from 0 to just under 1. A density of 0.25 would keep j = 0
            // to 5,000 and drop the rest, so thinning removes the same positions each time.
            const float f = static_cast<float>(j) / static_cast<float>(count);
            // Maps world coordinates from -10,000 to 10,000 onto 0 to 1 across the density map.
            const CGrass::SDensityCell d =
                element.DensityMap.Sample((x + 10000.0f) * 0.00005f, (y + 10000.0f) * 0.00005f);
            // The limit is the smallest normal float. The negated comparison also rejects NaN,
            // which a plain less-than test would let through.
            if (!(d.density >= 1.1754944e-38f) || f > d.density)
                continue;
            // Earlier positions grow larger: the factor is 4/3 at rank 0 and nears 1 at the last
            // rank.
            const float a = 4.0f / (f + 3.0f) * d.scale;
            D3DXMATRIX& world = matrices[n++];
            // Writes the whole matrix, so the translation has to be filled in after it.
            D3DXMatrixScaling(&world, a, a, a);
            world._41 = x;
            world._42 = y;
            world._43 = 0.0f;
        }
        benchmark::DoNotOptimize(matrices.data());
    }
}
BENCHMARK(BM_GrassPlainPlacement)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
