/*
 * Gives the item code one place to reach the main core's registries, the local hero and random
 * draws. Each accessor looks the main core up anew and keeps no pointer, so a call made while
 * there is no core gets null instead of a stale object. The find and draw helpers build on these
 * accessors and turn a missing registry or generator into a fixed fallback result.
 */
#include "items/ArtifactServices.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"

namespace artifact_services
{
namespace
{
// Null without a main core; the three draw helpers below each test for it and pick their own
// fallback.
C2RandomGenerator* Random()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetRandomGenerator() : nullptr;
}
} // namespace

CArtifactPropertiesMap* Definitions()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
}

CArtifactEnchantmentMap* Enchantments()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetEnchantmentMap() : nullptr;
}

CArtifactSetMap* Sets()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetArtifactSetMap() : nullptr;
}

CArtifactAlchemyRecipeMap* Recipes()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAlchemyRecipeMap() : nullptr;
}

CEntityManager* Entities()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetEntityManager() : nullptr;
}

// Null also while the main core has no battle core, so callers must test the result outside a
// battle.
CHero* LocalHero()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

const SArtifactProperties* FindDefinition(uint32_t id)
{
    CArtifactPropertiesMap* definitions = Definitions();
    return definitions != nullptr ? definitions->Find(id) : nullptr;
}

const SArtifactEnchantment* FindEnchantment(uint32_t id)
{
    CArtifactEnchantmentMap* enchantments = Enchantments();
    return enchantments != nullptr ? enchantments->FindValue(id) : nullptr;
}

int32_t RandInt(int32_t n)
{
    C2RandomGenerator* random = Random();
    return random != nullptr ? random->RandInt(RG_CAMPAIGN, n) : 0;
}

int32_t RandIntRange(int32_t a, int32_t b)
{
    C2RandomGenerator* random = Random();
    // Without a generator the lower bound is the answer, whichever way round the two come: 3 for
    // (3, 7) and for (7, 3).
    if (random == nullptr)
        return a < b ? a : b;
    return random->RandIntRange(RG_CAMPAIGN, a, b);
}

int32_t RandWeightedIndex(const A2Array<int32_t>& weights)
{
    C2RandomGenerator* random = Random();
    // Without a generator the result is -1, which is no valid index: test it before indexing with
    // it.
    return random != nullptr ? random->RandWeightedIndex(RG_CAMPAIGN, weights) : -1;
}

int32_t AlchemyCapacityMax()
{
    return C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX);
}
} // namespace artifact_services
