// The two files of the save folder that every character of the player
// shares: the stash and the deeds' progress.
#include "profile/character/CCharacterProfile.h"

#include "foundation/GameUnbuilt.h"

// The shared stash joins with the profile's common files: nothing is written
// and nothing read, so the storage holds only what the running game put there.
void CCharacterProfile::SerializeSharedStash(bool)
{
    GameLeastForm("CCharacterProfile::SerializeSharedStash");
}

// No deed keeps progress yet, so there is nothing to carry between characters.
void CCharacterProfile::SerializeDeedProgressFile(bool)
{
    GameLeastForm("CCharacterProfile::SerializeDeedProgressFile");
}
