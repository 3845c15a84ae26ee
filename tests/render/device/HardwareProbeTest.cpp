// The hardware probe's figures: the score of a measured GPU time and the
// video memory size from the surface totals and the physical memory.
#include "render/device/HardwareProbe.h"

#include "foundation/BaseDirectory.h"
#include "platform/Clock.h"
#include "platform/D3D9RecordingBackend.h"
#include "platform/DebugOutput.h"
#include "platform/SystemInfo.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr uint64_t kGiB = 1ull << 30;

TEST(HardwareProbe, ScoresFallWithTheSixthPowerOfTheTime)
{
    struct Case
    {
        uint32_t milliseconds;
        int32_t score;
    };
    // The scores fit 100 * (1 - t / 3000)^6 with the fraction dropped: 300 ms gives 0.9^6 = 0.531,
    // so 53, and 1000 ms gives (2/3)^6 = 0.0878, so 8 and not 9. The sixth power is even, so past
    // 3000 ms the bare formula would rise again (5000 ms would score 8); the last two cases hold
    // such times at 0.
    const Case cases[] = {{0, 100},   {100, 81}, {300, 53}, {500, 33},       {1000, 8},
                          {1500, 1},  {2000, 0}, {3000, 0}, {5000, 0},       {0xFFFFFFFFu, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetProbeScore(c.milliseconds), c.score) << c.milliseconds << " ms";
}

TEST(HardwareProbe, VideoMemoryIsTheSmallestTotalWithinAThirdOfThePhysicalMemory)
{
    struct Case
    {
        uint64_t totals[3];
        uint64_t physical;
        uint32_t mebibytes;
    };
    // A total of 0 counts as unknown and is skipped, so the first case yields 1 GiB. In the third,
    // 3 GiB / 3 = 1 GiB is below the totals and wins. A third of 12 GiB is 4 GiB, one more than 32
    // bits can hold, so the result stops at 0xFFFFFFFF bytes, which the shift by 20 turns into
    // 4095.
    const Case cases[] = {
        {{0, 2 * kGiB, 1 * kGiB}, 64 * kGiB, 1024},
        {{2 * kGiB, 2 * kGiB, 2 * kGiB}, 16 * kGiB, 2048},
        {{2 * kGiB, 2 * kGiB, 2 * kGiB}, 3 * kGiB, 1024},
        // Unknown (or all 0): only the physical bound, which cannot pass 4095 MiB.
        {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 12 * kGiB, 4095},
        {{0, 0, 0}, 12 * kGiB, 4095},
        {{0, 0, 0}, 6 * kGiB, 2048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineVideoMemorySize(c.totals, c.physical) >> 20, c.mebibytes)
            << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " / " << c.physical;
}

TEST(HardwareProbe, TheMachineReportsProcessorsAndMemory)
{
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_GT(platform::GetTotalPhysicalMemory(), 0u);
    // Expects the physical bound alone, as in the cases above whose totals are unknown.
    EXPECT_EQ(static_cast<uint64_t>(GetVideoMemorySize()),
              std::min<uint64_t>(0xFFFFFFFFu, platform::GetTotalPhysicalMemory() / 3));
}
} // namespace

// ---- the GPU measurement on the recording back-end ------------------------------

namespace
{
std::unique_ptr<platform::D3D9Device> MakeSilentDevice(const platform::D3DPRESENT_PARAMETERS& params)
{
    auto device = platform::D3D9Device::Create(params, platform::D3D9BackendKind::Recording);
    // A failed creation is passed on as null rather than dereferenced here.
    if (device)
        device->GetRecordingBackend()->SetQueriesNeverAnswer(true);
    return device;
}

// Global because the sink is a plain function that receives only the text. It appends, so a test
// clears the string before it listens.
std::string g_probeLog;
void KeepProbeLog(const char* text)
{
    g_probeLog += text;
}

std::unique_ptr<platform::D3D9Device> MakeAnsweringDevice(const platform::D3DPRESENT_PARAMETERS& params)
{
    return platform::D3D9Device::Create(params, platform::D3D9BackendKind::Recording);
}

// Gives each test a hidden-backend window to measure on. TearDown destroys only the window and
// leaves the video system and the window class in place, so a later SetUp meets both again; that
// is why the result of the registration is not asserted.
class ProbeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::WindowClass windowClass;
        windowClass.procedure = [](platform::Window* w, uint32_t m, platform::WPARAM wp, platform::LPARAM lp) {
            return platform::DefWindowProc(w, m, wp, lp);
        };
        windowClass.className = u"ProbeTestClass";
        platform::RegisterWindowClass(windowClass);
        window = platform::CreateWindow(u"ProbeTestClass", u"Probe", platform::WS_POPUP, 0, 0, 320, 200);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then there may be no window.
        if (window != nullptr)
            platform::DestroyWindow(window);
    }

    // The real time MeasureGPU took, and its answer.
    static std::pair<int64_t, uint32_t> Timed(CHardwareProbe& probe, platform::Window* window)
    {
        const int64_t start = platform::RealMilliseconds();
        const uint32_t t = probe.MeasureGPU(window);
        // The clock is read again only after MeasureGPU has returned, so the span covers the whole
        // call and not just the part the probe times itself.
        return {platform::RealMilliseconds() - start, t};
    }

    platform::Window* window = nullptr;
};

TEST_F(ProbeWindowTest, AGPUThatNeverAnswersScoresZeroAfterTheBoundedWait)
{
    ScopedShaderBase shaders;
    CHardwareProbe probe(&MakeSilentDevice);
    const auto [took, t] = Timed(probe, window);
    // The time limit doubles as the answer for "no result"; as a time it scores 0.
    EXPECT_EQ(t, CHardwareProbe::kTimeLimitMs);
    EXPECT_GE(took, 3000);
    // A hang guard: the wait's limit is three seconds.
    EXPECT_LT(took, 60000) << "the wait is bounded";

    // Starting values that ProbeHardware has to overwrite; 500 lies outside the scores of 0 to
    // 100, so a score left untouched would show.
    int32_t processors = 4, memory = 1024, score = 500;
    ProbeHardware(probe, window, processors, memory, score);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(processors, GetProcessorCount());
    EXPECT_EQ(memory, static_cast<int32_t>(GetVideoMemorySize() >> 20));
}

TEST_F(ProbeWindowTest, AnAnsweringGPUIsTimedAndWithoutTheWorkloadNothingIsMeasured)
{
    {
        ScopedShaderBase shaders;
        CHardwareProbe probe(&MakeAnsweringDevice);
        const auto [took, t] = Timed(probe, window);
        EXPECT_LT(t, CHardwareProbe::kTimeLimitMs) << "the recording device answers at once";
        // The probe's own time is a part of the whole call, so it cannot exceed it.
        EXPECT_LE(static_cast<int64_t>(t), took);
    }
    // No "Probe.QZSD" below the base directory: score 0 at once, no wait. On
    // a GPU that never answers, a wait would end in its "gave up" line.
    TempFolder empty;
    // Taken after the block above has closed, when ScopedShaderBase has put the earlier directory
    // back; inside the block it would name a temporary folder.
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = empty.GamePath(u"");
    CHardwareProbe probe(&MakeSilentDevice);
    g_probeLog.clear();
    const platform::DebugOutputSink previous = platform::SetDebugOutputSink(&KeepProbeLog);
    const uint32_t t = probe.MeasureGPU(window);
    platform::SetDebugOutputSink(previous);
    GetBaseDirectory() = saved;
    // A skipped measurement and a timed-out one give the same answer, so only the log lines below
    // tell them apart.
    EXPECT_EQ(t, CHardwareProbe::kTimeLimitMs);
    EXPECT_NE(g_probeLog.find("no measurement"), std::string::npos) << g_probeLog;
    EXPECT_EQ(g_probeLog.find("gave up"), std::string::npos) << g_probeLog;
    // No window: no device at all.
    EXPECT_EQ(probe.MeasureGPU(nullptr), CHardwareProbe::kTimeLimitMs);
}
} // namespace
