// What the interface shows of an item: its name, colours, tooltip and prices.
#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

C2String CArtifact::GetName() const { GameUnbuilt("CArtifact::GetName"); }
C2String CArtifact::GetDescription() const { GameUnbuilt("CArtifact::GetDescription"); }
C2String CArtifact::GetNameColor() const { GameUnbuilt("CArtifact::GetNameColor"); }
C2String CArtifact::GetIconBackground(CHero*) const { GameUnbuilt("CArtifact::GetIconBackground"); }
C2String CArtifact::BuildTooltip(CIDHolder*, uint32_t, CArtifact*) { GameUnbuilt("CArtifact::BuildTooltip"); }
int32_t CArtifact::GetBaseValue() const { GameUnbuilt("CArtifact::GetBaseValue"); }
int32_t CArtifact::GetSellPrice(bool) const { GameUnbuilt("CArtifact::GetSellPrice"); }
int32_t CArtifact::GetBuyPrice(bool) const { GameUnbuilt("CArtifact::GetBuyPrice"); }
