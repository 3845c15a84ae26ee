#pragma once
// A cinematic camera flight as the game thread hands it to the graphics
// thread, which plays it: eye, target, field-of-view and roll tracks over
// time, and the clock the player advances.
#include "foundation/S2SampleTables.h"

struct S2CinematicCameraPath
{
    S2Vector3Table eyeTrack;
    S2Vector3Table targetTrack;
    S2FloatTable fieldOfViewTrack; // radians
    float secondFieldOfView = 0.0f; // stored into every view record played from the path
    S2FloatTable rollTrack;         // the up vector turns about the view by (value - 0.5) * 2 pi
    float smoothedFrameTime = 0.0f; // milliseconds
    float elapsedTime = 0.0f;       // seconds
    float endTime = 0.0f;           // seconds
};
