#pragma once
// The power-up setup window (window 52): the power-ups of the skills on the
// hero's two action slots, raised by a left click and lowered by a right one.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleSkillsPopup;

class C2BattlePowerupSetupWindow : public C2Window, public CEventHandler
{
public:
    static constexpr uint32_t kTop = 0;
    static constexpr uint32_t kBody = 1;
    static constexpr uint32_t kCatcher = 2;
    static constexpr uint32_t kTitle = 3;
    static constexpr uint32_t kFirstColumn = 4;
    static constexpr uint32_t kFirstSkillIcon = 6;
    static constexpr uint32_t kFirstSkillLevel = 8;
    static constexpr uint32_t kFirstPowerup = 10;      // 10 + 3 c + j
    static constexpr uint32_t kFirstPowerupLevel = 16; // 16 + 3 c + j
    static constexpr uint32_t kClose = 22;

    C2BattlePowerupSetupWindow(C2UI* manager, uint32_t windowId);
    ~C2BattlePowerupSetupWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Refresh();
    void OnPowerupClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The skill whose popup this window filled last; 0 when none.
    uint32_t GetShownSkill() const { return m_nShownSkill; }

private:
    void OnCloseClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    CBattleSkillsPopup* FindSkillPopup() const;

    uint32_t m_nShownSkill = 0;
};
