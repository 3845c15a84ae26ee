// The scripts that look into the bag of the user whose hero acts: the fishing
// spot and its cat, and Zuvidavo's guard statues and scepter. The realm
// master asks that user's machine, and takes from that user alone.
#include "scripts/chapters/CScript_Ch2_Fishing.h"
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Treasure.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamelogic/GameEvents.h"
#include "items/CArtifact.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using side_quest_world::ScriptBlock;

namespace
{
// Sent with the acting hero's id as the number, which tells the script whose bag counts, and the
// used object as the pointer.
constexpr E2Event kBagUsed = static_cast<E2Event>(43);

// Converts to CActor* before the type is lost in void*, so that the address handed over is that of
// the CActor part, which can differ from the address of the whole object.
void* BagOwner(CInteractableObject* object) { return static_cast<CActor*>(object); }

// Keeps the rewards in the order they were sent. A block that cannot be read as a reward is left
// out, so the tests compare the number of calls and the number of rewards separately.
std::vector<SGCM_GiveReward> BagRewards(const std::vector<CRecordingNetwork::SCall>& calls)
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

// Returns the value of each drop sent to the server, in order; for the drops of these tests that
// value is the item's name hash, cast back from signed to unsigned.
std::vector<uint32_t> BagDrops(SideQuestWorld& world)
{
    std::vector<uint32_t> items;
    for (const auto& call : world.Calls("Send", EGCM_ADD_LOOT_TO_MAP))
    {
        SGCM_AddLootToMap drop;
        if (SGCM_AddLootToMap::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), drop))
            items.push_back(static_cast<uint32_t>(drop.m_Loot.m_Value));
    }
    return items;
}

// The soldier that stands in for the cat (the critters' death is not in place yet).
CSoldier* g_cat = nullptr;
// Counts the kills made through the access table below. A test that calls Die on the cat itself
// leaves this at 0, which is how the two are told apart.
int32_t g_catDeaths = 0;
// The lambdas capture nothing, so the cat they work on is kept in the globals above, and a test
// has to set g_cat before the script looks for it.
const CScript_Ch2_Fishing::SCatAccess kSoldierCat = {
    [](uint32_t& id, uint32_t /*typeHash*/) -> CMovingUnitActor* {
        // Without a cat the id is written as 0, so the caller gets no stale id along with the null
        // pointer.
        id = g_cat != nullptr ? g_cat->id : 0;
        return g_cat;
    },
    [](CMovingUnitActor& cat) { return static_cast<CSoldier&>(cat).IsAlive(); },
    [](CMovingUnitActor& cat) {
        ++g_catDeaths;
        static_cast<CSoldier&>(cat).Die(nullptr, 0);
    },
};
} // namespace

// Plays the realm master while user 2's hero fishes: the master asks for the bait count, waits,
// and acts on the answer.
TEST(CScript_Ch2_Fishing, AUsersBaitIsAskedForAndTakenFromThatUserAlone)
{
    struct Case
    {
        int32_t ownBaits;    // the master's own hero
        int32_t answer;      // what user 2's machine answers
        bool fish;
    };
    // The two cases are opposites: the master has 0 baits and the user 1, then the master 1 and
    // the user 0. A script that looked into the wrong bag would fail both.
    const Case cases[] = {{0, 1, true}, {1, 0, false}};
    for (const Case& c : cases)
    {
        SideQuestWorld world({}, {u"Mutant_bait"});
        ChapterTwoPlaces places(world);
        CInteractableObject* spot = places.Interactable(u"Fishing_place", 250.0f, 260.0f);
        if (c.ownBaits > 0)
            world.GiveOwnItems(u"Mutant_bait", c.ownBaits);
        CScript_Ch2_Fishing script;
        world.network.calls.clear();
        script.OnEvent(kBagUsed, world.second->id, BagOwner(spot));
        EXPECT_EQ(script.GetPendingUser(), world.second->id) << "waits for user 2's machine";
        const auto queries = world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE);
        // Asserted because the first query is read below.
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].user, 2u);
        // A third hero uses the spot while the answer is still out; the pending user must not be
        // replaced, or the answer would be credited to the wrong hero.
        script.OnEvent(kBagUsed, world.third->id, BagOwner(spot));
        EXPECT_EQ(script.GetPendingUser(), world.second->id) << "one use at a time";

        // The answer repeats the item's hash next to the count, in the form a user's machine would
        // send it.
        world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH2_FISHING, u"InventoryCount",
                                      {HashName(u"Mutant_bait"), static_cast<uint32_t>(c.answer)}));
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetPendingUser(), 0u);
        EXPECT_EQ(script.GetFishGiven(), c.fish);
        // Fish and junk exclude each other within one use, so exactly one of the two flags is set.
        EXPECT_EQ(script.GetJunkGiven(), !c.fish);
        const std::vector<uint32_t> drops = BagDrops(world);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0], HashName(c.fish ? u"Mutant_fish" : u"Junk_item"));
        // Taking the bait travels as a reward message to one peer, so it is looked for among the
        // peer calls and later ruled out among those to the server.
        const auto takes = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
        if (c.fish)
        {
            ASSERT_EQ(takes.size(), 1u) << "to user 2 only";
            EXPECT_EQ(takes[0].user, 2u);
            const auto rewards = BagRewards(takes);
            ASSERT_EQ(rewards.size(), 1u);
            EXPECT_EQ(rewards[0].m_Kind, 5);
            EXPECT_EQ(rewards[0].m_Amount, 1);
        }
        else
        {
            EXPECT_TRUE(takes.empty());
        }
        EXPECT_TRUE(world.Calls("Send", EGCM_GIVE_REWARD).empty()) << "nothing to the server for everyone";
        EXPECT_EQ(world.OwnItems(u"Mutant_bait"), c.ownBaits) << "the master's bait stays";
    }
}

// The choice depends on what was already given as well as on the bag: with 2 baits the first use
// takes one for the fish, and the second gives junk although a bait is left.
TEST(CScript_Ch2_Fishing, TheMastersOwnBaitGivesTheFishOnceThenJunkThenOnlyARemark)
{
    SideQuestWorld world({}, {u"Mutant_bait"});
    ChapterTwoPlaces places(world);
    CInteractableObject* spot = places.Interactable(u"Fishing_place", 250.0f, 260.0f);
    world.GiveOwnItems(u"Mutant_bait", 2);
    CScript_Ch2_Fishing script;
    std::vector<uint32_t> expected = {HashName(u"Mutant_fish"), HashName(u"Junk_item")};
    for (int32_t use = 0; use < 3; ++use)
    {
        world.network.calls.clear();
        // The hero is the master's own, so no query goes out and the drop is there without an
        // Update.
        script.OnEvent(kBagUsed, world.own->id, BagOwner(spot));
        const std::vector<uint32_t> drops = BagDrops(world);
        if (use < 2)
        {
            ASSERT_EQ(drops.size(), 1u) << use;
            EXPECT_EQ(drops[0], expected[static_cast<size_t>(use)]) << use;
        }
        else
        {
            EXPECT_TRUE(drops.empty()) << "only the remark";
        }
    }
    EXPECT_EQ(world.OwnItems(u"Mutant_bait"), 1) << "one bait used";
    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    // The default is 0, so a 1 proves that the key was written. Both flags are needed, or a
    // reloaded game could hand out the fish or the junk again.
    EXPECT_EQ(saved.GetInt(u"ItemDone", 0), 1);
    EXPECT_EQ(saved.GetInt(u"NoItemDone", 0), 1);
}

// The cat stands at (400, 600) and all loot lies on the same y, so each distance is the difference
// in x.
TEST(CScript_Ch2_Fishing, AMutantFishWithin100UnitsDrawsTheCatOthersAreIgnored)
{
    SideQuestWorld world({}, {u"Mutant_fish", u"Old_boot"});
    ChapterTwoPlaces places(world);
    CPlayer* animals = world.battle.AddPlayer(true);
    g_cat = world.battle.AddSoldier(animals, D3DXVECTOR3(400.0f, 600.0f, 0.0f));
    g_catDeaths = 0;
    // The table is shared by all instances of the script, so it is reset at the end of the test;
    // otherwise a later test would reach a cat that went away with this world.
    CScript_Ch2_Fishing::SetCatAccess(&kSoldierCat);
    // Adds the artifact to the profile first and then a loot object that names it by id, since the
    // loot entry itself holds no item type.
    const auto place = [&](const char16_t* item, float x, float y) {
        CArtifact* artifact = CArtifact::Create(world.definitions->FindByName(C2String(item))->id);
        world.profile->AddArtifact(artifact);
        SLootItem entry;
        entry.kind = LOOT_ARTIFACT;
        entry.value = static_cast<int32_t>(artifact->id);
        auto* loot = new CLootObject(entry, D3DXVECTOR2(x, y), D3DXVECTOR2(0.0f, 1.0f));
        loot->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        places.Objects().GetLoot().Add(loot);
        return loot;
    };
    place(u"Mutant_fish", 550.0f, 600.0f); // 150 away
    place(u"Old_boot", 420.0f, 600.0f);    // not a fish
    CScript_Ch2_Fishing script;
    script.Update();
    EXPECT_EQ(script.GetCatId(), g_cat->id);
    // The first Update finds the cat but sends it nowhere: the fish at 150 units is out of range
    // and the boot at 20 units is the wrong item.
    EXPECT_NE(g_cat->GetDestination().x, 550.0f);
    EXPECT_NE(g_cat->GetDestination().x, 420.0f);
    place(u"Mutant_fish", 450.0f, 600.0f); // 50 away
    script.Update();
    EXPECT_EQ(g_cat->GetDestination().x, 450.0f);
    EXPECT_EQ(g_cat->GetDestination().y, 600.0f);
    // The fish now lies where the boot lay in the map's list, and nearer: the
    // cat, which knew that place for a boot, goes for the fish.
    A2Array<CLootObject*>& lying = places.Objects().GetLoot();
    // The list holds the far fish, the boot and the near fish at 0, 1 and 2. After the swap index
    // 1 is a fish, so an answer remembered by index would still say boot and the cat would stay
    // put.
    std::swap(lying[1], lying[2]);
    lying[1]->SetPosition(D3DXVECTOR3(430.0f, 600.0f, 0.0f));
    script.Update();
    EXPECT_EQ(g_cat->GetDestination().x, 430.0f);
    // Dies without going through the access table, so the death count stays 0 unless the script
    // kills the cat a second time.
    g_cat->Die(nullptr, 0);
    script.Update();
    EXPECT_EQ(g_catDeaths, 0) << "a dead cat ends all cat handling";
    CScript_Ch2_Fishing::SetCatAccess(nullptr);
    g_cat = nullptr;
}

// The map's own cat, a critter, looked for every update while none is there
// (the miss kept), is found the update after it enters.
TEST(CScript_Ch2_Fishing, AMapCatThatComesLaterIsFoundAtTheNextUpdate)
{
    CCritterProperties catType; // outlives the world's critters
    SideQuestWorld world;
    catType.unit = &world.battle.UnitType(u"cat");
    CScript_Ch2_Fishing script;
    // Several misses in a row must neither end the script nor make it give up the search.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetCatId(), 0u);
    auto* cat = new CCritter(&catType, EID_CRITTER);
    // The script looks through the entity manager's critters, so the cat becomes visible to it
    // once it is entered here under its id. No access table is set in this test.
    world.battle.Entities()->m_Critters.Set(cat->id, cat);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetCatId(), cat->id);
}

// The first statue takes three gems. User 2 holds 5, so 3 are taken and 2 remain, and gems 4 to 6
// stay unset for want of another statue's use.
TEST(CScript_Ch3_Zuvidavo_Treasure, AUsersFiveGemsFillTheFirstStatueAndTwoStayInTheBag)
{
    SideQuestWorld world({"Nomore_knockback"}, {u"StatueGem"});
    ChapterTwoPlaces places(world);
    CInteractableObject* statue = places.Interactable(u"Guard_statue_1", 300.0f, 300.0f);
    CScript_Ch3_Zuvidavo_Treasure script;
    world.network.calls.clear();
    script.OnEvent(kBagUsed, world.second->id, BagOwner(statue));
    EXPECT_EQ(script.GetPendingUser(), world.second->id);
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, u"InventoryCount", {HashName(u"StatueGem"), 5}));
    script.Update();
    EXPECT_EQ(script.GetPendingUser(), 0u);
    const auto takes = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].user, 2u);
    const auto rewards = BagRewards(takes);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].m_Kind, 5);
    EXPECT_EQ(rewards[0].m_Amount, 3) << "three taken, two stay";
    // The comparison covers both halves at once: gems 1 to 3 must be in the profile and gems 4 to
    // 6 must not.
    for (int32_t gem = 1; gem <= 6; ++gem)
        EXPECT_EQ(world.profile->HasStoryData(C2String::FromFormat(u"Guardgem%d", gem)), gem <= 3) << gem;
    // The datum is spelled "konckback", unlike the banter given to the world above. Lookups go by
    // the text, so the two spellings must be kept apart.
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Nomore_konckback")));

    // The full statue takes and plays nothing, from a bag that holds gems.
    world.GiveOwnItems(u"StatueGem", 2);
    // Forgets user 2's payment, so that a payment found below could come from the full statue
    // alone.
    world.network.calls.clear();
    script.OnEvent(kBagUsed, world.own->id, BagOwner(statue));
    script.Update();
    EXPECT_TRUE(world.Calls("SendToPeer", EGCM_GIVE_REWARD).empty());
    EXPECT_TRUE(world.Calls("Send", EGCM_GIVE_REWARD).empty());
    EXPECT_EQ(world.OwnItems(u"StatueGem"), 2);
}

// Sets up the map as it looks before the script has touched it, with hidden gems and a switchable
// wall, and expects one Update after the load to bring it in line with the story data.
TEST(CScript_Ch3_Zuvidavo_Treasure, AfterALoadWithAllSixGemsTheWallsStayOffAndTheGemsShow)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    std::vector<CInteractableObject*> gems;
    for (int32_t gem = 1; gem <= 6; ++gem)
    {
        const C2String name = C2String::FromFormat(u"Guardgem%d", gem);
        world.profile->AddStoryData(name, false, true);
        gems.push_back(places.Interactable(UnitsOf(name), 300.0f + 10.0f * static_cast<float>(gem), 300.0f, false));
        // Hidden by hand, so the visibility checked at the end has to come from the script.
        gems.back()->SetVisible(false);
    }
    world.profile->AddStoryData(C2String(u"Nomore_konckback"), false, true);
    C2Obstacle* wall = world.battle.AddObstacle(
        {D3DXVECTOR2(0, 0), D3DXVECTOR2(10, 0), D3DXVECTOR2(10, 10), D3DXVECTOR2(0, 10)});
    wall->m_nNameHash = static_cast<int32_t>(HashName(u"Zuvidavo_akadaly"));
    wall->m_bSwitchable = true;
    C2ScriptData record;
    record.ints.Set(C2String(u"State"), 2);
    CScript_Ch3_Zuvidavo_Treasure script;
    script.LoadState(record);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_FALSE(wall->m_bActive);
    for (CInteractableObject* gem : gems)
        EXPECT_TRUE(gem->IsVisible());
}

// Both sides of a hit matter. Each of the first two hits is right on one side and wrong on the
// other, and neither may ask for the banter.
TEST(CScript_Ch3_Zuvidavo_Treasure, TheKnockbackBanterOnlyForAHeroHitByAKnockbacker)
{
    SideQuestWorld world({"Statue_knockback"});
    CPlayer* guards = world.battle.AddPlayer(true);
    CSoldier* knockbacker = world.battle.AddSoldier(guards, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    knockbacker->SetName(C2String(u"KNOCKBACKER"));
    CSoldier* other = world.battle.AddSoldier(guards, D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    CScript_Ch3_Zuvidavo_Treasure script;
    const auto hit = [&](CSoldier* attacker, CSoldier* target) {
        // The attacker's id goes into the upper 32 bits and the target's into the lower: attacker
        // 5 and target 9 give 0x0000000500000009. The cast must come before the shift, since
        // shifting a 32-bit value by 32 is undefined.
        script.OnEvent(E2EVENT_DAMAGE_TAKEN, (static_cast<uint64_t>(attacker->id) << 32) | target->id, nullptr);
    };
    hit(other, world.own);
    hit(knockbacker, other);
    EXPECT_FALSE(world.BanterAsked(u"Statue_knockback"));
    hit(knockbacker, world.own);
    EXPECT_TRUE(world.BanterAsked(u"Statue_knockback"));

}

// Steps through the whole meal: the clip starts, runs, reaches its last frame, and then a single
// death and a single drop follow.
TEST(CScript_Ch2_Fishing, TheCatEatsAFishUnder10UnitsAndDiesWithItsLootWhenTheClipEnds)
{
    SideQuestWorld world({}, {u"Mutant_fish"});
    ChapterTwoPlaces places(world);
    CPlayer* animals = world.battle.AddPlayer(true);
    g_cat = world.battle.AddSoldier(animals, D3DXVECTOR3(400.0f, 600.0f, 0.0f));
    g_catDeaths = 0;
    CAnimActor::AnimationSet set;
    S2AnimationDescriptor idle;
    idle.nAnimationType = 0;
    idle.nLength = 1000;
    set[static_cast<E2AnimationType>(0)].Add(idle);
    S2AnimationDescriptor eat;
    eat.nAnimationType = 54;
    eat.nLength = 100;
    // The clip carries the lower-case hash of its name in addition to its type, so that it can be
    // looked up by name.
    eat.nNameHash = static_cast<int32_t>(HashNameLower(u"eat_dead"));
    set[static_cast<E2AnimationType>(54)].Add(eat);
    g_cat->SetModel(0, &set);
    CScript_Ch2_Fishing::SetCatAccess(&kSoldierCat);
    CArtifact* fish = CArtifact::Create(world.definitions->FindByName(C2String(u"Mutant_fish"))->id);
    world.profile->AddArtifact(fish);
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT;
    entry.value = static_cast<int32_t>(fish->id);
    // Five units from the cat, 405 against 400, and so within the eating distance of 10.
    auto* loot = new CLootObject(entry, D3DXVECTOR2(405.0f, 600.0f), D3DXVECTOR2(0.0f, 1.0f));
    loot->SetPosition(D3DXVECTOR3(405.0f, 600.0f, 0.0f));
    // Gives the fish a use to begin with, so that the null checked after the Update shows that it
    // was taken away.
    loot->SetInteraction(new CChapterTwoUse());
    places.Objects().GetLoot().Add(loot);

    CScript_Ch2_Fishing script;
    world.network.calls.clear();
    script.Update();
    EXPECT_EQ(g_cat->GetCurrentType(), static_cast<E2AnimationType>(54)) << "eats";
    EXPECT_EQ(loot->GetInteraction(), nullptr) << "the fish can no longer be picked up";
    script.Update();
    EXPECT_EQ(g_catDeaths, 0) << "the clip runs";
    // The qualified name calls the base version directly and bypasses any override, so the 1000 ms
    // advance the 100-long clip without running a soldier's frame.
    g_cat->CAnimActor::Update(1000.0f); // the clip alone, in ms
    ASSERT_EQ(g_cat->GetCurrentType(), static_cast<E2AnimationType>(54)) << "held at its end";
    // Both asserts state what the next Update depends on: the cat is still in the eating clip and
    // the clip has reached its end.
    ASSERT_TRUE(g_cat->IsAtLastFrame()) << g_cat->GetFrame() << " of " << g_cat->GetEndFrame();
    script.Update();
    EXPECT_EQ(g_catDeaths, 1);
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    EXPECT_EQ(drop.m_Loot.m_Kind, 1);
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Macskaloot"));
    // The loot falls where the cat stands, at 400, and not at the fish's 405.
    EXPECT_EQ(drop.m_Position[0], 400.0f);
    script.Update();
    EXPECT_EQ(g_catDeaths, 1) << "once";
    CScript_Ch2_Fishing::SetCatAccess(nullptr);
    g_cat = nullptr;
}
