/*
 * Checks how raw controller readings become the pad state the game sees, without any controller
 * attached. Readings are filled in by hand and passed through MapControllerReading; a packet
 * counter then numbers the resulting states, and GetPadState is asked only for slots that cannot
 * exist.
 */
#include "platform/Gamepad.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Gamepad, ControllerButtonsMapToTheirBits)
{
    struct Case
    {
        ControllerButton button;
        uint16_t bit;
    };
    const Case cases[] = {
        {ControllerButton::DpadUp, kPadDpadUp},
        {ControllerButton::DpadDown, kPadDpadDown},
        {ControllerButton::DpadLeft, kPadDpadLeft},
        {ControllerButton::DpadRight, kPadDpadRight},
        {ControllerButton::Start, kPadStart},
        {ControllerButton::Back, kPadBack},
        {ControllerButton::LeftStick, kPadLeftThumb},
        {ControllerButton::RightStick, kPadRightThumb},
        {ControllerButton::LeftShoulder, kPadLeftShoulder},
        {ControllerButton::RightShoulder, kPadRightShoulder},
        {ControllerButton::A, kPadA},
        {ControllerButton::B, kPadB},
        {ControllerButton::X, kPadX},
        {ControllerButton::Y, kPadY},
        {ControllerButton::Guide, 0},
    };
    // Collects every button of the table, so the last mapping is checked with all of them held at
    // once.
    ControllerReading all;
    for (const Case& c : cases)
    {
        ControllerReading reading;
        reading.buttons[static_cast<int>(c.button)] = true;
        all.buttons[static_cast<int>(c.button)] = true;
        EXPECT_EQ(MapControllerReading(reading).buttons, c.bit) << static_cast<int>(c.button);
    }
    // The 14 mapped buttons fill 0xF3FF; 0x0400 and 0x0800 stay clear, and Guide adds nothing. The
    // table compares against the named constants, so the two literals below pin actual bit values.
    EXPECT_EQ(MapControllerReading(all).buttons, 0xF3FF);
    EXPECT_EQ(kPadA, 0x1000);
    EXPECT_EQ(kPadLeftShoulder, 0x0100);
}

TEST(Gamepad, AxesBecomeTriggersAndUpwardSticks)
{
    struct Case
    {
        int16_t leftX, leftY, rightX, rightY, triggerLeft, triggerRight;
        GamepadState expected;
    };
    // Sticks flip their vertical axis: 100 becomes -100. Negating -32768 would give 32768, which
    // does not fit 16 bits, so 32767 is expected. Triggers shrink from 0..32767 to 0..255: 16384
    // gives 128, 1 gives 0, and a negative reading also gives 0.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {32767, -32768, -32768, 32767, 32767, 16384, {0, 255, 128, 32767, 32767, -32768, -32767}},
        {-100, 100, 5, -5, -1, 1, {0, 0, 0, -100, -100, 5, 5}},
    };
    for (const Case& c : cases)
    {
        ControllerReading reading;
        reading.axes[static_cast<int>(ControllerAxis::LeftX)] = c.leftX;
        reading.axes[static_cast<int>(ControllerAxis::LeftY)] = c.leftY;
        reading.axes[static_cast<int>(ControllerAxis::RightX)] = c.rightX;
        reading.axes[static_cast<int>(ControllerAxis::RightY)] = c.rightY;
        reading.axes[static_cast<int>(ControllerAxis::TriggerLeft)] = c.triggerLeft;
        reading.axes[static_cast<int>(ControllerAxis::TriggerRight)] = c.triggerRight;
        const GamepadState state = MapControllerReading(reading);
        EXPECT_EQ(state.leftTrigger, c.expected.leftTrigger);
        EXPECT_EQ(state.rightTrigger, c.expected.rightTrigger);
        EXPECT_EQ(state.thumbLX, c.expected.thumbLX);
        EXPECT_EQ(state.thumbLY, c.expected.thumbLY);
        EXPECT_EQ(state.thumbRX, c.expected.thumbRX);
        EXPECT_EQ(state.thumbRY, c.expected.thumbRY);
    }
}

TEST(Gamepad, PacketNumberCountsChangesOnly)
{
    PadPacketCounter counter;
    GamepadState state;
    // A state equal to the default one keeps number 0, even on the first call. Repeating a state
    // does not count; a changed button or stick adds one.
    EXPECT_EQ(counter.Next(state).packetNumber, 0u);
    EXPECT_EQ(counter.Next(state).packetNumber, 0u);
    state.buttons = kPadA;
    EXPECT_EQ(counter.Next(state).packetNumber, 1u);
    EXPECT_EQ(counter.Next(state).packetNumber, 1u);
    state.thumbLX = 1;
    const PadState read = counter.Next(state);
    EXPECT_EQ(read.packetNumber, 2u);
    EXPECT_EQ(read.gamepad, state);
}

TEST(Gamepad, SlotsOutsideZeroToThreeHaveNoPad)
{
    PadState state;
    // 77 is a marker: a refused slot, one below or one above the range, must leave the caller's
    // state untouched.
    state.packetNumber = 77;
    EXPECT_FALSE(GetPadState(-1, state));
    EXPECT_FALSE(GetPadState(4, state));
    EXPECT_EQ(state.packetNumber, 77u);
}
