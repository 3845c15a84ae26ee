#pragma once
// The mouse-and-keyboard inventory with its tabs and grids.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"

#include <cstdint>

class C2BattleTrophyDisplayWindow;
class C2UIElement;
class CArtifact;
struct SArtifactProperties;
class CBattleStorageWindow;

class CBattleInventoryWindow_Win : public CBattleInventoryWindow
{
public:
    static constexpr int32_t kSlotCount = 12;

    CBattleInventoryWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleInventoryWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void Refill() override;
    void CancelDrag(bool reset) override;

    void SetTab(int32_t page);
    void HighlightSlots(CArtifact* item);

    // Handlers; each takes the control key and strips the window id.
    void OnCloseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnTabClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnSellAllClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnReorganizeClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnEquipmentRightClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t data);
    void OnItemRightClick(uint32_t artifactId);
    bool OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);

    const A2Array<uint32_t>& GetHighlightedSlots() const { return m_HighlightedSlots; }
    int32_t GetCurrentTab() const { return m_CurrentTab; }
    const C2String& GetSlotPicture(int32_t slot) const { return m_SlotPictures[slot]; }

protected:
    // The calls into the stash and the trophy display pass through here, so
    // that tests can watch them apart from those windows.
    virtual void StoreInStash(CBattleStorageWindow& stash, CArtifact* item);
    virtual bool TakeFromStash(CBattleStorageWindow& stash, CArtifact* item, int32_t slot);
    virtual bool SwapWithStash(CBattleStorageWindow& stash, CArtifact* item, CArtifact* worn);
    virtual bool PlaceOnDisplay(C2BattleTrophyDisplayWindow& display, CArtifact* item, int32_t place);

private:
    // Alt's route: the item to the companion's fitting slot; false when nothing was tried.
    bool GiveToCompanion(CArtifact* item, bool ctrl);
    bool AcceptsDrop(uint32_t target, const SDragDropInfo& info, CArtifact* item);
    bool Drop(uint32_t target, const SDragDropInfo& info, CArtifact* item);
    bool DropOnTab(int32_t page, const SDragDropInfo& info, CArtifact* item);
    void ShowTooltips(C2UIElement* hovered, CArtifact* item, bool alt);
    void SetShown(uint32_t controlIndex, bool shown);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);
    void SetSlotHighlight(uint32_t slot, bool on);

    C2String m_SlotPictures[kSlotCount];
    A2Array<uint32_t> m_HighlightedSlots;
    int32_t m_CurrentTab = 1;
    // What the frame step last wrote, so that it writes only changes.
    uint32_t m_nHighlightMask = 0;   // bit n: slot n highlighted
    int32_t m_nDisabledIcon = 12;    // the icon disabled while its item is dragged; 12 none
    int32_t m_nSellAllShown = -1;    // -1 not yet written
    // What Refill last wrote, so that it formats and loads only changes.
    struct SShownSlot
    {
        bool valid = false;
        const SArtifactProperties* definition = nullptr; // the definitions outlive the battle's windows
        bool backgroundValid = false;
        C2String background;
    };
    SShownSlot m_ShownSlots[kSlotCount];
    bool m_bLevelLineValid = false;
    int32_t m_nShownLevel = 0;
    int32_t m_nShownExperience = 0;
    int32_t m_nShownNextLevel = 0;
    bool m_bGoldValid = false;
    int32_t m_nShownGold = 0;
};
