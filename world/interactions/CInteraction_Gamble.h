#pragma once
// A gambler: a shop whose items are sold unidentified at a random fixed price
// that grows with the hero's level.
#include "world/interactions/CInteraction_Shop.h"

class CInteraction_Gamble : public CInteraction_Shop
{
public:
    explicit CInteraction_Gamble(const C2String& parameter);

    void Restock() override;
};
