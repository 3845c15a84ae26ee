// The chapter-1 map events' saved records and peer messages: random records
// through LoadState, SaveState, LoadState and SaveState of every saving class
// (the second save must equal the first), random SCRIPT_MESSAGE blocks, and
// updates on a small map with the places the scripts look for. After every
// step: each state lies in its class's range and the ink scarecrow holds no
// more spawn groups than the map's spawn points and 16.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/CScript_Ch1_Bodyguarding_GypsyFollow.h"
#include "scripts/chapters/CScript_Ch1_Bridge_Detonation.h"
#include "scripts/chapters/CScript_Ch1_Cave.h"
#include "scripts/chapters/CScript_Ch1_DealWithThePriest.h"
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Wagon_Cutscene.h"
#include "scripts/chapters/CScript_Ch1_RusalkaAmbush.h"
#include "scripts/chapters/CScript_Ch1_Scarecrow_Ink.h"
#include "scripts/chapters/CScript_Ch1_SoldiersVsWolves.h"
#include "scripts/chapters/CScript_Ch1_SoldiersVsWolvesFootPrint.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/fuzz/ScriptRecordFuzzInput.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Unlike assert, this test stays in builds that define NDEBUG.
#define ChapterRequire(condition) ChapterRequireAt((condition), __LINE__)

void ChapterRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "ch1_script_records: the rule at line %d is broken\n", line);
    std::abort();
}

// Runs parallel to the scripts vector: entry i is the type of scripts[i]. The argument byte modulo
// the nine entries picks one, so a changed order gives stored inputs another meaning.
constexpr int32_t kChapterTypes[] = {
    SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION,         SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES,
    SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES_FOOTPRINT, SCRIPTTYPE_BATTLE_CH1_DEAL_WITH_THE_PRIEST,
    SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE, SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK,
    SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH,            SCRIPTTYPE_BATTLE_CH1_BODYGUARDING_GYPSY_FOLLOW,
    SCRIPTTYPE_BATTLE_CH1_CAVE,
};
constexpr size_t kChapterTypeCount = sizeof(kChapterTypes) / sizeof(kChapterTypes[0]);

// ChapterLayMap lays two harpy_spawn places, so the group limit named at the top comes to 2 + 16 =
// 18 and the last index within it is 17. The keys for group[18] and group[19] lie just past it.
const char16_t* const kChapterIntKeys[] = {
    u"ScriptState", u"Following",      u"Injured",         u"SpawnHarpies",     u"groupcount",
    u"StartTime",   u"TimeVolley1",    u"TimeVolley2",     u"TimeEnd",          u"group[0].nextspawn",
    u"group[1].nextspawn", u"group[18].nextspawn", u"group[19].nextspawn", u"scriptstate", u"GroupCount",
};
const char16_t* const kChapterFloatKeys[] = {
    u"group[0].pos.x", u"group[0].pos.y", u"group[0].ori.x", u"group[0].ori.y", u"group[1].pos.x",
    u"group[1].ori.y", u"group[18].pos.x", u"group[19].pos.x", u"Group[0].pos.x",
};
const char16_t* const kChapterMessageKeys[] = {u"ScriptState", u"SkipCutscene", u"scriptstate", u"Skip"};

// The top bit of the pick byte chooses the table: 0x04 sets the int "groupcount", while 0x85 is
// 133, and 133 % 9 = 7 sets the float "group[19].pos.x". Entries take five bytes, and a shorter
// tail is ignored.
C2ScriptData ChapterRecord(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    for (size_t at = 0; at + 5 <= length; at += 5)
    {
        const uint8_t pick = payload[at];
        const uint32_t word = FuzzReadWord(payload, length, at + 1);
        if ((pick & 0x80) == 0)
        {
            record.ints.Set(C2String(kChapterIntKeys[pick % (sizeof(kChapterIntKeys) / sizeof(kChapterIntKeys[0]))]),
                            static_cast<int32_t>(word));
        }
        else
        {
            // Copying the bits lets any float through, NaN and the infinities included, and avoids
            // the aliasing trouble of a pointer cast.
            float value = 0.0f;
            std::memcpy(&value, &word, 4);
            record.floats.Set(
                C2String(kChapterFloatKeys[pick % (sizeof(kChapterFloatKeys) / sizeof(kChapterFloatKeys[0]))]), value);
        }
    }
    return record;
}

bool ChapterSameRecords(const C2ScriptData& a, const C2ScriptData& b)
{
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount())
        return false;
    for (const auto& [key, value] : a.ints)
        if (!b.ints.Contains(key) || b.ints.Get(key) != value)
            return false;
    for (const auto& [key, value] : a.floats)
    {
        if (!b.floats.Contains(key))
            return false;
        const float other = b.floats.Get(key);
        // Compares bits and not values: a NaN that was kept exactly would differ from itself under
        // !=, and 0.0 would pass for -0.0.
        if (std::memcmp(&value, &other, 4) != 0)
            return false;
    }
    return true;
}

// The highest state each class knows; the soldiers-against-wolves scenes keep
// what a record says (their states change only directly) and are not bounded.
int32_t ChapterHighestState(int32_t typeId)
{
    switch (typeId)
    {
    case SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION:
        return 8;
    case SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE:
        return 4;
    case SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK:
        return 7;
    case SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH:
        return 3;
    case SCRIPTTYPE_BATTLE_CH1_CAVE:
        return 5;
    default:
        // A negative result means that the type has no bound, and ChapterCheckScript then skips
        // the state test.
        return -1;
    }
}

// Must cover each type to which ChapterHighestState gives a bound. A type bounded there but left
// out here would read as 0 and pass whatever its real state is.
int32_t ChapterStateOf(CScriptBase& script)
{
    switch (script.GetTypeId())
    {
    case SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION:
        return static_cast<CScript_Ch1_Bridge_Detonation&>(script).GetState();
    case SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE:
        return static_cast<CScript_Ch1_FindTheMayor_Wagon_Cutscene&>(script).GetState();
    case SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK:
        return static_cast<CScript_Ch1_Scarecrow_Ink&>(script).GetState();
    case SCRIPTTYPE_BATTLE_CH1_RUSALKA_AMBUSH:
        return static_cast<CScript_Ch1_RusalkaAmbush&>(script).GetState();
    case SCRIPTTYPE_BATTLE_CH1_CAVE:
        return static_cast<CScript_Ch1_Cave&>(script).GetState();
    default:
        return 0;
    }
}

// Takes the type from the script itself, so the unchecked casts hold as long as GetTypeId names
// the object's real class.
void ChapterCheckScript(CScriptBase& script)
{
    const int32_t highest = ChapterHighestState(script.GetTypeId());
    if (highest >= 0)
        ChapterRequire(ChapterStateOf(script) >= 0 && ChapterStateOf(script) <= highest);
    // The limit depends on the map's spawn points, so this check belongs to the time when the map
    // is set.
    if (script.GetTypeId() == SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK)
        ChapterRequire(static_cast<CScript_Ch1_Scarecrow_Ink&>(script).GetSpawnGroups().GetCount() <=
                       CScript_Ch1_Scarecrow_Ink::MaxSavedGroups());
}

// The small map: two harpy spawn points, the wagon and its tracks, and the
// units the scenes look for by name.
void ChapterLayMap(CBattleFixture& battle, C2MapData& map)
{
    // The second tracks entry carries a number too large for 32 bits beside the plain "0" of the
    // first, so code that reads the parameter as a number meets both cases.
    const struct
    {
        const char16_t* name;
        const char16_t* param;
        float x;
    } dummies[] = {{u"harpy_spawn", u"", 100.0f},
                   {u"harpy_spawn", u"", 200.0f},
                   {u"karavan_position", u"", 300.0f},
                   {u"wagon_viraveze_tracks", u"0", 320.0f},
                   {u"wagon_viraveze_tracks", u"99999999999", 340.0f},
                   {u"merchant_fenyves_position", u"", 360.0f}};
    for (const auto& entry : dummies)
    {
        C2DummyData dummy;
        dummy.name = C2String(entry.name);
        dummy.param = C2String(entry.param);
        dummy.position = D3DXVECTOR2(entry.x, 100.0f);
        dummy.orient = D3DXVECTOR2(0.0f, 1.0f);
        map.dummy.Add(dummy);
    }
    // The battle is given the address of the caller's map, which therefore has to outlive this
    // function and be detached before it goes.
    battle.Battle()->SetMapDescription(&map);
    CPlayer* local = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    battle.AddHero(local, D3DXVECTOR3(300.0f, 150.0f, 0.0f));
    // The named units belong to a second player, so the scenes find them apart from the local
    // player's hero.
    CPlayer* others = battle.AddPlayer();
    for (const char16_t* name : {u"Scarecrow", u"Detonator", u"Merchant_fenyves", u"Olomkatona_sortuz_1",
                                 u"Vrikolak_atacker_1", u"Vrikolak_kiront", u"Village_Priest_B"})
        battle.AddSoldier(others, D3DXVECTOR3(400.0f, 400.0f, 0.0f))->SetName(C2String(name));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    battle.Core()->SetScriptingModule(new CScriptingModule());
    C2MapData map;
    ChapterLayMap(battle, map);
    battle.BecomeRealmMaster({1, 2});
    // Made only after the map, the units and the realm are ready, so a constructor that looks at
    // the battle finds it complete.
    std::vector<std::unique_ptr<CScriptBase>> scripts;
    for (int32_t typeId : kChapterTypes)
        scripts.emplace_back(CreateScriptOfType(typeId));

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        // Cuts a length that runs past the input: with 5 bytes left and a length of 40, take is 5,
        // at lands on size and the loop ends.
        const size_t take = length <= size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += take;
        const size_t pick = argument % kChapterTypeCount;
        // This reference dies when the default case replaces the script. After that the step must
        // go through the scripts vector, as the closing loop does.
        CScriptBase& script = *scripts[pick];
        switch (operation % 4)
        {
        case 0:
        {
            const int32_t typeId = kChapterTypes[pick];
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(typeId));
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(typeId));
            ChapterRequire(first != nullptr && second != nullptr);
            // The rules are tested straight after the load, so a state out of range is reported as
            // such and not later as a difference between two saves.
            first->LoadState(ChapterRecord(payload, take));
            ChapterCheckScript(*first);
            C2ScriptData saved;
            const bool running = first->SaveState(saved);
            second->LoadState(saved);
            C2ScriptData again;
            // Nothing updates either script between the two saves, so a difference can't be put
            // down to a scene that moved on.
            ChapterRequire(second->SaveState(again) == running);
            ChapterRequire(ChapterSameRecords(saved, again));
            break;
        }
        case 1:
            // Needs no check of its own, as the loop after the switch tests this script too.
            script.LoadState(ChapterRecord(payload, take));
            break;
        case 2:
        {
            // The low two bits of the operation byte chose this case, so the upper six are free to
            // vary the block: 0x0E gives 14 % 4 = 2 and passes 3.
            const std::vector<uint8_t> block =
                FuzzScriptMessageBlock(kChapterTypes[pick], operation >> 2, payload, take, kChapterMessageKeys);
            script.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        default:
            // The units move first, so Update sees their new places. The argument sets both the
            // script and the frame length: 3, 12 and 21 all pick script 3, with 300, 1200 and
            // 2100. The longest frame is 25500.
            battle.RunUnitFrame(static_cast<float>(argument) * 100.0f);
            // A finished script is made again, as the level would not run it.
            if (!script.Update())
                scripts[pick].reset(CreateScriptOfType(kChapterTypes[pick]));
            break;
        }
        // Covers scripts made anew in this step as well, so a fresh script has to meet the rules
        // before it has loaded anything.
        for (const auto& held : scripts)
            ChapterCheckScript(*held);
    }
    // Destroys the scripts while the battle still has its map and scripting module, which are
    // taken away next.
    scripts.clear();
    // The map is destroyed before the battle, being declared later, so its address is withdrawn
    // here.
    battle.Battle()->SetMapDescription(nullptr);
    battle.Core()->SetScriptingModule(nullptr);
    return 0;
}
