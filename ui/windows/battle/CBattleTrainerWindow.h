#pragma once
// The trainer window (window 30): up to three auras and three buffs a trainer
// sells for gold, learned by the hero at once; opened beside the skills window.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CBattleTrainerWindow : public C2Window, public CEventHandler, public ITrainerWindow
{
public:
    static constexpr int32_t kSlotCount = 6; // 0-2 auras, 3-5 buffs
    static constexpr int32_t kSlotsPerList = 3;
    // Control indices.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kGold = 3;
    static constexpr uint32_t kFirstFrame = 7;
    static constexpr uint32_t kFirstIcon = 13;
    static constexpr uint32_t kClose = 19;
    static constexpr uint32_t kLearn = 20;

    CBattleTrainerWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTrainerWindow() override;

    // Selection -1, then hide.
    void OnReset() override;
    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Takes the first three ids of each list, shows the skills window beside
    // this one on its aura and buff tab, then shows and refills this window.
    void Open(const C2String& title, const A2Array<uint32_t>& auras, const A2Array<uint32_t>& buffs) override;
    // Whether the local hero can buy the skill of the slot now.
    bool CanLearn(int32_t slot);
    // Buys and learns the skill of the slot; the learn sound plays in any case.
    void Learn(int32_t slot);
    // Brings the controls up to date; refill also sets the slot icons.
    void Refresh(bool refill);

    // Read access for the tests.
    uint32_t GetShownSkill() const { return m_nShownSkill; }
    int32_t GetSelectedSlot() const { return m_nSelectedSlot; }
    uint32_t GetSlotSkill(int32_t slot) const { return slot >= 0 && slot < kSlotCount ? m_SlotSkills[slot] : 0; }

private:
    void OnBackgroundClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSlotClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSlotDoubleClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLearnClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // The slot of an icon's control key; -1 for another control.
    static int32_t SlotOfKey(uint32_t key);
    // The slot whose icon the element is (or belongs to); -1 for none.
    int32_t SlotOfElement(const C2UIElement* element) const;

    uint32_t m_nShownSkill = 0;     // the skill the description popup shows; 0 none
    int32_t m_nSelectedSlot = -1;   // 0-5, -1 none
    uint32_t m_SlotSkills[kSlotCount] = {}; // 0: an empty slot
};
