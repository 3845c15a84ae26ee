/*
 * Manages two parallel arrays that share one capacity: they grow together, are freed together, or
 * pass together to a caller.
 */
#include "app/core/C2AuxModelInstanceBuffer.h"

#include <algorithm>

void C2AuxModelInstanceBuffer::Grow()
{
    // From empty the capacity runs 0, 100, 133, 177. Without the floor of 100 an empty buffer
    // would stay at 0.
    const int32_t capacity = std::max<int32_t>(m_nCapacity + m_nCapacity / 3, 100);
    auto* matrices = new D3DXMATRIX[static_cast<size_t>(capacity)];
    auto* values = new int32_t[static_cast<size_t>(capacity)]();
    if (m_pMatrices)
        std::copy(m_pMatrices, m_pMatrices + m_nCapacity, matrices);
    if (m_pValues)
        std::copy(m_pValues, m_pValues + m_nCapacity, values);
    delete[] m_pMatrices;
    delete[] m_pValues;
    m_pMatrices = matrices;
    m_pValues = values;
    m_nCapacity = capacity;
}

void C2AuxModelInstanceBuffer::Clear()
{
    delete[] m_pMatrices;
    delete[] m_pValues;
    m_pMatrices = nullptr;
    m_pValues = nullptr;
    m_nCount = 0;
    // Without arrays there is no room: the next append grows first instead of writing through null.
    m_nCapacity = 0;
}

// The caller owns the arrays afterwards and must free them with delete[]. Both are null if nothing
// has grown since the last Clear or Take.
void C2AuxModelInstanceBuffer::Take(D3DXMATRIX*& matrices, int32_t*& values, int32_t& count)
{
    matrices = m_pMatrices;
    values = m_pValues;
    count = m_nCount;
    m_pMatrices = nullptr;
    m_pValues = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
}
