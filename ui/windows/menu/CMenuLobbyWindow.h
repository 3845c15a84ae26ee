#pragma once
// The lobby (window 13).
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuLobbyWindow : public C2Window, public ILobbyWindow
{
public:
    CMenuLobbyWindow(C2UI* manager, uint32_t windowId);
    ~CMenuLobbyWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    // Built with the window; declared for the code that calls them.
    void AddChatLine(const C2String& line) override;
    void Refresh() override;
    void UpdateMembers(const A2Map<int32_t, A2Array<uint32_t>>& teams) override;
};
