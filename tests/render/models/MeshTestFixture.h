#pragma once
// A recording device with the project's shaders, a folder below the base
// directory for texture files, and a texture cache that lives as long as the
// test: what the mesh-group records need to make their buffers and textures.
#include "platform/D3DXTexture.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <string>
#include <vector>

class MeshRecordTestBase : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ClearMeshRecordError();
        loader = C2TextureLoader::GetInstance();
        // One small picture as a DDS file, for texture slots that name a file.
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes), platform::D3D_OK);
        dds.assign(bytes.begin(), bytes.end());
        delete texture;
    }
    void TearDown() override
    {
        C2TextureLoader::DestroyInstance();
        DeviceTest::TearDown();
    }

    C2String Path(const char16_t* relative) const { return folder.GamePath(relative); }

    const TempFolder& folder = shaders.Folder();
    C2TextureLoader* loader = nullptr;
    std::string dds;
};
