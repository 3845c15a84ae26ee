#pragma once
// The audio core's own panning: the level matrices it sets on voices and the
// side gains and distance fall-off of 3D sounds. Pure functions, so the
// levels can be checked without a device.
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

// A sound voice's matrix: outputs x sources levels, output-major (entry
// o x sources + s), each the square of an amplitude from the side gains.
// The layout follows the speaker mask when there are enough outputs for it,
// else the output count. More than two sources stay silent (all 0). False,
// and the matrix untouched, when sources or outputs is 0.
bool BuildSoundSpeakerMatrix(uint32_t sources, uint32_t outputs, uint32_t mask, float left, float right,
                             std::vector<float>& matrix);

// A music voice's matrix: the front pair and the back pair at 0.8 amplitude,
// no centre or LFE, the mask not consulted. False for anything but mono or
// stereo sources, or no outputs.
bool BuildMusicSpeakerMatrix(uint32_t sources, uint32_t outputs, float left, float right,
                             std::vector<float>& matrix);

struct S3DPan
{
    float fLeft = 1.0f;
    float fRight = 1.0f;
    float fVolumeFactor = 1.0f;
};

// A position in listener space (x to the right): sides pan over 400 units,
// the volume falls linearly from the minimum to the maximum distance.
S3DPan Compute3DPan(const D3DXVECTOR3& listenerSpace, float minimumDistance, float maximumDistance);
