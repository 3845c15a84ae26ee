#include "cameras/CCameraPlainwright.h"

#include "cameras/CCameraFormulix.h"
#include "cameras/CameraToolSteering.h"

CCameraPlainwright::CCameraPlainwright()
{
    m_nZoomSteps = 10;
}

CCameraPlainwright::CCameraPlainwright(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 10;
}

void CCameraPlainwright::Update(float elapsedMs)
{
    const D3DXVECTOR3 offset = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &offset);
    m_vWantedEye = m_vWantedTarget - d * kDistance;
    // No smoothing whatever factor the camera inherited; the factor stays its own.
    const float factor = m_fFollowFactor;
    m_fFollowFactor = 100.0f;
    CCameraBase::Update(elapsedMs);
    m_fFollowFactor = factor;
}

void CCameraPlainwright::ApplyOrientation()
{
    OrbitWantedEye(-CCameraFormulix::kPitchLimit, CCameraFormulix::kPitchLimit);
}

void CCameraPlainwright::HandleKeys(float elapsedMs)
{
    ToolOrbitKeys(*this, elapsedMs);
}

void CCameraPlainwright::HandleMouse()
{
    ToolHandleMouse(*this, EToolCamera::Plainwright);
}
