#pragma once
// One recording device for the image fuzz targets, and a texture made on it
// from the fuzzed bytes as the game makes its textures.
#include "platform/D3DXTexture.h"

#include <cstddef>
#include <cstdint>

inline void CreateFuzzTexture(const uint8_t* data, size_t size)
{
    static auto device = [] {
        platform::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 4;
        params.BackBufferHeight = 4;
        params.hDeviceWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
        return platform::D3D9Device::Create(params, platform::D3D9BackendKind::Recording);
    }();
    platform::D3DRef<platform::D3D9Texture> texture;
    platform::D3DXCreateTextureFromFileInMemoryEx(
        device.get(), data, static_cast<uint32_t>(size), platform::D3DX_DEFAULT_NONPOW2,
        platform::D3DX_DEFAULT_NONPOW2, platform::D3DX_DEFAULT, 0, platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED,
        platform::D3DX_DEFAULT, platform::D3DX_DEFAULT, 0, nullptr, nullptr, texture.Out());
}
