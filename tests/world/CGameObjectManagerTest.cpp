// The object manager's registry: lookups, creation, Clear, binding to props,
// checkpoints and the obstacle announcement.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// The corners are the same for every trigger, so only the name tells two of them apart. The caller
// puts the result in the manager's trigger array, whose contents Clear frees.
CTrigger* MakeTrigger(const char16_t* name)
{
    C2TriggerData record;
    record.name = name;
    record.points.Add(D3DXVECTOR2(0.0f, 0.0f));
    record.points.Add(D3DXVECTOR2(10.0f, 0.0f));
    record.points.Add(D3DXVECTOR2(10.0f, 10.0f));
    return new CTrigger(record);
}

// The name goes into instanceid, which is what binding and FindEntranceByName look up. The record
// is given no place here, so the position is set afterwards, with z 0.
CEntranceObject* MakeEntrance(const char16_t* name, const D3DXVECTOR2& at)
{
    C2EntranceData record;
    record.instanceid = name;
    record.target = u"Elsewhere";
    auto* entrance = new CEntranceObject(record);
    entrance->SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
    return entrance;
}

// Placement: scale s, turn about z by the angle, move to the point.
D3DXMATRIX Placement(float s, float angle, const D3DXVECTOR3& at)
{
    D3DXMATRIX scale, turn, move, a, out;
    D3DXMatrixScaling(&scale, s, s, s);
    D3DXMatrixRotationZ(&turn, angle);
    D3DXMatrixTranslation(&move, at.x, at.y, at.z);
    // D3DX multiplies for row vectors, so the left matrix acts first: scale, then turn, then move.
    // With the move further left, the offset would itself be scaled and turned.
    D3DXMatrixMultiply(&a, &scale, &turn);
    D3DXMatrixMultiply(&out, &a, &move);
    return out;
}

// A prop model answer with one placed instance.
void LoadProp(CGameObjectManager& objects, int32_t modelId, uint32_t nameHash, const D3DXMATRIX& placement,
              const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax)
{
    // The answer is built by hand with one animation record and one instance. The instance is what
    // makes a prop: an answer without one creates no terrain object, as the last test shows.
    CCTID_MC_Soldier_Loaded answer(modelId, nullptr, nullptr);
    S2AnimationDescriptor idle;
    idle.nAnimationType = 0;
    answer.AddRecord(idle);
    SGLModelInstanceData instance;
    // The name hash doubles as the instance id; FindTerrainObject and the binding by name find the
    // prop through it.
    instance.nInstanceId = nameHash;
    instance.mWorld = placement;
    instance.vMin = boxMin;
    instance.vMax = boxMax;
    instance.nInstanceIndex = 7;
    answer.AddInstanceData(instance);
    objects.OnModelLoaded(&answer);
}

// Compares with a tolerance because turns go through float sines and cosines, where a quarter turn
// leaves a tiny remainder instead of an exact 0.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class GameObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        objects = battle.Battle()->GetGameObjectManager();
        ASSERT_NE(objects, nullptr);
    }
    void TearDown() override { CBattleFixture::DiscardRenderCommands(); }

    CBattleFixture battle;
    CGameObjectManager* objects = nullptr;
};
} // namespace

// Triggers and area effects match lower-cased names; entrances match the
// hash of the name as given. FindTriggers appends, FindAreaEffectsByName
// empties its out array first.
TEST_F(GameObjectManagerTest, FindersFollowTheirCaseAndArrayRules)
{
    // Two triggers share a name apart from case, with another between them, so a single lookup
    // must return the earlier one and a list lookup must return both in array order.
    CTrigger* gate = MakeTrigger(u"Gate");
    CTrigger* other = MakeTrigger(u"Other");
    CTrigger* gateAgain = MakeTrigger(u"GATE");
    objects->GetTriggers().Add(gate);
    objects->GetTriggers().Add(other);
    objects->GetTriggers().Add(gateAgain);
    CEntranceObject* entrance = MakeEntrance(u"Gate", D3DXVECTOR2(0.0f, 0.0f));
    objects->GetEntrances().Add(entrance);
    auto* swamp = new CAreaEffectObject(u"Swamp", 0, 1, true);
    auto* bog = new CAreaEffectObject(u"Bog", 0, 1, true);
    auto* swampAgain = new CAreaEffectObject(u"SWAMP", 0, 2, true);
    objects->AddAreaEffect(swamp);
    objects->AddAreaEffect(bog);
    objects->AddAreaEffect(swampAgain);

    EXPECT_EQ(objects->FindTriggerByName(u"Gate"), gate);
    EXPECT_EQ(objects->FindTriggerByName(u"gate"), gate);
    // FindTrigger takes a finished hash and cannot fold its case, while the triggers are compared
    // by the hash of their lower-cased name. A hash of "gate" therefore finds the first trigger,
    // and a hash of "Gate" finds none.
    EXPECT_EQ(objects->FindTrigger(HashName(u"gate")), gate);
    EXPECT_EQ(objects->FindTrigger(HashName(u"Gate")), nullptr);

    EXPECT_EQ(objects->FindEntranceByName(u"Gate"), entrance);
    EXPECT_EQ(objects->FindEntranceByName(u"gate"), nullptr);

    A2Array<CTrigger*> triggers;
    // Puts an entry in beforehand: it must still be at index 0 after the search, making 1 + 2 = 3.
    triggers.Add(other);
    objects->FindTriggersByName(u"gate", triggers);
    ASSERT_EQ(triggers.GetCount(), 3);
    EXPECT_EQ(triggers[0], other);
    EXPECT_EQ(triggers[1], gate);
    EXPECT_EQ(triggers[2], gateAgain);

    A2Array<CAreaEffectObject*> areas;
    areas.Add(bog);
    objects->FindAreaEffectsByName(u"swamp", areas);
    ASSERT_EQ(areas.GetCount(), 2);
    EXPECT_EQ(areas[0], swamp);
    EXPECT_EQ(areas[1], swampAgain);
    EXPECT_EQ(objects->FindAreaEffectByName(u"BOG"), bog);
    EXPECT_EQ(objects->FindAreaEffectByName(u"Marsh"), nullptr);
}

// Clear(false) keeps the level file's props and effect objects and the model
// bounds; Clear(true) keeps only the bounds. Trophy displays and obstacles
// are freed with the rest (the leak checker sees any that are not).
TEST_F(GameObjectManagerTest, ClearKeepsPropsAndEffectsUnlessAllAndAlwaysTheBounds)
{
    battle.AddPlayer();
    LoadProp(*objects, 901, HashName(u"Door01"), Placement(1.0f, 0.0f, D3DXVECTOR3(10.0f, 10.0f, 0.0f)),
             D3DXVECTOR3(-5.0f, -5.0f, 0.0f), D3DXVECTOR3(5.0f, 5.0f, 10.0f));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    objects->CreateEffectObject(CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(HashName(u"Portal")), 3, 4,
                                                                identity, false));
    // The type is the hash of the model's file name cast to the enum, and it is the key under
    // which size and centre are stored.
    const E2AuxModelType type = static_cast<E2AuxModelType>(HashName(u"Altar.QZM"));
    objects->SetAuxModelBounds(type, D3DXVECTOR3(2.0f, 4.0f, 6.0f), D3DXVECTOR3(0.0f, 0.0f, 3.0f));
    objects->GetTriggers().Add(MakeTrigger(u"T"));
    objects->GetEntrances().Add(MakeEntrance(u"E", D3DXVECTOR2(5.0f, 5.0f)));
    C2DummyData point;
    point.name = u"trophy_1";
    objects->GetTrophyDisplays().Add(new CTrophyDisplayObject(point));
    objects->CreateObstacle(u"Wall", u"Models\\Wall.QZM", 50, D3DXVECTOR3(1.0f, 2.0f, 0.0f),
                            D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    objects->GetLoot().Add(new CLootObject(SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(1.0f, 1.0f),
                                           D3DXVECTOR2(1.0f, 0.0f)));
    objects->AddAreaEffect(new CAreaEffectObject(u"A", 0, 1, false));
    // Makes sure an obstacle existed, since an empty list after Clear would prove nothing if none
    // had been created.
    ASSERT_EQ(objects->GetObstacles().GetCount(), 1);

    // Six lists go empty here, while the prop, the effect object and the prop's animation set
    // stay. The set has to stay with the prop because the prop refers to it by pointer.
    objects->Clear(false);
    EXPECT_TRUE(objects->GetTriggers().IsEmpty());
    EXPECT_TRUE(objects->GetEntrances().IsEmpty());
    EXPECT_TRUE(objects->GetTrophyDisplays().IsEmpty());
    EXPECT_TRUE(objects->GetObstacles().IsEmpty());
    EXPECT_TRUE(objects->GetLoot().IsEmpty());
    EXPECT_TRUE(objects->GetAreaEffects().IsEmpty());
    EXPECT_NE(objects->FindTerrainObject(HashName(u"Door01")), nullptr);
    EXPECT_NE(objects->FindEffectObject(HashName(u"Portal")), nullptr);
    // The surviving prop still shows its model's animations.
    EXPECT_EQ(objects->FindTerrainObject(HashName(u"Door01"))->GetAnimationSet(),
              objects->GetPropAnimationSets().FindValue(901u));

    // Now the props go, and with them the animation sets kept per model id; the bounds are read
    // back with the values stored before either Clear.
    objects->Clear(true);
    EXPECT_TRUE(objects->GetTerrainObjects().IsEmpty());
    EXPECT_TRUE(objects->GetEffectObjects().IsEmpty());
    EXPECT_TRUE(objects->GetPropAnimationSets().IsEmpty());
    D3DXVECTOR3 size, centre;
    ASSERT_TRUE(objects->GetAuxModelBounds(type, size, centre));
    EXPECT_EQ(size, D3DXVECTOR3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(centre, D3DXVECTOR3(0.0f, 0.0f, 3.0f));
    EXPECT_FALSE(objects->GetAuxModelBounds(static_cast<E2AuxModelType>(1), size, centre));
}

// The "NULL" effect makes no object; an effect answered again under the same
// name takes the place of the first (which is freed).
TEST_F(GameObjectManagerTest, EffectObjectsSkipNullAndReplaceByName)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    objects->CreateEffectObject(
        CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(HashName(u"NULL")), 1, 1, identity, false));
    EXPECT_TRUE(objects->GetEffectObjects().IsEmpty());

    const uint32_t portal = HashName(u"Portal");
    objects->CreateEffectObject(CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(portal), 1, 2, identity, false));
    // Same name, other numbers. The count stays 1, and instance 5, entity value 6 and the sphere
    // flag show that it is the second answer that was kept.
    objects->CreateEffectObject(CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(portal), 5, 6, identity, true));
    ASSERT_EQ(objects->GetEffectObjects().GetCount(), 1);
    CEffectGameObject* effect = objects->FindEffectObject(portal);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetEffectId(), portal);
    EXPECT_EQ(effect->GetInstance(), 5);
    EXPECT_EQ(effect->GetEntityValue(), 6);
    EXPECT_TRUE(effect->IsSphere());
}

// A map object takes the place, size, facing and scale of the prop of its
// name; without a prop an effect object of the name gives place, size and
// facing; with neither it keeps its own place.
TEST_F(GameObjectManagerTest, EntrancesBindToTheirPropOrEffectObject)
{
    const float quarter = static_cast<float>(std::numbers::pi / 2.0);
    // Box centre (5, 0, 10), size (10, 10, 20); scale 2, a quarter turn, at (100, 200, 10).
    LoadProp(*objects, 902, HashName(u"GateA"), Placement(2.0f, quarter, D3DXVECTOR3(100.0f, 200.0f, 10.0f)),
             D3DXVECTOR3(0.0f, -5.0f, 0.0f), D3DXVECTOR3(10.0f, 5.0f, 20.0f));
    D3DXMATRIX effectPlacement = Placement(3.0f, 0.0f, D3DXVECTOR3(-50.0f, 40.0f, 2.0f));
    objects->CreateEffectObject(
        CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(HashName(u"GateB")), 1, 2, effectPlacement, false));
    CEntranceObject* byProp = MakeEntrance(u"GateA", D3DXVECTOR2(1.0f, 1.0f));
    CEntranceObject* byEffect = MakeEntrance(u"GateB", D3DXVECTOR2(2.0f, 2.0f));
    CEntranceObject* alone = MakeEntrance(u"GateC", D3DXVECTOR2(3.0f, 3.0f));
    objects->GetEntrances().Add(byProp);
    objects->GetEntrances().Add(byEffect);
    objects->GetEntrances().Add(alone);

    // Props, effect objects and entrances are all in place by now; binding looks up each
    // entrance's name among them, so it has to run after they have been added.
    objects->BindObjectsToTerrain();

    // The centre (5, 0, 10) scaled to (10, 0, 20) and turned to (0, 10, 20),
    // from the prop's place, lowered by the scaled height 2 x 10.
    ExpectNear(byProp->GetPosition(), D3DXVECTOR3(100.0f, 210.0f, 10.0f), "bound position");
    // The display position is the prop's own origin, without the box centre. It differs from the
    // bound position by the turned centre offset of 10 in y.
    ExpectNear(byProp->GetDisplayPosition(), D3DXVECTOR3(100.0f, 200.0f, 10.0f), "display position");
    // The size is that of the unscaled box, 10 x 10 x 20. The factor 2 is kept apart in the scale,
    // so code that wants the extent in the world has to multiply the two.
    ExpectNear(byProp->GetSize(), D3DXVECTOR3(10.0f, 10.0f, 20.0f), "bound size");
    EXPECT_NEAR(byProp->GetSizeXSquared(), 100.0f, 1e-2f);
    EXPECT_EQ(byProp->GetShapeCentre().x, FLT_MAX);
    // The quarter turn takes (0, -1, 0) to (1, 0, 0). The unturned effect below faces (0, 1, 0),
    // so props and effects start from opposite directions and cannot share one facing formula.
    ExpectNear(byProp->GetDirection(), D3DXVECTOR3(1.0f, 0.0f, 0.0f), "bound facing");
    ExpectNear(byProp->GetScale(), D3DXVECTOR3(2.0f, 2.0f, 2.0f), "bound scale");
    EXPECT_EQ(objects->FindTerrainObject(HashName(u"GateA"))->GetAnimationSpeed(), 0.0f);

    ExpectNear(byEffect->GetPosition(), D3DXVECTOR3(-50.0f, 40.0f, 2.0f), "effect position");
    // The effect answer brings no box, so the size is the placement's scale of 3 along each axis.
    ExpectNear(byEffect->GetSize(), D3DXVECTOR3(3.0f, 3.0f, 3.0f), "effect size");
    ExpectNear(byEffect->GetDirection(), D3DXVECTOR3(0.0f, 1.0f, 0.0f), "effect facing");
    EXPECT_GE(objects->FindEffectObject(HashName(u"GateB"))->GetSoundName().Find(u"Sounds\\Misc\\gate_over"), 0);

    ExpectNear(alone->GetPosition(), D3DXVECTOR3(3.0f, 3.0f, 0.0f), "own position");
}

// Level -1 means the given hero's level, else the local hero's, else 0; an
// item of rarity 3 or 4 lies unidentified. A quest item belongs to everybody,
// other loot to the given hero or, without one, to the local hero.
TEST_F(GameObjectManagerTest, CreateLootChoosesLevelAndOwner)
{
    auto* definitions = new CArtifactPropertiesMap();
    // The two blades differ in level range alone: 0 to 0 against 1 to 9. A random roll for a sword
    // can therefore return just one of them at a given level, and the item's name tells which
    // level was used.
    SArtifactProperties* low = DefineTestArtifact(*definitions, u"LowBlade", ARTIFACT_TYPE_WEAPON,
                                                  ARTIFACT_SUBTYPE_SWORD, 1, 3);
    low->rarity = ARTIFACT_RARITY_EPIC;
    low->minLevel = 0;
    low->maxLevel = 0;
    SArtifactProperties* high = DefineTestArtifact(*definitions, u"HighBlade", ARTIFACT_TYPE_WEAPON,
                                                   ARTIFACT_SUBTYPE_SWORD, 1, 3);
    high->rarity = ARTIFACT_RARITY_EPIC;
    high->minLevel = 1;
    high->maxLevel = 9;
    DefineTestArtifact(*definitions, u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
    battle.Core()->SetArtifactPropertiesMap(definitions);
    auto* profile = new CCharacterProfile();
    battle.Core()->SetProfile(profile);
    CPlayer* player = battle.AddPlayer();
    CHero* local = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CHero* other = battle.AddHero(player, D3DXVECTOR3(300.0f, 100.0f, 0.0f));

    // One word carries both filters: the type in the upper 16 bits, the subtype in the lower.
    const uint32_t typeWord = (static_cast<uint32_t>(ARTIFACT_TYPE_WEAPON) << 16) | ARTIFACT_SUBTYPE_SWORD;
    const SLootItem random{LOOT_ARTIFACT_NEW, 0, ARTIFACT_RARITY_EPIC, 0, static_cast<int32_t>(typeWord)};
    const D3DXVECTOR2 at(100.0f, 100.0f);
    const D3DXVECTOR2 east(1.0f, 0.0f);

    struct Case
    {
        bool localHero;
        const char16_t* expected;
    };
    // With no local hero and no hero passed, -1 ends at level 0, which fits LowBlade, and the
    // owner is 0. With a local hero, that hero's level selects HighBlade and the hero's id becomes
    // the owner.
    for (const Case& c : {Case{false, u"LowBlade"}, Case{true, u"HighBlade"}})
    {
        battle.Battle()->SetLocalHeroId(c.localHero ? static_cast<int32_t>(local->id) : 0);
        CLootObject* loot = objects->CreateLoot(random, at, east, nullptr, -1);
        ASSERT_NE(loot, nullptr);
        // The request goes in as LOOT_ARTIFACT_NEW and comes out as LOOT_ARTIFACT: the item has
        // been created and put in the profile, and the entry's value is now its profile id.
        ASSERT_EQ(loot->GetEntry().kind, LOOT_ARTIFACT);
        CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(loot->GetEntry().value));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetProperties(), nullptr);
        EXPECT_EQ(item->GetProperties()->name, C2String(c.expected)) << "local hero " << c.localHero;
        EXPECT_FALSE(item->identified);
        EXPECT_EQ(loot->GetOwner(), c.localHero ? local->id : 0u);
    }

    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(local->id));
    const uint32_t relic = profile->AddArtifact(MakeTestArtifact(*definitions, u"Relic"));
    CLootObject* quest = objects->CreateLoot(SLootItem{LOOT_ARTIFACT, static_cast<int32_t>(relic), 0, 0, 0}, at, east,
                                             other, 3);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetOwner(), 0u);
    CLootObject* gold = objects->CreateLoot(SLootItem{LOOT_GOLD, 10, 0, 0, 0}, at, east, other, 3);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetOwner(), other->id);
    EXPECT_EQ(objects->GetLoot().GetCount(), 4);

    // Nothing is made of an unknown random list or an unknown item.
    EXPECT_EQ(objects->CreateLoot(SLootItem{LOOT_RANDOM_LIST, 12345, 0, 0, 0}, at, east, local, 1), nullptr);
    EXPECT_EQ(objects->CreateLoot(SLootItem{LOOT_ARTIFACT_NEW, 777, 0, 0, 0}, at, east, local, 1), nullptr);
    // A failed creation must leave the list as it was, so the count is still the 2 blades, the
    // quest item and the gold.
    EXPECT_EQ(objects->GetLoot().GetCount(), 4);
}

// The nearest active checkpoint wins, the earlier on a tie; without an
// active one the point stays.
TEST_F(GameObjectManagerTest, NearestActiveCheckpoint)
{
    D3DXVECTOR2 point(0.0f, 0.0f);
    EXPECT_FALSE(objects->FindNearestActiveCheckpoint(point)); // no map description

    C2MapData map;
    // Captures the map by reference, so further calls keep changing the same description. The
    // active flag is stored in reached.
    auto add = [&map](float x, float y, bool active)
    {
        C2CheckpointData checkpoint;
        checkpoint.position = D3DXVECTOR2(x, y);
        checkpoint.reached = active;
        map.checkpoint.Add(checkpoint);
    };
    // From the origin these are 1, 5, 5 and 3 away. The two nearest are inactive, and of the two
    // at distance 5 the one added first, (0, 5), is chosen.
    add(1.0f, 0.0f, false);
    add(0.0f, 5.0f, true);
    add(5.0f, 0.0f, true);
    add(0.0f, -3.0f, false);
    battle.Battle()->SetMapDescription(&map);

    point = D3DXVECTOR2(0.0f, 0.0f);
    ASSERT_TRUE(objects->FindNearestActiveCheckpoint(point));
    EXPECT_EQ(point, D3DXVECTOR2(0.0f, 5.0f));
    // From here (5, 0) is 1 away and (0, 5) about 6.4, so the later checkpoint wins on distance.
    // The point is both input and result, which is why it is set anew before each call.
    point = D3DXVECTOR2(4.0f, 0.0f);
    ASSERT_TRUE(objects->FindNearestActiveCheckpoint(point));
    EXPECT_EQ(point, D3DXVECTOR2(5.0f, 0.0f));

    C2MapData none;
    add(9.0f, 9.0f, false);
    // This description holds nothing but the inactive checkpoint at (1, 0), so the search fails
    // although the list is not empty.
    none.checkpoint.Add(map.checkpoint[0]);
    battle.Battle()->SetMapDescription(&none);
    point = D3DXVECTOR2(7.0f, 7.0f);
    EXPECT_FALSE(objects->FindNearestActiveCheckpoint(point));
    EXPECT_EQ(point, D3DXVECTOR2(7.0f, 7.0f));
}

// Named points of the running level, names and parameters ignoring case.
TEST_F(GameObjectManagerTest, DummiesByNameAndParameter)
{
    EXPECT_EQ(objects->FindDummy(u"spawn"), nullptr);
    C2MapData map;
    for (const char16_t* name : {u"Spawn", u"Exit", u"SPAWN"})
    {
        C2DummyData dummy;
        dummy.name = name;
        dummy.param = name == C2String(u"Exit") ? u"Door" : u"";
        map.dummy.Add(dummy);
    }
    battle.Battle()->SetMapDescription(&map);
    const C2DummyData* first = objects->FindDummy(u"spawn");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, C2String(u"Spawn"));
    A2Array<const C2DummyData*> found;
    // Both searches append to the same array: 2 matches by name at 0 and 1, then 1 by parameter at
    // 2.
    objects->FindDummies(u"spawn", found);
    objects->FindDummiesByParam(u"DOOR", found);
    ASSERT_EQ(found.GetCount(), 3);
    EXPECT_EQ(found[1]->name, C2String(u"SPAWN"));
    EXPECT_EQ(found[2]->name, C2String(u"Exit"));
}

// An obstacle is announced (648) only when the realm holds another user:
// id, display name, model path, hit points, position, direction, scale.
TEST_F(GameObjectManagerTest, ObstacleCreationIsAnnouncedToOtherUsers)
{
    battle.BecomeRealmMaster({1});
    objects->CreateObstacle(u"Wall", u"Models\\Wall.QZM", 40, D3DXVECTOR3(1.0f, 2.0f, 3.0f),
                            D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    // Other messages may be sent while an obstacle is made; only 648 must be absent when user 1 is
    // alone in the realm.
    for (const auto& block : battle.TakeSent())
        EXPECT_NE(block.Id(), 648);

    battle.BecomeRealmMaster({1, 2});
    CObstacleObject* obstacle =
        objects->CreateObstacle(u"Wall", u"Models\\Wall.QZM", 40, D3DXVECTOR3(1.0f, 2.0f, 3.0f),
                                D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(objects->FindObstacle(obstacle->id), obstacle);
    EXPECT_EQ(obstacle->GetDirection(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(obstacle->GetScale(), D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    std::vector<CBattleFixture::SSentBlock> sent;
    for (auto& block : battle.TakeSent())
        if (block.Id() == 648)
            sent.push_back(block);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent[0].reliable);

    // The reads follow the order of the fields in the message: each one starts where the last
    // ended, so a missing or swapped read would garble the rest.
    C2Archive archive;
    UnpackGameMessageArchive(sent[0].bytes.data(), static_cast<uint32_t>(sent[0].bytes.size()), archive);
    int32_t id = 0;
    C2String name, model;
    int32_t hitPoints = 0;
    D3DXVECTOR3 position, direction, scale;
    archive.ReadInt32(id);
    archive.SerializeString(name);
    archive.SerializeString(model);
    archive.ReadInt32(hitPoints);
    archive.ReadVector3(position);
    archive.ReadVector3(direction);
    archive.ReadVector3(scale);
    EXPECT_EQ(static_cast<uint32_t>(id), obstacle->id);
    EXPECT_EQ(name, C2String(u"Wall"));
    EXPECT_EQ(model, C2String(u"Models\\Wall.QZM"));
    EXPECT_EQ(hitPoints, 40);
    EXPECT_EQ(position, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(direction, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(scale, D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    EXPECT_FALSE(archive.HasOverrun());
}

// The loot models are every subfolder of "Models\GameObjects\Loots", asked in
// name order whatever the case, each with its effect name lower-cased; the
// altars' and trophy displays' models are asked once each.
TEST_F(GameObjectManagerTest, PreloadAsksForLootModelsInNameOrder)
{
    TempFolder temp;
    // A copy, because GetBaseDirectory returns a reference to the one shared path, which the next
    // line overwrites. It is put back at the end for the tests that follow.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = temp.GamePath(u"");
    // The names mix their case on purpose: a plain comparison by character would put "axe" last,
    // since capitals sort before small letters, while the order ignoring case is axe, Bow, Gold.
    for (const char* folder : {"models/gameobjects/loots/Gold", "models/gameobjects/loots/axe",
                               "models/gameobjects/loots/Bow"})
        temp.MakeFolder(std::string(folder));
    temp.WriteFile("models/gameobjects/loots/readme.txt", "x");
    // Two displays with the same model must lead to one request, hence 3 + 1 = 4 paths below.
    for (int32_t i = 0; i < 2; ++i)
    {
        C2DummyData point;
        point.name = u"trophy_1";
        objects->GetTrophyDisplays().Add(new CTrophyDisplayObject(point));
    }
    // Drops what was queued so far, so that the list read later holds only the requests of the
    // preload.
    CBattleFixture::DiscardRenderCommands();

    A2Array<int32_t> unitTypes;
    A2Array<C2String> effects;
    effects.Add(u"kept");
    objects->PreloadLootAssets(unitTypes, effects);

    std::vector<C2String> paths;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
    {
        // The queue can hold commands of other kinds; the cast gives null for them and they are
        // passed over.
        auto* load = dynamic_cast<CCTID_RC_LoadAuxModel*>(command.get());
        if (load == nullptr)
            continue;
        C2String path;
        int32_t type = 0;
        load->GetData(path, type);
        // The type sent with each request is the hash of the full path as spelled, so it can be
        // recomputed from the path alone.
        EXPECT_EQ(static_cast<uint32_t>(type), HashName(path.GetBuffer()));
        paths.push_back(path);
    }
    const C2String base = GetBaseDirectory();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], base + u"Models\\GameObjects\\Loots\\axe\\axe.QZM");
    // The path keeps the folder's own spelling, Bow, while the effect name built from the same
    // folder is lower-cased to loot_bow.
    EXPECT_EQ(paths[1], base + u"Models\\GameObjects\\Loots\\Bow\\Bow.QZM");
    EXPECT_EQ(paths[2], base + u"Models\\GameObjects\\Loots\\Gold\\Gold.QZM");
    EXPECT_EQ(paths[3], objects->GetTrophyDisplays()[0]->GetModelPath());
    ASSERT_EQ(effects.GetCount(), 4);
    EXPECT_EQ(effects[0], C2String(u"kept"));
    EXPECT_EQ(effects[1], C2String(u"loot\\axe\\loot_axe.qze"));
    EXPECT_EQ(effects[2], C2String(u"loot\\bow\\loot_bow.qze"));
    EXPECT_EQ(effects[3], C2String(u"loot\\gold\\loot_gold.qze"));
    GetBaseDirectory() = savedBase;
}

// A model answer without placed instances goes to the objects that show the
// model, with the battle core's animation set; after a model reset (null)
// they take the set again.
TEST_F(GameObjectManagerTest, ModelAnswersReachTheObjectsShowingTheModel)
{
    C2InteractableObjectData record;
    record.model = u"Lever";
    record.instanceid = u"Lever01";
    auto* lever = new CInteractableObject(record);
    objects->GetInteractables().Add(lever);
    const uint32_t model = lever->GetObjectModelId();
    ASSERT_NE(model, 0u);

    // No instance is added, so the answer creates no prop and is passed to objects already showing
    // the model.
    CCTID_MC_Soldier_Loaded answer(static_cast<int32_t>(model), nullptr, nullptr);
    S2AnimationDescriptor idle;
    answer.AddRecord(idle);
    objects->OnModelLoaded(&answer);
    CAnimActor::AnimationSet* set = battle.Battle()->FindModelAnimations(model);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(lever->GetModelId(), static_cast<int32_t>(model));
    // Pointer equality: the lever uses the battle's own set rather than a copy, so the set must
    // stay alive as long as the lever shows it.
    EXPECT_EQ(lever->GetAnimationSet(), set);
    EXPECT_TRUE(objects->GetTerrainObjects().IsEmpty());

    // Puts the lever in the state without model and animations. The null answer that follows names
    // no model, so the set has to be found again through the lever's own model id.
    lever->SetModel(0, nullptr);
    objects->OnModelLoaded(nullptr);
    EXPECT_EQ(lever->GetAnimationSet(), set);
}
