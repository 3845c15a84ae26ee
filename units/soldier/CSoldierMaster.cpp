/*
 * Hands out the stored masterSoldierId as it stands, unchecked.
 */
#include "units/soldier/CSoldier.h"

uint32_t CSoldier::GetMasterSoldierId()
{
    return masterSoldierId;
}
