#include "foundation/GameUnbuilt.h"
#include "units/soldier/CSoldier.h"

uint32_t CSoldier::GetMasterSoldierId()
{
    // Summoned soldiers do not record who summoned them yet: every soldier
    // reads as unsummoned.
    GameLeastForm("CSoldier::GetMasterSoldierId");
    return 0;
}
