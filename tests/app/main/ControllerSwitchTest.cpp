// The start-up choice of the gamepad layouts: the tuning constant and a pad
// that answers, read once; SDL's virtual game controller stands for the pad.
#include "app/core/MainWindowState.h"
#include "app/main/MainWindow.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "platform/Gamepad.h"
#include "platform/VirtualGamepad.h"

#include <gtest/gtest.h>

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
        g_bGamepadEnabled.store(false);
        C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, c.constant);
        platform::VirtualGamepad pad;
        if (c.pad)
            ASSERT_TRUE(pad.Attach());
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
    EXPECT_FALSE(platform::GetPadState(0, state));
    ApplyControllerSwitch();
    EXPECT_TRUE(g_bGamepadEnabled.load());
    g_bGamepadEnabled.store(false);
    C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 0);
}
