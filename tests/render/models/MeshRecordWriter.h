#pragma once
// The versioned writer of mesh-group records for tests: materials, material
// maps, frames and morph animations go through the engine's own Serialize at
// the archive's version (the forms the engine writes there); mesh records are
// written field by field from a description, at any version, including the
// forms the engine never writes (lists of per-subset ids below 466, the old
// lightmap block of 474-482, skin images below 66). Below 622 the mesh's fade
// flag rides with the materials: the writer's caller sets it on the materials
// it writes before the mesh.
#include "foundation/C2Archive.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace MeshRecordTest
{

// The stride of one vertex of the mesh type as the version stores it (0: no vertex data).
inline uint32_t StoredStride(int32_t type, uint32_t version)
{
    const S2VertexLayout* layout = GetVertexLayout(type);
    if (!layout)
        return 0;
    uint32_t stride = 0;
    uint32_t older = 0;
    GetVertexTypeDesc(layout->vertexType, nullptr, nullptr, &stride, &older);
    return version < MeshVersion::kPackedVertices ? older : stride;
}

struct STargetSpec
{
    int32_t first = 0;
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals; // as many as positions; zeros when left empty
};

struct SVolumeSpec
{
    int32_t vertexType = 3;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    std::vector<S2SubsetRange> subsets;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint8_t> indexBytes;
};

struct SLODSpec
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    std::vector<S2SubsetRange> subsets;
    std::vector<uint8_t> vertices; // stored bytes; zeros of the stored size when left empty
    std::vector<uint8_t> indices;  // stored bytes; zeros of the stored size when left empty
    SVolumeSpec volume;            // written when the mesh casts stencil shadows (485 on)
    std::vector<STargetSpec> targets; // the first is the base target
};

struct SMaterialListSpec
{
    std::u16string name;
    std::vector<uint32_t> ids;
};

struct SOcclusionSpec
{
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint16_t> indices; // three per triangle
    bool occluder = false;
    bool occludee = false;
};

struct SMeshSpec
{
    std::u16string name = u"Mesh";
    int32_t vertexType = 3;
    D3DXMATRIX local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool castsStencilShadow = false;
    std::vector<SLODSpec> lods;
    uint32_t boneCount = 0;
    std::vector<uint8_t> skinImage; // below 66, with bones
    std::vector<SMaterialListSpec> materials;
    std::vector<float> boneOffsets; // twelve per bone
    int32_t userValue = -1;
    std::vector<uint16_t> palettes; // 64 per palette
    int32_t attachBone = -1;
    std::u16string lightMapRGB, lightMapASX;
    std::vector<SLightMapData::SInstanceData> lightMapInstances;
    D3DXVECTOR4 oldLightMapMul{0, 0, 0, 0}, oldLightMapAdd{0, 0, 0, 0}; // 474-482
    D3DXVECTOR3 boxCentre{0, 0, 0}, boxSize{0, 0, 0}, boxMin{0, 0, 0}, boxMax{0, 0, 0};
    float fadeDistance = 100.0f;
    float fadeMinOpacity = 0.2f;
    SOcclusionSpec occlusion;
    bool fades = false; // 622 on; older versions carry it in the materials
};

inline void WriteText(C2Archive& a, const std::u16string& text)
{
    a.WriteString(C2String(text.c_str()));
}

inline void WriteTarget(C2Archive& a, const STargetSpec& t)
{
    a.WriteInt32(t.first);
    a.WriteInt32(static_cast<int32_t>(t.positions.size()));
    a.Write(t.positions.data(), static_cast<uint32_t>(t.positions.size() * 12));
    std::vector<D3DXVECTOR3> normals = t.normals;
    normals.resize(t.positions.size(), D3DXVECTOR3(0, 0, 0));
    a.Write(normals.data(), static_cast<uint32_t>(normals.size() * 12));
}

inline void WriteVolume(C2Archive& a, const SVolumeSpec& s)
{
    a.WriteInt32(s.vertexType);
    a.WriteInt32(s.vertexCount);
    a.WriteInt32(s.triangleCount);
    if (a.GetVersion() >= SStencilShadowVolume::kVersionSubsets)
    {
        a.WriteInt32(static_cast<int32_t>(s.subsets.size()));
        a.Write(s.subsets.data(), static_cast<uint32_t>(s.subsets.size() * 20));
    }
    a.WriteInt32(static_cast<int32_t>(s.vertexBytes.size()));
    a.Write(s.vertexBytes.data(), static_cast<uint32_t>(s.vertexBytes.size()));
    a.WriteInt32(static_cast<int32_t>(s.indexBytes.size()));
    a.Write(s.indexBytes.data(), static_cast<uint32_t>(s.indexBytes.size()));
}

// The mesh record at the archive's version.
inline void WriteMesh(C2Archive& a, const SMeshSpec& s)
{
    using namespace MeshVersion;
    const uint32_t v = a.GetVersion();
    WriteText(a, s.name);
    a.WriteInt32(s.vertexType);
    if (v < kLeadingValueGone)
        a.WriteInt32(0);
    if (v >= kAlphaValueFrom && v < kAlphaValueGone)
        a.WriteInt32(70);
    if (v >= kLocalMatrix)
        a.WriteMatrix(s.local);
    // The engine writes volumes only below 549; files of later versions may still carry them.
    const bool volumes = s.castsStencilShadow && v >= kStencilShadows;
    if (v >= kStencilShadows)
        a.WriteBool(volumes);
    a.WriteInt32(static_cast<int32_t>(s.lods.size()));
    const uint32_t stride = StoredStride(s.vertexType, v);
    for (const SLODSpec& lod : s.lods)
    {
        a.WriteInt32(lod.vertexCount);
        a.WriteInt32(lod.triangleCount);
        a.WriteInt32(static_cast<int32_t>(lod.subsets.size()));
        a.Write(lod.subsets.data(), static_cast<uint32_t>(lod.subsets.size() * 20));
        std::vector<uint8_t> vertices = lod.vertices;
        vertices.resize(size_t{lod.vertexCount} * stride, 0);
        a.Write(vertices.data(), static_cast<uint32_t>(vertices.size()));
        std::vector<uint8_t> indices = lod.indices;
        indices.resize(size_t{lod.triangleCount} * 3 * (lod.vertexCount <= 65536 ? 2 : 4), 0);
        a.Write(indices.data(), static_cast<uint32_t>(indices.size()));
        if (volumes)
            WriteVolume(a, lod.volume);
        if (v >= kDeformTargets)
        {
            a.WriteInt32(lod.targets.empty() ? 0 : static_cast<int32_t>(lod.targets.size() - 1));
            for (const STargetSpec& t : lod.targets)
                WriteTarget(a, t);
        }
    }
    a.WriteInt32(s.boneCount);
    if (v < kSkinTextureGone && s.boneCount != 0)
    {
        a.WriteInt32(static_cast<int32_t>(s.skinImage.size()));
        a.Write(s.skinImage.data(), static_cast<uint32_t>(s.skinImage.size()));
    }
    a.WriteInt32(static_cast<int32_t>(s.materials.size()));
    for (const SMaterialListSpec& m : s.materials)
    {
        WriteText(a, m.name);
        a.WriteInt32(static_cast<int32_t>(m.ids.size()));
        for (uint32_t id : m.ids)
            a.WriteInt32(id);
    }
    if (v >= kSkinTextureGone)
    {
        a.WriteInt32(static_cast<int32_t>(s.boneOffsets.size() * 4));
        a.Write(s.boneOffsets.data(), static_cast<uint32_t>(s.boneOffsets.size() * 4));
    }
    if (v >= kUserValue)
        a.WriteInt32(s.userValue);
    if (v >= kBonePalettes)
    {
        a.WriteInt16(static_cast<uint16_t>(s.palettes.size() / 64));
        a.Write(s.palettes.data(), static_cast<uint32_t>(s.palettes.size() / 64 * 128));
    }
    if (v >= kAttachBone)
        a.WriteInt32(s.attachBone);
    if (v >= kLightMapData)
    {
        WriteText(a, s.lightMapRGB);
        if (v >= SLightMapData::kVersionASXName)
            WriteText(a, s.lightMapASX);
        a.WriteInt32(static_cast<int32_t>(s.lightMapInstances.size()));
        for (const SLightMapData::SInstanceData& i : s.lightMapInstances)
        {
            a.WriteVector4(i.m_vTransform);
            a.WriteVector4(i.m_vAdd);
            a.WriteVector4(i.m_vMul);
        }
    }
    else if (v >= kOldLightMap)
    {
        a.WriteVector4(s.oldLightMapMul);
        a.WriteVector4(s.oldLightMapAdd);
        WriteText(a, s.lightMapRGB);
    }
    if (v >= kBoxCentre)
    {
        a.WriteVector3(s.boxCentre);
        a.WriteVector3(s.boxSize);
    }
    if (v >= kBoxMinMax)
    {
        a.WriteVector3(s.boxMin);
        a.WriteVector3(s.boxMax);
    }
    if (v >= kFadeDistance)
        a.WriteFloat(s.fadeDistance);
    if (v >= kFadeMinOpacity)
        a.WriteFloat(s.fadeMinOpacity);
    if (v >= kOcclusionMesh)
    {
        a.WriteInt32(static_cast<int32_t>(s.occlusion.indices.size() / 3));
        a.WriteInt32(static_cast<int32_t>(s.occlusion.positions.size()));
        a.Write(s.occlusion.positions.data(), static_cast<uint32_t>(s.occlusion.positions.size() * 12));
        a.Write(s.occlusion.indices.data(), static_cast<uint32_t>(s.occlusion.indices.size() / 3 * 6));
        if (v >= SOcclusionMesh::kVersionFlags)
        {
            a.WriteBool(s.occlusion.occluder);
            a.WriteBool(s.occlusion.occludee);
        }
    }
    if (v >= kMeshFadeFlag)
        a.WriteBool(s.fades);
}

// A loading archive over the bytes of `written`, at its version.
inline void ReopenForLoad(C2Archive& written, C2Archive& out)
{
    const std::vector<uint8_t> bytes = ArchiveBytes(written);
    out.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    out.RewindForLoad();
    out.SetVersion(written.GetVersion());
}

inline void RewindAt(C2Archive& archive, uint32_t version)
{
    archive.RewindForLoad();
    archive.SetVersion(version);
}

// Positions of a vertex type as stored bytes: each vertex's first twelve bytes set, the rest zero.
inline std::vector<uint8_t> VertexBytes(const std::vector<D3DXVECTOR3>& positions, uint32_t stride)
{
    std::vector<uint8_t> bytes(positions.size() * stride, 0);
    for (size_t i = 0; i < positions.size() && stride >= 12; ++i)
        std::memcpy(bytes.data() + i * stride, &positions[i], 12);
    return bytes;
}

template <class T> std::vector<uint8_t> Bytes(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

} // namespace MeshRecordTest
