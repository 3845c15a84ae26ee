#include "cameras/CCameraOrtho.h"

#include "app/core/C2Mouse.h"
#include "cameras/CameraToolSteering.h"
#include "cameras/CameraWorld.h"
#include "navigation/quadnet/C2QuadNet.h"

#include <cmath>

namespace
{
constexpr float kOrthoChangeThreshold = 3e-05f;

bool OrthoDiffers(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return std::fabs(a.x - b.x) > kOrthoChangeThreshold || std::fabs(a.y - b.y) > kOrthoChangeThreshold ||
           std::fabs(a.z - b.z) > kOrthoChangeThreshold;
}

D3DXVECTOR3 OrthoBlend(const D3DXVECTOR3& shown, const D3DXVECTOR3& wanted, float f)
{
    return (shown - wanted) * f + wanted;
}
} // namespace

CCameraOrtho::CCameraOrtho()
{
    m_nZoomSteps = 10;
}

CCameraOrtho::CCameraOrtho(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 10;
}

void CCameraOrtho::HandleKeys(float elapsedMs)
{
    const float step = 0.001f * elapsedMs;
    if (m_bKeys[0])
        ToolPan(*this, -step, 0.0f);
    if (m_bKeys[1])
        ToolPan(*this, step, 0.0f);
    if (m_bKeys[2])
        ToolPan(*this, 0.0f, -step);
    if (m_bKeys[3])
        ToolPan(*this, 0.0f, step);
    if (m_bKeys[4])
        HandleWheel(1);
    if (m_bKeys[5])
        HandleWheel(-1);
}

void CCameraOrtho::HandleMouse()
{
    ToolHandleMouse(*this, EToolCamera::Ortho);
}

void CCameraOrtho::Update(float elapsedMs)
{
    const float factor = m_fFollowFactor;
    m_fFollowFactor = 100.0f;
    m_vWantedEye = m_vWantedTarget + D3DXVECTOR3(0.0f, 0.0f, 100.0f);
    m_vWantedUp = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    ApplyOrientation();

    S2CameraParams& view = m_Params;
    const D3DXVECTOR3 eyeBefore = view.vEye;
    const D3DXVECTOR3 targetBefore = view.vTarget;
    const D3DXVECTOR3 upBefore = view.vUp;
    const float fieldOfViewBefore = view.fFieldOfView;
    const float f = std::pow(m_fFollowFactor, -elapsedMs);
    view.vEye = OrthoBlend(view.vEye, m_vWantedEye, f);
    view.vTarget = OrthoBlend(view.vTarget, m_vWantedTarget, f);
    view.vUp = OrthoBlend(view.vUp, m_vWantedUp, f);
    view.fFieldOfView = (view.fFieldOfView - m_fWantedFieldOfView) * f + m_fWantedFieldOfView;
    view.fSecondFieldOfView = view.fFieldOfView;
    m_fYaw = (m_fYaw - m_fWantedYaw) * f + m_fWantedYaw;
    m_fPitch = (m_fPitch - m_fWantedPitch) * f + m_fWantedPitch;
    const float s = std::sqrt(std::max(m_fWantedZoom, 0.0f));
    m_fZoom = (m_fZoom - s) * f + s;

    const SCameraWorld& world = GetCameraWorld();
    if (world.screenHeight != 0)
        view.fAspect = static_cast<float>(world.screenWidth) / static_cast<float>(world.screenHeight);
    view.bViewChanged = OrthoDiffers(view.vEye, eyeBefore) || OrthoDiffers(view.vTarget, targetBefore) ||
                        OrthoDiffers(view.vUp, upBefore) ||
                        std::fabs(view.fFieldOfView - fieldOfViewBefore) > kOrthoChangeThreshold;

    // The strip shown is |eye z| x tan(field of view) high: the extent grows
    // with the eye's height above zero, so a dolly zooms.
    const float viewHeight = std::fabs(view.vEye.z) * std::tan(view.fFieldOfView);
    D3DXMatrixLookAtLH(&view.mView, &view.vEye, &view.vTarget, &view.vUp);
    D3DXMatrixOrthoLH(&view.mProjection, viewHeight * view.fAspect, viewHeight, view.fNearPlane, view.fFarPlane);
    D3DXMatrixMultiply(&view.mViewProjection, &view.mView, &view.mProjection);
    D3DXMatrixInverse(&view.mInverseView, nullptr, &view.mView);
    D3DXMatrixInverse(&view.mInverseProjection, nullptr, &view.mProjection);
    D3DXMatrixInverse(&view.mInverseViewProjection, nullptr, &view.mViewProjection);

    const D3DXVECTOR3 toTarget = view.vTarget - view.vEye;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &toTarget);
    view.vViewDirection = direction;
    // Straight down has no side of its own: the last one stays.
    if (std::fabs(direction.z) <= 0.999999f)
    {
        const D3DXVECTOR3 side(direction.y, -direction.x, 0.0f);
        D3DXVec3Normalize(&view.vRight, &side);
    }

    // The ray starts on the view plane under the cursor and runs straight down.
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    if (world.mouse != nullptr && !world.mouse->m_history.IsEmpty())
    {
        const C2MouseParams* newest = world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
        cursorX = newest->x;
        cursorY = newest->y;
    }
    const float p11 = view.mProjection.m[0][0];
    const float p22 = view.mProjection.m[1][1];
    const float width = static_cast<float>(world.screenWidth);
    const float height = static_cast<float>(world.screenHeight);
    const float nx = width > 0.0f && p11 != 0.0f ? (2.0f * cursorX / width - 1.0f) / p11 : 0.0f;
    const float ny = height > 0.0f && p22 != 0.0f ? -(2.0f * cursorY / height - 1.0f) / p22 : 0.0f;
    const D3DXMATRIX& inverse = view.mInverseView;
    const D3DXVECTOR3 row0(inverse.m[0][0], inverse.m[0][1], inverse.m[0][2]);
    const D3DXVECTOR3 row1(inverse.m[1][0], inverse.m[1][1], inverse.m[1][2]);
    const D3DXVECTOR3 row3(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]);
    const D3DXVECTOR3 origin = row0 * nx + row1 * ny + row3;
    const D3DXVECTOR3 down(0.0f, 0.0f, -1.0f);
    view.vCursorRayOrigin = origin;
    view.vCursorRayDirection = down;
    FillCameraRay(view.cursorRay, origin, down, 0.0f, 1e18f);

    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &view.vRight, &direction);
    const float halfHeight = std::tan(view.fFieldOfView * 0.5f) * view.fFarPlane;
    const float halfWidth = halfHeight * view.fAspect;
    const D3DXVECTOR3 centre = view.vEye + direction * view.fFarPlane;
    view.avFarCorners[0] = centre + up * halfHeight + view.vRight * halfWidth;
    view.avFarCorners[1] = centre - up * halfHeight + view.vRight * halfWidth;
    view.avFarCorners[2] = centre + up * halfHeight - view.vRight * halfWidth;
    view.avFarCorners[3] = centre - up * halfHeight - view.vRight * halfWidth;

    view.fEyeHeight = world.quadNet != nullptr
                          ? view.vEye.z - world.quadNet->GetHeightAt(C2QuadNet::kAnySubNet, view.vEye.x, view.vEye.y)
                          : 0.0f;
    m_fFollowFactor = factor;
}
