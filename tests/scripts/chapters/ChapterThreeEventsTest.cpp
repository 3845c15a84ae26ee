// Chapter-3 map events: Belvaros's gargoyles, the Fulmigati headquarters'
// closed streets, the hunted werewolf's way out and the ink-choice wisp.
#include "scripts/chapters/CScript_Ch3_Belvaros_Gargoyle.h"
#include "scripts/chapters/CScript_Ch3_Fulmigatis_Headquarter.h"
#include "scripts/chapters/CScript_Ch3_Hunted_Werewolf.h"
#include "scripts/chapters/CScript_Ch3_Inkchoice_Wisp.h"

#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
void ThreeEnter(CScriptBase& script, CTrigger& trigger)
{
    // The event carries the hash of the trigger's name, and the trigger itself goes along as the
    // last argument, so a script can both recognise it and switch it off.
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(UnitsOf(trigger.GetName())), &trigger);
}

// The dead unit is in the upper 32 bits and the killer in the lower. The cast has to come before
// the shift, since shifting a 32-bit value by 32 is undefined. Dead 2 and killer 1 give
// 0x0000000200000001.
uint64_t ThreeKilled(uint32_t dead, uint32_t killer) { return (static_cast<uint64_t>(dead) << 32) | killer; }
} // namespace

TEST(CScript_Ch3_Belvaros_Gargoyle, TheTriggerWakesTheGargoylesAndEndsTheScriptEvenWithoutThem)
{
    for (const bool withGargoyles : {true, false})
    {
        SideQuestWorld world;
        ChapterTwoPlaces places(world);
        CPlayer* gargoyles = world.battle.AddPlayer(true);
        // Only the player's name differs between the two rounds. The unit is the same, so under
        // "Statues" it shows that the script finds its gargoyles by their player and leaves others
        // alone.
        gargoyles->SetName(C2String(withGargoyles ? u"Gargoyles" : u"Statues"));
        CSoldier* gargoyle = world.battle.AddSoldier(gargoyles, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        // Both flags are set beforehand so that their removal can be seen.
        gargoyle->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
        gargoyle->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, false);
        CScript_Ch3_Belvaros_Gargoyle script;
        const auto other = places.Trigger(u"Somewhere_else", world.own);
        ThreeEnter(script, *other);
        EXPECT_TRUE(script.Update()) << "another trigger does nothing";
        EXPECT_TRUE(other->IsActive());
        EXPECT_TRUE(gargoyle->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));

        const auto trigger = places.Trigger(u"ACTIVATE_gargoyles", world.own);
        ThreeEnter(script, *trigger);
        // The trigger is switched off by the event itself, before any update. The update that
        // follows ends the script, whether or not there were gargoyles to wake.
        EXPECT_FALSE(trigger->IsActive());
        EXPECT_FALSE(script.Update());
        EXPECT_EQ(gargoyle->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE), !withGargoyles);
        EXPECT_EQ(gargoyle->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE), !withGargoyles);
    }
}

TEST(CScript_Ch3_Fulmigatis_Headquarter, StreetsSpeakInTheOrderFoundOnceEachAndTheCountSurvivesALoad)
{
    SideQuestWorld world({"Closed_street_1", "Closed_street_2", "Closed_street_3", "Closed_street_4"});
    ChapterTwoPlaces places(world);
    // Index and number differ by one: streets[2] is Street_banter_3. The fifth trigger below has a
    // similar name but is not one of the four streets.
    std::vector<std::unique_ptr<CTrigger>> streets;
    for (int32_t street = 1; street <= 4; ++street)
        streets.push_back(places.Trigger(UnitsOf(C2String::FromFormat(u"Street_banter_%d", street)), world.own));
    const auto elsewhere = places.Trigger(u"Street_banter_5", world.own);

    CScript_Ch3_Fulmigatis_Headquarter script;
    ThreeEnter(script, *streets[2]);
    EXPECT_TRUE(world.BanterAsked(u"Closed_street_1")) << "numbered by discovery, not by the trigger";
    // With the first banter finished, the silence checked below cannot be blamed on one that is
    // still playing.
    world.Banters().FinishAllBanters(false);
    ThreeEnter(script, *streets[2]);
    ThreeEnter(script, *elsewhere);
    EXPECT_FALSE(world.BanterAsked(u"Closed_street_2")) << "a street found before, and no street";
    EXPECT_EQ(script.GetFound().GetCount(), 1);
    // The second street found, so it gets the second banter although its trigger is number 1.
    ThreeEnter(script, *streets[0]);
    EXPECT_TRUE(world.BanterAsked(u"Closed_street_2"));
    EXPECT_TRUE(streets[2]->IsActive()) << "the triggers stay enabled";

    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    EXPECT_EQ(saved.GetInt(u"CheckedCount", 0), 2);
    // The record stores signed integers, so the hash is cast back before it is compared. Checked_0
    // holds the street found first, which is number 3 here.
    EXPECT_EQ(static_cast<uint32_t>(saved.GetInt(u"Checked_0", 0)), HashName(u"Street_banter_3"));
    CScript_Ch3_Fulmigatis_Headquarter loaded;
    loaded.LoadState(saved);
    world.Banters().FinishAllBanters(false);
    // The loaded script knows two streets, so this one is its third and gets Closed_street_3. A
    // lost count would start again at Closed_street_1.
    ThreeEnter(loaded, *streets[3]);
    EXPECT_TRUE(world.BanterAsked(u"Closed_street_3"));
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Street_banters_done")));
    // The fourth different street completes the set and adds the story data, which was still
    // missing after three. The script keeps running afterwards.
    ThreeEnter(loaded, *streets[1]);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Street_banters_done")));
    EXPECT_TRUE(loaded.Update());
}

TEST(CScript_Ch3_Fulmigatis_Headquarter, ADamagedRecordGivesOnlyStreetsEachOnce)
{
    C2ScriptData record;
    // The count claims far more entries than the three that follow. Loading has to cope with the
    // missing ones, drop the repeated street and reject 12345, which is no street's hash, so one
    // entry is left.
    record.ints.Set(C2String(u"CheckedCount"), 0x7FFFFFFF);
    record.ints.Set(C2String(u"Checked_0"), static_cast<int32_t>(HashName(u"Street_banter_2")));
    record.ints.Set(C2String(u"Checked_1"), static_cast<int32_t>(HashName(u"Street_banter_2")));
    record.ints.Set(C2String(u"Checked_2"), 12345);
    CScript_Ch3_Fulmigatis_Headquarter script;
    script.LoadState(record);
    ASSERT_EQ(script.GetFound().GetCount(), 1);
    EXPECT_EQ(script.GetFound()[0], HashName(u"Street_banter_2"));
}

TEST(CScript_Ch3_Hunted_Werewolf, TheWayOutIsMarkedAtTheEndTriggerOnceTheStoryDataIsSet)
{
    for (const bool withTrigger : {true, false})
    {
        SideQuestWorld world({"Go_back_to_Lair"});
        ChapterTwoPlaces places(world);
        if (withTrigger)
        {
            C2TriggerData record;
            record.active = true;
            record.name = C2String(u"Hunted_werewolf_end");
            // The corners span 400 to 500 and 600 to 700. Their centre, (450, 650), is the
            // position expected for the mark below.
            for (const D3DXVECTOR2& corner : {D3DXVECTOR2(400, 600), D3DXVECTOR2(500, 600), D3DXVECTOR2(500, 700),
                                              D3DXVECTOR2(400, 700)})
                record.points.Add(corner);
            places.Objects().GetTriggers().Add(new CTrigger(record));
        }
        CScript_Ch3_Hunted_Werewolf script;
        EXPECT_TRUE(script.Update());
        EXPECT_TRUE(world.profile->GetPois().IsEmpty()) << "not before the story data";
        // The profile gets the story data before the event is passed on by hand, so the script
        // finds both in agreement whichever it looks at.
        world.profile->AddStoryData(C2String(u"Go_back_to_Lair"), false, true);
        script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Go_back_to_Lair"), nullptr);
        EXPECT_TRUE(world.BanterAsked(u"Go_back_to_Lair"));
        EXPECT_TRUE(world.Calls("SendToPeer", EGCM_PLAY_BANTER).empty()) << "each machine plays it itself";
        EXPECT_TRUE(script.Update());
        // The refresh is finished with or without the end trigger. If the trigger is missing, the
        // script sets no mark and does not keep trying.
        EXPECT_FALSE(script.GetRefresh());
        const CPoiData* poi = world.profile->GetPois().Find(HashName(u"Way_Out"));
        ASSERT_EQ(poi != nullptr, withTrigger);
        if (withTrigger)
        {
            EXPECT_EQ(poi->Type, 13u);
            EXPECT_EQ(poi->Position, D3DXVECTOR2(450.0f, 650.0f));
            EXPECT_EQ(poi->Name, C2String(u"Quests.Ch3_The_hunted_werewolf.main"));
        }
    }
}

TEST(CScript_Ch3_Inkchoice_Wisp, EachRedWispDeathSpawnsEightHiddenWispsASpawnedWispsDeathNone)
{
    SideQuestWorld world;
    world.types.Add(u"willow_inkchoice");
    CPlayer* wisps = world.battle.AddPlayer(true);
    CSoldier* red[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        // The two stand 200 apart, at x = 300 and x = 500, and belong to the same player.
        red[i] = world.battle.AddSoldier(wisps, D3DXVECTOR3(300.0f + 200.0f * static_cast<float>(i), 400.0f, 0.0f));
        red[i]->SetName(C2String(u"Willow_Inkchoice_Red"));
    }
    CScript_Ch3_Inkchoice_Wisp script;
    A2Array<int32_t> types;
    A2Array<C2String> files;
    script.CollectPreloads(types, files);
    ASSERT_EQ(types.GetCount(), 1);
    EXPECT_EQ(static_cast<uint32_t>(types[0]), HashName(u"willow_inkchoice"));

    CEntityManager* entities = world.battle.Entities();
    // Taken after the red wisps were added, so the difference checked later counts only what the
    // script spawns.
    const int32_t before = entities->GetSoldiers().GetCount();
    // Only the death events are passed on; the red wisps themselves stay in the registry. Two
    // deaths of eight wisps each therefore raise the count by exactly 16.
    for (CSoldier* wisp : red)
        script.OnEvent(E2EVENT_DEATH, ThreeKilled(wisp->id, world.own->id), nullptr);
    std::vector<CSoldier*> spawned;
    // The filter leaves out the two red wisps and keeps units of their player. Wisps given to the
    // killer's side would be missing here, although the total would still be right.
    for (const auto& [id, soldier] : entities->GetSoldiers())
        if (soldier != nullptr && soldier != red[0] && soldier != red[1] && soldier->GetPlayer() == wisps)
            spawned.push_back(soldier);
    ASSERT_EQ(entities->GetSoldiers().GetCount() - before, 16);
    ASSERT_EQ(spawned.size(), 16u) << "for the dead wisp's player";
    for (CSoldier* wisp : spawned)
    {
        EXPECT_TRUE(wisp->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
        EXPECT_EQ(wisp->GetFlag(SOLDIERFLAG_INVISIBLE).time, 1.5f);
    }
    // A spawned wisp belongs to the same player as the red ones, so the player alone cannot be
    // what sets off a spawn. Otherwise each death would bring eight more without end.
    script.OnEvent(E2EVENT_DEATH, ThreeKilled(spawned[0]->id, world.own->id), nullptr);
    EXPECT_EQ(entities->GetSoldiers().GetCount() - before, 16) << "a spawned wisp's death spawns nothing";
    EXPECT_TRUE(script.Update());
}
