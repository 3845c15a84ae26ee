// The DDS reader and the texture made from it, on any bytes.
#include "platform/D3DXTexture.h"
#include "platform/DdsImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::DdsImage image;
    if (platform::ReadDdsImage(data, size, image))
    {
        static platform::D3DPRESENT_PARAMETERS params = [] {
            platform::D3DPRESENT_PARAMETERS p;
            p.BackBufferWidth = 4;
            p.BackBufferHeight = 4;
            p.hDeviceWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
            return p;
        }();
        static auto device = platform::D3D9Device::Create(params);
        // Small pictures only: the fuzzer need not allocate 16384 x 16384 textures.
        if (image.width <= 256 && image.height <= 256)
            platform::CreateTextureFromFileInMemory(*device, data, size);
    }
    return 0;
}
