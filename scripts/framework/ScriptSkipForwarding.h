#pragma once
// A cutscene skip asked on a machine that is not the realm master: the master
// decides every state of these scenes, so the skip travels to it as
// SCRIPT_MESSAGE {type id, "SkipCutscene"} and comes back as the new state.
// Each script whose skip is forwarded has its row in ScriptMessageWhitelist,
// and takes the message only in a state that admits a skip.
#include <cstdint>

inline constexpr const char16_t* kSkipCutsceneKey = u"SkipCutscene";

// On a realm user's machine that is not the realm master: sends the skip of
// the script type to the master and answers true. False where this machine
// decides itself (the realm master, a game without game control).
bool ForwardSkipToRealmMaster(int32_t scriptTypeId);
// The block is a whole SCRIPT_MESSAGE {type id, "SkipCutscene"}.
bool IsForwardedSkip(const uint8_t* block, uint32_t length);
