// Musketeers against werewolves at both places: what sets the scene off, the
// charge without musketeers, the volleys and the release, and a load in the
// middle of the charge.
#include "scripts/chapters/CScript_Ch1_SoldiersVsWolves.h"
#include "scripts/chapters/CScript_Ch1_SoldiersVsWolvesFootPrint.h"

#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// Names are set right after the unit is made, because the scenes pick out their units by name. A
// test must therefore create all its units before the script's first Update or LoadState. Only x
// varies; y stays at 700.
CSoldier* WolvesNamed(SideQuestWorld& world, CPlayer* player, const char16_t* name, float x)
{
    CSoldier* unit = world.battle.AddSoldier(player, D3DXVECTOR3(x, 700.0f, 0.0f));
    unit->SetName(C2String(name));
    return unit;
}

// Hands the event straight to the script with the victim's id. No damage is dealt, and the state
// can be checked as soon as the call returns.
void WolvesHit(CScriptBase& scene, CSoldier* victim)
{
    scene.OnEvent(E2EVENT_DAMAGE_TAKEN, victim->id, nullptr);
}
} // namespace

// Both scripts share one world, so each must pick its own units by name and ignore the other's
// trigger.
TEST(CScript_Ch1_SoldiersVsWolves, AHitOnAFrozenUnitStartsTheFirstPlaceButNotTheTrail)
{
    SideQuestWorld world;
    CPlayer* village = world.battle.AddPlayer();
    CSoldier* musketeer = WolvesNamed(world, village, u"Olomkatona_sortuz_1", 100.0f);
    CSoldier* trailMusketeer = WolvesNamed(world, village, u"olomkatona_lovos_labnyom", 150.0f);
    CSoldier* wolf = WolvesNamed(world, world.battle.AddPlayer(), u"Vrikolak_atacker_1", 300.0f);

    CScript_Ch1_SoldiersVsWolves first;
    CScript_Ch1_SoldiersVsWolvesFootPrint trail;
    // The first Update gathers the named units and freezes them. It has to run before any hit is
    // reported, since a hit is matched against the gathered units.
    EXPECT_TRUE(first.Update());
    EXPECT_TRUE(trail.Update());
    EXPECT_TRUE(musketeer->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_TRUE(wolf->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
    ASSERT_EQ(trail.GetMusketeers(0).GetCount(), 1) << "the trail compares names without case";
    // The victim is the trail's own musketeer, so a refusal here shows that even a matching hit
    // does not start this place.
    WolvesHit(trail, trailMusketeer);
    EXPECT_EQ(trail.GetState(), 1) << "only its story data starts the trail";
    // The player's own unit does not belong to the scene, so hitting it leaves the state at 1.
    WolvesHit(first, world.own);
    EXPECT_EQ(first.GetState(), 1);
    WolvesHit(first, musketeer);
    EXPECT_EQ(first.GetState(), 2);
    // The start lifts the two flags separately: the wolf can move at once, while the musketeer can
    // be targeted but stays out of control until the end.
    EXPECT_FALSE(musketeer->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
    EXPECT_FALSE(wolf->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_TRUE(musketeer->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE)) << "until the release";

    // The frames add up to 1001, 2001 and 4001 ms after the start. Each total just passes one of
    // 1000, 2000 and 4000, the times that the load test below writes into its record.
    world.battle.RunUnitFrame(1001.0f);
    first.Update();
    EXPECT_EQ(first.GetState(), 3);
    EXPECT_EQ(musketeer->GetCommand().Kind, 5);
    EXPECT_EQ(musketeer->GetCommand().Target.id, wolf->id);
    EXPECT_LT(musketeer->GetCommand().Delay, 400.0f);
    world.battle.RunUnitFrame(1000.0f);
    first.Update();
    EXPECT_EQ(first.GetState(), 4);
    world.battle.RunUnitFrame(2000.0f);
    // Update answers false once the scene is over, and by then control of the musketeers has been
    // given back.
    EXPECT_FALSE(first.Update());
    EXPECT_FALSE(musketeer->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
}

TEST(CScript_Ch1_SoldiersVsWolves, WithoutMusketeersTheWerewolvesAreReleasedWithoutATarget)
{
    SideQuestWorld world;
    CSoldier* wolf = WolvesNamed(world, world.battle.AddPlayer(), u"Vrikolak_kiront", 300.0f);
    wolf->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
    CScript_Ch1_SoldiersVsWolvesFootPrint trail;
    trail.Update();
    // The event carries the hash of the story data's name, so both lines must use the same string
    // or the trail does not start.
    world.profile->AddStoryData(C2String(u"labnyomharc"), false, true);
    trail.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"labnyomharc"), nullptr);
    // The scene reaches state 2 inside OnEvent, without another Update, and the wolf is already
    // free although there is no musketeer to aim it at.
    EXPECT_EQ(trail.GetState(), 2);
    EXPECT_FALSE(wolf->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_FALSE(wolf->HasSoldierFlag(SOLDIERFLAG_INVISIBLE)) << "it bursts out of hiding";
    EXPECT_TRUE(wolf->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER));
    // Tests the edge of the end time: at exactly 3000 ms the scene still runs, and at 3001 ms it
    // is over.
    world.battle.RunUnitFrame(3000.0f);
    EXPECT_TRUE(trail.Update());
    world.battle.RunUnitFrame(1.0f);
    EXPECT_FALSE(trail.Update());
}

TEST(CScript_Ch1_SoldiersVsWolves, ALoadDuringTheChargeKeepsTheSavedTimes)
{
    SideQuestWorld world;
    CPlayer* village = world.battle.AddPlayer();
    WolvesNamed(world, village, u"Olomkatona_sortuz_2", 100.0f);
    WolvesNamed(world, world.battle.AddPlayer(), u"Vrikolak_atacker_1", 300.0f);
    world.battle.RunUnitFrame(5000.0f);
    // Places the start 1000 ms in the past. The long frame before it gives the battle enough
    // elapsed time for that.
    const int32_t start = world.battle.Battle()->GetGameTimeMs() - 1000;
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 3);
    record.ints.Set(C2String(u"StartTime"), start);
    record.ints.Set(C2String(u"TimeVolley1"), 1000);
    record.ints.Set(C2String(u"TimeVolley2"), 2000);
    record.ints.Set(C2String(u"TimeEnd"), 4000);
    CScript_Ch1_SoldiersVsWolves first;
    first.LoadState(record);
    // LoadState gathers the units itself, as no Update has run yet. The name ending in 2 lands in
    // group 1, because groups count from zero.
    EXPECT_EQ(first.GetMusketeers(1).GetCount(), 1);
    first.Update();
    EXPECT_EQ(first.GetState(), 3) << "1000 ms since the saved start: volley 2 not yet";
    // Now 2001 ms have passed since the saved start, more than the 2000 of the second volley, so
    // the state moves on.
    world.battle.RunUnitFrame(1001.0f);
    first.Update();
    EXPECT_EQ(first.GetState(), 4);
    C2ScriptData saved;
    first.SaveState(saved);
    // The saved start comes back unchanged. Had the load restarted the clock at the current time,
    // the volleys and the end would all come late.
    EXPECT_EQ(saved.GetInt(u"StartTime", 0), start);
    EXPECT_EQ(saved.GetInt(u"TimeEnd", 0), 4000);
}
