#include "platform/D3DXTexture.h"

#include "platform/DdsImage.h"

#include <cstring>

namespace platform
{

std::unique_ptr<D3D9Texture> CreateTextureFromFileInMemory(D3D9Device& device, const void* data, size_t size,
                                                           std::string* error)
{
    DdsImage image;
    if (!ReadDdsImage(static_cast<const uint8_t*>(data), size, image, error))
        return nullptr;
    std::unique_ptr<D3D9Texture> texture = device.CreateTexture(
        image.width, image.height, static_cast<uint32_t>(image.levels.size()), 0, image.format);
    if (!texture)
    {
        if (error)
            *error = "the device refused the texture";
        return nullptr;
    }
    for (uint32_t i = 0; i < image.levels.size(); ++i)
    {
        std::vector<uint8_t>& level = texture->Level(i);
        if (level.size() == image.levels[i].size)
            std::memcpy(level.data(), image.levels[i].bytes, level.size());
    }
    return texture;
}

} // namespace platform
