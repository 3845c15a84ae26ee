#pragma once
// The mouse-and-keyboard heroic deeds window: a deeds view of the base's list
// and an upgrades view where upgrade points are spent and, within one
// opening, given back; ten rows with a slider.
#include "foundation/A2Map.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include <cstdint>

class CBattleHeroicDeedsWindow_Win : public CBattleHeroicDeedsWindow
{
public:
    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kListArea = 1;
    static constexpr uint32_t kTitle = 2;
    static constexpr uint32_t kSymbol = 3;
    static constexpr uint32_t kClose = 4;
    static constexpr uint32_t kScenarioPanel = 5;
    static constexpr uint32_t kScenarioLevel = 6;
    static constexpr uint32_t kScenarioExperience = 7;
    static constexpr uint32_t kScenarioMissing = 8;
    static constexpr uint32_t kScenarioEmptyBar = 9;
    static constexpr uint32_t kScenarioBar = 10;
    static constexpr uint32_t kUpgradePoints = 11;
    static constexpr uint32_t kDeedsTab = 12;
    static constexpr uint32_t kUpgradesTab = 13;
    static constexpr uint32_t kRowBackground = 14;
    static constexpr uint32_t kRowIcon = 24;
    static constexpr uint32_t kRowName = 34;
    static constexpr uint32_t kRowBarBack = 44;
    static constexpr uint32_t kRowBar = 54;
    static constexpr uint32_t kRowValue = 64;
    static constexpr uint32_t kRowRaise = 74;
    static constexpr uint32_t kRowLower = 84;
    static constexpr uint32_t kSlider = 94;
    static constexpr int32_t kRowCount = 10;

    CBattleHeroicDeedsWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleHeroicDeedsWindow_Win() override;

    void ApplyTexts() override;
    // Forgets the raised upgrades: only this opening's steps can be taken back.
    void OnHide() override;
    // Redraws the header and the ten rows (the view update).
    void ShowDeeds() override;
    // The deeds view takes the base's list; the upgrades view lists the
    // unbounded records.
    void FillDeeds() override;

    void OnTabClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRaiseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLowerClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnScrolled(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ForwardWheel(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    bool IsDeedsView() const { return m_bDeedsView; }
    const A2Map<uint32_t, int32_t>& GetRaisedUpgrades() const { return m_RaisedUpgrades; }

private:
    // The shown entry of a row control, -1 past the list.
    int32_t EntryOfControl(uint32_t key, uint32_t firstControl) const;
    void UpdateScenarioPanel();

    bool m_bDeedsView = true;
    A2Map<uint32_t, int32_t> m_RaisedUpgrades; // upgrade index -> steps raised in this opening
};
