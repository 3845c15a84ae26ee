// The robbed wagon: the approach held back by a nearby enemy, the scene's
// start within 100 units, the companion's walk along the numbered tracks and
// the end when the lair is found.
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Wagon_Cutscene.h"

#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "quests/CSentenceManager.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "gamedata/state/C2ScriptData.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// Puts a wagon and its tracks into a side quest world. Declare it after the world: it is then
// destroyed first and takes its map back from the battle while the battle still exists.
struct SWagonWagonPlace
{
    explicit SWagonWagonPlace(SideQuestWorld& world) : battle(world.battle.Battle())
    {
        C2DummyData wagon;
        wagon.name = C2String(u"karavan_position");
        wagon.position = D3DXVECTOR2(500.0f, 500.0f);
        map.dummy.Add(wagon);
        // The key is the number a parameter starts with, so 1x counts as key 1 at x 550. Key 2
        // comes twice, at 600 and then at 700, and the empty parameter gives no key. Four dummies
        // thus leave two tracks.
        for (const auto& [param, x] : {std::pair{u"2", 600.0f}, std::pair{u"1x", 550.0f}, std::pair{u"2", 700.0f},
                                       std::pair{u"", 400.0f}})
        {
            C2DummyData track;
            track.name = C2String(u"wagon_viraveze_tracks");
            track.param = C2String(param);
            track.position = D3DXVECTOR2(x, 500.0f);
            map.dummy.Add(track);
        }
        battle->SetMapDescription(&map);
    }
    ~SWagonWagonPlace() { battle->SetMapDescription(nullptr); }
    C2MapData map;
    CGLBattleCore* battle;
};

// The entry goes into the profile before the event is raised, so a script that looks there while
// handling the event already finds it. The event itself carries only the hash of the name.
void WagonStory(SideQuestWorld& world, CScriptBase& script, const char16_t* name)
{
    world.profile->AddStoryData(C2String(name), false, true);
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(name), nullptr);
}
} // namespace

TEST(CScript_Ch1_FindTheMayor_Wagon_Cutscene, AnEnemyNearTheWagonHoldsTheSceneBack)
{
    SideQuestWorld world({"robbed_wagon"});
    SWagonWagonPlace place(world);
    CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
    EXPECT_TRUE(wagon.Update());
    EXPECT_EQ(wagon.GetState(), 1);
    ASSERT_EQ(wagon.GetTrackPoints().GetCount(), 2) << "keys 1 and 2; an empty parameter is no track";
    EXPECT_EQ(wagon.GetTrackPoints().Get(2).x, 700.0f) << "the later dummy of a key wins";
    WagonStory(world, wagon, u"Find_the_Werewolf_Lair_cutscene");
    EXPECT_EQ(wagon.GetState(), 2);

    world.own->SetPosition(D3DXVECTOR3(599.0f, 500.0f, 0.0f)); // 99 units away
    CPlayer* wolves = world.battle.AddPlayer();
    CBattleFixture::MakeEnemies(world.local, wolves);
    // The enemy stands 150 units from the wagon at x 500. The hero is already close enough at 99,
    // so the enemy alone holds the scene back.
    CSoldier* enemy = world.battle.AddSoldier(wolves, D3DXVECTOR3(650.0f, 500.0f, 0.0f));
    wagon.Update();
    EXPECT_EQ(wagon.GetState(), 2) << "an enemy within 200 units";
    // Nobody moves after this, so the death alone lets the next update start the scene.
    enemy->Die(nullptr, 0);
    wagon.Update();
    EXPECT_EQ(wagon.GetState(), 3);
    EXPECT_EQ(wagon.GetSpeakerId(), world.own->id);
    EXPECT_TRUE(world.BanterAsked(u"robbed_wagon"));
    // The entry is written when the scene starts, not when it ends: the script is still in state 3
    // here.
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"find_the_mayor_wagon_cutscene_done")));
}

TEST(CScript_Ch1_FindTheMayor_Wagon_Cutscene, EachCompanionLineAdvancesTheTrackEvenWithoutAPoint)
{
    SideQuestWorld world({"robbed_wagon"});
    SWagonWagonPlace place(world);
    CHero* companion = world.battle.AddHero(world.local, D3DXVECTOR3(490.0f, 500.0f, 0.0f), true);
    CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
    // This update collects the track points; the record loaded next sets nothing but the state.
    wagon.Update();
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 3);
    wagon.LoadState(record); // a load in the scene repeats none of its start
    CSentenceManager* sentences = world.battle.Battle()->GetSentences();
    ASSERT_NE(sentences, nullptr);
    const uint32_t line = sentences->StartSentence(SIDHolder(EID_SOLDIER, companion->id), C2String(u"l"), C2String(), 1000.0f);
    // The count starts at 0, for which there is no track, so this line sends the companion nowhere
    // and only moves the count to 1.
    wagon.OnEvent(E2EVENT_SENTENCE_STARTED, line, nullptr);
    EXPECT_EQ(wagon.GetNextTrack(), 1) << "no point 0: the count still goes on";
    wagon.OnEvent(E2EVENT_SENTENCE_STARTED, line, nullptr);
    EXPECT_EQ(wagon.GetNextTrack(), 2);
    EXPECT_EQ(companion->GetCommand().Kind, 0);
    // The second line used key 1, the track at x 550, before the count went on to 2.
    EXPECT_EQ(companion->GetCommand().Point.x, 550.0f);
    // The event carries only the sentence's id, so the script has to look up the speaker to tell
    // this hero from a companion.
    const uint32_t heroLine = sentences->StartSentence(SIDHolder(EID_SOLDIER, world.own->id), C2String(u"l"), C2String(), 1000.0f);
    wagon.OnEvent(E2EVENT_SENTENCE_STARTED, heroLine, nullptr);
    EXPECT_EQ(wagon.GetNextTrack(), 2) << "a hero's line is no companion's";
}

TEST(CScript_Ch1_FindTheMayor_Wagon_Cutscene, FindingTheLairEndsItAtAnyTimeAndAPlayedSceneNeverStarts)
{
    {
        SideQuestWorld world;
        SWagonWagonPlace place(world);
        CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
        wagon.Update();
        // The scene has not begun here, yet the entry takes the script straight to its last state,
        // after which Update returns false.
        WagonStory(world, wagon, u"trigger_werewolf_lair_found");
        EXPECT_EQ(wagon.GetState(), 4);
        EXPECT_FALSE(wagon.Update());
    }
    {
        SideQuestWorld world;
        SWagonWagonPlace place(world);
        // The entry is there before the script's first update, which is how a scene played earlier
        // looks after a restart of the script.
        world.profile->AddStoryData(C2String(u"find_the_mayor_wagon_cutscene_done"), false, true);
        CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
        EXPECT_FALSE(wagon.Update());
    }
    {
        // No SWagonWagonPlace is made here, so the script finds no wagon and gives up on its first
        // update.
        SideQuestWorld world;
        CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
        EXPECT_FALSE(wagon.Update()) << "no wagon dummy";
    }
}

TEST(CScript_Ch1_FindTheMayor_Wagon_Cutscene, FindingTheLairDuringTheSceneClosesIt)
{
    SideQuestWorld world({"robbed_wagon"});
    SWagonWagonPlace place(world);
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
    wagon.Update();
    // The tests compare with this count and not with a fixed number, as the mode is counted and
    // may be entered more than once.
    const int32_t cinematic = world.battle.Battle()->GetCinematicCount();
    // SetState runs the entry actions, which show the window and enter cinematic mode, without a
    // hero near the wagon. LoadState with the same number does not, as the next test relies on.
    wagon.SetState(3);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->owner, &wagon);
    EXPECT_EQ(world.battle.Battle()->GetCinematicCount(), cinematic + 1);
    WagonStory(world, wagon, u"trigger_werewolf_lair_found");
    EXPECT_EQ(wagon.GetState(), 4);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(world.battle.Battle()->GetCinematicCount(), cinematic) << "cinematic mode is left";
    EXPECT_FALSE(wagon.Update()) << "finished";
}

// Loaded during the scene (or handed to a new realm master), the script never
// entered cinematic mode here: its end leaves another script's alone.
TEST(CScript_Ch1_FindTheMayor_Wagon_Cutscene, AnEndAfterALoadLeavesNoCinematicModeItDidNotEnter)
{
    SideQuestWorld world({"robbed_wagon"});
    SWagonWagonPlace place(world);
    CScript_Ch1_FindTheMayor_Wagon_Cutscene wagon;
    wagon.Update();
    world.battle.Battle()->SetCinematicMode(true, true, false); // another script's scene
    // The count already includes the other script's scene. If the ending lowered it by one, that
    // scene would lose its cinematic mode while still running.
    const int32_t cinematic = world.battle.Battle()->GetCinematicCount();
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 3);
    wagon.LoadState(record);
    WagonStory(world, wagon, u"trigger_werewolf_lair_found");
    EXPECT_EQ(wagon.GetState(), 4);
    EXPECT_EQ(world.battle.Battle()->GetCinematicCount(), cinematic);
}
