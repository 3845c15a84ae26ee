// The saved records, peer messages and events of the scripts of the end of
// chapter 2 and of chapter 3, on a small map whose machine is the realm master
// of three users: random records through LoadState, SaveState, LoadState and
// SaveState of each class (the second save must equal the first); random
// records loaded into live scripts; random SCRIPT_MESSAGE blocks, events (with
// the map's own objects, a trigger and a stray address as their pointers) and
// updates of the live scripts (a script that ends is made anew). After every
// step each live script's state lies in its table, a refuge pairs a living
// refuge's barrel is one of the list, a recorded pool effect has its pool,
// the purifier's bridge is in one of its three states, the found streets are
// streets, once each and at most four, and the pedestal holds 0 to 3 gems.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Random.h"
#include "scripts/chapters/CScript_Ch2_DestroyTheGasMachine.h"
#include "scripts/chapters/CScript_Ch2_Sewer_Cleaner.h"
#include "scripts/chapters/CScript_Ch2_Soldiers_Cutscene.h"
#include "scripts/chapters/CScript_Ch2_SwampFlowers.h"
#include "scripts/chapters/CScript_Ch2_TheDarkAlchemist.h"
#include "scripts/chapters/CScript_Ch2_TheOrichalcumShipment.h"
#include "scripts/chapters/CScript_Ch2_The_Shopkeeper.h"
#include "scripts/chapters/CScript_Ch2_Videv_and_Gaspar.h"
#include "scripts/chapters/CScript_Ch2_VisitorInLair.h"
#include "scripts/chapters/CScript_Ch2_Viztisztito_2.h"
#include "scripts/chapters/CScript_Ch2_White_Rat.h"
#include "scripts/chapters/CScript_Ch3_Belvaros_Gargoyle.h"
#include "scripts/chapters/CScript_Ch3_Fulmigatis_Headquarter.h"
#include "scripts/chapters/CScript_Ch3_Hunted_Werewolf.h"
#include "scripts/chapters/CScript_Ch3_Inkchoice_Wisp.h"
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Statue.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/fuzz/ScriptRecordFuzzInput.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A macro, so that __LINE__ is the line of the rule that failed and not a line inside the helper.
#define LateRequire(condition) LateRequireAt((condition), __LINE__)

// Aborts instead of returning an error: the fuzzer then keeps the input as a crash. Unlike assert,
// the check does not depend on NDEBUG.
void LateRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "ch2_end_ch3_script_records: the rule at line %d is broken\n", line);
    std::abort();
}

// The order is part of the input format: an argument byte modulo the 16 entries picks the slot, so
// 18 picks slot 2, the soldiers' cutscene. The live scripts are created in this order too, and
// LateCheck relies on the type and the script at one index belonging together. Inserting a type
// changes what existing inputs reach.
constexpr int32_t kLateTypes[] = {
    SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR,   SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER,
    SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE,  SCRIPTTYPE_BATTLE_CH2_THE_DESTROY_THE_GAS_MACHINE,
    SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS,      SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST,
    SCRIPTTYPE_BATTLE_CH2_ORICHALCUM_SHIPMENT, SCRIPTTYPE_BATTLE_CH2_THE_SHOPKEEPER,
    SCRIPTTYPE_BATTLE_CH2_VISITOR_IN_LAIR,    SCRIPTTYPE_BATTLE_CH2_VIZTISZTITO_2,
    SCRIPTTYPE_BATTLE_CH2_WHITE_RAT,          SCRIPTTYPE_BATTLE_CH3_BELVAROS_GARGOYLE,
    SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE,    SCRIPTTYPE_BATTLE_CH3_FULMIGATIS_HEADQUARTER,
    SCRIPTTYPE_BATTLE_CH3_HUNTED_WEREWOLF,    SCRIPTTYPE_BATTLE_CH3_INKCHOICE_WISP,
};
constexpr size_t kLateTypeCount = sizeof(kLateTypes) / sizeof(kLateTypes[0]);

// The keys the classes read, and a few near misses.
const char16_t* const kLateIntKeys[] = {u"ScriptState", u"BarrelsFinished", u"scriptstate", u"HeroID", u"State",
                                        u"LastBridgeState", u"CheckedCount", u"Checked_0", u"Checked_1", u"Checked_3",
                                        u"checkedcount"};
const char16_t* const kLateMessageKeys[] = {u"ScriptState",      u"HeroID",         u"SkipCutscene",
                                            u"InteractionEvent", u"InventoryCount", u"scriptstate",
                                            u"GemInserted"};
// The events the classes register for.
constexpr int32_t kLateEvents[] = {2, 10, 13, 40, 43, 56};
// Story data and trigger names the classes watch, as event parameters.
const char16_t* const kLateNames[] = {
    u"Meet_with_romanis",  u"Secret_sewer_gate",   u"Most_gyertek_katonak", u"Outflow_destroyed",
    u"Orichalcum_cutscene", u"Shopkeeper_action",   u"Start_Visitor_in_Lair", u"Beggar_7_alms",
    u"Street_banter_1",     u"Street_banter_3",     u"Go_back_to_Lair",       u"5slab_insert",
};

// Builds a record from groups of five bytes: one byte picks the key modulo the 11 names, the next
// four are its value. A first byte of 16 sets LastBridgeState (16 % 11 = 5). A last group that is
// cut short is dropped, so 12 bytes give two groups and fewer than five give an empty record. Only
// integers are filled in.
C2ScriptData LateRecord(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    for (size_t at = 0; at + 5 <= length; at += 5)
        record.ints.Set(C2String(kLateIntKeys[payload[at] % (sizeof(kLateIntKeys) / sizeof(kLateIntKeys[0]))]),
                        static_cast<int32_t>(FuzzReadWord(payload, length, at + 1)));
    return record;
}

// Integers are compared by key and value; floats and strings by their number alone.
bool LateSameRecords(const C2ScriptData& a, const C2ScriptData& b)
{
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount() ||
        a.strings.GetCount() != b.strings.GetCount())
        return false;
    // One direction is enough: the counts are equal, so if each key on the left is also on the
    // right, the right has no extra key.
    for (const auto& [key, value] : a.ints)
        if (!b.ints.Contains(key) || b.ints.Get(key) != value)
            return false;
    return true;
}

// What the map holds for the events' pointers and parameters.
struct SLateMap
{
    std::vector<void*> objects;      // event 43 owners, a stray address among them
    std::vector<uint32_t> soldiers;  // hit and used-by ids
    std::unique_ptr<CTrigger> trigger;
    std::unique_ptr<CTrigger> gargoyleTrigger;
    // Ids of the barrels really placed on the map; LateCheck accepts no other id in the gas
    // machine script's list.
    A2Array<uint32_t> barrels;
};

// Makes an interactable and enters it in the battle's object manager. The returned pointer is for
// use as an event argument; nothing here deletes the object.
CInteractableObject* LatePlace(CBattleFixture& battle, const char16_t* model, const char16_t* name, float x, float y,
                               float z)
{
    C2InteractableObjectData record;
    record.model = model;
    record.instanceid = name;
    record.position = D3DXVECTOR2(x, y);
    record.orient = D3DXVECTOR2(0.0f, 1.0f);
    auto* object = new CInteractableObject(record);
    // The record's position has only x and y, so the height has to be set on the object itself.
    object->SetPosition(D3DXVECTOR3(x, y, z));
    battle.Battle()->GetGameObjectManager()->GetInteractables().Add(object);
    return object;
}

// Checks the rules of one script. The casts are unchecked: typeId must be the type the script was
// created with, and the script must not be null. Four types (white rat, gargoyle, werewolf, wisp)
// have no rule here and fall to the default; for them a step only has to run without crashing.
void LateCheck(int32_t typeId, CScriptBase* script, const SLateMap& map)
{
    // Both bounds are inclusive.
    const auto inRange = [](int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; };
    switch (typeId)
    {
    case SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR:
        LateRequire(inRange(static_cast<CScript_Ch2_Videv_and_Gaspar*>(script)->GetState(), 0, 5));
        break;
    case SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER:
        LateRequire(inRange(static_cast<CScript_Ch2_Sewer_Cleaner*>(script)->GetPhase(), 0, 2));
        break;
    case SCRIPTTYPE_BATTLE_CH2_SOLDIERS_CUTSCENE:
        LateRequire(inRange(static_cast<CScript_Ch2_Soldiers_Cutscene*>(script)->GetState(), 0, 5));
        break;
    case SCRIPTTYPE_BATTLE_CH2_THE_DESTROY_THE_GAS_MACHINE:
    {
        auto* gas = static_cast<CScript_Ch2_DestroyTheGasMachine*>(script);
        // A refuge maps an enemy's id to a barrel's id. The barrel must be in the script's own
        // list, and the next loop ties that list to the map, so together they show that each
        // refuge names a barrel that was really placed.
        for (const auto& [enemy, barrel] : gas->GetRefuges())
            LateRequire(enemy != 0 && gas->GetBarrels().Find(barrel) >= 0);
        for (uint32_t barrel : gas->GetBarrels())
            LateRequire(map.barrels.Find(barrel) >= 0);
        break;
    }
    case SCRIPTTYPE_BATTLE_CH2_SWAMP_FLOWERS:
        // One pick waits per flower at most.
        LateRequire(inRange(static_cast<CScript_Ch2_SwampFlowers*>(script)->GetPendingCount(), 0, 1));
        break;
    case SCRIPTTYPE_BATTLE_CH2_THE_DARK_ALCHEMIST:
    {
        auto* outflow = static_cast<CScript_Ch2_TheDarkAlchemist*>(script);
        // Reads as an implication: if an effect is recorded, the actor must exist. An actor
        // without an effect is allowed.
        LateRequire(outflow->GetPoolEffect() == 0 || outflow->GetPoolActor() != nullptr);
        break;
    }
    case SCRIPTTYPE_BATTLE_CH2_ORICHALCUM_SHIPMENT:
        LateRequire(inRange(static_cast<CScript_Ch2_TheOrichalcumShipment*>(script)->GetState(), 0, 4));
        break;
    case SCRIPTTYPE_BATTLE_CH2_THE_SHOPKEEPER:
        LateRequire(inRange(static_cast<CScript_Ch2_The_Shopkeeper*>(script)->GetState(), 0, 7));
        break;
    case SCRIPTTYPE_BATTLE_CH2_VISITOR_IN_LAIR:
        LateRequire(inRange(static_cast<CScript_Ch2_VisitorInLair*>(script)->GetState(), 0, 4));
        break;
    case SCRIPTTYPE_BATTLE_CH2_VIZTISZTITO_2:
        LateRequire(inRange(static_cast<CScript_Ch2_Viztisztito_2*>(script)->GetBridgeState(), 0, 2));
        break;
    case SCRIPTTYPE_BATTLE_CH3_FULMIGATIS_HEADQUARTER:
    {
        // The list holds hashes of street names, not street numbers, so each entry is compared
        // with the hashes of Street_banter_1 to Street_banter_4.
        const A2Array<uint32_t>& found = static_cast<CScript_Ch3_Fulmigatis_Headquarter*>(script)->GetFound();
        LateRequire(found.GetCount() <= 4);
        for (int32_t i = 0; i < found.GetCount(); ++i)
        {
            bool street = false;
            for (int32_t n = 1; n <= 4; ++n)
                street = street || found[i] == HashName(UnitsOf(C2String::FromFormat(u"Street_banter_%d", n)));
            LateRequire(street);
            // Comparing only with later entries covers each pair once.
            for (int32_t j = i + 1; j < found.GetCount(); ++j)
                LateRequire(found[i] != found[j]);
        }
        break;
    }
    case SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_STATUE:
        LateRequire(inRange(static_cast<CScript_Ch3_Zuvidavo_Statue*>(script)->GetPlaced(), 0, 3));
        break;
    default:
        break;
    }
}
} // namespace

// Lays the map, creates one live script per type, plays the input's records on them and takes
// everything down in a fixed order. Scripts and map objects last for the whole input, so a record
// acts on the state earlier ones left behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bounds the work per input: a record takes at least its three header bytes, so 4096 bytes
    // hold at most 1365 steps.
    if (size > 4096)
        return 0;
    // A fixed seed for each input, so that random choices do not depend on the inputs run before
    // and a failing input can be replayed alone.
    platform::SeedRandom(1);
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    // Set before the first script is created and cleared only after the last one is destroyed.
    battle.Core()->SetScriptingModule(new CScriptingModule());
    battle.BecomeRealmMaster({1, 2, 3});
    CPlayer* local = battle.AddPlayer();
    CPlayer* hostile = battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(local, hostile);
    battle.SetLocalPlayer(local);
    CHero* hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.PlayAsLocalUser(hero);
    // The battle is given this local's address below. It is declared after inputBattle and so
    // destroyed first, which is why the address must be taken back before returning.
    C2MapData mapData;
    // The eight dummies differ only by name; they all lie at (300, 300).
    for (const char16_t* name : {u"Romanis_cutscene_Kelmoth", u"Secret_tunnel_oda", u"Secret_tunnel_Vissza",
                                 u"Ide_gyertek_katonak", u"Kelmoth_Orichalcum_position", u"KelmothPos_ShopkeeperCS",
                                 u"cutscene_kelmoth_pos", u"Vlados_Lair_position"})
    {
        C2DummyData dummy;
        dummy.name = C2String(name);
        dummy.position = D3DXVECTOR2(300.0f, 300.0f);
        mapData.dummy.Add(dummy);
    }
    battle.Battle()->SetMapDescription(&mapData);

    SLateMap map;
    // A valid address with no actor behind it: a script may compare it with its own objects but
    // must not use it as one.
    static int32_t stray = 0;
    map.objects = {nullptr, &stray};
    // With null and the stray address in front, these seven make nine entries: Flower_1 is index
    // 2, outflow index 3. Each is cast to CActor* before it becomes a void*, because a void* has
    // no type left to adjust a base class address by.
    for (CInteractableObject* object :
         {LatePlace(battle, u"swampflower", u"Flower_1", 120.0f, 100.0f, 0.0f),
          LatePlace(battle, u"Prop", u"outflow", 400.0f, 400.0f, 112.0f),
          LatePlace(battle, u"Prop", u"outflow2", 400.0f, 400.0f, 112.0f),
          LatePlace(battle, u"Prop", u"Secret_entrance_vissza", 200.0f, 200.0f, 0.0f),
          LatePlace(battle, u"Prop", u"bejarat", 210.0f, 200.0f, 0.0f),
          LatePlace(battle, u"Prop", u"Talapzat_2", 220.0f, 200.0f, 0.0f),
          LatePlace(battle, u"Prop", u"Gemstone4", 230.0f, 200.0f, 0.0f)})
        map.objects.push_back(static_cast<CActor*>(object));
    CBattleFixture::SSoldierOptions barrelType;
    barrelType.typeName = u"gas_machine_barrel";
    // Two barrels, so that the script's list can hold more than one.
    for (float x : {250.0f, 600.0f})
        map.barrels.Add(battle.AddSoldier(hostile, D3DXVECTOR3(x, 250.0f, 0.0f), barrelType)->id);
    // Index 0 is id 0, which stands for no unit; the hero is 1 and the first barrel 2. Three plain
    // soldiers (3 to 5) and the red wisp (6) follow, seven entries in all. A payload byte of 9
    // thus picks the first barrel (9 % 7 = 2).
    map.soldiers = {0, hero->id, map.barrels[0]};
    for (float x : {300.0f, 700.0f, 900.0f})
        map.soldiers.push_back(battle.AddSoldier(hostile, D3DXVECTOR3(x, 300.0f, 0.0f))->id);
    // The red ink-choice wisp (its spawns' type is not on this map: they fail).
    CSoldier* redWisp = battle.AddSoldier(hostile, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    redWisp->SetName(C2String(u"willow_inkchoice_red"));
    map.soldiers.push_back(redWisp->id);
    C2TriggerData triggerRecord;
    triggerRecord.active = true;
    triggerRecord.name = C2String(u"Meet_with_romanis");
    // A square from 80 to 120 on both axes, around the hero at (100, 100), who is then tested
    // against it.
    for (const D3DXVECTOR2& corner : {D3DXVECTOR2(80.0f, 80.0f), D3DXVECTOR2(120.0f, 80.0f), D3DXVECTOR2(120.0f, 120.0f),
                                      D3DXVECTOR2(80.0f, 120.0f)})
        triggerRecord.points.Add(corner);
    map.trigger = std::make_unique<CTrigger>(triggerRecord);
    map.trigger->Test(hero, true);
    // The same record under another name: the second trigger covers the same square, so the hero
    // stands in both.
    triggerRecord.name = C2String(u"activate_gargoyles");
    map.gargoyleTrigger = std::make_unique<CTrigger>(triggerRecord);
    map.gargoyleTrigger->Test(hero, true);

    // One script per slot, at the same index as its type in kLateTypes. No slot may become null,
    // since each is used without a test.
    std::vector<std::unique_ptr<CScriptBase>> live;
    for (int32_t typeId : kLateTypes)
        live.emplace_back(CreateScriptOfType(typeId));

    size_t at = 0;
    // One or two bytes left at the end are too few for a header and are ignored.
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        // A length beyond the end is cut to what is left: 200 claimed with 10 bytes remaining
        // gives 10, and the loop then ends. The subtraction cannot wrap, as the loop condition has
        // already shown the header to fit.
        const size_t take = length <= size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += take;
        const size_t slot = argument % kLateTypeCount;
        const int32_t typeId = kLateTypes[slot];
        switch (operation % 6)
        {
        case 0:
        {
            // Fresh scripts, so the round trip neither depends on the live ones nor disturbs them.
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(typeId));
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(typeId));
            LateRequire(first != nullptr && second != nullptr);
            first->LoadState(LateRecord(payload, take));
            // The loaded values are arbitrary, so this requires LoadState itself to turn down or
            // correct a state out of range, before any update runs.
            LateCheck(typeId, first.get(), map);
            C2ScriptData saved;
            // The random record is not compared with this save: it may hold unknown keys or values
            // that loading need not keep. Only what a script wrote itself must survive being
            // loaded and saved again, together with SaveState's result.
            const bool running = first->SaveState(saved);
            second->LoadState(saved);
            C2ScriptData again;
            LateRequire(second->SaveState(again) == running);
            LateRequire(LateSameRecords(saved, again));
            break;
        }
        case 1:
            // Loads over whatever state the script has reached, not into a new one; the check at
            // the end of the step judges the result.
            live[slot]->LoadState(LateRecord(payload, take));
            break;
        case 2:
        {
            const std::vector<uint8_t> block =
                FuzzScriptMessageBlock(typeId, argument, payload, take, kLateMessageKeys);
            live[slot]->OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        case 3:
            // False means that the script has ended. Its successor is created before the old one
            // is deleted, and the slot stays filled for the checks and later records.
            if (!live[slot]->Update())
                live[slot].reset(CreateScriptOfType(typeId));
            break;
        case 4:
        {
            // A hit unit's health, for the refuges.
            const uint32_t id = map.soldiers[(take > 0 ? payload[0] : 0) % map.soldiers.size()];
            // The second payload byte gives a health of 0 to 39 (85 gives 5); without it the
            // health is 0.
            if (CSoldier* unit = battle.Entities()->GetSoldier(id))
                unit->SetHealth(static_cast<float>(take > 1 ? payload[1] % 40 : 0));
            break;
        }
        default:
        {
            // One byte makes two choices: modulo 6 it picks the event, and its bits from 3 up pick
            // the object of event 43. So 28 gives event 43 (28 % 6 = 4) with the object at index
            // 3, outflow.
            const uint8_t pick = take > 0 ? payload[0] : 0;
            const int32_t event = kLateEvents[pick % (sizeof(kLateEvents) / sizeof(kLateEvents[0]))];
            // Only event 40 keeps this raw word; the branches below replace it for the others.
            uint64_t parameter = FuzzReadWord(payload, take, 1);
            void* pointer = nullptr;
            // For event 13 this byte gives both units: 0x19 makes the soldier at x 700 the dead
            // one (25 % 7 = 4) and the hero the killer (25 >> 4 = 1).
            const uint8_t which = take > 5 ? payload[5] : 0;
            if (event == 2 || event == 56)
            {
                // Name and trigger are chosen separately, so the hash need not be that of the
                // trigger passed: 128 gives Street_banter_1 (128 % 12 = 8) with the gargoyle
                // trigger.
                parameter = HashName(kLateNames[which % (sizeof(kLateNames) / sizeof(kLateNames[0]))]);
                // A trigger event's pointer is the trigger the map raised it for.
                if (event == 56)
                    pointer = (which & 0x80) != 0 ? map.gargoyleTrigger.get() : map.trigger.get();
            }
            else if (event == 43)
            {
                parameter = map.soldiers[which % map.soldiers.size()];
                pointer = map.objects[(pick >> 3) % map.objects.size()];
            }
            else if (event == 10)
            {
                parameter = map.soldiers[which % map.soldiers.size()];
            }
            else if (event == 13)
            {
                // The dead in the high half, the killer in the low one.
                parameter = (static_cast<uint64_t>(map.soldiers[which % map.soldiers.size()]) << 32) |
                            map.soldiers[(which >> 4) % map.soldiers.size()];
            }
            // Sent straight to the chosen script, whether or not its class registered for this
            // event.
            live[slot]->OnEvent(static_cast<E2Event>(event), parameter, pointer);
            break;
        }
        }
        // All slots are checked, not just the one addressed, because a step can change units and
        // objects that the other scripts share.
        for (size_t i = 0; i < kLateTypeCount; ++i)
            LateCheck(kLateTypes[i], live[i].get(), map);
    }
    // The scripts go first, while the triggers, the map description and the scripting module they
    // may refer to are still in place.
    live.clear();
    map.trigger.reset();
    map.gargoyleTrigger.reset();
    // Must come before mapData goes out of scope, or the battle would hold a dangling pointer
    // while it is destroyed.
    battle.Battle()->SetMapDescription(nullptr);
    battle.Core()->SetScriptingModule(nullptr);
    return 0;
}
