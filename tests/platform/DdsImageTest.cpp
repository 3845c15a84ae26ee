/*
 * Builds small DDS files in memory and checks what ReadDdsImage and the D3DX texture loaders make
 * of them. MakeDds writes a valid header over a zeroed body; the tests then patch header fields
 * with Put32 or fill the body with known values. Uncompressed files are checked twice, through the
 * parsed image and by locking a texture made from the same bytes. Apart from the empty one, the
 * refusal cases alter one good file, so the change explains the failure.
 */
#include "platform/DdsImage.h"
#include "platform/D3DXTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Writes the value low byte first, the order DDS headers use: 0x1007 becomes 07 10 00 00. The
// indexing is unchecked, so the vector must already hold at least at + 4 bytes.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A DDS header of the given size and format, followed by `body` bytes.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, uint32_t mips, bool fourCC, uint32_t code,
                             size_t body)
{
    // 128 is the 4-byte signature plus the 124-byte header. The vector starts zeroed, so fields
    // left unset here, such as the depth at 24 and the cube and volume flags at 112, read as zero
    // until a test patches them.
    std::vector<uint8_t> bytes(128 + body);
    std::memcpy(bytes.data(), "DDS ", 4);
    Put32(bytes, 4, 124);
    // The mip-count flag is set only for more than one level, while the count at 28 is written in
    // either case.
    Put32(bytes, 8, 0x1007 | (mips > 1 ? 0x20000u : 0u));
    Put32(bytes, 12, height);
    Put32(bytes, 16, width);
    Put32(bytes, 28, mips);
    Put32(bytes, 76, 32);
    if (fourCC)
    {
        Put32(bytes, 80, 0x4);
        Put32(bytes, 84, code);
    }
    else
    {
        Put32(bytes, 80, 0x41); // RGB with alpha
        Put32(bytes, 88, 32);
        // With these masks a pixel lies in memory as blue, green, red, alpha, because the 32-bit
        // value is stored low byte first.
        Put32(bytes, 92, 0xff0000);
        Put32(bytes, 96, 0xff00);
        Put32(bytes, 100, 0xff);
        Put32(bytes, 104, 0xff000000u);
    }
    return bytes;
}
} // namespace

TEST(DdsImage, ReadsDxt1MipChainAsViewsIntoTheBytes)
{
    // 8 x 8 DXT1: levels of 4, 1 and 1 blocks of 8 bytes.
    const std::vector<uint8_t> bytes = MakeDds(8, 8, 4, true, platform::D3DFMT_DXT1, 32 + 8 + 8 + 8);
    platform::DdsImage image;
    ASSERT_TRUE(platform::ReadDdsImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.format, platform::D3DFMT_DXT1);
    ASSERT_EQ(image.levels.size(), 4u);
    // 8 x 8 pixels are 2 x 2 blocks, so 4 times 8 bytes. Smaller levels still take one whole
    // block, which is why level 3 has 8 bytes for a single pixel.
    EXPECT_EQ(image.levels[0].size, 32u);
    EXPECT_EQ(image.levels[3].width, 1u);
    EXPECT_EQ(image.levels[3].size, 8u);
    // Level 1 must point into the caller's buffer, just past the header and level 0. The pixels
    // are not copied, so the bytes have to outlive the image.
    EXPECT_EQ(image.levels[1].bytes, bytes.data() + 128 + 32);
}

TEST(DdsImage, ReadsArgbAndMakesATextureWithItsPixels)
{
    std::vector<uint8_t> bytes = MakeDds(2, 2, 1, false, 0, 16);
    // Sixteen different nonzero values, so a pixel read from the wrong row or channel cannot match
    // by chance.
    for (size_t i = 0; i < 16; ++i)
        bytes[128 + i] = static_cast<uint8_t>(i + 1);
    platform::DdsImage image;
    ASSERT_TRUE(platform::ReadDdsImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.format, platform::D3DFMT_A8R8G8B8);

    // A made-up non-null handle stands for the window, so nothing here may dereference it.
    platform::Window* window = reinterpret_cast<platform::Window*>(uintptr_t{1});
    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    params.hDeviceWindow = window;
    auto device = platform::D3D9Device::Create(params);
    ASSERT_TRUE(device);
    platform::D3DRef<platform::D3D9Texture> texture;
    ASSERT_EQ(platform::D3DXCreateTextureFromFileInMemoryEx(
                  device.get(), bytes.data(), static_cast<uint32_t>(bytes.size()), platform::D3DX_DEFAULT,
                  platform::D3DX_DEFAULT, platform::D3DX_FROM_FILE, 0, platform::D3DFMT_FROM_FILE,
                  platform::D3DPOOL_MANAGED, platform::D3DX_DEFAULT, platform::D3DX_DEFAULT, 0, nullptr, nullptr,
                  texture.Out()),
              platform::D3D_OK);
    EXPECT_EQ(texture->GetWidth(), 2u);
    platform::D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, platform::D3DLOCK_READONLY), platform::D3D_OK);
    // Row 1, pixel 1, alpha byte: source byte 8 + 7 = 15 holds 16. The row is reached through
    // Pitch because a locked row may be wider than its 8 bytes of pixels.
    EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[locked.Pitch + 7], 16);
    texture->UnlockRect(0);
}

TEST(DdsImage, RefusesTruncatedAndCorruptBytes)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // DXT5 blocks take 16 bytes, so 4 + 1 + 1 + 1 blocks make a 112-byte body and a 240-byte file.
    const std::vector<uint8_t> good = MakeDds(8, 8, 4, true, platform::D3DFMT_DXT5, 64 + 16 + 16 + 16);
    cases.push_back({"empty", {}});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100)});
    // Of 239 bytes the header and first three levels are whole; only the 1 x 1 level lacks a byte.
    cases.push_back({"last level cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    // Each call patches a new copy of the good file, so changes do not add up from case to case.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        Put32(bytes, at, value);
        return bytes;
    };
    cases.push_back({"signature", patched(0, 0x12345678)});
    cases.push_back({"header size", patched(4, 100)});
    cases.push_back({"zero width", patched(16, 0)});
    cases.push_back({"huge height", patched(12, 0x40000000)});
    // 8 x 8 halves to 4, 2 and 1, so four levels are the full chain and no size is left for a
    // fifth.
    cases.push_back({"too many mips", patched(28, 5)});
    // Adding 0x100 raises the second character of DXT1 by one, which gives the code DYT1.
    cases.push_back({"unknown fourcc", patched(84, 0x31545844 + 0x100)});
    cases.push_back({"extended header", patched(84, platform::MakeFourCC('D', 'X', '1', '0'))});
    // 0x200 marks a cube map and 0xFC00 holds one bit for each of the six faces; 0x7C00 leaves one
    // out. With all six set, the file would need 6 x 112 bytes of body but has 112.
    cases.push_back({"cube map without its faces", patched(112, 0x200)});
    cases.push_back({"cube map with five faces", patched(112, 0x200 | 0x7C00)});
    cases.push_back({"cube map, faces cut", patched(112, 0x200 | 0xFC00)});
    cases.push_back({"volume without depth", patched(112, 0x200000)});
    {
        std::vector<uint8_t> deep = patched(112, 0x200000);
        Put32(deep, 24, 4096);
        cases.push_back({"volume deeper than 2048", deep});
    }
    {
        // At depth 2 the first level alone needs 2 x 64 = 128 bytes, more than the whole 112-byte
        // body.
        std::vector<uint8_t> cut = patched(112, 0x200000);
        Put32(cut, 24, 2); // two slices need twice the bytes there are
        cases.push_back({"volume, slices cut", cut});
    }
    cases.push_back({"no format flags", patched(80, 0)});
    for (const Case& c : cases)
    {
        // A new image for each case, so the check for empty levels shows that this refused read
        // left no partial result.
        platform::DdsImage image;
        std::string error;
        EXPECT_FALSE(platform::ReadDdsImage(c.bytes.data(), c.bytes.size(), image, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(image.levels.empty()) << c.name;
    }
}

TEST(DdsImage, ReadsCubeMapsAndVolumesIntoTexturesOfTheirKind)
{
    // A 2 x 2 ARGB cube map with 2 levels: each face 16 + 4 bytes, face f filled with f + 1.
    std::vector<uint8_t> cube = MakeDds(2, 2, 2, false, 0, 6 * 20);
    // A face stores its whole mip chain before the next face begins, so face f starts at 128 + 20
    // * f.
    Put32(cube, 112, 0x200 | 0xFC00);
    for (size_t face = 0; face < 6; ++face)
        std::fill(cube.begin() + 128 + static_cast<std::ptrdiff_t>(face * 20),
                  cube.begin() + 128 + static_cast<std::ptrdiff_t>(face * 20 + 20), static_cast<uint8_t>(face + 1));
    // A 2 x 2 x 4 ARGB volume with one level: slice z filled with 10 + z.
    std::vector<uint8_t> volume = MakeDds(2, 2, 1, false, 0, 4 * 16);
    Put32(volume, 112, 0x200000);
    Put32(volume, 24, 4);
    for (size_t z = 0; z < 4; ++z)
        std::fill(volume.begin() + 128 + static_cast<std::ptrdiff_t>(z * 16),
                  volume.begin() + 128 + static_cast<std::ptrdiff_t>(z * 16 + 16), static_cast<uint8_t>(10 + z));

    platform::DdsImage image;
    ASSERT_TRUE(platform::ReadDdsImage(cube.data(), cube.size(), image));
    EXPECT_EQ(image.type, platform::D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(image.faces, 6u);
    EXPECT_EQ(image.levelCount, 2u);
    ASSERT_EQ(image.levels.size(), 12u);
    // Entry 11 is the last one, level 1 of face 5: the final 4 bytes of the file, filled with 5 +
    // 1.
    EXPECT_EQ(image.levels[11].bytes[0], 6);
    // The same image is read into again. One level afterwards, not thirteen, shows that a read
    // replaces the earlier contents.
    ASSERT_TRUE(platform::ReadDdsImage(volume.data(), volume.size(), image));
    EXPECT_EQ(image.type, platform::D3DRTYPE_VOLUMETEXTURE);
    EXPECT_EQ(image.depth, 4u);
    ASSERT_EQ(image.levels.size(), 1u);
    // A volume level is one entry covering all its slices: 4 slices of 16 bytes.
    EXPECT_EQ(image.levels[0].size, 64u);

    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    params.hDeviceWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
    auto device = platform::D3D9Device::Create(params);
    ASSERT_TRUE(device);
    using platform::D3DX_DEFAULT;
    using platform::D3DX_FROM_FILE;
    platform::D3DRef<platform::D3D9CubeTexture> cubeTexture;
    ASSERT_EQ(platform::D3DXCreateCubeTextureFromFileInMemoryEx(
                  device.get(), cube.data(), static_cast<uint32_t>(cube.size()), D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                  platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                  nullptr, cubeTexture.Out()),
              platform::D3D_OK);
    EXPECT_EQ(cubeTexture->GetLevelCount(), 2u);
    platform::D3DLOCKED_RECT rect;
    ASSERT_EQ(cubeTexture->LockRect(platform::D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &rect, nullptr, platform::D3DLOCK_READONLY),
              platform::D3D_OK);
    // Negative Z is the sixth face, and its level 1 is a single pixel, so byte 3 is the last one
    // of that pixel.
    EXPECT_EQ(static_cast<const uint8_t*>(rect.pBits)[3], 6);
    cubeTexture->UnlockRect(platform::D3DCUBEMAP_FACE_NEGATIVE_Z, 1);

    platform::D3DRef<platform::D3D9VolumeTexture> volumeTexture;
    ASSERT_EQ(platform::D3DXCreateVolumeTextureFromFileInMemoryEx(
                  device.get(), volume.data(), static_cast<uint32_t>(volume.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                  D3DX_DEFAULT, D3DX_FROM_FILE, 0, platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED,
                  D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, volumeTexture.Out()),
              platform::D3D_OK);
    platform::D3DLOCKED_BOX box;
    ASSERT_EQ(volumeTexture->LockBox(0, &box, nullptr, platform::D3DLOCK_READONLY), platform::D3D_OK);
    // Slice 3 was filled with 10 + 3; SlicePitch, not the 16 bytes of the file, gives the distance
    // between locked slices.
    EXPECT_EQ(static_cast<const uint8_t*>(box.pBits)[3 * box.SlicePitch], 13);
    volumeTexture->UnlockBox(0);

    // Each kind of file makes only its kind of texture (a 2D texture takes a cube map's first face).
    platform::D3DRef<platform::D3D9Texture> flat;
    EXPECT_EQ(platform::D3DXCreateTextureFromFileInMemoryEx(
                  device.get(), volume.data(), static_cast<uint32_t>(volume.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                  D3DX_FROM_FILE, 0, platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED, D3DX_DEFAULT,
                  D3DX_DEFAULT, 0, nullptr, nullptr, flat.Out()),
              platform::D3DXERR_INVALIDDATA);
    EXPECT_EQ(platform::D3DXCreateTextureFromFileInMemoryEx(
                  device.get(), cube.data(), static_cast<uint32_t>(cube.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                  D3DX_FROM_FILE, 0, platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED, D3DX_DEFAULT,
                  D3DX_DEFAULT, 0, nullptr, nullptr, flat.Out()),
              platform::D3D_OK);
    EXPECT_EQ(platform::D3DXCreateCubeTextureFromFileInMemoryEx(
                  device.get(), volume.data(), static_cast<uint32_t>(volume.size()), D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                  platform::D3DFMT_FROM_FILE, platform::D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                  nullptr, cubeTexture.Out()),
              platform::D3DXERR_INVALIDDATA);
}
