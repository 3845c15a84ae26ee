#pragma once
// The per-instance data of one model as parallel arrays, one element per
// instance in each, so that the frame's passes run over contiguous memory.
// Each model owns one, created with it.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class C2ClipBox;
class C2Model;
struct S2OctreeNode;

class C2ModelInstanceContainer
{
public:
    static constexpr int32_t kLodStatCount = 16;
    static constexpr int32_t kGroupStatCount = 15;
    static constexpr int32_t kSetStatCount = 4;

    explicit C2ModelInstanceContainer(C2Model* owner);
    virtual ~C2ModelInstanceContainer();
    C2ModelInstanceContainer(const C2ModelInstanceContainer&) = delete;
    C2ModelInstanceContainer& operator=(const C2ModelInstanceContainer&) = delete;

    // Frees every array; capacity, count and statistics become 0.
    void Destroy();
    // Forgets the instances (their visible bytes cleared) and the statistics; the arrays stay.
    void Reset();
    // Every array grows to capacity + delta (nothing for a capacity of 0 or less); the instances stay.
    void Grow(int32_t delta);
    // Each answers the new instance's index.
    int32_t Add(int32_t group, const D3DXMATRIX* matrix, int32_t animation, int32_t time, const float* position,
                const float* scale, int32_t set, float value);
    int32_t AddAnimated(int32_t group, const D3DXMATRIX* matrix, int32_t animation, int32_t time,
                        const float* position, const float* scale, int32_t set, float value);
    int32_t AddStatic(int32_t group, const D3DXMATRIX* matrix, const float* position, const float* scale, int32_t set,
                      float value);
    // What AddStatic(group, &matrices[i], nullptr, scales ? scales + 3 * i : nullptr, set, value) gives for
    // each i < count in turn (the same arrays, boxes and capacity), with the storage grown once. Answers the
    // first new index (the count, when count is 0 or less).
    int32_t AddStaticRange(int32_t group, const D3DXMATRIX* matrices, const float* scales, int32_t count,
                           int32_t set, float value);
    // Writes the world matrices and sizes of the range's instances begin .. end - 1 (counted from the
    // range's first), matrices[0] and scales[0] being instance begin's.
    using StaticRangeFill = void (*)(void* context, int32_t begin, int32_t end, D3DXMATRIX* matrices,
                                     float (*scales)[3]);
    // What AddStaticRange gives for the matrices and sizes fill writes, written by fill straight into the
    // instances' slots, a run at a time.
    int32_t AddStaticRangeInPlace(int32_t group, int32_t count, int32_t set, float value, StaticRangeFill fill,
                                  void* context);
    // Drops the listed instances (repeats once, indices outside the instances
    // ignored); the survivors keep their order in every array.
    void RemoveInstances(const A2Array<int>& indices);
    void LinkOctreeNodes(S2OctreeNode* root);
    // No range check; the rotation is always (0, 0, 0, 1).
    void GetInstance(int32_t index, int32_t* group, D3DXMATRIX* matrix, int32_t* animation, int32_t* time,
                     float* position, float* scale, D3DXQUATERNION* rotation, int32_t* set) const;
    // (1, 1, 1) while the container holds no instances.
    void GetInstanceScale(int32_t index, float* scale) const;
    // The level form of the arrays, both directions. A load that meets a cut or
    // impossible record answers false, leaves the container empty and raises the
    // archive's overrun flag.
    bool Serialize(C2Archive& archive, bool productForm);
    // Sizes the extra bytes for m_nExtraBytesPerInstance when that changed since
    // they were allocated (the level form sets it to the mesh count): the old
    // bytes cannot be placed in the new layout, so every instance's become 0xFF.
    void SyncExtraBytes();
    // Both clip boxes of an instance from the owner's box (kind 4 enlarged) and its matrix.
    void SetClipBoxesFromOwner(int32_t index);
    // The instance's shadow box. It starts as its main box and is stored apart
    // only once the main box changes alone: nothing reads it while a frame
    // runs, and a second box written per added instance made placing
    // thousands of them twice the work.
    const C2ClipBox& GetShadowClipBox(int32_t index) const
    {
        return m_pShadowClipBoxShared[index] ? m_pClipBoxes[index] : m_pShadowClipBoxes[index];
    }
    // Run before an instance's main box changes without its shadow box: the
    // shadow box keeps what it was.
    void KeepShadowClipBox(int32_t index);

    D3DXMATRIX* m_pWorldMatrices = nullptr; // 16-byte aligned
    float (*m_pPositions)[3] = nullptr;
    float (*m_pScales)[3] = nullptr;
    uint8_t* m_pVisible = nullptr;
    int32_t* m_pLodLevels = nullptr;
    int32_t* m_pGroups = nullptr;
    int32_t* m_pAnimations = nullptr;
    int32_t* m_pFrames = nullptr;
    float* m_pInstanceValues = nullptr;
    int32_t* m_pSets = nullptr;
    C2ClipBox* m_pClipBoxes = nullptr; // new[]: constructed boxes
    int32_t** m_pOcclusionStates = nullptr;
    uint8_t* m_pShadowCascadeMasks = nullptr;
    uint32_t* m_pIDs = nullptr;
    uint16_t* m_pEffectInstances = nullptr;
    float (*m_pInstanceParams)[4] = nullptr;
    uint8_t* m_pShadowVisible = nullptr;
    C2ClipBox* m_pShadowClipBoxes = nullptr; // new[]: constructed boxes; read through GetShadowClipBox
    uint8_t* m_pShadowClipBoxShared = nullptr; // 1: the instance's shadow box is its main box
    uint8_t* m_pExtraData = nullptr;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
    int32_t m_anLodCounts[kLodStatCount] = {};
    int32_t m_anGroupCounts[kGroupStatCount] = {};
    int32_t m_anSetCounts[kSetStatCount] = {};
    int32_t m_anShadowLodCounts[kLodStatCount] = {};
    int32_t m_anShadowGroupCounts[kGroupStatCount] = {};
    int32_t m_anShadowSetCounts[kSetStatCount] = {};
    C2Model* m_pOwner = nullptr;
    int32_t m_nExtraBytesPerInstance = 1;

private:
    void ClearStatistics();
    // The instances per run of a range add.
    static constexpr int32_t kStaticRun = 128;

    // New instances' state beside their matrices, places and sizes: visible, no
    // animation, no effect, their extra bytes 0xFF, the initial parameters.
    void ResetNewSlots(int32_t first, int32_t count, int32_t group, int32_t set, float value);
    // Room for count more instances, grown as the single adds would grow it.
    void ReserveStaticRange(int32_t count);
    // A range add's run whose matrices (and sizes) are written: its state, its boxes from the owner's.
    void PlaceNewSlots(int32_t first, int32_t count, int32_t group, int32_t set, float value);
    // The owner's box for the clip boxes (kind 4 enlarged); an empty box at the origin without an owner.
    void OwnerClipBox(D3DXVECTOR3& center, D3DXVECTOR3& size) const;

    int32_t m_nAllocatedExtraBytes = 0; // the per-instance byte count m_pExtraData was made for
};
