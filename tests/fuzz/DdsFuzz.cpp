// The DDS reader and the texture made from it, on any bytes.
#include "platform/D3DXTexture.h"
#include "platform/DdsImage.h"

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::DdsImage image;
    // Small pictures only: the fuzzer need not allocate 16384 x 16384 textures.
    if (platform::ReadDdsImage(data, size, image) && image.width <= 256 && image.height <= 256)
        CreateFuzzTexture(data, size);
    return 0;
}
