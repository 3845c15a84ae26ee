/*
 * Gives the mesh draw paths their common steps for setting up a subset: choose the material
 * variant, gate it by stage, pick shader set and technique, bind textures and lightmap values,
 * then apply a pass. The parameter handles and the work arrays are two process-wide objects built
 * on first use and shared by every caller. Most helpers write device or shader state that stays in
 * place after they return, so the order of calls decides what a draw sees. A separate pair of
 * functions decides whether a box is tested against the frame's frustum and does the test.
 */
#include "render/models/draw/MeshDrawShared.h"

#include "foundation/HashName.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/ModelDrawFlag.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"

#include <algorithm>

namespace
{
// The handles keep the name pointer: the names live as long as the program.
constexpr const char* kMeshDrawSlotNames[MeshDraw::SLOT_FAMILY_COUNT][MeshDraw::kSlotCount] = {
    {"g_tSlot0", "g_tSlot1", "g_tSlot2", "g_tSlot3", "g_tSlot4", "g_tSlot5", "g_tSlot6", "g_tSlot7", "g_tSlot8",
     "g_tSlot9", "g_tSlot10", "g_tSlot11"},
    {"g_t1DSlot0", "g_t1DSlot1", "g_t1DSlot2", "g_t1DSlot3", "g_t1DSlot4", "g_t1DSlot5", "g_t1DSlot6", "g_t1DSlot7",
     "g_t1DSlot8", "g_t1DSlot9", "g_t1DSlot10", "g_t1DSlot11"},
    {"g_t3DSlot0", "g_t3DSlot1", "g_t3DSlot2", "g_t3DSlot3", "g_t3DSlot4", "g_t3DSlot5", "g_t3DSlot6", "g_t3DSlot7",
     "g_t3DSlot8", "g_t3DSlot9", "g_t3DSlot10", "g_t3DSlot11"},
    {"g_tCubeSlot0", "g_tCubeSlot1", "g_tCubeSlot2", "g_tCubeSlot3", "g_tCubeSlot4", "g_tCubeSlot5", "g_tCubeSlot6",
     "g_tCubeSlot7", "g_tCubeSlot8", "g_tCubeSlot9", "g_tCubeSlot10", "g_tCubeSlot11"},
};

// Resource kinds of the texture classes (CGFXResource::IsKindOf).
constexpr int32_t kMeshDrawKind1D = 0x41001;
constexpr int32_t kMeshDrawKind3D = 0x81001;
constexpr int32_t kMeshDrawKindCube = 0x201001;

// The result indexes the first dimension of SParams::slots. A texture that matches none of the
// three kinds counts as 2D, so there is no failure value to check.
MeshDraw::ESlotFamily MeshDrawSlotFamily(const CGFXTextureBase& texture)
{
    if (texture.IsKindOf(kMeshDrawKind1D))
        return MeshDraw::SLOT_1D;
    if (texture.IsKindOf(kMeshDrawKind3D))
        return MeshDraw::SLOT_3D;
    if (texture.IsKindOf(kMeshDrawKindCube))
        return MeshDraw::SLOT_CUBE;
    return MeshDraw::SLOT_2D;
}
} // namespace

namespace MeshDraw
{
// Allocates one handle per family and slot, 4 x 12 = 48 in all. The object owns them through raw
// pointers, which is why copying is deleted: a copy would delete the same handles twice.
SParams::SParams()
{
    for (int32_t family = 0; family < SLOT_FAMILY_COUNT; ++family)
        for (int32_t slot = 0; slot < kSlotCount; ++slot)
            slots[family][slot] = new CShaderParamHandle(kMeshDrawSlotNames[family][slot]);
}

SParams::~SParams()
{
    for (auto& family : slots)
        for (CShaderParamHandle* handle : family)
            delete handle;
}

// The function-local static is built on the first call and destroyed at program exit, so a
// reference to it can be kept between draws.
SParams& Params()
{
    static SParams params;
    return params;
}

SWork& Work()
{
    static SWork work;
    return work;
}

// The array only grows. Bytes left by an earlier call stay as they were and only newly added ones
// are zero, so the caller must write each entry before reading it. A later call with a larger
// count may move the storage and leave the returned pointer dangling.
uint8_t* VisibleBytes(size_t count)
{
    std::vector<uint8_t>& visible = Work().visible;
    if (visible.size() < count)
        visible.resize(count);
    return visible.data();
}

// Types 19 to 21 repeat the influences 2, 3 and 4 and are also inside the range of
// IsLightMappedType, so a mesh can be both skinned and lightmapped. Any type not listed, including
// an unknown one, counts as one influence.
int32_t InfluenceOf(int32_t vertexType)
{
    switch (vertexType)
    {
    case 7:
    case 8:
    case 19:
        return 2;
    case 9:
    case 10:
    case 20:
        return 3;
    case 11:
    case 12:
    case 21:
        return 4;
    default:
        return 1;
    }
}

bool IsLightMappedType(int32_t vertexType)
{
    return vertexType >= 13 && vertexType <= 21;
}

uint32_t CullModeOf(int32_t stored)
{
    switch (stored)
    {
    case 2:
        return platform::D3DCULL_CW;
    case 3:
        return platform::D3DCULL_CCW;
    default:
        return platform::D3DCULL_NONE;
    }
}

int32_t ShadowQuality()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return core ? core->GetOptions().ShadowDetail : 0;
}

// The forward variant needs both the material's flag and a quality above 0: with the flag set and
// quality 0, GetShaderSet receives false. The technique comes from the material kind by stage
// alone and does not depend on that choice.
STechnique SelectTechnique(const C2MeshSubsetMaterial& material, int32_t stage, int32_t shadowQuality)
{
    STechnique out;
    out.shaderSet = C2Mesh::GetShaderSet(stage, material.m_bForwardVariant && shadowQuality > 0);
    out.technique = material.GetKind().GetTechnique(stage);
    out.stage = stage;
    return out;
}

C2MeshSubsetMaterial* ResolveVariant(const C2MeshMaterial* list, int32_t variant)
{
    if (!list)
        return nullptr;
    // The resolved variants, not the ids: a list whose ids did not resolve has fewer.
    const int32_t count = std::min(list->GetVariantCount(), list->m_apVariants.GetCount());
    // This must come before the clamp, whose upper bound would otherwise be -1, below its lower
    // bound, which std::clamp does not allow.
    if (count <= 0)
        return nullptr;
    // A negative variant draws the first: the entity keeps the sign of its variant.
    const int32_t v = std::clamp(variant, 0, count - 1);
    return list->m_apVariants[v];
}

void SetCount(CDevice::CShaderParam* param, int32_t value)
{
    if (!param)
        return;
    // The setter has to match the parameter's declared type, so a count of 4 goes out as 4 to an
    // int parameter and as 4.0 to any other.
    if (param->m_nType == CDevice::PARAM_INT)
        CDevice::SetInt(param, value);
    else
        CDevice::SetFloat(param, static_cast<float>(value));
}

void SetRenderState(uint32_t state, uint32_t value)
{
    if (platform::D3D9Device* d3d = GetD3DDevice())
        d3d->SetRenderState(static_cast<platform::D3DRENDERSTATETYPE>(state), value);
}

// The render states set here persist on the device after the subset is drawn, so wireframe fill or
// the shadow cull mode also applies to later draws until something sets it again. The reflection
// stage and the default case change no state.
bool ApplyStageGate(const C2MeshSubsetMaterial& material, int32_t stage)
{
    switch (stage)
    {
    case RENDER_STAGE_SHADOW:
        // Tested before the cull mode is set, so a material that casts no shadow leaves the device
        // state untouched.
        if (!material.m_bCastsShadow)
            return false;
        SetRenderState(platform::D3DRS_CULLMODE, CullModeOf(material.m_nShadowCullMode));
        return true;
    case RENDER_STAGE_REFLECTION:
        return material.m_bInReflection;
    case RENDER_STAGE_DEBUG:
        SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_WIREFRAME);
        return true;
    default:
        return true;
    }
}

// The mask goes to all four render targets, since Direct3D 9 keeps a separate write mask for each.
void SetColorWrites(uint32_t mask)
{
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!d3d)
        return;
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE, mask);
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE1, mask);
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE2, mask);
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE3, mask);
}

// A slot without a texture name is not bound and keeps whatever its parameters held, with a
// reported size of 1 x 1 x 1. A named slot whose texture is missing gets the white texture and
// reports that texture's size.
void BindTextureSlots(const C2MeshSubsetMaterial& material, float* sizes)
{
    SParams& params = Params();
    CGFXTexture2D* white = nullptr;
    bool whiteAsked = false;
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        float width = 1.0f, height = 1.0f, depth = 1.0f;
        if (material.GetTextureName(i).GetLength() > 0)
        {
            CGFXTextureBase* texture = material.GetTexture(i);
            if (!texture)
            {
                // The white texture is requested at most once per call, and only when a slot needs
                // it. The separate flag keeps a null answer from being asked for again.
                if (!whiteAsked)
                {
                    white = C2TextureLoader::GetInstance()->GetWhiteTexture();
                    whiteAsked = true;
                }
                texture = white;
            }
            if (texture)
            {
                width = static_cast<float>(texture->m_nWidth);
                height = static_cast<float>(texture->m_nHeight);
                depth = static_cast<float>(texture->m_nDepth);
                // Only the parameter of the texture's own family is set; the other three families
                // of this slot keep their earlier values.
                CDevice::SetTexture(*params.slots[MeshDrawSlotFamily(*texture)][i], texture);
            }
        }
        if (sizes)
        {
            // Three floats per slot, in slot order: slot 5 fills indices 15, 16 and 17.
            sizes[i * 3] = width;
            sizes[i * 3 + 1] = height;
            sizes[i * 3 + 2] = depth;
        }
    }
}

void SetLightMapDefaults()
{
    SParams& params = Params();
    CGFXTexture2D* white = C2TextureLoader::GetInstance()->GetWhiteTexture();
    CDevice::SetTexture(params.lightMapRGB, white);
    CDevice::SetTexture(params.lightMapASX, white);
    CDevice::SetVector4(params.lightMapTransform, D3DXVECTOR4(0.0f, 0.0f, 0.5f, 0.5f));
    CDevice::SetVector4(params.lightMapMul, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 1.0f));
    CDevice::SetVector4(params.lightMapAdd, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
}

// The row must be a valid index into m_aInstances. Without withTransform, the transform parameter
// keeps the value set before this call.
void SetLightMapRow(const C2Mesh& mesh, int32_t row, bool withTransform)
{
    const SLightMapData::SInstanceData& data = mesh.m_LightMap.m_aInstances[row];
    SParams& params = Params();
    CDevice::SetTexture(params.lightMapRGB, mesh.m_pLightMapRGB);
    CDevice::SetTexture(params.lightMapASX, mesh.m_pLightMapASX);
    if (withTransform)
        CDevice::SetVector4(params.lightMapTransform, data.m_vTransform);
    CDevice::SetVector4(params.lightMapMul, data.m_vMul);
    CDevice::SetVector4(params.lightMapAdd, data.m_vAdd);
}

bool ApplyPassOrFlat(CDevice& device, int32_t shaderSet, int32_t technique, int32_t declaration)
{
    if (device.ApplyShaderPass(shaderSet, static_cast<uint32_t>(technique), declaration, true) >= 0)
        return true;
    // The name is hashed once, on the first fallback, and reused afterwards.
    static const uint32_t flat = HashNameA("Flat");
    // The red has to be set before the fallback pass is applied. It stays in the diffuse colour
    // parameter afterwards, so a later draw that uses that parameter must set its own colour.
    CDevice::SetLinearColor(Params().diffuseColor, D3DXVECTOR4(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    return device.ApplyShaderPass(shaderSet, flat, declaration, true) >= 0;
}

// A conservative test: the box is rejected only when all eight corners fail the same plane. A box
// outside the frustum near an edge can still pass, because different corners may satisfy different
// planes.
bool BoxInFrustum(const D3DXVECTOR3& centre, const D3DXVECTOR3& size, const D3DXMATRIX& m)
{
    // The corners are the box's extremes placed by the matrix; with the fourth
    // column (0, 0, 0, 1) the division by w is a division by 1.
    const D3DXVECTOR3 half = size * 0.5f;
    D3DXVECTOR3 corners[8];
    for (int32_t k = 0; k < 8; ++k)
    {
        // The three low bits of k pick the sign on each axis: k = 5 (binary 101) gives +x, -y, +z.
        // With centre 10 and full size 4 on x, the corners lie at 8 and 12.
        const float x = centre.x + ((k & 1) ? half.x : -half.x);
        const float y = centre.y + ((k & 2) ? half.y : -half.y);
        const float z = centre.z + ((k & 4) ? half.z : -half.z);
        // Row-vector convention: the translation is in the fourth row, _41 to _43.
        corners[k] = D3DXVECTOR3(x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
                                 x * m._13 + y * m._23 + z * m._33 + m._43);
    }
    const S2FrustumPlane* planes = GetFrustumPlanes();
    for (int32_t p = 0; p < 6; ++p)
    {
        const S2FrustumPlane& plane = planes[p];
        bool inside = false;
        for (const D3DXVECTOR3& corner : corners)
        {
            // The comparison is strict, so a corner exactly on the plane does not count as inside.
            // With a = 1, b = c = 0 and d = -12, a corner at x = 12 gives 0 and does not keep the
            // box.
            if (plane.a * corner.x + plane.b * corner.y + plane.c * corner.z + plane.d > 0.0f)
            {
                inside = true;
                break;
            }
        }
        if (!inside)
            return false;
    }
    return true;
}

// Works on a copy, so the record keeps its fourth column. With (0, 0, 0, 1) there, a transformed
// point keeps w = 1 and the result can serve as a plain placement matrix.
D3DXMATRIX WithoutInstanceData(const D3DXMATRIX& record)
{
    D3DXMATRIX out = record;
    out._14 = 0.0f;
    out._24 = 0.0f;
    out._34 = 0.0f;
    out._44 = 1.0f;
    return out;
}

bool UsesFrustumTest(const C2Mesh& mesh)
{
    const SOcclusionMesh& occlusion = mesh.m_OcclusionMesh;
    if (occlusion.m_pVertexBuffer && occlusion.m_pIndexBuffer && occlusion.m_bOccludee)
        return false;
    // A mesh without a group skips this exit and is decided by the draw flag, while a group of one
    // mesh always turns the test off.
    if (mesh.m_pMeshGroup && mesh.m_pMeshGroup->GetMeshCount() <= 1)
        return false;
    return GetModelDrawFlag();
}
} // namespace MeshDraw
