// The start-up choice of the gamepad layouts: the tuning constant and a pad
// that answers, read once; SDL's virtual game controller stands for the pad.
#include "app/core/MainWindowState.h"
#include "app/main/MainWindow.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "platform/Gamepad.h"
#include "platform/VirtualGamepad.h"

#include <gtest/gtest.h>

// Checks ApplyControllerSwitch and GetPadState against a virtual pad that lives only as long as
// its scope. CONTROLLER_ENABLED and g_bGamepadEnabled are process-wide, so the two tests that use
// them set both before the call and turn both off at the end.
TEST(ControllerSwitch, TheConstantAndAnAnsweringPadTurnTheLayoutsOn)
{
    struct Case
    {
        int32_t constant;
        bool pad;
        bool on;
    };
    const Case cases[] = {{0, true, false}, {1, false, false}, {1, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "constant " << c.constant << (c.pad ? " with" : " without") << " a pad");
        // Cleared for each case because ApplyControllerSwitch does not take an earlier true back,
        // as the next test shows.
        g_bGamepadEnabled.store(false);
        C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, c.constant);
        platform::VirtualGamepad pad;
        if (c.pad)
        {
            ASSERT_TRUE(pad.Attach());
        }
        ApplyControllerSwitch();
        EXPECT_EQ(g_bGamepadEnabled.load(), c.on);
    }
    g_bGamepadEnabled.store(false);
    C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 0);
}

TEST(ControllerSwitch, ThePadLeavingLaterLeavesTheSwitchOn)
{
    g_bGamepadEnabled.store(false);
    C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 1);
    {
        platform::VirtualGamepad pad;
        ASSERT_TRUE(pad.Attach());
        ApplyControllerSwitch();
        ASSERT_TRUE(g_bGamepadEnabled.load());
    }
    platform::PadState state;
    // Confirms that the pad went with its scope. The second call thus has constant 1 and no pad: a
    // flag that was false stays false, as in the case {1, false, false}, but one already true
    // stays true.
    EXPECT_FALSE(platform::GetPadState(0, state));
    ApplyControllerSwitch();
    EXPECT_TRUE(g_bGamepadEnabled.load());
    g_bGamepadEnabled.store(false);
    C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 0);
}

TEST(ControllerSwitch, TheVirtualPadsTriggersRestAtZeroAndReachTheirTop)
{
    platform::VirtualGamepad pad;
    ASSERT_TRUE(pad.Attach());
    platform::PadState first; // the first read opens the controller
    ASSERT_TRUE(platform::GetPadState(0, first));
    EXPECT_EQ(first.gamepad.rightTrigger, 0);
    struct Case
    {
        int16_t set;
        uint8_t read;
    };
    // The 16-bit axis is read back as one byte. The negative value must end at 0; a plain cast of
    // -5 to uint8_t would give 251.
    const Case cases[] = {{32767, 255}, {0, 0}, {-5, 0}};
    for (const Case& c : cases)
    {
        pad.SetAxis(platform::ControllerAxis::TriggerRight, c.set);
        pad.SetAxis(platform::ControllerAxis::TriggerLeft, c.set);
        platform::PadState state;
        ASSERT_TRUE(platform::GetPadState(0, state));
        EXPECT_EQ(state.gamepad.rightTrigger, c.read) << c.set;
        EXPECT_EQ(state.gamepad.leftTrigger, c.read) << c.set;
    }
}
