#include "scripts/chapters/CScript_Ch3_Lair_Siege_2.h"

#include "foundation/GameUnbuilt.h"

void CScript_Ch3_Lair_Siege_2::CallNextWave()
{
    GameUnbuilt("CScript_Ch3_Lair_Siege_2::CallNextWave");
}
