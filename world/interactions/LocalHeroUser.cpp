/*
 * Decides whether a user is a hero played at this machine, by comparing player pointers.
 */
#include "world/interactions/LocalHeroUser.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"

CHero* AsLocallyControlledHero(CSoldier* user)
{
    if (user == nullptr || user->kind != EID_SOLDIER)
        return nullptr;
    auto* hero = dynamic_cast<CHero*>(user);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The local player must exist, or a hero without a player would compare equal, null to null.
    if (hero == nullptr || battle == nullptr || battle->GetLocalPlayer() == nullptr)
        return nullptr;
    return hero->GetPlayer() == battle->GetLocalPlayer() ? hero : nullptr;
}
