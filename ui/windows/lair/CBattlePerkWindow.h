#pragma once
// The perk window (window 25): the glory level, the unspent perk points, the
// perk levels reached and not yet learned, the learned ones, and a button
// that learns or, within one opening, unlearns.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "profile/CBadassManager.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>
#include <utility>

class CBattlePerkWindow : public C2Window, public CEventHandler
{
public:
    // A perk level: the deed's key and a 0-based level.
    using SPerkLevel = std::pair<CBadassManager::SBadassKey, int32_t>;
    // A learned level that may be taken back: the deed id and the level.
    using SUndoEntry = std::pair<int32_t, int32_t>;

    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kListArea = 1;
    static constexpr uint32_t kTitle = 2;
    static constexpr uint32_t kSymbol = 3;
    static constexpr uint32_t kClose = 4;
    static constexpr uint32_t kLearnButton = 5;
    static constexpr uint32_t kGloryLevel = 7;
    static constexpr uint32_t kReputation = 8;
    static constexpr uint32_t kPercentage = 9;
    static constexpr uint32_t kEmptyBar = 10;
    static constexpr uint32_t kFullBar = 11;
    static constexpr uint32_t kPoints = 12;
    static constexpr uint32_t kAvailableHeader = 13;
    static constexpr uint32_t kFirstAvailableRow = 14;
    static constexpr uint32_t kFirstMarker = 29;
    static constexpr uint32_t kSlider = 45;
    static constexpr uint32_t kLearnedHeader = 46;
    static constexpr uint32_t kFirstLearnedRow = 47;
    static constexpr int32_t kRowCount = 15;

    CBattlePerkWindow(C2UI* manager, uint32_t windowId);
    ~CBattlePerkWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Both lists from the deed progress and the profile, then the view.
    void Rebuild();
    void UpdateView();
    // The learned entry n was learned in this opening and has no reward actions.
    bool IsUndoable(int32_t n) const;
    // Learns the selected available level on a yes.
    void LearnSelected(uint64_t argument, bool answer);
    // The answer to the question about one level: a yes learns that level
    // while it is still available, whatever the list shows by then.
    void LearnAsked(const SPerkLevel& asked, bool answer);

    void OnRowClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowDoubleClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRowHover(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnScroll(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ForwardWheel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLearnButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const A2Array<SPerkLevel>& GetAvailable() const { return m_Available; }
    const A2Array<SPerkLevel>& GetLearned() const { return m_Learned; }
    const A2Array<SPerkLevel>& GetNewMarks() const { return m_NewMarks; }
    const A2Array<SUndoEntry>& GetUndoList() const { return m_UndoList; }
    int32_t GetScroll() const { return m_nScroll; }
    int32_t GetSelectedRow() const { return m_nSelectedRow; }
    bool IsAvailableMode() const { return m_bAvailableMode; }

private:
    // Starts learning the selected available entry: at once, or after a question.
    void BeginLearning();
    void LearnLevel(const SPerkLevel& level);
    void Unlearn(int32_t learnedIndex);

    A2Array<SPerkLevel> m_Available;
    A2Array<SPerkLevel> m_Learned;
    A2Array<SPerkLevel> m_NewMarks;
    int32_t m_nScroll = 0;
    int32_t m_nSelectedRow = 0;
    bool m_bAvailableMode = true;
    A2Array<SUndoEntry> m_UndoList;
};
