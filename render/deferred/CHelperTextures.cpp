/*
 * Computes noise, rotation and area textures on the CPU, uploads them and binds them to shader
 * parameters, and loads the status textures through the texture loader. Each texture sits in one
 * slot of a shared array, which GetTexture reads and the destructor empties. The two random
 * builders draw from the same generator sequence, so swapping their order changes the contents of
 * both. A device reset only repeats the bindings.
 */
#include "render/deferred/CHelperTextures.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "platform/Random.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"

#include <algorithm>
#include <cmath>

namespace
{
CHelperTextures* g_pHelper = nullptr;

constexpr uint32_t kHelperPriority = 0xC8000000u;
// Maps a draw of 0 to 32767 onto 0 to 1.
constexpr float kRandScale = 1.0f / 32767.0f;
constexpr float kPi = 3.1415927f;

CShaderParamHandle g_noise("g_tNoise");
CShaderParamHandle g_noiseTexel("g_vNoiseTexelSize");
CShaderParamHandle g_rotateNoise("g_t2DRotateNoise");
CShaderParamHandle g_rotateNoiseTexel("g_v2DRotateNoiseTexelSize");
CShaderParamHandle g_areaTable("g_tMLAAAreaTable");

// A signed byte as stored: the value truncated toward zero, two's complement.
uint8_t SignedByte(float value)
{
    // The signed steps matter, because converting a negative float straight to an unsigned type is
    // undefined. For example -126.9 becomes -126 and is stored as 130.
    return static_cast<uint8_t>(static_cast<int8_t>(static_cast<int32_t>(value)));
}
} // namespace

CHelperTextures* CHelperTextures::GetInstance()
{
    if (!g_pHelper)
        g_pHelper = new CHelperTextures();
    return g_pHelper;
}

void DestroyHelperTextures()
{
    delete g_pHelper;
    g_pHelper = nullptr;
}

CHelperTextures::CHelperTextures()
{
    CGFXDeviceObject::Register(this);
}

CHelperTextures::~CHelperTextures()
{
    // There may be no loader at this point; every texture is then deleted here.
    const C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    for (int32_t i = 0; i < TEXTURE_COUNT; ++i)
    {
        CGFXTexture2D* texture = m_apTextures[i];
        m_apTextures[i] = nullptr;
        if (!texture)
            continue;
        // A status texture still listed in the loader's cache goes back to the loader, which frees it at its
        // clear: freeing it here would leave the cache handing out a freed texture.
        bool cached = false;
        // Slots below this one hold computed textures, which never came from the loader, so the
        // cache search is skipped for them.
        if (loader && i >= TEXTURE_FROZEN_1)
            for (const auto& [key, entry] : loader->GetEntries())
                cached = cached || entry.texture == texture;
        // Takes back the mark that LoadStatus set, since this object no longer holds the texture.
        if (cached)
            texture->SetPersistent(false);
        else
            delete texture;
    }
    CGFXDeviceObject::Unregister(this);
}

CGFXTexture2D* CHelperTextures::GetTexture(int32_t which) const
{
    return which >= 0 && which < TEXTURE_COUNT ? m_apTextures[which] : nullptr;
}

std::vector<uint8_t> CHelperTextures::BuildNoiseTexels()
{
    std::vector<uint8_t> texels(static_cast<size_t>(kNoiseSize) * kNoiseSize * 4);
    for (uint8_t& byte : texels)
    {
        // Truncation means only a draw of 32767 reaches 255; a draw of 16384 gives 127.
        const float value = static_cast<float>(platform::NextRandom()) * kRandScale * 255.0f;
        byte = static_cast<uint8_t>(static_cast<int32_t>(value));
    }
    return texels;
}

std::vector<uint8_t> CHelperTextures::BuildRotateNoiseTexels()
{
    std::vector<uint8_t> texels(static_cast<size_t>(kRotateNoiseSize) * kRotateNoiseSize * 4);
    for (size_t i = 0; i < texels.size(); i += 4)
    {
        // One draw per texel picks an angle from 0 to a full turn, and all four bytes derive from
        // it, so they always describe the same rotation.
        const float a = static_cast<float>(platform::NextRandom()) * kRandScale * kPi * 2.0f;
        const uint8_t c = SignedByte(std::cos(a) * 127.0f);
        const float s = std::sin(a);
        // Q8W8V8U8: U = cos, V = -sin, W = sin, Q = cos, a 2x2 rotation.
        texels[i] = c;
        // The factor 127 keeps results within a signed byte. A quarter turn stores 0, -127, 127,
        // 0.
        texels[i + 1] = SignedByte(s * -127.0f);
        texels[i + 2] = SignedByte(s * 127.0f);
        texels[i + 3] = c;
    }
    return texels;
}

std::vector<uint8_t> CHelperTextures::BuildMLAAAreaTexels()
{
    std::vector<uint8_t> texels(static_cast<size_t>(kAreaTableSize) * kAreaTableSize * 4);
    // Counting from 1 keeps i + j - 1 at 1 or more, so b is at least 0.5 and the division by b is
    // defined.
    for (int32_t i = 1; i <= kAreaTableSize; ++i)
        for (int32_t j = 1; j <= kAreaTableSize; ++j)
        {
            // b is half the length of an edge of i + j - 1 pixels, and c is the distance from its
            // middle to the near side of the pixel. For i = 1 and j = 26, b is 13 and c is 12.
            const float b = static_cast<float>(i + j - 1) * 0.5f;
            const float c = b - static_cast<float>(std::min(i, j));
            const float d = 1.0f / b;
            // The area of a right triangle with base b and height one half. Smaller similar
            // triangles scale with the square of their base, hence the squared ratios below.
            const float g = b * 0.25f;
            const float upper = d * (c + 1.0f);
            // On the middle pixel of an odd length c is -0.5; the floor at 0 leaves nothing to
            // subtract there.
            const float lower = d * std::max(c, 0.0f);
            const float h = upper * upper * g;
            const float l = lower * lower * g;
            // The difference is the slice one pixel wide. For i = 1 and j = 2, h is 0.25 and l is
            // 0, which stores 63; i = 1 and j = 1 stores 31.
            const auto v = static_cast<uint8_t>(static_cast<int32_t>((h - l) * 255.0f));
            const size_t at = (static_cast<size_t>(i - 1) * kAreaTableSize + static_cast<size_t>(j - 1)) * 4;
            // All four channels get the same value, so channel order does not matter to a reader
            // of the table.
            std::fill_n(texels.begin() + static_cast<std::ptrdiff_t>(at), 4, v);
        }
    return texels;
}

void CHelperTextures::CreateComputed(int32_t which, int32_t edge, uint32_t format, const std::vector<uint8_t>& texels,
                                     bool priority)
{
    // The old texture goes first, so any failure below leaves the slot null and not pointing at
    // freed memory.
    delete m_apTextures[which];
    m_apTextures[which] = nullptr;
    CDevice* device = GetDevice();
    if (!device)
        return;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(edge);
    desc.Height = static_cast<uint32_t>(edge);
    desc.Format = format;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    SGFXSubresourceData data;
    data.pData = texels.data();
    // Four bytes per texel, which holds for both formats passed in; a format of another size would
    // need its own pitch.
    data.RowPitch = static_cast<uint32_t>(edge) * 4;
    CGFXTexture2D* texture = nullptr;
    if (device->CreateTexture2D(&desc, &data, &texture) != platform::D3D_OK)
    {
        // No failure is reported: the parameter then binds nothing.
        delete texture;
        return;
    }
    if (priority)
        texture->SetPriority(kHelperPriority);
    m_apTextures[which] = texture;
}

void CHelperTextures::CreateNoiseTexture()
{
    CreateComputed(TEXTURE_NOISE, kNoiseSize, platform::D3DFMT_A8R8G8B8, BuildNoiseTexels(), true);
    // Binding follows creation even when that failed, so the parameter receives the slot's current
    // value, null included.
    BindNoise();
}

void CHelperTextures::CreateRotateNoiseTexture()
{
    CreateComputed(TEXTURE_ROTATE_NOISE, kRotateNoiseSize, platform::D3DFMT_Q8W8V8U8, BuildRotateNoiseTexels(), true);
    BindRotateNoise();
}

void CHelperTextures::CreateMLAAAreaTable()
{
    CreateComputed(TEXTURE_MLAA_AREA, kAreaTableSize, platform::D3DFMT_A8R8G8B8, BuildMLAAAreaTexels(), false);
    BindAreaTable();
}

void CHelperTextures::BindNoise()
{
    const float texel = 1.0f / static_cast<float>(kNoiseSize);
    CDevice::SetVector2(g_noiseTexel, D3DXVECTOR2(texel, texel));
    CDevice::SetTexture(g_noise, m_apTextures[TEXTURE_NOISE]);
}

void CHelperTextures::BindRotateNoise()
{
    const float texel = 1.0f / static_cast<float>(kRotateNoiseSize);
    CDevice::SetVector2(g_rotateNoiseTexel, D3DXVECTOR2(texel, texel));
    CDevice::SetTexture(g_rotateNoise, m_apTextures[TEXTURE_ROTATE_NOISE]);
}

void CHelperTextures::BindAreaTable()
{
    CDevice::SetTexture(g_areaTable, m_apTextures[TEXTURE_MLAA_AREA]);
}

void CHelperTextures::OnResetDevice()
{
    // Only the computed textures have parameters here; the status textures are fetched through
    // GetTexture.
    BindNoise();
    BindRotateNoise();
    BindAreaTable();
}

void CHelperTextures::LoadStatus(int32_t which, const char16_t* fileName)
{
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    CGFXTexture2D* texture = nullptr;
    loader->LoadTexture2D(GetBaseDirectory() + fileName, &texture, true);
    // A failed load keeps whatever texture the slot already had.
    if (!texture)
        return;
    // A texture-quality reload keeps it; this object owns it from now on.
    texture->SetPersistent(true);
    // The loader may return the very texture already held, and deleting it then would leave the
    // slot dangling.
    if (m_apTextures[which] && m_apTextures[which] != texture)
        delete m_apTextures[which];
    m_apTextures[which] = texture;
}

void CHelperTextures::LoadFrozenStatusTextures()
{
    LoadStatus(TEXTURE_FROZEN_1, u"Textures\\frozen01.tga");
    LoadStatus(TEXTURE_FROZEN_2, u"Textures\\frozen02.tga");
}

void CHelperTextures::LoadStatusTextures()
{
    LoadStatus(TEXTURE_BURNED_1, u"Textures\\burned01.tga");
    LoadStatus(TEXTURE_BURNED_2, u"Textures\\burned02.tga");
    LoadStatus(TEXTURE_PERNYE, u"Textures\\pernye01.tga");
}
