#pragma once
// The fuzz targets of the replay program, by name (a generated table).
#include <cstddef>
#include <cstdint>

struct SFuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const SFuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;
