// How deed progress moves during play: adding progress, new levels and their
// rewards, played time and upgrade points.
#include "profile/CBadassManager.h"

#include "foundation/GameUnbuilt.h"

void CBadassManager::AddProgress(SBadassKey, int32_t)
{
    GameUnbuilt("CBadassManager::AddProgress");
}

void CBadassManager::RaiseProgressTo(SBadassKey, int32_t)
{
    GameUnbuilt("CBadassManager::RaiseProgressTo");
}

void CBadassManager::OnLevelUp(SBadassKey, int32_t)
{
    GameUnbuilt("CBadassManager::OnLevelUp");
}

void CBadassManager::CBadassReward::Execute(CBadassManager&) const
{
    GameUnbuilt("CBadassManager::CBadassReward::Execute");
}

void CBadassManager::SBadassRewardAction::Execute(CBadassManager&) const
{
    GameUnbuilt("CBadassManager::SBadassRewardAction::Execute");
}

void CBadassManager::Update(float)
{
    GameLeastForm("CBadassManager::Update");
}

bool CBadassManager::CanChangeUpgradeLevel(int32_t, bool) const
{
    GameUnbuilt("CBadassManager::CanChangeUpgradeLevel");
}

void CBadassManager::ChangeUpgradeLevel(int32_t, bool)
{
    GameUnbuilt("CBadassManager::ChangeUpgradeLevel");
}

void CBadassManager::ValidateUpgradePoints()
{
    GameUnbuilt("CBadassManager::ValidateUpgradePoints");
}

bool CBadassManager::IsForwardedEventType(int32_t type)
{
    switch (type)
    {
    case 10:
    case 13:
    case 18:
    case 30:
    case 33:
    case 35:
    case 36:
        return true;
    default:
        return false;
    }
}
