#pragma once
// What the host's server reads of its own player: the profile and its
// campaign state, through the main core.
#include <cstdint>

class C2GameStateData;
class CCharacterProfile;

// The host's profile, null without a main core.
CCharacterProfile* GetHostProfile();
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
