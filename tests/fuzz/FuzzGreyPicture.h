#pragma once
// A small grey picture file in the fuzz process's temporary folder, for the
// targets whose records name textures: written once through the fuzz device,
// named as the game names files.
#include "foundation/C2String.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/HostGamePath.h"

#include <cstdint>
#include <string>
#include <vector>

// A 4 x 4 TGA of mid grey under the given file name; its game path.
inline C2String FuzzWriteGreyPicture(const char* fileName)
{
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 4;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    std::vector<uint8_t> pixels(64, 0x80);
    SGFXSubresourceData initial{pixels.data(), 16};
    CGFXTexture2D* texture = nullptr;
    std::vector<uint8_t> bytes;
    if (FuzzRenderDevice()->CreateTexture2D(&desc, &initial, &texture) >= 0)
        FuzzRenderDevice()->SaveTextureToMemory(texture, platform::D3DXIFF_TGA, bytes);
    delete texture;
    const std::string file = FuzzTempFolder() + "/" + fileName;
    FuzzPutFile(file, bytes.data(), bytes.size());
    return HostGamePath(file);
}
