#pragma once
// One drawable piece of a mesh group: triangles in one vertex layout, held as
// levels of detail, with a material list per subset, an optional skin (bone
// offsets and palettes), morph targets per LOD, a local transform, a box,
// lightmaps, distance fading, an occlusion mesh and stencil shadow volumes.
// The mesh owns its buffers and keeps CPU copies of every LOD's bytes.
// Graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/SLightMapData.h"
#include "render/models/mesh/SOcclusionMesh.h"

#include <cstdint>

class C2Archive;
class C2MeshGroup;
class C2MeshMaterial;
class C2ModelEntity;
class C2ModelLODBuffer;
class CGFXTexture2D;
class CGFXTextureBase;

// Archive versions of the mesh record.
namespace MeshVersion
{
constexpr uint32_t kLocalMatrix = 39;
constexpr uint32_t kSkinTextureGone = 66;   // bone offsets replace the skin texture
constexpr uint32_t kAlphaValueFrom = 7;     // a value written as 70 from here ...
constexpr uint32_t kAlphaValueGone = 273;   // ... to here
constexpr uint32_t kUserValue = 115;
constexpr uint32_t kFullFloatConverted = 461; // older vertex data is kept as read
constexpr uint32_t kLeadingValueGone = 462;
constexpr uint32_t kBonePalettes = 463;
constexpr uint32_t kOwnMaterials = 466;     // older meshes held one material with an id per subset
constexpr uint32_t kAttachBone = 467;
constexpr uint32_t kOldLightMap = 474;
constexpr uint32_t kDeformTargets = 478;
constexpr uint32_t kLightMapData = 483;
constexpr uint32_t kStencilShadows = 485;
constexpr uint32_t kBoxCentre = 517;
constexpr uint32_t kFadeDistance = 522;
constexpr uint32_t kLightMapFullPaths = 538; // older lightmap names are cut to their file names
constexpr uint32_t kPackedVertices = 539;
constexpr uint32_t kOcclusionMesh = 544;
constexpr uint32_t kStencilShadowsDropped = 549;
constexpr uint32_t kFadeMinOpacity = 610;
constexpr uint32_t kBoxMinMax = 612;
constexpr uint32_t kMeshFadeFlag = 622;
} // namespace MeshVersion

class C2Mesh
{
public:
    static constexpr int32_t kNoVertexType = 23;
    static constexpr uint32_t kBoneOffsetBytes = 48; // twelve floats, m11 to m43
    static constexpr int32_t kPaletteEntries = 64;   // element 0: slots used, then 63 bone indices
    static constexpr float kDefaultFadeDistance = 100.0f;
    static constexpr float kDefaultFadeMinOpacity = 0.2f;

    explicit C2Mesh(C2MeshGroup* group = nullptr);
    // Also erases the mesh's fader entries, which a later mesh at the same address would inherit.
    ~C2Mesh();
    C2Mesh(const C2Mesh&) = delete;
    C2Mesh& operator=(const C2Mesh&) = delete;

    void Clear();
    // Stores, or loads the mesh record. A load that fails (cut record, counts the
    // bytes cannot hold, indices or ranges out of bounds) answers false, names
    // file, record and offset (GetMeshRecordError) and leaves the mesh cleared.
    bool Serialize(C2Archive& archive);

    // ---- accessors ----
    C2MeshLOD* GetLOD(int32_t index) const;
    int32_t GetLODCount() const { return m_aLODs.GetCount(); }
    int32_t GetVertexType() const { return m_nVertexType; }
    void SetVertexType(int32_t type) { m_nVertexType = type; }
    const D3DXMATRIX& GetMatrix() const { return m_mLocal; }
    void SetMatrix(const D3DXMATRIX& matrix) { m_mLocal = matrix; }
    uint16_t* GetBonePalettes() const { return m_pBonePalettes; }
    uint16_t GetBonePaletteCount() const { return m_nBonePaletteCount; }
    // Offset matrix of the bone as 4x4; out stays as it was without offsets or past them.
    void GetBoneOffset(int32_t bone, D3DXMATRIX& out) const;
    void GetSkinInfo(int32_t& boneCount, CGFXTexture2D*& legacyTexture) const;
    void SetSkinInfo(int32_t boneCount, CGFXTexture2D* legacyTexture);
    int32_t GetSubsetCount() const;
    C2MeshMaterial* GetMaterial(int32_t index) const;
    C2MeshGroup* GetMeshGroup() const { return m_pMeshGroup; }

    // ---- LOD editing ----
    void AddLOD(C2MeshLOD* lod) { m_aLODs.Add(lod); }
    int32_t GetLODIndex(C2MeshLOD* lod) const { return m_aLODs.Find(lod); }
    // Removes the entry, without deleting the LOD, only when it is the last one.
    void RemoveLODAt(int32_t index);
    void RemoveLOD(C2MeshLOD* lod) { RemoveLODAt(GetLODIndex(lod)); }
    void DeleteLODs();

    // ---- geometry ----
    void ComputeBoundingBox(D3DXVECTOR3& centre, D3DXVECTOR3& size, const D3DXVECTOR3& fallback) const;
    // Sets the positions of every LOD with targets from its rest positions and the weights (null: rest).
    void ApplyDeformTargets(const A2Map<int, float>* weights);
    void BuildDefaultBonePalettes();
    static bool IsSkinnedVertexType(int32_t type) { return (type >= 7 && type <= 12) || (type >= 19 && type <= 21); }
    // The shader set a mesh draw uses in the render stage.
    static int32_t GetShaderSet(int32_t stage, bool alternativeForward);

    // ---- lightmaps and fading ----
    void LoadLightMapTextures();
    void BuildLightMapTransformTexture();
    void RemoveLightMapInstances(const A2Array<int>& indices);
    void UpdateFading(const D3DXMATRIX* instanceMatrices, int32_t count);

    // ---- drawing ----
    // The skinned path: the mesh once per entity in the current render stage.
    void DrawEntities(const A2Array<C2ModelEntity*>& entities, int32_t meshIndex, int32_t value);
    // The instanced path: records first .. first + count - 1 of the buffer (count -1: all).
    void DrawInstances(int32_t meshPosition, int32_t lodIndex, int32_t materialVariant, C2ModelLODBuffer* buffer,
                       int32_t group, int32_t first, int32_t count, int32_t subsetFilter);

    C2String m_sName;
    int32_t m_nVertexType = kNoVertexType;
    A2Array<C2MeshLOD*> m_aLODs;
    A2Array<C2MeshMaterial*> m_aMaterials;
    uint32_t m_nBoneCount = 0;
    CGFXTexture2D* m_pLegacySkinTexture = nullptr;
    float* m_pBoneOffsets = nullptr;
    uint32_t m_nBoneOffsetsSize = 0;
    uint16_t* m_pBonePalettes = nullptr;
    uint16_t m_nBonePaletteCount = 0;
    D3DXVECTOR3 m_vBoxCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vBoxSize{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vBoxMin{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vBoxMax{0.0f, 0.0f, 0.0f};
    C2MeshGroup* m_pMeshGroup = nullptr;
    D3DXMATRIX m_mLocal{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t m_nUserValue = -1;
    int32_t m_nAttachBone = -1;
    SLightMapData m_LightMap;
    CGFXTexture2D* m_pLightMapRGB = nullptr;
    CGFXTexture2D* m_pLightMapASX = nullptr;
    CGFXTexture2D* m_pLightMapTransformTexture = nullptr;
    int32_t m_nLightMapTransformWidth = 0;
    bool m_bLightMapTransform2D = false;
    bool m_bCastsStencilShadow = false;
    int32_t m_nClothSubset = -1;
    float m_fFadeDistance = kDefaultFadeDistance;
    float m_fFadeMinOpacity = kDefaultFadeMinOpacity;
    bool m_bFades = false;
    bool m_bEffectMesh = false;
    bool m_bAllFaded = false;
    bool m_bAllOpaque = true;
    SOcclusionMesh m_OcclusionMesh;

private:
    // A palette is stored raw: 64 uint16 values, 128 bytes.
    static_assert(kPaletteEntries * sizeof(uint16_t) == 128);

    void Store(C2Archive& archive);
    bool Load(C2Archive& archive);
    void StoreLOD(C2Archive& archive, C2MeshLOD& lod, uint32_t stride);
    bool LoadLOD(C2Archive& archive, C2MeshLOD& lod);
    bool LoadMaterials(C2Archive& archive);
    bool DeriveFadeFlagFromMaterials() const;
};
