// The lair upkeep scripts of both campaigns and the lair generator quest: the
// merchant's price after the alms, the generator object names, the scenario
// lair's waypoints, the guards, the coil drops and the coil markers.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_Lair.h"
#include "scripts/chapters/CScript_Ch2_StartTheLairGenerator.h"
#include "scripts/chapters/CScript_Scenario_Lair.h"
#include "skills/C2Modifier.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "navigation/regions/C2Obstacle.h"
#include "items/CArtifactPropertiesMap.h"
#include "scripts/chapters/LairUpkeepCommon.h"
#include "tests/scripts/chapters/support/LairGates.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/support/TestUnitTypes.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTrigger.h"
#include "world/SLootItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Runs the lair scripts inside a battle fixture and checks what they leave in the profile, the
// world objects and the outgoing messages. SUpkeepMap prepares the game; a test then adds objects
// under the names the scripts look for, drives a script with OnEvent and Update, and reads the
// result. Most effects appear at the Update after an event, so that order matters. This list is
// shared state: a plain function serves as the server's handler and has no test to write to, so it
// appends here, and the test that listens must empty the list first.
std::vector<std::vector<uint8_t>> g_upkeepServerHeard;

// Copies the block's bytes, so a test can still read them once the handler has returned.
void UpkeepServerProbe(CServerGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    g_upkeepServerHeard.emplace_back(block, block + length);
}

// With master set, the fixture becomes realm master, gets a server control in the same process and
// connects to it; without it, server stays null and the map stands for a client. A test that
// touches server must therefore pass true.
struct SUpkeepMap
{
    explicit SUpkeepMap(bool master, const std::vector<uint32_t>& users = {1})
    {
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        if (master)
        {
            battle.BecomeRealmMaster(users);
            server = battle.Control()->CreateServerControl();
            battle.Control()->ConnectToLocalServer();
            server->ResetForLocalGame();
            // The local game's start leaves the realm with this machine's
            // user alone: the other users join it again.
            if (users.size() > 1)
                battle.BecomeRealmMaster(users);
            // Every user is put into the playing state by hand, as no real join takes place here.
            // This comes after the rejoin above, so the state lands on the users that remain in
            // the realm.
            for (uint32_t id : users)
            {
                SUser& user = battle.Control()->GetUsers().GetOrAdd(id);
                user.m_UserId = id;
                user.m_UserState = SUser::kStatePlaying;
            }
        }
        profile = new CCharacterProfile();
        // The game state must be there before the scripts run: the tests read the lair, its
        // generator slots, the waypoints and the quest markers from it.
        profile->SetGameState(new C2GameStateData());
        // This path is the expected map elsewhere: the coil drop carries its hash and the coil
        // marker carries it as mapName. A test that needs another map sets the path again before
        // the first Update.
        profile->SetCurrentMapPath(C2String(u"terep_gyarnegyed"));
        battle.Core()->SetProfile(profile);
    }
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CServerGameControl* server = nullptr;   // owned by the game control
    CCharacterProfile* profile = nullptr; // owned by the main core
};

// Makes a machine object that scripts can find by its instance name. The object goes into the
// manager's list and the returned pointer is only for looking at it; the tests never delete it.
CInteractableObject* UpkeepAddInteractable(CGameObjectManager& objects, const C2String& name)
{
    C2InteractableObjectData record;
    record.model = u"Machine";
    record.instanceid = name;
    auto* object = new CInteractableObject(record);
    objects.GetInteractables().Add(object);
    return object;
}

// Makes UTF-16 text printable in a failure message. Each code unit above 0x7F becomes one '?', so
// a surrogate pair gives two. The text must be non-null and end in a zero; empty text gives an
// empty string.
std::string UpkeepNarrow(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(*text <= 0x7F ? static_cast<char>(*text) : '?');
    return out;
}

// The effects the object shows that are not fading out.
int32_t UpkeepEffectCount(CInteractableObject& object)
{
    // An object without an effect component counts as showing 0 effects, so callers need not tell
    // "no component" from "no effects".
    const auto* effects = static_cast<const CComponent_Effect*>(object.GetComponent(COMPONENT_EFFECT));
    int32_t count = 0;
    if (effects != nullptr)
        for (const auto& entry : effects->GetEffects())
            count += entry.second.fadingOut ? 0 : 1;
    return count;
}
} // namespace

// The first three prices lie on a line, 200 less 20 for each alms: 8 alms give 200 - 160 = 40 and
// 9 give 20. The tenth leaves that line, where 0 would follow, and turns the price to -50. The
// candle is expected in the rows from 8 alms up and not at 0.
TEST(CScript_Ch2_Lair, TheMerchantsPriceFollowsTheAlms)
{
    struct Case
    {
        int32_t alms;
        float value;
        bool candle;
    };
    const Case cases[] = {{0, 200.0f, false}, {8, 40.0f, true}, {9, 20.0f, true}, {10, -50.0f, true}};
    for (const Case& row : cases)
    {
        // Each row gets a new map and profile, so alms given in an earlier row can't add to this
        // row's count.
        SUpkeepMap map(true);
        CSoldier* fence = map.battle.AddSoldier(map.local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        fence->SetName(C2String(u"Fence"));
        // The story names count from 1: a row with 8 alms sets Beggar_1_alms to Beggar_8_alms, and
        // a row with 0 sets none.
        for (int32_t i = 1; i <= row.alms; ++i)
            map.profile->AddStoryData(C2String::FromFormat(u"Beggar_%d_alms", i), false, true);
        CScript_Ch2_Lair lair;
        EXPECT_EQ(lair.CountBeggarsWithAlms(), row.alms);
        lair.Update();
        auto* modifiers = static_cast<CComponent_Modifier*>(fence->GetComponent(COMPONENT_MODIFIER));
        ASSERT_NE(modifiers, nullptr);
        int32_t own = 0;
        // The source id picks out the script's own modifier, so others the soldier may carry don't
        // disturb the count or the value check.
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            if (modifier.source.id == 2030)
            {
                ++own;
                EXPECT_EQ(modifier.property, PROPERTY_BUYING_PRICE);
                EXPECT_EQ(modifier.value, row.value) << row.alms;
            }
        EXPECT_EQ(own, 1) << "the old modifier is replaced";
        EXPECT_EQ(map.profile->HasStoryData(C2String(u"Fence_candle_available")), row.candle) << row.alms;
        // A second refresh keeps one modifier.
        map.profile->AddStoryData(C2String(u"Spawn_Merchant_Lair"), false, true);
        // The story entry alone is not enough for this step: the event reports it to the script,
        // and the following Update does the refresh. If that added a modifier without removing the
        // earlier one, the count below would be 2.
        lair.OnEvent(static_cast<E2Event>(2), HashName(u"Spawn_Merchant_Lair"), nullptr);
        lair.Update();
        own = 0;
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            own += modifier.source.id == 2030 ? 1 : 0;
        EXPECT_EQ(own, 1);
    }
}

// Slots 0 to 2 give the nine objects of Generator1 to Generator3, while slots 3 to 5 and 6 to 8
// give one object each, numbered again from 1: slot 5 is Atalakito3 and slot 8 is Leparlo3. Slots
// outside 0 to 8, tried here with 9 and -1, give no names.
TEST(CScript_Ch2_Lair, GeneratorObjectNamesBySlot)
{
    struct Case
    {
        int32_t slot;
        int32_t count;
        const char16_t* first;
    };
    const Case cases[] = {{0, 9, u"Generator1_1"}, {2, 9, u"Generator3_1"}, {3, 1, u"Atalakito1"},
                          {5, 1, u"Atalakito3"},   {6, 1, u"Leparlo1"},     {8, 1, u"Leparlo3"},
                          {9, 0, nullptr},         {-1, 0, nullptr}};
    A2Array<C2String> names;
    // One array serves all rows and starts with a foreign entry, so the counts hold only if the
    // function empties it first. Slot 9 proves the same for an empty result, since Leparlo3 is
    // still in the array when it is asked.
    names.Add(C2String(u"stale"));
    for (const Case& row : cases)
    {
        CScript_Ch2_Lair::GetGeneratorObjectNames(row.slot, names);
        ASSERT_EQ(names.GetCount(), row.count) << row.slot;
        // Rows that expect no names have a null first name; reading names[0] there would go past
        // the end.
        if (row.first != nullptr)
        {
            EXPECT_EQ(names[0], C2String(row.first));
        }
    }
}

TEST(CScript_Scenario_Lair, EveryMachineOpensTheScenarioWaypointsOnce)
{
    // A client standing in the scenario lair, a unit in a gate's area.
    SUpkeepMap map(false);
    C2MapData description;
    C2WaypointData entry;
    entry.instanceid = C2String(u"lair_waypoint");
    description.waypoint.Add(entry);
    // Replaces the fixture's default map before the first Update, because the script is expected
    // to record the current path as the lair's map.
    map.profile->SetCurrentMapPath(C2String(u"Scenario\\scenario_Lair"));
    map.battle.Battle()->SetMapDescription(&description);
    CGameObjectManager& objects = *map.battle.Battle()->GetGameObjectManager();
    CTerrainGameObject* gate = lairtest::AddGateProp(objects, u"Gate_trofeaterem", D3DXVECTOR3(150.0f, 150.0f, 0.0f));
    C2TriggerData area;
    area.name = C2String(u"Gate_trofeaterem");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(100.0f, 100.0f), D3DXVECTOR2(200.0f, 100.0f),
                                     D3DXVECTOR2(200.0f, 200.0f), D3DXVECTOR2(100.0f, 200.0f)})
        area.points.Add(point);
    auto* trigger = new CTrigger(area);
    trigger->SetActive(true);
    objects.GetTriggers().Add(trigger);
    // The area must really hold a unit, otherwise the closing check that the client leaves the
    // gate alone would pass for the wrong reason. The soldier stands at (150, 150), the middle of
    // the 100 to 200 square.
    ASSERT_TRUE(trigger->Test(map.battle.AddSoldier(map.local, D3DXVECTOR3(150.0f, 150.0f, 0.0f)), true));

    CScript_Scenario_Lair lair;
    EXPECT_TRUE(lair.Update());
    EXPECT_TRUE(lair.Update());
    // After a load the lair and the waypoints are given again, not twice.
    lair.LoadState(C2ScriptData());
    EXPECT_TRUE(lair.Update());
    EXPECT_EQ(map.profile->GetGameState()->lair.lairMapName, C2String(u"Scenario\\scenario_Lair"));
    // A key is the map path, a semicolon and the waypoint's instance id. The first one joins the
    // current map with the lair_waypoint entry put into the description above; the other four name
    // maps that this test doesn't load.
    for (const char16_t* key : {u"Scenario\\scenario_Lair;lair_waypoint", u"Scenario\\scenario_cave;banya_waypoint",
                                u"Scenario\\scenario_nagyerdo;nagyerdo_waypoint_1",
                                u"Scenario\\scenario_fenyves;waypoint_fenyves",
                                u"Scenario\\scenario_viztisztito_1;Waypoint_Viztisztito1"})
    {
        int32_t count = 0;
        // Compared without case, so a second entry that differs only in its capitals is counted as
        // a duplicate too.
        for (const C2String& held : map.profile->GetGameState()->waypoints)
            count += held.EqualsNoCase(key) ? 1 : 0;
        EXPECT_EQ(count, 1) << UpkeepNarrow(key);
    }
    EXPECT_STREQ(lairtest::GateClip(*gate), "") << "a client moves no gate itself";
    C2ScriptData record;
    // Saving succeeds but writes no integers, which fits the reload above: an empty record is
    // enough for the script to give everything again.
    EXPECT_TRUE(lair.SaveState(record));
    EXPECT_TRUE(record.ints.IsEmpty());
}

TEST(CScript_Ch2_StartTheLairGenerator, GuardsGoneMachinesDropCoilsMarkersPassOnce)
{
    SUpkeepMap map(true);
    CScript_Ch2_StartTheLairGenerator quest;
    // No squad was added to this battle, and a missing guard squad counts as a cleared one, so the
    // first Update already sets the story entry.
    quest.Update();
    EXPECT_TRUE(map.profile->HasStoryData(C2String(u"Engineer_guards_cleared"))) << "no squad of that name";

    C2MapData description;
    C2DummyData drop;
    // The drop place is found by name: the machine's instance name followed by _lootpos.
    drop.name = C2String(u"Electric_machine_one_lootpos");
    drop.position = D3DXVECTOR2(50.0f, 60.0f);
    description.dummy.Add(drop);
    map.battle.Battle()->SetMapDescription(&description);
    C2InteractableObjectData record;
    record.model = u"Machine";
    record.instanceid = u"Electric_machine_one";
    auto* machine = new CInteractableObject(record);
    map.battle.Battle()->GetGameObjectManager()->GetInteractables().Add(machine);
    C2InteractableObjectData otherRecord;
    otherRecord.model = u"Machine";
    // A second object with the same model but a name that is no machine of the quest. Its use
    // below must drop nothing, which shows that the name decides and not the model.
    otherRecord.instanceid = u"Some_lever";
    auto* other = new CInteractableObject(otherRecord);
    map.battle.Battle()->GetGameObjectManager()->GetInteractables().Add(other);

    C2Obstacle* wall1 = map.battle.AddObstacle({{300.0f, 300.0f}, {320.0f, 300.0f}, {320.0f, 320.0f}});
    wall1->SetName(C2String(u"Electric_Wall_1"));
    wall1->m_bSwitchable = true;
    C2Obstacle* wall2 = map.battle.AddObstacle({{400.0f, 400.0f}, {420.0f, 400.0f}, {420.0f, 420.0f}});
    wall2->SetName(C2String(u"Electric_Wall_2"));
    wall2->m_bSwitchable = true;

    g_upkeepServerHeard.clear();
    // Puts the probe in place of the handler for this message, with a length of 48 bytes, so the
    // drop can be read exactly as it reaches the server.
    map.server->GetMessageTable().Set(EGCM_ADD_LOOT_TO_MAP, 48, GAME_MESSAGE_FROM_ANYONE, UpkeepServerProbe);
    for (int32_t use = 0; use < 2; ++use)
        quest.OnEvent(static_cast<E2Event>(43), 1, machine);
    quest.OnEvent(static_cast<E2Event>(43), 1, other);
    EXPECT_TRUE(map.profile->HasStoryData(C2String(u"Electric_machine_one_collected")));
    EXPECT_FALSE(map.profile->HasStoryData(C2String(u"Electric_machine_two_collected")));
    ASSERT_EQ(g_upkeepServerHeard.size(), 1u) << "one coil for the machine, whatever its uses; none for another object";
    for (const std::vector<uint8_t>& block : g_upkeepServerHeard)
    {
        ASSERT_EQ(block.size(), 48u);
        // The message id is in the first two bytes, low byte first, and two padding bytes follow
        // so that the next field starts at offset 4.
        EXPECT_EQ(block[0] | (block[1] << 8), EGCM_ADD_LOOT_TO_MAP);
        EXPECT_EQ(block[2], 0) << "padding zeroed";
        EXPECT_EQ(block[3], 0);
        uint32_t map32 = 0;
        int32_t kind = 0;
        uint32_t item = 0;
        int32_t value = 0;
        float x = 0.0f;
        // The fields are copied out with memcpy because the block is a plain byte vector; reading
        // it through a cast pointer would break the aliasing rules.
        std::memcpy(&map32, &block[4], 4);
        std::memcpy(&kind, &block[8], 4);
        std::memcpy(&item, &block[12], 4);
        std::memcpy(&value, &block[28], 4);
        std::memcpy(&x, &block[32], 4);
        EXPECT_EQ(map32, HashNameLower(u"terep_gyarnegyed"));
        EXPECT_EQ(kind, 4);
        // This drop names its item by hash and carries -1 as value, unlike the kind 3 loot in the
        // marker test, whose value is the id of an artifact in the profile.
        EXPECT_EQ(item, HashName(u"Electric_Coil"));
        EXPECT_EQ(value, -1);
        EXPECT_EQ(x, 50.0f) << "at the drop dummy";
    }

    // Machine one's coil is out: its wall goes off at the next update, the other stays.
    quest.Update();
    EXPECT_FALSE(wall1->m_bActive);
    // The second wall is just as switchable, but Electric_machine_two_collected is not set, so it
    // has to stay up.
    EXPECT_TRUE(wall2->m_bActive);

    C2ScriptData saved;
    quest.SaveState(saved);
    CScript_Ch2_StartTheLairGenerator loaded;
    loaded.LoadState(saved);
    C2ScriptData again;
    loaded.SaveState(again);
    // The two defaults differ on purpose: if the key were missing from both records, equal
    // defaults would compare as equal, while -1 against -2 fails.
    EXPECT_EQ(again.GetInt(u"State", -1), saved.GetInt(u"State", -2));
    EXPECT_EQ(again.GetInt(u"Energy_Wall_Count", -1), saved.GetInt(u"Energy_Wall_Count", -2));
}

TEST(CScript_Ch2_Lair, TheGeneratorMachineryShowsOneSetAfterTheBuiltSlots)
{
    SUpkeepMap map(true);
    CGameObjectManager& objects = *map.battle.Battle()->GetGameObjectManager();
    // The three sets of the machine (slots 0-2), nine objects each.
    std::vector<std::vector<CInteractableObject*>> sets(3);
    A2Array<C2String> names;
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        CScript_Ch2_Lair::GetGeneratorObjectNames(slot, names);
        for (const C2String& name : names)
            sets[slot].push_back(UpkeepAddInteractable(objects, name));
    }
    CScript_Ch2_Lair lair;
    struct Step
    {
        const char* name;
        int32_t build; // the slot built before the refresh, -1 none
        int32_t shown; // the set shown
        int32_t effects; // on the shown set's first object
    };
    const Step steps[] = {
        {"nothing built", -1, 0, 0},
        {"slot 0 built", 0, 0, 7},
        {"slots 0 and 1 built", 1, 1, 7},
    };
    for (const Step& step : steps)
    {
        // The map and script live through all steps, so built slots add up: the third step builds
        // only slot 1 and relies on slot 0 from the step before.
        if (step.build >= 0)
            map.profile->GetGameState()->lair.generators.slots[step.build].built = true;
        // The event announces the change and the Update shows it. The shown set is that of the
        // last built slot, or the first set when nothing is built, and then it has no effects.
        // After slot 1 is built, set 1 hides and its 7 effects must be gone or fading, while set 2
        // has 7.
        lair.OnEvent(E2EVENT_GENERATOR_CHANGED, 0, nullptr);
        lair.Update();
        for (int32_t set = 0; set < 3; ++set)
            for (CInteractableObject* object : sets[set])
                EXPECT_EQ(object->IsVisible(), set == step.shown) << step.name << ", set " << set + 1;
        EXPECT_EQ(UpkeepEffectCount(*sets[step.shown][0]), step.effects) << step.name;
        for (int32_t set = 0; set < 3; ++set)
            if (set != step.shown)
            {
                EXPECT_EQ(UpkeepEffectCount(*sets[set][0]), 0) << step.name << ": a hidden set's effects are cleared";
            }
    }
}

TEST(CScript_Ch2_Lair, AUnitInAGateAreaOpensTheGateWithOneSoundAndTellsTheOtherUser)
{
    // Declared before the map, so it is in place before the battle starts and is destroyed after
    // it.
    lairtest::CGateSounds sounds;
    // The second user is there to have someone to tell: the door message checked below is meant
    // for the other machine.
    SUpkeepMap map(true, {1, 2});
    CGameObjectManager& objects = *map.battle.Battle()->GetGameObjectManager();
    CTerrainGameObject* gate = lairtest::AddGateProp(objects, u"Gate_trofeaterem", D3DXVECTOR3(150.0f, 150.0f, 0.0f));
    C2TriggerData area;
    area.name = C2String(u"Gate_trofeaterem");
    for (const D3DXVECTOR2& point : {D3DXVECTOR2(100.0f, 100.0f), D3DXVECTOR2(200.0f, 100.0f),
                                     D3DXVECTOR2(200.0f, 200.0f), D3DXVECTOR2(100.0f, 200.0f)})
        area.points.Add(point);
    auto* trigger = new CTrigger(area);
    trigger->SetActive(true);
    objects.GetTriggers().Add(trigger);
    CSoldier* hero = map.battle.AddSoldier(map.local, D3DXVECTOR3(150.0f, 150.0f, 0.0f));

    CScript_Ch2_Lair lair;
    A2Array<int32_t> types;
    A2Array<C2String> effects;
    lair.CollectPreloads(types, effects);
    // Throws away any plays counted so far, so the zero after the first Update speaks for that
    // Update alone.
    sounds.TakePlays();
    lair.Update();
    EXPECT_STREQ(lairtest::GateClip(*gate), "close") << "the first update shows the pose";
    // The closed gate stands on the clip's last frame at once, with no movement and no sound; a
    // real change, as below, starts at frame 0 and plays one.
    EXPECT_EQ(gate->GetFrame(), lairtest::kGateLastFrame);
    EXPECT_EQ(sounds.TakePlays(), 0);
    // Empties the sent list, so that only messages caused by the opening are counted later.
    map.battle.TakeSent();

    // The hero has stood in the square since he was added, but the trigger learns of him only
    // through this call. That is why the first Update still found the area empty.
    ASSERT_TRUE(trigger->Test(hero, true));
    lair.Update();
    EXPECT_STREQ(lairtest::GateClip(*gate), "open");
    EXPECT_EQ(gate->GetFrame(), 0.0f) << "animated from its start";
    EXPECT_EQ(sounds.TakePlays(), 1);
    int32_t doorMessages = 0;
    for (const CBattleFixture::SSentBlock& block : map.battle.TakeSent())
    {
        uint32_t hash = 0;
        bool open = false;
        // The reader is tried only on script messages, and hash and open are used only when it
        // reports a door; other script messages are passed over.
        if (block.Id() != EGCM_SCRIPT_MESSAGE ||
            !LairUpkeepReadDoor(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), hash, open))
            continue;
        ++doorMessages;
        EXPECT_EQ(hash, HashName(u"Gate_trofeaterem"));
        EXPECT_TRUE(open);
    }
    EXPECT_EQ(doorMessages, 1);
    lair.Update();
    EXPECT_EQ(sounds.TakePlays(), 0) << "an unchanged area moves nothing";
}

TEST(CScript_Ch2_StartTheLairGenerator, ACoilOnTheGroundIsMarkedAndItsMarkerRemovedOnceWhenItIsGone)
{
    SUpkeepMap map(true);
    auto* definitions = new CArtifactPropertiesMap();
    DefineTestArtifact(*definitions, u"Electric_Coil", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
    map.battle.Core()->SetArtifactPropertiesMap(definitions);
    CArtifact* coil = MakeTestArtifact(*definitions, u"Electric_Coil");
    ASSERT_NE(coil, nullptr);
    // The coil is reached in two steps: the loot entry holds an artifact id, and the profile's
    // artifact under that id tells that it is an Electric_Coil. Without this entry the loot could
    // not be traced to a coil.
    map.profile->Artifacts.Set(coil->id, coil);
    SLootItem entry;
    entry.kind = 3; // an item of the profile
    entry.value = static_cast<int32_t>(coil->id);
    CGameObjectManager& objects = *map.battle.Battle()->GetGameObjectManager();
    auto* loot = new CLootObject(entry, D3DXVECTOR2(50.0f, 60.0f), D3DXVECTOR2(1.0f, 0.0f));
    objects.GetLoot().Add(loot);
    // The marker's target is the loot object's own id written in decimal, not the artifact's id.
    const C2String name = C2String::FromFormat(u"%d", static_cast<int32_t>(loot->id));
    // Counts this coil's markers and checks the fields of each one found, so every call repeats
    // those checks. It reads the game state anew each time and keeps nothing between calls.
    auto markers = [&map, &name] {
        int32_t count = 0;
        for (const C2QuestMarkerData& marker : map.profile->GetGameState()->questMarkers)
            if (marker.targetName == name && marker.questName == C2String(u"Ch2_Start_the_Lair_Generator"))
            {
                ++count;
                EXPECT_EQ(marker.targetKind, 14);
                EXPECT_EQ(marker.taskName, C2String(u"collect"));
                EXPECT_EQ(marker.mapName, C2String(u"terep_gyarnegyed"));
            }
        return count;
    };

    CScript_Ch2_StartTheLairGenerator quest;
    // Sets the quest's state directly instead of playing up to it.
    quest.SetState(2);
    quest.Update();
    ASSERT_EQ(quest.GetMarkedCoils().GetCount(), 1);
    EXPECT_EQ(markers(), 1);
    quest.Update();
    EXPECT_EQ(markers(), 1) << "a coil is marked once";

    // The coil vanishes without any event, so the script has to notice at its next Update that a
    // marked id is no longer on the ground.
    objects.ClearLoot();
    quest.Update();
    EXPECT_TRUE(quest.GetMarkedCoils().IsEmpty()) << "the removal is passed once, then the id is forgotten";
    EXPECT_EQ(markers(), 0);
}

namespace
{
// The delayed-action progress window (59): keeps the last action it was given.
class CUpkeepProgressProbe : public C2Window, public IProgressWindow
{
public:
    // Created under the BattleProgress id, so the script meets this probe where it expects the
    // progress window.
    explicit CUpkeepProgressProbe(C2UI* ui) : C2Window(ui, WindowId::BattleProgress) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
    void Start(int32_t, uint32_t, int32_t, const C2String&) override {}
    void SetAction(int32_t kind, int32_t value, const C2String& text) override
    {
        actionKind = kind;
        actionValue = value;
        actionText = text;
    }
    // Starts at -1, which none of the checks accept, so a window that was never given an action
    // can't pass for a redirected one.
    int32_t actionKind = -1;
    int32_t actionValue = -1;
    C2String actionText;
};
} // namespace

TEST(CScript_Ch2_Lair, ATravelPickedWhileLostInTheInkLeadsToTheInkMonster)
{
    struct Case
    {
        const char* name;
        bool storySet;
        bool questDone;
        bool windowShown;
        bool redirected;
    };
    // The first row meets all three conditions, and each other row breaks exactly one of them:
    // quest done, story entry not set, window hidden. So no condition can be dropped without a row
    // failing.
    const Case cases[] = {
        {"the quest runs", true, false, true, true},
        {"the quest is done", true, true, true, false},
        {"the gas machine quest has not begun", false, false, true, false},
        {"no travel pending", true, false, false, false},
    };
    TempFolder folder;
    const C2String savedBase = GetBaseDirectory();
    // The base directory is a global that the quest loader reads through, so it points at the
    // temporary folder before LoadQuests is called, and the saved value goes back at the end for
    // the tests that follow.
    GetBaseDirectory() = folder.GamePath(u"game\\");
    folder.WriteFile("game/Cfg/Quests/Lair/ink.cfg",
                     "Ch2_Lost_in_the_Ink\n{\nChapter=2\nStage10\n{\nState=active\n}\n}\n");
    for (const Case& row : cases)
    {
        SUpkeepMap map(true);
        map.profile->QuestManager->LoadQuests(u"Lair");
        CQuest* quest = map.profile->QuestManager->FindQuestByName(C2String(u"Ch2_Lost_in_the_Ink"));
        ASSERT_NE(quest, nullptr);
        if (row.questDone)
            quest->SetState(2);
        if (row.storySet)
            map.profile->AddStoryData(C2String(u"Gas_machine_quest_begin"), false, true);
        auto* window = new CUpkeepProgressProbe(map.battle.UseUI());
        map.battle.Battle()->AddWindow(window);
        if (row.windowShown)
            window->Show(false);
        CScript_Ch2_Lair lair;
        // The redirect happens inside the event itself; no Update is needed.
        lair.OnEvent(E2EVENT_WAYPOINT_CLOSED, 0, nullptr);
        EXPECT_EQ(window->actionKind == 5, row.redirected) << row.name;
        if (row.redirected)
        {
            EXPECT_EQ(window->actionValue, 0);
            // The target has the same form as a waypoint key: the map, a semicolon and the place
            // to arrive at.
            EXPECT_EQ(window->actionText, C2String(u"terep_ink_monsta;Entrance_from_fields"));
        }
    }
    GetBaseDirectory() = savedBase;
}
