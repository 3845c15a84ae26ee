#pragma once
// The playable path on the real OpenGL device, at 1280 x 720 unless a test
// picks the quarter screen (EGL surfaceless on Mesa without a display): the
// driver's frames with the graphics core
// drawing each one, the game's own screenshot request, and no GL error over
// the whole run. The game steps as it does on a slow machine, at 20 frames a
// second: llvmpipe draws the frame at a few frames a second, and the path
// takes a third of the frames it would at 60.
#include "app/main/CGraphicsCoreThread.h"
#include "platform/D3D9Device.h"
#include "platform/DebugOutput.h"
#include "platform/VideoSystem.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "render/device/d3d/CDevice.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/gl/ScreenPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace playablepath
{
inline constexpr float kWindowedFrameMs = 50.0f;

// The program's debug output over a run, line by line, passed on to
// standard error as it comes.
struct SWindowedOutput
{
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::map<std::string, int32_t>& Lines()
    {
        static std::map<std::string, int32_t> lines;
        return lines;
    }
    static void Sink(const char* text)
    {
        std::fputs(text, stderr);
        std::lock_guard<std::mutex> guard(Lock());
        std::string line(text);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        ++Lines()[line];
    }
};

class WindowedFixture : public PlayablePathDriver
{
protected:
    void SetUp() override
    {
        SWindowedOutput::Lines().clear();
        m_previousSink = platform::SetDebugOutputSink(&SWindowedOutput::Sink);
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);
        maincoretest::GraphicsStart() = {m_screenWidth, m_screenHeight};
        m_frameMs = kWindowedFrameMs;
        PlayablePathDriver::SetUp();
    }
    void TearDown() override
    {
        // Any error the driver reported over the whole run fails the path.
        if (CDevice* device = Device(); device != nullptr && device->GetD3D() != nullptr)
        {
            EXPECT_EQ(device->GetD3D()->CountBackendErrors(), 0u) << "the device reported GL errors";
        }
        PlayablePathDriver::TearDown();
        platform::SetDebugOutputSink(m_previousSink);
        // The texture loader and the text tables name nothing missing, and no
        // line is written over and over.
        std::lock_guard<std::mutex> guard(SWindowedOutput::Lock());
        for (const auto& [line, count] : SWindowedOutput::Lines())
        {
            EXPECT_LE(count, 10) << line;
            if (line.rfind("Textures: ", 0) == 0 || line.rfind("Texts: no text for the key", 0) == 0)
                ADD_FAILURE() << line;
        }
    }

    static CDevice* Device()
    {
        CGraphicsCoreThread* graphics = CGraphicsCoreThread::GetRunningInstance();
        return graphics != nullptr ? graphics->GetDevice() : nullptr;
    }

    // The frames nearest the game time given.
    void FramesFor(float milliseconds)
    {
        for (long frame = std::lround(milliseconds / m_frameMs); frame > 0; --frame)
            Frame();
    }

    // A screen of half each side of the photographed one, for runs whose
    // measures do not depend on the size: llvmpipe's shading of the screen
    // is most of a windowed frame's time. The item grids take clicks there
    // too. Called before the program starts; the interface lays itself out
    // for the screen.
    void PlayAtAQuarterScreen()
    {
        m_screenWidth = kPathWidth / 2;
        m_screenHeight = kPathHeight / 2;
    }

    // What a player picks in the options' advanced view on a weak machine: no
    // reflections, no edge smoothing, low shadows, no soft coronas (as the low
    // presets have it). The render core takes the saved settings at once;
    // they stay for a program started again. The corona is the sample map's
    // dearest post pass on a software rasteriser (two full-screen blurs and
    // their blend); the runs at the default detail still draw it.
    static void PickLowDetail()
    {
        C2Options* options = C2Options::GetInstance();
        options->SetReflections(false);
        options->SetAntiAliasing(false);
        options->SetShadowDetail(1);
        options->SetNoSoftCoronas(true);
    }

    // The game's own screenshot request, executed by the graphics core. With
    // GAME_TEST_WINDOWED_SHOTS naming a folder, every shot is kept there.
    void Screenshot(const char* name, platform::DecodedImage& image)
    {
        const std::string path = (m_output.Root() / (std::string(name) + ".bmp")).string();
        CGraphicsCoreThread::PostCommand(
            new CCTID_RC_ScreenShot(0, maincoretest::GamePath(path), m_screenWidth, m_screenHeight));
        maincoretest::RunGraphicsTick();
        std::string error;
        ASSERT_TRUE(screenpixels::ReadPicture(path, image, error)) << error;
        if (const char* keep = std::getenv("GAME_TEST_WINDOWED_SHOTS"))
        {
            std::error_code copyError;
            std::filesystem::copy_file(path, std::filesystem::path(keep) / (std::string(name) + ".bmp"),
                                       std::filesystem::copy_options::overwrite_existing, copyError);
            EXPECT_FALSE(copyError) << "kept in " << keep << ": " << copyError.message();
        }
        ASSERT_EQ(image.width, static_cast<uint32_t>(m_screenWidth)) << name;
        ASSERT_EQ(image.height, static_cast<uint32_t>(m_screenHeight)) << name;
    }

    TempFolder m_output;
    platform::DebugOutputSink m_previousSink = nullptr;
};
} // namespace playablepath
