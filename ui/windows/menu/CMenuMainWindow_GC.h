#pragma once
// The alternative main menu (window 4 when IS_GC_BUILD is set).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuMainWindow_GC : public C2Window
{
public:
    CMenuMainWindow_GC(C2UI* manager, uint32_t windowId);
    ~CMenuMainWindow_GC() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
};
