// Reading a 20 MB mesh record (one LOD of 1,000,000 positions and 666,666
// triangles of 32-bit indices) from a memory archive, index and range checks
// included, against C2Archive::Read of the same bytes into preallocated
// blocks, in the same run; without a device (the reader alone) and with the
// recording device (buffers made too). And the morph targets applied to a
// 50,000-vertex LOD with four weighted targets against a plain loop writing
// the same positions into a byte array.
#include "bench/render/device/BenchShaderFolder.h"
#include "foundation/C2Archive.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshLOD.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// 1,000,000 positions of 12 bytes and 666,666 triangles of 12 bytes give the 20 MB: 12,000,000 +
// 7,999,992 bytes.
constexpr uint32_t kMeshBenchVertices = 1000000;
constexpr uint32_t kMeshBenchTriangles = 666666;
constexpr uint32_t kDeformBenchVertices = 50000;
constexpr int32_t kDeformBenchTargets = 4;

// A mesh of type 1 (positions only) made in code and stored by the engine.
std::vector<uint8_t> MeshBenchRecord()
{
    C2Mesh mesh;
    mesh.SetVertexType(1);
    auto* lod = new C2MeshLOD();
    lod->m_nVertexCount = kMeshBenchVertices;
    lod->m_nTriangleCount = kMeshBenchTriangles;
    lod->m_nSubsetCount = 1;
    // A single subset spanning all faces and vertices.
    lod->m_pSubsets = new S2SubsetRange[1]{{0, 0, kMeshBenchTriangles, 0, kMeshBenchVertices}};
    lod->m_nVertexDataStride = 12;
    lod->m_pVertexData = new uint8_t[size_t{kMeshBenchVertices} * 12];
    // Counts floats, not vertices, so it runs to three times the vertex count. The values repeat
    // from 0 to 999.
    for (uint32_t i = 0; i < kMeshBenchVertices * 3; ++i)
    {
        const float value = static_cast<float>(i % 1000);
        std::memcpy(lod->m_pVertexData + size_t{i} * 4, &value, 4);
    }
    lod->m_pIndexData = new uint8_t[size_t{kMeshBenchTriangles} * 12];
    for (uint32_t i = 0; i < kMeshBenchTriangles * 3; ++i)
    {
        // Scatters the indices over the vertices: i = 1 gives 7,919 and i = 127 gives 1,005,713 %
        // 1,000,000 = 5,713. For large i the product wraps at 32 bits, which is defined for
        // unsigned values, and the remainder still stays below the vertex count.
        const uint32_t index = (i * 7919u) % kMeshBenchVertices;
        std::memcpy(lod->m_pIndexData + size_t{i} * 4, &index, 4);
    }
    mesh.AddLOD(lod);
    C2Archive archive;
    // The archive is freshly made, so this call writes the record; after RewindForLoad the same
    // method reads it.
    mesh.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // Copied out before the local archive is destroyed.
    return std::vector<uint8_t>(data, data + size);
}

const std::vector<uint8_t>& MeshBenchBytes()
{
    // Built on the first call and kept for the whole run, so the three record benchmarks read
    // identical bytes.
    static const std::vector<uint8_t> bytes = MeshBenchRecord();
    return bytes;
}

void MeshBenchOpen(C2Archive& archive, const std::vector<uint8_t>& bytes)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
}

void MeshBenchLoad(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = MeshBenchBytes();
    C2Archive archive;
    MeshBenchOpen(archive, bytes);
    for (auto _ : state)
    {
        // The previous iteration left the read position at the end of the record.
        archive.RewindForLoad();
        // Made and destroyed inside the loop, so the time includes allocating and freeing the
        // mesh's data.
        C2Mesh mesh;
        if (!mesh.Serialize(archive))
            state.SkipWithError("the record did not load");
        benchmark::DoNotOptimize(mesh.GetLOD(0));
    }
    // Reported as bytes per second, which sets the reader directly beside the plain archive read.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_LoadMeshRecord(benchmark::State& state)
{
    MeshBenchLoad(state);
}
BENCHMARK(BM_LoadMeshRecord)->Unit(benchmark::kMillisecond);

void BM_LoadMeshRecordWithDevice(benchmark::State& state)
{
    // Declared before the device, so the folder is there when the device is made and goes after
    // it.
    CBenchShaderFolder folder("mesh_bench");
    auto device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                            C2Size(64, 64), true, false);
    MeshBenchLoad(state);
}
BENCHMARK(BM_LoadMeshRecordWithDevice)->Unit(benchmark::kMillisecond);

// The reference: the same bytes read as two blocks into memory allocated beforehand.
void BM_ReadMeshRecordBytes(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = MeshBenchBytes();
    C2Archive archive;
    MeshBenchOpen(archive, bytes);
    // With an odd size the second block takes the extra byte, so together the two cover the record
    // exactly.
    const uint32_t half = static_cast<uint32_t>(bytes.size() / 2);
    std::vector<uint8_t> first(half), second(bytes.size() - half);
    for (auto _ : state)
    {
        archive.RewindForLoad();
        archive.Read(first.data(), half);
        archive.Read(second.data(), static_cast<uint32_t>(second.size()));
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(second.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadMeshRecordBytes)->Unit(benchmark::kMillisecond);

// Rest positions (i, 0, 0); target k moves vertices [k x 10,000, k x 10,000 + 20,000) by (0, k + 1, 0).
struct SDeformBenchTargets
{
    std::vector<D3DXVECTOR3> rest;
    std::vector<std::vector<D3DXVECTOR3>> offsets;
    std::vector<int32_t> firsts;
    A2Map<int, float> weights;

    SDeformBenchTargets()
    {
        for (uint32_t i = 0; i < kDeformBenchVertices; ++i)
            rest.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        // Neighbouring targets overlap by half. Vertex 15,000 lies in targets 0 and 1 and ends at
        // y = 0.25 * 1 + 0.5 * 2 = 1.25. The last target covers 30,000 to 49,999 and so stops
        // exactly at the vertex count.
        for (int32_t k = 0; k < kDeformBenchTargets; ++k)
        {
            firsts.push_back(k * 10000);
            offsets.emplace_back(20000, D3DXVECTOR3(0.0f, static_cast<float>(k + 1), 0.0f));
            weights[k] = 0.25f * static_cast<float>(k + 1);
        }
    }
};

void BM_ApplyDeformTargets(benchmark::State& state)
{
    CBenchShaderFolder folder("deform_bench");
    auto device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                            C2Size(64, 64), true, false);
    const SDeformBenchTargets source;
    C2Mesh mesh;
    mesh.SetVertexType(3); // 20-byte vertices
    auto* lod = new C2MeshLOD();
    lod->m_nVertexCount = kDeformBenchVertices;
    std::vector<uint8_t> vertices(size_t{kDeformBenchVertices} * 20, 0);
    SGFXBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(vertices.size());
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    device->CreateBuffer(&desc, vertices.data(), platform::D3DFMT_VERTEXDATA, 20, &buffer);
    // The cast relies on the vertex buffer flag requested in the description above.
    lod->m_pVertexBuffer = static_cast<CGFXVertexBuffer*>(buffer);
    // The base target holds the rest position of every vertex, while the targets added below hold
    // offsets for 20,000 vertices each.
    lod->m_pBaseTarget = new C2LODDeformTarget();
    lod->m_pBaseTarget->Allocate(static_cast<int32_t>(kDeformBenchVertices));
    for (uint32_t i = 0; i < kDeformBenchVertices; ++i)
        lod->m_pBaseTarget->SetPosition(static_cast<int32_t>(i), source.rest[i]);
    for (int32_t k = 0; k < kDeformBenchTargets; ++k)
    {
        auto* target = new C2LODDeformTarget();
        target->Allocate(20000);
        // Positions in a target count from its own start: entry i belongs to vertex m_nFirstVertex
        // + i.
        target->m_nFirstVertex = source.firsts[k];
        for (int32_t i = 0; i < 20000; ++i)
            target->SetPosition(i, source.offsets[k][i]);
        lod->m_aDeformTargets.Add(target);
    }
    mesh.AddLOD(lod);
    for (auto _ : state)
        mesh.ApplyDeformTargets(&source.weights);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDeformBenchVertices);
}
BENCHMARK(BM_ApplyDeformTargets)->Unit(benchmark::kMicrosecond);

// The reference: the same positions written into a byte array of 20-byte vertices.
void BM_DeformTargetsPlainLoop(benchmark::State& state)
{
    const SDeformBenchTargets source;
    std::vector<uint8_t> vertices(size_t{kDeformBenchVertices} * 20, 0);
    // Flattened beforehand so the loop pays for no map lookup. They are used by position, which
    // relies on the map giving its keys 0 to 3 in order.
    std::vector<float> weights;
    for (const auto& [index, weight] : source.weights)
        weights.push_back(weight);
    for (auto _ : state)
    {
        // Starts again from the rest positions; otherwise the offsets would pile up from one
        // iteration to the next.
        for (uint32_t i = 0; i < kDeformBenchVertices; ++i)
            std::memcpy(vertices.data() + size_t{i} * 20, &source.rest[i], 12);
        for (int32_t k = 0; k < kDeformBenchTargets; ++k)
        {
            const float w = weights[static_cast<size_t>(k)];
            for (int32_t i = 0; i < 20000; ++i)
            {
                // Only the first 12 of a vertex's 20 bytes are read and written; the other 8 keep
                // their value.
                uint8_t* vertex = vertices.data() + static_cast<size_t>(source.firsts[k] + i) * 20;
                D3DXVECTOR3 p;
                // Copied out and back because the vertices are raw bytes, and so that the second
                // of two overlapping targets adds to the result of the first.
                std::memcpy(&p, vertex, 12);
                p.x += w * source.offsets[k][i].x;
                p.y += w * source.offsets[k][i].y;
                p.z += w * source.offsets[k][i].z;
                std::memcpy(vertex, &p, 12);
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDeformBenchVertices);
}
BENCHMARK(BM_DeformTargetsPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
