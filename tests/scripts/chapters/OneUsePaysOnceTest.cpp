// Every script that pays on a use of a one-off object, driven as players
// drive it: two heroes' uses posted in the same frame, then a third use
// later. Each pays once, guarded by the script's own state; and a hidden
// object takes no further use whoever asks.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Event.h"
#include "world/interactions/InteractionUse.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

#include <memory>

using side_quest_world::ScriptBlock;

namespace
{
constexpr E2Event kUsed = static_cast<E2Event>(43);

CInteractableObject* OneUseObject(SideQuestWorld& world, const char16_t* name, const char16_t* model)
{
    return chapter_objects::AddInteractable(world.battle.Battle(), name, 500.0f, 500.0f, model);
}
} // namespace

TEST(OneUsePaysOnce, TwoUsesInOneFrameAndAThirdLaterPayOnce)
{
    struct Case
    {
        int32_t typeId;
        const char16_t* object;
        const char16_t* model;
        // The item the script counts in its user's bag first; null for none.
        const char16_t* counted;
        int32_t drops; // ADD_LOOT_TO_MAP to the server
        int32_t gives; // GIVE_REWARD to the using user (a gift or a take)
    };
    const Case cases[] = {
        // The rusty bomb: one "Rusty_bomb" to the first user.
        {SCRIPTTYPE_BATTLE_CH1_BATTEFIELD, u"Rusty_bomb_2", u"Prop", nullptr, 0, 1},
        // The camp's machine: one essence.
        {SCRIPTTYPE_BATTLE_CH1_DREADKNECHT_CAMP, u"aramtermelo", u"Prop", nullptr, 1, 0},
        // The lair generator's machine: one coil.
        {SCRIPTTYPE_BATTLE_CH2_START_THE_LAIR_GENERATOR, u"Electric_machine_one", u"Prop", nullptr, 1, 0},
        // The outflow: one bomb taken.
        {SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST, u"outflow", u"Prop", nullptr, 0, 1},
        // A swamp flower: one flower, after its picker's count.
        {SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS, u"Flower_1", u"swampflower", u"Swamp_flower", 0, 1},
        // Zuvidavo's statue: one scepter and one key taken, for a key in the bag.
        {SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, u"Zuvidavo_statue", u"Prop", u"StatueKey", 1, 1},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world({"Angry_monsters", "Lair_witch_3", "second_swamp_flower"},
                             {u"Swamp_flower", u"StatueKey", u"Rusty_bomb2"});
        CInteractableObject* object = OneUseObject(world, c.object, c.model);
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(c.typeId));
        ASSERT_NE(script, nullptr) << c.typeId;
        script->Update();
        world.network.calls.clear();
        auto answer = [&](uint32_t user) {
            if (c.counted != nullptr)
                world.FromUser(user, ScriptBlock(c.typeId, u"InventoryCount", {HashName(c.counted), 1}));
            script->Update();
        };
        // Users 2 and 3 use it in the same frame.
        script->OnEvent(kUsed, world.second->id, static_cast<CActor*>(object));
        script->OnEvent(kUsed, world.third->id, static_cast<CActor*>(object));
        answer(2);
        answer(3);
        // User 3 again, later.
        script->OnEvent(kUsed, world.third->id, static_cast<CActor*>(object));
        answer(3);
        script->Update();
        EXPECT_EQ(static_cast<int32_t>(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size()), c.drops) << c.typeId;
        EXPECT_EQ(static_cast<int32_t>(world.Calls("SendToPeer", EGCM_GIVE_REWARD).size()), c.gives) << c.typeId;
    }
}

TEST(OneUsePaysOnce, TheStatueGivesNothingForAKeyTheBagDoesNotHold)
{
    SideQuestWorld world({}, {u"StatueKey"});
    CInteractableObject* statue = OneUseObject(world, u"Zuvidavo_statue", u"Prop");
    std::unique_ptr<CScriptBase> script(CreateScriptOfType(SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE));
    world.profile->AddStoryData(C2String(u"StatueKey"), true, false); // someone else carries it
    world.network.calls.clear();
    script->OnEvent(kUsed, world.second->id, static_cast<CActor*>(statue));
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, u"InventoryCount", {HashName(u"StatueKey"), 0}));
    script->Update();
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
    EXPECT_TRUE(world.Calls("SendToPeer", EGCM_GIVE_REWARD).empty());
    // The key's holder uses it next: the scepter is still there for them.
    script->OnEvent(kUsed, world.third->id, static_cast<CActor*>(statue));
    world.FromUser(3, ScriptBlock(SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE, u"InventoryCount", {HashName(u"StatueKey"), 1}));
    script->Update();
    EXPECT_EQ(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size(), 1u);
}

TEST(OneUsePaysOnce, AHiddenObjectTakesNoUseWhoeverAsks)
{
    SideQuestWorld world;
    CInteractableObject* object = chapter_objects::AddInteractable(world.battle.Battle(), u"Rusty_bomb_1", 100.0f, 100.0f);
    object->SetInteraction(new CInteraction_Event());
    CEventHandler::DelayedEvents().Clear();
    object->Interact(world.own);
    EXPECT_EQ(CEventHandler::DelayedEvents().GetCount(), 1) << "a shown object posts its use";
    CEventHandler::DelayedEvents().Clear();
    object->SetVisible(false);
    // The host hero's use on arrival and a user's HERO_USE_INTERACTION both
    // come through CActor::Interact; a menu entry through UseInteraction.
    object->Interact(world.own);
    object->Interact(world.own);
    ASSERT_NE(object->GetInteraction(), nullptr);
    EXPECT_FALSE(UseInteraction(*object->GetInteraction(), *object, world.own, -1));
    EXPECT_TRUE(CEventHandler::DelayedEvents().IsEmpty()) << "no use was posted";
}
