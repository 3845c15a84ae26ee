/*
 * Keeps the wanted target on a followed actor and derives the rest of the view from the zoom.
 * Update picks the actor, moves and clamps the target, runs the base update and then sets the up
 * vector and field of view. ApplyOrientation blends pitch and distance between their zoom 0 and
 * zoom 1 values and puts the eye behind the target. The tuning values are read once per
 * constructed camera and can later be replaced through SerializeExtra.
 */
#include "cameras/CCameraHalcyr.h"

#include "cameras/CameraWorld.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CGameObject.h"

namespace
{
constexpr float kDegrees = 0.017453292f;

// The actor a script named, when the registry still holds it.
CGameObject* FindFollowedActor(const SIDHolder& actor)
{
    if (actor.id == 0 && actor.kind == 0)
        return nullptr;
    CEntityManager* entities = GetCameraWorld().entities;
    if (entities == nullptr)
        return nullptr;
    // An object that is not a CGameObject becomes null here, so Update treats it like a missing
    // actor.
    return dynamic_cast<CGameObject*>(entities->FindObject(actor.kind, actor.id));
}
} // namespace

CCameraHalcyr::CCameraHalcyr()
{
    ReadConstants();
}

CCameraHalcyr::CCameraHalcyr(const CCameraBase& other) : CCameraBase(other)
{
    ReadConstants();
}

// Both constructors call this, since copying from a CCameraBase brings none of this class's own
// fields along. Angles change sign as well as unit: a constant of 60 degrees becomes a pitch of
// about -1.047 radians.
void CCameraHalcyr::ReadConstants()
{
    m_fPitchAtZoom1 = -C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MAX_ANGLE) * kDegrees;
    m_fPitchAtZoom0 = -C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_ANGLE) * kDegrees;
    m_fDistanceAtZoom1 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MAX_HEIGHT);
    m_fDistanceAtZoom0 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_HEIGHT);
    m_fFieldOfViewAtZoom1 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MAX_FOV) * kDegrees;
    m_fFieldOfViewAtZoom0 = C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_FOV) * kDegrees;
    m_nZoomSteps = 10;
    m_vTargetOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_FollowedActor = SIDHolder();
}

void CCameraHalcyr::SetScriptFollowMode(bool on)
{
    m_fFollowFactor = on ? kScriptFollowFactor : 2.0f;
}

void CCameraHalcyr::ApplyOrientation()
{
    const float z = m_fZoom;
    // The pitch is overwritten from the zoom, so of the two angles Rotate changes, just the yaw
    // lasts past this step. Distances of 20 at zoom 0 and 60 at zoom 1 give 40 at zoom 0.5.
    m_fWantedPitch = m_fPitchAtZoom0 + (m_fPitchAtZoom1 - m_fPitchAtZoom0) * z;
    const float distance = m_fDistanceAtZoom0 + (m_fDistanceAtZoom1 - m_fDistanceAtZoom0) * z;
    m_vWantedEye = m_vWantedTarget - OrbitOffset(m_fWantedYaw, m_fWantedPitch, distance);
}

void CCameraHalcyr::Update(float elapsedMs)
{
    // A named actor that is gone falls back to the hero; the name is kept.
    CGameObject* followed = FindFollowedActor(m_FollowedActor);
    if (followed == nullptr)
        followed = GetCameraControlledSoldier();
    if (followed != nullptr)
    {
        D3DXVECTOR3 point = followed->GetPosition() + m_vTargetOffset;
        // Aims above the actor's position by a quarter of its height: 0.5 units for an actor 2
        // units tall.
        point.z += followed->GetSize().z * 0.25f;
        MoveTarget(true, point);
    }
    ClampToLevel(false);
    CCameraBase::Update(elapsedMs);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    m_fWantedFieldOfView = m_fFieldOfViewAtZoom0 + (m_fFieldOfViewAtZoom1 - m_fFieldOfViewAtZoom0) * m_fZoom;
}

void CCameraHalcyr::HandleKeys(float elapsedMs)
{
    const float t = elapsedMs;
    // The battle core moves the hero with the same four keys.
    if (CGLBattleCore* battle = GetCameraWorld().battleCore)
        for (int32_t key = 0; key < 4; ++key)
            battle->SetKey(key + 1, m_bKeys[key]);
    if (m_bKeys[0])
        Pan(D3DXVECTOR2(-0.001f * t, 0.0f));
    if (m_bKeys[1])
        Pan(D3DXVECTOR2(0.001f * t, 0.0f));
    if (m_bKeys[2])
        Pan(D3DXVECTOR2(0.0f, 0.001f * t));
    if (m_bKeys[3])
        Pan(D3DXVECTOR2(0.0f, -0.001f * t));
    if (m_bKeys[4])
        Rotate(D3DXVECTOR2(-0.0012f * t, 0.0f));
    if (m_bKeys[5])
        Rotate(D3DXVECTOR2(0.0012f * t, 0.0f));
    if (m_bKeys[6])
        HandleWheel(1);
    if (m_bKeys[7])
        HandleWheel(-1);
}

void CCameraHalcyr::Rotate(const D3DXVECTOR2& delta)
{
    m_fWantedYaw += delta.x;
    m_fWantedPitch -= delta.y;
}

bool CCameraHalcyr::Pan(const D3DXVECTOR2& amount)
{
    const D3DXVECTOR3 d = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &m_vWantedUp, &d);
    // Neither axis is normalized, so the step grows with the eye's distance: at 40 units, a 10 ms
    // forward key moves both points by 0.001 * 10 * 40 = 0.4.
    const D3DXVECTOR3 shift = across * amount.x + d * amount.y;
    m_vWantedEye += shift;
    m_vWantedTarget += shift;
    if (HasLevel())
    {
        const float ground = GroundHeightAt(m_vWantedTarget.x, m_vWantedTarget.y);
        // The eye is corrected first because the next line overwrites the target height it needs.
        // A target at 12 over ground at 10 lowers both by 2, which keeps the view angle.
        m_vWantedEye.z += ground - m_vWantedTarget.z;
        m_vWantedTarget.z = ground;
    }
    return true;
}

void CCameraHalcyr::SerializeExtra(C2Archive& archive)
{
    // The order of this list is the order in the archive, for storing and loading alike; changing
    // it would read old data into the wrong fields.
    float* values[] = {&m_fPitchAtZoom1,    &m_fPitchAtZoom0,       &m_fDistanceAtZoom1,
                       &m_fDistanceAtZoom0, &m_fFieldOfViewAtZoom1, &m_fFieldOfViewAtZoom0};
    for (float* value : values)
    {
        if (archive.IsStoring())
            archive.WriteFloat(*value);
        else
            archive.ReadFloat(*value);
    }
}
