/*
 * Keeps one table of file textures, keyed by a hash of the path and built on first use. GetTexture
 * looks there first and on a miss has ReadInto open the file and pass its bytes to the device.
 * ReloadTexture sends the stored object back through ReadInto, and the device swaps the picture
 * inside it.
 */
#include "render/device/C2TextureLoader.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

namespace
{
C2TextureLoader* g_pLoader = nullptr;

uint32_t PathKey(const C2String& path)
{
    return HashNameLower(path.GetBuffer());
}
} // namespace

C2TextureLoader* C2TextureLoader::GetInstance()
{
    if (!g_pLoader)
        g_pLoader = new C2TextureLoader();
    return g_pLoader;
}

void C2TextureLoader::DestroyInstance()
{
    // The destructor also deletes the textures in the table, so pointers from GetTexture end here;
    // a later GetInstance starts empty.
    delete g_pLoader;
    g_pLoader = nullptr;
}

C2TextureLoader::~C2TextureLoader()
{
    m_textures.DeleteAll();
}

bool C2TextureLoader::ReadInto(const C2String& path, CGFXTexture2D*& texture)
{
    CDevice* device = GetDevice();
    if (!device)
        return false;
    C2Archive archive;
    if (!archive.OpenRead(path, true))
        return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return data && size && device->CreateTextureFromMemory(data, size, &texture, true, false) == platform::D3D_OK;
}

CGFXTexture2D* C2TextureLoader::GetTexture(const C2String& path)
{
    const uint32_t key = PathKey(path);
    if (CGFXTexture2D* texture = m_textures.FindValue(key))
        return texture;
    CGFXTexture2D* texture = nullptr;
    // A failed read stores nothing, so the next request tries the file again.
    if (!ReadInto(path, texture))
        return nullptr;
    m_textures.Set(key, texture);
    return texture;
}

bool C2TextureLoader::ReloadTexture(const C2String& path)
{
    CGFXTexture2D* texture = m_textures.FindValue(PathKey(path));
    return texture && ReadInto(path, texture);
}
