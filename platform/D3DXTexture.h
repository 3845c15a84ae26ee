#pragma once
// Textures made from an image file held in memory, as the original's D3DX
// does it (D3DXGetImageInfoFromFileInMemory,
// D3DXCreateTextureFromFileInMemoryEx and its cube and volume forms): DDS
// (the file's kind, format and levels), TGA and BMP pictures. The texture gets one level, the file's levels, or a
// full chain made by averaging 2 x 2 pixels.
#include "platform/D3D9Device.h"

#include <cstdint>
#include <string>

namespace platform
{

enum D3DXIMAGE_FILEFORMAT : uint32_t
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Depth = 0;
    uint32_t MipLevels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr uint32_t D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFDu);

// D3DXERR_INVALIDDATA for bytes that are no picture this reader takes; `error` gets the reason.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, uint32_t size, D3DXIMAGE_INFO* info,
                                         std::string* error = nullptr);

// Width and height: 0, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2 or D3DX_FROM_FILE take the file's (other sizes
// must equal it: pictures are not scaled). Levels: 1, D3DX_FROM_FILE for the file's, 0 or D3DX_DEFAULT
// for a full chain. Format: D3DFMT_FROM_FILE, D3DFMT_UNKNOWN or the format the picture is read into.
// Filters and colour key are taken as the default box filter and no key.
HRESULT D3DXCreateTextureFromFileInMemoryEx(D3D9Device* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, void* palette, D3D9Texture** texture,
                                            std::string* error = nullptr);

// The same for cube textures (from cube-map files) and volume textures (from
// volume files; they keep the levels the file holds).
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(D3D9Device* device, const void* data, uint32_t size, uint32_t edge,
                                                uint32_t mipLevels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                                uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                                                D3DXIMAGE_INFO* sourceInfo, void* palette, D3D9CubeTexture** texture,
                                                std::string* error = nullptr);
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(D3D9Device* device, const void* data, uint32_t size,
                                                  uint32_t width, uint32_t height, uint32_t depth, uint32_t mipLevels,
                                                  uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter,
                                                  uint32_t mipFilter, uint32_t colorKey, D3DXIMAGE_INFO* sourceInfo,
                                                  void* palette, D3D9VolumeTexture** texture,
                                                  std::string* error = nullptr);

// The next level of a picture of `format` (rows tightly packed): each pixel the average of up to 2 x 2.
// False for a format that cannot be averaged (compressed, signed, half floats).
bool MakeNextMipLevel(D3DFORMAT format, uint32_t width, uint32_t height, const uint8_t* pixels,
                      std::vector<uint8_t>& next);

} // namespace platform
