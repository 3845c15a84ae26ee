// A village level loaded headless on a realm master: the level load makes the
// seven village scripts that the map lists by their string ids; with the
// village's musicians, critters and pedestal in place, the local hero walking
// into " inkwell_sighted" takes the ink well's cutscene to its last state.
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "render/models/S2ModelInstance.h"
#include "scripts/chapters/CScript_Misc_Village_InkWell_Cutscene.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

// The order of the setup matters: the map with its scripts and trigger comes first, then the level
// load, then the units, and the level is marked as running last.
TEST(VillageLevel, TheVillageScriptsRunHeadlessAndTheInkWellCutsceneEnds)
{
    SideQuestWorld world({"BNT_VillageWell", "banter_reszeg1"});
    VillagePlaces places(world);
    for (const char16_t* script :
         {u"battle_misc_village_chicken", u"battle_misc_village_drunkard", u"battle_misc_village_madman",
          u"battle_misc_gypsy_performance", u"battle_misc_village_statue", u"battle_misc_general",
          u"battle_misc_village_inkwell_cutscene"})
        places.map.scripts.Add(C2String(script));
    // The trigger is a rectangle with x from -400 to -300 and y from 280 to 340. The hero starts
    // at (100, 100), well outside it. The leading space belongs to the trigger's name.
    C2TriggerData well;
    well.active = true;
    well.name = C2String(u" inkwell_sighted");
    for (const D3DXVECTOR2& corner :
         {D3DXVECTOR2(-400.0f, 280.0f), D3DXVECTOR2(-300.0f, 280.0f), D3DXVECTOR2(-300.0f, 340.0f),
          D3DXVECTOR2(-400.0f, 340.0f)})
        well.points.Add(corner);
    places.map.trigger.Add(well);
    // The battle gets a pointer to the map, not a copy, so the map must stay alive while it is
    // set, and its script list must be filled before LoadLevel reads it.
    world.battle.Battle()->SetMapDescription(&places.map);
    world.battle.Battle()->LoadLevel();
    // The level load empties the registry: the village's people come after it.
    CPlayer* local = world.battle.AddPlayer();
    world.battle.SetLocalPlayer(local);
    CHero* hero = world.battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    world.battle.PlayAsLocalUser(hero);
    places.Named(u"Marko", 300.0f, 500.0f);
    places.Named(u"Mihai", 340.0f, 500.0f);
    places.Critter(u"Chicken_Eory", 600.0f, 600.0f);
    places.Critter(u"villager_reszeg", 700.0f, 600.0f)->SetInteraction(new CChapterTwoUse());
    places.Critter(u"Village_guard_statue_cr", 800.0f, 600.0f);
    places.Interactable(u"zuvidavo_alap", 900.0f, 600.0f);
    world.battle.MarkLevelRunning();

    CScriptingModule& module = world.Module();
    // The loop relies on the seven script types having consecutive values, with the chicken first
    // and the ink well last. A type inserted between them would be checked as well.
    for (int32_t type = SCRIPTTYPE_BATTLE_MISC_VILLAGE_CHICKEN; type <= SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE;
         ++type)
        EXPECT_NE(module.FindScript(type), nullptr) << type;
    auto* inkwell = dynamic_cast<CScript_Misc_Village_InkWell_Cutscene*>(
        module.FindScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE));
    ASSERT_NE(inkwell, nullptr);

    A2Array<S2ModelInstance> instances;
    // Ten frames of 16 ms give every script time to act while the hero is still far from the well.
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        world.AdvanceMs(16);
        world.battle.RunUnitFrame(16.0f);
        world.battle.Battle()->GetGameObjectManager()->Update(16.0f, nullptr, instances);
        module.Update(10);
    }
    EXPECT_EQ(inkwell->GetState(), 0) << "nobody at the well";
    // This script was present before the frames, so the module drops scripts that have finished. A
    // pointer from FindScript should not be kept past an Update unless the script is known to go
    // on.
    EXPECT_EQ(module.FindScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN), nullptr) << "nobody talked to the madman";
    EXPECT_NE(module.FindScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_CHICKEN), nullptr);
    EXPECT_NE(module.FindScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD), nullptr);

    // The middle of the trigger's rectangle, so the hero is clearly inside without walking there.
    hero->SetPosition(D3DXVECTOR3(-350.0f, 310.0f, 0.0f));
    // Stops at state 4 or after ten frames, so a cutscene that hangs fails the check below instead
    // of looping for ever.
    for (int32_t frame = 0; frame < 10 && inkwell->GetState() != 4; ++frame)
    {
        world.AdvanceMs(16);
        world.battle.RunUnitFrame(16.0f);
        world.battle.Battle()->GetGameObjectManager()->Update(16.0f, nullptr, instances);
        module.Update(10);
    }
    EXPECT_EQ(inkwell->GetState(), 4);
    EXPECT_EQ(inkwell->GetHeroId(), hero->id);
    // Locals are destroyed in reverse order, so the places and their map go before the world.
    // Clearing the pointer keeps the battle from holding a map that is gone.
    world.battle.Battle()->SetMapDescription(nullptr);
}
