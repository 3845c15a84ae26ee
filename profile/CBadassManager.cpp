#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"

void CBadassManager::OnBadassEvent(uint32_t, int32_t, int32_t, int32_t) { GameUnbuilt("CBadassManager::OnBadassEvent"); }
