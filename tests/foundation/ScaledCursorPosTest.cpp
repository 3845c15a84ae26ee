/*
 * Checks that the pointer's screen position is turned into client coordinates of a window and then
 * scaled from the client size to a logical size. The fixture opens a real window on the headless
 * video backend, and the cases place the pointer with SetCursorPos. The logical size is shared
 * state set by SetCursorLogicalSize, so teardown resets it.
 */
#include "foundation/ScaledCursorPos.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace
{
platform::LRESULT QuietProc(platform::Window* window, uint32_t message, platform::WPARAM wParam,
                            platform::LPARAM lParam)
{
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// A 640 x 480 client area whose top-left corner lies at (40, 30) on the screen.
class ScaledCursorPosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::WindowClass windowClass;
        windowClass.procedure = &QuietProc;
        windowClass.className = u"ScaledCursorTestClass";
        ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
        // A popup window has no frame, so its client area starts exactly at the window position
        // (40, 30).
        window = platform::CreateWindow(u"ScaledCursorTestClass", u"Test", platform::WS_POPUP, 40, 30, 640, 480);
        ASSERT_NE(window, nullptr);
        platform::ShowWindow(window, platform::SW_SHOW);
    }
    void TearDown() override
    {
        // An empty size means no scaling, so later tests do not inherit the last case's size.
        SetCursorLogicalSize(C2Size());
        platform::ShutdownVideo();
        platform::UnregisterWindowClass(u"ScaledCursorTestClass");
    }

    platform::Window* window = nullptr;
};
} // namespace

TEST_F(ScaledCursorPosTest, ClientPixelsScaleToTheLogicalSize)
{
    struct Case
    {
        int32_t screenX, screenY; // where the pointer is put
        C2Size logical;
        C2Point expected;
    };
    // The client origin comes off first, then the rest is multiplied by logical / client. For
    // (360, 270) that is 320 * 1280 / 640 = 640 and 240 * 720 / 480 = 360.
    const Case cases[] = {
        {360, 270, C2Size(1280, 720), C2Point(640, 360)}, // the middle
        {40, 30, C2Size(1280, 720), C2Point(0, 0)},       // the client's corner
        {41, 31, C2Size(1000, 1000), C2Point(1, 2)},      // 1.5625 and 2.083 truncate
        {360, 270, C2Size(320, 240), C2Point(160, 120)},  // scaling down
        {360, 270, C2Size(), C2Point(320, 240)},          // no logical size yet: client pixels
    };
    for (const Case& c : cases)
    {
        SetCursorLogicalSize(c.logical);
        ASSERT_TRUE(platform::SetCursorPos(c.screenX, c.screenY));
        // A start value that no case expects, so an output left unwritten would fail the
        // comparison.
        C2Point out(-7, -7);
        GetScaledCursorPos(out, window);
        EXPECT_EQ(out, c.expected) << c.screenX << "," << c.screenY << " at " << c.logical.cx << "x" << c.logical.cy;
    }
}
