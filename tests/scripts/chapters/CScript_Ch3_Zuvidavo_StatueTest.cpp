// The chapter-3 pedestal at Zuvidavo's statue: the gems come from the bag of
// the user whose hero uses it, and only that user gives them.
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Statue.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"

#include <gtest/gtest.h>

#include <vector>

using side_quest_world::ScriptBlock;

namespace
{
constexpr E2Event kPedestalUsed = static_cast<E2Event>(43);

// One banter for each result: 00 when no gem is given, and 04 to 06 after the number of the
// highest gem in place. Two gems placed are gems 4 and 5, so 05 plays.
std::vector<const char*> PedestalBanters()
{
    return {"BNT_pedestal00", "BNT_pedestal04", "BNT_pedestal05", "BNT_pedestal06"};
}

struct SPedestal
{
    explicit SPedestal(SideQuestWorld& world) : world(world), places(world)
    {
        pedestal = places.Interactable(u"Talapzat_2", 300.0f, 300.0f);
        // Gems 4, 5 and 6 land at indexes 0, 1 and 2. They start hidden, so a gem that is visible
        // later was shown by the script.
        for (int32_t gem = 4; gem <= 6; ++gem)
        {
            gems.push_back(places.Interactable(UnitsOf(C2String::FromFormat(u"Gemstone%d", gem)),
                                               290.0f + 10.0f * static_cast<float>(gem - 4), 310.0f, false));
            gems.back()->SetVisible(false);
        }
    }
    // User 2's hero uses the pedestal and its machine answers with its count.
    void UseAsSecond(CScript_Ch3_Zuvidavo_Statue& script, uint32_t answer)
    {
        // The pending user is held as the hero's id and not as the user number 2, so it is
        // compared with the id of user 2's hero.
        script.OnEvent(kPedestalUsed, world.second->id, static_cast<CActor*>(pedestal));
        EXPECT_EQ(script.GetPendingUser(), world.second->id) << "waits for user 2's machine";
        // The answer names the item by its hash, followed by how many of it user 2 has. The script
        // offers no result before this arrives, and after the next update it waits for nobody.
        world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE, u"InventoryCount",
                                      {HashName(u"StatueGem"), answer}));
        script.Update();
        EXPECT_EQ(script.GetPendingUser(), 0u);
    }
    // The takes of this step, as (user, amount).
    std::vector<std::pair<uint32_t, int32_t>> Takes()
    {
        // Keeps only the reward messages sent to a single peer that read properly and are of kind
        // 5. The amount is the number of gems taken, as a positive number, so a step that takes
        // nothing gives an empty list.
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (const auto& call : world.Calls("SendToPeer", EGCM_GIVE_REWARD))
        {
            SGCM_GiveReward reward;
            if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward) &&
                reward.m_Kind == 5)
                out.emplace_back(call.user, reward.m_Amount);
        }
        return out;
    }
    // The story datum carries the number of the highest gem in place, 4 to 6. The script keeps one
    // of them at a time, so 5 is gone once 6 is set.
    bool Slab(int32_t number) { return world.profile->HasStoryData(C2String::FromFormat(u"%dslab_insert", number)); }

    SideQuestWorld& world;
    ChapterTwoPlaces places;
    CInteractableObject* pedestal = nullptr;
    std::vector<CInteractableObject*> gems;
};
} // namespace

TEST(CScript_Ch3_Zuvidavo_Statue, AClientsGemsTwoThenTwoMoreFillThePedestalAndOpenTheGate)
{
    SideQuestWorld world(PedestalBanters(), {u"StatueGem"});
    SPedestal place(world);
    // These five stay untouched to the end of the test. If the script counted the master's bag in
    // place of the user's answer, the amounts below would differ.
    world.GiveOwnItems(u"StatueGem", 5); // the master's own gems are not the user's
    CScript_Ch3_Zuvidavo_Statue script;
    script.Update();
    EXPECT_EQ(script.GetPlaced(), 0);

    // The recorded calls are cleared before each use of the pedestal, because Takes reads the
    // whole record and would otherwise add up earlier steps.
    world.network.calls.clear();
    place.UseAsSecond(script, 2);
    EXPECT_EQ(place.Takes(), (std::vector<std::pair<uint32_t, int32_t>>{{2u, 2}}));
    EXPECT_TRUE(world.Calls("Send", EGCM_GIVE_REWARD).empty()) << "nothing to the server for everyone";
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal05"));
    EXPECT_FALSE(place.Slab(4));
    EXPECT_TRUE(place.Slab(5));
    // The gate needs all three gems, and two are not enough.
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Zuvidavo_gate_opened")));
    const auto told = world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE);
    ASSERT_FALSE(told.empty()) << "the other users learn of it";
    // The gems are shown from the placed count: with 2 placed, indexes 0 and 1 are visible and
    // index 2, gem 6, stays hidden.
    script.Update();
    EXPECT_EQ(script.GetPlaced(), 2);
    EXPECT_TRUE(place.gems[0]->IsVisible());
    EXPECT_TRUE(place.gems[1]->IsVisible());
    EXPECT_FALSE(place.gems[2]->IsVisible());

    world.network.calls.clear();
    world.Banters().FinishAllBanters(false);
    place.UseAsSecond(script, 2);
    // Three gems fit and two are in, so of the two offered only 3 - 2 = 1 is taken and user 2
    // keeps the other.
    EXPECT_EQ(place.Takes(), (std::vector<std::pair<uint32_t, int32_t>>{{2u, 1}})) << "only the one that fits";
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal06"));
    EXPECT_FALSE(place.Slab(5));
    EXPECT_TRUE(place.Slab(6));
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Zuvidavo_gate_opened")));
    EXPECT_EQ(world.OwnItems(u"StatueGem"), 5);

    // A full pedestal takes nothing and plays its last banter again.
    world.network.calls.clear();
    world.Banters().FinishAllBanters(false);
    // With three placed there is no room left, so even an offer of four sends no take at all, not
    // one with an amount of 0.
    place.UseAsSecond(script, 4);
    EXPECT_TRUE(place.Takes().empty());
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal06"));
    script.Update();
    EXPECT_EQ(script.GetPlaced(), 3);
}

TEST(CScript_Ch3_Zuvidavo_Statue, APedestalUsedWithoutGemsOnlyRemarks)
{
    SideQuestWorld world(PedestalBanters(), {u"StatueGem"});
    SPedestal place(world);
    CScript_Ch3_Zuvidavo_Statue script;
    world.network.calls.clear();
    // The master's own hero: its own bag answers at once.
    script.OnEvent(kPedestalUsed, world.own->id, static_cast<CActor*>(place.pedestal));
    // Nothing is pending even before an update, since no other machine has to be asked for its
    // count.
    EXPECT_EQ(script.GetPendingUser(), 0u);
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal00"));
    EXPECT_TRUE(place.Takes().empty());
    // A use without gems leaves no trace in the story: none of the three slab data may appear.
    for (int32_t number = 4; number <= 6; ++number)
        EXPECT_FALSE(place.Slab(number));
    script.Update();
    EXPECT_EQ(script.GetPlaced(), 0);
}

TEST(CScript_Ch3_Zuvidavo_Statue, AUsersMachineFollowsTheMastersGemsAndTakesNothingItself)
{
    // The last argument makes this machine a plain user's, with the realm master elsewhere. The
    // three gems given below are there to show that it does not take from its own bag.
    SideQuestWorld world(PedestalBanters(), {u"StatueGem"}, false);
    SPedestal place(world);
    world.GiveOwnItems(u"StatueGem", 3);
    CScript_Ch3_Zuvidavo_Statue script;
    // Its own use is the master's to decide.
    script.OnEvent(kPedestalUsed, world.own->id, static_cast<CActor*>(place.pedestal));
    EXPECT_FALSE(world.BanterAsked(u"BNT_pedestal04"));
    const auto message = ScriptBlock(SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE, u"GemInserted", {world.own->id, 1});
    // The master's message alone moves this machine: the 1 in it becomes the placed count, and
    // banter 04 follows from that.
    script.OnScriptMessage(message.data(), static_cast<uint32_t>(message.size()));
    EXPECT_EQ(script.GetPlaced(), 1);
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal04"));
    EXPECT_EQ(world.OwnItems(u"StatueGem"), 3);
    // A cut block changes nothing.
    const std::vector<uint8_t> cut(message.begin(), message.end() - 2);
    script.OnScriptMessage(cut.data(), static_cast<uint32_t>(cut.size()));
    EXPECT_EQ(script.GetPlaced(), 1);
}
