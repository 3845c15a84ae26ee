/*
 * Checks the texel tables that CHelperTextures computes and the textures it creates, binds and
 * gives back. The plain tests call the static builders without a device, while the fixture tests
 * use a full render core and a shader descriptor they write themselves. The noise tables draw from
 * the C library's random generator, so their contents depend on its seed, on the values drawn
 * before and on the order of the builders. Status textures are read from files through the
 * loader's cache, which still lists them once the helper is gone.
 */
#include "render/deferred/CHelperTextures.h"
#include "foundation/BaseDirectory.h"
#include "platform/D3DXTexture.h"
#include "platform/Random.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The C library generator as the render core leaves it: seeded with 0, 100,000 values drawn.
void AdvancePastTheRenderCoreTable()
{
    // The builders go on from this point of the sequence, so another seed or another number of
    // draws would change all the expected noise texels.
    platform::SeedRandom(0);
    for (int i = 0; i < 100000; ++i)
        platform::NextRandom();
}

// Copies out the four bytes of one texel; the index counts texels, not bytes.
std::vector<uint8_t> Texel(const std::vector<uint8_t>& texels, size_t index)
{
    return std::vector<uint8_t>(texels.begin() + static_cast<std::ptrdiff_t>(index * 4),
                                texels.begin() + static_cast<std::ptrdiff_t>(index * 4 + 4));
}

// Adds a shader that declares the helper's parameters. The descriptor is written after the base
// SetUp, so a test reloads the shaders before it looks a parameter up.
class CHelperTexturesTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // The shaders that read the helper textures: their parameters exist only when a shader declares them.
        C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Effect.QZSD", false);
        const uint32_t key = HashNameA("HelperProbe");
        descriptor.AddTechnique(u"HelperProbe", key);
        A2Array<SShaderParameterDesc> parameters;
        int32_t unit = 0, reg = 0;
        for (const char16_t* name : {u"g_tNoise", u"g_t2DRotateNoise", u"g_tMLAAAreaTable", u"g_vNoiseTexelSize",
                                     u"g_v2DRotateNoiseTexelSize"})
        {
            SShaderParameterDesc desc;
            desc.Name = name;
            desc.Stage = 2;
            // The third character tells the kinds apart: g_tNoise is a texture and
            // g_vNoiseTexelSize a vector. Textures take units 0 to 2 and vectors registers 0 and
            // 1, and the number that does not apply is -1.
            const bool texture = name[2] == u't';
            desc.Kind = texture ? 4 : 2;
            desc.Components = texture ? 1 : 4;
            desc.TextureUnit = texture ? unit++ : -1;
            desc.Register = texture ? -1 : reg++;
            parameters.Add(desc);
        }
        descriptor.AddPass(key, 0, u"", u"", parameters);
    }
    // Reads back the top level of a texture. A null texture or a failed surface call gives an
    // empty vector, which Texel cannot index. GetSurfaceLevel adds a reference, so the surface has
    // to be released here.
    std::vector<uint8_t> Bytes(CGFXTexture2D* texture) const
    {
        std::vector<uint8_t> bytes;
        platform::D3D9Surface* surface = nullptr;
        if (!texture || texture->GetTexture()->GetSurfaceLevel(0, &surface) != platform::D3D_OK)
            return bytes;
        uint32_t width = 0, height = 0;
        platform::D3DFORMAT format{};
        device->ReadSurface(surface, bytes, width, height, format);
        surface->Release();
        return bytes;
    }
    // Null stands for a parameter with no texture bound. A parameter that does not exist also
    // gives null but fails the test as well, so the two cases stay distinct.
    const platform::D3D9BaseTexture* Bound(const char* name) const
    {
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        EXPECT_NE(param, nullptr) << name;
        return param ? param->m_texture.Get() : nullptr;
    }
};
} // namespace

TEST(CHelperTexturesTexels, NoiseFollowsTheRenderCoreTableAndRotationsFollowTheNoise)
{
    // Values from a single-precision model of the arithmetic, computed apart from this code.
    AdvancePastTheRenderCoreTable();
    // The noise has to be built before the rotations, because both take their values from the same
    // random sequence.
    const std::vector<uint8_t> noise = CHelperTextures::BuildNoiseTexels();
    ASSERT_EQ(noise.size(), 128u * 128u * 4u);
    EXPECT_EQ(Texel(noise, 0), (std::vector<uint8_t>{135, 43, 108, 150}));
    const std::vector<uint8_t> rotation = CHelperTextures::BuildRotateNoiseTexels();
    ASSERT_EQ(rotation.size(), 64u * 64u * 4u);
    EXPECT_EQ(Texel(rotation, 0), (std::vector<uint8_t>{185, 104, 152, 185}));
    // Each texel holds a 2 x 2 rotation matrix. In the first one 185 is -71 as a signed byte, the
    // cosine on both ends, and 104 and 152 are 104 and -104, the sine with opposite signs.
    for (size_t i = 0; i < rotation.size(); i += 4)
    {
        // U = Q = cos, V = -W = -sin, as signed bytes.
        ASSERT_EQ(rotation[i], rotation[i + 3]) << i;
        ASSERT_EQ(static_cast<int8_t>(rotation[i + 1]), -static_cast<int8_t>(rotation[i + 2])) << i;
    }
    // Each byte of the noise spans 0..255.
    EXPECT_EQ(*std::max_element(noise.begin(), noise.end()), 255);
    EXPECT_EQ(*std::min_element(noise.begin(), noise.end()), 0);
}

TEST(CHelperTexturesTexels, TheAreaTableMatchesItsRowDiagonalAndMaximum)
{
    const std::vector<uint8_t> table = CHelperTextures::BuildMLAAAreaTexels();
    ASSERT_EQ(table.size(), 26u * 26u * 4u);
    // Rows and columns count from 1 here, and just the first of the four channels is read. For
    // example at(2, 1) reads byte (1 * 26 + 0) * 4 = 104.
    auto at = [&table](int i, int j) { return table[(static_cast<size_t>(i - 1) * 26 + (j - 1)) * 4]; };
    const uint8_t row1[26] = {31,  63,  84,  95,  101, 106, 109, 111, 113, 114, 115, 116, 117,
                              118, 118, 119, 119, 120, 120, 121, 121, 121, 121, 122, 122, 122};
    for (int j = 1; j <= 26; ++j)
        EXPECT_EQ(at(1, j), row1[j - 1]) << j;
    const uint8_t diagonal[5] = {31, 10, 6, 4, 3};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(at(k, k), diagonal[k - 1]) << k;
    // Along the diagonal the values shrink until they are stored as 0 from 17 on.
    for (int k = 17; k <= 26; ++k)
        EXPECT_EQ(at(k, k), 0) << k;
    // The largest value is the one that ends row 1, so no other row exceeds it.
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 122);
    for (int i = 1; i <= 26; ++i)
        for (int j = 1; j <= 26; ++j)
        {
            // The table is symmetric and repeats its value in all four channels, so neither
            // swapped coordinates nor another channel changes what a shader reads.
            ASSERT_EQ(at(i, j), at(j, i)) << i << " " << j;
            for (int c = 1; c < 4; ++c)
                ASSERT_EQ(table[(static_cast<size_t>(i - 1) * 26 + (j - 1)) * 4 + c], at(i, j));
        }
}

TEST_F(CHelperTexturesTest, TheRenderCoreMakesTheTexturesRightAfterItsTableAndTheyRebindOnReset)
{
    // The base SetUp has already made the render core and with it the helper, so the generated
    // textures exist before this test does anything.
    CHelperTextures* helper = CHelperTextures::GetInstance();
    CGFXTexture2D* noise = helper->GetTexture(CHelperTextures::TEXTURE_NOISE);
    CGFXTexture2D* rotation = helper->GetTexture(CHelperTextures::TEXTURE_ROTATE_NOISE);
    CGFXTexture2D* area = helper->GetTexture(CHelperTextures::TEXTURE_MLAA_AREA);
    ASSERT_NE(noise, nullptr);
    ASSERT_NE(rotation, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(rotation->GetFormat(), platform::D3DFMT_Q8W8V8U8);
    // The same first texels as in the test without a device: the core must not draw further random
    // numbers between its own table and these textures.
    EXPECT_EQ(Texel(Bytes(noise), 0), (std::vector<uint8_t>{135, 43, 108, 150}));
    EXPECT_EQ(Texel(Bytes(rotation), 0), (std::vector<uint8_t>{185, 104, 152, 185}));
    EXPECT_EQ(Bytes(area), CHelperTextures::BuildMLAAAreaTexels());
    // No status texture file exists here: they stay null.
    for (int32_t which = CHelperTextures::TEXTURE_FROZEN_1; which < CHelperTextures::TEXTURE_COUNT; ++which)
        EXPECT_EQ(helper->GetTexture(which), nullptr) << which;

    // A shader load forgets the bindings; a device reset binds them again.
    device->ReloadShaders();
    EXPECT_EQ(Bound("g_tNoise"), nullptr);
    helper->OnResetDevice();
    EXPECT_EQ(Bound("g_tNoise"), noise->GetShaderResourceView());
    EXPECT_EQ(Bound("g_t2DRotateNoise"), rotation->GetShaderResourceView());
    EXPECT_EQ(Bound("g_tMLAAAreaTable"), area->GetShaderResourceView());
    float texel[2] = {};
    // The texel sizes are one over the width and height: 1/128 for the noise and 1/64 for the
    // rotations. OnResetDevice has to write them again along with the textures.
    std::memcpy(texel, device->GetShaderParam("g_vNoiseTexelSize")->m_buffer.data(), 8);
    EXPECT_EQ(texel[0], 1.0f / 128.0f);
    std::memcpy(texel, device->GetShaderParam("g_v2DRotateNoiseTexelSize")->m_buffer.data(), 8);
    EXPECT_EQ(texel[1], 1.0f / 64.0f);
}

TEST_F(CHelperTexturesTest, StatusTexturesArePersistentAndGoBackToTheCacheWhenTheHelperGoes)
{
    // A small picture as each status file.
    SGFXTextureDesc desc;
    desc.Width = 4;
    desc.Height = 4;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    // Four by four texels of four bytes make 64 bytes, with 16 to a row.
    std::vector<uint8_t> pixels(64, 0x80);
    SGFXSubresourceData initial{pixels.data(), 16};
    CGFXTexture2D* picture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &picture), platform::D3D_OK);
    std::vector<uint8_t> tga;
    ASSERT_EQ(device->SaveTextureToMemory(picture, platform::D3DXIFF_TGA, tga), platform::D3D_OK);
    // The encoded file in tga is all that is needed from here on.
    delete picture;
    for (const char* name : {"frozen01", "frozen02", "burned01", "burned02", "pernye01"})
        shaders.Folder().WriteFile(std::string("Textures/") + name + ".tga", std::string(tga.begin(), tga.end()));

    CHelperTextures* helper = CHelperTextures::GetInstance();
    // The two calls share the work: only after both are all slots from TEXTURE_FROZEN_1 on filled.
    helper->LoadFrozenStatusTextures();
    helper->LoadStatusTextures();
    for (int32_t which = CHelperTextures::TEXTURE_FROZEN_1; which < CHelperTextures::TEXTURE_COUNT; ++which)
    {
        ASSERT_NE(helper->GetTexture(which), nullptr) << which;
        // The persistent mark is what the helper sets on a cached texture while it holds it; it is
        // gone again after the helper is destroyed.
        EXPECT_TRUE(helper->GetTexture(which)->IsPersistent()) << which;
    }
    CGFXTexture2D* frozen = helper->GetTexture(CHelperTextures::TEXTURE_FROZEN_1);
    helper->LoadFrozenStatusTextures(); // the cache hands out the same texture again
    EXPECT_EQ(helper->GetTexture(CHelperTextures::TEXTURE_FROZEN_1), frozen);

    // The cache still lists them: the helper gives them back instead of freeing them under it.
    DestroyHelperTextures();
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    CGFXTexture2D* again = nullptr;
    // The same path brings back the same pointer, so the texture outlived the helper inside the
    // cache. Had the helper deleted it, the cache would hand out a dangling pointer here.
    ASSERT_EQ(loader->LoadTexture2D(GetBaseDirectory() + u"Textures\\frozen01.tga", &again, true), platform::D3D_OK);
    EXPECT_EQ(again, frozen);
    EXPECT_FALSE(again->IsPersistent());
    // A new helper takes them over again; the render core's teardown frees everything once.
    CHelperTextures::GetInstance()->LoadFrozenStatusTextures();
    EXPECT_EQ(CHelperTextures::GetInstance()->GetTexture(CHelperTextures::TEXTURE_FROZEN_1), frozen);
}
