/*
 * Captures render targets into an archive, saves the back buffer to image files, reads texture
 * pixels and copies texture levels, comparing the results byte by byte. MakeTarget fills a surface
 * with known pixels, Header builds the start of the expected record, and Recorded takes out what
 * the device wrote. Several tests make the recording back-end pad its rows or refuse a format, and
 * they do so only after the source texture exists, so that the change meets the call under test
 * and not the setup.
 */
#include "foundation/C2Archive.h"
#include "platform/BmpImage.h"
#include "platform/D3DXSurface.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
class CDeviceCaptureTest : public DeviceTest
{
protected:
    // A target of the format whose pixels are `bytes` (rows tightly packed), written through UpdateSurface.
    std::unique_ptr<CGFXTexture2D> MakeTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                              const std::vector<uint8_t>& bytes, bool target = true)
    {
        SGFXTextureDesc desc;
        desc.Width = width;
        desc.Height = height;
        desc.Format = format;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE | (target ? GFXBIND_RENDER_TARGET : 0u);
        // The pitch is the byte count divided by the height, so the bytes must hold whole rows
        // without padding.
        const SGFXSubresourceData data{bytes.data(), static_cast<uint32_t>(bytes.size() / height)};
        CGFXTexture2D* texture = nullptr;
        // Only a plain texture gets its pixels at creation; a render target is made empty and
        // filled through the staging surface below.
        EXPECT_EQ(device->CreateTexture2D(&desc, target ? nullptr : &data, &texture), D3D_OK);
        std::unique_ptr<CGFXTexture2D> owned(texture);
        if (target && texture)
        {
            D3DRef<D3D9Surface> staging;
            // UpdateSurface copies from system memory to a default pool surface of the same
            // format, so the staging surface repeats the target's size and format.
            EXPECT_EQ(D3D()->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, staging.Out()),
                      D3D_OK);
            D3DLOCKED_RECT locked;
            EXPECT_EQ(staging->LockRect(&locked, nullptr, 0), D3D_OK);
            const size_t row = bytes.size() / height;
            // Rows are copied one at a time because the locked pitch may be larger than a tight
            // row.
            for (uint32_t y = 0; y < height; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, bytes.data() + y * row, row);
            staging->UnlockRect();
            EXPECT_EQ(D3D()->UpdateSurface(staging.Get(), nullptr, texture->GetRenderTargetView(), nullptr), D3D_OK);
        }
        return owned;
    }
    // Gives 1, 8, 15 and so on, modulo 256. As 7 is odd, no value repeats within 256 bytes, so a
    // shifted row or a swapped channel shows in the comparison.
    static std::vector<uint8_t> Numbered(size_t count)
    {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        return bytes;
    }
    static std::vector<uint8_t> Recorded(C2Archive& archive)
    {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        archive.GetBuffer(&data, &size);
        return std::vector<uint8_t>(data, data + size);
    }
    // Three 32-bit values: width, height and the byte count at four bytes a pixel, whatever the
    // source format. A 4 x 2 target gives 4, 2, 32.
    static std::vector<uint8_t> Header(int32_t width, int32_t height)
    {
        std::vector<uint8_t> header(12);
        const int32_t values[3] = {width, height, width * height * 4};
        std::memcpy(header.data(), values, 12);
        return header;
    }
};

TEST_F(CDeviceCaptureTest, TheBackBufferRecordIsItsSizeCountAndPixels)
{
    MakeDevice(4, 2);
    device->Clear(D3DCLEAR_TARGET, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    C2Archive archive;
    archive.RewindForStore();
    // A null target stands for the back buffer.
    device->CaptureRenderTarget(archive, nullptr, 1.0f);
    const std::vector<uint8_t> record = Recorded(archive);
    // 12 header bytes and 4 x 2 x 4 = 32 pixel bytes.
    ASSERT_EQ(record.size(), 44u);
    std::vector<uint8_t> expected = Header(4, 2);
    // The red clear comes back in blue, green, red, alpha order, with the alpha of 0 it was
    // cleared to.
    for (int i = 0; i < 8; ++i)
        expected.insert(expected.end(), {0, 0, 255, 0});
    EXPECT_EQ(record, expected);
}

// A system copy whose rows are padded (pitch 32 for 20 bytes) still gives the pixels without padding.
TEST_F(CDeviceCaptureTest, PaddedRowsAreCopiedAtTheirPitch)
{
    const std::vector<uint8_t> pixels = Numbered(5 * 3 * 4);
    auto target = MakeTarget(5, 3, D3DFMT_A8R8G8B8, pixels);
    // Padding starts after the target is filled, so it affects the system copy the capture makes.
    // The probe surface shows that it took effect; without that check the test could pass on tight
    // rows.
    D3D()->GetRecordingBackend()->PadSystemMemoryRows(32);
    D3DRef<D3D9Surface> probe;
    ASSERT_EQ(D3D()->CreateOffscreenPlainSurface(5, 3, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, probe.Out()), D3D_OK);
    ASSERT_EQ(probe->Data()->rowPitch, 32u);

    C2Archive archive;
    archive.RewindForStore();
    device->CaptureRenderTarget(archive, target.get(), 1.0f);
    std::vector<uint8_t> expected = Header(5, 3);
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(Recorded(archive), expected);
}

TEST_F(CDeviceCaptureTest, FloatTargetsBecomeScaledGreyBytes)
{
    const float values[4] = {1.0f, 3.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    // With the scale 0.5, 1.0 becomes 0.5 x 255 = 127.5, cut to 127; 3.0 becomes 1.5 and is held
    // at 255; the negative value and the NaN both give 0.
    const uint8_t grey[4] = {127, 255, 0, 0};
    for (const D3DFORMAT format : {D3DFMT_R32F, D3DFMT_G32R32F})
    {
        // In the two-channel format the value sits in the first four bytes and the second channel
        // stays zero, so the grey has to come from red alone.
        const size_t stride = format == D3DFMT_R32F ? 4 : 8;
        std::vector<uint8_t> bytes(4 * stride, 0);
        for (int i = 0; i < 4; ++i)
            std::memcpy(bytes.data() + i * stride, &values[i], 4);
        auto target = MakeTarget(4, 1, format, bytes);
        C2Archive archive;
        archive.RewindForStore();
        device->CaptureRenderTarget(archive, target.get(), 0.5f);
        std::vector<uint8_t> expected = Header(4, 1);
        for (const uint8_t g : grey)
            expected.insert(expected.end(), {g, g, g, g});
        EXPECT_EQ(Recorded(archive), expected) << "format " << format;
    }
}

// A surface that cannot be read back after the header (no system copy can be made) still gives a whole record.
TEST_F(CDeviceCaptureTest, AFailedReadBackWritesZeroPixels)
{
    auto target = MakeTarget(3, 2, D3DFMT_A8R8G8B8, Numbered(24));
    // Refused only now, because MakeTarget itself needs a system surface of this format.
    D3D()->GetRecordingBackend()->RefuseFormat(D3DFMT_A8R8G8B8);
    C2Archive archive;
    archive.RewindForStore();
    device->CaptureRenderTarget(archive, target.get(), 1.0f);
    std::vector<uint8_t> expected = Header(3, 2);
    // The header still announces 3 x 2 x 4 = 24 bytes, so as many zeros must follow for a reader
    // of the archive to stay in step.
    expected.resize(expected.size() + 24, 0);
    EXPECT_EQ(Recorded(archive), expected);
}

TEST_F(CDeviceCaptureTest, TheFileFormatFollowsTheTextFromTheFirstPoint)
{
    TempFolder folder;
    // A point in the temporary folder's own path would come first and decide the format for every
    // case.
    ASSERT_EQ(folder.Root().string().find('.'), std::string::npos) << "the rule reads the first point of the path";
    folder.MakeFolder("d.v2");
    struct Case
    {
        const char16_t* name;
        const char* file;
        bool jpeg;
    };
    // The text after the first point must be exactly "jpg" in lower case to give a JPEG. For the
    // last case that text starts inside the folder name, so the file is a bitmap despite its
    // ending.
    const Case cases[] = {
        // Names differ beyond case: the file layer matches names without regard to it.
        {u"a.jpg", "a.jpg", true},
        {u"b.JPG", "b.JPG", false},
        {u"c.bmp", "c.bmp", false},
        {u"d.v2\\e.jpg", "d.v2/e.jpg", false},
    };
    device->Clear(D3DCLEAR_TARGET, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0);
    for (const Case& c : cases)
    {
        // A size of -1 by -1 is accepted here, unlike the -2 refused in the scaled test.
        EXPECT_EQ(device->SaveBackBuffer(folder.GamePath(c.name), -1, -1), D3D_OK) << c.file;
        const std::string bytes = folder.ReadFile(c.file);
        ASSERT_GE(bytes.size(), 2u) << c.file;
        // A JPEG file starts with the bytes FF D8, a bitmap with the letters BM.
        if (c.jpeg)
            EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xD8", 2)) << c.file;
        else
            EXPECT_EQ(bytes.substr(0, 2), "BM") << c.file;
    }
}

TEST_F(CDeviceCaptureTest, AScaledShotHasItsSizeAndOpaqueAlpha)
{
    MakeDevice(1920, 1080);
    // The fourth byte of this format carries no alpha, and the clear below asks for 0, so the 255
    // in the file must come from the save.
    ASSERT_EQ(device->GetBackBufferFormat(), D3DFMT_X8R8G8B8);
    device->Clear(D3DCLEAR_TARGET, 0.25f, 0.5f, 0.75f, 0.0f, 1.0f, 0);
    TempFolder folder;
    ASSERT_EQ(device->SaveBackBuffer(folder.GamePath(u"shot.bmp"), 640, 360), D3D_OK);
    const std::string bytes = folder.ReadFile("shot.bmp");
    DecodedImage image;
    ASSERT_TRUE(ReadBmpImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 360u);
    size_t transparent = 0;
    // Alpha is every fourth byte, starting at index 3.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        transparent += image.pixels[i] != 255;
    EXPECT_EQ(transparent, 0u);

    // Sizes outside 1-16,384 write nothing.
    for (const int32_t width : {0, -2, 16385})
    {
        EXPECT_EQ(device->SaveBackBuffer(folder.GamePath(u"refused.bmp"), width, 360), E_FAIL) << width;
        EXPECT_FALSE(folder.Exists("refused.bmp")) << width;
    }
}

TEST_F(CDeviceCaptureTest, TexturePixelsComeRowAfterRowWhateverThePitch)
{
    uint32_t out[6] = {};
    // A null texture, a null output and a zero width or height each fail by themselves; the other
    // arguments are valid in the three calls that follow.
    EXPECT_EQ(device->ReadTexturePixels(nullptr, 3, 2, out), E_FAIL);
    const std::vector<uint8_t> pixels = Numbered(3 * 2 * 4);
    auto texture = MakeTarget(3, 2, D3DFMT_A8R8G8B8, pixels, false);
    EXPECT_EQ(device->ReadTexturePixels(texture.get(), 3, 2, nullptr), E_FAIL);
    EXPECT_EQ(device->ReadTexturePixels(texture.get(), 0, 2, out), E_FAIL);
    EXPECT_EQ(device->ReadTexturePixels(texture.get(), 3, 0, out), E_FAIL);

    // A row holds 3 x 4 = 12 bytes, so a pitch of 16 leaves four bytes that must not reach the
    // output.
    D3D()->GetRecordingBackend()->PadSystemMemoryRows(16);
    ASSERT_EQ(device->ReadTexturePixels(texture.get(), 3, 2, out), D3D_OK);
    EXPECT_EQ(std::memcmp(out, pixels.data(), pixels.size()), 0);
}

TEST_F(CDeviceCaptureTest, LevelZeroIsLoadedIntoEveryLevel)
{
    std::vector<uint8_t> colour;
    // With one colour everywhere, scaling cannot change a pixel, so each level can be compared
    // with the same four bytes.
    for (int i = 0; i < 16; ++i)
        colour.insert(colour.end(), {10, 20, 30, 255});
    auto source = MakeTarget(4, 4, D3DFMT_A8R8G8B8, colour, false);
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 4;
    // The levels are 4, 2 and 1 pixels wide, the full chain for this size.
    desc.MipLevels = 3;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    CGFXTexture2D* made = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &made), D3D_OK);
    std::unique_ptr<CGFXTexture2D> destination(made);

    EXPECT_EQ(device->CopyTextureLevels(destination.get(), source.get(), D3DX_FILTER_POINT), D3D_OK);
    D3D9Texture* texture = destination->GetTexture();
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    for (uint32_t level = 0; level < 3; ++level)
    {
        const D3D9Subresource* sub = texture->GetSubresource(level);
        ASSERT_NE(sub, nullptr);
        for (size_t i = 0; i + 4 <= sub->bytes.size(); i += 4)
            ASSERT_EQ(std::memcmp(&sub->bytes[i], colour.data(), 4), 0) << "level " << level;
    }
    // Without surfaces on either side nothing is loaded.
    EXPECT_EQ(device->CopyTextureLevels(nullptr, source.get(), D3DX_FILTER_POINT), E_FAIL);
    EXPECT_EQ(device->CopyTextureLevels(destination.get(), nullptr, D3DX_FILTER_POINT), E_FAIL);
}
} // namespace
