#pragma once
// SDL's virtual game controller: a pad that the pad layer finds like a real
// one, driven by code. Tests and tools use it to run the gamepad path without
// hardware; nothing in the game attaches one.
#include "platform/Gamepad.h"

#include <cstdint>

namespace platform
{

class VirtualGamepad
{
public:
    VirtualGamepad() = default;
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;
    ~VirtualGamepad() { Detach(); }

    // False when SDL makes no virtual controller here.
    bool Attach();
    void Detach();
    bool IsAttached() const { return m_joystick != nullptr; }

    void SetButton(ControllerButton button, bool down);
    // Sticks -32768..32767 (down positive), triggers 0..32767.
    void SetAxis(ControllerAxis axis, int16_t value);

private:
    void* m_joystick = nullptr; // SDL_Joystick, opened on the virtual device
    int32_t m_instance = -1;
};

} // namespace platform
