#pragma once
// A loaded model's animation data for the game logic, made by the graphics
// thread and handed to the game core with the model-loaded answer.
#include <cstdint>

class C2Model;

class C2AnimHelper
{
public:
    uint64_t m_nAnimationKey = 0;

    virtual ~C2AnimHelper() = default;
};

// One animation of a loaded model, copied by value into the answer.
struct S2AnimationDescriptor
{
    uint32_t nNameHash = 0;
    int32_t nFrameCount = 0;
    float fDuration = 0.0f;
};

// Model instance data copied by value into the answer.
struct SGLModelInstanceData
{
    uint32_t nEntityId = 0;
    int32_t nValue = 0;
};
