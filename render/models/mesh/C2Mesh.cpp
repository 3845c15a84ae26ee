/*
 * Keeps the data of one mesh, from detail levels and materials to bone palettes and light map
 * textures, frees it, and prepares parts of it for drawing. Clear empties the object, and the
 * destructor builds on it. Subset counts and the bounding box come from LOD 0 alone, while deform
 * targets go to all LODs. The transform texture is made from the light map instances, so it has to
 * be built after they are filled or changed. UpdateFading turns camera and instance positions into
 * faders and two flags for the whole mesh.
 */
#include "render/models/mesh/C2Mesh.h"

#include "app/core/S2CameraParams.h"
#include "foundation/Geometry.h"
#include "foundation/TransformMath.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/environment/LevelDataPath.h"
#include "render/models/C2MeshRenderManager.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kMeshLightMapWidthStep = 16;
} // namespace

C2Mesh::C2Mesh(C2MeshGroup* group) : m_pMeshGroup(group) {}

// Clear leaves the occlusion mesh and the faders alone, so they are released here. Faders are
// looked up by the mesh's address; one left behind could be taken up by a later mesh at the same
// address.
C2Mesh::~C2Mesh()
{
    Clear();
    m_OcclusionMesh.Release();
    m_LightMap.Clear();
    C2MeshFaderManager::EraseMesh(this);
}

// Can run more than once, as each deleted pointer is set to null. The RGB and ASX light maps are
// only dropped, while the transform texture and the legacy skin texture are deleted. The group
// pointer, the boxes and the fade settings keep their values.
void C2Mesh::Clear()
{
    delete[] m_pBonePalettes;
    m_pBonePalettes = nullptr;
    m_nBonePaletteCount = 0;
    delete[] m_pBoneOffsets;
    m_pBoneOffsets = nullptr;
    m_nBoneOffsetsSize = 0;
    DeleteLODs();
    m_aMaterials.DeleteAll();
    m_nBoneCount = 0;
    delete m_pLegacySkinTexture;
    m_pLegacySkinTexture = nullptr;
    m_nVertexType = kNoVertexType;
    m_nAttachBone = -1;
    m_LightMap.Clear();
    m_pLightMapRGB = nullptr;
    m_pLightMapASX = nullptr;
    delete m_pLightMapTransformTexture;
    m_pLightMapTransformTexture = nullptr;
    m_nLightMapTransformWidth = 0;
    m_bCastsStencilShadow = false;
    m_bEffectMesh = false;
    m_bAllFaded = false;
    m_bAllOpaque = true;
}

C2MeshLOD* C2Mesh::GetLOD(int32_t index) const
{
    return index >= 0 && index < m_aLODs.GetCount() ? m_aLODs[index] : nullptr;
}

// Leaves out unchanged when there is no such bone, so callers put a default there first. The limit
// is the number of whole matrices in the byte size.
void C2Mesh::GetBoneOffset(int32_t bone, D3DXMATRIX& out) const
{
    if (!m_pBoneOffsets || bone < 0 || static_cast<uint64_t>(bone) >= m_nBoneOffsetsSize / kBoneOffsetBytes)
        return;
    GetMatrixFromArray(m_pBoneOffsets, static_cast<uint32_t>(bone), &out);
}

void C2Mesh::GetSkinInfo(int32_t& boneCount, CGFXTexture2D*& legacyTexture) const
{
    boneCount = static_cast<int32_t>(m_nBoneCount);
    legacyTexture = m_pLegacySkinTexture;
}

// Takes ownership of the texture and deletes the old one. Passing the current pointer again must
// not delete it, or the mesh would keep a dangling pointer.
void C2Mesh::SetSkinInfo(int32_t boneCount, CGFXTexture2D* legacyTexture)
{
    m_nBoneCount = static_cast<uint32_t>(boneCount);
    if (legacyTexture != m_pLegacySkinTexture)
        delete m_pLegacySkinTexture;
    m_pLegacySkinTexture = legacyTexture;
}

int32_t C2Mesh::GetSubsetCount() const
{
    return m_aLODs.IsEmpty() ? 0 : static_cast<int32_t>(m_aLODs[0]->m_nSubsetCount);
}

// Subsets and materials are counted apart, so the index is checked against both; a subset beyond
// the material list gives null.
C2MeshMaterial* C2Mesh::GetMaterial(int32_t index) const
{
    if (m_aLODs.IsEmpty() || index < 0 || index >= GetSubsetCount() || index >= m_aMaterials.GetCount())
        return nullptr;
    return m_aMaterials[index];
}

// Only the last LOD can be removed, so the indices of the others never shift; a different index is
// ignored.
void C2Mesh::RemoveLODAt(int32_t index)
{
    if (index >= 0 && index == m_aLODs.GetCount() - 1)
        m_aLODs.RemoveAt(index);
}

void C2Mesh::DeleteLODs()
{
    m_aLODs.DeleteAll();
}

// Reads the position from the first 12 bytes of each LOD 0 vertex. Without LODs the outputs stay
// as they were; without usable vertex data the result is the fallback centre and size 0. Extremes
// of (-1, 0, 0) and (3, 2, 4) give centre (1, 1, 2) and size (4, 2, 4).
void C2Mesh::ComputeBoundingBox(D3DXVECTOR3& centre, D3DXVECTOR3& size, const D3DXVECTOR3& fallback) const
{
    if (m_aLODs.IsEmpty())
        return;
    const C2MeshLOD* lod = m_aLODs[0];
    if (!lod->m_pVertexData || lod->m_nVertexCount == 0 || lod->m_nVertexDataStride < 12)
    {
        centre = fallback;
        size = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return;
    }
    D3DXVECTOR3 lowest;
    std::memcpy(&lowest, lod->m_pVertexData, 12);
    // Starting from the first vertex and not from zero keeps the origin out of the box of a mesh
    // that lies away from it.
    D3DXVECTOR3 highest = lowest;
    for (uint32_t i = 1; i < lod->m_nVertexCount; ++i)
    {
        D3DXVECTOR3 p;
        std::memcpy(&p, lod->m_pVertexData + static_cast<size_t>(i) * lod->m_nVertexDataStride, 12);
        lowest = D3DXVECTOR3(std::min(lowest.x, p.x), std::min(lowest.y, p.y), std::min(lowest.z, p.z));
        highest = D3DXVECTOR3(std::max(highest.x, p.x), std::max(highest.y, p.y), std::max(highest.z, p.z));
    }
    centre = (lowest + highest) * 0.5f;
    size = highest - lowest;
}

// Null weights stand for an empty map. The stride is looked up by vertex type, so a type outside
// the table returns before the lookup.
void C2Mesh::ApplyDeformTargets(const A2Map<int, float>* weights)
{
    if (m_nVertexType < 0 || m_nVertexType >= kVertexInstanceTypeCount)
        return;
    uint32_t stride = 0;
    GetInstanceTypeDesc(m_nVertexType, nullptr, &stride);
    static const A2Map<int, float> s_noWeights;
    for (C2MeshLOD* lod : m_aLODs)
        lod->ApplyDeformTargets(weights ? *weights : s_noWeights, static_cast<int32_t>(stride));
}

// Gives each subset the same palette: the bone count, then bones 0, 1, 2 and so on in slot order.
// The count written may be larger than the slots that follow, so readers must hold it to
// kPaletteEntries - 1, as the stencil draw does. When the first test fails, existing palettes
// stay.
void C2Mesh::BuildDefaultBonePalettes()
{
    if (!IsSkinnedVertexType(m_nVertexType) || m_aLODs.IsEmpty() || m_nBoneCount == 0)
        return;
    delete[] m_pBonePalettes;
    m_pBonePalettes = nullptr;
    // The palette count is stored in 16 bits, so further subsets get no palette.
    const uint32_t count = std::min<uint32_t>(m_aLODs[0]->m_nSubsetCount, 0xFFFF);
    m_nBonePaletteCount = static_cast<uint16_t>(count);
    if (count == 0)
        return;
    m_pBonePalettes = new uint16_t[size_t{count} * kPaletteEntries];
    for (uint32_t p = 0; p < count; ++p)
    {
        uint16_t* palette = m_pBonePalettes + size_t{p} * kPaletteEntries;
        palette[0] = static_cast<uint16_t>(m_nBoneCount);
        for (int32_t slot = 1; slot < kPaletteEntries; ++slot)
            palette[slot] = static_cast<uint16_t>(slot - 1);
    }
}

// Low shader mode wins over alternativeForward, which matters only in the lit scene and after the
// tone curve. Stages without a case of their own use set 8.
int32_t C2Mesh::GetShaderSet(int32_t stage, bool alternativeForward)
{
    switch (stage)
    {
    case RENDER_STAGE_SHADOW:
    case RENDER_STAGE_STENCIL_SHADOW: return 7;
    case RENDER_STAGE_REFLECTION: return 6;
    case RENDER_STAGE_LIT_SCENE:
    case RENDER_STAGE_AFTER_TONE_CURVE:
        if (RenderShared().bLowShaderMode)
            return 11;
        return alternativeForward ? 10 : 9;
    case RENDER_STAGE_DEBUG: return 5;
    default: return 8;
    }
}

// Needs the names in m_LightMap to be filled. Both pointers are dropped first, so a second call
// cannot keep the texture of an earlier name.
void C2Mesh::LoadLightMapTextures()
{
    m_pLightMapRGB = nullptr;
    m_pLightMapASX = nullptr;
    // A texture that cannot be loaded stays null; an empty name opens nothing.
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    const C2String& folder = GetLevelDataBasePath();
    if (m_LightMap.m_sRGBName.GetLength() > 0)
        loader->LoadTexture2D(folder + m_LightMap.m_sRGBName, &m_pLightMapRGB, true);
    if (m_LightMap.m_sASXName.GetLength() > 0)
        loader->LoadTexture2D(folder + m_LightMap.m_sASXName, &m_pLightMapASX, true);
}

// Packs one four-float transform per light map instance into a square texture, row by row: at
// width 32, instance 299 is the texel in column 11 of row 9. Unused texels are 0. Half floats are
// tried first, then full floats. The width is stored even when no texture can be made, in which
// case the pointer is null.
void C2Mesh::BuildLightMapTransformTexture()
{
    delete m_pLightMapTransformTexture;
    m_pLightMapTransformTexture = nullptr;
    m_bLightMapTransform2D = true;
    const auto count = static_cast<uint32_t>(m_LightMap.m_aInstances.GetCount());
    uint32_t width = kMeshLightMapWidthStep;
    // 300 instances do not fit 16 x 16 = 256, so the side becomes 32. With no instances it stays
    // 16. The product is taken in 64 bits so that it cannot overflow.
    while (uint64_t{width} * width < count)
        width += kMeshLightMapWidthStep;
    m_nLightMapTransformWidth = static_cast<int32_t>(width);
    std::vector<float> full(size_t{width} * width * 4, 0.0f);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(&full[size_t{i} * 4], &m_LightMap.m_aInstances[static_cast<int32_t>(i)].m_vTransform, 16);
    std::vector<uint16_t> half(full.size());
    D3DXFloat32To16Array(half.data(), full.data(), static_cast<uint32_t>(full.size()));
    CDevice* device = GetDevice();
    if (!device)
        return;
    SGFXTextureDesc desc;
    desc.Width = width;
    desc.Height = width;
    desc.MipLevels = 1;
    desc.Format = platform::D3DFMT_A16B16G16R16F;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    SGFXSubresourceData data;
    data.pData = half.data();
    // Four halves take 8 bytes per texel; the four floats of the second attempt take 16.
    data.RowPitch = width * 8;
    if (device->CreateTexture2D(&desc, &data, &m_pLightMapTransformTexture) >= 0 && m_pLightMapTransformTexture)
        return;
    m_pLightMapTransformTexture = nullptr;
    desc.Format = platform::D3DFMT_A32B32G32R32F;
    data.pData = full.data();
    data.RowPitch = width * 16;
    if (device->CreateTexture2D(&desc, &data, &m_pLightMapTransformTexture) < 0)
        m_pLightMapTransformTexture = nullptr;
}

// Duplicates and indices out of range have no effect, because the loop runs over the existing
// instances and asks whether each is listed: {4, 1, 4} removes 4, then 1. The transform texture
// keeps the old numbering until it is built again.
void C2Mesh::RemoveLightMapInstances(const A2Array<int>& indices)
{
    std::vector<int> sorted(indices.begin(), indices.end());
    std::sort(sorted.begin(), sorted.end());
    // From the top down, so that the lower indices stay valid.
    for (int32_t i = m_LightMap.m_aInstances.GetCount() - 1; i >= 0; --i)
        if (std::binary_search(sorted.begin(), sorted.end(), i))
            m_LightMap.m_aInstances.RemoveAt(i);
}

// Fades out instances whose box centre comes near the camera's line of sight and fades them in
// again when they are away from it. Afterwards m_bAllFaded is true if no instance reaches the
// opacity threshold and m_bAllOpaque if all do; a mix leaves both false. Faders are kept by
// instance index, so the matrices have to come in the same order on each call.
void C2Mesh::UpdateFading(const D3DXMATRIX* instanceMatrices, int32_t count)
{
    m_bAllOpaque = true;
    // A mesh that does not fade counts as opaque, and its m_bAllFaded is not touched here.
    if (!m_bFades)
        return;
    m_bAllFaded = true;
    const S2CameraParams& camera = CRenderCore::GetInstance()->GetCurrentCamera();
    C2MeshFaderManager::CreateTable();
    for (int32_t i = 0; i < count; ++i)
    {
        // Instance matrices carry other data in their fourth column.
        D3DXMATRIX matrix = instanceMatrices[i];
        // D3DXVec3TransformCoord divides by the w that this column yields, so it has to be (0, 0,
        // 0, 1).
        matrix._14 = 0.0f;
        matrix._24 = 0.0f;
        matrix._34 = 0.0f;
        matrix._44 = 1.0f;
        D3DXVECTOR3 centre;
        D3DXVec3TransformCoord(&centre, &m_vBoxCenter, &matrix);
        const float distance = DistanceToLine(&centre, &camera.vEye, &camera.vTarget);
        // An instance with a fader can only be sent back in, and one without can only be sent out.
        // At exactly the fade distance neither happens.
        if (C2MeshFaderManager::HasFader(this, i))
        {
            if (distance > m_fFadeDistance)
                C2MeshFaderManager::SetFader(this, i, C2MeshFaderManager::kFadingIn,
                                             C2MeshFaderManager::kFadeInDuration);
        }
        else if (distance < m_fFadeDistance)
        {
            C2MeshFaderManager::SetFader(this, i, C2MeshFaderManager::kFadingOut,
                                         C2MeshFaderManager::kFadeOutDuration);
        }
        if (C2MeshFaderManager::GetOpacity(this, i) >= C2MeshFaderManager::kOpaqueThreshold)
            m_bAllFaded = false;
        else
            m_bAllOpaque = false;
    }
}
