// The fleeing domovoi: heroes near or a hit start its run, heroes falling
// behind stop it, a stop short of the point waits again, and at the point it
// turns untargettable, a banter plays, it goes and the deed counts its piles.
#include "scripts/chapters/CScript_Ch1_SuicideDomovoi.h"

#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "profile/CBadassManager.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

namespace
{
// The value that goes with this event packs two ids: the attacker in the high 32 bits, the soldier
// hit in the low ones.
constexpr E2Event kDomovoiHitEvent = static_cast<E2Event>(10);
// The end of the run. The first test below shows that standing 25 away from it is short of the
// point, while 5 away counts as arrived.
const D3DXVECTOR2 kDomovoiPoint(-368.0f, -1796.0f);

// Sets one domovoi at (600, 600) and keeps the heroes out of its reach until a test moves them.
// Positions and the moving flag are set by hand because these tests run no unit frames.
struct SDomovoiRun
{
    explicit SDomovoiRun(SideQuestWorld& world) : world(world), places(world)
    {
        domovoi = places.Named(u"suicide_domovoi", 600.0f, 600.0f);
        // Every hero far away but the first, which the cases move.
        world.second->SetPosition(D3DXVECTOR3(900.0f, 900.0f, 0.0f));
        // The second and third hero stand about 424 and 461 from the domovoi, beyond both the 220
        // and the 240 limit, so the first hero alone decides.
        world.third->SetPosition(D3DXVECTOR3(950.0f, 900.0f, 0.0f));
        HeroAt(500.0f);
    }
    // Measured from the domovoi's starting place along x alone, so the distance is exact: 219 puts
    // the hero at x 381. Once the domovoi has been moved, this no longer gives the distance
    // between them.
    void HeroAt(float distance) { world.own->SetPosition(D3DXVECTOR3(600.0f - distance, 600.0f, 0.0f)); }
    void DomovoiAt(const D3DXVECTOR2& at, bool moving)
    {
        domovoi->SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
        domovoi->SetMoving(moving);
    }
    void Hit(uint32_t attacker)
    {
        // The attacker's id is widened to 64 bits before the shift; shifting a 32-bit value by 32
        // is undefined.
        CEventHandler::RaiseEvent(kDomovoiHitEvent, (static_cast<uint64_t>(attacker) << 32) | domovoi->id);
    }

    SideQuestWorld& world;
    VillagePlaces places;
    CSoldier* domovoi = nullptr;
};
} // namespace

TEST(CScript_Ch1_SuicideDomovoi, HeroesStartStopAndRestartTheRunUntilItsEnd)
{
    SideQuestWorld world({"banter_suicidedomovoi"});
    SDomovoiRun run(world);
    // Gives animation 54 an event at 400 of its 1000, which the untargettable check further down
    // depends on.
    world.battle.GiveAnimations(run.domovoi, 54, {{54, 1000, {400}}});
    CBadassManager* deeds = world.battle.Battle()->GetBadassManager();
    ASSERT_NE(deeds, nullptr);
    // Deed event 33 raises the piles statistic to its count.
    deeds->DefineStatistic(C2String(u"piles"), {54, 0});
    CScript_Ch1_SuicideDomovoi script;

    struct Step
    {
        float heroDistance;
        bool moving;
        int32_t state;
        const char* why;
    };
    // The order of the rows matters, as starting and stopping have different limits. At 239 the
    // run goes on because it already began at 219; the same distance in state 0 is outside the 220
    // needed to start.
    const Step steps[] = {
        {220.0f, false, 0, "220 is not within the alert radius"},
        {219.0f, true, 1, "a hero within 220 starts the run"},
        {239.0f, true, 1, "within 240 keeps it running"},
        {240.0f, true, 0, "beyond 240: stop and wait"},
        {219.0f, true, 1, "and again"},
    };
    for (const Step& step : steps)
    {
        run.HeroAt(step.heroDistance);
        // Set before the update, because a domovoi that stands still short of the point drops back
        // to waiting whatever the heroes do.
        run.domovoi->SetMoving(step.moving);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), step.state) << step.why;
    }
    EXPECT_EQ(script.GetDomovoiId(), run.domovoi->id);
    EXPECT_TRUE(run.domovoi->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_TRUE(run.domovoi->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER));

    // Stopped 25 short: wait, then run again at the next update.
    run.HeroAt(100.0f);
    run.DomovoiAt(D3DXVECTOR2(kDomovoiPoint.x + 25.0f, kDomovoiPoint.y), false);
    // Replaces the place given by HeroAt, which still measures from (600, 600). The hero is now 75
    // from the domovoi, so the first update falls back to 0 because of the stop and not the
    // distance, and the second starts again.
    world.own->SetPosition(D3DXVECTOR3(kDomovoiPoint.x + 100.0f, kDomovoiPoint.y, 0.0f));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 0);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1);

    // At the point: the special animation, untargettable past its event frame.
    run.DomovoiAt(D3DXVECTOR2(kDomovoiPoint.x + 5.0f, kDomovoiPoint.y), false);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_EQ(run.domovoi->GetCurrentType(), static_cast<E2AnimationType>(54));
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(run.domovoi->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE)) << "before the event frame";
    // Moves the animation past its event by hand; the update before it shows that entering state 2
    // alone does not set the flag.
    run.domovoi->SetFrame(5.0f * 500.0f);
    EXPECT_TRUE(script.Update());
    EXPECT_TRUE(run.domovoi->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
    // Two hits by a hero make two piles, the number the deed must show at the end. They count
    // although the domovoi is already untargettable.
    run.Hit(world.own->id);
    run.Hit(world.own->id);
    // Kept because the next update removes the soldier; after it, the lookup goes by id and the
    // pointer is not read again.
    const uint32_t id = run.domovoi->id;
    run.domovoi->SetFrameToEnd();
    EXPECT_FALSE(script.Update()) << "the end of the animation ends the script";
    EXPECT_TRUE(world.BanterAsked(u"banter_suicidedomovoi"));
    EXPECT_EQ(world.battle.Entities()->GetSoldier(id), nullptr) << "removed";
    EXPECT_EQ(deeds->GetProgress({54, 0}), 2) << "the deed counts the piles";
}

TEST(CScript_Ch1_SuicideDomovoi, AHitStartsTheRunAndSpillsAPileOnlyForAHerosHit)
{
    struct Case
    {
        const char* attacker;
        int32_t piles;
    };
    // The trap is attacker id 0: it still marks the domovoi as hit, but adds no pile. A
    // companion's hit adds one just as a hero's does.
    for (const Case& c : {Case{"companion", 1}, Case{"trap", 0}, Case{"hero", 1}})
    {
        SideQuestWorld world;
        SDomovoiRun run(world);
        CUnitProperties& petUnit = world.battle.UnitType(u"pet");
        petUnit.iscompanion = true;
        CSoldierProperties& petType = world.battle.SoldierType(u"pet");
        petType.unit = &petUnit;
        auto* companion = new CCompanion(CHeroProperties(), petType);
        // About 583 from the domovoi, so the companion cannot start the run by being near.
        world.battle.PlaceHero(companion, world.local, D3DXVECTOR3(900.0f, 100.0f, 0.0f));
        companion->AttachToOwner(world.second->id);
        CScript_Ch1_SuicideDomovoi script;
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), 0) << "nobody near";
        const std::string who = c.attacker;
        run.Hit(who == "companion" ? companion->id : (who == "hero" ? world.third->id : 0u));
        EXPECT_EQ(script.GetLootCount(), c.piles) << who;
        EXPECT_TRUE(script.GetHit()) << who;
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), 1) << who << ": the hit starts the run without a hero near";
        // The nearest hero is about 424 away, which would stop a run begun by nearness at the 240
        // limit. The hit keeps state 1.
        run.domovoi->SetMoving(true);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetState(), 1) << who << ": a hit run does not wait for the heroes";
    }
}

TEST(CScript_Ch1_SuicideDomovoi, TheCountOfPilesOutlivesASaveAndAMissingDomovoiEndsTheScript)
{
    SideQuestWorld world;
    {
        CScript_Ch1_SuicideDomovoi script;
        EXPECT_FALSE(script.Update()) << "no soldier of the name";
    }
    struct Case
    {
        int32_t saved;
        int32_t loaded;
    };
    // A negative saved count is raised to 0 on loading, so -3 is written back as 0 and not as -3.
    for (const Case& c : {Case{4, 4}, Case{0, 0}, Case{-3, 0}})
    {
        C2ScriptData data;
        data.ints.Set(C2String(u"nLootCount"), c.saved);
        CScript_Ch1_SuicideDomovoi script;
        script.LoadState(data);
        EXPECT_EQ(script.GetLootCount(), c.loaded) << c.saved;
        C2ScriptData again;
        EXPECT_TRUE(script.SaveState(again));
        // The default of -1 tells a missing entry from a saved 0.
        EXPECT_EQ(again.GetInt(u"nLootCount", -1), c.loaded);
    }
}
