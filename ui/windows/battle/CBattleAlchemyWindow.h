#pragma once
// The alchemy window (window 31) of an altar: up to four operations on one or
// two inputs, priced and previewed. The inputs are held by id and looked up
// at each use; the preview and its byproducts belong to the window.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;

class CBattleAlchemyWindow : public C2Window, public CEventHandler, public IAlchemyWindow
{
public:
    enum EAlchemyTab : int32_t
    {
        item_enchant = 0,
        item_dismantle = 1,
        gem_enchant = 2,
        gem_combine = 3,
    };

    CBattleAlchemyWindow(C2UI* manager, uint32_t windowId);
    ~CBattleAlchemyWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh() = 0;
    virtual void ShowWindow() = 0;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Open(const C2String& tabWords) override;
    bool CanPutInput(CArtifact* artifact, int32_t slot);
    void PutInput(CArtifact* artifact, int32_t slot);
    void UpdatePreview();
    void ClearPreview();
    int32_t GetCost();
    // Performs the operation when confirmed; also the confirmation box's answer.
    void ApplyOperation(uint64_t value, bool confirmed);
    void ReturnInputs(bool updatePreview);
    void ValidateTab();
    C2String GetSlotLabel(int32_t slot);
    C2String GetSlotTooltip(int32_t slot);
    bool MatchesInput(CArtifact* artifact);
    static bool IsEnchantableItem(CArtifact* artifact);
    void SetSlotIcon(uint32_t element, const C2Point& position, bool visible, uint32_t icon);
    // The artifact in input slot 0 or 1 (slot 1 not on item_dismantle), looked
    // up by its id; null when empty or no longer held by the hero or companion.
    CArtifact* GetInputArtifact(int32_t slot) const;

    const A2Array<EAlchemyTab>& GetEnabledTabs() const { return enabledTabs; }
    EAlchemyTab GetTab() const { return tab; }
    CArtifact* GetResult() const { return result; }
    const A2Array<CArtifact*>& GetByproducts() const { return byproducts; }
    bool IsResultCapped() const { return resultCapped; }

    // The pane mark of the gamepad layouts: of windows shown side by side, only
    // the active one takes the gamepad focus and shows its glyph buttons.
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

protected:
    bool m_bActive = true;
    // The input of the slot whatever the tab (the drop and the clicks use it).
    CArtifact* Input(int32_t slot) const;
    void SetInput(int32_t slot, CArtifact* artifact);
    void SetTabValue(EAlchemyTab value) { tab = value; }
    // The altar's words separated by ";" enable the tabs they name, in their
    // order; none named enables all four.
    void ReadTabWords(const C2String& tabWords);

    A2Array<EAlchemyTab> enabledTabs;
    EAlchemyTab tab = gem_enchant;
    uint32_t inputIds[2] = {0, 0};
    CArtifact* result = nullptr;        // owned until applied
    A2Array<CArtifact*> byproducts;     // owned until applied
    bool resultCapped = false;

private:
    bool m_bApplying = false; // our own moves raise event 25: not a removal from outside
};
