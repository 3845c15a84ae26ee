#pragma once
// The hero's character sheet (window 18): attribute spending, side panels and the reset mode.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleCharacterSheetWindow : public C2Window, public CEventHandler
{
public:
    CBattleCharacterSheetWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCharacterSheetWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh(bool clearChanges);
    virtual void UpdateValues();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    bool AddAttributePoints(int32_t attribute, int32_t amount);
    bool CanRemovePoint(int32_t attribute);
    void Close();
    void CommitAttributeChanges();
    C2String GetAttributeText(int32_t attribute);
    C2String GetAttributeTooltip(int32_t attribute);
    int32_t GetAttribute(int32_t attribute, bool base);
    int32_t GetResetCost();
    void RefreshAfterUndo();
    void RefreshAndClose();
    void SetResetMode(bool on);
    void TogglePanel(bool first);
    void UndoAttributeChanges();
};
