#pragma once
// The records of the visible instances of one instance set, instance group
// and LOD level of a model, and of each sun-shadow cascade. Declared with its
// data so that mesh groups can hold their maps of buffers; the model's frame
// code fills it in. System records are raw memory (std::malloc), freed by Release.
#include "foundation/A2Array.h"

#include <cstdint>

class C2Model;
class CGFXResource;
struct S2AnimShot;

class C2ModelLODBuffer
{
public:
    static constexpr int32_t kBucketCount = 77;
    static constexpr int32_t kCascadeCount = 3;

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
    int32_t m_anBucketStarts[kBucketCount] = {};
    int32_t m_anBucketCounts[kBucketCount] = {};
    CGFXResource* m_apCascadeVertexBuffers[kCascadeCount] = {};
    void* m_apCascadeSystemRecords[kCascadeCount] = {};
    int32_t m_anCascadeCapacities[kCascadeCount] = {};
    int32_t m_anCascadeCounts[kCascadeCount] = {};
    int32_t m_anCascadeBucketStarts[kCascadeCount][kBucketCount] = {};
    int32_t m_anCascadeBucketCounts[kCascadeCount][kBucketCount] = {};
    A2Array<S2AnimShot*> m_aAnimShots;
    CGFXResource* m_pIdentityRecordBuffer = nullptr;
    void* m_pExtraData = nullptr;
    int32_t m_nExtraBytesPerInstance = 0;
};
