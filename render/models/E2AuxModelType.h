#pragma once
// The kinds of instanced auxiliary models (arrows, world objects) a frame draws.
#include <cstdint>

enum E2AuxModelType : int32_t
{
    AUX_MODEL_NONE = 0,
};
