// Script messages and saved script records as peers and saves deliver them,
// on the realm master of a two-user host that is also its own client: blocks
// of SCRIPT_MESSAGE through the realm's row (from either user) and through
// the client's row (from the server, the realm master or another user);
// record lists of random names, flags and states through the three manners
// of applying them; creations, removals, updates and captures between them.
// After every step: each type runs at most once, the cursor names a script
// (0 when none runs), a finished type does not run and is listed once, a
// user's block reached a script only for a pair users may send, and a block
// from a user that is not the master left the scripts as they were.
//
// Input: records of {operation, argument, length (1 byte), payload}.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptMessageWhitelist.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
#define ScriptMessagesRequire(condition) ScriptMessagesRequireAt((condition), __LINE__)

void ScriptMessagesRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "script_messages: the rule at line %d is broken\n", line);
    std::abort();
}

// The test scripts' types: four level scripts of the three sides, the
// drunkard (whose banter users may send) and a trigger script.
constexpr int32_t kScriptMessagesTypes[] = {2002, 2003, 2004, 2005, SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD, 3002};
constexpr size_t kScriptMessagesTypeCount = sizeof(kScriptMessagesTypes) / sizeof(kScriptMessagesTypes[0]);

const char16_t* const kScriptMessagesNames[] = {
    u"battle_ch1_bridge_detonation", u"CH1_BANDITS_AT_BRIDGE", u"ch1_suicide_domovoi", u"ch1_borgovian_letter",
    u"battle_misc_village_drunkard", u"trigger_teleport", u"battlestart_", u"", u"no_such_script",
};
const char16_t* const kScriptMessagesKeys[] = {u"ScriptState", u"scriptstate", u"LastBanterPlayed", u"Other"};

// What each running test script had received, to see what a block changed.
struct SScriptMessagesSeen
{
    CScriptBase* script;
    size_t messages;
    int32_t state;
};

std::vector<SScriptMessagesSeen> ScriptMessagesSnapshot(CScriptingModule& module)
{
    std::vector<SScriptMessagesSeen> seen;
    for (CScriptBase* script : module.GetRunningScripts())
    {
        auto* recording = static_cast<CRecordingScript*>(script);
        seen.push_back({script, recording->Messages.size(), recording->State});
    }
    return seen;
}

void CheckScriptMessagesModule(CScriptingModule& module)
{
    const A2Array<CScriptBase*>& running = module.GetRunningScripts();
    if (running.IsEmpty())
        ScriptMessagesRequire(module.GetCursor() == 0);
    else
        ScriptMessagesRequire(module.GetCursor() >= 0 && module.GetCursor() < running.GetCount());
    for (int32_t i = 0; i < running.GetCount(); ++i)
    {
        ScriptMessagesRequire(!module.IsTypeFinished(running[i]->GetTypeId()));
        for (int32_t j = i + 1; j < running.GetCount(); ++j)
            ScriptMessagesRequire(running[i]->GetTypeId() != running[j]->GetTypeId());
    }
    const A2Array<int32_t>& finished = module.GetFinishedTypes();
    for (int32_t i = 0; i < finished.GetCount(); ++i)
        for (int32_t j = i + 1; j < finished.GetCount(); ++j)
            ScriptMessagesRequire(finished[i] != finished[j]);
}

// A block of the script message: the type id and key chosen by the argument,
// then the payload bytes as the rest (or, with bit 7, the payload alone).
std::vector<uint8_t> ScriptMessagesBlock(uint8_t argument, const uint8_t* payload, size_t length)
{
    C2Archive archive;
    if ((argument & 0x80) == 0)
    {
        archive.WriteInt32(kScriptMessagesTypes[argument % kScriptMessagesTypeCount]);
        archive.WriteString(C2String(kScriptMessagesKeys[(argument >> 3) % 4]));
    }
    if (length > 0)
        archive.Write(payload, static_cast<uint32_t>(length));
    uint32_t blockLength = 0;
    uint8_t* block = PackGameMessageArchive(EGCM_SCRIPT_MESSAGE, archive, blockLength);
    std::vector<uint8_t> out(block, block + blockLength);
    delete[] block;
    return out;
}

// The type id and key of a block a user sent, when they can be read.
bool ScriptMessagesPair(const std::vector<uint8_t>& block, int32_t& typeId, C2String& key)
{
    C2Archive archive;
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    return !archive.HasOverrun();
}

A2Array<C2ScriptData> ScriptMessagesRecords(const uint8_t* payload, size_t length)
{
    A2Array<C2ScriptData> records;
    for (size_t i = 0; i + 2 <= length; i += 2)
    {
        C2ScriptData record;
        record.scriptName = C2String(kScriptMessagesNames[payload[i] % 9]);
        record.hasState = (payload[i] & 0x80) != 0;
        record.ints.Set(C2String((payload[i + 1] & 1) != 0 ? u"ScriptState" : u"Other"), payload[i + 1] >> 1);
        records.Add(std::move(record));
    }
    return records;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    CRecordingScriptFactory factory;
    for (size_t i = 0; i < kScriptMessagesTypeCount; ++i)
    {
        CRecordingScript::SSpec spec;
        spec.name = std::to_string(kScriptMessagesTypes[i]);
        spec.side = static_cast<int32_t>(i % 3);
        spec.finishAfter = i == 3 ? 3 : -1;
        spec.saves = i != 1;
        factory.Add(kScriptMessagesTypes[i], spec);
    }
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    auto* module = new CScriptingModule();
    battle.Core()->SetScriptingModule(module);
    CRealmControl* realm = battle.BecomeRealmMaster({1, 2});
    CClientGameControl* control = battle.Control();
    for (uint32_t user : {1u, 2u})
    {
        SUser record;
        record.m_UserId = user;
        record.m_UserState = SUser::kStatePlaying;
        control->GetUsers().Set(user, record);
    }
    control->SetRealmMasterId(1);

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t operation = data[at];
        const uint8_t argument = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const uint8_t* payload = data + at + 3;
        at += 3 + length;
        switch (operation % 7)
        {
        case 0: { // a user's block to the realm
            const std::vector<uint8_t> block = ScriptMessagesBlock(argument, payload, length);
            const std::vector<SScriptMessagesSeen> before = ScriptMessagesSnapshot(*module);
            realm->OnMessage(1 + (operation >> 7), block.data(), static_cast<uint32_t>(block.size()), false);
            int32_t typeId = 0;
            C2String key;
            const bool allowed = ScriptMessagesPair(block, typeId, key) && IsUserScriptMessageAllowed(typeId, key);
            for (const SScriptMessagesSeen& seen : before)
            {
                auto* script = static_cast<CRecordingScript*>(seen.script);
                if (!allowed || script->GetTypeId() != typeId)
                {
                    ScriptMessagesRequire(script->Messages.size() == seen.messages);
                    ScriptMessagesRequire(script->State == seen.state);
                }
            }
            break;
        }
        case 1: { // a block to this machine's client from the server, the master or another user
            const std::vector<uint8_t> block = ScriptMessagesBlock(argument, payload, length);
            const uint32_t sender = (operation >> 5) % 3; // 0 server, 1 master, 2 another user
            const std::vector<SScriptMessagesSeen> before = ScriptMessagesSnapshot(*module);
            control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
            if (sender == 2)
                for (const SScriptMessagesSeen& seen : before)
                {
                    auto* script = static_cast<CRecordingScript*>(seen.script);
                    ScriptMessagesRequire(script->Messages.size() == seen.messages);
                    ScriptMessagesRequire(script->State == seen.state);
                }
            break;
        }
        case 2: { // saved records in one of the three manners
            const A2Array<C2ScriptData> records = ScriptMessagesRecords(payload, length);
            A2Array<int32_t> unitTypes;
            A2Array<C2String> files;
            module->ApplyScriptRecords(records, static_cast<EScriptRecordApply>(argument % 3), &unitTypes, &files);
            break;
        }
        case 3:
            module->CreateScript(kScriptMessagesTypes[argument % kScriptMessagesTypeCount]);
            break;
        case 4:
            if (CScriptBase* script = module->FindScript(kScriptMessagesTypes[argument % kScriptMessagesTypeCount]))
            {
                module->RemoveScript(script);
                delete script;
            }
            break;
        case 5:
            module->Update(argument % 9);
            break;
        default: { // the realm state handed over and applied again
            A2Array<C2ScriptData> records;
            realm->CaptureScriptStates(records);
            if (argument & 1)
                module->Clear();
            module->ApplyScriptRecords(records, EScriptRecordApply::RealmState);
            break;
        }
        }
        CheckScriptMessagesModule(*module);
        battle.TakeSent();
    }
    return 0;
}
