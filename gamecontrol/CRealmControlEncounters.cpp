// The map's random encounters, chosen and placed by the realm master while
// a level loads.
#include "gamecontrol/CRealmControl.h"

#include "foundation/GameUnbuilt.h"

void CRealmControl::SpawnRandomEncounters() { GameUnbuilt("CRealmControl::SpawnRandomEncounters"); }
