#pragma once
// The records of the visible instances of one instance set, instance group
// and LOD level of a model, and of each sun-shadow cascade. Declared with its
// data so that mesh groups can hold their maps of buffers; the model's frame
// code fills it in. System records are raw memory (std::malloc), freed by Release.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Model;
class CGFXResource;
struct S2AnimShot;

// One instance record: the instance's world matrix (row-vector order) whose
// fourth column carries instance data, the unit of instanced drawing.
//   _14 animation index (animated layout) / the instance value (static layout)
//   _24 animation time as a float (animated) / z of the instance's scale (static)
//   _34 instance index + 0.1 (both; the draws read the index back by truncation)
//   _44 1.0
using S2InstanceRecord = D3DXMATRIX;
static_assert(sizeof(S2InstanceRecord) == 64);

class C2ModelLODBuffer
{
public:
    static constexpr int32_t kBucketCount = 77; // E2AnimationType values
    // Records whose animation type lies outside the 77 types (types come from
    // files and text), or whose animation index is past the set's entries, go to
    // one more run after them: the main group and the attached groups without a
    // type list draw it.
    static constexpr int32_t kOtherBucket = kBucketCount;
    static constexpr int32_t kBucketRunCount = kBucketCount + 1;
    static constexpr int32_t kCascadeCount = 3;
    static constexpr int32_t kRecordLayoutAnimated = 0;
    static constexpr int32_t kRecordLayoutStatic = 1;

    explicit C2ModelLODBuffer(C2Model* owner = nullptr);
    C2ModelLODBuffer(const C2ModelLODBuffer& other);
    C2ModelLODBuffer& operator=(const C2ModelLODBuffer& other);
    virtual ~C2ModelLODBuffer();

    // Empties the record lists; the buffers stay for the next build.
    void Reset();
    // Frees the vertex buffers and system records and zeroes every count and run.
    void Release();

    int32_t m_nRecordLayout = 0;
    C2Model* m_pOwner = nullptr;
    CGFXResource* m_pVertexBuffer = nullptr;
    void* m_pSystemRecords = nullptr;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
    int32_t m_anBucketStarts[kBucketRunCount] = {};
    int32_t m_anBucketCounts[kBucketRunCount] = {};
    CGFXResource* m_apCascadeVertexBuffers[kCascadeCount] = {};
    void* m_apCascadeSystemRecords[kCascadeCount] = {};
    int32_t m_anCascadeCapacities[kCascadeCount] = {};
    int32_t m_anCascadeCounts[kCascadeCount] = {};
    int32_t m_anCascadeBucketStarts[kCascadeCount][kBucketRunCount] = {};
    int32_t m_anCascadeBucketCounts[kCascadeCount][kBucketRunCount] = {};
    A2Array<S2AnimShot*> m_aAnimShots;
    CGFXResource* m_pIdentityRecordBuffer = nullptr;
    void* m_pExtraData = nullptr;
    int32_t m_nExtraBytesPerInstance = 0;

    // The list drawn for a cascade 0-2, or the main view's for any other value.
    int32_t GetListCount(int32_t cascade) const
    {
        return cascade >= 0 && cascade < kCascadeCount ? m_anCascadeCounts[cascade] : m_nCount;
    }
    CGFXResource* GetListVertexBuffer(int32_t cascade) const
    {
        return cascade >= 0 && cascade < kCascadeCount ? m_apCascadeVertexBuffers[cascade] : m_pVertexBuffer;
    }
    const S2InstanceRecord* GetListSystemRecords(int32_t cascade) const
    {
        return static_cast<const S2InstanceRecord*>(
            cascade >= 0 && cascade < kCascadeCount ? m_apCascadeSystemRecords[cascade] : m_pSystemRecords);
    }
    const int32_t* GetListBucketStarts(int32_t cascade) const
    {
        return cascade >= 0 && cascade < kCascadeCount ? m_anCascadeBucketStarts[cascade] : m_anBucketStarts;
    }
    const int32_t* GetListBucketCounts(int32_t cascade) const
    {
        return cascade >= 0 && cascade < kCascadeCount ? m_anCascadeBucketCounts[cascade] : m_anBucketCounts;
    }
};
