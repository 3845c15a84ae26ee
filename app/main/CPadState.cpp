/*
 * Turns gamepad snapshots into key messages for the base core. Update compares two successive
 * states and sends a press or release for each button, trigger or stick direction that changed,
 * and posts the left stick's position to the game core. RepeatKeys works from the clock instead:
 * it repeats keys that stay down and presses a second, held code for some buttons after a longer
 * time. Both share the pressed flags and the times under one lock, which the outer methods take
 * and the key helpers expect to be held.
 */
#include "app/main/CPadState.h"

#include "app/main/CBaseCore.h"
#include "app/core/CCTID_MC_GamepadStick.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessages.h"

namespace
{
// Button bits in the order a pad change is taken: left, right, up, down, A,
// B, X, Y, Start, Back, right thumb, left thumb, right shoulder, left shoulder.
constexpr uint16_t kButtonOrder[] = {
    platform::kPadDpadLeft,
    platform::kPadDpadRight,
    platform::kPadDpadUp,
    platform::kPadDpadDown,
    platform::kPadA,
    platform::kPadB,
    platform::kPadX,
    platform::kPadY,
    platform::kPadStart,
    platform::kPadBack,
    platform::kPadRightThumb,
    platform::kPadLeftThumb,
    platform::kPadRightShoulder,
    platform::kPadLeftShoulder,
};

// Both limits count as rest: a value of exactly kStickDeadZone gives 0, while one more passes
// unchanged, without rescaling.
int16_t DeadZone(int16_t value)
{
    return value >= -CPadState::kStickDeadZone && value <= CPadState::kStickDeadZone ? 0 : value;
}

// The buttons that have a held code, each with it.
struct SHeldPair
{
    int32_t button;
    int32_t held;
};
// Only these six buttons have a held code. The table is read in both directions, so a code may
// stand in it only once.
constexpr SHeldPair kHeldPairs[] = {
    {CPadState::kStart, CPadState::kStartHeld}, {CPadState::kBack, CPadState::kBackHeld},
    {CPadState::kY, CPadState::kYHeld},         {CPadState::kB, CPadState::kBHeld},
    {CPadState::kA, CPadState::kAHeld},         {CPadState::kX, CPadState::kXHeld},
};
} // namespace

CPadState::CPadState(CBaseCore* baseCore) : m_pBaseCore(baseCore) {}

int32_t CPadState::GetButtonCode(uint16_t button)
{
    switch (button)
    {
    case platform::kPadDpadUp:
        return kDpadUp;
    case platform::kPadDpadDown:
        return kDpadDown;
    case platform::kPadDpadLeft:
        return kDpadLeft;
    case platform::kPadDpadRight:
        return kDpadRight;
    case platform::kPadStart:
        return kStart;
    case platform::kPadBack:
        return kBack;
    case platform::kPadLeftThumb:
        return kLeftThumb;
    case platform::kPadRightThumb:
        return kRightThumb;
    case platform::kPadLeftShoulder:
        return kLeftShoulder;
    case platform::kPadRightShoulder:
        return kRightShoulder;
    case platform::kPadA:
        return kA;
    case platform::kPadB:
        return kB;
    case platform::kPadX:
        return kX;
    case platform::kPadY:
        return kY;
    default:
        return kNoKey;
    }
}

int32_t CPadState::GetHeldPartner(int32_t code)
{
    for (const SHeldPair& pair : kHeldPairs)
        if (pair.button == code)
            return pair.held;
    return kNoKey;
}

int32_t CPadState::GetButtonOfHeldCode(int32_t code)
{
    for (const SHeldPair& pair : kHeldPairs)
        if (pair.held == code)
            return pair.button;
    return kNoKey;
}

bool CPadState::IsPressed(int32_t code)
{
    // The code indexes the arrays, so it is checked before the lock is taken; an unknown one
    // simply counts as not pressed.
    if (code < 0 || code >= kKeyCount)
        return false;
    m_lock.Lock();
    const bool pressed = m_abPressed[code];
    m_lock.Unlock();
    return pressed;
}

void CPadState::PressKey(int32_t code)
{
    if (code < 0 || code >= kKeyCount)
        return;
    m_pBaseCore->TranslateMessage(kPadKeyDownMessage, static_cast<uint64_t>(code), 0);
    m_abPressed[code] = true;
    // One clock reading serves both times, so the first repeat is measured from the press and not
    // from an earlier use of the key.
    const uint32_t now = platform::TimeGetTime();
    m_anPressTime[code] = now;
    m_anRepeatTime[code] = now;
}

void CPadState::ReleaseKey(int32_t code)
{
    if (code < 0 || code >= kKeyCount)
        return;
    // The held code goes up before its button, so it never outlasts it. The recursion is one level
    // deep, as held codes have no partner of their own.
    const int32_t partner = GetHeldPartner(code);
    if (partner != kNoKey && m_abPressed[partner])
        ReleaseKey(partner);
    m_pBaseCore->TranslateMessage(kPadKeyUpMessage, static_cast<uint64_t>(code), 0);
    m_abPressed[code] = false;
}

// Start doubles as Escape: its release first presses Escape for both cores.
void CPadState::ReleaseStart()
{
    m_pBaseCore->TranslateMessage(platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
    ReleaseKey(kStart);
}

void CPadState::PressButton(uint16_t button)
{
    m_lock.Lock();
    PressKey(GetButtonCode(button));
    m_lock.Unlock();
}

void CPadState::ReleaseButton(uint16_t button)
{
    m_lock.Lock();
    const int32_t code = GetButtonCode(button);
    if (code == kStart)
        ReleaseStart();
    else
        ReleaseKey(code);
    m_lock.Unlock();
}

// Treats each side as a key of its own. A stick that jumps from far low to far high between two
// updates releases the low code first and then presses the high one; a value exactly at the
// threshold counts as neither.
void CPadState::UpdateStickAxis(int32_t before, int32_t after, int32_t lowCode, int32_t highCode)
{
    const bool wasLow = before < -kStickThreshold;
    const bool isLow = after < -kStickThreshold;
    const bool wasHigh = before > kStickThreshold;
    const bool isHigh = after > kStickThreshold;
    if (!wasLow && isLow)
        PressKey(lowCode);
    else if (wasLow && !isLow)
        ReleaseKey(lowCode);
    if (!wasHigh && isHigh)
        PressKey(highCode);
    else if (wasHigh && !isHigh)
        ReleaseKey(highCode);
}

void CPadState::Update(const platform::PadState& previous, const platform::PadState& current)
{
    const platform::GamepadState& before = previous.gamepad;
    const platform::GamepadState& after = current.gamepad;
    m_lock.Lock();
    for (uint16_t bit : kButtonOrder)
    {
        const bool was = (before.buttons & bit) != 0;
        const bool is = (after.buttons & bit) != 0;
        if (was == is)
            continue;
        const int32_t code = GetButtonCode(bit);
        if (is)
            PressKey(code);
        else if (code == kStart)
            ReleaseStart();
        else
            ReleaseKey(code);
    }

    // Triggers have no threshold here: any nonzero value is a press, and only a return to 0
    // releases it.
    if (before.leftTrigger == 0 && after.leftTrigger != 0)
        PressKey(kLeftTrigger);
    else if (before.leftTrigger != 0 && after.leftTrigger == 0)
        ReleaseKey(kLeftTrigger);
    if (before.rightTrigger == 0 && after.rightTrigger != 0)
        PressKey(kRightTrigger);
    else if (before.rightTrigger != 0 && after.rightTrigger == 0)
        ReleaseKey(kRightTrigger);

    // Sent on every update, even when the stick has not moved, with the dead zone applied. The
    // direction keys below use the raw values and their own threshold.
    m_pBaseCore->PostToGameCore(new CCTID_MC_GamepadStick(DeadZone(after.thumbLX), DeadZone(after.thumbLY)));

    UpdateStickAxis(before.thumbRX, after.thumbRX, kRightStickLeft, kRightStickRight);
    UpdateStickAxis(before.thumbRY, after.thumbRY, kRightStickDown, kRightStickUp);
    UpdateStickAxis(before.thumbLX, after.thumbLX, kLeftStickLeft, kLeftStickRight);
    UpdateStickAxis(before.thumbLY, after.thumbLY, kLeftStickDown, kLeftStickUp);
    m_lock.Unlock();
}

void CPadState::RepeatKeys()
{
    m_lock.Lock();
    const uint32_t now = platform::TimeGetTime();
    for (int32_t code = 0; code < kFirstNonRepeating; ++code)
    {
        if (!m_abPressed[code])
            continue;
        // The unsigned differences stay right when the clock wraps: a press at 0xFFFFFF00 seen at
        // 0x00000010 is 272 ms old. The repeat bit tells these messages from a first press, which
        // carries 0.
        if (now - m_anPressTime[code] > kRepeatDelayMs && now - m_anRepeatTime[code] > kRepeatIntervalMs)
        {
            m_pBaseCore->TranslateMessage(kPadKeyDownMessage, static_cast<uint64_t>(code), kRepeatBit);
            m_anRepeatTime[code] = now;
        }
        const int32_t partner = GetHeldPartner(code);
        // The partner's pressed flag makes this happen once per hold; it is cleared when the
        // button is released.
        if (partner != kNoKey && !m_abPressed[partner] && now - m_anPressTime[code] > kHoldDelayMs)
            PressKey(partner);
    }
    m_lock.Unlock();
}
