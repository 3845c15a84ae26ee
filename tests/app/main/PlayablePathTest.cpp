// The first path a player walks, on the sample map: a new character made and
// started as the new-game window does it, the level loaded through the
// cores, the hero standing at the map's start; then the hero walks, fights,
// casts and loots through input alone, the game is saved, the program ends,
// and a new start loads the save back to the same state.
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "app/core/S2CameraParams.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "items/CInventory.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/foundation/TempFolder.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>
#include <algorithm>
#include <string>

using namespace playablepath;

namespace
{
class PlayablePathTest : public PlayablePathDriver
{
};
} // namespace

TEST_F(PlayablePathTest, ANewCharacterStartsOnTheSampleMapAtItsStartPoint)
{
    StartNewCharacterOnTheSampleMap();
    CHero* hero = LocalHero();
    ASSERT_NE(hero, nullptr);
    const C2MapData* map = Battle()->GetMapDescription();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->name.EqualsNoCase(u"terep"));
    ASSERT_GT(map->dummy.GetCount(), 0);
    // The campaign sends a new character to its town portal, which the
    // sample map does not have: the hero enters at the map's first named
    // point, where the companion enters too and the two step apart.
    EXPECT_NEAR(hero->GetPosition().x, map->dummy[0].position.x, kPathEntrySpread);
    EXPECT_NEAR(hero->GetPosition().y, map->dummy[0].position.y, kPathEntrySpread);
    EXPECT_TRUE(hero->GetName().Equals(kPathCharacter));
    // Hero and companion stand where they entered instead of walking out as
    // hidden units do.
    int32_t entered = 0;
    for (auto& entry : CMainCore::FindEntityManager()->m_Soldiers)
        if (entry.second->IsHero())
        {
            ++entered;
            EXPECT_TRUE(entry.second->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED)) << "unit " << entry.second->id;
        }
    EXPECT_EQ(entered, 2);
    EXPECT_TRUE(CMainCore::GetInstance(false)->GetProfile()->GetCurrentMapPath().EqualsNoCase(u"terep"));
}

TEST_F(PlayablePathTest, AClickOnTheGroundWalksTheHeroThere)
{
    StartNewCharacterOnTheSampleMap();
    CHero* hero = LocalHero();
    ASSERT_NE(hero, nullptr);
    // Hero and companion, entered at one point, step apart first.
    D3DXVECTOR3 last = hero->GetPosition();
    ASSERT_TRUE(FramesUntil([&] {
        const D3DXVECTOR3 now = LocalHero()->GetPosition();
        const bool still = now.x == last.x && now.y == last.y;
        last = now;
        return still;
    }));
    Frame();
    // The battle camera looks down at the hero from its limits at full zoom:
    // 180 units away, 45 degrees down, a 60 degree field of view.
    const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
    ASSERT_EQ(CCameraManager::GetInstance()->GetCameraType(), CCameraHalcyr::kType);
    EXPECT_NEAR(camera.fFieldOfView, 60.0f * 0.017453292f, 1e-4f);
    const D3DXVECTOR3 look = camera.vTarget - camera.vEye;
    EXPECT_NEAR(D3DXVec3Length(&look), 180.0f, 0.01f);
    EXPECT_NEAR(look.z, -180.0f * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(C2Selector::GetInstance()->GetCameraParams().fFieldOfView, camera.fFieldOfView, 1e-6f)
        << "the picking reads the camera the graphics core drew";

    const D3DXVECTOR2 from(hero->GetPosition().x, hero->GetPosition().y);
    const D3DXVECTOR2 target(from.x + 120.0f, from.y + 40.0f);
    ClickGround(target);
    // A move order is done once the hero is closer than the root of 20 to
    // its point; the hero then stops there.
    const float reached = std::sqrt(20.0f);
    EXPECT_TRUE(FramesUntil([&] {
        const D3DXVECTOR3& at = LocalHero()->GetPosition();
        return !LocalHero()->IsMoving() && std::hypot(at.x - target.x, at.y - target.y) < reached;
    })) << "the hero arrives at (" << target.x << ", " << target.y << "); it stands at ("
        << LocalHero()->GetPosition().x << ", " << LocalHero()->GetPosition().y << ") going to ("
        << LocalHero()->GetDestination().x << ", " << LocalHero()->GetDestination().y << ")";
}

// The held left button gives the hero an attack order on the stalker under
// the cursor; the hero walks within reach (30: melee range 24 plus the
// stalker's size 6) and swings about once a second. Each swing carries the
// warden's basic attack, whose arc from the hero strikes with the hero's
// weapon; the stalkers strike back.
TEST_F(PlayablePathTest, TheHeroKillsBothEnemiesByMouseAttacks)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    std::vector<CSoldier*> enemies = LivingEnemies();
    ASSERT_EQ(enemies.size(), 2u);
    for (CSoldier* enemy : enemies)
        EXPECT_TRUE(enemy->IsEnemy(LocalHero())) << "the map's enemies are hostile to the hero too";
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(enemies[0]->GetPosition().x, enemies[0]->GetPosition().y), 120.0f));
    // The left button held on an enemy attacks it; the cursor follows it.
    float lowest = LocalHero()->GetHealth();
    for (int32_t round = 0; round < 2 && !LivingEnemies().empty(); ++round)
    {
        CSoldier* target = LivingEnemies().front();
        const uint32_t id = target->id;
        auto alive = [&] {
            CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
            return soldier != nullptr && soldier->IsAlive();
        };
        for (int32_t frame = 0; frame < 1500 && alive() && LocalHero()->IsAlive(); ++frame)
        {
            CSoldier* soldier = CMainCore::FindEntityManager()->GetSoldier(id);
            D3DXVECTOR3 at = soldier->GetPosition();
            at.z += soldier->GetSize().z * 0.5f;
            MouseAt(at, true);
            Frame();
            lowest = std::min(lowest, LocalHero()->GetHealth());
        }
        EXPECT_FALSE(alive()) << "enemy " << id << " still lives; hero health " << LocalHero()->GetHealth();
    }
    MouseAt(LocalHero()->GetPosition(), false);
    Frame();
    EXPECT_TRUE(LivingEnemies().empty());
    EXPECT_TRUE(LocalHero()->IsAlive());
    EXPECT_LT(lowest, static_cast<float>(LocalHero()->GetMaxHealth(false))) << "the stalkers struck back";
}

// The healing prayer stands in the first buff slot of a new warden, on the
// key A: one press casts it once and takes its mana cost; its cooldown keeps
// the held key from casting again.
TEST_F(PlayablePathTest, TheBuffKeyCastsTheHealingPrayerOnceForItsManaCost)
{
    StartNewCharacterOnTheSampleMap();
    CHero* hero = LocalHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(static_cast<uint32_t>(hero->GetActionSlot(2, 0).m_SkillId), HashName(u"buff__arcanehealing"));
    const float full = hero->GetMana();
    ASSERT_EQ(full, static_cast<float>(hero->GetMaxMana()));
    constexpr float kPrayerCost = 12.0f;
    PressKey('A');
    EXPECT_EQ(LocalHero()->GetMana(), full - kPrayerCost);
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, 'A', 0));
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        Frame();
        ASSERT_GE(LocalHero()->GetMana(), full - kPrayerCost) << "frame " << frame;
    }
    CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, 'A', 0));
    Frame();
}

// The wayfarer's chest opens at a click on it: the hero walks up, the lid
// opens and the charm of its loot list drops beside it; a click on the charm
// takes it into the hero's inventory.
TEST_F(PlayablePathTest, AClickOpensTheChestAndAClickOnItsLootPicksItUp)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    CGameObjectManager* objects = Battle()->GetGameObjectManager();
    ASSERT_EQ(objects->GetChests().GetCount(), 1);
    CTreasureChest* chest = objects->GetChests()[0];
    ASSERT_EQ(chest->GetState(), CTreasureChest::STATE_CLOSED);
    const D3DXVECTOR3 at = chest->GetPosition();
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));

    const uint32_t charm = HashName(u"wayfarer_charm");
    const CInventory& inventory = Profile()->HeroInventory;
    ASSERT_EQ(inventory.FindItemOfType(charm, true), nullptr);
    ClickAt(D3DXVECTOR3(at.x, at.y, at.z + chest->GetSize().z));
    ASSERT_TRUE(FramesUntil([&] {
        return chest->GetState() == CTreasureChest::STATE_OPENED && objects->GetLoot().GetCount() == 1;
    })) << "chest state " << chest->GetState() << ", loot on the ground " << objects->GetLoot().GetCount();
    EXPECT_EQ(inventory.FindItemOfType(charm, true), nullptr) << "the charm lies on the ground first";

    ClickAt(objects->GetLoot()[0]->GetPosition());
    EXPECT_TRUE(FramesUntil([&] { return inventory.FindItemOfType(charm, true) != nullptr; }));
    EXPECT_EQ(objects->GetLoot().GetCount(), 0);
    EXPECT_EQ(chest->GetState(), CTreasureChest::STATE_OPENED);
}
