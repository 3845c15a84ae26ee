// The will-o'-the-wisp: meeting, hovering, leading and stopping, the fight at
// the end point, the split on death, the killer's credit and the reward.
#include "scripts/chapters/CScript_Ch1_WilloTheWisp.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The dead soldier's id goes in the high half and the killer's in the low one. Swapping them would
// report the killer as dead. A killer of 0 means nobody.
uint64_t Killed(uint32_t dead, uint32_t killer)
{
    return (static_cast<uint64_t>(dead) << 32) | killer;
}

// Gives the battle what the wisp script looks up: the end point, the two soldier types and the
// banter trigger. Declare it after the world, so that it is destroyed first and its destructor
// still finds the battle alive.
struct SWispMap
{
    explicit SWispMap(SideQuestWorld& world) : battle(world.battle.Battle())
    {
        C2DummyData end;
        end.name = C2String(u"willo_end");
        end.position = D3DXVECTOR2(900.0f, 100.0f);
        map.dummy.Add(end);
        battle->SetMapDescription(&map);
        world.types.Add(u"wisp_red");
        world.types.Add(u"willow_monster_green");
        C2TriggerData record;
        record.active = true;
        record.name = C2String(u"Willo_banter");
        // Three corners make a small triangle. Its place does not matter here, as the test reads
        // whether the trigger is active and not who stands in it.
        for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(10, 0), D3DXVECTOR2(10, 10)})
            record.points.Add(point);
        trigger = new CTrigger(record);
        battle->GetGameObjectManager()->GetTriggers().Add(trigger);
    }
    // The battle was given the address of the map member, which ends with this struct, so the
    // pointer is taken back first.
    ~SWispMap() { battle->SetMapDescription(nullptr); }
    C2MapData map;
    CGLBattleCore* battle;
    CTrigger* trigger = nullptr;
};

// Type and name are separate: the type is passed as a hash and must be one that SWispMap added,
// while the name is kept as text. The soldier starts out belonging to the local player.
CSoldier* SpawnNamed(SideQuestWorld& world, const char16_t* type, const char16_t* name, float x, float y)
{
    return SpawnScriptSoldier(HashName(type), C2String(name), D3DXVECTOR2(x, y), D3DXVECTOR2(1.0f, 0.0f), world.local,
                              false, 0, true);
}
} // namespace

TEST(CScript_Ch1_WilloTheWisp, MeetsHoversLeadsStopsAndFightsAtTheEnd)
{
    SideQuestWorld world({"Pesky_Wisp"});
    SWispMap place(world);
    CSoldier* wisp = SpawnNamed(world, u"wisp_red", u"willow_monster_red", 130.0f, 100.0f);
    ASSERT_NE(wisp, nullptr);
    world.own->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // The other two heroes are sent far off, so meeting, leading and credit can come from the
    // first hero alone.
    world.second->SetPosition(D3DXVECTOR3(2000.0f, 2000.0f, 0.0f));
    world.third->SetPosition(D3DXVECTOR3(2000.0f, 2100.0f, 0.0f));
    auto* script =
        static_cast<CScript_Ch1_WilloTheWisp*>(world.Module().CreateScriptByName(C2String(u"battle_ch1_willo_the_wisp")));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Update());
    EXPECT_EQ(script->GetState(), 1);
    EXPECT_EQ(script->GetCreditedHeroId(), world.own->id);
    EXPECT_TRUE(wisp->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER));

    world.battle.RunUnitFrame(5001.0f);
    // Puts the wisp back 30 from the hero, so that whatever the frame did to its position has no
    // part in the next update.
    wisp->SetPosition(D3DXVECTOR3(130.0f, 100.0f, 0.0f));
    script->Update();
    EXPECT_EQ(script->GetState(), 2);
    // Its hover move over, it stands; a hero is near: it leads.
    SBattleCommand stand(SBattleCommand::KIND_STOP, 1);
    stand.UnitId = static_cast<int32_t>(wisp->id);
    wisp->GiveCommand(stand);
    script->Update();
    EXPECT_EQ(wisp->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(wisp->GetCommand().Point, D3DXVECTOR2(900.0f, 100.0f));
    EXPECT_TRUE(place.trigger->IsActive());

    // From (130, 100) to (100, 400) is about 301.5. The stop also switches off the trigger that
    // leading had switched on.
    world.own->SetPosition(D3DXVECTOR3(100.0f, 400.0f, 0.0f)); // 150+ units away
    script->Update();
    EXPECT_EQ(wisp->GetCommand().Kind, SBattleCommand::KIND_STOP);
    EXPECT_FALSE(place.trigger->IsActive());

    // The wisp stands 10 from the end point at (900, 100) and the hero 10 from the wisp, so it has
    // arrived with somebody to fight.
    wisp->SetPosition(D3DXVECTOR3(890.0f, 100.0f, 0.0f));
    world.own->SetPosition(D3DXVECTOR3(880.0f, 100.0f, 0.0f));
    script->Update();
    EXPECT_EQ(script->GetState(), 3);
    EXPECT_EQ(script->GetMinionIds().GetCount(), 5);
    // Spawned for the local player, the wisp must now belong to a player hostile to him.
    EXPECT_TRUE(wisp->GetPlayer()->IsEnemyId(world.local->id));
    EXPECT_TRUE(wisp->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE));

    // Its death splits it into eight more where it stood.
    script->OnEvent(E2EVENT_DEATH, Killed(wisp->id, world.own->id), nullptr);
    EXPECT_EQ(script->GetWispId(), 0u);
    // The five minions from the start of the fight stay in the list: 5 + 8 = 13.
    EXPECT_EQ(script->GetMinionIds().GetCount(), 13);
}

// The first kill always goes to the own hero, which sets the earlier credit. The last kill then
// replaces it, or leaves it when the killer is nobody.
TEST(CScript_Ch1_WilloTheWisp, TheLastKillsCreditGoesToTheHeroOrTheCompanionsOwner)
{
    struct Case
    {
        const char* name;
        int killer; // 0 nobody, 1 the second user's hero, 2 the first user's companion
        int expected; // 0 the earlier credit (own hero), 1 the second hero
    };
    const Case cases[] = {{"a companion", 2, 0}, {"a hero", 1, 1}, {"nobody", 0, 0}};
    for (const Case& row : cases)
    {
        SideQuestWorld world({"Wisp_Viraveze_I_Told_You"});
        SWispMap place(world);
        CHero* companion = world.battle.AddHero(world.local, D3DXVECTOR3(50.0f, 50.0f, 0.0f), true);
        // Ties the companion to user 1, the link by which its kill is credited to that user's
        // hero.
        world.control->GetUsers().GetOrAdd(1).m_CompanionId = static_cast<int32_t>(companion->id);
        CSoldier* first = SpawnNamed(world, u"willow_monster_green", u"willo_minion", 300.0f, 300.0f);
        CSoldier* last = SpawnNamed(world, u"willow_monster_green", u"willo_minion", 320.0f, 340.0f);
        C2ScriptData record;
        // The record holds the state alone and no minion ids. Loading finds the two minions
        // already on the map, so they must be spawned before LoadState.
        record.ints.Set(C2String(u"ScriptState"), 3);
        CScript_Ch1_WilloTheWisp script;
        script.LoadState(record);
        ASSERT_EQ(script.GetMinionIds().GetCount(), 2) << row.name;
        script.OnEvent(E2EVENT_DEATH, Killed(first->id, world.own->id), nullptr);
        const uint32_t killer = row.killer == 1 ? world.second->id : row.killer == 2 ? companion->id : 0;
        script.OnEvent(E2EVENT_DEATH, Killed(last->id, killer), nullptr);
        EXPECT_EQ(script.GetCreditedHeroId(), row.expected == 1 ? world.second->id : world.own->id) << row.name;
        // The place of the last minion to die, not of the first at (300, 300); the loot checked
        // below falls there.
        EXPECT_EQ(script.GetLastKillPosition(), D3DXVECTOR2(320.0f, 340.0f));

        // Leaves the messages of the finishing update alone in the record, so the count of drops
        // is the reward's.
        world.network.calls.clear();
        EXPECT_FALSE(script.Update()) << row.name;
        ASSERT_EQ(world.Banters().GetDelayed().GetCount(), 1);
        // The banter is queued for the credited hero, so a wrong credit would show here as well.
        EXPECT_EQ(world.Banters().GetDelayed()[0].heroId, script.GetCreditedHeroId());
        EXPECT_EQ(world.Banters().GetDelayed()[0].delay, 2000.0f);

        const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
        ASSERT_EQ(drops.size(), 14u);
        for (const auto& drop : drops)
        {
            ASSERT_EQ(drop.block.size(), 48u);
            EXPECT_EQ(drop.block[2] | drop.block[3], 0) << "padding";
            float at[4];
            // Copied out because the block is raw bytes. The place starts at byte 32, and its
            // first two floats are the last kill's x and y.
            std::memcpy(at, drop.block.data() + 32, 16);
            EXPECT_EQ(at[0], 320.0f);
            EXPECT_EQ(at[1], 340.0f);
            EXPECT_EQ(at[2], 0.0f);
            EXPECT_EQ(at[3], 1.0f);
        }
        int32_t first5[5];
        std::memcpy(first5, drops[0].block.data() + 8, 20);
        EXPECT_EQ(first5[0], 4);
        EXPECT_EQ(first5[1], 0);
        EXPECT_EQ(first5[2], 5);
        EXPECT_EQ(first5[3], 0);
        EXPECT_EQ(first5[4], 0x00060014);
        int32_t last5[5];
        // The last of the 14 drops, index 13, carries the hash of a loot name in its second
        // number, where the first drop has 0.
        std::memcpy(last5, drops[13].block.data() + 8, 20);
        EXPECT_EQ(last5[0], 1);
        EXPECT_EQ(static_cast<uint32_t>(last5[1]), HashName(u"1_champion_elite_fixloot"));
    }
}
