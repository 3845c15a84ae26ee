#pragma once
// The companion's sheet (window 26): attributes, equipment places and the skills learned while open.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleCompanionWindow : public C2Window, public CEventHandler
{
public:
    CBattleCompanionWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCompanionWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh(bool clearChanges);
    virtual void UpdateValues();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    bool AddAttributePoints(int32_t attribute, int32_t amount);
    bool CanUndoSkill(uint32_t skillId);
    void Close();
    C2String GetAttributeText(int32_t attribute);
    C2String GetAttributeTooltip(int32_t attribute);
    static int32_t GetEquipSlotOfRow(int32_t row);
    static int32_t GetRowOfEquipSlot(int32_t slot);
    void UndoAttributeChanges();
};
