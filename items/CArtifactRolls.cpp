// Random items: rarity, quality, alchemy capacity and enchantments rolled on the campaign stream.
#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

CArtifact* CArtifact::CreateRolled(uint32_t, int32_t, int32_t, float, int32_t) { GameUnbuilt("CArtifact::CreateRolled"); }
CArtifact* CArtifact::CreateRandom(int32_t, int32_t, int32_t, int32_t, uint32_t) { GameUnbuilt("CArtifact::CreateRandom"); }
bool CArtifact::AddRandomEnchantment() { GameUnbuilt("CArtifact::AddRandomEnchantment"); }
bool CArtifact::WouldEnchantmentImprove(const SEnchantment&) { GameUnbuilt("CArtifact::WouldEnchantmentImprove"); }
