// The campaign's last fight: no boss ends it, a skip goes to the fight with
// the machine at its end pose, a loaded fight does not replay the cutscene,
// the credits start once, and the boss's banters rotate on the realm master.
#include "scripts/chapters/CScript_Ch3_Final_battle.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Random.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
// The final level on its realm master: the boss and the host's hero.
struct SFinalLevel
{
    // Things are built in the order they need each other: the unit type is added before the boss
    // is spawned from it, and the hero exists before its id goes into the user record and the
    // battle. With withBoss false the boss pointer stays null.
    explicit SFinalLevel(bool withBoss)
    {
        types.Attach(battle);
        types.Add(u"automaton", 1000, 40.0f);
        battle.UseOpenNet(20, 20, 50.0f);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.BecomeRealmMaster({1});
        hero = battle.AddHero(local, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        SUser user;
        // User 1 is the id handed to BecomeRealmMaster above. Its record carries the hero's id, so
        // the same hero is both this user's hero and the local hero.
        user.m_UserId = 1;
        user.m_UserState = SUser::kStatePlaying;
        user.m_HeroId = static_cast<int32_t>(hero->id);
        battle.Control()->GetUsers().Set(1, user);
        battle.Battle()->SetLocalHeroId(user.m_HeroId);
        if (withBoss)
            boss = SpawnScriptSoldier(CTestUnitTypes::Id(u"automaton"), C2String(u"the_doomsday_automaton"),
                                      D3DXVECTOR2(600.0f, 500.0f), D3DXVECTOR2(-1.0f, 0.0f),
                                      FindOrCreateScriptPlayer(true), false, 0, false);
        // The clock stands at 20000 ms when a test begins. The banter test counts on from this
        // same number, so the two must change together.
        battle.Battle()->SetGameTimeMs(20000);
    }

    // Members are destroyed in reverse order, so the battle goes while the unit types still exist.
    // Keep types declared before battle.
    CTestUnitTypes types;
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CHero* hero = nullptr;
    CSoldier* boss = nullptr;
};

// Builds the saved record that LoadState reads, so that a test can enter the script in the middle,
// for example at state 4 with the machine at phase 2, without playing the states before it. A
// phase of -1 stands for a machine the script has not touched yet.
C2ScriptData FinalRecord(int32_t state, int32_t phase, int32_t credits)
{
    C2ScriptData data;
    data.ints.Set(C2String(u"ScriptState"), state);
    data.ints.Set(C2String(u"RajtFosState"), phase);
    data.ints.Set(C2String(u"CreditsPlayed"), credits);
    return data;
}

// Counts the play-video commands and takes them out of the render queue while doing so. Each call
// therefore tells only what was queued since the last one: 1 after the credits start, then 0 if
// nothing new came.
int32_t CountVideos()
{
    int32_t videos = 0;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (dynamic_cast<CCTID_RC_PlayVideo*>(command.get()) != nullptr)
            ++videos;
    return videos;
}
} // namespace

TEST(CScript_Ch3_Final_battle, WithoutTheBossTheScriptEndsAtOnce)
{
    SFinalLevel level(false);
    // Made through the script factory by its type number, while the other tests construct the
    // class directly. This also checks that the number leads to a script.
    std::unique_ptr<CScriptBase> script(CreateScriptOfType(2068));
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(script->Update());
}

TEST(CScript_Ch3_Final_battle, ASkipWhileTheMachineRunsGoesToTheFight)
{
    SFinalLevel level(true);
    CScript_Ch3_Final_battle script;
    // State 2 with phase 1 is the cutscene with the machine in motion. The skip sets state 4 at
    // once, while the machine's phase is looked at only after the next update.
    script.LoadState(FinalRecord(2, 1, 0));
    EXPECT_TRUE(script.SkipCutscene());
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetMachinePhase(), 2) << "the machine jumps to its end pose";
    EXPECT_FALSE(script.SkipCutscene()) << "nothing to skip in the fight";
}

TEST(CScript_Ch3_Final_battle, ALoadedFightDoesNotReplayTheCutsceneAndTheCreditsStartOnce)
{
    SFinalLevel level(true);
    CScript_Ch3_Final_battle script;
    script.LoadState(FinalRecord(4, 2, 0));
    // Empties the render queue first, so that the counts below hold only videos this script asked
    // for.
    CBattleFixture::DiscardRenderCommands();
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_EQ(script.GetMachinePhase(), 2);

    // The first finished video finds the credits unplayed, sets the flag and queues one video.
    // That video's own end raises the same event again, and only the flag keeps the credits from
    // starting over.
    script.OnEvent(E2EVENT_VIDEO_FINISHED, 0, nullptr);
    EXPECT_TRUE(script.AreCreditsPlayed());
    EXPECT_EQ(CountVideos(), 1);
    script.OnEvent(E2EVENT_VIDEO_FINISHED, 0, nullptr);
    EXPECT_EQ(CountVideos(), 0) << "the end of the credits starts nothing";

    // The flag has to survive saving as well: a new script loaded from this record gets the same
    // event and must queue nothing.
    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    EXPECT_EQ(saved.GetInt(u"CreditsPlayed", 0), 1);
    CScript_Ch3_Final_battle loaded;
    loaded.LoadState(saved);
    loaded.OnEvent(E2EVENT_VIDEO_FINISHED, 0, nullptr);
    EXPECT_EQ(CountVideos(), 0);
}

TEST(CScript_Ch3_Final_battle, BossBantersRotateWithAPauseAfterEachAndOnlyNearAHero)
{
    SFinalLevel level(true);
    // The choice of banters is random, and a fixed seed makes each run of the test meet the same
    // sequence.
    platform::SeedRandom(1);
    CScript_Ch3_Final_battle script;
    script.LoadState(FinalRecord(4, 2, 0));
    const uint32_t entryOne = HashName(u"Fulmigati_banter_1");
    uint32_t previous = 0;
    int32_t now = 20000;
    // Each round is one choice, its end and the pause after it. The clock moves 10001 ms per
    // round: a banter that ends at 20000 is followed by none at 30000 and by the next one at
    // 30001.
    for (int32_t choice = 0; choice < 5; ++choice)
    {
        EXPECT_TRUE(script.Update());
        const uint32_t chosen = script.GetRunningBanter();
        ASSERT_NE(chosen, 0u) << choice;
        EXPECT_NE(chosen, previous) << "never the same twice in a row";
        if (choice == 0)
        {
            EXPECT_NE(chosen, entryOne) << "the first is never entry 1";
        }
        previous = chosen;
        // The banter is unknown here, so it is over at the next look: its end starts the pause.
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetRunningBanter(), 0u);
        now += 10000;
        level.battle.Battle()->SetGameTimeMs(now);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetRunningBanter(), 0u) << "10000 ms after the end: not yet";
        level.battle.Battle()->SetGameTimeMs(++now);
    }
    // The set drops duplicates, so a banter that overwrote another while the list was rotated
    // would leave fewer than 13 names.
    std::set<C2String> names;
    for (const C2String& name : script.GetNormalBanters())
        names.insert(name);
    EXPECT_EQ(names.size(), 13u) << "the rotation keeps every banter once";

    // The last round already moved the clock past the pause, so a banter is due here and the
    // distance is the only thing that holds it back.
    level.hero->SetPosition(D3DXVECTOR3(900.0f, 500.0f, 0.0f)); // 300 from the boss
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetRunningBanter(), 0u) << "no hero within 200";
}

TEST(CScript_Ch3_Final_battle, TheMachineHoldsItsFirstFramePlaysThroughThenShowsItsEndPose)
{
    SFinalLevel level(true);
    CAnimActor::AnimationSet set;
    S2AnimationDescriptor clip;
    clip.nAnimationType = static_cast<E2AnimationType>(0);
    clip.nLength = 100; // 500 frames
    set[static_cast<E2AnimationType>(0)].Add(clip);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The same name hash serves as the machine's model and as its key in the terrain object map,
    // where the script has to find it before its first update.
    const uint32_t hash = HashName(u"rajtgep");
    auto* machine = new CTerrainGameObject(0, 0, hash, 0, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    machine->SetModel(0, &set);
    level.battle.Battle()->GetGameObjectManager()->GetTerrainObjects().Set(hash, machine);

    CScript_Ch3_Final_battle script;
    // From phase -1 the first update in state 1 takes hold of the machine and moves it to phase 0.
    script.LoadState(FinalRecord(1, -1, 0));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetMachinePhase(), 0);
    // The clip lasts 100, so a step of 1000 would carry a playing machine far past its end. Frame
    // 0 afterwards shows that it is really held.
    machine->Update(1000.0f);
    EXPECT_EQ(machine->GetFrame(), 0.0f) << "held at the first frame";

    script.SetState(2);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetMachinePhase(), 1);
    EXPECT_EQ(script.GetState(), 2) << "the machine has only started";
    // Half of the clip's length of 100 gives half of its 500 frames, 250. The far longer step
    // after it stops at the last frame, 499, and does not wrap round to the start.
    machine->Update(50.0f);
    EXPECT_EQ(machine->GetFrame(), 250.0f);
    machine->Update(1000.0f);
    EXPECT_EQ(machine->GetFrame(), 499.0f);
    // The script learns of the end only by looking at the machine in its own update, so the state
    // moves on here and not while the machine itself is updated.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 3) << "the machine reached its end";

    CScript_Ch3_Final_battle loaded;
    loaded.LoadState(FinalRecord(4, 1, 0));
    EXPECT_TRUE(loaded.Update());
    EXPECT_EQ(machine->GetFrame(), 499.0f) << "the end pose at once";
}
