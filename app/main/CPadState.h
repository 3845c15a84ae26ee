#pragma once
// Turns pad changes into pad key messages (266 press, 267 release) that take
// the keyboard's road through the base core, with key repeat and long presses.
// Update runs on the main thread (the scheduler's pad poll) and RepeatKeys on
// the base core's slot; one lock keeps the flags and times consistent between them.
#include "foundation/CCoreSemaphore.h"
#include "platform/Gamepad.h"

#include <cstdint>

class CBaseCore;

class CPadState
{
public:
    static constexpr uint32_t kPadKeyDownMessage = 266;
    static constexpr uint32_t kPadKeyUpMessage = 267;
    static constexpr int32_t kKeyCount = 30;
    static constexpr int32_t kNoKey = 30;
    static constexpr int64_t kRepeatBit = 0x40000000;

    // Pad key codes.
    static constexpr int32_t kRightStickLeft = 0, kRightStickRight = 1, kRightStickDown = 2, kRightStickUp = 3;
    static constexpr int32_t kLeftTrigger = 4, kRightTrigger = 5;
    static constexpr int32_t kDpadLeft = 6, kDpadRight = 7, kDpadUp = 8, kDpadDown = 9;
    static constexpr int32_t kLeftShoulder = 10, kRightShoulder = 11, kStart = 12, kBack = 13, kRightThumb = 14;
    static constexpr int32_t kY = 15, kB = 16, kA = 17, kX = 18;
    static constexpr int32_t kLeftStickLeft = 19, kLeftStickRight = 20, kLeftStickDown = 21, kLeftStickUp = 22;
    static constexpr int32_t kLeftThumb = 23;
    static constexpr int32_t kXHeld = 24, kYHeld = 25, kAHeld = 26, kBHeld = 27, kStartHeld = 28, kBackHeld = 29;
    // Codes below this repeat while held; the long-press codes do not.
    static constexpr int32_t kFirstNonRepeating = 24;

    static constexpr int32_t kStickThreshold = 30000;
    static constexpr int32_t kStickDeadZone = 7999;
    static constexpr uint32_t kRepeatDelayMs = 500;
    static constexpr uint32_t kRepeatIntervalMs = 250;
    static constexpr uint32_t kHoldDelayMs = 1000;

    explicit CPadState(CBaseCore* baseCore);

    void Update(const platform::PadState& previous, const platform::PadState& current);
    void PressButton(uint16_t button);
    void ReleaseButton(uint16_t button);
    void RepeatKeys();

    // The button code of an XInput button bit (kNoKey for none).
    static int32_t GetButtonCode(uint16_t button);
    // The long-press code paired with a button code (kNoKey for none), and back.
    static int32_t GetHeldPartner(int32_t code);
    // For the interface: a long-press code as its button index, any other code as kNoKey.
    static int32_t GetButtonOfHeldCode(int32_t code);

    bool IsPressed(int32_t code);

private:
    void PressKey(int32_t code);
    void ReleaseKey(int32_t code);
    void ReleaseStart();
    void UpdateStickAxis(int32_t before, int32_t after, int32_t lowCode, int32_t highCode);

    CBaseCore* m_pBaseCore;
    CCoreSemaphore m_lock;
    bool m_abPressed[kKeyCount] = {};
    uint32_t m_anPressTime[kKeyCount] = {};
    uint32_t m_anRepeatTime[kKeyCount] = {};
};
