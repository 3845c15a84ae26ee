// The quest markers' store comes with the profile's marker work; until then a
// marker request is taken and nothing is stored.
#include "foundation/GameUnbuilt.h"
#include "profile/character/CCharacterProfile.h"

void CCharacterProfile::SetQuestMarker(const C2String& /*word*/, CQuest* /*quest*/, int /*kind*/,
                                       const C2String& /*map*/, const C2String& /*name*/, const C2String& /*task*/)
{
    GameLeastForm("CCharacterProfile::SetQuestMarker");
}
