// The red button: its remarks, the press, the soldiers four seconds later (or
// at once after a load), and the pile of loot.
#include "scripts/chapters/CScript_Ch1_RedButton.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

namespace
{
// Takes the red button's script through its states on a small map, with game time moved by hand
// through RunUnitFrame. SButtonPlace lays out the button, with an interaction that does nothing,
// and as many monster points as asked; the tests then send use or trigger events and call Update.
// The number of points decides the path: with none, the update after the delay runs straight on to
// the loot and ends the script, while with two it stops in state 2 with two soldiers. What the
// script did is read from its state, the recorded network calls and the remarks asked for.
class CButtonUse : public CInteraction
{
public:
    CButtonUse() : CInteraction(EINTERACTION_TYPE(0), 50.0f) {}
    void Interact(CSoldier* /*user*/) override {}
};

// Holds the map description that the battle points to. It has to be declared after the world, so
// that it is destroyed first and can still take its map back from a living battle.
struct SButtonPlace
{
    SButtonPlace(SideQuestWorld& world, int32_t monsters) : battle(world.battle.Battle())
    {
        // The points stand 40 units apart in a row: two monsters give x = 700 and x = 740, both at
        // y = 700. Zero leaves the map without a point.
        for (int32_t i = 0; i < monsters; ++i)
        {
            C2DummyData dummy;
            dummy.name = C2String(u"Red_Button_monster");
            dummy.position = D3DXVECTOR2(700.0f + 40.0f * static_cast<float>(i), 700.0f);
            dummy.orient = D3DXVECTOR2(1.0f, 0.0f);
            map.dummy.Add(dummy);
        }
        battle->SetMapDescription(&map);
        world.types.Add(u"olomkatona_lovos_nagyerdo");
        C2InteractableObjectData record;
        record.model = u"Button";
        record.instanceid = u"RedButton";
        record.position = D3DXVECTOR2(400.0f, 450.0f);
        record.orient = D3DXVECTOR2(0.0f, 1.0f);
        button = new CInteractableObject(record);
        // Place and direction are set on the object itself as well as in its record. The loot test
        // finds the same numbers, 400, 450 and 1, in the drop messages.
        button->SetPosition(D3DXVECTOR3(400.0f, 450.0f, 0.0f));
        button->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        button->SetInteraction(new CButtonUse());
        battle->GetGameObjectManager()->GetInteractables().Add(button);
    }
    // The battle was given the address of a member, which would dangle once this struct is gone.
    ~SButtonPlace() { battle->SetMapDescription(nullptr); }

    C2MapData map;
    CGLBattleCore* battle;
    CInteractableObject* button = nullptr;
};

// It is sent with the id of the hero who used something and, as data, a pointer to the used actor.
constexpr E2Event kUsed = static_cast<E2Event>(43);
} // namespace

TEST(CScript_Ch1_RedButton, WithoutMonstersThePressDropsTheLootAtOnce)
{
    SideQuestWorld world;
    SButtonPlace place(world, 0);
    CScript_Ch1_RedButton script;
    // Another object's use changes nothing.
    int other = 0;
    // The data is the address of a plain int, so the script may compare the pointer with its
    // button but must not follow it before they match.
    script.OnEvent(kUsed, world.own->id, &other);
    EXPECT_EQ(script.GetState(), 0);
    // The event data loses its type on the way, so the button is converted to CActor* first: the
    // address of a base part may differ from that of the whole object.
    script.OnEvent(kUsed, world.own->id, static_cast<CActor*>(place.button));
    EXPECT_EQ(script.GetState(), 1);
    // The press takes the interaction off the button, so it cannot be used a second time.
    EXPECT_EQ(place.button->GetInteraction(), nullptr);
    // The delay has to be exceeded, not just reached: at 4000 ms the script still waits, and the
    // one millisecond added below makes it 4001 and lets it go on.
    world.battle.RunUnitFrame(4000.0f);
    EXPECT_TRUE(script.Update()) << "4000 ms is not past the spawn time";
    world.battle.RunUnitFrame(1.0f);
    // Earlier calls are dropped so that the drops counted below come from this one update.
    world.network.calls.clear();
    EXPECT_FALSE(script.Update()) << "1, 2 and 3 in one update";
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 11u);
    // The drops are compared in the order they were sent: five fixgold, three 1_elite, two
    // 1_champion and one last list make the 11 expected above.
    const char16_t* lists[] = {u"fixgold", u"fixgold", u"fixgold", u"fixgold", u"fixgold", u"1_elite",
                               u"1_elite", u"1_elite", u"1_champion", u"1_champion", u"MindenkeppSargaTargy"};
    for (size_t i = 0; i < drops.size(); ++i)
    {
        SGCM_AddLootToMap drop;
        ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[i].block.data(), static_cast<uint32_t>(drops[i].block.size()), drop));
        EXPECT_EQ(drop.m_Loot.m_Kind, 1);
        EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(lists[i])) << i;
        EXPECT_EQ(drop.m_Position[0], 400.0f);
        EXPECT_EQ(drop.m_Position[1], 450.0f);
        EXPECT_EQ(drop.m_Direction[1], 1.0f);
        // The two bytes are joined with OR, so the result is 0 only if both are; stray memory must
        // not go out in the message.
        EXPECT_EQ(drops[i].block[2] | drops[i].block[3], 0) << "padding";
    }
}

TEST(CScript_Ch1_RedButton, AGameLoadedBeforeTheSoldiersCameBringsThemAtTheNextUpdate)
{
    SideQuestWorld world;
    SButtonPlace place(world, 2);
    C2ScriptData record;
    // The record holds the state alone and no time of the press. The soldiers therefore come at
    // the first update, without the four seconds being waited for again.
    record.ints.Set(C2String(u"State"), 1);
    CScript_Ch1_RedButton script;
    script.LoadState(record);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 2);
    ASSERT_EQ(script.GetSoldierIds().GetCount(), 2);
    // Loaded in state 2, the living soldiers are found again by their name.
    C2ScriptData saved;
    // No Update runs between this save and the check of the second script, so LoadState itself has
    // to fill the list of soldier ids.
    EXPECT_TRUE(script.SaveState(saved));
    CScript_Ch1_RedButton again;
    again.LoadState(saved);
    EXPECT_EQ(again.GetState(), 2);
    EXPECT_EQ(again.GetSoldierIds().GetCount(), 2);
}

TEST(CScript_Ch1_RedButton, TheRemarkRepeatsAfterTwoMinutesUnlessTheButtonIsPressed)
{
    SideQuestWorld world({"Red_Button1", "Red_Button2"});
    SButtonPlace place(world, 0);
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"Red_Button_banter");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(0, 0), D3DXVECTOR2(300, 0), D3DXVECTOR2(300, 300), D3DXVECTOR2(0, 300)})
        record.points.Add(point);
    CTrigger trigger(record);
    trigger.Test(world.own, true);
    // Each pass uses a new script, so the remark of the first pass does not hold back that of the
    // second, although game time runs on in the same world.
    for (const bool press : {false, true})
    {
        CScript_Ch1_RedButton script;
        world.Banters().Clear();
        script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Red_Button_banter"), &trigger);
        EXPECT_TRUE(world.BanterAsked(u"Red_Button1"));
        world.Banters().Clear();
        script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Red_Button_banter"), &trigger);
        EXPECT_FALSE(world.BanterAsked(u"Red_Button1")) << "within the two minutes";
        if (press)
            script.OnEvent(kUsed, world.own->id, static_cast<CActor*>(place.button));
        // This is two minutes plus one millisecond. Without a press the next remark, Red_Button2,
        // is now asked for by Update itself, with no new trigger event; after a press it stays
        // away.
        world.battle.RunUnitFrame(120001.0f);
        script.Update();
        EXPECT_EQ(world.BanterAsked(u"Red_Button2"), !press);
    }
}
