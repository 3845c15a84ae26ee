// The entity's animation: the change of animation with its crossfade, the
// pose evaluation from the shared animation set and the skinning palettes.
// Runs once per entity and frame on the graphics thread: nothing here
// allocates.
#include "render/models/C2ModelEntity.h"

#include "foundation/TransformMath.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/models/C2Model.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"

#include <algorithm>

namespace ModelEntityPoseDetail
{
// One bone of a frame row: twelve values, half or float by the set's form.
void DecodeBone(const uint8_t* row, bool half, int32_t bone, D3DXMATRIX* out)
{
    if (half)
        GetMatrixFromHalfArray(reinterpret_cast<const uint16_t*>(row), static_cast<uint32_t>(bone), out);
    else
        GetMatrixFromArray(reinterpret_cast<const float*>(row), static_cast<uint32_t>(bone), out);
}
} // namespace ModelEntityPoseDetail

void C2ModelEntity::SetAnimationFrame(int32_t animationIndex, int32_t time, bool loop)
{
    if (animationIndex != m_nAnimationIndex || time != m_nAnimationTime)
        m_bDirty = 1;
    if (animationIndex != m_nAnimationIndex && m_fBlendElapsed < kBlendWindow)
    {
        m_fBlendFactor = 1.0f;
        m_fBlendRemaining = kBlendDuration;
        const C2AnimationSet* set =
            m_pModel && m_pModel->m_pMeshGroup ? m_pModel->m_pMeshGroup->GetAnimationSet() : nullptr;
        if (set && m_nAnimationIndex >= 0)
        {
            // An animation left that the set does not hold has no flag: crossfade as by default.
            const S2AnimationEntry* left = set->GetAnimationEntry(m_nAnimationIndex);
            m_bBlendAllowed = left ? left->bCrossfade : 1;
        }
    }
    m_nAnimationTime = time;
    m_bLoop = loop ? 1 : 0;
    m_nAnimationIndex = animationIndex;
}

void C2ModelEntity::UpdateAnimation(float milliseconds)
{
    if (m_bDirty == 0 && m_fBlendRemaining == 0.0f)
        return;
    m_bDirty = 0;
    if (!m_pBoneMatrices || !m_pModel || !m_pModel->m_pMeshGroup)
        return;
    const C2AnimationSet* set = m_pModel->m_pMeshGroup->GetAnimationSet();
    if (!set)
    {
        UpdateMeshMatrices();
        return;
    }

    // The option switches frame interpolation; both ways select frames on the
    // same grid, so switching it does not jump the animation.
    const bool smooth = RenderShared().bSmoothAnimationsModels;
    const uint8_t* row = nullptr;
    const uint8_t* nextRow = nullptr;
    float fraction = 0.0f;
    uint8_t crossfade = 1;
    // The loop flag selects nothing here: the set samples every clip at the time modulo its length.
    set->GetFrameRows(m_nAnimationIndex, static_cast<uint32_t>(m_nAnimationTime), &row, smooth ? &nextRow : nullptr,
                      smooth ? &fraction : nullptr, false, &crossfade);
    if (!row)
        return;

    if (m_fBlendRemaining > 0.0f && m_fBlendElapsed < kBlendActiveLimit)
    {
        m_fBlendRemaining = std::max(m_fBlendRemaining - milliseconds, 0.0f);
        m_fBlendElapsed += milliseconds;
        m_fBlendFactor = 1.0f - (m_fBlendRemaining * m_fBlendRemaining) / (kBlendDuration * kBlendDuration);
    }
    else
    {
        m_fBlendFactor = 1.0f;
        m_fBlendElapsed = 0.0f;
    }
    if (crossfade == 0 || m_bBlendAllowed == 0)
    {
        m_fBlendFactor = 1.0f;
        m_fBlendRemaining = 0.0f;
    }

    const bool half = set->IsHalfFloat();
    // Bones past the entity's own (a set bound after the entity) are not written.
    const int32_t bones = std::min(set->GetBoneCount(), m_nBoneCount);
    for (int32_t i = 0; i < bones; ++i)
    {
        D3DXMATRIX sampled;
        ModelEntityPoseDetail::DecodeBone(row, half, i, &sampled);
        if (nextRow)
        {
            D3DXMATRIX current = sampled, next;
            ModelEntityPoseDetail::DecodeBone(nextRow, half, i, &next);
            BlendTransforms(&sampled, &current, &next, fraction, false);
        }
        if (m_fBlendFactor > 0.999f)
            m_pBoneMatrices[i] = sampled;
        else
            BlendTransforms(&m_pBoneMatrices[i], &m_pBoneMatrices[i], &sampled, m_fBlendFactor, false);
    }
    UpdateMeshMatrices();
}

void C2ModelEntity::UpdateMeshMatrices()
{
    if (!m_pBoneMatrices || m_nBoneCount <= 0 || !m_pModel || !m_pModel->m_pMeshGroup || !m_pSkinPalettes)
        return;
    const C2MeshGroup* group = m_pModel->m_pMeshGroup;
    D3DXMATRIX scaling;
    const bool scaled = m_fScale != 1.0f;
    if (scaled)
        D3DXMatrixScaling(&scaling, m_fScale, m_fScale, m_fScale);
    const int32_t meshes = std::min<int32_t>(m_nSkinPaletteCount, group->GetMeshCount());
    for (int32_t i = 0; i < meshes; ++i)
    {
        const C2Mesh* mesh = group->GetMesh(i);
        const uint16_t* table = mesh ? mesh->GetBonePalettes() : nullptr;
        const S2BonePalette& palette = m_pSkinPalettes[i];
        const C2MeshLOD* lod = mesh ? mesh->GetLOD(0) : nullptr;
        if (!table || !palette.m_pSubsets || !lod)
            continue;
        // The mesh may have been given other palettes since binding: read only the blocks both have.
        const uint32_t subsets =
            std::min<uint32_t>({lod->m_nSubsetCount, palette.m_nCount, mesh->GetBonePaletteCount()});
        for (uint32_t j = 0; j < subsets; ++j)
        {
            const S2BonePaletteSubset& subset = palette.m_pSubsets[j];
            const uint16_t* block = table + C2Mesh::kPaletteEntries * j;
            for (uint16_t k = 0; subset.m_pMatrices && k < subset.m_nCount; ++k)
            {
                int32_t bone = k < kPaletteBoneSlots ? block[1 + k] : 0;
                if (bone >= m_nBoneCount)
                    bone = 0;
                // A mesh without bone offsets skins from the bind pose as it stands.
                D3DXMATRIX offset(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
                mesh->GetBoneOffset(bone, offset);
                D3DXMATRIX& entry = subset.m_pMatrices[k];
                D3DXMatrixMultiply(&entry, &offset, &m_pBoneMatrices[bone]);
                if (scaled)
                    D3DXMatrixMultiply(&entry, &entry, &scaling);
            }
        }
    }
}
