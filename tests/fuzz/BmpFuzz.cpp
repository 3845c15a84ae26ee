// The BMP reader and the texture (with its full mip chain) made from it, on any bytes.
#include "platform/BmpImage.h"

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::DecodedImage image;
    // Small pictures only: the fuzzer need not allocate 16384 x 16384 textures.
    if (platform::ReadBmpImage(data, size, image) && image.width <= 256 && image.height <= 256)
        CreateFuzzTexture(data, size);
    return 0;
}
