// Map triggers and script interactions start their trigger scripts through
// the level's scripting module, on the realm master.
#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapObjectData.h"
#include "scripts/framework/CScriptTriggerBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction_Script.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

namespace
{
// Builds a square from 0 to 100 in both axes, so (50, 50) is inside and (300, 300) outside. The
// two parameters differ, so the damage tells which script ran: 25 for entering, 10 for leaving.
C2TriggerData WiringTriggerRecord(const char16_t* enterScript, const char16_t* leaveScript)
{
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"Bridge");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(100, 0), D3DXVECTOR2(100, 100), D3DXVECTOR2(0, 100)})
        record.points.Add(point);
    record.onenterscriptid = C2String(enterScript);
    record.onenterscriptparam = C2String(u"25");
    record.onleavescriptid = C2String(leaveScript);
    record.onleavescriptparam = C2String(u"10");
    return record;
}

struct SWiringWorld
{
    SWiringWorld()
    {
        battle.BecomeRealmMaster({1});
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        // The core takes ownership, so the fixture never deletes the module and keeps the pointer
        // only to look at it.
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
    }
    // With 100 health the trap's parameter can be read straight from the result: 25 leaves 75 and
    // 10 leaves 90.
    CSoldier* Place(CSoldier* soldier)
    {
        soldier->SetBaseMaxHealth(100);
        soldier->SetHealth(100.0f);
        soldier->SetActivated(true);
        return soldier;
    }

    CBattleFixture battle;
    CPlayer* local = nullptr;
    CScriptingModule* module = nullptr; // owned by the core
};
} // namespace

TEST(TriggerWiring, AnEntryStartsTheEnterScriptWithTheTriggerAndItsParameter)
{
    // Both kinds of unit start the script and are hurt by it; they differ only in whether the
    // script gets an activator.
    for (const bool hero : {false, true})
    {
        SWiringWorld world;
        CSoldier* soldier =
            world.Place(hero ? static_cast<CSoldier*>(world.battle.AddHero(world.local, D3DXVECTOR3(50, 50, 0)))
                             : world.battle.AddSoldier(world.local, D3DXVECTOR3(50, 50, 0)));
        CTrigger trigger(WiringTriggerRecord(u"trigger_trap", u""));
        // The entry only starts the script. It runs when the module is updated, so its fields can
        // be checked in between.
        ASSERT_TRUE(trigger.Test(soldier, false));
        ASSERT_EQ(world.module->GetRunningCount(), 1);
        auto* script = dynamic_cast<CScriptTriggerBase*>(world.module->FindScript(SCRIPTTYPE_TRIGGER_TRAP));
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->Trigger, &trigger);
        EXPECT_EQ(script->TriggerParameter, C2String(u"25"));
        EXPECT_EQ(script->Activator, hero ? soldier : nullptr) << "only a hero activates";

        // This update runs the trap to its end and the module lets go of it. The script pointer
        // must not be used after this line.
        world.module->Update(5);
        EXPECT_EQ(world.module->GetRunningCount(), 0);
        EXPECT_FLOAT_EQ(soldier->GetHealth(), 75.0f);
        EXPECT_FALSE(trigger.IsActive());
    }
}

TEST(TriggerWiring, ALeaveRunsTheLeaveScriptAtOnce)
{
    SWiringWorld world;
    CSoldier* soldier = world.Place(world.battle.AddSoldier(world.local, D3DXVECTOR3(50, 50, 0)));
    CTrigger trigger(WiringTriggerRecord(u"", u"trigger_trap"));
    // The trigger has to see the soldier inside first; otherwise the later test outside would not
    // be a leave.
    ASSERT_TRUE(trigger.Test(soldier, false));
    EXPECT_EQ(world.module->GetRunningCount(), 0) << "no enter script";
    soldier->SetPosition(D3DXVECTOR3(300, 300, 0));
    // The module is never updated in this test, so the health of 90 shows that the leave itself
    // ran the script.
    ASSERT_TRUE(trigger.Test(soldier, false));
    EXPECT_EQ(world.module->GetRunningCount(), 0) << "finished within the leave";
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 90.0f);
}

TEST(TriggerWiring, ASecondEntryWhileTheScriptRunsStartsNoOther)
{
    SWiringWorld world;
    CSoldier* first = world.Place(world.battle.AddSoldier(world.local, D3DXVECTOR3(50, 50, 0)));
    CTrigger trigger(WiringTriggerRecord(u"trigger_teleport", u""));
    // A separate trigger with the same script and the same square. Its Test() still answers true
    // for the entry, but the script type is already running, so nothing new starts.
    CTrigger second(WiringTriggerRecord(u"trigger_teleport", u""));
    ASSERT_TRUE(trigger.Test(first, false));
    ASSERT_TRUE(second.Test(first, false));
    EXPECT_EQ(world.module->GetRunningCount(), 1);
    // The running script still points to the first trigger: the second entry neither replaced it
    // nor changed its trigger.
    EXPECT_EQ(dynamic_cast<CScriptTriggerBase*>(world.module->FindScript(SCRIPTTYPE_TRIGGER_TELEPORT))->Trigger,
              &trigger);
}

TEST(TriggerWiring, AScriptInteractionHandsItsFirstArgumentAsTheParameter)
{
    SWiringWorld world;
    CHero* hero = world.battle.AddHero(world.local, D3DXVECTOR3(50, 50, 0));
    // The text is split at the semicolons: the first part names the script, and the rest are
    // arguments. The name is upper case here and lower case in the other tests, and both are
    // found.
    CInteraction_Script interaction(C2String(u"TRIGGER_ADD_STORY_DATA;Met_The_Miller;ignored"));
    interaction.Interact(hero);
    ASSERT_EQ(world.module->GetRunningCount(), 1);
    auto* script = dynamic_cast<CScriptTriggerBase*>(world.module->FindScript(SCRIPTTYPE_TRIGGER_ADD_STORY_DATA));
    ASSERT_NE(script, nullptr);
    // No map trigger is involved in an interaction, so the script has to cope with a null trigger.
    EXPECT_EQ(script->Trigger, nullptr);
    EXPECT_EQ(script->TriggerParameter, C2String(u"Met_The_Miller"));
    EXPECT_EQ(script->Activator, hero);
    // The script's name is not counted: Parameters holds "Met_The_Miller" at 0 and "ignored" at 1.
    // The first is also the TriggerParameter.
    ASSERT_EQ(script->Parameters.GetCount(), 2) << "every argument is handed on too";
    EXPECT_EQ(script->Parameters[1], C2String(u"ignored"));

    // The stranger belongs to another player than the local one, so the interaction starts
    // nothing. The count of 1 is the story script from above, which has not been updated.
    CSoldier* stranger = world.battle.AddSoldier(world.battle.AddPlayer(true), D3DXVECTOR3(60, 50, 0));
    CInteraction_Script other(C2String(u"trigger_trap;5"));
    other.Interact(stranger);
    EXPECT_EQ(world.module->GetRunningCount(), 1) << "only this machine's heroes use it";

    A2Array<int32_t> unitTypes;
    A2Array<C2String> effects;
    // Preloading must not leave a trap script in the module, neither in the count nor to be found
    // by type.
    other.Preload(unitTypes, &effects);
    EXPECT_EQ(world.module->GetRunningCount(), 1) << "the preload's script is made and dropped";
    EXPECT_EQ(world.module->FindScript(SCRIPTTYPE_TRIGGER_TRAP), nullptr);
}
