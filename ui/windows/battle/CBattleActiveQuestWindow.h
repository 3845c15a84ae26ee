#pragma once
// The tracker of the active quests (window 9).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleActiveQuestWindow : public C2Window, public CEventHandler
{
public:
    CBattleActiveQuestWindow(C2UI* manager, uint32_t windowId);
    ~CBattleActiveQuestWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
