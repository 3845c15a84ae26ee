/*
 * Drives the mouse-and-keyboard companion window: it builds numbered controls, fills them from the
 * companion's current figures, and turns clicks into attribute changes, tab switches or closing.
 * The constructor builds the children first, because the texts and values are written later by
 * control index. UpdateValues is the central fill; tab clicks, SetTab and shown events lead to a
 * refill, which ends with the panel of the current tab. To keep a refill cheap, Control remembers
 * looked-up elements, TextChanged guards most formatted texts, and SetShown leaves out calls that
 * would change nothing. Those memories must be dropped when elements or texts are replaced, or the
 * window would keep showing old content.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/battle/SheetAttributes.h"
#include "ui/windows/mouse/CompanionWindowShared.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Modifier.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <typeinfo>

using namespace companion_window;

namespace
{
// These three ids are both registered in the constructor and handled in OnEvent; an id added to
// one place needs the other as well.
constexpr int32_t kCompanionWinEventEquipment = 5;
constexpr int32_t kCompanionWinEventItems = 6;
constexpr int32_t kCompanionWinEventForm = 21;
constexpr int32_t kCompanionWinTutorialAbilityPoints = 14;
// Upper limit for a Shift click in both directions: up to five points are spent or taken back at
// once.
constexpr int32_t kCompanionWinShiftStep = 5;
constexpr int32_t kCompanionWinAttributes = 4;
// AI state in which the hit point line shows 0 whatever health the companion reports.
constexpr int32_t kCompanionWinKnockedOut = 4;
constexpr uint32_t kCompanionWinClose = 238;
// A group of its own: it excludes no other window, but lists the window as
// open, so that the crafting window it is the partner of closes it too.
constexpr int32_t kCompanionWinGroup = 3;

// Indexed by attribute number, which is also cast to EHeroStat and passed to SheetAttributeValue.
// The name table below has to keep the same order, or a picture would stand beside another
// attribute's value.
const char16_t* const kCompanionWinAttributeIcons[] = {
    u"UI\\Character_Sheet\\Body.tga", u"UI\\Character_Sheet\\Dexterity.tga", u"UI\\Character_Sheet\\Willpower.tga",
    u"UI\\Character_Sheet\\Luck.tga"};
const char16_t* const kCompanionWinAttributeNames[] = {
    u"battle.GUI.charactersheet.BODY.label", u"battle.GUI.charactersheet.DEXTERITY.label",
    u"battle.GUI.charactersheet.WILLPOWER.label", u"battle.GUI.charactersheet.LUCK.label"};
const char16_t* const kCompanionWinStatIcons[] = {
    u"UI\\Character_Sheet\\HP.tga", u"UI\\Character_Sheet\\Defense.tga", u"UI\\Character_Sheet\\Physical_resist.tga",
    u"UI\\Character_Sheet\\Poison_resist.tga", u"UI\\Character_Sheet\\Elemental_resist.tga"};
// Distances from the previous entry, not positions. Starting at x = 38 the five pictures land at
// 38, 178, 273, 333 and 393; changing one step moves all entries after it.
constexpr int32_t kCompanionWinStatSteps[] = {0, 140, 95, 60, 60};
constexpr int32_t kCompanionWinStatWidths[] = {100, 50, 30, 30, 30};
const char16_t* const kCompanionWinResistPopups[] = {u"battle.GUI.charactersheet.PHYSICAL_RESISTANCE.popup",
                                                      u"battle.GUI.charactersheet.POISON_RESISTANCE.popup",
                                                      u"battle.GUI.charactersheet.ELEMENTAL_RESISTANCE.popup"};
// Runs parallel to the popup keys above. The elemental entry is queried with the fire damage type,
// so the figure shown there is the fire resistance.
constexpr EDamageType kCompanionWinResistBits[] = {DAMAGE_TYPE_PHYSICAL, DAMAGE_TYPE_POISON, DAMAGE_TYPE_FIRE};
// Key stems: ApplyTexts appends ".label" for the caption and ".popup" for the tooltip. The index
// is the tab number that UpdateValues switches on.
const char16_t* const kCompanionWinTabKeys[] = {u"battle.GUI.companion.Equipment", u"battle.GUI.companion.Behaviour",
                                                 u"battle.GUI.companion.Skills"};

} // namespace

// The order matters: the controls have to exist before ApplyTexts writes to them. No companion is
// set yet, so UpdateValues would return at once until one is assigned.
CBattleCompanionWindow_Win::CBattleCompanionWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleCompanionWindow(manager, windowId)
{
    SetShownTextCount(kShownCount);
    SetWindowGroup(kCompanionWinGroup);
    for (int32_t event : {kCompanionWinEventForm, kCompanionWinEventEquipment, kCompanionWinEventItems})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    BuildWindowChildren();
    BuildEquipmentPanel();
    BuildSkillsPanel();
    BuildBehaviourPanel();
    companion = nullptr;
    tab = 0;
    m_nInventoryPage = 1;
    m_nSkillPage = 0;
    m_nHoveredArtifact = 0;
    m_nHoveredSkill = 0;
    m_HighlightedRows.Clear();
    skillLevelsLearned.Clear();
    ApplyTexts();
    // The qualified name bypasses virtual dispatch, so this class's construction does not depend
    // on an override of Hide.
    C2Window::Hide();
    SetAnchor(9);
    SetPosition(0.0f, 60.0f);
}

CBattleCompanionWindow_Win::~CBattleCompanionWindow_Win() = default;

// The control numbers given here are a contract with the rest of the class: ApplyTexts,
// UpdateValues and the click handlers compute the same numbers again instead of storing pointers.
void CBattleCompanionWindow_Win::BuildWindowChildren()
{
    AddImage(this, 0, C2Rect(0, 0, 480, 860), u"UI\\Pet\\Pet_hatter.tga");
    AddText(this, 2, C2Rect(80, 10, 400, 50), GetNamedColor(142))->SetFont(20, UIFONT_TITLES, 1, 3);
    AddText(this, kLevel, C2Rect(18, 10, 62, 54), 0xFFF68832u)->SetTooltip(36, 20, nullptr);
    AddButton(this, kCompanionWinClose, C2Rect(432, 12, 468, 48), u"UI\\Alap_UI\\ikonok\\Close_ikon", false,
              &CBattleCompanionWindow_Win::OnCloseClicked);
    // Six numbers per attribute, starting at 4: picture, name, value, plus, minus, hover area.
    // Attribute 2 has base 16, so its plus button is 19 and its minus button 20. The attributes
    // fill a grid of two columns, row by row: attribute 2 sits at x = 26, y = 169.
    for (int32_t i = 0; i < kCompanionWinAttributes; ++i)
    {
        const int32_t x = (i % 2 == 0) ? 26 : 253;
        const int32_t y = 109 + 60 * (i / 2);
        const auto base = static_cast<uint32_t>(4 + 6 * i);
        AddImage(this, base, C2Rect(x, y, x + 33, y + 33), kCompanionWinAttributeIcons[i]);
        AddText(this, base + 1, C2Rect(x + 39, y + 7, x + 131, y + 27), GetNamedColor(141));
        AddText(this, base + 2, C2Rect(x + 138, y + 7, x + 172, y + 27), GetNamedColor(141));
        // Created ahead of the two buttons because both hand it to SetTooltip as their second
        // element.
        auto* hover = Add(this, new C2UIDummy(), base + 5, C2Rect(x, y, x + 187, y + 25));
        hover->SetTooltip(36, 20, nullptr);
        AddButton(this, base + 3, C2Rect(x + 177, y - 7, x + 197, y + 17), u"UI\\Alap_UI\\ikonok\\Plusz_ikon", false,
                  &CBattleCompanionWindow_Win::OnAttributePlusClicked)
            ->SetTooltip(33, 17, hover);
        AddButton(this, base + 4, C2Rect(x + 177, y + 17, x + 197, y + 41), u"UI\\Alap_UI\\ikonok\\Minusz_ikon",
                  false, &CBattleCompanionWindow_Win::OnAttributeMinusClicked)
            ->SetTooltip(33, 17, hover);
    }
    AddText(this, kFreePoints, C2Rect(60, 69, 420, 89), GetNamedColor(144))->SetTooltip(36, 20, nullptr);
    // Three numbers per damage figure: label, value, hover area, from 30 for melee and from 33 for
    // ranged. The tooltip belongs to the hover area, so UpdateDamagePreview writes it to the
    // number after the value.
    for (int32_t j = 0; j < 2; ++j)
    {
        const int32_t x = j == 0 ? 40 : 250;
        const auto base = static_cast<uint32_t>(30 + 3 * j);
        AddText(this, base, C2Rect(x + 10, 223, x + 128, 243), GetNamedColor(141));
        AddText(this, base + 1, C2Rect(x + 140, 223, x + 190, 243), GetNamedColor(141));
        Add(this, new C2UIDummy(), base + 2, C2Rect(x, 215, x + 180, 240))->SetTooltip(36, 20, nullptr);
    }
    int32_t x = 38;
    // Three numbers per entry from 36: picture, value, hover area. Defense therefore has its value
    // at 40 and its tooltip at 41, and the resistances have theirs at 43/44, 46/47 and 49/50.
    for (int32_t s = 0; s < 5; ++s)
    {
        x += kCompanionWinStatSteps[s];
        const auto base = static_cast<uint32_t>(36 + 3 * s);
        AddImage(this, base, C2Rect(x, 256, x + 26, 282), kCompanionWinStatIcons[s]);
        AddText(this, base + 1, C2Rect(x + 28, 256, x + 28 + kCompanionWinStatWidths[s], 282), GetNamedColor(141));
        Add(this, new C2UIDummy(), base + 2, C2Rect(x, 256, x + 66, 282))->SetTooltip(36, 20, nullptr);
    }
    // Tabs are 148 wide and start 151 apart, at 15, 166 and 317, which leaves a gap of 3. Their
    // numbers must stay consecutive, since OnTabClicked gets the tab by subtracting kFirstTab.
    for (int32_t t = 0; t < 3; ++t)
    {
        const int32_t left = 15 + 151 * t;
        SetCaptionStyles(AddButton(this, kFirstTab + static_cast<uint32_t>(t), C2Rect(left, 284, left + 148, 322),
                                   u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_kicsi", true,
                                   &CBattleCompanionWindow_Win::OnTabClicked))
            ->SetTooltip(36, 20, nullptr);
    }
}

// Null both when no companion is set and when the one set is not a CCompanion. Callers that need
// the derived type's functions have to test the result, while the general figures are read through
// the base pointer.
CCompanion* CBattleCompanionWindow_Win::OwnCompanion() const
{
    return dynamic_cast<CCompanion*>(companion);
}

// Looks a control up once and then answers from the table until the element collection's version
// changes. Numbers from kControlCount up have no slot and are searched on each call. The result
// may be null.
C2UIElement* CBattleCompanionWindow_Win::Control(uint32_t controlIndex)
{
    if (controlIndex >= kControlCount)
        return ElementAt(controlIndex);
    if (const uint64_t version = GetElements().GetVersion(); version != m_nControlsVersion)
    {
        // Clearing the flags is enough: an old pointer stays in the table but is not read again
        // before its slot has been looked up anew.
        std::fill(std::begin(m_bControlLooked), std::end(m_bControlLooked), false);
        m_nControlsVersion = version;
    }
    // The flag, not the pointer, tells whether the slot is filled, so a control that does not
    // exist is remembered as null and not searched for repeatedly.
    if (!m_bControlLooked[controlIndex])
    {
        m_Controls[controlIndex] = ElementAt(controlIndex);
        m_bControlLooked[controlIndex] = true;
        // The new element may be of another class or have other children, so the skips worked out
        // for the old one no longer hold.
        m_ControlKinds[controlIndex] = kKindUnknown;
    }
    return m_Controls[controlIndex];
}

namespace
{
// Kinds whose hide only sets the flags of their own tree: hiding one whose
// whole tree is hidden changes nothing. Other kinds (a slider's parts, a
// combo box's list, a scrollable pane) reach elements outside their tree.
bool CompanionWinHideSetsOnlyFlags(const std::type_info& kind)
{
    // typeid compares the exact class. A class derived from one of these does not match, which is
    // the careful answer, because its own hide might do more. Add a kind here only if hiding it
    // touches nothing beyond its own tree.
    return kind == typeid(C2UIElement) || kind == typeid(C2UIDummy) || kind == typeid(C2UIImage) ||
           kind == typeid(C2UIText) || kind == typeid(C2UIIcon) || kind == typeid(C2UICheckBox) ||
           kind == typeid(C2UIRadioGroup) || kind == typeid(C2UIIcon_Array) || kind == typeid(C2UI_Inventory) ||
           kind == typeid(C2UIEditBox);
}

// Kinds whose show only sets the flags of their own tree. An image's show
// restarts a one-shot animation; a check box and a radio group hide the
// pictures and options they do not show.
bool CompanionWinShowSetsOnlyFlags(const std::type_info& kind)
{
    return kind == typeid(C2UIElement) || kind == typeid(C2UIDummy) || kind == typeid(C2UIText) ||
           kind == typeid(C2UIIcon) || kind == typeid(C2UIIcon_Array) || kind == typeid(C2UI_Inventory) ||
           kind == typeid(C2UIEditBox);
}

// What telling the element (and so its tree) to show or hide may skip.
uint8_t CompanionWinKindOfTree(const C2UIElement& element, uint8_t hideSkips, uint8_t showSkips)
{
    // Applied to a reference, typeid yields the class of the actual object, not C2UIElement,
    // provided the class is polymorphic.
    const std::type_info& kind = typeid(element);
    // The two directions are judged separately: a plain C2UIImage keeps the hide skip but loses
    // the show skip.
    uint8_t skips = static_cast<uint8_t>((CompanionWinHideSetsOnlyFlags(kind) ? hideSkips : 0) |
                                         (CompanionWinShowSetsOnlyFlags(kind) ? showSkips : 0));
    // A skip survives only if the whole tree allows it, hence the AND over the children. A text
    // element with an image child can skip hiding but not showing. Once no skip is left, further
    // children cannot bring one back and the walk ends.
    for (int32_t i = 0; i < element.GetChildCount() && skips != 0; ++i)
    {
        if (const C2UIElement* child = element.GetChild(i))
            skips &= CompanionWinKindOfTree(*child, hideSkips, showSkips);
    }
    return skips;
}

// True when the element and everything below it are shown (or hidden) already.
bool CompanionWinTreeIs(const C2UIElement& element, bool shown)
{
    // Both this element and its descendants must match. A shown parent with one hidden child gives
    // false for shown = true, so the caller still sends the property and the child gets its chance
    // to change.
    if (element.IsVisible() != shown)
        return false;
    for (int32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const C2UIElement* child = element.GetChild(i);
        if (child != nullptr && !CompanionWinTreeIs(*child, shown))
            return false;
    }
    return true;
}
} // namespace

void CBattleCompanionWindow_Win::SetShown(uint32_t controlIndex, bool shown)
{
    C2UIElement* element = Control(controlIndex);
    if (element == nullptr)
        return;
    // A fill tells some hundred and fifty controls to show or hide, nearly all
    // of them as they already are: telling one whose tree is already so
    // changes nothing and walks its children several times over.
    if (controlIndex < kControlCount)
    {
        uint8_t& kind = m_ControlKinds[controlIndex];
        // Worked out on first use and kept until Control looks the element up again. kKindKnown is
        // set even when no skip is allowed, so that such a tree is not classified again on the
        // next fill.
        if (kind == kKindUnknown)
            kind = static_cast<uint8_t>(kKindKnown | CompanionWinKindOfTree(*element, kKindHideSkips, kKindShowSkips));
        // The skip needs both halves: a kind whose show or hide has no effect beyond flags, and a
        // tree already in the wanted state. Testing the state alone would suppress side effects
        // such as an image restarting its animation.
        if ((kind & (shown ? kKindShowSkips : kKindHideSkips)) != 0 && CompanionWinTreeIs(*element, shown))
            return;
    }
    element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// A missing control is ignored. A string without a buffer is sent as an empty text, so the
// property is always given a valid pointer.
void CBattleCompanionWindow_Win::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    if (C2UIElement* element = Control(controlIndex))
        element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void CBattleCompanionWindow_Win::SetValue(uint32_t controlIndex, uint32_t propertyId, float value, uint64_t intValue)
{
    if (C2UIElement* element = Control(controlIndex))
        element->SetProperty(propertyId, value, nullptr, intValue);
}

// Both ends are included; HideRange(30, 35) hides six controls. Nothing happens when last is
// smaller than first.
void CBattleCompanionWindow_Win::HideRange(uint32_t first, uint32_t last)
{
    for (uint32_t index = first; index <= last; ++index)
        SetShown(index, false);
}

// Writes the texts that depend on the language but not on the companion. Forgetting the shown
// texts at the end is necessary because the keys kept for UpdateValues hold numbers only:
// unchanged numbers would otherwise leave captions in the former language.
void CBattleCompanionWindow_Win::ApplyTexts()
{
    for (int32_t i = 0; i < kCompanionWinAttributes; ++i)
    {
        const auto base = static_cast<uint32_t>(4 + 6 * i);
        SetText(base + 1, UIProp::Text, Text(kCompanionWinAttributeNames[i]));
        // These two button tooltips stand in until UpdateValues puts the attribute's full tooltip
        // on the plus, the minus and the hover area.
        SetText(base + 3, UIProp::TooltipText, Text(u"battle.GUI.charactersheet.increase.popup"));
        SetText(base + 4, UIProp::TooltipText, Text(u"battle.GUI.charactersheet.decrease.popup"));
    }
    SetText(kFreePoints, UIProp::TooltipText, Text(u"battle.GUI.charactersheet.AvailablePoints.popup"));
    SetText(30, UIProp::Text, Text(u"battle.GUI.companion.meleedps.label"));
    SetText(33, UIProp::Text, Text(u"battle.GUI.companion.rangeddps.label"));
    SetText(38, UIProp::TooltipText, Text(u"battle.GUI.charactersheet.HP.companionpopup"));
    for (int32_t t = 0; t < 3; ++t)
    {
        // For tab 0 this looks up "battle.GUI.companion.Equipment.label" and
        // "battle.GUI.companion.Equipment.popup".
        const C2String key(kCompanionWinTabKeys[t]);
        SetText(kFirstTab + static_cast<uint32_t>(t), UIProp::Text, Text((key + u".label").GetBuffer()));
        SetText(kFirstTab + static_cast<uint32_t>(t), UIProp::TooltipText, Text((key + u".popup").GetBuffer()));
    }
    ApplyPanelTexts(*this);
    ForgetShownTexts();
}

// The name and the equipment layout have flags of their own beside the TextChanged slots, so
// forgetting the texts has to reset them here too.
void CBattleCompanionWindow_Win::OnShownTextsForgotten()
{
    m_bNameKnown = false;
    m_bEquipmentLaidOut = false;
}

namespace
{
// Two element ids as one key value: a text that goes to two controls is
// written again when either was replaced.
int64_t CompanionWinIdPair(const C2UIElement* first, const C2UIElement* second)
{
    // The first id fills the upper 32 bits and the second the lower: ids 3 and 7 give 0x300000007.
    // A missing element counts as 0, so its later appearance changes the key as well.
    const uint64_t a = first != nullptr ? first->GetElementId() : 0;
    const uint64_t b = second != nullptr ? second->GetElementId() : 0;
    return static_cast<int64_t>((a << 32) | b);
}

int64_t CompanionWinFloatBits(float value)
{
    // Compares floats by their exact bits, as an integer key. Rounding to an integer instead would
    // miss a change from 10.25 to 10.50, which the two-decimal text does show.
    return static_cast<int64_t>(std::bit_cast<uint32_t>(value));
}
} // namespace

// Refills the whole window and may be called as often as wanted. Texts are formatted again when
// their key figures or target elements changed, whereas visibility, tab states and the current
// panel are gone through on each call. Without a companion the controls keep what they had.
void CBattleCompanionWindow_Win::UpdateValues()
{
    CCompanion* own = OwnCompanion();
    if (companion == nullptr)
        return;
    // Has to come before the first comparison below, or outdated texts would pass as current.
    if (ShownTextsOutdated())
        ForgetShownTexts();
    const C2String& name = companion->GetName();
    const C2UIElement* nameElement = Control(2);
    const uint32_t nameId = nameElement != nullptr ? nameElement->GetElementId() : 0;
    // The element id is part of the test: a replaced name control starts without the text, even
    // though the name itself is the same.
    if (!m_bNameKnown || m_nNameElement != nameId || !(m_ShownName == name))
    {
        // A companion nobody named shows its kind's name, not the lookup of an empty key.
        const C2String key = name.GetLength() != 0 ? name : companion->GetNameKey();
        SetText(2, UIProp::Text, Text(key.GetBuffer() != nullptr ? key.GetBuffer() : u""));
        m_bNameKnown = true;
        m_nNameElement = nameId;
        m_ShownName = name;
        ++m_nTextBuilds;
    }
    const int32_t level = companion->GetLevel();
    // The guard keeps level + 1 from overflowing at the highest integer.
    const int32_t next = companion->GetExperienceForLevel(level < INT32_MAX ? level + 1 : level);
    const int32_t experience = companion->GetExperience();
    if (TextChanged(kShownLevel, Control(kLevel), {level, experience, next}))
    {
        // A requirement of 0x7FFFFFFF or more stands for "no further level", and the tooltip then
        // gives the limit text instead of a progress such as 350/500.
        const C2String levelTooltip =
            next >= 0x7FFFFFFF ? Text(u"common.levellimitreached")
                               : FormatText(C2String(u"%s: %d (%s %d/%d)"), Text(u"battle.GUI.companion.Level"), level,
                                            Text(u"battle.GUI.companion.xp"), experience, next);
        SetText(kLevel, UIProp::Text, FormatText(C2String(u"%d"), level));
        SetText(kLevel, UIProp::TooltipText, levelTooltip);
    }
    const int32_t freePoints = companion->GetAbilityPoints();
    if (TextChanged(kShownFreePoints, Control(kFreePoints), {freePoints}))
        SetText(kFreePoints, UIProp::Text,
                FormatText(C2String(u"%s: %d"), Text(u"battle.GUI.charactersheet.AvailablePoints.label"), freePoints));
    for (int32_t i = 0; i < kCompanionWinAttributes; ++i)
    {
        const auto base = static_cast<uint32_t>(4 + 6 * i);
        const auto slot = static_cast<uint32_t>(i);
        const int32_t current = SheetAttributeValue(companion, i, false);
        const int32_t spent = SheetAttributeValue(companion, i, true);
        if (TextChanged(kShownAttribute + slot, Control(base + 2), {current, spent}))
            SetText(base + 2, UIProp::Text, GetAttributeText(i));
        SetShown(base + 3, freePoints > 0);
        // The minus button appears when this attribute has an entry among the pending changes.
        // Points that have no entry there cannot be taken back through this window.
        SetShown(base + 4, attributeChanges.Contains(static_cast<EHeroStat>(i)));
        // Body and dexterity show the damage bonus; the popup's other figures are constants.
        const int32_t bonus = i < 2 ? companion->GetDamageBonusPercent(i == 1) : 0;
        // The tooltip goes to three controls, so the key holds the ids of both buttons beside the
        // hover area passed as the element. Replacing any of the three makes the text be written
        // again.
        if (TextChanged(kShownAttributeTip + slot, Control(base + 5),
                        {current, spent, bonus, CompanionWinIdPair(Control(base + 3), Control(base + 4))}))
        {
            const C2String tooltip = GetAttributeTooltip(i);
            for (uint32_t control : {base + 3, base + 4, base + 5})
                SetText(control, UIProp::TooltipText, tooltip);
        }
    }

    const CSoldierAIBase* ai = companion->GetAIController();
    // A companion without an AI controller counts as not knocked out, and its real health is
    // shown.
    const bool knockedOut = ai != nullptr && ai->GetState() == kCompanionWinKnockedOut;
    const int32_t health = knockedOut ? 0 : ClampToInt(companion->GetHealth());
    const int32_t maxHealth = companion->GetMaxHealth(false);
    if (TextChanged(kShownHitPoints, Control(kHitPoints), {health, maxHealth}))
        SetText(kHitPoints, UIProp::Text, FormatText(C2String(u"%d/%d"), health, maxHealth));

    // Reference attack for the percentages below: 18 per level plus 20, so level 10 gives 200. The
    // test comes before the multiplication, since testing the result would be too late after a
    // signed overflow; levels above 119304645 use INT32_MAX.
    const int32_t attack = level > (INT32_MAX - 20) / 18 ? INT32_MAX : level * 18 + 20;
    const int32_t defense = companion->GetDefense();
    // The popup states the share of attacks avoided, the complement of the hit chance: a chance of
    // 70 is shown as 30.
    const int32_t avoided = 100 - companion->GetDefenseHitChance(attack);
    if (TextChanged(kShownDefense, Control(40), {defense, avoided, CompanionWinIdPair(Control(41), nullptr)}))
    {
        SetText(40, UIProp::Text, FormatText(C2String(u"%d"), defense));
        SetText(41, UIProp::TooltipText, FormatText(Text(u"battle.GUI.charactersheet.DEFENSE.popup"), avoided));
    }
    for (int32_t r = 0; r < 3; ++r)
    {
        const auto base = static_cast<uint32_t>(43 + 3 * r);
        const int32_t resistance = companion->GetResistance(kCompanionWinResistBits[r]);
        // Two figures with different uses: the plain resistance is the number on the sheet, while
        // the one taken against the reference attack goes into the popup. Both are in the key,
        // because the second also moves with the level.
        const int32_t against = companion->GetResistanceAgainst(kCompanionWinResistBits[r], attack);
        if (TextChanged(kShownResistance + static_cast<uint32_t>(r), Control(base),
                        {resistance, against, CompanionWinIdPair(Control(base + 1), nullptr)}))
        {
            SetText(base, UIProp::Text, FormatText(C2String(u"%d"), resistance));
            SetText(base + 1, UIProp::TooltipText, FormatText(Text(kCompanionWinResistPopups[r]), against));
        }
    }
    // The preview calls functions of CCompanion without testing for null, so this check is its
    // precondition.
    if (own != nullptr)
        UpdateDamagePreview();

    // State 9 marks the chosen tab and 0 the others. All three are written, so the formerly chosen
    // tab loses its mark.
    for (int32_t t = 0; t < 3; ++t)
        SetValue(kFirstTab + static_cast<uint32_t>(t), UIProp::State, 0.0f, t == tab ? 9 : 0);
    // Just the current tab's panel is filled; the other two are brought up to date when their tab
    // is chosen.
    switch (tab)
    {
    case 0: FillEquipmentPanel(); break;
    case 1: FillBehaviourPanel(); break;
    case 2: FillSkillsPanel(); break;
    default: break;
    }
}

// Reads the figures for both forms by putting the companion into each in turn. The caller must
// have made sure that OwnCompanion is not null.
void CBattleCompanionWindow_Win::UpdateDamagePreview()
{
    CCompanion* own = OwnCompanion();
    // The preview switches forms for a moment: nothing of it may reach the
    // network, and the companion is left as it was on every way out.
    CFormPreview preview(own);
    // The behaviour has to be switched before the two reads below it, as they are meant for that
    // form: behaviour 1 goes with action -1 for melee, behaviour 2 with action -2 for ranged.
    for (int32_t j = 0; j < 2; ++j)
    {
        // Silent: no event, no message, the previous behaviour untouched.
        own->SetBehaviour(j == 0 ? 1 : 2, true);
        const uint32_t value = j == 0 ? kMeleeDps : kRangedDps;
        const float dps = own->GetActionDps(j == 0 ? -1 : -2);
        const float factor = own->GetDamageFactor();
        // Skips the formatting for this form alone; the loop still goes on to the other form.
        if (!TextChanged(kShownDps + static_cast<uint32_t>(j), Control(value),
                         {CompanionWinFloatBits(dps), CompanionWinFloatBits(factor),
                          CompanionWinIdPair(Control(value + 1), nullptr)}))
            continue;
        SetText(value, UIProp::Text, FormatText(C2String(u"%.2f"), static_cast<double>(dps)));
        // Four significant digits, trailing zeros dropped: a factor of 1.25 reads "125%" and
        // 1.12345 reads "112.3%". From 1.0 up it gets colour 148, below that 149.
        const C2String percent = FormatText(C2String(u"%.4g%%"), static_cast<double>(factor) * 100.0);
        C2String coloured = percent;
        WrapInColorTag(coloured, factor >= 1.0f ? 148 : 149);
        SetText(value + 1, UIProp::TooltipText,
                FormatText(Text(j == 0 ? u"battle.GUI.companion.MeleeDPS.popup" : u"battle.GUI.companion.RangedDPS.popup"),
                           coloured));
    }
}

void CBattleCompanionWindow_Win::OnAttributePlusClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (companion == nullptr)
        return;
    // The low 16 bits hold the control number. Plus buttons are 7, 13, 19 and 25, which gives
    // attributes 0 to 3.
    const int32_t attribute = (static_cast<int32_t>(key & 0xFFFFu) - 7) / 6;
    if (attribute < 0 || attribute >= kCompanionWinAttributes)
        return;
    const SModifierKeys keys = NewestKeys();
    const int32_t free = companion->GetAbilityPoints();
    // Shift wins when both keys are held. With 12 free points Shift spends 5, Ctrl 12 and a plain
    // click 1; with 3 free points Shift spends 3.
    const int32_t count = keys.shift ? std::min(free, kCompanionWinShiftStep) : keys.ctrl ? std::max(free, 0) : 1;
    if (count <= 0)
        return;
    AddAttributePoints(attribute, count);
}

void CBattleCompanionWindow_Win::OnAttributeMinusClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Minus buttons are 8, 14, 20 and 26, one above the plus button of the same attribute, hence 8
    // in place of 7.
    const int32_t attribute = (static_cast<int32_t>(key & 0xFFFFu) - 8) / 6;
    if (companion == nullptr || attribute < 0 || attribute >= kCompanionWinAttributes)
        return;
    // Limits the click to points still pending; without a positive entry there is nothing to take
    // back.
    const int32_t* pending = attributeChanges.Find(static_cast<EHeroStat>(attribute));
    if (pending == nullptr || *pending <= 0)
        return;
    const SModifierKeys keys = NewestKeys();
    // Negative counts take points back. With 7 pending, Shift gives -5, Ctrl -7 and a plain click
    // -1; with 3 pending, Shift stops at -3 and does not go below the starting value.
    const int32_t count = keys.shift ? -std::min(*pending, kCompanionWinShiftStep) : keys.ctrl ? -*pending : -1;
    AddAttributePoints(attribute, count);
}

void CBattleCompanionWindow_Win::OnTabClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t chosen = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstTab);
    // Clicking the tab that is already open ends here, without a sound or a refill.
    if (chosen < 0 || chosen > 2 || chosen == tab)
        return;
    PlayInterfaceSound(kSoundWindow);
    // Set before the refill, because UpdateValues reads it for both the tab marks and the choice
    // of panel.
    tab = chosen;
    UpdateValues();
}

void CBattleCompanionWindow_Win::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Switches the tab from code: no sound is played, and the window is refilled even if the tab stays
// the same.
void CBattleCompanionWindow_Win::SetTab(int32_t value)
{
    tab = value;
    UpdateValues();
}

// Disables the elements while a CCompanion has an errand start time other than 0 and enables them
// again afterwards. Each branch tests the present state first, so the switch happens on a change
// and not on each update. With no companion set, disabled elements stay disabled.
void CBattleCompanionWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    const CCompanion* own = OwnCompanion();
    const bool away = own != nullptr && own->GetErrandStartTime() != 0;
    if (AreElementsEnabled() && away)
        SetElementsEnabled(false);
    else if (!AreElementsEnabled() && companion != nullptr && !away)
        SetElementsEnabled(true);
    UpdateItemHover();
    UpdateSkillHover();
}

void CBattleCompanionWindow_Win::OnShow()
{
    // Pages 0 and 1 are kept from the last time the window was open; any other page goes back to
    // 1.
    if (m_nInventoryPage != 0 && m_nInventoryPage != 1)
        m_nInventoryPage = 1;
    m_nHoveredArtifact = 0;
    m_HighlightedRows.Clear();
    // Reset together with the hover and highlight state before the base class runs its OnShow, so
    // that nothing from the previous opening is taken as current there.
    m_bEquipmentLaidOut = false;
    CBattleCompanionWindow::OnShow();
}

void CBattleCompanionWindow_Win::OnHide()
{
    // The learned levels count for one opening of the window: after this GetLearnedInWindow
    // returns 0 for any skill.
    skillLevelsLearned.Clear();
    if (C2UI* manager = GetManager())
    {
        // The skill tooltip is a separate window and has to be hidden explicitly. The cast yields
        // null when no such window is registered, and then nothing is done.
        if (auto* popup = dynamic_cast<C2Window*>(manager->GetHandler(WindowId::BattleSkillTooltip)))
            popup->Hide();
    }
    CBattleCompanionWindow::OnHide();
}

// Without a companion the event is dropped entirely, before the base class sees it. Otherwise the
// base class gets each event, including the three that cause a refresh here, and gets it after
// that refresh.
void CBattleCompanionWindow_Win::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (companion == nullptr)
        return;
    switch (static_cast<int32_t>(event))
    {
    case kCompanionWinEventEquipment:
    case kCompanionWinEventItems:
    case kCompanionWinEventForm:
        Refresh(false);
        break;
    default:
        break;
    }
    CBattleCompanionWindow::OnEvent(event, parameter, pointer);
}

void CBattleCompanionWindow_Win::ClearInventoryGrid()
{
    if (auto* grid = dynamic_cast<C2UI_Inventory*>(ElementAt(kGrid)))
        grid->Clear();
    // Reset even if the grid does not exist, so that no hovered item outlives the cleared
    // contents.
    m_nHoveredArtifact = 0;
}

// Reads the digits at the start and stops at the first other character: "12/40" gives 12. Null, an
// empty text or one starting with a sign or letter gives 0.
int32_t CBattleCompanionWindow_Win::ReadLeadingNumber(const char16_t* text)
{
    int64_t value = 0;
    for (const char16_t* p = text; p != nullptr && *p >= u'0' && *p <= u'9'; ++p)
    {
        value = value * 10 + (*p - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
        // "99999999999" yields INT32_MAX.
        if (value >= INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Levels of this skill recorded since the list was last cleared; a skill without an entry counts
// as 0.
int32_t CBattleCompanionWindow_Win::GetLearnedInWindow(uint32_t skillId) const
{
    const int32_t* levels = skillLevelsLearned.Find(skillId);
    return levels != nullptr ? *levels : 0;
}
