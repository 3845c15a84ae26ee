// The chapter-2 map scripts' saved records, peer messages and events, on a
// small map whose machine is the realm master of three users: random records
// through LoadState, SaveState, LoadState and SaveState of each of the 16
// classes (the second save must equal the first); random records loaded into
// live scripts; random SCRIPT_MESSAGE blocks, events and updates of the live
// scripts (a script that ends is made anew). After every step each live
// script's state lies in its table, a loaded lock is at most one lock away
// and a press count is never negative.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Random.h"
#include "scripts/chapters/CScript_Ch2_Beggar_King.h"
#include "scripts/chapters/CScript_Ch2_Behemots_Cutscene.h"
#include "scripts/chapters/CScript_Ch2_Dangerous_Generator.h"
#include "scripts/chapters/CScript_Ch2_Domovoy_Baggins.h"
#include "scripts/chapters/CScript_Ch2_FirstMeetVlados.h"
#include "scripts/chapters/CScript_Ch2_Furnace.h"
#include "scripts/chapters/CScript_Ch2_Ink_Monster.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast_Bridge.h"
#include "scripts/chapters/CScript_Ch2_PilotPlant.h"
#include "scripts/chapters/CScript_Ch3_Zuvidavo_Treasure.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/fuzz/ScriptRecordFuzzInput.h"
#include "tests/support/BattleFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A macro, so that __LINE__ expands where the rule stands and the report names that rule's line
// instead of a line inside the function.
#define Ch2Require(condition) Ch2RequireAt((condition), __LINE__)

// Ends the process on a broken rule. The abort is what libFuzzer notices and answers by keeping
// the input, so a rule must end here and not return an error.
void Ch2RequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "ch2_script_records: the rule at line %d is broken\n", line);
    std::abort();
}

// The order is part of the input format: a record's argument byte, modulo the 16 entries, picks
// the type. A type put in the middle would turn stored inputs toward other scripts, so add new
// ones at the end.
constexpr int32_t kCh2Types[] = {
    SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS,  SCRIPTTYPE_BATTLE_CH2_BEGGARS,         SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE,
    SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST,     SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE,
    SCRIPTTYPE_BATTLE_CH2_INK_MONSTER,        SCRIPTTYPE_BATTLE_CH2_PILOT_PLANT,     SCRIPTTYPE_BATTLE_CH2_RIDDLE_WISP,
    SCRIPTTYPE_BATTLE_CH2_DANGEROUS_GENERATOR, SCRIPTTYPE_BATTLE_CH2_MOUSE_TRAP,     SCRIPTTYPE_BATTLE_CH2_FURNACE,
    SCRIPTTYPE_BATTLE_CH2_HIDDEN_RATS,        SCRIPTTYPE_BATTLE_CH2_DOMOVOY_BAGGINS, SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING,
    SCRIPTTYPE_BATTLE_CH2_FISHING,            SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE,
};
constexpr size_t kCh2TypeCount = sizeof(kCh2Types) / sizeof(kCh2Types[0]);

// The keys the classes read, and a few near misses.
const char16_t* const kCh2IntKeys[] = {
    u"State",    u"ScriptState", u"DisableTimer", u"ActivationCount", u"ItemDone",
    u"NoItemDone", u"state",     u"disabletimer", u"Energy",          u"HeroID",
};
const char16_t* const kCh2MessageKeys[] = {u"ScriptState", u"HeroID",         u"SkipCutscene",
                                           u"scriptstate", u"InventoryCount", u"heroid"};
// The events the classes register for.
constexpr int32_t kCh2Events[] = {2, 10, 40, 43, 56, 57, 58};
// Story data and trigger names the classes watch, as event parameters.
const char16_t* const kCh2Names[] = {
    u"Bridge_controller_cutscene", u"Bridge_Overcharge_Regulator", u"Blood_rabbit_cutscene", u"Blood_rabbit_attack",
    u"falank_kaja",                u"Beggar_3_alms",               u"Spawn_Merchant_Done",   u"Beggar_king_cutscene",
    u"most_gyertek_behemotok",     u"Energy_is_active",            u"Whisp_1_harc",          u"Whisp_1_loot",
    u"Monsters_hunting_begin",     u"Fulmigatis_beasts_location",  u"Guardgem4",             u"Nomore_konckback",
    u"Zuvidavo_treasure_cutscene",
};

// Each five bytes make one entry, a key pick and a 32-bit value. A pick of 11 gives 11 % 10 = 1,
// "ScriptState". A tail shorter than five bytes is dropped, so 12 bytes make two entries and an
// empty payload an empty record.
C2ScriptData Ch2Record(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    for (size_t at = 0; at + 5 <= length; at += 5)
        record.ints.Set(C2String(kCh2IntKeys[payload[at] % (sizeof(kCh2IntKeys) / sizeof(kCh2IntKeys[0]))]),
                        static_cast<int32_t>(FuzzReadWord(payload, length, at + 1)));
    return record;
}

bool Ch2SameRecords(const C2ScriptData& a, const C2ScriptData& b)
{
    // Equal counts let the walk below go one way only: if b had a key that a lacks, some key of a
    // would have to be missing from b.
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount() ||
        a.strings.GetCount() != b.strings.GetCount())
        return false;
    for (const auto& [key, value] : a.ints)
        if (!b.ints.Contains(key) || b.ints.Get(key) != value)
            return false;
    return true;
}

// The time is cut to 32 bits to match the lock's enable time, so that the two can be subtracted
// with wraparound. Without a battle it reads as 0.
uint32_t Ch2Now()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0;
}

// The casts are unchecked, so typeId must be the type the script was created with. Both callers
// take the two from the same slot or the same creation call.
void CheckScript(int32_t typeId, CScriptBase* script)
{
    // Both ends belong to the range: with 0 and 12, state 12 passes and 13 fails.
    const auto inRange = [](int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; };
    switch (typeId)
    {
    case SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE:
        Ch2Require(inRange(static_cast<CScript_Ch2_Kill_the_Beast_Bridge*>(script)->GetState(), 0, 12));
        break;
    case SCRIPTTYPE_BATTLE_CH2_INK_MONSTER:
        Ch2Require(inRange(static_cast<CScript_Ch2_Ink_Monster*>(script)->GetState(), 0, 8));
        break;
    case SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING:
        Ch2Require(inRange(static_cast<CScript_Ch2_Beggar_King*>(script)->GetState(), 0, 4));
        break;
    case SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE:
        Ch2Require(inRange(static_cast<CScript_Ch2_Behemots_Cutscene*>(script)->GetState(), 0, 5));
        break;
    case SCRIPTTYPE_BATTLE_CH2_DANGEROUS_GENERATOR:
        Ch2Require(inRange(static_cast<CScript_Ch2_Dangerous_Generator*>(script)->GetState(), 0, 2));
        break;
    case SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS:
        Ch2Require(inRange(static_cast<CScript_Ch2_FirstMeetVlados*>(script)->GetState(), 0, 4));
        break;
    case SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST:
        Ch2Require(inRange(static_cast<CScript_Ch2_Kill_the_Beast*>(script)->GetState(), 0, 6));
        break;
    case SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE:
        Ch2Require(inRange(static_cast<CScript_Ch3_Zuvidavo_Treasure*>(script)->GetState(), 0, 3));
        break;
    case SCRIPTTYPE_BATTLE_CH2_PILOT_PLANT:
        Ch2Require(static_cast<CScript_Ch2_PilotPlant*>(script)->GetActivationCount() >= 0);
        break;
    case SCRIPTTYPE_BATTLE_CH2_DOMOVOY_BAGGINS:
    {
        auto* domovoi = static_cast<CScript_Ch2_Domovoy_Baggins*>(script);
        // The bound follows the script's own list: three banters allow 0 to 2. An empty list would
        // make the upper end -1 and no index could pass, so the list must hold at least one entry.
        Ch2Require(inRange(domovoi->GetNextBanter(), 0, domovoi->GetBanters().GetCount() - 1));
        break;
    }
    // The remaining types have no state rule here; the furnace's lock is tested apart, right after
    // a load.
    default:
        break;
    }
}

// Only for a furnace script, as the cast is unchecked; the caller compares the type first.
void CheckLoadedLock(CScriptBase* script)
{
    const uint32_t enable = static_cast<CScript_Ch2_Furnace*>(script)->GetEnableTime();
    // The unsigned difference read as signed survives the clock's wrap: with now at 4294967000 and
    // a lock until 5000 it is 5296, which passes. A lock already over gives a negative number and
    // passes too. Zero needs its own test, because with a clock just past 2^31 the difference from
    // 0 would come out large and positive.
    Ch2Require(enable == 0 || static_cast<int32_t>(enable - Ch2Now()) <= 20000);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bounds the work of one input: with three header bytes a record, 4096 bytes hold at most 1365
    // steps.
    if (size > 4096)
        return 0;
    // The same seed for each input, so that a failing input draws the same numbers when it is run
    // again.
    platform::SeedRandom(1);
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    battle.Core()->SetScriptingModule(new CScriptingModule());
    battle.BecomeRealmMaster({1, 2, 3});
    CPlayer* local = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    CHero* hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.PlayAsLocalUser(hero);
    C2MapData map;
    for (const char16_t* name : {u"Rat_spawn", u"idegyertek_behemotok", u"Kelmoth_Beggar_pos", u"Viraveze_Beggar_pos"})
    {
        C2DummyData dummy;
        dummy.name = C2String(name);
        dummy.position = D3DXVECTOR2(300.0f, 300.0f);
        map.dummy.Add(dummy);
    }
    battle.Battle()->SetMapDescription(&map);

    // live[i] always holds a script of type kCh2Types[i]. The slot arithmetic and the checks after
    // each step rely on that pairing, so a script is replaced only by one of its own type.
    std::vector<std::unique_ptr<CScriptBase>> live;
    for (int32_t typeId : kCh2Types)
        live.emplace_back(CreateScriptOfType(typeId));

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        // A length past the end is cut to what is left: in a 10-byte input whose first record
        // claims 200, take is 7. The subtraction can't wrap, as the loop has made sure of the
        // three header bytes. With take 0 the payload may point one past the end and must not be
        // read.
        const size_t take = length <= size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += take;
        const size_t slot = argument % kCh2TypeCount;
        const int32_t typeId = kCh2Types[slot];
        switch (operation % 5)
        {
        // Works on two fresh scripts and leaves the live ones alone. The random record itself need
        // not survive, since loading may change it; what must hold is that a record the class has
        // saved itself loads and saves back unchanged, with the same return value.
        case 0:
        {
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(typeId));
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(typeId));
            Ch2Require(first != nullptr && second != nullptr);
            first->LoadState(Ch2Record(payload, take));
            CheckScript(typeId, first.get());
            C2ScriptData saved;
            const bool running = first->SaveState(saved);
            second->LoadState(saved);
            C2ScriptData again;
            Ch2Require(second->SaveState(again) == running);
            Ch2Require(Ch2SameRecords(saved, again));
            break;
        }
        case 1:
            // Unlike the round trip, this load hits a script that earlier records may have moved
            // into any of its states.
            live[slot]->LoadState(Ch2Record(payload, take));
            if (typeId == SCRIPTTYPE_BATTLE_CH2_FURNACE)
                CheckLoadedLock(live[slot].get());
            break;
        case 2:
        {
            const std::vector<uint8_t> block = FuzzScriptMessageBlock(typeId, argument, payload, take, kCh2MessageKeys);
            live[slot]->OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        case 3:
            // The replacement is created before reset destroys the ended script, so for a moment
            // both exist.
            if (!live[slot]->Update())
                live[slot].reset(CreateScriptOfType(typeId));
            break;
        default:
        {
            // An empty payload picks the first event, 2; a first byte of 9 gives 9 % 7 = 2, event
            // 40.
            const int32_t event = kCh2Events[(take > 0 ? payload[0] : 0) % (sizeof(kCh2Events) / sizeof(kCh2Events[0]))];
            uint64_t parameter = FuzzReadWord(payload, take, 1);
            // An odd sixth byte swaps the raw number for the hash of a watched name, which random
            // words would hardly ever hit: 7 gives "Beggar_king_cutscene". All names are reachable
            // only because their count, 17, is odd (19 % 17 = 2); with an even count, odd bytes
            // would reach odd indexes alone.
            if (take > 5 && (payload[5] & 1) != 0)
                parameter = HashName(kCh2Names[payload[5] % (sizeof(kCh2Names) / sizeof(kCh2Names[0]))]);
            live[slot]->OnEvent(static_cast<E2Event>(event), parameter, nullptr);
            break;
        }
        }
        // Checks all the scripts and not just the one addressed, since they share one battle.
        for (size_t i = 0; i < kCh2TypeCount; ++i)
            CheckScript(kCh2Types[i], live[i].get());
    }
    // The scripts go first, so that their destructors still find the map and the scripting module
    // in place.
    live.clear();
    // The map is a local declared after the battle and so is destroyed before it; the battle must
    // not be left with its address.
    battle.Battle()->SetMapDescription(nullptr);
    battle.Core()->SetScriptingModule(nullptr);
    return 0;
}
