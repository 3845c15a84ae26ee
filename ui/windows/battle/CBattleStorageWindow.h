#pragma once
// The stash (window 29): pages of the storage beside the inventory.
#include "foundation/CEventHandler.h"
#include "items/CInventory.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CInteraction_Storage;
class CUnit;

class CBattleStorageWindow : public C2Window, public CEventHandler
{
public:
    CBattleStorageWindow(C2UI* manager, uint32_t windowId);
    ~CBattleStorageWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh(bool flag);
    virtual void FillGrid() = 0;
    virtual void ClearItemViews() = 0;
    virtual void Fill(bool front) = 0;
    virtual void UpdateTabs();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    uint32_t Open(bool front, CInteraction_Storage* storage);
    void StoreArtifact(CArtifact* artifact, CUnit* unit);
    bool TakeArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index, bool forCompanion);
    bool SwapArtifacts(CArtifact* stashItem, CArtifact* otherItem, bool forCompanion);
};
