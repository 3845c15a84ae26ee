// The model's operations on its instances.
#include "foundation/HashName.h"
#include "render/deferred/ClipFrustum.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelWorkArrays.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Takes the first of the model's kInstanceSetCount maps and walks set, group and LOD level down to
// each buffer. Reset there empties the record lists and keeps the vertex buffers for the next
// build.
void ModelInstancesResetBuffers(A2Map<int, A2Map<int, C2ModelLODBuffer>>* sets)
{
    for (int32_t s = 0; s < C2Model::kInstanceSetCount; ++s)
        for (auto& group : sets[s])
            for (auto& level : group.second)
                level.second.Reset();
}
} // namespace

void C2Model::ResetLODBuffers()
{
    ModelInstancesResetBuffers(m_InstanceSets);
}

// The lock covers just the container's add. Effect instances are spawned and placed after it is
// released, and only for a model that has effect handles.
int32_t C2Model::AddInstance(int32_t group, const D3DXMATRIX* matrix, int32_t animation, int32_t time,
                             const float* position, const float* scale, int32_t set, float value)
{
    m_Lock.Lock();
    const int32_t index = m_pInstances->Add(group, matrix, animation, time, position, scale, set, value);
    m_Lock.Unlock();
    if (!m_EffectHandles.IsEmpty())
    {
        SpawnEffectInstances();
        PlaceEffectInstances();
    }
    return index;
}

int32_t C2Model::AddStaticInstances(int32_t group, const D3DXMATRIX* matrices, const float* scales, int32_t count,
                                    int32_t set, float value)
{
    // Attached effects are spawned and placed after every single add: those
    // models take the single adds, so that their effect instances come out alike.
    if (!m_EffectHandles.IsEmpty())
    {
        // The count before the first add is the index the first new instance gets. With a count of
        // 0 or less, or no matrices, the loop adds nothing and this count is still the answer.
        const int32_t first = m_pInstances->m_nCount;
        // The sizes are packed three floats to an instance, so instance 2 reads from scales + 6.
        // The product is formed in size_t so that a large index does not overflow int32_t.
        for (int32_t i = 0; i < count && matrices; ++i)
            AddInstance(group, &matrices[i], -1, 0, nullptr, scales ? scales + size_t{3} * static_cast<size_t>(i) : nullptr, set, value);
        return first;
    }
    m_Lock.Lock();
    const int32_t first = m_pInstances->AddStaticRange(group, matrices, scales, count, set, value);
    m_Lock.Unlock();
    return first;
}

int32_t C2Model::AddStaticInstancesInPlace(int32_t group, int32_t count, int32_t set, float value,
                                           C2ModelInstanceContainer::StaticRangeFill fill, void* context)
{
    // With nothing to place, the answer is the current count, the same as the container's range
    // add gives for a count of 0 or less.
    if (count <= 0 || fill == nullptr)
        return m_pInstances->m_nCount;
    if (!m_EffectHandles.IsEmpty())
    {
        // Those models take the single adds: the placements are written aside first.
        std::vector<D3DXMATRIX> matrices(static_cast<size_t>(count));
        // Three floats per instance, which fill sees as rows of three: a count of 2 makes six
        // floats, rows 0 and 1.
        std::vector<float> scales(size_t{3} * static_cast<size_t>(count));
        // A single call covers the whole range here, so begin is 0 and both pointers are those of
        // the first instance.
        fill(context, 0, count, matrices.data(), reinterpret_cast<float(*)[3]>(scales.data()));
        // The effect handles are still there, so this call takes the branch with the single adds.
        return AddStaticInstances(group, matrices.data(), scales.data(), count, set, value);
    }
    m_Lock.Lock();
    const int32_t first = m_pInstances->AddStaticRangeInPlace(group, count, set, value, fill, context);
    m_Lock.Unlock();
    return first;
}

// The LOD buffers are emptied together with the container. Otherwise their counts would still
// announce records of instances that are gone.
void C2Model::ClearInstances()
{
    m_pInstances->Reset();
    ResetLODBuffers();
}

// Unlike ClearInstances this frees the container's arrays as well, so pointers taken from
// GetInstanceMatrix are dead afterwards. The LOD buffers are only emptied; their memory stays
// until their Release.
void C2Model::DestroyInstances()
{
    m_pInstances->Destroy();
    ResetLODBuffers();
}

void C2Model::RemoveInstances(const A2Array<int>& indices)
{
    m_Lock.Lock();
    RemoveInstancesUnlocked(indices);
    m_Lock.Unlock();
}

// Does the work of RemoveInstances without taking m_Lock, which that method holds around the call.
void C2Model::RemoveInstancesUnlocked(const A2Array<int>& indices)
{
    C2ModelInstanceContainer& container = *m_pInstances;
    // The same indices leave the lightmap rows and each handle's particle-system
    // ids, so that they stay in step with the instances.
    std::vector<int> sorted;
    for (int index : indices)
        if (index >= 0 && index < container.m_nCount)
            sorted.push_back(index);
    // Sorting comes first because unique only joins equal neighbours, and the binary search
    // further down needs sorted input. With 6 instances, {5, 2, 5, -1} becomes {2, 5}.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    A2Array<int> valid;
    for (int index : sorted)
        valid.Add(index);
    // Taken before the removal: the effect id arrays still have their old length and are compared
    // with this number.
    const int32_t count = container.m_nCount;
    container.RemoveInstances(valid);
    if (m_pMeshGroup)
        for (int32_t i = 0; i < m_pMeshGroup->GetMeshCount(); ++i)
            if (C2Mesh* mesh = m_pMeshGroup->GetMesh(i))
                mesh->RemoveLightMapInstances(valid);
    for (auto& entry : m_instanceEffectIds)
    {
        A2Array<uint16_t>& ids = entry.second;
        // An array of another length does not hold one id per instance, so the indices mean
        // nothing in it and it stays as it is.
        if (ids.GetCount() != count)
            continue;
        // Keeps the ids of the survivors in order. With 4 instances and {1, 3} removed, ids[0] and
        // ids[2] remain.
        A2Array<uint16_t> kept;
        for (int32_t i = 0; i < count; ++i)
            if (!std::binary_search(sorted.begin(), sorted.end(), i))
                kept.Add(ids[i]);
        ids = kept;
    }
}

// Returns with m_Lock held, so every call needs its EndInstanceUpdate or other users of the lock
// wait forever. The old instances are forgotten at once; the caller has to add again those it
// wants to keep.
void C2Model::BeginInstanceUpdate()
{
    m_Lock.Lock();
    m_pInstances->Reset();
}

void C2Model::EndInstanceUpdate()
{
    m_Lock.Unlock();
}

// Replaces an instance's main clip box alone. A null centre or size falls back to the model's own
// box, and a null matrix places the box by the identity.
void C2Model::SetInstanceBounds(int32_t index, const float* center, const float* size, const D3DXMATRIX* matrix)
{
    C2ModelInstanceContainer& container = *m_pInstances;
    if (index < 0 || index >= container.m_nCount)
        return;
    D3DXVECTOR3 c = center ? D3DXVECTOR3(center[0], center[1], center[2]) : m_vBoxCenter;
    // A null size becomes zero so that one test serves both cases. Only a size with all three
    // parts 0 takes the model's; (0, 2, 0) is used as given.
    D3DXVECTOR3 s = size ? D3DXVECTOR3(size[0], size[1], size[2]) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f)
        s = m_vBoxSize;
    D3DXMATRIX placement;
    if (matrix)
        placement = *matrix;
    else
        D3DXMatrixIdentity(&placement);
    // Has to run before SetBox. While the shadow box is shared it is read from the main box and
    // would change with it.
    container.KeepShadowClipBox(index);
    container.m_pClipBoxes[index].SetBox(c, s, 0.0f, &placement);
    // Only the pointer to the occlusion state is cleared; nothing is freed here.
    container.m_pOcclusionStates[index] = nullptr;
}

void C2Model::AttachToOctree(S2OctreeNode* root)
{
    if (root)
        m_pInstances->LinkOctreeNodes(root);
}

void C2Model::SetInstanceValue(int32_t index, float value)
{
    if (index >= 0 && index < m_pInstances->m_nCount)
        m_pInstances->m_pInstanceValues[index] = value;
}

// Goes through all instances without stopping, so each one that carries the id gets the value.
// SetInstanceSetById, by contrast, stops at its first match.
void C2Model::SetInstanceValueById(uint32_t id, float value)
{
    for (int32_t i = 0; i < m_pInstances->m_nCount; ++i)
        if (m_pInstances->m_pIDs[i] == id)
            m_pInstances->m_pInstanceValues[i] = value;
}

void C2Model::SetInstanceParams(int32_t index, const float* params)
{
    if (params && index >= 0 && index < m_pInstances->m_nCount)
        std::memcpy(m_pInstances->m_pInstanceParams[index], params, sizeof(float[4]));
}

// The per-index accessors ignore an index outside the instances rather than
// write past them; a getter answers 0 (no id) or -1 (no set) for one.
void C2Model::SetInstanceId(int32_t index, uint32_t id)
{
    if (index >= 0 && index < m_pInstances->m_nCount)
        m_pInstances->m_pIDs[index] = id;
}

// A name without a buffer is hashed as an empty string, so HashName does not receive a null
// pointer.
void C2Model::SetInstanceIdByName(int32_t index, const C2String& name)
{
    SetInstanceId(index, HashName(name.GetBuffer() ? name.GetBuffer() : u""));
}

uint32_t C2Model::GetInstanceId(int32_t index) const
{
    return index >= 0 && index < m_pInstances->m_nCount ? m_pInstances->m_pIDs[index] : 0;
}

void C2Model::SetInstanceSet(int32_t index, int32_t set)
{
    if (index >= 0 && index < m_pInstances->m_nCount)
        m_pInstances->m_pSets[index] = set;
}

int32_t C2Model::GetInstanceSet(int32_t index) const
{
    return index >= 0 && index < m_pInstances->m_nCount ? m_pInstances->m_pSets[index] : -1;
}

// Has no effect unless the model keeps its geometry copies. The level load turns that flag on when
// it finds an instance with a nonzero id.
void C2Model::SetInstanceSetById(uint32_t id, int32_t set)
{
    if (!m_bKeepGeometryCopies)
        return;
    for (int32_t i = 0; i < m_pInstances->m_nCount; ++i)
    {
        if (m_pInstances->m_pIDs[i] == id)
        {
            m_pInstances->m_pSets[i] = set;
            return;
        }
    }
}

// A model whose container is empty counts its entities instead. The matrix accessors below make
// the same choice, so an index means a container slot or an entity depending on which is in use.
int32_t C2Model::GetInstanceCount() const
{
    return m_pInstances->m_nCount > 0 ? m_pInstances->m_nCount : m_aEntities.GetCount();
}

// The pointer leads into the container's array or into the entity, so it must not be kept across
// calls that add, remove or destroy instances.
const D3DXMATRIX* C2Model::GetInstanceMatrix(int32_t index) const
{
    if (m_pInstances->m_nCount > 0)
        return index >= 0 && index < m_pInstances->m_nCount ? &m_pInstances->m_pWorldMatrices[index] : nullptr;
    return index >= 0 && index < m_aEntities.GetCount() ? &m_aEntities[index]->GetWorldMatrix() : nullptr;
}

void C2Model::SetInstanceMatrix(int32_t index, const D3DXMATRIX* matrix)
{
    if (!matrix)
        return;
    if (m_pInstances->m_nCount > 0)
    {
        // Only the matrix is written. The instance's clip boxes stay where they were until
        // ResetInstanceClipBoxes or SetInstanceBounds sets them.
        if (index >= 0 && index < m_pInstances->m_nCount)
            m_pInstances->m_pWorldMatrices[index] = *matrix;
    }
    else if (index >= 0 && index < m_aEntities.GetCount())
    {
        m_aEntities[index]->SetWorldMatrix(*matrix);
    }
}

// Places the model's current box by each instance's matrix. Shadow boxes keep their earlier value,
// since each is stored apart before its main box changes.
void C2Model::ResetInstanceClipBoxes()
{
    C2ModelInstanceContainer& container = *m_pInstances;
    for (int32_t i = 0; i < container.m_nCount; ++i)
    {
        container.KeepShadowClipBox(i);
        container.m_pClipBoxes[i].SetBox(m_vBoxCenter, m_vBoxSize, m_fBoxParam, &container.m_pWorldMatrices[i]);
    }
}

int32_t C2Model::ReloadMeshes(const C2String& path)
{
    DestroyMeshes();
    const int32_t result = Load(path);
    // Any nonzero result counts as a failure: the model is released whole and the code is passed
    // on to the caller.
    if (result != 0)
    {
        Release();
        return result;
    }
    // The instances' boxes were made from the box of the former meshes, so they are rebuilt from
    // the one the model has after the load.
    ResetInstanceClipBoxes();
    return 0;
}
