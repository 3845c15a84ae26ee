#pragma once
// The quest journal (window 21): the active and the finished quests on two
// tabs, grouped under chapter headings; each quest a group of up to eighteen
// elements (title, tracked flag, description, tasks, rewards, separator)
// that starts collapsed to its title and opens with a click.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <vector>

class C2UIElement;
class C2UIScrollablePane;
class CQuest;

class CBattleJournalWindow : public C2Window, public CEventHandler
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kIcon = 2;
    static constexpr uint32_t kClose = 3;
    static constexpr uint32_t kPane = 5;
    static constexpr uint32_t kActiveTab = 8;
    static constexpr uint32_t kFinishedTab = 9;
    static constexpr int32_t kGroupSize = 18;
    static constexpr int32_t kFirstGroupIndex = 24;
    static constexpr int32_t kMaxTasks = 8;
    static constexpr int32_t kListTop = 10;
    // Group element offsets.
    static constexpr int32_t kGroupTitle = 0;
    static constexpr int32_t kGroupTrack = 1;
    static constexpr int32_t kGroupDescription = 2;
    static constexpr int32_t kGroupFirstTask = 3;
    static constexpr int32_t kGroupRewardLabel = 11;
    static constexpr int32_t kGroupXP = 12;
    static constexpr int32_t kGroupGold = 13;
    static constexpr int32_t kGroupCoin = 14;
    static constexpr int32_t kGroupFirstReward = 15;
    static constexpr int32_t kGroupSeparator = 17;

    struct SJournalQuest
    {
        uint32_t questKey = 0;
        int32_t firstIndex = 0;
        bool expanded = true;
        bool inActiveList = true;
        int32_t top = 0;
    };

    CBattleJournalWindow(C2UI* manager, uint32_t windowId);
    ~CBattleJournalWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void ClearQuests();
    void AddAllQuests();
    void AddQuestGroup(uint32_t questKey);
    void UpdateQuestGroup(int32_t firstIndex);
    void ToggleExpanded(SJournalQuest* group);
    void LayoutExpandedGroup(SJournalQuest* group, CQuest* quest);
    void MoveToFinished(SJournalQuest* group);
    void RemoveQuestGroup(SJournalQuest* group);
    void ShiftList(int32_t fromY, int32_t delta, bool activeList, int32_t chapter);
    SJournalQuest* FindQuestEntry(uint32_t questKey);
    int32_t GetGroupHeight(SJournalQuest* group) const;
    void MoveGroup(SJournalQuest* group, int32_t delta);
    void SetGroupTop(SJournalQuest* group, int32_t y);
    void GetListChapters(A2Array<int32_t>& out, bool activeList) const;
    int32_t CountChapterQuests(int32_t chapter, bool activeList) const;
    int32_t GetChapterTop(int32_t chapter, bool activeList) const;
    void RelayoutPane();
    bool IsEntryExpanded(SJournalQuest* group) const;

    // The chapter's heading and separator in a list.
    static uint32_t HeadingIndex(int32_t chapter, bool activeList) { return (activeList ? 9u : 16u) + chapter; }
    static uint32_t SeparatorIndex(int32_t chapter, bool activeList) { return (activeList ? 12u : 19u) + chapter; }
    // A quest's chapter for the layout: the headings are 1 to 3 only.
    static int32_t LayoutChapter(const CQuest* quest);

    const A2Map<uint32_t, SJournalQuest>& GetGroups() const { return m_Groups; }
    int32_t GetTab() const { return m_nTab; }
    int32_t GetActiveBottom() const { return m_nActiveBottom; }
    int32_t GetFinishedBottom() const { return m_nFinishedBottom; }

    // Element handlers.
    void OnTabClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnQuestTitleClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTrackToggled(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    C2UIScrollablePane* GetPane() const;
    C2UIElement* GroupElement(const SJournalQuest& group, int32_t offset) const;
    CQuest* FindQuest(uint32_t questKey) const;
    int32_t& ListBottom(bool activeList) { return activeList ? m_nActiveBottom : m_nFinishedBottom; }
    // A new element of a group, added to the window and to the pane.
    void AddGroupElement(C2UIElement* element, int32_t index, const C2Rect& rect);
    void RemoveGroupElements(const SJournalQuest& group);
    int32_t AddRewardIcons(CQuest& quest, int32_t firstIndex, int32_t x, int32_t y);
    void MoveElementBy(C2UIElement* element, int32_t dy);
    // Shows a group just made in its closed form and places what follows.
    void ShowNewGroupCollapsed(SJournalQuest& group, const CQuest& quest, int32_t chapter);
    void PlaceInPane(uint32_t index, int32_t x, int32_t y);

    A2Map<uint32_t, SJournalQuest> m_Groups;
    // While the quests are added, the pane is laid out once at the end
    // rather than after every group.
    bool m_bDeferRelayout = false;
    bool m_bRelayoutPending = false;
    // The element id of each group index from kFirstGroupIndex (0: none): a
    // group's elements are found by id, without a search of every window's
    // control keys.
    std::vector<uint32_t> m_GroupElementIds;
    int32_t m_nActiveBottom = kListTop;
    int32_t m_nFinishedBottom = kListTop;
    int32_t m_nTab = 0;
    int32_t m_nNextFirstIndex = kFirstGroupIndex;
};
