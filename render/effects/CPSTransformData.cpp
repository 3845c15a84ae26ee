/*
 * Starts all four matrices as identity and copies the current pair into the previous pair.
 */
#include "render/effects/CPSTransformData.h"

CPSTransformData::CPSTransformData()
{
    D3DXMatrixIdentity(&m_mLocal);
    m_mPrevLocal = m_mLocal;
    m_mWorld = m_mLocal;
    m_mPrevWorld = m_mLocal;
}

void CPSTransformData::SavePreviousTransforms()
{
    m_mPrevLocal = m_mLocal;
    m_mPrevWorld = m_mWorld;
}
