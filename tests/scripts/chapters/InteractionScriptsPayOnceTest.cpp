// The scripts an object's script interaction starts, used as players use
// them: two heroes in one frame, then a third hero after the first script
// ended. What each gives is given once, also while the server has not yet
// answered the story data the first use set (a realm master that is not the
// server hears its own story data back a round trip later).
#include "gamecontrol/protocol/BanterMessages.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "scripts/chapters/CScript_Ch1_Runestones.h"
#include "scripts/chapters/CScript_Scenario_Viztisztito_1.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "world/interactions/CInteraction_Script.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(InteractionScriptsPayOnce, TwoHeroesInOneFrameAndAThirdAfterTheScriptEndedGetOnePayment)
{
    struct Case
    {
        const char* what;
        const char16_t* script; // the interaction's script name
        const char16_t* object;
        // Lays what the script needs beside the object (level scripts, items, files).
        std::function<void(SideQuestWorld&)> lay;
        // How often the script gave what it gives.
        std::function<int32_t(SideQuestWorld&)> paid;
        int32_t expected;
    };
    const Case cases[] = {
        {"hidden treasure: five rolls of gold", u"hidden_treasure_interact", u"Hidden_treasure",
         [](SideQuestWorld&) {},
         [](SideQuestWorld& world) { return static_cast<int32_t>(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size()) / 5; },
         1},
        {"frog statue: the first turn's remark", u"frog_statue_interact", u"Beka_1",
         [](SideQuestWorld& world) { world.Module().CreateScript(SCRIPTTYPE_BATTLE_CH1_FROG_STATUE); },
         [](SideQuestWorld& world) { return BanterSendsToUser2(world, u"The_Frog_Statue"); }, 1},
        {"runestone: put out", u"runestones_interact", u"RuneStone_1",
         [](SideQuestWorld& world) { world.Module().CreateScript(SCRIPTTYPE_BATTLE_CH1_RUNESTONES); },
         [](SideQuestWorld& world) {
             auto* stones =
                 static_cast<CScript_Ch1_Runestones*>(world.Module().FindScript(SCRIPTTYPE_BATTLE_CH1_RUNESTONES));
             return stones != nullptr ? stones->GetUsedStones().GetCount() : -1;
         },
         1},
        {"outflow: one bomb blows it up", u"scenario_outflow_interact", u"outflow",
         [](SideQuestWorld& world) {
             world.GiveOwnItems(u"Rusty_bomb", 3);
             world.Module().CreateScript(SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1);
         },
         [](SideQuestWorld& world) { return 3 - world.OwnItems(u"Rusty_bomb"); }, 1},
        {"stone idol: a remark and nothing to take", u"stone_idol", u"StoneIdol", [](SideQuestWorld&) {},
         [](SideQuestWorld& world) {
             return static_cast<int32_t>(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size() +
                                         world.Calls("Send", EGCM_GIVE_REWARD).size() +
                                         world.Calls("SendToPeer", EGCM_GIVE_REWARD).size());
         },
         0},
        {"wishing well: one coin, one monster", u"wishing_well", u"nagykut",
         [](SideQuestWorld& world) {
             world.types.Add(u"wishing_well_monster");
             world.types.Add(u"harpy_wishing_well");
             world.folder.WriteFile("game/Cfg/Map/terep_fenyves.cfg",
                                    "playercount=1\nplayer[0].soldiercount=1\n"
                                    "player[0].soldier[0].name=wishing_well_monster\n"
                                    "player[0].soldier[0].position.x=500\nplayer[0].soldier[0].position.y=500\n");
             world.GiveOwnItems(u"Ancient_coin", 3);
         },
         [](SideQuestWorld& world) { return 3 - world.OwnItems(u"Ancient_coin"); }, 1},
    };
    for (const bool answerLater : {false, true})
        for (const Case& c : cases)
        {
            SideQuestWorld world({"The_Frog_Statue", "Hidden_treasure_location_known", "Hidden_treasure_location_unknown",
                                  "Falank_info", "Spirit_Activate_Runestone", "Wishing_well_coin_throw"},
                                 {u"Rusty_bomb", u"Ancient_coin"});
            const std::string what = std::string(c.what) + (answerLater ? ", story answered later" : "");
            c.lay(world);
            world.Module().Update(20);
            CInteractableObject* object = chapter_objects::AddInteractable(world.battle.Battle(), c.object, 500.0f, 500.0f);
            object->SetInteraction(new CInteraction_Script(C2String(c.script)));
            world.network.holdStory = answerLater;
            world.network.calls.clear();

            // The host's hero and user 2's in one frame.
            object->Interact(world.own);
            object->Interact(world.second);
            world.Module().Update(20);
            world.Module().Update(20);
            // User 3's hero once the first script ended.
            object->Interact(world.third);
            world.Module().Update(20);
            world.Module().Update(20);
            world.network.ReleaseStory();
            EXPECT_EQ(c.paid(world), c.expected) << what;
        }
}
