#pragma once
// The outlaws' hiding place used (a script interaction: the hero as
// Activator, the hiding place as SourceActor): five loot rolls of "NagyGold"
// drop at its spot and the hero remarks on whether the place was known.
// Once: a use while "Hidden_treasure_done" is set or asked for finds nothing,
// whatever the interaction still offers. One update.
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
