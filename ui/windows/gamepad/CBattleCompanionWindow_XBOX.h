#pragma once
// The gamepad companion window (window 26): name, level, attributes with
// point spending, combat values, and two pages below them: the companion's
// skills with a panel for learning, and its behaviour settings.
#include "foundation/A2Array.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"

#include <cstdint>
#include <initializer_list>

class CCompanion;
class C2UIElement;

class CBattleCompanionWindow_XBOX : public CBattleCompanionWindow
{
public:
    static constexpr int32_t kBehaviourPage = 1;
    static constexpr int32_t kSkillsPage = 2;
    static constexpr int32_t kSkillSlots = 10;
    static constexpr uint32_t kControlCount = 155;

    CBattleCompanionWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleCompanionWindow_XBOX() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void UpdateValues() override;
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Stores the page and fills the window.
    void SetPage(int32_t page);
    int32_t GetPage() const { return tab; }

    // The window's own handlers.
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPageTurn(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAttributeIncrease(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAttributeDecrease(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAttributeFocusChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue);
    // The increase and decrease glyphs beside the focused attribute icon only.
    void UpdateAttributeGlyphs();

    // The skills page.
    void FillSkillsPage();
    void UpdateLearnGlyphs();
    bool CanUnlearnSkill(uint32_t skillId);
    void OnSkillIconClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSkillIconFocusGained(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                uint64_t intValue);
    void OnSkillIconFocusLost(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLearnPressed(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnUnlearnPressed(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSkillPanelClosed(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The behaviour page.
    void FillBehaviourPage();
    void OnFormChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTargetBehaviourChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue);
    void OnLootTypeToggled(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnValueLimitInput(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnHealthPotionPurchaseInput(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                     uint64_t intValue);
    void OnManaPotionPurchaseInput(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                   uint64_t intValue);
    void OnPotionThresholdChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue);

    // The value limit after one step left (down) or right (up), never below 0
    // and saturating at INT32_MAX.
    static int32_t StepValueLimit(int32_t limit, bool up);

    // Read access for the tests.
    uint32_t GetSelectedSkill() const { return m_nSelectedSkill; }
    const A2Array<uint32_t>& GetShownSkills() const { return m_ShownSkills; }
    int32_t GetLearnedInWindow(uint32_t skillId) const;

private:
    void BuildHeader();
    void BuildSkillsPage();
    void BuildBehaviourPage();
    void BuildSkillPanel();
    CCompanion* OwnCompanion() const;
    // The local hero's companion is still the one taken on opening; drops it when not.
    bool CompanionStillHere();
    void SetShown(uint32_t controlIndex, bool shown);
    void SetShownRange(uint32_t first, uint32_t last, bool shown);
    void SetEnabledRange(uint32_t first, uint32_t last, bool enabled);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);
    void SetValue(uint32_t controlIndex, uint32_t propertyId, float value, uint64_t intValue);
    bool IsBoxChecked(uint32_t controlIndex) const;
    // The option of a radio group and the state of a check box, set only when they differ.
    void SelectOption(uint32_t group, int32_t key);
    void SetBoxChecked(uint32_t box, bool checked);
    // The element of a control index, looked up once while the window's
    // element store is unchanged: a fill touches some two hundred controls.
    C2UIElement* Control(uint32_t controlIndex) const;
    // The control index of the element holding the focus inside this window; -1 when none.
    int32_t FocusedIndex() const;
    // One potion purchase control: the box, its count text and two arrows.
    void OnPotionPurchaseInput(uint32_t box, EUIMsgType type, uint64_t intValue, bool health);

    // Slot j shows entry j; 0 for a tree item the companion has no spell for,
    // so that list positions stay slot numbers.
    A2Array<uint32_t> m_ShownSkills;
    uint32_t m_nSelectedSkill = 0; // 0: the skill panel is closed
    // Set while a fill writes the controls: their change messages are not the player's.
    bool m_bFilling = false;

    mutable C2UIElement* m_Controls[kControlCount] = {};
    mutable bool m_bControlLooked[kControlCount] = {};
    // What telling a control to show or hide may skip when its whole tree is
    // already so: kinds whose change reaches beyond their flags are always told.
    mutable uint8_t m_ControlKinds[kControlCount] = {};
    mutable uint64_t m_nControlsVersion = ~uint64_t{0};

    // The texts a fill writes, each remembered with what it was built from:
    // the window refills on every equipment and form event.
    enum EShownText : uint32_t
    {
        kShownName,
        kShownLevel,
        kShownFreePoints,
        kShownAttribute,                          // four
        kShownAttributeTip = kShownAttribute + 4, // four
        kShownHealth = kShownAttributeTip + 4,
        kShownDefence,
        kShownResistance,                         // three
        kShownDps = kShownResistance + 3,         // two
        kShownSkillPoints = kShownDps + 2,
        kShownSlot,                               // ten
        kShownPanel = kShownSlot + kSkillSlots,
        kShownValueLimit,
        kShownHealthCount,
        kShownManaCount,
        kShownThreshold,
        kShownCount
    };
    void OnShownTextsForgotten() override;
    C2String m_ShownNameKey;
};
