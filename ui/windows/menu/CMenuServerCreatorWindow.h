#pragma once
// The server creator (window 12).
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuServerCreatorWindow : public C2Window
{
public:
    CMenuServerCreatorWindow(C2UI* manager, uint32_t windowId);
    ~CMenuServerCreatorWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    // The character's save and the scenario of a hosted game; opens the window.
    void SetStartParameters(const C2String& saveName, const C2String& scenario);
};
