// The scripting module: the round-robin update, the sides, creation and
// removal, the records of saves and realm states, and the script messages.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Seven level script ids, A to G.
constexpr int32_t kModuleTestFirstType = 2002;

// A battle whose main core owns a scripting module, with a factory that makes recording scripts. A
// test gives the factory a spec for a type id, lets the module create that type, and then reads
// from the factory's log what the scripts did and in which order.
struct SModuleWorld
{
    SModuleWorld()
    {
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
    }
    // Scripts "A", "B", ... of the level types from 2002 on, created in order.
    std::vector<CRecordingScript*> AddScripts(int32_t count, int32_t side = 0)
    {
        // The script at position i has type 2002 + i and the letter 'A' + i, so a type id in a
        // test can be read as a letter: 2003 is B. The module refuses a type that is already
        // running, so a second call for the same world needs a Clear before it.
        std::vector<CRecordingScript*> made;
        for (int32_t i = 0; i < count; ++i)
        {
            CRecordingScript::SSpec spec;
            spec.name = std::string(1, static_cast<char>('A' + i));
            spec.side = side;
            factory.Add(kModuleTestFirstType + i, spec);
            made.push_back(static_cast<CRecordingScript*>(module->CreateScript(kModuleTestFirstType + i)));
        }
        // Leaves the log empty, so the caller reads only what happens after the set-up.
        factory.Log.Take();
        return made;
    }

    // Has to stay the first member: members are destroyed in reverse order, and scripts that die
    // with the battle's core still write their ":deleted" entry into this log.
    CRecordingScriptFactory factory;
    CBattleFixture battle;
    CScriptingModule* module = nullptr; // owned by the main core
};

// Turns each character that is not a blank into a string of its own: "A B" gives {"A", "B"} and ""
// gives an empty list. Entries such as "A:deleted" cannot be written this way and are listed in
// full by the tests.
std::vector<std::string> ModuleSplit(const char* names)
{
    std::vector<std::string> out;
    for (const char* c = names; *c != '\0'; ++c)
        if (*c != ' ')
            out.push_back(std::string(1, *c));
    return out;
}

// Update(5) gives at most five turns and at most one to each script, so three scripts get three.
// The cursor stays on the last script updated and the next call starts with that same script:
// after A B C D E the second call runs E F G A B, with E twice in a row.
TEST(ScriptingModule, UpdateTurnsRoundRobinFromTheLastScriptUpdated)
{
    struct Case
    {
        int32_t scripts;
        int32_t finishingIndex; // -1: none; finishes on its first update
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {3, -1, "A B C", "C A B"},
        {7, -1, "A B C D E", "E F G A B"},
        {7, 2, "A B C D E", "E F G A B"},
        {1, 0, "A", ""},
    };
    for (const Case& c : cases)
    {
        SModuleWorld world;
        for (int32_t i = 0; i < c.scripts; ++i)
        {
            CRecordingScript::SSpec spec;
            spec.name = std::string(1, static_cast<char>('A' + i));
            // With 1 the script finishes on its first update, with -1 it never does.
            spec.finishAfter = i == c.finishingIndex ? 1 : -1;
            world.factory.Add(kModuleTestFirstType + i, spec);
            world.module->CreateScript(kModuleTestFirstType + i);
        }
        world.module->Update(5);
        std::vector<std::string> first = world.factory.Log.Take();
        if (c.finishingIndex >= 0)
        {
            // Deleted in the same call, right after its update.
            const std::string name(1, static_cast<char>('A' + c.finishingIndex));
            auto at = std::find(first.begin(), first.end(), name + ":deleted");
            // Stops the test here, because the look at the entry before and the erase below both
            // need a found entry.
            ASSERT_NE(at, first.end()) << c.scripts;
            EXPECT_EQ(*(at - 1), name);
            // Taken out so that what is left can be compared with the plain list of turns.
            first.erase(at);
            EXPECT_TRUE(world.module->IsTypeFinished(kModuleTestFirstType + c.finishingIndex));
            EXPECT_EQ(world.module->GetRunningCount(), c.scripts - 1);
        }
        EXPECT_EQ(first, ModuleSplit(c.first)) << c.scripts << " scripts, first call";
        // With C gone the list is A B D E F G and E has moved from index 4 to 3. The second call
        // still begins with E, which shows that the cursor moved along with it.
        world.module->Update(5);
        EXPECT_EQ(world.factory.Log.Take(), ModuleSplit(c.second)) << c.scripts << " scripts, second call";
    }
}

// Scripts change the list from inside their own update, while the module is walking it. No script
// may be passed over or run twice in the call because of that, and the cursor has to stay inside
// the list.
TEST(ScriptingModule, ScriptsCreatedOrRemovedDuringAnUpdateKeepTheTurnValid)
{
    SModuleWorld world;
    // A creates H and finishes; C removes B (a script before it) and deletes it.
    // The count of one call is taken at its start, so H waits for the next.
    CRecordingScript::SSpec h;
    h.name = "H";
    world.factory.Add(2010, h);
    std::vector<CRecordingScript*> scripts = world.AddScripts(4);
    CScriptingModule* module = world.module;
    CRecordingScript::SSpec a;
    a.name = "A";
    a.finishAfter = 1;
    // The new script goes to the end of the list. The captured module outlives the Clear below,
    // which empties it but does not replace it.
    a.onUpdate = [module] { module->CreateScript(2010); };
    CRecordingScript::SSpec c;
    c.name = "C";
    c.onUpdate = [module]
    {
        // Finds B on C's first turn only. Later the look-up gives null and C does nothing more.
        if (CScriptBase* b = module->FindScript(kModuleTestFirstType + 1))
        {
            // RemoveScript takes the script out of the list but does not delete it. It has to come
            // before the delete, or the module would keep a pointer to a dead script.
            module->RemoveScript(b);
            delete b;
        }
    };
    // A spec counts when a script is created, so the running A and C keep their old ones until
    // they are made again. B and D are made again from the specs that AddScripts registered.
    world.factory.Add(kModuleTestFirstType, a);
    world.factory.Add(kModuleTestFirstType + 2, c);
    // Make A and C again with their new specs, in the old places.
    world.module->Clear();
    // Drops the deletions logged by Clear. The pointers in scripts are dead from here on.
    world.factory.Log.Take();
    for (int32_t i = 0; i < 4; ++i)
        world.module->CreateScript(kModuleTestFirstType + i);
    // 1000 is far above the number of scripts, so the count at the start, 4, is the limit: A, B, C
    // and D get one turn each.
    world.module->Update(1000);
    EXPECT_EQ(world.factory.Log.Take(),
              (std::vector<std::string>{"A", "A:deleted", "B", "C", "B:deleted", "D"}));
    EXPECT_EQ(world.module->GetRunningCount(), 3); // C D H
    // After A and B have gone the list is C D H, and the cursor rests on D at index 1.
    EXPECT_LT(world.module->GetCursor(), world.module->GetRunningCount());
    // Starts with D again, then takes H, which waited since the last call, and wraps round to C.
    world.module->Update(3);
    EXPECT_EQ(world.factory.Log.Take(), (std::vector<std::string>{"D", "H", "C"}));
}

// Side 0 runs on every machine, side 1 where the realm master is, side 2 where the server control
// is. A script that may not run is suspended but stays in the list.
TEST(ScriptingModule, SidesRunOnlyWhereTheyAreHosted)
{
    enum EMachine
    {
        ServerAndMaster,
        MasterOnly,
        Neither
    };
    struct Case
    {
        EMachine machine;
        bool runs[3]; // side 0, 1, 2
    };
    const Case cases[] = {
        {ServerAndMaster, {true, true, true}},
        {MasterOnly, {true, true, false}},
        {Neither, {true, false, false}},
    };
    for (const Case& c : cases)
    {
        SModuleWorld world;
        if (c.machine == Neither)
        {
            // A client control brings neither a realm to be master of nor a server control, so
            // only side 0 is left.
            world.battle.Core()->SetGameControl(new CClientGameControl());
        }
        else
        {
            // Both other machines are master of a realm with user 1; the server control is what
            // tells them apart.
            world.battle.BecomeRealmMaster({1});
            if (c.machine == ServerAndMaster)
                world.battle.Control()->CreateServerControl();
        }
        std::vector<CRecordingScript*> scripts;
        for (int32_t side = 0; side < 3; ++side)
        {
            CRecordingScript::SSpec spec;
            spec.name = std::string(1, static_cast<char>('0' + side));
            spec.side = side;
            world.factory.Add(kModuleTestFirstType + side, spec);
            scripts.push_back(static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType + side)));
        }
        // Five turns are enough for all three scripts, so a side missing from the log was held
        // back and did not merely wait for its turn.
        world.module->Update(5);
        const std::vector<std::string> log = world.factory.Log.Take();
        for (int32_t side = 0; side < 3; ++side)
        {
            const bool ran = std::find(log.begin(), log.end(), std::string(1, static_cast<char>('0' + side))) != log.end();
            EXPECT_EQ(ran, c.runs[side]) << "machine " << c.machine << " side " << side;
            EXPECT_EQ(scripts[static_cast<size_t>(side)]->Suspended, !c.runs[side]);
            EXPECT_EQ(scripts[static_cast<size_t>(side)]->IsActive(), c.runs[side]);
        }
        // Suspended scripts still count as running, which lets them go on once the machine becomes
        // their host.
        EXPECT_EQ(world.module->GetRunningCount(), 3);
    }
}

// A suspended script is left out of everything: its turn, its events and the two questions the
// module asks. It is not reset, so State keeps its value for the time it is hosted again.
TEST(ScriptingModule, SuspendedScriptHearsNoEventAndIsNotAskedButKeepsItsState)
{
    SModuleWorld world; // no game control: neither server host nor realm master
    const E2Event event = static_cast<E2Event>(9001);
    CRecordingScript::SSpec spec;
    spec.name = "S";
    spec.side = 1;
    // The script would say yes to both questions, so a false from the module below can only mean
    // that it was not asked.
    spec.skips = true;
    spec.music = true;
    world.factory.Add(kModuleTestFirstType, spec);
    auto* script = static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType));
    script->State = 4;
    // The registration stays in place through the suspension; the event is held back from the
    // script although it is registered.
    CEventHandler::Register(script, event);
    world.module->Update(5);
    ASSERT_TRUE(script->Suspended);
    CEventHandler::RaiseEvent(event, 0, nullptr);
    A2Array<C2String> tracks;
    EXPECT_FALSE(world.module->SkipCutscene());
    EXPECT_FALSE(world.module->GetMusicOverride(tracks));
    EXPECT_TRUE(world.factory.Log.Take().empty());
    EXPECT_EQ(script->State, 4);

    // Hosted again: it runs, hears the event and answers.
    world.battle.BecomeRealmMaster({1});
    // Update runs before the event is raised, so the module has seen the new role by then. It also
    // puts the plain "S" at the head of the log.
    world.module->Update(5);
    CEventHandler::RaiseEvent(event, 0, nullptr);
    EXPECT_TRUE(world.module->SkipCutscene());
    EXPECT_TRUE(world.module->GetMusicOverride(tracks));
    EXPECT_EQ(world.factory.Log.Take(), (std::vector<std::string>{"S", "S:event9001", "S:skip", "S:music"}));
    // One track from the one call that was answered; the question put during the suspension left
    // nothing behind.
    ASSERT_EQ(tracks.GetCount(), 1);
    EXPECT_TRUE(tracks[0] == C2String(u"S"));
    // Registrations are held by the static event handler and not by this world, so they are
    // dropped before the script they point to is destroyed.
    CEventHandler::ClearAll();
}

// A is asked and says no, B says yes and ends the search. C would say yes too, but is never asked,
// so with two willing scripts the earlier one in the list wins.
TEST(ScriptingModule, SkipAndMusicAskInListOrderUntilTheFirstTrue)
{
    SModuleWorld world;
    CRecordingScript::SSpec a{"A"};
    CRecordingScript::SSpec b{"B"};
    b.skips = true;
    b.music = true;
    CRecordingScript::SSpec c{"C"};
    c.skips = true;
    c.music = true;
    world.factory.Add(kModuleTestFirstType, a);
    world.factory.Add(kModuleTestFirstType + 1, b);
    world.factory.Add(kModuleTestFirstType + 2, c);
    for (int32_t i = 0; i < 3; ++i)
        world.module->CreateScript(kModuleTestFirstType + i);
    A2Array<C2String> tracks;
    EXPECT_TRUE(world.module->SkipCutscene());
    EXPECT_TRUE(world.module->GetMusicOverride(tracks));
    EXPECT_EQ(world.factory.Log.Take(), (std::vector<std::string>{"A:skip", "B:skip", "A:music", "B:music"}));
}

// Names are looked up without regard to case but are otherwise taken exactly: "battlestart" gives
// 2001, while the same name with a blank behind it is unknown. A name without an id, the empty one
// included, gives 3012.
TEST(ScriptTypeIds, NamesAndIdsMatchIgnoringCase)
{
    struct Case
    {
        const char16_t* name;
        int32_t id;
    };
    const Case cases[] = {
        {u"BATTLE_SIEGE", 3011},
        {u"battlestart", 2001},
        {u"Trigger_Teleport", 3002},
        {u"wishing_well", 2},
        {u"battle_scenario_viztisztito_1", 2084},
        {u"nope", 3012},
        {u"", 3012},
        {u"battlestart ", 3012},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptNameToTypeId(C2String(c.name)), c.id) << std::u16string(c.name).size();
    EXPECT_EQ(ScriptTypeIdToName(kScriptTypeNone).GetLength(), 0);
    // The ids have gaps. One without a name gives an empty string, which the loop below uses to
    // pass over it.
    EXPECT_EQ(ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(1)).GetLength(), 0);
    EXPECT_TRUE(ScriptTypeIdToName(SCRIPTTYPE_BATTLE_SIEGE) == C2String(u"battle_siege"));

    // Every named id goes there and back; the map is built again after a clear.
    int32_t named = 0;
    for (int32_t id = 1; id <= 3012; ++id)
    {
        const C2String name = ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(id));
        if (name.GetLength() == 0)
            continue;
        ++named;
        // This also shows that no two ids share a name: the look-up gives one id for a name, so
        // the second of such a pair would come back as the other.
        EXPECT_EQ(ScriptNameToTypeId(name), id);
    }
    // The number of ids with a name; it has to be changed here when a named type is added or taken
    // away.
    EXPECT_EQ(named, 108);
    // Clearing loses no names for good: the next look-up fills the map again by itself.
    ClearScriptNameMap();
    EXPECT_EQ(ScriptNameToTypeId(C2String(u"battle_siege")), 3011);
}

// Three requests are refused with null and leave the count at 1: a type that is already running,
// an id without a class, and a name without an id. A finished type is no reason to refuse.
TEST(ScriptingModule, CreationIsRefusedForARunningTypeAndClearsAFinishedOne)
{
    SModuleWorld world;
    world.AddScripts(1);
    EXPECT_EQ(world.module->CreateScript(kModuleTestFirstType), nullptr);
    EXPECT_EQ(world.module->CreateScript(2999), nullptr); // no class for the id
    EXPECT_EQ(world.module->CreateScriptByName(C2String(u"nope")), nullptr);
    EXPECT_EQ(world.module->GetRunningCount(), 1);

    CScriptBase* script = world.module->FindScript(kModuleTestFirstType);
    // Taking a script out of the list is what marks its type as finished; deleting it is left to
    // the caller.
    world.module->RemoveScript(script);
    delete script;
    ASSERT_TRUE(world.module->IsTypeFinished(kModuleTestFirstType));
    // By its string id, in capitals.
    EXPECT_NE(world.module->CreateScriptByName(C2String(u"BATTLE_CH1_BRIDGE_DETONATION")), nullptr);
    // The name belongs to type 2002, so the new script has taken away the finished mark of its own
    // type. Otherwise the type would count as running and finished at once.
    EXPECT_FALSE(world.module->IsTypeFinished(kModuleTestFirstType));
}

TEST(ScriptingModule, RemoveKeepsTheCursorOnTheSameScriptAndRecordsTheTypeOnce)
{
    SModuleWorld world;
    std::vector<CRecordingScript*> scripts = world.AddScripts(5);
    world.module->Update(4); // A B C D: the cursor stays on D (index 3)
    ASSERT_EQ(world.module->GetCursor(), 3);
    // B stands before the cursor, so the cursor goes down from 3 to 2 and still points at D. Left
    // at 3 it would point at E, and D would lose its place as the start of the next call.
    world.module->RemoveScript(scripts[1]);
    EXPECT_EQ(world.module->GetCursor(), 2);
    EXPECT_EQ(world.module->GetRunningScripts()[2], scripts[3]);
    world.module->RemoveScript(scripts[1]); // not in the list any more: recorded, once
    EXPECT_EQ(world.module->GetFinishedTypes().GetCount(), 1);
    // Deleted only now, because the second removal above still passes the pointer.
    delete scripts[1];

    // Removing the last scripts puts the cursor back to 0.
    world.module->RemoveScript(scripts[4]);
    // E went first, from behind the cursor. With D gone only A and C are left, and a cursor of 2
    // would lie past the end, so it goes back to 0.
    world.module->RemoveScript(scripts[3]);
    EXPECT_EQ(world.module->GetCursor(), 0);
    delete scripts[3];
    delete scripts[4];
}

// Clear is not the same as removing each script: the scripts are deleted by the module itself, in
// list order, and their types are not marked as finished.
TEST(ScriptingModule, ClearDeletesTheScriptsAndForgetsFinishedTypes)
{
    SModuleWorld world;
    world.AddScripts(2);
    // A type can be marked without ever having had a script, and that mark has to go as well.
    world.module->MarkTypeFinished(2050);
    world.module->Clear();
    EXPECT_EQ(world.factory.Log.Take(), (std::vector<std::string>{"A:deleted", "B:deleted"}));
    EXPECT_EQ(world.module->GetRunningCount(), 0);
    EXPECT_EQ(world.module->GetCursor(), 0);
    EXPECT_TRUE(world.module->GetFinishedTypes().IsEmpty());
}

// A record as a save or a realm would hold it. The flag running becomes hasState, which decides
// whether the script is to exist. The state is written in both cases, under the key that the
// recording script loads.
C2ScriptData ModuleRecord(const char16_t* name, bool running, int32_t state)
{
    C2ScriptData record;
    record.scriptName = C2String(name);
    record.hasState = running;
    record.ints.Set(C2String(u"ScriptState"), state);
    return record;
}

// A record with state makes sure the script exists and loads it, creating it if need be. A record
// without state deletes a running script and marks its type as finished. The manners differ at two
// points: only LevelLoad collects preloads, and only LevelLoad leaves a type unmarked when it was
// not running.
TEST(ScriptingModule, RecordsApplyInThreeManners)
{
    struct Case
    {
        EScriptRecordApply manner;
        bool running;
        // The record's hasState, while running tells whether the script exists before the record
        // is applied.
        bool flag;
        std::vector<std::string> log; // of the script "A"
        int32_t runningAfter;
        bool finishedAfter;
    };
    const Case cases[] = {
        {EScriptRecordApply::LevelLoad, true, true, {"A:load7", "A:preloads"}, 1, false},
        {EScriptRecordApply::GameState, true, true, {"A:load7"}, 1, false},
        {EScriptRecordApply::RealmState, true, true, {"A:load7"}, 1, false},
        {EScriptRecordApply::LevelLoad, true, false, {"A:deleted"}, 0, true},
        {EScriptRecordApply::GameState, true, false, {"A:deleted"}, 0, true},
        {EScriptRecordApply::RealmState, true, false, {"A:deleted"}, 0, true},
        {EScriptRecordApply::LevelLoad, false, true, {"A:load7", "A:preloads"}, 1, false},
        {EScriptRecordApply::GameState, false, true, {"A:load7"}, 1, false},
        {EScriptRecordApply::RealmState, false, true, {"A:load7"}, 1, false},
        {EScriptRecordApply::LevelLoad, false, false, {}, 0, false},
        {EScriptRecordApply::GameState, false, false, {}, 0, true},
        {EScriptRecordApply::RealmState, false, false, {}, 0, true},
    };
    int32_t row = 0;
    for (const Case& c : cases)
    {
        SModuleWorld world;
        CRecordingScript::SSpec spec{"A"};
        world.factory.Add(kModuleTestFirstType, spec);
        if (c.running)
            world.module->CreateScript(kModuleTestFirstType);
        A2Array<C2ScriptData> records;
        records.Add(ModuleRecord(u"battle_ch1_bridge_detonation", c.flag, 7));
        records.Add(ModuleRecord(u"no_such_script", true, 1)); // a name that is no string id: nothing
        A2Array<int32_t> unitTypes;
        A2Array<C2String> files;
        world.module->ApplyScriptRecords(records, c.manner, &unitTypes, &files);
        // Read while the world is alive, so the deletion at its end does not get into the log.
        EXPECT_EQ(world.factory.Log.Take(), c.log) << "row " << row;
        EXPECT_EQ(world.module->GetRunningCount(), c.runningAfter) << "row " << row;
        EXPECT_EQ(world.module->IsTypeFinished(kModuleTestFirstType), c.finishedAfter) << "row " << row;
        // One unit type comes from the script's preloads, so it is expected just where the log has
        // the second entry, "A:preloads".
        EXPECT_EQ(unitTypes.GetCount(), c.log.size() == 2 && c.manner == EScriptRecordApply::LevelLoad ? 1 : 0);
        ++row;
    }
}

// Running scripts come first, in the order they were created, then the finished types. Of the
// finished ones only level types are kept, so 3005 and 1001 leave no record and five are left:
// three running and two finished.
TEST(ScriptingModule, CaptureListsRunningScriptsThenFinishedLevelTypes)
{
    SModuleWorld world;
    CRecordingScript::SSpec quiet{"Q"};
    // A script that saves nothing still gets a record, but without state, so type 2020 appears as
    // false although it is running.
    quiet.saves = false;
    world.factory.Add(2020, quiet);
    world.factory.Add(3002, CRecordingScript::SSpec{"T"});
    world.factory.Add(1003, CRecordingScript::SSpec{"C"});
    auto* trigger = static_cast<CRecordingScript*>(world.module->CreateScript(3002));
    trigger->State = 3;
    world.module->CreateScript(2020);
    world.module->CreateScript(1003);
    world.module->MarkTypeFinished(2084);
    world.module->MarkTypeFinished(2003);
    world.module->MarkTypeFinished(3005); // not a level script: not kept
    world.module->MarkTypeFinished(1001);

    A2Array<C2ScriptData> records;
    // An entry left from before, to show that the capture empties the array first: the result has
    // 5 records, not 6.
    records.Add(ModuleRecord(u"stale", true, 0));
    world.module->CaptureScriptRecords(records);
    struct Row
    {
        const char16_t* name;
        bool running;
    };
    const Row expected[] = {
        {u"trigger_teleport", true},
        {u"battle_ch1_battefield", false},
        {u"campaign_chapter_change", true},
        // Finished types in the order they finished, not by id.
        {u"battle_scenario_viztisztito_1", false},
        {u"ch1_bandits_at_bridge", false},
    };
    ASSERT_EQ(records.GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(records[i].scriptName == C2String(expected[i].name)) << i;
        EXPECT_EQ(records[i].hasState, expected[i].running) << i;
    }
    // The 3 was set on the trigger script before the capture. A result of -1 would mean that the
    // key is missing.
    EXPECT_EQ(records[0].GetInt(u"ScriptState", -1), 3);

    // The realm hands the same records to a new realm master.
    world.battle.BecomeRealmMaster({1, 2});
    A2Array<C2ScriptData> realmRecords;
    world.battle.Control()->GetLocalRealm()->CaptureScriptStates(realmRecords);
    EXPECT_EQ(realmRecords.GetCount(), 5);

    // Campaign records: one per campaign type, running only while its script runs.
    world.module->CaptureCampaignRecords(records);
    const Row campaign[] = {
        {u"campaign_teleport_players", false},
        {u"campaign_move_and_destroy_soldiers", false},
        {u"campaign_chapter_change", true},
        {u"tutorial_starting", false},
    };
    ASSERT_EQ(records.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(records[i].scriptName == C2String(campaign[i].name)) << i;
        EXPECT_EQ(records[i].hasState, campaign[i].running) << i;
    }
}

// A SCRIPT_MESSAGE block written byte by byte: id 537, the int32 type id, the
// key as an int32 length with its UTF-16 units and terminator, an int32 value.
std::vector<uint8_t> ModuleScriptBlock(int32_t typeId, const std::u16string& key, int32_t value)
{
    // The id 537 is 0x0219, written with the low byte first.
    std::vector<uint8_t> block = {0x19, 0x02};
    // Writes the four bytes from the lowest up: 2002 is 0x07D2 and becomes D2 07 00 00.
    auto put32 = [&block](uint32_t v)
    {
        for (int32_t i = 0; i < 4; ++i)
            block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(static_cast<uint32_t>(typeId));
    // The length counts UTF-16 units without the terminator: "ScriptState" gives 11, followed by
    // 22 bytes of text and 2 zero bytes.
    put32(static_cast<uint32_t>(key.size()));
    for (char16_t unit : key)
    {
        block.push_back(static_cast<uint8_t>(unit & 0xFF));
        block.push_back(static_cast<uint8_t>(unit >> 8));
    }
    block.push_back(0);
    block.push_back(0);
    put32(static_cast<uint32_t>(value));
    return block;
}

// The state is set on the script in all three cases; only the announcement depends on the realm. A
// realm with a single user has nobody to tell. With three users one block leaves the script, not
// one for each user.
TEST(ScriptingModule, StateChangeIsAnnouncedOnlyByTheMasterOfASharedRealm)
{
    struct Case
    {
        std::vector<uint32_t> users; // empty: no realm
        size_t sent;
    };
    const Case cases[] = {
        {{}, 0},
        {{1}, 0},
        {{1, 2, 3}, 1},
    };
    for (const Case& c : cases)
    {
        SModuleWorld world;
        if (!c.users.empty())
            world.battle.BecomeRealmMaster(c.users);
        world.factory.Add(kModuleTestFirstType, CRecordingScript::SSpec{"A"});
        auto* script = static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType));
        script->SetState(6);
        EXPECT_EQ(script->State, 6);
        const std::vector<CBattleFixture::SSentBlock> sent = world.battle.TakeSent();
        ASSERT_EQ(sent.size(), c.sent) << c.users.size() << " users";
        if (c.sent == 0)
            continue;
        EXPECT_TRUE(sent[0].reliable);
        // Compared with a block built by hand, so a change of the layout on the sending side shows
        // up here.
        EXPECT_EQ(sent[0].bytes, ModuleScriptBlock(kModuleTestFirstType, u"ScriptState", 6));
    }
}

TEST(ScriptingModule, StateGoesToTheOtherPlayingUsersOnly)
{
    SModuleWorld world;
    CRealmControl* realm = world.battle.BecomeRealmMaster({1, 2, 3});
    // Takes away the fixture's sink, so the block goes through the network and the choice of
    // receivers can be seen.
    realm->SetSendSink(nullptr, nullptr);
    CRecordingNetwork network;
    network.connected = {1, 2, 3};
    world.battle.Control()->SetNetwork(&network);
    // Flipping three bits gives user 3 a state that differs from playing, whatever the value of
    // that constant is.
    const int32_t states[] = {SUser::kStatePlaying, SUser::kStatePlaying, SUser::kStatePlaying ^ 0x7};
    for (uint32_t user = 1; user <= 3; ++user)
    {
        SUser record;
        record.m_UserId = user;
        record.m_UserState = states[user - 1];
        world.battle.Control()->GetUsers().Set(user, record);
    }
    world.factory.Add(kModuleTestFirstType, CRecordingScript::SSpec{"A"});
    static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType))->SetState(2);
    // User 1 is the sender and user 3 is not playing, which leaves user 2 as the only receiver.
    ASSERT_EQ(network.calls.size(), 1u);
    EXPECT_EQ(network.calls[0].what, "SendToPeer");
    EXPECT_EQ(network.calls[0].user, 2u);
    EXPECT_EQ(network.calls[0].block, ModuleScriptBlock(kModuleTestFirstType, u"ScriptState", 2));
    // The network is a local declared after the world, so it dies first; the control must not keep
    // a pointer to it.
    world.battle.Control()->SetNetwork(nullptr);
}

// The realm lets a user's message through only for a known pair of script and key. A client goes
// by the sender instead. Both drop a message before the script sees it.
TEST(ScriptingModule, ScriptMessagesReachTheirScriptOnlyFromWhoMaySendThem)
{
    SModuleWorld world;
    CRealmControl* realm = world.battle.BecomeRealmMaster({1, 2});
    world.factory.Add(kModuleTestFirstType, CRecordingScript::SSpec{"A"});
    world.factory.Add(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, CRecordingScript::SSpec{"D"});
    auto* script = static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType));
    auto* drunkard =
        static_cast<CRecordingScript*>(world.module->CreateScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD));

    // A user's "ScriptState" to the realm is dropped; the drunkard's banter passes.
    std::vector<uint8_t> state = ModuleScriptBlock(kModuleTestFirstType, u"ScriptState", 9);
    realm->OnMessage(2, state.data(), static_cast<uint32_t>(state.size()), false);
    EXPECT_EQ(script->State, 0);
    EXPECT_TRUE(script->Messages.empty());
    std::vector<uint8_t> banter = ModuleScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, u"LastBanterPlayed", 2);
    realm->OnMessage(2, banter.data(), static_cast<uint32_t>(banter.size()), false);
    ASSERT_EQ(drunkard->Messages.size(), 1u);
    EXPECT_EQ(drunkard->Messages[0], banter);
    // The same script as before but with another key: being the drunkard is not enough, the key
    // has to fit too.
    std::vector<uint8_t> otherKey = ModuleScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, u"ScriptState", 2);
    realm->OnMessage(2, otherKey.data(), static_cast<uint32_t>(otherKey.size()), false);
    EXPECT_EQ(drunkard->Messages.size(), 1u);
    world.battle.TakeSent();

    // On a client: from the server (or the realm master) applied, from another user dropped.
    SModuleWorld client;
    client.factory.Add(kModuleTestFirstType, CRecordingScript::SSpec{"A"});
    auto* follower = static_cast<CRecordingScript*>(client.module->CreateScript(kModuleTestFirstType));
    auto* control = new CClientGameControl();
    control->SetOwnUserId(2);
    client.battle.Core()->SetGameControl(control);
    // User 5 is neither the server nor the realm master, so the block with state 9 is dropped. The
    // same bytes from sender 0, the server, are applied below.
    control->OnMessage(5, state.data(), static_cast<uint32_t>(state.size()));
    EXPECT_EQ(follower->State, 0);
    control->OnMessage(0, state.data(), static_cast<uint32_t>(state.size()));
    EXPECT_EQ(follower->State, 9);
    // Not the master here: following the state sends nothing.
    EXPECT_TRUE(client.battle.TakeSent().empty());
    // A type id without a running script: nothing.
    std::vector<uint8_t> none = ModuleScriptBlock(2050, u"ScriptState", 3);
    // The block itself is whole; false only says that no script of type 2050 was there to take it.
    EXPECT_FALSE(client.module->DeliverScriptMessage(none.data(), static_cast<uint32_t>(none.size()), false));
}

// The module checks the part it needs to find the script, up to the end of the key with its
// terminator, which is 2 + 4 + 4 + 24 = 34 bytes. With 33 the terminator is cut and nothing is
// delivered; from 34 on the rest is left to the script.
TEST(ScriptingModule, TruncatedScriptMessagesAreDroppedBeforeAnyScriptSeesThem)
{
    SModuleWorld world;
    world.factory.Add(kModuleTestFirstType, CRecordingScript::SSpec{"A"});
    auto* script = static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType));
    const std::vector<uint8_t> whole = ModuleScriptBlock(kModuleTestFirstType, u"ScriptState", 4);
    struct Case
    {
        size_t length;
        bool delivered;
    };
    // id 2, type id 4, key length 4, key 22 + 2, state 4.
    const Case cases[] = {{0, false}, {2, false}, {5, false}, {6, false}, {9, false},
                          {20, false}, {33, false}, {34, true}, {38, true}};
    for (const Case& c : cases)
    {
        // The length 0 goes with a null pointer, so the length has to be checked before the first
        // byte is read.
        EXPECT_EQ(world.module->DeliverScriptMessage(c.length == 0 ? nullptr : whole.data(),
                                                     static_cast<uint32_t>(c.length), false),
                  c.delivered)
            << c.length;
    }
    // The block of 34 bytes lacks the state: the script reads nothing from it.
    EXPECT_EQ(script->State, 4);
    // Only the blocks of 34 and 38 bytes arrived, so none of the shorter ones was handed on and
    // then ignored.
    EXPECT_EQ(script->Messages.size(), 2u);
    // A key length far past the end.
    std::vector<uint8_t> huge = whole;
    // Bytes 6 to 9 hold the key length. They become FF 00 00 7F, which is 2130706687: still
    // positive as an int32, but twice that, the size in bytes, no longer fits into one.
    huge[6] = 0xFF;
    huge[9] = 0x7F;
    EXPECT_FALSE(world.module->DeliverScriptMessage(huge.data(), static_cast<uint32_t>(huge.size()), false));
}

TEST(ScriptingModule, ASleepingScriptSpendsItsTurnsUntilSomethingReachesIt)
{
    // Its turn still counts: the others keep their cadence.
    {
        SModuleWorld world;
        for (int32_t i = 0; i < 7; ++i)
        {
            CRecordingScript::SSpec spec{std::string(1, static_cast<char>('A' + i))};
            // Only A goes to sleep, after its first update.
            spec.sleeps = i == 0;
            world.factory.Add(kModuleTestFirstType + i, spec);
            world.module->CreateScript(kModuleTestFirstType + i);
        }
        world.module->Update(5);
        world.module->Update(5);
        // The second call has the turns E F G A B. A's turn is spent without an entry, so F, G and
        // B run just when they would with A awake. Passing over A for free would have given C a
        // turn as well.
        EXPECT_EQ(world.factory.Log.Take(), ModuleSplit("A B C D E E F G B"));
    }

    // One event and one message for all rows; the lambdas refer to them, so they have to outlive
    // the table.
    const E2Event event = static_cast<E2Event>(9002);
    const std::vector<uint8_t> message = ModuleScriptBlock(kModuleTestFirstType, u"ScriptState", 3);
    struct Case
    {
        const char* source;
        std::function<void(CScriptingModule&, CRecordingScript&)> reach;
        std::vector<std::string> heard; // logged by the reach itself
    };
    // Each row is one way to reach a sleeping script. The message row logs nothing because the
    // recording script keeps messages in a list of its own. B appears in the skip and music rows
    // since both scripts say no and the search goes on to the end.
    const Case cases[] = {
        {"a registered event", [&](CScriptingModule&, CRecordingScript&) { CEventHandler::RaiseEvent(event); },
         {"A:event9002"}},
        {"a script message",
         [&](CScriptingModule& module, CRecordingScript&)
         { module.DeliverScriptMessage(message.data(), static_cast<uint32_t>(message.size()), false); },
         {}},
        {"a load",
         [](CScriptingModule& module, CRecordingScript&)
         {
             A2Array<C2ScriptData> records;
             records.Add(ModuleRecord(u"battle_ch1_bridge_detonation", true, 7));
             module.ApplyScriptRecords(records, EScriptRecordApply::GameState);
         },
         {"A:load7"}},
        {"a skip", [](CScriptingModule& module, CRecordingScript&) { module.SkipCutscene(); }, {"A:skip", "B:skip"}},
        {"a music question",
         [](CScriptingModule& module, CRecordingScript&)
         {
             A2Array<C2String> tracks;
             module.GetMusicOverride(tracks);
         },
         {"A:music", "B:music"}},
        {"Wake", [](CScriptingModule&, CRecordingScript& script) { script.Wake(); }, {}},
    };
    for (const Case& c : cases)
    {
        SModuleWorld world;
        CRecordingScript::SSpec sleeper{"A"};
        sleeper.sleeps = true;
        world.factory.Add(kModuleTestFirstType, sleeper);
        world.factory.Add(kModuleTestFirstType + 1, CRecordingScript::SSpec{"B"});
        auto* script = static_cast<CRecordingScript*>(world.module->CreateScript(kModuleTestFirstType));
        world.module->CreateScript(kModuleTestFirstType + 1);
        CEventHandler::Register(script, event);
        // Two calls make the sleep visible: the first runs A and B, the second starts with B again
        // and spends A's turn in silence, which gives A B B.
        world.module->Update(5);
        world.module->Update(5);
        EXPECT_EQ(world.factory.Log.Take(), ModuleSplit("A B B")) << c.source;
        EXPECT_TRUE(script->IsAsleep()) << c.source;
        c.reach(*world.module, *script);
        // Checked before the next Update, so it is the reach itself that wakes the script and not
        // a turn of the module.
        EXPECT_FALSE(script->IsAsleep()) << c.source;
        world.module->Update(5);
        world.module->Update(5);
        std::vector<std::string> expected = c.heard;
        for (const std::string& name : ModuleSplit("A B B"))
            expected.push_back(name);
        // The reach's own entries come first. After that the pattern A B B returns: A runs once
        // and falls asleep again.
        EXPECT_EQ(world.factory.Log.Take(), expected) << c.source;
        // A direct Update runs whatever the module's turns do.
        EXPECT_TRUE(script->Update());
        EXPECT_EQ(world.factory.Log.Take(), ModuleSplit("A")) << c.source;
        // Done for every row, since the script registered for the event dies with its world at the
        // end of the pass.
        CEventHandler::ClearAll();
    }
}
} // namespace
