#pragma once
// The content tools' mouse steering shared by the model, terrain and
// orthographic cameras: with Alt and the left button held, a drag orbits,
// pans, dollies or zooms depending on Ctrl and Shift. Also the steps the
// flying, walking and debug cameras share: the walk of the mouse records of
// a frame, the turn of a drag and the view's axes on the ground.
#include "app/core/C2Mouse.h"
#include "cameras/CameraWorld.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CCameraBase;

enum class EToolCamera
{
    Formulix,
    Plainwright,
    Ortho,
};

// Moves eye and target across the view by -L (a side + b vertical), L their distance.
void ToolPan(CCameraBase& camera, float a, float b);
// Moves eye and target by -x times the view offset.
void ToolDolly(CCameraBase& camera, float x);
// Every mouse record after the first, as the kind steers with it.
void ToolHandleMouse(CCameraBase& camera, EToolCamera kind);
// Keys 0 to 3 turn (yaw, pitch by 0.001 per ms), keys 4 and 5 are one wheel step each.
void ToolOrbitKeys(CCameraBase& camera, float elapsedMs);

// Calls step(record, width, height) for every mouse record of the frame after
// the first (the first is the frame before's), with the screen's size;
// nothing without a mouse or a screen.
template <class Step> void ForEachFrameMouseRecord(Step&& step)
{
    const SCameraWorld& world = GetCameraWorld();
    if (world.mouse == nullptr || world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    const float width = static_cast<float>(world.screenWidth);
    const float height = static_cast<float>(world.screenHeight);
    const C2Mouse& mouse = *world.mouse;
    for (int32_t i = 1; i < mouse.m_history.GetCount(); ++i)
        step(*mouse.m_history[i], width, height);
}

// The yaw and pitch a drag record turns by: 5 times its movement over the screen's size.
inline D3DXVECTOR2 DragTurn(const C2MouseParams& record, float width, float height)
{
    return D3DXVECTOR2(5.0f * record.dx / width, 5.0f * record.dy / height);
}

// The wanted view's side and forward directions on the ground, of unit length.
void FlatViewAxes(const CCameraBase& camera, D3DXVECTOR3& side, D3DXVECTOR3& forward);
