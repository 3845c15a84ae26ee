#include "gamecontrol/CRealmControl.h"

#include "foundation/GameUnbuilt.h"

void CRealmControl::SendAddLoot(CLootObject*)
{
    GameUnbuilt("CRealmControl::SendAddLoot");
}
