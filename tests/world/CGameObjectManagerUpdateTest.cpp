// The object manager's frame update: the host's trigger re-test, what is
// drawn into the frame record and what is removed after drawing.
#include "app/core/C2AuxModelInstanceBuffer.h"
#include "app/main/CMainCore.h"
#include "foundation/TransformMath.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/MainCoreReplies.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>

#include "foundation/HashName.h"

namespace
{
class GameObjectManagerUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        objects = battle.Battle()->GetGameObjectManager();
        ASSERT_NE(objects, nullptr);
    }
    void TearDown() override { CBattleFixture::DiscardRenderCommands(); }

    // One update into a fresh frame record; the records drawn stay in instances.
    void Step(float ms)
    {
        frame = std::make_unique<CGameToGraphicsInterchangeData>();
        instances.Clear();
        objects->Update(ms, frame.get(), instances);
    }

    // Ids repeat across kinds, so the model tells the records apart.
    const S2ModelInstance* RecordOf(uint32_t objectId, uint32_t modelId) const
    {
        for (const S2ModelInstance& record : instances)
            if (record.nInstanceId == objectId && record.nModelId == modelId)
                return &record;
        return nullptr;
    }

    int32_t AuxCount(uint32_t type) const
    {
        C2AuxModelInstanceBuffer* buffer = frame->GetAuxModelBuffer(static_cast<E2AuxModelType>(type));
        return buffer != nullptr ? buffer->m_nCount : 0;
    }

    CBattleFixture battle;
    CGameObjectManager* objects = nullptr;
    std::unique_ptr<CGameToGraphicsInterchangeData> frame;
    A2Array<S2ModelInstance> instances;
};

CTrigger* SquareTrigger()
{
    C2TriggerData record;
    record.name = u"Square";
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(200.0f, 0.0f), D3DXVECTOR2(200.0f, 200.0f),
                                     D3DXVECTOR2(0.0f, 200.0f)})
        record.points.Add(point);
    return new CTrigger(record);
}
} // namespace

// The host re-tests the triggers when the timer is no longer positive (a
// timer left at exactly 0 counts) and restarts it at 100 ms; without a
// realm control the triggers are never tested here.
TEST_F(GameObjectManagerUpdateTest, TriggerRetestRunsWhenTheTimerReachesZero)
{
    CPlayer* player = battle.AddPlayer();
    CHero* hero = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CTrigger* trigger = SquareTrigger();
    objects->GetTriggers().Add(trigger);

    struct Case
    {
        bool realm;
        float timer;
        float frameTime;
        bool tested;
        float timerAfter;
    };
    // Without a realm first: the fixture cannot take a realm back.
    const Case cases[] = {
        {false, 16.0f, 16.0f, false, 100.0f},
        {true, 16.0f, 15.0f, false, 1.0f},
        {true, 16.0f, 16.0f, true, 100.0f},
        {true, 16.0f, 40.0f, true, 100.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh trigger each time: the held soldier tells whether it was tested.
        objects->GetTriggers().DeleteAll();
        objects->GetTriggers().Clear();
        trigger = SquareTrigger();
        objects->GetTriggers().Add(trigger);
        if (c.realm)
        {
            battle.BecomeRealmMaster({1});
            battle.Control()->GetUsers().GetOrAdd(1).m_HeroId = static_cast<int32_t>(hero->id);
        }
        objects->SetTriggerTimer(c.timer);
        objects->Update(c.frameTime, nullptr, instances);
        EXPECT_EQ(trigger->GetSoldierId(), c.tested ? hero->id : 0u)
            << "timer " << c.timer << ", frame " << c.frameTime << ", realm " << c.realm;
        EXPECT_EQ(objects->GetTriggerTimer(), c.timerAfter);
    }
}

// A loot whose interaction went is drawn once more in this frame and then
// deleted; a frame record of another type draws nothing and removes nothing.
TEST_F(GameObjectManagerUpdateTest, LootWithoutInteractionIsDrawnThenDeleted)
{
    CLootObject* loot = objects->CreateLoot(SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(100.0f, 100.0f),
                                            D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
    ASSERT_NE(loot, nullptr);
    const uint32_t type = loot->GetModelType();
    Step(16.0f);
    EXPECT_EQ(AuxCount(type), 1);
    ASSERT_EQ(objects->GetLoot().GetCount(), 1);

    loot->DetachInteraction(false);
    CCTID_MC_Aux_Model_Loaded other(1, D3DXVECTOR3(), D3DXVECTOR3());
    objects->Update(16.0f, &other, instances);
    EXPECT_EQ(objects->GetLoot().GetCount(), 1);

    Step(16.0f);
    EXPECT_EQ(AuxCount(type), 1);
    EXPECT_TRUE(objects->GetLoot().IsEmpty());
}

// The loot's instance matrix is T x R x M: the ground tilt, the turn (yaw =
// direction z, roll = minus the angle from the direction to (0, -1)), the
// move to its position; it is highlighted while hovered with the cursor off
// the interface.
TEST_F(GameObjectManagerUpdateTest, LootMatrixIsTiltThenTurnThenMove)
{
    CLootObject* loot = objects->CreateLoot(SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(100.0f, 100.0f),
                                            D3DXVECTOR2(0.6f, 0.8f), nullptr, 0);
    ASSERT_NE(loot, nullptr);
    loot->SetSize(D3DXVECTOR3(4.0f, 6.0f, 2.0f));
    Step(16.0f);
    C2AuxModelInstanceBuffer* buffer = frame->GetAuxModelBuffer(static_cast<E2AuxModelType>(loot->GetModelType()));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->m_nCount, 1);

    D3DXMATRIX tilt;
    D3DXMatrixIdentity(&tilt);
    battle.Core()->GetQuadNet()->GetGroundTilt(tilt, loot->GetPosition(), loot->GetDirection(), loot->GetSize());
    const D3DXVECTOR3& direction = loot->GetDirection();
    const D3DXVECTOR2 facing(direction.x, direction.y);
    const D3DXVECTOR2 modelFacing(0.0f, -1.0f);
    D3DXMATRIX turn, move, tiltTurn, expected;
    D3DXMatrixRotationYawPitchRoll(&turn, direction.z, 0.0f, -AngleBetween(&facing, &modelFacing));
    D3DXMatrixTranslation(&move, loot->GetPosition().x, loot->GetPosition().y, loot->GetPosition().z);
    D3DXMatrixMultiply(&tiltTurn, &tilt, &turn);
    D3DXMatrixMultiply(&expected, &tiltTurn, &move);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(buffer->m_pMatrices[0].m[row][column], expected.m[row][column])
                << "row " << row << ", column " << column;
    EXPECT_EQ(buffer->m_pValues[0], 0);
}

// A chest's model record carries the frame record's constants for world
// objects: the word after the pointer 256, colour 30, no outline kind (-1),
// no prop value (-1), and the chest's variation in the last field.
TEST_F(GameObjectManagerUpdateTest, ChestRecordCarriesTheWorldObjectConstants)
{
    auto* chest = new CTreasureChest();
    chest->SetPosition(D3DXVECTOR3(50.0f, 60.0f, 0.0f));
    objects->GetChests().Add(chest);
    Step(16.0f);
    const S2ModelInstance* record = RecordOf(chest->id, chest->GetObjectModelId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->nModelId, chest->GetObjectModelId());
    EXPECT_EQ(std::memcmp(&record->mWorld, &chest->GetObjectWorldMatrix(), sizeof(D3DXMATRIX)), 0);
    uint32_t word = 0;
    std::memcpy(&word, &record->bPoseLocked, sizeof(word));
    EXPECT_EQ(word, 256u);
    EXPECT_EQ(record->pBones, nullptr);
    EXPECT_EQ(record->bPhysicsDriven, 0);
    EXPECT_EQ(record->nOutline, 0); // not hovered
    EXPECT_EQ(record->nFriendly, 0);
    EXPECT_EQ(record->nOverlayEffect, -1);
    EXPECT_EQ(record->fOverlayLength, 0.0f);
    EXPECT_EQ(record->nCustomColor, 30);
    EXPECT_EQ(record->bCustomColorFlag, 0);
    EXPECT_EQ(record->nReserved, -1);
    EXPECT_EQ(record->nGlobalMaterial, chest->GetVariation());
    EXPECT_GE(chest->GetVariation(), 0);
    EXPECT_LE(chest->GetVariation(), 99);
}

// A hidden interactable neither draws nor lets its prop draw; shown again,
// both are drawn, the prop with its entity value.
TEST_F(GameObjectManagerUpdateTest, HiddenInteractableAndItsPropAreNotDrawn)
{
    CCTID_MC_Soldier_Loaded answer(903, nullptr, nullptr);
    SGLModelInstanceData instance;
    instance.nInstanceId = HashName(u"Lever01");
    D3DXMatrixTranslation(&instance.mWorld, 10.0f, 20.0f, 0.0f);
    instance.vMax = D3DXVECTOR3(2.0f, 2.0f, 2.0f);
    instance.nInstanceIndex = 42;
    answer.AddInstanceData(instance);
    objects->OnModelLoaded(&answer);
    CTerrainGameObject* prop = objects->FindTerrainObject(HashName(u"Lever01"));
    ASSERT_NE(prop, nullptr);

    C2InteractableObjectData record;
    record.model = u"Lever";
    record.instanceid = u"Lever01";
    record.visible = false;
    auto* lever = new CInteractableObject(record);
    objects->GetInteractables().Add(lever);
    ASSERT_NE(lever->GetObjectModelId(), 0u);

    Step(16.0f);
    EXPECT_EQ(RecordOf(lever->id, lever->GetObjectModelId()), nullptr);
    EXPECT_EQ(RecordOf(prop->id, 903u), nullptr);
    EXPECT_FALSE(prop->IsVisible());

    lever->SetVisible(true);
    Step(16.0f);
    EXPECT_NE(RecordOf(lever->id, lever->GetObjectModelId()), nullptr);
    const S2ModelInstance* propRecord = RecordOf(prop->id, 903u);
    ASSERT_NE(propRecord, nullptr);
    EXPECT_EQ(propRecord->nModelId, 903u);
    EXPECT_EQ(propRecord->nReserved, 42);
}

// An obstacle that can no longer be attacked and stands still is drawn in
// the frame that removes it.
TEST_F(GameObjectManagerUpdateTest, FinishedObstacleIsDrawnThenRemoved)
{
    CObstacleObject* standing = objects->CreateObstacle(u"Wall", u"Models\\Wall.QZM", 30, D3DXVECTOR3(10.0f, 10.0f, 0.0f),
                                                        D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    CObstacleObject* finished = objects->CreateObstacle(u"Rubble", u"Models\\Rubble.QZM", 0,
                                                        D3DXVECTOR3(50.0f, 10.0f, 0.0f),
                                                        D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(finished, nullptr);
    const uint32_t finishedId = finished->id;
    Step(16.0f);
    EXPECT_NE(RecordOf(standing->id, standing->GetModelHash()), nullptr);
    EXPECT_NE(RecordOf(finishedId, HashName(u"Models\\Rubble.QZM")), nullptr);
    EXPECT_EQ(objects->FindObstacle(finishedId), nullptr);
    EXPECT_EQ(objects->FindObstacle(standing->id), standing);
}

namespace
{
// What a loot's drawn matrix must be for its present position, facing and size.
D3DXMATRIX FreshLootMatrix(CLootObject& loot, const C2QuadNet& net)
{
    D3DXMATRIX tilt;
    net.GetGroundTilt(tilt, loot.GetPosition(), loot.GetDirection(), loot.GetSize());
    const D3DXVECTOR3& direction = loot.GetDirection();
    const D3DXVECTOR2 facing(direction.x, direction.y);
    const D3DXVECTOR2 modelFacing(0.0f, -1.0f);
    D3DXMATRIX turn, move, tiltTurn, expected;
    D3DXMatrixRotationYawPitchRoll(&turn, direction.z, 0.0f, -AngleBetween(&facing, &modelFacing));
    D3DXMatrixTranslation(&move, loot.GetPosition().x, loot.GetPosition().y, loot.GetPosition().z);
    D3DXMatrixMultiply(&tiltTurn, &tilt, &turn);
    D3DXMatrixMultiply(&expected, &tiltTurn, &move);
    return expected;
}
} // namespace

// Matrices of objects at rest are kept between frames; moving, turning or
// resizing an object, or a new net, must make them again.
TEST_F(GameObjectManagerUpdateTest, MovedObjectsGetFreshMatrices)
{
    struct Case
    {
        const char* change;
        D3DXVECTOR3 position;
        D3DXVECTOR3 direction;
        D3DXVECTOR3 size;
        bool newNet;
    };
    const Case cases[] = {
        {"moved", {300.0f, 250.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {4.0f, 6.0f, 2.0f}, false},
        {"turned", {120.0f, 100.0f, 0.0f}, {0.0f, 1.0f, 0.5f}, {4.0f, 6.0f, 2.0f}, false},
        {"resized", {120.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {8.0f, 2.0f, 2.0f}, false},
        {"new net", {120.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {4.0f, 6.0f, 2.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        objects->GetChests().DeleteAll();
        auto* chest = new CTreasureChest();
        chest->SetPosition(D3DXVECTOR3(120.0f, 100.0f, 0.0f));
        objects->GetChests().Add(chest);
        CLootObject* loot = objects->CreateLoot(SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(120.0f, 100.0f),
                                                D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
        ASSERT_NE(loot, nullptr);
        loot->SetSize(D3DXVECTOR3(4.0f, 6.0f, 2.0f));
        // Past the flight, then one more frame at rest.
        for (int32_t i = 0; i < 40; ++i)
            Step(16.0f);
        ASSERT_TRUE(loot->IsLanded());

        if (c.newNet)
            battle.UseOpenNet(30, 30, 40.0f);
        chest->SetPosition(c.position);
        chest->SetDirection(c.direction);
        loot->SetPosition(c.position);
        loot->SetDirection(c.direction);
        loot->SetSize(c.size);
        Step(16.0f);

        // A chest made from scratch at the same spot computes its matrix anew.
        auto* fresh = new CTreasureChest();
        fresh->SetPosition(c.position);
        fresh->SetDirection(c.direction);
        objects->GetChests().Add(fresh);
        Step(16.0f);
        EXPECT_EQ(std::memcmp(&chest->GetObjectWorldMatrix(), &fresh->GetObjectWorldMatrix(), sizeof(D3DXMATRIX)),
                  0);
        const S2ModelInstance* record = RecordOf(chest->id, chest->GetObjectModelId());
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->mWorld._41, c.position.x);
        EXPECT_FLOAT_EQ(record->mWorld._42, c.position.y);

        const D3DXMATRIX expected = FreshLootMatrix(*loot, *battle.Core()->GetQuadNet());
        C2AuxModelInstanceBuffer* buffer =
            frame->GetAuxModelBuffer(static_cast<E2AuxModelType>(loot->GetModelType()));
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->m_nCount, 1);
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                EXPECT_FLOAT_EQ(buffer->m_pMatrices[0].m[row][column], expected.m[row][column])
                    << "row " << row << ", column " << column;
        objects->GetLoot().DeleteAll();
    }
}
