// The entity's life cycle, binding, bone and mesh access, bone segments and
// status overlay. The pose evaluation and palettes are in
// C2ModelEntityPose.cpp, the lighting in ModelLighting.cpp.
#include "render/models/C2ModelEntity.h"

#include "render/models/C2Model.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"

#include <algorithm>
#include <cmath>

namespace ModelEntityDetail
{
// Handed out by reference, also as the fallback of GetBoneMatrix, so the matrix is a
// function-local static that outlives each call.
const D3DXMATRIX& IdentityMatrix()
{
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return identity;
}

// With row vectors the translation is in the fourth row, so _41 to _43 give the position of a bone
// or of the entity.
D3DXVECTOR3 TranslationOf(const D3DXMATRIX& m)
{
    return D3DXVECTOR3(m._41, m._42, m._43);
}
} // namespace ModelEntityDetail

using ModelEntityDetail::IdentityMatrix;
using ModelEntityDetail::TranslationOf;

C2ModelEntity::C2ModelEntity(uint32_t id) : m_nID(static_cast<int32_t>(id))
{
}

C2ModelEntity::~C2ModelEntity()
{
    FreeArrays();
}

// Ownership is three levels deep: palettes own subsets, subsets own matrices, so the release runs
// from the inside out. Pointers and counts are cleared as well, because the destructor runs this
// again after a Reset. m_nBoneCount is not touched here; Reset clears it.
void C2ModelEntity::FreeArrays()
{
    for (uint16_t i = 0; m_pSkinPalettes && i < m_nSkinPaletteCount; ++i)
    {
        S2BonePalette& palette = m_pSkinPalettes[i];
        for (uint16_t j = 0; palette.m_pSubsets && j < palette.m_nCount; ++j)
            delete[] palette.m_pSubsets[j].m_pMatrices;
        delete[] palette.m_pSubsets;
    }
    delete[] m_pSkinPalettes;
    m_pSkinPalettes = nullptr;
    m_nSkinPaletteCount = 0;
    delete[] m_pBoneMatrices;
    m_pBoneMatrices = nullptr;
    delete[] m_pMeshMatrices;
    m_pMeshMatrices = nullptr;
    m_nMeshMatrixCount = 0;
}

// Drops what belongs to the binding and leaves the model pointer, the world matrix and the status
// overlay as they are.
void C2ModelEntity::Reset()
{
    FreeArrays();
    m_nAnimationIndex = -1;
    m_nAnimationTime = 0;
    m_fBlendRemaining = 0.0f;
    // With the flag and the remaining blend both zero, UpdateAnimation returns at once, so no pose
    // is evaluated until an animation frame is set.
    m_bDirty = 0;
    m_nMaterialVariant = 0;
    m_nLightMapIndex = -1;
    m_nBoneCount = 0;
    m_nCharacterColorIndex = kNoCharacterColor;
    m_fCharacterColorIntensity = 0.0f;
}

// The model is stored first because BuildArrays reads it from the member, and Reset must free the
// old arrays before new ones replace their pointers. The entity does not own the model: the
// destructor leaves it alone.
void C2ModelEntity::Initialise(C2Model* model)
{
    m_pModel = model;
    Reset();
    if (model && model->m_pMeshGroup)
        BuildArrays();
}

// Needs a model with a mesh group and already freed arrays; Initialise sees to both. An array
// whose count is zero stays null, which is what the accessors test.
void C2ModelEntity::BuildArrays()
{
    C2MeshGroup* group = m_pModel->m_pMeshGroup;
    const int32_t meshCount = std::max(group->GetMeshCount(), 0);
    if (meshCount > 0)
    {
        m_pMeshMatrices = new D3DXMATRIX[static_cast<size_t>(meshCount)];
        m_nMeshMatrixCount = meshCount;
        for (int32_t i = 0; i < meshCount; ++i)
        {
            const C2Mesh* mesh = group->GetMesh(i);
            // Each entity gets its own copy of the mesh matrices, so SetMeshMatrix moves a mesh of
            // this entity without changing the shared group.
            m_pMeshMatrices[i] = mesh ? mesh->GetMatrix() : IdentityMatrix();
        }
    }

    int32_t boneCount = 0;
    if (const C2AnimationSet* set = group->GetAnimationSet())
    {
        boneCount = std::max(set->m_nBoneCount, 0);
        if (boneCount > 0)
        {
            // The pose is written by the first evaluation; until then the bones rest at the origin.
            m_pBoneMatrices = new D3DXMATRIX[static_cast<size_t>(boneCount)];
            std::fill_n(m_pBoneMatrices, boneCount, IdentityMatrix());
        }
    }
    else
    {
        // Without animation the frame tree is the fixed pose.
        A2Array<S2MeshGroupFrame*> frames;
        A2Array<D3DXMATRIX> matrices;
        boneCount = std::max(group->CollectBoneFrames(&frames, &matrices), 0);
        if (boneCount > 0)
        {
            m_pBoneMatrices = new D3DXMATRIX[static_cast<size_t>(boneCount)];
            std::fill_n(m_pBoneMatrices, boneCount, IdentityMatrix());
            // frames and matrices run in parallel, entry k of one belonging to entry k of the
            // other. Bones that no frame names keep the identity, and if two frames name the same
            // bone the later one wins.
            for (int32_t k = 0; k < frames.GetCount(); ++k)
            {
                const int32_t bone = frames[k]->m_nBone;
                if (bone >= 0 && bone < boneCount)
                    m_pBoneMatrices[bone] = matrices[k];
            }
        }
    }
    m_nBoneCount = boneCount;

    // A palette per mesh; meshes past the 16-bit count cannot be addressed by the draws.
    const uint16_t paletteCount = static_cast<uint16_t>(std::min(meshCount, 0xFFFF));
    if (paletteCount == 0)
        return;
    m_pSkinPalettes = new S2BonePalette[paletteCount];
    m_nSkinPaletteCount = paletteCount;
    // The 16-bit counter cannot wrap here: with the largest count, 65535, the loop ends when i
    // reaches 65535.
    for (uint16_t i = 0; i < paletteCount; ++i)
    {
        const C2Mesh* mesh = group->GetMesh(i);
        const uint16_t* table = mesh ? mesh->GetBonePalettes() : nullptr;
        if (!table || mesh->GetBonePaletteCount() == 0)
            continue;
        S2BonePalette& palette = m_pSkinPalettes[i];
        palette.m_pSubsets = new S2BonePaletteSubset[mesh->GetBonePaletteCount()];
        palette.m_nCount = mesh->GetBonePaletteCount();
        const C2MeshLOD* lod = mesh->GetLOD(0);
        // The table may hold more blocks than LOD 0 has subsets, or fewer. Taking the smaller
        // count keeps both the table read and the subset write in range.
        const uint32_t subsets = lod ? std::min<uint32_t>(lod->m_nSubsetCount, palette.m_nCount) : 0;
        for (uint32_t j = 0; j < subsets; ++j)
        {
            // The table is a row of blocks of kPaletteEntries values, one per subset. The first
            // value of a block is its number of bones and the bone indices follow, so subset 2
            // starts at 2 * kPaletteEntries.
            const uint16_t used = table[C2Mesh::kPaletteEntries * j];
            if (used == 0)
                continue;
            S2BonePaletteSubset& subset = palette.m_pSubsets[j];
            subset.m_pMatrices = new D3DXMATRIX[used];
            // Identity is only the starting value; UpdateMeshMatrices fills in bone offset times
            // bone matrix at each evaluation.
            std::fill_n(subset.m_pMatrices, used, IdentityMatrix());
            subset.m_nCount = used;
        }
    }
}

// A new mesh group can change the number of meshes and bones, so all arrays are rebuilt. The
// current animation and time are carried across and the pose is evaluated at once, so that the
// entity does not stay in the unposed state.
void C2ModelEntity::AttachMeshGroup(const C2String& path, int32_t frameId, bool keep)
{
    if (!m_pModel)
        return;
    m_pModel->AttachMeshGroupById(path, static_cast<uint32_t>(frameId), keep ? 1u : 0u);
    // Saved before Initialise, whose Reset sets them to -1 and 0.
    const int32_t animation = m_nAnimationIndex;
    const int32_t time = m_nAnimationTime;
    Initialise(m_pModel);
    m_nAnimationIndex = animation;
    m_nAnimationTime = time;
    // Without the flag UpdateAnimation would return early, since no blend is left either.
    m_bDirty = 1;
    // No blend may be running: the rebuilt bones hold no earlier pose, and a crossfade would start
    // from their initial matrices.
    m_fBlendRemaining = 0.0f;
    UpdateAnimation(0.0f);
}

// Selects the variant on the model itself, whereas SetMaterialVariant keeps its choice in the
// entity.
void C2ModelEntity::SetMaterial(int32_t materialId)
{
    if (m_pModel)
        m_pModel->SelectMaterialVariant(static_cast<uint32_t>(materialId));
}

void C2ModelEntity::SetMaterialVariant(int32_t variant)
{
    m_nMaterialVariant = variant;
    if (!m_pModel)
        return;
    // The highest index plus one is the number of variants. With a highest index of 3, variant 6
    // becomes 2 and -5 becomes -1. Without a model the value is kept unwrapped.
    const int32_t count = m_pModel->m_nMaxMaterialIndex + 1;
    // The sign of the variant stays (truncating division); the draws map a negative one to variant 0.
    if (count > 0)
        m_nMaterialVariant = variant % count;
}

// ---- bones and meshes ----

const D3DXMATRIX& C2ModelEntity::GetBoneMatrix(int32_t index) const
{
    if (!m_pBoneMatrices || m_nBoneCount <= 0)
        return IdentityMatrix();
    // An index out of range falls back to bone 0 instead of failing. The reference points into the
    // entity's array and dies with the next Initialise or Reset.
    return index >= 0 && index < m_nBoneCount ? m_pBoneMatrices[index] : m_pBoneMatrices[0];
}

void C2ModelEntity::SetBoneMatrix(int32_t index, const D3DXMATRIX& matrix)
{
    if (m_pBoneMatrices && index >= 0 && index < m_nBoneCount)
        m_pBoneMatrices[index] = matrix;
}

const D3DXMATRIX* C2ModelEntity::FindBoneMatrix(uint32_t boneId) const
{
    if (!m_pBoneMatrices || m_nBoneCount <= 0)
        return nullptr;
    // 64 bits hold every unsigned id without turning it negative, so a large id fails the range
    // test at the end.
    int64_t index = boneId;
    if (boneId >= kFirstFrameId)
    {
        // Ids from kFirstFrameId up are looked up in the model's table, smaller ones are bone
        // indices already. An unknown frame id gives bone 0, but an index past the last bone gives
        // null.
        const bool known = m_pModel && m_pModel->m_BoneIndicesByID.Contains(boneId);
        index = known ? m_pModel->m_BoneIndicesByID.Get(boneId) : 0;
    }
    if (index < 0)
        index = 0;
    return index < m_nBoneCount ? &m_pBoneMatrices[index] : nullptr;
}

const D3DXMATRIX* C2ModelEntity::GetMeshMatrix(int32_t index) const
{
    return m_pMeshMatrices && index >= 0 && index < m_nMeshMatrixCount ? &m_pMeshMatrices[index] : nullptr;
}

void C2ModelEntity::SetMeshMatrix(int32_t index, const D3DXMATRIX& matrix)
{
    if (m_pMeshMatrices && index >= 0 && index < m_nMeshMatrixCount)
        m_pMeshMatrices[index] = matrix;
}

void C2ModelEntity::GetAnimation(int32_t& animationIndex, int32_t& time) const
{
    animationIndex = m_nAnimationIndex;
    time = m_nAnimationTime;
}

void C2ModelEntity::GetBonePalette(uint16_t mesh, uint16_t subset, const D3DXMATRIX*& matrices,
                                   uint16_t& count) const
{
    // Cleared before the tests, so every early return leaves the caller with null and 0. A subset
    // without matrices also reports 0, whatever its stored count.
    matrices = nullptr;
    count = 0;
    if (!m_pModel || !m_pSkinPalettes || mesh >= m_nSkinPaletteCount)
        return;
    const S2BonePalette& palette = m_pSkinPalettes[mesh];
    if (!palette.m_pSubsets || subset >= palette.m_nCount)
        return;
    matrices = palette.m_pSubsets[subset].m_pMatrices;
    count = matrices ? palette.m_pSubsets[subset].m_nCount : 0;
}

// ---- bone segments ----

int32_t C2ModelEntity::GetBoneSegmentCount() const
{
    return m_pModel && m_pModel->m_pMeshGroup ? m_pModel->m_pMeshGroup->GetBoneSegmentCount() : 0;
}

const D3DXMATRIX* C2ModelEntity::SegmentBone(int32_t bone) const
{
    if (!m_pBoneMatrices || m_nBoneCount <= 0)
        return nullptr;
    // The test above guarantees at least one bone, which std::clamp needs for a valid range. With
    // 20 bones, -3 gives bone 0 and 25 gives bone 19.
    return &m_pBoneMatrices[std::clamp(bone, 0, m_nBoneCount - 1)];
}

void C2ModelEntity::GetBoneSegmentMatrix(int32_t segment, D3DXMATRIX& first, D3DXMATRIX& second) const
{
    // A segment below a positive count implies a model and a mesh group, so the later dereferences
    // need no test of their own. On failure the outputs keep the caller's values.
    if (segment < 0 || segment >= GetBoneSegmentCount() || !m_pModel->m_pMeshGroup->m_pBoneSegments)
        return;
    const D3DXMATRIX* bone = SegmentBone(m_pModel->m_pMeshGroup->GetBoneSegment(segment)->m_nFirstBone);
    if (!bone)
        return;
    first = *bone;
    second = *bone;
}

void C2ModelEntity::SampleBonePoint(float u, D3DXVECTOR3& first, D3DXVECTOR3& second) const
{
    const S2MeshBoneSegment* segment =
        GetBoneSegmentCount() > 0 ? m_pModel->m_pMeshGroup->GetBoneSegmentAt(u) : nullptr;
    const D3DXMATRIX* a = segment ? SegmentBone(segment->m_nFirstBone) : nullptr;
    const D3DXMATRIX* b = segment ? SegmentBone(segment->m_nSecondBone) : nullptr;
    // Both ends are needed; if either is missing, both points become the entity's world position.
    if (!a || !b)
    {
        first = TranslationOf(m_matWorld);
        second = first;
        return;
    }
    first = TranslationOf(*a);
    second = TranslationOf(*b);
}

void C2ModelEntity::SampleBoneMatrix(float u, D3DXMATRIX& first, D3DXMATRIX& second) const
{
    const S2MeshBoneSegment* segment =
        GetBoneSegmentCount() > 0 ? m_pModel->m_pMeshGroup->GetBoneSegmentAt(u) : nullptr;
    const D3DXMATRIX* bone = segment ? SegmentBone(segment->m_nFirstBone) : nullptr;
    first = bone ? *bone : m_matWorld;
    second = first;
}

void C2ModelEntity::GetBoneSegmentWorldPoint(int32_t segment, D3DXVECTOR3& first, D3DXVECTOR3& second) const
{
    if (segment < 0 || segment >= GetBoneSegmentCount() || !m_pModel->m_pMeshGroup->m_pBoneSegments)
        return;
    const D3DXMATRIX* bone = SegmentBone(m_pModel->m_pMeshGroup->GetBoneSegment(segment)->m_nFirstBone);
    if (!bone)
        return;
    D3DXMATRIX world;
    // Bone first, then world: a bone at (0, 0, 2) in an entity moved by (10, 0, 0) without
    // rotation gives (10, 0, 2).
    D3DXMatrixMultiply(&world, bone, &m_matWorld);
    first = TranslationOf(world);
    second = first;
}

// ---- status overlay ----

void C2ModelEntity::ChangeAnimation(int32_t kind, float seconds)
{
    // Repeating the current kind must not restart the timer.
    if (kind == m_nStatusKind)
        return;
    // A duration that is not a number would make the overlay factor one too.
    const float t = std::isfinite(seconds) ? seconds * 1000.0f : 0.0f;
    // -1 means that the kind has no state of its own; the default case then turns state 1 or 3
    // into its fade-out.
    int32_t state = -1;
    switch (kind)
    {
    case 1: state = 1; break;
    case 2: state = 5; break;
    case 3: state = 6; break;
    case 4: state = 7; break;
    case 5: state = 3; break;
    case 6: state = 8; break;
    case 7: state = 9; break;
    case 8: state = 10; break;
    default:
        if (m_nStatusState == 1)
            state = 2; // fade-out of the frozen look
        else if (m_nStatusState == 3)
            state = 4;
        break;
    }
    if (state >= 0)
    {
        m_nStatusState = state;
        m_fStatusDuration = t;
        m_fStatusRemaining = t;
        m_nStatusKind = kind;
    }
    else if (m_nStatusState <= 0)
    {
        m_fStatusDuration = t;
        m_nStatusKind = kind;
    }
}

void C2ModelEntity::UpdateFadeTimer(float milliseconds)
{
    if (m_fStatusRemaining > 0.0f)
        m_fStatusRemaining -= milliseconds;
    // Written as a negation so that a NaN ends up as 0 too.
    if (!(m_fStatusRemaining > 0.0f))
        m_fStatusRemaining = 0.0f;
    // The exact comparison works because the clamp above stores exactly 0. Only the fade-outs end
    // here; the other states stay on at full factor.
    if ((m_nStatusState == 2 || m_nStatusState == 4) && m_fStatusRemaining == 0.0f)
        m_nStatusState = 0;
}

float C2ModelEntity::GetStatusOverlayFactor() const
{
    // A zero duration counts as elapsed, not as a division by zero.
    const float left = m_fStatusDuration > 0.0f ? m_fStatusRemaining / m_fStatusDuration : 0.0f;
    // Fade-outs run from 1 to 0, the others from 0 to 1. With 2000 ms set and 500 ms passed, left
    // is 0.75: a fade-out gives 0.75, the others 0.25.
    switch (m_nStatusState)
    {
    case 2:
    case 4:
        return left;
    case 1:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return 1.0f - left;
    default:
        return 0.0f;
    }
}
