// The navigation net's hot paths on a level-sized net (50 sub-nets of
// 256 x 256 quads): heights and quad lookups against a bare bilinear lookup,
// line walks against a plain grid DDA, and loading and cloning against memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "foundation/C2Archive.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "tests/navigation/QuadNetBuilder.h"

namespace
{
// Counts samples along a side, not cells: 256 samples bound 255 cells, hence kSpan.
constexpr int32_t kSide = 256;
constexpr int32_t kColumnsOfSubNets = 10;
constexpr int32_t kRowsOfSubNets = 5;
constexpr float kSpan = static_cast<float>(kSide - 1); // cells of 1 unit

float Ground(float x, float y)
{
    return std::sin(x * 0.05f) * 4.0f + std::cos(y * 0.07f) * 3.0f;
}

// 50 sub-nets tiled 10 x 5 with a gap of one unit, each 256 x 256, probes 64 x 64.
const CQuadNetBuilder& Builder()
{
    // Built on first use and then shared by all the benchmarks, as are NetBytes and Net, so
    // whichever benchmark runs first pays for it before its loop starts.
    static const CQuadNetBuilder builder = []
    {
        CQuadNetBuilder b;
        for (int32_t sy = 0; sy < kRowsOfSubNets; ++sy)
            for (int32_t sx = 0; sx < kColumnsOfSubNets; ++sx)
            {
                // Sub-nets start 256 units apart but span 255, which leaves the gap: the first
                // ends at x = 255, the second starts at 256. They are added row by row, so number
                // 27 is row 2, column 7, with its minimum at (1792, 512).
                const D3DXVECTOR2 min(static_cast<float>(sx) * (kSpan + 1.0f), static_cast<float>(sy) * (kSpan + 1.0f));
                auto& s = b.AddSubNet(min, D3DXVECTOR2(min.x + kSpan, min.y + kSpan), kSide, kSide);
                s.probeWidth = 64;
                s.probeHeight = 64;
                s.probes.assign(64 * 64, S2HalfSHCoefficients{});
                for (int32_t row = 0; row < kSide; ++row)
                    for (int32_t column = 0; column < kSide; ++column)
                    {
                        // Heights are taken at world positions, so the ground runs on smoothly
                        // from one sub-net to the next.
                        s.Height(column, row) =
                            Ground(min.x + static_cast<float>(column), min.y + static_cast<float>(row));
                        // Scattered blocked quads.
                        if (((column * 7 + row * 13) % 97) == 0)
                            s.Quad(column, row).m_nObstacleFlags = 1;
                    }
            }
        // 2560 x 1280 units, one unit past the far edges of the last sub-nets.
        b.boundsMin = {0.0f, 0.0f};
        b.boundsMax = {kColumnsOfSubNets * (kSpan + 1.0f), kRowsOfSubNets * (kSpan + 1.0f)};
        return b;
    }();
    return builder;
}

const std::vector<uint8_t>& NetBytes()
{
    // Written in the current archive version; Net must load with that same version.
    static const std::vector<uint8_t> bytes = Builder().Write(C2Archive::CurrentVersion);
    return bytes;
}

const C2QuadNet& Net()
{
    // The net goes through the serialised form, so the queries run on a loaded net, not on the
    // builder's own data.
    static const std::unique_ptr<C2QuadNet> net = CQuadNetBuilder::LoadBytes(NetBytes(), C2Archive::CurrentVersion);
    return *net;
}

// Query points spread over the whole net (a repeatable sequence).
std::vector<D3DXVECTOR2> Points(size_t count)
{
    std::vector<D3DXVECTOR2> points(count);
    uint32_t state = 12345;
    auto next = [&]()
    {
        // A linear congruential step; the unsigned product wraps by definition. The low eight bits
        // are dropped and the next sixteen give a value from 0 to 65535/65536, so a point never
        // reaches the far bound of 2560 or 1280.
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65536.0f;
    };
    for (auto& p : points)
        p = D3DXVECTOR2(next() * kColumnsOfSubNets * (kSpan + 1.0f), next() * kRowsOfSubNets * (kSpan + 1.0f));
    return points;
}

void BM_QuadNetGetHeightAt(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    // 4096 is a power of two, so the mask 4095 in the loop wraps the index without a division. The
    // two numbers must change together.
    const auto points = Points(4096);
    size_t i = 0;
    // Read after the points are allocated, so only allocations from the loop onwards count. The
    // allocs counter is a total for the run, not a figure per lookup.
    const uint64_t allocations = bench::CountedAllocations();
    for (auto _ : state)
    {
        const D3DXVECTOR2& p = points[i++ & 4095];
        // 255 is not an index of this net, whose sub-nets are 0 to 49, so the lookup has to find
        // the sub-net itself; compare the call with 27 further down.
        benchmark::DoNotOptimize(net.GetHeightAt(255, p.x, p.y, nullptr));
    }
    state.counters["allocs"] = static_cast<double>(bench::CountedAllocations() - allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuadNetGetHeightAt);

// Takes the same points in the same order as the height benchmark, so the two times can be
// compared directly.
void BM_QuadNetFindQuadAt(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    const auto points = Points(4096);
    size_t i = 0;
    const uint64_t allocations = bench::CountedAllocations();
    for (auto _ : state)
    {
        const D3DXVECTOR2& p = points[i++ & 4095];
        benchmark::DoNotOptimize(net.FindQuadAt(255, p.x, p.y));
    }
    state.counters["allocs"] = static_cast<double>(bench::CountedAllocations() - allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuadNetFindQuadAt);

// The reference: a bare bilinear lookup on the same 50 height grids, with the
// grid and the local position of each point known beforehand: no sub-net
// search, no division, no clamping rules.
void BM_BareBilinearLookup(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    // Holds a bare pointer into a sub-net's heights, which stays valid because Net is static.
    struct SLocal
    {
        const float* heights;
        float x, y;
    };
    std::vector<SLocal> locals;
    for (const D3DXVECTOR2& p : Points(4096))
    {
        const C2SubQuadNet* grid = net.FindSubNetAt(p.x, p.y);
        // A point can fall in the one-unit gap between sub-nets, where no sub-net is found; the
        // first one then stands in.
        if (grid == nullptr)
            grid = net.GetSubNet(0);
        const float x = std::min(p.x - grid->m_vMin.x, kSpan - 0.5f);
        const float y = std::min(p.y - grid->m_vMin.y, kSpan - 0.5f);
        locals.push_back({grid->m_pHeights.get(), std::max(x, 0.0f), std::max(y, 0.0f)});
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const SLocal& p = locals[i++ % locals.size()];
        // Truncation equals rounding down here, as the positions were held at zero or above.
        const int32_t ix = static_cast<int32_t>(p.x);
        const int32_t iy = static_cast<int32_t>(p.y);
        const float tx = p.x - static_cast<float>(ix);
        const float ty = p.y - static_cast<float>(iy);
        // Rows lie one after another. For x = 3.25, y = 2.5 the first sample is 2 * 256 + 3 = 515
        // and the one below it 771; tx is 0.25 and ty 0.5.
        const float* row0 = p.heights + iy * kSide + ix;
        const float* row1 = row0 + kSide;
        const float top = row0[0] + (row0[1] - row0[0]) * tx;
        const float bottom = row1[0] + (row1[1] - row1[0]) * tx;
        benchmark::DoNotOptimize(top + (bottom - top) * ty);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareBilinearLookup);

// The same two lookups on points that stay within a 32 x 32 window of one
// sub-net, as the queries of a unit and its surroundings do: the heights are
// in the cache, and what is left is the cost of the search and the arithmetic.
std::vector<D3DXVECTOR2> LocalPoints()
{
    // Sub-net 27 is also named in the two benchmarks that skip the search, and all three numbers
    // must agree.
    const D3DXVECTOR2 base = Net().GetSubNet(27)->m_vMin;
    auto points = Points(4096);
    // The remainder is below 32, so local positions stay from 100 up to 132, well away from the
    // edges at 0 and 255.
    for (auto& p : points)
        p = D3DXVECTOR2(base.x + 100.0f + std::fmod(p.x, 32.0f), base.y + 100.0f + std::fmod(p.y, 32.0f));
    return points;
}

void BM_QuadNetGetHeightAtLocal(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    const auto points = LocalPoints();
    size_t i = 0;
    for (auto _ : state)
    {
        const D3DXVECTOR2& p = points[i++ & 4095];
        benchmark::DoNotOptimize(net.GetHeightAt(255, p.x, p.y, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuadNetGetHeightAtLocal);

// The same local points with the sub-net given: the sample alone, no search.
void BM_QuadNetGetHeightAtLocalSelected(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    const auto points = LocalPoints();
    size_t i = 0;
    for (auto _ : state)
    {
        const D3DXVECTOR2& p = points[i++ & 4095];
        // Any point outside sub-net 27 would spoil the comparison; LocalPoints places them all
        // inside it.
        benchmark::DoNotOptimize(net.GetHeightAt(27, p.x, p.y, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuadNetGetHeightAtLocalSelected);

void BM_BareBilinearLookupLocal(benchmark::State& state)
{
    const C2SubQuadNet& grid = *Net().GetSubNet(27);
    const float* heights = grid.m_pHeights.get();
    auto points = LocalPoints();
    // Positions are made local before the loop, leaving only the interpolation to be timed. No
    // clamping is needed, since the highest sample touched is 132.
    for (auto& p : points)
        p = D3DXVECTOR2(p.x - grid.m_vMin.x, p.y - grid.m_vMin.y);
    size_t i = 0;
    for (auto _ : state)
    {
        const D3DXVECTOR2& p = points[i++ & 4095];
        const int32_t ix = static_cast<int32_t>(p.x);
        const int32_t iy = static_cast<int32_t>(p.y);
        const float tx = p.x - static_cast<float>(ix);
        const float ty = p.y - static_cast<float>(iy);
        const float* row0 = heights + iy * kSide + ix;
        const float* row1 = row0 + kSide;
        const float top = row0[0] + (row0[1] - row0[0]) * tx;
        const float bottom = row1[0] + (row1[1] - row1[0]) * tx;
        benchmark::DoNotOptimize(top + (bottom - top) * ty);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareBilinearLookupLocal);

// Lines of 200 cells inside one sub-net (the last sub-net, the worst case of
// the sub-net search), along x, along y and diagonally.
struct SLine
{
    D3DXVECTOR2 from;
    D3DXVECTOR2 to;
    // Only used to turn time into a cost per cell; it has to be kept in step with the end points
    // by hand.
    int64_t cells;
};

std::vector<SLine> Lines()
{
    const D3DXVECTOR2 base = Net().GetSubNet(49)->m_vMin;
    std::vector<SLine> lines;
    for (int32_t k = 0; k < 16; ++k)
    {
        // Runs from 10 to 55, so even the steepest line ends at 55 + 150 = 205, inside the 255
        // units of the sub-net.
        const float o = 10.0f + static_cast<float>(k) * 3.0f;
        lines.push_back({{base.x + 20.0f, base.y + o}, {base.x + 220.0f, base.y + o}, 200});
        lines.push_back({{base.x + o, base.y + 20.0f}, {base.x + o, base.y + 220.0f}, 200});
        // 350 is the 200 columns plus the 150 rows that the line crosses.
        lines.push_back({{base.x + 20.0f, base.y + o}, {base.x + 220.0f, base.y + o + 150.0f}, 350});
    }
    return lines;
}

// Lines of one kind (0 all, 1 along x or y, 2 diagonal).
std::vector<SLine> LinesOfKind(int64_t kind)
{
    std::vector<SLine> lines;
    for (const SLine& line : Lines())
    {
        // An exact float comparison is enough, because the equal coordinates in Lines come from
        // the same expression.
        const bool straight = line.from.x == line.to.x || line.from.y == line.to.y;
        // Kind 1 keeps a line when straight is true, kind 2 when it is false. Of the 48 lines that
        // leaves 32 and 16.
        if (kind == 0 || (kind == 1) == straight)
            lines.push_back(line);
    }
    return lines;
}

void BM_QuadNetIsLineBlocked(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    const auto lines = LinesOfKind(state.range(0));
    int64_t cells = 0;
    size_t i = 0;
    const uint64_t allocations = bench::CountedAllocations();
    for (auto _ : state)
    {
        // The number of lines depends on the kind and need not be a power of two, hence the
        // remainder and not a mask.
        const SLine& line = lines[i++ % lines.size()];
        // Mask 2 blocks nothing, so every line is walked to its end.
        benchmark::DoNotOptimize(net.IsLineBlocked(line.from, line.to, 2));
        cells += line.cells;
    }
    state.counters["allocs"] = static_cast<double>(bench::CountedAllocations() - allocations);
    // The rate is cells per second and the inversion makes it seconds per cell, so 200 cells in
    // one microsecond show as 5n.
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuadNetIsLineBlocked)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

// The reference: an integer DDA over a bare flag grid, visiting the same cells.
void BM_PlainGridDDA(benchmark::State& state)
{
    const C2SubQuadNet& grid = *Net().GetSubNet(49);
    // The flags are copied out of the quads into a dense byte array, so the walk reads nothing but
    // flags.
    std::vector<uint8_t> flags(static_cast<size_t>(kSide) * kSide);
    for (int32_t i = 0; i < kSide * kSide; ++i)
        flags[static_cast<size_t>(i)] = grid.m_pQuads[i].m_nObstacleFlags;
    const D3DXVECTOR2 base = grid.m_vMin;
    const auto lines = Lines();
    int64_t cells = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const SLine& line = lines[i++ % lines.size()];
        // Adding a half before truncating rounds to the nearest cell, so a difference of 19.9999
        // still gives 20.
        int32_t x0 = static_cast<int32_t>(line.from.x - base.x + 0.5f);
        int32_t y0 = static_cast<int32_t>(line.from.y - base.y + 0.5f);
        const int32_t x1 = static_cast<int32_t>(line.to.x - base.x + 0.5f);
        const int32_t y1 = static_cast<int32_t>(line.to.y - base.y + 0.5f);
        const int32_t dx = std::abs(x1 - x0);
        // Kept negative, so that one error term can be weighed against both axes.
        const int32_t dy = -std::abs(y1 - y0);
        const int32_t sx = x0 < x1 ? 1 : -1;
        const int32_t sy = y0 < y1 ? 1 : -1;
        int32_t error = dx + dy;
        bool blocked = false;
        for (;;)
        {
            // Collects the flag without leaving early, so that every line is walked to its end.
            blocked |= (flags[static_cast<size_t>(x0 + y0 * kSide)] & 2) != 0;
            // Checked after the cell is read, so the end cell is included and a line of no length
            // still reads one cell.
            if (x0 == x1 && y0 == y1)
                break;
            // Taken before either step, so both tests see the same error. Along x with dx = 200
            // and dy = 0 it is 400: the first test passes, the second fails, and only x moves.
            const int32_t e2 = 2 * error;
            if (e2 >= dy)
            {
                error += dy;
                x0 += sx;
            }
            if (e2 <= dx)
            {
                error += dx;
                y0 += sy;
            }
        }
        benchmark::DoNotOptimize(blocked);
        cells += line.cells;
    }
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainGridDDA);

void BM_QuadNetLoad(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = NetBytes();
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (auto _ : state)
    {
        // Serialize reads the archive forward, so it must be wound back before each load.
        archive.RewindForLoad();
        // A new net each time; freeing it is part of the measured time.
        C2QuadNet net;
        net.Serialize(archive);
        benchmark::DoNotOptimize(net.GetSubNetCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_QuadNetLoad)->Unit(benchmark::kMillisecond);

void BM_QuadNetClone(benchmark::State& state)
{
    const C2QuadNet& net = Net();
    for (auto _ : state)
    {
        // Takes ownership of the clone, which is freed within the iteration, so memory use stays
        // level.
        std::unique_ptr<C2QuadNet> copy(net.Clone());
        benchmark::DoNotOptimize(copy->GetSubNetCount());
    }
    // Uses the size of the serialised net, as the load and memcpy benchmarks do, so the three
    // throughputs share one base.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(NetBytes().size()));
}
BENCHMARK(BM_QuadNetClone)->Unit(benchmark::kMillisecond);

// The reference: copying the same bytes into a fresh buffer.
void BM_MemcpyNetBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = NetBytes();
    for (auto _ : state)
    {
        // Plain new leaves the bytes uninitialised, so no zero fill is added to the cost of the
        // copy.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.get());
        // Makes the compiler treat the copied bytes as read, so the memcpy can't be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyNetBytes)->Unit(benchmark::kMillisecond);
} // namespace
