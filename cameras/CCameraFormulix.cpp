/*
 * Works out the eye's distance from the zoom again on each update and places the eye on its old
 * line to the target, before the base class runs; keys and mouse go to the shared tool steering.
 */
#include "cameras/CCameraFormulix.h"

#include "cameras/CameraToolSteering.h"

namespace
{
constexpr int32_t kFormulixZoomSteps = 100;
}

CCameraFormulix::CCameraFormulix()
{
    m_nZoomSteps = kFormulixZoomSteps;
}

CCameraFormulix::CCameraFormulix(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = kFormulixZoomSteps;
}

void CCameraFormulix::Update(float elapsedMs)
{
    const D3DXVECTOR3 offset = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &offset);
    // z^8 keeps the close range fine-grained: 5 units at zoom 0, 8005 at zoom 1.
    const float z2 = m_fZoom * m_fZoom;
    const float z4 = z2 * z2;
    const float distance = z4 * z4 * 8000.0f + 5.0f;
    // The target stays and the eye moves: zoom 0.5 gives 8000 / 256 + 5 = 36.25 units.
    m_vWantedEye = m_vWantedTarget - d * distance;
    CCameraBase::Update(elapsedMs);
}

void CCameraFormulix::ApplyOrientation()
{
    OrbitWantedEye(-kPitchLimit, kPitchLimit);
}

void CCameraFormulix::HandleKeys(float elapsedMs)
{
    ToolOrbitKeys(*this, elapsedMs);
}

void CCameraFormulix::HandleMouse()
{
    ToolHandleMouse(*this, EToolCamera::Formulix);
}
