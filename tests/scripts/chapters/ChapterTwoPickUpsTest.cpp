// Chapter-2 objects a hero uses: the swamp flowers, counted in and given to
// the bag of the user who picks them, and the dark alchemist's outflow, whose
// bomb leaves that user's bag alone.
#include "scripts/chapters/CScript_Ch2_SwampFlowers.h"
#include "scripts/chapters/CScript_Ch2_TheDarkAlchemist.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using side_quest_world::ScriptBlock;

namespace
{
// Both scripts in these tests get this event with the id of the hero who used the object and the
// object itself, passed as a CActor.
constexpr E2Event kPickUsed = static_cast<E2Event>(43);

// Builds the object from a record, so that the model can be chosen apart from the instance id.
// Each object gets the same id, Flower_7, which leaves the model as the mark that tells a flower
// from a stone. The interactables take the new object and the test does not delete it.
CInteractableObject* PickFlower(ChapterTwoPlaces& places, const char16_t* model, float x, float y)
{
    C2InteractableObjectData record;
    record.model = model;
    record.instanceid = u"Flower_7";
    record.position = D3DXVECTOR2(x, y);
    record.orient = D3DXVECTOR2(0.0f, 1.0f);
    auto* object = new CInteractableObject(record);
    object->SetPosition(D3DXVECTOR3(x, y, 0.0f));
    places.Objects().GetInteractables().Add(object);
    return object;
}

// Takes calls that are already filtered, so the caller decides whether to look at messages for one
// user or for all of them. Blocks that cannot be read are left out.
std::vector<SGCM_GiveReward> PickRewards(const std::vector<CRecordingNetwork::SCall>& calls)
{
    std::vector<SGCM_GiveReward> out;
    for (const auto& call : calls)
    {
        SGCM_GiveReward reward;
        if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward))
            out.push_back(reward);
    }
    return out;
}

// Shared by both scripts' tests. It also names banters that must not be asked for, such as the
// fifth flower's, so that a wrong choice would be one this world knows.
const std::vector<const char*> kPickBanters = {"Lair_witch_3",        "second_swamp_flower", "third_swamp_flower",
                                               "fourth_swamp_flower", "fifth_swamp_flower",  "sixth_swamp_flower",
                                               "seventh_swamp_flower", "Lair_witch_4",       "Angry_monsters"};
} // namespace

TEST(CScript_Ch2_SwampFlowers, TheBanterFollowsTheFlowersCarriedAndTheQuestsBeginning)
{
    struct Case
    {
        int32_t carried;
        bool begun;
        const char16_t* banter; // null: none
    };
    // At 0 carried a banter needs a quest not yet begun, at 1 a quest already begun. The counts
    // from 2 to 7 are tried with one value of the flag each, except 4, which is not listed. Counts
    // outside 0 to 7 give no banter.
    const Case cases[] = {
        {0, false, u"Lair_witch_3"}, {0, true, nullptr},          {1, true, u"second_swamp_flower"},
        {1, false, nullptr},         {2, false, u"third_swamp_flower"}, {3, true, u"fourth_swamp_flower"},
        {5, false, u"sixth_swamp_flower"}, {6, true, u"seventh_swamp_flower"}, {7, false, u"Lair_witch_4"},
        {8, false, nullptr},         {8, true, nullptr},          {-1, false, nullptr},
    };
    for (const Case& c : cases)
    {
        const char16_t* banter = CScript_Ch2_SwampFlowers::BanterFor(c.carried, c.begun);
        // A missing banter is compared as a pointer, since a string must not be built from null.
        // The other branch turns an unexpected null into an empty string, so the check fails with
        // its message instead of crashing.
        if (c.banter == nullptr)
            EXPECT_EQ(banter, nullptr) << c.carried << " " << c.begun;
        else
            EXPECT_EQ(banter != nullptr ? std::u16string(banter) : std::u16string(), std::u16string(c.banter))
                << c.carried << " " << c.begun;
    }
}

TEST(CScript_Ch2_SwampFlowers, AClientsPickIsCountedInItsBagAndTheFlowerGoesToThatUserAlone)
{
    SideQuestWorld world(kPickBanters, {u"Swamp_flower"});
    ChapterTwoPlaces places(world);
    // The master's own bag would choose another banter.
    world.GiveOwnItems(u"Swamp_flower", 4);
    CInteractableObject* flower = PickFlower(places, u"swampflower", 300.0f, 300.0f);
    // Has the same instance id as the flower and lies close to it, but its model is another one.
    // The pick below must therefore be refused because of the model.
    CInteractableObject* stone = PickFlower(places, u"swampstone", 320.0f, 300.0f);
    CScript_Ch2_SwampFlowers script;
    world.network.calls.clear();
    script.OnEvent(kPickUsed, world.second->id, static_cast<CActor*>(stone));
    EXPECT_EQ(script.GetPendingCount(), 0) << "not a flower";
    EXPECT_TRUE(world.network.calls.empty());

    script.OnEvent(kPickUsed, world.second->id, static_cast<CActor*>(flower));
    // The pick is only pending now. The count must come from the bag of the user who picked, so
    // neither the banter nor the reward can be chosen yet and the flower stays in sight.
    EXPECT_EQ(script.GetPendingCount(), 1) << "user 2's machine is asked";
    // A second use while the answer is still out must not queue another pick, or one flower would
    // be given twice.
    script.OnEvent(kPickUsed, world.second->id, static_cast<CActor*>(flower));
    EXPECT_EQ(script.GetPendingCount(), 1) << "one pick per flower";
    EXPECT_TRUE(flower->IsVisible());
    // The answer names the item by its hash and gives the count, 2. The next Update settles the
    // pick with it.
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS, u"InventoryCount", {HashName(u"Swamp_flower"), 2}));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetPendingCount(), 0);
    // Two carried gives the third flower's banter. The master's own four would have given the
    // fifth's, so the pair of checks shows whose bag was counted.
    EXPECT_TRUE(world.BanterAsked(u"third_swamp_flower"));
    EXPECT_FALSE(world.BanterAsked(u"fifth_swamp_flower"));
    const auto given = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].user, 2u);
    const auto rewards = PickRewards(given);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].m_Kind, 4);
    EXPECT_EQ(rewards[0].m_LootKind, 4);
    EXPECT_EQ(rewards[0].m_LootValue, HashName(u"Swamp_flower"));
    EXPECT_TRUE(world.Calls("Send", EGCM_GIVE_REWARD).empty()) << "no relay that gives every user one";
    EXPECT_FALSE(flower->IsVisible());
    // The master's bag holds the same four as before, so the flower was not added here as well.
    EXPECT_EQ(world.OwnItems(u"Swamp_flower"), 4);
}

TEST(CScript_Ch2_TheDarkAlchemist, TheOutflowGoesOnceAndTheBombLeavesTheUsersBagAlone)
{
    SideQuestWorld world(kPickBanters, {u"Rusty_bomb2"});
    ChapterTwoPlaces places(world);
    // One bomb in the master's bag makes a wrong take visible: the count checked near the end
    // would drop to 0.
    world.GiveOwnItems(u"Rusty_bomb2", 1);
    CInteractableObject* outflow = places.Interactable(u"outflow", 400.0f, 400.0f);
    CInteractableObject* wreck = places.Interactable(u"outflow2", 400.0f, 400.0f, false);
    CScript_Ch2_TheDarkAlchemist script;
    EXPECT_TRUE(script.Update());
    EXPECT_TRUE(outflow->IsVisible());
    EXPECT_FALSE(wreck->IsVisible());
    ASSERT_NE(script.GetPoolActor(), nullptr);
    // An effect id other than 0 means that the effect runs. The same getters must return 0 once
    // the outflow is gone.
    EXPECT_NE(script.GetPoolEffect(), 0);
    EXPECT_NE(script.GetOutflowEffect(), 0);
    EXPECT_NE(script.GetGroundEffect(), 0);

    // The same use twice. The first leaves Outflow_destroyed in the profile, and the second must
    // stop at it before it takes another bomb.
    for (int32_t use = 0; use < 2; ++use)
    {
        world.network.calls.clear();
        script.OnEvent(kPickUsed, world.second->id, static_cast<CActor*>(outflow));
        const auto takes = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
        if (use == 0)
        {
            ASSERT_EQ(takes.size(), 1u);
            EXPECT_EQ(takes[0].user, 2u);
            const auto rewards = PickRewards(takes);
            ASSERT_EQ(rewards.size(), 1u);
            EXPECT_EQ(rewards[0].m_Kind, 5);
            EXPECT_EQ(rewards[0].m_Amount, 1);
            // The bomb is named by the id of its item definition, whereas the flower's reward is
            // compared with the hash of its name.
            EXPECT_EQ(rewards[0].m_LootValue, world.definitions->FindByName(C2String(u"Rusty_bomb2"))->id);
            EXPECT_TRUE(world.BanterAsked(u"Angry_monsters"));
            EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Outflow_destroyed")));
        }
        else
        {
            EXPECT_TRUE(takes.empty()) << "the story data is tested first";
        }
        EXPECT_TRUE(world.Calls("Send", EGCM_GIVE_REWARD).empty()) << "nothing for every user";
    }
    EXPECT_EQ(world.OwnItems(u"Rusty_bomb2"), 1) << "the master's bomb stays";
    // The use itself sent the messages and set the story data. The swap from outflow to wreck and
    // the end of the effects are checked after this Update.
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(outflow->IsVisible());
    EXPECT_TRUE(wreck->IsVisible());
    EXPECT_EQ(script.GetOutflowEffect(), 0);
    EXPECT_EQ(script.GetGroundEffect(), 0);
    EXPECT_FALSE(script.GetSinking()) << "a pool on the ground is gone at once";
    EXPECT_EQ(script.GetPoolEffect(), 0);
    EXPECT_TRUE(script.Update()) << "the script keeps running";
}

TEST(CScript_Ch2_TheDarkAlchemist, AGameLoadedAfterTheBlastShowsTheWreckAndEndsAtOnce)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    world.profile->AddStoryData(C2String(u"Outflow_destroyed"), false, true);
    CInteractableObject* outflow = places.Interactable(u"outflow", 400.0f, 400.0f);
    CInteractableObject* wreck = places.Interactable(u"outflow2", 400.0f, 400.0f, false);
    CScript_Ch2_TheDarkAlchemist script;
    // The record is empty, so nothing but the story data can tell the script that the blast has
    // already happened.
    script.LoadState(C2ScriptData());
    // The first Update puts the wreck in place of the outflow and returns false. The pool is never
    // created, unlike after a blast in the running game, where the script keeps running.
    EXPECT_FALSE(script.Update());
    EXPECT_FALSE(outflow->IsVisible());
    EXPECT_TRUE(wreck->IsVisible());
    EXPECT_EQ(script.GetPoolActor(), nullptr);
}

TEST(CScript_Ch2_TheDarkAlchemist, ThePoolSinksAtMostTwoUnitsAFrameAcrossTheClocksWrap)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CInteractableObject* outflow = places.Interactable(u"outflow", 400.0f, 400.0f);
    // Raised to 200 so that the pool, which is created at the outflow's height, has room to sink.
    // On the ground it would be gone at once.
    outflow->SetPosition(D3DXVECTOR3(400.0f, 400.0f, 200.0f));
    CScript_Ch2_TheDarkAlchemist script;
    // The real-time clock 2050 ms before it wraps.
    world.AdvanceMs((int64_t{1} << 32) - static_cast<int64_t>(platform::TimeGetTime()) - 2050);
    EXPECT_TRUE(script.Update());
    ASSERT_NE(script.GetPoolActor(), nullptr);
    EXPECT_EQ(script.GetPoolActor()->GetPosition().z, 200.0f);
    world.profile->AddStoryData(C2String(u"Outflow_destroyed"), false, true);
    // The blast is reported through the story data and its event, without a hero using the
    // outflow.
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Outflow_destroyed"), nullptr);
    struct Step
    {
        int64_t ms;
        float height;
    };
    // The idle second before the blast is no sinking time: the first sinking
    // frame starts the count. Then a 1000 ms frame counts as 200, and 100 ms
    // across the wrap as 100.
    for (const Step& step : {Step{1000, 200.0f}, Step{1000, 198.0f}, Step{100, 197.0f}})
    {
        // The pool sinks 0.01 units per millisecond, with at most 200 ms counted for a frame. The
        // second step is cut to 200 ms: 200 - 2 = 198. The third counts in full: 198 - 1 = 197.
        // The clock stands 50 ms before its wrap ahead of the third step and at 50 after it, so
        // the elapsed time has to be an unsigned 32-bit difference to come out as 100.
        world.AdvanceMs(step.ms);
        EXPECT_TRUE(script.Update());
        EXPECT_TRUE(script.GetSinking());
        EXPECT_FLOAT_EQ(script.GetPoolActor()->GetPosition().z, step.height) << step.ms;
    }
    EXPECT_LT(platform::TimeGetTime(), 2000u) << "the clock wrapped";
}
