// A quest built from random bytes (stages, OnSet trees with conditions,
// triggers) under random sequences of its runtime operations: stage changes
// with and without catch-up, failing, quest events, variables, tasks,
// placeholders, rewards flags and save/load round trips of random records.
// The commands re-enter the quest the way the real ones do (they set stages
// and variables, fail the quest, raise events) so that stage loops and event
// loops are reached. After every step: the executed command ids are sorted,
// and a save of the quest loads into a twin that saves the same record. The
// quest owns every command; a double free or a leak stops the run under the
// sanitizers.
//
// Input: one byte stage count (1-6), then per stage four bytes (number,
// state and optional flag, commands, trigger); then operations of four bytes.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2QuestData.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestCommand.h"
#include "units/components/CComponentPool.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/support/InputDigest.h"
#include "tests/support/RecordingQuestCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
#define QuestRuntimeOpsRequire(condition) QuestRuntimeOpsRequireAt((condition), __LINE__)

void QuestRuntimeOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "quest_runtime_ops: the rule at line %d is broken\n", line);
    std::abort();
}

struct SQuestRuntimeOpsInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
};

const int32_t kQuestRuntimeOpsNumbers[8] = {0, 5, 10, 20, 30, 40, 2147483647, -3};

// A stage number near the ones the quest defines, or the failed stage itself.
int32_t QuestRuntimeOpsNumber(uint8_t code)
{
    const int32_t base = kQuestRuntimeOpsNumbers[code & 7];
    return base == 2147483647 ? base : base + (code >> 3);
}

// A command whose action re-enters the quest as a real command would.
CQuestCommand* QuestRuntimeOpsCommand(CRecordingQuestCommand::Log* log, uint8_t code)
{
    const int32_t target = kQuestRuntimeOpsNumbers[(code >> 3) & 7];
    const uint32_t id = static_cast<uint32_t>(code & 0x1F);
    switch (code & 7)
    {
    case 0:
        return new CRecordingQuestCommand(log, id, 0, false, [target](CQuest& q) { q.SetStage(target, false); });
    case 1:
        return new CRecordingQuestCommand(log, id, 7, true, [](CQuest& q) { q.SetVariable(u"v", 1, true); });
    case 2:
        return new CRecordingQuestCommand(log, id, 6, true, [](CQuest& q) { q.OnQuestEvent(7, 0, 0); });
    case 3:
        return new CRecordingQuestCommand(log, id, 4, false, [](CQuest& q) { q.SetTaskState(u"main", 2); });
    case 4:
        return new CRecordingQuestCommand(log, id, 5, false, [](CQuest& q) { q.Fail(); });
    case 5:
        return new CRecordingQuestCommand(log, id, 18, false, [target](CQuest& q) { q.SetStage(target, true); });
    default:
        return new CRecordingQuestCommand(log, id, static_cast<int32_t>(code % 20), (code & 0x40) != 0);
    }
}

SQuestConditionalCommand QuestRuntimeOpsTree(CRecordingQuestCommand::Log* log, uint8_t code, int32_t depth)
{
    SQuestConditionalCommand node;
    node.valueType = depth == 0 ? 0 : code % 6;
    node.operatorType = (code >> 2) % 8;
    node.text = u"v";
    node.value = (code >> 5) % 3;
    node.commands.Add(QuestRuntimeOpsCommand(log, code));
    if (depth < 2 && (code & 0x80) != 0)
        node.children.Add(QuestRuntimeOpsTree(log, static_cast<uint8_t>(code * 37 + 11), depth + 1));
    return node;
}

void QuestRuntimeOpsBuild(CQuest& quest, SQuestRuntimeOpsInput& in, CRecordingQuestCommand::Log* log)
{
    quest.SetId(u"Fuzzed");
    SQuestTask main;
    main.id = u"main";
    quest.EditTasks().Add(main);
    SQuestTask other;
    other.id = u"Other";
    quest.EditTasks().Add(other);
    for (int32_t type : {2, 3, 4, 6, 7, 9})
        quest.EditRewards().Add(SQuestReward{type, C2String(u"Flag"), 1});
    const int32_t stages = 1 + in.Next() % 6;
    for (int32_t i = 0; i < stages; ++i)
    {
        const uint8_t number = in.Next();
        const uint8_t flags = in.Next();
        const uint8_t commands = in.Next();
        const uint8_t trigger = in.Next();
        const int32_t key = QuestRuntimeOpsNumber(number);
        if (quest.EditStages().Contains(key))
            continue;
        SQuestStage stage;
        stage.number = key;
        stage.state = flags % 5;
        stage.optional = (flags & 0x10) != 0;
        stage.conditionalCommands.Add(QuestRuntimeOpsTree(log, commands, 0));
        SQuestEventCommand event;
        event.eventType = trigger % 9;
        event.firstParameter = (trigger >> 4) & 1;
        event.secondParameter = (trigger & 0x20) != 0 ? -1 : 0;
        event.commands.Add(QuestRuntimeOpsTree(log, static_cast<uint8_t>(trigger ^ 0x5A), 0));
        stage.eventCommands.Add(event);
        quest.EditStages().Set(key, stage);
        if ((flags & 0x20) != 0)
        {
            SQuestEventCommand questLevel = event;
            questLevel.commands.Clear();
            questLevel.commands.Add(QuestRuntimeOpsTree(log, static_cast<uint8_t>(commands ^ 0xA5), 0));
            quest.EditEventCommands().Add(questLevel);
        }
    }
}

void QuestRuntimeOpsCheck(const CQuest& quest, CRecordingQuestCommand::Log* log)
{
    const A2Array<uint32_t>& ids = quest.GetExecutedCommandIds();
    for (int32_t i = 1; i < ids.GetCount(); ++i)
        QuestRuntimeOpsRequire(ids[i - 1] <= ids[i]);
    QuestRuntimeOpsRequire(!quest.IsLoading());

    C2QuestData saved;
    quest.SaveState(saved);
    QuestRuntimeOpsRequire(saved.stage == saved.savedStage);
    QuestRuntimeOpsRequire(saved.tasks.GetCount() == quest.GetTasks().GetCount());
    CQuest twin;
    SQuestRuntimeOpsInput none{nullptr, 0};
    QuestRuntimeOpsBuild(twin, none, log);
    twin.LoadState(saved);
    C2QuestData again;
    twin.SaveState(again);
    QuestRuntimeOpsRequire(again.stage == saved.stage && again.state == saved.state);
    QuestRuntimeOpsRequire(again.stageHistory.GetCount() == saved.stageHistory.GetCount());
}

// The main core and its component pools are made once per process (making
// them costs far more than an input); every input gets a new profile, empty
// event lists, id counters and random streams from their start, and must hand
// no component out, so that it finds the state a new core would give it.
CMainCore* QuestRuntimeOpsCore()
{
    static CMainCore* core = [] {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        return CMainCore::GetInstance(true);
    }();
    return core;
}

bool QuestRuntimeOpsPoolsIdle()
{
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
    {
        const CComponentPool* pool = GetComponentPool(kind);
        if (pool != nullptr && pool->GetFreeCount() != pool->GetCapacity())
            return false;
    }
    return true;
}

void QuestRuntimeOpsDigest(CInputDigest& digest, const CQuest& quest)
{
    C2QuestData saved;
    quest.SaveState(saved);
    C2Archive archive;
    saved.Serialize(archive);
    const std::vector<uint8_t> bytes = ArchiveBytes(archive);
    digest.Add(bytes.data(), bytes.size());
}

uint64_t QuestRuntimeOpsRun(const uint8_t* data, size_t size)
{
    CMainCore* core = QuestRuntimeOpsCore();
    CEventHandler::ClearAll();
    CIDHolder::ResetIdCounters();
    core->GetRandomGenerator()->Reset();
    auto* profile = new CCharacterProfile();
    core->SetProfile(profile);
    profile->SetGameState(new C2GameStateData());

    CRecordingQuestCommand::Log log;
    CInputDigest digest;
    SQuestRuntimeOpsInput in{data, size};
    {
        CQuest quest;
        QuestRuntimeOpsBuild(quest, in, &log);
        for (int32_t step = 0; step < 256 && in.More(); ++step)
        {
            const uint8_t op = in.Next();
            const uint8_t a = in.Next();
            const uint8_t b = in.Next();
            const uint8_t c = in.Next();
            const int32_t number = QuestRuntimeOpsNumber(a);
            switch (op % 10)
            {
            case 0:
                quest.SetStage(number, (b & 1) != 0);
                break;
            case 1:
                quest.Fail();
                break;
            case 2:
                quest.OnQuestEvent(b % 9, a & 1, static_cast<int8_t>(c));
                break;
            case 3:
                quest.SetVariable((b & 1) != 0 ? C2String(u"v") : C2String(u"w"), static_cast<int8_t>(c), (b & 2) != 0);
                break;
            case 4:
                quest.SetTaskState((b & 1) != 0 ? C2String(u"OTHER") : C2String(u"nothing"), c % 6);
                break;
            case 5:
            {
                std::vector<char16_t> text;
                for (int32_t i = 0; i < (b & 15) && in.More(); ++i)
                    text.push_back(static_cast<char16_t>(u"[]:vItem/ffd232"[in.Next() % 15]));
                text.push_back(0);
                quest.FillPlaceholders(C2String(text.data()));
                break;
            }
            case 6:
                quest.SetAlreadyRewarded((b & 1) != 0);
                break;
            case 7:
            {
                // A record as a save or a peer may hold it: any stages, any history, ids in any order.
                C2QuestData record;
                record.state = b % 6;
                record.stage = number;
                record.savedStage = QuestRuntimeOpsNumber(c);
                for (int32_t i = 0; i < (b >> 4); ++i)
                    record.stageList.Add(kQuestRuntimeOpsNumbers[(b + i * c) & 7]);
                for (int32_t i = 0; i < (c & 7); ++i)
                    record.stageHistory.Add(static_cast<uint32_t>((c * 7 + i * 13) & 0x1F));
                record.tasks.Add(C2QuestTaskData{0, 1});
                quest.LoadState(record);
                break;
            }
            case 8:
            {
                A2Array<int32_t> units;
                A2Array<C2String> names;
                quest.CollectPreloads(units, names);
                break;
            }
            default:
                quest.GiveRewards();
                break;
            }
            QuestRuntimeOpsCheck(quest, &log);
        }
        QuestRuntimeOpsDigest(digest, quest);
    }
    digest.Add(log.data(), log.size() * sizeof(log[0]));
    core->SetProfile(nullptr);
    CEventHandler::ClearAll();
    CIDHolder::ResetIdCounters();
    QuestRuntimeOpsRequire(QuestRuntimeOpsPoolsIdle());
    return digest.Value();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReportInputDigest(QuestRuntimeOpsRun(data, size));
    return 0;
}
