// The companion window's behaviour and skills tabs, and the helpers the panels share.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Point.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CompanionWindowShared.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent.h"

#include <climits>
#include <cmath>

namespace companion_window
{
// With a null path the element is created without an image, for a caller that sets one later. The
// element is returned so that further calls can be chained onto it.
C2UIImage* AddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = Add(window, new C2UIImage(), control, rect);
    if (path != nullptr)
        image->SetImage(path, false);
    return image;
}

// A text element draws nothing until it has a font: the general face.
C2UIText* AddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t colour)
{
    auto* text = Add(window, new C2UIText(), control, rect);
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// The button raises one message, the left click, and the handler pairs this window with the given
// member function. Buttons that share a method are told apart by the control number in the low 16
// bits of the key.
C2UIIcon* AddButton(CBattleCompanionWindow_Win* window, uint32_t control, const C2Rect& rect, const char16_t* stem,
                    bool withSelected, Handler::Method method)
{
    auto* button = Add(window, new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(C2String(stem), withSelected);
    button->SetMessageHandler(UIMSG_LEFT_CLICK, new Handler(window, method));
    return button;
}

C2String Text(const char16_t* key)
{
    return C2String(GetText(key));
}

// Converting a float outside the int32 range is undefined in C++, so both ends are tested before
// the cast. The tests are negated so that NaN fails the first one and comes out as 0. INT32_MAX as
// a float rounds up to 2147483648, so a value must be strictly below that to reach the cast. The
// cast drops the fraction, which is why callers add 0.5 first to round.
int32_t ClampToInt(float value)
{
    if (!(value > static_cast<float>(INT32_MIN)))
        return value < 0.0f ? INT32_MIN : 0;
    if (!(value < static_cast<float>(INT32_MAX)))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// The modifier keys come from the last entry in the mouse history, or from the current state when
// the history is empty. Without a core or a mouse the default-constructed keys are returned.
SModifierKeys NewestKeys()
{
    SModifierKeys keys;
    CMainCore* core = CMainCore::FindInstance();
    C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    if (mouse == nullptr)
        return keys;
    const C2MouseParams* newest =
        mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
    keys.alt = newest->bAlt;
    keys.shift = newest->bShift;
    keys.ctrl = newest->bCtrl;
    return keys;
}
} // namespace companion_window

using namespace companion_window;

namespace
{
// Behaviour value as the companion stores it, counted from 1; it is the form radio option with
// index 2 plus one.
constexpr int32_t kCompanionGhost = 3;
constexpr int32_t kCompanionTutorialSkillPoints = 15;
constexpr int32_t kCompanionTutorialBehaviour = 16;
// Control number of the first page button. The page is the clicked control minus this, so 131
// gives page 0 and 132 gives page 1.
constexpr uint32_t kSkillPageFirst = 131;
// The level text and the two arrow constants are bases to which the slot number is added. The
// arrow bases lie ten apart, so slots 0 to 9 of one run end just before the next begins.
constexpr uint32_t kSkillLevelText = 153;
constexpr uint32_t kSkillLongArrow = 183;
constexpr uint32_t kSkillSideArrow = 193;
constexpr uint32_t kSkillPoints = 204;
constexpr int32_t kSkillPopupShift = 316;
constexpr int32_t kSkillPopupAnchor = 17;
// Tints for a slot's icon: kSkillDimmed while the skill is not learned, kSkillPlain once it is.
constexpr uint32_t kSkillDimmed = 0xFF777777u;
constexpr uint32_t kSkillPlain = 0xFFFFFFFFu;

// Top left corner of each skill slot, in the order of the skill tree's entries on a page. Every
// part of a slot is placed relative to it: slot 2 at (126, 462) puts its icon at (131, 467) to
// (211, 547).
constexpr int32_t kSkillSlotOrigins[CBattleCompanionWindow_Win::kSkillSlots][2] = {
    {26, 342}, {226, 342}, {126, 462}, {326, 462}, {26, 542}, {226, 542}, {126, 662}, {326, 662}, {26, 742}, {226, 742}};

// The position in this list ties three things together: the loot bit, the key in kLootKeys and the
// check box kFirstLootBox plus the index. All must keep the same order. The ninth bit, 256,
// belongs to the value limit box and not to a kind of loot.
constexpr int32_t kLootBits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
const char16_t* const kLootKeys[] = {
    u"battle.GUI.companion.loottype.Gold",    u"battle.GUI.companion.loottype.HPPotions",
    u"battle.GUI.companion.loottype.ManaPotions", u"battle.GUI.companion.loottype.Essence",
    u"battle.GUI.companion.loottype.Normal",  u"battle.GUI.companion.loottype.Magic",
    u"battle.GUI.companion.loottype.Rare",    u"battle.GUI.companion.loottype.Unique",
    u"battle.GUI.companion.valuelimit"};
// The index is the option's value in the radio group; the companion's behaviour is that index plus
// one.
const char16_t* const kFormKeys[] = {u"battle.GUI.companion.form.Melee", u"battle.GUI.companion.form.Ranged",
                                     u"battle.GUI.companion.form.Ghost"};
// Unlike the forms, the index here is stored unchanged as the companion's switch option.
const char16_t* const kTacticKeys[] = {
    u"battle.GUI.companion.behaviour.Defend", u"battle.GUI.companion.behaviour.Assist",
    u"battle.GUI.companion.behaviour.Weakest", u"battle.GUI.companion.behaviour.Vulnarable"};

// Gives null when there is no battle core, so callers test the result before using it.
CTutorialManager* CompanionWinTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

bool CheatMagicOn()
{
    return C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) != 0;
}

// A missing element is skipped, and a string without a buffer is passed on as an empty literal, so
// SetProperty gets a valid pointer either way.
void SetKeyed(C2UIElement* element, uint32_t property, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(property, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// The box is created without a caption; ApplyPanelTexts supplies its label and tooltip by control
// number.
C2UICheckBox* AddOption(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* box = Add(window, new C2UICheckBox(), control, rect);
    // A label without a font draws nothing: the options read in the colour of
    // the panel's other lines, a size below its headings.
    box->SetFont(12, UIFONT_GENERAL, 0, 3);
    box->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    box->SetTooltip(36, 20, nullptr);
    return box;
}

// The count of learn or unlearn steps: 10 with Ctrl, 5 with Shift, else 1.
int32_t SkillSteps()
{
    // Ctrl is tested first, so holding Ctrl and Shift together gives 10.
    const SModifierKeys keys = NewestKeys();
    return keys.ctrl ? 10 : keys.shift ? 5 : 1;
}

// The number shown for a value-like text: the edit box's leading digits.
int32_t EditNumber(C2UIElement* element)
{
    // A missing element reads as 0, which the callers treat like an entry without a usable number
    // and so keep the stored setting.
    return element != nullptr ? CBattleCompanionWindow_Win::ReadLeadingNumber(element->GetText()) : 0;
}

// A null element or one of another type fails the cast and counts as unchecked, as does a state
// other than 1.
bool IsChecked(C2UIElement* element)
{
    auto* box = dynamic_cast<C2UICheckBox*>(element);
    return box != nullptr && box->GetState() == 1;
}
} // namespace

// Looks up the texts on each call and sets them on controls found by number. Controls must already
// exist to receive their text, since SetKeyed passes over the ones that are not found.
void companion_window::ApplyPanelTexts(CBattleCompanionWindow_Win& window)
{
    struct SPanelText
    {
        uint32_t control;
        uint32_t property;
        const char16_t* key;
    };
    // One control may have two rows, one for its caption and one for its tooltip, as 125 has.
    static const SPanelText kTexts[] = {
        {56, UIProp::TooltipText, u"battle.GUI.inventory.alchemy.popup"},
        {57, UIProp::TooltipText, u"battle.GUI.inventory.items.popup"},
        {58, UIProp::TooltipText, u"battle.GUI.inventory.extra.popup"},
        {59, UIProp::TooltipText, u"battle.GUI.inventory.slot.melee.popup"},
        {60, UIProp::TooltipText, u"battle.GUI.inventory.slot.ranged.popup"},
        {61, UIProp::TooltipText, u"battle.GUI.inventory.slot.amulet.popup"},
        {62, UIProp::TooltipText, u"battle.GUI.inventory.slot.armor.popup"},
        {63, UIProp::TooltipText, u"battle.GUI.inventory.slot.ring1.popup"},
        {64, UIProp::TooltipText, u"battle.GUI.inventory.slot.ring2.popup"},
        {125, UIProp::Text, u"battle.GUI.inventory.reorganize.label"},
        {125, UIProp::TooltipText, u"battle.GUI.inventory.reorganize.popup"},
        {126, UIProp::Text, u"battle.GUI.companion.shopping.label"},
        {126, UIProp::TooltipText, u"battle.GUI.companion.shopping.popup"},
        {131, UIProp::TooltipText, u"battle.GUI.companion.Skills.Vanilla.popup"},
        {132, UIProp::TooltipText, u"battle.GUI.companion.Skills.DLC.popup"},
        {204, UIProp::TooltipText, u"battle.GUI.SkillsWindow.SkillPoints.popup"},
        {208, UIProp::Text, u"battle.GUI.companion.form.label"},
        {213, UIProp::Text, u"battle.GUI.companion.behaviour.label"},
        {219, UIProp::Text, u"battle.GUI.companion.loottype.label"},
        {230, UIProp::Text, u"battle.GUI.companion.HPPotionThreshold.label"},
        {229, UIProp::TooltipText, u"battle.GUI.companion.valuelimit.popup"},
        {232, UIProp::Text, u"battle.GUI.companion.buypotions.label"},
        {233, UIProp::Text, u"battle.GUI.companion.hppotionstobuy.label"},
        {233, UIProp::TooltipText, u"battle.GUI.companion.hppotionstobuy.popup"},
        {235, UIProp::TooltipText, u"battle.GUI.companion.hppotionstobuy.popup"},
        {234, UIProp::Text, u"battle.GUI.companion.manapotionstobuy.label"},
        {234, UIProp::TooltipText, u"battle.GUI.companion.manapotionstobuy.popup"},
        {236, UIProp::TooltipText, u"battle.GUI.companion.manapotionstobuy.popup"},
    };
    for (const SPanelText& text : kTexts)
        SetKeyed(window.ElementAt(text.control), text.property, Text(text.key));
    // One stem yields both texts: u"battle.GUI.companion.form.Melee" is looked up with ".label"
    // for the caption and with ".popup" for the tooltip. The joined temporary lives until the end
    // of the full statement, so its buffer stays valid during the lookup.
    const auto labelled = [&](uint32_t control, const char16_t* stem) {
        const C2String key(stem);
        SetKeyed(window.ElementAt(control), UIProp::Text, Text((key + u".label").GetBuffer()));
        SetKeyed(window.ElementAt(control), UIProp::TooltipText, Text((key + u".popup").GetBuffer()));
    };
    for (uint32_t m = 0; m < 3; ++m)
        labelled(210 + m, kFormKeys[m]);
    for (uint32_t m = 0; m < 4; ++m)
        labelled(CBattleCompanionWindow_Win::kFirstTacticOption + m, kTacticKeys[m]);
    // The ninth pass labels the value limit box, so its control number has to follow directly on
    // the eight loot boxes.
    for (uint32_t i = 0; i < 9; ++i)
        labelled(CBattleCompanionWindow_Win::kFirstLootBox + i, kLootKeys[i]);
}

// Creates the controls once and leaves them hidden. Captions come from ApplyPanelTexts, while
// FillBehaviourPanel supplies the companion's values and shows the controls.
void CBattleCompanionWindow_Win::BuildBehaviourPanel()
{
    AddImage(this, 207, C2Rect(8, 320, 472, 840), u"UI\\Pet\\Pet_behaviour_hatter.tga");
    AddText(this, 208, C2Rect(30, 328, 450, 348), GetNamedColor(144));
    auto* forms = Add(this, new C2UIRadioGroup(), kFormGroup, C2Rect(50, 356, 470, 384));
    // Each check box is added to the window first and then registered with the group under the
    // value m, which OnFormChanged gets back as its integer value.
    for (int32_t m = 0; m < 3; ++m)
        forms->AddOption(AddOption(this, 210 + static_cast<uint32_t>(m),
                                   C2Rect(50 + 140 * m, 356, 170 + 140 * m, 384)),
                         m);
    AddText(this, 213, C2Rect(30, 402, 450, 422), GetNamedColor(144));
    auto* tactics = Add(this, new C2UIRadioGroup(), kTacticGroup, C2Rect(50, 430, 430, 488));
    for (int32_t m = 0; m < 4; ++m)
    {
        // The options run down the columns, two to a column: option 3 lands in the second column
        // and second row, at (250, 460).
        const int32_t x = 50 + 200 * (m / 2);
        const int32_t y = 430 + 30 * (m % 2);
        tactics->AddOption(AddOption(this, kFirstTacticOption + static_cast<uint32_t>(m), C2Rect(x, y, x + 180, y + 28)),
                           m);
    }
    for (C2UIRadioGroup* group : {forms, tactics})
    {
        group->SetSelectedImage(u"UI\\common\\options\\Marker_teli.tga");
        group->SetUnselectedImage(u"UI\\common\\options\\Marker_ures.tga");
    }
    forms->SetMessageHandler(UIMSG_VALUE_CHANGED, new Handler(this, &CBattleCompanionWindow_Win::OnFormChanged));
    tactics->SetMessageHandler(UIMSG_VALUE_CHANGED, new Handler(this, &CBattleCompanionWindow_Win::OnTacticChanged));

    // The label has to be made before the slider, because the slider's tooltip call looks it up
    // with ElementAt.
    AddText(this, kThresholdLabel, C2Rect(85, 504, 300, 522), GetNamedColor(141))->SetTooltip(36, 20, nullptr);
    auto* slider = Add(this, new C2UISlider(), kThresholdSlider, C2Rect(300, 504, 400, 522));
    // The slider works in whole percent from 0 to 50, while the companion keeps the threshold as a
    // fraction. The 30 is only a starting value, replaced by the companion's own when the panel is
    // filled.
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 50.0f, nullptr, 50);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 1);
    slider->SetProperty(UIProp::PageStep, 10.0f, nullptr, 10);
    slider->SetProperty(UIProp::Span, 5.0f, nullptr, 5);
    slider->SetProperty(UIProp::Value, 30.0f, nullptr, 30);
    slider->SetTooltip(36, 20, ElementAt(kThresholdLabel));
    // The handler is attached after the starting value is set, so building the panel cannot reach
    // OnPotionThresholdChanged.
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED,
                              new Handler(this, &CBattleCompanionWindow_Win::OnPotionThresholdChanged));

    AddText(this, 219, C2Rect(30, 542, 450, 562), GetNamedColor(144));
    for (int32_t i = 0; i < 8; ++i)
    {
        // Four boxes to a column: box 5 goes to the second column and second row, at (250, 600).
        const int32_t x = 50 + 200 * (i / 4);
        const int32_t y = 570 + 30 * (i % 4);
        AddOption(this, kFirstLootBox + static_cast<uint32_t>(i), C2Rect(x, y, x + 180, y + 28))
            ->SetMessageHandler(UIMSG_VALUE_CHANGED, new Handler(this, &CBattleCompanionWindow_Win::OnLootTypeClicked));
    }
    AddOption(this, kValueLimitBox, C2Rect(100, 699, 360, 727))
        ->SetMessageHandler(UIMSG_VALUE_CHANGED, new Handler(this, &CBattleCompanionWindow_Win::OnLootTypeClicked));
    const auto addEdit = [&](uint32_t control, const C2Rect& rect, Handler::Method method) {
        auto* edit = Add(this, new C2UIEditBox(), control, rect);
        edit->SetSkin(u"UI\\MainMenu\\EditBox", nullptr);
        edit->SetTooltip(36, 20, nullptr);
        edit->SetMessageHandler(UIMSG_VALUE_CHANGED, new Handler(this, method));
    };
    addEdit(kValueLimit, C2Rect(250, 703, 350, 723), &CBattleCompanionWindow_Win::OnValueLimitChanged);
    AddText(this, 232, C2Rect(30, 742, 450, 762), GetNamedColor(144));
    // The check box and its edit field share one handler. It reads both controls anew, so it does
    // not matter which of the two changed; the mana pair works the same way.
    AddOption(this, kBuyHealth, C2Rect(70, 770, 290, 798))
        ->SetMessageHandler(UIMSG_VALUE_CHANGED,
                            new Handler(this, &CBattleCompanionWindow_Win::OnHealthPotionPurchaseChanged));
    addEdit(kHealthCount, C2Rect(310, 774, 410, 794), &CBattleCompanionWindow_Win::OnHealthPotionPurchaseChanged);
    AddOption(this, kBuyMana, C2Rect(70, 800, 290, 828))
        ->SetMessageHandler(UIMSG_VALUE_CHANGED,
                            new Handler(this, &CBattleCompanionWindow_Win::OnManaPotionPurchaseChanged));
    addEdit(kManaCount, C2Rect(310, 804, 410, 824), &CBattleCompanionWindow_Win::OnManaPotionPurchaseChanged);
    HideRange(207, 236);
}

// Brings the tab in line with the companion's stored settings. It is also called after a click
// that changed or refused a setting, so the controls fall back to what the companion really holds.
// The controls of the other tabs are hidden before the companion is checked, so that happens even
// when there is none.
void CBattleCompanionWindow_Win::FillBehaviourPanel()
{
    m_bEquipmentLaidOut = false;
    HideRange(55, 127);
    HideRange(130, 204);
    ClearInventoryGrid();
    CCompanion* own = OwnCompanion();
    if (own == nullptr)
        return;
    // Setting values below may raise the same change messages as the player's input. The handlers
    // return while this flag is up; otherwise they would write half-filled controls back to the
    // companion, and some would call this method again. It must be lowered on every way out after
    // this point.
    m_bFilling = true;
    for (uint32_t control : {207u, 208u, 213u, 219u, 232u})
        SetShown(control, true);
    // Behaviours 1 to 3 become options 0 to 2. The step through int64_t keeps the sign, so a
    // behaviour of 0 arrives as -1 and selects no valid option.
    SetValue(kFormGroup, UIProp::Value, 0.0f, static_cast<uint64_t>(static_cast<int64_t>(own->GetBehaviour() - 1)));
    for (uint32_t control = 210; control <= 212; ++control)
        SetShown(control, true);
    // In the ghost form the tactics stay visible but are drawn at half opacity, matching
    // OnTacticChanged, which stores no tactic in that form.
    const bool ghost = own->GetBehaviour() == kCompanionGhost;
    for (uint32_t m = 0; m < 4; ++m)
    {
        SetShown(kFirstTacticOption + m, true);
        SetValue(kFirstTacticOption + m, UIProp::Alpha, ghost ? 0.5f : 1.0f, 0);
    }
    SetValue(kTacticGroup, UIProp::Value, 0.0f, static_cast<uint64_t>(static_cast<int64_t>(own->GetSwitchOption())));
    for (uint32_t i = 0; i < 9; ++i)
    {
        SetShown(kFirstLootBox + i, true);
        SetValue(kFirstLootBox + i, UIProp::Value, 0.0f, own->IsLootTypeEnabled(kLootBits[i]) ? 1 : 0);
    }
    // The stored fraction becomes a percentage, so 0.3 gives 30. Adding 0.5 before the cast makes
    // the text round to the nearest number where a product such as 28.999998 would otherwise be
    // cut to 28.
    const float x = own->GetPotionThreshold() * 100.0f;
    const C2String threshold =
        FormatText(Text(u"battle.GUI.companion.HPPotionThreshold.popup"),
                   FormatText(C2String(u"%d%%"), ClampToInt(x + 0.5f)));
    SetShown(kThresholdLabel, true);
    SetShown(kThresholdSlider, true);
    SetText(kThresholdLabel, UIProp::TooltipText, threshold);
    SetText(kThresholdSlider, UIProp::TooltipText, threshold);
    SetValue(kThresholdSlider, UIProp::Value, x, 0);
    SetShown(kValueLimit, true);
    SetText(kValueLimit, UIProp::Text, FormatText(C2String(u"%d"), own->GetLootValueLimit()));
    SetShown(kBuyHealth, true);
    SetShown(kBuyMana, true);
    SetValue(kBuyHealth, UIProp::Value, 0.0f, own->GetBuyHealthPotions() ? 1 : 0);
    SetValue(kBuyMana, UIProp::Value, 0.0f, own->GetBuyManaPotions() ? 1 : 0);
    SetShown(kHealthCount, true);
    SetShown(kManaCount, true);
    SetText(kHealthCount, UIProp::Text, FormatText(C2String(u"%d"), own->GetHealthPotionsToBuy()));
    SetText(kManaCount, UIProp::Text, FormatText(C2String(u"%d"), own->GetManaPotionsToBuy()));
    m_bFilling = false;
    if (CTutorialManager* tutorials = CompanionWinTutorials())
        tutorials->Show(kCompanionTutorialBehaviour);
}

// Option 0 to 2 is stored as behaviour 1 to 3. Other values leave the companion as it is, but the
// click sound and the refresh still follow.
void CBattleCompanionWindow_Win::OnFormChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    PlayInterfaceSound(kSoundClick);
    // Undoes the widening done in FillBehaviourPanel, so that a negative option comes back
    // negative and fails the range test.
    const auto option = static_cast<int32_t>(static_cast<int64_t>(intValue));
    if (option >= 0 && option <= 2)
        own->SetBehaviour(option + 1, false);
    Refresh(false);
}

// The choice is ignored in the ghost form or when it lies outside 0 to 3. The refill then moves
// the marker back to the stored tactic.
void CBattleCompanionWindow_Win::OnTacticChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    PlayInterfaceSound(kSoundClick);
    const auto option = static_cast<int32_t>(static_cast<int64_t>(intValue));
    if (own->GetBehaviour() != kCompanionGhost && option >= 0 && option <= 3)
        own->SetSwitchOption(option);
    FillBehaviourPanel();
}

// Serves the eight loot boxes and the value limit box. The control number is range-checked first
// because it becomes an index into kLootBits.
void CBattleCompanionWindow_Win::OnLootTypeClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCompanion* own = OwnCompanion();
    const uint32_t control = key & 0xFFFFu;
    if (m_bFilling || own == nullptr || control < kFirstLootBox || control > kValueLimitBox)
        return;
    PlayInterfaceSound(kSoundClick);
    const int32_t bit = kLootBits[control - kFirstLootBox];
    // The new state is the opposite of the companion's stored bit, not a reading of the box. The
    // refill afterwards makes the box agree. For the fourth box, index 3, bit 8 is flipped.
    own->SetLootTypes(bit, !own->IsLootTypeEnabled(bit));
    FillBehaviourPanel();
}

// Zero, or text without a leading number, keeps the old limit, while the box's state is written
// regardless. The panel is not refilled from here, which would overwrite the field while the
// player types.
void CBattleCompanionWindow_Win::OnValueLimitChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    const int32_t limit = EditNumber(ElementAt(kValueLimit));
    if (limit > 0 && limit != own->GetLootValueLimit())
        own->SetLootValueLimit(limit);
    // 256 is the value limit's entry in kLootBits, the same bit that OnLootTypeClicked flips for
    // this box.
    own->SetLootTypes(256, IsChecked(ElementAt(kValueLimitBox)));
}

// Runs for both the check box and the count field. Only a positive count that differs from the
// stored one is saved, so clearing the field keeps the last number; whether to buy at all depends
// on the box alone.
void CBattleCompanionWindow_Win::OnHealthPotionPurchaseChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    const int32_t count = EditNumber(ElementAt(kHealthCount));
    if (count > 0 && count != own->GetHealthPotionsToBuy())
        own->SetHealthPotionsToBuy(count);
    own->SetBuyHealthPotions(IsChecked(ElementAt(kBuyHealth)));
}

// Follows the same rules as the health potion handler, on the mana pair of controls.
void CBattleCompanionWindow_Win::OnManaPotionPurchaseChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    const int32_t count = EditNumber(ElementAt(kManaCount));
    if (count > 0 && count != own->GetManaPotionsToBuy())
        own->SetManaPotionsToBuy(count);
    own->SetBuyManaPotions(IsChecked(ElementAt(kBuyMana)));
}

// Rejects NaN and infinities, then stores the rounded percentage as a fraction: 29.6 becomes 30
// and is kept as 0.3. The two tooltips are updated directly, so the slider is not set again while
// it is being dragged.
void CBattleCompanionWindow_Win::OnPotionThresholdChanged(uint32_t, EUIMsgType, float value, const char16_t*,
                                                          uint64_t)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr || !std::isfinite(value))
        return;
    own->SetPotionThreshold(static_cast<float>(ClampToInt(value + 0.5f)) * 0.01f);
    const C2String threshold = FormatText(Text(u"battle.GUI.companion.HPPotionThreshold.popup"),
                                          FormatText(C2String(u"%.0f%%"), static_cast<double>(value)));
    SetText(kThresholdLabel, UIProp::TooltipText, threshold);
    SetText(kThresholdSlider, UIProp::TooltipText, threshold);
}

// Creates every slot with its controls in the unlearned look and hides the lot. FillSkillsPanel
// later decides which skill a slot stands for and which of its parts are shown.
void CBattleCompanionWindow_Win::BuildSkillsPanel()
{
    AddImage(this, 203, C2Rect(421, 318, 461, 354), u"UI\\Pet\\Available_points_hatter.tga");
    AddText(this, kSkillPoints, C2Rect(421, 320, 461, 352), GetNamedColor(144))->SetTooltip(36, 20, nullptr);
    AddImage(this, 130, C2Rect(362, 312, 478, 420), u"UI\\Pet\\Pet_skillaloldal_valaszto_hatter.tga");
    AddButton(this, 131, C2Rect(368, 316, 432, 400), u"UI\\Pet\\Pet_skillaloldal_ikon_1", false,
              &CBattleCompanionWindow_Win::OnSkillPageClicked)
        ->SetTooltip(36, 20, nullptr);
    AddButton(this, 132, C2Rect(398, 326, 474, 414), u"UI\\Pet\\Pet_skillaloldal_ikon_2", false,
              &CBattleCompanionWindow_Win::OnSkillPageClicked)
        ->SetTooltip(36, 20, nullptr);
    CMainCore* core = CMainCore::FindInstance();
    // Without a core there is no source, and the icons are then created without one.
    CIconArraySource* source = core != nullptr ? core->GetIconArraySource(MCAS_SPELLS) : nullptr;
    for (int32_t k = 0; k < kSkillSlots; ++k)
    {
        const int32_t x = kSkillSlotOrigins[k][0];
        const int32_t y = kSkillSlotOrigins[k][1];
        const auto slot = static_cast<uint32_t>(k);
        AddImage(this, kFirstSkillBack + slot, C2Rect(x, y, x + 128, y + 96), u"UI\\SkillWindow\\Skill_ikon_hatter.tga");
        auto* icon = Add(this, new C2UIIcon_Array(true), kFirstSkillIcon + slot, C2Rect(x + 5, y + 5, x + 85, y + 85));
        if (source != nullptr)
            icon->SetIconSource(source, false);
        // Double click and right click repeat what the plus and minus buttons do. The handlers do
        // not look at which control sent the message; they act on m_nHoveredSkill, which
        // UpdateSkillHover keeps.
        icon->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                                new Handler(this, &CBattleCompanionWindow_Win::OnLearnSkillClicked));
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new Handler(this, &CBattleCompanionWindow_Win::OnUnlearnSkillClicked));
        AddText(this, kSkillLevelText + slot, C2Rect(x + 92, y + 34, x + 112, y + 56), GetNamedColor(141));
        AddButton(this, kFirstSkillPlus + slot, C2Rect(x + 92, y + 10, x + 112, y + 34),
                  u"UI\\Alap_UI\\ikonok\\Plusz_ikon", false, &CBattleCompanionWindow_Win::OnLearnSkillClicked);
        AddButton(this, kFirstSkillMinus + slot, C2Rect(x + 92, y + 56, x + 112, y + 80),
                  u"UI\\Alap_UI\\ikonok\\Minusz_ikon", false, &CBattleCompanionWindow_Win::OnUnlearnSkillClicked);
        // The long arrow leads to the slot 200 below in the same column: from slot 0 at y 342 it
        // spans 407 to 547, just reaching slot 4 at 542. The side arrow leads to the neighbour on
        // the lower right, from slot 0 to slot 2.
        AddImage(this, kSkillLongArrow + slot, C2Rect(x + 25, y + 65, x + 65, y + 205),
                 u"UI\\SkillWindow\\Nyilak\\Le_Nagy_off.tga");
        AddImage(this, kSkillSideArrow + slot, C2Rect(x + 23, y + 44, x + 107, y + 152),
                 u"UI\\SkillWindow\\Nyilak\\Jobbra_off.tga");
    }
    HideRange(130, 204);
}

// Rebuilds the page from the companion's skill tree and spells. m_PageSkills is filled in slot
// order along the way, and UpdateSkillHover uses it to turn a slot back into a skill id.
void CBattleCompanionWindow_Win::FillSkillsPanel()
{
    m_bEquipmentLaidOut = false;
    HideRange(55, 127);
    HideRange(207, 236);
    // Forgetting the hovered skill makes the next UpdateSkillHover see a change and show the popup
    // with fresh values. Until that runs, the learn and unlearn handlers find no skill and change
    // nothing.
    m_nHoveredSkill = 0;
    m_PageSkills.Clear();
    for (uint32_t control : {130u, 131u, 132u})
        SetShown(control, true);
    // State 2 marks the button of the open page, 0 the other.
    SetValue(131, UIProp::State, 0.0f, m_nSkillPage == 0 ? 2 : 0);
    SetValue(132, UIProp::State, 0.0f, m_nSkillPage == 1 ? 2 : 0);

    CMainCore* core = CMainCore::FindInstance();
    const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
    const S2SkillTree* tree = companion != nullptr && trees != nullptr ? trees->GetTree(companion->herocaste) : nullptr;
    // Slots are filled only for a companion that has a caster component and a tree for its caste.
    if (companion != nullptr && companion->GetComponent(COMPONENT_CASTER) != nullptr && tree != nullptr)
    {
        const int32_t points = companion->GetSkillPoints();
        // The number is hidden when no points are left, while its background, 203, stays.
        SetShown(kSkillPoints, points > 0);
        SetText(kSkillPoints, UIProp::Text, FormatText(C2String(u"%d"), points));
        SetShown(203, true);
        // Page 0 takes tree entries 0 to 9 and page 1 takes 10 to 17. The size test below covers
        // the whole page, so page 1 needs at least 18 entries and no index can pass the end.
        const int32_t count = m_nSkillPage == 0 ? 10 : 8;
        const int32_t first = 10 * m_nSkillPage;
        if (tree->items.GetCount() >= first + count)
        {
            for (int32_t l = 0; l < kSkillSlots; ++l)
            {
                const auto slot = static_cast<uint32_t>(l);
                const uint32_t elements[] = {kFirstSkillBack, kFirstSkillIcon, kSkillLevelText, kFirstSkillPlus,
                                             kFirstSkillMinus, kSkillLongArrow, kSkillSideArrow};
                // On page 1 slots 8 and 9 have no entry. They are hidden and add nothing to
                // m_PageSkills, so the list can be shorter than the number of slots.
                const S2SkillTreeItem* entry = l < count ? &tree->items[first + l] : nullptr;
                C2Spell* spell = entry != nullptr ? companion->FindSpell(static_cast<int32_t>(entry->skill)) : nullptr;
                if (spell == nullptr)
                {
                    // A slot without a spell is hidden, and the list keeps its place
                    // so that the later slots still select their own skills.
                    if (entry != nullptr)
                        m_PageSkills.Add(0);
                    for (uint32_t base : elements)
                        SetShown(base + slot, false);
                    continue;
                }
                const uint32_t skillId = entry->skill;
                m_PageSkills.Add(skillId);
                const bool learned = spell->learned;
                SetShown(kFirstSkillBack + slot, true);
                SetShown(kFirstSkillIcon + slot, true);
                SetValue(kFirstSkillIcon + slot, UIProp::Colour, 0.0f, learned ? kSkillPlain : kSkillDimmed);
                SetValue(kFirstSkillIcon + slot, UIProp::ShowItem, 0.0f, skillId);
                SetShown(kSkillLevelText + slot, learned);
                if (learned)
                {
                    // Levels are kept from 0 and shown from 1; the test against INT32_MAX keeps
                    // the addition from overflowing. When the two readings differ the number is
                    // coloured: 4 against a raw 2 shows "5" in colour 148, while a level below the
                    // raw one gets 149.
                    const int32_t level = spell->GetLevel(false);
                    const int32_t raw = spell->GetLevel(true);
                    C2String text = FormatText(C2String(u"%d"), level < INT32_MAX ? level + 1 : level);
                    if (level != raw)
                        WrapInColorTag(text, level > raw ? 148 : 149);
                    SetText(kSkillLevelText + slot, UIProp::Text, text);
                }
                // The buttons are shown under the same conditions that the click handlers check
                // again before acting.
                SetShown(kFirstSkillPlus + slot, companion->CanLearnSkill(static_cast<int32_t>(skillId)));
                SetShown(kFirstSkillMinus + slot, CanUndoSkill(skillId));
                const char16_t* state = learned ? u"_on.tga" : u"_off.tga";
                const bool side = entry->levelRequirement == 1;
                SetShown(kSkillSideArrow + slot, side);
                if (side)
                    if (auto* arrow = dynamic_cast<C2UIImage*>(ElementAt(kSkillSideArrow + slot)))
                        arrow->SetImage((C2String(u"UI\\SkillWindow\\Nyilak\\Jobbra") + state).GetBuffer(), false);
                const C2Skill* skill = spell->GetSkill();
                // The pages decide on the long arrow differently. Page 1 goes by the skill's learn
                // cost, and a spell without a skill gets none. Page 0 goes by the level
                // requirement: an entry with requirement 1 has both arrows, one with 4 only the
                // long one, one with 5 neither.
                const bool down = m_nSkillPage == 1 ? (skill != nullptr && skill->learnCost == 1)
                                                    : entry->levelRequirement < 5;
                SetShown(kSkillLongArrow + slot, down);
                if (down)
                    if (auto* arrow = dynamic_cast<C2UIImage*>(ElementAt(kSkillLongArrow + slot)))
                        arrow->SetImage((C2String(u"UI\\SkillWindow\\Nyilak\\Le_Nagy") + state).GetBuffer(), false);
            }
        }
    }
    if (CTutorialManager* tutorials = CompanionWinTutorials())
        tutorials->Complete(kCompanionTutorialSkillPoints);
    ClearInventoryGrid();
}

// A click on the page already open, or a number outside 0 and 1, ends here without sound or
// refresh.
void CBattleCompanionWindow_Win::SetSkillPage(int32_t page)
{
    if (page == m_nSkillPage || page < 0 || page > 1)
        return;
    PlayInterfaceSound(kSoundWindow);
    m_nSkillPage = page;
    Refresh(false);
}

void CBattleCompanionWindow_Win::OnSkillPageClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Both sides are made signed before subtracting, so a control below 131 would give a negative
    // page, which SetSkillPage refuses, instead of wrapping round to a huge one.
    SetSkillPage(static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kSkillPageFirst));
}

// Tries to learn the hovered skill once for each step and counts the successes in
// skillLevelsLearned, which is what later allows them to be undone. If Ctrl asks for 10 steps and
// LearnSkill succeeds 4 times, the count rises by 4.
void CBattleCompanionWindow_Win::OnLearnSkillClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t skillId = m_nHoveredSkill;
    if (companion != nullptr && skillId != 0 && companion->CanLearnSkill(static_cast<int32_t>(skillId)))
    {
        const int32_t steps = SkillSteps();
        // With the cheat on, levels are learned but not recorded; CanUndoSkill then needs no
        // record.
        const bool cheat = CheatMagicOn();
        for (int32_t n = 0; n < steps; ++n)
        {
            if (!companion->LearnSkill(static_cast<int32_t>(skillId), false) || cheat)
                continue;
            int32_t& learned = skillLevelsLearned.GetOrAdd(skillId);
            ++learned;
        }
    }
    PlayInterfaceSound(kSoundPoints);
    FillSkillsPanel();
}

// Takes back only levels recorded in skillLevelsLearned, unless the cheat is on. With 3 recorded
// and Shift held, three of the five passes can forget a level; the entry is then erased and the
// last two do nothing.
void CBattleCompanionWindow_Win::OnUnlearnSkillClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t skillId = m_nHoveredSkill;
    if (companion != nullptr && skillId != 0 && CanUndoSkill(skillId))
    {
        const int32_t steps = SkillSteps();
        const bool cheat = CheatMagicOn();
        for (int32_t n = 0; n < steps; ++n)
        {
            if (cheat)
            {
                companion->ForgetSkill(static_cast<int32_t>(skillId), false);
                continue;
            }
            // Looked up anew on each pass, because the previous one may have erased the entry and
            // left the old pointer dangling.
            int32_t* learned = skillLevelsLearned.Find(skillId);
            if (learned == nullptr || *learned <= 0)
                continue;
            // The record falls only with the level it stands for.
            if (companion->ForgetSkill(static_cast<int32_t>(skillId), false))
                --*learned;
            if (*learned <= 0)
                skillLevelsLearned.Erase(skillId);
        }
    }
    // The sound and the refill follow a refused click too.
    PlayInterfaceSound(kSoundPoints);
    FillSkillsPanel();
}

// Outside the cheat, a skill can be undone only while at least one of its levels is on record as
// learned in this window.
bool CBattleCompanionWindow_Win::CanUndoSkill(uint32_t skillId)
{
    return CheatMagicOn() || GetLearnedInWindow(skillId) >= 1;
}

// Finds the skill under the pointer from the focused element, stores it for the click handlers and
// shows or hides the popup to match. If there is no popup window it returns at once and
// m_nHoveredSkill keeps its value.
void CBattleCompanionWindow_Win::UpdateSkillHover()
{
    C2UI* manager = GetManager();
    auto* popup = manager != nullptr ? dynamic_cast<CBattleSkillsPopup*>(manager->GetHandler(WindowId::BattleSkillTooltip))
                                     : nullptr;
    if (popup == nullptr)
        return;
    uint32_t skillId = 0;
    int32_t slot = -1;
    C2UIElement* hovered = manager->GetFocus();
    if (hovered != nullptr && hovered->GetWindow() == this)
    {
        const uint32_t index = hovered->GetKey() & 0xFFFFu;
        // Relies on five runs of kSkillSlots controls following one another from kFirstSkillBack,
        // in the same slot order. The remainder then gives the slot whichever part is hovered:
        // with ten slots, offset 23 is slot 3. The plus and minus buttons must be among them, or
        // clicking one would find no skill.
        if (index >= kFirstSkillBack && index < kFirstSkillBack + 5 * kSkillSlots)
        {
            slot = static_cast<int32_t>((index - kFirstSkillBack) % kSkillSlots);
            // The list may be shorter than the slots, and it holds 0 where a spell is missing;
            // both cases mean no skill.
            skillId = slot < m_PageSkills.GetCount() ? m_PageSkills[slot] : 0;
        }
    }
    // While the pointer stays on the same skill nothing is redone, so the popup is not rebuilt on
    // each call.
    if (skillId == m_nHoveredSkill)
        return;
    C2Spell* spell = skillId != 0 && companion != nullptr ? companion->FindSpell(static_cast<int32_t>(skillId)) : nullptr;
    if (spell != nullptr)
    {
        // A nonzero skill id is only set together with a slot, so the slot is not -1 here. The
        // popup is anchored to the right of the slot's background, level with its top.
        const C2UIElement* back = ElementAt(kFirstSkillBack + static_cast<uint32_t>(slot));
        const C2Rect rect = back != nullptr ? back->GetScreenRect() : C2Rect();
        C2Point anchor(rect.right + kSkillPopupShift, rect.top);
        popup->ShowSpell(companion, spell, &anchor, static_cast<int32_t>(GetWindowId()), kSkillPopupAnchor, true, false,
                         A2Array<C2String>());
    }
    else if (skillId == 0 && popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()))
        popup->Hide();
    m_nHoveredSkill = skillId;
}
