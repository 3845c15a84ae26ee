// Mesh-group records as model and level files hold them, read at the version
// the first four bytes name: a material map, a mesh of a group that owns the
// map, a frame tree and a morph animation, one after the other until one fails.
// What loaded stores at the current version, loads again taking every byte,
// and stores to the same bytes. A graphics device is present, so an old
// mesh's skin texture is decoded.
#include "foundation/C2Archive.h"
#include "render/models/animation/C2MorphAnimation.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/S2MeshGroupFrame.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzRenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Stores the record, loads it again into `copy` at the current version, stores that: the bytes must agree.
template <class Store, class Load> void MeshFuzzRequireStable(Store store, Load load)
{
    C2Archive first;
    store(first);
    const std::vector<uint8_t> bytes = ArchiveBytes(first);
    C2Archive again;
    OpenForLoad(again, bytes.data(), bytes.size(), C2Archive::CurrentVersion);
    C2Archive second;
    if (!load(again, second) || again.GetRemaining() != 0 || ArchiveBytes(second) != bytes)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    CFuzzDeviceScope device;
    uint32_t version = 0;
    std::memcpy(&version, data, 4);
    C2Archive archive;
    OpenForLoad(archive, data + 4, size - 4, version);

    C2MeshGroup group;
    if (!group.m_SubsetMaterials.Serialize(archive))
        return 0;
    MeshFuzzRequireStable([&](C2Archive& out) { group.m_SubsetMaterials.Serialize(out); },
                          [](C2Archive& in, C2Archive& out) {
                              C2MeshSubsetMaterialMap copy;
                              if (!copy.Serialize(in))
                                  return false;
                              copy.Serialize(out);
                              return true;
                          });

    auto* mesh = new C2Mesh(&group);
    group.AddMesh(mesh);
    if (!mesh->Serialize(archive))
        return 0;
    MeshFuzzRequireStable([&](C2Archive& out) { mesh->Serialize(out); },
                          [&](C2Archive& in, C2Archive& out) {
                              C2Mesh copy(&group);
                              if (!copy.Serialize(in))
                                  return false;
                              copy.Serialize(out);
                              return true;
                          });
    A2Map<int, float> weights;
    weights[0] = 0.5f;
    weights[1] = 1.0f;
    mesh->ApplyDeformTargets(&weights);
    D3DXVECTOR3 centre, size3;
    mesh->ComputeBoundingBox(centre, size3, D3DXVECTOR3(0, 0, 0));
    D3DXMATRIX offset;
    mesh->GetBoneOffset(3, offset);

    S2MeshGroupFrame frame;
    if (!frame.Serialize(archive))
        return 0;
    MeshFuzzRequireStable([&](C2Archive& out) { frame.Serialize(out); },
                          [](C2Archive& in, C2Archive& out) {
                              S2MeshGroupFrame copy;
                              if (!copy.Serialize(in))
                                  return false;
                              copy.Serialize(out);
                              return true;
                          });

    auto* morph = new C2MorphAnimation();
    if (morph->Serialize(archive))
    {
        MeshFuzzRequireStable([&](C2Archive& out) { morph->Serialize(out); },
                              [](C2Archive& in, C2Archive& out) {
                                  C2MorphAnimation copy;
                                  if (!copy.Serialize(in))
                                      return false;
                                  copy.Serialize(out);
                                  return true;
                              });
        for (uint32_t time : {0u, 17u, 999u, 0xFFFFFFFFu})
            morph->Sample(static_cast<int32_t>(time % 4), time, weights);
        mesh->ApplyDeformTargets(&weights);
    }
    morph->Release();
    return 0;
}
