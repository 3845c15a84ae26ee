/*
 * Plays short encoded clips through the video player and its decoder and checks frame counts,
 * timing, skipping, drawing and recovery from a device reset. A stepped clock replaces the real
 * one: its sleep only moves a counter forward, so modal playback runs through without waiting and
 * its duration can be compared exactly. Non-modal tests push time in through Update or Advance
 * instead. Decoded pictures are recognised by the mean of a plane, since the clip's brightness
 * rises from frame to frame. The last fixture runs on the render core, because it applies graphics
 * options before drawing.
 */
#include "render/device/media/CWMVPlayer.h"

#include "platform/D3D9RecordingBackend.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "render/device/RenderCoreSettings.h"
#include "render/device/media/CWMVDecoder.h"
#include "render/device/resources/CGFXResource.h"
#include "foundation/BaseDirectory.h"
#include "tests/foundation/TempFolder.h"
#include "tests/platform/VideoTestEncoder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace
{
// Encodes the clip on the first call and hands out the same bytes afterwards. The tests rely on
// its content: 30 frames of 64 x 48 at 25 a second, with a luma that grows by about 8 a frame, so
// frame 2 reads 16 and frame 25 reads 200.
const std::vector<uint8_t>& WMVTestClip()
{
    static const std::vector<uint8_t> clip = testvideo::EncodeClip();
    return clip;
}

// The mean byte of a plane texture's level 0.
double WMVPlaneMean(CGFXTexture2D* texture)
{
    // A real mean lies between 0 and 255, so -1 marks a texture that is missing or cannot be
    // locked.
    if (texture == nullptr || texture->GetTexture() == nullptr)
        return -1.0;
    D3DLOCKED_RECT locked;
    if (texture->GetTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return -1.0;
    const uint32_t w = texture->GetDesc().Width;
    const uint32_t h = texture->GetDesc().Height;
    double sum = 0;
    // Rows start Pitch bytes apart, which can be more than the width; indexing by the pitch keeps
    // row padding out of the sum.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            sum += static_cast<const uint8_t*>(locked.pBits)[static_cast<size_t>(y) * locked.Pitch + x];
    texture->GetTexture()->UnlockRect(0);
    return sum / (static_cast<double>(w) * h);
}

// A stepped clock whose sleep advances it; a hook may press keys during a sleep.
struct WMVSteppedClock
{
    static uint32_t& Now()
    {
        static uint32_t now = 1000;
        return now;
    }
    static int& Sleeps()
    {
        static int sleeps = 0;
        return sleeps;
    }
    static int& PressReturnAtSleep()
    {
        static int at = -1;
        return at;
    }
    static uint32_t Tick() { return Now(); }
    static void Sleep(uint32_t ms)
    {
        // The count is compared before it is raised, so it works as an index from 0: a value of 4
        // acts in the fifth sleep, and -1 matches none. The key goes down and up within the one
        // sleep, so the player has to notice a press that is already over when it next looks.
        if (Sleeps() == PressReturnAtSleep())
        {
            SetKeyDown(VK_RETURN, true);
            SetKeyDown(VK_RETURN, false);
        }
        ++Sleeps();
        Now() += ms;
    }
};

// Gives each test the stepped clock at 1000 ms and a clear key state. The clock's counters are
// static and would otherwise carry over from the test before, which would spoil the checks that
// subtract 1000.
class WMVPlayerTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_FALSE(WMVTestClip().empty()) << "the test clip could not be encoded";
        ResetKeyState();
        WMVSteppedClock::Now() = 1000;
        WMVSteppedClock::Sleeps() = 0;
        WMVSteppedClock::PressReturnAtSleep() = -1;
        SWMVPlayerClock clock;
        clock.getTickCount = &WMVSteppedClock::Tick;
        clock.sleep = &WMVSteppedClock::Sleep;
        CWMVPlayer::SetClock(&clock);
    }
    void TearDown() override
    {
        CWMVPlayer::SetClock(nullptr);
        ResetKeyState();
        DeviceTest::TearDown();
    }
    // Opens the clip and counts the stop events.
    void OpenClip(CWMVPlayer& player, bool loop)
    {
        // The target is set before the open because the quad is there once the clip is open and
        // depends on it. An empty rectangle stands for the whole back buffer.
        player.SetTargetRect(C2Rect(), false);
        ASSERT_TRUE(player.OpenMemory(WMVTestClip().data(), WMVTestClip().size(), loop));
        // The callback captures the fixture, which outlives the players created inside the test
        // bodies.
        player.SetEventCallback(EWMVPE_STOPPED, [this](CWMVPlayer*, EWMVPlayerEvents event) {
            EXPECT_EQ(event, EWMVPE_STOPPED);
            ++stops;
        });
    }
    int stops = 0;
};

TEST_F(WMVPlayerTest, TheClipOpensWithItsSizeRateAndThreePlanes)
{
    CWMVPlayer player;
    OpenClip(player, false);
    CWMVDecoder& decoder = player.GetDecoder();
    EXPECT_EQ(decoder.GetWidth(), 64u);
    EXPECT_EQ(decoder.GetHeight(), 48u);
    EXPECT_FLOAT_EQ(decoder.GetFrameRate(), 25.0f);
    struct Case
    {
        CGFXTexture2D* texture;
        uint32_t width, height;
    };
    // The chroma planes have half the luma size in both directions: 64 x 48 gives 32 x 24.
    for (const Case& c : {Case{decoder.GetLumaTexture(), 64, 48}, Case{decoder.GetVTexture(), 32, 24},
                          Case{decoder.GetUTexture(), 32, 24}})
    {
        ASSERT_NE(c.texture, nullptr);
        EXPECT_EQ(c.texture->GetDesc().Width, c.width);
        EXPECT_EQ(c.texture->GetDesc().Height, c.height);
        EXPECT_EQ(c.texture->GetFormat(), D3DFMT_A8);
        EXPECT_EQ(c.texture->GetPool(), D3DPOOL_DEFAULT);
    }
    EXPECT_TRUE(CGFXDeviceObject::IsRegistered(&decoder));
    // Closing takes the decoder off the device object list and puts its defaults back, 1 x 1 at 30
    // frames a second, so the getters stay usable without a clip.
    decoder.Close();
    EXPECT_FALSE(CGFXDeviceObject::IsRegistered(&decoder));
    EXPECT_EQ(decoder.GetWidth(), 1u);
    EXPECT_EQ(decoder.GetHeight(), 1u);
    EXPECT_FLOAT_EQ(decoder.GetFrameRate(), 30.0f);
    EXPECT_EQ(decoder.GetLumaTexture(), nullptr);
}

TEST_F(WMVPlayerTest, FilesThatDoNotOpenLeaveAnUnopenedPlayerThatDoesNothing)
{
    testvideo::ClipOptions audioOnly;
    audioOnly.withVideo = false;
    audioOnly.withAudio = true;
    const std::vector<uint8_t> audio = testvideo::EncodeClip(audioOnly);
    ASSERT_FALSE(audio.empty());
    const std::vector<uint8_t> truncated(WMVTestClip().begin(), WMVTestClip().begin() + 1000);
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes; // null: open the path
        const char16_t* path;
    };
    const Case cases[] = {
        {"first 1,000 bytes", &truncated, nullptr},
        {"audio only", &audio, nullptr},
        {"a path out of the game's folders", nullptr, u"..\\x.wmv"},
        {"a missing file", nullptr, u"Videos\\missing.wmv"},
    };
    for (const Case& c : cases)
    {
        CWMVPlayer player;
        player.SetTargetRect(C2Rect(), false);
        const bool opened = c.bytes ? player.OpenMemory(c.bytes->data(), c.bytes->size(), false)
                                    : player.Open(C2String(c.path), false);
        EXPECT_FALSE(opened) << c.name;
        EXPECT_FALSE(player.IsOpened()) << c.name;
        const uint64_t draws = Count(D3DCall::DrawPrimitive);
        // This asks for modal playback, which normally loops until the clip ends. With nothing
        // opened it has to return at once, and the sleep count below shows that no loop ran.
        player.Play(false, true, false, 0, 0.0f);
        EXPECT_FALSE(player.Advance(40)) << c.name;
        player.Draw();
        EXPECT_EQ(Count(D3DCall::DrawPrimitive), draws) << c.name;
        EXPECT_EQ(player.GetFramesDecoded(), 0u) << c.name;
        EXPECT_EQ(WMVSteppedClock::Sleeps(), 0) << "no modal loop for " << c.name;
    }
}

TEST_F(WMVPlayerTest, NamesBelowTheBaseDirectoryAreCheckedAfterIt)
{
    // The intro videos' sender puts the base directory (a host path) in front
    // of the name from its table.
    TempFolder folder;
    folder.WriteFile("Videos/ENG/clip.wmv", std::string(WMVTestClip().begin(), WMVTestClip().end()));
    const C2String saved = GetBaseDirectory();
    // GetBaseDirectory hands out a reference, so this changes the directory for the whole process.
    // The saved value goes back at the end for the tests that follow.
    GetBaseDirectory() = folder.GamePath(u"");
    const C2String base = GetBaseDirectory();
    struct Case
    {
        C2String name;
        bool opens;
    };
    // The part after the base directory is matched without regard to case. A ".." in it is refused
    // even when, as here, it leads back to the same folder and the file exists.
    Case cases[] = {
        {base + u"Videos\\ENG\\clip.wmv", true},
        {base + u"videos\\eng\\CLIP.WMV", true},
        {base + u"Videos\\ENG\\..\\ENG\\clip.wmv", false},
        {base + u"Videos\\ENG\\missing.wmv", false},
        // A host path that is not below the base directory.
        {C2String(u"/tmp\\clip.wmv"), false},
    };
    for (Case& c : cases)
    {
        CWMVPlayer player;
        player.SetTargetRect(C2Rect(), false);
        EXPECT_EQ(player.Open(c.name, false), c.opens) << c.name.GetNarrow();
        EXPECT_EQ(player.IsOpened(), c.opens) << c.name.GetNarrow();
    }
    GetBaseDirectory() = saved;
}

TEST_F(WMVPlayerTest, ANonModalPlayerDecodesEveryFrameDue)
{
    CWMVPlayer player;
    OpenClip(player, false);
    player.Play(true, false, false, 0, 0.0f);
    // A frame is due every 40 ms, so 100 ms covers those at 0, 40 and 80. After 1000 ms in total
    // the frame due at exactly 1000 counts as well: 1000 / 40 + 1 = 26.
    player.Update(100.0f);
    EXPECT_EQ(player.GetFramesDecoded(), 3u) << "frames 0, 1 and 2";
    EXPECT_NEAR(WMVPlaneMean(player.GetDecoder().GetLumaTexture()), 16.0, 3.0);
    EXPECT_NEAR(WMVPlaneMean(player.GetDecoder().GetUTexture()), 128.0, 3.0);
    for (int i = 0; i < 9; ++i)
        player.Update(100.0f);
    EXPECT_EQ(player.GetFramesDecoded(), 26u) << "frames 0 to 25 in 1000 ms";
    EXPECT_NEAR(WMVPlaneMean(player.GetDecoder().GetLumaTexture()), 200.0, 3.0);
    EXPECT_TRUE(player.IsActive());
    EXPECT_EQ(stops, 0);
}

TEST_F(WMVPlayerTest, TheEndFinishesOrLoops)
{
    {
        CWMVPlayer player;
        OpenClip(player, false);
        player.Play(true, false, false, 0, 0.0f);
        // The 30 frames last 30 x 40 = 1200 ms, so one update of 1300 ms runs past the end.
        player.Update(1300.0f);
        EXPECT_TRUE(player.IsFinished());
        EXPECT_FALSE(player.IsActive());
        EXPECT_EQ(stops, 1);
        player.Update(100.0f);
        EXPECT_EQ(stops, 1) << "a finished player stops once";
    }
    stops = 0;
    CWMVPlayer looping;
    OpenClip(looping, true);
    looping.Play(true, false, false, 0, 0.0f);
    looping.Update(1300.0f);
    EXPECT_FALSE(looping.IsFinished());
    EXPECT_TRUE(looping.IsActive());
    // The time beyond the end is not carried into the next round: the frame count and the elapsed
    // time start over, and frame 0 is decoded within the same update.
    EXPECT_EQ(looping.GetFramesDecoded(), 1u);
    EXPECT_EQ(looping.GetElapsed(), 0u);
    EXPECT_NEAR(WMVPlaneMean(looping.GetDecoder().GetLumaTexture()), 0.0, 3.0) << "rewound to frame 0";
    EXPECT_EQ(stops, 0);
}

TEST_F(WMVPlayerTest, ASkipRequestEndsOnlyASkippablePlayer)
{
    struct Case
    {
        bool skippable;
        bool finishes;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        CWMVPlayer player;
        // Opened as looping, so reaching the end of the clip cannot finish the player and a finish
        // must come from the skip request.
        OpenClip(player, true);
        player.Play(true, c.skippable, false, 0, 0.0f);
        player.Update(40.0f);
        player.RequestSkip();
        player.Update(40.0f);
        EXPECT_EQ(player.IsFinished(), c.finishes) << c.skippable;
        EXPECT_EQ(player.IsActive(), !c.finishes) << c.skippable;
        if (!c.finishes)
        {
            // 2000 ms is longer than the 1200 ms clip, so the refused request is shown to have no
            // effect at the loop point either.
            player.Update(2000.0f);
            EXPECT_TRUE(player.IsActive()) << "keeps looping";
        }
    }
}

TEST_F(WMVPlayerTest, SkipModalVideosSkipsOnlyActiveModalPlayersThatAllowIt)
{
    EXPECT_FALSE(CWMVPlayer::SkipModalVideos());
    // An unopened player that was told to play is active and modal, without a loop to run.
    CWMVPlayer player;
    player.Play(false, true, false, 0, 0.0f);
    ASSERT_TRUE(player.IsActive());
    ASSERT_TRUE(player.IsModal());
    // A player that does not allow it is passed over completely: the call reports false and leaves
    // no request behind that could act later.
    player.SetSkipOnRequest(false);
    EXPECT_FALSE(CWMVPlayer::SkipModalVideos());
    EXPECT_FALSE(player.IsSkipRequested());
    player.SetSkipOnRequest(true);
    EXPECT_TRUE(CWMVPlayer::SkipModalVideos());
    EXPECT_TRUE(player.IsSkipRequested());
}

TEST_F(WMVPlayerTest, ThePlayerListFollowsConstructionAndDestruction)
{
    const int32_t before = CWMVPlayer::GetPlayerCount();
    {
        CWMVPlayer a;
        auto b = std::make_unique<CWMVPlayer>();
        EXPECT_EQ(CWMVPlayer::GetPlayerCount(), before + 2);
    }
    EXPECT_EQ(CWMVPlayer::GetPlayerCount(), before);
}

TEST_F(WMVPlayerTest, AModalPlayerIgnoresAnEarlierPressAndPlaysToItsEnd)
{
    CWMVPlayer player;
    OpenClip(player, false);
    SetKeyDown(VK_ESCAPE, true);
    SetKeyDown(VK_ESCAPE, false);
    // Starts as the opposite of the expected result, so the check passes only if Play writes the
    // flag.
    bool skipped = true;
    const uint64_t presents = Count(D3DCall::Present);
    player.Play(false, true, false, 0, 0.0f, &skipped);
    EXPECT_FALSE(skipped);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(player.GetFramesDecoded(), 31u) << "30 frames and the read that found the end";
    // The read that finds the end is matched by a present as well, hence 31 and not 30.
    EXPECT_EQ(Count(D3DCall::Present) - presents, 31u);
    EXPECT_EQ(stops, 1);
    // Paced at 40 ms a frame on the stepped clock.
    EXPECT_EQ(WMVSteppedClock::Now() - 1000, 30u * 40u);
}

TEST_F(WMVPlayerTest, ReturnDuringAModalFrameEndsItThere)
{
    CWMVPlayer player;
    OpenClip(player, false);
    // Frame 0 is due at once; the sleep before frame k is the k-th (index k - 1).
    WMVSteppedClock::PressReturnAtSleep() = 4;
    bool skipped = false;
    player.Play(false, true, false, 0, 0.0f, &skipped);
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(player.IsFinished());
    // The sleep with index 4 comes just before frame 5. That frame is still decoded before the
    // press ends playback, which makes 6 frames and not 5.
    EXPECT_EQ(player.GetFramesDecoded(), 6u) << "frames 0 to 5";
    EXPECT_EQ(stops, 1);
}

TEST_F(WMVPlayerTest, AModalPlayerWaitsWhileTheApplicationIsInactiveWithoutCountingIt)
{
    CWMVPlayer player;
    OpenClip(player, false);
    struct Inactive
    {
        static void Sleep(uint32_t ms)
        {
            // Inactive for the first three sleeps of 100 ms, then active again.
            if (ms == 100 && WMVSteppedClock::Sleeps() == 2)
                SetApplicationInactive(false);
            WMVSteppedClock::Sleep(ms);
        }
    };
    SWMVPlayerClock clock;
    clock.getTickCount = &WMVSteppedClock::Tick;
    clock.sleep = &Inactive::Sleep;
    CWMVPlayer::SetClock(&clock);
    SetApplicationInactive(true);
    player.Play(false, false, false, 0, 0.0f);
    // Repeated in case the third idle sleep never came, so that the flag cannot stay on for later
    // tests.
    SetApplicationInactive(false);
    EXPECT_TRUE(player.IsFinished());
    // Sleeps of 100 ms are idle waits and those of 40 ms pace the frames. The three idle waits
    // move the clock by 300 ms but use up nothing of the clip, which still takes its full 1200 ms.
    EXPECT_EQ(WMVSteppedClock::Now() - 1000, 300u + 30u * 40u);
}

TEST_F(WMVPlayerTest, TargetRectanglesAndTheFittedQuad)
{
    MakeDevice(800, 600);
    CWMVPlayer player;
    // Left equals right, so the rectangle is empty and the whole back buffer takes its place.
    player.SetTargetRect(C2Rect(5, 5, 5, 90), false);
    EXPECT_EQ(player.GetTargetRect(), C2Rect(0, 0, 800, 600));
    MakeDevice(1280, 720);
    // With false the rectangle is in 1920 x 1080 coordinates and is scaled to the back buffer: 960
    // x 1280 / 1920 = 640 and 540 x 720 / 1080 = 360. With true, as below, it is taken in pixels
    // unchanged.
    player.SetTargetRect(C2Rect(960, 540, 1920, 1080), false);
    EXPECT_EQ(player.GetTargetRect(), C2Rect(640, 360, 1280, 720));
    player.SetTargetRect(C2Rect(10, 20, 30, 40), true);
    EXPECT_EQ(player.GetTargetRect(), C2Rect(10, 20, 30, 40));

    // A 16:9 video (64 x 36 stands for 1280 x 720: only the ratio counts).
    testvideo::ClipOptions wide;
    wide.width = 64;
    wide.height = 36;
    wide.frames = 2;
    const std::vector<uint8_t> clip = testvideo::EncodeClip(wide);
    ASSERT_FALSE(clip.empty());
    struct Case
    {
        int32_t screenW, screenH;
        float left, top, right, bottom; // pixels
    };
    // On 1600 x 1200 the picture keeps the full width and gets 1600 x 9 / 16 = 900 lines. The
    // remaining 300 are split into bars of 150, so it spans 150 to 1050, stored in the quad as
    // 0.125 and 0.875 of the height.
    for (const Case& c : {Case{1920, 1080, 0, 0, 1920, 1080}, Case{1600, 1200, 0, 150, 1600, 1050}})
    {
        MakeDevice(c.screenW, c.screenH);
        CWMVPlayer fitted;
        fitted.SetTargetRect(C2Rect(), false);
        ASSERT_TRUE(fitted.OpenMemory(clip.data(), clip.size(), false));
        ASSERT_NE(fitted.GetQuad(), nullptr);
        const std::vector<uint8_t>& bytes = fitted.GetQuad()->GetBuffer()->Bytes();
        // Four vertices of four floats each, x, y, u and v: 4 x 4 x 4 = 64 bytes.
        ASSERT_EQ(bytes.size(), 64u);
        float v[16];
        std::memcpy(v, bytes.data(), sizeof v);
        const float w = static_cast<float>(c.screenW);
        const float h = static_cast<float>(c.screenH);
        // top-left, bottom-left, top-right, bottom-right with their texture corners
        const float expected[16] = {c.left / w, c.top / h, 0, 0, c.left / w, c.bottom / h, 0, 1,
                                    c.right / w, c.top / h, 1, 0, c.right / w, c.bottom / h, 1, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(v[i], expected[i]) << c.screenW << " x " << c.screenH << " float " << i;
        // A second open keeps the first quad.
        CGFXVertexBuffer* quad = fitted.GetQuad();
        ASSERT_TRUE(fitted.OpenMemory(clip.data(), clip.size(), false));
        EXPECT_EQ(fitted.GetQuad(), quad);
    }
}

TEST_F(WMVPlayerTest, TheFadeInRisesAlongAHalfCosine)
{
    CWMVPlayer player;
    OpenClip(player, true);
    player.Play(true, false, false, 0, 1000.0f);
    struct Case
    {
        uint32_t step;
        float alpha;
    };
    // The steps add up to 0, 500, 1000 and 1500 ms of a 1000 ms fade. (1 - cos(pi t / 1000)) / 2
    // gives 0, 0.5 and 1, and after that the alpha stays at 1. The last step also passes the
    // clip's end at 1200 ms, so the fade must not start again when the video loops.
    for (const Case& c : {Case{0, 0.0f}, Case{500, 0.5f}, Case{500, 1.0f}, Case{500, 1.0f}})
    {
        player.Advance(c.step);
        EXPECT_NEAR(player.GetDrawAlpha(), c.alpha, 1e-6f) << player.GetTotalElapsed();
    }
}

TEST_F(WMVPlayerTest, DrawBindsThePlanesAndDrawsOneStrip)
{
    CWMVPlayer player;
    OpenClip(player, false);
    player.Play(true, false, false, 0, 0.0f);
    // One millisecond is enough, as frame 0 is due at time 0.
    player.Update(1.0f);
    const uint64_t draws = Count(D3DCall::DrawPrimitive);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    player.DrawIfNonModal();
    device->EndScene();
    EXPECT_EQ(Count(D3DCall::DrawPrimitive), draws + 1);
    EXPECT_EQ(device->GetPrimitiveType(), D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(device->GetStream0VertexCount(), 4);
    EXPECT_EQ(D3D()->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u) << "blending is off again after the draw";
    EXPECT_FALSE(device->IsAlphaTestOn());
    struct Case
    {
        const char* name;
        CGFXTexture2D* texture;
    };
    CWMVDecoder& decoder = player.GetDecoder();
    // U belongs in slot 1 and V in slot 2. Swapping them would still draw, but with wrong colours.
    for (const Case& c : {Case{"g_tSlot0", decoder.GetLumaTexture()}, Case{"g_tSlot1", decoder.GetUTexture()},
                          Case{"g_tSlot2", decoder.GetVTexture()}})
    {
        CDevice::CShaderParam* param = device->GetShaderParam(c.name);
        ASSERT_NE(param, nullptr) << c.name;
        EXPECT_EQ(param->m_texture.Get(), c.texture->GetTexture()) << c.name;
    }
}

TEST_F(WMVPlayerTest, AShortSampleLeavesTheTexturesAsTheyWere)
{
    CWMVPlayer player;
    OpenClip(player, false);
    CWMVDecoder& decoder = player.GetDecoder();
    // A picture is the luma plane followed by two quarter-size chroma planes: 3072 + 2 x 768 =
    // 4608 bytes. A sample one byte short is dropped whole, so even the luma plane, which it could
    // fill, keeps its 77.
    std::vector<uint8_t> picture(64 * 48 + 2 * 32 * 24, 77);
    decoder.UploadFrame(picture.data(), static_cast<uint32_t>(picture.size()));
    EXPECT_NEAR(WMVPlaneMean(decoder.GetLumaTexture()), 77.0, 0.01);
    std::vector<uint8_t> shorter(picture.size() - 1, 200);
    decoder.UploadFrame(shorter.data(), static_cast<uint32_t>(shorter.size()));
    EXPECT_NEAR(WMVPlaneMean(decoder.GetLumaTexture()), 77.0, 0.01);
    EXPECT_NEAR(WMVPlaneMean(decoder.GetVTexture()), 77.0, 0.01);
    EXPECT_NEAR(WMVPlaneMean(decoder.GetUTexture()), 77.0, 0.01);
}

TEST_F(WMVPlayerTest, ADeviceResetShowsTheKeptFrameAgain)
{
    CWMVPlayer player;
    OpenClip(player, false);
    CWMVDecoder& decoder = player.GetDecoder();
    // Eight decodes end on frame 7, whose luma is about 7 x 8 = 56.
    for (int i = 0; i <= 7; ++i)
        ASSERT_TRUE(decoder.DecodeNextFrame());
    ASSERT_NEAR(WMVPlaneMean(decoder.GetLumaTexture()), 56.0, 3.0);
    // Default pool textures do not survive a device reset, so the mean can match again only if the
    // decoder refills the new texture with the frame it kept, without decoding another.
    D3D()->GetRecordingBackend()->SetLost(true, true);
    CheckDeviceLost();
    ASSERT_NE(decoder.GetLumaTexture()->GetTexture(), nullptr);
    EXPECT_NEAR(WMVPlaneMean(decoder.GetLumaTexture()), 56.0, 3.0);
}

class WMVPlayerOptionsTest : public RenderCoreTest
{
};

TEST_F(WMVPlayerOptionsTest, DrawTurnsTheOptionsIntoShaderValues)
{
    const std::vector<uint8_t>& clip = WMVTestClip();
    ASSERT_FALSE(clip.empty());
    COptionParams options = core->GetOptions();
    options.Brightness = 0;
    options.Contrast = 255;
    options.Gamma = 2.0f;
    core->ApplyGraphicsOptions(options);
    CWMVPlayer player;
    player.SetTargetRect(C2Rect(), false);
    ASSERT_TRUE(player.OpenMemory(clip.data(), clip.size(), false));
    player.Play(true, false, false, 0, 0.0f);
    // Overwrites what applying the options may have set, so the values checked below must have
    // been written by Draw itself.
    device->SetFloatByName("g_fBrightness", -1.0f);
    device->SetFloatByName("g_fContrast", -1.0f);
    device->SetFloatByName("g_fGamma", -1.0f);
    player.Draw();
    EXPECT_FLOAT_EQ(Param("g_fBrightness"), 0.75f);
    EXPECT_FLOAT_EQ(Param("g_fContrast"), 1.25f);
    // Gamma reaches the shader as its reciprocal: 1 / 2.0 = 0.5.
    EXPECT_FLOAT_EQ(Param("g_fGamma"), 0.5f);
}

} // namespace
