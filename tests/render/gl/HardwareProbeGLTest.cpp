// The first start's GPU measurement on a real OpenGL device (llvmpipe in CI):
// the workload runs, is timed within the probe's bounded wait, and scores.
#include "platform/Clock.h"
#include "platform/D3D9Device.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "render/device/HardwareProbe.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<platform::D3D9Device> MakeGLDevice(const platform::D3DPRESENT_PARAMETERS& params)
{
    std::string error;
    auto device = platform::D3D9Device::Create(params, platform::D3D9BackendKind::OpenGL, &error);
    EXPECT_TRUE(device) << "no OpenGL 4.5 core context: " << error;
    return device;
}

TEST(HardwareProbeGL, TheWorkloadIsTimedWithinTheBoundedWaitAndScores)
{
    ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
    platform::WindowClass windowClass;
    windowClass.procedure = [](platform::Window* w, uint32_t m, platform::WPARAM wp, platform::LPARAM lp) {
        return platform::DefWindowProc(w, m, wp, lp);
    };
    windowClass.className = u"ProbeGLTestClass";
    platform::RegisterWindowClass(windowClass);
    platform::Window* window = platform::CreateWindow(u"ProbeGLTestClass", u"Probe", platform::WS_POPUP, 0, 0, 640, 360);
    ASSERT_NE(window, nullptr);
    ScopedShaderBase shaders;
    CHardwareProbe probe(&MakeGLDevice);
    int32_t processors = 4, memory = 1024, score = 500;
    const int64_t start = platform::RealMilliseconds();
    ProbeHardware(probe, window, processors, memory, score);
    const int64_t took = platform::RealMilliseconds() - start;
    EXPECT_GT(score, 0) << "the workload ran within " << CHardwareProbe::kTimeLimitMs << " ms";
    EXPECT_LE(score, 100);
    EXPECT_LT(took, 30000) << "the wait is bounded (the release may still wait for the GPU)";
    EXPECT_GE(processors, 1);
    EXPECT_GT(memory, 0);
    platform::DestroyWindow(window);
}
} // namespace
