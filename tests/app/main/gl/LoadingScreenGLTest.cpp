// The loading screen drawn by the project's shaders on the OpenGL back-end:
// the background stretched over the target and the progress bar cut at the
// progress.
#include "app/main/C2LoadingScreen.h"
#include "app/core/CThreadScheduler.h"
#include "platform/Clock.h"
#include "platform/VideoSystem.h"
#include "render/device/d3d/CDevice.h"
#include "tests/app/main/GraphicsTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// The 128 bytes before a DDS file's pixels: the 4-byte mark and a 124-byte header. Fields not set
// here stay 0.
std::string DdsHeader(uint32_t width, uint32_t height, bool dxt1)
{
    std::string bytes(128, '\0');
    // Writes a number lowest byte first, as the format wants on any machine: 0x1007 becomes 07 10
    // 00 00.
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    std::memcpy(bytes.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, height);
    put(16, width);
    put(28, 1);
    put(76, 32);
    // Compressed data is named by its four-character code; plain data gives 32 bits a pixel and a
    // mask for each channel instead.
    if (dxt1)
    {
        put(80, 0x4);
        std::memcpy(&bytes[84], "DXT1", 4);
    }
    else
    {
        put(80, 0x41);
        put(88, 32);
        put(92, 0xff0000);
        put(96, 0xff00);
        put(100, 0xff);
        put(104, 0xff000000u);
    }
    return bytes;
}

// Every texel the ARGB colour.
std::string UniformArgbDds(uint32_t width, uint32_t height, uint32_t argb)
{
    std::string bytes = DdsHeader(width, height, false);
    // Lowest byte first again, matching the header's masks: 0xFF20C040 is stored as 40 C0 20 FF,
    // which is blue, green, red, alpha.
    for (uint32_t i = 0; i < width * height; ++i)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>(argb >> (8 * b)));
    return bytes;
}

// Every block both end colours the 5:6:5 value, every index 0.
std::string UniformDxt1Dds(uint32_t width, uint32_t height, uint16_t rgb565)
{
    std::string bytes = DdsHeader(width, height, true);
    // Blocks cover 4 x 4 texels and a partial one counts as whole, hence the + 3: 1920 x 1080
    // gives 480 * 270 = 129600 blocks of 8 bytes.
    const uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    for (uint32_t i = 0; i < blocks; ++i)
    {
        for (int k = 0; k < 2; ++k)
        {
            bytes.push_back(static_cast<char>(rgb565 & 0xFF));
            bytes.push_back(static_cast<char>(rgb565 >> 8));
        }
        bytes.append(4, '\0');
    }
    return bytes;
}

// The video system, clock source, back-end choice, loading screen and item counters are shared by
// the whole process, so TearDown puts each back for the next test.
class LoadingScreenGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::SetClockSource(&clock);
        C2LoadingScreen::ResetFrameClock();
        // Must come before the test creates its device, which is built on the chosen back-end.
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);
    }
    void TearDown() override
    {
        // The screen goes first, while the device its resources were loaded with still exists.
        C2LoadingScreen::DestroyInstance();
        // The device is null when the test stopped before making it, and its D3D is null when no
        // context could be had.
        if (device && device->GetD3D())
        {
            EXPECT_EQ(device->GetD3D()->CountBackendErrors(), 0u);
        }
        device.reset();
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::Recording);
        platform::SetClockSource(nullptr);
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
        g_nLoadingItemsTotal = 0;
        g_nLoadingItemsDone = 0;
    }

    // A member, so it outlives its use as the clock source: TearDown takes it out before the
    // fixture is destroyed.
    platform::SteppedClock clock{10000000};
    std::unique_ptr<CDevice> device;
};
} // namespace

TEST_F(LoadingScreenGLTest, TheBarShowsItsColourUpToTheProgressOverTheBackground)
{
    // Background B = 5:6:5 (10, 40, 20), which expands to (82, 162, 165); bar P = (32, 192, 64).
    const uint16_t b565 = static_cast<uint16_t>(10 << 11 | 40 << 5 | 20);
    // The folder is gone before TearDown runs, so everything read from it has to be loaded within
    // the test body.
    TempFolder folder;
    CopyProjectShaders(folder);
    folder.WriteFile("UI/LoadingScreens/ENG/initial.dds", UniformDxt1Dds(1920, 1080, b565));
    folder.WriteFile("UI/LoadingScreens/progressbar.dds", UniformArgbDds(930, 20, 0xFF20C040u));
    folder.WriteFile("UI/LoadingScreens/progressbaralpha.dds", UniformArgbDds(930, 20, 0xFFFFFFFFu));
    ScopedBaseDirectory base(folder);
    // The window is a made-up non-null handle that must not be dereferenced. The target is a tenth
    // of the background each way, so the picture keeps its shape.
    device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(192, 108),
                                       true, false);
    ASSERT_NE(device->GetD3D(), nullptr) << "no OpenGL 4.5 core context";
    // Without this the checks could run on a back-end other than the one under test.
    ASSERT_EQ(device->GetD3D()->GetBackendKind(), platform::D3D9BackendKind::OpenGL);

    C2LoadingScreen* screen = C2LoadingScreen::GetInstance();
    screen->SetMap(0, A2Array<C2String>(), u"", u"", u"");
    screen->LoadResources();
    ASSERT_TRUE(screen->HasResources());
    // Work 1, one item announced and none done, nothing in flight: progress 0.5.
    screen->SetActive(1);
    g_nLoadingItemsTotal = 1;
    g_nLoadingItemsDone = 0;
    clock.AdvanceMilliseconds(100);
    screen->Render();
    ASSERT_FLOAT_EQ(screen->GetLastProgress(), 0.5f);

    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), pixels, width, height));
    ASSERT_EQ(width, 192u);
    ASSERT_EQ(height, 108u);
    auto expectNear = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        // Rows follow one another at 4 bytes a pixel: (60, 92) starts at (92 * 192 + 60) * 4 =
        // 70896.
        const uint8_t* p = &pixels[(y * width + x) * 4]; // B, G, R, A
        // The margin of 2 allows for rounding: red 10 of 31 is 82.26 of 255. The cast to int
        // prints a number, not a character.
        EXPECT_LE(std::abs(p[2] - r), 2) << x << "," << y << " red " << int(p[2]);
        EXPECT_LE(std::abs(p[1] - g), 2) << x << "," << y << " green " << int(p[1]);
        EXPECT_LE(std::abs(p[0] - b), 2) << x << "," << y << " blue " << int(p[0]);
    };
    // This point and the next share a row, so the bar's cut at half progress must fall between x
    // 60 and x 130.
    expectNear(60, 92, 32, 192, 64);
    expectNear(130, 92, 82, 162, 165);
    // Far from the bar, near the corner: the background reaches there too.
    expectNear(10, 10, 82, 162, 165);
}
