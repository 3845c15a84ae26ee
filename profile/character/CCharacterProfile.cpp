#include "profile/character/CCharacterProfile.h"

#include "foundation/GameUnbuilt.h"

// The new character, its campaign and the map change that starts its game
// join with the profile's characters and saves; until then nothing starts and
// the game core stays in its starting mode.
void CCharacterProfile::CreateQuickStartCharacter()
{
    GameLeastForm("CCharacterProfile::CreateQuickStartCharacter");
}

// Checkpoints, deed rewards and the profile's timers join with the profile.
void CCharacterProfile::Update(float /*step*/)
{
    GameLeastForm("CCharacterProfile::Update");
}
