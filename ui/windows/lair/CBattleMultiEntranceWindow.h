#pragma once
// The lair map (window 44): the entrances a multi-entrance leads to.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CInteraction_MultiEntrance;

class CBattleMultiEntranceWindow : public C2Window, public IMultiEntranceWindow
{
public:
    CBattleMultiEntranceWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMultiEntranceWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Shows the targets of the multi-entrance to choose from.
    void Open(CInteraction_MultiEntrance* entrance, const A2Array<C2String>& targets) override;
};
