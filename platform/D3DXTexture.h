#pragma once
// Textures made from an image file held in memory (D3DXCreateTextureFromFileInMemory
// of the original platform). DDS pictures only: the game's textures are DDS.
#include "platform/D3D9Device.h"

#include <memory>
#include <string>

namespace platform
{

// The texture holds the file's format and mip levels. Null (with a reason) when
// the bytes are no readable DDS picture or the device refuses the texture.
std::unique_ptr<D3D9Texture> CreateTextureFromFileInMemory(D3D9Device& device, const void* data, size_t size,
                                                           std::string* error = nullptr);

} // namespace platform
