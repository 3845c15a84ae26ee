// The boss scripts' saved records and script messages as saves and peers
// deliver them: random C2ScriptData records (known keys with any value,
// unknown keys, missing keys) through LoadState, SaveState, LoadState and
// SaveState of each boss script, whose two saves must be equal; and random
// SCRIPT_MESSAGE blocks (a well-formed head with any key and a cut or
// overlong rest, or raw bytes) through each OnScriptMessage, after which the
// saved state changed only for a whole "ScriptState" block, to its value.
// On a client of another master: no entry action reaches other machines.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptFactory.h"
#include "tests/support/BattleFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
#define BossScriptRecordsRequire(condition) BossScriptRecordsRequireAt((condition), __LINE__)

void BossScriptRecordsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "boss_script_records: the rule at line %d is broken\n", line);
    std::abort();
}

// The boss scripts built so far.
constexpr int32_t kBossScriptTypes[] = {2018, 2022, 2027, 2068, 2080};
// The werewolf fight keeps its state under its own key.
constexpr int32_t kOwnStateKeyType = 2018;
constexpr size_t kBossScriptTypeCount = sizeof(kBossScriptTypes) / sizeof(kBossScriptTypes[0]);

const char16_t* const kBossScriptKeys[] = {
    u"ScriptState",
    u"NextSpawnTimer",
    u"SetGeneratorUsable",
    u"EarthQuakeTime",
    u"EarthQuakeTickTime",
    u"EarthQuakeStartTime",
    u"VideoPlayed",
    u"scriptstate",
    u"SigilCount",
    u"FogOfWarSize.x",
    u"FogOfWarSize.y",
    u"RajtFosState",
    u"CreditsPlayed",
    u"CutsceneTimer",
    u"HeroID",
    u"Other",
    u"State",
    u"Sigil",
    u"DestroySigil",
    u"Sigil[0].nextspawn",
    u"Sigil[1].nextspawn",
};
// Text keys of the records: the fog grid and sigil names.
const char16_t* const kBossScriptTextKeys[] = {u"FogOfWarData", u"Sigil[0].name", u"Sigil[1].name", u"Sigil[2].name"};
constexpr size_t kBossScriptTextKeyCount = sizeof(kBossScriptTextKeys) / sizeof(kBossScriptTextKeys[0]);
constexpr size_t kBossScriptKeyCount = sizeof(kBossScriptKeys) / sizeof(kBossScriptKeys[0]);

int32_t BossScriptInt(const uint8_t* bytes, size_t length)
{
    uint8_t word[4] = {};
    std::memcpy(word, bytes, length < 4 ? length : 4);
    int32_t value = 0;
    std::memcpy(&value, word, 4);
    return value;
}

bool BossScriptSameInts(const C2ScriptData& a, const C2ScriptData& b)
{
    if (a.ints.GetCount() != b.ints.GetCount() || a.floats.GetCount() != b.floats.GetCount() ||
        a.strings.GetCount() != b.strings.GetCount())
        return false;
    for (const auto& entry : a.ints)
        if (!b.ints.Contains(entry.first) || b.GetInt(entry.first.GetBuffer(), 0) != entry.second)
            return false;
    for (const auto& entry : a.strings)
        if (!b.strings.Contains(entry.first) || !(b.GetString(entry.first.GetBuffer(), u"") == entry.second))
            return false;
    return true;
}

int32_t BossScriptSavedState(CScriptBase& script)
{
    C2ScriptData data;
    script.SaveState(data);
    return data.GetInt(static_cast<int32_t>(script.GetTypeId()) == kOwnStateKeyType ? u"State" : u"ScriptState", 0);
}

// A record of pairs {key index, four value bytes} from the payload.
C2ScriptData BossScriptRecord(const uint8_t* payload, size_t length)
{
    C2ScriptData record;
    size_t at = 0;
    while (at < length)
    {
        // A key byte from 0xF0 on starts a text: the next byte gives its
        // length (units of 1 to 4, a fog grid's stored bytes), cut to the payload.
        if (payload[at] >= 0xF0 && at + 2 <= length)
        {
            const C2String key(kBossScriptTextKeys[payload[at] % kBossScriptTextKeyCount]);
            const size_t units = std::min<size_t>(payload[at + 1], length - at - 2);
            std::u16string text;
            for (size_t u = 0; u < units; ++u)
                text.push_back(static_cast<char16_t>(1 + payload[at + 2 + u] % 4));
            record.strings.Set(key, C2String(text.c_str()));
            at += 2 + units;
            continue;
        }
        const C2String key(kBossScriptKeys[payload[at] % kBossScriptKeyCount]);
        record.ints.Set(key, BossScriptInt(payload + at + 1, length - at - 1));
        at += 5;
    }
    return record;
}

// A SCRIPT_MESSAGE block: with bit 7 of the argument clear, the type id and
// a key the argument chooses, then an int32 cut to the payload (bits 4-6 say
// how many of its bytes), then the rest; with it set, the payload alone.
std::vector<uint8_t> BossScriptBlock(int32_t typeId, uint8_t argument, const uint8_t* payload, size_t length,
                                     bool& whole, int32_t& value)
{
    C2Archive archive;
    whole = false;
    value = 0;
    if ((argument & 0x80) == 0)
    {
        archive.WriteInt32(typeId);
        const char16_t* key = kBossScriptKeys[argument % kBossScriptKeyCount];
        archive.WriteString(C2String(key));
        const size_t valueBytes = std::min<size_t>((argument >> 4) & 7, std::min<size_t>(length, 4));
        archive.Write(payload, static_cast<uint32_t>(valueBytes));
        whole = valueBytes == 4 && C2String(key).EqualsNoCase(u"ScriptState");
        // The werewolf fight's state 16 (the kill) moves on to 17 at once.
        if (typeId == kOwnStateKeyType && whole && BossScriptInt(payload, valueBytes) == 16)
            value = 17;
        else
            value = BossScriptInt(payload, valueBytes);
    }
    else
    {
        archive.Write(payload, static_cast<uint32_t>(length));
    }
    uint32_t blockLength = 0;
    uint8_t* block = PackGameMessageArchive(EGCM_SCRIPT_MESSAGE, archive, blockLength);
    std::vector<uint8_t> out(block, block + blockLength);
    delete[] block;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    std::unique_ptr<CScriptBase> scripts[kBossScriptTypeCount];
    for (size_t i = 0; i < kBossScriptTypeCount; ++i)
    {
        scripts[i].reset(CreateScriptOfType(kBossScriptTypes[i]));
        BossScriptRecordsRequire(scripts[i] != nullptr);
    }

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const uint8_t* payload = data + at + 3;
        at += 3 + length;
        CScriptBase& script = *scripts[operation % kBossScriptTypeCount];
        switch ((operation >> 4) % 3)
        {
        case 0: {
            script.LoadState(BossScriptRecord(payload, length));
            C2ScriptData first;
            BossScriptRecordsRequire(script.SaveState(first));
            script.LoadState(first);
            C2ScriptData second;
            script.SaveState(second);
            BossScriptRecordsRequire(BossScriptSameInts(first, second));
            break;
        }
        case 1: {
            bool whole = false;
            int32_t value = 0;
            const std::vector<uint8_t> block =
                BossScriptBlock(static_cast<int32_t>(script.GetTypeId()), argument, payload, length, whole, value);
            const int32_t before = BossScriptSavedState(script);
            // A block cut anywhere, down to its id.
            const uint32_t cut = (argument & 0x08) != 0 && block.size() > 2
                                     ? static_cast<uint32_t>(2 + (length > 0 ? payload[0] : argument) % (block.size() - 2))
                                     : static_cast<uint32_t>(block.size());
            script.OnScriptMessage(block.data(), cut);
            const int32_t after = BossScriptSavedState(script);
            // A structured block changes the state only whole and keyed "ScriptState";
            // raw bytes may happen to form one.
            if ((argument & 0x80) == 0)
                BossScriptRecordsRequire(after == (whole && cut == block.size() ? value : before));
            break;
        }
        default:
            script.Update();
            break;
        }
    }
    return 0;
}
