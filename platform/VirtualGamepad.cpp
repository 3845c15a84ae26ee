/*
 * Creates a virtual SDL joystick of the game controller type and feeds it button and axis values.
 * Attach takes one reference on SDL's controller subsystem and Detach, which the destructor also
 * runs, gives it back; setters do nothing in between a Detach and the next Attach. Each change is
 * followed by SDL_JoystickUpdate, so that SDL takes up the new state at once.
 */
#include "platform/VirtualGamepad.h"

#include <SDL.h>

#include <algorithm>

namespace platform
{

bool VirtualGamepad::Attach()
{
    if (m_joystick != nullptr)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    const int device =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return false;
    }
    // Virtual buttons and axes are set through an open joystick. If opening fails, the steps so
    // far are undone in reverse order, leaving the object detached.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    if (joystick == nullptr)
    {
        SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return false;
    }
    m_joystick = joystick;
    // The instance id stays the same while the device exists, so Detach can find it again.
    m_instance = SDL_JoystickInstanceID(joystick);
    SDL_JoystickUpdate();
    return true;
}

void VirtualGamepad::Detach()
{
    if (m_joystick == nullptr)
        return;
    SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
    m_joystick = nullptr;
    // The device index of an instance changes as devices come and go: look it up now.
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device)
    {
        if (SDL_JoystickGetDeviceInstanceID(device) == m_instance && SDL_JoystickIsVirtual(device))
        {
            SDL_JoystickDetachVirtual(device);
            break;
        }
    }
    m_instance = -1;
    SDL_JoystickUpdate();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualGamepad::SetButton(ControllerButton button, bool down)
{
    // Count is the end marker of the enum, not a button. Other values go to SDL as button indices
    // unchanged.
    if (m_joystick == nullptr || button == ControllerButton::Count)
        return;
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_joystick), static_cast<int>(button), down ? 1 : 0);
    SDL_JoystickUpdate();
}

void VirtualGamepad::SetAxis(ControllerAxis axis, int16_t value)
{
    if (m_joystick == nullptr || axis == ControllerAxis::Count)
        return;
    // A controller trigger reads the joystick's whole axis as 0..32767: its
    // rest is the axis's lowest value, not 0.
    int32_t raw = value;
    // Stretches 0..32767 over the whole axis: 0 gives -32768, 16384 gives 0 and 32767 gives 32766.
    // Negative input counts as released.
    if (axis == ControllerAxis::TriggerLeft || axis == ControllerAxis::TriggerRight)
        raw = std::clamp<int32_t>(value, 0, 32767) * 2 - 32768;
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(m_joystick), static_cast<int>(axis),
                               static_cast<int16_t>(std::clamp<int32_t>(raw, -32768, 32767)));
    SDL_JoystickUpdate();
}

} // namespace platform
