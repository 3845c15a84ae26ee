// TGA and BMP pictures from bytes, and the textures the D3DX calls make of them.
#include "platform/BmpImage.h"
#include "platform/D3DXTexture.h"
#include "platform/TgaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace platform;

// A 3 x 2 picture, rows from the top, as B, G, R, A bytes.
const uint8_t kPixels[2][3][4] = {
    {{0x10, 0x20, 0x30, 0xFF}, {0x40, 0x50, 0x60, 0x80}, {0x40, 0x50, 0x60, 0x80}},
    {{0x00, 0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF, 0x00}},
};

// Low byte first, as TGA and BMP store their numbers: 0x1234 becomes 34 12. Higher bits are
// dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so the four bytes are little-endian too. A height of -2, cast to unsigned, is
// written as FE FF FF FF.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 32-bit TGA of the picture: plain or run-length encoded (a run wherever
// pixels repeat, else one-pixel raw packets), rows from the top or the
// bottom, each row from the left or the right.
std::vector<uint8_t> MakeTga(bool runs, bool fromTop, bool fromRight = false)
{
    // An identification field of 5 bytes, no colour map, origin (0, 0).
    std::vector<uint8_t> out = {5, 0, static_cast<uint8_t>(runs ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The twelve bytes before this put the width at offset 12, the height at 14, the depth at 16
    // and the descriptor at 17. Tests below patch the file by these offsets, so the layout must
    // not shift.
    Put16(out, 3);
    Put16(out, 2);
    out.push_back(32);
    // The low bits give 8 bits of alpha, 0x20 marks the top row as first and 0x10 marks rows that
    // run from the right. Both together give 0x38.
    out.push_back(static_cast<uint8_t>(8 | (fromTop ? 0x20 : 0) | (fromRight ? 0x10 : 0)));
    out.insert(out.end(), {'h', 'e', 'l', 'l', 'o'});
    // Pointers to the pixels in the order the file stores them. From the bottom, the first stored
    // row is row 1 of the picture; from the right, the first pixel of a row is column 2.
    std::vector<const uint8_t*> order;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            order.push_back(kPixels[fromTop ? row : 1 - row][fromRight ? 2 - column : column]);
    for (size_t i = 0; i < order.size();)
    {
        // Because the order is one flat list, a run may cross from one row into the next. Without
        // runs, end stays one past i and a single pixel is written.
        size_t end = i + 1;
        while (runs && end < order.size() && std::memcmp(order[end], order[i], 4) == 0)
            ++end;
        // The high bit marks a run and the low seven bits hold its length less one: two equal
        // pixels give 0x81, three give 0x82, a lone pixel 0x00. Six pixels stay far below the
        // limit of 128 per packet.
        if (runs)
            out.push_back(static_cast<uint8_t>(end - i > 1 ? 0x80 | (end - i - 1) : 0x00));
        out.insert(out.end(), order[i], order[i] + 4);
        i = end;
    }
    return out;
}

// A BMP of the picture, 24 or 32 bits, rows from the bottom or (negative height) from the top.
std::vector<uint8_t> MakeBmp(uint32_t bits, bool fromTop)
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 9 bytes and take 12, while
    // 3 of 32 bits are 12 already.
    const uint32_t stride = (3 * bits / 8 + 3) / 4 * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    // 54 is the file header of 14 bytes plus the information header of 40, so the pixels start
    // right after them and the whole file is 54 + 24 = 78 bytes.
    Put32(out, 54 + stride * 2);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, 3);
    Put32(out, fromTop ? static_cast<uint32_t>(-2) : 2u);
    Put16(out, 1);
    Put16(out, bits);
    // Compression 0, plain pixels, at offset 30. The five zeros after it are the image size, which
    // may be 0 for plain pixels, two resolutions and two colour counts.
    Put32(out, 0);
    for (int i = 0; i < 5; ++i)
        Put32(out, 0);
    for (int row = 0; row < 2; ++row)
    {
        // The row of the picture that belongs at this place in the file: from the bottom, row 1 is
        // written first.
        const int y = fromTop ? row : 1 - row;
        const size_t start = out.size();
        for (int x = 0; x < 3; ++x)
            out.insert(out.end(), kPixels[y][x], kPixels[y][x] + bits / 8);
        // Fills the row up to the stride with zeros, three of them at 24 bits and none at 32.
        out.resize(start + stride, 0);
    }
    return out;
}

// The picture as a decoder gives it: alpha is the file's (32-bit TGA) or opaque.
std::vector<uint8_t> ExpectedPixels(bool keepAlpha)
{
    std::vector<uint8_t> out;
    // Rows run from the top and pixels from the left whatever the file's order was. The fourth
    // byte of a 32-bit BMP is in the file, but the result is expected to be opaque all the same.
    for (const auto& row : kPixels)
        for (const auto& pixel : row)
            out.insert(out.end(), {pixel[0], pixel[1], pixel[2], keepAlpha ? pixel[3] : uint8_t{0xFF}});
    return out;
}
} // namespace

TEST(ImageFile, TgaAndBmpOfEitherRowOrderDecodeToTheSamePixels)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool tga;
        D3DFORMAT format;
    };
    // One picture in many storage orders. Its first row is not symmetric and its rows differ, so a
    // decoder that ignores an order flag gives other pixels.
    const Case cases[] = {
        {"TGA from the bottom", MakeTga(false, false), true, D3DFMT_A8R8G8B8},
        {"TGA from the top", MakeTga(false, true), true, D3DFMT_A8R8G8B8},
        {"TGA runs from the bottom", MakeTga(true, false), true, D3DFMT_A8R8G8B8},
        {"TGA runs from the top", MakeTga(true, true), true, D3DFMT_A8R8G8B8},
        {"TGA from the bottom right", MakeTga(false, false, true), true, D3DFMT_A8R8G8B8},
        {"TGA runs from the top right", MakeTga(true, true, true), true, D3DFMT_A8R8G8B8},
        {"TGA runs from the bottom right", MakeTga(true, false, true), true, D3DFMT_A8R8G8B8},
        {"BMP 24 from the bottom", MakeBmp(24, false), false, D3DFMT_X8R8G8B8},
        {"BMP 24 from the top", MakeBmp(24, true), false, D3DFMT_X8R8G8B8},
        {"BMP 32 from the top", MakeBmp(32, true), false, D3DFMT_X8R8G8B8},
    };
    for (const Case& c : cases)
    {
        DecodedImage image;
        std::string error;
        const bool read = c.tga ? ReadTgaImage(c.bytes.data(), c.bytes.size(), image, &error)
                                : ReadBmpImage(c.bytes.data(), c.bytes.size(), image, &error);
        // Stops on a failed read, since the checks after it describe a decoded picture.
        ASSERT_TRUE(read) << c.name << ": " << error;
        EXPECT_EQ(image.width, 3u) << c.name;
        EXPECT_EQ(image.height, 2u) << c.name;
        EXPECT_EQ(image.format, c.format) << c.name;
        // The format settles the alpha: A8R8G8B8 keeps the file's bytes and X8R8G8B8 has 0xFF
        // throughout.
        EXPECT_EQ(image.pixels, ExpectedPixels(c.format == D3DFMT_A8R8G8B8)) << c.name;
    }
}

TEST(ImageFile, TruncatedAndCorruptFilesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool tga;
    };
    std::vector<Case> cases;
    const std::vector<uint8_t> tga = MakeTga(false, false), runs = MakeTga(true, true), bmp = MakeBmp(24, false);
    // Takes the bytes by value, so the good file stays unchanged for the next case.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    cases.push_back({"TGA header cut", std::vector<uint8_t>(tga.begin(), tga.begin() + 10), true});
    cases.push_back({"TGA last pixel cut", std::vector<uint8_t>(tga.begin(), tga.end() - 1), true});
    cases.push_back({"TGA run cut", std::vector<uint8_t>(runs.begin(), runs.end() - 2), true});
    // The last packet is one header byte and one pixel of four. Without these five bytes the file
    // ends cleanly between packets but is three pixels short.
    cases.push_back({"TGA run header missing", std::vector<uint8_t>(runs.begin(), runs.end() - 5), true});
    cases.push_back({"TGA colour-mapped", patched(tga, 2, 1), true});
    cases.push_back({"TGA 16 bits", patched(tga, 16, 16), true});
    // The width is two bytes, and both are set to 0.
    cases.push_back({"TGA zero width", patched(patched(tga, 12, 0), 13, 0), true});
    // An identification of 255 bytes would put the pixels at 18 + 255 = 273, while the file has 47
    // bytes.
    cases.push_back({"TGA id past the end", patched(tga, 0, 255), true});
    cases.push_back({"BMP header cut", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 30), false});
    cases.push_back({"BMP last row cut", std::vector<uint8_t>(bmp.begin(), bmp.end() - 1), false});
    cases.push_back({"BMP signature", patched(bmp, 0, 'X'), false});
    cases.push_back({"BMP 8 bits", patched(bmp, 28, 8), false});
    cases.push_back({"BMP run-length", patched(bmp, 30, 1), false});
    // Byte 11 is the second byte of the pixel offset, so 0x36 becomes 0x1036, or 4150, in a file
    // of 78 bytes.
    cases.push_back({"BMP pixels past the end", patched(bmp, 11, 0x10), false});
    // Byte 21 is the top byte of the width, which turns 3 into 0x10000003.
    cases.push_back({"BMP huge width", patched(bmp, 21, 0x10), false});
    for (const Case& c : cases)
    {
        DecodedImage image;
        std::string error;
        const bool read = c.tga ? ReadTgaImage(c.bytes.data(), c.bytes.size(), image, &error)
                                : ReadBmpImage(c.bytes.data(), c.bytes.size(), image, &error);
        EXPECT_FALSE(read) << c.name;
        // A refusal has to give a reason and leave no partly decoded pixels behind.
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

// The information is read without the pixels, and must answer as the decode
// does: the same verdict, reason, size and formats, for good files and for
// every cut or corrupt one (a run-length body is walked to its end).
TEST(ImageFile, TheInformationAnswersAsTheDecodeWithoutPixels)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool tga;
    };
    // The run-length body starts at byte 23, after the header of 18 and the identification of 5.
    // It holds three packets of five bytes, so cuts of 5, 10 and 15 fall between packets and the
    // others inside one. Byte 23 is the first packet's header: set to 0x04 it claims five raw
    // pixels, 20 bytes, where 14 follow.
    const std::vector<uint8_t> tga = MakeTga(false, false), runs = MakeTga(true, true), bmp = MakeBmp(32, false);
    auto cut = [](const std::vector<uint8_t>& bytes, size_t drop) {
        return std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop));
    };
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    // The 24-bit row drops 6 of the 24 pixel bytes, which leaves exactly the 18 that six pixels of
    // 3 bytes need. In the last row compression 3 calls for colour masks after the header, but the
    // file ends at byte 54.
    std::vector<Case> cases = {{"TGA", tga, true},
                               {"TGA runs", runs, true},
                               {"TGA 24 bits", patched(cut(tga, 6), 16, 24), true},
                               {"TGA header only", cut(tga, tga.size() - 18), true},
                               {"TGA last pixel cut", cut(tga, 1), true},
                               {"BMP", bmp, false},
                               {"BMP last row cut", cut(bmp, 1), false},
                               {"BMP masks missing", patched(cut(bmp, bmp.size() - 54), 30, 3), false}};
    // A run-length body cut at every byte: inside a packet's pixel, between packets, in a header.
    for (size_t drop = 1; drop <= 15; ++drop)
        cases.push_back({"TGA runs cut", cut(runs, drop), true});
    // A raw packet that claims more pixels than follow.
    cases.push_back({"TGA raw packet too long", patched(runs, 23, 0x04), true});
    for (const Case& c : cases)
    {
        DecodedImage decoded, info;
        std::string decodeError, infoError;
        const bool read = c.tga ? ReadTgaImage(c.bytes.data(), c.bytes.size(), decoded, &decodeError)
                                : ReadBmpImage(c.bytes.data(), c.bytes.size(), decoded, &decodeError);
        const bool told = c.tga ? ReadTgaImageInfo(c.bytes.data(), c.bytes.size(), info, &infoError)
                                : ReadBmpImageInfo(c.bytes.data(), c.bytes.size(), info, &infoError);
        // Stops on the first file where the two verdicts differ, and names its size, since the cut
        // files share one name.
        ASSERT_EQ(told, read) << c.name << " " << c.bytes.size() << ": " << decodeError;
        EXPECT_EQ(infoError, decodeError) << c.name;
        // These are compared for refused files too, so both readers must leave the same values
        // behind after a failure.
        EXPECT_EQ(info.width, decoded.width) << c.name;
        EXPECT_EQ(info.height, decoded.height) << c.name;
        EXPECT_EQ(info.format, decoded.format) << c.name;
        EXPECT_EQ(info.fileFormat, decoded.fileFormat) << c.name;
        EXPECT_TRUE(info.pixels.empty()) << c.name;
        D3DXIMAGE_INFO image;
        // This call is not told the kind of file. It has to recognise it from the bytes and still
        // reach the same verdict.
        EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &image) ==
                      D3D_OK,
                  read)
            << c.name;
    }
}

TEST(ImageFile, TexturesGetOneLevelTheFilesOrAFullChain)
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    // Not a real window, just a pointer that is not null. It must not be followed, which the
    // recording backend allows.
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    auto device = D3D9Device::Create(params, D3D9BackendKind::Recording);
    const std::vector<uint8_t> bmp = MakeBmp(24, false);

    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), &info), D3D_OK);
    EXPECT_EQ(info.Width, 3u);
    // The format of the file, 24 bits, whereas the decoder hands out the same picture as X8R8G8B8.
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    const std::vector<uint8_t> tga = MakeTga(true, false);
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), static_cast<uint32_t>(tga.size()), &info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
    // Twenty zero bytes are neither a BMP nor a TGA, so the answer is an error code for bad data.
    const uint8_t junk[20] = {};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(junk, sizeof junk, &info), D3DXERR_INVALIDDATA);

    struct Case
    {
        uint32_t levels;
        uint32_t expected;
    };
    // A 3 x 2 picture halves to 1 x 1, so a full chain has two levels. D3DX_DEFAULT and 0 both ask
    // for it, while D3DX_FROM_FILE takes the single level that the file has.
    for (const Case& c : {Case{1, 1}, Case{D3DX_FROM_FILE, 1}, Case{D3DX_DEFAULT, 2}, Case{0, 2}})
    {
        D3DRef<D3D9Texture> texture;
        // The NONPOW2 values keep the size at 3 x 2. Rounded up to 4 x 2, the texture would have a
        // chain of three levels and the counts would not match.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device.get(), bmp.data(), static_cast<uint32_t>(bmp.size()),
                                                      D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, c.levels, 0,
                                                      D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, texture.Out()),
                  D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), c.expected) << c.levels;
        if (c.expected == 2)
        {
            // The 1 x 1 level averages the 2 x 2 pixels at the top left.
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            const auto* p = static_cast<const uint8_t*>(locked.pBits);
            // Blue is (16 + 64 + 0 + 0 + 2) / 4 = 20 and red (48 + 96 + 255 + 255 + 2) / 4 = 164.
            // The 2 is for rounding; the third column has no part in it.
            EXPECT_EQ(p[0], (0x10 + 0x40 + 0 + 0 + 2) / 4);
            EXPECT_EQ(p[2], (0x30 + 0x60 + 0xFF + 0xFF + 2) / 4);
            texture->UnlockRect(1);
        }
    }
}

// The next level of byte pictures of every unit size, odd edges included,
// against the rule worked out pixel by pixel: the rounded mean of the 2 x 2
// whose rows and columns past the edge repeat the last one.
TEST(ImageFile, NextMipLevelOfBytesAveragesTheTwoByTwoThatExist)
{
    struct Case
    {
        D3DFORMAT format;
        uint32_t unit, width, height;
    };
    // Besides an even size there are odd ones, a single pixel, and pictures one pixel wide or
    // high, where half of the 2 x 2 lies outside.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 4, 1, 1}, {D3DFMT_A8R8G8B8, 4, 8, 4}, {D3DFMT_A8R8G8B8, 4, 5, 7},
        {D3DFMT_R8G8B8, 3, 3, 2},   {D3DFMT_L8, 1, 1, 9},       {D3DFMT_L8, 1, 9, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(size_t{c.width} * c.height * c.unit);
        // The seed comes from the size, so a case has the same bytes on every run and a failure
        // can be repeated.
        uint32_t seed = c.width * 31 + c.height;
        for (uint8_t& b : pixels)
        {
            // Unsigned arithmetic wraps, which this generator relies on. The top byte is used
            // because the low bits of such a sequence repeat after few steps.
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(seed >> 24);
        }
        std::vector<uint8_t> next;
        ASSERT_TRUE(MakeNextMipLevel(c.format, c.width, c.height, pixels.data(), next));
        // Halves are rounded down but stay at least 1: 5 x 7 becomes 2 x 3, and 1 x 9 becomes 1 x
        // 4.
        const uint32_t nw = std::max(1u, c.width / 2), nh = std::max(1u, c.height / 2);
        ASSERT_EQ(next.size(), size_t{nw} * nh * c.unit);
        // Clamping repeats the last row or column. In a picture one pixel wide, column 1 reads
        // column 0 again, so the mean is taken over two different pixels counted twice.
        auto at = [&](uint32_t x, uint32_t y, uint32_t channel) {
            return uint32_t{
                pixels[(size_t{std::min(y, c.height - 1)} * c.width + std::min(x, c.width - 1)) * c.unit + channel]};
        };
        for (uint32_t y = 0; y < nh; ++y)
            for (uint32_t x = 0; x < nw; ++x)
                for (uint32_t channel = 0; channel < c.unit; ++channel)
                {
                    const uint32_t sum = at(2 * x, 2 * y, channel) + at(2 * x + 1, 2 * y, channel) +
                                         at(2 * x, 2 * y + 1, channel) + at(2 * x + 1, 2 * y + 1, channel);
                    // Adding 2 before the division rounds to the nearest value with ties going up:
                    // a sum of 6 gives 2, a sum of 5 gives 1.
                    ASSERT_EQ(next[(size_t{y} * nw + x) * c.unit + channel], (sum + 2) / 4)
                        << c.width << " x " << c.height << " unit " << c.unit << " at " << x << ", " << y;
                }
    }
}
