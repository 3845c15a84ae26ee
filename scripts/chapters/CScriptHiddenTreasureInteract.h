#pragma once
// The outlaws' hiding place used (a script interaction: the hero as
// Activator, the hiding place as SourceActor): five loot rolls of "NagyGold"
// drop at its spot and the hero remarks on whether the place was known.
// Whether it can be used again is the interaction's and the story data's
// business. One update.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScriptHiddenTreasureInteract : public CScriptBase
{
public:
    static constexpr int32_t kLootRolls = 5;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_HIDDEN_TREASURE_INTERACT; }
    int32_t GetSide() override { return 1; }
};
