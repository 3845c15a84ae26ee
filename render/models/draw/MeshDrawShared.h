#pragma once
// What the skinned and the instanced mesh draw share: the cells of the shader
// parameters they set, the technique of a subset in the current stage, the
// stage gates, the texture slots, the material parameters, the lightmap
// values, the red "Flat" fallback, the box test against the frame's frustum
// and the process-wide work arrays. Graphics thread only; not reentrant.
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"
#include "render/device/d3d/CDevice.h"

#include <cstdint>
#include <vector>

class C2Mesh;
class C2MeshMaterial;
class C2MeshSubsetMaterial;
struct S2MaterialKind;

namespace MeshDraw
{
constexpr int32_t kSlotCount = 12;
constexpr int32_t kNoShaderSet = 13;
// The overlays use the forward set whatever the stage.
constexpr int32_t kOverlayShaderSet = 9;
constexpr int32_t kMaxShaderBones = 50;
constexpr int32_t kPaletteSlots = 63;
constexpr uint32_t kAllColorChannels = 15;
constexpr uint32_t kColorChannelsRGB = 7;
constexpr float kOpaqueTransparency = 0.9921875f; // 254 / 256: below it a record is drawn blended

// The texture parameter families of a slot, by the texture's class.
enum ESlotFamily : int32_t
{
    SLOT_2D = 0,
    SLOT_1D = 1,
    SLOT_3D = 2,
    SLOT_CUBE = 3,
    SLOT_FAMILY_COUNT = 4,
};

// Every parameter the mesh draws set, resolved on first use and again after a shader load.
struct SParams
{
    CShaderParamHandle influence{"g_nInfluence"};
    CShaderParamHandle lightMapRGB{"g_tLightMapRGB"};
    CShaderParamHandle lightMapASX{"g_tLightMapASX"};
    CShaderParamHandle lightMapTransform{"g_vLightMapTransform"};
    CShaderParamHandle lightMapMul{"g_vLightMapMul"};
    CShaderParamHandle lightMapAdd{"g_vLightMapAdd"};
    CShaderParamHandle lightMapTransformTexture{"g_tLightMapTransform"};
    CShaderParamHandle lightMapTransformWidth{"g_nLightMapTransformWidth"};
    CShaderParamHandle lightMapTransformDivider{"g_fLightMapTransformUVDivider"};
    CShaderParamHandle lightMapTransform2D{"g_bLightMapTransform2D"};
    CShaderParamHandle local{"g_matLocal"};
    CShaderParamHandle world{"g_matWorld"};
    CShaderParamHandle bones{"g_mBones"};
    CShaderParamHandle shCoeffs{"g_vSHCoeffs"};
    CShaderParamHandle haloShadow{"g_fHaloShadowValue"};
    CShaderParamHandle characterColor1{"g_vCharacterColor1"};
    CShaderParamHandle characterColor2{"g_vCharacterColor2"};
    CShaderParamHandle boxMin{"g_vVertexBB000"};
    CShaderParamHandle boxMax{"g_vVertexBB111"};
    CShaderParamHandle frozenHeight{"g_fFrozenModelHeight"};
    CShaderParamHandle frozenTimer{"g_fFrozenTimer"};
    CShaderParamHandle pernyeTimer{"g_fPernyeTimer"};
    CShaderParamHandle pernyeColor{"g_vPernyeColor"};
    CShaderParamHandle normalBend{"g_fNormalBend"};
    CShaderParamHandle burnedTimer{"g_fBurnedTimer"};
    CShaderParamHandle burnedTimer2{"g_fBurnedTimer2"};
    CShaderParamHandle burnedColorSub{"g_vBurnedColorSub"};
    CShaderParamHandle materialAmounts{"g_fMaterialAmounts"};
    CShaderParamHandle materialPowers{"g_fMaterialPowers"};
    CShaderParamHandle diffuseColor{"g_vDiffuseColor"};
    CShaderParamHandle textureSizes{"g_vTextureSizes"};
    CShaderParamHandle transparency{"g_fTransparency"};
    // "g_tSlot0" .. "g_tSlot11", "g_t1DSlot0" .., "g_t3DSlot0" .., "g_tCubeSlot0" ..
    CShaderParamHandle* slots[SLOT_FAMILY_COUNT][kSlotCount];

    SParams();
    ~SParams();
    SParams(const SParams&) = delete;
    SParams& operator=(const SParams&) = delete;
};
SParams& Params();

// The arrays the draws work in: grown as needed and kept, so that a warm frame allocates nothing.
struct SWork
{
    std::vector<uint8_t> visible;    // one byte per entity or record of the call
    std::vector<D3DXMATRIX> palette; // the bone palette of one record
    std::vector<D3DXMATRIX> identities;
    A2Map<int, float> morphWeights;
};
SWork& Work();
// At least count bytes in the visibility array.
uint8_t* VisibleBytes(size_t count);

// What one pass of a subset is drawn with.
struct STechnique
{
    int32_t shaderSet = kNoShaderSet;
    int32_t technique = -1;
    int32_t stage = 0;
};

// Bone influences per vertex of a mesh vertex type.
int32_t InfluenceOf(int32_t vertexType);
bool IsLightMappedType(int32_t vertexType);
// A stored cull mode: 2 clockwise, 3 counter-clockwise, anything else none.
uint32_t CullModeOf(int32_t stored);
// The render core's shadow quality; 0 without a render core.
int32_t ShadowQuality();
// The material's technique in the stage (forward variant only with shadows on).
STechnique SelectTechnique(const C2MeshSubsetMaterial& material, int32_t stage, int32_t shadowQuality);
// The variant a subset draws: negative as 0, past the list as its last; null when the list has none.
C2MeshSubsetMaterial* ResolveVariant(const C2MeshMaterial* list, int32_t variant);

// A whole number written as the parameter takes it (an int parameter, else a float).
void SetCount(CDevice::CShaderParam* param, int32_t value);
void SetRenderState(uint32_t state, uint32_t value);
void SetColorWrites(uint32_t mask);
// The stage's own gate of a subset: false where the material stays out of the
// stage; the shadow stage sets its cull mode and bias, the debug stage wireframe.
bool ApplyStageGate(const C2MeshSubsetMaterial& material, int32_t stage);
// Binds the material's twelve slots; sizes (36 floats) receive each slot's size when given.
void BindTextureSlots(const C2MeshSubsetMaterial& material, float* sizes);
// The white texture on both lightmaps, the identity transform and no light.
void SetLightMapDefaults();
// Row `row` of the mesh's lightmap instances; the transform only when asked.
void SetLightMapRow(const C2Mesh& mesh, int32_t row, bool withTransform);
// The pass, else the red "Flat" of the same set and declaration; false when neither exists.
bool ApplyPassOrFlat(CDevice& device, int32_t shaderSet, int32_t technique, int32_t declaration);
// Whether the box (centre, full size) placed by the matrix, its fourth column
// taken as (0, 0, 0, 1), has for each frustum plane a corner on its inner side.
bool BoxInFrustum(const D3DXVECTOR3& centre, const D3DXVECTOR3& size, const D3DXMATRIX& placement);
// The matrix with its fourth column set to (0, 0, 0, 1).
D3DXMATRIX WithoutInstanceData(const D3DXMATRIX& record);
// Whether the draw's frustum test runs: without an occludee mesh to decide, for
// a mesh of a group of several (or of none), while the model draw flag is set.
bool UsesFrustumTest(const C2Mesh& mesh);
} // namespace MeshDraw
