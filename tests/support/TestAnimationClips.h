#pragma once
// Animation sets of descriptors alone, for units whose clips matter to the game
// logic (their sounds, their timing) and not to the renderer.
#include "world/actors/CAnimActor.h"

#include <initializer_list>

// One clip of 1000 ms for each type.
inline CAnimActor::AnimationSet TestClips(std::initializer_list<E2AnimationType> types)
{
    CAnimActor::AnimationSet set;
    for (E2AnimationType type : types)
    {
        S2AnimationDescriptor descriptor;
        descriptor.nAnimationType = type;
        descriptor.nLength = 1000;
        set[type].Add(descriptor);
    }
    return set;
}
