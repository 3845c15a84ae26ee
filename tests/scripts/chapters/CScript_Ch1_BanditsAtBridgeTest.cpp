// The bandits at the bridge: noted once each as they turn aggressive, one
// line per update that speaks, two seconds apart, in the fixed line order.
#include "scripts/chapters/CScript_Ch1_BanditsAtBridge.h"

#include "quests/CSentenceManager.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"

#include <gtest/gtest.h>

namespace
{
constexpr E2Event kTurnedAggressive = static_cast<E2Event>(39);

// The speakers of the sentences running now, in id order.
std::vector<uint32_t> BanditSpeakers(SideQuestWorld& world)
{
    std::vector<uint32_t> out;
    for (const auto& [id, sentence] : world.battle.Battle()->GetSentences()->GetRunning())
        out.push_back(sentence->speaker.id);
    return out;
}
} // namespace

TEST(CScript_Ch1_BanditsAtBridge, NotedBanditsSpeakTheLinesInNotingOrderTwoSecondsApart)
{
    SideQuestWorld world;
    VillagePlaces places(world);
    CSoldier* one = places.Named(u"BanditAtBridge1", 0.0f, 0.0f);
    CSoldier* four = places.Named(u"BANDITATBRIDGE4", 10.0f, 0.0f); // the name is lower-cased before the search
    CSoldier* five = places.Named(u"banditatbridge5", 20.0f, 0.0f);
    CSoldier* other = places.Named(u"banditatbridge2", 30.0f, 0.0f);
    CScript_Ch1_BanditsAtBridge script;
    EXPECT_TRUE(script.Update()) << "nobody noted: nothing to say, the script runs on";

    for (CSoldier* soldier : {one, five, four, one, other})
        CEventHandler::RaiseEvent(kTurnedAggressive, soldier->id);
    ASSERT_EQ(script.GetSpeakers().GetCount(), 3) << "each bandit noted once, others ignored";
    EXPECT_EQ(script.GetSpeakers()[0].id, one->id);
    EXPECT_EQ(script.GetSpeakers()[1].id, five->id);
    EXPECT_EQ(script.GetSpeakers()[2].id, four->id);

    // The first line comes at once; the others each after more than 2000 ms.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(BanditSpeakers(world), (std::vector<uint32_t>{one->id}));
    EXPECT_EQ(script.GetLinesLeft(), 2);
    world.AdvanceMs(2000);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetLinesLeft(), 2) << "2000 ms is not yet past the gap";
    world.AdvanceMs(1);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(BanditSpeakers(world), (std::vector<uint32_t>{one->id, five->id}));
    world.AdvanceMs(2001);
    EXPECT_FALSE(script.Update()) << "the three lines are spoken";
    EXPECT_EQ(BanditSpeakers(world), (std::vector<uint32_t>{one->id, five->id, four->id}));
}

TEST(CScript_Ch1_BanditsAtBridge, TwoBanditsLeaveTheThirdLineUnspoken)
{
    SideQuestWorld world;
    VillagePlaces places(world);
    CSoldier* one = places.Named(u"banditatbridge1", 0.0f, 0.0f);
    CSoldier* five = places.Named(u"banditatbridge5", 20.0f, 0.0f);
    CScript_Ch1_BanditsAtBridge script;
    CEventHandler::RaiseEvent(kTurnedAggressive, one->id);
    CEventHandler::RaiseEvent(kTurnedAggressive, five->id);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(script.Update());
        world.AdvanceMs(2500);
    }
    EXPECT_EQ(script.GetLinesLeft(), 1);
    EXPECT_EQ(BanditSpeakers(world).size(), 2u);
}

TEST(CScript_Ch1_BanditsAtBridge, TheLinesKeyAndVoiceFollowTheTextTableAndTheVoiceFolders)
{
    SideQuestWorld world;
    const C2String line(u"01_BanditAtBridge1");
    EXPECT_TRUE(CScript_Ch1_BanditsAtBridge::LineTextKey(line).Equals(
        u"SimplifiedConversation.GorgonPass.Bandits.banter_bandits_at_bridge.01_BanditAtBridge1"));
    // The test's game folder has no language folders: the voice is English.
    EXPECT_TRUE(CScript_Ch1_BanditsAtBridge::LineVoiceFile(line).Equals(
        u"Sounds\\Languages\\ENG\\Conversations\\GorgonPass\\Bandits\\banter_bandits_at_bridge\\"
        u"01_BanditAtBridge1.wav"));
}
