// Gathering the running game into the campaign state, and a client's step
// off its map.
#include "items/CLairTrapGrid.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/profile/character/support/SaveDataWorld.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/C2BattleChatWindow.h"

#include <cfloat>

namespace
{
using SaveDataGather = SaveDataWorld;

// UpdateSaveData copies the running game into the campaign state, and these tests check the result
// field by field or, through StateBytes, as one run of bytes. Some go on to ApplySaveData and
// gather again, to show that a round trip changes nothing. Because a gather stamps the save time,
// those tests put the earlier time back before they compare bytes. PrepareForMapChange is the
// other way in: it gathers, empties the live profile and then forbids saving until the next apply.
TEST_F(SaveDataGather, TheHeroStandsWhereTheSaveAsksForIt)
{
    struct Case
    {
        bool withPositions;
        D3DXVECTOR2 position;
        D3DXVECTOR2 facing;
    };
    // Without positions the record gets FLT_MAX for both coordinates and a zero direction,
    // whatever the hero's real place and facing. Unit type and level are stored either way.
    const Case cases[] = {
        {true, {310.0f, 420.0f}, {0.0f, 1.0f}},
        {false, {FLT_MAX, FLT_MAX}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        hero->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        profile->UpdateSaveData(c.withPositions);
        const C2CharacterData& record = State().hero;
        EXPECT_EQ(record.position.x, c.position.x) << c.withPositions;
        EXPECT_EQ(record.position.y, c.position.y) << c.withPositions;
        EXPECT_EQ(record.direction.x, c.facing.x) << c.withPositions;
        EXPECT_EQ(record.direction.y, c.facing.y) << c.withPositions;
        EXPECT_EQ(record.unitType, HashName(u"testhero")) << c.withPositions;
        EXPECT_EQ(record.level, 1) << c.withPositions;
    }
}

TEST_F(SaveDataGather, NothingIsGatheredWhileSavingIsForbiddenOrNobodyPlays)
{
    struct Case
    {
        const char* what;
        bool savingAllowed;
        bool localPlayer;
        bool localUser;
    };
    // Each row switches off just one of the three conditions, so each of them is shown to be
    // enough to stop the gather.
    const Case cases[] = {
        {"saving forbidden", false, true, true},
        {"no local player", true, false, true},
        {"no local user", true, true, false},
    };
    for (const Case& c : cases)
    {
        profile->SavingAllowed = c.savingAllowed;
        battle->SetLocalPlayer(c.localPlayer ? player : nullptr);
        control->SetOwnUserId(c.localUser ? 1 : 7);
        // A gather that slipped through would write this name to currentMap, where the fixture's
        // Vale is expected.
        profile->CurrentMapPath = u"Elsewhere";
        // The pointer is compared as well as the bytes, so swapping in a new state with equal
        // contents would also fail.
        const C2GameStateData* before = profile->GetGameState();
        const std::vector<uint8_t> bytes = StateBytes();
        profile->UpdateSaveData(true);
        EXPECT_EQ(profile->GetGameState(), before) << c.what;
        EXPECT_EQ(StateBytes(), bytes) << c.what;
        EXPECT_TRUE(State().currentMap == C2String(u"Vale")) << c.what;
    }
    // Nor is the map captured while saving is forbidden.
    profile->SavingAllowed = false;
    EXPECT_EQ(profile->CaptureMapState(), nullptr);
}

TEST_F(SaveDataGather, SlotsValuesAndMapAreStoredInOrder)
{
    CArtifact* ring = Item(u"Ring");
    CArtifact* gem = Item(u"Gem");
    profile->TrophySlots.Add(ring);
    profile->TrophySlots.Add(nullptr);
    profile->TrophySlots.Add(gem);
    profile->InkMonsterItems.Add(nullptr);
    profile->InkMonsterItems.Add(gem);
    // Zero and a negative number are included because values must keep both their position and
    // their sign.
    const int32_t values[6] = {4, 0, -3, 9, 1, 2};
    for (int32_t i = 0; i < 6; ++i)
        profile->CarriedValues[i] = values[i];
    profile->AddStoryData(u"Met_Witch", false, true);
    battle->Battle()->SetGameTimeMs(91234);

    profile->UpdateSaveData(true);
    const C2GameStateData& state = State();
    ASSERT_EQ(state.lair.trophySlots.GetCount(), 3);
    ASSERT_NE(state.lair.trophySlots[0], nullptr);
    EXPECT_EQ(state.lair.trophySlots[0]->propertiesId, Kind(u"Ring"));
    // An empty slot is stored in place, as a null record among the trophies and as id 0 among the
    // ink monster items. Leaving it out would shift the slots behind it.
    EXPECT_EQ(state.lair.trophySlots[1], nullptr);
    ASSERT_NE(state.lair.trophySlots[2], nullptr);
    EXPECT_EQ(state.lair.trophySlots[2]->propertiesId, Kind(u"Gem"));
    ASSERT_EQ(state.lair.inkMonsterItems.GetCount(), 2);
    EXPECT_EQ(state.lair.inkMonsterItems[0], 0u);
    EXPECT_EQ(state.lair.inkMonsterItems[1], Kind(u"Gem"));
    ASSERT_EQ(state.profileValues.GetCount(), 6);
    // An unsigned element holds -3 as 4294967293; the cast back to int32_t makes it compare equal
    // again.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int32_t>(state.profileValues[i]), values[i]) << i;
    ASSERT_EQ(state.storyData.GetCount(), 1);
    EXPECT_TRUE(state.storyData[0] == C2String(u"Met_Witch"));
    EXPECT_TRUE(state.currentMap == C2String(u"Vale"));
    EXPECT_EQ(state.playTime, 91234);
    EXPECT_NE(state.saveTime.wYear, 0);
}

TEST_F(SaveDataGather, CampaignScriptsAreRecordedWithTheirRunningFlag)
{
    scriptFactory.Add(SCRIPTTYPE_TUTORIAL_STARTING, CRecordingScript::SSpec{"T"});
    scriptFactory.Add(SCRIPTTYPE_CAMPAIGN_CHAPTER_CHANGE, CRecordingScript::SSpec{"C"});
    auto* tutorial = static_cast<CRecordingScript*>(scripts->CreateScript(SCRIPTTYPE_TUTORIAL_STARTING));
    ASSERT_NE(tutorial, nullptr);
    // A step other than the starting one would be lost if only the running flag were recorded.
    tutorial->State = 6;

    profile->UpdateSaveData(true);
    struct Row
    {
        const char16_t* name;
        bool running;
    };
    // The records come in this fixed order, not in order of creation, and a script that is not
    // running still gets one, with its flag false.
    const Row expected[] = {
        {u"campaign_teleport_players", false},
        {u"campaign_move_and_destroy_soldiers", false},
        {u"campaign_chapter_change", false},
        {u"tutorial_starting", true},
    };
    const A2Array<C2ScriptData>& records = State().scripts;
    ASSERT_EQ(records.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(records[i].scriptName == C2String(expected[i].name)) << i;
        EXPECT_EQ(records[i].hasState, expected[i].running) << i;
    }
    // -1 cannot be mistaken for the saved step 6 if the entry is missing.
    EXPECT_EQ(records[3].GetInt(u"ScriptState", -1), 6);
}

// What the save holds after gather, apply and gather again is what it held
// after the first gather: nothing is lost or doubled on the way.
TEST_F(SaveDataGather, GatherApplyGatherIsAFixedPoint)
{
    scriptFactory.Add(SCRIPTTYPE_TUTORIAL_STARTING, CRecordingScript::SSpec{"T"});
    scripts->CreateScript(SCRIPTTYPE_TUTORIAL_STARTING);
    CArtifact* ring = Item(u"Ring");
    // One artifact with a stack of 3 counts as three items, so the check at the end catches a lost
    // stack size as well as a doubled item.
    ring->stackCount = 3;
    ASSERT_TRUE(profile->HeroInventory.AddItem(ring, SInventoryIndex(), false, false, false, false));
    profile->TrophySlots.Add(Item(u"Tooth"));
    profile->TrophySlots.Add(nullptr);
    profile->InkMonsterItems.Add(Item(u"Gem"));
    profile->CarriedValues[2] = 5;
    profile->AddStoryData(u"Met_Witch", false, true);
    // The apply notes the current map as visited. With Vale already in the list it adds nothing,
    // and the bytes can stay equal.
    State().visitedMaps.Add(u"Vale");
    battle->Battle()->SetGameTimeMs(5000);

    profile->UpdateSaveData(true);
    const SYSTEMTIME saved = State().saveTime;
    const std::vector<uint8_t> first = StateBytes();
    // While a repair is pending, the apply does not schedule the save on map entry.
    profile->InventoryRepairPending = true;
    profile->ApplySaveData();
    profile->UpdateSaveData(true);
    // The second gather stamped its own time, which would be the one expected difference in the
    // bytes.
    State().saveTime = saved;
    EXPECT_EQ(StateBytes(), first);
    EXPECT_EQ(profile->HeroInventory.CountItemsOfType(Kind(u"Ring")), 3);
}

// A load applies the data while the last level's windows still stand; the
// next level's chat window, made afterwards, gets the saved lines, and a save
// then writes what was loaded.
TEST_F(SaveDataGather, TheChatsLastLinesComeBackIntoTheNextLevelsLogAndSaveAlike)
{
    C2UI* ui = battle->UseUI();
    auto* chat = new C2BattleChatWindow(ui, 48);
    battle->Battle()->AddWindow(chat);
    for (int32_t i = 0; i < 25; ++i)
        chat->AddLine(C2String::FromFormat(u"line %d", i), false);
    State().visitedMaps.Add(u"Vale"); // else the load notes the first visit
    profile->UpdateSaveData(true);
    ASSERT_EQ(State().chatLog.GetCount(), 20);
    EXPECT_TRUE(State().chatLog[0] == C2String(u"line 5"));
    EXPECT_EQ(State().chatInput.GetLength(), 0);
    const SYSTEMTIME saved = State().saveTime;
    const std::vector<uint8_t> first = StateBytes();

    profile->InventoryRepairPending = true;
    profile->ApplySaveData();
    EXPECT_EQ(chat->GetLines(100).GetCount(), 25) << "nothing goes into the window that is about to go";
    // Has to be made after the apply, which only holds the lines ready; RestoreChatLines then puts
    // them into this window.
    auto* next = new C2BattleChatWindow(ui, 48);
    battle->Battle()->AddWindow(next);
    profile->RestoreChatLines();
    profile->RestoreChatLines(); // the lines come back once
    const A2Array<C2String> restored = next->GetLines(100);
    // A second delivery would make this 40.
    ASSERT_EQ(restored.GetCount(), 20);
    EXPECT_TRUE(restored[19] == C2String(u"line 24"));

    profile->UpdateSaveData(true);
    State().saveTime = saved;
    EXPECT_EQ(StateBytes(), first);
}

TEST_F(SaveDataGather, LeavingTheMapStoresTheCharacterAndTheMapThenForbidsSaving)
{
    struct Case
    {
        bool levelLoaded;
        bool captured;
    };
    // The unloaded case has to come first, since nothing in the loop undoes MarkLevelRunning.
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        // The previous pass ended with both flags cleared, so they are set again for this one.
        profile->SavingAllowed = true;
        profile->ExploredGridReady = true;
        // Removes any earlier capture, so that finding the key below means this pass stored the
        // map. Keys are lower case.
        profile->MapDescriptions.DeleteAndErase(C2String(u"vale"));
        if (c.levelLoaded)
            battle->MarkLevelRunning();
        CArtifact* ring = Item(u"Ring");
        ASSERT_TRUE(profile->HeroInventory.AddItem(ring, SInventoryIndex(), false, false, false, false));
        profile->TrophySlots.Add(Item(u"Gem"));
        profile->InkMonsterItems.Add(nullptr);
        profile->AddArtifact(Item(u"Tooth"));

        profile->PrepareForMapChange();
        EXPECT_EQ(State().hero.position.x, FLT_MAX) << c.levelLoaded;
        // The ring is in the state although the live inventory is empty two checks later: the
        // gather has to run before the profile is cleared. The count stays 1 on the second pass,
        // as a gather replaces the stored list.
        EXPECT_EQ(State().heroInventory.GetCount(), 1) << c.levelLoaded;
        // The character is stored in both cases, but the map only when a level is running.
        EXPECT_EQ(profile->MapDescriptions.Contains(C2String(u"vale")), c.captured) << c.levelLoaded;
        EXPECT_EQ(profile->HeroInventory.CountItemsOfType(Kind(u"Ring")), 0) << c.levelLoaded;
        EXPECT_EQ(profile->TrophySlots.GetCount(), 0) << c.levelLoaded;
        EXPECT_EQ(profile->InkMonsterItems.GetCount(), 0) << c.levelLoaded;
        EXPECT_EQ(profile->Artifacts.GetCount(), 0) << c.levelLoaded;
        EXPECT_FALSE(profile->ExploredGridReady) << c.levelLoaded;
        EXPECT_FALSE(profile->SavingAllowed) << c.levelLoaded;
        // Until the next level's data is applied, nothing overwrites the campaign state.
        const std::vector<uint8_t> bytes = StateBytes();
        // The live inventory is empty by now, so a gather at this point would replace the stored
        // ring with nothing. The forbidden flag prevents that.
        profile->UpdateSaveData(true);
        EXPECT_EQ(StateBytes(), bytes) << c.levelLoaded;
    }
}
} // namespace
