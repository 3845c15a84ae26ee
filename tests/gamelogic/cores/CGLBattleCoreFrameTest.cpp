// The battle core's frame: the readiness gate, the time step, the end of the
// frame without a navigation net, the pending kills and the fade from black.
#include "app/core/S2GUIRenderData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/TransformMath.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "units/actors/CUnitActor.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

namespace
{
// Opens the core's state to the test.
class CTestBattleCore : public CGLBattleCore
{
public:
    // Sets the three flags behind the readiness gate directly, so a frame can run without any
    // level being loaded.
    void MakeReady()
    {
        m_LevelLoaded = 1;
        m_LevelPropertiesLoaded = 1;
        m_LevelStarted = 1;
    }
    void SetFadeTime(float ms) { m_FadeTime = ms; }
    uint8_t HideSent() const { return m_LoadingScreenHideSent; }
};

// The main core is one shared instance, so it is fetched anew for each test and destroyed
// afterwards; a net given in one test does not reach the next. The battle core is a member, so it
// is constructed before the constructor body asks for the main core, and it is still alive when
// the destructor body destroys that instance.
class BattleFrame : public ::testing::Test
{
protected:
    BattleFrame() { core = CMainCore::GetInstance(true); }
    ~BattleFrame() override { CMainCore::DestroyInstance(); }

    // Tests that leave this call out see the frame end early, so whether a net exists is part of
    // each test's setup.
    void GiveNet() { core->SetQuadNet(new C2QuadNet()); }

    static int32_t QuadCount(CGameToGraphicsInterchangeData& record) { return record.GetGUIRenderData().GetCount(); }

    CMainCore* core = nullptr;
    CTestBattleCore battle;
};

TEST(BattleFrameStep, GameSpeedCapsTheStepAndTheCaptureReplacesOnlyARealOne)
{
    struct Case
    {
        float gameTimeStep;
        float speed;
        bool capturing;
        float expected;
    };
    // The two capped cases come out at 200 ms times the speed: 0.5 gives 100 and 4 gives 800.
    // While capturing, 16 ms becomes a fixed 33.333 ms, about a thirtieth of a second, but steps
    // of 0.001 ms and 0 stay as they are, so a game that stands still is not moved on by the
    // capture.
    const Case cases[] = {
        {250.0f, 0.5f, false, 100.0f},
        {1000.0f, 4.0f, false, 800.0f},
        {16.0f, 1.0f, false, 16.0f},
        {16.0f, 1.0f, true, 33.333f},
        {0.001f, 1.0f, true, 0.001f},
        {0.0f, 1.0f, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        if (c.capturing)
            CGraphicsCoreThread::StartCapture();
        const float step = CGLBattleCore::ComputeTimeStep(c.gameTimeStep, c.speed);
        // Capturing is a static switch, so it is turned off before the result is checked and
        // cannot leak into the next case.
        CGraphicsCoreThread::StopCapture();
        EXPECT_NEAR(step, c.expected, 0.001f) << c.gameTimeStep << " ms at speed " << c.speed;
    }
}

TEST_F(BattleFrame, ANotReadyLevelDrawsOneBlackQuadAndUpdatesNothing)
{
    // With the net in place, readiness is the one condition that is not met, so the black quad
    // comes from that gate.
    GiveNet();
    battle.AddListedSoldierId(7);
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    ASSERT_EQ(QuadCount(record), 1);
    // The top byte is the alpha, so this is fully opaque black.
    EXPECT_EQ(record.GetGUIRenderData()[0]->nColor, 0xFF000000u);
    EXPECT_EQ(battle.GetPendingKillIds().GetCount(), 1);
    EXPECT_EQ(battle.HideSent(), 0);
    EXPECT_EQ(battle.GetFrameData(), nullptr);
}

TEST_F(BattleFrame, WithoutANetTheFrameEndsBeforeTheUnits)
{
    // The level is ready but no net was given. Having no quad at all tells this early end apart
    // from the gate, which would have drawn one.
    battle.MakeReady();
    battle.AddListedSoldierId(7);
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    EXPECT_EQ(record.GetRecordCount(), 0);
    EXPECT_EQ(QuadCount(record), 0);
    EXPECT_EQ(battle.GetPendingKillIds().GetCount(), 1) << "the pending kills wait for a frame that runs";
    EXPECT_EQ(battle.HideSent(), 0) << "the loading screen stays up";
    EXPECT_EQ(battle.GetFrameData(), nullptr);
}

TEST_F(BattleFrame, APendingKillOfNoSoldierIsDroppedAtTheFramesEnd)
{
    GiveNet();
    battle.MakeReady();
    // No soldier with this id exists. The entry must still leave the list, or it would be tried
    // again in later frames.
    battle.AddListedSoldierId(7);
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    EXPECT_TRUE(battle.GetPendingKillIds().IsEmpty());
    EXPECT_EQ(battle.HideSent(), 1) << "the first running frame asks to hide the loading screen";
    EXPECT_EQ(battle.GetFrameData(), nullptr);
    EXPECT_EQ(record.GetGameSpeed(), 1.0f);
}

TEST_F(BattleFrame, TheFadeDrawsABlackQuadOfItsAlpha)
{
    GiveNet();
    battle.MakeReady();
    struct Case
    {
        float fadeMs;
        int32_t quads;
        uint32_t colour;
    };
    // The alpha follows the time left over 500 ms: 250 / 500 x 255 = 127.5, rounded to 128. At 500
    // ms it reaches 255 and longer times are held there, since a larger value would overflow the
    // top byte. At 0 no quad is drawn.
    const Case cases[] = {
        {250.0f, 1, 128u << 24},
        {500.0f, 1, 255u << 24},
        {2000.0f, 1, 255u << 24},
        {0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The battle core is shared by the cases, so the time is set before each frame and does
        // not depend on what the last frame left.
        battle.SetFadeTime(c.fadeMs);
        CGameToGraphicsInterchangeData record;
        battle.RunFrame(&record);
        ASSERT_EQ(QuadCount(record), c.quads) << c.fadeMs;
        // The case without a quad has no entry 0 to look at, so its colour in the table is a
        // filler.
        if (c.quads == 1)
        {
            EXPECT_EQ(record.GetGUIRenderData()[0]->nColor, c.colour) << c.fadeMs;
        }
    }
}

TEST_F(BattleFrame, DebugCirclesReplaceTheirNamesakes)
{
    GiveNet();
    battle.MakeReady();
    // The second circle named a takes the place of the first, and c is tied to unit actor 999,
    // which does not exist. That leaves a and b with two primitives each, 4 in all.
    battle.AddDebugCircle(u"a", 5.0f, 0xFFFF0000u, SIDHolder(), D3DXVECTOR2(1.0f, 2.0f));
    battle.AddDebugCircle(u"a", 9.0f, 0xFF00FF00u, SIDHolder(), D3DXVECTOR2(1.0f, 2.0f));
    battle.AddDebugCircle(u"b", 3.0f, 0xFF0000FFu, SIDHolder(), D3DXVECTOR2(0.0f, 0.0f));
    battle.AddDebugCircle(u"c", 3.0f, 0xFF0000FFu, SIDHolder(EID_UNIT_ACTOR, 999), D3DXVECTOR2(0.0f, 0.0f));
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    EXPECT_EQ(record.GetPrimitiveCount(), 4) << "a text and a circle for each of the two names; none for a lost anchor";
}
} // namespace

namespace
{
// A registry with one shown and one hidden unit actor of a scaled type.
class ModelRecords : public ::testing::Test
{
protected:
    // The registry is given the address of the property map, so the map has to be declared before
    // it: members are built in the order of their declaration.
    ModelRecords() : properties(C2String()), entities(&properties)
    {
        auto* unit = new CUnitProperties();
        unit->scale = D3DXVECTOR3(2.0f, 2.0f, 2.0f);
        unit->GlobalMaterial = 5;
        unit->namehash = kStatue;
        // The entry is filed under the same hash that the unit's properties carry. A unit actor
        // needs just the unit part, so the other three pointers are null.
        properties.objects.Set(kStatue, new CUnitSoldierHeroProperties(unit, nullptr, nullptr, nullptr));
    }

    const uint32_t kStatue = HashName(u"statue");
    CSoldierPropertiesMap properties;
    CEntityManager entities;
    CGLBattleCore battle;
};

TEST_F(ModelRecords, AUnitActorFacesItsDirectionWhereItStands)
{
    CUnitActor* shown = entities.CreateUnitActor(kStatue);
    shown->SetPosition(D3DXVECTOR3(10.0f, 20.0f, 3.0f));
    shown->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    CUnitActor* hidden = entities.CreateUnitActor(kStatue);
    // The hidden actor is of the same type as the shown one, so being hidden is what keeps it out
    // of the entries.
    hidden->SetShown(false);

    A2Array<SSoldierInstanceTemp> entries;
    battle.CollectUnitEntries(&entities, entries);
    ASSERT_EQ(entries.GetCount(), 1);
    EXPECT_EQ(entries[0].unit, shown);
    EXPECT_EQ(entries[0].friendly, 0);

    S2ModelInstance record;
    battle.FillModelRecord(entries[0], record);
    EXPECT_EQ(record.nInstanceId, shown->id);
    EXPECT_EQ(record.nModelId, kStatue);
    EXPECT_EQ(record.nGlobalMaterial, 5);
    EXPECT_EQ(record.nSortWeight, 1);
    EXPECT_EQ(record.bAlive, 1);
    EXPECT_EQ(record.nReserved, -1);
    EXPECT_EQ(record.nCustomColor, 30);
    EXPECT_EQ(record.nAnimationTime, static_cast<int32_t>(shown->GetFrame() / 5.0f))
        << "the unit's ticks of 0.2 ms go to the render core as milliseconds";
    // The model looks along -y; the record turns that onto the unit's direction.
    D3DXVECTOR3 facing;
    const D3DXVECTOR3 modelFront(0.0f, -1.0f, 0.0f);
    // Transforming as a normal leaves out the translation, so the result holds turn and scale
    // alone. The front (0, -1, 0) turns onto +x and comes out as (2, 0, 0), with its length from
    // the type's scale of 2.
    D3DXVec3TransformNormal(&facing, &modelFront, &record.mWorld);
    EXPECT_NEAR(facing.x, 2.0f, 1e-5f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    // D3DX matrices work on row vectors, so the position is in the fourth row.
    EXPECT_EQ(D3DXVECTOR3(record.mWorld._41, record.mWorld._42, record.mWorld._43), D3DXVECTOR3(10.0f, 20.0f, 3.0f));
    // Filling the record also writes to the unit, reached through the pointer in the entry.
    EXPECT_EQ(shown->GetRenderMatrix(), record.mWorld) << "the unit keeps the matrix it is drawn with";
}
} // namespace

namespace
{
TEST(BattleCoreLifetime, AFreshCoreIsQuietAndLoadClearsTheReadiness)
{
    CTestBattleCore battle;
    for (int32_t flag = 0; flag < BATTLE_INFO_FLAG_COUNT; ++flag)
        EXPECT_FALSE(battle.IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(flag))) << flag;
    EXPECT_EQ(battle.GetGameSpeed(), 1.0f);
    EXPECT_EQ(battle.GetPauseCount(), 0);
    EXPECT_EQ(battle.GetFrameData(), nullptr);
    EXPECT_EQ(battle.GetPendingAction().Mode, 0);
    // The largest finite float marks a point that has not been set, the same default that a unit
    // command's point has.
    EXPECT_EQ(battle.GetPendingAction().TargetPoint.x, 3.4028235e38f);
    EXPECT_EQ(battle.GetPlayerColours().GetCount(), 4);

    C2MapData map;
    map.name = u"fen";
    battle.SetMapDescription(&map);
    ASSERT_NE(battle.GetMapDescription(), nullptr);
    // Null is accepted and clears the description.
    battle.SetMapDescription(nullptr);
    EXPECT_EQ(battle.GetMapDescription(), nullptr);

    // The flags are raised first, because on a fresh core nothing would show that it was Load that
    // cleared them.
    battle.MakeReady();
    battle.Load();
    EXPECT_FALSE(battle.IsLevelReady());
    EXPECT_EQ(battle.IsLoadingScreenUp(), 1);
}
} // namespace

namespace
{
// The record's turn is the one of the published angle and rotation functions.
TEST(ModelRecordTurn, MatchesTheAngleToTheModelsFacing)
{
    // Besides the axes there is a slanted direction, one of length 5, which must turn the model
    // without scaling it, and a zero vector, which has no direction and must still agree with the
    // angle function.
    const D3DXVECTOR2 directions[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-0.6f, 0.8f}, {3.0f, -4.0f}, {0.0f, 0.0f}};
    CGLBattleCore battle;
    for (const D3DXVECTOR2& d : directions)
    {
        CUnitActor unit(EID_UNIT_ACTOR);
        unit.SetDirection(D3DXVECTOR3(d.x, d.y, 0.0f));
        SSoldierInstanceTemp entry;
        entry.unit = &unit;
        S2ModelInstance record;
        battle.FillModelRecord(entry, record);
        D3DXMATRIX expected;
        // The angle is measured from the direction to the model's front (0, -1) and negated to get
        // the turn the other way. For (1, 0) the matrix turns the front by 90 degrees onto +x.
        D3DXMatrixRotationZ(&expected, -AngleBetween(d.x, d.y, 0.0f, -1.0f));
        // The turn is in the upper 3 x 3 part; the position is not compared.
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                EXPECT_NEAR(record.mWorld.m[row][column], expected.m[row][column], 1e-6f)
                    << d.x << ", " << d.y << " at " << row << column;
    }
}
} // namespace
