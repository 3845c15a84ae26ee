#pragma once
// The heroic deeds (window 23): which deeds the list shows, kept current while open.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleHeroicDeedsWindow : public C2Window, public CEventHandler
{
public:
    CBattleHeroicDeedsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleHeroicDeedsWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    virtual void ShowDeeds();
    virtual void FillDeeds();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
};
