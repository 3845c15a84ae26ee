/*
 * Reads game controllers through SDL and gives each as a pad state with XInput-style bits and a
 * packet number. GetPadState drives it all: it starts SDL's controller subsystem on first use,
 * refreshes SDL, drops an unplugged controller, looks for a new one if the slot is empty, then
 * maps the raw reading and passes it through the slot's packet counter. The slots and start flags
 * are shared and guarded by g_padMutex, which GetPadState holds throughout; the helpers that touch
 * them rely on that.
 */
#include "platform/Gamepad.h"

#include <SDL.h>

#include <mutex>

namespace platform
{
namespace
{
// GetPadState casts plain indices to SDL's enums, so both orders must agree. Checking the last
// entry of each catches an inserted or removed value.
static_assert(static_cast<int>(ControllerButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(ControllerAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

struct ButtonBit
{
    ControllerButton button;
    uint16_t bit;
};

// Guide has no row, so pressing it changes neither the buttons nor the packet number.
constexpr ButtonBit kButtonBits[] = {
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
};

// Scales 0..32767 to 0..255, rounding to nearest: 16384 gives 128, 32767 gives 255 and 64 still
// gives 0. The product needs 32 bits.
uint8_t MapTrigger(int16_t value)
{
    if (value <= 0)
        return 0;
    return static_cast<uint8_t>((static_cast<int32_t>(value) * 255 + 16383) / 32767);
}

// SDL counts stick y downwards, the game upwards; -(-32768) does not fit and becomes 32767.
int16_t FlipAxis(int16_t value)
{
    return value == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-value);
}

struct PadSlot
{
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance = -1;
    PadPacketCounter packets;
};

std::mutex g_padMutex;
bool g_padsStarted = false;
// A failed start is remembered, so later polls return at once instead of trying SDL again.
bool g_padsFailed = false;
PadSlot g_slots[kPadCount];

bool StartPads()
{
    if (g_padsStarted)
        return true;
    if (g_padsFailed)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        g_padsFailed = true;
        return false;
    }
    g_padsStarted = true;
    return true;
}

// The instance is compared only where a controller is open, since a closed slot keeps its old
// number.
bool InstanceTaken(SDL_JoystickID instance)
{
    for (const PadSlot& slot : g_slots)
        if (slot.controller != nullptr && slot.instance == instance)
            return true;
    return false;
}

// Takes the first controller that no slot holds and that opens; otherwise the slot stays empty.
// Numbering starts again at 0 for the new controller.
void AttachController(PadSlot& slot)
{
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device)
    {
        if (!SDL_IsGameController(device) || InstanceTaken(SDL_JoystickGetDeviceInstanceID(device)))
            continue;
        SDL_GameController* controller = SDL_GameControllerOpen(device);
        if (controller == nullptr)
            continue;
        slot.controller = controller;
        slot.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        slot.packets = PadPacketCounter();
        return;
    }
}
} // namespace

GamepadState MapControllerReading(const ControllerReading& reading)
{
    GamepadState state;
    for (const ButtonBit& entry : kButtonBits)
        if (reading.buttons[static_cast<int>(entry.button)])
            state.buttons |= entry.bit;
    state.leftTrigger = MapTrigger(reading.axes[static_cast<int>(ControllerAxis::TriggerLeft)]);
    state.rightTrigger = MapTrigger(reading.axes[static_cast<int>(ControllerAxis::TriggerRight)]);
    state.thumbLX = reading.axes[static_cast<int>(ControllerAxis::LeftX)];
    state.thumbLY = FlipAxis(reading.axes[static_cast<int>(ControllerAxis::LeftY)]);
    state.thumbRX = reading.axes[static_cast<int>(ControllerAxis::RightX)];
    state.thumbRY = FlipAxis(reading.axes[static_cast<int>(ControllerAxis::RightY)]);
    return state;
}

PadState PadPacketCounter::Next(const GamepadState& gamepad)
{
    // The first reading keeps number 0 even if a button is already down; without m_seen it would
    // count as a change from the blank state.
    if (m_seen && !(gamepad == m_state.gamepad))
        ++m_state.packetNumber;
    m_seen = true;
    m_state.gamepad = gamepad;
    return m_state;
}

bool GetPadState(int32_t index, PadState& state)
{
    if (index < 0 || index >= kPadCount)
        return false;
    std::lock_guard<std::mutex> lock(g_padMutex);
    if (!StartPads())
        return false;
    SDL_GameControllerUpdate();
    PadSlot& slot = g_slots[index];
    // Closing before the search below lets a replugged controller, or another one, fill this slot
    // within the same call.
    if (slot.controller != nullptr && !SDL_GameControllerGetAttached(slot.controller))
    {
        SDL_GameControllerClose(slot.controller);
        slot.controller = nullptr;
    }
    if (slot.controller == nullptr)
        AttachController(slot);
    if (slot.controller == nullptr)
        return false;
    ControllerReading reading;
    for (int button = 0; button < static_cast<int>(ControllerButton::Count); ++button)
        reading.buttons[button] =
            SDL_GameControllerGetButton(slot.controller, static_cast<SDL_GameControllerButton>(button)) != 0;
    for (int axis = 0; axis < static_cast<int>(ControllerAxis::Count); ++axis)
        reading.axes[axis] = SDL_GameControllerGetAxis(slot.controller, static_cast<SDL_GameControllerAxis>(axis));
    state = slot.packets.Next(MapControllerReading(reading));
    return true;
}

} // namespace platform
