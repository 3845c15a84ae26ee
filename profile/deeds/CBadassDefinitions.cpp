// The deed, perk, upgrade and statistic tables, built in code.
#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"

void CBadassManager::BuildDefinitions()
{
    GameLeastForm("CBadassManager::BuildDefinitions");
}

void CBadassManager::DefineDeeds()
{
    GameUnbuilt("CBadassManager::DefineDeeds");
}

void CBadassManager::DefinePerks()
{
    GameUnbuilt("CBadassManager::DefinePerks");
}

void CBadassManager::DefineUpgrades()
{
    GameUnbuilt("CBadassManager::DefineUpgrades");
}

void CBadassManager::DefineStatistics()
{
    GameUnbuilt("CBadassManager::DefineStatistics");
}
