#pragma once
// The tutorial popup (window 66).
#include "quests/ITutorialPopup.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleTutorialWindow : public C2Window, public ITutorialPopup
{
public:
    CBattleTutorialWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTutorialWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    // Fills the popup from the item and opens it.
    void ShowTutorial(const CTutorialItem& item) override;
};
