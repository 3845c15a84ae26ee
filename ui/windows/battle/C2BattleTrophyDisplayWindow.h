#pragma once
// The trophy display (window 32): the profile's first three trophy slots,
// filled and emptied by drag and drop and right clicks, with the world
// effects of the displayed trophies. The slots themselves are the profile's.
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CArtifact;
class CHero;

class C2BattleTrophyDisplayWindow : public C2Window, public CEventHandler, public ITrophyDisplayWindow
{
public:
    static constexpr int32_t kShownSlots = 3;
    // Control indices; the per-slot ones add the slot.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kFirstFrame = 2;
    static constexpr uint32_t kFirstIconBack = 5;
    static constexpr uint32_t kFirstIcon = 8;
    static constexpr uint32_t kFirstCapacityBar = 11;
    static constexpr uint32_t kFirstEssenceBar = 14;
    static constexpr uint32_t kEffectsHeading = 18;
    static constexpr uint32_t kEffectsText = 19;
    static constexpr uint32_t kClose = 20;

    C2BattleTrophyDisplayWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleTrophyDisplayWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    // Opens the inventory beside the display when it is closed, then refreshes.
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Open() override;
    // Puts a trophy of the unit into a slot (-1: the first empty one); a
    // trophy displayed there goes where the new one came from.
    bool PlaceTrophy(CArtifact* artifact, CHero* unit, int32_t slot);
    // Empties the slot when the profile has it.
    void RemoveTrophy(int32_t slot);
    void Refresh();
    bool OnDragDrop(uint32_t controlKey, EUIMsgType message, SDragDropInfo& info);
    // Sends the trophy to the hero's inventory, or the companion's with Shift.
    void OnTrophyRightClicked(uint32_t controlKey, EUIMsgType message, float value = 0.0f,
                              const char16_t* text = nullptr, uint64_t intValue = 0);

    // The pane mark of the gamepad layouts: of windows shown side by side, only
    // the active one takes the gamepad focus and shows its glyph buttons.
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive = true;
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // The profile's slots this window shows: min(3, the profile's slot count).
    int32_t GetUsableSlots() const;
    // The slot of an icon or frame control key; -1 outside the usable slots.
    int32_t SlotOfKey(uint32_t controlKey, bool iconsOnly) const;
    // The slot whose icon the element is (or belongs to); -1 for none.
    int32_t SlotOfElement(const C2UIElement* element) const;
    void SetShown(uint32_t control, bool shown);
};
