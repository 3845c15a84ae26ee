// The instanced path: one mesh drawn for a range of the instance records of a
// model's LOD buffer. Static records are drawn with hardware instancing, one
// draw per subset; animated records one at a time with their bone palettes
// computed here. Lightmaps of level objects, distance fading and the
// occlusion results of the instances are applied on the way.
#include "render/models/mesh/C2Mesh.h"

#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/C2MeshRenderManager.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/animation/C2MorphAnimation.h"
#include "render/models/draw/MeshDrawShared.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MaterialKinds.h"

#include <algorithm>
#include <cmath>

namespace MeshDrawInstancesDetail
{
using namespace MeshDraw;

// What the subset loop needs of the call.
struct SInstanceDrawCall
{
    C2Mesh* mesh;
    CDevice* device;
    const C2MeshLOD* lod;
    const C2AnimationSet* set;
    // Supplies the occlusion bytes of the instances.
    const C2ModelLODBuffer* buffer;
    const S2InstanceRecord* records; // system records, per-instance mode
    const uint8_t* visible;          // null: every record visible
    // The mesh's position in its model; it selects the occlusion byte within an instance's bytes
    // and the mesh's morph weights.
    int32_t meshPosition;
    int32_t materialVariant;
    int32_t stage;
    int32_t declaration;
    int32_t shadowQuality;
    int32_t instanceCount; // instances of the owning model; -1 without one
    // Both ends stay 0 for a hardware-instanced draw, whose range lies in the stream offset and
    // the instance count instead.
    int32_t first;
    int32_t last; // one past the last record of the per-instance range
    // True in the extra scene pass, where only instances below the opaque threshold are drawn.
    bool fadePass;
};

// The values of a record's fourth column, checked before they become integers.
struct SInstanceRecordValues
{
    float e3 = 1.0f;        // finite, else 1
    int32_t animation = -1; // the animation index, -1 when e3 is not one
    uint32_t time = 0;
    int32_t instance = -1; // the instance index, -1 when outside the model's instances
};

// The record keeps these numbers as floats in the fourth column of its matrix. Converting a NaN or
// an out-of-range float to an integer is undefined in C++, so each value is tested first and keeps
// its default when it fails.
SInstanceRecordValues ReadInstanceRecordValues(const S2InstanceRecord& r, int32_t instanceCount)
{
    SInstanceRecordValues v;
    const float e3 = r._14;
    const float e7 = r._24;
    const float e11 = r._34;
    if (std::isfinite(e3))
    {
        v.e3 = e3;
        // The same float is kept as e3 and, cut to a whole number, as the animation index: 12.0
        // gives animation 12. Which reading applies depends on the mesh being drawn.
        if (e3 > -2147483648.0f && e3 < 2147483648.0f)
            v.animation = static_cast<int32_t>(e3);
    }
    if (std::isfinite(e7) && e7 >= 0.0f && e7 < 4294967296.0f)
        v.time = static_cast<uint32_t>(e7);
    // With 8 instances, 7.0 gives instance 7 and 8.0 gives -1. A count of 0 or less lets no value
    // through.
    if (std::isfinite(e11) && e11 >= 0.0f && e11 < static_cast<float>(std::max(instanceCount, 0)))
        v.instance = static_cast<int32_t>(e11);
    return v;
}

// Whether the occlusion pass found the mesh hidden at this instance. The byte is
// read only inside the instance's own bytes: with one byte per instance the mesh
// position would otherwise select another instance's byte.
bool InstanceOcclusionHidden(const C2ModelLODBuffer& buffer, int32_t instance, int32_t meshPosition)
{
    // Without occlusion bytes, or without a byte for this mesh, the mesh counts as visible. The
    // caller makes sure the instance index is not negative.
    if (!buffer.m_pExtraData || meshPosition < 0 || meshPosition >= buffer.m_nExtraBytesPerInstance)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(buffer.m_pExtraData);
    // With 3 bytes per instance, mesh position 1 of instance 2 reads byte 7; a zero there means
    // hidden. The factors are widened first so that the product cannot overflow 32 bits.
    return bytes[static_cast<size_t>(instance) * static_cast<size_t>(buffer.m_nExtraBytesPerInstance) +
                 static_cast<size_t>(meshPosition)] == 0;
}

// In these two stages the material's kind decides the blending and fading meshes get their opacity
// per instance.
bool InstanceForwardStage(int32_t stage)
{
    return stage == RENDER_STAGE_LIT_SCENE || stage == RENDER_STAGE_AFTER_TONE_CURVE;
}

// The material's blend mode in the stage: 0 opaque, 1 blended in red, green and
// blue, 2 opaque with the blend factors set, 3 blended in every channel.
int32_t InstanceBlendMode(const C2MeshSubsetMaterial& material, int32_t stage, bool fades)
{
    // The stage is asked before the kind, so here even an otherwise opaque material is blended.
    if (stage == RENDER_STAGE_STAGE || stage == RENDER_STAGE_CHECKER)
        return 3;
    if (!InstanceForwardStage(stage))
        return 0;
    // Decals and three water kinds blend in any case; foliage only below the same limit the entity
    // path uses.
    const int32_t kind = material.m_nKind;
    if (kind == MATERIAL_KIND_DECAL_DIFFUSE || kind == MATERIAL_KIND_WATER_SWAMP_RIVER ||
        kind == MATERIAL_KIND_WATER_SWAMP || kind == MATERIAL_KIND_WATER_MASKED)
        return 1;
    const bool foliage = kind == MATERIAL_KIND_GRASS || kind == MATERIAL_KIND_GRASS_EMISSIVE ||
                         kind == MATERIAL_KIND_TREE || kind == MATERIAL_KIND_HAIR;
    if (foliage && material.m_afAmounts[11] < 1.99f)
        return 1;
    // In the lit scene a plain material gives 3 on a mesh that fades and 2 on one that does not.
    return fades ? 3 : 2;
}

// The usual mix by source alpha: at alpha 0.25 the result is a quarter new colour and three
// quarters of what is there.
void SetInstanceBlendFactors()
{
    SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
}

void SetInstanceBlendStates(const C2MeshSubsetMaterial& material, int32_t mode, CDevice& device)
{
    device.SetAlphaTest(true);
    device.SetAlphaRef(material.m_nAlphaRef);
    SetRenderState(platform::D3DRS_SEPARATEALPHABLENDENABLE, 0);
    SetRenderState(platform::D3DRS_ZENABLE, 1);
    SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    switch (mode)
    {
    case 1:
    case 3:
        SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
        SetInstanceBlendFactors();
        // Mode 1 leaves the target's alpha channel untouched, mode 3 blends it with the colours.
        SetColorWrites(mode == 1 ? kColorChannelsRGB : kAllColorChannels);
        break;
    case 2:
        SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
        SetInstanceBlendFactors();
        break;
    default:
        SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
        break;
    }
    // Last, because depth writing was switched on for all modes above and the material's refusal
    // has to win.
    if (!material.m_bWritesDepth)
        SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
}

// The palette of one record for subset i: offset x sampled bone for each slot shown.
void SetRecordBones(const SInstanceDrawCall& call, int32_t subset, const SInstanceRecordValues& values)
{
    const C2Mesh& mesh = *call.mesh;
    // Without a skinned vertex type, a palette for this subset or a valid animation there is
    // nothing to compute, and the bone constants are left alone.
    if (!C2Mesh::IsSkinnedVertexType(mesh.m_nVertexType) || !call.set || !mesh.m_pBonePalettes ||
        subset >= mesh.m_nBonePaletteCount || !call.set->GetAnimationEntry(values.animation))
        return;
    // Each subset owns a block of kPaletteEntries numbers: the first is how many bones it uses,
    // the others are bone indices. The vertices refer to slots of this block, not to bones of the
    // set.
    const uint16_t* table = mesh.m_pBonePalettes + static_cast<size_t>(subset) * C2Mesh::kPaletteEntries;
    const int32_t shown = std::min<int32_t>(table[0], kMaxShaderBones);
    std::vector<D3DXMATRIX>& palette = Work().palette;
    // The working array is enlarged once and then reused for later records.
    if (palette.size() < static_cast<size_t>(kMaxShaderBones))
        palette.resize(kMaxShaderBones);
    const int32_t boneCount = call.set->GetBoneCount();
    for (int32_t k = 0; k < shown; ++k)
    {
        // A bone the set does not have draws bone 0, as the entity palettes do.
        int32_t bone = table[1 + k];
        if (bone >= boneCount)
            bone = 0;
        // A mesh without offsets uses the identity offset.
        D3DXMATRIX offset(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        mesh.GetBoneOffset(bone, offset);
        const D3DXMATRIX* sampled = call.set->SampleBone(bone, values.animation, values.time, -1, 0, 0.0f);
        // The left matrix acts first: the offset brings a vertex into the bone's space, then the
        // sampled bone moves it to its pose. Swapping them would turn the vertex about the wrong
        // origin.
        D3DXMatrixMultiply(&palette[static_cast<size_t>(k)], &offset, sampled);
    }
    if (shown > 0)
        CDevice::SetMatrixArray(Params().bones, palette.data(), static_cast<uint32_t>(shown));
}

// Draws one subset, either as one hardware-instanced draw or once per record of the range.
// Material, textures and basic states are set once for both; the record loop then changes only
// what differs between records.
void DrawInstanceSubset(const SInstanceDrawCall& call, int32_t i, bool instanced)
{
    C2Mesh& mesh = *call.mesh;
    const S2SubsetRange& range = call.lod->m_pSubsets[i];
    const C2MeshMaterial* list = i < mesh.m_aMaterials.GetCount() ? mesh.m_aMaterials[i] : nullptr;
    const C2MeshSubsetMaterial* material = ResolveVariant(list, call.materialVariant);
    if (!material || range.FaceCount == 0)
        return;
    SetRenderState(platform::D3DRS_CULLMODE, CullModeOf(material->m_nCullMode));
    const STechnique technique = SelectTechnique(*material, call.stage, call.shadowQuality);
    // Shadow and reflection ignore fading, so a mesh that is fading out keeps its full shadow
    // there.
    const bool fades = mesh.m_bFades && call.stage != RENDER_STAGE_SHADOW && call.stage != RENDER_STAGE_REFLECTION;
    // A mesh that fades goes on even without a technique of its own; whether anything is drawn is
    // then up to ApplyPassOrFlat.
    if (!((technique.technique != kMaterialNoTechnique && technique.shaderSet != kNoShaderSet) || fades))
        return;
    SParams& params = Params();
    if (!ApplyStageGate(*material, call.stage))
        return;
    // No size array is passed, as this path does not upload texture sizes.
    BindTextureSlots(*material, nullptr);
    const S2MaterialKind& kind = material->GetKind();
    SetInstanceBlendStates(*material, InstanceBlendMode(*material, call.stage, fades), *call.device);
    // The amounts and powers are uploaded only for kinds that use them; the entity path uploads
    // them for all.
    if (kind.UsesAmounts())
        CDevice::SetFloatArray(params.materialAmounts, material->m_afAmounts, kSlotCount);
    if (kind.UsesPowers())
        CDevice::SetFloatArray(params.materialPowers, material->m_afPowers, kSlotCount);
    CDevice::SetLinearColor(params.diffuseColor, material->m_vDiffuseColor, 1.0f);

    if (instanced)
    {
        if (!mesh.m_pLightMapRGB)
            SetLightMapDefaults();
        else if (!mesh.m_LightMap.m_aInstances.IsEmpty())
            SetLightMapRow(mesh, 0, false); // the transform comes per instance from the transform texture
        // One constant holds for the whole instanced draw, so single instances cannot fade here
        // and all are drawn opaque.
        CDevice::SetFloat(params.transparency, 1.0f);
        if (!ApplyPassOrFlat(*call.device, technique.shaderSet, technique.technique, call.declaration))
            return;
        // The call names one copy of the subset; the number of copies was set on the device by
        // DrawInstances.
        call.device->DrawIndexedPrimitive(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart,
                                          range.VertexCount);
        return;
    }

    const bool fadeBranch = InstanceForwardStage(call.stage) && fades;
    for (int32_t r = call.first; r < call.last; ++r)
    {
        // The bytes are indexed by the record's place in the whole list, the same index this loop
        // runs on.
        if (call.visible && !call.visible[r])
            continue;
        const S2InstanceRecord& record = call.records[r];
        const SInstanceRecordValues values = ReadInstanceRecordValues(record, call.instanceCount);
        // The instance index is tested first because it becomes part of the byte's address.
        if (values.instance >= 0 && mesh.m_OcclusionMesh.m_bOccludee &&
            InstanceOcclusionHidden(*call.buffer, values.instance, call.meshPosition))
            continue;
        if (fadeBranch)
        {
            // Opacity is kept per mesh and instance; a record without a valid instance index
            // counts as fully opaque.
            float v = values.instance >= 0 ? C2MeshFaderManager::GetOpacity(&mesh, values.instance) : 1.0f;
            if (v < C2MeshFaderManager::kOpaqueThreshold)
            {
                // Each record falls on one side of the threshold: below it the record waits for
                // the fade pass, otherwise it is drawn in the normal pass and skipped in the
                // other. This keeps it from being drawn twice.
                if (!call.fadePass)
                    continue;
                // Maps 0 to 1 onto the mesh's minimum to 1. With a minimum of 0.2, opacity 0.5
                // becomes 0.8 x 0.5 + 0.2 = 0.6, and 0 becomes 0.2.
                v = (1.0f - mesh.m_fFadeMinOpacity) * v + mesh.m_fFadeMinOpacity;
            }
            else if (call.fadePass)
            {
                continue;
            }
            // For effect meshes the record's value is a further fade: 0.6 with a value of 0.5
            // gives 0.3. Other meshes leave it out, since there it can be an animation index.
            if (mesh.m_bEffectMesh)
                v *= values.e3;
            CDevice::SetFloat(params.transparency, v);
            SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
            SetInstanceBlendFactors();
        }
        else
        {
            // Outside the fading branch the record's value goes to the shader as it stands.
            CDevice::SetFloat(params.transparency, values.e3);
            // Vertex types 7 to 21 do not switch blending on from this value, however low it is.
            if (values.e3 < kOpaqueTransparency && (mesh.m_nVertexType < 7 || mesh.m_nVertexType > 21))
            {
                SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
                SetInstanceBlendFactors();
            }
        }
        // Null without a set or a valid index; the morph and the attach bone below are then left
        // out and the mesh stands at the record's placement.
        const S2AnimationEntry* entry = call.set ? call.set->GetAnimationEntry(values.animation) : nullptr;
        if (entry && entry->pMorph)
        {
            A2Map<int, float>& weights = Work().morphWeights;
            // The map is shared by all records, so weights of the one before must go first.
            weights.Clear();
            entry->pMorph->Sample(call.meshPosition, values.time, weights);
            mesh.ApplyDeformTargets(&weights);
        }
        // A record without a valid instance index, or with one past the lightmap's list, selects
        // no row.
        if (!mesh.m_pLightMapRGB)
            SetLightMapDefaults();
        else if (values.instance >= 0 && values.instance < mesh.m_LightMap.m_aInstances.GetCount())
            SetLightMapRow(mesh, values.instance, true);
        SetRecordBones(call, i, values);

        // The fourth column carries animation, time and instance. Left in the matrix, those
        // numbers would end up in the w of the transformed vertices and distort them.
        const D3DXMATRIX placement = WithoutInstanceData(record);
        const D3DXMATRIX* bone = nullptr;
        if (mesh.m_nAttachBone >= 0 && call.set && entry && mesh.m_nAttachBone < call.set->GetBoneCount())
            bone = call.set->SampleBoneInterpolated(mesh.m_nAttachBone, values.animation, values.time);
        if (bone)
        {
            D3DXMATRIX world;
            // The bone comes first and the placement second, so the mesh follows the bone inside
            // the model and then moves with the instance.
            D3DXMatrixMultiply(&world, bone, &placement);
            CDevice::SetMatrix(params.world, world);
        }
        else
        {
            CDevice::SetMatrix(params.world, placement);
        }
        if (!ApplyPassOrFlat(*call.device, technique.shaderSet, technique.technique, call.declaration))
            continue;
        // Faces become indices by a factor of 3: 10 faces from face 50 are 30 indices from index
        // 150.
        call.device->CommitAndDrawIndexed(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart,
                                          range.VertexCount, false);
    }
}

// A filter of -1 draws all subsets and 2 draws only subset 2; a filter past the last subset draws
// nothing.
void DrawInstanceSubsets(const SInstanceDrawCall& call, int32_t subsetFilter, bool instanced)
{
    for (uint32_t i = 0; i < call.lod->m_nSubsetCount; ++i)
        if (subsetFilter == -1 || subsetFilter == static_cast<int32_t>(i))
            DrawInstanceSubset(call, static_cast<int32_t>(i), instanced);
}
} // namespace MeshDrawInstancesDetail

// The buffer's record layout decides the path: static records go out as a vertex stream, others
// are read from system memory one by one. Both end in DrawInstanceSubset, which relies on the
// streams, index buffer and primitive type set here.
void C2Mesh::DrawInstances(int32_t meshPosition, int32_t lodIndex, int32_t materialVariant, C2ModelLODBuffer* buffer,
                           int32_t, int32_t first, int32_t count, int32_t subsetFilter)
{
    using namespace MeshDraw;
    using namespace MeshDrawInstancesDetail;
    const S2RenderCoreShared& shared = RenderShared();
    const bool fadePass = shared.bExtraScenePass;
    // The extra pass has work only for a mesh that fades and has an instance below the threshold;
    // the normal pass has none when all instances are faded. This skips the whole mesh before any
    // state is set.
    if (fadePass ? (m_bAllOpaque || !m_bFades) : m_bAllFaded)
        return;
    CDevice* device = GetDevice();
    if (!buffer || !device)
        return;
    const int32_t stage = shared.nRenderStage;
    // Each shadow cascade has its own list of records; the index after the last cascade names the
    // list used in the other stages.
    const int32_t cascade = stage == RENDER_STAGE_SHADOW ? shared.nShadowCascade : C2ModelLODBuffer::kCascadeCount;
    const int32_t recordCount = buffer->GetListCount(cascade);
    CGFXResource* recordBuffer = buffer->GetListVertexBuffer(cascade);
    const S2InstanceRecord* records = buffer->GetListSystemRecords(cascade);
    const bool shots = !buffer->m_aAnimShots.IsEmpty();
    // One of the two record forms is enough to go on. Animation shots in the buffer let an empty
    // list or a count of 0 pass, and the range checks further down then keep an empty list from
    // drawing.
    if ((!recordBuffer && !records) || (recordCount == 0 && !shots) || (count == 0 && !shots) || m_aLODs.IsEmpty())
        return;
    const C2Model* owner = m_pMeshGroup ? m_pMeshGroup->m_pOwner : nullptr;
    // Static draws do not look at single records, so occlusion can drop them only as a whole. With
    // one instance, its byte answers for the entire mesh.
    if (m_OcclusionMesh.m_bOccludee && owner && owner->GetInstanceCount() == 1 &&
        InstanceOcclusionHidden(*buffer, 0, meshPosition))
        return;
    // Instance indices of records are checked against the instances of the model that filled the buffer.
    const C2Model* source = buffer->m_pOwner ? buffer->m_pOwner : owner;
    // Without a container the count is 0, which turns the instance indices read from the records
    // into -1.
    const int32_t instanceCount = source && source->m_pInstances ? source->m_pInstances->m_nCount : 0;
    // With three LODs, an index of 5 draws LOD 2 and a negative one LOD 0.
    C2MeshLOD* lod = m_aLODs[std::clamp(lodIndex, 0, m_aLODs.GetCount() - 1)];
    if (!lod)
        return;
    // The volume gets the caller's range as it came and does its own drawing, so this stage needs
    // nothing of the setup below.
    if (stage == RENDER_STAGE_STENCIL_SHADOW)
    {
        if (m_bCastsStencilShadow && lod->m_pStencilShadowVolume)
            lod->m_pStencilShadowVolume->DrawInstances(this, buffer, first, count);
        return;
    }
    SParams& params = Params();
    SetCount(params.influence, InfluenceOf(m_nVertexType));

    // The visibility bytes serve the per-instance mode, which draws from the system records.
    uint8_t* visible = nullptr;
    if (records && recordCount > 0 && UsesFrustumTest(*this))
    {
        visible = VisibleBytes(static_cast<size_t>(recordCount));
        // The whole list is tested, not only the range asked for, because the bytes are looked up
        // by list index later.
        for (int32_t k = 0; k < recordCount; ++k)
            visible[k] = BoxInFrustum(m_vBoxCenter, m_vBoxSize, WithoutInstanceData(records[k])) ? 1 : 0;
    }

    const S2VertexLayout* layout = GetVertexLayout(m_nVertexType);
    if (!layout || !lod->m_pVertexBuffer || !lod->m_pIndexBuffer || !lod->m_pSubsets)
        return;
    const bool staticRecords = buffer->m_nRecordLayout == C2ModelLODBuffer::kRecordLayoutStatic;
    // The instanced declaration describes a second stream with the records; the plain one has the
    // vertices alone.
    const int32_t declaration = staticRecords ? layout->instancedType : layout->vertexType;
    const C2AnimationSet* set = m_pMeshGroup ? m_pMeshGroup->GetAnimationSet() : nullptr;
    if (m_pLightMapTransformTexture)
    {
        CDevice::SetTexture(params.lightMapTransformTexture, m_pLightMapTransformTexture);
        SetCount(params.lightMapTransformWidth, m_nLightMapTransformWidth);
        // The shader gets the reciprocal of the width: 256 gives 0.00390625. A width of 0 gives 0
        // and not a division by zero.
        CDevice::SetFloat(params.lightMapTransformDivider,
                          m_nLightMapTransformWidth != 0 ? 1.0f / static_cast<float>(m_nLightMapTransformWidth) : 0.0f);
        CDevice::SetBool(params.lightMapTransform2D, m_bLightMapTransform2D);
    }
    CDevice::SetMatrix(params.local, m_mLocal);
    uint32_t stride = 0;
    GetVertexTypeDesc(declaration, nullptr, nullptr, &stride);
    if (stride == 0)
        return; // a layout without this declaration draws nothing

    SInstanceDrawCall call{this,
                           device,
                           lod,
                           set,
                           buffer,
                           records,
                           visible,
                           meshPosition,
                           materialVariant,
                           stage,
                           declaration,
                           ShadowQuality(),
                           instanceCount,
                           0,
                           0,
                           fadePass};
    const auto indexFormat = lod->m_nVertexCount < 65537 ? platform::D3DFMT_INDEX16 : platform::D3DFMT_INDEX32;
    CGFXVertexBuffer* geometry = lod->m_pVertexBuffer;
    const uint32_t zero = 0;
    if (staticRecords)
    {
        // Instances past the list would read past the record buffer: the range is held inside it.
        auto* instances = dynamic_cast<CGFXVertexBuffer*>(recordBuffer);
        // With 100 records, first 80 and count 50, only 20 are drawn; a negative count takes all
        // from the first on. A first past the end makes this negative, and the test below then
        // draws nothing.
        const int32_t available = recordCount - first;
        const int32_t drawn = count < 0 ? available : std::min(count, available);
        if (recordCount > 0 && instances && first >= 0 && drawn > 0)
        {
            device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
            device->SetIndexBuffer(lod->m_pIndexBuffer, indexFormat);
            device->SetStreamSources(0, 1, &geometry, &stride, &zero);
            const uint32_t recordStride = sizeof(S2InstanceRecord);
            // The range starts through the byte offset of the stream: with first 10 the first
            // instance reads the eleventh record.
            const uint32_t recordOffset = static_cast<uint32_t>(first) * recordStride;
            device->SetStreamSources(1, 1, &instances, &recordStride, &recordOffset);
            device->SetInstancing(1, static_cast<uint32_t>(drawn));
            DrawInstanceSubsets(call, subsetFilter, true);
            // Instancing is device state and would repeat the draws of the next mesh.
            device->ResetInstancing();
        }
    }
    else if (records)
    {
        device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
        device->SetIndexBuffer(lod->m_pIndexBuffer, indexFormat);
        device->SetStreamSources(0, 1, &geometry, &stride, &zero);
        // These draws take one record each, so instancing left from before must be off.
        device->ResetInstancing();
        call.first = std::max(first, 0);
        // A count below 1 means up to the end of the list. The sum is made in 64 bits so that a
        // very large count cannot overflow before it is cut to the list's length.
        const int64_t wanted = count >= 1 ? int64_t{call.first} + count : recordCount;
        call.last = static_cast<int32_t>(std::min<int64_t>(wanted, recordCount));
        if (call.first < call.last)
            DrawInstanceSubsets(call, subsetFilter, false);
        device->ResetInstancing();
    }
    // Undoes the narrowed colour writes of blend mode 1 for whatever is drawn next.
    SetColorWrites(kAllColorChannels);
}
