#pragma once
// The tracker of the active quests (window 9): a column at the right edge
// that lists the tracked quests with their tasks, fading quests in and out
// and playing a tick or a cross over a task that ends. While a boss fight
// runs it shows the fight's title and tasks instead.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2UIElement;
class C2UIScrollablePane;
class CQuest;

class CBattleActiveQuestWindow : public C2Window, public CEventHandler
{
public:
    static constexpr uint32_t kPane = 0;
    static constexpr uint32_t kHeading = 1;
    // Created elements take indices from here on; 2 is never used.
    static constexpr uint32_t kFirstCreated = 3;
    static constexpr uint32_t kLastIndex = 0xFFFF;
    static constexpr int32_t kShownDescriptions = 4;

    // Fade states of heads and rows.
    static constexpr int32_t kFadingIn = 0;
    static constexpr int32_t kFadingOut = 1;
    static constexpr int32_t kFadingInThenOut = 2;
    static constexpr int32_t kShown = 3;
    static constexpr int32_t kCompletedShown = 4;
    static constexpr int32_t kFailedShown = 5;
    static constexpr int32_t kFadedOut = 6;
    static constexpr int32_t kJustCreated = 7;
    // A line's state before its first update.
    static constexpr int32_t kNoState = 5;

    // One line: a task row, or the head of a description.
    struct SQuestTaskDescription
    {
        C2UIElement* m_pText = nullptr; // not owned: the window's elements
        C2UIElement* m_pBox = nullptr;
        C2UIElement* m_pTick = nullptr;
        C2UIElement* m_pFail = nullptr;
        C2String m_Text;
        float m_fFadeTime = 0.0f;
        int32_t m_nFadeState = kFadingIn;
        int32_t m_nState = kNoState;

        void FadeIn(float elapsedMs);
        void FadeOut(float elapsedMs);
        void SetOpacity(float opacity) const;
    };

    // One tracked quest, or the boss fight.
    struct SQuestDescription : SQuestTaskDescription
    {
        uint32_t m_nKey = 0;
        A2Array<SQuestTaskDescription> m_Tasks;
    };

    CBattleActiveQuestWindow(C2UI* manager, uint32_t windowId);
    ~CBattleActiveQuestWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void ShowAndRelayout();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void AddQuestDescription(CQuest* quest);
    void UpdateQuest(CQuest* quest, bool force);
    void FadeOutQuest(CQuest* quest);
    void UpdateAllTrackedQuests();
    void RebuildQuests();
    SQuestDescription* FindQuestDescription(uint32_t key);
    void RemoveDescriptionElements(SQuestDescription& description);
    void EnterBossfightMode();
    void RefreshBossfight();
    void LeaveBossfightMode();
    void Relayout();

    const A2Array<SQuestDescription>& GetDescriptions() const { return m_Descriptions; }
    const SQuestDescription& GetBossfightDescription() const { return m_Bossfight; }
    bool IsBossfightMode() const { return m_bBossfightMode; }
    int32_t GetTitleFadeState() const { return m_nTitleFadeState; }
    float GetTitleFadeTime() const { return m_fTitleFadeTime; }
    // The lowest control index a new element would take; 0 when none is free.
    uint32_t PeekNextIndex() const;

private:
    C2UIScrollablePane* GetPane() const;
    // A new element under a free index, added to the pane with growth; null
    // (and the element deleted) when every index is taken.
    template <class ELEMENT> ELEMENT* AddPaneElement(ELEMENT* element);
    C2UIElement* AddHead();
    void AddRow(SQuestDescription& description);
    void RemoveLine(SQuestTaskDescription& line);
    void RemovePaneElement(C2UIElement*& element);
    void PlaceRows(SQuestDescription& description, int32_t& y, bool inBossfight);
    void HideDescription(SQuestDescription& description);
    CQuest* FindTrackedQuest(uint64_t key) const;

    A2Array<SQuestDescription> m_Descriptions;
    SQuestDescription m_Bossfight;
    // Freed indices are handed out again, lowest first, so that a long level
    // never runs the indices out of the window's 16 bits of key.
    A2Array<uint32_t> m_FreeIndices;
    uint32_t m_nNextIndex = kFirstCreated;
    int32_t m_nTitleFadeState = kFadedOut;
    float m_fTitleFadeTime = 0.0f;
    bool m_bBossfightMode = false;
};
