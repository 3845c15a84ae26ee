#pragma once
// The skills window (window 22): skill levels, power-up tiers and masteries, with the steps learned while open.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleSkillsWindow : public C2Window, public CEventHandler
{
public:
    // One row of the window.
    struct SSpell
    {
        uint32_t skillId = 0;
        int32_t level = -1; // -1: not learned
        int32_t powerupCount = 0;
    };
    // One pending step, undone when the window closes without accepting.
    struct SLearnedHistory
    {
        uint32_t skillId = 0;
        int32_t powerup = -1; // -1: a level
        int32_t count = 0;
    };

    CBattleSkillsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh();
    virtual void SetTab(int32_t tab);
    virtual void SetGroup(int32_t page, bool upper);
    virtual void UpdatePage();
    virtual void BuildSkillTree(bool keep) = 0;
    virtual void ClearSkillIcons() = 0;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    bool CanUnlearn(uint32_t skillId, int32_t powerup);
    void AcceptAndClose();
    void CancelChanges();
    void ChangeSkillLevel(uint32_t skillId, bool raise);
    void CommitLearnedHistory();
    void UndoLearnedHistory();
    void RefreshSpellLevel(int32_t row, bool raise);
    void SetPowerupLink(int32_t row, int32_t upgrade, bool raise);
    void SetPowerupTier(int32_t row, int32_t tier, bool learn);
};
