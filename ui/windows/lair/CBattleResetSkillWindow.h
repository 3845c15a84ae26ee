#pragma once
// The skill point reset (window 34).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleResetSkillWindow : public C2Window, public CEventHandler
{
public:
    CBattleResetSkillWindow(C2UI* manager, uint32_t windowId);
    ~CBattleResetSkillWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void RequestAutoSave();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
