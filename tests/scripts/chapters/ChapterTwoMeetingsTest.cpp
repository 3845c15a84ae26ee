// The chapter-2 meetings: Vlados once the level has started, the blood
// rabbit's episode and the beggar king's cutscene.
#include "scripts/chapters/CScript_Ch2_Beggar_King.h"
#include "scripts/chapters/CScript_Ch2_FirstMeetVlados.h"
#include "scripts/chapters/CScript_Ch2_Ink_Monster.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/scripts/chapters/support/RecordingCutscene.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Decodes the give-reward messages sent through "Send", in the order they went out. A block that
// Read refuses is dropped without a failure, so the size checks in the tests count decoded rewards
// and not messages.
std::vector<SGCM_GiveReward> MeetingRewards(SideQuestWorld& world)
{
    std::vector<SGCM_GiveReward> out;
    for (const auto& call : world.Calls("Send", EGCM_GIVE_REWARD))
    {
        SGCM_GiveReward reward;
        if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward))
            out.push_back(reward);
    }
    return out;
}
} // namespace

TEST(CScript_Ch2_FirstMeetVlados, AMapLoadedAfterTheGeneratorQuestBeganRunsNoMeeting)
{
    SideQuestWorld world;
    // The story data has to be in the profile before the first Update, as a loaded game would have
    // it. Update returning false ends the script, and state 0 shows that it ended without passing
    // through the meeting.
    world.profile->AddStoryData(C2String(u"Lair_Generator_quest_begin"), false, true);
    CScript_Ch2_FirstMeetVlados script;
    EXPECT_FALSE(script.Update());
    EXPECT_EQ(script.GetState(), 0);
}

TEST(CScript_Ch2_FirstMeetVlados, TheMeetingWaitsForTheLevelAndEscapeEndsTheBanter)
{
    SideQuestWorld world({"First_Meet_Vlados"});
    // Declared after the world and before the script. Locals are destroyed in reverse order, so
    // the script goes first, then the window it is shown in, then the battle.
    CRecordingCutscene window(*world.battle.Battle());
    CScript_Ch2_FirstMeetVlados script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 0) << "the level has not started";
    world.battle.MarkLevelRunning();
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1);
    EXPECT_EQ(window.owner, &script);
    EXPECT_FALSE(script.SkipCutscene()) << "nothing to skip before the banter";
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_TRUE(world.Banters().IsBanterRunning(HashName(u"First_Meet_Vlados")));
    // The skip ends the banter but does not move the state. The banter manager needs its own
    // update to let go of the ended banter, and the script's next Update then finds nothing
    // running and goes from 2 to 3.
    EXPECT_TRUE(script.SkipCutscene());
    world.Banters().Update(16.0f); // the ended sentence leaves the manager
    EXPECT_FALSE(world.Banters().HasRunningBanters());
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 3);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"First_Meet_Vlados_Done")));
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch2_Ink_Monster, TheIdolTakesABoneRelicEachTimeItIsFedAndEveryEntranceEndsTheQuest)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    places.Interactable(u"StoneIdol", 300.0f, 300.0f, false);
    CScript_Ch2_Ink_Monster script;
    // Two rounds show that the idol can be fed again. The story data is both the signal and the
    // thing used up: if the first round left it in the profile, the check below would fail.
    // Clearing the calls keeps each round's count at two rewards.
    for (int32_t feeding = 1; feeding <= 2; ++feeding)
    {
        world.network.calls.clear();
        world.profile->AddStoryData(C2String(u"falank_kaja"), false, true);
        // The test raises the event itself, after adding the data. The script erases the data
        // inside this call, with no Update in between.
        script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"falank_kaja"), nullptr);
        EXPECT_FALSE(world.profile->HasStoryData(C2String(u"falank_kaja"))) << "cleared at once";
        const auto rewards = MeetingRewards(world);
        ASSERT_EQ(rewards.size(), 2u) << feeding;
        EXPECT_EQ(rewards[0].m_Kind, 5);
        EXPECT_EQ(rewards[0].m_Amount, 1);
        EXPECT_EQ(rewards[0].m_LootValue, HashName(u"Bone_Relic"));
        EXPECT_EQ(rewards[1].m_Kind, 7);
        EXPECT_EQ(rewards[1].m_Amount, 200);
    }
    // Feeding alone, however often here, does not end the quest.
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Questend")));
    // The entrance event comes with id 0 and no object, so its handler has to work without either.
    script.OnEvent(static_cast<E2Event>(58), 0, nullptr);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Questend")));
}

TEST(CScript_Ch2_Ink_Monster, TheCutsceneWaitsForEveryPlayerAndItsTrigger)
{
    SideQuestWorld world({"This_is_wrong_place", "BNT_Blood_rabbit_cutscene"});
    ChapterTwoPlaces places(world);
    // Set before the script exists, so that its first Update already meets a user who is still
    // changing maps.
    world.control->GetUsers().GetOrAdd(3).m_UserState = SUser::kStateChangingMap;
    CScript_Ch2_Ink_Monster script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 0) << "user 3 is not playing yet";
    EXPECT_GE(world.battle.Battle()->GetCinematicCount(), 1);
    auto trigger = places.Trigger(u"Blood_rabbit_cutscene", world.second);
    // Fired too early on purpose. The script must neither act on it nor remember it: once user 3
    // plays, the states run 1, 2 and so on, and the same trigger has to be entered again in state
    // 4.
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Blood_rabbit_cutscene"), trigger.get());
    EXPECT_EQ(script.GetState(), 0) << "the trigger counts in state 4 only";
    world.control->GetUsers().GetOrAdd(3).m_UserState = SUser::kStatePlaying;
    script.Update();
    EXPECT_EQ(script.GetState(), 1);
    script.Update();
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_TRUE(world.Banters().IsBanterRunning(HashName(u"This_is_wrong_place")));
    // Removes the banter outright instead of skipping it. The two updates that follow go from 2
    // through to 4.
    world.Banters().Clear();
    script.Update();
    script.Update();
    EXPECT_EQ(script.GetState(), 4);
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Blood_rabbit_cutscene"), trigger.get());
    EXPECT_EQ(script.GetState(), 5);
    // The hero of the scene is the one who stood in the trigger, here the second user's hero and
    // not the master's own.
    EXPECT_EQ(script.GetHeroId(), world.second->id);
}

TEST(CScript_Ch2_Beggar_King, TheCutsceneRunsOnceAndWithoutACompanionNobodyWalks)
{
    SideQuestWorld world({"BNT_Beggar_king_cutscene"});
    ChapterTwoPlaces places(world);
    CRecordingCutscene window(*world.battle.Battle());
    // Both marks exist, so the missing companion is what keeps the hero standing.
    places.Dummy(u"Kelmoth_Beggar_pos", 600.0f, 600.0f);
    places.Dummy(u"Viraveze_Beggar_pos", 620.0f, 600.0f);
    auto trigger = places.Trigger(u"Beggar_king_cutscene", world.own);
    CScript_Ch2_Beggar_King script;
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Beggar_king_cutscene"), trigger.get());
    EXPECT_EQ(script.GetState(), 1);
    EXPECT_EQ(script.GetHeroId(), world.own->id);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_NE(world.own->GetCommand().Kind, SBattleCommand::KIND_MOVE) << "no companion: nobody walks";
    script.Update();
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_TRUE(world.Banters().IsBanterRunning(HashName(u"BNT_Beggar_king_cutscene")));
    world.Banters().Clear();
    script.Update();
    EXPECT_EQ(script.GetState(), 3);
    // Mode 0 tells the script that the closing fade is over. It lets the next Update leave state
    // 3, close the window and finish.
    window.fadeMode = 0;
    script.Update();
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_FALSE(window.IsVisible());
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Beggar_king_cutscene"), trigger.get());
    EXPECT_EQ(script.GetState(), 4) << "after the cutscene the trigger does nothing";
}
