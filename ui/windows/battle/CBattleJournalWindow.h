#pragma once
// The quest journal (window 21).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleJournalWindow : public C2Window, public CEventHandler
{
public:
    CBattleJournalWindow(C2UI* manager, uint32_t windowId);
    ~CBattleJournalWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
