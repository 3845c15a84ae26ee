/*
 * Feeds hand-built SDL events to InputTranslator and checks the Win32 style messages that come
 * out, field by field. The builders fill in an event, and the fixture passes it to Translate with
 * a target and a made-up time and hands back the messages. Key state lives outside the translator,
 * behind functions such as GetKeyState, so it is reset before each test, while the translator
 * itself is new for each one. The key and mouse button tables are played as one session: held keys
 * and earlier clicks carry from row to row, so moving or dropping a row can change what later rows
 * give.
 */
#include "platform/InputTranslator.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace
{
// The pressed or released state is derived from the type, so the two cannot disagree. Scancode and
// sym are separate so that a case can use a key whose letter differs from its place on the
// keyboard.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MotionEvent(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Whole notches and the precise value are passed apart so that a case can make them differ, such
// as 0 with 0.5 for half a notch. The mouse position is in client coordinates.
SDL_Event WheelEvent(int y, float preciseY, int mouseX, int mouseY, bool flipped = false)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.preciseY = preciseY;
    event.wheel.mouseX = mouseX;
    event.wheel.mouseY = mouseY;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// For SDL_WINDOWEVENT_SIZE_CHANGED data1 and data2 are the new width and height; the other events
// used here leave them at 0.
SDL_Event WindowEvent(Uint8 which, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// The part of a Msg that a table row spells out; ExpectOne checks the window and the time
// separately.
struct Expected
{
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

class InputTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Key state outlives the fixture object, so a key left held by one test would add its
        // modifier flags to the messages of the next.
        ResetKeyState();
        target.window = reinterpret_cast<Window*>(0x1000); // only compared, never used
        target.doubleClicks = true;
        // Not zero, so that screen and client coordinates can be told apart: button and move
        // messages must ignore it, wheel messages must add it.
        target.clientOrigin = Point{200, 100};
    }

    // Starts from an empty vector, so the result holds the messages of this one event; what the
    // translator remembers stays for the next call.
    std::vector<Msg> Run(const SDL_Event& event, uint32_t time = 0)
    {
        std::vector<Msg> out;
        translator.Translate(event, target, time, out);
        return out;
    }

    void ExpectOne(const SDL_Event& event, const Expected& expected, uint32_t time, const char* what)
    {
        const std::vector<Msg> out = Run(event, time);
        // Guards the out[0] reads below. A failed ASSERT returns from this helper alone, so a
        // table loop calling it goes on to its next row, and the label tells which row failed.
        ASSERT_EQ(out.size(), 1u) << what;
        EXPECT_EQ(out[0].message, expected.message) << what;
        EXPECT_EQ(out[0].wParam, expected.wParam) << what;
        EXPECT_EQ(out[0].lParam, expected.lParam) << what;
        EXPECT_EQ(out[0].hwnd, target.window) << what;
        EXPECT_EQ(out[0].time, time) << what;
    }

    InputTranslator translator;
    TranslationTarget target;
};
} // namespace

// The expected lParam has the repeat count 1 in its low word, the scan code in bits 16 to 23, the
// extended key flag in bit 24, Alt held in bit 29, key already down in bit 30 and release in bit
// 31. For A, scan code 0x1E, a press is 0x001E0001, a repeat adds bit 30 for 0x401E0001, and a
// release has bits 30 and 31 for 0xC01E0001.
TEST_F(InputTranslatorTest, KeyMessagesCarryWin32LParamBits)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        // The virtual key follows the symbol, the scan code the physical key: SDLK_a at the Q
        // position gives 'A' with 0x10. F4 under Alt is a system key with bit 29 set, while F10
        // alone is one with that bit clear. In the last row right Ctrl is still held from the row
        // before, which makes the Alt press a plain WM_KEYDOWN without bit 29.
        Expected expected;
    };
    // Applied in order: the key state carries from one step to the next.
    const Case cases[] = {
        {"A down", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), {WM_KEYDOWN, 'A', 0x001E0001}},
        {"A repeat", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, true), {WM_KEYDOWN, 'A', 0x401E0001}},
        {"A up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), {WM_KEYUP, 'A', 0xC01E0001}},
        {"layout letter", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a), {WM_KEYDOWN, 'A', 0x00100001}},
        {"layout letter up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_a), {WM_KEYUP, 'A', 0xC0100001}},
        {"right arrow extended",
         KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT),
         {WM_KEYDOWN, VK_RIGHT, 0x014D0001}},
        {"right arrow up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT), {WM_KEYUP, VK_RIGHT, 0xC14D0001}},
        {"numpad plus", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), {WM_KEYDOWN, VK_ADD, 0x004E0001}},
        {"numpad minus up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), {WM_KEYUP, VK_ADD, 0xC04E0001}},
        {"F10 is a system key", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), {WM_SYSKEYDOWN, VK_F10, 0x00440001}},
        {"F10 up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10), {WM_SYSKEYUP, VK_F10, 0xC0440001}},
        {"Alt down", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT), {WM_SYSKEYDOWN, VK_MENU, 0x20380001}},
        {"Alt+F4", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4), {WM_SYSKEYDOWN, VK_F4, 0x203E0001}},
        {"F4 up under Alt", KeyEvent(SDL_KEYUP, SDL_SCANCODE_F4, SDLK_F4), {WM_SYSKEYUP, VK_F4, 0xE03E0001}},
        {"Alt up", KeyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT), {WM_SYSKEYUP, VK_MENU, 0xE0380001}},
        {"right Ctrl", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL), {WM_KEYDOWN, VK_CONTROL, 0x011D0001}},
        {"Ctrl+Alt is no system key",
         KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT),
         {WM_KEYDOWN, VK_MENU, 0x01380001}},
    };
    // A new time for each row shows that a message carries the time passed in, not one left from
    // an earlier event.
    uint32_t time = 0;
    for (const Case& c : cases)
        ExpectOne(c.event, c.expected, ++time, c.what);
}

TEST_F(InputTranslatorTest, KeyStateFollowsBothSidesOfModifiers)
{
    // Bit 0x8000 means the key is down. VK_SHIFT stands for either side and must stay down until
    // both are released, while VK_LSHIFT follows the left key alone.
    Run(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
    Run(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_LSHIFT) & 0x8000, 0);
    Run(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0) << "the right Shift is still held";
    EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0x8000, 0);
    Run(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(InputTranslatorTest, UnknownKeysMakeNoMessage)
{
    // A key with no translation yields an empty list, not a message with a made-up key code.
    EXPECT_TRUE(Run(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT)).empty());
}

TEST_F(InputTranslatorTest, TypedTextBecomesUtf16Characters)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"); // a é € and an emoji
    const std::vector<Msg> out = Run(event, 7);
    // One message per UTF-16 unit, so four characters make five. The emoji is U+1F600: less
    // 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD83D and whose lower ten bits 0x200
    // give 0xDE00.
    const WPARAM expected[] = {u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00};
    ASSERT_EQ(out.size(), std::size(expected));
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_EQ(out[i].message, WM_CHAR);
        EXPECT_EQ(out[i].wParam, expected[i]) << i;
        EXPECT_EQ(out[i].lParam, 1);
    }
}

// A double click needs the same button, at most 500 ms since its previous press, and nearly the
// same place. Time runs from press to press: 1000 to 1500 is exactly 500 and counts, 1600 to 2101
// is 501 and does not, though the release at 1650 is just 451 ms back. A shift of 2 pixels on both
// axes still counts, 3 pixels in x do not.
TEST_F(InputTranslatorTest, MouseButtonsAndDoubleClicksFollowTheWin32Rule)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        uint32_t time;
        Expected expected;
    };
    // A double click uses up the pair, so the press at 1600 is a plain one although it comes 100
    // ms after the press at 1500. The right press at 2300 is near enough to the left one at 2200
    // in time and place, and is single because the button changed. The flags in wParam show the
    // state after the event: MK_LBUTTON on the press, 0 on the release.
    const Case cases[] = {
        {"first press",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50),
         1000,
         {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(100, 50)}},
        {"release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50),
         1050,
         {WM_LBUTTONUP, 0, MakeLParam(100, 50)}},
        {"second press in time and place",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 102, 48),
         1500,
         {WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(102, 48)}},
        {"release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 102, 48),
         1550,
         {WM_LBUTTONUP, 0, MakeLParam(102, 48)}},
        {"third press starts over",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 102, 48),
         1600,
         {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(102, 48)}},
        {"release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 102, 48),
         1650,
         {WM_LBUTTONUP, 0, MakeLParam(102, 48)}},
        {"too late",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 102, 48),
         2101,
         {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(102, 48)}},
        {"release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 102, 48),
         2150,
         {WM_LBUTTONUP, 0, MakeLParam(102, 48)}},
        {"too far",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 105, 48),
         2200,
         {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(105, 48)}},
        {"release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 105, 48),
         2250,
         {WM_LBUTTONUP, 0, MakeLParam(105, 48)}},
        {"other button",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 105, 48),
         2300,
         {WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(105, 48)}},
        {"right release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 105, 48),
         2350,
         {WM_RBUTTONUP, 0, MakeLParam(105, 48)}},
        {"right double",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 105, 48),
         2400,
         {WM_RBUTTONDBLCLK, MK_RBUTTON, MakeLParam(105, 48)}},
        {"right release",
         ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 105, 48),
         2450,
         {WM_RBUTTONUP, 0, MakeLParam(105, 48)}},
        {"middle",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 8),
         3000,
         {WM_MBUTTONDOWN, MK_MBUTTON, MakeLParam(7, 8)}},
        {"middle double at the 500 ms edge",
         ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 8),
         3500,
         {WM_MBUTTONDBLCLK, MK_MBUTTON, MakeLParam(7, 8)}},
    };
    for (const Case& c : cases)
        ExpectOne(c.event, c.expected, c.time, c.what);
}

TEST_F(InputTranslatorTest, WithoutClassDoubleClicksEverySecondPressIsAPress)
{
    // Two presses 20 ms apart on the same pixel would be a double click with the flag set, so the
    // flag alone decides here.
    target.doubleClicks = false;
    ExpectOne(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10),
              {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(10, 10)}, 100, "first");
    ExpectOne(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10), {WM_LBUTTONUP, 0, MakeLParam(10, 10)}, 110,
              "up");
    ExpectOne(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10),
              {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(10, 10)}, 120, "second");
}

TEST_F(InputTranslatorTest, MouseMoveCarriesButtonAndModifierFlags)
{
    // The motion event built below sets only a position, so MK_CONTROL and MK_RBUTTON must come
    // from what these two earlier events left behind.
    Run(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
    Run(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1));
    ExpectOne(MotionEvent(-3, 70), {WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, MakeLParam(-3, 70)}, 5, "move");
    const std::vector<Msg> out = Run(MotionEvent(-3, 70));
    // Coordinates are signed 16-bit halves of lParam: -3 is stored as 0xFFFD and must read back as
    // -3, not as 65533.
    EXPECT_EQ(GetXLParam(out[0].lParam), -3);
    EXPECT_EQ(GetYLParam(out[0].lParam), 70);
}

// The precise value wins when it is there, so 0.5 gives 60 although the whole count is 0; when it
// is 0 the whole count is used. 1000 notches would be 120000, which is held at 32767 because the
// delta has to fit a signed 16-bit half of wParam. Keeping just the low 16 bits would give -11072,
// a scroll the other way.
TEST_F(InputTranslatorTest, WheelNotchesAre120InTheHighWordWithScreenCoordinates)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        int32_t delta;
    };
    const Case cases[] = {
        {"forward", WheelEvent(1, 1.0f, 10, 20), 120},
        {"back", WheelEvent(-1, -1.0f, 10, 20), -120},
        {"two notches", WheelEvent(2, 2.0f, 10, 20), 240},
        {"half a notch", WheelEvent(0, 0.5f, 10, 20), 60},
        {"no precise value", WheelEvent(1, 0.0f, 10, 20), 120},
        {"flipped", WheelEvent(1, 1.0f, 10, 20, true), -120},
        {"beyond 16 bits", WheelEvent(1000, 1000.0f, 10, 20), 32767},
    };
    for (const Case& c : cases)
    {
        const std::vector<Msg> out = Run(c.event);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].message, WM_MOUSEWHEEL) << c.what;
        EXPECT_EQ(GetWheelDelta(out[0].wParam), c.delta) << c.what;
        // Client (10, 20) plus the client origin (200, 100).
        EXPECT_EQ(out[0].lParam, MakeLParam(210, 120)) << c.what;
    }
    // No movement in either value makes no message, rather than one with a delta of 0.
    EXPECT_TRUE(Run(WheelEvent(0, 0.0f, 0, 0)).empty());
}

// Messages are compared by index, so their order is part of the test: on a gain the application is
// activated before the window, on a loss the window goes inactive first, and the focus message
// comes last both times.
TEST_F(InputTranslatorTest, WindowEventsBecomeActivationSizeAndClose)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        std::vector<Expected> expected;
    };
    // The rows share one translator, and the focus stays lost after the second row. Resize,
    // minimise and close must still give just their own message, with no activation in front.
    const Case cases[] = {
        {"focus gained",
         WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
         {{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_SETFOCUS, 0, 0}}},
        {"focus lost",
         WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         {{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATEAPP, 0, 0}, {WM_KILLFOCUS, 0, 0}}},
        {"resized",
         WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
         {{WM_SIZE, SIZE_RESTORED, MakeLParam(800, 600)}}},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
        {"exposed means nothing", WindowEvent(SDL_WINDOWEVENT_EXPOSED), {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<Msg> out = Run(c.event);
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i].message, c.expected[i].message) << c.what << " " << i;
            EXPECT_EQ(out[i].wParam, c.expected[i].wParam) << c.what << " " << i;
            EXPECT_EQ(out[i].lParam, c.expected[i].lParam) << c.what << " " << i;
        }
    }
}

// A display without a window manager gives the focus back as PointerRoot, with
// no focus event: the first key or button that reaches the window activates it.
TEST_F(InputTranslatorTest, AfterALostFocusTheFirstKeyOrButtonBringsTheActivationFirst)
{
    struct Case
    {
        const char* what;
        SDL_Event input;
        uint32_t inputMessage;
    };
    const Case cases[] = {
        {"key", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), WM_KEYDOWN},
        {"button", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), WM_LBUTTONDOWN},
    };
    for (const Case& c : cases)
    {
        // The key row ends with A held down, so the key state is cleared before the button row
        // begins.
        ResetKeyState();
        Run(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        EXPECT_TRUE(Run(MotionEvent(3, 4)).size() == 1u) << c.what << ": a pointer passing by activates nothing";
        std::vector<Msg> out = Run(c.input, 7);
        // The three messages of a focus gain, in the same order, then the input itself with its
        // own time.
        ASSERT_EQ(out.size(), 4u) << c.what;
        EXPECT_EQ(out[0].message, WM_ACTIVATEAPP) << c.what;
        EXPECT_EQ(out[0].wParam, 1u) << c.what;
        EXPECT_EQ(out[1].message, WM_ACTIVATE) << c.what;
        EXPECT_EQ(out[1].wParam, static_cast<WPARAM>(WA_ACTIVE)) << c.what;
        EXPECT_EQ(out[2].message, WM_SETFOCUS) << c.what;
        EXPECT_EQ(out[3].message, c.inputMessage) << c.what;
        EXPECT_EQ(out[3].time, 7u) << c.what;
        // Once active, the next input is only itself.
        Run(c.input.type == SDL_KEYDOWN ? KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)
                                        : ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6));
        // 893 ms after the first press, so in the button row this is no double click.
        out = Run(c.input, 900);
        ASSERT_FALSE(out.empty()) << c.what;
        EXPECT_NE(out[0].message, static_cast<uint32_t>(WM_ACTIVATEAPP)) << c.what;
    }
    // A focus event that does come ends the lost state as well.
    Run(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(Run(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).size(), 3u);
    // Had the lost state outlived the focus event, this key would bring four messages.
    EXPECT_EQ(Run(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b)).size(), 1u);
}
