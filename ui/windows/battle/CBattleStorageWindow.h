#pragma once
// The stash (window 29): pages of the storage beside the inventory, and the
// moves of items between the stash and the hero or its companion.
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "items/CInventory.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CHero;
class CInteraction_Storage;
class CUnitActor;

class CBattleStorageWindow : public C2Window, public CEventHandler, public IStorageWindow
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

    // Shows the stash and the inventory beside it; the inventory's id, 0 when there is none.
    uint32_t Open(bool front, CInteraction_Storage* storage) override;
    void StoreArtifact(CArtifact* artifact, CUnitActor* unit);
    // Target 0-11 an equipment slot, 12 the inventory (at the index, or anywhere for {-1, -1}).
    bool TakeArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index, bool forCompanion);
    bool SwapArtifacts(CArtifact* stashItem, CArtifact* otherItem, bool forCompanion);

    CInteraction_Storage* GetStorage() const { return storage; }
    CHero* GetHero() const { return hero; }

    // The pane mark of the gamepad layouts: of windows shown side by side, only
    // the active one takes the gamepad focus and shows its glyph buttons.
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

protected:
    bool m_bActive = true;
    // The hero the moves serve: the stored one, else the local hero.
    CHero* GetServedHero() const;

    CInteraction_Storage* storage = nullptr; // not owned
    CHero* hero = nullptr;                   // not owned; the local hero while open
};
