#pragma once
// The tutorial popup (window 66): one tutorial at a time, placed beside the
// window it points at. The tutorial manager decides what shows and when; the
// popup tells it each time it closes.
#include "quests/ITutorialPopup.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CBattleTutorialWindow : public C2Window, public ITutorialPopup
{
public:
    static constexpr uint32_t kPicture = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kText = 2;
    static constexpr uint32_t kClose = 3;
    static constexpr uint32_t kNoMoreTutorials = 4;

    CBattleTutorialWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTutorialWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    // Fills the popup from the item and opens it; only the tutorial manager calls it.
    void ShowTutorial(const CTutorialItem& item) override;

    bool IsAdvanced() const { return m_bAdvanced; }
    int32_t GetTargetWindowId() const { return m_nTargetWindowId; }

private:
    void OnHideRequest(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnNoMoreTutorialsChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue);
    void OnStopTutorialsButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // The group's setting: shown when on.
    void SetGroupShown(bool shown);

    bool m_bAdvanced = false;
    int32_t m_nTargetWindowId = 0;
};
