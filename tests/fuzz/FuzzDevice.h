#pragma once
// One recording device for the image fuzz targets, and textures made on it
// from the fuzzed bytes as the game makes its textures (2D, and cube or volume
// textures from the files of those kinds).
#include "platform/D3DXTexture.h"

#include <cstddef>
#include <cstdint>

inline platform::D3D9Device* FuzzDevice()
{
    static auto device = [] {
        platform::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 4;
        params.BackBufferHeight = 4;
        params.hDeviceWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
        return platform::D3D9Device::Create(params, platform::D3D9BackendKind::Recording);
    }();
    return device.get();
}

inline void CreateFuzzTexture(const uint8_t* data, size_t size)
{
    using namespace platform;
    const auto bytes = static_cast<uint32_t>(size);
    {
        D3DRef<D3D9Texture> texture;
        D3DXCreateTextureFromFileInMemoryEx(FuzzDevice(), data, bytes, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                            D3DX_DEFAULT, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                            D3DX_DEFAULT, 0, nullptr, nullptr, texture.Out());
        D3DRef<D3D9CubeTexture> cube;
        D3DXCreateCubeTextureFromFileInMemoryEx(FuzzDevice(), data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                nullptr, nullptr, cube.Out());
        D3DRef<D3D9VolumeTexture> volume;
        D3DXCreateVolumeTextureFromFileInMemoryEx(FuzzDevice(), data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, volume.Out());
    }
    // The device records its calls for tests: kept across inputs, the record
    // grew with every one until it was full, and libFuzzer, seeing more
    // allocations than frees input after input, stopped checking each input
    // for leaks. The input's own objects are gone once the references end.
    FuzzDevice()->ClearCallRecord();
}
