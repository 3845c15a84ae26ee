#pragma once
// A line for the battle chat (window 48), shown when the chat is switched on.
#include "foundation/C2String.h"

void AddBattleChatMessage(const C2String& text, bool timeStamped);
