/*
 * Turns keys, mouse drags and screen edges into changes of the wanted eye, target, yaw and pitch.
 * The input handlers go through Pan and Rotate, or HandleWheel for zoom keys, while Update resets
 * the eye's height and the field of view from the zoom. Height, pitch limits, field of view and
 * pan speed are blended by Interpolate, so a derived camera that overrides ZoomParameter changes
 * them together.
 */
#include "cameras/CCameraClassic.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kLookPerMs = 0.001f;
// MoveTarget never looks flatter than this (-21.6 degrees).
constexpr float kSteepestMovePitch = -0.37699112f;
constexpr float kHalfPi = 1.5707964f;

void TransferFloat(C2Archive& archive, float& value)
{
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}
} // namespace

CCameraClassic::CCameraClassic()
{
    m_nZoomSteps = 10;
}

CCameraClassic::CCameraClassic(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 10;
}

// Zoom 0.5 gives 1 - 0.5^1.8, about 0.71, which puts the default height near 445 between 1500 and
// 20. The zoom must not exceed 1, as a negative base with this exponent yields NaN.
float CCameraClassic::ZoomParameter() const
{
    return 1.0f - std::pow(1.0f - m_fZoom, 1.8f);
}

float CCameraClassic::Interpolate(float atZoom1, float atZoom0) const
{
    return atZoom0 + (atZoom1 - atZoom0) * ZoomParameter();
}

D3DXVECTOR3 CCameraClassic::BeginUpdate()
{
    m_nZoomSteps = 10;
    const D3DXVECTOR3 toTarget = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &toTarget);
    m_fWantedFieldOfView = Interpolate(m_fFieldOfViewAtZoom1, m_fFieldOfViewAtZoom0);
    return d;
}

void CCameraClassic::Update(float elapsedMs)
{
    // The direction is taken before the eye's height changes; taken afterwards, every rise of the
    // ground would tilt the view.
    const D3DXVECTOR3 d = BeginUpdate();
    if (HasLevel())
        m_vWantedEye.z =
            GroundHeightAt(m_vWantedEye.x, m_vWantedEye.y) + Interpolate(m_fHeightAtZoom1, m_fHeightAtZoom0);
    // The target is put back exactly one unit ahead of the eye. Pan relies on this, since its step
    // grows with that distance.
    m_vWantedTarget = m_vWantedEye + d;
    ClampToLevel(false);
    CCameraBase::Update(elapsedMs);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

// The pitch limits move with the zoom: by default from -60 to 18 degrees at zoom 0 and from -30 to
// 45 degrees at zoom 1.
void CCameraClassic::ApplyOrientation()
{
    OrbitWantedEye(Interpolate(m_fLowestPitchAtZoom1, m_fLowestPitchAtZoom0),
                   Interpolate(m_fHighestPitchAtZoom1, m_fHighestPitchAtZoom0));
}

// Adds without any limit; the pitch range comes in when ApplyOrientation passes it on.
void CCameraClassic::Rotate(const D3DXVECTOR2& delta)
{
    m_fWantedYaw += delta.x;
    m_fWantedPitch -= delta.y;
}

// Eye and target move by the same shift, so the view direction stays. With the target one unit
// ahead, a key held for 16 ms at zoom 0 moves the view up to 0.6 x 16 x 4 = 38.4 units, or twice
// that in fast mode. Any height gained along a tilted view is replaced by the next Update if there
// is a level.
bool CCameraClassic::Pan(const D3DXVECTOR2& amount)
{
    const D3DXVECTOR3 d = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &m_vWantedUp, &d);
    float speed = Interpolate(m_fPanSpeedAtZoom1, m_fPanSpeedAtZoom0);
    if (CCameraManager::HasInstance() && CCameraManager::GetInstance()->IsFastMove())
        speed *= 2.0f;
    const D3DXVECTOR3 shift = (across * amount.x + d * amount.y) * speed;
    m_vWantedEye += shift;
    m_vWantedTarget += shift;
    return true;
}

void CCameraClassic::HandleKeysUpTo(float elapsedMs, int32_t lastKey)
{
    const float t = elapsedMs;
    const D3DXVECTOR2 actions[] = {
        {-kKeyPan * t, 0.0f}, {kKeyPan * t, 0.0f}, {0.0f, kKeyPan * t}, {0.0f, -kKeyPan * t},
    };
    for (int32_t key = 0; key < 4; ++key)
        if (m_bKeys[key])
            Pan(actions[key]);
    if (m_bKeys[4])
        Rotate(D3DXVECTOR2(-kTurnPerMs * t, 0.0f));
    if (m_bKeys[5])
        Rotate(D3DXVECTOR2(kTurnPerMs * t, 0.0f));
    // The zoom keys give one wheel step per call, whatever time has passed, unlike the pan and
    // turn keys.
    if (m_bKeys[6])
        HandleWheel(1);
    if (m_bKeys[7])
        HandleWheel(-1);
    // A caller passing less than 9 leaves out the two keys that look up and down.
    if (lastKey >= 9)
    {
        if (m_bKeys[8])
            Rotate(D3DXVECTOR2(0.0f, -kLookPerMs * t));
        if (m_bKeys[9])
            Rotate(D3DXVECTOR2(0.0f, kLookPerMs * t));
    }
}

void CCameraClassic::HandleKeys(float elapsedMs)
{
    HandleKeysUpTo(elapsedMs, 9);
}

void CCameraClassic::HandleMouse()
{
    const SCameraWorld world = GetCameraWorld();
    if (world.mouse == nullptr || world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    const float width = static_cast<float>(world.screenWidth);
    const float height = static_cast<float>(world.screenHeight);
    C2Mouse& mouse = *world.mouse;
    // Record 0, the oldest, is skipped. m_bDragging lives on between calls, so a drag can span
    // many of them.
    for (int32_t i = 1; i < mouse.m_history.GetCount(); ++i)
    {
        const C2MouseParams& record = *mouse.m_history[i];
        if (record.bDown[1])
        {
            if (!m_bDragging)
            {
                // The cursor's place is saved only when the drag begins, because each later record
                // of the drag finds it moved to the middle of the screen.
                m_bDragging = true;
                m_vSavedCursor = D3DXVECTOR2(record.x, record.y);
            }
            // The movement is copied first because record refers into the mouse's own history,
            // which SetPosition may touch.
            const float dx = record.dx;
            const float dy = record.dy;
            mouse.SetPosition(width * 0.5f, height * 0.5f);
            // A drag across the full width turns 2.4 radians, so 192 pixels on a 1920-pixel screen
            // turn 0.24.
            Rotate(D3DXVECTOR2(2.4f * dx / width, 2.4f * dy / height));
        }
        else if (m_bDragging)
        {
            m_bDragging = false;
            mouse.SetPosition(m_vSavedCursor.x, m_vSavedCursor.y);
        }
    }
}

void CCameraClassic::HandleScreenEdges(float elapsedMs)
{
    const SCameraWorld world = GetCameraWorld();
    if (world.mouse == nullptr || world.mouse->m_history.IsEmpty() || world.screenWidth <= 0 ||
        world.screenHeight <= 0)
        return;
    const C2MouseParams& newest = *world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
    // During a drag the cursor belongs to HandleMouse, so the edges stay out of it.
    if (newest.bDown[1])
        return;
    const float t = elapsedMs;
    const float pan = 0.02f * 30.0f;
    const float a = newest.x / static_cast<float>(world.screenWidth);
    const float b = newest.y / static_cast<float>(world.screenHeight);
    // At the left and right edges the upper 66 percent of the screen turns the camera and the rest
    // pans it. The four edge tests are independent, so in a corner two of them act.
    const bool upper = b <= 0.66f;
    if (a < 0.01f)
    {
        if (upper)
            Rotate(D3DXVECTOR2(-kTurnPerMs * t, 0.0f));
        else
            Pan(D3DXVECTOR2((1.0f - 100.0f * a) * -pan * t, 0.0f));
    }
    if (b < 0.01f)
        Pan(D3DXVECTOR2(0.0f, (1.0f - 100.0f * b) * pan * t));
    if (a > 0.99f)
    {
        if (upper)
            Rotate(D3DXVECTOR2(kTurnPerMs * t, 0.0f));
        else
            Pan(D3DXVECTOR2((a - 0.99f) * 100.0f * pan * t, 0.0f));
    }
    if (b > 0.99f)
        Pan(D3DXVECTOR2(0.0f, (b - 0.99f) * 100.0f * -pan * t));
}

void CCameraClassic::PlaceBehind(const D3DXVECTOR3& point, float height, bool smooth)
{
    // More negative is steeper, so the minimum turns a flatter pitch into the limit and leaves
    // steeper ones alone.
    m_fWantedPitch = std::min(m_fWantedPitch, kSteepestMovePitch);
    // This equals -sin(pitch), so the distance puts the eye the given height above the point: at
    // -30 degrees and height 500 it is 500 / 0.5 = 1000.
    const float cosine = std::cos(m_fWantedPitch + kHalfPi);
    // The pitch is at most -21.6 degrees, so the cosine never reaches zero.
    const float distance = cosine != 0.0f ? height / cosine : 0.0f;
    D3DXVECTOR3 offset;
    SphericalToVector(&offset, &m_fWantedYaw, &m_fWantedPitch, &distance);
    const D3DXVECTOR3 shift = (point - offset) - m_vWantedEye;
    m_vWantedEye += shift;
    m_vWantedTarget += shift;
    if (!smooth)
        Snap();
}

// The height comes from the view record in m_Params, not from the wanted eye.
void CCameraClassic::MoveTarget(bool smooth, const D3DXVECTOR3& point)
{
    PlaceBehind(point, m_Params.fEyeHeight, smooth);
}

void CCameraClassic::SerializeExtra(C2Archive& archive)
{
    // The order of this list is the order in the archive for both reading and writing; changing it
    // makes stored data land in the wrong fields.
    float* values[] = {&m_fHeightAtZoom1,       &m_fHeightAtZoom0,       &m_fGroundFactorAtZoom1,
                       &m_fGroundFactorAtZoom0, &m_fLowestPitchAtZoom1,  &m_fLowestPitchAtZoom0,
                       &m_fHighestPitchAtZoom1, &m_fHighestPitchAtZoom0, &m_fFieldOfViewAtZoom1,
                       &m_fFieldOfViewAtZoom0,  &m_fPanSpeedAtZoom1,     &m_fPanSpeedAtZoom0};
    for (float* value : values)
        TransferFloat(archive, *value);
    if (archive.IsStoring())
    {
        archive.WriteBool(m_bDragging);
        archive.WriteVector2(m_vSavedCursor);
    }
    else
    {
        archive.ReadBool(m_bDragging);
        archive.ReadVector2(m_vSavedCursor);
    }
}
