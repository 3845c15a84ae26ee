// The battle's developer overlays: the fight-info texts' joining, stacking,
// fading and expiry, the info flags, the named circles and the wire box.
#include "app/core/C2PrimitiveRenderData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace battle_overlays_test
{
std::vector<std::unique_ptr<C2PrimitiveRenderData>> OverlayPrimitives(CGameToGraphicsInterchangeData& frame)
{
    std::vector<std::unique_ptr<C2PrimitiveRenderData>> out;
    C2PrimitiveRenderData* primitive = nullptr;
    for (frame.PopPrimitive(&primitive); primitive != nullptr; frame.PopPrimitive(&primitive))
        out.emplace_back(primitive);
    return out;
}

class BattleOverlays : public ::testing::Test
{
protected:
    CGLBattleCore& Battle() { return *battle.Battle(); }
    CBattleFixture battle;
};

TEST_F(BattleOverlays, TextsAtOneSpotJoinOrStackByColour)
{
    const uint32_t red = 0xFFE01C10u;
    const uint32_t white = 0xFFFFFFFAu;
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.5f, 2.9f, 10.0f), C2String(u"12"), red);
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.2f, 2.1f, 10.0f), C2String(u"--Critical--"), red);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 1) << "(1.5, 2.9) and (1.2, 2.1) share one spot";
    EXPECT_EQ(Battle().GetDebugTexts()[0].Text, C2String(u"12 --Critical--"));
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.0f, 2.0f, 10.0f), C2String(u"--Miss--"), white);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 2);
    EXPECT_EQ(Battle().GetDebugTexts()[1].Position.z, 5.0f) << "another colour lands 5 lower";

    // Past 100 ms a text of the same colour starts a new one.
    Battle().DrawFightInfo(nullptr, 150.0f);
    Battle().AddFloatingTextAt(D3DXVECTOR3(1.0f, 2.0f, 10.0f), C2String(u"3"), white);
    EXPECT_EQ(Battle().GetDebugTexts().GetCount(), 3);
}

TEST_F(BattleOverlays, AnExpiredTextLeavesTheOthersFindable)
{
    const uint32_t colour = 0xFFFFFFFAu;
    Battle().AddFloatingTextAt(D3DXVECTOR3(10.0f, 10.0f, 0.0f), C2String(u"a"), colour);
    Battle().DrawFightInfo(nullptr, 950.0f);
    Battle().AddFloatingTextAt(D3DXVECTOR3(20.0f, 20.0f, 0.0f), C2String(u"b"), colour);
    Battle().AddFloatingTextAt(D3DXVECTOR3(30.0f, 30.0f, 0.0f), C2String(u"c"), colour);
    Battle().DrawFightInfo(nullptr, 60.0f); // the first reaches 1000 ms
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 2);
    Battle().AddFloatingTextAt(D3DXVECTOR3(30.0f, 30.0f, 0.0f), C2String(u"d"), colour);
    ASSERT_EQ(Battle().GetDebugTexts().GetCount(), 2) << "it joins the third text";
    EXPECT_EQ(Battle().GetDebugTexts()[1].Text, C2String(u"c d"));
    EXPECT_EQ(Battle().GetDebugTexts()[0].Text, C2String(u"b"));
}

TEST_F(BattleOverlays, FarOrBrokenPositions)
{
    const uint32_t colour = 0xFF00FF00u;
    // Beyond |x| = 214,748 the key no longer fits 32 bits: two far spots stay apart.
    Battle().AddFloatingTextAt(D3DXVECTOR3(300000.0f, 0.0f, 0.0f), C2String(u"far"), colour);
    Battle().AddFloatingTextAt(D3DXVECTOR3(-300000.0f, 0.0f, 0.0f), C2String(u"other"), colour);
    EXPECT_EQ(Battle().GetDebugTexts().GetCount(), 2);
    Battle().AddFloatingTextAt(D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), C2String(u"x"),
                               colour);
    Battle().AddFloatingTextAt(D3DXVECTOR3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), C2String(u"x"),
                               colour);
    EXPECT_EQ(Battle().GetDebugTexts().GetCount(), 2) << "a position that is no number adds nothing";
}

TEST_F(BattleOverlays, ATextFadesAndRises)
{
    Battle().AddFloatingTextAt(D3DXVECTOR3(0.0f, 0.0f, 100.0f), C2String(u"7"), 0xFF112233u);
    CGameToGraphicsInterchangeData frame;
    Battle().DrawFightInfo(&frame, 500.0f);
    const auto primitives = OverlayPrimitives(frame);
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0]->m_nColor, (191u << 24) | 0x112233u) << "(1 - 0.25) x 255";
    const auto* text = static_cast<const S2PrimitiveText*>(primitives[0]->m_pData);
    EXPECT_FLOAT_EQ(text->vPosition.z, 100.0f + 15.0f + 20.0f);
}

TEST_F(BattleOverlays, FlagZeroSwitchesOneAndFourOnToo)
{
    Battle().SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(0), true);
    for (int32_t flag = 0; flag < 13; ++flag)
        EXPECT_EQ(Battle().IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(flag)),
                  flag == 0 || flag == 1 || flag == 4)
            << flag;
    Battle().SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(0), false);
    EXPECT_TRUE(Battle().IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(1))) << "switching off is one flag";
}

TEST_F(BattleOverlays, NamedCirclesChangeAndGoByName)
{
    Battle().AddDebugCircle(C2String(u"aggro"), 10.0f, 0xFFFFFFFFu, SIDHolder(), D3DXVECTOR2(0.0f, 0.0f));
    Battle().AddDebugCircle(C2String(u"reach"), 20.0f, 0xFFFFFFFFu, SIDHolder(), D3DXVECTOR2(0.0f, 0.0f));
    Battle().SetDebugCircleRadius(C2String(u"reach"), 35.0f);
    Battle().SetDebugCircleRadius(C2String(u"none"), 99.0f);
    Battle().RemoveDebugCircle(C2String(u"aggro"));
    Battle().RemoveDebugCircle(C2String(u"none"));
    ASSERT_EQ(Battle().GetDebugCircles().GetCount(), 1);
    EXPECT_EQ(Battle().GetDebugCircles()[0].Text, C2String(u"reach"));
    EXPECT_EQ(Battle().GetDebugCircles()[0].Radius, 35.0f);
}

TEST_F(BattleOverlays, ABoxHasTwelveWhiteEdgesAroundItsCentre)
{
    CGameToGraphicsInterchangeData frame;
    const float unset = 3.4028235e38f;
    Battle().DrawBox(D3DXVECTOR3(100.0f, 50.0f, 0.0f), D3DXVECTOR3(unset, 0.0f, 0.0f), D3DXVECTOR3(2.0f, 3.0f, 4.0f),
                     D3DXVECTOR3(0.0f, -1.0f, 0.0f), &frame);
    const auto primitives = OverlayPrimitives(frame);
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0]->m_nType, 5);
    EXPECT_EQ(primitives[0]->m_nCount, 12);
    EXPECT_EQ(primitives[0]->m_nColor, 0xFFFFFFFFu);
    const auto* points = static_cast<const D3DXVECTOR3*>(primitives[0]->m_pData);
    for (int32_t i = 0; i < 24; ++i)
    {
        EXPECT_NEAR(std::fabs(points[i].x - 100.0f), 2.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(points[i].y - 50.0f), 3.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(points[i].z), 4.0f, 1e-4f) << i;
    }
}
} // namespace battle_overlays_test
