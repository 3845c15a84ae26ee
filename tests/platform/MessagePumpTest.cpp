/*
 * Drives the message queue with a window on the headless video backend and checks what reaches the
 * window's procedure. Posted messages and SDL events come out of PeekMessage, TranslateMessage
 * adds characters for some keys, and DispatchMessage leads to RecordingProc, which stores each
 * message in a global list and then passes it to DefWindowProc. The fixture creates the window and
 * empties the list before each test, so the counts asserted cover just what the test itself
 * caused.
 */
#include "platform/MessagePump.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

namespace
{
std::vector<Msg> g_received;

LRESULT RecordingProc(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    Msg msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Recorded before the default handling, which can send more messages: WM_CLOSE leads to
    // WM_DESTROY inside the call below, and recording afterwards would list the two the wrong way
    // round.
    g_received.push_back(msg);
    return DefWindowProc(window, message, wParam, lParam);
}

class MessagePumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitVideo(VideoBackendKind::Headless));
        g_received.clear();
        WindowClass windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.procedure = RecordingProc;
        windowClass.className = u"PumpTestClass";
        ASSERT_TRUE(RegisterWindowClass(windowClass));
        window = CreateWindow(u"PumpTestClass", u"Test", WS_POPUP, 40, 30, 640, 480);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        // Messages caused by creating and showing the window are pumped and thrown away here.
        DrainDeviceEvents();
    }

    void TearDown() override
    {
        ShutdownVideo();
        // A class name cannot be registered twice, so leaving it in place would fail the ASSERT in
        // the next SetUp.
        UnregisterWindowClass(u"PumpTestClass");
    }

    // Pumps until nothing is left, the way the main loop does.
    void PumpAll()
    {
        Msg msg;
        while (PeekMessage(msg, PM_REMOVE))
        {
            // Ends the loop at once, without dispatching the quit message.
            if (msg.message == WM_QUIT)
                break;
            // Comes before the dispatch, as in a Win32 loop; the character it makes is the next
            // message out.
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }

    void DrainDeviceEvents()
    {
        PumpAll();
        g_received.clear();
    }

    Window* window = nullptr;
};
} // namespace

TEST_F(MessagePumpTest, HeadlessBackendHasNoDisplay)
{
    EXPECT_TRUE(IsVideoInitialized());
    EXPECT_FALSE(HasDisplay());
    const Rect desktop = GetDesktopRect();
    EXPECT_GT(desktop.right, 0);
    EXPECT_GT(desktop.bottom, 0);
}

TEST_F(MessagePumpTest, PostedMessagesAreDispatchedInOrder)
{
    ASSERT_TRUE(PostMessage(window, WM_USER + 1, 10, 20));
    // The join lets the second post finish before the first peek, so the order is fixed despite
    // the two threads.
    std::thread([this] { PostMessage(window, WM_USER + 2, 30, 40); }).join();

    Msg peeked;
    // PM_NOREMOVE leaves the message queued, which is why PumpAll still delivers both.
    ASSERT_TRUE(PeekMessage(peeked, PM_NOREMOVE));
    EXPECT_EQ(peeked.message, WM_USER + 1u);
    PumpAll();
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, WM_USER + 1u);
    EXPECT_EQ(g_received[0].wParam, 10u);
    EXPECT_EQ(g_received[0].lParam, 20);
    EXPECT_EQ(g_received[1].message, WM_USER + 2u);
    EXPECT_EQ(g_received[1].hwnd, window);
    Msg none;
    EXPECT_FALSE(PeekMessage(none, PM_REMOVE));
}

TEST_F(MessagePumpTest, QuitComesOutAfterTheQueuedMessagesOnce)
{
    // The quit is requested first but held back until the posted message is out; the exit code 3
    // travels in wParam.
    PostQuitMessage(3);
    PostMessage(window, WM_USER, 0, 0);
    Msg msg;
    ASSERT_TRUE(PeekMessage(msg, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(msg, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(DispatchMessage(msg), 0) << "a thread message reaches no procedure";
    EXPECT_FALSE(PeekMessage(msg, PM_REMOVE));
}

TEST_F(MessagePumpTest, TranslateMessageTypesControlCharactersNext)
{
    PostMessage(window, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessage(window, WM_USER, 0, 0);
    PostMessage(window, WM_KEYDOWN, 'A', 0x001E0001); // its character comes as typed text, not from here
    PumpAll();
    // Three posts, four messages: the WM_CHAR for Return overtakes the WM_USER that was already
    // queued, and it copies the lParam of its key.
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].message, WM_KEYDOWN);
    EXPECT_EQ(g_received[1].message, WM_CHAR);
    EXPECT_EQ(g_received[1].wParam, 0x0Du);
    EXPECT_EQ(g_received[1].lParam, 0x001C0001);
    EXPECT_EQ(g_received[2].message, WM_USER);
    EXPECT_EQ(g_received[3].message, WM_KEYDOWN);
}

TEST_F(MessagePumpTest, DeviceEventsReachTheProcedureTranslated)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = window->SdlId();
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window->SdlId();
    motion.motion.x = 15;
    motion.motion.y = 25;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    PumpAll();

    // Two events, three messages: Escape also types character 0x1B, which arrives ahead of the
    // motion pushed before it was made.
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, WM_KEYDOWN);
    EXPECT_EQ(g_received[0].wParam, VK_ESCAPE);
    EXPECT_EQ(g_received[1].message, WM_CHAR);
    EXPECT_EQ(g_received[1].wParam, 0x1Bu);
    EXPECT_EQ(g_received[2].message, WM_MOUSEMOVE);
    EXPECT_EQ(g_received[2].lParam, MakeLParam(15, 25));
    EXPECT_NE(GetKeyState(VK_ESCAPE) & 0x8000, 0);

    Point cursor;
    ASSERT_TRUE(GetCursorPos(cursor));
    // The window origin (40, 30) plus client (15, 25) gives (55, 55) on the screen; ScreenToClient
    // takes the origin off again.
    EXPECT_EQ(cursor.x, 55);
    EXPECT_EQ(cursor.y, 55);
    ASSERT_TRUE(ScreenToClient(window, cursor));
    EXPECT_EQ(cursor.x, 15);
    EXPECT_EQ(cursor.y, 25);
}

TEST_F(MessagePumpTest, CloseDestroysTheWindowThroughTheDefaultProcedure)
{
    PostMessage(window, WM_CLOSE, 0, 0);
    PostMessage(window, WM_USER, 0, 0);
    PumpAll();
    // The WM_USER posted behind the close never arrives, because its window is destroyed by then.
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, WM_CLOSE);
    EXPECT_EQ(g_received[1].message, WM_DESTROY);
    // The Window object can still be asked after its destruction: it reports itself dead, and
    // calls given it return false.
    EXPECT_FALSE(window->IsAlive());
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    Rect rect;
    EXPECT_FALSE(GetClientRect(window, rect));
}

TEST_F(MessagePumpTest, GeometryShowAndCursorQueries)
{
    Rect client;
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    Rect outer;
    ASSERT_TRUE(GetWindowRect(window, outer));
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    // The popup has no frame, so the outer rectangle is the client size moved to the origin: 40 +
    // 640 = 680 and 30 + 480 = 510.
    EXPECT_EQ(outer.right, 680);
    EXPECT_EQ(outer.bottom, 510);

    EXPECT_FALSE(IsIconic(window));
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));

    ASSERT_TRUE(SetCursorPos(100, 90));
    Point cursor;
    GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 90);

    const Rect clip{50, 40, 60, 45};
    ASSERT_TRUE(ClipCursor(&clip));
    // The right and bottom edges of the clip are exclusive: y 100 is pulled to 44, one short of
    // 45, while x 0 moves to the left edge itself, 50.
    SetCursorPos(0, 100);
    GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 50);
    EXPECT_EQ(cursor.y, 44);
    ASSERT_TRUE(ClipCursor(nullptr));
    Rect current;
    EXPECT_FALSE(GetClipCursor(current));
    // The same move as under the clip now lands where it was asked to.
    SetCursorPos(0, 100);
    GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 0);
    EXPECT_EQ(cursor.y, 100);
}

TEST(WindowClass, RegistrationRefusesDuplicatesAndEmptyClasses)
{
    WindowClass windowClass;
    windowClass.procedure = DefWindowProc;
    windowClass.className = u"OnceOnly";
    EXPECT_TRUE(RegisterWindowClass(windowClass));
    EXPECT_FALSE(RegisterWindowClass(windowClass));
    EXPECT_TRUE(UnregisterWindowClass(u"OnceOnly"));
    // The name is free again here, so the refusal comes from the missing procedure and not from a
    // duplicate.
    windowClass.procedure = nullptr;
    EXPECT_FALSE(RegisterWindowClass(windowClass));
    EXPECT_EQ(CreateWindow(u"NoSuchClass", u"", 0, 0, 0, 10, 10), nullptr);
}
