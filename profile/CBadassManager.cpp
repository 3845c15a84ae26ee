#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"

// The deeds and their progress join with the heroic deeds; until then no
// statistic is kept, and the subsystems that report events go on unhindered.
void CBadassManager::OnBadassEvent(uint32_t, int32_t, int32_t, int32_t)
{
    GameLeastForm("CBadassManager::OnBadassEvent");
}
