// The village pedestal of Zuvidavo's statue: the gems come from the bag of
// the user whose hero uses it, all of them go from that user alone, the slabs
// and the key follow, and the other machines follow "GemInserted".
#include "scripts/chapters/CScript_Misc_Village_Statue.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"

#include <gtest/gtest.h>

#include <climits>

using side_quest_world::ScriptBlock;

namespace
{
// Follows the gems from a use of the pedestal to the shown slabs. On the master, event 43 starts
// the use, the gem count comes from the hero's own bag or from an answer of the user's machine,
// and then the gems are taken, a banter is played, the story data is set and "GemInserted" is sent
// out. On a user's machine the script leaves the decision to the master and follows that message.
// The slab total is kept as story data, from which Update restores it.
constexpr E2Event kVillagePedestalUsed = static_cast<E2Event>(43);

std::vector<const char*> VillagePedestalBanters()
{
    return {"BNT_pedestal00", "BNT_pedestal01", "BNT_pedestal02", "BNT_pedestal03"};
}

// The slabs start hidden, so a visible one must have been shown by the script. Both world and
// places work on the caller's world, which has to outlive this object.
struct SVillagePedestal
{
    explicit SVillagePedestal(SideQuestWorld& world) : world(world), places(world)
    {
        pedestal = places.Interactable(u"zuvidavo_alap", 300.0f, 300.0f);
        // Slab n stands at x = 290 + 10n and is kept at index n - 1, so slabs[2] is zuvidavo3 at x
        // 320.
        for (int32_t slab = 1; slab <= 3; ++slab)
        {
            slabs.push_back(places.Interactable(UnitsOf(C2String::FromFormat(u"zuvidavo%d", slab)),
                                                290.0f + 10.0f * static_cast<float>(slab), 310.0f, false));
            slabs.back()->SetVisible(false);
        }
    }
    // Gathers the rewards of both ways of sending. One that went out by Send is listed as user 0,
    // so a take that was not addressed to one user shows up both in the count and in the user.
    // Blocks that cannot be read are left out.
    std::vector<std::pair<uint32_t, SGCM_GiveReward>> Takes()
    {
        std::vector<std::pair<uint32_t, SGCM_GiveReward>> out;
        for (const char* what : {"SendToPeer", "Send"})
            for (const auto& call : world.Calls(what, EGCM_GIVE_REWARD))
            {
                SGCM_GiveReward reward;
                if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward))
                    out.emplace_back(std::string(what) == "Send" ? 0u : call.user, reward);
            }
        return out;
    }
    // The number is the slab total and not the mark of a single slab: a full pedestal has
    // 3slab_insert set, while 1slab_insert and 2slab_insert are absent.
    bool Slab(int32_t number) { return world.profile->HasStoryData(C2String::FromFormat(u"%dslab_insert", number)); }

    SideQuestWorld& world;
    VillagePlaces places;
    CInteractableObject* pedestal = nullptr;
    std::vector<CInteractableObject*> slabs;
};
} // namespace

TEST(CScript_Misc_Village_Statue, AClientsFiveGemsFillTheEmptyPedestalFromThatUserAlone)
{
    SideQuestWorld world(VillagePedestalBanters(), {u"StatueGem"});
    world.profile->SetCurrentMapPath(u"Village");
    SVillagePedestal place(world);
    world.GiveOwnItems(u"StatueGem", 2); // the master's own gems are not the user's
    CScript_Misc_Village_Statue script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetSlabCount(), 0);

    world.network.calls.clear();
    // The owner travels as an untyped pointer, so it is turned into a CActor pointer first; the
    // address of a base part can differ from that of the whole object.
    CEventHandler::RaiseEvent(kVillagePedestalUsed, world.second->id, static_cast<CActor*>(place.pedestal));
    EXPECT_EQ(script.GetPendingUser(), world.second->id) << "waits for user 2's machine";
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE, u"InventoryCount", {HashName(u"StatueGem"), 5}));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetPendingUser(), 0u);

    // Five gems meet three free places: the whole count of 5 is taken, but the slab total stops at
    // 3.
    const auto takes = place.Takes();
    ASSERT_EQ(takes.size(), 1u) << "one take, to that user alone";
    EXPECT_EQ(takes[0].first, 2u);
    EXPECT_EQ(takes[0].second.m_Kind, 5);
    EXPECT_EQ(takes[0].second.m_Amount, 5) << "every gem the hero carries";
    EXPECT_EQ(world.OwnItems(u"StatueGem"), 2) << "the master's gems untouched";
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal03"));
    EXPECT_FALSE(place.Slab(1));
    EXPECT_FALSE(place.Slab(2));
    EXPECT_TRUE(place.Slab(3));
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"StatueKey")));
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap key;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), key));
    EXPECT_EQ(static_cast<uint32_t>(key.m_Loot.m_Value), HashName(u"StatueKey"));
    EXPECT_EQ(key.m_Position[0], 300.0f);
    bool told2 = false;
    bool told3 = false;
    for (const auto& message : place.places.ScriptMessages())
        if (message.key.Equals(u"GemInserted"))
        {
            // The message carries the 5 gems given and not the 3 slabs filled, so the receiving
            // machine has to cap the total itself.
            EXPECT_EQ(message.values, (std::vector<int32_t>{static_cast<int32_t>(world.second->id), 5}));
            told2 = told2 || message.user == 2;
            told3 = told3 || message.user == 3;
        }
    EXPECT_TRUE(told2 && told3) << "\"GemInserted\" to all";

    // Total and slabs are checked after another Update, because Update brings them in line with
    // the story data.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetSlabCount(), 3);
    for (CInteractableObject* slab : place.slabs)
        EXPECT_TRUE(slab->IsVisible());

    // The master's own hero without gems only hears the remark.
    world.network.calls.clear();
    // Ending the running banter and emptying the bag leaves the lack of gems as the one thing that
    // decides this use. The master's own bag needs no answer, so the remark is expected without an
    // Update.
    world.Banters().FinishAllBanters(false);
    world.profile->HeroInventory.Clear(true);
    CEventHandler::RaiseEvent(kVillagePedestalUsed, world.own->id, static_cast<CActor*>(place.pedestal));
    EXPECT_TRUE(world.BanterAsked(u"BNT_pedestal00"));
    EXPECT_TRUE(place.Takes().empty());
}

TEST(CScript_Misc_Village_Statue, AUsersMachineFollowsGemInsertedAndRefusesCountsBelowOne)
{
    struct Case
    {
        uint32_t count;
        int32_t slabs;
        const char* banter;
    };
    // Counts travel as unsigned values, so -2 and INT32_MIN arrive as huge numbers and must be
    // read back as negative to be refused. INT32_MAX is a valid count and ends at 3 like any other
    // count above the free places.
    const Case cases[] = {
        {0, 0, nullptr},
        {static_cast<uint32_t>(-2), 0, nullptr},
        {static_cast<uint32_t>(INT32_MIN), 0, nullptr},
        {static_cast<uint32_t>(INT32_MAX), 3, "BNT_pedestal03"},
        {2, 2, "BNT_pedestal02"},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world(VillagePedestalBanters(), {u"StatueGem"}, false);
        SVillagePedestal place(world);
        world.GiveOwnItems(u"StatueGem", 3);
        CScript_Misc_Village_Statue script;
        // Its own use is the master's to decide.
        CEventHandler::RaiseEvent(kVillagePedestalUsed, world.own->id, static_cast<CActor*>(place.pedestal));
        EXPECT_EQ(script.GetPendingUser(), 0u);
        const auto message =
            ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE, u"GemInserted", {world.own->id, c.count});
        // The total is expected directly after the message, with no Update in between.
        script.OnScriptMessage(message.data(), static_cast<uint32_t>(message.size()));
        EXPECT_EQ(script.GetSlabCount(), c.slabs) << c.count;
        for (const char* banter : {"BNT_pedestal00", "BNT_pedestal02", "BNT_pedestal03"})
        {
            // The names are plain ASCII, so widening them char by char gives the same text in
            // UTF-16.
            std::u16string name(banter, banter + std::char_traits<char>::length(banter));
            EXPECT_EQ(world.BanterAsked(name.c_str()), c.banter != nullptr && std::string(banter) == c.banter)
                << c.count << " " << banter;
        }
        EXPECT_EQ(world.OwnItems(u"StatueGem"), 3) << "a user's machine takes nothing";
        EXPECT_TRUE(place.Takes().empty());
        // A cut block changes nothing.
        const std::vector<uint8_t> cut(message.begin(), message.end() - 2);
        script.OnScriptMessage(cut.data(), static_cast<uint32_t>(cut.size()));
        // The row with 2 slabs tells the most here: a second accepted insert would raise its total
        // to 3, while at 3 the cap would hide it.
        EXPECT_EQ(script.GetSlabCount(), c.slabs);
    }
}

TEST(CScript_Misc_Village_Statue, TwoSlabsAndOneGemCompleteTheStatueWithOneKey)
{
    SideQuestWorld world(VillagePedestalBanters(), {u"StatueGem"});
    SVillagePedestal place(world);
    world.profile->AddStoryData(C2String(u"2slab_insert"), true, false);
    CScript_Misc_Village_Statue script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetSlabCount(), 2) << "the count comes from the story data";
    EXPECT_TRUE(place.slabs[0]->IsVisible());
    EXPECT_TRUE(place.slabs[1]->IsVisible());
    EXPECT_FALSE(place.slabs[2]->IsVisible());
    world.GiveOwnItems(u"StatueGem", 1);
    world.network.calls.clear();
    CEventHandler::RaiseEvent(kVillagePedestalUsed, world.own->id, static_cast<CActor*>(place.pedestal));
    // 2 + 1 = 3: the mark for 3 replaces the mark for 2, so the story data names one total at a
    // time.
    EXPECT_TRUE(place.Slab(3));
    EXPECT_FALSE(place.Slab(2));
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"StatueKey")));
    EXPECT_EQ(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size(), 1u);

    // A full pedestal drops no second key.
    world.network.calls.clear();
    world.Banters().FinishAllBanters(false);
    // With 3 slabs in place, 2 more gems leave the total at 3. The key belongs to the step that
    // completes the statue, and there is no such step here.
    script.InsertGems(world.own->id, 2);
    EXPECT_EQ(script.GetSlabCount(), 3);
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
}
