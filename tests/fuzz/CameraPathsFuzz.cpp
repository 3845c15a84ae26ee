// A camera-path file's body read at the version the first four bytes name,
// then played: the load stays inside the bytes and either takes every path or
// keeps the ones before; playing what loaded stays free of undefined behaviour
// whatever the samples hold.
#include "cameras/CCameraScripted.h"
#include "foundation/C2Archive.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t version = 0;
    if (size >= 4)
        std::memcpy(&version, data, 4);
    C2Archive archive;
    OpenForLoad(archive, size >= 4 ? data + 4 : data, size >= 4 ? size - 4 : 0, version);
    CCameraScripted camera;
    camera.LoadPathsFrom(archive);
    for (float step : {0.0f, 500.0f, 5000.0f})
    {
        camera.Update(step);
        volatile bool finished = camera.IsPathFinished();
        (void)finished;
    }
    return 0;
}
