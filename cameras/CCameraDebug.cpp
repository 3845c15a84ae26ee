/*
 * Keeps the eye on an orbit round a point above an anchor. The input handlers change the anchor,
 * yaw, pitch and height offset; Update then moves the target over the anchor and derives the eye
 * from it. In follow mode the anchor is the hero's position and the direction keys go to the
 * battle core instead.
 */
#include "cameras/CCameraDebug.h"

#include "app/core/C2Mouse.h"
#include "cameras/CameraToolSteering.h"
#include "cameras/CameraWorld.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
// The free point's orbit centre sits this high over the ground.
constexpr float kFreeLift = 9.0f;
constexpr float kHighestHeightOffset = 200.0f;
} // namespace

CCameraDebug::CCameraDebug()
{
    m_nZoomSteps = 10;
}

CCameraDebug::CCameraDebug(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 10;
    // A zoom whose orbit distance (zoom squared x 400 + 1) is the old camera's.
    const D3DXVECTOR3 toTarget = m_vWantedTarget - m_vWantedEye;
    // Inverts the distance formula in Update: a length of 101 gives d = 100 and zoom 0.5, and 0.25
    // x 400 + 1 is 101 again. Lengths beyond 401 end at zoom 1.
    const float d = std::clamp(D3DXVec3Length(&toTarget) - 1.0f, 0.0f, 400.0f);
    SetZoom(false, std::sqrt(d * 0.0025f));
}

void CCameraDebug::Update(float elapsedMs)
{
    if (m_bFollowHero)
    {
        // Without a controlled soldier the target is left where it is, and the eye still orbits
        // it.
        if (CSoldier* hero = GetCameraControlledSoldier())
        {
            // Storing the hero's place makes the free mode carry on from there when following is
            // switched off.
            m_vAnchor = hero->GetPosition();
            MoveTarget(true, m_vAnchor + D3DXVECTOR3(0.0f, 0.0f, hero->GetSize().z * 0.5f + m_fHeightOffset));
        }
    }
    else
    {
        MoveTarget(true, m_vAnchor + D3DXVECTOR3(0.0f, 0.0f, m_fHeightOffset + kFreeLift));
    }
    // Squaring makes the steps finer close up; the added 1 keeps the eye off the target at zoom 0.
    const float distance = m_fZoom * m_fZoom * 400.0f + 1.0f;
    m_vWantedEye = m_vWantedTarget - OrbitOffset(m_fWantedYaw, m_fWantedPitch, distance);
    CCameraBase::Update(elapsedMs);
}

void CCameraDebug::SetAnchorOnGround(const D3DXVECTOR3& point)
{
    m_vAnchor = point;
    // Without a level there is no ground to ask, so the wanted target's height serves.
    m_vAnchor.z = HasLevel() ? GroundHeightAt(point.x, point.y) : m_vWantedTarget.z;
}

void CCameraDebug::HandleKeys(float elapsedMs)
{
    const float t = elapsedMs;
    // The states of the four keys are passed on whether pressed or not, so a release reaches the
    // battle core too.
    if (m_bFollowHero)
    {
        // The hero walks with the keys; the view follows him.
        if (CGLBattleCore* battle = GetCameraWorld().battleCore)
            for (int32_t key = 0; key < 4; ++key)
                battle->SetKey(key + 1, m_bKeys[key]);
    }
    else
    {
        const float f = 0.09f * t;
        // The height is dropped before normalising, so a steep view moves the point as fast as a
        // level one: 1.44 units in 16 ms.
        const D3DXVECTOR3 flat(m_vWantedTarget.x - m_vWantedEye.x, m_vWantedTarget.y - m_vWantedEye.y, 0.0f);
        D3DXVECTOR3 h;
        D3DXVec3Normalize(&h, &flat);
        const D3DXVECTOR3 side(h.y, -h.x, 0.0f);
        if (m_bKeys[2])
            SetAnchorOnGround(m_vWantedTarget + h * f);
        if (m_bKeys[3])
            SetAnchorOnGround(m_vWantedTarget - h * f);
        if (m_bKeys[0])
            SetAnchorOnGround(m_vWantedTarget + side * f);
        if (m_bKeys[1])
            SetAnchorOnGround(m_vWantedTarget - side * f);
    }
    if (m_bKeys[4])
        m_fWantedYaw -= 0.002f * t;
    if (m_bKeys[5])
        m_fWantedYaw += 0.002f * t;
}

float CCameraDebug::LowestHeightOffset() const
{
    if (m_bFollowHero)
        if (CSoldier* hero = GetCameraControlledSoldier())
            return hero->GetSize().z * 0.5f;
    return kFreeLift;
}

void CCameraDebug::HandleMouse()
{
    ForEachFrameMouseRecord([this](const C2MouseParams& record, float width, float height) {
        if (!record.bDown[1])
            return;
        if (record.bShift)
        {
            // Moving the mouse down by a twentieth of the screen height raises the offset by 20.
            // The lower bound cancels the lift added in Update, so the orbit point does not sink
            // below the anchor.
            m_fHeightOffset =
                std::clamp(m_fHeightOffset + 400.0f * record.dy / height, -LowestHeightOffset(), kHighestHeightOffset);
        }
        else
        {
            const D3DXVECTOR2 turn = DragTurn(record, width, height);
            m_fWantedYaw += turn.x;
            // Stopping short of vertical leaves the view a horizontal part, from which HandleKeys
            // takes its heading.
            m_fWantedPitch = std::clamp(m_fWantedPitch - turn.y, -kPitchLimit, kPitchLimit);
        }
    });
}
