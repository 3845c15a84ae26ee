// The first path a player walks, on the sample map: a new character made and
// started as the new-game window does it, the level loaded through the
// cores, the hero standing at the map's start; then the hero walks, fights,
// casts and loots through input alone, the game is saved, the program ends,
// and a new start loads the save back to the same state.
#include "ai/CSoldierAIBase.h"
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "app/core/S2CameraParams.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "items/CInventory.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "app/core/LoadingScreenState.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/foundation/TempFolder.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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

TEST_F(PlayablePathTest, TheHeroKillsBothEnemiesByMouseAttacks)
{
    StartNewCharacterOnTheSampleMap();
    KillBothEnemiesByMouseAttacks();
}

// The pointer resting on a stalker names it in the target bar at the top of
// the screen, over a life bar whose fill shows its health.
TEST_F(PlayablePathTest, ThePointerOnAStalkerShowsItsNameAndLifeBarAtTheTop)
{
    StartNewCharacterOnTheSampleMap();
    const std::vector<CSoldier*> enemies = LivingEnemies();
    ASSERT_FALSE(enemies.empty());
    const uint32_t id = enemies.front()->id;
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(enemies.front()->GetPosition().x, enemies.front()->GetPosition().y), 150.0f));
    auto* bar = dynamic_cast<C2BattleSoldierInfoWindow*>(Battle()->FindWindow(10));
    ASSERT_NE(bar, nullptr);
    C2UIElement* name = bar->ElementAt(C2BattleSoldierInfoWindow::kName);
    ASSERT_NE(name, nullptr);
    auto shown = [&] {
        CSoldier* stalker = CMainCore::FindEntityManager()->GetSoldier(id);
        D3DXVECTOR3 at = stalker->GetPosition();
        at.z += stalker->GetSize().z * 0.5f;
        MouseAt(at, false);
        return bar->IsVisible() && name->IsEffectivelyVisible() && name->GetText() != nullptr &&
               C2String(name->GetText()).GetLength() > 0;
    };
    ASSERT_TRUE(FramesUntil(shown)) << "the pointer rests on stalker " << id << "; the selector aims at kind "
                                    << static_cast<int32_t>(C2Selector::GetInstance()->GetTarget().kind) << " id "
                                    << C2Selector::GetInstance()->GetTarget().id;
    C2String words(name->GetText());
    C2String expected;
    CMainCore::FindEntityManager()->GetSoldier(id)->GetDisplayName(expected);
    EXPECT_EQ(words, expected);
    EXPECT_EQ(words.Find(u'.'), -1) << "a name, not a key";
    int32_t fills = 0;
    for (uint32_t size = 0; size < C2BattleSoldierInfoWindow::kBarSizeCount; ++size)
        if (C2UIElement* fill = bar->ElementAt(C2BattleSoldierInfoWindow::kLifeFill + size))
            fills += fill->IsEffectivelyVisible() ? 1 : 0;
    EXPECT_EQ(fills, 1) << "one life bar shows";
}

TEST_F(PlayablePathTest, TheBuffKeyCastsTheHealingPrayerOnceForItsManaCost)
{
    StartNewCharacterOnTheSampleMap();
    CastTheHealingPrayerFromItsKey();
}

TEST_F(PlayablePathTest, AClickOpensTheChestAndAClickOnItsLootPicksItUp)
{
    StartNewCharacterOnTheSampleMap();
    OpenTheChestAndTakeItsLoot();
}

namespace
{
// The host realm's own row of a menu entry's use, kept while a test counts
// the blocks that reach it.
CGameMessageTable<CRealmControl>::Handler g_menuRow = nullptr;
std::vector<std::vector<uint8_t>> g_menuUses;

void CountedMenuUse(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_menuUses.emplace_back(block, block + length);
    g_menuRow(realm, sender, block, length);
}
} // namespace

// A click on the pedlar opens its shop: the hero's use of the pedlar's menu
// goes to the host's realm as a menu entry's use (its one entry, the shop),
// and the realm's row runs the entry for the hero.
TEST_F(PlayablePathTest, AClickOnThePedlarOpensItsShopThroughTheRealmsMenuRow)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
    ASSERT_TRUE(control != nullptr && control->GetLocalRealm() != nullptr) << "the single player hosts its realm";
    CGameMessageTable<CRealmControl>& rows = control->GetLocalRealm()->GetMessageTable();
    uint8_t probe[12] = {};
    const uint16_t id = EGCM_INTERACT_BY_INDEX;
    std::memcpy(probe, &id, 2);
    const auto* row = rows.Find(probe, sizeof(probe), GAME_MESSAGE_FROM_LOCAL_USER);
    ASSERT_NE(row, nullptr) << "the realm takes the local user's menu use";
    g_menuRow = row->handler;
    g_menuUses.clear();
    rows.Set(EGCM_INTERACT_BY_INDEX, row->size, row->senders, &CountedMenuUse);

    CUnitActor* pedlar = UnitActorNearest(D3DXVECTOR2(300.0f, 520.0f));
    ASSERT_NE(pedlar, nullptr) << "the sample map's shop keeper, where the map places him";
    const D3DXVECTOR3 at = pedlar->GetPosition();
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));
    auto* vendor = dynamic_cast<CBattleVendorWindow_Win*>(Battle()->FindWindow(WindowId::BattleVendor));
    ASSERT_NE(vendor, nullptr);
    ASSERT_FALSE(vendor->IsVisible());
    ClickAt(D3DXVECTOR3(at.x, at.y, at.z + pedlar->GetAnimBoxCentre().z));
    EXPECT_TRUE(FramesUntil([vendor] { return vendor->IsVisible() && vendor->GetShop() != nullptr; }))
        << "the vendor opens";
    ASSERT_EQ(g_menuUses.size(), 1u) << "one use of the pedlar's menu reached the realm";
    const std::vector<uint8_t>& use = g_menuUses[0];
    uint16_t heroId = 0;
    uint16_t objectId = 0;
    int32_t index = -1;
    std::memcpy(&heroId, use.data() + 2, 2);
    std::memcpy(&objectId, use.data() + 6, 2);
    std::memcpy(&index, use.data() + 8, 4);
    EXPECT_EQ(heroId, static_cast<uint16_t>(LocalHero()->id));
    EXPECT_EQ(use[4], static_cast<uint8_t>(pedlar->kind));
    EXPECT_EQ(objectId, static_cast<uint16_t>(pedlar->id));
    EXPECT_EQ(index, 0) << "the shop, the menu's one entry";
    rows.Set(EGCM_INTERACT_BY_INDEX, row->size, row->senders, g_menuRow);
}

// The whole path in one session: walk, fight, cast, loot, then save, end the
// program and load; the world comes back as it was left.
TEST_F(PlayablePathTest, AWholeSessionComesBackAfterSaveAndLoad)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    const D3DXVECTOR2 from(LocalHero()->GetPosition().x, LocalHero()->GetPosition().y);
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(from.x + 60.0f, from.y + 20.0f), 10.0f));
    ASSERT_NO_FATAL_FAILURE(KillBothEnemiesByMouseAttacks());
    ASSERT_NO_FATAL_FAILURE(CastTheHealingPrayerFromItsKey());
    ASSERT_NO_FATAL_FAILURE(OpenTheChestAndTakeItsLoot());
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame();

    ASSERT_NO_FATAL_FAILURE(SaveQuitAndReloadExpectingEqual());
    ASSERT_NE(LocalHero(), nullptr);
    EXPECT_TRUE(LivingEnemies().empty()) << "the dead stalkers stay dead";
    CGameObjectManager* objects = Battle()->GetGameObjectManager();
    ASSERT_EQ(objects->GetChests().GetCount(), 1);
    EXPECT_EQ(objects->GetChests()[0]->GetState(), CTreasureChest::STATE_OPENED);
    EXPECT_EQ(objects->GetLoot().GetCount(), 0);
    EXPECT_NE(Profile()->HeroInventory.FindItemOfType(HashName(u"wayfarer_charm"), true), nullptr);
}

// Escape, the game menu's Exit answered Yes, then Continue in the main menu:
// the game saved on the way out comes back as it was left.
TEST_F(PlayablePathTest, TheGameMenusExitSavesAndContinueLoadsTheSameState)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(LocalHero()->GetPosition().x + 60.0f, LocalHero()->GetPosition().y), 10.0f));
    // Escape does nothing while the loading screen still shows.
    ASSERT_TRUE(FramesUntil([] { return !g_bLoadingScreenShown.load(); }));
    SaveThroughTheGameMenuAndContinueExpectingEqual();
}

// A stalker struck once turns on the hero that struck it and fights back,
// though the hero then stands still within its reach and far beyond its
// aggression range: the blow, not the distance, is what it answers.
TEST_F(PlayablePathTest, AStruckStalkerTurnsOnTheStandingHeroAndItsSwingLands)
{
    StartNewCharacterOnTheSampleMap();
    const std::vector<CSoldier*> enemies = LivingEnemies();
    ASSERT_FALSE(enemies.empty());
    const uint32_t id = enemies.front()->id;
    auto stalker = [id] { return CMainCore::FindEntityManager()->GetSoldier(id); };
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(stalker()->GetPosition().x, stalker()->GetPosition().y), 120.0f));
    // The left button held on the stalker until the hero's first blow lands.
    const float stalkerFull = stalker()->GetHealth();
    for (int32_t frame = 0; frame < kPathMaxFrames && stalker()->GetHealth() == stalkerFull; ++frame)
    {
        D3DXVECTOR3 at = stalker()->GetPosition();
        at.z += stalker()->GetSize().z * 0.5f;
        MouseAt(at, true);
        Frame();
    }
    ASSERT_LT(stalker()->GetHealth(), stalkerFull) << "the hero's blow lands";
    ASSERT_TRUE(stalker()->IsAlive());
    // Then the hero is stopped where it stands: a click on its own place.
    MouseAt(stalker()->GetPosition(), false);
    Frame();
    ClickGround(D3DXVECTOR2(LocalHero()->GetPosition().x, LocalHero()->GetPosition().y));
    const float apart = std::hypot(stalker()->GetPosition().x - LocalHero()->GetPosition().x,
                                   stalker()->GetPosition().y - LocalHero()->GetPosition().y);
    ASSERT_GT(apart, 10.0f) << "beyond the stalker's aggression range";

    // The blow decides at once; a second is ample.
    const auto onTheHero = [&] {
        const SBattleCommand* command = stalker()->GetCurrentCommand();
        return command != nullptr && command->Kind == SBattleCommand::KIND_ATTACK &&
               command->Target.id == LocalHero()->id;
    };
    int32_t frames = 0;
    for (; frames < 60 && !onTheHero(); ++frames)
        Frame();
    ASSERT_TRUE(onTheHero()) << "after " << frames << " frames the stalker's AI is in state "
                             << stalker()->GetAIController()->GetState();
    EXPECT_EQ(stalker()->GetAIController()->GetState(), 2) << "in combat";
    // It closes in and swings about once a second: a swing lands within five.
    const float heroFull = LocalHero()->GetHealth();
    for (frames = 0; frames < 300 && LocalHero()->GetHealth() == heroFull; ++frames)
        Frame();
    EXPECT_LT(LocalHero()->GetHealth(), heroFull) << "the stalker's swing lands on the hero";
    EXPECT_TRUE(stalker()->IsAlive()) << "the hero did not strike again";
}
