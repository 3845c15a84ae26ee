#pragma once
// The client's side of a host's password: PASSWORD (563) carries the hash of
// the typed text; REQUEST_PASSWORD (502) from the server opens the menu's
// input window, or, while it is open, says the answer was wrong.
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

class CClientGameControl;

// The 8-byte PASSWORD block: +0 the id 563, +2 two zero bytes, +4 the 32-bit
// HashName of the text as typed (letter case kept).
CGameMessageRecord<8> MakePasswordMessage(const char16_t* text);
// Sends it reliably to the server through the game control.
void SendPasswordMessage(CClientGameControl& control, const char16_t* text);
// The reaction to REQUEST_PASSWORD in the active interface: no input window
// (id 15), nothing; open, the "menu.wrongpassword" box and a cleared text;
// closed, the window opens.
void OnPasswordRequested();
