// The mesh record of model and level files, in both directions.
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MeshBuffers.h"
#include "render/models/mesh/MeshRecordError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Written for versions 7 to 272 and read back into a throwaway variable, so the mesh itself keeps
// nothing of it; the slot has to stay or every later field of those versions shifts by four bytes.
constexpr int32_t kMeshStoredAlphaValue = 70;
constexpr uint32_t kMeshPaletteBytes = C2Mesh::kPaletteEntries * 2;
constexpr uint32_t kMeshDdsFileFormat = 4;
// Index data is read and checked in pieces of this many bytes (a multiple of both index sizes).
constexpr uint64_t kMeshIndexPieceBytes = 16 * 1024;
// A streamed archive's pieces are larger: each costs a system call, and a piece this size still lies in the
// cache when it is checked.
constexpr uint64_t kMeshStreamIndexPieceBytes = 256 * 1024;
// The fewest bytes of a stored LOD (three counts) and of a mesh material (an empty narrow name and a count).
constexpr uint64_t kMeshLODMinimumBytes = 12;
constexpr uint64_t kMeshMaterialMinimumBytes = 5 + 4;

// The stride of a vertex of the mesh type as the version stored it; 0 for none
// (no type, or a type without an older form before the packed layouts).
uint32_t MeshStoredStride(int32_t type, uint32_t version)
{
    // The stride comes from the layout's own vertexType rather than from the mesh type directly. A
    // result of 0 makes both directions treat the vertex block as zero bytes long, while the
    // vertex count is still in the record.
    const S2VertexLayout* layout = GetVertexLayout(type);
    if (!layout)
        return 0;
    uint32_t stride = 0;
    uint32_t older = 0;
    GetVertexTypeDesc(layout->vertexType, nullptr, nullptr, &stride, &older);
    return version < MeshVersion::kPackedVertices ? older : stride;
}

// count elements of `to` bytes each, from elements of `from` bytes (the buffer's
// bytes when it can be read, else the CPU copy, else zeros), cut or padded with zeros.
std::vector<uint8_t> MeshBytesForStore(CGFXBuffer* buffer, const uint8_t* copy, uint32_t from, uint64_t count,
                                       uint32_t to)
{
    // Sized and zeroed up front, so every early return below still yields count * to bytes and the
    // record keeps the length its counts promise.
    std::vector<uint8_t> out(static_cast<size_t>(count * to), 0);
    if (count == 0 || to == 0 || from == 0)
        return out;
    // Declared outside the branch because copy may point into it until the loop at the end has
    // run.
    std::vector<uint8_t> held;
    const uint64_t heldBytes = count * from;
    // A buffer too small for the count is passed over. When the read fails, copy still points at
    // the CPU bytes, which then serve as the source.
    if (buffer && buffer->GetDesc().ByteWidth >= heldBytes)
    {
        held.resize(static_cast<size_t>(heldBytes));
        if (ReadMeshBufferBytes(buffer, held.data(), static_cast<uint32_t>(heldBytes)))
            copy = held.data();
    }
    if (!copy)
        return out;
    // With from 32 and to 24 each element loses its last 8 bytes; with from 24 and to 32 the last
    // 8 stay zero. Equal sizes, as for indices, copy unchanged.
    const uint32_t each = std::min(from, to);
    for (uint64_t i = 0; i < count; ++i)
        std::memcpy(out.data() + i * to, copy + i * from, each);
    return out;
}
} // namespace

// Storing has no failure result. Loading fills the mesh field by field and may stop anywhere, so a
// half-read mesh is emptied here, in one place; Load and its helpers can simply return false
// without undoing their work.
bool C2Mesh::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    if (Load(archive))
        return true;
    Clear();
    m_OcclusionMesh.Release();
    return false;
}

// Fields carry no tags or lengths of their own, so the order and version tests here have to match
// those in Load one for one. A field added on one side only makes the other read everything after
// it from the wrong offset.
void C2Mesh::Store(C2Archive& archive)
{
    using namespace MeshVersion;
    const uint32_t v = archive.GetVersion();
    archive.WriteString(m_sName);
    archive.WriteInt32(m_nVertexType);
    if (v < kLeadingValueGone)
        archive.WriteInt32(0);
    if (v >= kAlphaValueFrom && v < kAlphaValueGone)
        archive.WriteInt32(kMeshStoredAlphaValue);
    if (v >= kLocalMatrix)
        archive.WriteMatrix(m_mLocal);
    // Volumes are not stored again from 549 on: the flag is written false there.
    if (v >= kStencilShadows)
        archive.WriteBool(v < kStencilShadowsDropped && m_bCastsStencilShadow);
    // The count covers every entry, and each entry is dereferenced in the loop, so neither the LOD
    // array nor the material array may hold null when the mesh is stored.
    archive.WriteInt32(m_aLODs.GetCount());
    const uint32_t stride = MeshStoredStride(m_nVertexType, v);
    for (C2MeshLOD* lod : m_aLODs)
        StoreLOD(archive, *lod, stride);
    archive.WriteInt32(m_nBoneCount);
    if (v < kSkinTextureGone && m_nBoneCount != 0)
    {
        // With no texture, no device or a failed save the image is empty and a size of 0 is
        // written. The loader accepts that as a mesh without a skin texture, so the record stays
        // readable.
        std::vector<uint8_t> image;
        CDevice* device = GetDevice();
        if (!m_pLegacySkinTexture || !device ||
            device->SaveTextureToMemory(m_pLegacySkinTexture, kMeshDdsFileFormat, image) < 0)
            image.clear();
        archive.WriteInt32(static_cast<uint32_t>(image.size()));
        archive.Write(image.data(), static_cast<uint32_t>(image.size()));
    }
    archive.WriteInt32(m_aMaterials.GetCount());
    for (C2MeshMaterial* material : m_aMaterials)
        material->Serialize(archive);
    if (v >= kSkinTextureGone)
    {
        // The size is in bytes, not bones or floats: two bones give 2 * 48 = 96.
        archive.WriteInt32(m_nBoneOffsetsSize);
        archive.Write(m_pBoneOffsets, m_nBoneOffsetsSize);
    }
    if (v >= kUserValue)
        archive.WriteInt32(m_nUserValue);
    if (v >= kBonePalettes)
    {
        archive.WriteInt16(m_nBonePaletteCount);
        archive.Write(m_pBonePalettes, m_nBonePaletteCount * kMeshPaletteBytes);
    }
    if (v >= kAttachBone)
        archive.WriteInt32(m_nAttachBone);
    if (v >= kLightMapData)
    {
        m_LightMap.Serialize(archive);
    }
    else if (v >= kOldLightMap)
    {
        // This older form has room for one multiply vector, one add vector and the RGB name. Zeros
        // go into the vectors, so the instances held in m_LightMap are not carried into these
        // versions.
        archive.WriteVector4(D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
        archive.WriteVector4(D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
        archive.WriteString(m_LightMap.m_sRGBName);
    }
    if (v >= kBoxCentre)
    {
        archive.WriteVector3(m_vBoxCenter);
        archive.WriteVector3(m_vBoxSize);
    }
    if (v >= kBoxMinMax)
    {
        archive.WriteVector3(m_vBoxMin);
        archive.WriteVector3(m_vBoxMax);
    }
    if (v >= kFadeDistance)
        archive.WriteFloat(m_fFadeDistance);
    if (v >= kFadeMinOpacity)
        archive.WriteFloat(m_fFadeMinOpacity);
    if (v >= kOcclusionMesh)
        m_OcclusionMesh.Serialize(archive);
    // Older versions carry the flag in the materials, which the group has written already.
    if (v >= kMeshFadeFlag)
        archive.WriteBool(m_bFades);
}

void C2Mesh::StoreLOD(C2Archive& archive, C2MeshLOD& lod, uint32_t stride)
{
    using namespace MeshVersion;
    const uint32_t v = archive.GetVersion();
    // A LOD read without vertex bytes (types that had no layout before 539) holds no vertices to
    // store: it stores empty rather than as a vertex count's worth of made-up bytes.
    if (lod.m_nVertexCount > 0 && !lod.m_pVertexData && !lod.m_pVertexBuffer)
    {
        archive.WriteInt32(0);
        archive.WriteInt32(0);
        archive.WriteInt32(0);
        // The loader expects a volume for each LOD once the mesh flag is set, even for a LOD
        // without vertices, so an empty one fills the place.
        if (m_bCastsStencilShadow && v >= kStencilShadows && v < kStencilShadowsDropped)
            SStencilShadowVolume().Serialize(archive);
        if (v >= kDeformTargets)
            archive.WriteInt32(0);
        return;
    }
    archive.WriteInt32(lod.m_nVertexCount);
    archive.WriteInt32(lod.m_nTriangleCount);
    archive.WriteInt32(lod.m_nSubsetCount);
    // The ranges go out raw at 20 bytes each, the size LoadLOD uses for its bounds check and its
    // read.
    if (lod.m_nSubsetCount > 0)
        archive.Write(lod.m_pSubsets, lod.m_nSubsetCount * 20u);
    // Vertices are recut from the stride held in memory to the stride of the target version. A
    // stride of 0 writes no vertex bytes, and a load of that version computes the same 0 and skips
    // none.
    const std::vector<uint8_t> vertices =
        MeshBytesForStore(lod.m_pVertexBuffer, lod.m_pVertexData, lod.m_nVertexDataStride, lod.m_nVertexCount, stride);
    archive.Write(vertices.data(), static_cast<uint32_t>(vertices.size()));
    // The index size is not in the record. LoadLOD asks the new LOD for it after filling in the
    // counts, and both sides have to arrive at the same size.
    const uint32_t indexSize = lod.GetIndexSize();
    const std::vector<uint8_t> indices = MeshBytesForStore(lod.m_pIndexBuffer, lod.m_pIndexData, indexSize,
                                                           uint64_t{lod.m_nTriangleCount} * 3, indexSize);
    archive.Write(indices.data(), static_cast<uint32_t>(indices.size()));
    if (m_bCastsStencilShadow && v >= kStencilShadows && v < kStencilShadowsDropped)
    {
        SStencilShadowVolume empty;
        (lod.m_pStencilShadowVolume ? *lod.m_pStencilShadowVolume : empty).Serialize(archive);
    }
    if (v >= kDeformTargets)
    {
        // The rest positions follow the count only when there are targets. If the LOD has targets
        // but no base, an empty base is written, since the loader reads one before the first
        // target whenever the count is above 0.
        archive.WriteInt32(lod.m_aDeformTargets.GetCount());
        if (!lod.m_aDeformTargets.IsEmpty())
        {
            C2LODDeformTarget empty;
            (lod.m_pBaseTarget ? *lod.m_pBaseTarget : empty).Serialize(archive);
            for (C2LODDeformTarget* target : lod.m_aDeformTargets)
                target->Serialize(archive);
        }
    }
}

bool C2Mesh::Load(C2Archive& archive)
{
    using namespace MeshVersion;
    const uint32_t v = archive.GetVersion();
    // Load may be called on a mesh already in use. Clearing first also means that fields an older
    // version lacks keep whatever Clear leaves in them.
    Clear();
    int32_t ignored = 0;
    archive.SerializeString(m_sName);
    archive.ReadInt32(m_nVertexType);
    if (v < kLeadingValueGone)
        archive.ReadInt32(ignored);
    if (v >= kAlphaValueFrom && v < kAlphaValueGone)
        archive.ReadInt32(ignored);
    if (v >= kLocalMatrix)
        archive.ReadMatrix(m_mLocal);
    if (v >= kStencilShadows)
        archive.ReadBool(m_bCastsStencilShadow);
    int32_t lodCount = 0;
    archive.ReadInt32(lodCount);
    // The reads above are not checked one by one; this single test comes before the LOD count and
    // the vertex type are relied on.
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh", "truncated");
    if (m_nVertexType < 0 || m_nVertexType > kNoVertexType)
        return FailMeshRecord(archive, "mesh", "vertex type outside 0-23");
    // Bounds the count before anything is allocated: 100 LODs need at least 1200 remaining bytes,
    // so a damaged count cannot start a huge loop.
    if (!archive.CanRead(lodCount, kMeshLODMinimumBytes))
        return FailMeshRecord(archive, "mesh", "LOD count exceeds the bytes that remain");
    for (int32_t i = 0; i < lodCount; ++i)
    {
        auto* lod = new C2MeshLOD();
        // The LOD joins the mesh before it is read, so a failed read leaves it owned by the mesh
        // and within reach of the cleanup in Serialize.
        m_aLODs.Add(lod);
        if (!LoadLOD(archive, *lod))
            return false;
    }
    archive.ReadInt32(m_nBoneCount);
    if (v < kSkinTextureGone && m_nBoneCount != 0)
    {
        int32_t size = 0;
        archive.ReadInt32(size);
        if (archive.HasOverrun() || !archive.CanRead(size, 1))
            return FailMeshRecord(archive, "mesh", "skin texture size exceeds the bytes that remain");
        std::vector<uint8_t> image(static_cast<size_t>(size));
        archive.Read(image.data(), static_cast<uint32_t>(size));
        // The old skin texture is kept, not drawn; an image the device cannot read leaves none.
        CDevice* device = GetDevice();
        if (device && size > 0 &&
            device->CreateTextureFromMemory(image.data(), static_cast<uint32_t>(size), &m_pLegacySkinTexture, true,
                                            false) < 0)
        {
            // A negative result may still have left something in the pointer, so it is deleted and
            // reset rather than kept.
            delete m_pLegacySkinTexture;
            m_pLegacySkinTexture = nullptr;
        }
    }
    // Has to come after the LODs: splitting an older material asks for the subset count.
    if (!LoadMaterials(archive))
        return false;
    if (v >= kSkinTextureGone)
    {
        int32_t size = 0;
        archive.ReadInt32(size);
        if (archive.HasOverrun() || !archive.CanRead(size, 1))
            return FailMeshRecord(archive, "mesh", "bone offsets exceed the bytes that remain");
        // 96 bytes pass as two matrices, 100 bytes fail. This also keeps the division by 4 below
        // exact, so the float array holds precisely the bytes read.
        if (size % static_cast<int32_t>(kBoneOffsetBytes) != 0)
            return FailMeshRecord(archive, "mesh", "bone offsets are no whole number of matrices");
        if (size > 0)
        {
            m_pBoneOffsets = new float[static_cast<size_t>(size) / 4];
            m_nBoneOffsetsSize = static_cast<uint32_t>(size);
            archive.Read(m_pBoneOffsets, m_nBoneOffsetsSize);
        }
    }
    if (v >= kUserValue)
        archive.ReadInt32(m_nUserValue);
    if (v >= kBonePalettes)
    {
        uint16_t count = 0;
        archive.ReadInt16(count);
        if (archive.HasOverrun() || !archive.CanRead(count, kMeshPaletteBytes))
            return FailMeshRecord(archive, "mesh", "palettes exceed the bytes that remain");
        // The draws take palette i for subset i of LOD 0.
        if (count > 0 && count < static_cast<uint32_t>(GetSubsetCount()))
            return FailMeshRecord(archive, "mesh", "fewer bone palettes than subsets");
        m_nBonePaletteCount = count;
        if (count > 0)
        {
            m_pBonePalettes = new uint16_t[size_t{count} * kPaletteEntries];
            archive.Read(m_pBonePalettes, count * kMeshPaletteBytes);
        }
    }
    else
    {
        // Files before 463 carry no palettes, so they are built here, after the LODs and the bone
        // count are in place.
        BuildDefaultBonePalettes();
    }
    if (v >= kAttachBone)
        archive.ReadInt32(m_nAttachBone);
    if (v >= kLightMapData)
    {
        if (!m_LightMap.Serialize(archive))
            return false;
        if (m_LightMap.m_sRGBName.GetLength() > 0)
        {
            if (v < kLightMapFullPaths)
            {
                C2String folder;
                // The full paths are copied first because SplitPath writes the file name into the
                // same member that held the path.
                C2String rgb = m_LightMap.m_sRGBName;
                C2String asx = m_LightMap.m_sASXName;
                SplitPath(rgb, folder, m_LightMap.m_sRGBName);
                SplitPath(asx, folder, m_LightMap.m_sASXName);
            }
            LoadLightMapTextures();
        }
    }
    else if (v >= kOldLightMap)
    {
        // One instance is added even when the name is empty; only the texture load depends on the
        // name.
        SLightMapData::SInstanceData instance;
        archive.ReadVector4(instance.m_vMul);
        archive.ReadVector4(instance.m_vAdd);
        archive.SerializeString(m_LightMap.m_sRGBName);
        m_LightMap.m_aInstances.Add(instance);
        if (m_LightMap.m_sRGBName.GetLength() > 0)
            LoadLightMapTextures();
    }
    if (v >= kBoxCentre)
    {
        archive.ReadVector3(m_vBoxCenter);
        archive.ReadVector3(m_vBoxSize);
    }
    if (v >= kBoxMinMax)
    {
        archive.ReadVector3(m_vBoxMin);
        archive.ReadVector3(m_vBoxMax);
    }
    else
    {
        // Older records have only centre and size, so the corners are derived: a centre of 10 and
        // a size of 4 on one axis give 8 and 12.
        m_vBoxMin = m_vBoxCenter - m_vBoxSize * 0.5f;
        m_vBoxMax = m_vBoxCenter + m_vBoxSize * 0.5f;
    }
    if (v >= kFadeDistance)
        archive.ReadFloat(m_fFadeDistance);
    if (v >= kFadeMinOpacity)
        archive.ReadFloat(m_fFadeMinOpacity);
    if (v >= kOcclusionMesh)
    {
        // The overrun test comes first so that the occlusion mesh is not read from a record that
        // has already run out.
        if (archive.HasOverrun() || !m_OcclusionMesh.Serialize(archive))
            return FailMeshRecord(archive, "mesh", "truncated before the occlusion mesh");
        // The switch is on the shared manager, not on this mesh: one loaded occluder with buffers
        // turns occlusion culling on, and nothing in this loader turns it off again.
        if (m_OcclusionMesh.m_bOccluder && m_OcclusionMesh.HasBuffers())
            C2OcclusionCullingManager::GetInstance()->SetEnabled(true);
    }
    // The derived flag looks at LOD 0 and its materials, so it can only be worked out once both
    // have been loaded.
    if (v >= kMeshFadeFlag)
        archive.ReadBool(m_bFades);
    else
        m_bFades = DeriveFadeFlagFromMaterials();
    // Catches a record cut anywhere since the last test, such as within the box or the fade
    // values. Answering false makes Serialize discard everything read so far.
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh", "truncated");
    return true;
}

bool C2Mesh::LoadLOD(C2Archive& archive, C2MeshLOD& lod)
{
    using namespace MeshVersion;
    const uint32_t v = archive.GetVersion();
    uint32_t vertices = 0;
    uint32_t triangles = 0;
    uint32_t subsets = 0;
    archive.ReadInt32(vertices);
    archive.ReadInt32(triangles);
    archive.ReadInt32(subsets);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh LOD", "truncated");
    // Checked before the array is allocated, so the subset count cannot ask for more memory than
    // the record could fill.
    if (!archive.CanRead(subsets, 20))
        return FailMeshRecord(archive, "mesh LOD", "subset count exceeds the bytes that remain");
    lod.m_nVertexCount = vertices;
    lod.m_nTriangleCount = triangles;
    lod.m_nSubsetCount = subsets;
    if (subsets > 0)
    {
        lod.m_pSubsets = new S2SubsetRange[subsets];
        archive.Read(lod.m_pSubsets, subsets * 20u);
    }
    uint32_t stride = MeshStoredStride(m_nVertexType, v);
    // The products are taken in 64 bits: 200 million vertices of 32 bytes are 6.4 billion bytes,
    // which would wrap in 32 bits and slip past the comparison with the remaining bytes. That
    // comparison also bounds both allocations below.
    const uint64_t vertexBytes = uint64_t{vertices} * stride;
    const uint32_t indexSize = lod.GetIndexSize();
    const uint64_t indexCount = uint64_t{triangles} * 3;
    const uint64_t indexBytes = indexCount * indexSize;
    if (vertexBytes + indexBytes > archive.GetRemaining())
        return FailMeshRecord(archive, "mesh LOD", "vertex and index data exceed the bytes that remain");
    if (vertexBytes > 0)
    {
        // With a stride of 0 this is skipped and the LOD keeps its vertex count without any bytes,
        // the state StoreLOD turns into an empty LOD.
        lod.m_pVertexData = new uint8_t[vertexBytes];
        lod.m_nVertexDataStride = stride;
        archive.Read(lod.m_pVertexData, static_cast<uint32_t>(vertexBytes));
    }
    // The draws read these indices straight from the buffers: each piece is checked while it is still in the cache.
    bool indicesFit = true;
    if (indexBytes > 0)
    {
        lod.m_pIndexData = new uint8_t[indexBytes];
        // 40000 bytes held in memory go in pieces of 16384, 16384 and 7232. Each piece is a whole
        // number of indices for either index size.
        for (uint64_t done = 0; done < indexBytes;)
        {
            uint64_t piece = std::min<uint64_t>(indexBytes - done, kMeshIndexPieceBytes);
            // ReadInPlace gives a pointer when the archive can expose its bytes, and then copy and
            // check happen in one pass. The call stands to the left of && so that a bad piece does
            // not stop later pieces from being copied.
            if (const uint8_t* source = archive.ReadInPlace(static_cast<uint32_t>(piece)))
                indicesFit = MeshCopyIndicesBelow(lod.m_pIndexData + done, source, piece / indexSize, indexSize,
                                                  vertices) && indicesFit;
            else
            {
                // Without a direct pointer the piece is measured again at the larger stream size,
                // read into the array and checked there. done advances by whichever size was used.
                piece = std::min<uint64_t>(indexBytes - done, kMeshStreamIndexPieceBytes);
                archive.Read(lod.m_pIndexData + done, static_cast<uint32_t>(piece));
                indicesFit =
                    MeshIndicesBelow(lod.m_pIndexData + done, piece / indexSize, indexSize, vertices) && indicesFit;
            }
            done += piece;
        }
    }
    // Runs before any buffer is created, so a range or index outside the LOD never reaches the
    // device.
    if (!SubsetRangesFit(lod.m_pSubsets, subsets, triangles, vertices))
        return FailMeshRecord(archive, "mesh LOD", "a subset lies outside the LOD");
    if (!indicesFit)
        return FailMeshRecord(archive, "mesh LOD", "an index lies at or past the vertex count");
    if (m_bCastsStencilShadow && v >= kStencilShadows)
    {
        // No upper version test is needed here, because Store writes the flag as false from 549 on
        // and no volume is then expected.
        lod.m_pStencilShadowVolume = new SStencilShadowVolume();
        if (!lod.m_pStencilShadowVolume->Serialize(archive))
            return false;
    }
    if (v >= kDeformTargets)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        if (archive.HasOverrun())
            return FailMeshRecord(archive, "mesh LOD", "truncated");
        // Each target takes at least 8 bytes, so the count is bounded before the targets are
        // allocated.
        if (!archive.CanRead(count, 8))
            return FailMeshRecord(archive, "mesh LOD", "target count exceeds the bytes that remain");
        if (count > 0)
        {
            lod.m_pBaseTarget = new C2LODDeformTarget();
            if (!lod.m_pBaseTarget->Serialize(archive))
                return false;
            // Base and targets are used to set vertex positions, so a range past the vertex count
            // has to be refused here rather than met when weights are applied.
            if (!lod.m_pBaseTarget->FitsIn(vertices))
                return FailMeshRecord(archive, "deform target", "the rest positions lie outside the vertex count");
            for (int32_t i = 0; i < count; ++i)
            {
                auto* target = new C2LODDeformTarget();
                // Added before it is read, so a failed target still belongs to the LOD.
                lod.m_aDeformTargets.Add(target);
                if (!target->Serialize(archive))
                    return false;
                if (!target->FitsIn(vertices))
                    return FailMeshRecord(archive, "deform target", "the range lies outside the vertex count");
            }
        }
    }
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh LOD", "truncated");
    // Full-float vertices of 461 to 538 become the packed layout of today; older data is kept as read.
    if (lod.m_pVertexData && v >= kFullFloatConverted && v < kPackedVertices)
    {
        // Has to run before the buffers are made: it changes the vertex bytes, and the new stride
        // set below decides the size of the vertex buffer.
        if (!ConvertVertexData(m_nVertexType, v, lod.m_pVertexData, vertices))
            return FailMeshRecord(archive, "mesh LOD", "vertex data cannot be converted");
        stride = MeshStoredStride(m_nVertexType, C2Archive::CurrentVersion);
        lod.m_nVertexDataStride = stride;
    }
    // A LOD keeps both buffers or neither: the draws skip one without both.
    if (lod.m_pVertexData && lod.m_pIndexData)
    {
        // The index buffer comes first; if it fails no vertex buffer is tried, and if the vertex
        // buffer fails the index buffer is given back. Neither case fails the load: the CPU copies
        // stay and the LOD is merely not drawn.
        lod.m_pIndexBuffer =
            CreateMeshIndexBuffer(lod.m_pIndexData, static_cast<uint32_t>(indexBytes), indexSize == 4);
        if (lod.m_pIndexBuffer)
        {
            lod.m_pVertexBuffer =
                CreateMeshVertexBuffer(lod.m_pVertexData, vertices * lod.m_nVertexDataStride, lod.m_nVertexDataStride);
            if (!lod.m_pVertexBuffer)
                ReleaseMeshBuffer(lod.m_pIndexBuffer);
        }
    }
    return true;
}

bool C2Mesh::LoadMaterials(C2Archive& archive)
{
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh", "truncated before the materials");
    if (!archive.CanRead(count, kMeshMaterialMinimumBytes))
        return FailMeshRecord(archive, "mesh", "material count exceeds the bytes that remain");
    // A mesh without a group has no map. Its materials can still hold ids, but the split below
    // then stores null for each variant.
    C2MeshSubsetMaterialMap* map = m_pMeshGroup ? &m_pMeshGroup->m_SubsetMaterials : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* material = new C2MeshMaterial(map);
        m_aMaterials.Add(material);
        if (!material->Serialize(archive))
            return false;
    }
    if (archive.GetVersion() >= MeshVersion::kOwnMaterials)
        return true;
    // Older meshes held one material listing one id per subset: each subset gets its own.
    const C2MeshMaterial* first = m_aMaterials.IsEmpty() ? nullptr : m_aMaterials[0];
    // For example, ids 12, 15, 12 and four subsets give four materials: three with one variant
    // each (12, 15, 12) and a fourth with none. Only the first stored material is consulted.
    A2Array<C2MeshMaterial*> split;
    for (int32_t i = 0; i < GetSubsetCount(); ++i)
    {
        auto* material = new C2MeshMaterial(map);
        split.Add(material);
        if (first && i < first->GetVariantCount())
        {
            const uint32_t id = first->GetVariantID(i);
            // Id and pointer are added together, so the two arrays stay parallel even when the
            // pointer is null.
            material->m_aIDs.Add(id);
            material->m_apVariants.Add(map ? map->Find(id) : nullptr);
        }
    }
    // first points into this array, so the old materials may be deleted only after the loop has
    // copied their ids.
    m_aMaterials.DeleteAll();
    m_aMaterials = split;
    return true;
}

// One subset is enough: the mesh fades as a whole if any subset of LOD 0 that has faces uses a
// material whose first variant fades. Later variants and lower LODs are not looked at.
bool C2Mesh::DeriveFadeFlagFromMaterials() const
{
    const C2MeshLOD* lod = GetLOD(0);
    if (!lod)
        return false;
    for (uint32_t i = 0; i < lod->m_nSubsetCount; ++i)
    {
        // A subset without faces draws nothing, so its material must not make the whole mesh fade.
        if (lod->m_pSubsets[i].FaceCount == 0)
            continue;
        const C2MeshMaterial* material = GetMaterial(static_cast<int32_t>(i));
        // Ids and variant pointers are separate arrays and a pointer can be null, so both counts
        // and the pointer are tested before the flag is read.
        if (material && material->GetVariantCount() > 0 && material->m_apVariants.GetCount() > 0 &&
            material->GetVariant(0) && material->GetVariant(0)->m_bFades)
            return true;
    }
    return false;
}
