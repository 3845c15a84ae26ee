/*
 * Builds a model from its file and holds what belongs to it: a main mesh group, further groups
 * attached to bones, a physics object, and handles to effects that live in the effect manager.
 * Loading installs the main group first, because attached groups take their animation set from it,
 * and then spawns and places the effect instances. Lookup maps from IDs to bones and material
 * places are derived from the groups and rebuilt when a group is set or attached. Effects work in
 * two steps: spawning creates an instance per model instance and entity at the identity, and
 * placing moves them to the world matrices. Release undoes the load, and Reload is Release
 * followed by Load.
 */
#include "render/models/C2Model.h"

#include "physics/C2PhysicsObjectBase.h"
#include "platform/D3D9Types.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/models/AuxMeshTable.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelFile.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <limits>

namespace
{
D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Expects an array of kInstanceSetCount maps. Every buffer is released explicitly before the maps
// holding it are cleared.
void ReleaseBuffers(A2Map<int, A2Map<int, C2ModelLODBuffer>>* sets)
{
    for (int32_t s = 0; s < C2Model::kInstanceSetCount; ++s)
    {
        for (auto& group : sets[s])
            for (auto& level : group.second)
                level.second.Release();
        for (auto& group : sets[s])
            group.second.Clear();
        sets[s].Clear();
    }
}

void IndexFrameIds(const S2MeshGroupFrame& frame, A2Map<uint32_t, int>& byId)
{
    // An ID of 0 means the frame has none; it is not entered, but its children are still searched.
    if (frame.m_nID != 0)
        byId.Set(static_cast<uint32_t>(frame.m_nID), frame.m_nBone);
    for (const S2MeshGroupFrame& child : frame.m_aChildren)
        IndexFrameIds(child, byId);
}

// The record keeps its places in bytes: a place past 255 would name another
// material, so it is not entered.
bool FitsMaterialRecord(int32_t group, int32_t mesh, int32_t material, int32_t variant)
{
    return group <= 255 && mesh <= 255 && material <= 255 && variant <= 255;
}

// Walks mesh, material and variant, and records the path to each variant that has an ID. The bone
// and group index come from the caller, with bone -1 standing for the main group.
void IndexGroupMaterials(C2MeshGroup* group, int32_t boneIndex, int32_t groupIndex,
                         A2Map<uint32_t, S2MeshSubsetMaterialByID>& byId)
{
    for (int32_t i = 0; i < group->GetMeshCount(); ++i)
    {
        const C2Mesh* mesh = group->GetMesh(i);
        for (int32_t j = 0; mesh && j < mesh->GetSubsetCount(); ++j)
        {
            const C2MeshMaterial* material = mesh->GetMaterial(j);
            for (int32_t k = 0; material && k < material->m_apVariants.GetCount(); ++k)
            {
                const C2MeshSubsetMaterial* variant = material->GetVariant(k);
                // The check must come before the casts to bytes below: mesh 256 would wrap to 0
                // and the ID would then select a material of the first mesh.
                if (!variant || variant->m_nID == 0 || !FitsMaterialRecord(groupIndex, i, j, k))
                    continue;
                S2MeshSubsetMaterialByID place;
                place.m_nBoneIndex = boneIndex;
                place.m_nGroupIndex = static_cast<uint8_t>(groupIndex);
                place.m_nMeshIndex = static_cast<uint8_t>(i);
                place.m_nMaterialIndex = static_cast<uint8_t>(j);
                place.m_nVariantIndex = static_cast<uint8_t>(k);
                byId.Set(static_cast<uint32_t>(variant->m_nID), place);
            }
        }
    }
}

CEffect* FindHandleEffect(uint32_t handle)
{
    // A handle holds the effect ID in its upper 16 bits and the particle system in its lower 16.
    // Handle 0x00050002 therefore looks up effect 5, and callers take system 2 from it themselves.
    return CEffectManager::GetInstance()->FindEffect(static_cast<uint16_t>(handle >> 16));
}
} // namespace

C2Model::C2Model() : m_pInstances(new C2ModelInstanceContainer(this)) {}

C2Model::~C2Model()
{
    Release();
    std::free(m_pRecordScratch);
    m_pRecordScratch = nullptr;
    delete m_pInstances;
    delete m_pPhysicsObject;
    // Templates never handed to the effect manager are still the model's.
    for (auto& entry : m_AttachedEffectTemplates)
        entry.second.DeleteAll();
}

// ---- loading ----

int32_t C2Model::Load(const C2String& path)
{
    // Must run before the handles are replaced further down, since they are the only record here
    // of which effects to remove. It also happens when the file then turns out to have no mesh
    // group.
    RemoveAttachedEffects();
    m_sPath = path;
    C2ModelFile file(path, true);
    m_sSourceName = file.m_sFolder;
    C2MeshGroup* group = nullptr;
    file.TakeMeshGroup(group);
    if (!group)
        return platform::E_FAIL;
    group->m_pOwner = this;
    // Comes before the attachments because it may drop the main group's animation set, and the
    // attached groups are given whatever set remains.
    SetMeshGroup(group, true);
    int boneIndex = -1;
    C2MeshGroup* attached = nullptr;
    // Each call hands over one group with its bone; a null group ends the loop.
    for (file.TakeAttachedMeshGroup(boneIndex, attached); attached;
         file.TakeAttachedMeshGroup(boneIndex, attached))
    {
        attached->SetAnimationSet(m_pMeshGroup->GetAnimationSet());
        AttachMeshGroup(boneIndex, attached);
    }
    C2PhysicsObjectBase* physics = nullptr;
    file.TakePhysicsObject(physics);
    SetPhysicsObject(physics);
    m_vBoxCenter = D3DXVECTOR3(file.m_vBoxCenter[0], file.m_vBoxCenter[1], file.m_vBoxCenter[2]);
    m_vBoxSize = D3DXVECTOR3(file.m_vBoxSize[0], file.m_vBoxSize[1], file.m_vBoxSize[2]);
    m_fBoxParam = file.m_fBoxParam;
    m_bAlwaysVisible = file.m_bAlwaysVisible;
    m_bDistanceCullFlag = file.m_bDistanceCullFlag;
    // Assigned after SetMeshGroup, so the file's kind replaces the one a skinned group chose
    // there.
    m_nModelKind = file.m_nModelKind;
    m_fFileValue = file.m_fFileValue;
    m_bFileFlag = file.m_bFileFlag;
    m_EffectHandles = file.m_EffectHandles;
    // Needs the handles from the file. Instances start at the identity, so the placing step has to
    // follow.
    SpawnEffectInstances();
    PlaceEffectInstances();
    m_bDistanceCullFlag = 0;
    RefreshBucketedAttachments();
    // Done after all groups are in place, so that the visit reaches the attached ones as well as
    // the main one.
    if (!m_bKeepGeometryCopies)
        ForEachGroup([](C2MeshGroup* g) { g->ReleaseGeometryCopies(); });
    return 0;
}

int32_t C2Model::Reload(const C2String& path)
{
    Release();
    return Load(path);
}

void C2Model::Release()
{
    // Leaves the handle map filled; Load overwrites it, while ClearAttachedEffects is the call
    // that empties it.
    RemoveAttachedEffects();
    DestroyMeshes();
    DestroyInstances();
    m_bFileFlag = 0;
    m_pDescription = nullptr;
}

void C2Model::DestroyMeshes()
{
    // The instance buffers sit in maps inside the groups, so they have to be released while the
    // groups still exist. The model's own sets follow separately below.
    ForEachGroup([](C2MeshGroup* g) { ReleaseBuffers(g->m_InstanceSets); });
    delete m_pMeshGroup;
    m_pMeshGroup = nullptr;
    for (auto& entry : m_AttachedMeshGroups)
        entry.second.DeleteAll();
    m_AttachedMeshGroups.Clear();
    ReleaseBuffers(m_InstanceSets);
    m_bAnimationStarted = 0;
    delete m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
    delete m_pProxyMeshGroup;
    m_pProxyMeshGroup = nullptr;
}

bool C2Model::SaveModelFile(const C2String& path)
{
    C2ModelFile file(path, false);
    file.SetMeshGroup(m_pMeshGroup);
    for (auto& entry : m_AttachedMeshGroups)
        for (C2MeshGroup* group : entry.second)
            file.AddAttachedMeshGroup(entry.first, group);
    if (m_pPhysicsObject)
        file.SetPhysicsObject(m_pPhysicsObject);
    // Passes the address of x as the start of three floats, relying on x, y and z lying next to
    // each other in D3DXVECTOR3.
    file.SetBoxCenter(&m_vBoxCenter.x);
    file.SetBoxSize(&m_vBoxSize.x);
    file.SetBoxParam(m_fBoxParam);
    file.SetAlwaysVisible(m_bAlwaysVisible != 0);
    file.SetDistanceCullFlag(m_bDistanceCullFlag != 0);
    file.SetModelKind(m_nModelKind);
    file.SetFileValue(m_fFileValue);
    file.SetFileFlag(m_bFileFlag);
    file.SetEffectHandles(m_EffectHandles);
    return file.Write();
}

void C2Model::RemoveAttachedEffects()
{
    // The manager may be absent here, in which case there is nothing to remove. The functions that
    // create or place effects use GetInstance instead.
    CEffectManager* manager = CEffectManager::PeekInstance();
    if (!manager)
        return;
    for (const auto& entry : m_EffectHandles)
        for (uint32_t handle : entry.second)
            manager->RemoveEffect(static_cast<uint16_t>(handle >> 16));
}

void C2Model::ClearAttachedEffects()
{
    RemoveAttachedEffects();
    m_EffectHandles.Clear();
    m_instanceEffectIds.Clear();
    m_entityEffectIds.Clear();
}

// ---- mesh groups ----

void C2Model::ForEachGroup(const std::function<void(C2MeshGroup*)>& visit) const
{
    if (m_pMeshGroup)
        visit(m_pMeshGroup);
    for (const auto& entry : m_AttachedMeshGroups)
        for (C2MeshGroup* group : entry.second)
            visit(group);
}

// Takes ownership of the group and deletes the previous one, unless the same pointer is passed
// again. It then scans the meshes, which must not be null, to set the LOD and material limits and
// to decide whether the group keeps its animation set.
void C2Model::SetMeshGroup(C2MeshGroup* group, bool keepSetForBoneMeshes)
{
    if (group != m_pMeshGroup)
        delete m_pMeshGroup;
    m_pMeshGroup = group;
    if (!group)
        return;
    int32_t largestLevel = 0;
    bool skinned = false;
    bool boundToBone = false;
    bool hasBaseTarget = false;
    for (int32_t i = 0; i < group->GetMeshCount(); ++i)
    {
        const C2Mesh* mesh = group->GetMesh(i);
        // Limits are highest indices rather than counts: a mesh with 3 LODs gives level 2.
        largestLevel = std::max(largestLevel, mesh->GetLODCount() - 1);
        for (int32_t j = 0; j < mesh->GetSubsetCount(); ++j)
            if (const C2MeshMaterial* material = mesh->GetMaterial(j))
                m_nMaxMaterialIndex = std::max(m_nMaxMaterialIndex, material->GetVariantCount() - 1);
        // Any skinned mesh makes the group skinned: a mixed group keeps its set.
        skinned = skinned || C2Mesh::IsSkinnedVertexType(mesh->GetVertexType());
        boundToBone = boundToBone || mesh->m_nAttachBone >= 0;
        const C2MeshLOD* lod = mesh->GetLOD(0);
        hasBaseTarget = hasBaseTarget || (lod && lod->m_pBaseTarget);
    }
    m_nMaxLODLevel = std::min(largestLevel, kDefaultMaxLODLevel);
    if (skinned)
    {
        // A skinned group without an animation set keeps the model kind it had.
        if (group->GetAnimationSet())
            m_nModelKind = kModelKindInstancedSkinned;
        RebuildMaterialIndex();
        return;
    }
    // A rigid group loses its set unless something still needs it: a morph base target, or a mesh
    // bound to a bone when the caller asked to keep the set for those. Load passes true, so a file
    // with bone-bound meshes stays animated.
    if (!hasBaseTarget && (!keepSetForBoneMeshes || !boundToBone))
        group->SetAnimationSet(nullptr);
    RebuildMaterialIndex();
}

// The model owns the group from here on and deletes it in DestroyMeshes or
// RemoveAttachedMeshGroup. A null group is ignored before the map is touched, so no empty entry
// appears for the bone.
void C2Model::AttachMeshGroup(int32_t boneIndex, C2MeshGroup* group)
{
    if (!group)
        return;
    A2Array<C2MeshGroup*>& groups = m_AttachedMeshGroups.GetOrAdd(boneIndex);
    group->SetAnimationSet(m_pMeshGroup ? m_pMeshGroup->GetAnimationSet() : nullptr);
    group->m_pOwner = this;
    // Only meshes without a bone of their own inherit this one; a mesh already bound to bone 7
    // stays on 7.
    for (int32_t i = 0; i < group->GetMeshCount(); ++i)
        if (C2Mesh* mesh = group->GetMesh(i); mesh && mesh->m_nAttachBone < 0)
            mesh->m_nAttachBone = boneIndex;
    groups.Add(group);
    RefreshBucketedAttachments();
    RebuildMaterialIndex();
}

void C2Model::RefreshBucketedAttachments()
{
    // One group with animation types is enough to raise the flag, and nothing here lowers it.
    for (const auto& entry : m_AttachedMeshGroups)
        for (const C2MeshGroup* group : entry.second)
            if (!group->m_aAnimationTypes.IsEmpty())
                m_bHasBucketedAttachments = 1;
}

void C2Model::LoadAttachedMeshGroup(const C2String& path, int32_t boneIndex, bool load, bool keepExisting)
{
    // Removing index 0 until the count is zero works because the later groups move down each time.
    // This runs before the load test, so passing false for both flags just empties the bone, and a
    // file that yields no group leaves it empty too.
    if (!keepExisting)
        while (GetAttachedMeshGroupCount(boneIndex) > 0)
            RemoveAttachedMeshGroup(boneIndex, 0);
    if (!load)
        return;
    C2MeshGroup* group = nullptr;
    {
        // The inner scope closes the file object before the group is attached; the group was taken
        // out of it and outlives it.
        C2ModelFile file(path, true);
        file.TakeMeshGroup(group);
    }
    if (!group)
        return;
    group->m_pOwner = this;
    group->ReleaseGeometryCopies();
    AttachMeshGroup(boneIndex, group);
}

void C2Model::AttachMeshGroupById(const C2String& path, uint32_t frameId, uint32_t flags)
{
    // Only the low byte of the flags decides whether existing groups stay: 0x01 keeps them, while
    // 0x100 replaces them. An unknown frame ID does nothing.
    if (m_BoneIndicesByID.Contains(frameId))
        LoadAttachedMeshGroup(path, m_BoneIndicesByID.Get(frameId), true, (flags & 0xFFu) != 0);
}

int32_t C2Model::GetAttachedMeshGroupCount(int32_t boneIndex) const
{
    return m_AttachedMeshGroups.Contains(boneIndex) ? m_AttachedMeshGroups.Get(boneIndex).GetCount() : 0;
}

C2MeshGroup* C2Model::GetAttachedMeshGroup(int32_t boneIndex, int32_t index) const
{
    // Bone -1 names the main group and ignores the index, matching the -1 and 0 that
    // RebuildMaterialIndex records for it.
    if (boneIndex == -1)
        return m_pMeshGroup;
    if (!m_AttachedMeshGroups.Contains(boneIndex))
        return nullptr;
    const A2Array<C2MeshGroup*>& groups = m_AttachedMeshGroups.Get(boneIndex);
    return index >= 0 && index < groups.GetCount() ? groups[index] : nullptr;
}

void C2Model::RemoveAttachedMeshGroup(int32_t boneIndex, int32_t index)
{
    if (!m_AttachedMeshGroups.Contains(boneIndex))
        return;
    A2Array<C2MeshGroup*>& groups = m_AttachedMeshGroups.Get(boneIndex);
    if (index < 0 || index >= groups.GetCount())
        return;
    C2MeshGroup* group = groups[index];
    groups.RemoveAt(index);
    // The buffers must go before the group, which holds the maps they are stored in.
    ReleaseBuffers(group->m_InstanceSets);
    delete group;
}

// Gives the group up without deleting it, so the caller becomes responsible for it. True means it
// was the main group; false covers both an attached group that was taken out and one that was not
// found.
bool C2Model::DetachMeshGroup(C2MeshGroup* group)
{
    if (group && group == m_pMeshGroup)
    {
        m_pMeshGroup = nullptr;
        return true;
    }
    for (auto& entry : m_AttachedMeshGroups)
    {
        const int32_t at = entry.second.Find(group);
        if (at >= 0)
        {
            entry.second.RemoveAt(at);
            return false;
        }
    }
    return false;
}

C2MeshGroup* C2Model::TakeMeshGroup()
{
    C2MeshGroup* group = m_pMeshGroup;
    m_pMeshGroup = nullptr;
    return group;
}

void C2Model::SetProxyMeshGroup(C2MeshGroup* group)
{
    if (group != m_pProxyMeshGroup)
        delete m_pProxyMeshGroup;
    m_pProxyMeshGroup = group;
}

int32_t C2Model::GetAnimationCount() const
{
    return m_pMeshGroup && m_pMeshGroup->GetAnimationSet() ? m_pMeshGroup->GetAnimationSet()->GetAnimationCount() : 0;
}

const S2AnimationEntry* C2Model::GetAnimationEntry(int32_t index) const
{
    return m_pMeshGroup && m_pMeshGroup->GetAnimationSet() ? m_pMeshGroup->GetAnimationSet()->GetAnimationEntry(index)
                                                           : nullptr;
}

// Rewrites the local matrices of a frame tree so that they reproduce the entity's current bone
// matrices. Parents are handled before children, because each child's local matrix is relative to
// the new world matrix of its parent.
void C2Model::BakePoseIntoFrames(C2ModelEntity* entity, S2MeshGroupFrame* frame, const D3DXMATRIX& parentWorld)
{
    if (!entity || !frame)
        return;
    if (frame->m_nBone == -1)
    {
        // A frame without a bone has no pose to take, so it adds nothing and its children see the
        // parent's world matrix unchanged.
        D3DXMatrixIdentity(&frame->m_matLocal);
    }
    else
    {
        D3DXMATRIX inverseParent;
        // A parent matrix that cannot be inverted, such as one with zero scale, is treated as the
        // identity.
        if (!D3DXMatrixInverse(&inverseParent, nullptr, &parentWorld))
            D3DXMatrixIdentity(&inverseParent);
        const D3DXMATRIX bone = entity->GetBoneMatrix(frame->m_nBone);
        // With row vectors, local times parent must equal the bone matrix, hence bone times
        // inverse parent. With pure translations, a parent at x = 10 and a bone at x = 12 give a
        // local offset of 2, and the product below returns to 12.
        D3DXMatrixMultiply(&frame->m_matLocal, &bone, &inverseParent);
    }
    D3DXMATRIX world;
    D3DXMatrixMultiply(&world, &frame->m_matLocal, &parentWorld);
    for (S2MeshGroupFrame& child : frame->m_aChildren)
        BakePoseIntoFrames(entity, &child, world);
}

int32_t C2Model::GetBoneSegmentCount() const
{
    return m_pMeshGroup ? m_pMeshGroup->GetBoneSegmentCount() : 0;
}

S2MeshBoneSegment* C2Model::GetBoneSegment(int32_t index) const
{
    return m_pMeshGroup ? m_pMeshGroup->GetBoneSegment(index) : nullptr;
}

S2MeshBoneSegment* C2Model::GetBoneSegmentAt(float x) const
{
    return m_pMeshGroup ? m_pMeshGroup->GetBoneSegmentAt(x) : nullptr;
}

// ---- materials ----

void C2Model::RebuildMaterialIndex()
{
    // Both maps are cleared even when there is no main group, so no lookup can return a place in a
    // group that has gone.
    m_BoneIndicesByID.Clear();
    m_SubsetMaterialsByID.Clear();
    if (!m_pMeshGroup)
        return;
    IndexFrameIds(m_pMeshGroup->m_RootFrame, m_BoneIndicesByID);
    IndexGroupMaterials(m_pMeshGroup, -1, 0, m_SubsetMaterialsByID);
    // The group's position within its bone's array becomes part of the record, and
    // SelectMaterialVariant resolves it through GetAttachedMeshGroup.
    for (const auto& entry : m_AttachedMeshGroups)
        for (int32_t g = 0; g < entry.second.GetCount(); ++g)
            IndexGroupMaterials(entry.second[g], entry.first, g, m_SubsetMaterialsByID);
}

// Follows the recorded path from group to mesh to material and fixes the variant there. A record
// of bone 4, group 0, mesh 2, material 1, variant 3 pins variant 3 on that one material. Unknown
// IDs and broken paths are ignored.
void C2Model::SelectMaterialVariant(uint32_t materialId)
{
    if (!m_SubsetMaterialsByID.Contains(materialId))
        return;
    const S2MeshSubsetMaterialByID& place = m_SubsetMaterialsByID.Get(materialId);
    C2MeshGroup* group = GetAttachedMeshGroup(place.m_nBoneIndex, place.m_nGroupIndex);
    C2Mesh* mesh = group ? group->GetMesh(place.m_nMeshIndex) : nullptr;
    C2MeshMaterial* material = mesh ? mesh->GetMaterial(place.m_nMaterialIndex) : nullptr;
    if (material)
        material->m_nFixedVariant = place.m_nVariantIndex;
}

void C2Model::BindSkeletonMesh(const S2AuxMeshEntry* description)
{
    if (!description)
        return;
    // The pointer is borrowed: Release only nulls it, so the description must stay alive while it
    // is bound. While set, it also makes GetBoundingBox return its box instead of measuring the
    // meshes.
    m_pDescription = description;
    m_vBoxCenter = D3DXVECTOR3(description->vBoxCenter[0], description->vBoxCenter[1], description->vBoxCenter[2]);
    m_vBoxSize = D3DXVECTOR3(description->vBoxSize[0], description->vBoxSize[1], description->vBoxSize[2]);
    ForEachGroup([description](C2MeshGroup* g) { g->SetAnimationSet(description->pAnimationSet); });
}

// ---- attached effects ----

void C2Model::AttachEffect(int32_t key, int32_t effectId)
{
    // The ID has to fit the upper 16 bits of the handle built below.
    if (effectId < 0 || effectId > 0xFFFF)
        return;
    CEffect* effect = CEffectManager::GetInstance()->FindEffect(static_cast<uint16_t>(effectId));
    if (!effect)
        return;
    effect->m_nOwnerKind = CEffect::kOwnerModel;
    A2Array<uint32_t>& handles = m_EffectHandles.GetOrAdd(key);
    const uint16_t system = effect->AddParticleSystem(Identity(), nullptr, true);
    effect->StopAllParticleSystems();
    // Effect 3 with particle system 2 becomes 3 * 65536 + 2 = 196610. No instances exist for the
    // handle until SpawnEffectInstances runs.
    handles.Add((static_cast<uint32_t>(effectId) << 16) | system);
}

void C2Model::InstantiateAttachedEffects()
{
    m_EffectHandles.Clear();
    CEffectManager* manager = CEffectManager::GetInstance();
    A2Map<int, A2Array<CEffect*>> templates;
    // Emptying the member first means the destructor cannot delete effects that the manager has
    // taken over.
    std::swap(templates, m_AttachedEffectTemplates);
    for (auto& entry : templates)
    {
        for (CEffect* effect : entry.second)
        {
            // The manager takes the effect over (and deletes it when it has no id left).
            const uint16_t id = manager->AddEffect(effect, CEffect::kOwnerByName);
            // An ID of 0 means the manager did not accept the effect, so the pointer must not be
            // used any more.
            if (id != 0)
                AttachEffect(entry.first, id);
        }
    }
    SpawnEffectInstances();
    PlaceEffectInstances();
}

// Starts over for every handle: old instances are removed and new ones are spawned, so IDs from
// before the call are no longer valid. Handles whose effect has gone are skipped.
void C2Model::SpawnEffectInstances()
{
    const D3DXMATRIX identity = Identity();
    m_instanceEffectIds.Clear();
    m_entityEffectIds.Clear();
    for (const auto& entry : m_EffectHandles)
    {
        for (uint32_t handle : entry.second)
        {
            CEffect* effect = FindHandleEffect(handle);
            if (!effect)
                continue;
            const uint16_t system = static_cast<uint16_t>(handle & 0xFFFFu);
            effect->RemoveParticleSystemInstances(system);
            A2Array<uint16_t>& instanceIds = m_instanceEffectIds.GetOrAdd(handle);
            instanceIds.Clear();
            for (int32_t j = 0; j < m_pInstances->m_nCount; ++j)
            {
                const uint16_t id = effect->SpawnInstance(system, identity, 0.0f);
                // This array has one slot per instance, so with several handles it ends up with
                // the ID of the last one. The same holds for the entity's single ID below; the
                // maps keep the IDs of every handle, and PlaceEffectInstances reads those.
                m_pInstances->m_pEffectInstances[j] = id;
                instanceIds.Add(id);
            }
            A2Map<const C2ModelEntity*, uint16_t>& entityIds = m_entityEffectIds.GetOrAdd(handle);
            for (C2ModelEntity* entity : m_aEntities)
            {
                const uint16_t id = effect->SpawnInstance(system, identity, 0.0f);
                entity->SetEffectInstanceId(id);
                entityIds.Set(entity, id);
            }
        }
    }
}

void C2Model::PlaceEffectInstances()
{
    for (const auto& entry : m_EffectHandles)
    {
        for (uint32_t handle : entry.second)
        {
            CEffect* effect = FindHandleEffect(handle);
            if (!effect)
                continue;
            const uint16_t system = static_cast<uint16_t>(handle & 0xFFFFu);
            if (m_instanceEffectIds.Contains(handle))
            {
                const A2Array<uint16_t>& ids = m_instanceEffectIds.Get(handle);
                // Both limits are needed because the instance count may differ from what it was
                // when the IDs were spawned.
                for (int32_t j = 0; j < m_pInstances->m_nCount && j < ids.GetCount(); ++j)
                    effect->SetInstanceTransform(system, ids[j], m_pInstances->m_pWorldMatrices[j]);
            }
            if (m_entityEffectIds.Contains(handle))
            {
                const A2Map<const C2ModelEntity*, uint16_t>& ids = m_entityEffectIds.Get(handle);
                // An entity without a recorded ID for this handle is left alone.
                for (C2ModelEntity* entity : m_aEntities)
                    if (ids.Contains(entity))
                        effect->SetInstanceTransform(system, ids.Get(entity), entity->GetWorldMatrix());
            }
        }
    }
}

// ---- box, settings, physics ----

void C2Model::GetBoundingBox(float* center, float* size, const D3DXMATRIX* transform, uint32_t setMask) const
{
    // Center and size are left untouched here, so the caller has to initialise them.
    if (!m_pMeshGroup)
        return;
    // The bound description's box wins outright, and neither the transform nor the set mask
    // affects it.
    if (m_pDescription)
    {
        for (int i = 0; i < 3; ++i)
        {
            center[i] = m_pDescription->vBoxCenter[i];
            size[i] = m_pDescription->vBoxSize[i];
        }
        return;
    }
    D3DXVECTOR3 minimum(FLT_MAX, FLT_MAX, FLT_MAX);
    D3DXVECTOR3 maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // Only the translation of the transform is used, as the fallback for measuring a mesh.
    const D3DXVECTOR3 fallback = transform ? D3DXVECTOR3(transform->_41, transform->_42, transform->_43)
                                           : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    ForEachGroup([&](C2MeshGroup* group) {
        // Each instance set has one bit, so mask 5 selects sets 0 and 2. Sets from 32 up are
        // excluded first, because shifting a 32-bit value that far is undefined. The return skips
        // this group only.
        if (group->m_nInstanceSet >= 32 || (setMask & (1u << group->m_nInstanceSet)) == 0)
            return;
        for (int32_t i = 0; i < group->GetMeshCount(); ++i)
        {
            const C2Mesh* mesh = group->GetMesh(i);
            D3DXVECTOR3 c = mesh->m_vBoxCenter;
            D3DXVECTOR3 s = mesh->m_vBoxSize;
            // Without an animation set the stored box is replaced by one computed from the mesh.
            if (!group->GetAnimationSet())
                mesh->ComputeBoundingBox(c, s, fallback);
            // Boxes are a center and a full size, so half the size goes to each side. On one axis,
            // center 2 with size 4 spans 0 to 4 and center 7 with size 2 spans 6 to 8; together
            // they give center 4 and size 8.
            minimum = D3DXVECTOR3(std::min(minimum.x, c.x - s.x / 2), std::min(minimum.y, c.y - s.y / 2),
                                  std::min(minimum.z, c.z - s.z / 2));
            maximum = D3DXVECTOR3(std::max(maximum.x, c.x + s.x / 2), std::max(maximum.y, c.y + s.y / 2),
                                  std::max(maximum.z, c.z + s.z / 2));
        }
    });
    const D3DXVECTOR3 middle = (minimum + maximum) / 2.0f;
    const D3DXVECTOR3 extent = maximum - minimum;
    for (int i = 0; i < 3; ++i)
    {
        center[i] = (&middle.x)[i];
        size[i] = (&extent.x)[i];
    }
}

// Takes ownership. Passing the current object again must not delete it, while null deletes it and
// leaves the model without one.
void C2Model::SetPhysicsObject(C2PhysicsObjectBase* object)
{
    if (object != m_pPhysicsObject)
        delete m_pPhysicsObject;
    m_pPhysicsObject = object;
}

// Clearing the member hands ownership to the caller, so later cleanup in the model no longer
// deletes the object.
C2PhysicsObjectBase* C2Model::TakePhysicsObject()
{
    C2PhysicsObjectBase* object = m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
    return object;
}

// ---- entities ----

void C2Model::AddEntity(C2ModelEntity* entity)
{
    m_aEntities.Add(entity);
    // Spawning covers the whole model, so adding one entity also gives every existing instance a
    // new effect ID, and all of them must be placed again.
    if (!m_EffectHandles.IsEmpty())
    {
        SpawnEffectInstances();
        PlaceEffectInstances();
    }
}

void C2Model::InitialiseEntities()
{
    for (C2ModelEntity* entity : m_aEntities)
        entity->Initialise(this);
}

// ---- render core settings ----

void C2Model::SetLODDistances(float a, float b, float c, float d)
{
    // Stored in the given order, without sorting or range checks.
    m_afLODDistances[0] = a;
    m_afLODDistances[1] = b;
    m_afLODDistances[2] = c;
    m_afLODDistances[3] = d;
}
