#pragma once
// The quests of the profile's quest folder. The profile owns the manager and
// reaches it when it sets the quest folder, saves, loads and runs its frame;
// scripts and windows find quests through it. It turns game events into quest
// events, carries quest events across the network, keeps the completed quests
// and the chapter, and moves the quests' progress into and out of the
// campaign state.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"

#include <cstdint>
#include <utility>

class C2GameStateData;
class C2QuestData;
class C2QuestMarkerData;
class CQuest;

class CQuestManager : public CEventHandler
{
public:
    // The window that shows a completed quest's rewards.
    static constexpr uint32_t kRewardWindowId = 51;

    // Registers for the game events 2, 1, 7, 13 and 40, in that order.
    CQuestManager();
    CQuestManager(const CQuestManager&) = delete;
    CQuestManager& operator=(const CQuestManager&) = delete;
    ~CQuestManager() override;

    // Game events become quest events (raised, not received).
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Reads every "*.cfg" of "Cfg\Quests\" + folder (but "Bossfights.cfg"),
    // one quest per top-level section. A folder that is not a safe game path
    // gives no quests.
    void LoadQuests(const C2String& folder);
    // Deletes the quests, forgets the completed quests, chapter 1.
    void Clear();

    // The first quest, in load order, whose lower-cased id hashes to the
    // value; null when none.
    CQuest* FindQuest(uint32_t hash) const;
    // FindQuest of the lower-cased name: names match in any letter case.
    CQuest* FindQuestByName(const C2String& name) const;

    // Tells every quest, after the network has had its part: a peer's event
    // comes with received set; a local one is sent on by the host, sent to
    // the server by a realm master (which waits for its broadcast) and
    // dropped by a plain client. An event raised while the quests are being
    // told one is told after it, in the order raised.
    void RaiseQuestEvent(int32_t type, int32_t first, int32_t second, bool received);

    // Lists the quest hash once.
    void AddCompletedQuest(uint32_t hash);
    const A2Array<uint32_t>& GetCompletedQuests() const { return m_CompletedQuests; }

    // The quests' progress, the completed quests, the chapter and the quest
    // items into and out of the campaign state.
    void SaveToProfile(C2GameStateData& state) const;
    void LoadFromProfile(const C2GameStateData& state);
    // What the server announced to a joining client; LoadFromProfile applies
    // it later. Item counts are (properties id, stack count) pairs.
    void StoreReceivedQuestState(C2GameStateData& state, const A2Array<C2QuestData>& quests,
                                 const A2Array<C2String>& storyData,
                                 const A2Array<std::pair<uint32_t, int32_t>>& questItems,
                                 const A2Array<C2QuestMarkerData>& markers) const;

    // Every quest adds the unit types and resources its commands need on the
    // map being loaded, in list order.
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const;
    // Called every frame by the profile: the reward window shows the next
    // queued quest when it is hidden and the interface does not block it.
    void RefreshRewardWindow();

    const A2Array<CQuest*>& GetQuests() const { return m_Quests; }
    int32_t GetChapter() const { return m_Chapter; }
    void SetChapter(int32_t chapter) { m_Chapter = chapter; }

private:
    // A quest's own handler may replace the quest list (a script that sets
    // another folder): quests are then deleted only once the outermost
    // delivery has returned.
    void RetireQuests();
    void DeleteRetiredQuests();
    void TellQuests(int32_t type, int32_t first, int32_t second);
    void TellQuestList(int32_t type, int32_t first, int32_t second);

    struct SPendingQuestEvent
    {
        int32_t type;
        int32_t first;
        int32_t second;
    };

    A2Array<CQuest*> m_Quests;           // owned, in load order
    A2Array<uint32_t> m_QuestHashes;     // HashName of each quest's lower-cased id, beside m_Quests
    A2Array<uint32_t> m_CompletedQuests; // quest hashes, each once
    int32_t m_Chapter = 1;
    int32_t m_DeliveryDepth = 0;
    uint32_t m_ListGeneration = 0; // counts the replacements of the list
    A2Array<CQuest*> m_RetiredQuests; // owned; deleted when no delivery runs
    A2Array<SPendingQuestEvent> m_PendingEvents; // raised during a delivery, told after it
};
