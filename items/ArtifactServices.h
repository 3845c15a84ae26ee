#pragma once
// What the item rules reach through the main core: the registries, the
// entity manager, the campaign random stream and the local hero. Each answers
// null (or draws nothing) while the main core does not hold the service.
#include "foundation/A2Array.h"

#include <cstdint>

class CArtifactAlchemyRecipeMap;
class CArtifactEnchantmentMap;
class CArtifactPropertiesMap;
class CArtifactSetMap;
class CEntityManager;
class CHero;
struct SArtifactEnchantment;
struct SArtifactProperties;

namespace artifact_services
{
CArtifactPropertiesMap* Definitions();
CArtifactEnchantmentMap* Enchantments();
CArtifactSetMap* Sets();
CArtifactAlchemyRecipeMap* Recipes();
CEntityManager* Entities();
CHero* LocalHero();

const SArtifactProperties* FindDefinition(uint32_t id);
const SArtifactEnchantment* FindEnchantment(uint32_t id);

// Draws on the campaign stream; without a generator nothing is drawn and the
// answers are those of an empty draw (0, the lower bound, -1).
int32_t RandInt(int32_t n);
int32_t RandIntRange(int32_t a, int32_t b);
int32_t RandWeightedIndex(const A2Array<int32_t>& weights);

// The cap of every alchemy capacity and cost.
int32_t AlchemyCapacityMax();
} // namespace artifact_services
