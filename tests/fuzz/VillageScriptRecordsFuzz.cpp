// The village scripts' saved records and peer messages: random records
// through LoadState, SaveState, LoadState and SaveState of the fleeing domovoi
// and the drunkard (the second save must equal the first); random
// SCRIPT_MESSAGE blocks to the drunkard, the madman, the pedestal and the ink
// well, straight to the script as the client row delivers them and through the
// realm row as a user's machine sends them; the ink well's trigger, pedestal
// uses, gem insertions and updates between them. After every step the ink
// well's state is 0-4, the pedestal holds 0-3 slabs, the drunkard has played
// 0-3 banters and the domovoi's pile count is not negative.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Random.h"
#include "scripts/chapters/CScript_Ch1_SuicideDomovoi.h"
#include "scripts/chapters/CScript_Misc_Village_Drunkard.h"
#include "scripts/chapters/CScript_Misc_Village_InkWell_Cutscene.h"
#include "scripts/chapters/CScript_Misc_Village_Madman.h"
#include "scripts/chapters/CScript_Misc_Village_Statue.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/fuzz/ScriptRecordFuzzInput.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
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
// Has to be a macro: __LINE__ then gives the line of the rule that failed, which is all the
// message has to identify it.
#define VillageRequire(condition) VillageRequireAt((condition), __LINE__)

// Aborting makes the fuzzer keep the input that broke the rule.
void VillageRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "village_script_records: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr int32_t kVillageRecordTypes[] = {SCRIPTTYPE_CH1_SUICIDE_DOMOVOI, SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD};
// Indexed with argument % 4. A type added here needs a case in SVillageLive::Of, which hands
// anything it does not name to the ink well.
constexpr int32_t kVillageMessageTypes[] = {
    SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN,
    SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE, SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE};

// The keys the classes read, and a few near misses.
const char16_t* const kVillageIntKeys[] = {u"nLootCount", u"BanterPlayedCount", u"nlootcount", u"ScriptState",
                                           u"BanterPlayedcount"};
const char16_t* const kVillageMessageKeys[] = {u"LastBanterPlayed", u"InventoryCount", u"GemInserted",
                                               u"ScriptState",      u"HeroID",         u"geminserted",
                                               u"scriptstate",      u"InventoryQuery"};

// Each entry takes five bytes: one picks the key, the next four are the value. A shorter rest is
// ignored, so 12 bytes give two entries. Only the integer table is filled.
C2ScriptData VillageRecord(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    for (size_t at = 0; at + 5 <= length; at += 5)
        record.ints.Set(C2String(kVillageIntKeys[payload[at] % (sizeof(kVillageIntKeys) / sizeof(kVillageIntKeys[0]))]),
                        static_cast<int32_t>(FuzzReadWord(payload, length, at + 1)));
    return record;
}

// Integer entries are compared by key and value. With equal counts, finding each key of a in b is
// enough, and b needs no walk of its own. Floats and strings are compared by count alone.
bool VillageSameRecords(const C2ScriptData& a, const C2ScriptData& b)
{
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount() ||
        a.strings.GetCount() != b.strings.GetCount())
        return false;
    for (const auto& [key, value] : a.ints)
        if (!b.ints.Contains(key) || b.ints.Get(key) != value)
            return false;
    return true;
}

// These scripts last for the whole input, so messages, events and updates build on the state left
// by earlier records. Operation 0 does not touch them; it makes its own pair.
struct SVillageLive
{
    std::unique_ptr<CScript_Misc_Village_Drunkard> drunkard = std::make_unique<CScript_Misc_Village_Drunkard>();
    std::unique_ptr<CScript_Misc_Village_Madman> madman = std::make_unique<CScript_Misc_Village_Madman>();
    std::unique_ptr<CScript_Misc_Village_Statue> statue = std::make_unique<CScript_Misc_Village_Statue>();
    std::unique_ptr<CScript_Misc_Village_InkWell_Cutscene> inkwell =
        std::make_unique<CScript_Misc_Village_InkWell_Cutscene>();

    // The struct keeps ownership. The pointer should not be held across records, because an update
    // may replace the drunkard.
    CScriptBase* Of(int32_t typeId)
    {
        switch (typeId)
        {
        case SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD:
            return drunkard.get();
        case SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN:
            return madman.get();
        case SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE:
            return statue.get();
        default:
            return inkwell.get();
        }
    }
    void Check() const
    {
        VillageRequire(inkwell->GetState() >= 0 && inkwell->GetState() <= 4);
        VillageRequire(statue->GetSlabCount() >= 0 && statue->GetSlabCount() <= 3);
        VillageRequire(drunkard->GetBantersPlayed() >= 0 && drunkard->GetBantersPlayed() <= 3);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // A fixed seed makes the same input take the same course each time.
    platform::SeedRandom(1);
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    // Installed before any script is created and taken out again at the end, after the used
    // scripts are gone.
    battle.Core()->SetScriptingModule(new CScriptingModule());
    battle.BecomeRealmMaster({1, 2, 3});
    CPlayer* local = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    CHero* hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CClientGameControl* control = battle.PlayAsLocalUser(hero);
    C2InteractableObjectData pedestalRecord;
    pedestalRecord.model = u"Prop";
    pedestalRecord.instanceid = u"zuvidavo_alap";
    auto* pedestal = new CInteractableObject(pedestalRecord);
    pedestal->SetPosition(D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    // The battle's object manager holds the pedestal from here on; this function keeps a plain
    // pointer for the events and does not delete it.
    battle.Battle()->GetGameObjectManager()->GetInteractables().Add(pedestal);
    C2TriggerData triggerRecord;
    triggerRecord.active = true;
    // The leading space belongs to the name. Operation 4 hashes the same text, so both must change
    // together.
    triggerRecord.name = C2String(u" inkwell_sighted");
    // The corners form a square from 80 to 120 on both axes, with the hero at 100, 100 in its
    // middle, so the Test call below is made with the hero inside.
    for (const D3DXVECTOR2& corner : {D3DXVECTOR2(80.0f, 80.0f), D3DXVECTOR2(120.0f, 80.0f), D3DXVECTOR2(120.0f, 120.0f),
                                      D3DXVECTOR2(80.0f, 120.0f)})
        triggerRecord.points.Add(corner);
    // Owned here and not added to the battle. The ink well gets the bare pointer, so the trigger
    // has to outlive the scripts that were given it.
    auto trigger = std::make_unique<CTrigger>(triggerRecord);
    trigger->Test(hero, true);

    SVillageLive live;
    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        // A length beyond the end is cut to what is left: 200 with 10 bytes remaining gives 10.
        // The record still runs, and at never passes size.
        const size_t take = length <= size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += take;
        // The low two bits choose the script; the bits above them go into the message block as a
        // separate argument.
        const int32_t messageType = kVillageMessageTypes[argument % 4];
        switch (operation % 6)
        {
        // The random record itself is not compared, since loading may drop unknown keys or correct
        // values. The first save is the reference, and a second script loaded from it must save
        // the same entries.
        case 0:
        {
            const int32_t typeId = kVillageRecordTypes[argument % 2];
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(typeId));
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(typeId));
            VillageRequire(first != nullptr && second != nullptr);
            first->LoadState(VillageRecord(payload, take));
            if (typeId == SCRIPTTYPE_CH1_SUICIDE_DOMOVOI)
                VillageRequire(static_cast<CScript_Ch1_SuicideDomovoi*>(first.get())->GetLootCount() >= 0);
            C2ScriptData saved;
            const bool running = first->SaveState(saved);
            second->LoadState(saved);
            C2ScriptData again;
            // Whether the script reports itself as running must survive the round trip too, not
            // just the saved values.
            VillageRequire(second->SaveState(again) == running);
            VillageRequire(VillageSameRecords(saved, again));
            break;
        }
        case 1:
        {
            // As the client row hands it on.
            const std::vector<uint8_t> block =
                FuzzScriptMessageBlock(messageType, argument >> 2, payload, take, kVillageMessageKeys);
            live.Of(messageType)->OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        case 2:
        {
            // From a user's machine, through the realm row and its checks.
            const std::vector<uint8_t> block =
                FuzzScriptMessageBlock(messageType, argument >> 2, payload, take, kVillageMessageKeys);
            // The sender is 2 or 3, both among the ids given to BecomeRealmMaster. Its bit is also
            // the low bit of the script choice, so the drunkard and the pedestal get messages from
            // 2, the madman and the ink well from 3.
            control->PassToRealm(2 + (argument & 1), block.data(), static_cast<uint32_t>(block.size()), true);
            break;
        }
        case 3:
            // The gem count can be any 32-bit value, negative ones included; the slab count must
            // still end up between 0 and 3.
            live.statue->InsertGems(hero->id, static_cast<int32_t>(FuzzReadWord(payload, take, 0)));
            break;
        case 4:
            // Bit 0 chooses the script and bit 1 a matching or a foreign id. Argument 3 is the
            // pedestal used by the hero, 1 the pedestal with id 0, 2 the ink well with the
            // trigger's own name hash, 0 the ink well with a word from the payload.
            if ((argument & 1) != 0)
                live.statue->OnEvent(static_cast<E2Event>(43), (argument & 2) != 0 ? hero->id : 0u,
                                     static_cast<CActor*>(pedestal));
            else
                live.inkwell->OnEvent(static_cast<E2Event>(56),
                                      (argument & 2) != 0 ? HashName(u" inkwell_sighted") : FuzzReadWord(payload, take, 0),
                                      trigger.get());
            break;
        default:
            // A false result means this drunkard is finished, so a new one takes its place and
            // later messages still have a script to reach. The results of the other two updates
            // are not used.
            if (!live.drunkard->Update())
                live.drunkard = std::make_unique<CScript_Misc_Village_Drunkard>();
            live.statue->Update();
            live.inkwell->Update();
            break;
        }
        live.Check();
    }
    // The assignment destroys the scripts used so far while the trigger, the module and the battle
    // still exist. The trigger and the module go only after that.
    live = SVillageLive();
    trigger.reset();
    battle.Core()->SetScriptingModule(nullptr);
    return 0;
}
