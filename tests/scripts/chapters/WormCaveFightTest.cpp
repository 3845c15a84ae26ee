// The drill worm's cave fights (the chapter's and the scenario's): spider
// waves under the living cap, the earthquake timers, the generators and the
// collector, the chapter's closing video at the exit, and the saved records.
#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/chapters/CScript_Ch1_CaveBoss.h"
#include "scripts/chapters/CScript_Scenario_CaveBoss.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The order matters: the first four types belong to the chapter's fight and the last four to the
// scenario's. The wave test reaches the second group with kSpiders + 4.
const char16_t* const kSpiders[] = {u"bloated_gargantula_noxp", u"shrieking_gargantula_noxp",
                                    u"speckled_gargantula_noxp", u"webspinner_gargantula_noxp",
                                    u"scen1_bloated_gargantula_noxp", u"scen1_shrieking_gargantula_noxp",
                                    u"scen1_speckled_gargantula_noxp", u"scen1_webspinner_gargantula_noxp"};

// A cave as the level data gives it: two spider points, the four generators,
// the collector and the exit, the worm under the boss name, on the realm master.
struct SWormCave
{
    // Only the worm's name differs between the two fights; the rest of the cave is shared. All
    // eight spider types are registered in both cases, so a fight that spawned the other's types
    // would be caught by the wave test and not fail on an unknown type.
    explicit SWormCave(const char16_t* bossName)
    {
        types.Attach(battle);
        types.Add(u"worm", 1000, 30.0f, SOLDIER_BEHAVIOUR_BASE);
        types.Add(u"grunt", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        for (const char16_t* spider : kSpiders)
            types.Add(spider, 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        battle.UseOpenNet(40, 40, 50.0f);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.BecomeRealmMaster({1});
        battle.Control()->CreateServerControl(); // story data is kept where the server runs
        battle.MarkLevelRunning();
        battle.Battle()->OnRenderResumed();
        profile = battle.UseProfile();

        // Both points carry the same name, so a wave may come out at either. The wave test
        // measures each spider's distance to the nearer one.
        for (D3DXVECTOR2 at : {D3DXVECTOR2(500.0f, 500.0f), D3DXVECTOR2(1200.0f, 900.0f)})
        {
            C2DummyData point;
            point.name = u"spider_area";
            point.position = at;
            map.dummy.Add(point);
        }
        battle.Battle()->SetMapDescription(&map);
        CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
        // All five objects stand on the same spot, because the tests address them by instance id
        // and not by place.
        for (const char16_t* name : {u"aramfejleszto1", u"aramfejleszto2", u"aramfejleszto3", u"aramfejleszto4",
                                     u"aramgyujto"})
        {
            C2InteractableObjectData record;
            record.model = u"Pillar";
            record.instanceid = name;
            auto* object = new CInteractableObject(record);
            object->SetPosition(D3DXVECTOR3(800.0f, 800.0f, 0.0f));
            objects->GetInteractables().Add(object);
        }
        C2EntranceData exit;
        exit.instanceid = u"wormcave_exit";
        exit.target = u"Maps\\terep_falu";
        objects->GetEntrances().Add(new CEntranceObject(exit));

        // The wave test expects the spiders to belong to this very player, so the fights must end
        // up with the same script player and not one of their own.
        hostile = FindOrCreateScriptPlayer(true);
        worm = SpawnScriptSoldier(CTestUnitTypes::Id(u"worm"), C2String(bossName), D3DXVECTOR2(900.0f, 900.0f),
                                  D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);
        // The tests measure every timer against this clock. A saved time of 50000 or 99000 is
        // already due, 900000 lies far ahead, and 0 means that the timer is off.
        battle.Battle()->SetGameTimeMs(100000);
    }

    // Finds the object by the hash of its instance id. Interact checks the result for null before
    // using it.
    CInteractableObject* Object(const char16_t* name)
    {
        return battle.Battle()->GetGameObjectManager()->FindInteractable(HashName(name));
    }
    CEntranceObject* Exit()
    {
        return battle.Battle()->GetGameObjectManager()->FindEntranceByName(C2String(u"wormcave_exit"));
    }
    // Living AI units until there are that many (the worm counts).
    void FillLivingTo(int32_t count)
    {
        // Counting starts at 1 because the worm is already alive: FillLivingTo(28) spawns 27
        // grunts.
        for (int32_t i = 1; i < count; ++i)
            SpawnScriptSoldier(CTestUnitTypes::Id(u"grunt"), C2String(), D3DXVECTOR2(300.0f + 20.0f * i, 1500.0f),
                               D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);
    }
    // Compares the units' names, ignoring case. This finds spiders because they spawn with their
    // type's name, while the grunts are spawned with an empty name.
    int32_t CountOfTypes(const char16_t* const* names, int32_t count) const
    {
        int32_t found = 0;
        for (const auto& entry : battle.Entities()->GetSoldiers())
            for (int32_t i = 0; i < count; ++i)
                if (entry.second->GetName().EqualsNoCase(names[i]))
                    ++found;
        return found;
    }

    // Members are destroyed in reverse order, so the unit types, declared first, outlive the
    // battle they are attached to.
    CTestUnitTypes types;
    CBattleFixture battle;
    C2MapData map;
    CPlayer* local = nullptr;
    CPlayer* hostile = nullptr;
    CCharacterProfile* profile = nullptr;
    CSoldier* worm = nullptr;
};

// The saved record is how these tests read the timers, which makes the key names part of what is
// tested.
C2ScriptData Saved(CScriptBase& script)
{
    C2ScriptData data;
    script.SaveState(data);
    return data;
}

// The default of -7 marks a missing key. A default of 0 would look the same as a timer that is
// switched off.
int32_t Timer(CScriptBase& script, const char16_t* key) { return Saved(script).GetInt(key, -7); }

// A record in the fight state with the given timers.
C2ScriptData FightRecord(int32_t state, int32_t spawn, int32_t recharge, int32_t quake, int32_t tick, int32_t start)
{
    // The recharge comes before the quake in the parameters, which is easy to mix up when all are
    // plain numbers. Every key is written, zeros included, but VideoPlayed is left out and has to
    // be added by the test that needs it.
    C2ScriptData data;
    data.ints.Set(C2String(u"ScriptState"), state);
    data.ints.Set(C2String(u"NextSpawnTimer"), spawn);
    data.ints.Set(C2String(u"SetGeneratorUsable"), recharge);
    data.ints.Set(C2String(u"EarthQuakeTime"), quake);
    data.ints.Set(C2String(u"EarthQuakeTickTime"), tick);
    data.ints.Set(C2String(u"EarthQuakeStartTime"), start);
    return data;
}

// Both fights, made by the factory: type id, boss name, fight state.
struct SFightKind
{
    // The tests tell the fights apart by this id: 2027 is the chapter's and 2080 the scenario's.
    int32_t typeId;
    const char16_t* boss;
    // The state in which waves, quakes and generators run. It differs because the chapter has more
    // states before its fight, so a record must be built with the state of its own kind.
    int32_t fightState;
};
const SFightKind kFights[] = {{2027, u"worm_boss", 5}, {2080, u"scen2_worm_boss", 1}};

void Interact(CScriptBase& script, CInteractableObject* object, uint32_t user)
{
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(object, nullptr);
    // The object travels as an untyped pointer, so it is first cast to CActor. The receiver can
    // only cast back safely to the type that was put in. The user is a bare id; 7 and 8 in the
    // tests simply stand for two different users.
    script.OnEvent(static_cast<E2Event>(43), user, static_cast<CActor*>(object));
}
} // namespace

TEST(WormCaveFight, TheFactoryMakesBothFights)
{
    for (const SFightKind& kind : kFights)
    {
        // The factory returns a raw pointer, and the test takes ownership of it.
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
        ASSERT_NE(script, nullptr) << kind.typeId;
        EXPECT_EQ(script->GetTypeId(), kind.typeId);
        EXPECT_EQ(script->GetSide(), 0);
    }
}

TEST(WormCaveFight, AWaveThatWouldReachTheCapIsSkippedNotPutOff)
{
    for (const SFightKind& kind : kFights)
    {
        SWormCave cave(kind.boss);
        cave.FillLivingTo(28);
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
        // The spawn time of 50000 is already past at 100000, so the first Update handles the wave.
        // The timers at 0 keep the quakes and the recharge out of the way.
        script->LoadState(FightRecord(kind.fightState, 50000, 0, 0, 0, 0));
        const int32_t before = static_cast<int32_t>(cave.battle.Entities()->GetSoldiers().GetCount());
        EXPECT_TRUE(script->Update());
        EXPECT_EQ(static_cast<int32_t>(cave.battle.Entities()->GetSoldiers().GetCount()), before)
            << kind.typeId << ": 28 living and a wave of at least 6 reach 32";
        // The next wave is set 8 to 11 seconds ahead although nothing was spawned. Had the wave
        // been put off, the timer would still be due and the wave would come as soon as a few
        // units died.
        const int32_t next = Timer(*script, u"NextSpawnTimer");
        EXPECT_GE(next, 100000 + 8000) << kind.typeId;
        EXPECT_LT(next, 100000 + 11000) << kind.typeId;
    }
}

TEST(WormCaveFight, AWaveOfSpidersComesOutOfTheSpiderPoints)
{
    for (const SFightKind& kind : kFights)
    {
        SWormCave cave(kind.boss);
        // Twenty living and a wave of at most 8 make 28, which stays under the cap of 32, so the
        // wave must come.
        cave.FillLivingTo(20);
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
        script->LoadState(FightRecord(kind.fightState, 50000, 0, 0, 0, 0));
        EXPECT_TRUE(script->Update());
        const bool chapter = kind.typeId == 2027;
        // Selects the fight's own four names by offset; the other four must not appear at all.
        const char16_t* const* own = chapter ? kSpiders : kSpiders + 4;
        const char16_t* const* other = chapter ? kSpiders + 4 : kSpiders;
        const int32_t spawned = cave.CountOfTypes(own, 4);
        EXPECT_GE(spawned, 6) << kind.typeId;
        EXPECT_LE(spawned, 8) << kind.typeId;
        EXPECT_EQ(cave.CountOfTypes(other, 4), 0) << "each fight its own spider types";
        for (const auto& entry : cave.battle.Entities()->GetSoldiers())
        {
            CSoldier* spider = entry.second;
            // The registry also holds the worm and the grunts, which are skipped here because the
            // checks below apply to spiders only.
            bool isSpider = false;
            for (int32_t i = 0; i < 4; ++i)
                isSpider = isSpider || spider->GetName().EqualsNoCase(own[i]);
            if (!isSpider)
                continue;
            EXPECT_TRUE(spider->HasSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH));
            EXPECT_EQ(spider->GetPlayer(), cave.hostile);
            const D3DXVECTOR3 at = spider->GetPosition();
            // Starts far above any real distance, so the first point always replaces it.
            float nearest = 1e9f;
            for (const C2DummyData& point : cave.map.dummy)
                nearest = std::min(nearest, std::hypot(at.x - point.position.x, at.y - point.position.y));
            // Within 100 of a point, give or take the free spot the spawn looks for.
            EXPECT_LE(nearest, 140.0f) << kind.typeId;
        }
    }
}

// Each part builds a new cave and script, so no timer or story data carries over from the part
// before.
TEST(WormCaveFight, QuakesGeneratorsAndTheCollector)
{
    for (const SFightKind& kind : kFights)
    {
        const uint32_t now = 100000;
        {
            // The collector during an earthquake ends it; the next is a full interval away.
            SWormCave cave(kind.boss);
            std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
            // A quake in progress: it began at 99000, a second ago, and its next tick is due at
            // 101000. The quake time is 0 because the next one is not planned while this one runs.
            script->LoadState(FightRecord(kind.fightState, 900000, 0, 0, 101000, 99000));
            Interact(*script, cave.Object(u"aramgyujto"), 7);
            EXPECT_EQ(Timer(*script, u"EarthQuakeStartTime"), 0) << kind.typeId;
            EXPECT_EQ(Timer(*script, u"EarthQuakeTickTime"), 0) << kind.typeId;
            // The next quake is planned from the moment of use: 100000 + 29000 = 129000. The
            // recharge runs from the same moment and ends at 120000.
            EXPECT_EQ(Timer(*script, u"EarthQuakeTime"), static_cast<int32_t>(now + 29000)) << kind.typeId;
            EXPECT_EQ(Timer(*script, u"SetGeneratorUsable"), static_cast<int32_t>(now + 20000)) << kind.typeId;
        }
        {
            // A quake due while the worm is down is put off without a strike.
            SWormCave cave(kind.boss);
            std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
            // The quake was due at 99000, so this Update has to decide about it.
            script->LoadState(FightRecord(kind.fightState, 900000, 0, 99000, 0, 0));
            // This flag is how the script sees that the worm is down.
            cave.worm->SetSoldierFlag(SOLDIERFLAG_NORESISTANCE, true, -1.0f, false);
            EXPECT_TRUE(script->Update());
            EXPECT_EQ(Timer(*script, u"EarthQuakeStartTime"), 0) << kind.typeId;
            EXPECT_EQ(Timer(*script, u"EarthQuakeTickTime"), 0) << kind.typeId;
            // The delay is the same 29 seconds as after the collector, counted from now and not
            // from the missed 99000.
            EXPECT_EQ(Timer(*script, u"EarthQuakeTime"), static_cast<int32_t>(now + 29000)) << kind.typeId;
        }
        {
            // Generators in the order 3, 1, 4, 2: the collector is offered only after the fourth;
            // 20 s after its use all four are ready again.
            SWormCave cave(kind.boss);
            // The story data must be there before LoadState, which reads from it which generators
            // are still ready.
            for (int32_t i = 1; i <= 4; ++i)
                cave.profile->AddStoryData(C2String::FromFormat(u"aramfejleszto%d_ready", i), true, false);
            std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
            script->LoadState(FightRecord(kind.fightState, 900000, 0, 0, 0, 0));
            for (int32_t number : {3, 1, 4, 2})
            {
                // Checked before each use, so the fourth pass proves that three spent generators
                // are not enough. The mixed order shows that the number of the last one does not
                // matter.
                EXPECT_FALSE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready"))) << number;
                const C2String name = C2String::FromFormat(u"aramfejleszto%d", number);
                Interact(*script, cave.Object(name.GetBuffer()), 7);
                // Using a generator takes away its own ready data at once, within the same event.
                EXPECT_FALSE(cave.profile->HasStoryData(C2String::FromFormat(u"aramfejleszto%d_ready", number)));
            }
            EXPECT_TRUE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready"))) << kind.typeId;
            Interact(*script, cave.Object(u"aramgyujto"), 7);
            EXPECT_FALSE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready")));
            // One millisecond past the end of the recharge at 120000.
            cave.battle.Battle()->SetGameTimeMs(static_cast<int32_t>(now + 20001));
            EXPECT_TRUE(script->Update());
            // The timer goes back to 0, so the generators are not made ready again on each later
            // Update.
            EXPECT_EQ(Timer(*script, u"SetGeneratorUsable"), 0) << kind.typeId;
            for (int32_t i = 1; i <= 4; ++i)
                EXPECT_TRUE(cave.profile->HasStoryData(C2String::FromFormat(u"aramfejleszto%d_ready", i)))
                    << kind.typeId << " generator " << i;
        }
    }
}

// Deed event 36 (its counter is record 61) comes with each use of the
// chapter's collector; the scenario's collector reports none.
TEST(WormCaveFight, EachUseOfTheChaptersCollectorCountsTowardsItsDeed)
{
    for (const SFightKind& kind : kFights)
    {
        SWormCave cave(kind.boss);
        CBadassManager* deeds = cave.battle.Battle()->GetBadassManager();
        ASSERT_NE(deeds, nullptr);
        const CBadassManager::SBadassKey collectorUses{61, 0};
        // The statistic is defined under the same key that is read back below, and before the
        // script reports anything to it.
        deeds->DefineStatistic(C2String(u"collector_uses"), collectorUses);
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
        // Loaded with every generator spent: the collector is ready.
        script->LoadState(FightRecord(kind.fightState, 900000, 0, 0, 0, 0));
        Interact(*script, cave.Object(u"aramgyujto"), 7);
        // Using a generator must not raise the counter, so the chapter's count stays at 1.
        Interact(*script, cave.Object(u"aramfejleszto1"), 7);
        EXPECT_EQ(deeds->GetProgress(collectorUses), kind.typeId == 2027 ? 1 : 0) << kind.typeId;
        // Recharged, all four switched on again, used again.
        cave.battle.Battle()->SetGameTimeMs(100000 + 20001);
        EXPECT_TRUE(script->Update());
        for (int32_t i = 1; i <= 4; ++i)
            Interact(*script, cave.Object(C2String::FromFormat(u"aramfejleszto%d", i).GetBuffer()), 7);
        Interact(*script, cave.Object(u"aramgyujto"), 7);
        EXPECT_EQ(deeds->GetProgress(collectorUses), kind.typeId == 2027 ? 2 : 0) << kind.typeId;
    }
}

TEST(CScript_Ch1_CaveBoss, TheExitShowsTheClosingVideoOnceThenLetsThroughAtOnce)
{
    SWormCave cave(u"worm_boss");
    CScript_Ch1_CaveBoss script;
    // In state 9 the worm's fight is behind and the script watches the exit.
    script.LoadState(FightRecord(9, 0, 0, 0, 0, 0));
    CEntranceObject* exit = cave.Exit();
    ASSERT_NE(exit, nullptr);
    // Throws away what the setup of the cave left in the queue, so the count below sees only the
    // commands of the exit.
    CBattleFixture::DiscardRenderCommands();

    bool veto = false;
    // The event carries the entrance's id and a pointer to a flag that the script sets to turn the
    // hero back. The test resets the flag before each try, so an old answer cannot pass for a new
    // one.
    script.OnEvent(static_cast<E2Event>(58), exit->id, &veto);
    EXPECT_TRUE(veto) << "first try";
    EXPECT_TRUE(script.IsVideoRunning());
    int32_t videos = 0;
    // Taking the commands also empties the queue, which lets the next check prove that no second
    // video was started.
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (dynamic_cast<CCTID_RC_PlayVideo*>(command.get()) != nullptr)
            ++videos;
    EXPECT_EQ(videos, 1);

    veto = false;
    script.OnEvent(static_cast<E2Event>(58), exit->id, &veto);
    EXPECT_TRUE(veto) << "a second try during the video is turned back too";
    EXPECT_TRUE(CBattleFixture::TakeRenderCommands().empty()) << "no second video";

    veto = false;
    // The id belongs to no entrance that the script watches, so the flag must stay as it was, even
    // while the video runs.
    script.OnEvent(static_cast<E2Event>(58), exit->id + 1000, &veto);
    EXPECT_FALSE(veto) << "another entrance";

    // The end of the video is what opens the exit: running turns false and played turns true, and
    // from then on the script leaves the flag alone.
    script.OnEvent(E2EVENT_VIDEO_FINISHED, 0, nullptr);
    EXPECT_FALSE(script.IsVideoRunning());
    EXPECT_TRUE(script.IsVideoPlayed());
    veto = false;
    script.OnEvent(static_cast<E2Event>(58), exit->id, &veto);
    EXPECT_FALSE(veto) << "after the video the hero passes";

    CScript_Ch1_CaveBoss loaded;
    C2ScriptData record = FightRecord(9, 0, 0, 0, 0, 0);
    // FightRecord leaves this key out, so a script loaded from its plain record starts with the
    // video not yet shown.
    record.ints.Set(C2String(u"VideoPlayed"), 1);
    loaded.LoadState(record);
    veto = false;
    loaded.OnEvent(static_cast<E2Event>(58), exit->id, &veto);
    EXPECT_FALSE(veto) << "a record with the video played lets through at once";
    EXPECT_TRUE(CBattleFixture::TakeRenderCommands().empty());
}

// The ready flags are not saved: a load with some generators spent (their
// story data gone) must still offer the collector after the rest.
TEST(WormCaveFight, ALoadTakesEachGeneratorsReadyFlagFromItsStoryData)
{
    // Generators 1 to spent have no story data and count as used. With spent = 2, only 3 and 4 are
    // ready, and the collector must appear after those two uses.
    for (const SFightKind& kind : kFights)
        for (int32_t spent = 0; spent <= 4; ++spent)
        {
            SWormCave cave(kind.boss);
            for (int32_t i = spent + 1; i <= 4; ++i)
                cave.profile->AddStoryData(C2String::FromFormat(u"aramfejleszto%d_ready", i), true, false);
            std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
            script->LoadState(FightRecord(kind.fightState, 900000, 0, 0, 0, 0));
            for (int32_t i = spent + 1; i <= 4; ++i)
            {
                EXPECT_FALSE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready"))) << kind.typeId << " " << i;
                Interact(*script, cave.Object(C2String::FromFormat(u"aramfejleszto%d", i).GetBuffer()), 7);
            }
            // With all four spent the loop above does nothing, so one more use is needed to make
            // the script check whether to offer the collector.
            if (spent == 4)
                Interact(*script, cave.Object(u"aramfejleszto2"), 7); // a spent one runs only the last test
            EXPECT_TRUE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready")))
                << kind.typeId << ": loaded with " << spent << " spent";
        }
}

// Two heroes' uses posted in one frame, and a use later while the collector
// recharges: each pays once.
TEST(WormCaveFight, ASecondUseOfASpentGeneratorOrOfTheCollectorTakesNothing)
{
    for (const SFightKind& kind : kFights)
    {
        SWormCave cave(kind.boss);
        for (int32_t i = 1; i <= 4; ++i)
            cave.profile->AddStoryData(C2String::FromFormat(u"aramfejleszto%d_ready", i), true, false);
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(kind.typeId));
        script->LoadState(FightRecord(kind.fightState, 900000, 0, 0, 0, 0));
        for (int32_t i = 1; i <= 3; ++i)
        {
            // The same generator is used twice at the same game time, by users 7 and 8. After
            // three generators that makes six uses, but still only three spent, so the collector
            // stays closed.
            Interact(*script, cave.Object(C2String::FromFormat(u"aramfejleszto%d", i).GetBuffer()), 7);
            Interact(*script, cave.Object(C2String::FromFormat(u"aramfejleszto%d", i).GetBuffer()), 8);
        }
        EXPECT_FALSE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready"))) << "a spent one offers nothing";
        Interact(*script, cave.Object(u"aramfejleszto4"), 7);
        ASSERT_TRUE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready")));
        Interact(*script, cave.Object(u"aramgyujto"), 7);
        EXPECT_EQ(Timer(*script, u"SetGeneratorUsable"), 100000 + 20000) << kind.typeId;
        // Moves the clock by 500 ms so that a restarted recharge would show: it would read 120500
        // instead of 120000.
        cave.battle.Battle()->SetGameTimeMs(100500);
        Interact(*script, cave.Object(u"aramgyujto"), 8);
        EXPECT_EQ(Timer(*script, u"SetGeneratorUsable"), 100000 + 20000) << "the second use started no recharge";
        // All four are spent at this point, which would normally offer the collector. The running
        // recharge has to prevent it.
        Interact(*script, cave.Object(u"aramfejleszto4"), 8);
        EXPECT_FALSE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready"))) << "not offered while it recharges";
    }
}

// A save in each state of either fight loads into a fresh script as it was.
TEST(WormCaveFight, EveryStateSavesAndLoadsIntoAFreshScript)
{
    for (const SFightKind& kind : kFights)
    {
        // The last state of each fight: the chapter's run from 0 to 11 and the scenario's from 0
        // to 2.
        const int32_t last = kind.typeId == 2027 ? 11 : 2;
        for (int32_t state = 0; state <= last; ++state)
        {
            SWormCave cave(kind.boss);
            cave.profile->AddStoryData(C2String(u"aramfejleszto2_ready"), true, false);
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(kind.typeId));
            // Both times lie ahead of the clock at 100000, and no Update runs, so any difference
            // after the second load comes from saving or loading.
            first->LoadState(FightRecord(state, 123000, 0, 140000, 0, 0));
            const C2ScriptData saved = Saved(*first);
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(kind.typeId));
            second->LoadState(saved);
            const C2ScriptData again = Saved(*second);
            // The default of -99 is not among the saved values, so a key lost on the way fails the
            // comparison.
            for (const auto& entry : saved.ints)
                EXPECT_EQ(again.GetInt(entry.first.GetBuffer(), -99), entry.second) << kind.typeId << " " << state;
            EXPECT_EQ(again.GetInt(u"ScriptState", -1), state);
            // Only generator 2 is still ready: the three others were spent.
            Interact(*second, cave.Object(u"aramfejleszto2"), 7);
            EXPECT_TRUE(cave.profile->HasStoryData(C2String(u"aramgyujto_ready"))) << kind.typeId << " " << state;
        }
    }
}

// A save made during the worm's death scene: the dead worm is not restored,
// and the scene goes on to its closing banter rather than waiting for Escape.
TEST(CScript_Ch1_CaveBoss, ALoadDuringTheDeathSceneWithoutTheWormGoesOn)
{
    // The cave's worm bears a name that the script does not look for, which is the same to it as a
    // worm that was not restored.
    SWormCave cave(u"not_the_worm");
    CScript_Ch1_CaveBoss script;
    script.LoadState(FightRecord(6, 0, 0, 0, 0, 0));
    EXPECT_TRUE(script.Update());
    // At least 7 and not exactly 7, so the test still holds if the scene moves on further within
    // the same Update.
    EXPECT_GE(script.GetState(), 7);
}

TEST(WormCaveFight, RecordsSaveLoadSaveAlike)
{
    // Uses values a running fight would not hold, such as -1 and both ends of the 32-bit range.
    // The smallest is written as a subtraction because 2147483648 does not fit an int. No cave is
    // built, so loading and saving must also work without a battle.
    const C2ScriptData crafted = FightRecord(5, -1, 2147483647, 12345, -2147483647 - 1, 7);
    for (const SFightKind& kind : kFights)
    {
        std::unique_ptr<CScriptBase> first(CreateScriptOfType(kind.typeId));
        first->LoadState(crafted);
        const C2ScriptData saved = Saved(*first);
        std::unique_ptr<CScriptBase> second(CreateScriptOfType(kind.typeId));
        second->LoadState(saved);
        const C2ScriptData again = Saved(*second);
        // Equal counts and the loop after them together show that the second save neither lost nor
        // gained a key.
        ASSERT_EQ(saved.ints.GetCount(), again.ints.GetCount()) << kind.typeId;
        for (const auto& entry : saved.ints)
            EXPECT_EQ(again.GetInt(entry.first.GetBuffer(), -99), entry.second) << kind.typeId;
        // The crafted values must come through as given, with no clamping. State 5 is kept even by
        // the scenario's fight, whose own states end at 2.
        for (const auto& entry : crafted.ints)
            EXPECT_EQ(saved.GetInt(entry.first.GetBuffer(), -99), entry.second) << kind.typeId;
        EXPECT_EQ(saved.ints.Contains(C2String(u"VideoPlayed")), kind.typeId == 2027);
    }
}

TEST(CScript_Ch1_CaveBoss, TheDeathSceneEndsWhenTheFrameStepsPastTheLastOne)
{
    SWormCave cave(u"worm_boss");
    // Animation type 8 is the one that state 6 waits for, so the worm needs it before it can be
    // played below.
    cave.battle.GiveAnimations(cave.worm, 77, {{0, 1000, {}}, {8, 100, {}}});
    CScript_Ch1_CaveBoss script;
    script.LoadState(FightRecord(6, 0, 0, 0, 0, 0));
    cave.worm->PlayActionAnimation(static_cast<E2AnimationType>(8), 0, true, 0.0f, false, -1);
    // Without this check the script could leave state 6 because the animation had not started, and
    // the test would pass for the wrong reason.
    ASSERT_EQ(cave.worm->GetCurrentType(), static_cast<E2AnimationType>(8));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 6) << "the death animation still plays";
    // A frame step that lands past the last frame instead of on it.
    cave.worm->SetFrame(static_cast<float>(cave.worm->GetEndFrame()) + 3.0f);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 7);
}

TEST(CScript_Ch1_CaveBoss, SkipsActOnTheRealmMasterInTheCutsceneStatesOnly)
{
    SWormCave cave(u"worm_boss");
    // Taking the skip and changing the state are separate results. States 2 and 6 take it and move
    // on by one; 3, 7 and 10 take it but stay; 0 and 5 let it through.
    const struct
    {
        int32_t state;
        bool consumed;
        int32_t after;
    } cases[] = {{0, false, 0}, {2, true, 3}, {3, true, 3}, {5, false, 5}, {6, true, 7}, {7, true, 7}, {10, true, 10}};
    for (const auto& c : cases)
    {
        // A new script for each case, so the state reached by one skip does not lead into the
        // next.
        CScript_Ch1_CaveBoss script;
        script.LoadState(FightRecord(c.state, 0, 0, 0, 0, 0));
        EXPECT_EQ(script.SkipCutscene(), c.consumed) << c.state;
        EXPECT_EQ(script.GetState(), c.after) << c.state;
    }
}
