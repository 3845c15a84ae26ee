/*
 * Steers a camera that looks down on the level from a height set by the zoom, with its heading
 * kept within a 60 degree span. Mouse drags and screen edges become Pan calls; Update then keeps
 * the wanted eye inside the bounds, sets its height over the ground and leaves the rest to
 * CCameraBase::Update. Most settings come in pairs, one for zoom 1 and one for zoom 0.
 */
#include "cameras/CCameraCampaign.h"

#include "app/core/C2Mouse.h"
#include "cameras/CameraWorld.h"
#include "navigation/regions/C2LevelPropertyContainer.h"

#include <algorithm>

namespace
{
constexpr float kLowestYaw = -2.0943952f;  // -120 degrees
constexpr float kHighestYaw = -1.0471976f; // -60 degrees
constexpr float kSmallestFloor = 1.1754944e-38f;
constexpr float kDragPan = 1.5f;
} // namespace

CCameraCampaign::CCameraCampaign()
{
    SetDefaults();
}

CCameraCampaign::CCameraCampaign(const CCameraBase& other) : CCameraClassic(other)
{
    // Runs after the base is built, so the default yaw replaces any heading taken over from the
    // other camera.
    SetDefaults();
}

// Zoom 1 is the near end at height 500, zoom 0 the far end at 2000. Lowest and highest pitch are
// equal at each end, which leaves no play in pitch there. The yaw of -90 degrees is the middle of
// the range Rotate allows.
void CCameraCampaign::SetDefaults()
{
    m_fHeightAtZoom1 = 500.0f;
    m_fHeightAtZoom0 = 2000.0f;
    m_fGroundFactorAtZoom1 = 1.0f;
    m_fGroundFactorAtZoom0 = 0.2f;
    m_fLowestPitchAtZoom1 = -0.5711987f;
    m_fHighestPitchAtZoom1 = -0.5711987f;
    m_fLowestPitchAtZoom0 = -0.7853982f;
    m_fHighestPitchAtZoom0 = -0.7853982f;
    m_fPanSpeedAtZoom1 = 1.0f;
    m_fPanSpeedAtZoom0 = 3.0f;
    m_fWantedYaw = -1.5707964f;
}

void CCameraCampaign::SetBounds(const D3DXVECTOR2& boundsMin, const D3DXVECTOR2& boundsMax)
{
    m_vBoundsMin = boundsMin;
    m_vBoundsMax = boundsMax;
}

// Without level properties the floor is a hair above zero, so ground below zero counts as about
// zero in Update.
float CCameraCampaign::CameraFloor()
{
    const C2LevelPropertyContainer* level = GetCameraWorld().levelProperties;
    return level != nullptr ? level->m_fCameraFloorHeight : kSmallestFloor;
}

void CCameraCampaign::Update(float elapsedMs)
{
    const D3DXVECTOR3 d = BeginUpdate();
    m_vWantedTarget = m_vWantedEye + d;
    // Has to come before the height is worked out, so that the ground is sampled under the clamped
    // eye.
    ClampToLevel(false, &m_vBoundsMin, &m_vBoundsMax);
    if (HasLevel())
    {
        const float ground = GroundHeightAt(m_vWantedEye.x, m_vWantedEye.y) *
                             Interpolate(m_fGroundFactorAtZoom1, m_fGroundFactorAtZoom0);
        // With a blended ground factor of 0.2 and a blended height of 2000, ground at 300 counts
        // as 60 and the eye goes to 2060, as long as the floor is below 60.
        m_vWantedEye.z = std::max(CameraFloor(), ground) + Interpolate(m_fHeightAtZoom1, m_fHeightAtZoom0);
        // The target follows the new eye height, which keeps the slope of the view.
        m_vWantedTarget.z = m_vWantedEye.z + d.z;
    }
    CCameraBase::Update(elapsedMs);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

// Yaw stops at the limits: -1.2 turned by 0.5 ends at about -1.047. Pitch is not limited here.
void CCameraCampaign::Rotate(const D3DXVECTOR2& delta)
{
    m_fWantedYaw = std::clamp(m_fWantedYaw + delta.x, kLowestYaw, kHighestYaw);
    m_fWantedPitch -= delta.y;
}

void CCameraCampaign::HandleKeys(float elapsedMs)
{
    HandleKeysUpTo(elapsedMs, 7);
}

void CCameraCampaign::HandleMouse()
{
    const C2Mouse* mouse = GetCameraWorld().mouse;
    if (mouse == nullptr)
        return;
    for (int32_t i = 1; i < mouse->m_history.GetCount(); ++i)
    {
        const C2MouseParams& record = *mouse->m_history[i];
        // A drag of dx = 10 and dy = 4 pans by (-15, 6).
        if (record.bDown[1])
            Pan(D3DXVECTOR2(-kDragPan * record.dx, kDragPan * record.dy));
    }
}

void CCameraCampaign::HandleScreenEdges(float elapsedMs)
{
    const SCameraWorld world = GetCameraWorld();
    if (world.mouse == nullptr || world.mouse->m_history.IsEmpty())
        return;
    const C2MouseParams& newest = *world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
    // While button 1 is held the drag has priority, and the edge timer keeps its value.
    if (newest.bDown[1])
        return;
    const float t = elapsedMs;
    const float width = static_cast<float>(world.screenWidth);
    const float height = static_cast<float>(world.screenHeight);
    const bool left = newest.x <= 1.0f;
    const bool right = newest.x >= width - 1.0f;
    const bool top = newest.y <= 1.0f;
    const bool bottom = newest.y >= height - 1.0f;
    if (left || right || top || bottom)
        m_fEdgeTimer += t;
    else
        m_fEdgeTimer = 0.0f;
    // Panning begins only after the cursor has stayed at an edge for the whole delay; leaving the
    // edges starts the count again. In a corner two of the pans below run.
    if (m_fEdgeTimer < kEdgeDelayMs)
        return;
    if (left)
        Pan(D3DXVECTOR2(-kKeyPan * t, 0.0f));
    if (right)
        Pan(D3DXVECTOR2(kKeyPan * t, 0.0f));
    if (top)
        Pan(D3DXVECTOR2(0.0f, kKeyPan * t));
    if (bottom)
        Pan(D3DXVECTOR2(0.0f, -kKeyPan * t));
}

void CCameraCampaign::MoveTarget(bool smooth, const D3DXVECTOR3& point)
{
    // Uses the eye's height over the ground from the last Update, but no less than the floor.
    PlaceBehind(point, std::max(m_Params.fEyeHeight, CameraFloor()), smooth);
}

void CCameraCampaign::SerializeExtra(C2Archive& /*archive*/) {}
