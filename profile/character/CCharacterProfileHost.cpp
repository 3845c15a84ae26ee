// What the hosting machine's server and realm read of the profile that the
// map-state capture will fill.
#include "profile/character/CCharacterProfile.h"

#include "foundation/GameUnbuilt.h"

// Capturing the running map's objects into a description joins with the
// map-state capture; until then there is no running state to capture.
C2MapData* CCharacterProfile::CaptureMapState()
{
    GameLeastForm("CCharacterProfile::CaptureMapState");
    return nullptr;
}
