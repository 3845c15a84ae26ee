#include "render/models/C2Model.h"

#include "foundation/A2Map.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/models/C2ModelEntity.h"

#include <algorithm>

namespace
{
A2Map<uint32_t, int32_t>& ModelGlobalMap()
{
    static A2Map<uint32_t, int32_t> map;
    return map;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}
} // namespace

C2Model::C2Model() = default;

C2Model::~C2Model()
{
    delete m_pMeshGroup;
    delete m_pPhysicsObject;
}

int32_t C2Model::Load(const C2String& path)
{
    RemoveAttachedEffects();
    m_sPath = path;
    return -1;
}

void C2Model::BindSkeletonMesh(C2Model* skeleton)
{
    if (!skeleton)
        return;
    m_vBoxCenter = skeleton->m_vBoxCenter;
    m_vBoxSize = skeleton->m_vBoxSize;
}

int32_t C2Model::AddInstance(uint32_t id, const D3DXMATRIX& matrix, int32_t animation, int32_t frame, const void*,
                             const void*, bool, int32_t value, float weight)
{
    S2ModelInstanceEntry entry;
    entry.nId = id;
    entry.mMatrix = matrix;
    entry.nAnimation = animation;
    entry.nFrame = frame;
    entry.nValue = value;
    entry.fWeight = weight;
    return m_instances.Add(entry);
}

void C2Model::SetInstanceValue(int32_t index, float value)
{
    if (index >= 0 && index < m_instances.GetCount())
        m_instances[index].fInstanceValue = value;
}

int32_t C2Model::GetAnimationCount() const
{
    return m_pMeshGroup && m_pMeshGroup->m_pAnimationSet ? m_pMeshGroup->m_pAnimationSet->GetAnimationCount() : 0;
}

void C2Model::GetBoundingBox(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum, const D3DXMATRIX& matrix, int32_t) const
{
    const D3DXVECTOR3 half(m_vBoxSize.x * 0.5f, m_vBoxSize.y * 0.5f, m_vBoxSize.z * 0.5f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const D3DXVECTOR3 local(m_vBoxCenter.x + ((corner & 1) ? half.x : -half.x),
                                m_vBoxCenter.y + ((corner & 2) ? half.y : -half.y),
                                m_vBoxCenter.z + ((corner & 4) ? half.z : -half.z));
        D3DXVECTOR3 placed;
        D3DXVec3TransformCoord(&placed, &local, &matrix);
        if (corner == 0)
        {
            minimum = maximum = placed;
            continue;
        }
        minimum = D3DXVECTOR3(std::min(minimum.x, placed.x), std::min(minimum.y, placed.y),
                              std::min(minimum.z, placed.z));
        maximum = D3DXVECTOR3(std::max(maximum.x, placed.x), std::max(maximum.y, placed.y),
                              std::max(maximum.z, placed.z));
    }
}

void C2Model::SetLODDistances(float a, float b, float c, float d)
{
    m_afLODDistances[0] = a;
    m_afLODDistances[1] = b;
    m_afLODDistances[2] = c;
    m_afLODDistances[3] = d;
}

C2Model* C2Model::ExtractGameInstances()
{
    if (m_bInteractive)
        return this;
    bool any = false;
    for (const S2ModelInstanceEntry& entry : m_instances)
        any = any || entry.nId != 0;
    if (!any)
        return nullptr;
    auto* model = new C2Model();
    model->m_vBoxCenter = m_vBoxCenter;
    model->m_vBoxSize = m_vBoxSize;
    model->m_sPath = m_sPath;
    A2Array<S2ModelInstanceEntry> kept;
    for (const S2ModelInstanceEntry& entry : m_instances)
    {
        if (entry.nId != 0)
            model->m_instances.Add(entry);
        else
            kept.Add(entry);
    }
    m_instances = kept;
    return model;
}

int32_t LookupModelGlobalMap(uint32_t id)
{
    return ModelGlobalMap().Contains(id) ? ModelGlobalMap().Get(id) : 0;
}

void SetModelGlobalMapValue(uint32_t id, int32_t value)
{
    ModelGlobalMap().Set(id, value);
}

void ClearModelGlobalMap()
{
    ModelGlobalMap().Clear();
}

void C2ModelEntity::Initialise(C2Model* model)
{
    m_pModel = model;
    m_bones.clear();
    m_meshMatrices.clear();
    if (!model || !model->m_pMeshGroup)
        return;
    m_meshMatrices.assign(static_cast<size_t>(model->m_pMeshGroup->GetMeshCount()), Identity());
    if (const C2AnimationSet* set = model->m_pMeshGroup->GetAnimationSet())
        m_bones.assign(static_cast<size_t>(std::max(set->m_nBoneCount, 0)), Identity());
}

void C2ModelEntity::AttachMeshGroup(const C2String& name, int32_t slot, bool)
{
    // The named group's meshes come with the model files; the entity keeps the
    // request and is bound again, keeping its animation and frame.
    if (slot >= 0)
    {
        while (m_attachedMeshGroups.GetCount() <= slot && slot < 64)
            m_attachedMeshGroups.Add(C2String());
        if (slot < m_attachedMeshGroups.GetCount())
            m_attachedMeshGroups[slot] = name;
    }
    const int32_t animation = m_nAnimation;
    const int32_t frame = m_nFrame;
    Initialise(m_pModel);
    SetAnimationFrame(animation, frame, true);
}

void C2ModelEntity::SetAnimationFrame(int32_t animation, int32_t frame, bool animationSwitch)
{
    m_nAnimation = animation;
    m_nFrame = frame;
    m_bAnimationSwitch = animationSwitch;
}

void C2ModelEntity::ChangeAnimation(int32_t statusAnimation, float blendSeconds)
{
    m_nStatusAnimation = statusAnimation;
    m_fBlendTime = blendSeconds;
}

void C2ModelEntity::SetBoneMatrix(int32_t index, const D3DXMATRIX& matrix)
{
    if (index >= 0 && index < GetBoneCount())
        m_bones[static_cast<size_t>(index)] = matrix;
}

D3DXMATRIX C2ModelEntity::GetBoneMatrix(int32_t index) const
{
    return index >= 0 && index < GetBoneCount() ? m_bones[static_cast<size_t>(index)] : Identity();
}

const D3DXMATRIX* C2ModelEntity::FindBoneMatrix(int32_t indexOrKey) const
{
    // Bone keys (above 254) map to bones through the skeleton's name table, which comes with the model files.
    if (indexOrKey < 0 || indexOrKey > 254 || indexOrKey >= GetBoneCount())
        return nullptr;
    return &m_bones[static_cast<size_t>(indexOrKey)];
}

void C2ModelEntity::SetMeshMatrix(int32_t index, const D3DXMATRIX& matrix)
{
    if (index >= 0 && index < GetMeshMatrixCount())
        m_meshMatrices[static_cast<size_t>(index)] = matrix;
}

const D3DXMATRIX* C2ModelEntity::GetMeshMatrix(int32_t index) const
{
    return index >= 0 && index < GetMeshMatrixCount() ? &m_meshMatrices[static_cast<size_t>(index)] : nullptr;
}
