#pragma once
// The content tools' mouse steering shared by the model, terrain and
// orthographic cameras: with Alt and the left button held, a drag orbits,
// pans, dollies or zooms depending on Ctrl and Shift.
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
