#include "ai/CBossfightManager.h"

#include "foundation/GameUnbuilt.h"

// Bossfight files are read once the bossfight definitions exist.
void CBossfightManager::LoadBossfights(const C2String&) { GameLeastForm("CBossfightManager::LoadBossfights"); }

void CBossfightManager::Update(float) {}
