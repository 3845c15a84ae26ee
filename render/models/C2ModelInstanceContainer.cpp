#include "render/models/C2ModelInstanceContainer.h"

#include "foundation/C2Archive.h"
#include "render/deferred/ClipFrustum.h"
#include "render/environment/S2OctreeNode.h"
#include "render/models/C2Model.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/ModelLevelVersions.h"
#include "render/models/ModelWorkArrays.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <vector>

namespace
{
// Raw arrays are malloc'ed (the world matrices on a 16-byte boundary); free takes both.
template <class T> void FreeRaw(T*& array)
{
    std::free(array);
    array = nullptr;
}

// Zeroed, so that a slot never written reads as 0 rather than as whatever the heap held.
template <class T> T* AllocateRaw(int32_t count, size_t align = 0)
{
    const size_t bytes = sizeof(T) * static_cast<size_t>(count);
    void* block = nullptr;
    if (align != 0)
        block = std::aligned_alloc(align, (bytes + align - 1) / align * align);
    else
        block = std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    std::memset(block, 0, bytes);
    return static_cast<T*>(block);
}

template <class T> void GrowRaw(T*& array, int32_t oldCapacity, int32_t newCapacity, size_t align = 0)
{
    T* grown = AllocateRaw<T>(newCapacity, align);
    if (array && oldCapacity > 0)
        std::memcpy(grown, array, sizeof(T) * static_cast<size_t>(oldCapacity));
    std::free(array);
    array = grown;
}

void GrowBoxes(C2ClipBox*& boxes, int32_t oldCapacity, int32_t newCapacity)
{
    auto* grown = new C2ClipBox[static_cast<size_t>(newCapacity)];
    for (int32_t i = 0; boxes && i < oldCapacity; ++i)
        grown[i] = boxes[i];
    delete[] boxes;
    boxes = grown;
}

constexpr float kInitialParams[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Whether bytes [source, source + bytes) overlap the array's block of capacity elements.
template <class T>
bool SourceOverlaps(const void* source, size_t bytes, const T* array, int32_t capacity)
{
    if (array == nullptr || capacity <= 0)
        return false;
    const auto from = reinterpret_cast<uintptr_t>(source);
    const auto begin = reinterpret_cast<uintptr_t>(array);
    const uintptr_t end = begin + sizeof(T) * static_cast<size_t>(capacity);
    return from < end && from + bytes > begin;
}
} // namespace

S2ModelWorkArrays& ModelWorkArrays()
{
    thread_local S2ModelWorkArrays arrays;
    return arrays;
}

C2ModelInstanceContainer::C2ModelInstanceContainer(C2Model* owner) : m_pOwner(owner) {}

C2ModelInstanceContainer::~C2ModelInstanceContainer()
{
    Destroy();
}

void C2ModelInstanceContainer::ClearStatistics()
{
    std::fill(std::begin(m_anLodCounts), std::end(m_anLodCounts), 0);
    std::fill(std::begin(m_anGroupCounts), std::end(m_anGroupCounts), 0);
    std::fill(std::begin(m_anSetCounts), std::end(m_anSetCounts), 0);
    std::fill(std::begin(m_anShadowLodCounts), std::end(m_anShadowLodCounts), 0);
    std::fill(std::begin(m_anShadowGroupCounts), std::end(m_anShadowGroupCounts), 0);
    std::fill(std::begin(m_anShadowSetCounts), std::end(m_anShadowSetCounts), 0);
}

void C2ModelInstanceContainer::Destroy()
{
    FreeRaw(m_pWorldMatrices);
    FreeRaw(m_pPositions);
    FreeRaw(m_pScales);
    FreeRaw(m_pVisible);
    FreeRaw(m_pLodLevels);
    FreeRaw(m_pGroups);
    FreeRaw(m_pAnimations);
    FreeRaw(m_pFrames);
    FreeRaw(m_pInstanceValues);
    FreeRaw(m_pSets);
    delete[] m_pClipBoxes;
    m_pClipBoxes = nullptr;
    FreeRaw(m_pOcclusionStates);
    FreeRaw(m_pShadowCascadeMasks);
    FreeRaw(m_pIDs);
    FreeRaw(m_pEffectInstances);
    FreeRaw(m_pInstanceParams);
    FreeRaw(m_pShadowVisible);
    delete[] m_pShadowClipBoxes;
    m_pShadowClipBoxes = nullptr;
    FreeRaw(m_pShadowClipBoxShared);
    FreeRaw(m_pExtraData);
    m_nAllocatedExtraBytes = 0;
    m_nCapacity = 0;
    m_nCount = 0;
    ClearStatistics();
}

void C2ModelInstanceContainer::Reset()
{
    if (m_pVisible && m_nCount > 0)
        std::memset(m_pVisible, 0, static_cast<size_t>(m_nCount));
    m_nCount = 0;
    ClearStatistics();
}

void C2ModelInstanceContainer::Grow(int32_t delta)
{
    const int64_t wanted = int64_t{m_nCapacity} + delta;
    // Only growth: a smaller capacity would cut instances still in use.
    if (delta <= 0 || wanted <= 0)
        return;
    if (wanted > std::numeric_limits<int32_t>::max() / 64)
        throw std::bad_alloc();
    const auto capacity = static_cast<int32_t>(wanted);
    const int32_t old = m_nCapacity;
    GrowRaw(m_pWorldMatrices, old, capacity, 16);
    GrowRaw(m_pPositions, old, capacity);
    GrowRaw(m_pScales, old, capacity);
    GrowRaw(m_pVisible, old, capacity);
    GrowRaw(m_pLodLevels, old, capacity);
    GrowRaw(m_pGroups, old, capacity);
    GrowRaw(m_pAnimations, old, capacity);
    GrowRaw(m_pFrames, old, capacity);
    GrowRaw(m_pInstanceValues, old, capacity);
    GrowRaw(m_pSets, old, capacity);
    GrowBoxes(m_pClipBoxes, old, capacity);
    GrowRaw(m_pOcclusionStates, old, capacity);
    GrowRaw(m_pShadowCascadeMasks, old, capacity);
    GrowRaw(m_pIDs, old, capacity);
    GrowRaw(m_pEffectInstances, old, capacity);
    GrowRaw(m_pInstanceParams, old, capacity);
    GrowRaw(m_pShadowVisible, old, capacity);
    GrowBoxes(m_pShadowClipBoxes, old, capacity);
    GrowRaw(m_pShadowClipBoxShared, old, capacity);
    if (m_nExtraBytesPerInstance > 0)
    {
        const int64_t bytes = int64_t{capacity} * m_nExtraBytesPerInstance;
        if (bytes > std::numeric_limits<int32_t>::max())
            throw std::bad_alloc();
        uint8_t* grown = AllocateRaw<uint8_t>(static_cast<int32_t>(bytes));
        if (m_pExtraData && old > 0 && m_nAllocatedExtraBytes == m_nExtraBytesPerInstance)
            std::memcpy(grown, m_pExtraData, static_cast<size_t>(old) * static_cast<size_t>(m_nExtraBytesPerInstance));
        else
            std::memset(grown, 0xFF, static_cast<size_t>(bytes));
        std::free(m_pExtraData);
        m_pExtraData = grown;
    }
    else
    {
        FreeRaw(m_pExtraData);
    }
    m_nAllocatedExtraBytes = std::max(m_nExtraBytesPerInstance, 0);
    m_nCapacity = capacity;
}

int32_t C2ModelInstanceContainer::Add(int32_t group, const D3DXMATRIX* matrix, int32_t animation, int32_t time,
                                      const float* position, const float* scale, int32_t set, float value)
{
    if (animation < 0)
        return AddStatic(group, matrix, position, scale, set, value);
    return AddAnimated(group, matrix, animation, time, position, scale, set, value);
}

int32_t C2ModelInstanceContainer::AddAnimated(int32_t group, const D3DXMATRIX* matrix, int32_t animation,
                                              int32_t time, const float* position, const float* scale, int32_t set,
                                              float value)
{
    const int32_t n = AddStatic(group, matrix, position, scale, set, value);
    m_pAnimations[n] = animation;
    m_pFrames[n] = time;
    return n;
}

int32_t C2ModelInstanceContainer::AddStatic(int32_t group, const D3DXMATRIX* matrix, const float* position,
                                            const float* scale, int32_t set, float value)
{
    // Taken before the arrays may grow: a copy of an instance passes pointers
    // into them (GetInstanceMatrix), which the growth frees.
    D3DXMATRIX placed;
    if (matrix)
        placed = *matrix;
    else
        D3DXMatrixIdentity(&placed);
    float place[3] = {};
    float size[3] = {};
    if (position)
        std::memcpy(place, position, sizeof place);
    if (scale)
        std::memcpy(size, scale, sizeof size);
    if (m_nCount == m_nCapacity)
        Grow(m_nCapacity / 10 + 10);
    SyncExtraBytes();
    const int32_t n = m_nCount;
    m_pWorldMatrices[n] = placed;
    ResetNewSlots(n, 1, group, set, value);
    if (position)
        std::memcpy(m_pPositions[n], place, sizeof(float[3]));
    if (scale)
        std::memcpy(m_pScales[n], size, sizeof(float[3]));
    SetClipBoxesFromOwner(n);
    m_nCount = n + 1;
    return n;
}

void C2ModelInstanceContainer::ResetNewSlots(int32_t first, int32_t count, int32_t group, int32_t set, float value)
{
    // Array by array, not slot by slot: a few long runs of stores instead of
    // fifteen interleaved streams per instance.
    const auto n = static_cast<size_t>(first);
    const auto k = static_cast<size_t>(count);
    std::fill_n(m_pGroups + n, k, group);
    std::memset(m_pVisible + n, 1, k);
    std::memset(m_pShadowVisible + n, 1, k);
    if (m_pExtraData && m_nExtraBytesPerInstance > 0)
    {
        const auto extra = static_cast<size_t>(m_nExtraBytesPerInstance);
        std::memset(m_pExtraData + n * extra, 0xFF, k * extra);
    }
    std::fill_n(m_pAnimations + n, k, -1);
    std::fill_n(m_pFrames + n, k, 0);
    std::fill_n(m_pInstanceValues + n, k, value);
    std::fill_n(m_pSets + n, k, set);
    std::fill_n(m_pEffectInstances + n, k, uint16_t{0});
    for (size_t i = n; i < n + k; ++i)
        std::memcpy(m_pInstanceParams[i], kInitialParams, sizeof kInitialParams);
    std::fill_n(m_pIDs + n, k, 0u);
    std::fill_n(m_pOcclusionStates + n, k, nullptr);
    std::memset(m_pShadowCascadeMasks + n, 0, k);
}

void C2ModelInstanceContainer::ReserveStaticRange(int32_t count)
{
    // The capacity the single adds would reach, taken in one step.
    int64_t capacity = m_nCapacity;
    while (capacity < int64_t{m_nCount} + count)
        capacity += capacity / 10 + 10;
    if (capacity > m_nCapacity)
    {
        if (capacity > std::numeric_limits<int32_t>::max())
            throw std::bad_alloc();
        Grow(static_cast<int32_t>(capacity - m_nCapacity));
    }
    SyncExtraBytes();
}

void C2ModelInstanceContainer::PlaceNewSlots(int32_t first, int32_t count, int32_t group, int32_t set, float value)
{
    ResetNewSlots(first, count, group, set, value);
    D3DXVECTOR3 center;
    D3DXVECTOR3 size;
    OwnerClipBox(center, size);
    C2ClipBox::PlaceBoxes(m_pClipBoxes + first, m_pWorldMatrices + first, count, center, size);
    // The shadow boxes start as the same boxes.
    std::memset(m_pShadowClipBoxShared + first, 1, static_cast<size_t>(count));
}

int32_t C2ModelInstanceContainer::AddStaticRange(int32_t group, const D3DXMATRIX* matrices, const float* scales,
                                                 int32_t count, int32_t set, float value)
{
    const int32_t first = m_nCount;
    if (count <= 0 || matrices == nullptr)
        return first;
    // A range taken from the container's own instances is copied aside before
    // the arrays may grow (the growth frees them); other sources are read in place.
    std::vector<D3DXMATRIX> keptMatrices;
    std::vector<float> keptScales;
    if (int64_t{first} + count > m_nCapacity)
    {
        if (SourceOverlaps(matrices, sizeof(D3DXMATRIX) * static_cast<size_t>(count), m_pWorldMatrices, m_nCapacity))
        {
            keptMatrices.assign(matrices, matrices + count);
            matrices = keptMatrices.data();
        }
        if (scales && SourceOverlaps(scales, sizeof(float[3]) * static_cast<size_t>(count), m_pScales, m_nCapacity))
        {
            keptScales.assign(scales, scales + size_t{3} * static_cast<size_t>(count));
            scales = keptScales.data();
        }
    }
    ReserveStaticRange(count);
    // In runs short enough that a run's matrices are still in the cache when its boxes read them.
    for (int32_t begin = 0; begin < count; begin += kStaticRun)
    {
        const int32_t run = std::min(kStaticRun, count - begin);
        const int32_t n = first + begin;
        std::memcpy(&m_pWorldMatrices[n], &matrices[begin], sizeof(D3DXMATRIX) * static_cast<size_t>(run));
        if (scales)
            std::memcpy(m_pScales[n], scales + size_t{3} * static_cast<size_t>(begin),
                        sizeof(float[3]) * static_cast<size_t>(run));
        PlaceNewSlots(n, run, group, set, value);
    }
    m_nCount = first + count;
    return first;
}

int32_t C2ModelInstanceContainer::AddStaticRangeInPlace(int32_t group, int32_t count, int32_t set, float value,
                                                        StaticRangeFill fill, void* context)
{
    const int32_t first = m_nCount;
    if (count <= 0 || fill == nullptr)
        return first;
    ReserveStaticRange(count);
    for (int32_t begin = 0; begin < count; begin += kStaticRun)
    {
        const int32_t run = std::min(kStaticRun, count - begin);
        const int32_t n = first + begin;
        fill(context, begin, begin + run, &m_pWorldMatrices[n], &m_pScales[n]);
        PlaceNewSlots(n, run, group, set, value);
    }
    m_nCount = first + count;
    return first;
}

void C2ModelInstanceContainer::SyncExtraBytes()
{
    const int32_t wanted = std::max(m_nExtraBytesPerInstance, 0);
    if (wanted == m_nAllocatedExtraBytes || m_nCapacity == 0)
        return;
    FreeRaw(m_pExtraData);
    m_nAllocatedExtraBytes = wanted;
    if (wanted == 0)
        return;
    const int64_t bytes = int64_t{m_nCapacity} * wanted;
    if (bytes > std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    m_pExtraData = AllocateRaw<uint8_t>(static_cast<int32_t>(bytes));
    std::memset(m_pExtraData, 0xFF, static_cast<size_t>(bytes));
}

void C2ModelInstanceContainer::OwnerClipBox(D3DXVECTOR3& center, D3DXVECTOR3& size) const
{
    center = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    size = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    if (!m_pOwner)
        return;
    center = m_pOwner->m_vBoxCenter;
    size = m_pOwner->m_vBoxSize;
    // Instanced skinned models move within their box: the boxes are enlarged.
    if (m_pOwner->m_nModelKind == C2Model::kModelKindInstancedSkinned)
        size = D3DXVECTOR3(2.0f * size.x, 2.0f * size.y, 4.0f * size.z);
}

void C2ModelInstanceContainer::SetClipBoxesFromOwner(int32_t index)
{
    D3DXVECTOR3 center;
    D3DXVECTOR3 size;
    OwnerClipBox(center, size);
    m_pClipBoxes[index].SetBox(center, size, 0.0f, &m_pWorldMatrices[index]);
    // The shadow box starts as the same box.
    m_pShadowClipBoxShared[index] = 1;
}

void C2ModelInstanceContainer::KeepShadowClipBox(int32_t index)
{
    if (!m_pShadowClipBoxShared[index])
        return;
    // What the add once copied: the main box's corners and the bounds they made.
    m_pShadowClipBoxes[index].SetCornersOf(m_pClipBoxes[index]);
    m_pShadowClipBoxShared[index] = 0;
}

void C2ModelInstanceContainer::RemoveInstances(const A2Array<int>& indices)
{
    S2ModelWorkArrays& work = ModelWorkArrays();
    std::vector<int32_t>& sorted = work.aIndices;
    sorted.clear();
    // Indices outside the instances are ignored: removing them would count
    // instances that are not there and lose live ones.
    for (int index : indices)
        if (index >= 0 && index < m_nCount)
            sorted.push_back(index);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto removed = static_cast<int32_t>(sorted.size());
    if (removed == 0)
        return;
    SyncExtraBytes();
    if (m_nCount - removed > 0)
    {
        std::vector<uint8_t>& marks = work.aMarks;
        marks.assign(static_cast<size_t>(m_nCount), 0);
        for (int32_t index : sorted)
            marks[static_cast<size_t>(index)] = 1;
        const auto extra = static_cast<size_t>(std::max(m_nExtraBytesPerInstance, 0));
        int32_t to = 0;
        for (int32_t from = 0; from < m_nCount; ++from)
        {
            if (marks[static_cast<size_t>(from)])
                continue;
            if (to != from)
            {
                m_pWorldMatrices[to] = m_pWorldMatrices[from];
                std::memcpy(m_pPositions[to], m_pPositions[from], sizeof(float[3]));
                std::memcpy(m_pScales[to], m_pScales[from], sizeof(float[3]));
                m_pVisible[to] = m_pVisible[from];
                m_pLodLevels[to] = m_pLodLevels[from];
                m_pGroups[to] = m_pGroups[from];
                m_pAnimations[to] = m_pAnimations[from];
                m_pFrames[to] = m_pFrames[from];
                m_pInstanceValues[to] = m_pInstanceValues[from];
                m_pSets[to] = m_pSets[from];
                m_pClipBoxes[to] = m_pClipBoxes[from];
                m_pOcclusionStates[to] = m_pOcclusionStates[from];
                m_pShadowCascadeMasks[to] = m_pShadowCascadeMasks[from];
                m_pIDs[to] = m_pIDs[from];
                m_pEffectInstances[to] = m_pEffectInstances[from];
                std::memcpy(m_pInstanceParams[to], m_pInstanceParams[from], sizeof(float[4]));
                m_pShadowVisible[to] = m_pShadowVisible[from];
                m_pShadowClipBoxShared[to] = m_pShadowClipBoxShared[from];
                if (!m_pShadowClipBoxShared[from])
                    m_pShadowClipBoxes[to] = m_pShadowClipBoxes[from];
                if (m_pExtraData && extra > 0)
                    std::memcpy(m_pExtraData + static_cast<size_t>(to) * extra,
                                m_pExtraData + static_cast<size_t>(from) * extra, extra);
            }
            ++to;
        }
    }
    m_nCount -= removed;
}

void C2ModelInstanceContainer::LinkOctreeNodes(S2OctreeNode* root)
{
    if (!root)
        return;
    for (int32_t i = 0; i < m_nCount; ++i)
        if (S2OctreeNode* node = root->FindFirst(m_pClipBoxes[i]))
            m_pOcclusionStates[i] = &node->m_nState;
}

void C2ModelInstanceContainer::GetInstance(int32_t index, int32_t* group, D3DXMATRIX* matrix, int32_t* animation,
                                           int32_t* time, float* position, float* scale, D3DXQUATERNION* rotation,
                                           int32_t* set) const
{
    if (group)
        *group = m_pGroups[index];
    if (matrix)
        *matrix = m_pWorldMatrices[index];
    if (animation)
        *animation = m_pAnimations[index];
    if (time)
        *time = m_pFrames[index];
    if (position)
        std::memcpy(position, m_pPositions[index], sizeof(float[3]));
    if (scale)
        std::memcpy(scale, m_pScales[index], sizeof(float[3]));
    if (rotation)
        *rotation = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    if (set)
        *set = m_pSets[index];
}

void C2ModelInstanceContainer::GetInstanceScale(int32_t index, float* scale) const
{
    // A slot past the instances but inside the arrays still answers what it holds.
    if (m_nCount == 0 || !m_pScales || index < 0 || index >= m_nCapacity)
    {
        scale[0] = scale[1] = scale[2] = 1.0f;
        return;
    }
    std::memcpy(scale, m_pScales[index], sizeof(float[3]));
}

bool C2ModelInstanceContainer::Serialize(C2Archive& archive, bool /*productForm*/)
{
    using namespace ModelLevelVersion;
    const uint32_t version = archive.GetVersion();
    const bool obsoleteArrays = version < kObsoleteArraysGone;
    const bool ids = version >= kInstanceIds;
    const bool wideIds = version >= kWideInstanceIds;
    const bool effectInstances = version >= kEffectInstances;
    // The fixed arrays in their stored order, the same both ways; the obsolete
    // ones of old versions go through the groups' array, the last one read wins.
    auto transferArrays = [&](uint32_t count, auto transfer) {
        transfer(m_pWorldMatrices, count * 64u);
        transfer(m_pPositions, count * 12u);
        transfer(m_pScales, count * 12u);
        transfer(m_pAnimations, count * 4u);
        if (obsoleteArrays)
            transfer(m_pGroups, count * 4u);
        transfer(m_pFrames, count * 4u);
        if (obsoleteArrays)
        {
            transfer(m_pGroups, count * 4u);
            transfer(m_pGroups, count * 4u);
        }
        transfer(m_pGroups, count * 4u);
    };
    if (archive.IsStoring())
    {
        const int32_t n = m_nCount;
        archive.WriteInt32(n);
        if (n <= 0)
            return true;
        const auto count = static_cast<uint32_t>(n);
        transferArrays(count, [&](const void* array, uint32_t bytes) { archive.Write(array, bytes); });
        if (ids && !wideIds)
        {
            for (int32_t i = 0; i < n; ++i)
                archive.WriteInt8(static_cast<uint8_t>(m_pIDs[i]));
        }
        else if (ids)
        {
            archive.Write(m_pIDs, count * 4u);
        }
        if (effectInstances)
            archive.Write(m_pEffectInstances, count * 2u);
        return true;
    }

    Reset();
    int32_t n = 0;
    archive.ReadInt32(n);
    uint64_t bytesEach = 64 + 12 + 12 + 4 + 4 + 4;
    if (obsoleteArrays)
        bytesEach += 12;
    if (ids)
        bytesEach += wideIds ? 4 : 1;
    if (effectInstances)
        bytesEach += 2;
    // The count is checked against the bytes of all its arrays before the container grows.
    if (archive.HasOverrun() || n < 0 || !archive.CanRead(n, bytesEach))
    {
        archive.SetOverrun();
        return false;
    }
    if (n == 0)
        return true;
    if (n > m_nCapacity)
        Grow(n - m_nCapacity);
    SyncExtraBytes();
    const auto count = static_cast<uint32_t>(n);
    transferArrays(count, [&](void* array, uint32_t bytes) { archive.Read(array, bytes); });
    if (ids && !wideIds)
    {
        // One byte per id: widened in place from the top down, so that every
        // byte is read before the wider id below it is written over it.
        archive.Read(m_pIDs, count);
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_pIDs);
        for (int32_t i = n - 1; i >= 0; --i)
        {
            const uint8_t id = bytes[i];
            m_pIDs[i] = id;
        }
    }
    else if (ids)
    {
        archive.Read(m_pIDs, count * 4u);
    }
    else
    {
        std::memset(m_pIDs, 0, count * 4u);
    }
    if (effectInstances)
        archive.Read(m_pEffectInstances, count * 2u);
    else
        std::memset(m_pEffectInstances, 0, count * 2u);
    if (archive.HasOverrun())
    {
        Reset();
        return false;
    }
    m_nCount = n;
    const auto extra = static_cast<size_t>(std::max(m_nExtraBytesPerInstance, 0));
    for (int32_t i = 0; i < n; ++i)
    {
        m_pSets[i] = 0;
        m_pVisible[i] = 1;
        m_pShadowVisible[i] = 1;
        m_pLodLevels[i] = 0;
        if (m_pExtraData && extra > 0)
            std::memset(m_pExtraData + static_cast<size_t>(i) * extra, 0xFF, extra);
        m_pOcclusionStates[i] = nullptr;
        m_pAnimations[i] = -1;
        m_pShadowCascadeMasks[i] = 0;
        m_pInstanceValues[i] = 1.0f;
        std::memcpy(m_pInstanceParams[i], kInitialParams, sizeof kInitialParams);
        m_pWorldMatrices[i]._44 = 1.0f;
        SetClipBoxesFromOwner(i);
        if (m_pIDs[i] != 0)
            SetInstanceEffectMask(m_pIDs[i], -1);
    }
    return true;
}
