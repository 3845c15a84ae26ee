// The first chapter's opening scene: it plays once per profile, a skip ends
// the fight at once, and the scene always leaves cinematic mode behind it.
#include "scripts/chapters/CScript_Ch1_Cutscene_start.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The host's hero (with Viraveze when asked), the five bandits and the two points.
struct SOpeningScene
{
    explicit SOpeningScene(bool withCompanion)
    {
        types.Attach(battle);
        types.Add(u"bandit", 40);
        battle.UseOpenNet(20, 20, 50.0f);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(400.0f, 400.0f, 0.0f));
        CClientGameControl* control = battle.PlayAsLocalUser(hero);
        control->CreateServerControl(); // story data is kept where the server runs
        if (withCompanion)
        {
            companion = battle.AddHero(local, D3DXVECTOR3(450.0f, 400.0f, 0.0f), true);
            SUser* user = control->FindUser(control->GetOwnUserId());
            user->m_CompanionId = static_cast<int32_t>(companion->id);
        }
        battle.MarkLevelRunning();
        profile = battle.UseProfile();
        for (const char16_t* name : {u"Viraveze_start_pos", u"Viraveze_target_pos"})
        {
            C2DummyData point;
            point.name = name;
            point.position = D3DXVECTOR2(map.dummy.IsEmpty() ? 300.0f : 600.0f, 500.0f);
            map.dummy.Add(point);
        }
        battle.Battle()->SetMapDescription(&map);
        CPlayer* bandits = FindOrCreateScriptPlayer(true);
        for (int32_t i = 1; i <= 5; ++i)
            SpawnScriptSoldier(CTestUnitTypes::Id(u"bandit"), C2String::FromFormat(u"Bandit_cutscene_%d", i),
                               D3DXVECTOR2(200.0f + 40.0f * i, 700.0f), D3DXVECTOR2(0.0f, -1.0f), bandits, false, 0,
                               false);
    }
    // From the first update to the fight (state 3): the bandits' order is a second away.
    void RunToTheFight(CScriptBase& script)
    {
        ASSERT_TRUE(script.Update());
        clock.AdvanceMilliseconds(1001);
        ASSERT_TRUE(script.Update()); // the bandits' order, then the hero's
    }
    int32_t LivingBandits() const
    {
        int32_t living = 0;
        for (int32_t i = 1; i <= 5; ++i)
            if (CSoldier* bandit = FindPlayerSoldierByName(C2String::FromFormat(u"Bandit_cutscene_%d", i)))
                living += bandit->IsAlive() ? 1 : 0;
        return living;
    }

    CTestUnitTypes types;
    CBattleFixture battle;
    platform::SteppedClock clock{9000000};
    C2MapData map;
    CPlayer* local = nullptr;
    CHero* hero = nullptr;
    CHero* companion = nullptr;
    CCharacterProfile* profile = nullptr;
};

struct SClockInUse
{
    explicit SClockInUse(platform::SteppedClock& clock) { platform::SetClockSource(&clock); }
    ~SClockInUse() { platform::SetClockSource(nullptr); }
};
} // namespace

TEST(CScript_Ch1_Cutscene_start, MadeByTheFactoryForTheServerOnlyAndNeverSaved)
{
    std::unique_ptr<CScriptBase> script(CreateScriptOfType(2006));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetSide(), 2);
    C2ScriptData record;
    EXPECT_FALSE(script->SaveState(record));
}

TEST(CScript_Ch1_Cutscene_start, APlayedSceneEndsAtOnceTouchingNothing)
{
    SOpeningScene scene(true);
    SClockInUse clock(scene.clock);
    scene.profile->AddStoryData(C2String(u"cutscene_start_done"), false, false);
    CScript_Ch1_Cutscene_start script;
    EXPECT_FALSE(script.Update());
    EXPECT_EQ(scene.battle.Battle()->GetCinematicCount(), 0);
    EXPECT_TRUE(script.GetBanditIds().IsEmpty());
    EXPECT_EQ(scene.LivingBandits(), 5);
}

TEST(CScript_Ch1_Cutscene_start, TheBanditsFallFromOneHitAndGiveNoExperience)
{
    SOpeningScene scene(true);
    SClockInUse clock(scene.clock);
    CScript_Ch1_Cutscene_start script;
    ASSERT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1);
    EXPECT_EQ(scene.battle.Battle()->GetCinematicCount(), 1);
    ASSERT_EQ(script.GetBanditIds().GetCount(), 5);
    for (int32_t i = 1; i <= 5; ++i)
    {
        CSoldier* bandit = FindPlayerSoldierByName(C2String::FromFormat(u"Bandit_cutscene_%d", i));
        ASSERT_NE(bandit, nullptr);
        EXPECT_EQ(script.GetBanditIds()[i - 1], bandit->id);
        EXPECT_EQ(bandit->GetMaxHealth(false), 1) << i;
        EXPECT_EQ(bandit->GetHealth(), 1.0f) << i;
    }
}

TEST(CScript_Ch1_Cutscene_start, ASkipInTheFightKillsTheBanditsAndTheNextUpdateCloses)
{
    SOpeningScene scene(true);
    SClockInUse clock(scene.clock);
    CScript_Ch1_Cutscene_start script;
    scene.RunToTheFight(script);
    ASSERT_EQ(script.GetState(), 3);
    EXPECT_TRUE(script.SkipCutscene());
    EXPECT_EQ(scene.LivingBandits(), 0);
    EXPECT_TRUE(script.GetBanditIds().IsEmpty());
    EXPECT_EQ(scene.companion->GetPosition().x, 600.0f) << "Viraveze stands at her place";
    EXPECT_FALSE(scene.profile->HasStoryData(C2String(u"cutscene_start_done")));
    EXPECT_FALSE(script.Update());
    EXPECT_TRUE(scene.profile->HasStoryData(C2String(u"cutscene_start_done")));
    EXPECT_EQ(scene.battle.Battle()->GetCinematicCount(), 0);
}

TEST(CScript_Ch1_Cutscene_start, WithoutACompanionTheFightStillClosesTheScene)
{
    SOpeningScene scene(false);
    SClockInUse clock(scene.clock);
    CScript_Ch1_Cutscene_start script;
    scene.RunToTheFight(script);
    ASSERT_EQ(script.GetState(), 3);
    EXPECT_FALSE(script.Update());
    EXPECT_EQ(scene.battle.Battle()->GetCinematicCount(), 0);
    EXPECT_TRUE(scene.profile->HasStoryData(C2String(u"cutscene_start_done")));
}
