// Loading a 20 MB model file (a main group of one mesh: one LOD of 1,000,000
// positions and 666,666 triangles of 32-bit indices) streamed from disk
// through C2ModelFile, against fread of the same file into a buffer allocated
// beforehand, in the same run. Both read a file the page cache holds.
#include "foundation/C2Archive.h"
#include "render/models/C2ModelFile.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
constexpr uint32_t kModelBenchVertices = 1000000;
constexpr uint32_t kModelBenchTriangles = 666666;

std::string MakeModelBenchFile()
{
    std::string folder = "/tmp/modelbenchXXXXXX";
    if (!mkdtemp(folder.data()))
        return std::string();
    const std::string path = folder + "/Bench.QZM";
    C2MeshGroup group;
    auto* mesh = new C2Mesh(&group);
    mesh->SetVertexType(1);
    auto* lod = new C2MeshLOD();
    lod->m_nVertexCount = kModelBenchVertices;
    lod->m_nTriangleCount = kModelBenchTriangles;
    lod->m_nSubsetCount = 1;
    lod->m_pSubsets = new S2SubsetRange[1]{{0, 0, kModelBenchTriangles, 0, kModelBenchVertices}};
    lod->m_nVertexDataStride = 12;
    lod->m_pVertexData = new uint8_t[size_t{kModelBenchVertices} * 12];
    for (uint32_t i = 0; i < kModelBenchVertices * 3; ++i)
    {
        const float value = static_cast<float>(i % 1000);
        std::memcpy(lod->m_pVertexData + size_t{i} * 4, &value, 4);
    }
    lod->m_pIndexData = new uint8_t[size_t{kModelBenchTriangles} * 12];
    for (uint32_t i = 0; i < kModelBenchTriangles * 3; ++i)
    {
        const uint32_t index = (i * 7919u) % kModelBenchVertices;
        std::memcpy(lod->m_pIndexData + size_t{i} * 4, &index, 4);
    }
    mesh->AddLOD(lod);
    group.AddMesh(mesh);
    C2ModelFile file(C2String(std::u16string(path.begin(), path.end()).c_str()), false);
    file.SetMeshGroup(&group);
    if (!file.Write())
        return std::string();
    return path;
}

// The file in its folder, both removed at the end of the run.
struct SModelBenchFile
{
    ~SModelBenchFile()
    {
        if (path.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(path).parent_path(), error);
    }
    std::string path = MakeModelBenchFile();
};

const std::string& ModelBenchPath()
{
    static const SModelBenchFile file;
    return file.path;
}

int64_t ModelBenchFileSize()
{
    FILE* f = std::fopen(ModelBenchPath().c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

void BM_LoadModelFileStreamed(benchmark::State& state)
{
    const std::string& path = ModelBenchPath();
    const C2String name(std::u16string(path.begin(), path.end()).c_str());
    for (auto _ : state)
    {
        C2ModelFile file(name, true);
        if (!file.m_pMeshGroup)
            state.SkipWithError("the model file did not load");
        benchmark::DoNotOptimize(file.m_pMeshGroup);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ModelBenchFileSize());
}
BENCHMARK(BM_LoadModelFileStreamed)->Unit(benchmark::kMillisecond);

// The reference: the whole file read with fread into a buffer allocated beforehand.
void BM_FreadModelFile(benchmark::State& state)
{
    const std::string& path = ModelBenchPath();
    std::vector<uint8_t> buffer(static_cast<size_t>(ModelBenchFileSize()));
    for (auto _ : state)
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        const size_t got = f ? std::fread(buffer.data(), 1, buffer.size(), f) : 0;
        if (f)
            std::fclose(f);
        if (got != buffer.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ModelBenchFileSize());
}
BENCHMARK(BM_FreadModelFile)->Unit(benchmark::kMillisecond);
} // namespace
