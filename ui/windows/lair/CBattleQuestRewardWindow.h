#pragma once
// The quest reward window (window 51), one queued quest at a time.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleQuestRewardWindow : public C2Window, public CEventHandler
{
public:
    CBattleQuestRewardWindow(C2UI* manager, uint32_t windowId);
    ~CBattleQuestRewardWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Refresh();
};
