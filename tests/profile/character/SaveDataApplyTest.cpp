// Applying the campaign state to a freshly loaded level.
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CTrapPropertiesMap.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/profile/character/support/SaveDataWorld.h"

namespace
{
using SaveDataApply = SaveDataWorld;

// The tests put values into the campaign state through State(), run ApplySaveData and then look at
// the profile, the battle and the script manager. The state is output as well as input: an apply
// also prunes and extends the known traps, caps the ink charge and notes the visited map.
// Leftovers planted in the live objects beforehand show that an apply replaces what the last level
// left behind instead of adding to it. The last test reaches the same code through LoadLevel.
C2ScriptData ApplyTestScriptRecord(const char16_t* name, bool running)
{
    C2ScriptData record;
    record.scriptName = name;
    // On apply, a record without state marks its script type as finished, while one with state has
    // its script created again.
    record.hasState = running;
    return record;
}

// The once-only banters already played survive a gather and an apply, sorted
// whatever order the state held them in.
TEST_F(SaveDataApply, GatherThenApplyKeepsThePlayedOnceBanters)
{
    CSimplifiedConversationManager* banters = battle->Battle()->GetBanterManager();
    ASSERT_NE(banters, nullptr);
    A2Array<uint32_t> played;
    for (uint32_t id : {30u, 10u, 20u})
        played.Add(id);
    banters->LoadPlayedOnceList(played);
    profile->UpdateSaveData(true);
    EXPECT_EQ(State().playedBanters.GetCount(), 3);
    // Emptying the live list first means the ids checked below can only have come from the state.
    banters->LoadPlayedOnceList(A2Array<uint32_t>());
    State().playedBanters.Add(10); // a repeat in the state is read once
    profile->ApplySaveData();
    EXPECT_EQ(std::vector<uint32_t>(banters->GetPlayedOnce().begin(), banters->GetPlayedOnce().end()),
              (std::vector<uint32_t>{10, 20, 30}));
}

// Values are matched by position and the six slots are all written: three saved values 1, 2, 3
// give 1, 2, 3, 0, 0, 0, and a seventh saved value is ignored.
TEST_F(SaveDataApply, CarriedValuesTakeTheFirstSixAndMissingOnesAreZero)
{
    struct Case
    {
        std::vector<uint32_t> saved;
        int32_t expected[6];
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3}, {1, 2, 3, 0, 0, 0}},
        {{}, {0, 0, 0, 0, 0, 0}},
        {{7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2}},
    };
    for (const Case& c : cases)
    {
        // 99 is in none of the cases, so a slot that the apply skipped would show up instead of
        // passing as a zero.
        for (int32_t& value : profile->CarriedValues)
            value = 99;
        State().profileValues.Clear();
        for (uint32_t value : c.saved)
            State().profileValues.Add(value);
        profile->ApplySaveData();
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(profile->CarriedValues[i], c.expected[i]) << c.saved.size() << " saved, value " << i;
    }
}

// A slot whose kind has no definition is removed, but an empty slot keeps its place. Ring, empty,
// Vanished_thing, Gem becomes Ring, empty, Gem, so the gem moves from index 3 to index 2.
TEST_F(SaveDataApply, SlotsOfKindsThatAreGoneAreDroppedAndLaterSlotsMoveUp)
{
    const uint32_t gone = HashName(u"Vanished_thing");
    // The cast gives the null the same type as the other entries; a bare nullptr would leave the
    // braced list without a single element type.
    for (C2ArtifactData* record : {ItemRecord(Kind(u"Ring")), static_cast<C2ArtifactData*>(nullptr), ItemRecord(gone),
                                   ItemRecord(Kind(u"Gem"))})
        State().lair.trophySlots.Add(record);
    // This list holds plain kind ids rather than records, so 0 marks the empty slot here.
    for (uint32_t id : {Kind(u"Tooth"), 0u, gone, Kind(u"Ring")})
        State().lair.inkMonsterItems.Add(id);
    profile->TrophySlots.Add(Item(u"Tooth")); // a stale slot of the level before

    profile->ApplySaveData();
    // Null: an empty slot.
    const std::vector<const char16_t*> trophies = {u"Ring", nullptr, u"Gem"};
    const std::vector<const char16_t*> inkItems = {u"Tooth", nullptr, u"Ring"};
    const std::pair<const A2Array<CArtifact*>*, const std::vector<const char16_t*>*> lists[] = {
        {&profile->TrophySlots, &trophies}, {&profile->InkMonsterItems, &inkItems}};
    for (const auto& [slots, expected] : lists)
    {
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(slots->GetCount(), static_cast<int32_t>(expected->size()));
        for (int32_t i = 0; i < slots->GetCount(); ++i)
        {
            const CArtifact* item = (*slots)[i];
            const uint32_t kind = (*expected)[i] != nullptr ? Kind((*expected)[i]) : 0;
            EXPECT_EQ(item != nullptr ? item->definitionId : 0, kind) << i;
        }
    }
}

// Covers the four fates of a record: a running script is stopped, a type that never ran is marked
// finished, a script with state is created and restored, and an unknown name is skipped.
TEST_F(SaveDataApply, ScriptRecordsStopRunningScriptsAndMarkFinishedTypes)
{
    scriptFactory.Add(SCRIPTTYPE_TUTORIAL_STARTING, CRecordingScript::SSpec{"T"});
    scriptFactory.Add(SCRIPTTYPE_CAMPAIGN_CHAPTER_CHANGE, CRecordingScript::SSpec{"C"});
    scriptFactory.Add(SCRIPTTYPE_CAMPAIGN_TELEPORT_PLAYERS, CRecordingScript::SSpec{"P"});
    // The tutorial has to be running beforehand, or finding no such script after the apply would
    // prove nothing.
    ASSERT_NE(scripts->CreateScript(SCRIPTTYPE_TUTORIAL_STARTING), nullptr);
    State().scripts.Add(ApplyTestScriptRecord(u"tutorial_starting", false));
    State().scripts.Add(ApplyTestScriptRecord(u"campaign_chapter_change", false));
    C2ScriptData teleport = ApplyTestScriptRecord(u"campaign_teleport_players", true);
    // The saved step travels as a named integer and comes back as State of the new script.
    teleport.ints.Set(C2String(u"ScriptState"), 4);
    State().scripts.Add(teleport);
    State().scripts.Add(ApplyTestScriptRecord(u"no_such_script", true));

    profile->ApplySaveData();
    EXPECT_EQ(scripts->FindScript(SCRIPTTYPE_TUTORIAL_STARTING), nullptr);
    EXPECT_TRUE(scripts->IsTypeFinished(SCRIPTTYPE_TUTORIAL_STARTING));
    EXPECT_TRUE(scripts->IsTypeFinished(SCRIPTTYPE_CAMPAIGN_CHAPTER_CHANGE));
    auto* created = static_cast<CRecordingScript*>(scripts->FindScript(SCRIPTTYPE_CAMPAIGN_TELEPORT_PLAYERS));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->State, 4);
    // Only the teleport script is left: the tutorial was stopped and no_such_script created
    // nothing.
    EXPECT_EQ(scripts->GetRunningCount(), 1);
}

TEST_F(SaveDataApply, LearnedTrapsFollowTheDefinitions)
{
    // t1 is disabled and t2 has no definition, so both are forgotten. t3 costs 200 but was already
    // known and stays. t4 is free and enabled, so it is learned without being saved. t5 is free
    // but disabled and stays out.
    m_Folder.WriteFile("traps.cfg", "A\n{\nName=t1\nEnabled=0\n}\n"
                                    "B\n{\nName=t3\nResearchCost=200\n}\n"
                                    "C\n{\nName=t4\nResearchCost=0\n}\n"
                                    "D\n{\nName=t5\nResearchCost=0\nEnabled=0\n}\n");
    auto* traps = new CTrapPropertiesMap(m_Folder.GamePath(u"traps.cfg"));
    traps->Load();
    core->SetTrapPropertiesMap(traps);
    for (const char16_t* name : {u"t1", u"t2", u"t3"})
        State().knownTraps.Add(HashName(name));

    const std::vector<uint32_t> expected = {HashName(u"t3"), HashName(u"t4")};
    // The second pass starts from the list the first one wrote, and t4 must not be added again.
    for (int32_t load = 0; load < 2; ++load)
    {
        profile->ApplySaveData();
        const A2Array<uint32_t>& known = State().knownTraps;
        EXPECT_EQ(std::vector<uint32_t>(known.begin(), known.end()), expected) << "load " << load;
    }
}

TEST_F(SaveDataApply, AMapIsVisitedOnceWhateverItsCase)
{
    struct Case
    {
        const char16_t* map;
        int32_t visited;
    };
    // The rows build on each other, as the visited list is not cleared between them: VALE finds
    // Vale already there, and Moor makes two.
    const Case cases[] = {{u"Vale", 1}, {u"VALE", 1}, {u"Moor", 2}};
    for (const Case& c : cases)
    {
        profile->CurrentMapPath = c.map;
        profile->ApplySaveData();
        EXPECT_EQ(State().visitedMaps.GetCount(), c.visited) << ViewOf(C2String(c.map)).size();
    }
    // The spelling of the first visit is kept; VALE did not overwrite it.
    EXPECT_TRUE(State().visitedMaps[0] == C2String(u"Vale"));
}

TEST_F(SaveDataApply, TheMapEntrySaveWaitsForAStartedGame)
{
    struct Case
    {
        bool repairPending;
        float delay;
    };
    // The order matters: the second case leaves the 500 ms delay armed, and the steps after the
    // loop count it down.
    for (const Case c : {Case{true, 0.0f}, Case{false, 500.0f}})
    {
        profile->PendingAutosaveDelay = 0.0f;
        profile->InventoryRepairPending = c.repairPending;
        profile->ApplySaveData();
        EXPECT_EQ(profile->PendingAutosaveDelay, c.delay) << c.repairPending;
    }
    // The requested save runs when its 500 ms have passed, not before.
    const uint32_t before = profile->LastSaveTime;
    profile->UpdatePendingAutosave(499.0f);
    EXPECT_EQ(profile->LastSaveTime, before);
    // 499 + 1 reaches the full 500, which triggers the save and sets the delay back to 0.
    profile->UpdatePendingAutosave(1.0f);
    EXPECT_NE(profile->LastSaveTime, before);
    EXPECT_EQ(profile->PendingAutosaveDelay, 0.0f);
}

TEST_F(SaveDataApply, TheLevelStateIsRebuiltAndSavingAllowed)
{
    profile->SavingAllowed = false;
    State().storyData.Add(u"Met_Witch");
    State().storyData.Add(u"Bridge_Down");
    State().playTime = 777;
    // Above the limit on purpose: the apply cuts 250 down to 100 and writes that back into the
    // state.
    State().lair.inkMonster.inkCharge = 250;
    CArtifact* stale = Item(u"Ring");
    // The ring and the quest marker exist only in the live profile. The state has neither, so both
    // must be gone afterwards.
    ASSERT_TRUE(profile->StorageInventory.AddItem(stale, SInventoryIndex(), false, false, false, false));
    profile->QuestMarkers.Add(C2QuestMarkerData());
    battle->Battle()->SetGameTimeMs(5);

    profile->ApplySaveData();
    EXPECT_TRUE(profile->HasStoryData(u"Met_Witch"));
    EXPECT_TRUE(profile->HasStoryDataByHash(HashName(u"Bridge_Down")));
    // Unlike map names, story names are case-sensitive.
    EXPECT_FALSE(profile->HasStoryData(u"bridge_down"));
    EXPECT_EQ(battle->Battle()->GetGameTimeMs(), 777);
    EXPECT_EQ(State().lair.inkMonster.inkCharge, 100);
    EXPECT_EQ(profile->StorageInventory.CountItemsOfType(Kind(u"Ring")), 0);
    EXPECT_EQ(profile->QuestMarkers.GetCount(), 0);
    EXPECT_TRUE(profile->SaveDataJustApplied);
    EXPECT_TRUE(profile->SavingAllowed);
}

TEST_F(SaveDataApply, NothingHappensWithoutACampaignState)
{
    profile->SetGameState(nullptr);
    // Starts out false because a completed apply sets it to true; staying false shows that the
    // call left early.
    profile->SavingAllowed = false;
    profile->ApplySaveData();
    EXPECT_FALSE(profile->SavingAllowed);
    EXPECT_FALSE(profile->SaveDataJustApplied);
}
} // namespace

namespace
{
TEST_F(SaveDataApply, TheLevelLoadEndsByApplyingTheCampaignState)
{
    // Both this flag and the play time can only change to the expected values if LoadLevel gets as
    // far as the apply.
    profile->SavingAllowed = false;
    State().playTime = 4321;
    battle->Battle()->LoadLevel();
    EXPECT_TRUE(profile->SavingAllowed);
    EXPECT_EQ(battle->Battle()->GetGameTimeMs(), 4321);
    ASSERT_EQ(State().visitedMaps.GetCount(), 1);
    EXPECT_TRUE(State().visitedMaps[0] == C2String(u"Vale"));
}
} // namespace
