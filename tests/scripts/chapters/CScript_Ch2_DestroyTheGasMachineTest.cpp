// The gas machine's barrels: the refuge an enemy hit below half its hit
// points runs to, how it is kept by the barrel and released, who never flees,
// and the gas switched off with the last barrel.
#include "scripts/chapters/CScript_Ch2_DestroyTheGasMachine.h"

#include "foundation/SIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "skills/SActionContext.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CAreaEffectObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
CSoldier* GasBarrel(SideQuestWorld& world, CPlayer* owner, float x, float y)
{
    CBattleFixture::SSoldierOptions barrel;
    barrel.typeName = u"gas_machine_barrel";
    return world.battle.AddSoldier(owner, D3DXVECTOR3(x, y, 0.0f), barrel);
}

// A soldier of 100 hit points at the given share of them.
CSoldier* GasWounded(CSoldier* unit, float health)
{
    unit->SetBaseMaxHealth(100);
    unit->SetHealth(health);
    return unit;
}

bool GasFleeing(CSoldier* unit) { return unit->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE); }

// A soldier's own hit: (attacker << 32) | victim, no record.
void GasHit(CScript_Ch2_DestroyTheGasMachine& script, CSoldier* victim, CSoldier* attacker)
{
    script.OnEvent(E2EVENT_DAMAGE_TAKEN, (static_cast<uint64_t>(attacker->id) << 32) | victim->id, nullptr);
}
} // namespace

TEST(CScript_Ch2_DestroyTheGasMachine, AWoundedEnemyRunsToTheNearestBarrelWithinReach)
{
    SideQuestWorld world;
    CPlayer* hostile = world.battle.AddPlayer(true);
    // In list order the farther barrel comes first: the nearer one wins.
    CSoldier* far = GasBarrel(world, hostile, 500.0f - 301.0f, 500.0f);
    CSoldier* near = GasBarrel(world, hostile, 500.0f + 299.0f, 500.0f);
    CSoldier* enemy = GasWounded(world.battle.AddSoldier(hostile, D3DXVECTOR3(500.0f, 500.0f, 0.0f)), 49.0f);
    CScript_Ch2_DestroyTheGasMachine script;
    GasHit(script, enemy, world.own);
    EXPECT_TRUE(script.GetRefuges().IsEmpty()) << "no barrel list before the first update";
    EXPECT_TRUE(script.Update());
    ASSERT_EQ(script.GetBarrels().GetCount(), 2);
    // The soldier's own damage step raises the hit, on the host.
    A2Array<SDamage> blow;
    SDamage entry;
    entry.type = DAMAGE_TYPE_PHYSICAL;
    entry.value = 1.0f;
    blow.Add(entry);
    enemy->SetHealth(49.5f);
    ASSERT_GT(enemy->ApplyDamage(blow, world.own, false, true, 3, nullptr, 0, 0.0f), 0.0f);
    EXPECT_TRUE(GasFleeing(enemy));
    ASSERT_EQ(script.GetRefuges().GetCount(), 1);
    EXPECT_EQ(script.GetRefuges().Get(enemy->id), near->id);
    EXPECT_NE(script.GetRefuges().Get(enemy->id), far->id);
}

// Soldiers raise their hits only packed; the event with a hit record is an
// obstacle's (the obstacle first, then its attacker), and no record makes a
// soldier flee, even one that names a wounded enemy first.
TEST(CScript_Ch2_DestroyTheGasMachine, AHitRecordMakesNobodyFlee)
{
    SideQuestWorld world;
    CPlayer* hostile = world.battle.AddPlayer(true);
    GasBarrel(world, hostile, 600.0f, 500.0f);
    CSoldier* enemy = GasWounded(world.battle.AddSoldier(hostile, D3DXVECTOR3(500.0f, 500.0f, 0.0f)), 10.0f);
    CScript_Ch2_DestroyTheGasMachine script;
    script.Update();
    for (EID_HOLDER_TYPE kind : {EID_OBSTACLE, EID_SOLDIER})
    {
        SIDHolder record[2] = {SIDHolder(kind, enemy->id), SIDHolder(EID_SOLDIER, world.own->id)};
        script.OnEvent(E2EVENT_DAMAGE_TAKEN, (static_cast<uint64_t>(world.own->id) << 32) | enemy->id, record);
        EXPECT_FALSE(GasFleeing(enemy)) << kind;
        EXPECT_TRUE(script.GetRefuges().IsEmpty()) << kind;
    }
    GasHit(script, enemy, world.own);
    EXPECT_TRUE(GasFleeing(enemy)) << "the packed hit";
}

TEST(CScript_Ch2_DestroyTheGasMachine, TheRefugeKeepsItsEnemyByTheBarrelUntilItIsHealed)
{
    SideQuestWorld world;
    CPlayer* hostile = world.battle.AddPlayer(true);
    CSoldier* barrel = GasBarrel(world, hostile, 300.0f, 500.0f);
    CSoldier* enemy = GasWounded(world.battle.AddSoldier(hostile, D3DXVECTOR3(421.0f, 500.0f, 0.0f)), 40.0f);
    CScript_Ch2_DestroyTheGasMachine script;
    script.Update();
    GasHit(script, enemy, world.own);
    ASSERT_EQ(script.GetRefuges().GetCount(), 1);

    // 121 from its barrel: sent to the point 90 from it, on its way to the enemy.
    script.Update();
    EXPECT_EQ(enemy->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_NEAR(enemy->GetCommand().Point.x, 390.0f, 1.0f);
    EXPECT_NEAR(enemy->GetCommand().Point.y, 500.0f, 1.0f);
    EXPECT_TRUE(GasFleeing(enemy)) << "on again after the move";

    // At 119, heading 121 away: stopped, and its own AI acts again.
    enemy->SetPosition(D3DXVECTOR3(419.0f, 500.0f, 0.0f));
    enemy->SetDestination(D3DXVECTOR3(421.0f, 500.0f, 0.0f));
    script.Update();
    EXPECT_EQ(enemy->GetCommand().Kind, SBattleCommand::KIND_STOP);
    EXPECT_FALSE(GasFleeing(enemy));
    EXPECT_EQ(script.GetRefuges().GetCount(), 1);

    // Healed past three quarters: released.
    enemy->SetHealth(75.1f);
    script.Update();
    EXPECT_FALSE(GasFleeing(enemy));
    EXPECT_TRUE(script.GetRefuges().IsEmpty());
    EXPECT_TRUE(barrel->IsAlive());
}

TEST(CScript_Ch2_DestroyTheGasMachine, HeroesCompanionsAndEnemiesOutOfReachDoNotFlee)
{
    SideQuestWorld world;
    CPlayer* hostile = world.battle.AddPlayer(true);
    GasBarrel(world, hostile, 500.0f, 500.0f);
    CSoldier* companion = GasWounded(world.battle.AddHero(world.local, D3DXVECTOR3(520.0f, 500.0f, 0.0f), true), 10.0f);
    CSoldier* hero = GasWounded(world.own, 10.0f);
    hero->SetPosition(D3DXVECTOR3(480.0f, 500.0f, 0.0f));
    CSoldier* outOfReach = GasWounded(world.battle.AddSoldier(hostile, D3DXVECTOR3(500.0f, 801.0f, 0.0f)), 10.0f);
    CSoldier* halfHealth = GasWounded(world.battle.AddSoldier(hostile, D3DXVECTOR3(500.0f, 600.0f, 0.0f)), 50.0f);
    CScript_Ch2_DestroyTheGasMachine script;
    script.Update();
    for (CSoldier* unit : {hero, companion, outOfReach, halfHealth})
    {
        GasHit(script, unit, world.second);
        EXPECT_FALSE(GasFleeing(unit)) << unit->id;
    }
    EXPECT_TRUE(script.GetRefuges().IsEmpty());
}

TEST(CScript_Ch2_DestroyTheGasMachine, TheGasStopsWithTheLastBarrelAndALoadRebuildsTheList)
{
    SideQuestWorld world;
    CPlayer* hostile = world.battle.AddPlayer(true);
    auto* gas = new CAreaEffectObject(u"Gas_damage_sewer", 0, 1, true);
    world.battle.Battle()->GetGameObjectManager()->AddAreaEffect(gas);
    CSoldier* barrel = GasBarrel(world, hostile, 500.0f, 500.0f);
    CScript_Ch2_DestroyTheGasMachine script;
    script.Update();
    EXPECT_TRUE(gas->IsActive());
    EXPECT_FALSE(script.GetBarrelsFinished());
    barrel->Die(nullptr, 0);
    script.Update();
    EXPECT_FALSE(gas->IsActive());
    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    EXPECT_EQ(saved.GetInt(u"BarrelsFinished", 0), 1);

    CScript_Ch2_DestroyTheGasMachine loaded;
    loaded.LoadState(saved);
    EXPECT_TRUE(loaded.GetBarrelsFinished());
    gas->SetActive(true);
    loaded.Update();
    EXPECT_TRUE(gas->IsActive()) << "a finished machine switches nothing again";
    EXPECT_EQ(loaded.GetBarrels().GetCount(), 1) << "rebuilt on the first update";
}
