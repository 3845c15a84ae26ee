#pragma once
// The hero's character sheet (window 18): attribute spending, side panels and the reset mode.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CHero;

class CBattleCharacterSheetWindow : public C2Window, public CEventHandler
{
public:
    // The attributes: 0 body, 1 dexterity, 2 willpower, 3 luck.
    enum EHeroStat : int32_t
    {
        STAT_BODY = 0,
        STAT_DEXTERITY = 1,
        STAT_WILLPOWER = 2,
        STAT_LUCK = 3,
    };

    CBattleCharacterSheetWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCharacterSheetWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Takes the local hero (hides without one), optionally forgets the
    // recorded changes without undoing them, then UpdateValues.
    virtual void Refresh(bool clearChanges);
    // Fills the sheet from the hero; the layouts supply it.
    virtual void UpdateValues();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Spends free points (amount > 0) or takes points back (amount < 0);
    // false when nothing changed.
    bool AddAttributePoints(int32_t attribute, int32_t amount);
    // Whether the minus button of the attribute is enabled.
    bool CanRemovePoint(int32_t attribute);
    void Close();
    // Accepts the changes, paying the reset cost.
    void CommitAttributeChanges();
    C2String GetAttributeText(int32_t attribute);
    C2String GetAttributeTooltip(int32_t attribute);
    int32_t GetAttributeValue(int32_t attribute, bool base);
    // The gold a commit would cost: the points taken back times the cost of one.
    int32_t GetResetCost();
    void RefreshAfterUndo();
    void RefreshAndClose();
    void SetResetMode(bool on);
    void TogglePanel(bool first);
    // Takes back every recorded change.
    void UndoAttributeChanges();

    // Read access for the layouts and the tests.
    CHero* GetHero() const { return hero; }
    bool IsPanelAOpen() const { return panelA; }
    bool IsPanelBOpen() const { return panelB; }
    bool IsResetMode() const { return resetMode; }
    const A2Map<EHeroStat, int32_t>& GetChanges() const { return changes; }

protected:
    CHero* hero = nullptr; // not owned; the local hero while open
    bool panelA = false;
    bool panelB = false;
    // Net points added (positive) or taken back (negative) per attribute; no entry of 0.
    A2Map<EHeroStat, int32_t> changes;
    bool resetMode = false;
};
