// The living ghost: the follow target kept and told, the two endings and the
// reward, and the states a peer may send.
#include "scripts/chapters/CScript_Ch1_LivingGhost.h"

#include "ai/CSoldierAIBase.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cstring>

using side_quest_world::ScriptBlock;

namespace
{
struct SGhostPlace
{
    explicit SGhostPlace(SideQuestWorld& world) : altar(Record(u"altar")), hanged(Record(u"hanged_man"))
    {
        // The type has to be registered before the spawn below, which asks for it by its hash.
        world.types.Add(u"ghost");
        ghost = SpawnScriptSoldier(HashName(u"ghost"), C2String(u"living_ghost"), D3DXVECTOR2(400.0f, 400.0f),
                                   D3DXVECTOR2(1.0f, 0.0f), world.local, false, 0, true);
        // The id is kept apart from the pointer, because the ghost may be removed during a test
        // and can then be looked up only by id.
        ghostId = ghost->id;
        // The own hero is put into both triggers in advance, so either one can name him when a
        // test sends its event.
        altar.Test(world.own, true);
        hanged.Test(world.own, true);
    }
    static C2TriggerData Record(const char16_t* name)
    {
        C2TriggerData record;
        record.active = true;
        record.name = C2String(name);
        // Three points are enough for an area; this one is a triangle.
        for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), D3DXVECTOR2(300, 300)})
            record.points.Add(point);
        return record;
    }
    CTrigger altar;
    CTrigger hanged;
    CSoldier* ghost = nullptr;
    uint32_t ghostId = 0;
};

std::vector<SGCM_GiveReward> ExperienceRewards(SideQuestWorld& world)
{
    std::vector<SGCM_GiveReward> out;
    for (const auto& call : world.Calls("Send", EGCM_GIVE_REWARD))
    {
        SGCM_GiveReward reward;
        // Blocks that cannot be read are left out, so the size checks in the tests count only
        // well-formed rewards.
        if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward))
            out.push_back(reward);
    }
    return out;
}
} // namespace

TEST(CScript_Ch1_LivingGhost, LedToTheAltarTheGhostLeavesAndTheQuestEnds)
{
    SideQuestWorld world;
    SGhostPlace place(world);
    CScript_Ch1_LivingGhost script;
    EXPECT_TRUE(script.Update());
    // The profile gets the entry before the event is sent, the order in which a script would meet
    // the two in play.
    world.profile->AddStoryData(C2String(u"Living_ghost_follow"), false, true);
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Living_ghost_follow"), nullptr);
    EXPECT_EQ(script.GetState(), 2);
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"altar"), &place.altar);
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_EQ(script.GetHeroId(), world.own->id);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"altar_visited")));
    script.Update(); // no banter runs: 5, the ghost leaves
    EXPECT_EQ(script.GetState(), 5);
    // The lookup goes by id, since the pointer in the place must not be used once the ghost is
    // gone.
    EXPECT_EQ(world.battle.Entities()->GetSoldier(place.ghostId), nullptr);
    script.Update();
    EXPECT_EQ(script.GetState(), 7);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"living_ghost_completed")));
    const auto rewards = ExperienceRewards(world);
    // Exactly one reward is expected, so paying again on a later update would fail here.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].m_Kind, 7);
    EXPECT_EQ(rewards[0].m_Amount, 200);
    // False says the script is finished, whereas the first update returned true.
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch1_LivingGhost, LedToTheHangedManItFightsAndTheLastRemarkComesLater)
{
    SideQuestWorld world({"BNT_cro_postvengeful"});
    SGhostPlace place(world);
    CScript_Ch1_LivingGhost script;
    script.Update();
    // The state is set directly, which skips the story data that would normally start the
    // following.
    script.SetState(2);
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"hanged_man"), &place.hanged);
    EXPECT_EQ(script.GetState(), 3);
    // The event changes just the state; the look and the enmity follow in the next update.
    EXPECT_EQ(place.ghost->GetMaterialOverride(), -1);
    script.Update();
    EXPECT_EQ(script.GetState(), 6);
    EXPECT_EQ(place.ghost->GetMaterialOverride(), 1) << "the vengeful look";
    EXPECT_EQ(place.ghost->GetMaterial(), 1);
    EXPECT_TRUE(place.ghost->GetPlayer()->IsEnemyId(world.local->id));
    script.Update();
    EXPECT_EQ(script.GetState(), 6) << "waits for the ghost's death";
    // The ghost's death is what releases state 6; the update before it left the state alone.
    place.ghost->Die(world.own, 0);
    script.Update();
    EXPECT_EQ(script.GetState(), 7);
    // The remark is queued with a delay of 2000 and not played at once, so it is looked for in the
    // delayed list.
    ASSERT_EQ(world.Banters().GetDelayed().GetCount(), 1);
    EXPECT_EQ(world.Banters().GetDelayed()[0].banterId, HashName(u"BNT_cro_postvengeful"));
    EXPECT_EQ(world.Banters().GetDelayed()[0].delay, 2000.0f);
    EXPECT_EQ(ExperienceRewards(world).size(), 1u);
}

TEST(CScript_Ch1_LivingGhost, AFollowerWithoutTargetTakesTheNearestHeroAndTellsTheUsers)
{
    SideQuestWorld world;
    SGhostPlace place(world);
    // The ghost stands at (400, 400), so this hero is only 20 away.
    world.second->SetPosition(D3DXVECTOR3(420.0f, 400.0f, 0.0f)); // nearest
    CScript_Ch1_LivingGhost script;
    script.Update();
    script.SetState(2);
    CSoldierAIBase* ai = place.ghost->GetAIController();
    ASSERT_NE(ai, nullptr);
    // Clearing the target forces the script to choose one in the next update.
    ai->SetFollowId(0);
    world.network.calls.clear();
    script.Update();
    EXPECT_EQ(ai->GetFollowId(), world.second->id);
    const auto events = world.Calls("SendToPeer", EGCM_SOLDIER_EVENT);
    ASSERT_EQ(events.size(), 2u) << "users 2 and 3";
    // The block begins with its message id 0x024B, low byte first. The two unit ids follow the
    // same order in 16 bits each, so an id of 0x0123 would appear as 23 01.
    std::vector<uint8_t> expected = {0x4B, 0x02, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00};
    const auto ghost = static_cast<uint16_t>(place.ghostId);
    const auto hero = static_cast<uint16_t>(world.second->id);
    expected.push_back(static_cast<uint8_t>(ghost & 0xFF));
    expected.push_back(static_cast<uint8_t>(ghost >> 8));
    expected.push_back(static_cast<uint8_t>(hero & 0xFF));
    expected.push_back(static_cast<uint8_t>(hero >> 8));
    // The rest of the block is zero up to its fixed length of 20 bytes.
    expected.resize(20, 0);
    EXPECT_EQ(events[0].block, expected);
    world.network.calls.clear();
    // With a valid target nothing is chosen and nothing sent, so the users are not told again in
    // every update.
    script.Update();
    EXPECT_TRUE(world.Calls("SendToPeer", EGCM_SOLDIER_EVENT).empty()) << "the target still stands";
}

TEST(CScript_Ch1_LivingGhost, PeersMayOnlySendTheQuestsStates)
{
    SideQuestWorld world({}, {}, false);
    SGhostPlace place(world);
    CScript_Ch1_LivingGhost script;
    script.Update();
    // These are a state the quest does not use, one past the last, and the bits of -1, which a
    // check of the upper bound alone would let through if the value is signed.
    for (uint32_t bad : {1u, 8u, 0xFFFFFFFFu})
    {
        const auto block = ScriptBlock(SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, u"ScriptState", {bad});
        script.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
        EXPECT_EQ(script.GetState(), 0) << bad;
    }
    const auto hero = ScriptBlock(SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, u"HeroID", {world.third->id});
    // Every shortened form must leave the hero at 0; the whole message afterwards shows that the
    // same content is otherwise accepted.
    for (size_t length = 0; length < hero.size(); ++length)
        script.OnScriptMessage(hero.data(), static_cast<uint32_t>(length));
    EXPECT_EQ(script.GetHeroId(), 0u);
    script.OnScriptMessage(hero.data(), static_cast<uint32_t>(hero.size()));
    EXPECT_EQ(script.GetHeroId(), world.third->id);

    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 1);
    record.ints.Set(C2String(u"LeavePlayed"), 1);
    // A record is treated more mildly than a message: its state 1 is turned into 0, and the flag
    // beside it is still taken over.
    script.LoadState(record);
    EXPECT_EQ(script.GetState(), 0) << "a loaded 1 becomes 0";
    EXPECT_TRUE(script.WasLeavePlayed());
}
