// The battle core's frame: the readiness gate, the time step, the end of the
// frame without a navigation net, the pending kills and the fade from black.
#include "app/core/S2GUIRenderData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"

#include <gtest/gtest.h>

namespace
{
// Opens the core's state to the test.
class CTestBattleCore : public CGLBattleCore
{
public:
    void MakeReady()
    {
        m_LevelLoaded = 1;
        m_LevelPropertiesLoaded = 1;
        m_LevelStarted = 1;
    }
    void SetFadeTime(float ms) { m_FadeTime = ms; }
    uint8_t HideSent() const { return m_LoadingScreenHideSent; }
};

class BattleFrame : public ::testing::Test
{
protected:
    BattleFrame() { core = CMainCore::GetInstance(true); }
    ~BattleFrame() override { CMainCore::DestroyInstance(); }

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
        CGraphicsCoreThread::StopCapture();
        EXPECT_NEAR(step, c.expected, 0.001f) << c.gameTimeStep << " ms at speed " << c.speed;
    }
}

TEST_F(BattleFrame, ANotReadyLevelDrawsOneBlackQuadAndUpdatesNothing)
{
    GiveNet();
    battle.AddListedSoldierId(7);
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    ASSERT_EQ(QuadCount(record), 1);
    EXPECT_EQ(record.GetGUIRenderData()[0]->nColor, 0xFF000000u);
    EXPECT_EQ(battle.GetPendingKillIds().GetCount(), 1);
    EXPECT_EQ(battle.HideSent(), 0);
    EXPECT_EQ(battle.GetFrameData(), nullptr);
}

TEST_F(BattleFrame, WithoutANetTheFrameEndsBeforeTheUnits)
{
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
    const Case cases[] = {
        {250.0f, 1, 128u << 24},
        {500.0f, 1, 255u << 24},
        {2000.0f, 1, 255u << 24},
        {0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        battle.SetFadeTime(c.fadeMs);
        CGameToGraphicsInterchangeData record;
        battle.RunFrame(&record);
        ASSERT_EQ(QuadCount(record), c.quads) << c.fadeMs;
        if (c.quads == 1)
            EXPECT_EQ(record.GetGUIRenderData()[0]->nColor, c.colour) << c.fadeMs;
    }
}

TEST_F(BattleFrame, DebugCirclesReplaceTheirNamesakes)
{
    GiveNet();
    battle.MakeReady();
    battle.AddDebugCircle(u"a", 5.0f, 0xFFFF0000u, SIDHolder(), D3DXVECTOR2(1.0f, 2.0f));
    battle.AddDebugCircle(u"a", 9.0f, 0xFF00FF00u, SIDHolder(), D3DXVECTOR2(1.0f, 2.0f));
    battle.AddDebugCircle(u"b", 3.0f, 0xFF0000FFu, SIDHolder(), D3DXVECTOR2(0.0f, 0.0f));
    CGameToGraphicsInterchangeData record;
    battle.RunFrame(&record);
    EXPECT_EQ(record.GetPrimitiveCount(), 4) << "a text and a circle for each of the two names";
}
} // namespace
