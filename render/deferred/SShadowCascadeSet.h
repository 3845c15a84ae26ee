#pragma once
// How far each of the three sun shadow cascades reaches: a selection
// distance, four cascade distances, three depth biases and a blur divisor.
// Weather systems keep arrays of them in level files; the frame has its own.
#include "foundation/A2Array.h"

#include <cstdint>

class C2Archive;

struct SShadowCascadeSet
{
    static constexpr int32_t kValueCount = 9;
    static constexpr uint64_t kStoredSize = kValueCount * 4;

    SShadowCascadeSet();

    bool operator==(const SShadowCascadeSet& other) const;
    void Serialize(C2Archive& archive);

    float afValues[kValueCount];
};

// The array form: a count, then the sets. Loading empties the array and reads
// each set over the defaults; a count the file cannot hold fails before
// anything is allocated (the array is then empty).
bool SerializeShadowCascadeSets(C2Archive& archive, A2Array<SShadowCascadeSet>& sets);

// The set for a distance: the selection distances are increasing upper bounds.
// An empty array leaves out unchanged.
void SelectShadowCascadeSet(const A2Array<SShadowCascadeSet>& sets, float distance, SShadowCascadeSet& out);
