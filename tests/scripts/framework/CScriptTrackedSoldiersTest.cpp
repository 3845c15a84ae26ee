#include "scripts/framework/CScriptTrackedSoldiers.h"

#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every position of the list answers what the registry's own look-up does.
void ExpectTrackedAnswersAsTheRegistry(CScriptTrackedSoldiers& tracked, const CEntityManager& entities,
                                       const std::vector<uint32_t>& ids, const std::string& step)
{
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(tracked.At(entities, static_cast<int32_t>(i), ids[i]), entities.GetSoldier(ids[i]))
            << step << ", position " << i;
}
} // namespace

// Differential: after each change of the registry or of the list, the kept
// soldiers are the ones a fresh look-up finds, a deleted soldier included.
TEST(CScriptTrackedSoldiers, AnswersAsTheRegistryThroughEveryChange)
{
    CBattleFixture battle;
    CEntityManager& entities = *battle.Entities();
    CPlayer* player = battle.AddPlayer();
    std::vector<CSoldier*> soldiers;
    for (int32_t i = 0; i < 4; ++i)
        soldiers.push_back(battle.AddSoldier(player, D3DXVECTOR3(100.0f * static_cast<float>(i), 0.0f, 0.0f)));
    // An id that names nobody has its place in the list like any other.
    std::vector<uint32_t> ids{soldiers[0]->id, soldiers[1]->id, 60000u, soldiers[2]->id, soldiers[3]->id};
    CScriptTrackedSoldiers tracked;
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "first pass");
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "kept pass");

    const uint32_t goneId = soldiers[1]->id;
    entities.DeleteSoldier(soldiers[1]);
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "a soldier deleted");
    EXPECT_EQ(tracked.At(entities, 1, goneId), nullptr);

    // The walker drops the gone entry, as a wave step does.
    ids.erase(ids.begin() + 1);
    tracked.RemoveAt(1);
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "its entry removed");

    // The list changed behind the cache's back at one position: a new
    // soldier's id where another one stood, and two entries swapped.
    CSoldier* fresh = battle.AddSoldier(player, D3DXVECTOR3(500.0f, 0.0f, 0.0f));
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "a soldier created");
    ids[0] = fresh->id;
    std::swap(ids[2], ids[3]);
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "the list changed");
    ids.push_back(soldiers[0]->id);
    ExpectTrackedAnswersAsTheRegistry(tracked, entities, ids, "the list grown");

    // A soldier deleted in the middle of a pass: the positions after it are
    // not answered with what was kept before.
    std::vector<CSoldier*> answered;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (i == 2)
            entities.DeleteSoldier(entities.GetSoldier(ids[3]));
        answered.push_back(tracked.At(entities, static_cast<int32_t>(i), ids[i]));
        EXPECT_EQ(answered.back(), entities.GetSoldier(ids[i])) << "mid-pass, position " << i;
    }
    EXPECT_EQ(answered[3], nullptr);
}
