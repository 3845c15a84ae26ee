#pragma once
// The original's D3DX surface services on the device: loads of one surface
// into another (scaled with a point, box or bilinear filter, converted between
// the device's colour formats), textures made with D3DXCreateTexture, and
// surfaces and textures saved as BMP, TGA, JPG or DDS files, in memory or on
// disk (written whole through a temporary file, never half). A render target
// is read back through GetRenderTargetData; a default-pool target is written
// through UpdateSurface. PNG files are not written here.
#include "platform/D3D9Device.h"
#include "platform/D3DXTexture.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform
{

// D3DX filters (the low byte of a filter value; D3DX_DEFAULT takes the bilinear filter).
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_LINEAR = 3;
constexpr uint32_t D3DX_FILTER_TRIANGLE = 4;
constexpr uint32_t D3DX_FILTER_BOX = 5;

// Rectangles null for the whole surface. The colour key and palettes are not used (none of the
// device's formats has a palette; a key of 0 means none, any other is refused).
HRESULT D3DXLoadSurfaceFromSurface(D3D9Surface* destination, const void* destinationPalette,
                                   const D3DRECT* destinationRect, D3D9Surface* source, const void* sourcePalette,
                                   const D3DRECT* sourceRect, uint32_t filter, uint32_t colorKey);

HRESULT D3DXCreateTexture(D3D9Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, D3D9Texture** texture);

// BMP and TGA files hold the pixels as A8R8G8B8 (24-bit without alpha for formats without one); JPG
// files the colour at quality 90; DDS files the surface's own format. D3DERR_NOTAVAILABLE for PNG and
// formats that cannot be written.
HRESULT D3DXSaveSurfaceToFileInMemory(std::vector<uint8_t>* file, D3DXIMAGE_FILEFORMAT format, D3D9Surface* surface,
                                      const void* palette, const D3DRECT* sourceRect);
HRESULT D3DXSaveSurfaceToFile(std::u16string_view path, D3DXIMAGE_FILEFORMAT format, D3D9Surface* surface,
                              const void* palette, const D3DRECT* sourceRect);
// A 2D texture or a cube texture: DDS files hold every level (and face); BMP and TGA files the first level
// (of the first face).
HRESULT D3DXSaveTextureToFileInMemory(std::vector<uint8_t>* file, D3DXIMAGE_FILEFORMAT format,
                                      D3D9BaseTexture* texture, const void* palette);
HRESULT D3DXSaveTextureToFile(std::u16string_view path, D3DXIMAGE_FILEFORMAT format, D3D9BaseTexture* texture,
                              const void* palette);

} // namespace platform
