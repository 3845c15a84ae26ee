// The sample marsh map loaded headless as a level: its objects stand, a chest
// the hero opens drops its loot at the opening's event frame, the hero picks
// the loot up, and the map's captured state sets up the same objects again.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CChestPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/S2ModelInstance.h"
#include "tests/support/BattleFixture.h"
#include "tests/world/MapTestSupport.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrophyDisplayObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using worldtest::RunObjectFrame;

class MapObjectsEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = worldtest::SampleDataFolder();
    }
    void TearDown() override
    {
        CBattleFixture::DiscardRenderCommands();
        GetBaseDirectory() = savedBase;
    }

    C2String savedBase;
};
} // namespace

TEST_F(MapObjectsEndToEndTest, TheMarshLoadsItsChestOpensTheHeroTakesTheGoldAndTheStateComesBack)
{
    CBattleFixture battle;
    CGLBattleCore* core = battle.Battle();
    CGameObjectManager* objects = core->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    auto* profile = battle.UseProfile();

    C2MapData marsh;
    ASSERT_TRUE(marsh.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\ReedMarsh.cfg"));
    core->SetMapDescription(&marsh);
    core->LoadLevel();

    // Every kind of map object stands.
    ASSERT_EQ(objects->GetChests().GetCount(), 3);
    EXPECT_EQ(objects->GetTriggers().GetCount(), 2);
    EXPECT_EQ(objects->GetEntrances().GetCount(), 1);
    EXPECT_EQ(objects->GetDoors().GetCount(), 1);
    EXPECT_EQ(objects->GetShrines().GetCount(), 1);
    EXPECT_EQ(objects->GetAltars().GetCount(), 1);
    EXPECT_EQ(objects->GetTrophyDisplays().GetCount(), 1);
    EXPECT_EQ(objects->GetInteractables().GetCount(), 1);
    EXPECT_EQ(objects->GetWaypoints().GetCount(), 1);
    ASSERT_EQ(objects->GetAreaEffects().GetCount(), 2);
    EXPECT_EQ(objects->GetAreaEffects()[0]->GetPoints().GetCount(), 2);
    EXPECT_EQ(objects->GetAreaEffects()[1]->GetPoints().GetCount(), 1);

    // The hero of this machine stands by the iron-bound chest (40 gold and an item nobody defined).
    CPlayer* side = battle.AddPlayer();
    battle.SetLocalPlayer(side);
    CHero* hero = battle.AddHero(side, D3DXVECTOR3(280.0f, 280.0f, 0.0f));
    core->SetLocalHeroId(static_cast<int32_t>(hero->id));
    // This machine hosts the hero's user alone.
    battle.BecomeRealmMaster({1});
    SUser user;
    user.m_UserId = 1;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    battle.Control()->GetUsers().Set(1, user);
    core->StartLevel();
    EXPECT_TRUE(objects->GetLoot().IsEmpty());
    CTreasureChest* chest = objects->GetChests()[0];
    ASSERT_NE(chest->GetInteraction(), nullptr);

    // The chest's opening clip strikes its event at 100 ms.
    auto* set = new CAnimActor::AnimationSet();
    S2AnimationDescriptor descriptor;
    descriptor.nAnimationType = ANIM_IDLE;
    descriptor.nLength = 400;
    descriptor.aEvents.Add(100);
    set->GetOrAdd(ANIM_IDLE).Add(descriptor);
    core->SetModelAnimations(chest->GetObjectModelId(), set);
    chest->SetModel(static_cast<int32_t>(chest->GetObjectModelId()), set);

    const int32_t goldBefore = profile->GetGold();
    chest->Open(hero);
    EXPECT_TRUE(objects->GetLoot().IsEmpty());
    for (int32_t frame = 0; frame < 10 && objects->GetLoot().IsEmpty(); ++frame)
        RunObjectFrame(*objects, 20.0f);
    ASSERT_EQ(objects->GetLoot().GetCount(), 1);
    EXPECT_EQ(chest->GetInteraction(), nullptr);
    CLootObject* gold = objects->GetLoot()[0];
    EXPECT_EQ(gold->GetEntry().kind, LOOT_GOLD);
    EXPECT_EQ(gold->GetEntry().value, 40);
    EXPECT_EQ(gold->GetOwner(), hero->id);

    // The loot lands, the hero takes it, and the next frame removes it.
    for (int32_t frame = 0; frame < 30 && !gold->IsPickupReady(); ++frame)
        RunObjectFrame(*objects, 20.0f);
    ASSERT_TRUE(gold->IsPickupReady());
    gold->Interact(hero);
    EXPECT_EQ(profile->GetGold(), goldBefore + 40);
    RunObjectFrame(*objects, 20.0f);
    EXPECT_TRUE(objects->GetLoot().IsEmpty());

    // The captured state: chests under their ids, the opened one without loot;
    // set up again, it captures to the same bytes.
    C2MapData first(*core->GetMapDescription());
    objects->StoreToMapData(first);
    ASSERT_EQ(first.object.GetCount(), 3);
    EXPECT_EQ(static_cast<uint32_t>(first.object[0].id), chest->id);
    EXPECT_EQ(first.object[0].gold, 0);
    EXPECT_TRUE(first.object[0].specificartifact.IsEmpty());
    EXPECT_EQ(first.object[1].loot.GetCount(), 1);
    const uint32_t chestIds[] = {objects->GetChests()[0]->id, objects->GetChests()[1]->id,
                                 objects->GetChests()[2]->id};

    objects->CreateFromMapData(first);
    ASSERT_EQ(objects->GetChests().GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(objects->GetChests()[i]->id, chestIds[i]);
    EXPECT_EQ(objects->GetChests()[0]->GetInteraction(), nullptr);
    EXPECT_NE(objects->GetChests()[1]->GetInteraction(), nullptr);
    C2MapData second(*core->GetMapDescription());
    objects->StoreToMapData(second);
    const std::vector<uint8_t> firstBytes = worldtest::MapBytes(first);
    const std::vector<uint8_t> secondBytes = worldtest::MapBytes(second);
    ASSERT_EQ(firstBytes.size(), secondBytes.size());
    for (size_t i = 0; i < firstBytes.size(); ++i)
        ASSERT_EQ(firstBytes[i], secondBytes[i]) << "first difference at byte " << i;
}
