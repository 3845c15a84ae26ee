#pragma once
// The mouse-and-keyboard companion window (window 26): the companion's name,
// level, attributes with point spending and combat values, and three tabs:
// equipment with the companion's inventory, behaviour settings and skills.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"

#include <cstdint>
#include <initializer_list>

class C2UIElement;
class CArtifact;
class CBattleAlchemyWindow;
class CBattleArtifactForgeWindow;
class CBattleEnchantWindow;
class C2BattleTrophyDisplayWindow;
class CCompanion;
struct SDragDropInfo;

class CBattleCompanionWindow_Win : public CBattleCompanionWindow
{
public:
    // Control indices the panels share with the tests.
    static constexpr uint32_t kLevel = 3;
    static constexpr uint32_t kFreePoints = 29;
    static constexpr uint32_t kMeleeDps = 31;
    static constexpr uint32_t kRangedDps = 34;
    static constexpr uint32_t kHitPoints = 37;
    static constexpr uint32_t kFirstTab = 51;
    static constexpr uint32_t kItemsTab = 57;
    static constexpr uint32_t kExtraTab = 58;
    static constexpr uint32_t kFirstSlotFrame = 59;
    static constexpr uint32_t kFirstSlotIcon = 71;
    static constexpr uint32_t kShopping = 126;
    static constexpr uint32_t kGrid = 127;
    static constexpr uint32_t kFirstSkillBack = 133;
    static constexpr uint32_t kFirstSkillIcon = 143;
    static constexpr uint32_t kFirstSkillPlus = 163;
    static constexpr uint32_t kFirstSkillMinus = 173;
    static constexpr uint32_t kFormGroup = 209;
    static constexpr uint32_t kTacticGroup = 214;
    static constexpr uint32_t kFirstTacticOption = 215;
    static constexpr uint32_t kFirstLootBox = 220;
    static constexpr uint32_t kValueLimitBox = 228;
    static constexpr uint32_t kValueLimit = 229;
    static constexpr uint32_t kThresholdLabel = 230;
    static constexpr uint32_t kThresholdSlider = 231;
    static constexpr uint32_t kBuyHealth = 233;
    static constexpr uint32_t kBuyMana = 234;
    static constexpr uint32_t kHealthCount = 235;
    static constexpr uint32_t kManaCount = 236;
    static constexpr uint32_t kControlCount = 239;
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kSkillSlots = 10;

    CBattleCompanionWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleCompanionWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;
    void UpdateValues() override;
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    virtual void ClearInventoryGrid();

    // Stores the tab and refills, without a sound (openers that show a tab).
    void SetTab(int32_t tab);

    // The equipment tab.
    void FillEquipmentPanel();
    void SetInventoryPage(int32_t page);
    bool OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    void OnEquippedItemRightClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                    uint64_t intValue);
    void OnInventoryItemRightClicked(uint32_t artifactId);
    void UpdateItemHover();
    void HighlightSlotsFor(CArtifact* artifact);
    void OnReorganizeClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnShoppingClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInventoryPageClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The behaviour tab.
    void FillBehaviourPanel();
    void OnFormChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTacticChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLootTypeClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnValueLimitChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnHealthPotionPurchaseChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                       uint64_t intValue);
    void OnManaPotionPurchaseChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                     uint64_t intValue);
    void OnPotionThresholdChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                  uint64_t intValue);

    // The skills tab.
    void FillSkillsPanel();
    void SetSkillPage(int32_t page);
    void OnSkillPageClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLearnSkillClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnUnlearnSkillClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    bool CanUndoSkill(uint32_t skillId);
    void UpdateSkillHover();

    // The window's own buttons.
    void OnAttributePlusClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAttributeMinusClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue);
    void OnTabClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // Leading decimal digits of an edit box's text, saturating at INT32_MAX; 0 without digits.
    static int32_t ReadLeadingNumber(const char16_t* text);

    // Read access for the tests.
    int32_t GetInventoryPage() const { return m_nInventoryPage; }
    int32_t GetSkillPage() const { return m_nSkillPage; }
    uint32_t GetHoveredSkill() const { return m_nHoveredSkill; }
    void SetHoveredSkill(uint32_t skillId) { m_nHoveredSkill = skillId; }
    const A2Array<uint32_t>& GetPageSkills() const { return m_PageSkills; }
    const A2Array<uint32_t>& GetHighlightedRows() const { return m_HighlightedRows; }
    int32_t GetLearnedInWindow(uint32_t skillId) const;
    uint32_t GetHoveredArtifact() const { return m_nHoveredArtifact; }
    // How many value texts a fill built: a fill of unchanged values builds none.
    int32_t GetTextBuilds() const { return m_nTextBuilds; }

protected:
    // The crafting windows' intake: seams over the windows' own members, so
    // that the routes can be followed where those windows are not built yet.
    virtual void PutIntoAlchemy(CBattleAlchemyWindow& alchemy, CArtifact* item);
    virtual bool IsEnchantable(CArtifact* item);
    virtual void PutIntoEnchanting(CBattleEnchantWindow& enchant, CArtifact* item);
    virtual bool CanPutIntoForge(CBattleArtifactForgeWindow& forge, CArtifact* item);
    virtual void PutIntoForge(CBattleArtifactForgeWindow& forge, CArtifact* item);
    virtual void PlaceOnDisplay(C2BattleTrophyDisplayWindow& display, CArtifact* item);

private:
    CCompanion* OwnCompanion() const;
    // The element of a control index, through the element ids looked up once:
    // a fill touches some two hundred controls, and the manager's key map is large.
    C2UIElement* Control(uint32_t controlIndex);
    void SetShown(uint32_t controlIndex, bool shown);
    void SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text);
    void SetValue(uint32_t controlIndex, uint32_t propertyId, float value, uint64_t intValue);
    void HideRange(uint32_t first, uint32_t last);
    void BuildWindowChildren();
    void BuildEquipmentPanel();
    void BuildSkillsPanel();
    void BuildBehaviourPanel();
    // Gives the item to the owner hero (Alt); false when nothing moved.
    bool GiveToOwner(CArtifact* item, bool ctrl);
    // Moves the item into the hero's bag and shows window 19 (Shift); false when nothing moved.
    bool GiveToHeroBag(CArtifact* item);
    // A drop on the companion's page tab as one move; the item stays where it was when refused.
    bool DropOnPage(int32_t page, CArtifact* item);
    void UpdateDamagePreview();

    // The value texts a fill writes, each remembered with what it was built from.
    enum EShownText : uint32_t
    {
        kShownLevel,
        kShownFreePoints,
        kShownAttribute,                                      // four
        kShownAttributeTip = kShownAttribute + 4,             // four
        kShownHitPoints = kShownAttributeTip + 4,
        kShownDefense,
        kShownResistance,                                     // three
        kShownDps = kShownResistance + 3,                     // two
        kShownCount = kShownDps + 2
    };
    void OnShownTextsForgotten() override;

    A2Array<uint32_t> m_HighlightedRows;
    C2String m_DefaultSlotImages[kRows];
    A2Array<uint32_t> m_PageSkills;
    uint32_t m_nHoveredSkill = 0;
    int32_t m_nInventoryPage = 1;
    int32_t m_nSkillPage = 0;
    uint32_t m_nHoveredArtifact = 0;
    // Set while a fill writes the controls: their change messages are not the player's.
    bool m_bFilling = false;
    // The controls' elements by control index, looked up once: a fill touches
    // some two hundred controls. They hold while the window's element store is
    // unchanged (its version); any element added, replaced or removed makes
    // every control be looked up again.
    C2UIElement* m_Controls[kControlCount] = {};
    bool m_bControlLooked[kControlCount] = {};
    uint64_t m_nControlsVersion = ~uint64_t{0};
    // What telling a control to show or hide may skip when its whole tree is
    // already in that state (found when it is looked up): kinds whose change
    // reaches elements outside their tree, or does more than set the flags,
    // are always told.
    static constexpr uint8_t kKindUnknown = 0;
    static constexpr uint8_t kKindKnown = 1;
    static constexpr uint8_t kKindHideSkips = 2;
    static constexpr uint8_t kKindShowSkips = 4;
    uint8_t m_ControlKinds[kControlCount] = {};
    // The equipment tab was the last laid out, at this version of the element
    // store: its fill leaves the other tabs' controls alone. Any other fill,
    // showing the window and new texts clear it.
    bool m_bEquipmentLaidOut = false;
    uint64_t m_nEquipmentLaidOutVersion = 0;
    // A fill formats only the texts whose values changed: the window refills
    // on every equipment, item and form event. ApplyTexts and new texts (the
    // text revision) forget them.
    bool m_bNameKnown = false;
    uint32_t m_nNameElement = 0;
    C2String m_ShownName;
    // The background each worn row's frame shows, with the frame's element id.
    C2String m_RowBackStems[kRows];
    uint32_t m_RowBackIds[kRows] = {};
};
