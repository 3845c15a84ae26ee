#include "scripts/chapters/CScript_Ch2_Lair_Siege.h"

#include "foundation/GameUnbuilt.h"

void CScript_Ch2_Lair_Siege::CallNextWave()
{
    GameUnbuilt("CScript_Ch2_Lair_Siege::CallNextWave");
}
