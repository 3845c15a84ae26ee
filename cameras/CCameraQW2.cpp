#include "cameras/CCameraQW2.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraClassic.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraWorld.h"
#include "foundation/Geometry.h"
#include "gamelogic/C2Selector.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPitchAtZoom0 = 0.5711987f;
// The near distance of the update (not the stored target height).
constexpr float kNearDistance = 100.0f;
constexpr float kSteepestMovePitch = -0.37699112f;
constexpr float kDragPan = 1.5f;

D3DXVECTOR2 FlatNormalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR2 flat(v.x, v.y);
    const float length = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    return length > 0.0f ? D3DXVECTOR2(flat.x / length, flat.y / length) : D3DXVECTOR2(0.0f, 0.0f);
}

CCameraManager* Manager()
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance() : nullptr;
}
} // namespace

CCameraQW2::CCameraQW2()
{
    SetDefaults();
}

CCameraQW2::CCameraQW2(const CCameraBase& other) : CCameraBase(other)
{
    SetDefaults();
    m_vWantedEye = m_Params.vEye;
    const D3DXVECTOR3 toTarget = m_Params.vTarget - m_Params.vEye;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &toTarget);
    m_vWantedTarget = m_vWantedEye + direction * (kFarDistance + (m_fTargetHeight - kFarDistance) * m_fWantedZoom);
}

void CCameraQW2::SetDefaults()
{
    m_fDistanceAtZoom0 = 1500.0f / std::sin(kPitchAtZoom0);
    m_nZoomSteps = 10;
}

void CCameraQW2::ApplyOrientation()
{
    OrbitWantedEye(Interpolate(m_fLowestPitchAtZoom1, m_fLowestPitchAtZoom0),
                   Interpolate(m_fHighestPitchAtZoom1, m_fHighestPitchAtZoom0));
}

void CCameraQW2::PlaceTarget(bool smooth, const D3DXVECTOR3& point)
{
    m_fWantedPitch = std::min(m_fWantedPitch, kSteepestMovePitch);
    const D3DXVECTOR3 shift = point - m_vWantedTarget;
    m_vWantedEye += shift;
    m_vWantedTarget += shift;
    if (!smooth)
        Snap();
}

void CCameraQW2::MoveTarget(bool smooth, const D3DXVECTOR3& point)
{
    // The switch away happens when this call returns, so the move still acts here.
    if (CCameraManager* manager = Manager())
        manager->StopTrackingSoldier();
    PlaceTarget(smooth, point);
}

void CCameraQW2::Update(float elapsedMs)
{
    CCameraManager* manager = Manager();
    if (manager != nullptr && manager->GetTrackedSoldier() != nullptr)
    {
        const uint32_t trackedId = manager->GetTrackedSoldierId();
        CSoldier* controlled = GetCameraControlledSoldier();
        if (controlled == nullptr || !C2Selector::GetInstance()->IsControlledSoldier(trackedId))
        {
            manager->StopTrackingSoldier();
            return;
        }
        PlaceTarget(true, controlled->GetPosition());
    }
    m_nZoomSteps = 10;
    const D3DXVECTOR3 toTarget = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &toTarget);
    d *= kFarDistance + (kNearDistance - kFarDistance) * m_fZoom;
    const bool level = HasLevel();
    if (level)
        m_vWantedTarget.z = GroundHeightAt(m_vWantedTarget.x, m_vWantedTarget.y);
    m_vWantedEye = m_vWantedTarget - d;
    if (level)
    {
        m_vWantedEye.z += m_fTargetHeight;
        m_vWantedTarget.z += m_fTargetHeight;
        const float lowest = GroundHeightAt(m_vWantedEye.x, m_vWantedEye.y) + m_fTargetHeight;
        if (m_vWantedEye.z < lowest)
        {
            const float raise = lowest - m_vWantedEye.z;
            m_vWantedEye.z += raise;
            m_vWantedTarget.z += raise;
        }
    }
    m_fWantedFieldOfView = Interpolate(m_fFieldOfViewAtZoom1, m_fFieldOfViewAtZoom0);
    CCameraBase::Update(elapsedMs);
    ClampToLevel(false);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

void CCameraQW2::Rotate(const D3DXVECTOR2& delta)
{
    m_fWantedYaw += delta.x;
    m_fWantedPitch -= delta.y;
}

bool CCameraQW2::Pan(const D3DXVECTOR2& amount)
{
    CCameraManager* manager = Manager();
    if (manager != nullptr && manager->GetTrackedSoldier() != nullptr)
    {
        manager->StopTrackingSoldier();
        return false;
    }
    const D3DXVECTOR3 d = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &m_vWantedUp, &d);
    const D3DXVECTOR2 s = FlatNormalised(across);
    const D3DXVECTOR2 f = FlatNormalised(d);
    float speed = Interpolate(m_fPanSpeedAtZoom1, m_fPanSpeedAtZoom0) * std::sin(kPitchAtZoom0);
    if (manager != nullptr && manager->IsFastMove())
        speed *= 2.0f;
    const D3DXVECTOR2 shift = (s * amount.x + f * amount.y) * speed;
    m_vWantedEye.x += shift.x;
    m_vWantedEye.y += shift.y;
    m_vWantedTarget.x += shift.x;
    m_vWantedTarget.y += shift.y;
    return true;
}

void CCameraQW2::HandleKeys(float elapsedMs)
{
    const float t = elapsedMs;
    const float pan = CCameraClassic::kKeyPan;
    const D3DXVECTOR2 actions[] = {{-pan * t, 0.0f}, {pan * t, 0.0f}, {0.0f, pan * t}, {0.0f, -pan * t}};
    for (int32_t key = 0; key < 4; ++key)
        if (m_bKeys[key] && !Pan(actions[key]))
            return;
    if (m_bKeys[4])
        Rotate(D3DXVECTOR2(-kTurnPerMs * t, 0.0f));
    if (m_bKeys[5])
        Rotate(D3DXVECTOR2(kTurnPerMs * t, 0.0f));
    if (m_bKeys[6] || m_bKeys[8])
        HandleWheel(1);
    else if (m_bKeys[7] || m_bKeys[9])
        HandleWheel(-1);
}

void CCameraQW2::HandleMouse()
{
    const C2Mouse* mouse = GetCameraWorld().mouse;
    if (mouse == nullptr)
        return;
    for (int32_t i = 1; i < mouse->m_history.GetCount(); ++i)
    {
        const C2MouseParams& record = *mouse->m_history[i];
        if (record.bDown[1] && !Pan(D3DXVECTOR2(-kDragPan * record.dx, kDragPan * record.dy)))
            return;
    }
}

void CCameraQW2::HandleScreenEdges(float elapsedMs)
{
    const SCameraWorld world = GetCameraWorld();
    if (world.mouse == nullptr || world.mouse->m_history.IsEmpty() || world.screenWidth <= 0 ||
        world.screenHeight <= 0)
        return;
    const C2MouseParams& newest = *world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
    const float t = elapsedMs;
    const float pan = 0.02f * 30.0f;
    const float a = newest.x / static_cast<float>(world.screenWidth);
    const float b = newest.y / static_cast<float>(world.screenHeight);
    const bool upper = b <= 0.66f;
    if (a < 0.01f)
    {
        if (upper)
            Rotate(D3DXVECTOR2(-kTurnPerMs * t, 0.0f));
        else if (!Pan(D3DXVECTOR2((1.0f - 100.0f * a) * -pan * t, 0.0f)))
            return;
    }
    if (b < 0.01f && !Pan(D3DXVECTOR2(0.0f, (1.0f - 100.0f * b) * pan * t)))
        return;
    if (a > 0.99f)
    {
        if (upper)
            Rotate(D3DXVECTOR2(kTurnPerMs * t, 0.0f));
        else if (!Pan(D3DXVECTOR2((a - 0.99f) * 100.0f * pan * t, 0.0f)))
            return;
    }
    if (b > 0.99f)
        Pan(D3DXVECTOR2(0.0f, (b - 0.99f) * 100.0f * -pan * t));
}

void CCameraQW2::SerializeExtra(C2Archive& /*archive*/) {}
