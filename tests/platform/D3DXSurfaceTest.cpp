// Surface loads with format conversion and filters, and the BMP, TGA and DDS
// writers, on the recording back-end.
#include "platform/BmpImage.h"
#include "platform/D3DXSurface.h"
#include "platform/DdsImage.h"
#include "platform/FileSystem.h"
#include "platform/PixelConversion.h"
#include "platform/TgaImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace platform;

// The window handle is the bare value 1, non-null but with no window behind it, so nothing run on
// this device may dereference it.
std::unique_ptr<D3D9Device> MakeSurfaceDevice()
{
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 4;
    params.BackBufferHeight = 4;
    params.hDeviceWindow = reinterpret_cast<Window*>(uintptr_t{1});
    return D3D9Device::Create(params, D3D9BackendKind::Recording);
}

// A system-memory surface holding `bytes` row after row.
D3DRef<D3D9Surface> MakeSurface(D3D9Device& device, uint32_t width, uint32_t height, D3DFORMAT format,
                                const std::vector<uint8_t>& bytes)
{
    // `bytes` must be tightly packed and divide evenly into the rows of the format; the surface's
    // own pitch may be wider, which is why the copy goes row by row.
    D3DRef<D3D9Surface> surface;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, surface.Out()), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // RowCountOf is used instead of the height because block-compressed formats store one row of
    // blocks for four lines of pixels: a 4 x 4 DXT1 surface is a single row of 8 bytes.
    const size_t row = bytes.size() / RowCountOf(format, height);
    for (uint32_t y = 0; y < RowCountOf(format, height); ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, &bytes[y * row], row);
    surface->UnlockRect();
    return surface;
}

// Reads a surface back without pitch padding, so the result can be compared with the vector given
// to MakeSurface. The row size is one format unit per pixel, so this suits uncompressed formats
// and not DXT ones.
std::vector<uint8_t> BytesOf(D3D9Surface& surface)
{
    D3DLOCKED_RECT locked;
    EXPECT_EQ(surface.LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const size_t row = static_cast<size_t>(FormatUnitBytes(surface.GetFormat())) * surface.GetWidth();
    std::vector<uint8_t> bytes(row * surface.GetHeight());
    for (uint32_t y = 0; y < surface.GetHeight(); ++y)
        std::memcpy(&bytes[y * row], static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    row);
    surface.UnlockRect();
    return bytes;
}

// Lays values out in host byte order. On a little-endian machine 0x00336699 becomes 99 66 33 00,
// which is the blue, green, red, alpha order that the 32-bit formats have in memory.
template <class T> std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Converts a whole surface to A8R8G8B8 and returns just its first pixel. Source and target have
// the same size, so the point filter maps pixels one to one and the result shows the format
// conversion alone.
uint32_t ArgbOf(D3D9Device& device, D3DFORMAT format, uint32_t width, uint32_t height, const std::vector<uint8_t>& bytes)
{
    D3DRef<D3D9Surface> source = MakeSurface(device, width, height, format, bytes);
    D3DRef<D3D9Surface> argb;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, argb.Out()),
              D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(argb.Get(), nullptr, nullptr, source.Get(), nullptr, nullptr,
                                         D3DX_FILTER_POINT, 0),
              D3D_OK);
    uint32_t first;
    // The temporary vector lives until the end of this statement, long enough for the copy;
    // keeping its data pointer for later would leave it dangling.
    std::memcpy(&first, BytesOf(*argb.Get()).data(), 4);
    return first;
}
} // namespace

TEST(D3DXSurface, ConvertsEveryColourFormatToArgb)
{
    auto device = MakeSurfaceDevice();
    const uint16_t halves[4] = {0x3C00, 0x3800, 0x0000, 0x3C00}; // 1, 0.5, 0, 1
    std::vector<uint8_t> dxt1(8, 0);
    // Byte 1 is the high half of the little-endian colour 0, giving 0xF800. As that is greater
    // than colour 1, the block is in four-colour mode without transparency, so index 0 decodes to
    // opaque red.
    dxt1[1] = 0xF8; // colour 0 pure red (5:6:5), colour 1 black, every index 0
    struct Case
    {
        const char* name;
        D3DFORMAT format;
        // Used as both width and height; it is 4 for DXT1 because its smallest unit is a 4 x 4
        // block.
        uint32_t edge;
        std::vector<uint8_t> bytes;
        uint32_t argb;
    };
    // Expected values are channels clamped to 0..1, scaled by 255 and rounded: 0.25 gives 63.75,
    // so 0x40, and 0.5 gives 127.5, so 0x80. Channels that a float format lacks read as 1. In the
    // signed case 0x81 is -127, which clamps to 0, while 127 is full scale.
    const Case cases[] = {
        {"X8R8G8B8: alpha becomes opaque", D3DFMT_X8R8G8B8, 1, Bytes<uint32_t>({0x00336699u}), 0xFF336699u},
        {"A8B8G8R8: channels swap", D3DFMT_A8B8G8R8, 1, Bytes<uint32_t>({0x80112233u}), 0x80332211u},
        {"R8G8B8", D3DFMT_R8G8B8, 1, {0x99, 0x66, 0x33}, 0xFF336699u},
        {"L8: grey", D3DFMT_L8, 1, {0x80}, 0xFF808080u},
        {"A8: black with alpha", D3DFMT_A8, 1, {0x40}, 0x40000000u},
        {"R32F: green and blue read 1", D3DFMT_R32F, 1, Bytes<float>({0.25f}), 0xFF40FFFFu},
        {"G32R32F", D3DFMT_G32R32F, 1, Bytes<float>({1.0f, 0.0f}), 0xFFFF00FFu},
        {"A32B32G32R32F clamps", D3DFMT_A32B32G32R32F, 1, Bytes<float>({2.0f, -1.0f, 0.5f, 1.0f}), 0xFFFF0080u},
        {"A16B16G16R16F", D3DFMT_A16B16G16R16F, 1, Bytes<uint16_t>({halves[0], halves[1], halves[2], halves[3]}),
         0xFFFF8000u},
        {"Q8W8V8U8: signed", D3DFMT_Q8W8V8U8, 1, {127, 0x81, 0, 127}, 0xFFFF0000u},
        {"DXT1: decoded", D3DFMT_DXT1, 4, dxt1, 0xFFFF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgbOf(*device, c.format, c.edge, c.edge, c.bytes), c.argb) << c.name;
}

TEST(D3DXSurface, FiltersScaleAsTheirNamesSay)
{
    auto device = MakeSurfaceDevice();
    struct Case
    {
        const char* name;
        uint32_t filter;
        // The number of entries is also the width of the source surface, just as the size of
        // `expected` sets the width of the target.
        std::vector<uint8_t> red; // of the source row
        std::vector<uint8_t> expected;
    };
    // Halving by point takes the source pixel under each target centre, at 1.0 and 3.0, hence 64
    // and 255. Averaging pairs gives (0 + 64) / 2 = 32 and (128 + 255) / 2 = 191.5, rounded to
    // 192. Bilinear doubling samples at -0.25, 0.25, 0.75 and 1.25 between pixel centres; the
    // outer two clamp to the edge pixels and the inner two give 63.75 and 191.25, so 64 and 191.
    const Case cases[] = {
        {"point, down", D3DX_FILTER_POINT, {0, 64, 128, 255}, {64, 255}},
        {"box (triangle), down", D3DX_FILTER_TRIANGLE, {0, 64, 128, 255}, {32, 192}},
        {"point, up", D3DX_FILTER_POINT, {0, 255}, {0, 0, 255, 255}},
        {"box, up", D3DX_FILTER_BOX, {0, 255}, {0, 0, 255, 255}},
        {"default (bilinear), up", D3DX_DEFAULT, {0, 255}, {0, 64, 191, 255}},
    };
    for (const Case& c : cases)
    {
        // Each entry becomes one B, G, R, A pixel with only red varying and alpha opaque, so the
        // red byte sits at offset 2 when the result is picked apart below.
        std::vector<uint8_t> source;
        for (uint8_t r : c.red)
            source.insert(source.end(), {0, 0, r, 255});
        D3DRef<D3D9Surface> from = MakeSurface(*device, static_cast<uint32_t>(c.red.size()), 1, D3DFMT_A8R8G8B8, source);
        D3DRef<D3D9Surface> to;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(static_cast<uint32_t>(c.expected.size()), 1, D3DFMT_A8R8G8B8,
                                                      D3DPOOL_SYSTEMMEM, to.Out()),
                  D3D_OK);
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(to.Get(), nullptr, nullptr, from.Get(), nullptr, nullptr, c.filter, 0),
                  D3D_OK);
        const std::vector<uint8_t> bytes = BytesOf(*to.Get());
        std::vector<uint8_t> red;
        for (size_t i = 0; i < c.expected.size(); ++i)
            red.push_back(bytes[i * 4 + 2]);
        EXPECT_EQ(red, c.expected) << c.name;
    }
}

TEST(D3DXSurface, LoadsIntoARenderTargetAndSavesFilesThatReadBack)
{
    auto device = MakeSurfaceDevice();
    // A 2 x 2 picture with alpha, loaded into a render target through UpdateSurface.
    const std::vector<uint8_t> pixels = Bytes<uint32_t>({0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xFFFFFFFFu});
    D3DRef<D3D9Surface> source = MakeSurface(*device, 2, 2, D3DFMT_A8R8G8B8, pixels);
    D3DRef<D3D9Surface> target;
    ASSERT_EQ(device->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, 0, 0, false, target.Out()), D3D_OK);
    // Source and target are the same size, so the default filter leaves the pixels unaltered. The
    // file checks below depend on that, since they compare with `pixels` exactly.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(target.Get(), nullptr, nullptr, source.Get(), nullptr, nullptr,
                                         D3DX_DEFAULT, 0),
              D3D_OK);

    // UpdateSurface into a dynamic default-pool texture: its locks see the pixels.
    D3DRef<D3D9Texture> dynamic;
    D3DRef<D3D9Surface> level;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, dynamic.Out()), D3D_OK);
    ASSERT_EQ(dynamic->GetSurfaceLevel(0, level.Out()), D3D_OK);
    // UpdateSurface copies from system memory to the default pool, which is the pairing of
    // `source` and `level` here.
    ASSERT_EQ(device->UpdateSurface(source.Get(), nullptr, level.Get(), nullptr), D3D_OK);
    EXPECT_EQ(BytesOf(*level.Get()), pixels);
    // The rectangle runs to 3 on both axes of a 2 x 2 source. It must be refused with an error,
    // not clipped to the part that fits.
    const D3DRECT outside{1, 1, 3, 3};
    EXPECT_EQ(device->UpdateSurface(source.Get(), &outside, level.Get(), nullptr), D3DERR_INVALIDCALL);

    std::vector<uint8_t> file;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_BMP, target.Get(), nullptr, nullptr), D3D_OK);
    // One image and one file buffer serve all the formats in turn, so every save and every read
    // has to replace the earlier contents.
    DecodedImage image;
    ASSERT_TRUE(ReadBmpImage(file.data(), file.size(), image));
    EXPECT_EQ(image.pixels, pixels);
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_TGA, target.Get(), nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(ReadTgaImage(file.data(), file.size(), image));
    EXPECT_EQ(image.pixels, pixels);
    // A JPEG file: start and end markers; PNG is not written.
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_JPG, target.Get(), nullptr, nullptr), D3D_OK);
    // This has to stop the test on failure: with an empty vector, the subtractions from
    // file.size() below would wrap round and index far out of bounds.
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);
    EXPECT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_PNG, target.Get(), nullptr, nullptr), D3DERR_NOTAVAILABLE);

    // An X8R8G8B8 picture is written without alpha and reads back opaque.
    D3DRef<D3D9Surface> opaque = MakeSurface(*device, 2, 2, D3DFMT_X8R8G8B8, pixels);
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_BMP, opaque.Get(), nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(ReadBmpImage(file.data(), file.size(), image));
    // The 24-bit file format shows that the alpha byte was dropped on writing, not merely ignored
    // on reading.
    EXPECT_EQ(image.fileFormat, D3DFMT_R8G8B8);
    // The first source pixel is 0x80FF0000, so a 128 here would mean that the unused X byte had
    // leaked through as alpha. Offset 2 is its red channel.
    EXPECT_EQ(image.pixels[3], 255);
    EXPECT_EQ(image.pixels[2], 255);
}

TEST(D3DXSurface, LoadsIntoDxt5ByCompressingEachBlock)
{
    // 6 x 5 pixels (partial blocks on the right and bottom): opaque red and
    // transparent blue in a checkerboard, a grey ramp of alpha in the last row.
    auto device = MakeSurfaceDevice();
    std::vector<uint8_t> argb;
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x)
        {
            const bool red = (x + y) % 2 == 0;
            // In the first four rows alpha follows colour, so each block there holds just two
            // colours and two alphas. In the last row alpha climbs 0, 51, 102, 153, 204, 255
            // whatever the colour.
            const uint8_t alpha = y == 4 ? static_cast<uint8_t>(x * 51) : (red ? 255 : 0);
            const uint8_t pixel[4] = {static_cast<uint8_t>(red ? 0 : 255), 0, static_cast<uint8_t>(red ? 255 : 0),
                                      alpha}; // B, G, R, A
            argb.insert(argb.end(), pixel, pixel + 4);
        }
    auto source = MakeSurface(*device, 6, 5, D3DFMT_A8R8G8B8, argb);
    D3DRef<D3D9Surface> packed;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(6, 5, D3DFMT_DXT5, D3DPOOL_SYSTEMMEM, packed.Out()), D3D_OK);
    // D3DX_FILTER_NONE does no scaling, which fits because both surfaces are 6 x 5; any difference
    // found later comes from the compression.
    ASSERT_EQ(
        D3DXLoadSurfaceFromSurface(packed.Get(), nullptr, nullptr, source.Get(), nullptr, nullptr, D3DX_FILTER_NONE, 0),
        D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(packed->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    FloatPicture decoded;
    // For DXT5 the pitch counts bytes per row of blocks, not per row of pixels: 6 x 5 pixels take
    // two rows of two 16-byte blocks. Decoding comes before UnlockRect because pBits is valid only
    // while the lock is held.
    ASSERT_TRUE(DecodePixels(D3DFMT_DXT5, static_cast<const uint8_t*>(locked.pBits),
                             static_cast<uint32_t>(locked.Pitch), 6, 5, decoded));
    packed->UnlockRect();
    // Two colours and two alphas per block come back exactly (both are block
    // end points); the ramp's alpha to within half a step of eight.
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x)
        {
            // The decoded picture is R, G, B, A in floats while the source bytes are B, G, R, A,
            // so p[0] is compared with q[2] and p[2] with q[0].
            const float* p = &decoded.rgba[(static_cast<size_t>(y) * 6 + x) * 4];
            const uint8_t* q = &argb[(static_cast<size_t>(y) * 6 + x) * 4];
            // Colour is checked even where alpha is 0, so the encoder may not discard the blue of
            // transparent pixels. For the last row only alpha is compared: eight levels over the
            // full range lie 255 / 7 = 36.4 apart, so the nearest is at most 18.2 away, or about
            // 0.071 as a fraction.
            if (y < 4)
            {
                EXPECT_FLOAT_EQ(p[0], q[2] / 255.0f) << x << ", " << y;
                EXPECT_FLOAT_EQ(p[2], q[0] / 255.0f) << x << ", " << y;
                EXPECT_FLOAT_EQ(p[3], q[3] / 255.0f) << x << ", " << y;
            }
            else
                EXPECT_NEAR(p[3], q[3] / 255.0f, 255.0f / 7.0f / 2.0f / 255.0f + 1e-6f) << x;
        }
}

TEST(D3DXSurface, DdsFilesKeepEveryLevelAndFace)
{
    auto device = MakeSurfaceDevice();
    D3DRef<D3D9CubeTexture> cube;
    ASSERT_EQ(device->CreateCubeTexture(4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.Out()), D3D_OK);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 2; ++level)
        {
            D3DLOCKED_RECT locked;
            const auto f = static_cast<D3DCUBEMAP_FACES>(face);
            ASSERT_EQ(cube->LockRect(f, level, &locked, nullptr, 0), D3D_OK);
            // Tags each face and level with its own value from 1 to 12. Only the first row is
            // filled, which is enough because the check reads just the first byte of each level.
            std::memset(locked.pBits, static_cast<int>(face * 2 + level + 1), static_cast<size_t>(locked.Pitch));
            cube->UnlockRect(f, level);
        }
    std::vector<uint8_t> file;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&file, D3DXIFF_DDS, cube.Get(), nullptr), D3D_OK);
    DdsImage image;
    std::string error;
    ASSERT_TRUE(ReadDdsImage(file.data(), file.size(), image, &error)) << error;
    EXPECT_EQ(image.type, D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
    // The levels come back face by face, each face's levels together, so the index is face * 2 +
    // level. Index 5 is face 2, level 1, and holds 2 * 2 + 1 + 1 = 6.
    ASSERT_EQ(image.levels.size(), 12u);
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(image.levels[i].bytes[0], i + 1) << "face " << i / 2 << " level " << i % 2;

    D3DRef<D3D9Texture> flat;
    // A level count of 0 asks for the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1, the four levels
    // expected below. The contents are never filled, so only type, format and count are checked.
    ASSERT_EQ(D3DXCreateTexture(device.get(), 8, 4, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, flat.Out()), D3D_OK);
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&file, D3DXIFF_DDS, flat.Get(), nullptr), D3D_OK);
    ASSERT_TRUE(ReadDdsImage(file.data(), file.size(), image, &error)) << error;
    EXPECT_EQ(image.type, D3DRTYPE_TEXTURE);
    EXPECT_EQ(image.format, D3DFMT_DXT5);
    EXPECT_EQ(image.levels.size(), 4u);
}

// The DDS layout written out field by field: the 128-byte header, then each
// level's rows as its lock shows them. The first level is large enough to go
// to the file in one block; a render target is read back for its file.
TEST(D3DXSurface, DdsFilesAreTheHeaderThenEveryLevelAsLocked)
{
    auto device = MakeSurfaceDevice();
    D3DRef<D3D9Texture> texture;
    ASSERT_EQ(device->CreateTexture(256, 128, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()), D3D_OK);
    std::vector<uint8_t> body;
    // A fixed seed makes the byte pattern the same on every run. The sequence relies on unsigned
    // wrap-around, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    uint32_t seed = 7;
    for (uint32_t level = 0; level < 2; ++level)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const uint32_t width = 256 >> level, height = 128 >> level;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width * 4; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                static_cast<uint8_t*>(locked.pBits)[static_cast<size_t>(y) * locked.Pitch + x] =
                    static_cast<uint8_t>(seed >> 24);
                // Only width * 4 bytes of each row are recorded, so any padding that the pitch
                // adds must not reach the file.
                body.push_back(static_cast<uint8_t>(seed >> 24));
            }
        texture->UnlockRect(level);
    }
    // Builds the expected header by hand instead of through the writer, so that a mistake there
    // cannot cancel itself out. Fields not set stay zero. The level count is written even when it
    // is 1, but the mip map flags are set only for more than one level.
    auto header = [](uint32_t width, uint32_t height, uint32_t levels) {
        std::vector<uint8_t> bytes(128, 0);
        auto put = [&bytes](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
        std::memcpy(bytes.data(), "DDS ", 4);
        // The size field leaves out the four magic bytes: 128 - 4 = 124.
        put(4, 124);
        put(8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | (levels > 1 ? 0x20000 : 0)); // caps, height, width, pitch, format
        put(12, height);
        put(16, width);
        put(20, width * 4);
        put(28, levels);
        put(76, 32);
        put(80, 0x40 | 0x1); // RGB with alpha
        put(88, 32);
        put(92, 0x00FF0000u);
        put(96, 0x0000FF00u);
        put(100, 0x000000FFu);
        put(104, 0xFF000000u);
        put(108, 0x1000 | (levels > 1 ? 0x8 | 0x400000 : 0)); // texture, complex and mip map
        return bytes;
    };
    std::vector<uint8_t> expected = header(256, 128, 2);
    expected.insert(expected.end(), body.begin(), body.end());
    std::vector<uint8_t> file;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&file, D3DXIFF_DDS, texture.Get(), nullptr), D3D_OK);
    // The sizes are compared first, at 128 + 131072 + 32768 = 163968 bytes. The contents are then
    // compared as a plain bool, so a mismatch does not print both buffers.
    ASSERT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected);

    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/d3dx_dds_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/level.dds";
    ASSERT_EQ(D3DXSaveTextureToFile(Utf8ToUtf16(path), D3DXIFF_DDS, texture.Get(), nullptr), D3D_OK);
    std::ifstream in(path, std::ios::binary);
    // The parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == expected);
    std::filesystem::remove_all(folder);

    const std::vector<uint8_t> pixels = Bytes<uint32_t>({0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xFFFFFFFFu});
    D3DRef<D3D9Surface> source = MakeSurface(*device, 2, 2, D3DFMT_A8R8G8B8, pixels);
    D3DRef<D3D9Surface> target;
    ASSERT_EQ(device->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, 0, 0, false, target.Out()), D3D_OK);
    // The render target gets its pixels by a copy from system memory, so its file can be right
    // only if the save reads them back from the target.
    ASSERT_EQ(device->UpdateSurface(source.Get(), nullptr, target.Get(), nullptr), D3D_OK);
    // With a single level the header carries neither the mip map flags nor the complex bit, and
    // the body is the 16 pixel bytes alone.
    expected = header(2, 2, 1);
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_DDS, target.Get(), nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(file == expected);
}

TEST(D3DXSurface, FilesAreWrittenWholeOrNotAtAll)
{
    auto device = MakeSurfaceDevice();
    D3DRef<D3D9Surface> surface = MakeSurface(*device, 1, 1, D3DFMT_A8R8G8B8, Bytes<uint32_t>({0xFF102030u}));
    char folder[] = "/tmp/d3dx_surface_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/shot.bmp";
    const std::u16string wide = Utf8ToUtf16(path);
    ASSERT_EQ(D3DXSaveSurfaceToFile(wide, D3DXIFF_BMP, surface.Get(), nullptr, nullptr), D3D_OK);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> expected;
    // The in-memory writer supplies the reference, so this checks that both routes give the same
    // bytes, not that the BMP itself is correct.
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&expected, D3DXIFF_BMP, surface.Get(), nullptr, nullptr), D3D_OK);
    EXPECT_EQ(written, expected);
    // A folder that does not exist: a failure, and no file.
    const std::string missing = std::string(folder) + "/none/shot.bmp";
    // The folder "none" is never created, so the save must fail without making the missing folder
    // or leaving a partial file behind.
    EXPECT_EQ(D3DXSaveSurfaceToFile(Utf8ToUtf16(missing), D3DXIFF_BMP, surface.Get(), nullptr, nullptr), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove_all(folder);
}
