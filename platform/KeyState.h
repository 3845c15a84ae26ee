#pragma once
// Keyboard and mouse-button state by virtual-key code, kept by the input
// translation as it turns device events into messages. Any thread may read it.
#include <cstdint>

namespace platform
{

// High bit (0x8000) set while the key is down; bit 0 toggles with each press
// (the lock state of Caps Lock and Num Lock).
int16_t GetKeyState(uint32_t virtualKey);

// High bit (0x8000) set while the key is down (the same table: there is no
// separate physical state to read); bit 0 set when the key was pressed since
// the previous GetAsyncKeyState call for that key, which clears it.
int16_t GetAsyncKeyState(uint32_t virtualKey);

// Written by the input translation only (and by tests).
void SetKeyDown(uint32_t virtualKey, bool down);
bool IsKeyDown(uint32_t virtualKey);
void ResetKeyState();

} // namespace platform
