/*
 * Supplies the restocking step of a shop: it derives a price range from the local hero's level and
 * hands it to RollAndPlace.
 */
#include "world/interactions/CInteraction_Gamble.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"

CInteraction_Gamble::CInteraction_Gamble(const C2String& parameter) : CInteraction_Shop(INTERACTION_GAMBLE, parameter)
{
}

void CInteraction_Gamble::Restock()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // Both bounds stay -1 without a battle or a local hero, and the roll still takes place.
    int32_t minimum = -1;
    int32_t maximum = -1;
    if (hero != nullptr)
    {
        minimum = hero->GetLevel() * C2ConstArray::GetInt(ConstId::GAMBLER_MIN_PRICE_PER_LEVEL);
        maximum = hero->GetLevel() * C2ConstArray::GetInt(ConstId::GAMBLER_MAX_PRICE_PER_LEVEL);
    }
    RollAndPlace(true, minimum, maximum);
}
