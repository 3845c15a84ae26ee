/*
 * Brings a camera's shown view towards its wanted one and fills the view record from the result.
 * Moves, wheel steps and the derived kinds change the wanted values; Update first lets the kind
 * apply its orientation, then closes the gap at once or by an exponential step, and last derives
 * aspect, changed flag, view and eye height. Screen size, mouse and navigation net come from
 * GetCameraWorld, and the net and the mouse may be null. One static flag, shared by all cameras,
 * lets a wheel step bypass the height smoothing. Serialize keeps one field order for both
 * directions and adds the view record in later versions.
 */
#include "cameras/CCameraBase.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "navigation/quadnet/C2QuadNet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kBattleCameraType = 12;
// Smaller steps count as standing still, so the tail of a smoothed move does not keep the view
// marked as changed.
constexpr float kChangeThreshold = 3e-05f;

bool Differs(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return std::fabs(a.x - b.x) > kChangeThreshold || std::fabs(a.y - b.y) > kChangeThreshold ||
           std::fabs(a.z - b.z) > kChangeThreshold;
}

// f is the share of the gap that remains: 1 keeps the shown value, 0 gives the wanted one. Shown
// 10, wanted 20 and f = 0.25 give 17.5.
D3DXVECTOR3 Blend(const D3DXVECTOR3& shown, const D3DXVECTOR3& wanted, float f)
{
    return (shown - wanted) * f + wanted;
}
} // namespace

bool CCameraBase::s_bSkipHeightSmoothing = false;

// The wanted view starts as a copy of the record's defaults, so there is no gap in eye or target
// to close at first. Both pairs of angles are worked out from the same line from eye to target.
CCameraBase::CCameraBase()
{
    m_vWantedEye = m_Params.vEye;
    m_vWantedTarget = m_Params.vTarget;
    m_vWantedUp = m_Params.vUp;
    m_fWantedFieldOfView = m_Params.fFieldOfView;
    const D3DXVECTOR3 direction = m_Params.vTarget - m_Params.vEye;
    float length = 0.0f;
    VectorToSpherical(&m_fWantedYaw, &m_fWantedPitch, &length, &direction);
    m_fYaw = m_fWantedYaw;
    m_fPitch = m_fWantedPitch;
}

// The cached height step and orbit direction are not copied. They keep their starting values,
// which match no ordinary input, so the new camera works them out at first use.
CCameraBase::CCameraBase(const CCameraBase& other)
    : m_Params(other.m_Params), m_fYaw(other.m_fYaw), m_fPitch(other.m_fPitch), m_fZoom(other.m_fZoom),
      m_fWantedZoom(other.m_fWantedZoom), m_fFollowFactor(other.m_fFollowFactor), m_vWantedEye(other.m_vWantedEye),
      m_vWantedTarget(other.m_vWantedTarget), m_vWantedUp(other.m_vWantedUp),
      m_fWantedFieldOfView(other.m_fWantedFieldOfView), m_fWantedYaw(other.m_fWantedYaw),
      m_fWantedPitch(other.m_fWantedPitch), m_nZoomSteps(other.m_nZoomSteps)
{
    std::copy(std::begin(other.m_bKeys), std::end(other.m_bKeys), std::begin(m_bKeys));
}

CCameraBase::~CCameraBase() = default;

int32_t CCameraBase::ActiveCameraType() const
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetCameraType() : GetType();
}

bool CCameraBase::HasLevel()
{
    return GetCameraWorld().quadNet != nullptr;
}

float CCameraBase::GroundHeightAt(float x, float y)
{
    const C2QuadNet* net = GetCameraWorld().quadNet;
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

void CCameraBase::Update(float elapsedMs)
{
    // Comes first because the kind may still alter the wanted values that the rest of this update
    // reads.
    ApplyOrientation();
    // What the changed flag compares against (the whole record is not needed).
    const D3DXVECTOR3 eyeBefore = m_Params.vEye;
    const D3DXVECTOR3 targetBefore = m_Params.vTarget;
    const D3DXVECTOR3 upBefore = m_Params.vUp;
    const float fieldOfViewBefore = m_Params.fFieldOfView;

    if (m_fFollowFactor > kNoSmoothing)
    {
        if (ActiveCameraType() == kBattleCameraType && !s_bSkipHeightSmoothing)
        {
            // The plan position follows at once; a height gap closes to a
            // thousandth per second.
            // Frames mostly repeat their step: the power is worked out once per step.
            if (!(elapsedMs == m_fHeightStepMs))
            {
                m_fHeightStepMs = elapsedMs;
                // The share of the height gap left after this step: 100 ms leave about 0.5, 1000
                // ms leave 0.001. The cached step starts at -1, so the first real step is always
                // worked out.
                m_fHeightStepFactor = static_cast<float>(std::pow(1000.0, -static_cast<double>(elapsedMs) * 0.001));
            }
            const float h = m_fHeightStepFactor;
            // Eye and target heights shrink their gaps by the same factor; when the gaps are
            // equal, the direction of view does not tilt on the way.
            m_Params.vEye = D3DXVECTOR3(m_vWantedEye.x, m_vWantedEye.y,
                                        (m_Params.vEye.z - m_vWantedEye.z) * h + m_vWantedEye.z);
            m_Params.vTarget = D3DXVECTOR3(m_vWantedTarget.x, m_vWantedTarget.y,
                                           (m_Params.vTarget.z - m_vWantedTarget.z) * h + m_vWantedTarget.z);
        }
        else
        {
            m_Params.vEye = m_vWantedEye;
            m_Params.vTarget = m_vWantedTarget;
        }
        m_Params.vUp = m_vWantedUp;
        m_Params.fFieldOfView = m_fWantedFieldOfView;
        m_Params.fSecondFieldOfView = m_fWantedFieldOfView;
        m_fYaw = m_fWantedYaw;
        m_fPitch = m_fWantedPitch;
        m_fZoom = m_fWantedZoom;
        // Good for one update only: the next one smooths heights again.
        s_bSkipHeightSmoothing = false;
    }
    else
    {
        // Depends on elapsed time, not on the number of frames: two steps of 50 ms leave the same
        // gap as one of 100 ms. With a factor of 1.01, 100 ms leave about 0.37 of it. The factor
        // must be above 1, since at exactly 1 the view would stand still.
        const float f = std::pow(m_fFollowFactor, -elapsedMs);
        m_Params.vEye = Blend(m_Params.vEye, m_vWantedEye, f);
        m_Params.vTarget = Blend(m_Params.vTarget, m_vWantedTarget, f);
        m_Params.vUp = Blend(m_Params.vUp, m_vWantedUp, f);
        m_Params.fFieldOfView = (m_Params.fFieldOfView - m_fWantedFieldOfView) * f + m_fWantedFieldOfView;
        m_Params.fSecondFieldOfView = m_Params.fFieldOfView;
        m_fYaw = (m_fYaw - m_fWantedYaw) * f + m_fWantedYaw;
        m_fPitch = (m_fPitch - m_fWantedPitch) * f + m_fWantedPitch;
        // The smoothed zoom heads for the square root of the wanted one, so a wanted 0.25 is shown
        // as 0.5. The lower bound of 0 keeps a negative zoom from turning into NaN.
        const float s = std::sqrt(std::max(m_fWantedZoom, 0.0f));
        m_fZoom = (m_fZoom - s) * f + s;
    }

    const SCameraWorld& world = GetCameraWorld();
    // A screen without height keeps the aspect it had.
    if (world.screenHeight != 0)
        m_Params.fAspect = static_cast<float>(world.screenWidth) / static_cast<float>(world.screenHeight);

    m_Params.bViewChanged = Differs(m_Params.vEye, eyeBefore) || Differs(m_Params.vTarget, targetBefore) ||
                            Differs(m_Params.vUp, upBefore) ||
                            std::fabs(m_Params.fFieldOfView - fieldOfViewBefore) > kChangeThreshold;

    // Without a mouse or any record of it the cursor counts as (0, 0); otherwise the last entry of
    // the history is the newest.
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    if (world.mouse != nullptr && !world.mouse->m_history.IsEmpty())
    {
        const C2MouseParams* newest = world.mouse->m_history[world.mouse->m_history.GetCount() - 1];
        cursorX = newest->x;
        cursorY = newest->y;
    }
    // Called once this frame's eye, target, up vector, field of view and aspect are all in the
    // record.
    m_Params.DeriveView(cursorX, cursorY, static_cast<float>(world.screenWidth),
                        static_cast<float>(world.screenHeight));

    // Height above the net, not above zero: an eye at z = 900 over ground at 150 gives 750.
    // Without a net it is 0.
    m_Params.fEyeHeight =
        world.quadNet != nullptr ? m_Params.vEye.z - world.quadNet->GetHeightAt(C2QuadNet::kAnySubNet, m_Params.vEye.x,
                                                                                  m_Params.vEye.y)
                                 : 0.0f;
}

void CCameraBase::HandleKeys(float /*elapsedMs*/) {}

void CCameraBase::HandleMouse() {}

void CCameraBase::HandleScreenEdges(float /*elapsedMs*/) {}

// Positive steps lower the wanted zoom. With the default of 10 zoom steps, two wheel steps take
// 0.5 to 0.3; while any of keys 6 to 9 is held the change is a tenth of that.
void CCameraBase::HandleWheel(int32_t steps)
{
    if (CCameraManager::HasInstance() && CCameraManager::GetInstance()->IsInputLocked())
        return;
    float divisor = static_cast<float>(m_nZoomSteps);
    if (m_bKeys[6] || m_bKeys[7] || m_bKeys[8] || m_bKeys[9])
        divisor *= 10.0f;
    // With zero zoom steps the wheel does nothing, which also keeps the division below from
    // dividing by zero.
    if (divisor == 0.0f)
        return;
    m_fWantedZoom = std::clamp(m_fWantedZoom - static_cast<float>(steps) / divisor, 0.0f, 1.0f);
    if (ActiveCameraType() == kBattleCameraType)
    {
        // Update is virtual, so the kind's own version runs. Without follow smoothing the first of
        // the five calls uses up the flag and jumps to the wanted height; the other four smooth as
        // usual, for 400 ms in all.
        s_bSkipHeightSmoothing = true;
        for (int i = 0; i < 5; ++i)
            Update(100.0f);
    }
}

// Takes the target along by the same shift, so distance and direction of view stay as they are.
void CCameraBase::MoveEye(bool smooth, const D3DXVECTOR3& point)
{
    Shift(smooth, point - m_vWantedEye);
}

void CCameraBase::MoveTarget(bool smooth, const D3DXVECTOR3& point)
{
    Shift(smooth, point - m_vWantedTarget);
}

// The shown view is shifted, not set to the wanted one, so a gap still being closed survives:
// shown 5 and wanted 8, shifted by 10, become 15 and 18.
void CCameraBase::Shift(bool smooth, const D3DXVECTOR3& shift)
{
    m_vWantedEye = m_vWantedEye + shift;
    m_vWantedTarget = m_vWantedTarget + shift;
    if (!smooth)
    {
        m_Params.vEye = m_Params.vEye + shift;
        m_Params.vTarget = m_Params.vTarget + shift;
    }
}

// Changes only the angles, measured from the wanted eye and not from the shown one; the wanted
// target stays where it is. Returns the wanted pitch.
float CCameraBase::LookAt(bool smooth, const D3DXVECTOR3& point)
{
    const D3DXVECTOR3 direction = point - m_vWantedEye;
    float length = 0.0f;
    VectorToSpherical(&m_fWantedYaw, &m_fWantedPitch, &length, &direction);
    if (!smooth)
    {
        m_fYaw = m_fWantedYaw;
        m_fPitch = m_fWantedPitch;
    }
    return m_fWantedPitch;
}

void CCameraBase::SetZoom(bool keepShown, float zoom)
{
    m_fWantedZoom = zoom;
    // The same square root that the smoothed update heads for, so no gap is left for it to close.
    if (!keepShown)
        m_fZoom = std::sqrt(std::max(zoom, 0.0f));
}

D3DXVECTOR2 CCameraBase::GetBoundsMin() const
{
    return D3DXVECTOR2(0.0f, 0.0f);
}

D3DXVECTOR2 CCameraBase::GetBoundsMax() const
{
    return D3DXVECTOR2(0.0f, 0.0f);
}

void CCameraBase::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    // The order of these three lists is the archive layout. Both branches walk them, so a field
    // added here changes the format for writing and reading alike.
    float* floatsBefore[] = {&m_fYaw, &m_fPitch, &m_fZoom, &m_fWantedZoom, &m_fFollowFactor};
    D3DXVECTOR3* vectors[] = {&m_vWantedEye, &m_vWantedTarget, &m_vWantedUp};
    float* floatsAfter[] = {&m_fWantedFieldOfView, &m_fWantedYaw, &m_fWantedPitch};
    if (archive.IsStoring())
    {
        for (float* value : floatsBefore)
            archive.WriteFloat(*value);
        for (D3DXVECTOR3* vector : vectors)
            archive.WriteVector3(*vector);
        for (float* value : floatsAfter)
            archive.WriteFloat(*value);
        archive.WriteInt32(m_nZoomSteps);
        if (version == kVersionDroppedBool)
            archive.WriteBool(false);
    }
    else
    {
        for (float* value : floatsBefore)
            archive.ReadFloat(*value);
        for (D3DXVECTOR3* vector : vectors)
            archive.ReadVector3(*vector);
        for (float* value : floatsAfter)
            archive.ReadFloat(*value);
        archive.ReadInt32(m_nZoomSteps);
        // This one version carries an extra bool. It is read and thrown away so that whatever
        // follows is read from the right place.
        if (version == kVersionDroppedBool)
        {
            bool dropped = false;
            archive.ReadBool(dropped);
        }
    }
    if (version >= kVersionCameraView)
    {
        m_Params.Serialize(archive);
        // Keys are not part of the archive; clearing them keeps a key held before loading from
        // acting on the loaded camera.
        if (!archive.IsStoring())
            std::fill(std::begin(m_bKeys), std::end(m_bKeys), false);
        SerializeExtra(archive);
    }
}

bool CCameraBase::SupportsIntelligentZoom() const
{
    return false;
}

void CCameraBase::LoadPaths(const C2String& /*fileName*/) {}

// Measures how far the chosen point lies outside the rectangle and shifts eye and target together,
// so the direction of view is kept. With an upper x of 1000, a point at 1030 gives a shift of -30.
// Either bound left null comes from the net, and without a net nothing is clamped, even when
// bounds are passed.
void CCameraBase::ClampToLevel(bool useTarget, const D3DXVECTOR2* boundsMin, const D3DXVECTOR2* boundsMax)
{
    const C2QuadNet* net = GetCameraWorld().quadNet;
    if (net == nullptr)
        return;
    const D3DXVECTOR2& low = boundsMin != nullptr ? *boundsMin : *net->GetBoundsMin();
    const D3DXVECTOR2& high = boundsMax != nullptr ? *boundsMax : *net->GetBoundsMax();
    const D3DXVECTOR3& p = useTarget ? m_vWantedTarget : m_vWantedEye;
    float dx = 0.0f;
    float dy = 0.0f;
    if (p.x < low.x)
        dx = low.x - p.x;
    else if (p.x > high.x)
        dx = -(p.x - high.x);
    if (p.y < low.y)
        dy = low.y - p.y;
    else if (p.y > high.y)
        dy = -(p.y - high.y);
    const D3DXVECTOR3 shift(dx, dy, 0.0f);
    m_vWantedEye = m_vWantedEye + shift;
    m_vWantedTarget = m_vWantedTarget + shift;
}

void CCameraBase::Rotate(const D3DXVECTOR2& /*delta*/) {}

void CCameraBase::OrbitWantedEye(float pitchLimit, float otherPitchLimit)
{
    // std::clamp needs its lower limit first, so the two limits are sorted here.
    m_fWantedPitch = std::clamp(m_fWantedPitch, std::min(pitchLimit, otherPitchLimit),
                                std::max(pitchLimit, otherPitchLimit));
    // The distance has to be taken before the eye moves, as it is the radius of the orbit.
    const D3DXVECTOR3 toTarget = m_vWantedTarget - m_vWantedEye;
    const float distance = D3DXVec3Length(&toTarget);
    // The offset runs from the eye along the line of sight, hence the subtraction: yaw 0, pitch 0
    // and distance 10 put the eye at the target's x minus 10.
    m_vWantedEye = m_vWantedTarget - OrbitOffset(m_fWantedYaw, m_fWantedPitch, distance);
}

D3DXVECTOR3 CCameraBase::OrbitOffset(float yaw, float pitch, float distance)
{
    // The angles rarely change from one frame to the next: the sines and
    // cosines are kept for the last pair (compared bit for bit, so a sign of
    // zero or a NaN is never mistaken). The products are those of
    // SphericalToVector, in its order, so the result is the same to the bit.
    if (std::memcmp(&yaw, &m_fOrbitYaw, sizeof yaw) != 0 || std::memcmp(&pitch, &m_fOrbitPitch, sizeof pitch) != 0)
    {
        m_fOrbitYaw = yaw;
        m_fOrbitPitch = pitch;
        const float ce = std::cos(pitch);
        m_vOrbitDirection = D3DXVECTOR3(std::cos(yaw) * ce, std::sin(yaw) * ce, std::sin(pitch));
    }
    return D3DXVECTOR3(m_vOrbitDirection.x * distance, m_vOrbitDirection.y * distance,
                       m_vOrbitDirection.z * distance);
}

bool CCameraBase::Pan(const D3DXVECTOR2& /*amount*/)
{
    return true;
}

// A step of 1,000,000 ms shrinks any smoothed gap to practically nothing. The flag is set by hand
// because Update clears it when the view was already in place.
void CCameraBase::Snap()
{
    Update(1000000.0f);
    m_Params.bViewChanged = true;
}

// Indexes outside 0 to 9 are ignored here, and IsKeyDown reports them as not pressed.
void CCameraBase::SetKey(int32_t index, bool down)
{
    if (index >= 0 && index < kKeyCount)
        m_bKeys[index] = down;
}

bool CCameraBase::IsKeyDown(int32_t index) const
{
    return index >= 0 && index < kKeyCount && m_bKeys[index];
}
