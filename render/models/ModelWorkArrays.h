#pragma once
// Work arrays of the model frame code, shared by every model: they grow to the
// largest need seen and are reused, so a warm frame allocates nothing. One set
// per thread: the terrain's visibility pass may run on the base core while the
// graphics thread culls its own models.
#include "render/models/C2ModelLODBuffer.h"

#include <cstdint>
#include <vector>

struct S2ModelWorkArrays
{
    // The visibility pass's private copy of the visible bytes.
    std::vector<uint8_t> aVisible;
    // Instance removal: the sorted index list and one mark per instance.
    std::vector<int32_t> aIndices;
    std::vector<uint8_t> aMarks;
    // Records sorted by animation type; the last run takes the records of no known type.
    std::vector<S2InstanceRecord> aBuckets[C2ModelLODBuffer::kBucketRunCount];
};

S2ModelWorkArrays& ModelWorkArrays();
