#pragma once
// The news window (window 16).
#include "ui/C2Window.h"

#include <cstdint>

class CMenuNewsWindow : public C2Window
{
public:
    CMenuNewsWindow(C2UI* manager, uint32_t windowId);
    ~CMenuNewsWindow() override;

    bool OnEscape() override;
    bool OnEnter() override;
    void ApplyTexts() override;

    void AddNews(int32_t newsId);
};
