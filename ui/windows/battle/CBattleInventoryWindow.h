#pragma once
// The inventory (window 19): the hero shown, kept current by its game events, and the common opening and closing.
#include "foundation/C2Rect.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CHero;

class CBattleInventoryWindow : public C2Window, public CEventHandler
{
public:
    CBattleInventoryWindow(C2UI* manager, uint32_t windowId);
    ~CBattleInventoryWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Fills every element from the stored hero; called only with a hero.
    virtual void Refill();
    // Cancels a drag in progress; reset is true from OnReset.
    virtual void CancelDrag(bool reset);

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Takes the local hero again and refills when there is one.
    void Refresh();

    CHero* GetHero() const { return hero; }
    // Whether opening asks for the equip hint: a new-marked item worn or in
    // the bag, and the player does not let the game equip for them.
    bool WantsEquipTutorial() const;

    // The pane mark of the gamepad layouts: of windows shown side by side, only
    // the active one takes the gamepad focus and shows its glyph buttons.
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

protected:
    bool m_bActive = true;
    CHero* hero = nullptr; // not owned; the local hero, never a remote player's
};

// The source rectangle of frame state index in the frame strip texture
// (15 x 15 cells); two frame kinds of size 1 keep their second group in
// other columns.
C2Rect* GetCellFrameRect(C2Rect* out, int32_t frameKind, int32_t size, int32_t index);
// The frame of an equipment slot: slots 2 and 8 use kind 2, slots 3, 10 and 11 kind 1, the rest the plain strip.
C2Rect* GetSlotFrameRect(C2Rect* out, int32_t equipSlot, int32_t index);
