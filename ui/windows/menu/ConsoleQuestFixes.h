#pragma once
// The repairs of the console's FixQuest command, by fix number (1-9).
#include "foundation/C2String.h"

#include <cstdint>

class CCharacterProfile;

// Runs one repair on the profile's campaign; its report is appended to the
// output. True on success.
bool RunQuestFix(int32_t fix, CCharacterProfile& profile, C2String& output);
