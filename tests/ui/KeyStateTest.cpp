// The keyboard state functions: AltGr (right Alt with left Ctrl) is no Ctrl.
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "ui/C2UI.h"

#include <gtest/gtest.h>

#include <initializer_list>

TEST(KeyState, CtrlUnderRightAltCountsOnlyTheRightCtrl)
{
    struct Case
    {
        std::initializer_list<uint32_t> down;
        bool alt, ctrl, shift;
    };
    using namespace platform;
    // Windows reports AltGr as right Alt plus a left Ctrl that nobody pressed, so the third case
    // expects no Ctrl. A right Ctrl under AltGr is a real key and still counts.
    const Case cases[] = {
        {{}, false, false, false},
        {{VK_LCONTROL}, false, true, false},
        {{VK_MENU, VK_RMENU, VK_LCONTROL}, true, false, false},
        {{VK_MENU, VK_RMENU, VK_RCONTROL}, true, true, false},
        {{VK_SHIFT, VK_RCONTROL}, false, true, true},
    };
    for (const Case& c : cases)
    {
        // The key state is shared by the whole process: each case starts with no key down, and the
        // last reset leaves none for later tests.
        ResetKeyState();
        for (uint32_t key : c.down)
            SetKeyDown(key, true);
        EXPECT_EQ(IsAltKeyDown(), c.alt);
        EXPECT_EQ(IsCtrlKeyDown(), c.ctrl);
        EXPECT_EQ(IsShiftKeyDown(), c.shift);
    }
    ResetKeyState();
}
