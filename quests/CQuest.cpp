// The running quest: stages, states, quest events, command trees, variables,
// tasks, tracking and the saved progress. Rewards, texts and placeholders are
// in CQuestRuntimeRewards.cpp.
#include "quests/CQuest.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamelogic/GameEvents.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuestCommand.h"
#include "quests/CQuestManager.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace
{
constexpr int32_t kQuestRuntimeDeedQuestFinished = 28;
constexpr int32_t kQuestRuntimeSoundTaskCompleted = 45;

// Commands run commands: a stage that sets another stage, a variable whose
// trigger changes the variable again. Two stages that set each other from
// their OnSet blocks would recurse without end (ids are only recorded after a
// list), so lists nested deeper than this are not run.
constexpr int32_t kQuestRuntimeMaxCommandDepth = 32;
// Counts the lists being run right now, across all quests. RunCommands refuses a list once this
// stands at 32, so 32 nested lists run and a 33rd is dropped whole, without its ids being
// recorded.
int32_t g_questRuntimeCommandDepth = 0; // game thread only

// The current event's work (CQuest::CEventWork); game thread only.
int32_t g_questRuntimeWorkScopes = 0;
int32_t g_questRuntimeCommandsRun = 0;
// Stays set after the outermost scope ends and is cleared only when the next outermost scope
// opens.
bool g_questRuntimeWorkCut = false;

// Takes the depth back in its destructor, so every way out of RunCommands after the guard is made
// leaves the count balanced. Copies are barred because a second destructor would lower the count
// twice.
class CQuestRuntimeDepthGuard
{
public:
    CQuestRuntimeDepthGuard() { ++g_questRuntimeCommandDepth; }
    ~CQuestRuntimeDepthGuard() { --g_questRuntimeCommandDepth; }
    CQuestRuntimeDepthGuard(const CQuestRuntimeDepthGuard&) = delete;
    CQuestRuntimeDepthGuard& operator=(const CQuestRuntimeDepthGuard&) = delete;
};

// Lower-casing first makes the hash independent of how a quest file spells the id. The events
// posted and the completed-quest entry use this value, so they must keep sharing this one
// function.
uint32_t QuestRuntimeHashOf(const C2String& id)
{
    return HashNameLower(id.GetBuffer());
}

CQuestManager* QuestRuntimeManager()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->QuestManager : nullptr;
}

// The hash travels as a signed int32 with the same bits; receivers cast it back to uint32_t before
// comparing it with a hash. Without a profile or manager the event is simply not raised.
void QuestRuntimeRaise(int32_t type, uint32_t p1, int32_t p2)
{
    if (CQuestManager* manager = QuestRuntimeManager())
        manager->RaiseQuestEvent(type, static_cast<int32_t>(p1), p2, false);
}

void QuestRuntimeUpdateMarkers()
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->UpdateQuestMarkers();
}

// A game without a game control is a local one and counts as hosted.
bool QuestRuntimeIsHost()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control == nullptr || control->GetLocalServer() != nullptr;
}

// Counts the players of the session whose hero has the named class. A user whose hero cannot be
// found is left out, and without a game control or entity manager the count is 0.
int32_t QuestRuntimeCountHeroClass(const C2String& name)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (control == nullptr || entities == nullptr)
        return 0;
    const EHeroClass wanted = StringToEHeroClass(name);
    int32_t count = 0;
    for (auto& entry : control->GetUsers())
    {
        const CHero* hero = entities->GetHero(static_cast<uint32_t>(entry.second.m_HeroId));
        if (hero != nullptr && hero->herocaste == wanted)
            ++count;
    }
    return count;
}

void QuestRuntimeCollectTrees(const A2Array<SQuestConditionalCommand>& trees, const CQuest* quest,
                              A2Array<CQuestCommand*>& list)
{
    for (const SQuestConditionalCommand& root : trees)
        root.CollectCommands(quest, list);
}

// Commands of a stage's OnSet trees without the types that must not be replayed.
void QuestRuntimeCollectReplay(const SQuestStage& stage, const CQuest* quest, A2Array<CQuestCommand*>& list,
                               std::initializer_list<int32_t> excluded)
{
    // Conditions are evaluated while collecting, against the quest as it stands now and not as it
    // was when the stage would have been entered.
    A2Array<CQuestCommand*> collected;
    QuestRuntimeCollectTrees(stage.conditionalCommands, quest, collected);
    for (CQuestCommand* command : collected)
    {
        bool keep = true;
        for (int32_t type : excluded)
            keep = keep && command->GetType() != type;
        if (keep)
            list.Add(command);
    }
}

// Walks every branch without evaluating its condition, because a branch that is false now may run
// later and its resources have to be known beforehand.
void QuestRuntimePreloadTree(const SQuestConditionalCommand& node, A2Array<int32_t>& unitTypes,
                             A2Array<C2String>& names)
{
    for (const SQuestConditionalCommand& child : node.children)
        QuestRuntimePreloadTree(child, unitTypes, names);
    for (const CQuestCommand* command : node.commands)
        command->CollectPreloads(unitTypes, names);
}

// The subject is the left operand: with op 2 and value 5, a subject of 4 passes and 5 does not. An
// unknown op yields false, so such a condition never lets its commands run.
bool QuestRuntimeCompare(int32_t subject, int32_t op, int32_t value)
{
    switch (op)
    {
    case 0:
        return subject == value;
    case 1:
        return subject != value;
    case 2:
        return subject < value;
    case 3:
        return subject <= value;
    case 4:
        return subject > value;
    case 5:
        return subject >= value;
    default:
        return false;
    }
}
} // namespace

int32_t CountQuestHeroItems(const C2String& name)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return 0;
    const uint32_t wanted = HashNameLower(name.GetBuffer());
    // Summed in 64 bits so that large stacks cannot wrap before the limit is applied: two stacks
    // of 2000000000 add up to 4000000000 and are reported as 2147483647.
    int64_t total = 0;
    for (const auto& entry : profile->HeroInventory.GetItems())
    {
        const CArtifact* item = entry.second;
        if (item != nullptr && item->definition != nullptr &&
            HashNameLower(item->definition->name.GetBuffer()) == wanted)
            total += item->stackCount;
    }
    if (total > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(total);
}

// ---- condition trees ----

bool SQuestConditionalCommand::Evaluate(const CQuest* quest) const
{
    if (quest == nullptr)
        return false;
    int32_t subject = 0;
    // Picks the number to compare. Type 0 is unconditional and ignores operator and value; an
    // unknown type fails. Story data counts as 1 when present and 0 when absent, so "equals 0"
    // tests for absence and also holds without a profile.
    switch (valueType)
    {
    case 0:
        return true;
    case 1:
        subject = quest->GetVariable(text);
        break;
    case 2:
        subject = CountQuestHeroItems(text);
        break;
    case 3:
    {
        CCharacterProfile* profile = CMainCore::FindProfile();
        subject = profile != nullptr && profile->HasStoryData(text) ? 1 : 0;
        break;
    }
    case 4:
        subject = QuestRuntimeCountHeroClass(text);
        break;
    default:
        return false;
    }
    return QuestRuntimeCompare(subject, operatorType, value);
}

// A node that fails hides its whole subtree; one that passes adds its own commands before those of
// its children. Nothing is executed here, so a variable changed by a collected command cannot
// affect the conditions of the same tree in that round.
void SQuestConditionalCommand::CollectCommands(const CQuest* quest, A2Array<CQuestCommand*>& list) const
{
    if (!Evaluate(quest))
        return;
    for (CQuestCommand* command : commands)
        list.Add(command);
    for (const SQuestConditionalCommand& child : children)
        child.CollectCommands(quest, list);
}

// ---- the quest ----

void CQuest::SetId(const C2String& id)
{
    m_id = id;
}

A2Array<SQuestTask>& CQuest::EditTasks()
{
    return m_tasks;
}

A2Array<SQuestReward>& CQuest::EditRewards()
{
    return m_rewards;
}

A2Map<int32_t, SQuestStage>& CQuest::EditStages()
{
    return m_stages;
}

A2Array<SQuestEventCommand>& CQuest::EditEventCommands()
{
    return m_eventCommands;
}

bool CQuest::IsStarted() const
{
    return m_currentStage != 0;
}

// SetStage and Complete rely on the ids coming out in ascending order, the iteration order of the
// map.
A2Array<int32_t> CQuest::GetStageIds() const
{
    A2Array<int32_t> ids;
    for (const auto& entry : m_stages)
        ids.Add(entry.first);
    return ids;
}

// The pointer leads into m_stages, so it must not be kept across an edit of the stages.
const C2QuestMarkerData* CQuest::GetCurrentMarker() const
{
    const SQuestStage* stage = m_stages.Find(m_currentStage);
    if (stage == nullptr || stage->marker.markKind == SQuestStage::kNoMarker)
        return nullptr;
    return &stage->marker;
}

CQuest::CEventWork::CEventWork()
{
    // Only the scope that finds the counter at 0 resets the budget. If a nested scope did so, each
    // level of re-entry would get a fresh 10000 commands and a loop would never be cut.
    if (g_questRuntimeWorkScopes++ == 0)
    {
        g_questRuntimeCommandsRun = 0;
        g_questRuntimeWorkCut = false;
    }
}

CQuest::CEventWork::~CEventWork()
{
    --g_questRuntimeWorkScopes;
}

bool CQuest::CEventWork::IsSpent()
{
    return g_questRuntimeWorkCut;
}

// Runs a collected list against the run-once record. A non-repeatable command runs only if its id
// is not recorded yet; with force, repeatable commands fall under the same rule. Commands may
// re-enter this method through stages, variables and events, which is why depth and total work are
// both limited.
void CQuest::RunCommands(const A2Array<CQuestCommand*>& list, bool force)
{
    // Ids are recorded after the whole list, so two commands with one id in
    // one list both run.
    if (g_questRuntimeCommandDepth >= kQuestRuntimeMaxCommandDepth)
        return;
    CQuestRuntimeDepthGuard depth;
    // Joins the scope of the event being delivered, or opens one of its own when commands are run
    // outside a delivery, so the limit holds either way.
    const CEventWork work;
    A2Array<uint32_t> remembered;
    for (CQuestCommand* command : list)
    {
        const bool repeatable = command->IsRepeatable();
        if ((!repeatable || force) && m_executedCommandIds.BinarySearch(command->GetId()) >= 0)
            continue;
        // Tested for every command because the previous Execute may have spent the budget in a
        // nested list. Leaving the loop rather than the method still records the ids of what has
        // already run.
        if (g_questRuntimeWorkCut)
            break;
        // Commands 1 to 10000 run; number 10001 sets the flag and is not executed. Commands
        // skipped as already run do not count.
        if (++g_questRuntimeCommandsRun > kMaxCommandsPerEvent)
        {
            // A quest file that loops: said once, and the rest of the event is cut.
            g_questRuntimeWorkCut = true;
            C2String id = m_id;
            std::fprintf(stderr,
                         "Quest '%s': one event ran more than %d commands; the rest is cut (a trigger or stage "
                         "that raises its own event loops)\n",
                         id.GetNarrow(), kMaxCommandsPerEvent);
            break;
        }
        // Must come before Execute, so that the command acts on this quest.
        command->SetQuest(this);
        command->Execute();
        if (!repeatable || force)
            remembered.Add(command->GetId());
    }
    if (remembered.IsEmpty())
        return;
    for (uint32_t id : remembered)
        if (m_executedCommandIds.BinarySearch(id) < 0)
            m_executedCommandIds.Add(id);
    // The run-once test is a binary search, so the ids have to be in order again before the next
    // list is run.
    m_executedCommandIds.Sort();
}

// Enters a stage: state first, then its commands, then history and markers. Asking for the current
// stage does nothing, which also stops a stage whose commands set that same stage. With catchUp,
// the commands of the stages passed over are run first.
void CQuest::SetStage(int32_t stage, bool catchUp)
{
    if (stage == m_currentStage)
        return;
    if (stage == kFailedStage)
    {
        // Failure needs no stage record and runs no stage commands; state 3 does the rest.
        m_currentStage = kFailedStage;
        SetState(3);
        QuestRuntimeUpdateMarkers();
        if (!m_stageHistory.Contains(kFailedStage))
            m_stageHistory.Add(kFailedStage);
        return;
    }
    const SQuestStage* target = m_stages.Find(stage);
    if (target == nullptr)
    {
        // The highest defined stage below the number; nothing below the first
        // or above the last.
        const A2Array<int32_t> ids = GetStageIds();
        for (int32_t i = 0; i < ids.GetCount(); ++i)
        {
            if (ids[i] > stage)
            {
                // With stages 10, 20 and 30, a request for 25 enters 20, while 5 and 40 change
                // nothing. The fallback enters its stage without catching up.
                if (i > 0)
                    SetStage(ids[i - 1], false);
                return;
            }
        }
        return;
    }
    if (catchUp)
    {
        const A2Array<int32_t> ids = GetStageIds();
        const int32_t from = ids.Find(m_currentStage);
        const int32_t to = ids.Find(stage);
        // Both ends must be defined stages. From 10 to 40 with 20 and 30 between, the commands of
        // 20 and 30 are run, optional stages excepted. A quest that has not started has stage 0,
        // so nothing is caught up unless a stage 0 is defined.
        if (from >= 0 && to >= 0)
        {
            A2Array<CQuestCommand*> list;
            for (int32_t i = from + 1; i < to; ++i)
            {
                const SQuestStage* between = m_stages.Find(ids[i]);
                // Stage-setting commands are left out because they would move the quest away in
                // the middle of the catch-up, and monsters of skipped stages are not spawned
                // afterwards.
                if (between != nullptr && !between->optional)
                    QuestRuntimeCollectReplay(*between, this, list,
                                              {QUEST_COMMAND_SETSTAGE, QUEST_COMMAND_SPAWNMONSTER});
            }
            RunCommands(list, false);
        }
    }
    // Set before the state change and the commands, so that whatever these trigger already sees
    // the new stage.
    m_currentStage = stage;
    SetState(target->state);
    A2Array<CQuestCommand*> list;
    QuestRuntimeCollectTrees(target->conditionalCommands, this, list);
    RunCommands(list, false);
    // Recorded after the commands have run, so a stage set directly by one of them enters the
    // history before this one. A stage is listed once, at its first entry.
    if (!m_stageHistory.Contains(stage))
        m_stageHistory.Add(stage);
    QuestRuntimeUpdateMarkers();
}

void CQuest::Fail()
{
    SetStage(kFailedStage, false);
}

// Only moves to the highest stage id; whether the quest then counts as finished depends on the
// state that stage carries. A quest without stages is left unchanged.
void CQuest::Complete()
{
    const A2Array<int32_t> ids = GetStageIds();
    if (!ids.IsEmpty())
        SetStage(ids[ids.GetCount() - 1], false);
}

void CQuest::SetState(int32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    // While saved progress is replayed the state is stored silently; otherwise loading a finished
    // quest could hand out its rewards and count its deed again. State 0 has no effects either.
    if (m_bLoading || state == 0)
        return;
    const uint32_t hash = QuestRuntimeHashOf(m_id);
    switch (state)
    {
    case 1:
        SetTracked(true);
        break;
    case 2:
        // Only tasks in state 1 are closed with the quest; tasks in another state keep it. State 3
        // below does the same with its own value, but gives no rewards and adds no completed-quest
        // entry.
        for (SQuestTask& task : m_tasks)
            if (task.state == 1)
                task.state = 2;
        GiveRewards();
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kQuestRuntimeDeedQuestFinished, static_cast<int32_t>(hash), 1);
        if (CQuestManager* manager = QuestRuntimeManager())
            manager->AddCompletedQuest(hash);
        break;
    case 3:
        for (SQuestTask& task : m_tasks)
            if (task.state == 1)
                task.state = 3;
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kQuestRuntimeDeedQuestFinished, static_cast<int32_t>(hash), 1);
        break;
    default:
        break;
    }
    QuestRuntimeRaise(QUEST_EVENT_ONQUESTSTATECHANGED, hash, state);
    CEventHandler::PostEvent(E2EVENT_QUEST_CHANGED, hash);
    CEventHandler::PostEvent(E2EVENT_QUEST_TASKS_CHANGED, hash);
    // Checks the member rather than the argument, so the save depends on the state the quest has
    // after the events above were raised.
    if (m_state == 2)
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AutoSave(0.0f, false);
}

// Matches an event against the quest-level triggers, then those of the current stage, and runs the
// commands of each match. Conditions are collected trigger by trigger, so a variable set by one
// trigger is visible to the conditions of the next.
void CQuest::OnQuestEvent(int32_t type, int32_t p1, int32_t p2)
{
    // The triggers as they are now: a stage entered by one of them does not
    // bring its own triggers into this round.
    A2Array<const SQuestEventCommand*> candidates;
    // These are pointers into m_eventCommands and m_stages, so neither may be edited while an
    // event is being handled.
    for (const SQuestEventCommand& trigger : m_eventCommands)
        candidates.Add(&trigger);
    if (const SQuestStage* stage = m_stages.Find(m_currentStage))
        for (const SQuestEventCommand& trigger : stage->eventCommands)
            candidates.Add(&trigger);

    for (const SQuestEventCommand* trigger : candidates)
    {
        if (trigger->eventType != type)
            continue;
        bool match = trigger->firstParameter == p1;
        switch (type)
        {
        case QUEST_EVENT_ONSTORYDATA:
            break;
        case QUEST_EVENT_ONQUESTSTATECHANGED:
            match = match && trigger->secondParameter == p2;
            break;
        case QUEST_EVENT_ONMAPCHANGED:
            break;
        case QUEST_EVENT_ONITEMGOT:
            // A second parameter of 0 accepts any amount; otherwise it is a minimum: a trigger
            // asking for 5 matches 7 but not 4.
            match = match &&
                    (trigger->secondParameter == 0 || static_cast<uint32_t>(p2) >= static_cast<uint32_t>(trigger->secondParameter));
            break;
        case QUEST_EVENT_ONVARIABLECHANGED:
            // The event carries only the name's hash, its second value being 0, so the variable's
            // present value is looked up here. A trigger value of -1 accepts any value.
            if (match && trigger->secondParameter != -1)
            {
                bool found = false;
                for (const auto& variable : m_variables)
                    if (HashName(variable.first.GetBuffer()) == static_cast<uint32_t>(trigger->firstParameter) &&
                        variable.second == trigger->secondParameter)
                        found = true;
                match = found;
            }
            break;
        case QUEST_EVENT_ONSOLDIERKILLED:
        case QUEST_EVENT_ONSOLDIERKILLEDNAME:
        case QUEST_EVENT_ONSOLDIERGROUPKILLED:
            break;
        default:
            match = false;
            break;
        }
        if (!match)
            continue;
        // The trigger consumes its story-data flag unless told to keep it.
        if (type == QUEST_EVENT_ONSTORYDATA && trigger->secondParameter != 1)
            if (CCharacterProfile* profile = CMainCore::FindProfile())
                profile->DeleteStoryDataByHash(static_cast<uint32_t>(p1), false);
        A2Array<CQuestCommand*> list;
        QuestRuntimeCollectTrees(trigger->commands, this, list);
        // Map changes recur throughout a quest, so force makes even repeatable commands of such a
        // trigger run once and be recorded; other events leave them free to repeat.
        RunCommands(list, type == QUEST_EVENT_ONMAPCHANGED);
    }
}

int32_t CQuest::GetVariable(const C2String& name) const
{
    const int32_t* value = m_variables.Find(name);
    return value != nullptr ? *value : 0;
}

// A missing variable takes the value directly, with or without add, which equals adding to 0.
// Adding 5 to 2147483645 stops at 2147483647. The change event is raised even when the value stays
// the same, and not at all during loading.
void CQuest::SetVariable(const C2String& name, int32_t value, bool add)
{
    int32_t* current = m_variables.Find(name);
    if (current == nullptr)
        m_variables.Set(name, value);
    else if (add)
    {
        // Saturates: a sum past the int32 range has no meaning in a quest file.
        const int64_t sum = static_cast<int64_t>(*current) + value;
        *current = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
    }
    else
        *current = value;
    if (m_bLoading)
        return;
    if (m_state != 2)
        CEventHandler::PostEvent(E2EVENT_QUEST_CHANGED, QuestRuntimeHashOf(m_id));
    QuestRuntimeRaise(QUEST_EVENT_ONVARIABLECHANGED, HashName(name.GetBuffer()), 0);
}

// Only the first task with a matching id, in any letter case, is changed; an unknown id does
// nothing. Setting the state a task already has still plays the sound and posts the events.
void CQuest::SetTaskState(const C2String& taskId, int32_t state)
{
    const uint32_t wanted = HashNameLower(taskId.GetBuffer());
    for (SQuestTask& task : m_tasks)
    {
        if (HashNameLower(task.id.GetBuffer()) != wanted)
            continue;
        task.state = state;
        if (m_bLoading)
            return;
        if (state == 2)
            if (CAudioManager* audio = CAudioManager::GetCurrent())
                audio->PlayPreloadedSound(kQuestRuntimeSoundTaskCompleted);
        const uint32_t hash = QuestRuntimeHashOf(m_id);
        if (m_state != 2)
            CEventHandler::PostEvent(E2EVENT_QUEST_CHANGED, hash);
        CEventHandler::PostEvent(E2EVENT_QUEST_TASKS_CHANGED, hash);
        return;
    }
}

void CQuest::SetTracked(bool tracked)
{
    m_bTracked = tracked;
    CEventHandler::PostEvent(E2EVENT_QUEST_TRACKING_CHANGED, QuestRuntimeHashOf(m_id));
}

void CQuest::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const
{
    for (const auto& entry : m_stages)
    {
        for (const SQuestConditionalCommand& root : entry.second.conditionalCommands)
            QuestRuntimePreloadTree(root, unitTypes, names);
        for (const SQuestEventCommand& trigger : entry.second.eventCommands)
            for (const SQuestConditionalCommand& root : trigger.commands)
                QuestRuntimePreloadTree(root, unitTypes, names);
    }
}

// ---- saved progress ----

void CQuest::SaveState(C2QuestData& record) const
{
    record.state = m_state;
    record.variables = m_variables;
    // The record's names differ from their content: stageHistory holds the ids of executed
    // commands, while stageList holds the stages entered.
    record.stageHistory = m_executedCommandIds;
    record.stage = m_currentStage;
    // Both stage fields get the same value, so LoadState finds nothing to replay in a record
    // written here.
    record.savedStage = m_currentStage;
    record.tracked = m_bTracked;
    record.stageList = m_stageHistory;
    record.tasks.Clear();
    for (const SQuestTask& task : m_tasks)
    {
        C2QuestTaskData pair;
        pair.taskId = HashNameLower(task.id.GetBuffer());
        pair.value = task.state;
        record.tasks.Add(pair);
    }
}

// Restores the fields directly instead of through the setters, so nothing is announced or
// rewarded. If the record's two stages differ, the host then replays the way from stage to
// savedStage.
void CQuest::LoadState(const C2QuestData& record)
{
    m_state = record.state;
    m_variables = record.variables;
    // A save's list may come unsorted; the run-once test bisects it.
    m_executedCommandIds = record.stageHistory;
    m_executedCommandIds.Sort();
    m_currentStage = record.stage;
    m_bTracked = record.tracked;
    m_stageHistory = record.stageList;
    for (const C2QuestTaskData& pair : record.tasks)
    {
        // Tasks are matched by the hash of their id, so their order in the quest file may change.
        // Saved entries without a task are ignored, and tasks without an entry keep their state.
        for (SQuestTask& task : m_tasks)
        {
            if (HashNameLower(task.id.GetBuffer()) == pair.taskId)
            {
                task.state = pair.value;
                break;
            }
        }
    }
    if (record.savedStage == record.stage)
        return;
    // A client only takes over the stage number; the commands are replayed on the host alone.
    if (!QuestRuntimeIsHost())
    {
        m_currentStage = record.savedStage;
        return;
    }
    m_bLoading = true;
    const int32_t position = m_stageHistory.Find(m_currentStage);
    A2Array<CQuestCommand*> list;
    // With history 10, 20, 30, 40, stage 10 and savedStage 40, this collects 20 and 30. The last
    // entry is left out because SetStage below enters 40 and runs its commands itself.
    for (int32_t i = position + 1; i < m_stageHistory.GetCount() - 1; ++i)
        if (const SQuestStage* stage = m_stages.Find(m_stageHistory[i]))
            QuestRuntimeCollectReplay(*stage, this, list,
                                      {QUEST_COMMAND_SETSTAGE, QUEST_COMMAND_RUNSCRIPT,
                                       QUEST_COMMAND_SPAWNMONSTER, QUEST_COMMAND_CHANGEMAP});
    // Non-repeatable commands recorded in the save are skipped, so only repeatable ones and those
    // not yet run take effect.
    RunCommands(list, false);
    SetStage(record.savedStage, false);
    // Cleared only after SetStage, whose state change and commands must still count as loading.
    m_bLoading = false;
}
