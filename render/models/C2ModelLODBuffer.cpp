#include "render/models/C2ModelLODBuffer.h"

#include "render/device/resources/CGFXResource.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

C2ModelLODBuffer::C2ModelLODBuffer(C2Model* owner) : m_pOwner(owner) {}

// Copies are only made to place a fresh, empty buffer into a map; the pointers
// are copied as they are.
C2ModelLODBuffer::C2ModelLODBuffer(const C2ModelLODBuffer& other) = default;
C2ModelLODBuffer& C2ModelLODBuffer::operator=(const C2ModelLODBuffer& other) = default;

// The buffers and records go through Release, which the model calls when it destroys its meshes.
C2ModelLODBuffer::~C2ModelLODBuffer() = default;

void C2ModelLODBuffer::Reset()
{
    m_nCount = 0;
    for (int32_t& count : m_anCascadeCounts)
        count = 0;
    m_aAnimShots.Clear();
}

void C2ModelLODBuffer::Release()
{
    m_nCapacity = 0;
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
    std::free(m_pSystemRecords);
    m_pSystemRecords = nullptr;
    m_nCount = 0;
    m_nRecordLayout = 0;
    m_aAnimShots.Clear();
    delete m_pIdentityRecordBuffer;
    m_pIdentityRecordBuffer = nullptr;
    std::fill(std::begin(m_anBucketStarts), std::end(m_anBucketStarts), 0);
    std::fill(std::begin(m_anBucketCounts), std::end(m_anBucketCounts), 0);
    for (int32_t c = 0; c < kCascadeCount; ++c)
    {
        m_anCascadeCapacities[c] = 0;
        delete m_apCascadeVertexBuffers[c];
        m_apCascadeVertexBuffers[c] = nullptr;
        std::free(m_apCascadeSystemRecords[c]);
        m_apCascadeSystemRecords[c] = nullptr;
        m_anCascadeCounts[c] = 0;
        std::fill(std::begin(m_anCascadeBucketStarts[c]), std::end(m_anCascadeBucketStarts[c]), 0);
        std::fill(std::begin(m_anCascadeBucketCounts[c]), std::end(m_anCascadeBucketCounts[c]), 0);
    }
}
