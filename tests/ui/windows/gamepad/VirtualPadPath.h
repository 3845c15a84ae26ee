#pragma once
// Presses on SDL's virtual game controller carried to the interface as the
// game carries a real pad's: the pad layer reads the state, each button that
// changed becomes its pad key code (CPadState's map), and the key goes down
// and up through C2UI::HandleInput as the game core hands it on; a trigger
// past rest is a key as well.
#include "app/main/CPadState.h"
#include "platform/Gamepad.h"
#include "platform/VirtualGamepad.h"
#include "ui/C2UI.h"

#include <cstdint>

class CVirtualPadPath
{
public:
    explicit CVirtualPadPath(C2UI* ui) : m_ui(ui) {}

    bool Attach()
    {
        if (!m_pad.Attach())
            return false;
        return platform::GetPadState(0, m_last);
    }

    // Down, then up: one press as the player gives it.
    void Press(platform::ControllerButton button)
    {
        m_pad.SetButton(button, true);
        Deliver();
        m_pad.SetButton(button, false);
        Deliver();
    }

    // A trigger pulled all the way, then let go: it is down while it reads above 0.
    void PressTrigger(platform::ControllerAxis trigger)
    {
        m_pad.SetAxis(trigger, 32767);
        Deliver();
        m_pad.SetAxis(trigger, 0);
        Deliver();
    }

private:
    void Deliver()
    {
        platform::PadState now;
        if (!platform::GetPadState(0, now))
            return;
        const bool off = false;
        const struct
        {
            uint8_t was;
            uint8_t is;
            int32_t code;
        } triggers[] = {{m_last.gamepad.leftTrigger, now.gamepad.leftTrigger, CPadState::kLeftTrigger},
                        {m_last.gamepad.rightTrigger, now.gamepad.rightTrigger, CPadState::kRightTrigger}};
        for (const auto& trigger : triggers)
        {
            if ((trigger.was != 0) == (trigger.is != 0))
                continue;
            m_ui->HandleInput(trigger.is != 0 ? static_cast<int32_t>(CPadState::kPadKeyDownMessage)
                                              : static_cast<int32_t>(CPadState::kPadKeyUpMessage),
                              static_cast<uint64_t>(trigger.code), 0, &off, &off, &off);
        }
        for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1))
        {
            const bool was = (m_last.gamepad.buttons & bit) != 0;
            const bool is = (now.gamepad.buttons & bit) != 0;
            const int32_t code = CPadState::GetButtonCode(bit);
            if (was == is || code == CPadState::kNoKey)
                continue;
            m_ui->HandleInput(is ? static_cast<int32_t>(CPadState::kPadKeyDownMessage)
                                 : static_cast<int32_t>(CPadState::kPadKeyUpMessage),
                              static_cast<uint64_t>(code), 0, &off, &off, &off);
        }
        m_last = now;
    }

    C2UI* m_ui;
    platform::VirtualGamepad m_pad;
    platform::PadState m_last;
};
