#pragma once
// The banters as the chapter scripts ask for them. A battle without a banter
// manager plays nothing and has no banter running, so a state that waits for
// the banters to end passes.
#include "foundation/C2String.h"

#include <cstdint>

class CSimplifiedConversationManager;

// The battle's banter manager; null when there is none.
CSimplifiedConversationManager* FindScriptBanters();
// The banter of the name (HashName as written) for the hero; nothing without
// a manager.
void PlayScriptBanter(uint32_t heroId, const char16_t* name, bool onceOnly, bool forced, bool localOnly,
                      float delayMs = 0.0f);
bool AreScriptBantersRunning();
void FinishScriptBanters(bool writeRest);
