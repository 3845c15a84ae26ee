// A dying soldier's loot reaches the ground through the level's object
// manager: its gold lies on the map afterwards, owned by nobody or by the
// credited hero, and the soldier carries nothing more.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Loot.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

TEST(SoldierDeathLoot, TheKilledSoldiersLootLiesOnTheGround)
{
    CBattleFixture battle;
    battle.Core()->SetRandomGenerator(new C2RandomGenerator());
    CPlayer* own = battle.AddPlayer();
    CPlayer* enemies = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(own, enemies);
    battle.SetLocalPlayer(own);
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    battle.BecomeRealmMaster({1});
    battle.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);
    CSoldier* soldier = battle.AddMelee(enemies, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    auto* loot = static_cast<CComponent_Loot*>(soldier->CreateComponent(COMPONENT_LOOT));
    ASSERT_NE(loot, nullptr);
    A2Array<SLootItem> entries;
    entries.Add(SLootItem{LOOT_GOLD, 10, 0, 0, 0});
    entries.Add(SLootItem{LOOT_GOLD, 20, 0, 0, 0});
    loot->SetItems(entries);

    CGameObjectManager* manager = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->GetLoot().IsEmpty());
    soldier->Die(hero, 0);

    // A potion entry may join the drop; without item definitions it makes no loot.
    int32_t gold = 0;
    for (CLootObject* dropped : manager->GetLoot())
        if (dropped->GetEntry().kind == LOOT_GOLD)
            gold += dropped->GetEntry().value;
    EXPECT_EQ(gold, 30);
    EXPECT_TRUE(loot->GetItems().IsEmpty());
}
