// The village chicken: five seconds of unbroken fleeing, counted in steps of
// at least 100 ms of the battle clock, kill it and drop the egg where it stood.
#include "scripts/chapters/CScript_Misc_Village_Chicken.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"

#include <gtest/gtest.h>

namespace
{
struct SChickenChase
{
    // The place given to the chicken here is the place the egg must have in the drop message. The
    // first unit frame moves the battle clock on before the script first looks at it.
    explicit SChickenChase(SideQuestWorld& world) : world(world), places(world)
    {
        chicken = places.Critter(u"Chicken_Eory", 420.0f, 380.0f);
        world.battle.RunUnitFrame(1000.0f);
    }
    // A frame of the battle clock with the chicken fleeing or calm.
    bool Frame(float ms, bool fleeing)
    {
        // The state is set after the unit frame, so that the script sees the wanted state whatever
        // that frame did to the chicken's AI.
        world.battle.RunUnitFrame(ms);
        chicken->GetAI()->SetState(fleeing ? CCritterAI::kStateAlert : CCritterAI::kStateCalm);
        return script.Update();
    }

    SideQuestWorld& world;
    VillagePlaces places;
    CCritter* chicken = nullptr;
    CScript_Misc_Village_Chicken script;
};
} // namespace

TEST(CScript_Misc_Village_Chicken, FiveSecondsOfUnbrokenFleeingDropTheEgg)
{
    struct Case
    {
        int32_t steps;    // 100 ms steps after the chase began
        int32_t calmStep; // the step that is calm; -1 none
        bool dropped;
        const char* why;
    };
    // With step 30 calm, step 31 at 3,100 ms only starts the count again. Step 80 is then at 4,900
    // ms of fleeing, still too short, and step 81 reaches the full 5,000.
    const Case cases[] = {
        {49, -1, false, "4,900 ms is not yet five seconds"},
        {50, -1, true, "5,000 ms"},
        {50, 30, false, "a calm frame at 3,000 ms starts the count again"},
        {80, 30, false, "the first frame after it only starts the count"},
        {81, 30, true, "five unbroken seconds after it drop the egg"},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world;
        world.profile->SetCurrentMapPath(u"Levels\\Village");
        SChickenChase chase(world);
        chase.chicken->GetAI()->SetState(CCritterAI::kStateAlert);
        // A frame of 0 ms lets the script find the chicken and start its count, so that step n
        // below stands at exactly n * 100 ms.
        EXPECT_TRUE(chase.Frame(0.0f, true)) << c.why;
        EXPECT_EQ(chase.script.GetChickenId(), chase.chicken->id);
        bool running = true;
        // The loop stops as soon as the script has ended, so a finished script is not updated
        // again and cannot drop a second egg.
        for (int32_t step = 1; step <= c.steps && running; ++step)
            running = chase.Frame(100.0f, step != c.calmStep);
        EXPECT_EQ(running, !c.dropped) << c.why;
        EXPECT_EQ(chase.chicken->IsAlive(), !c.dropped) << c.why;
        const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
        ASSERT_EQ(drops.size(), c.dropped ? 1u : 0u) << c.why;
        if (!c.dropped)
            continue;
        const std::vector<uint8_t>& block = drops[0].block;
        ASSERT_EQ(block.size(), 48u);
        EXPECT_EQ(block[2], 0);
        EXPECT_EQ(block[3], 0) << "padding zeroed";
        SGCM_AddLootToMap drop;
        ASSERT_TRUE(SGCM_AddLootToMap::Read(block.data(), static_cast<uint32_t>(block.size()), drop));
        // The map path was set with capitals, and the message must carry the hash of its
        // lower-case form.
        EXPECT_EQ(drop.m_MapHash, HashName(u"levels\\village"));
        EXPECT_EQ(drop.m_Loot.m_Kind, 4);
        EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Superegg"));
        EXPECT_EQ(drop.m_Value, -1);
        // The egg lies where the chicken was placed, at 420, 380.
        EXPECT_EQ(drop.m_Position[0], 420.0f);
        EXPECT_EQ(drop.m_Position[1], 380.0f);
        EXPECT_EQ(drop.m_Direction[1], 1.0f);
    }
}

TEST(CScript_Misc_Village_Chicken, NoChickenOrAGoneChickenEndsTheScriptWithoutADrop)
{
    SideQuestWorld world;
    {
        // With no chicken in the village the first update already ends the script.
        CScript_Misc_Village_Chicken script;
        EXPECT_FALSE(script.Update());
    }
    SChickenChase chase(world);
    EXPECT_TRUE(chase.Frame(0.0f, true));
    // The chicken leaves the registry before it is deleted, so that no lookup by its id can reach
    // freed memory. The script then finds nothing under the id it kept and ends without taking
    // this for a kill.
    world.battle.Entities()->m_Critters.Erase(chase.chicken->id);
    delete chase.chicken;
    EXPECT_FALSE(chase.script.Update());
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
}
