#include "render/effects/CPSTransformData.h"

CPSTransformData::CPSTransformData()
{
    D3DXMatrixIdentity(&m_mLocal);
    D3DXMatrixIdentity(&m_mPrevLocal);
    D3DXMatrixIdentity(&m_mWorld);
    D3DXMatrixIdentity(&m_mPrevWorld);
}

void CPSTransformData::SavePreviousTransforms()
{
    m_mPrevLocal = m_mLocal;
    m_mPrevWorld = m_mWorld;
}
