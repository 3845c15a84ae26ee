#pragma once
// The display texts of keys and key bindings.
#include "foundation/C2String.h"
#include "ui/CommandKeys.h"

#include <cstdint>

// The name of a key: for the pad messages 266 and 267 the localized name of a
// controller button (empty for an unknown button), else the keyboard's name.
C2String GetKeyName(int32_t message, uint64_t key, bool extended);
// The modifiers held (Ctrl, Shift, Alt, each followed by " + ") and the key's
// name; for pad messages the button's name alone. Key 0 without modifiers
// gives an empty text.
C2String& GetKeyComboText(C2String& out, int32_t message, uint64_t key, bool ctrl, bool alt, bool shift);
// The key bound to a game action (its pad binding while the gamepad is in
// use); the empty key when none is. Cheap: callers that cache the text of
// GetActionKeyText compare this to know when to build it again.
SCmdKeyReg GetActionKey(int32_t action);
// The text of the key bound to a game action (its pad binding while the
// gamepad is in use), or the text of "common.unassigned".
C2String& GetActionKeyText(C2String& out, int32_t action);
