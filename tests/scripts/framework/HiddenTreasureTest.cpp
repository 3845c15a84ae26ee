// The outlaws' hidden treasure: the overheard talk, the information and the
// hiding place's loot.
#include "scripts/chapters/CScriptHiddenTreasureInteract.h"
#include "scripts/framework/CScriptTriggerHiddenTreasureEavesdrop.h"
#include "scripts/framework/CScriptTriggerHiddenTreasureInformation.h"

#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"

#include <gtest/gtest.h>

namespace
{
// Each world in these tests is built with this whole list, so BanterAsked can be checked for the
// lines a case expects to stay silent as well as for those it expects to play.
std::vector<const char*> TreasureBanters()
{
    return {"Hidden_Treasure_Outlaw_eavesdrop", "Hidden_Treasure_Outlaw_information", "Hidden_Treasure_Finders_Keepers",
            "Hidden_treasure_location_known", "Hidden_treasure_location_unknown"};
}

// A stream-0 position whose next RandInt over 100 is the draw.
int32_t TreasurePositionFor(int32_t draw)
{
    // The zero-returning function matches the one given to the battle's generator below. The two
    // must stay alike, or a position found here would give another draw there.
    C2RandomGenerator probe([]() -> int64_t { return 0; });
    // The position is set afresh on each pass, so every probe is the first draw made from that
    // position and earlier draws have no part in it.
    for (int32_t position = 0; position < 100000; ++position)
    {
        probe.SetPosition(0, position);
        if (probe.RandInt(0, 100) == draw)
            return position;
    }
    // A failed search marks the test as failed but does not stop it; the caller goes on with
    // position 0.
    ADD_FAILURE() << "no position draws " << draw;
    return 0;
}

void TreasureStory(SideQuestWorld& world, const char16_t* name) { world.profile->AddStoryData(C2String(name), false, true); }
} // namespace

TEST(CScriptTriggerHiddenTreasureEavesdrop, BeforeTheSecretTalkAlwaysOverheardAfterItOnlyOnDrawsUnder30)
{
    struct Case
    {
        bool secretDone;
        int32_t draw;
        bool overheard; // the banter plays and the trigger is disabled
    };
    // 29 and 30 stand on either side of the limit once the secret talk is done. The draw of 99
    // shows that before the talk even a high draw is overheard.
    const Case cases[] = {{false, 29, true}, {false, 99, true}, {true, 29, true}, {true, 30, false}};
    for (const Case& c : cases)
    {
        SideQuestWorld world(TreasureBanters());
        ChapterTwoPlaces places(world);
        if (c.secretDone)
            TreasureStory(world, u"Secret_Conversation_done");
        auto* random = new C2RandomGenerator([]() -> int64_t { return 0; });
        // Set before Update runs, so that the script's first RandInt over 100 on stream 0 gives
        // the case's draw, for example 29.
        random->SetPosition(0, TreasurePositionFor(c.draw));
        world.battle.Core()->SetRandomGenerator(random);
        const auto trigger = places.Trigger(u"Outlaws", world.own);
        CScriptTriggerHiddenTreasureEavesdrop script;
        script.Trigger = trigger.get();
        EXPECT_FALSE(script.Update());
        EXPECT_EQ(world.BanterAsked(u"Hidden_Treasure_Outlaw_eavesdrop"), c.overheard) << c.secretDone << c.draw;
        EXPECT_EQ(trigger->IsActive(), !c.overheard) << c.secretDone << c.draw;
    }
}

TEST(CScriptTriggerHiddenTreasureEavesdrop, NothingOnceThePlaceIsKnownOrWithoutASoldier)
{
    SideQuestWorld world(TreasureBanters());
    ChapterTwoPlaces places(world);
    // No Trigger is set on this script, and Update must still return without touching one.
    CScriptTriggerHiddenTreasureEavesdrop alone;
    EXPECT_FALSE(alone.Update()) << "no trigger";
    // With the location already known the talk is neither played nor used up: the trigger stays
    // active, unlike after an overheard talk.
    TreasureStory(world, u"Treasure_Location_done");
    const auto trigger = places.Trigger(u"Outlaws", world.own);
    CScriptTriggerHiddenTreasureEavesdrop script;
    script.Trigger = trigger.get();
    EXPECT_FALSE(script.Update());
    EXPECT_FALSE(world.BanterAsked(u"Hidden_Treasure_Outlaw_eavesdrop"));
    EXPECT_TRUE(trigger->IsActive());
}

TEST(CScriptTriggerHiddenTreasureInformation, TellsOnceAndTheFindersRemarkFollowsATreasureFoundFirst)
{
    struct Case
    {
        bool locationKnown;
        bool treasureFound;
        bool told;
        bool findersKeepers;
    };
    // The information is told while the location is unknown. The finder's remark needs both the
    // telling and a treasure already found, so the last case, with the place known, plays neither
    // line.
    const Case cases[] = {{false, false, true, false}, {false, true, true, true}, {true, true, false, false}};
    for (const Case& c : cases)
    {
        SideQuestWorld world(TreasureBanters());
        ChapterTwoPlaces places(world);
        if (c.locationKnown)
            TreasureStory(world, u"Treasure_Location_done");
        if (c.treasureFound)
            TreasureStory(world, u"Hidden_treasure_done");
        const auto trigger = places.Trigger(u"Outlaws_camp", world.own);
        CScriptTriggerHiddenTreasureInformation script;
        script.Trigger = trigger.get();
        EXPECT_FALSE(script.Update());
        EXPECT_FALSE(trigger->IsActive()) << "disabled in every case";
        EXPECT_EQ(world.BanterAsked(u"Hidden_Treasure_Outlaw_information"), c.told);
        // Holds in every case: the flag was either there from the start or set by the script while
        // telling.
        EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Treasure_Location_done")));
        EXPECT_EQ(world.BanterAsked(u"Hidden_Treasure_Finders_Keepers"), c.findersKeepers)
            << c.locationKnown << c.treasureFound;
    }
}

TEST(CScriptHiddenTreasureInteract, FiveRollsOfGoldDropAtTheHidingPlaceAndTheHeroRemarks)
{
    for (const bool known : {false, true})
    {
        SideQuestWorld world(TreasureBanters());
        ChapterTwoPlaces places(world);
        if (known)
            TreasureStory(world, u"Treasure_Location_done");
        CInteractableObject* place = places.Interactable(u"Hidden_treasure", 640.0f, 320.0f);
        CScriptHiddenTreasureInteract script;
        EXPECT_FALSE(script.Update()) << "without a hiding place nothing";
        EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
        script.SourceActor = place;
        script.Activator = world.second;
        // Clears what the network has recorded so far, so that the five drops counted below come
        // from the second Update alone.
        world.network.calls.clear();
        EXPECT_FALSE(script.Update());
        EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Hidden_treasure_done")));
        const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
        ASSERT_EQ(drops.size(), 5u);
        for (const auto& call : drops)
        {
            SGCM_AddLootToMap drop;
            // An assertion, because the fields compared below mean nothing if the block could not
            // be read.
            ASSERT_TRUE(SGCM_AddLootToMap::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), drop));
            EXPECT_EQ(drop.m_Loot.m_Kind, 1);
            EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"NagyGold"));
            // The drop lies exactly where the interactable stands, at 640, 320, with no scatter
            // between the five rolls.
            EXPECT_EQ(drop.m_Position[0], 640.0f);
            EXPECT_EQ(drop.m_Position[1], 320.0f);
            EXPECT_EQ(drop.m_Direction[1], 1.0f);
        }
        // Exactly one of the two remarks plays, chosen by whether the location was known before
        // the find.
        EXPECT_EQ(world.BanterAsked(u"Hidden_treasure_location_known"), known);
        EXPECT_EQ(world.BanterAsked(u"Hidden_treasure_location_unknown"), !known);
    }
}
