// The village drunkard: a banter each time a hero comes back within 150
// units, three in all, never over another banter; his goat story gives the
// knowledge on the realm master, and a user's machine reports it there.
#include "scripts/chapters/CScript_Misc_Village_Drunkard.h"

#include "gamedata/state/C2ScriptData.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <algorithm>

using side_quest_world::ScriptBlock;

namespace
{
const std::vector<const char*> kDrunkardBanters = {"banter_reszeg1", "banter_reszeg2", "banter_reszeg3",
                                                   "banter_reszeg_kecske", "other_banter"};

struct SDrunkard
{
    explicit SDrunkard(SideQuestWorld& world) : world(world), places(world)
    {
        drunkard = places.Critter(u"villager_reszeg", 500.0f, 500.0f);
        drunkard->SetInteraction(new CChapterTwoUse());
        // The other heroes stay far; the cases move the first.
        world.second->SetPosition(D3DXVECTOR3(900.0f, 100.0f, 0.0f));
        world.third->SetPosition(D3DXVECTOR3(950.0f, 100.0f, 0.0f));
    }
    void HeroAt(float distance) { world.own->SetPosition(D3DXVECTOR3(500.0f - distance, 500.0f, 0.0f)); }
    // The drunkard banters asked for so far, finished at once so that the next may come.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        for (int32_t n = 1; n <= 3; ++n)
        {
            const C2String name = C2String::FromFormat(u"banter_reszeg%d", n);
            if (world.BanterAsked(UnitsOf(name)))
                heard.push_back("banter_reszeg" + std::to_string(n));
        }
        world.Banters().FinishAllBanters(false);
        world.Banters().Update(10000.0f);
        return heard;
    }

    SideQuestWorld& world;
    VillagePlaces places;
    CCritter* drunkard = nullptr;
};
} // namespace

TEST(CScript_Misc_Village_Drunkard, EachReturnOfAHeroPlaysTheNextOfThreeBanters)
{
    SideQuestWorld world(kDrunkardBanters);
    SDrunkard place(world);
    place.HeroAt(100.0f);
    CScript_Misc_Village_Drunkard script;
    EXPECT_TRUE(script.Update());
    EXPECT_TRUE(script.GetHeroNear()) << "a hero beside him at the start";
    EXPECT_TRUE(place.Heard().empty()) << "hears nothing until he comes back";

    std::vector<std::vector<std::string>> heard;
    for (int32_t round = 0; round < 4; ++round)
    {
        place.HeroAt(150.0f); // 150 is not within
        EXPECT_TRUE(script.Update());
        place.HeroAt(149.0f);
        EXPECT_TRUE(script.Update());
        EXPECT_TRUE(script.Update()) << "staying near plays nothing more";
        heard.push_back(place.Heard());
    }
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{
                         {"banter_reszeg1"}, {"banter_reszeg2"}, {"banter_reszeg3"}, {}}));
    EXPECT_EQ(script.GetBantersPlayed(), 3);
}

TEST(CScript_Misc_Village_Drunkard, AnotherBanterHoldsTheNextBackUntilItEnds)
{
    SideQuestWorld world(kDrunkardBanters);
    SDrunkard place(world);
    place.HeroAt(400.0f);
    CScript_Misc_Village_Drunkard script;
    EXPECT_TRUE(script.Update());
    world.Banters().PlayBanterByName(0, C2String(u"other_banter"), false, false, true, 0.0f, SIDHolder());
    ASSERT_TRUE(world.Banters().HasRunningBanters());
    place.HeroAt(50.0f);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 0) << "waits while another banter runs";
    world.Banters().FinishAllBanters(false);
    world.Banters().Update(10000.0f);
    ASSERT_FALSE(world.Banters().HasRunningBanters());
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 1) << "plays as soon as it ends, the hero still near";
}

TEST(CScript_Misc_Village_Drunkard, TheGoatStoryReportsFromAUserAndGivesTheKnowledgeOnTheMaster)
{
    const E2Event banterStarted = static_cast<E2Event>(41);
    {
        // A user's machine: one report to the realm master, nothing of its own.
        SideQuestWorld world(kDrunkardBanters, {}, false);
        SDrunkard place(world);
        CScript_Misc_Village_Drunkard script;
        EXPECT_TRUE(script.Update());
        world.network.calls.clear();
        CEventHandler::RaiseEvent(banterStarted, HashName(u"banter_reszeg1"));
        CEventHandler::RaiseEvent(banterStarted, HashName(u"banter_reszeg_kecske"));
        // To the realm master, user 3: straight to its machine, wrapped for its realm.
        const auto expected = ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, u"LastBanterPlayed", {});
        int32_t reports = 0;
        for (const auto& call : world.network.calls)
        {
            const bool carries = call.block.size() >= expected.size() &&
                                 std::equal(expected.begin(), expected.end(), call.block.end() - expected.size());
            if (carries)
            {
                ++reports;
                EXPECT_EQ(call.what, "SendToPeer");
                EXPECT_EQ(call.user, 3u);
            }
        }
        EXPECT_EQ(reports, 1);
        EXPECT_NE(place.drunkard->GetInteraction(), nullptr);
        EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Knowledge_of_the_dead_kecske")));
    }
    {
        // The realm master, from that user's report through its realm row.
        SideQuestWorld world(kDrunkardBanters);
        SDrunkard place(world);
        CScript_Misc_Village_Drunkard* script = static_cast<CScript_Misc_Village_Drunkard*>(
            world.Module().CreateScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD));
        ASSERT_NE(script, nullptr);
        world.Module().Update(5);
        world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, u"LastBanterPlayed", {}));
        EXPECT_EQ(place.drunkard->GetInteraction(), nullptr) << "the interaction is removed";
        EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Knowledge_of_the_dead_kecske")));
        world.Module().Update(5);
        EXPECT_EQ(world.Module().FindScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD), nullptr)
            << "without his interaction the script ends";
    }
}

TEST(CScript_Misc_Village_Drunkard, ASavedCountIsKeptWithinTheThreeBanters)
{
    struct Case
    {
        int32_t saved;
        int32_t loaded;
    };
    for (const Case& c : {Case{2, 2}, Case{-1, 0}, Case{7, 3}, Case{0, 0}})
    {
        C2ScriptData data;
        data.ints.Set(C2String(u"BanterPlayedCount"), c.saved);
        CScript_Misc_Village_Drunkard script;
        script.LoadState(data);
        EXPECT_EQ(script.GetBantersPlayed(), c.loaded) << c.saved;
        C2ScriptData again;
        EXPECT_TRUE(script.SaveState(again));
        EXPECT_EQ(again.GetInt(u"BanterPlayedCount", -9), c.loaded);
    }
}

// The walk keeps its list of user heroes between frames: a user's new hero
// and a hero that goes are seen at the next update.
TEST(CScript_Misc_Village_Drunkard, TheHeroWalkFollowsUsersHeroesAsTheyChange)
{
    SideQuestWorld world(kDrunkardBanters);
    SDrunkard place(world);
    place.HeroAt(400.0f);
    CScript_Misc_Village_Drunkard script;
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(script.GetHeroNear());

    // User 2 plays a new hero beside the drunkard.
    CHero* newcomer = world.battle.AddHero(world.local, D3DXVECTOR3(480.0f, 500.0f, 0.0f));
    world.control->GetUsers().Get(2).m_HeroId = static_cast<int32_t>(newcomer->id);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 1);
    EXPECT_TRUE(script.GetHeroNear());

    // It goes: nobody is near any more, and the next return plays again.
    world.Banters().FinishAllBanters(false);
    world.Banters().Update(10000.0f);
    world.battle.Entities()->DeleteSoldier(newcomer);
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(script.GetHeroNear());
    place.HeroAt(10.0f);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 2);
}

TEST(CScript_Misc_Village_Drunkard, TheLocalHeroAndTheDrunkardAreFollowedAsTheyChange)
{
    SideQuestWorld world(kDrunkardBanters);
    SDrunkard place(world);
    place.HeroAt(400.0f);
    CScript_Misc_Village_Drunkard script;
    EXPECT_TRUE(script.Update());

    // No local hero: the script waits, even with a user's hero beside him.
    world.battle.Battle()->SetLocalHeroId(0);
    world.second->SetPosition(D3DXVECTOR3(490.0f, 500.0f, 0.0f));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 0);

    // A local hero again, another one: the walk goes on.
    world.battle.Battle()->SetLocalHeroId(static_cast<int32_t>(world.third->id));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 1);

    // The local hero leaves the registry: waits again.
    world.Banters().FinishAllBanters(false);
    world.Banters().Update(10000.0f);
    world.second->SetPosition(D3DXVECTOR3(900.0f, 100.0f, 0.0f));
    EXPECT_TRUE(script.Update());
    world.battle.Entities()->DeleteSoldier(world.third);
    world.second->SetPosition(D3DXVECTOR3(490.0f, 500.0f, 0.0f));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetBantersPlayed(), 1);

    // The drunkard leaves the registry: the script ends.
    world.battle.Battle()->SetLocalHeroId(static_cast<int32_t>(world.own->id));
    world.battle.Entities()->DeleteCritter(place.drunkard->id);
    EXPECT_FALSE(script.Update());
}
