#include "render/deferred/TextureTools.h"

#include "foundation/CAnimCurve.h"
#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"
#include "platform/PixelConversion.h"
#include "platform/Random.h"
#include "render/device/resources/C2TextureLoader.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// A picture of ARGB texels as a file the tools read.
struct SToolPicture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> texels; // 0xAARRGGBB, row by row
};

uint32_t ToolTestByte(uint32_t texel, int32_t channel)
{
    return (texel >> (8 * channel)) & 255u;
}

class TextureToolsTest : public DeviceTest
{
protected:
    void TearDown() override
    {
        C2TextureLoader::DestroyInstance();
        DeviceTest::TearDown();
    }
    C2String Write(const std::string& name, const SToolPicture& picture, D3DXIMAGE_FILEFORMAT format = D3DXIFF_TGA)
    {
        D3D9Texture* texture = nullptr;
        EXPECT_EQ(
            D3DXCreateTexture(D3D(), picture.width, picture.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture),
            D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (uint32_t y = 0; y < picture.height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t{y} * static_cast<size_t>(locked.Pitch),
                        &picture.texels[size_t{y} * picture.width], size_t{picture.width} * 4);
        texture->UnlockRect(0);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(D3DXSaveTextureToFileInMemory(&bytes, format, texture, nullptr), D3D_OK);
        texture->Release();
        folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
        return Path(name);
    }
    C2String Path(const std::string& name) const
    {
        C2String wide;
        for (char c : name)
            wide.AppendChar(static_cast<char16_t>(c));
        return folder.GamePath(wide.GetBuffer());
    }
    // Every level of a picture file as ARGB texels: the file's levels, or a full chain when asked.
    std::vector<std::vector<uint32_t>> Read(const std::string& name, uint32_t levels = D3DX_FROM_FILE)
    {
        std::vector<std::vector<uint32_t>> out;
        const std::string bytes = folder.ReadFile(name);
        D3D9Texture* texture = nullptr;
        if (D3DXCreateTextureFromFileInMemoryEx(D3D(), bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, levels,
                                                0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                nullptr, nullptr, &texture) != D3D_OK)
            return out;
        for (uint32_t level = 0; level < texture->GetLevelCount(); ++level)
        {
            D3DSURFACE_DESC desc;
            texture->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked;
            texture->LockRect(level, &locked, nullptr, 0);
            std::vector<uint32_t> texels(size_t{desc.Width} * desc.Height);
            for (uint32_t y = 0; y < desc.Height; ++y)
                std::memcpy(&texels[size_t{y} * desc.Width],
                            static_cast<uint8_t*>(locked.pBits) + size_t{y} * static_cast<size_t>(locked.Pitch),
                            size_t{desc.Width} * 4);
            texture->UnlockRect(level);
            out.push_back(texels);
        }
        texture->Release();
        return out;
    }
    static S2FloatTable ToolTable(std::initializer_list<float> values)
    {
        S2FloatTable table(static_cast<uint32_t>(values.size()));
        uint32_t i = 0;
        for (float v : values)
            table.samples[i++] = v;
        return table;
    }
    static SToolPicture Noise(uint32_t width, uint32_t height, uint32_t seed)
    {
        SToolPicture picture{width, height, {}};
        for (uint32_t i = 0; i < width * height; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            picture.texels.push_back(seed);
        }
        return picture;
    }

    // The base directory: the texture loader takes files below it only.
    const TempFolder& folder = shaders.Folder();
};
} // namespace

TEST_F(TextureToolsTest, TablesAreSampledClamped)
{
    const S2FloatTable table = ToolTable({1.0f, 3.0f, 5.0f});
    struct Case
    {
        float t, expected;
    };
    for (const Case& c : {Case{-1.0f, 1.0f}, Case{0.0f, 1.0f}, Case{NAN, 1.0f}, Case{0.25f, 2.0f}, Case{0.75f, 4.0f},
                          Case{1.0f, 5.0f}, Case{7.0f, 5.0f}, Case{INFINITY, 5.0f}})
        EXPECT_FLOAT_EQ(SampleToolTable(table, c.t), c.expected) << c.t;
}

TEST_F(TextureToolsTest, ChannelFilterRepeatsForOneSeedAndKeepsThePictureWithoutNoise)
{
    const SToolPicture picture = Noise(16, 8, 7);
    std::vector<uint8_t> source(picture.texels.size() * 4);
    std::memcpy(source.data(), picture.texels.data(), source.size());
    auto filtered = [&source](const S2FloatTable& amplitude, const S2FloatTable& phase, uint32_t seed) {
        std::vector<uint8_t> texels = source;
        FFTFilterTextureChannels(texels.data(), 16, 8, amplitude, phase, seed);
        return texels;
    };
    const S2FloatTable ones = ToolTable({1.0f, 1.0f});
    const S2FloatTable none = ToolTable({0.0f, 0.0f});
    const S2FloatTable spread = ToolTable({0.0f, 1.0f});

    const std::vector<uint8_t> first = filtered(ones, spread, 3);
    const std::vector<uint8_t> second = filtered(ones, spread, 3);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, filtered(ones, spread, 4));
    EXPECT_NE(first, source);
    // Every channel seeds rand() with the seed: after the call the thread's
    // sequence stands where one channel's draws (one per coefficient) left it.
    SeedRandom(3);
    for (int32_t i = 0; i < 16 * (8 / 2 + 1); ++i)
        NextRandom();
    const uint32_t afterOneChannel = CurrentRandomState();
    filtered(ones, spread, 3);
    EXPECT_EQ(CurrentRandomState(), afterOneChannel);

    // Amplitude 1 and no phase: the transforms give the bytes back (the truncation may lose one).
    const std::vector<uint8_t> kept = filtered(ones, none, 9);
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_NEAR(static_cast<int32_t>(kept[i]), static_cast<int32_t>(source[i]), 1) << i;
    // Amplitude 0: every sample 0.
    EXPECT_EQ(filtered(none, none, 9), std::vector<uint8_t>(source.size(), 0));
}

TEST_F(TextureToolsTest, ImageFilterWithOnesGivesTheImageBack)
{
    for (const auto& size : {std::pair{8, 8}, std::pair{6, 10}, std::pair{1, 5}, std::pair{7, 1}})
    {
        std::vector<float> image(static_cast<size_t>(size.first * size.second));
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = std::sin(static_cast<float>(i) * 0.7f) * 3.0f;
        std::vector<float> filtered = image;
        FFTFilterImage(filtered.data(), size.first, size.second, ToolTable({1.0f, 1.0f}));
        for (size_t i = 0; i < image.size(); ++i)
            EXPECT_NEAR(filtered[i], image[i], 1e-5f) << size.first << " x " << size.second << " at " << i;
    }
    // A table of zeros leaves nothing.
    std::vector<float> image(12, 2.0f);
    FFTFilterImage(image.data(), 3, 4, ToolTable({0.0f, 0.0f}));
    for (float v : image)
        EXPECT_EQ(v, 0.0f);
}

TEST_F(TextureToolsTest, MipChainFilterBlendsEveryLevelBelowTheFirstTowardsTheMean)
{
    // One level: only the mean is computed, the picture comes back.
    const SToolPicture one{1, 1, {0x80402010u}};
    ASSERT_TRUE(FilterMipChainFFT(Write("one.tga", one), Path("one.dds"), ToolTable({1, 1}), ToolTable({0, 0}),
                                  ToolTable({1, 1})));
    auto levels = Read("one.dds");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0][0], 0x80402010u);

    // Amplitude 0: every filtered byte q is 0, so each level's byte is the
    // Part's blend of 0, the loaded byte o and the mean m, which a test can
    // work out: v = trunc(0.5 E + (o + 0.5)(1 - E)), then trunc((v + 0.5) G + (m + 0.5)(1 - G)).
    const SToolPicture picture = Noise(8, 8, 11);
    const C2String source = Write("n.tga", picture);
    const S2FloatTable keep = ToolTable({0.0f, 0.5f});
    ASSERT_TRUE(FilterMipChainFFT(source, Path("n.dds"), ToolTable({0, 0}), ToolTable({0, 0}), keep));
    const auto loaded = Read("n.tga", 0);
    levels = Read("n.dds");
    ASSERT_EQ(loaded.size(), 4u);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0], picture.texels) << "level 0 stays as loaded";
    const uint32_t mean = loaded[3][0]; // the smallest level is one texel: its own mean
    for (size_t level = 1; level < 4; ++level)
    {
        const float F = static_cast<float>(level) / 3.0f;
        const float G = 0.5f * F; // the last level takes the table's last sample
        const float E = std::pow(F, 0.55f);
        ASSERT_EQ(levels[level].size(), loaded[level].size());
        for (size_t t = 0; t < loaded[level].size(); ++t)
            for (int32_t c = 0; c < 4; ++c)
            {
                const auto o = static_cast<float>(ToolTestByte(loaded[level][t], c));
                const auto m = static_cast<float>(ToolTestByte(mean, c));
                const auto v = static_cast<float>(static_cast<uint32_t>(0.5f * E + (o + 0.5f) * (1.0f - E)));
                const auto expected = static_cast<uint32_t>((v + 0.5f) * G + (m + 0.5f) * (1.0f - G));
                EXPECT_EQ(ToolTestByte(levels[level][t], c), expected) << "level " << level << " texel " << t;
            }
    }

    // A compressed source is refused, naming it; so is a missing one.
    D3D9Texture* dxt = nullptr;
    ASSERT_EQ(D3DXCreateTexture(D3D(), 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &dxt), D3D_OK);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&bytes, D3DXIFF_DDS, dxt, nullptr), D3D_OK);
    dxt->Release();
    folder.WriteFile("c.dds", std::string(bytes.begin(), bytes.end()));
    for (const char* name : {"c.dds", "missing.tga"})
    {
        EXPECT_FALSE(
            FilterMipChainFFT(Path(name), Path("out.dds"), ToolTable({1, 1}), ToolTable({0, 0}), ToolTable({1, 1})))
            << name;
        EXPECT_FALSE(folder.Exists("out.dds")) << name;
    }
}

// Without turns the channel filter scales each coefficient by the amplitude
// table at its frequency, as the image filter does with its table: on the same
// transforms each channel must come out as the image filter's result, clamped
// and truncated, byte for byte (rows mirrored across the middle included).
TEST_F(TextureToolsTest, ChannelFilterWithoutTurnsIsTheImageFilterOfEachChannel)
{
    const S2FloatTable amplitude = ToolTable({1.0f, 0.8f, 1.3f, 0.5f});
    const S2FloatTable none = ToolTable({0.0f, 0.0f});
    for (const auto& size : {std::pair{16, 8}, std::pair{7, 5}, std::pair{1, 6}, std::pair{6, 1}, std::pair{32, 32}})
    {
        const auto [width, height] = size;
        const SToolPicture picture = Noise(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 21);
        std::vector<uint8_t> texels(picture.texels.size() * 4);
        std::memcpy(texels.data(), picture.texels.data(), texels.size());
        const std::vector<uint8_t> source = texels;
        FFTFilterTextureChannels(texels.data(), width, height, amplitude, none, 3);
        for (size_t k = 0; k < 4; ++k)
        {
            std::vector<float> channel(picture.texels.size());
            for (size_t m = 0; m < channel.size(); ++m)
                channel[m] = static_cast<float>(source[m * 4 + k]) / 255.0f;
            FFTFilterImage(channel.data(), width, height, amplitude);
            for (size_t m = 0; m < channel.size(); ++m)
            {
                const float v = channel[m] >= 1.0f ? 1.0f : (channel[m] > 0.0f ? channel[m] : 0.0f);
                ASSERT_EQ(texels[m * 4 + k], static_cast<uint8_t>(v * 255.0f))
                    << width << " x " << height << " channel " << k << " texel " << m;
            }
        }
    }
}

// Every level of a chain large enough for both ways of blending (level 1 of
// 128 x 128 takes the table of byte pairs, the smaller ones the direct sums)
// is the channel filter of the loaded level with the level's seed, blended
// as the plain formula says.
TEST_F(TextureToolsTest, MipChainFilterIsTheChannelFilterOfEachLevelBlended)
{
    const SToolPicture picture = Noise(256, 256, 5);
    const S2FloatTable amplitude = ToolTable({1.0f, 0.9f, 1.4f, 0.6f});
    const S2FloatTable phase = ToolTable({0.0f, 0.5f, 1.0f});
    const S2FloatTable keep = ToolTable({1.0f, 0.7f, 0.2f});
    ASSERT_TRUE(FilterMipChainFFT(Write("big.tga", picture), Path("big.dds"), amplitude, phase, keep));
    const auto loaded = Read("big.tga", 0);
    const auto levels = Read("big.dds");
    ASSERT_EQ(loaded.size(), 9u);
    ASSERT_EQ(levels.size(), 9u);
    EXPECT_EQ(levels[0], picture.texels);
    const uint32_t mean = loaded[8][0];
    for (size_t level = 1; level < 9; ++level)
    {
        const uint32_t side = 256u >> level;
        std::vector<uint8_t> filtered(loaded[level].size() * 4);
        std::memcpy(filtered.data(), loaded[level].data(), filtered.size());
        FFTFilterTextureChannels(filtered.data(), static_cast<int32_t>(side), static_cast<int32_t>(side), amplitude,
                                 phase, static_cast<uint32_t>(level));
        const float F = static_cast<float>(level) / 8.0f;
        const float G = SampleToolTable(keep, F);
        const float E = std::pow(F, 0.55f);
        size_t wrong = 0;
        for (size_t t = 0; t < loaded[level].size(); ++t)
            for (int32_t c = 0; c < 4; ++c)
            {
                const auto o = static_cast<float>(ToolTestByte(loaded[level][t], c));
                const auto q = static_cast<float>(filtered[t * 4 + static_cast<size_t>(c)]);
                const auto m = static_cast<float>(ToolTestByte(mean, c));
                const auto v = static_cast<float>(static_cast<uint32_t>((q + 0.5f) * E + (o + 0.5f) * (1.0f - E)));
                const auto expected = static_cast<uint32_t>((v + 0.5f) * G + (m + 0.5f) * (1.0f - G));
                if (ToolTestByte(levels[level][t], c) != expected && wrong++ < 3)
                    ADD_FAILURE() << "level " << level << " texel " << t << " channel " << c;
            }
        EXPECT_EQ(wrong, 0u) << "level " << level;
    }
}

TEST_F(TextureToolsTest, MixedBumpNameComesFromTheFileNamesLastDot)
{
    struct Case
    {
        const char16_t* destination;
        const char16_t* expected;
    };
    for (const Case& c : {Case{u"X.dds", u"X_MixedBump.dds"}, Case{u"out.v2/x.dds", u"out.v2/x_MixedBump.dds"},
                          Case{u"a\\b.c\\cube.tex.dds", u"a\\b.c\\cube.tex_MixedBump.dds"},
                          Case{u"dir.d/plain", u"dir.d/plain_MixedBump"}})
        EXPECT_EQ(MixedBumpPath(c.destination), C2String(c.expected));
}

TEST_F(TextureToolsTest, CubeAndMixedBumpFromSixFaces)
{
    // Face f is transparent but for texel f + 1 (memory order), which is opaque:
    // two alpha values per block survive the compression exactly.
    A2Array<C2String> paths;
    for (uint32_t f = 0; f < 6; ++f)
    {
        SToolPicture face{4, 4, std::vector<uint32_t>(16, 0x00102030u)};
        face.texels[f + 1] = 0xFF102030u;
        paths.Add(Write("face" + std::to_string(f) + ".tga", face));
    }
    A2Array<C2String> five = paths;
    five.RemoveAt(5);
    EXPECT_FALSE(MakeCubeMapAndMixedBump(five, Path("X.dds")));
    A2Array<C2String> broken = paths;
    broken[2] = Path("missing.tga");
    EXPECT_FALSE(MakeCubeMapAndMixedBump(broken, Path("X.dds")));
    EXPECT_FALSE(folder.Exists("X.dds"));

    ASSERT_TRUE(MakeCubeMapAndMixedBump(paths, Path("X.dds")));
    // The bump: byte 2 from source 1's alpha, byte 1 from source 3's, byte 0 from source 5's, texel by texel.
    const auto bump = Read("X_MixedBump.dds");
    ASSERT_EQ(bump.size(), 3u);
    for (uint32_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(ToolTestByte(bump[0][i], 2), i == 2 ? 255u : 0u) << i;
        EXPECT_EQ(ToolTestByte(bump[0][i], 1), i == 4 ? 255u : 0u) << i;
        EXPECT_EQ(ToolTestByte(bump[0][i], 0), i == 6 ? 255u : 0u) << i;
    }

    // The cube is DXT5 with every level; the opaque texel moved as each face's turn says.
    const std::string bytes = folder.ReadFile("X.dds");
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &info), D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(info.Format, D3DFMT_DXT5);
    EXPECT_EQ(info.MipLevels, 3u);
    D3D9CubeTexture* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(D3D(), bytes.data(), static_cast<uint32_t>(bytes.size()), 0,
                                                      D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE, D3DPOOL_SYSTEMMEM,
                                                      D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cube),
              D3D_OK);
    // (row, column) of the opaque texel, old (f + 1 in memory order) -> new.
    const uint32_t expected[6][2] = {{1, 0}, {2, 3}, {3, 0}, {1, 3}, {1, 2}, {1, 2}};
    for (uint32_t f = 0; f < 6; ++f)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &locked, nullptr, 0), D3D_OK);
        FloatPicture face;
        ASSERT_TRUE(DecodePixels(D3DFMT_DXT5, static_cast<const uint8_t*>(locked.pBits),
                                 static_cast<uint32_t>(locked.Pitch), 4, 4, face));
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
            {
                const float alpha = face.rgba[(size_t{r} * 4 + c) * 4 + 3];
                EXPECT_EQ(alpha, r == expected[f][0] && c == expected[f][1] ? 1.0f : 0.0f)
                    << "face " << f << " at " << r << ", " << c;
            }
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0);
    }
    cube->Release();
}

TEST_F(TextureToolsTest, AlphaBleedSpreadsVisibleColoursIntoTransparentPixels)
{
    // No transparent pixel, and no visible one: both come back unchanged.
    SToolPicture opaque = Noise(5, 5, 3);
    for (uint32_t& t : opaque.texels)
        t |= 0xFF000000u;
    ASSERT_TRUE(AlphaBleedTexture(Write("o.tga", opaque), Path("o2.tga")));
    EXPECT_EQ(Read("o2.tga")[0], opaque.texels);
    SToolPicture clear = Noise(5, 5, 4);
    for (uint32_t& t : clear.texels)
        t &= 0x00FFFFFFu;
    ASSERT_TRUE(AlphaBleedTexture(Write("c.tga", clear), Path("c2.tga")));
    EXPECT_EQ(Read("c2.tga")[0], clear.texels);

    // One red pixel inside: every pixel takes its colour, the border ones too, alpha staying 0.
    SToolPicture dot{5, 5, std::vector<uint32_t>(25, 0u)};
    dot.texels[2 * 5 + 2] = 0xFFFF0000u;
    ASSERT_TRUE(AlphaBleedTexture(Write("d.tga", dot), Path("d2.tga")));
    auto out = Read("d2.tga")[0];
    EXPECT_EQ(out[2 * 5 + 2], 0xFFFF0000u);
    EXPECT_EQ(out[0], 0x00FF0000u);
    EXPECT_EQ(out[24], 0x00FF0000u);

    // Two lenders average: red and blue two apart give their neighbour between them half of each.
    SToolPicture pair{7, 3, std::vector<uint32_t>(21, 0u)};
    pair.texels[7 + 2] = 0xFFFF0000u;
    pair.texels[7 + 4] = 0xFF0000FFu;
    ASSERT_TRUE(AlphaBleedTexture(Write("p.tga", pair), Path("p2.tga")));
    EXPECT_EQ(Read("p2.tga")[0][7 + 3], 0x007F007Fu);

    // A visible pixel on the border lends nothing.
    SToolPicture edge{5, 5, std::vector<uint32_t>(25, 0u)};
    edge.texels[2 * 5 + 0] = 0xFF00FF00u;
    ASSERT_TRUE(AlphaBleedTexture(Write("e.tga", edge), Path("e2.tga")));
    EXPECT_EQ(Read("e2.tga")[0], edge.texels);

    // Forty passes: 40 pixels away is coloured, 41 away keeps its colour.
    SToolPicture line{46, 3, std::vector<uint32_t>(46 * 3, 0x00123456u)};
    line.texels[46 + 1] = 0xFF0000FFu;
    ASSERT_TRUE(AlphaBleedTexture(Write("l.tga", line), Path("l2.tga")));
    out = Read("l2.tga")[0];
    EXPECT_EQ(out[46 + 41], 0x000000FFu);
    EXPECT_EQ(out[46 + 42], 0x00123456u);

    EXPECT_FALSE(AlphaBleedTexture(Path("none.tga"), Path("x.tga")));
}

TEST_F(TextureToolsTest, AlphaBleedReadsATgaWrittenByteByByte)
{
    // An uncompressed 32-bit TGA: 18-byte header (no id, no colour map, type 2,
    // 3 x 3, 32 bits, 8 alpha bits, rows from the top), then B, G, R, A per pixel.
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 32, 0x28};
    for (int32_t i = 0; i < 9; ++i)
    {
        const bool centre = i == 4;
        const char pixel[4] = {0, 0, centre ? char(0xC0) : char(0), centre ? char(0xFF) : char(0)};
        file.append(pixel, 4);
    }
    folder.WriteFile("bytes.tga", file);
    ASSERT_TRUE(AlphaBleedTexture(Path("bytes.tga"), Path("bytes2.tga")));
    const auto out = Read("bytes2.tga")[0];
    ASSERT_EQ(out.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], i == 4 ? 0xFFC00000u : 0x00C00000u) << i;
    // Cut short inside the pixels, it is refused.
    folder.WriteFile("short.tga", file.substr(0, 30));
    EXPECT_FALSE(AlphaBleedTexture(Path("short.tga"), Path("short2.tga")));
    EXPECT_FALSE(folder.Exists("short2.tga"));
}

TEST_F(TextureToolsTest, CubeBlurDrawsEachFaceIntoANewCube)
{
    D3D9CubeTexture* source = nullptr;
    ASSERT_EQ(D3D()->CreateCubeTexture(8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source), D3D_OK);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&bytes, D3DXIFF_DDS, source, nullptr), D3D_OK);
    source->Release();
    folder.WriteFile("sky.dds", std::string(bytes.begin(), bytes.end()));

    CAnimCurve curve;
    const uint64_t draws = Count(D3DCall::DrawPrimitive);
    ASSERT_TRUE(BlurCubeMap(Path("sky.dds"), Path("blurred.dds"), curve));
    EXPECT_EQ(Count(D3DCall::DrawPrimitive) - draws, 6u);
    const std::string written = folder.ReadFile("blurred.dds");
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(written.data(), static_cast<uint32_t>(written.size()), &info), D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.MipLevels, 1u);

    EXPECT_FALSE(BlurCubeMap(Path("none.dds"), Path("none2.dds"), curve));
    EXPECT_FALSE(folder.Exists("none2.dds"));
}
