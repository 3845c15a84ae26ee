#include "cameras/CCameraIntelligentZoom.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraWorld.h"

namespace
{
// The zoom ends itself through the manager, which brings the stored camera back.
void EndIntelligentZoom()
{
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetIntelligentZoom(false);
}
} // namespace

CCameraIntelligentZoom::CCameraIntelligentZoom() = default;

CCameraIntelligentZoom::CCameraIntelligentZoom(const CCameraBase& other) : CCameraBase(other)
{
    m_fWantedFieldOfView = kFieldOfView;
    // The shown target one unit in front of the eye: a smoothed turn then
    // swings from the old direction to the ray at the same scale.
    const D3DXVECTOR3 toTarget = m_Params.vTarget - m_Params.vEye;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &toTarget);
    m_Params.vTarget = m_Params.vEye + direction;
    m_vWantedEye = m_Params.vEye;
    m_vWantedTarget = m_Params.vEye + m_Params.vCursorRayDirection;
}

void CCameraIntelligentZoom::Update(float elapsedMs)
{
    CCameraBase::Update(elapsedMs);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

void CCameraIntelligentZoom::HandleKeys(float /*elapsedMs*/)
{
    for (bool down : m_bKeys)
        if (down)
        {
            EndIntelligentZoom();
            return;
        }
}

void CCameraIntelligentZoom::HandleWheel(int32_t steps)
{
    if (steps != 0)
        EndIntelligentZoom();
}

void CCameraIntelligentZoom::HandleScreenEdges(float /*elapsedMs*/)
{
    const SCameraWorld& world = GetCameraWorld();
    if (world.mouse == nullptr || world.mouse->m_history.IsEmpty() || world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    const C2MouseParams& newest = *world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
    const float a = newest.x / static_cast<float>(world.screenWidth);
    const float b = newest.y / static_cast<float>(world.screenHeight);
    if (a < 0.01f || a > 0.99f || b < 0.01f || b > 0.99f)
        EndIntelligentZoom();
}
