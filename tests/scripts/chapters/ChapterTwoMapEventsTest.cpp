// Chapter-2 map events run by the realm master: the dangerous generator's
// rusalkas, the furnace button's lock, the pilot plant, the mouse trap, the
// riddle wisp, the beggars' alms, the domovoi's banters and the hidden rats.
#include "scripts/chapters/CScript_Ch2_Beggars.h"
#include "scripts/chapters/CScript_Ch2_Dangerous_Generator.h"
#include "scripts/chapters/CScript_Ch2_Domovoy_Baggins.h"
#include "scripts/chapters/CScript_Ch2_Furnace.h"
#include "scripts/chapters/CScript_Ch2_Hidden_Rats.h"
#include "scripts/chapters/CScript_Ch2_Mouse_Trap.h"
#include "scripts/chapters/CScript_Ch2_PilotPlant.h"
#include "scripts/chapters/CScript_Ch2_Riddle_Wisp.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/ObjectMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "platform/Random.h"
#include "skills/C2Modifier.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Modifier.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CAreaEffectObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Passed as the first argument of OnEvent for a use; the user's unit id and the used object go
// with it as second and third.
constexpr E2Event kEventUsed = static_cast<E2Event>(43);

// The cast to CActor* must come before the conversion to void*: a void* may only be turned back
// into the pointer type it was made from, and a base class can lie at another address than the
// whole object.
void* EventOwner(CInteractableObject* object) { return static_cast<CActor*>(object); }

// Counts the soldiers of every player through the global entity manager. Tests take one reading
// before and one after a step and compare the difference, so soldiers already in the world drop
// out.
int32_t EventSoldierCount(SideQuestWorld& /*world*/) { return CMainCore::FindEntityManager()->GetSoldiers().GetCount(); }

// Puts the name into the profile. The caller then hands the script the matching story event
// itself, with the hashed name as its second argument.
void EventAddStory(SideQuestWorld& world, const char16_t* name) { world.profile->AddStoryData(C2String(name), false, true); }
} // namespace

// Steps game time by hand and reads the script's countdown. With or without the waypoint the
// countdown must run the same course; only the number of soldiers that appear may differ.
TEST(CScript_Ch2_Dangerous_Generator, RusalkasComeEvery500MsOfGameTime26TimesWithOrWithoutTheirWaypoint)
{
    for (const bool waypoint : {true, false})
    {
        SideQuestWorld world;
        ChapterTwoPlaces places(world);
        world.types.Add(u"ruszalka_noaapear");
        CInteractableObject* lever = places.Interactable(u"Dangerous_generator", 300.0f, 300.0f);
        places.Interactable(u"ruszalka_generator", 320.0f, 300.0f, false);
        if (waypoint)
            places.Waypoint(u"Waypoint_Dreadworks", 600.0f, 600.0f);
        CScript_Ch2_Dangerous_Generator script;
        EXPECT_TRUE(script.Update());
        // Another object's use changes nothing.
        CInteractableObject* other = places.Interactable(u"Something_else", 0.0f, 0.0f);
        // The same event with another object as owner has to leave the state at 0, so the script
        // must tell objects apart and not start on just any use.
        script.OnEvent(kEventUsed, world.own->id, EventOwner(other));
        EXPECT_EQ(script.GetState(), 0);

        // Read before the lever is used, so that anything spawned by the use itself would count as
        // well.
        const int32_t before = EventSoldierCount(world);
        script.OnEvent(kEventUsed, world.own->id, EventOwner(lever));
        EXPECT_EQ(script.GetState(), 1);
        // The lever loses its interaction with the first use, which keeps a second use from
        // starting the spawns again.
        EXPECT_EQ(lever->GetInteraction(), nullptr);
        EXPECT_EQ(script.GetAttackerId(), world.own->id);
        script.Update();
        // Lands exactly on the 500 ms mark. The countdown must still stand at 25 after the next
        // Update, so the spawn time has to be passed and not just reached.
        world.battle.RunUnitFrame(500.0f);
        script.Update();
        EXPECT_EQ(script.GetSpawnsLeft(), 25) << "t + 500 is not past the first spawn time";
        int32_t ticks = 0;
        // Each step is 501 ms, one past the interval. The limit of 27 leaves one step to spare, so
        // a script that fails to stop ends the loop instead of hanging the test.
        for (int32_t i = 0; i < 27 && script.GetState() == 1; ++i)
        {
            world.battle.RunUnitFrame(501.0f);
            // Read before Update, so the difference is what this one Update took off. The
            // countdown starts at 25 and the differences must add up to 26, so it passes 0 and
            // ends at -1, where the state turns to 2.
            const int32_t left = script.GetSpawnsLeft();
            script.Update();
            ticks += left - script.GetSpawnsLeft();
        }
        EXPECT_EQ(ticks, 26);
        EXPECT_EQ(script.GetState(), 2);
        // Without the waypoint all 26 ticks are still used up but no soldier is added: a missing
        // place must neither stall the countdown nor keep the script in state 1.
        EXPECT_EQ(EventSoldierCount(world) - before, waypoint ? 26 : 0);
        C2ScriptData saved;
        EXPECT_TRUE(script.SaveState(saved));
        // The default of -1 is no state seen here, so a key missing from the saved data would show
        // up as a failure.
        EXPECT_EQ(saved.GetInt(u"State", -1), 2);
    }
}

// Follows one lock from the use of the button to its release, and checks that the time in the
// saved data is the point of game time when the lock ends, not the time left.
TEST(CScript_Ch2_Furnace, AUseLocksTheButtonFor20SecondsOfGameTimeSavedAsAnAbsoluteTime)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CInteractableObject* button = places.Interactable(u"Second_redbutton", 300.0f, 300.0f, false);
    // One default record gives the menu one entry, the one read below as index 0. The factory
    // passed with it supplies the interaction behind that entry.
    A2Array<C2InteractionData> records;
    records.Add(C2InteractionData());
    auto* menu = new CInteraction_Interaction(records, [](const C2InteractionData&) -> CInteraction* {
        return new CChapterTwoUse();
    });
    // The test keeps its own pointer to the menu because the lock shows in the enabled flag of the
    // menu's entry, not in the button losing its interaction as the generator's lever does.
    button->SetInteraction(menu);
    CScript_Ch2_Furnace script;
    script.OnEvent(kEventUsed, world.own->id, EventOwner(button));
    // No frame runs between the use and this reading, so it is the same game time the script saw
    // when it set the lock.
    const uint32_t lockedAt = static_cast<uint32_t>(world.battle.Battle()->GetGameTimeMs());
    EXPECT_FALSE(menu->GetEntries()[0].enabled);
    EXPECT_EQ(script.GetEnableTime(), lockedAt + 20000);
    C2ScriptData saved;
    script.SaveState(saved);
    // Script data holds signed integers, so the value is cast back to unsigned before it is
    // compared with the time.
    EXPECT_EQ(static_cast<uint32_t>(saved.GetInt(u"DisableTimer", 0)), lockedAt + 20000);

    // 19999 ms and then 2 more put the two updates at 19999 and 20001, one on each side of the
    // 20000 ms limit. The entry changes only when Update runs, not when the frame does.
    world.battle.RunUnitFrame(19999.0f);
    script.Update();
    EXPECT_FALSE(menu->GetEntries()[0].enabled) << "19999 ms";
    world.battle.RunUnitFrame(2.0f);
    script.Update();
    EXPECT_TRUE(menu->GetEntries()[0].enabled) << "20001 ms";
    // Zero means that no lock is set, so the time must be cleared together with the release.
    EXPECT_EQ(script.GetEnableTime(), 0u);
}

// A loaded end time may lie at most one lock, 20000 ms, after the current game time. Without the
// clamp a far-off value in the data would keep the button disabled for as long as it says.
TEST(CScript_Ch2_Furnace, ALoadedLockIsKeptButNeverLongerThanOneLock)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    // Moves the clock on first, so that the unsigned now - 10 in the last case does not wrap round
    // to a huge value.
    world.battle.RunUnitFrame(1000.0f);
    const auto now = static_cast<uint32_t>(world.battle.Battle()->GetGameTimeMs());
    struct Case
    {
        uint32_t saved;
        uint32_t expected;
    };
    // With now at 1000, a saved 21000 is kept, 21001 becomes 21000, and 990 stays 990 although it
    // has passed. Zero stays zero and is not taken for a time.
    const Case cases[] = {
        {0, 0},                        // not locked
        {now + 5000, now + 5000},      // a lock under way
        {now + 20000, now + 20000},    // a whole lock
        {now + 20001, now + 20000},    // further than one lock: clamped
        {0x7FFFFFFF, now + 20000},     // far off
        {now - 10, now - 10},          // due: enabled at the next update
    };
    for (const Case& c : cases)
    {
        C2ScriptData record;
        record.ints.Set(C2String(u"DisableTimer"), static_cast<int32_t>(c.saved));
        // A new script for each case keeps one loaded time from reaching the next. The time is
        // read straight after the load, before an Update could clear one that is due.
        CScript_Ch2_Furnace script;
        script.LoadState(record);
        EXPECT_EQ(script.GetEnableTime(), c.expected) << c.saved;
    }
}

// The work is split in two: the story event releases the soldiers and switches the trigger off at
// once, while the trap and the lock messages follow with the next Update.
TEST(CScript_Ch2_PilotPlant, TheEnergyReleasesTheInactiveAndOpensTheLockForEveryUser)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CPlayer* inactive = world.battle.AddPlayer(true);
    inactive->SetName(C2String(u"inactive"));
    CSoldier* guard = world.battle.AddSoldier(inactive, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CSoldier* dead = world.battle.AddSoldier(inactive, D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    // Both soldiers get both flags, and one dies only afterwards. The single difference between
    // them is then being alive, which decides who is released.
    for (CSoldier* soldier : {guard, dead})
    {
        soldier->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
        soldier->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, false);
    }
    dead->Die(nullptr, 0);
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"Inactive_controller");
    auto* trigger = new CTrigger(record);
    // The trigger and the trap are put straight into the world's object lists and not handed to
    // the script, which has to find them there by name.
    places.Objects().GetTriggers().Add(trigger);
    auto* trap = new CAreaEffectObject(C2String(u"electric_TRAP"), 0, 0, false);
    places.Objects().GetAreaEffects().Add(trap);

    CScript_Ch2_PilotPlant script;
    world.network.calls.clear();
    world.battle.Sent().clear();
    EXPECT_TRUE(script.Update());
    // Update takes the refresh flag down. The trap has to stay off, as the story data for the
    // energy is not in the profile yet.
    EXPECT_FALSE(script.GetRefresh());
    EXPECT_FALSE(trap->IsActive());

    // The profile gets the story data before the event is sent, so a handler or Update that looks
    // it up finds it.
    EventAddStory(world, u"Energy_is_active");
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Energy_is_active"), nullptr);
    // Cleared between the event and the Update, so the lock messages counted below can only come
    // from the Update.
    world.network.calls.clear();
    EXPECT_FALSE(guard->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_FALSE(guard->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
    EXPECT_TRUE(dead->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE)) << "the dead keep their flags";
    EXPECT_FALSE(trigger->IsActive());
    world.battle.Sent().clear();
    script.Update();
    EXPECT_TRUE(trap->IsActive()) << "names compared lower-cased";
    EXPECT_TRUE(script.GetLastingEffectsAdded());
    int32_t lockMessages = 0;
    std::vector<uint32_t> users;
    for (const auto& call : world.Calls("SendToPeer", EGCM_TEMP_OBJECT_ENABLE))
    {
        SGCM_TempObjectEnable message;
        // Only blocks that can be read as this message are counted. In each of them m_On must be
        // 0, which here means the lock's obstacles are off.
        if (SGCM_TempObjectEnable::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), message))
        {
            ++lockMessages;
            users.push_back(call.user);
            EXPECT_EQ(message.m_Obstacles, HashName(u"assistant_lock"));
            EXPECT_EQ(message.m_On, 0);
        }
    }
    EXPECT_EQ(lockMessages, 2) << "users 2 and 3";
}

// Presses are counted in the event handler, so six in a row need no Update between them. The
// seventh adds the story data that marks the controller as broken and asks for the banter.
TEST(CScript_Ch2_PilotPlant, TheSeventhPressBreaksTheControllerAndACountBelowZeroReadsZero)
{
    // The banter looked for after the seventh press is named to the world here.
    SideQuestWorld world({"Destroyed_controller"});
    ChapterTwoPlaces places(world);
    world.types.Add(u"harpy_ink_kiserletitelep");
    CInteractableObject* button = places.Interactable(u"GATE_machine_button", 300.0f, 300.0f);
    places.Entrance(u"Entrance_to_vezerlo", 400.0f, 400.0f);
    CScript_Ch2_PilotPlant script;
    const int32_t before = EventSoldierCount(world);
    world.network.calls.clear();
    for (int32_t press = 1; press <= 6; ++press)
        script.OnEvent(kEventUsed, world.own->id, EventOwner(button));
    EXPECT_EQ(script.GetActivationCount(), 6);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"ink_machine_controller_broken")));
    // Each press: five harpies or one item, never both.
    const int32_t harpies = EventSoldierCount(world) - before;
    const auto items = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    // Which outcome a press brings is left open, so the sum is checked. Ten harpies and four items
    // give 10 / 5 + 4 = 6 presses; a press that brought both, or nothing, would break the total.
    EXPECT_EQ(harpies % 5, 0);
    EXPECT_EQ(harpies / 5 + static_cast<int32_t>(items.size()), 6);
    for (const auto& call : items)
    {
        SGCM_AddLootToMap drop;
        // An assertion and not an expectation, since the fields below mean nothing if the block
        // could not be read.
        ASSERT_TRUE(SGCM_AddLootToMap::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), drop));
        EXPECT_EQ(drop.m_Loot.m_Kind, 4);
        EXPECT_EQ(drop.m_Loot.m_Rarity, 5);
        EXPECT_EQ(drop.m_Loot.m_Type, 0x60000);
        // 400 is the x of the entrance; the button stands at 300. The item must therefore appear
        // at the entrance and not where the button was pressed.
        EXPECT_EQ(drop.m_Position[0], 400.0f);
    }
    // Takes the refresh flag down first, so that finding it set afterwards is the work of the
    // seventh press alone.
    script.Update();
    script.OnEvent(kEventUsed, world.own->id, EventOwner(button));
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"ink_machine_controller_broken")));
    EXPECT_TRUE(world.BanterAsked(u"Destroyed_controller"));
    EXPECT_TRUE(script.GetRefresh());

    C2ScriptData record;
    // A negative count in the saved data is raised to 0 on loading; kept as -4 it would put off
    // the break by four presses.
    record.ints.Set(C2String(u"ActivationCount"), -4);
    CScript_Ch2_PilotPlant loaded;
    loaded.LoadState(record);
    EXPECT_EQ(loaded.GetActivationCount(), 0);
}

// Three dummies with ten rats each make 30. The script keeps the ids of the rats it spawned and
// holds the banter back until none of them lives.
TEST(CScript_Ch2_Mouse_Trap, TheChestBringsTenRatsPerDummyAndTheBanterFollowsTheLastOnce)
{
    SideQuestWorld world({"Mouse_trap"});
    ChapterTwoPlaces places(world);
    world.types.Add(u"rat_03_gyarnegyed");
    // All three dummies share one name and stand 200 apart, at x 600, 800 and 1000, so the script
    // has to use every match and not just the first.
    for (int32_t i = 0; i < 3; ++i)
        places.Dummy(u"Rat_spawn", 600.0f + 200.0f * static_cast<float>(i), 600.0f);
    CInteractableObject* chest = places.Interactable(u"Trap_Treasure", 300.0f, 300.0f);
    CScript_Ch2_Mouse_Trap script;
    // This Update finds the chest and stores its id, before anybody uses it.
    script.Update();
    EXPECT_EQ(script.GetChestId(), chest->id);
    EXPECT_EQ(script.GetChestLook(), 0);
    world.network.calls.clear();
    // The second hero opens the chest, so the trap must not depend on the own hero being the user.
    script.OnEvent(kEventUsed, world.second->id, EventOwner(chest));
    EXPECT_EQ(chest->GetInteraction(), nullptr);
    // An assertion, because the loop and the last kill below index the ids from 0 to 29.
    ASSERT_EQ(script.GetRatIds().GetCount(), 30);
    // One new squad per dummy: the squads the users are told of (the test
    // rats have no AI to join them here).
    CEntityManager* entities = CMainCore::FindEntityManager();
    std::vector<uint16_t> squads;
    for (const auto& call : world.Calls("SendToPeer", EGCM_SPAWN_SOLDIER))
    {
        // The spawns go out to several users; the copies sent to one of them are enough to learn
        // the squads.
        if (call.user != 2)
            continue;
        C2Archive archive;
        UnpackGameMessageArchive(call.block.data(), static_cast<uint32_t>(call.block.size()), archive);
        uint16_t unitId = 0;
        uint16_t playerId = 0;
        uint16_t squad = 0;
        int32_t type = 0;
        C2String name;
        float values[4] = {};
        bool hostile = false;
        // The fields lie one after another without names, so they must be read in exactly the
        // order they were written. The squad comes last, and everything before it is read only to
        // reach it.
        archive.ReadInt16(unitId);
        archive.ReadInt32(type);
        archive.SerializeString(name);
        for (float& value : values)
            archive.ReadFloat(value);
        archive.ReadInt16(playerId);
        archive.ReadBool(hostile);
        archive.ReadInt16(squad);
        // An overrun would mean the message is shorter than this layout, and the squad number read
        // from it would be worthless.
        ASSERT_FALSE(archive.HasOverrun());
        if (std::find(squads.begin(), squads.end(), squad) == squads.end())
            squads.push_back(squad);
    }
    ASSERT_EQ(squads.size(), 3u);
    for (uint16_t squad : squads)
        EXPECT_NE(entities->GetSquad(squad), nullptr);
    script.Update();
    EXPECT_EQ(script.GetChestLook(), 1);

    // Kills the rats at 0 to 28 and spares number 29, the last case in which the banter must still
    // wait.
    for (int32_t i = 0; i < 29; ++i)
        entities->GetSoldier(script.GetRatIds()[i])->Die(nullptr, 0);
    script.Update();
    EXPECT_FALSE(script.GetBanterPlayed()) << "one rat lives";
    entities->GetSoldier(script.GetRatIds()[29])->Die(nullptr, 0);
    script.Update();
    EXPECT_TRUE(script.GetBanterPlayed());
    // The flag for the banter is set as soon as it is queued with its delay, not when it is heard.
    // That is what keeps the next Update from queuing a second one.
    ASSERT_EQ(world.Banters().GetDelayed().GetCount(), 1) << "2000 ms of game time later";
    EXPECT_EQ(world.Banters().GetDelayed()[0].banterId, HashName(u"Mouse_trap"));
    script.Update();
    EXPECT_EQ(world.Banters().GetDelayed().GetCount(), 1) << "once";
}

TEST(CScript_Ch2_Riddle_Wisp, TheLootEndingDropsOneFifthElementAndRemovesTheWisp)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CPlayer* wisps = world.battle.AddPlayer(true);
    CSoldier* wisp = world.battle.AddSoldier(wisps, D3DXVECTOR3(640.0f, 480.0f, 0.0f));
    wisp->SetName(C2String(u"Ridle_wisp_gyarnegyed"));
    // The id is copied because the wisp is deleted by the event below; its pointer must not be
    // used after that.
    const uint32_t wispId = wisp->id;
    CScript_Ch2_Riddle_Wisp script;
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Some_other_story"), nullptr);
    EXPECT_TRUE(script.Update());
    world.network.calls.clear();
    world.battle.Sent().clear();
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Whisp_1_loot"), nullptr);
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    // Guards the access to the first element in the lines after it.
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    EXPECT_EQ(drop.m_Loot.m_Kind, 4);
    // The loot carries the hash of the item's name in a signed field, hence the cast before
    // comparing.
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Fifth_element"));
    // The item lies where the wisp stood, so its position has to be taken before the wisp is
    // removed.
    EXPECT_EQ(drop.m_Position[0], 640.0f);
    EXPECT_EQ(drop.m_Position[1], 480.0f);
    EXPECT_EQ(CMainCore::FindEntityManager()->GetSoldier(wispId), nullptr);
    EXPECT_EQ(world.Calls("SendToPeer", EGCM_DELETE_SOLDIERS).size(), 2u) << "606 for the wisp to users 2 and 3";
    // The script reports that it is done once the riddle has ended; after the unrelated story
    // above it still returned true.
    EXPECT_FALSE(script.Update());
}

// No soldier with the wisp's name exists here. The ending must cope with finding none and still
// finish the script, without dropping any loot.
TEST(CScript_Ch2_Riddle_Wisp, AWispAlreadyGoneStillEndsTheRiddle)
{
    SideQuestWorld world;
    CScript_Ch2_Riddle_Wisp script;
    world.network.calls.clear();
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Whisp_1_harc"), nullptr);
    EXPECT_FALSE(script.Update());
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
}

// Alms add up over the cases. Three bring the merchant, seven also the lair and eight also the
// candle, while the fence's price modifier is renewed to fit the current count.
TEST(CScript_Ch2_Beggars, AlmsSetTheMerchantsStoryDataAndOneBuyingPriceModifier)
{
    SideQuestWorld world;
    CPlayer* town = world.battle.AddPlayer(true);
    CSoldier* fence = world.battle.AddSoldier(town, D3DXVECTOR3(700.0f, 700.0f, 0.0f));
    fence->SetName(C2String(u"Fence"));
    // The modifier component is created by hand; the script's price change needs it on the fence
    // to have somewhere to go.
    fence->CreateComponent(COMPONENT_MODIFIER);
    auto* modifiers = static_cast<CComponent_Modifier*>(fence->GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    CScript_Ch2_Beggars script;
    struct Case
    {
        int32_t alms;
        bool merchant;
        bool lair;
        bool candle;
    };
    const Case cases[] = {
        {0, false, false, false}, {2, false, false, false}, {3, true, false, false}, {7, true, true, false},
        {8, true, true, true},    {9, true, true, true},    {10, true, true, true},
    };
    int32_t given = 0;
    for (const Case& c : cases)
    {
        // The counter lives outside the case loop, so going from 3 to 7 alms adds only Beggar_4 to
        // Beggar_7. Names start at 1, hence the + 1.
        for (; given < c.alms; ++given)
        {
            const C2String name = C2String::FromFormat(u"Beggar_%d_alms", given + 1);
            world.profile->AddStoryData(name, false, true);
            script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(UnitsOf(name)), nullptr);
        }
        script.Update();
        EXPECT_EQ(world.profile->HasStoryData(C2String(u"Spawn_Merchant")), c.merchant) << c.alms;
        EXPECT_EQ(world.profile->HasStoryData(C2String(u"Spawn_Merchant_Lair")), c.lair) << c.alms;
        EXPECT_EQ(world.profile->HasStoryData(C2String(u"Fence_candle_available")), c.candle) << c.alms;
        int32_t own = 0;
        // The component may hold modifiers from elsewhere, so only those whose source is this
        // script are counted.
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            if (modifier.source == SIDHolder(EID_TIMED_MODIFIER, SCRIPTTYPE_BATTLE_CH2_BEGGARS))
            {
                ++own;
                EXPECT_EQ(modifier.property, PROPERTY_BUYING_PRICE);
                EXPECT_EQ(modifier.priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
                // Each alms takes 20 off a start of 200: none gives 200, three give 140, eight
                // give 40 and ten give 0. Even without alms the modifier is present.
                EXPECT_FLOAT_EQ(modifier.value, 200.0f - 20.0f * static_cast<float>(c.alms)) << c.alms;
            }
        EXPECT_EQ(own, 1) << "replaced, never stacked: " << c.alms;
    }
}

TEST(CScript_Ch2_Domovoy_Baggins, TheNearestHeroBetween100And200GetsTheShuffledBantersInTurn)
{
    SideQuestWorld world({"Domovoi_Baggins_1", "Domovoi_Baggins_2", "Domovoi_Baggins_3"});
    CPlayer* house = world.battle.AddPlayer(true);
    CSoldier* domovoi = world.battle.AddSoldier(house, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
    domovoi->SetName(C2String(u"Domovoi_Baggins"));
    world.battle.RunUnitFrame(6000.0f);
    // The seed must be set before the script is made, since the banters are already shuffled by
    // its constructor: the order is read below without any Update.
    platform::SeedRandom(7);
    CScript_Ch2_Domovoy_Baggins script;
    const A2Array<C2String> order = script.GetBanters();
    ASSERT_EQ(order.GetCount(), 3);
    // Seed 7 draws 61 and 17422: position 1 stays (61 mod 2), position 2
    // changes place with position 1 (17422 mod 3).
    const char16_t* const shuffled[] = {u"Domovoi_Baggins_1", u"Domovoi_Baggins_3", u"Domovoi_Baggins_2"};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(order[i].EqualsNoCase(shuffled[i])) << i;
    struct Case
    {
        float own;    // the own hero's distance
        float second; // the second hero's distance
        bool plays;
    };
    // The nearest hero is picked first and only then checked against the range. In the third case
    // the own hero at 150 would do, but the second at 90 is nearer and rules the banter out.
    const Case cases[] = {
        {99.0f, 900.0f, false}, // too near
        {100.0f, 900.0f, true}, // at 100
        {150.0f, 90.0f, false}, // the nearer one is too near
        {250.0f, 900.0f, false}, // nobody in range
    };
    for (const Case& c : cases)
    {
        world.own->SetPosition(D3DXVECTOR3(1000.0f + c.own, 1000.0f, 0.0f));
        world.second->SetPosition(D3DXVECTOR3(1000.0f, 1000.0f + c.second, 0.0f));
        // Both axes are 2000 off, about 2828 in all, so the third hero is never the nearest and
        // never in range.
        world.third->SetPosition(D3DXVECTOR3(3000.0f, 3000.0f, 0.0f));
        world.Banters().Clear();
        // A new script for each case has no running banter and no waiting time from the one
        // before. It also leaves the seeded script untouched, so its turn still starts at the
        // first banter.
        CScript_Ch2_Domovoy_Baggins fresh;
        EXPECT_TRUE(fresh.Update());
        EXPECT_EQ(fresh.GetRunningBanter() != 0, c.plays) << c.own << " " << c.second;
    }
    // Four banters in turn, 5 s of game time apart: the fourth is the first again.
    world.own->SetPosition(D3DXVECTOR3(1150.0f, 1000.0f, 0.0f));
    world.second->SetPosition(D3DXVECTOR3(3000.0f, 1000.0f, 0.0f));
    std::vector<uint32_t> played;
    // Clearing the banters stands for one coming to its end. The second Update lets the script
    // notice that before 5001 ms pass, just over the gap it keeps between two banters.
    for (int32_t i = 0; i < 4; ++i)
    {
        world.Banters().Clear();
        script.Update();
        played.push_back(script.GetRunningBanter());
        world.Banters().Clear();
        script.Update(); // the banter is over
        world.battle.RunUnitFrame(5001.0f);
    }
    ASSERT_EQ(played.size(), 4u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(played[i], HashName(UnitsOf(order[i]))) << i;
    // After the third banter the turn goes back to the start of the same order; the list is not
    // shuffled anew for the second round.
    EXPECT_EQ(played[3], played[0]);
}

// With no domovoi on the map the very first Update returns false, so the script does not stay and
// wait for one to appear.
TEST(CScript_Ch2_Domovoy_Baggins, AMapWithoutALivingDomovoiEndsTheScript)
{
    SideQuestWorld world;
    CScript_Ch2_Domovoy_Baggins script;
    EXPECT_FALSE(script.Update());
}

// The domovoi is held once found: others coming and going or its renaming
// keep the script, its leaving ends it.
TEST(CScript_Ch2_Domovoy_Baggins, TheScriptEndsTheUpdateAfterTheFoundDomovoiLeaves)
{
    SideQuestWorld world;
    CPlayer* house = world.battle.AddPlayer(true);
    CSoldier* domovoi = world.battle.AddSoldier(house, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
    domovoi->SetName(C2String(u"Domovoi_Baggins"));
    CScript_Ch2_Domovoy_Baggins script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetDomovoiId(), domovoi->id);
    CSoldier* passer = world.battle.AddSoldier(house, D3DXVECTOR3(1500.0f, 1000.0f, 0.0f));
    EXPECT_TRUE(script.Update());
    world.battle.Entities()->DeleteSoldier(passer);
    // The new name no longer matches, so a script that searched by name at each Update would lose
    // the domovoi here and end too early.
    domovoi->SetName(C2String(u"Somebody"));
    EXPECT_TRUE(script.Update()) << "others came and went, the domovoi renamed";
    world.battle.Entities()->DeleteSoldier(domovoi);
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch2_Hidden_Rats, OnlyTheHuntReleasesTheLivingRatsOfTheirPlayer)
{
    SideQuestWorld world;
    CPlayer* rats = world.battle.AddPlayer(true);
    rats->SetName(C2String(u"PATKANYOS"));
    CPlayer* others = world.battle.AddPlayer(true);
    CSoldier* rat = world.battle.AddSoldier(rats, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    CSoldier* stranger = world.battle.AddSoldier(others, D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    // Both soldiers get the same flag, so only the player they belong to can decide which one is
    // released.
    for (CSoldier* soldier : {rat, stranger})
        soldier->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
    CScript_Ch2_Hidden_Rats script;
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Other"), nullptr);
    EXPECT_TRUE(script.Update());
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Monsters_hunting_begin"), nullptr);
    // The release happens in the event itself, before any Update. The next Update then returns
    // false, as the script has nothing left to do.
    EXPECT_FALSE(rat->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_TRUE(stranger->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    EXPECT_FALSE(script.Update());
}
