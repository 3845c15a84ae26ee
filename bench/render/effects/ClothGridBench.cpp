// One cloth update of a 64 x 64 sheet (spring step, normals, upload into its
// dynamic buffer) against the same spring sums and normals over bench-local
// flat arrays (spring ends as vertex indices) and one copy into a buffer of the
// same kind. Both count their heap allocations per update.
#include "bench/render/device/BenchShaderFolder.h"
#include "bench/support/CountingAllocator.h"
#include "foundation/MathUtilities.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CClothGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Nodes along each side, so the sheet has 64 * 64 = 4,096 vertices.
constexpr int32_t kClothSide = 64;
constexpr float kClothStep = 0.002f;

struct SClothBench
{
    SClothBench()
    {
        // Made before the grid, which is not handed a device and yet creates its vertex buffer in
        // the Update below.
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(64, 64), true, false);
        grid = std::make_unique<CClothGrid>();
        grid->Setup(0.5f, 8.0f, 8.0f, kClothSide, kClothSide);
        grid->Update(kClothStep, force, 1.0f); // creates the vertex buffer
    }
    ~SClothBench()
    {
        // The grid holds a buffer of the device, so it is released first.
        grid.reset();
        device.reset();
    }
    // Before the device, which reads the shaders from it.
    CBenchShaderFolder folder{"clothbench"};
    std::unique_ptr<CDevice> device;
    std::unique_ptr<CClothGrid> grid;
    // The initialiser runs before the constructor body, which already passes the force to Update.
    D3DXVECTOR3 force{0.0f, -70.0f, 0.0f};
};

// The same sheet as flat arrays: each node's springs as (other vertex, rest length) runs.
struct SFlatCloth
{
    explicit SFlatCloth(CClothGrid& grid)
    {
        const int32_t n = grid.GetWidth() * grid.GetHeight();
        vertices.assign(grid.GetVertices(), grid.GetVertices() + n);
        // The copied positions are those after the grid's first update, but the velocities start
        // at zero, so the two sheets do not move in step. The work per update is what is compared.
        velocities.assign(static_cast<size_t>(n), D3DXVECTOR3(0, 0, 0));
        const auto* base = reinterpret_cast<const uint8_t*>(grid.GetVertices());
        // Each node points at its position inside the grid's vertex array, so the byte distance
        // divided by the vertex size is its index: three vertex sizes past the base gives 3.
        auto indexOf = [base](const SNode* node) {
            return static_cast<int32_t>((reinterpret_cast<const uint8_t*>(node->m_pPosition) - base) /
                                        static_cast<ptrdiff_t>(sizeof(SClothVertex)));
        };
        // Relies on the nodes coming in vertex order, because Update uses one index for the
        // vertex, its velocity, its pin flag and its spring run.
        for (const SNode* node : grid.GetSpringSystem().GetNodes())
        {
            firstSpring.push_back(static_cast<int32_t>(other.size()));
            fanCount.push_back(node->m_nFanCount);
            pinned.push_back(node->m_bPinned);
            for (const Spring& s : node->m_Springs)
            {
                other.push_back(indexOf(s.m_pOther));
                rest.push_back(s.m_fRestLength);
            }
        }
        // One extra entry closes the last run, so the springs of node i are those from
        // firstSpring[i] up to firstSpring[i + 1]. Nodes with 3 and 5 springs give 0, 3, 8.
        firstSpring.push_back(static_cast<int32_t>(other.size()));
        SGFXBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(n) * sizeof(SClothVertex);
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        desc.AccessKind = GFXACCESS_DYNAMIC;
        CGFXBuffer* made = nullptr;
        // Uses the global device, so an SClothBench must exist before this object and outlive it.
        GetDevice()->CreateBuffer(&desc, vertices.data(), platform::D3DFMT_VERTEXDATA, sizeof(SClothVertex), &made);
        buffer.reset(made);
    }

    void Update(float dt, const D3DXVECTOR3& force)
    {
        // Velocity halves per unit of time whatever the step size; for dt = 0.002 the factor is
        // about 0.9986.
        const float damping = std::pow(0.5f, dt);
        const float stiffness = 3.0f * 350.0f * dt;
        const int32_t n = static_cast<int32_t>(vertices.size());
        // All velocities are worked out before any position changes. Moving nodes in the same loop
        // would let later nodes see neighbours that have already moved.
        for (int32_t i = 0; i < n; ++i)
        {
            // Pinned nodes keep their place but still pull on their neighbours, and the last loop
            // gives them normals too.
            if (pinned[static_cast<size_t>(i)] != 0)
                continue;
            const SClothVertex& own = vertices[static_cast<size_t>(i)];
            D3DXVECTOR3 v = velocities[static_cast<size_t>(i)] * damping;
            for (int32_t k = firstSpring[static_cast<size_t>(i)]; k < firstSpring[static_cast<size_t>(i) + 1]; ++k)
            {
                const SClothVertex& o = vertices[static_cast<size_t>(other[static_cast<size_t>(k)])];
                const D3DXVECTOR3 d(o.x - own.x, o.y - own.y, o.z - own.z);
                const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                // Two vertices at the same point give no direction, and the division below would
                // produce NaN that spreads through the sheet.
                if (length == 0.0f)
                    continue;
                // A stretched spring pulls towards the other end and a compressed one pushes away.
                // With dt = 0.002 the stiffness is 2.1: rest length 0.1 and length 0.125 add a
                // speed of 2.1 * 0.025 = 0.0525.
                v += d * ((length - rest[static_cast<size_t>(k)]) / length * stiffness);
            }
            v += force * dt;
            velocities[static_cast<size_t>(i)] = v;
        }
        for (int32_t i = 0; i < n; ++i)
        {
            if (pinned[static_cast<size_t>(i)] != 0)
                continue;
            SClothVertex& p = vertices[static_cast<size_t>(i)];
            const D3DXVECTOR3& v = velocities[static_cast<size_t>(i)];
            p.x += v.x * dt;
            p.y += v.y * dt;
            p.z += v.z * dt;
        }
        for (int32_t i = 0; i < n; ++i)
        {
            SClothVertex& own = vertices[static_cast<size_t>(i)];
            auto edge = [&](int32_t k) {
                const SClothVertex& o = vertices[static_cast<size_t>(other[static_cast<size_t>(k)])];
                return D3DXVECTOR3(o.x - own.x, o.y - own.y, o.z - own.z);
            };
            const int32_t first = firstSpring[static_cast<size_t>(i)];
            // Reads the node's first spring without a check, so every node needs at least one.
            D3DXVECTOR3 e0 = edge(first);
            D3DXVECTOR3 normal(0, 0, 0);
            // Works on neighbouring pairs of the fan, the first springs of the run: a fan count of
            // 4 gives three cross products, with e0 carrying the last edge over.
            for (int32_t j = 1; j < fanCount[static_cast<size_t>(i)]; ++j)
            {
                const D3DXVECTOR3 e1 = edge(first + j);
                D3DXVECTOR3 cross;
                D3DXVec3Cross(&cross, &e0, &e1);
                // Dividing by both edge lengths leaves about the sine of the angle between them,
                // so long edges do not outweigh short ones.
                normal += cross * FastInverseSqrt(D3DXVec3LengthSq(&e0) * D3DXVec3LengthSq(&e1));
                e0 = e1;
            }
            D3DXVec3Normalize(&normal, &normal);
            own.nx = normal.x;
            own.ny = normal.y;
            own.nz = normal.z;
        }
        void* locked = nullptr;
        const uint32_t bytes = static_cast<uint32_t>(vertices.size() * sizeof(SClothVertex));
        // When the lock fails the upload is skipped, but the step already taken stays in the
        // arrays.
        if (buffer->Lock(&locked, bytes) == platform::D3D_OK && locked != nullptr)
        {
            std::memcpy(locked, vertices.data(), bytes);
            buffer->Unlock();
        }
    }

    std::vector<SClothVertex> vertices;
    std::vector<D3DXVECTOR3> velocities;
    std::vector<int32_t> firstSpring;
    std::vector<int32_t> other;
    std::vector<float> rest;
    std::vector<int32_t> fanCount;
    std::vector<uint8_t> pinned;
    std::unique_ptr<CGFXBuffer> buffer;
};

// Samples x, y and ny of each vertex to catch a simulation that blew up, whose timing would be of
// arithmetic on infinities and NaN.
bool ClothFinite(const SClothVertex* v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].ny))
            return false;
    }
    return true;
}

void BM_ClothGridUpdate64(benchmark::State& state)
{
    SClothBench bench;
    bench::MeasureCountingAllocations(state, [&] { bench.grid->Update(kClothStep, bench.force, 1.0f); });
    // The recording device's lock may allocate for its call log; the grid's own step and normals, untimed here,
    // are counted apart.
    const uint64_t before = bench::CountedAllocations();
    // The counter below is the total of these 100 rounds, not an average: one allocation per round
    // would show as 100.
    for (int32_t i = 0; i < 100; ++i)
    {
        bench.grid->GetSpringSystem().Step(kClothStep, nullptr, nullptr);
        bench.grid->GetSpringSystem().ComputeNormals();
    }
    state.counters["step_allocs"] = benchmark::Counter(static_cast<double>(bench::CountedAllocations() - before));
    if (!ClothFinite(bench.grid->GetVertices(), kClothSide * kClothSide))
        state.SkipWithError("the sheet left the finite range");
}
BENCHMARK(BM_ClothGridUpdate64)->Unit(benchmark::kMicrosecond);

void BM_ClothFlatReference64(benchmark::State& state)
{
    SClothBench bench;
    // Declared after the bench, so its buffer is destroyed before the device. The grid serves as
    // the source of the copy and is not updated here again.
    SFlatCloth flat(*bench.grid);
    bench::MeasureCountingAllocations(state, [&] { flat.Update(kClothStep, bench.force); });
    if (!ClothFinite(flat.vertices.data(), flat.vertices.size()))
        state.SkipWithError("the sheet left the finite range");
}
BENCHMARK(BM_ClothFlatReference64)->Unit(benchmark::kMicrosecond);
} // namespace
