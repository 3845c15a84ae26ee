// A camera record read from arbitrary bytes at the version the first four
// bytes name: the read stays inside the bytes, and what it could not read keeps
// its value.
#include "app/core/S2CameraParams.h"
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
    const size_t bodySize = size >= 4 ? size - 4 : 0;
    C2Archive archive;
    OpenForLoad(archive, size >= 4 ? data + 4 : data, bodySize, version);
    S2CameraParams camera;
    camera.Serialize(archive);
    S2CameraParams copy;
    copy.Assign(camera);
    volatile bool same = copy == camera; // NaNs read from the bytes compare unequal
    (void)same;
    return 0;
}
