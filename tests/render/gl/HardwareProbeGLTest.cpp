// The first start's GPU measurement on a real OpenGL device (llvmpipe in CI):
// the device is made, the workload compiles and runs, and the probe answers
// within its bounded wait. A software renderer needs several seconds for the
// workload, so it may well score 0; a GPU scores above.
#include "platform/Clock.h"
#include "platform/D3D9Device.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "render/device/HardwareProbe.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
int32_t g_devices = 0;

std::unique_ptr<platform::D3D9Device> MakeGLDevice(const platform::D3DPRESENT_PARAMETERS& params)
{
    ++g_devices;
    std::string error;
    auto device = platform::D3D9Device::Create(params, platform::D3D9BackendKind::OpenGL, &error);
    EXPECT_TRUE(device) << "no OpenGL 4.5 core context: " << error;
    return device;
}

TEST(HardwareProbeGL, TheWorkloadRunsOnARealDeviceAndIsTimedWithinTheBoundedWait)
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
    g_devices = 0;
    const int64_t start = platform::RealMilliseconds();
    const uint32_t t = probe.MeasureGPU(window);
    const int64_t took = platform::RealMilliseconds() - start;
    EXPECT_EQ(g_devices, 1);
    EXPECT_GT(t, 0u) << "40 passes over 2048 x 2048 take time";
    EXPECT_LE(t, CHardwareProbe::kTimeLimitMs);
    EXPECT_LT(took, 120000) << "the wait is bounded (the release still waits for the GPU to finish)";
    std::printf("probe: %u ms (score %d) in %lld ms\n", t, GetProbeScore(t), static_cast<long long>(took));
    platform::DestroyWindow(window);
}
} // namespace
