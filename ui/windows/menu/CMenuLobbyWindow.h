#pragma once
// The lobby (window 13).
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuLobbyWindow : public C2Window
{
public:
    CMenuLobbyWindow(C2UI* manager, uint32_t windowId);
    ~CMenuLobbyWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    // Built with the window; declared for the code that calls them.
    void AddChatLine(const C2String& line);
    void Refresh();
};
