// The side quests' saved records and peer messages: random records through
// LoadState, SaveState, LoadState and SaveState of every side-quest class (the
// second save must equal the first, float for float by their bits), and
// random SCRIPT_MESSAGE blocks through the frog statue puzzle and the living
// ghost. After every step: the puzzle's state is 0-6 and its angles are
// finite and wrapped; the ghost's state is 0 or 2-7.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/CScript_Ch1_FrogStatue.h"
#include "scripts/chapters/CScript_Ch1_LivingGhost.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/fuzz/ScriptRecordFuzzInput.h"
#include "tests/support/BattleFixture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Takes __LINE__ where the rule is written, so the message points at the rule itself.
#define SideQuestRequire(condition) SideQuestRequireAt((condition), __LINE__)

void SideQuestRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "side_quest_records: the rule at line %d is broken\n", line);
    std::abort();
}

// Every type listed must be one CreateScriptOfType can build, since a null result counts as a
// broken rule below.
constexpr int32_t kSideQuestTypes[] = {
    SCRIPTTYPE_WISHING_WELL,           SCRIPTTYPE_EXCALIBUR_START,        SCRIPTTYPE_EXCALIBUR_ANIM,
    SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, SCRIPTTYPE_BATTLE_CH1_NAMELESS_WISP, SCRIPTTYPE_BATTLE_CH1_SCARECROW,
    SCRIPTTYPE_BATTLE_CH1_WILLO_THE_WISP, SCRIPTTYPE_BATTLE_CH1_RED_BUTTON, SCRIPTTYPE_BATTLE_CH1_RUNESTONES,
    SCRIPTTYPE_BATTLE_CH1_FROG_STATUE,  SCRIPTTYPE_TRIGGER_WISHING_WELL,
};
// The argument byte picks a type by remainder: with eleven entries, 14 gives index 3, the living
// ghost. Adding an entry therefore changes which type a stored input reaches.
constexpr size_t kSideQuestTypeCount = sizeof(kSideQuestTypes) / sizeof(kSideQuestTypes[0]);

// The keys the classes read, and a few near misses.
const char16_t* const kSideQuestIntKeys[] = {
    u"State",      u"ScriptState", u"statue_count", u"ObjectCount", u"Object[0]", u"Object[1]", u"Object[2]",
    u"Object[7]",  u"Object[8]",   u"StartTime",    u"SpawnTime",   u"LeavePlayed", u"FollowStart", u"object[0]",
};
const char16_t* const kSideQuestFloatKeys[] = {
    u"statue[0].target", u"statue[0].destination", u"statue[0].offset", u"statue[3].target", u"statue[4].target",
    u"LastKill.x",       u"LastKill.y",            u"TargetPosition.x", u"TargetPosition.y", u"Statue[1].target",
};
// The argument's remainder by four picks the key, so 1 gives RotateStatue. With the top bit set no
// type id or key is written, and the payload has to supply them itself.
const char16_t* const kSideQuestMessageKeys[] = {u"ScriptState", u"RotateStatue", u"HeroID", u"rotatestatue"};

// Each entry takes five bytes, a pick and a little-endian word: 00 05 00 00 00 sets State to 5.
// The pick's top bit chooses floats but also stays in the remainder, so 0x80 (128 % 10 = 8) names
// TargetPosition.y. Fewer than five bytes at the end are dropped.
C2ScriptData SideQuestRecord(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    for (size_t at = 0; at + 5 <= length; at += 5)
    {
        const uint8_t pick = payload[at];
        const uint32_t word = FuzzReadWord(payload, length, at + 1);
        if ((pick & 0x80) == 0)
        {
            record.ints.Set(C2String(kSideQuestIntKeys[pick % (sizeof(kSideQuestIntKeys) / sizeof(kSideQuestIntKeys[0]))]),
                            static_cast<int32_t>(word));
        }
        else
        {
            // The word's bits are copied, not converted, so NaN, infinities and negative zero can
            // reach LoadState as well.
            float value = 0.0f;
            std::memcpy(&value, &word, 4);
            record.floats.Set(
                C2String(kSideQuestFloatKeys[pick % (sizeof(kSideQuestFloatKeys) / sizeof(kSideQuestFloatKeys[0]))]),
                value);
        }
    }
    return record;
}

bool SameRecords(const C2ScriptData& a, const C2ScriptData& b)
{
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount() ||
        a.strings.GetCount() != b.strings.GetCount())
        return false;
    // The counts are already equal, so finding each key of a in b is enough to show that neither
    // has a key the other lacks.
    for (const auto& [key, value] : a.ints)
        if (!b.ints.Contains(key) || b.ints.Get(key) != value)
            return false;
    for (const auto& [key, value] : a.floats)
    {
        if (!b.floats.Contains(key))
            return false;
        const float other = b.floats.Get(key);
        // Comparing with == would reject a NaN that was saved faithfully and would let 0.0 pass
        // for -0.0. Comparing the bytes avoids both.
        if (std::memcmp(&value, &other, 4) != 0)
            return false;
    }
    return true;
}

// The limit 3.1416 lies just above pi, so an angle wrapped to exactly pi still passes. Finiteness
// has its own rule, so a NaN or infinity is reported on a different line from an unwrapped angle.
void CheckPuzzle(const CScript_Ch1_FrogStatue& puzzle)
{
    SideQuestRequire(puzzle.GetState() >= 0 && puzzle.GetState() <= 6);
    for (const auto& statue : puzzle.GetStatues())
    {
        SideQuestRequire(std::isfinite(statue.current) && std::isfinite(statue.target));
        SideQuestRequire(std::fabs(statue.current) <= 3.1416f && std::fabs(statue.target) <= 3.1416f);
    }
}

void CheckGhost(const CScript_Ch1_LivingGhost& ghost)
{
    // State 1 lies between the allowed values but still breaks the rule.
    SideQuestRequire(ghost.GetState() == 0 || (ghost.GetState() >= 2 && ghost.GetState() <= 7));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer inputs are skipped whole, not cut down.
    if (size > 4096)
        return 0;
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    // Set before any script is made, and taken away again at the end.
    battle.Core()->SetScriptingModule(new CScriptingModule());
    battle.BecomeRealmMaster({1, 2});
    // Made directly, not run: their records and messages are under test.
    CScript_Ch1_FrogStatue puzzle;
    // Both scripts outlive the loop, so each message meets the state that earlier ones left,
    // unlike the pairs made afresh for every record operation.
    CScript_Ch1_LivingGhost ghost;

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = data[at + 2];
        at += 3;
        // A length beyond the input is cut to what is left: in a 10-byte input, a first record
        // claiming 200 bytes gets 7. The subtraction cannot wrap, because the loop condition
        // ensured the three header bytes.
        const size_t take = length <= size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += take;
        switch (operation % 3)
        {
        case 0:
        {
            const int32_t typeId = kSideQuestTypes[argument % kSideQuestTypeCount];
            std::unique_ptr<CScriptBase> first(CreateScriptOfType(typeId));
            std::unique_ptr<CScriptBase> second(CreateScriptOfType(typeId));
            SideQuestRequire(first != nullptr && second != nullptr);
            // The random record is not itself compared, since loading may ignore or change values.
            // The first save is the reference that the second script must reproduce.
            first->LoadState(SideQuestRecord(payload, take));
            C2ScriptData saved;
            // False is not an error here. The second script only has to return the same answer and
            // the same record.
            const bool running = first->SaveState(saved);
            second->LoadState(saved);
            C2ScriptData again;
            SideQuestRequire(second->SaveState(again) == running);
            SideQuestRequire(SameRecords(saved, again));
            break;
        }
        case 1:
        {
            // The vector owns the block and lives to the end of the case, so the pointer handed
            // over stays valid during the call.
            const std::vector<uint8_t> block =
                FuzzScriptMessageBlock(SCRIPTTYPE_BATTLE_CH1_FROG_STATUE, argument, payload, take, kSideQuestMessageKeys);
            puzzle.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        default:
        {
            // The ghost gets the same key set as the puzzle, so it also meets keys such as
            // RotateStatue.
            const std::vector<uint8_t> block = FuzzScriptMessageBlock(SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, argument, payload,
                                                                      take, kSideQuestMessageKeys);
            ghost.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        }
        // Both are checked whatever the operation was, so a record operation that disturbed either
        // one would show up here too.
        CheckPuzzle(puzzle);
        CheckGhost(ghost);
    }
    // The puzzle and the ghost are destroyed only on return, so their destructors run with no
    // scripting module set.
    battle.Core()->SetScriptingModule(nullptr);
    return 0;
}
