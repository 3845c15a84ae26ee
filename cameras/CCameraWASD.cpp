/*
 * Input changes only wanted values: the keys shift eye and target through Walk or change the yaw,
 * the mouse changes yaw and pitch. Update then settles height, field of view and level limits on
 * the wanted view before the base class update runs. The lean that Walk gives the up vector lasts
 * until the end of the next Update.
 */
#include "cameras/CCameraWASD.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraFormulix.h"
#include "cameras/CameraToolSteering.h"
#include "cameras/CameraWorld.h"
#include "platform/Clock.h"

#include <cmath>

namespace
{
constexpr float kWalkQuarterPi = 0.7853982f;
// 36 degrees at zoom 0.
constexpr float kWalkNarrowest = 0.62831855f;
} // namespace

CCameraWASD::CCameraWASD()
{
    m_nZoomSteps = 10;
}

CCameraWASD::CCameraWASD(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 10;
}

void CCameraWASD::Update(float elapsedMs)
{
    // Taken before the eye's height changes, so following the ground lifts or lowers the view
    // without tilting it.
    const D3DXVECTOR3 offset = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &offset);
    // Zoom 0.5 gives 0.393 + 0.628 = 1.021 radians, about 58.5 degrees; zoom 1 gives 81 degrees.
    m_fWantedFieldOfView = m_fZoom * kWalkQuarterPi + kWalkNarrowest;
    if (HasLevel())
        m_vWantedEye.z = GroundHeightAt(m_vWantedEye.x, m_vWantedEye.y) + kHeadHeight;
    m_vWantedTarget = m_vWantedEye + d;
    // A step's bob: half a unit up and down, a period of 2 pi / 0.005 ms.
    const float bob = static_cast<float>(std::sin(static_cast<double>(platform::TimeGetTime()) * 0.005)) * 0.5f;
    m_vWantedEye.z += bob;
    m_vWantedTarget.z += bob;
    ClampToLevel(false);
    CCameraBase::Update(elapsedMs);
    // Upright again only after the base update, which therefore still sees the lean; without this
    // the lean would build up over the frames of a strafe.
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

void CCameraWASD::ApplyOrientation()
{
    OrbitWantedEye(-CCameraFormulix::kPitchLimit, CCameraFormulix::kPitchLimit);
}

void CCameraWASD::Walk(float side, float forward)
{
    D3DXVECTOR3 s;
    D3DXVECTOR3 f;
    FlatViewAxes(*this, s, f);
    const D3DXVECTOR3 shift = s * side + f * forward;
    m_vWantedEye.x += shift.x;
    m_vWantedEye.y += shift.y;
    m_vWantedTarget.x += shift.x;
    m_vWantedTarget.y += shift.y;
    // With 16 ms, side is 1.6 and an upright vector gets -0.16 s: a tilt of about 9 degrees, away
    // from the side walked to.
    const D3DXVECTOR3 leaning = m_vWantedUp + s * (-0.1f * side);
    D3DXVec3Normalize(&m_vWantedUp, &leaning);
}

void CCameraWASD::HandleKeys(float elapsedMs)
{
    const float t = elapsedMs;
    if (m_bKeys[0])
        Walk(-0.1f * t, 0.0f);
    if (m_bKeys[1])
        Walk(0.1f * t, 0.0f);
    if (m_bKeys[2])
        Walk(0.0f, 0.1f * t);
    if (m_bKeys[3])
        Walk(0.0f, -0.1f * t);
    if (m_bKeys[4])
        m_fWantedYaw -= 0.001f * t;
    if (m_bKeys[5])
        m_fWantedYaw += 0.001f * t;
}

void CCameraWASD::HandleMouse()
{
    const SCameraWorld& world = GetCameraWorld();
    if (world.mouse == nullptr || world.mouse->m_history.IsEmpty() || world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    C2Mouse& mouse = *world.mouse;
    // The turn is the cursor's offset from where it was put back, read before
    // it is put back again: a mouse that stands still does not turn the view.
    const C2MouseParams& newest = *mouse.m_history[mouse.m_history.GetCount() - 1];
    const float offsetX = newest.x - kCentreX;
    const float offsetY = newest.y - kCentreY;
    mouse.SetPosition(kCentreX, kCentreY);
    // 64 pixels off the centre on a screen 1280 wide turn the yaw by 5 * 64 / 1280 = 0.25.
    m_fWantedYaw += 5.0f * offsetX / static_cast<float>(world.screenWidth);
    m_fWantedPitch -= 5.0f * offsetY / static_cast<float>(world.screenHeight);
}
