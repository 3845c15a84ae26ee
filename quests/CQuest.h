#pragma once
// One quest of the running campaign, read from its section of a quest file.
// It moves from stage to stage, runs the commands its stages and triggers
// bind, keeps variables, tasks and the ids of the commands that have run, and
// writes its progress into a saved quest record. Game thread only.
//
// The reader (LoadFromSection and its steps) and the destructor live in
// CQuestLoad.cpp; every other member in CQuest.cpp.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2String.h"
#include "quests/QuestKeywords.h"
#include "quests/QuestRecords.h"
#include "world/SLootItem.h"

#include <cstdint>

class C2QuestData;
class C2QuestMarkerData;
class CQuestCommand;

class CQuest
{
public:
    // The stage of a quest that failed through Fail.
    static constexpr int32_t kFailedStage = 2147483647;
    // The commands one event may run in all, the events it raises again and
    // the stages its commands set included. A trigger whose commands raise its
    // own event would otherwise double its work at every level of re-entry;
    // no quest file needs a hundredth of this for one event.
    static constexpr int32_t kMaxCommandsPerEvent = 10000;

    // Spans one event's work: the outermost scope starts the count that
    // RunCommands spends, nested ones share it. The quest manager holds one
    // over a delivery and the events queued behind it.
    class CEventWork
    {
    public:
        CEventWork();
        ~CEventWork();
        CEventWork(const CEventWork&) = delete;
        CEventWork& operator=(const CEventWork&) = delete;
        // True once the count is spent: what is still queued is dropped.
        static bool IsSpent();
    };

    CQuest() = default;
    CQuest(const CQuest&) = delete;
    CQuest& operator=(const CQuest&) = delete;
    // Deletes every command of the stage, trigger and quest-level trees.
    virtual ~CQuest();

    // --- Reading the quest file ---
    // Fills a fresh quest from its top-level section; malformed pieces are skipped.
    void LoadFromSection(const C2CfgLoader::CSection& section);
    // A block of command lines and condition sub-sections: one root entry into target when it holds anything.
    void ParseCommandBlock(const C2CfgLoader::CSection& section, A2Array<SQuestConditionalCommand>& target,
                           const C2String& prefix);
    // The condition sub-sections of a block, each with its own block, into target.
    void ParseConditions(const C2CfgLoader::CSection& section, A2Array<SQuestConditionalCommand>& target,
                         const C2String& prefix);
    // A trigger section ("event:parameters") with its block into target.
    void ParseEventSection(const C2CfgLoader::CSection& section, A2Array<SQuestEventCommand>& target,
                           const C2String& prefix);

    // --- Running ---
    void SetStage(int32_t stage, bool catchUp);
    void Fail();
    // Moves the quest to its last stage, the one that completes it.
    void Complete();
    void SetState(int32_t state);
    void OnQuestEvent(int32_t type, int32_t firstParameter, int32_t secondParameter);
    void SetVariable(const C2String& name, int32_t value, bool add);
    int32_t GetVariable(const C2String& name) const;
    void SetTaskState(const C2String& taskId, int32_t state);
    void SetTracked(bool tracked);
    bool IsStarted() const;
    A2Array<int32_t> GetStageIds() const;
    // The current stage's marker; null without a stage record or when it has no marker.
    const C2QuestMarkerData* GetCurrentMarker() const;
    C2String GetNameTextKey() const;
    C2String GetDescTextKey() const;
    C2String GetText(const C2String& key) const;
    C2String FillPlaceholders(const C2String& text) const;
    void GiveRewards();
    void SetAlreadyRewarded(bool rewarded);
    void RunCommands(const A2Array<CQuestCommand*>& list, bool force);
    void SaveState(C2QuestData& record) const;
    void LoadState(const C2QuestData& record);
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const;

    // --- Building in code ---
    // The records the reader fills, open to a quest made without a file (tests
    // build their trees by hand; the quest owns the commands put into them).
    void SetId(const C2String& id);
    A2Array<SQuestTask>& EditTasks();
    A2Array<SQuestReward>& EditRewards();
    A2Map<int32_t, SQuestStage>& EditStages();
    A2Array<SQuestEventCommand>& EditEventCommands();

    // --- Fields ---
    const C2String& GetId() const { return m_id; }
    int32_t GetState() const { return m_state; }
    int32_t GetLevel() const { return m_level; }
    int32_t GetChapter() const { return m_chapter; }
    bool IsMainQuest() const { return m_bMainQuest; }
    bool IsTracked() const { return m_bTracked; }
    bool IsAlreadyRewarded() const { return m_bAlreadyRewarded; }
    const A2Array<SQuestReward>& GetRewards() const { return m_rewards; }
    const A2Array<SLootItem>& GetRewardLoot() const { return m_rewardLoot; }
    const A2Array<SQuestTask>& GetTasks() const { return m_tasks; }
    const A2Map<C2String, int32_t>& GetVariables() const { return m_variables; }
    int32_t GetCurrentStage() const { return m_currentStage; }
    const A2Map<int32_t, SQuestStage>& GetStages() const { return m_stages; }
    const A2Array<SQuestEventCommand>& GetEventCommands() const { return m_eventCommands; }
    bool IsLoading() const { return m_bLoading; }
    const A2Array<uint32_t>& GetExecutedCommandIds() const { return m_executedCommandIds; }
    const A2Array<int32_t>& GetStageHistory() const { return m_stageHistory; }

private:
    C2String m_id;
    int32_t m_state = QUEST_STATE_INACTIVE;
    int32_t m_level = -1;
    int32_t m_chapter = 1;
    bool m_bMainQuest = false;
    bool m_bTracked = true;
    bool m_bAlreadyRewarded = false;
    A2Array<SQuestReward> m_rewards;
    A2Array<SLootItem> m_rewardLoot;
    A2Array<SQuestTask> m_tasks; // index 0 is always "main"
    A2Map<C2String, int32_t> m_variables;
    int32_t m_currentStage = 0; // 0: not started
    A2Map<int32_t, SQuestStage> m_stages;
    A2Array<SQuestEventCommand> m_eventCommands; // quest-level triggers
    bool m_bLoading = false; // replaying saved progress: no side effects
    A2Array<uint32_t> m_executedCommandIds; // kept sorted
    A2Array<int32_t> m_stageHistory;
};

// How many items of the named kind (any letter case) the hero carries,
// stopping at the int32 limit; 0 without a profile.
int32_t CountQuestHeroItems(const C2String& name);
