#pragma once
// The active spells of the local hero (window 5).
#include "ui/C2Window.h"

#include <cstdint>

class CBattleActiveSpellsWindow : public C2Window
{
public:
    CBattleActiveSpellsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleActiveSpellsWindow() override;

    bool OnEscape() override;
    void OnNotify(uint32_t controlKey, C2UIPopup* popup) override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
};
