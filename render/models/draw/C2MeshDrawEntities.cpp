// The skinned path: one mesh drawn once for every entity of a list, with the
// entity's own placement, palettes, lighting, material variant, colours,
// highlight mark and status overlay.
#include "render/models/mesh/C2Mesh.h"

#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/animation/C2MorphAnimation.h"
#include "render/models/draw/MeshDrawShared.h"
#include "render/models/draw/MeshEntityOverlays.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MaterialKinds.h"

#include <algorithm>

namespace MeshDrawEntitiesDetail
{
using namespace MeshDraw;

// The LOD of the render core's model detail: 3 at the lowest, 0 from 3 on.
int32_t EntityLODForDetail(uint8_t detail)
{
    // Detail 0 gives LOD 3, detail 1 gives 2, detail 2 gives 1. The mesh may have fewer LODs, so
    // the caller limits the result to its last one.
    return detail >= 3 ? 0 : 3 - detail;
}

// What the subset draws of one entity need of the call.
struct SEntityDrawCall
{
    C2Mesh* mesh;
    CDevice* device;
    const C2MeshLOD* lod;
    // Null when the mesh has no group; entities are then drawn without animation entries, morphs
    // or attach bones.
    const C2AnimationSet* set;
    // The mesh's index in the entity, by which its bone palette, its mesh matrix and its morph
    // weights are looked up.
    int32_t meshIndex;
    int32_t stage;
    int32_t declaration;
    int32_t shadowQuality;
};

// What the subset draws need of one entity.
struct SEntityDrawValues
{
    // Not null: the entity loop skips empty entries before it fills this in.
    const C2ModelEntity* entity;
    int32_t attachBone; // -1 when the mesh hangs from no bone the entity has
    // The strength of the status overlay; only overlay passes read it.
    float factor;
};

// An empty list answers false, so a caller that takes an empty list as "no restriction" has to
// test for that first, as DrawEntities does.
bool EntityAnimationTypeListed(const C2MeshGroup& group, int32_t type)
{
    for (E2AnimationType listed : group.m_aAnimationTypes)
        if (static_cast<int32_t>(listed) == type)
            return true;
    return false;
}

// Material blend and depth states of a subset (the checker view blends as the instanced path does).
void SetEntityBlendStates(const C2MeshSubsetMaterial& material, int32_t stage, CDevice& device)
{
    // In these two stages blending is on whatever the material's kind, and the kind is not looked
    // at further down.
    const bool blendStage = stage == RENDER_STAGE_STAGE || stage == RENDER_STAGE_CHECKER;
    SetRenderState(platform::D3DRS_ALPHABLENDENABLE, blendStage ? 1u : 0u);
    if (stage == RENDER_STAGE_CHECKER)
    {
        SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
        SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
    }
    device.SetAlphaTest(true);
    device.SetAlphaRef(material.m_nAlphaRef);
    SetRenderState(platform::D3DRS_SEPARATEALPHABLENDENABLE, 0);
    SetRenderState(platform::D3DRS_ZENABLE, 1);
    SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    if (blendStage)
        return;
    const int32_t kind = material.m_nKind;
    const bool foliage = kind == MATERIAL_KIND_GRASS || kind == MATERIAL_KIND_GRASS_EMISSIVE ||
                         kind == MATERIAL_KIND_TREE || kind == MATERIAL_KIND_HAIR;
    // A tree material with 1.5 in this amount is blended, one with 2.0 stays opaque. Decals are
    // blended without regard to the amount.
    if (kind == MATERIAL_KIND_DECAL_DIFFUSE || (foliage && material.m_afAmounts[11] < 1.99f))
    {
        SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
        SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
        SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
        // Hair leaves the depth buffer alone, so hair drawn later behind it is not rejected; the
        // other blended kinds still write depth.
        SetRenderState(platform::D3DRS_ZWRITEENABLE, kind == MATERIAL_KIND_HAIR ? 0u : 1u);
        // Keeps the target's alpha channel out of the blend. DrawEntities opens all channels again
        // when it is done.
        SetColorWrites(kColorChannelsRGB);
    }
}

// Draws one subset of one entity in one pass. Choosing the material and the technique comes first
// and may end the call; then follow textures, states, constants and matrices, and last the shader
// pass and the draw, which use all that was set before.
void DrawEntitySubset(const SEntityDrawCall& call, const SEntityDrawValues& values, const SOverlayPass& pass, int32_t n)
{
    C2Mesh& mesh = *call.mesh;
    const S2SubsetRange& range = call.lod->m_pSubsets[n];
    // A mesh may have more subsets than material lists; a subset without a list draws nothing.
    const C2MeshMaterial* list = n < mesh.m_aMaterials.GetCount() ? mesh.m_aMaterials[n] : nullptr;
    if (!list)
        return;
    // A list with fixed variant 2 draws variant 2 for all entities; with a negative value the
    // entity's own variant counts.
    const int32_t variant = list->m_nFixedVariant >= 0 ? list->m_nFixedVariant : values.entity->GetMaterialVariant();
    const C2MeshSubsetMaterial* material = ResolveVariant(list, variant);
    if (!material || range.FaceCount == 0)
        return;
    SetRenderState(platform::D3DRS_CULLMODE, CullModeOf(material->m_nCullMode));

    STechnique technique = SelectTechnique(*material, call.stage, call.shadowQuality);
    // A negative overlay is the mesh's normal pass. Otherwise the material's kind supplies the
    // technique for this overlay, in place of the one selected above.
    if (pass.overlay >= 0)
    {
        const S2MaterialKindOverlay& overlay = material->GetKind().m_aOverlays[pass.overlay];
        technique.shaderSet = kOverlayShaderSet;
        technique.technique = overlay.m_nTechnique;
        technique.stage = overlay.m_nStage;
        // Set after the material's own cull mode so that it wins.
        if (pass.cullNone)
            SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    }
    // An overlay names the stage it belongs to, so its pass draws nothing in the others. A kind
    // without a technique for the overlay ends here too.
    if (technique.technique == kMaterialNoTechnique || technique.shaderSet == kNoShaderSet ||
        technique.stage != call.stage)
        return;
    SParams& params = Params();
    // Asked before textures and constants are set, so a material the stage turns down costs no
    // further work.
    if (!ApplyStageGate(*material, call.stage))
        return;

    // Three floats for each texture slot, filled while the textures are bound and uploaded with
    // the material's constants below.
    float sizes[kSlotCount * 3];
    BindTextureSlots(*material, sizes);
    SetEntityBlendStates(*material, call.stage, *call.device);
    CDevice::SetFloatArray(params.materialAmounts, material->m_afAmounts, kSlotCount);
    CDevice::SetFloatArray(params.materialPowers, material->m_afPowers, kSlotCount);
    CDevice::SetLinearColor(params.diffuseColor, material->m_vDiffuseColor, 1.0f);
    CDevice::SetFloatArray(params.textureSizes, sizes, kSlotCount * 3);

    const C2ModelEntity& entity = *values.entity;
    // The cloth subset gets identity for its bones, local and world matrices, so its vertices pass
    // through unchanged and must already be in world space. A mesh without cloth has a negative
    // index here, which no subset matches.
    const bool cloth = n == mesh.m_nClothSubset;
    if (mesh.m_nBonePaletteCount != 0)
    {
        const D3DXMATRIX* matrices = nullptr;
        uint16_t count = 0;
        entity.GetBonePalette(static_cast<uint16_t>(call.meshIndex), static_cast<uint16_t>(n), matrices, count);
        // The shader's array holds kMaxShaderBones matrices; a longer palette is cut to that size.
        const uint32_t shown = std::min<uint32_t>(count, kMaxShaderBones);
        // DrawEntities fills the identity array before its entity loop when the mesh has a cloth
        // subset; this line relies on that.
        if (cloth)
            CDevice::SetMatrixArray(params.bones, Work().identities.data(), shown);
        else if (matrices && shown > 0)
            CDevice::SetMatrixArray(params.bones, matrices, shown);
    }
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    if (cloth)
    {
        CDevice::SetMatrix(params.local, identity);
        CDevice::SetMatrix(params.world, identity);
    }
    else
    {
        // A mesh that hangs from a bone takes its placement from the bone, so the entity's mesh
        // matrix is not asked for. If the entity has none, the mesh's own local matrix is used.
        const D3DXMATRIX* meshMatrix = values.attachBone < 0 ? entity.GetMeshMatrix(call.meshIndex) : nullptr;
        CDevice::SetMatrix(params.local, meshMatrix ? *meshMatrix : mesh.m_mLocal);
        if (values.attachBone >= 0 && call.set)
        {
            D3DXMATRIX world;
            // Vectors are rows, so the left matrix acts first: the bone within the model, then the
            // entity in the world. A bone moved by (0, 2, 0) on an entity at (10, 0, 0) puts the
            // mesh at (10, 2, 0).
            D3DXMatrixMultiply(&world, &entity.GetBoneMatrix(values.attachBone), &entity.GetWorldMatrix());
            CDevice::SetMatrix(params.world, world);
        }
        else
        {
            CDevice::SetMatrix(params.world, entity.GetWorldMatrix());
        }
    }
    // After the slots: an overlay's status textures win over the material's textures in those slots.
    if (pass.overlay >= 0)
        SetOverlayParameters(pass, mesh, values.factor);

    if (!ApplyPassOrFlat(*call.device, technique.shaderSet, technique.technique, call.declaration))
        return;
    // Ranges count faces, the draw counts indices: 20 faces from face 100 are 60 indices from
    // index 300.
    call.device->CommitAndDrawIndexed(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart, range.VertexCount,
                                      false);
}
} // namespace MeshDrawEntitiesDetail

// Buffers are bound once for the whole list; entities differ only in constants, states and
// deformation. Each visible entity runs through its overlay passes, and each pass through the
// subsets in DrawEntitySubset. The third argument is not used.
void C2Mesh::DrawEntities(const A2Array<C2ModelEntity*>& entities, int32_t meshIndex, int32_t)
{
    using namespace MeshDraw;
    using namespace MeshDrawEntitiesDetail;
    const S2RenderCoreShared& shared = RenderShared();
    // Entities are drawn opaque, so they have no part in the extra scene pass, which the instanced
    // path uses for faded instances.
    if (shared.bExtraScenePass || entities.IsEmpty() || m_aLODs.IsEmpty())
        return;
    CDevice* device = GetDevice();
    if (!device)
        return;
    // With detail 0 and a mesh of two LODs, LOD 3 is asked for and LOD 1 drawn. The test for an
    // empty list above keeps the index from becoming -1.
    const int32_t lodIndex = std::min(EntityLODForDetail(shared.nCharacterDetail), m_aLODs.GetCount() - 1);
    C2MeshLOD* lod = m_aLODs[lodIndex];
    if (!lod)
        return;
    SParams& params = Params();
    SetCount(params.influence, InfluenceOf(m_nVertexType));
    // Entities are drawn opaque: an instanced draw before may have left a fade value here.
    CDevice::SetFloat(params.transparency, 1.0f);

    const int32_t count = entities.GetCount();
    // Stays null when the mesh takes no frustum test, and the entity loop then treats all entities
    // as visible.
    uint8_t* visible = nullptr;
    if (UsesFrustumTest(*this))
    {
        visible = VisibleBytes(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k)
        {
            // An empty entry in the list counts as not visible.
            const C2ModelEntity* entity = entities[k];
            visible[k] =
                entity && BoxInFrustum(m_vBoxCenter, m_vBoxSize, WithoutInstanceData(entity->GetWorldMatrix())) ? 1 : 0;
        }
    }

    const int32_t stage = shared.nRenderStage;
    if (stage == RENDER_STAGE_STENCIL_SHADOW)
    {
        // The volume gets the full list without the visibility bytes: an entity outside the view
        // can still cast a shadow into it.
        if (lod->m_pStencilShadowVolume)
            lod->m_pStencilShadowVolume->DrawEntities(this, entities, meshIndex);
        return;
    }

    // A starting value for entities without a lightmap row of their own: the defaults without a
    // lightmap, else the first row if there is one.
    if (!m_pLightMapRGB)
        SetLightMapDefaults();
    else if (!m_LightMap.m_aInstances.IsEmpty())
        SetLightMapRow(*this, 0, true);

    const S2VertexLayout* layout = GetVertexLayout(m_nVertexType);
    if (!layout || !lod->m_pVertexBuffer || !lod->m_pIndexBuffer || !lod->m_pSubsets)
        return;
    const C2AnimationSet* set = m_pMeshGroup ? m_pMeshGroup->GetAnimationSet() : nullptr;
    CDevice::SetMatrix(params.local, m_mLocal);
    uint32_t stride = 0;
    GetVertexTypeDesc(layout->vertexType, nullptr, nullptr, &stride);
    const uint32_t offset = 0;
    CGFXVertexBuffer* vertices = lod->m_pVertexBuffer;
    device->SetStreamSources(0, 1, &vertices, &stride, &offset);
    // 16-bit indices reach vertices 0 to 65535, so 65536 vertices still fit and 65537 need 32
    // bits. The format must be the one the index buffer was filled with.
    device->SetIndexBuffer(lod->m_pIndexBuffer,
                           lod->m_nVertexCount < 65537 ? platform::D3DFMT_INDEX16 : platform::D3DFMT_INDEX32);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    if (m_nClothSubset >= 0)
    {
        std::vector<D3DXMATRIX>& identities = Work().identities;
        // The working array outlives the call, so it is filled the first time and found ready
        // afterwards.
        if (identities.size() < static_cast<size_t>(kMaxShaderBones))
            identities.assign(kMaxShaderBones, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    }

    const SEntityDrawCall call{this, device, lod, set, meshIndex, stage, layout->vertexType, ShadowQuality()};
    // Highlight marks are written to the stencil buffer in these two stages only.
    const bool marksStencil = stage == RENDER_STAGE_DEFERRED || stage == RENDER_STAGE_LIT_SCENE;
    for (int32_t j = 0; j < count; ++j)
    {
        const C2ModelEntity* entity = entities[j];
        if (!entity || (visible && !visible[j]))
            continue;
        CDevice::SetFloatArray(params.shCoeffs, entity->GetSHCoefficients().m_aValues, S2SHCoefficients::kFloatCount);
        CDevice::SetFloat(params.haloShadow, entity->GetHaloShadowValue());

        const int32_t lightMapRow = entity->GetLightMapIndex();
        // The entity's index picks its row in the mesh's lightmap list; an index past the end
        // selects no row.
        if (lightMapRow >= 0 && MeshDraw::IsLightMappedType(m_nVertexType))
        {
            if (!m_pLightMapRGB)
                SetLightMapDefaults();
            else if (lightMapRow < m_LightMap.m_aInstances.GetCount())
                SetLightMapRow(*this, lightMapRow, true);
        }

        // An animation index outside the set's entries is no animation.
        int32_t animation = -1, time = 0;
        entity->GetAnimation(animation, time);
        const S2AnimationEntry* entry = set ? set->GetAnimationEntry(animation) : nullptr;
        // A bone the entity does not have counts as none.
        const int32_t attachBone = m_nAttachBone >= 0 && m_nAttachBone < entity->GetBoneCount() ? m_nAttachBone : -1;
        // If the group lists types 3 and 5, a mesh on a bone is skipped while the entity plays
        // type 4 or has no valid animation. With an empty list, or without a bone, the type is not
        // asked.
        if (attachBone >= 0 && m_pMeshGroup && !m_pMeshGroup->m_aAnimationTypes.IsEmpty() &&
            !(entry && EntityAnimationTypeListed(*m_pMeshGroup, entry->nAnimationType)))
            continue;
        if (entry && entry->pMorph)
        {
            A2Map<int, float>& weights = Work().morphWeights;
            // The map is reused from one entity to the next; without clearing it, weights of the
            // last entity would mix into this one.
            weights.Clear();
            entry->pMorph->Sample(meshIndex, static_cast<uint32_t>(time), weights);
            ApplyDeformTargets(&weights);
        }
        if (marksStencil)
            SetStencilMarkMode(entity->m_nHighlightIndex);

        const int32_t state = entity->GetStatusOverlay();
        const SEntityDrawValues values{entity, attachBone, entity->GetStatusOverlayFactor()};
        D3DXVECTOR4 first, second;
        if (GetCharacterColors(entity->GetCharacterColor(), entity->GetCharacterColorIntensity(), first, second))
        {
            CDevice::SetLinearColor(params.characterColor1, first, 1.0f);
            CDevice::SetLinearColor(params.characterColor2, second, 1.0f);
        }
        // Passes are the outer loop, so all subsets are drawn in one pass before the next pass
        // goes over them.
        const int32_t passes = GetOverlayPassCount(state);
        for (int32_t p = 0; p < passes; ++p)
        {
            const SOverlayPass& pass = GetOverlayPass(state, p);
            for (uint32_t n = 0; n < lod->m_nSubsetCount; ++n)
                DrawEntitySubset(call, values, pass, static_cast<int32_t>(n));
        }
    }
    // Blended decals and foliage narrow the colour writes, and the last entity leaves its
    // highlight mark; neither may reach the next mesh.
    SetColorWrites(kAllColorChannels);
    SetStencilMarkMode(0);
}
