#pragma once
// What the host's server reads of its own player's campaign state, through
// the main core's profile.
#include "foundation/C2String.h"
#include "gamecontrol/protocol/GameMessageRecords.h"

#include <cstdint>

class C2GameStateData;

// The host's campaign state, null while the profile holds none.
const C2GameStateData* GetHostCampaign();
// -1 when the host plays from a quest folder of its own, else the campaign's
// advance level (0 without a campaign).
int32_t GetHostAdvanceValue();
// The hero's level of the host's campaign (the first level without one).
int32_t GetHostHeroLevel();
// The campaign's safety flag. The campaign record keeps none yet, so every
// machine reports 0 and admission compares equal values.
uint8_t GetHostSafetyFlag();

// The CHECKSUM values of this machine: the host sends its own to a joining
// user, and a client answers with its own.
SGCM_CheckSum MakeLocalCheckSum();
// The name of the local character, as PLAYER_INFO tells it.
C2String GetLocalCharacterName();
