/*
 * Turns mouse drags and held keys into changes of a camera's wanted view. ToolHandleMouse picks at
 * most one action per mouse record from the camera kind and the modifier keys. ToolPan and
 * ToolDolly shift eye and target by the same vector, so viewing distance and direction survive the
 * move.
 */
#include "cameras/CameraToolSteering.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraBase.h"
#include "cameras/CameraWorld.h"

#include <algorithm>

void ToolPan(CCameraBase& camera, float a, float b)
{
    const D3DXVECTOR3 offset = camera.m_vWantedTarget - camera.m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &offset);
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &camera.m_vWantedUp, &d);
    D3DXVECTOR3 s;
    D3DXVec3Normalize(&s, &across);
    D3DXVECTOR3 down;
    // Perpendicular to the view and pointing away from up, so the negative length below makes a
    // positive b raise the camera.
    D3DXVec3Cross(&down, &across, &d);
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, &down);
    const float length = D3DXVec3Length(&offset);
    // Scaled by the distance: with the target 200 away, a = 0.1 moves the camera 20 against s.
    const D3DXVECTOR3 shift = (s * a + v * b) * -length;
    camera.m_vWantedEye += shift;
    camera.m_vWantedTarget += shift;
}

void ToolDolly(CCameraBase& camera, float x)
{
    // x = 0.25 at distance 200 moves both points 50 backwards; a negative x moves them forwards.
    const D3DXVECTOR3 shift = (camera.m_vWantedTarget - camera.m_vWantedEye) * -x;
    camera.m_vWantedEye += shift;
    camera.m_vWantedTarget += shift;
}

void ToolHandleMouse(CCameraBase& camera, EToolCamera kind)
{
    // The terrain and map tools scale their dolly and pan by the zoom.
    const float k = camera.m_fZoom * camera.m_fZoom * 500.0f + 10.0f;
    // k is fixed before the first record: 10 at zoom 0, 135 at 0.5, 510 at 1. Formulix ignores it.
    ForEachFrameMouseRecord([&camera, kind, k](const C2MouseParams& record, float width, float height) {
        if (!record.bDown[0] || !record.bAlt)
            return;
        const float mx = record.dx;
        const float h = record.dy / height;
        if (kind == EToolCamera::Formulix)
        {
            // Both keys are tested first, as the Ctrl branch would otherwise take this case too.
            if (record.bCtrl && record.bShift)
                ToolDolly(camera, 5.0f * h);
            else if (record.bCtrl)
                camera.m_fWantedZoom = std::clamp(camera.m_fWantedZoom + h, 0.0f, 1.0f);
            else if (record.bShift)
                ToolPan(camera, 2.0f * mx / width, 2.0f * h);
            else
            {
                camera.m_fWantedYaw += 5.0f * mx / width;
                camera.m_fWantedPitch -= 5.0f * h;
            }
            return;
        }
        // Here Ctrl wins over Shift, and a plain drag leaves Ortho unchanged.
        if (record.bCtrl)
            ToolDolly(camera, k * 5.0f * h);
        else if (record.bShift)
            ToolPan(camera, 2.0f * k * mx / width, 2.0f * k * h);
        else if (kind == EToolCamera::Plainwright)
        {
            camera.m_fWantedYaw += 5.0f * mx / width;
            camera.m_fWantedPitch -= 5.0f * h;
        }
    });
}

void ToolOrbitKeys(CCameraBase& camera, float elapsedMs)
{
    const float turn = 0.001f * elapsedMs;
    if (camera.m_bKeys[0])
        camera.m_fWantedYaw -= turn;
    if (camera.m_bKeys[1])
        camera.m_fWantedYaw += turn;
    if (camera.m_bKeys[2])
        camera.m_fWantedPitch += turn;
    if (camera.m_bKeys[3])
        camera.m_fWantedPitch -= turn;
    if (camera.m_bKeys[4])
        camera.HandleWheel(1);
    if (camera.m_bKeys[5])
        camera.HandleWheel(-1);
}

void FlatViewAxes(const CCameraBase& camera, D3DXVECTOR3& side, D3DXVECTOR3& forward)
{
    const D3DXVECTOR3 d = camera.m_vWantedTarget - camera.m_vWantedEye;
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &camera.m_vWantedUp, &d);
    // Flattened before normalising, so a steep view does not shorten the axes: up (0, 0, 1) and d
    // (3, 4, -12) give side (-0.8, 0.6, 0) and forward (0.6, 0.8, 0).
    const D3DXVECTOR3 flatAcross(across.x, across.y, 0.0f);
    const D3DXVECTOR3 flatForward(d.x, d.y, 0.0f);
    D3DXVec3Normalize(&side, &flatAcross);
    D3DXVec3Normalize(&forward, &flatForward);
}
