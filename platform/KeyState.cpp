/*
 * Holds one byte of state and one pressed flag for each of 256 virtual keys. SetKeyDown writes
 * both, GetKeyState and IsKeyDown only read the byte, and GetAsyncKeyState also uses up the flag.
 * Codes of 256 and above read as up and are ignored when written.
 */
#include "platform/KeyState.h"

#include <array>
#include <atomic>

namespace platform
{
namespace
{
constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;

std::array<std::atomic<uint8_t>, 256> g_keys{};
// Per key: pressed since the last GetAsyncKeyState of that key.
std::array<std::atomic<bool>, 256> g_pressedSince{};

int16_t ReadState(uint32_t virtualKey)
{
    if (virtualKey >= g_keys.size())
        return 0;
    const uint8_t bits = g_keys[virtualKey].load(std::memory_order_relaxed);
    uint16_t result = (bits & kDown) ? 0x8000u : 0u;
    if (bits & kToggled)
        result |= 1u;
    return static_cast<int16_t>(result);
}
} // namespace

int16_t GetKeyState(uint32_t virtualKey)
{
    return ReadState(virtualKey);
}

// The exchange reads and clears the flag in one step, so two threads asking at once cannot both be
// told of one press.
int16_t GetAsyncKeyState(uint32_t virtualKey)
{
    if (virtualKey >= g_keys.size())
        return 0;
    const bool pressed = g_pressedSince[virtualKey].exchange(false, std::memory_order_relaxed);
    const uint16_t down = (g_keys[virtualKey].load(std::memory_order_relaxed) & kDown) ? 0x8000u : 0u;
    return static_cast<int16_t>(down | (pressed ? 1u : 0u));
}

void SetKeyDown(uint32_t virtualKey, bool down)
{
    if (virtualKey >= g_keys.size())
        return;
    std::atomic<uint8_t>& key = g_keys[virtualKey];
    // Load and store are separate steps, so two writers at once could lose a change: keep to one
    // writing thread.
    uint8_t bits = key.load(std::memory_order_relaxed);
    // Only the change from up to down toggles; a repeated down leaves the bit alone. From 0x00,
    // press, release, press, release give 0x81, 0x01, 0x80, 0x00.
    if (down && !(bits & kDown))
        bits ^= kToggled;
    bits = down ? (bits | kDown) : (bits & ~kDown);
    key.store(bits, std::memory_order_relaxed);
    if (down)
        g_pressedSince[virtualKey].store(true, std::memory_order_relaxed);
}

bool IsKeyDown(uint32_t virtualKey)
{
    return (ReadState(virtualKey) & 0x8000) != 0;
}

void ResetKeyState()
{
    for (std::atomic<uint8_t>& key : g_keys)
        key.store(0, std::memory_order_relaxed);
    for (std::atomic<bool>& pressed : g_pressedSince)
        pressed.store(false, std::memory_order_relaxed);
}

} // namespace platform
