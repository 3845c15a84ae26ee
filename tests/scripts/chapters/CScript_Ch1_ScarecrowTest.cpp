// The scarecrow of the wheat field: the companion sent ahead, the werewolves a
// second of game time later, enemies frightened once each, and the end.
#include "scripts/chapters/CScript_Ch1_Scarecrow.h"

#include "foundation/C2RandomGenerator.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "render/models/C2AnimHelper.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/actors/CAnimActor.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds the wheat field and drives the scarecrow's script with trigger events, stepped game time
// and direct calls to FrightenUnits. Enter takes the script from state 0 to 1, and an update more
// than 1000 ms later brings the werewolves and state 2. FrightenUnits acts on hostile units near
// the scarecrow, remembers their ids and takes one number from the battle's random stream for
// each. The story entry scarecrow_cleared ends the script at its next Update, whether or not the
// trigger was entered before. The field must be declared after the world, because it hands the
// battle a pointer to its own map.
struct SWheatField
{
    explicit SWheatField(SideQuestWorld& world) : trigger(Record())
    {
        C2DummyData companionPoint;
        companionPoint.name = C2String(u"Viraveze_buza");
        companionPoint.position = D3DXVECTOR2(800.0f, 800.0f);
        map.dummy.Add(companionPoint);
        // Both points carry the same name, 40 units apart, and the werewolves are later looked up
        // under that name too.
        for (float x : {100.0f, 140.0f})
        {
            C2DummyData wolf;
            wolf.name = C2String(u"buza_farkas");
            wolf.position = D3DXVECTOR2(x, 100.0f);
            wolf.orient = D3DXVECTOR2(1.0f, 0.0f);
            map.dummy.Add(wolf);
        }
        battle = world.battle.Battle();
        battle->SetMapDescription(&map);
        C2EntranceData record;
        record.instanceid = C2String(u"scarecrow");
        auto* entrance = new CEntranceObject(record);
        entrance->SetPosition(D3DXVECTOR3(600.0f, 600.0f, 0.0f));
        world.battle.Battle()->GetGameObjectManager()->GetEntrances().Add(entrance);
        scarecrow = entrance;
        world.types.Add(u"_champion_vrikolak_buza");
        companion = world.battle.AddHero(world.local, D3DXVECTOR3(120.0f, 120.0f, 0.0f), true);
        // The companion is tied to user 1 through its id in this table. Without the entry the hero
        // would count as having no companion, and the script would ignore the trigger.
        world.control->GetUsers().GetOrAdd(1).m_CompanionId = static_cast<int32_t>(companion->id);
        trigger.Test(world.own, true);
    }
    // Takes the map back while the battle still exists, since the map dies with this struct.
    ~SWheatField() { battle->SetMapDescription(nullptr); }

    // Static because the constructor's initialiser list needs the record to build the trigger,
    // before the object is complete.
    static C2TriggerData Record()
    {
        C2TriggerData record;
        record.active = true;
        record.name = C2String(u"buza_farkasok");
        for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), D3DXVECTOR2(300, 300), D3DXVECTOR2(0, 300)})
            record.points.Add(point);
        return record;
    }

    C2MapData map;
    CGLBattleCore* battle = nullptr;
    CTrigger trigger;
    CEntranceObject* scarecrow = nullptr;
    CHero* companion = nullptr;
};

// Sends the hash of the trigger's name along with the trigger itself; the script goes by the hash,
// as the event for "elsewhere" below shows with the same trigger.
void Enter(CScript_Ch1_Scarecrow& script, SWheatField& field)
{
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"buza_farkasok"), &field.trigger);
}
} // namespace

TEST(CScript_Ch1_Scarecrow, TheWerewolvesComeMoreThanASecondOfGameTimeAfterTheTrigger)
{
    SideQuestWorld world({"BNT_cro_buzamezo"});
    SWheatField field(world);
    auto* script = static_cast<CScript_Ch1_Scarecrow*>(world.Module().CreateScriptByName(C2String(u"battle_ch1_scarecrow")));
    ASSERT_NE(script, nullptr);
    // Another trigger, or a hero without companion, is ignored.
    script->OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"elsewhere"), &field.trigger);
    EXPECT_EQ(script->GetState(), 0);
    Enter(*script, field);
    ASSERT_EQ(script->GetState(), 1);
    EXPECT_TRUE(field.companion->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_TRUE(world.BanterAsked(u"BNT_cro_buzamezo"));

    // The delay must be exceeded: at 1000 ms the update leaves the field empty, and at 1001 ms it
    // spawns the werewolves.
    world.battle.RunUnitFrame(1000.0f);
    EXPECT_TRUE(script->Update());
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"buza_farkas")), nullptr) << "1000 ms is not more than the delay";
    world.battle.RunUnitFrame(1.0f);
    script->Update();
    EXPECT_NE(FindPlayerSoldierByName(C2String(u"buza_farkas")), nullptr);
    EXPECT_EQ(script->GetState(), 2);

    C2ScriptData saved;
    EXPECT_TRUE(script->SaveState(saved));
    // The saved value is the moment the spawn fell due, 0 + 1000, and not the 1001 ms at which the
    // update acted on it.
    EXPECT_EQ(saved.GetInt(u"SpawnTime", 0), 1000);
    EXPECT_EQ(saved.GetInt(u"ScriptState", 0), 2);
}

TEST(CScript_Ch1_Scarecrow, EnemiesNearTheScarecrowAreFrightenedOnceAndFreedAtTheEnd)
{
    SideQuestWorld world;
    SWheatField field(world);
    CScript_Ch1_Scarecrow script;
    Enter(script, field);
    CPlayer* enemy = world.battle.AddPlayer();
    // Hostility is set for this one player only. The neutral player is left as it is, so that its
    // unit shows that not being a friend is not enough to be frightened.
    CBattleFixture::MakeEnemies(world.local, enemy);
    CPlayer* neutral = world.battle.AddPlayer();
    // This unit is 50 units from the scarecrow, and 50^2 = 2500 lies well below 44000. The
    // bystander is just as near and the friendly unit only 10 away, so those two are spared for
    // their side and not for their distance.
    CSoldier* near = world.battle.AddSoldier(enemy, D3DXVECTOR3(650.0f, 600.0f, 0.0f));
    CSoldier* far = world.battle.AddSoldier(enemy, D3DXVECTOR3(900.0f, 600.0f, 0.0f)); // 300^2 > 44000
    CSoldier* bystander = world.battle.AddSoldier(neutral, D3DXVECTOR3(600.0f, 650.0f, 0.0f));
    CSoldier* friendly = world.battle.AddSoldier(world.local, D3DXVECTOR3(610.0f, 600.0f, 0.0f));

    C2RandomGenerator* random = world.battle.Core()->GetRandomGenerator();
    // FrightenUnits does its work at most once in 100 ms, so time has to pass before the first
    // call. The stream's position is read after this, which leaves anything drawn meanwhile out of
    // the count.
    world.AdvanceMs(100);
    const uint32_t before = random->GetPosition(RG_BATTLE_SYSTEM);
    script.FrightenUnits();
    EXPECT_EQ(random->GetPosition(RG_BATTLE_SYSTEM) - before, 1u) << "one draw per frightened unit";
    ASSERT_EQ(script.GetFrightenedIds().GetCount(), 1);
    EXPECT_EQ(script.GetFrightenedIds()[0], near->id);
    // A frightened unit carries a blocked circle centred on the scarecrow at 600, 600, and the
    // flag checked below. The units that were passed over have no such circle.
    EXPECT_TRUE(near->FindBlockedCircleAt(D3DXVECTOR2(600.0f, 600.0f)));
    EXPECT_TRUE(near->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER));
    EXPECT_FALSE(far->FindBlockedCircleAt(D3DXVECTOR2(600.0f, 600.0f)));
    EXPECT_FALSE(bystander->FindBlockedCircleAt(D3DXVECTOR2(600.0f, 600.0f)));
    EXPECT_FALSE(friendly->FindBlockedCircleAt(D3DXVECTOR2(600.0f, 600.0f)));

    // Again within 100 ms: nothing; later: the same unit is not frightened twice.
    script.FrightenUnits();
    // Now enough time has passed for the next call to do its work, so it is the list of ids and
    // not the waiting time that protects the unit from a second fright and a second draw.
    world.AdvanceMs(100);
    script.FrightenUnits();
    EXPECT_EQ(script.GetFrightenedIds().GetCount(), 1);
    EXPECT_EQ(random->GetPosition(RG_BATTLE_SYSTEM) - before, 1u);

    world.profile->AddStoryData(C2String(u"scarecrow_cleared"), false, true);
    // The update that ends the script also removes the blocked circle it had placed; otherwise the
    // unit would go on avoiding the spot.
    EXPECT_FALSE(script.Update());
    EXPECT_FALSE(near->FindBlockedCircleAt(D3DXVECTOR2(600.0f, 600.0f)));
}

// There is no field here, hence no map points, no entrance and no trigger. The script has to go on
// running without a scarecrow, and its ending must not depend on finding one.
TEST(CScript_Ch1_Scarecrow, ClearedWithoutAScarecrowStillEnds)
{
    SideQuestWorld world;
    CScript_Ch1_Scarecrow script;
    EXPECT_TRUE(script.Update());
    world.profile->AddStoryData(C2String(u"scarecrow_cleared"), false, true);
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch1_Scarecrow, AFrightenedWerewolfHowlsOnlyWhenTheDrawIsAboveFifty)
{
    struct Case
    {
        int32_t draw;
        bool howls;
    };
    // The two draws lie on either side of the limit: 50 stays silent and 51 howls.
    for (const Case& c : {Case{50, false}, Case{51, true}})
    {
        // The set is declared before the world and so outlives the wolf, which is given a pointer
        // to it. It holds the howl as its single animation, so a current type of ANIM_SPECIAL
        // means that the wolf howled.
        CAnimActor::AnimationSet set;
        S2AnimationDescriptor howl;
        howl.nAnimationType = ANIM_SPECIAL;
        howl.nLength = 1000;
        howl.nNameHash = static_cast<int32_t>(HashNameLower(u"werewolf_howl"));
        set[ANIM_SPECIAL].Add(howl);
        SideQuestWorld world;
        SWheatField field(world);
        CScript_Ch1_Scarecrow script;
        Enter(script, field);
        CPlayer* enemy = world.battle.AddPlayer();
        CBattleFixture::MakeEnemies(world.local, enemy);
        CSoldier* wolf = world.battle.AddSoldier(enemy, D3DXVECTOR3(650.0f, 600.0f, 0.0f));
        wolf->SetModel(0, &set);

        // Put the battle stream where its next draw out of 100 is the case's.
        C2RandomGenerator* random = world.battle.Core()->GetRandomGenerator();
        int32_t at = -1;
        // Tries the positions one by one until the number drawn from there is the wanted one. If
        // none of the 100000 positions fits, at stays -1 and the assertion below stops the test.
        for (int32_t position = 0; position < 100000 && at < 0; ++position)
        {
            random->SetPosition(RG_BATTLE_SYSTEM, position);
            if (random->RandInt(RG_BATTLE_SYSTEM, 100) == c.draw)
                at = position;
        }
        ASSERT_GE(at, 0) << c.draw;
        // The trial draw has moved the stream on, so it is set back; the script's own draw then
        // yields the number that was found.
        random->SetPosition(RG_BATTLE_SYSTEM, at);
        world.AdvanceMs(100);
        script.FrightenUnits();
        // The wolf is frightened in both cases; the draw decides the howl alone.
        ASSERT_EQ(script.GetFrightenedIds().GetCount(), 1) << c.draw;
        EXPECT_EQ(wolf->GetCurrentType() == ANIM_SPECIAL, c.howls) << c.draw;
        // Detaches the animation set, which is local to this pass of the loop.
        wolf->SetModel(0, nullptr);
    }
}
