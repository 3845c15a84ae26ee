#include "cameras/CCameraSaltmere.h"

#include "app/core/C2Mouse.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kOverviewPitch = -1.2217305f;   // -70 degrees
constexpr float kFirstClosePitch = -0.7853982f; // -45 degrees
constexpr float kEdgePan = 0.0015f;
constexpr float kChangeThreshold = 3e-05f;

CSoldier* ControlledSoldier()
{
    return GetCameraControlledSoldier();
}
} // namespace

bool CCameraSaltmere::s_bOverview = false;

CCameraSaltmere::CCameraSaltmere()
{
    m_nZoomSteps = 15;
    m_fWantedPitch = -1.0471976f;
    m_fPitch = -1.0471976f;
}

CCameraSaltmere::CCameraSaltmere(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 15;
}

float CCameraSaltmere::CloseDistance(float zoom) const
{
    const float s = zoom * 1.1111112f;
    return m_fCloseDistanceAt0 + (m_fCloseDistanceAt09 - m_fCloseDistanceAt0) * s * s;
}

float CCameraSaltmere::OverviewDistance(float zoom)
{
    return 400.0f + (200.0f - 400.0f) * (1.0f - zoom) * 9.999998f;
}

void CCameraSaltmere::ApplyOrientation()
{
    const float z = m_fZoom;
    float distance;
    if (z >= kOverviewZoom)
    {
        m_fWantedPitch = kOverviewPitch;
        distance = OverviewDistance(z);
    }
    else
    {
        const float t = 1.0f - std::pow(1.0f - z, 1.8f);
        const float highest = m_fHighestClosePitchAt0 + (m_fHighestClosePitchAt1 - m_fHighestClosePitchAt0) * t;
        m_fWantedPitch = std::clamp(m_fWantedPitch, std::min(m_fLowestClosePitchAt0, highest),
                                    std::max(m_fLowestClosePitchAt0, highest));
        if (s_bOverview)
            m_fWantedPitch = kFirstClosePitch;
        distance = CloseDistance(z);
    }
    s_bOverview = z >= kOverviewZoom;
    D3DXVECTOR3 offset;
    SphericalToVector(&offset, &m_fWantedYaw, &m_fWantedPitch, &distance);
    m_vWantedEye = m_vWantedTarget - offset;
}

void CCameraSaltmere::Update(float elapsedMs)
{
    CSoldier* hero = ControlledSoldier();
    if (m_fZoom < kOverviewZoom)
    {
        if (hero != nullptr)
        {
            m_fHeroHeight = hero->GetSize().z;
            D3DXVECTOR3 point = hero->GetPosition();
            if (HasLevel())
                point.z = GroundHeightAt(point.x, point.y);
            point.z += m_fHeroHeight;
            MoveTarget(true, point);
        }
        m_vPanOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    else
    {
        if (hero != nullptr)
            m_fHeroHeight = hero->GetSize().z;
        const D3DXVECTOR3& shown = m_Params.vTarget;
        if (std::fabs(m_vWantedTarget.x - shown.x) > kChangeThreshold ||
            std::fabs(m_vWantedTarget.y - shown.y) > kChangeThreshold)
            MoveTarget(false, shown);
    }
    ClampToLevel(false);
    CCameraBase::Update(elapsedMs);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

void CCameraSaltmere::HandleKeys(float elapsedMs)
{
    const float t = elapsedMs;
    if (CGLBattleCore* battle = GetCameraWorld().battleCore)
        for (int32_t key = 0; key < 4; ++key)
            battle->SetKey(key + 1, m_bKeys[key]);
    if (m_bKeys[4])
        Rotate(D3DXVECTOR2(-kTurnPerMs * t, 0.0f));
    if (m_bKeys[5])
        Rotate(D3DXVECTOR2(kTurnPerMs * t, 0.0f));
    if (m_bKeys[6])
        HandleWheel(1);
    if (m_bKeys[7])
        HandleWheel(-1);
}

void CCameraSaltmere::HandleMouse()
{
    const SCameraWorld world = GetCameraWorld();
    if (world.mouse == nullptr || world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    const bool overview = m_fZoom >= kOverviewZoom;
    for (int32_t i = 1; i < world.mouse->m_history.GetCount(); ++i)
    {
        const C2MouseParams& record = *world.mouse->m_history[i];
        if (record.bDown[1])
            Rotate(D3DXVECTOR2(6.0f * record.dx / static_cast<float>(world.screenWidth),
                               overview ? 0.0f : 6.0f * record.dy / static_cast<float>(world.screenHeight)));
    }
}

void CCameraSaltmere::HandleScreenEdges(float elapsedMs)
{
    const SCameraWorld world = GetCameraWorld();
    if (m_fZoom < kOverviewZoom || world.mouse == nullptr || world.mouse->m_history.IsEmpty() ||
        world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    const C2MouseParams& newest = *world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
    if (newest.bDown[1])
        return;
    // Scrolls only while the hero's head lies in front of the eye; without a hero never.
    float depth = 0.0f;
    if (CSoldier* hero = ControlledSoldier())
    {
        D3DXVECTOR3 head = hero->GetPosition();
        head.z += m_fHeroHeight;
        D3DXVECTOR3 projected;
        D3DXVec3TransformCoord(&projected, &head, &m_Params.mViewProjection);
        depth = projected.z;
    }
    if (!(depth > 0.0f))
        return;
    const float t = elapsedMs;
    const float a = newest.x / static_cast<float>(world.screenWidth);
    const float b = newest.y / static_cast<float>(world.screenHeight);
    if (a < 0.01f)
        Pan(D3DXVECTOR2(-kEdgePan * t, 0.0f));
    if (b < 0.01f)
        Pan(D3DXVECTOR2(0.0f, kEdgePan * t));
    if (a > 0.99f)
        Pan(D3DXVECTOR2(kEdgePan * t, 0.0f));
    if (b > 0.99f)
        Pan(D3DXVECTOR2(0.0f, -kEdgePan * t));
}

void CCameraSaltmere::Rotate(const D3DXVECTOR2& delta)
{
    m_fWantedYaw += delta.x;
    m_fWantedPitch -= delta.y;
}

bool CCameraSaltmere::Pan(const D3DXVECTOR2& amount)
{
    const D3DXVECTOR3 d = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &m_vWantedUp, &d);
    D3DXVECTOR3 target = m_vWantedTarget + across * amount.x + d * amount.y;
    if (HasLevel())
        target.z = GroundHeightAt(target.x, target.y) + m_fHeroHeight;
    MoveTarget(false, target);
    return true;
}

void CCameraSaltmere::SerializeExtra(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteFloat(m_fCloseDistanceAt09);
        archive.WriteFloat(m_fCloseDistanceAt0);
    }
    else
    {
        archive.ReadFloat(m_fCloseDistanceAt09);
        archive.ReadFloat(m_fCloseDistanceAt0);
    }
}
