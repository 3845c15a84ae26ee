#pragma once
// The skills window (window 22): skill levels, power-up tiers and masteries, with the steps learned while open.
#include "foundation/A2Array.h"
#include "foundation/C2Point.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CHero;

class CBattleSkillsWindow : public C2Window, public CEventHandler
{
public:
    // One row of the window.
    struct SSpell
    {
        uint32_t skillId = 0;
        int32_t level = -1; // effective level; -1: not learned
        int32_t powerupCount = 0;
    };
    // One icon place of a tab.
    struct SSpellDesc
    {
        int32_t spellId = 0; // 0: an empty slot
        C2Point position;
        A2Array<C2Point> powerupPositions;
        int32_t page = 0;
        bool upperBlock = false;
    };
    // One pending step, undone when the window closes without accepting.
    // At most one entry per (skill, powerup).
    struct SLearnedHistory
    {
        uint32_t skillId = 0;
        int32_t powerup = -1; // -1: a level
        int32_t count = 0;    // net steps: positive learned here, negative taken back in reset mode
    };

    CBattleSkillsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // UpdatePage when a hero is set.
    virtual void Refresh();
    virtual void SetTab(int32_t tab);
    virtual void SetGroup(int32_t page, bool upper);
    virtual void UpdatePage();
    // Lays out the current tab into the rows; `keep` only for a game-event rebuild of tab 2.
    virtual void BuildSkillTree(bool keep) = 0;
    // Removes the row elements and empties the rows; the former row count.
    virtual int32_t ClearSkillIcons() = 0;
    // Lays out a tab (arranged by the stored tab); always true.
    virtual bool GetSpellIconDesc(int32_t type, C2String& text, A2Array<SSpellDesc>& icons) const;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Whether a step may be taken back; powerup -1 asks about a level.
    bool CanUnlearn(uint32_t skillId, int32_t powerup);
    // Raises or lowers a skill by one level; the effective level afterwards
    // (the old one when refused, -1 when not learned).
    int32_t ChangeSkillLevel(uint32_t skillId, bool raise);
    // ChangeSkillLevel on a row; whether its shown level changed.
    bool RefreshSpellLevel(int32_t row, bool raise);
    // Raises or lowers mastery skill `upgrade` (0 or 1) of a row's skill;
    // whether its learned state changed.
    bool SetPowerupLink(int32_t row, int32_t upgrade, bool raise);
    // Learns or takes back powerup tier 0-2 of a row's skill.
    bool SetPowerupTier(int32_t row, int32_t tier, bool learn);
    void ChangePowerupTier(uint32_t skillId, int32_t tier, bool learn);
    // Lowers what no longer meets its requirements after a level was taken back.
    void EnforceRequirements();
    void SetResetMode(bool on);
    // The gold the pending take-backs cost.
    int32_t GetResetCost();
    void UndoLearnedHistory();
    // Accepts the pending changes when the gold covers them, else undoes them.
    void CommitLearnedHistory();
    void CancelChanges();
    void AcceptAndClose();

    // Read access for the layouts and the tests.
    CHero* GetHero() const { return hero; }
    int32_t GetTab() const { return tab; }
    int32_t GetUpperPage() const { return upperPage; }
    int32_t GetLowerPage() const { return lowerPage; }
    bool IsResetMode() const { return resetMode; }
    const A2Array<SSpell>& GetSpells() const { return spells; }
    const A2Array<SLearnedHistory>& GetLearnedHistory() const { return learnedHistory; }
    int32_t GetShownPopupControl() const { return shownPopupControl; }
    void SetShownPopupControl(int32_t control) { shownPopupControl = control; }

protected:
    CHero* hero = nullptr; // not owned; the local hero while open
    int32_t tab = 0;       // 0 melee tree, 1 ranged tree, 2 auras and buffs
    int32_t upperPage = 0;
    int32_t lowerPage = 0;
    A2Array<SSpell> spells;
    A2Array<SLearnedHistory> learnedHistory; // oldest first
    int32_t shownPopupControl = 0;           // 0: none
    bool resetMode = false;

private:
    // Index of the entry, searched newest first; -1 when none.
    int32_t FindHistory(uint32_t skillId, int32_t powerup) const;
    void AddToHistory(uint32_t skillId, int32_t powerup, int32_t delta, bool removeBelowOne);
};
