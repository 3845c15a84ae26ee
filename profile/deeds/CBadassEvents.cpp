// The deed event entry: where an event is handled, and what each type feeds.
#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"

void CBadassManager::OnBadassEvent(uint32_t, int32_t, int32_t, int32_t)
{
    GameLeastForm("CBadassManager::OnBadassEvent");
}
