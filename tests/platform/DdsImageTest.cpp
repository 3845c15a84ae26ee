#include "platform/DdsImage.h"
#include "platform/D3DXTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A DDS header of the given size and format, followed by `body` bytes.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, uint32_t mips, bool fourCC, uint32_t code,
                             size_t body)
{
    std::vector<uint8_t> bytes(128 + body);
    std::memcpy(bytes.data(), "DDS ", 4);
    Put32(bytes, 4, 124);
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
    EXPECT_EQ(image.levels[0].size, 32u);
    EXPECT_EQ(image.levels[3].width, 1u);
    EXPECT_EQ(image.levels[3].size, 8u);
    EXPECT_EQ(image.levels[1].bytes, bytes.data() + 128 + 32);
}

TEST(DdsImage, ReadsArgbAndMakesATextureWithItsPixels)
{
    std::vector<uint8_t> bytes = MakeDds(2, 2, 1, false, 0, 16);
    for (size_t i = 0; i < 16; ++i)
        bytes[128 + i] = static_cast<uint8_t>(i + 1);
    platform::DdsImage image;
    ASSERT_TRUE(platform::ReadDdsImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.format, platform::D3DFMT_A8R8G8B8);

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
    const std::vector<uint8_t> good = MakeDds(8, 8, 4, true, platform::D3DFMT_DXT5, 64 + 16 + 16 + 16);
    cases.push_back({"empty", {}});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100)});
    cases.push_back({"last level cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        Put32(bytes, at, value);
        return bytes;
    };
    cases.push_back({"signature", patched(0, 0x12345678)});
    cases.push_back({"header size", patched(4, 100)});
    cases.push_back({"zero width", patched(16, 0)});
    cases.push_back({"huge height", patched(12, 0x40000000)});
    cases.push_back({"too many mips", patched(28, 5)});
    cases.push_back({"unknown fourcc", patched(84, 0x31545844 + 0x100)});
    cases.push_back({"extended header", patched(84, platform::MakeFourCC('D', 'X', '1', '0'))});
    cases.push_back({"cube map", patched(112, 0x200)});
    cases.push_back({"no format flags", patched(80, 0)});
    for (const Case& c : cases)
    {
        platform::DdsImage image;
        std::string error;
        EXPECT_FALSE(platform::ReadDdsImage(c.bytes.data(), c.bytes.size(), image, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(image.levels.empty()) << c.name;
    }
}
