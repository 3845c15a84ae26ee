// The gypsy escort: the nearest visible hero followed and told to the users,
// a hurt merchant remembered through a save, one follower player however
// often the escort starts, and her way home.
#include "scripts/chapters/CScript_Ch1_Bodyguarding_GypsyFollow.h"

#include "ai/CSoldierAIBase.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "profile/CBadassManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// The tests drive the escort script by hand: GypsyStory stores a story entry and delivers its
// event, and Update lets the script pick the hero to follow. The start moves the merchant from her
// village player to a follower player that is found again by name, and the finish gives her back
// if she lives. Whether she is followed and whether she was hurt are saved and loaded with the
// script. Each test places the merchant and runs one Update before the start event.
CSoldier* GypsyPlaceMerchant(SideQuestWorld& world)
{
    world.types.Add(u"gypsy");
    CPlayer* village = world.battle.AddPlayer();
    village->SetNPC(true);
    CSoldier* merchant = SpawnScriptSoldier(HashName(u"gypsy"), C2String(u"Merchant_fenyves"),
                                            D3DXVECTOR2(400.0f, 100.0f), D3DXVECTOR2(1.0f, 0.0f), village, false, 0, true);
    return merchant;
}

int32_t GypsyCountFollowerPlayers(SideQuestWorld& world)
{
    int32_t count = 0;
    // Null entries are skipped and case is ignored, so a second follower player under the same
    // name would show as a count of 2.
    for (const auto& [id, player] : world.battle.Entities()->GetPlayers())
        if (player != nullptr && player->GetName().EqualsNoCase(u"Merchant_Follower"))
            ++count;
    return count;
}

// The entry is stored before the event goes out, so a script that looks it up while handling the
// event finds it. The event carries the hash of the name, not its text.
void GypsyStory(SideQuestWorld& world, CScriptBase& script, const char16_t* name)
{
    world.profile->AddStoryData(C2String(name), false, true);
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(name), nullptr);
}
} // namespace

TEST(CScript_Ch1_Bodyguarding_GypsyFollow, SheFollowsTheNearestVisibleHeroAndTheUsersAreTold)
{
    SideQuestWorld world;
    CSoldier* merchant = GypsyPlaceMerchant(world);
    ASSERT_NE(merchant, nullptr);
    CScript_Ch1_Bodyguarding_GypsyFollow escort;
    escort.Update();
    EXPECT_FALSE(merchant->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE));
    GypsyStory(world, escort, u"bodyguarding_start");
    EXPECT_TRUE(escort.IsFollowing());
    EXPECT_EQ(GypsyCountFollowerPlayers(world), 1);
    ASSERT_NE(merchant->GetAIController(), nullptr);

    world.network.calls.clear();
    escort.Update();
    CSoldierAIBase* ai = merchant->GetAIController();
    EXPECT_EQ(ai->GetFollowId(), world.third->id) << "the third hero stands nearest, at 200";
    // The third hero stays where it is and is still the nearest, so the change of target can come
    // only from its being invisible.
    world.third->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
    // Forgets the messages about the first choice, so that the two counted below both tell of the
    // change to the second hero.
    world.network.calls.clear();
    escort.Update();
    EXPECT_EQ(ai->GetFollowId(), world.second->id) << "an invisible hero is lost";
    const auto told = world.Calls("SendToPeer", EGCM_SOLDIER_EVENT);
    ASSERT_EQ(told.size(), 2u) << "users 2 and 3";
    std::vector<uint8_t> expected = {0x4B, 0x02, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00};
    // Each id is written as its low 16 bits, low byte first: 0x0102 becomes 02 01. The merchant
    // comes before the hero she follows.
    for (uint32_t id : {merchant->id, world.second->id})
    {
        expected.push_back(static_cast<uint8_t>(id & 0xFF));
        expected.push_back(static_cast<uint8_t>((id >> 8) & 0xFF));
    }
    // Eight fixed bytes and two ids of two bytes make 12; the other 8 of the block's 20 must be
    // zero.
    expected.resize(20, 0);
    EXPECT_EQ(told[0].block, expected);
}

TEST(CScript_Ch1_Bodyguarding_GypsyFollow, AHurtIsKeptThroughASaveAndALoadMakesNoSecondFollower)
{
    SideQuestWorld world;
    CSoldier* merchant = GypsyPlaceMerchant(world);
    CScript_Ch1_Bodyguarding_GypsyFollow escort;
    escort.Update();
    GypsyStory(world, escort, u"bodyguarding_start");
    // The event value packs two ids, and the hurt soldier is in the low 32 bits: with own 5 and
    // merchant 9 the second event carries 0x0000000500000009. The upper half is the same in both
    // events, so only the lower one can make the difference.
    escort.OnEvent(E2EVENT_DAMAGE_TAKEN, (static_cast<uint64_t>(world.own->id) << 32) | world.own->id, nullptr);
    EXPECT_FALSE(escort.IsInjured());
    escort.OnEvent(E2EVENT_DAMAGE_TAKEN, (static_cast<uint64_t>(world.own->id) << 32) | merchant->id, nullptr);
    EXPECT_TRUE(escort.IsInjured());

    C2ScriptData saved;
    EXPECT_TRUE(escort.SaveState(saved));
    // The default of -1 keeps a missing key from passing as a stored value.
    EXPECT_EQ(saved.GetInt(u"Following", -1), 1);
    EXPECT_EQ(saved.GetInt(u"Injured", -1), 1);
    // The second script runs in the same world, where the follower player already exists, as it
    // would after a load.
    CScript_Ch1_Bodyguarding_GypsyFollow loaded;
    loaded.LoadState(saved);
    EXPECT_TRUE(loaded.IsInjured());
    loaded.Update();
    EXPECT_TRUE(loaded.IsFollowing());
    EXPECT_EQ(loaded.GetGypsyId(), merchant->id);
    EXPECT_EQ(GypsyCountFollowerPlayers(world), 1) << "the follower player is reused";
    // A start that arrives while the escort is already running must not add a player either.
    GypsyStory(world, loaded, u"bodyguarding_start");
    EXPECT_EQ(GypsyCountFollowerPlayers(world), 1);

    // The unhurt escort's deed counter.
    world.battle.Battle()->GetBadassManager()->DefineStatistic(C2String(u"counter"), {58, 0});
    // The next test brings the same counter to 1 with an unhurt escort, so the 0 here comes from
    // the hurt that was loaded.
    GypsyStory(world, loaded, u"bodyguarding_finish");
    EXPECT_EQ(world.battle.Battle()->GetBadassManager()->GetProgress({58, 0}), 0) << "one point of hurt cancels it";
}

TEST(CScript_Ch1_Bodyguarding_GypsyFollow, AtTheFinishSheGoesHomeAndADeadMerchantOnlyEndsTheEscort)
{
    for (bool alive : {true, false})
    {
        SideQuestWorld world;
        CSoldier* merchant = GypsyPlaceMerchant(world);
        // Kept before the start, because the escort changes the merchant's player.
        CPlayer* village = merchant->GetPlayer();
        CBadassManager* deeds = world.battle.Battle()->GetBadassManager();
        deeds->DefineStatistic(C2String(u"counter"), {58, 0});
        CScript_Ch1_Bodyguarding_GypsyFollow escort;
        escort.Update();
        GypsyStory(world, escort, u"bodyguarding_start");
        EXPECT_NE(merchant->GetPlayer(), village);
        // She dies during the escort, and the test delivers no damage event, so the script still
        // counts her as unhurt.
        if (!alive)
            merchant->Die(nullptr, 0);
        GypsyStory(world, escort, u"bodyguarding_finish");
        EXPECT_FALSE(escort.IsFollowing());
        // Both sides are true or false together: alive she is back with the village, dead she
        // stays with the follower player.
        EXPECT_EQ(merchant->GetPlayer() == village, alive) << alive;
        EXPECT_EQ(merchant->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE), alive) << alive;
        EXPECT_EQ(deeds->GetProgress({58, 0}), 1) << "never hurt: the deed, dead or alive";
    }
}
