/*
 * Draws a mesh's stencil shadow volume, either for the records of an instance buffer or for a list
 * of model entities, and works out the direction given to the shader. Both draws set the stencil
 * states, bind the volume's buffers once, and then set the matrices, bones and light direction of
 * an object before applying the shader pass and drawing a subset. Records of the static layout go
 * out as one instanced draw per subset with one fixed direction; the other paths find a direction
 * per object with StencilShadowDirection. FindShadowEdge takes no part in drawing and only
 * searches an edge table.
 */
#include "foundation/HashName.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/animation/C2MorphAnimation.h"
#include "render/models/animation/S2AnimationEntry.h"
#include "render/models/draw/MeshDrawShared.h"
#include "render/models/draw/StencilShadowVolumes.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The same shader set that C2Mesh::GetShaderSet gives for the stencil shadow stage.
constexpr int32_t kStencilShadowGroup = 7;
// Sizes the palette and identity arrays below and also caps each bone upload, so that neither
// array is read past its end.
constexpr int32_t kStencilMaxBones = 50;

// Looked up once by name; the device resets the slots when it loads its shaders again.
struct SStencilParams
{
    CShaderParamHandle lightDir{"g_vStencilShadowLightDir"};
    CShaderParamHandle world{"g_matWorld"};
    CShaderParamHandle local{"g_matLocal"};
    CShaderParamHandle bones{"g_mBones"};
};

SStencilParams& StencilParams()
{
    static SStencilParams params;
    return params;
}

uint32_t StencilTechnique()
{
    static const uint32_t key = HashNameA("StencilShadow");
    return key;
}

const D3DXMATRIX kStencilIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// A zero vector comes back as zero instead of being divided by 0.
D3DXVECTOR3 StencilNormalize(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : D3DXVECTOR3(0, 0, 0);
}

// The position is the translation row of the matrix. Without a render core both the ground height
// and the lights drop out, and the result is straight down.
D3DXVECTOR3 StencilObjectDirection(const D3DXMATRIX& world)
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return StencilShadowDirection(D3DXVECTOR3(world._41, world._42, world._43),
                                  core ? core->GetNavigationCopy() : nullptr,
                                  core ? core->GetCurrentWeatherSetting() : nullptr);
}

// The clip and time an animated record carries in its fourth column (-1: no clip).
void StencilRecordClip(const S2InstanceRecord& record, int32_t& clip, uint32_t& time)
{
    clip = -1;
    time = 0;
    // Casting a NaN or an out-of-range float to an integer is undefined, so such values leave clip
    // at -1 and time at 0. The cast drops the fraction: 2.9 gives clip 2.
    if (std::isfinite(record._14) && record._14 > -2147483648.0f && record._14 < 2147483648.0f)
        clip = static_cast<int32_t>(record._14);
    if (std::isfinite(record._24) && record._24 >= 0.0f && record._24 < 4294967296.0f)
        time = static_cast<uint32_t>(record._24);
}

bool StencilTypeListed(const C2MeshGroup& group, int32_t type)
{
    for (E2AnimationType listed : group.m_aAnimationTypes)
        if (static_cast<int32_t>(listed) == type)
            return true;
    return false;
}

void BindStencilGeometry(CDevice& device, const SStencilShadowVolume& volume, int32_t declaration)
{
    uint32_t stride = 0;
    GetVertexTypeDesc(declaration, nullptr, nullptr, &stride);
    CGFXVertexBuffer* vertices = volume.m_pVertexBuffer;
    const uint32_t zero = 0;
    device.SetStreamSources(0, 1, &vertices, &stride, &zero);
    // 65536 vertices are numbered 0 to 65535, which still fits 16 bits; one more needs 32. The
    // index buffer must have been filled by the same rule.
    device.SetIndexBuffer(volume.m_pIndexBuffer,
                          volume.m_nVertexCount <= 65536 ? platform::D3DFMT_INDEX16 : platform::D3DFMT_INDEX32);
    device.SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
}
} // namespace

// Example: a light of range 10 stands 5 units to the +x side of the ground point. Its weight is
// (20 - 5) / 10 x 2 = 3, so the sum is (-3, 0, -0.4), normalised about (-0.991, 0, -0.132). Then z
// is lowered to -0.3, and the second normalising gives about (-0.957, 0, -0.290), so the final z
// can end slightly above -0.3.
D3DXVECTOR3 StencilShadowDirection(const D3DXVECTOR3& position, const C2QuadNet* net, const S2WeatherSetting* weather)
{
    D3DXVECTOR3 p = position;
    if (net)
        p.z = net->GetHeightAt(C2QuadNet::kAnySubNet, p.x, p.y);
    D3DXVECTOR3 dir(0.0f, 0.0f, -0.4f);
    if (weather)
        for (const C2PointLight& light : weather->PointLights)
        {
            const D3DXVECTOR3 v = p - (light.Position + light.PositionOffset);
            const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            float w = (2.0f * light.Range - d) / light.Range * 2.0f;
            // The weight falls to 0 at twice the range, and lights beyond that are left out.
            // Written as negations, the tests also reject NaN, which a range and a distance of 0
            // would give.
            if (!(w >= 0.0f) || !(d > 0.0f))
                continue;
            dir = dir + w * StencilNormalize(v);
        }
    // A light straight below can cancel the downward start exactly. That case, a NaN and an
    // infinite sum all end as straight down.
    if (!(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z > 0.0f) || !std::isfinite(dir.x + dir.y + dir.z))
        return D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    dir = StencilNormalize(dir);
    // Keeps the direction from running level or upwards: even a level one leaves with z at about
    // -0.287.
    if (dir.z > -0.3f)
    {
        dir.z = -0.3f;
        dir = StencilNormalize(dir);
    }
    return dir;
}

// Neighbouring triangles of the same winding run along their shared edge in opposite directions,
// so for the edge (2, 5) the match is a record that starts with 5, 2. The search stops at the
// first free record, so used records must fill the table from the front without gaps. The index
// alone does not tell a match from a free place; the caller has to read the record.
int32_t FindShadowEdge(int32_t a, int32_t b, const int32_t (*records)[6], int32_t count)
{
    if (!records)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if ((records[i][0] == b && records[i][1] == a) || (records[i][0] == -1 && records[i][1] == -1))
            return i;
    return -1;
}

// Records of the static layout are drawn from their vertex buffer by instancing; others are read
// from system memory and drawn one by one, with their own bones and light direction. The volume's
// subsets and the mesh's bone palettes must be numbered alike, since j indexes both.
void SStencilShadowVolume::DrawInstances(C2Mesh* mesh, C2ModelLODBuffer* buffer, int32_t first, int32_t count)
{
    CDevice* device = GetDevice();
    const S2VertexLayout* layout = GetVertexLayout(m_nVertexType);
    if (!device || !mesh || !buffer || !layout || !m_pVertexBuffer || !m_pIndexBuffer || !m_pSubsets || first < 0)
        return;
    const bool skinned = C2Mesh::IsSkinnedVertexType(mesh->m_nVertexType);
    const C2AnimationSet* set = mesh->GetMeshGroup() ? mesh->GetMeshGroup()->GetAnimationSet() : nullptr;
    const bool instanced = buffer->m_nRecordLayout == C2ModelLODBuffer::kRecordLayoutStatic;
    const int32_t declaration = instanced ? layout->instancedType : layout->vertexType;
    // VITX_COUNT marks a layout that lacks the declaration this path needs.
    if (declaration == VITX_COUNT)
        return;
    SStencilParams& params = StencilParams();
    SetStencilShadowVolumeStates();
    // Instanced draws keep this straight-down direction for all their records; the loop over
    // single records replaces it each time.
    CDevice::SetVector3(params.lightDir, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    const int32_t recordCount = buffer->m_nCount;
    // Count -1 takes the records from first to the end; a range never reaches past them.
    const int32_t available = recordCount - first;
    // With 10 records, first = 3 and count = 20, 7 are drawn; first = 10 leaves none.
    const int32_t drawn = count < 0 ? available : std::min(count, available);
    if (drawn <= 0)
        return;
    BindStencilGeometry(*device, *this, declaration);
    const uint32_t technique = StencilTechnique();
    if (instanced)
    {
        auto* records = dynamic_cast<CGFXVertexBuffer*>(buffer->m_pVertexBuffer);
        if (!records)
            return;
        const uint32_t recordStride = sizeof(S2InstanceRecord);
        // Starting the stream at this byte offset makes the record at first the draw's instance 0.
        const uint32_t recordOffset = static_cast<uint32_t>(first) * recordStride;
        device->SetStreamSources(1, 1, &records, &recordStride, &recordOffset);
        device->SetInstancing(1, static_cast<uint32_t>(drawn));
        for (uint32_t j = 0; j < m_nSubsetCount; ++j)
        {
            const S2SubsetRange& range = m_pSubsets[j];
            if (device->ApplyShaderPass(kStencilShadowGroup, technique, declaration, false) == platform::D3D_OK)
                device->DrawIndexedPrimitive(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart,
                                             range.VertexCount);
        }
        // Instancing is device state, so it has to be ended here, or later draws would be repeated
        // too.
        device->ResetInstancing();
        return;
    }
    const auto* records = static_cast<const S2InstanceRecord*>(buffer->m_pSystemRecords);
    if (!records)
        return;
    // Shared by all calls, so two of these draws must not run at once. Entries past the current
    // slot count may hold matrices of an earlier record; the upload leaves them out.
    static std::vector<D3DXMATRIX> palette(kStencilMaxBones);
    for (uint32_t j = 0; j < m_nSubsetCount; ++j)
    {
        const S2SubsetRange& range = m_pSubsets[j];
        // A subset without a palette of its index in the mesh has no bones to move it: it is passed over.
        const bool bones = skinned && set;
        if (bones && (!mesh->m_pBonePalettes || j >= mesh->m_nBonePaletteCount))
            continue;
        for (int32_t r = first; r < first + drawn; ++r)
        {
            // A copy, because the fourth column is cleared below while the buffer's record has to
            // keep its clip and time.
            D3DXMATRIX m = records[r];
            if (bones)
            {
                int32_t clip = -1;
                uint32_t time = 0;
                StencilRecordClip(m, clip, time);
                const bool clipHeld = set->GetAnimationEntry(clip) != nullptr;
                // Each palette is a block of kPaletteEntries values: the slot count, then one bone
                // index per slot. A count of 3 means that slots 0 to 2 come from table[1] to
                // table[3]. The count is held to the block's size, so that a larger one does not
                // read into the next palette.
                const uint16_t* table = mesh->m_pBonePalettes + static_cast<size_t>(j) * C2Mesh::kPaletteEntries;
                const int32_t slots = std::min<int32_t>(table[0], C2Mesh::kPaletteEntries - 1);
                for (int32_t k = 0; k < slots && k < kStencilMaxBones; ++k)
                {
                    const int32_t bone = table[1 + k];
                    // GetBoneOffset leaves its output alone for a bone it does not hold, so the
                    // identity has to be there beforehand. In the product below the offset is the
                    // left factor and so acts before the sampled bone.
                    D3DXMATRIX offset = kStencilIdentity;
                    mesh->GetBoneOffset(bone, offset);
                    // A clip the set does not hold gives the offsets alone.
                    if (clipHeld)
                        D3DXMatrixMultiply(&palette[static_cast<size_t>(k)], &offset,
                                           set->SampleBone(bone, clip, time, -1, 0, 0.0f));
                    else
                        palette[static_cast<size_t>(k)] = offset;
                }
                if (slots > 0)
                    CDevice::SetMatrixArray(params.bones, palette.data(),
                                            static_cast<uint32_t>(std::min(slots, kStencilMaxBones)));
            }
            // The clip and time have been read by now. The column must become that of an affine
            // matrix again, or they would distort the transform.
            m._14 = m._24 = m._34 = 0.0f;
            m._44 = 1.0f;
            CDevice::SetMatrix(params.world, m);
            CDevice::SetVector3(params.lightDir, StencilObjectDirection(m));
            if (device->ApplyShaderPass(kStencilShadowGroup, technique, declaration, false) == platform::D3D_OK)
                device->CommitAndDrawIndexed(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart,
                                             range.VertexCount, false);
        }
    }
}

// Takes the clip, bones and matrices from each entity instead of from buffer records, and nothing
// is instanced. The argument meshIndex must name this same mesh in the entities' numbering, since
// their palettes and mesh matrices, and the morph samples, are looked up by it.
void SStencilShadowVolume::DrawEntities(C2Mesh* mesh, const A2Array<C2ModelEntity*>& entities, int32_t meshIndex)
{
    CDevice* device = GetDevice();
    const S2VertexLayout* layout = GetVertexLayout(m_nVertexType);
    if (entities.IsEmpty() || !device || !mesh || !layout || !m_pVertexBuffer || !m_pIndexBuffer || !m_pSubsets ||
        layout->vertexType == VITX_COUNT)
        return;
    SStencilParams& params = StencilParams();
    SetStencilShadowVolumeStates();
    CDevice::SetVector3(params.lightDir, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    const int32_t declaration = layout->vertexType;
    CDevice::SetMatrix(params.local, mesh->m_mLocal);
    BindStencilGeometry(*device, *this, declaration);
    C2MeshGroup* group = mesh->GetMeshGroup();
    const C2AnimationSet* set = group ? group->GetAnimationSet() : nullptr;
    static const std::vector<D3DXMATRIX> identities(kStencilMaxBones, kStencilIdentity);
    for (uint32_t i = 0; i < m_nSubsetCount; ++i)
    {
        const S2SubsetRange& range = m_pSubsets[i];
        if (range.FaceCount == 0)
            continue;
        const bool cloth = static_cast<int32_t>(i) == mesh->m_nClothSubset;
        for (const C2ModelEntity* entity : entities)
        {
            if (!entity)
                continue;
            int32_t clip = -1, time = 0;
            entity->GetAnimation(clip, time);
            const S2AnimationEntry* entry = set ? set->GetAnimationEntry(clip) : nullptr;
            // A group that lists animation types draws only entities whose clip the set holds and
            // whose type is listed. An empty list lets entities through whatever their clip.
            if (group && !group->m_aAnimationTypes.IsEmpty() &&
                !(entry && StencilTypeListed(*group, entry->nAnimationType)))
                continue;
            if (entry && entry->pMorph)
            {
                // The map is shared working space, so it is cleared before sampling. The weights
                // go to the mesh, which all the entities share, so sampling, applying and drawing
                // have to stay together for one entity.
                A2Map<int, float>& weights = MeshDraw::Work().morphWeights;
                weights.Clear();
                entry->pMorph->Sample(meshIndex, static_cast<uint32_t>(time), weights);
                mesh->ApplyDeformTargets(&weights);
            }
            const D3DXMATRIX* matrices = nullptr;
            uint16_t n = 0;
            entity->GetBonePalette(static_cast<uint16_t>(meshIndex), static_cast<uint16_t>(i), matrices, n);
            const uint32_t bones = std::min<uint32_t>(n, kStencilMaxBones);
            const D3DXMATRIX* meshMatrix = entity->GetMeshMatrix(meshIndex);
            // Cloth vertices are taken as they stand: their local, world and bone matrices are all
            // the identity. Other subsets use the entity's own matrix for this mesh, or the mesh's
            // local matrix when there is none.
            CDevice::SetMatrix(params.local, cloth ? kStencilIdentity : meshMatrix ? *meshMatrix : mesh->m_mLocal);
            // A palette with a count but no matrices is sent as identities; a count of 0 uploads
            // nothing.
            if (bones > 0)
                CDevice::SetMatrixArray(params.bones, cloth || !matrices ? identities.data() : matrices, bones);
            // A mesh attached to a bone gets the bone's matrix times the entity's, the bone acting
            // first. An index outside the entity's bones leaves the entity's world matrix as it
            // is.
            D3DXMATRIX world = entity->GetWorldMatrix();
            if (cloth)
                world = kStencilIdentity;
            else if (mesh->m_nAttachBone >= 0 && mesh->m_nAttachBone < entity->GetBoneCount())
                D3DXMatrixMultiply(&world, &entity->GetBoneMatrices()[mesh->m_nAttachBone], &entity->GetWorldMatrix());
            CDevice::SetMatrix(params.world, world);
            // Has to follow the choice of world, since the direction depends on its translation.
            CDevice::SetVector3(params.lightDir, StencilObjectDirection(world));
            if (device->ApplyShaderPass(kStencilShadowGroup, StencilTechnique(), declaration, false) ==
                platform::D3D_OK)
                device->CommitAndDrawIndexed(range.FaceCount * 3, range.FaceStart * 3, 0, range.VertexStart,
                                             range.VertexCount, false);
        }
    }
}
