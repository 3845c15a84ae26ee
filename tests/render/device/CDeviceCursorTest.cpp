/*
 * Checks that a mouse position given in back-buffer pixels is scaled to the window's client size,
 * using a headless video system and a real window.
 */
#include "app/core/C2Mouse.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "render/device/d3d/CDevice.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <memory>

// A device makes itself the mouse's cursor target: positions in back-buffer
// pixels land in the window's client pixels.
TEST(CDeviceCursorTest, SetPositionMovesThePointerInClientPixels)
{
    auto mouse = std::make_unique<C2Mouse>();
    ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
    platform::WindowClass windowClass;
    windowClass.procedure = [](platform::Window* w, uint32_t m, platform::WPARAM wp, platform::LPARAM lp) {
        return platform::DefWindowProc(w, m, wp, lp);
    };
    windowClass.className = u"MouseTestClass";
    ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
    platform::Window* window = platform::CreateWindow(u"MouseTestClass", u"Test", platform::WS_POPUP, 0, 0, 1000, 500);
    ASSERT_NE(window, nullptr);
    {
        // Declared before the device, so the shaders' base directory is in place while the device
        // is made and until it is gone.
        ScopedShaderBase shaders;
        CDevice device(window, nullptr, C2Size(1600, 800), true, false);
        mouse->SetPosition(800.0f, 400.0f);
        platform::Point point;
        ASSERT_TRUE(platform::GetCursorPos(point));
        platform::ScreenToClient(window, point);
        // The back buffer is 1600 by 800 and the window 1000 by 500: 800 * 1000 / 1600 = 500 and
        // 400 * 500 / 800 = 250.
        EXPECT_EQ(point.x, 500);
        EXPECT_EQ(point.y, 250);
        EXPECT_EQ(mouse->m_current.x, 800.0f);
        // The same whole position again moves nothing.
        platform::SetCursorPos(3, 3);
        // The fractions are dropped, so this is (800, 400) again and the pointer stays where it
        // was parked.
        mouse->SetPosition(800.7f, 400.2f);
        ASSERT_TRUE(platform::GetCursorPos(point));
        EXPECT_EQ(point.x, 3);
    }
    platform::ShutdownVideo();
    platform::UnregisterWindowClass(u"MouseTestClass");
}
