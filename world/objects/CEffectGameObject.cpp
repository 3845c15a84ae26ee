/*
 * Holds the game's side of a placed effect: state and mode changes go to the renderer as posted
 * commands, addressed by effect id and instance, while picking is computed here from the placement
 * matrix. SetState works only in game mode, and entering that mode sends state 0. Switching to
 * state 1 also plays the sound that SetSound loaded.
 */
#include "world/objects/CEffectGameObject.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"

#include <algorithm>
#include <cmath>

CEffectGameObject::CEffectGameObject(uint32_t effectId, int32_t instance, int32_t entityValue,
                                     const D3DXMATRIX& placement, bool sphere)
    : CActor(EID_EFFECT_OBJECT), m_EntityValue(entityValue), m_EffectId(effectId), m_Instance(instance),
      m_PlacementMatrix(placement), m_Sphere(sphere ? 1 : 0)
{
    D3DXVECTOR3 scale(1.0f, 1.0f, 1.0f);
    D3DXQUATERNION rotation;
    D3DXVECTOR3 translation(placement._41, placement._42, placement._43);
    D3DXMatrixDecompose(&scale, &rotation, &translation, &placement);
    m_Position = translation;
    // The size is the placement's scale: the radius for the unit sphere, but the full edge for the
    // cube, which reaches 0.5 to each side.
    m_Size = scale;
    D3DXVECTOR3 facing(placement._21, placement._22, placement._23);
    D3DXVec3Normalize(&m_Direction, &facing);
    m_ShapeCentre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void CEffectGameObject::SetMode(int32_t mode)
{
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    CMainCore::PostRenderCommand(new CCTID_RC_GLTerrainEffect_SetState(static_cast<int32_t>(m_EffectId), m_Instance,
                                                                       mode == kModeGame ? 0 : mode));
}

void CEffectGameObject::SetState(int32_t state)
{
    // Outside game mode a state is dropped, not remembered for later.
    if (m_Mode != kModeGame || state == m_State)
        return;
    m_State = state;
    if (state == 1)
    {
        CAudioManager* audio = CAudioManager::GetCurrent();
        // A sound that is still playing is not started a second time when the state flips quickly.
        if (audio != nullptr && (m_Sound == 0 || !audio->IsSoundPlaying(m_Sound)))
            m_Sound = audio->PlayLoadedSound2D(HashName(m_SoundName.GetBuffer()), false);
    }
    CMainCore::PostRenderCommand(
        new CCTID_RC_GLTerrainEffect_SetState(static_cast<int32_t>(m_EffectId), m_Instance, state == 1 ? 1 : 0));
}

void CEffectGameObject::SetSound(const C2String& name)
{
    // The full path is stored because SetState hashes it to name the sound loaded here. Resetting
    // the handle makes the next state 1 start the new sound even while the old one plays.
    m_SoundName = GetBaseDirectory() + name;
    m_Sound = 0;
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->LoadSound2D(m_SoundName);
}

void CEffectGameObject::PlayOnce()
{
    CMainCore::PostRenderCommand(new CCTID_RC_PlayTerrainEffect(static_cast<uint16_t>(m_EffectId)));
}

bool CEffectGameObject::IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, D3DXVECTOR3* point)
{
    D3DXMATRIX inverse;
    // A placement flattened to zero scale on an axis has no inverse.
    if (D3DXMatrixInverse(&inverse, nullptr, &m_PlacementMatrix) == nullptr)
        return false;
    D3DXVECTOR3 o;
    D3DXVECTOR3 d;
    D3DXVec3TransformCoord(&o, &origin, &inverse);
    // The local direction is not normalized, so a parameter along the ray means the same point in
    // local and world space.
    D3DXVec3TransformNormal(&d, &direction, &inverse);
    const float dd = D3DXVec3Dot(&d, &d);
    float hit = 0.0f;
    if (m_Sphere != 0)
    {
        const float od = D3DXVec3Dot(&o, &d);
        const float oo = D3DXVec3Dot(&o, &o);
        if (point == nullptr)
        {
            // Distance of the centre from the line: |o|^2 - (o.d)^2 / |d|^2.
            if (dd == 0.0f)
                return oo <= 1.0f;
            return oo - od * od / dd <= 1.0f;
        }
        if (dd == 0.0f)
            return false;
        // Solves |o + t*d| = 1 for t. From o = (-3, 0, 0) with d = (1, 0, 0), od is -3 and oo is
        // 9, so the discriminant is 1 and the hits lie at t = 2 and t = 4.
        const float discriminant = od * od - dd * (oo - 1.0f);
        if (discriminant < 0.0f)
            return false;
        const float root = std::sqrt(discriminant);
        const float nearest = (-od - root) / dd;
        const float farthest = (-od + root) / dd;
        if (farthest < 0.0f)
            return false;
        // From inside the sphere the ray leaves through the far side.
        hit = nearest >= 0.0f ? nearest : farthest;
    }
    else
    {
        // Starting at 0 cuts off what lies behind the origin. A ray that starts inside the cube
        // keeps entry 0, so its hit is the origin itself, unlike the sphere's far side.
        float entry = 0.0f;
        float exit = 1e18f;
        const float origins[3] = {o.x, o.y, o.z};
        const float steps[3] = {d.x, d.y, d.z};
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            if (steps[axis] == 0.0f)
            {
                // Parallel to the slab: inside it or never.
                if (origins[axis] < -0.5f || origins[axis] > 0.5f)
                    return false;
                continue;
            }
            // With origin -2 and step 1 the slab is entered at 1.5 and left at 2.5; a negative
            // step gives the two in reverse, hence the swap.
            float near = (-0.5f - origins[axis]) / steps[axis];
            float far = (0.5f - origins[axis]) / steps[axis];
            if (near > far)
                std::swap(near, far);
            entry = std::max(entry, near);
            exit = std::min(exit, far);
        }
        // The small factor still accepts a ray that grazes an edge, where rounding can put entry
        // just above exit.
        if (entry > exit * 1.000001f)
            return false;
        hit = entry;
    }
    if (point != nullptr)
    {
        const D3DXVECTOR3 local(o.x + hit * d.x, o.y + hit * d.y, o.z + hit * d.z);
        D3DXVec3TransformCoord(point, &local, &m_PlacementMatrix);
    }
    return true;
}
