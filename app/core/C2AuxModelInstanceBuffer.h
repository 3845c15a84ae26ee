#pragma once
// The instances of one auxiliary model type for a frame: a matrix and an int32
// per instance. Callers append themselves and Grow when the count reaches the capacity.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2AuxModelInstanceBuffer
{
public:
    C2AuxModelInstanceBuffer() = default;
    ~C2AuxModelInstanceBuffer() { Clear(); }
    C2AuxModelInstanceBuffer(const C2AuxModelInstanceBuffer&) = delete;
    C2AuxModelInstanceBuffer& operator=(const C2AuxModelInstanceBuffer&) = delete;

    // Capacity + capacity / 3, at least 100; the old contents move over.
    void Grow();
    // Frees both arrays; count and capacity become 0.
    void Clear();
    // Hands out both arrays and the count and clears all three.
    void Take(D3DXMATRIX*& matrices, int32_t*& values, int32_t& count);

    D3DXMATRIX* m_pMatrices = nullptr;
    int32_t* m_pValues = nullptr;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
};
