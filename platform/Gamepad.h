#pragma once
// The state of pads 0 to 3 in the shape the game reads: a button bitmask with
// the XInput bit values, triggers 0-255, thumb sticks as int16 with up
// positive, and a packet number that changes whenever the state does. Backed
// by SDL's game controllers; pads take the slots in the order they are found.
#include <cstdint>

namespace platform
{

constexpr uint16_t kPadDpadUp = 0x0001;
constexpr uint16_t kPadDpadDown = 0x0002;
constexpr uint16_t kPadDpadLeft = 0x0004;
constexpr uint16_t kPadDpadRight = 0x0008;
constexpr uint16_t kPadStart = 0x0010;
constexpr uint16_t kPadBack = 0x0020;
constexpr uint16_t kPadLeftThumb = 0x0040;
constexpr uint16_t kPadRightThumb = 0x0080;
constexpr uint16_t kPadLeftShoulder = 0x0100;
constexpr uint16_t kPadRightShoulder = 0x0200;
constexpr uint16_t kPadA = 0x1000;
constexpr uint16_t kPadB = 0x2000;
constexpr uint16_t kPadX = 0x4000;
constexpr uint16_t kPadY = 0x8000;

constexpr int32_t kPadCount = 4;

struct GamepadState
{
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;

    bool operator==(const GamepadState&) const = default;
};

struct PadState
{
    uint32_t packetNumber = 0;
    GamepadState gamepad;
};

// What the game controller reports, in SDL's button and axis order.
enum class ControllerButton
{
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class ControllerAxis
{
    LeftX,
    LeftY, // down positive
    RightX,
    RightY, // down positive
    TriggerLeft,
    TriggerRight,
    Count
};

struct ControllerReading
{
    bool buttons[static_cast<int>(ControllerButton::Count)] = {};
    int16_t axes[static_cast<int>(ControllerAxis::Count)] = {};
};

GamepadState MapControllerReading(const ControllerReading& reading);

// Counts state changes into the packet number, one counter per pad.
class PadPacketCounter
{
public:
    PadState Next(const GamepadState& gamepad);

private:
    bool m_seen = false;
    PadState m_state;
};

// False when no pad sits in that slot (the state is left as it was).
// Call on the thread that pumps the window messages.
bool GetPadState(int32_t index, PadState& state);

} // namespace platform
