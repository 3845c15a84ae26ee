/*
 * Builds and fills the gamepad companion sheet: a header of attributes and combat figures above a
 * skills page or a behaviour page. Controls are addressed by number throughout, so the arithmetic
 * in BuildHeader, UpdateValues, UpdateAttributeGlyphs and CompanionPadAttributeOf must stay in
 * agreement. UpdateValues writes the header, then the current page, then the focus-dependent
 * glyphs. Since a fill touches many controls, texts are written when TextChanged reports new
 * values, and visibility goes through a cached lookup that skips calls without effect. OnEvent
 * confirms that the stored companion still belongs to the local hero before anything uses it.
 */
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"

#include "ai/CSoldierAIBase.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2IntOps.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/battle/SheetAttributes.h"
#include "ui/windows/gamepad/GamepadTabStyle.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <iterator>
#include <typeinfo>

namespace
{
using CompanionPadHandler = C2FuncPostHFSpec<CBattleCompanionWindow_XBOX>;
using CompanionPad = CBattleCompanionWindow_XBOX;

constexpr int32_t kCompanionPadGroup = 0;
constexpr uint32_t kCompanionPadAnchor = 12;
constexpr int32_t kCompanionPadEventEquipment = 5;
constexpr int32_t kCompanionPadEventForm = 21;
constexpr int32_t kCompanionPadPageSound = 4;
// An upper limit for Shift, not a fixed amount: with 3 points left, Shift moves 3.
constexpr int32_t kCompanionPadShiftStep = 5;
// The AI state in which the health text shows 0, whatever health value the companion reports.
constexpr int32_t kCompanionPadKnockedOut = 4;
constexpr uint32_t kCompanionPadAttributeCount = 4;

constexpr EUIMsgType kCompanionPadFocusGained = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kCompanionPadFocusLost = static_cast<EUIMsgType>(57);
constexpr EUIMsgType kCompanionPadX = static_cast<EUIMsgType>(185);
constexpr EUIMsgType kCompanionPadA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kCompanionPadB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kCompanionPadLB = static_cast<EUIMsgType>(189);
// OnPageTurn compares the message type with this value alone; everything else that reaches it
// steps the other way.
constexpr EUIMsgType kCompanionPadRB = static_cast<EUIMsgType>(190);

constexpr int32_t kCompanionGlyphLB = 10;
constexpr int32_t kCompanionGlyphRB = 11;
constexpr int32_t kCompanionGlyphA = 17;
constexpr int32_t kCompanionGlyphX = 18;
constexpr int32_t kCompanionGlyphB = 16;

// The position in this table is the attribute number used everywhere else: 0 body, 1 dexterity, 2
// willpower, 3 luck.
const char16_t* const kCompanionPadAttributeIcons[] = {
    u"UI\\Character_Sheet\\Body.tga", u"UI\\Character_Sheet\\Dexterity.tga", u"UI\\Character_Sheet\\Willpower.tga",
    u"UI\\Character_Sheet\\Luck.tga"};
// Runs in parallel with kCompanionPadStatX. The three resistances stand at places 2 to 4, which is
// why UpdateValues reaches their texts at 39 + 3 * r.
const char16_t* const kCompanionPadStatIcons[] = {
    u"UI\\Character_Sheet\\HP.tga", u"UI\\Character_Sheet\\Defense.tga", u"UI\\Character_Sheet\\Physical_resist.tga",
    u"UI\\Character_Sheet\\Poison_resist.tga", u"UI\\Character_Sheet\\Elemental_resist.tga"};
constexpr int32_t kCompanionPadStatX[] = {38, 178, 273, 333, 393};
// Physical, poison and elemental, each with its popup.
constexpr int32_t kCompanionPadResistTypes[] = {1, 32, 4};
// Same order as kCompanionPadResistTypes. These texts are used as format strings that take one
// whole number.
const char16_t* const kCompanionPadResistPopups[] = {u"battle.GUI.charactersheet.PHYSICAL_RESISTANCE.popup",
                                                      u"battle.GUI.charactersheet.POISON_RESISTANCE.popup",
                                                      u"battle.GUI.charactersheet.ELEMENTAL_RESISTANCE.popup"};

// One row of the caption tables. In the labelled table the key is a stem to which ApplyTexts adds
// two endings, and property is left at 0 because both properties are written there.
struct SCompanionPadText
{
    uint32_t control;
    uint32_t property;
    const char16_t* key;
};
// The fixed captions and tooltips of the header, the skills page's glyphs and the panel.
const SCompanionPadText kCompanionPadTexts[] = {
    {5, UIProp::Text, u"battle.GUI.charactersheet.BODY.label"},
    {10, UIProp::Text, u"battle.GUI.charactersheet.DEXTERITY.label"},
    {15, UIProp::Text, u"battle.GUI.charactersheet.WILLPOWER.label"},
    {20, UIProp::Text, u"battle.GUI.charactersheet.LUCK.label"},
    {26, UIProp::Text, u"battle.GUI.companion.meleedps.label"},
    {29, UIProp::Text, u"battle.GUI.companion.rangeddps.label"},
    {28, UIProp::TooltipText, u"battle.GUI.companion.MeleeDPS.popup"},
    {31, UIProp::TooltipText, u"battle.GUI.companion.RangedDPS.popup"},
    {34, UIProp::TooltipText, u"battle.GUI.charactersheet.HP.companionpopup"},
    {37, UIProp::TooltipText, u"battle.GUI.charactersheet.DEFENSE.popup"},
    {40, UIProp::TooltipText, u"battle.GUI.charactersheet.PHYSICAL_RESISTANCE.popup"},
    {43, UIProp::TooltipText, u"battle.GUI.charactersheet.POISON_RESISTANCE.popup"},
    {46, UIProp::TooltipText, u"battle.GUI.charactersheet.ELEMENTAL_RESISTANCE.popup"},
    {49, UIProp::Text, u"battle.GUI.companion.Skills.label"},
    {50, UIProp::Text, u"battle.GUI.companion.Behaviour.label"},
    {144, UIProp::Text, u"Common.Close"},
    {145, UIProp::Text, u"Common.Open"},
    {153, UIProp::Text, u"Battle.GUI.SkillsWindow.UnLearn"},
    {152, UIProp::Text, u"Battle.GUI.SkillsWindow.Learn"},
    {154, UIProp::Text, u"Common.Close"},
    {107, UIProp::Text, u"battle.GUI.companion.form.label"},
    {112, UIProp::Text, u"battle.GUI.companion.behaviour.label"},
    {131, UIProp::Text, u"battle.GUI.companion.HPPotionThreshold.label"},
    {118, UIProp::Text, u"battle.GUI.companion.loottype.label"},
    {133, UIProp::Text, u"battle.GUI.companion.buypotions.label"},
};
// Elements whose caption is "<stem>.label" and tooltip "<stem>.popup".
const SCompanionPadText kCompanionPadLabelled[] = {
    {109, 0, u"battle.GUI.companion.form.Melee"},
    {110, 0, u"battle.GUI.companion.form.Ranged"},
    {111, 0, u"battle.GUI.companion.form.Ghost"},
    {114, 0, u"battle.GUI.companion.behaviour.Defend"},
    {115, 0, u"battle.GUI.companion.behaviour.Assist"},
    {116, 0, u"battle.GUI.companion.behaviour.Weakest"},
    {117, 0, u"battle.GUI.companion.behaviour.Vulnarable"},
    {119, 0, u"battle.GUI.companion.loottype.Gold"},
    {120, 0, u"battle.GUI.companion.loottype.HPPotions"},
    {121, 0, u"battle.GUI.companion.loottype.ManaPotions"},
    {122, 0, u"battle.GUI.companion.loottype.Essence"},
    {123, 0, u"battle.GUI.companion.loottype.Normal"},
    {124, 0, u"battle.GUI.companion.loottype.Magic"},
    {125, 0, u"battle.GUI.companion.loottype.Rare"},
    {126, 0, u"battle.GUI.companion.loottype.Unique"},
    {127, 0, u"battle.GUI.companion.valuelimit"},
    {134, 0, u"battle.GUI.companion.hppotionstobuy"},
    {135, 0, u"battle.GUI.companion.manapotionstobuy"},
    {7, 0, u"battle.GUI.charactersheet.increase"},
    {12, 0, u"battle.GUI.charactersheet.increase"},
    {17, 0, u"battle.GUI.charactersheet.increase"},
    {22, 0, u"battle.GUI.charactersheet.increase"},
    {8, 0, u"battle.GUI.charactersheet.decrease"},
    {13, 0, u"battle.GUI.charactersheet.decrease"},
    {18, 0, u"battle.GUI.charactersheet.decrease"},
    {23, 0, u"battle.GUI.charactersheet.decrease"},
};

C2String CompanionPadText(const char16_t* key)
{
    return C2String(GetText(key));
}

C2UIImage* CompanionPadImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    // Without a path the image element is still created and placed, just with no picture set.
    if (path != nullptr)
        image->SetImage(path, false);
    return image;
}

C2UIText* CompanionPadLabel(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t type,
                            uint32_t flags, uint32_t anchor, uint32_t namedColour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, type, flags, 3);
    text->SetAnchorFlags(anchor);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(namedColour));
    return text;
}

// All four numbers are offsets from the origin, so right and bottom are edges and not sizes. With
// origin (253, 109), the offsets 34, -15, 104, 0 give the rectangle (287, 94, 357, 109).
C2Rect CompanionPadAt(const C2Point& origin, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return C2Rect(origin.x + left, origin.y + top, origin.x + right, origin.y + bottom);
}

// Shift and Ctrl as the mouse state took them from the keyboard at the end of the last frame.
void CompanionPadModifiers(bool& shift, bool& ctrl)
{
    // Without a core or a mouse both flags come out false, and the attribute handlers then move a
    // single point.
    CMainCore* core = CMainCore::FindInstance();
    const C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    shift = mouse != nullptr && mouse->m_current.bShift;
    ctrl = mouse != nullptr && mouse->m_current.bCtrl;
}

// The attribute of an attribute icon's control index; 4 (none) for any other.
int32_t CompanionPadAttributeOf(uint32_t index)
{
    // The inverse of the numbering in BuildHeader, where attribute i has its icon at 4 + 5 * i.
    // The result for other controls equals kCompanionPadAttributeCount, so the callers' range
    // check rejects it.
    switch (index)
    {
    case 4: return 0;
    case 9: return 1;
    case 14: return 2;
    case 19: return 3;
    default: return 4;
    }
}

// Set in every computed kind, so that a cached 0 means "not worked out yet" even for a tree that
// allows no skipping at all.
constexpr uint8_t kCompanionPadKindKnown = 1;
constexpr uint8_t kCompanionPadHideSkips = 2;
constexpr uint8_t kCompanionPadShowSkips = 4;

// Kinds whose hide only sets the flags of their own tree: hiding one whose
// whole tree is hidden changes nothing. Other kinds (a slider's parts) reach
// elements outside their tree.
bool CompanionPadHideOnlyFlags(const std::type_info& kind)
{
    // typeid compares exact types: a class derived from one of these does not match and so goes
    // through the full SetVisible call. A kind belongs in this list only if its hide touches
    // nothing beyond its own flags.
    return kind == typeid(C2UIElement) || kind == typeid(C2UIDummy) || kind == typeid(C2UIImage) ||
           kind == typeid(C2UIText) || kind == typeid(C2UIIcon) || kind == typeid(C2UICheckBox) ||
           kind == typeid(C2UIRadioGroup) || kind == typeid(C2UIIcon_Array) || kind == typeid(C2UI_XBOXButton);
}

// Kinds whose show only sets the flags of their own tree. An image's show
// restarts a one-shot animation; a check box and a radio group hide the
// pictures and options they do not show.
bool CompanionPadShowOnlyFlags(const std::type_info& kind)
{
    return kind == typeid(C2UIElement) || kind == typeid(C2UIDummy) || kind == typeid(C2UIText) ||
           kind == typeid(C2UIIcon) || kind == typeid(C2UIIcon_Array);
}

uint8_t CompanionPadKindOfTree(const C2UIElement& element)
{
    // The parameter is a reference to a polymorphic type, so this yields the element's real class
    // and not C2UIElement.
    const std::type_info& kind = typeid(element);
    auto skips = static_cast<uint8_t>((CompanionPadHideOnlyFlags(kind) ? kCompanionPadHideSkips : 0) |
                                      (CompanionPadShowOnlyFlags(kind) ? kCompanionPadShowSkips : 0));
    // A tree may skip only what each element in it may skip, so the bits are ANDed downwards and
    // the walk stops at 0. A dummy (2 | 4 = 6) holding an image (2) gives 2: a redundant hide can
    // be skipped, a show cannot.
    for (int32_t i = 0; i < element.GetChildCount() && skips != 0; ++i)
        if (const C2UIElement* child = element.GetChild(i))
            skips &= CompanionPadKindOfTree(*child);
    return skips;
}

// True only if the element and all its descendants have the wanted flag. A visible parent with one
// hidden child fails for both values, so SetShown does not skip it.
bool CompanionPadTreeShownIs(const C2UIElement& element, bool shown)
{
    if (element.IsVisible() != shown)
        return false;
    for (int32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const C2UIElement* child = element.GetChild(i);
        if (child != nullptr && !CompanionPadTreeShownIs(*child, shown))
            return false;
    }
    return true;
}

// The same whole-tree test for the enabled flag; one differing descendant is enough for
// SetEnabledRange to make the call.
bool CompanionPadTreeEnabledIs(const C2UIElement& element, bool enabled)
{
    if (element.IsEnabled() != enabled)
        return false;
    for (int32_t i = 0; i < element.GetChildCount(); ++i)
    {
        const C2UIElement* child = element.GetChild(i);
        if (child != nullptr && !CompanionPadTreeEnabledIs(*child, enabled))
            return false;
    }
    return true;
}

// Lets a float take part in TextChanged's list of whole numbers without rounding. Values that
// differ in the last bit count as different, even where the two printed decimals would be the
// same.
int64_t CompanionPadFloatBits(float value)
{
    return static_cast<int64_t>(std::bit_cast<uint32_t>(value));
}

} // namespace

CBattleCompanionWindow_XBOX::CBattleCompanionWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleCompanionWindow(manager, windowId)
{
    SetShownTextCount(kShownCount);
    // These are the two events that OnEvent answers with a refresh.
    for (int32_t event : {kCompanionPadEventForm, kCompanionPadEventEquipment})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    SetWindowGroup(kCompanionPadGroup);
    // The controls have to exist before ApplyTexts runs below, because SetText silently passes
    // over an index that has no element.
    BuildHeader();
    BuildSkillsPage();
    BuildBehaviourPage();
    AddGlyphButton(this, 144, C2Rect(350, 820, 480, 850), kCompanionGlyphB, 8, 9)
        ->SetMessageHandler(kCompanionPadB, new CompanionPadHandler(this, &CompanionPad::OnCloseClicked));
    AddGlyphButton(this, 145, C2Rect(350, 790, 480, 820), kCompanionGlyphA, 8, 9)->SetVisible(false);
    BuildSkillPanel();

    m_nSelectedSkill = 0;
    companion = nullptr;
    tab = kSkillsPage;
    m_ShownSkills.Clear();
    skillLevelsLearned.Clear();
    ApplyTexts();
    // The qualified name picks C2Window's own Hide, even if a class further down declares another.
    C2Window::Hide();
    SetAnchor(kCompanionPadAnchor);
    SetPosition(720.0f, 60.0f);
}

CBattleCompanionWindow_XBOX::~CBattleCompanionWindow_XBOX()
{
    m_ShownSkills.Clear();
}

void CBattleCompanionWindow_XBOX::BuildHeader()
{
    CompanionPadImage(this, 0, C2Rect(0, 0, 480, 860), u"UI\\Pet\\Pet_hatter.tga");
    CompanionPadLabel(this, 2, C2Rect(80, 10, 400, 50), 20, 0, 1, 12, 142);
    C2UIIcon* close = AddElementAt(new C2UIIcon(true), 143, C2Rect(432, 12, 468, 48));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    close->SetTooltip(36, 20, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new CompanionPadHandler(this, &CompanionPad::OnCloseClicked));
    CompanionPadLabel(this, 3, C2Rect(18, 10, 62, 54), 13, 1, 1, 12, 144);

    // Each attribute takes five consecutive controls from base: icon, caption, value, increase
    // glyph, decrease glyph. Luck, i = 3, has base 19 and uses 19 to 23.
    for (uint32_t i = 0; i < kCompanionPadAttributeCount; ++i)
    {
        // The remainder picks the column and the quotient the row, so i = 3 sits at (26 + 227, 109
        // + 60) = (253, 169).
        const C2Point origin(26 + 227 * static_cast<int32_t>(i % 2), 109 + 60 * static_cast<int32_t>(i / 2));
        // The glyphs lie above the icon in the upper row and below it in the lower row, clear of
        // the captions between the two rows.
        const int32_t y = i < 2 ? -15 : 33;
        const uint32_t base = 4 + 5 * i;
        C2UIImage* icon = CompanionPadImage(this, base, CompanionPadAt(origin, 0, 0, 33, 33),
                                            kCompanionPadAttributeIcons[i]);
        icon->SetTooltip(10, 9, nullptr);
        // The icon is the row's focus target and carries the A and X handlers. The two glyphs get
        // no handlers here; they only show what those buttons do.
        icon->SetGamepadFocusable(true);
        icon->SetMessageHandler(kCompanionPadA, new CompanionPadHandler(this, &CompanionPad::OnAttributeIncrease));
        icon->SetMessageHandler(kCompanionPadX, new CompanionPadHandler(this, &CompanionPad::OnAttributeDecrease));
        // Gaining and losing focus share one handler, since UpdateAttributeGlyphs reads the
        // current focus afresh instead of relying on the message.
        icon->SetMessageHandler(kCompanionPadFocusGained,
                                new CompanionPadHandler(this, &CompanionPad::OnAttributeFocusChanged));
        icon->SetMessageHandler(kCompanionPadFocusLost,
                                new CompanionPadHandler(this, &CompanionPad::OnAttributeFocusChanged));
        CompanionPadLabel(this, base + 1, CompanionPadAt(origin, 39, 7, 131, 27), 11, 1, 0, 9, 141);
        CompanionPadLabel(this, base + 2, CompanionPadAt(origin, 138, 7, 172, 27), 12, 1, 0, 12, 141);
        C2UI_XBOXButton* increase =
            AddGlyphButton(this, base + 3, CompanionPadAt(origin, 34, y, 104, y + 15), kCompanionGlyphA, 6, 9);
        increase->SetGlyphFirst(true);
        increase->SetVisible(false);
        C2UI_XBOXButton* decrease =
            AddGlyphButton(this, base + 4, CompanionPadAt(origin, 109, y, 179, y + 15), kCompanionGlyphX, 6, 10);
        decrease->SetGlyphFirst(false);
        decrease->SetVisible(false);
    }
    CompanionPadLabel(this, 24, C2Rect(60, 69, 420, 89), 9, 1, 0, 12, 141);
    // Three controls per attack kind: caption, value, and a dummy laid over both that carries the
    // tooltip. Melee has 26 to 28, ranged 29 to 31.
    for (uint32_t j = 0; j < 2; ++j)
    {
        const C2Point origin(40 + 210 * static_cast<int32_t>(j), 220);
        CompanionPadLabel(this, 26 + 3 * j, CompanionPadAt(origin, 10, 3, 128, 23), 11, 1, 0, 9, 141);
        CompanionPadLabel(this, 27 + 3 * j, CompanionPadAt(origin, 140, 3, 190, 23), 11, 1, 0, 12, 141);
        AddElementAt(new C2UIDummy(), 28 + 3 * j, CompanionPadAt(origin, 0, -5, 180, 20))->SetTooltip(33, 17, nullptr);
    }
    // Icon, text and tooltip dummy per figure, from 32 + 3 * k. Health is 32 to 34, and the first
    // resistance, k = 2, is 38 to 40.
    for (uint32_t k = 0; k < 5; ++k)
    {
        const C2Point origin(kCompanionPadStatX[k], 254);
        CompanionPadImage(this, 32 + 3 * k, CompanionPadAt(origin, 0, 0, 26, 26), kCompanionPadStatIcons[k]);
        CompanionPadLabel(this, 33 + 3 * k, CompanionPadAt(origin, 28, 0, 128, 26), 11, 1, 0, 9, 141);
        AddElementAt(new C2UIDummy(), 34 + 3 * k, CompanionPadAt(origin, 0, 0, 66, 26))->SetTooltip(33, 17, nullptr);
    }

    const C2String stem(u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_kicsi");
    const C2Rect tabs[2] = {C2Rect(20, 281, 164, 313), C2Rect(168, 281, 312, 313)};
    for (uint32_t t = 0; t < 2; ++t)
    {
        C2UIIcon* tabIcon = AddElementAt(new C2UIIcon(true), 49 + t, tabs[t]);
        // The joined paths are temporaries that live until the end of this call, so their buffers
        // must not be kept in variables beyond it.
        tabIcon->SetIconImagesWithOverlay((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                                          (stem + u"_pressed.tga").GetBuffer(), (stem + u"_in.tga").GetBuffer(), false);
        tabIcon->SetLabelStyle(GamepadTabLabelStyle(9, 2, 153));
        tabIcon->SetRolloverLabelStyle(GamepadTabLabelStyle(9, 4, 154));
        tabIcon->SetPressedLabelStyle(GamepadTabLabelStyle(9, 2, 155));
        tabIcon->SetOverlayLabelStyle(GamepadTabLabelStyle(9, 4, 156));
        tabIcon->SetMessageHandler(UIMSG_LEFT_CLICK, new CompanionPadHandler(this, &CompanionPad::OnPageTurn));
    }
    AddGlyphButton(this, 47, C2Rect(20, 280, 220, 310), kCompanionGlyphLB, 8, 9)
        ->SetMessageHandler(kCompanionPadLB, new CompanionPadHandler(this, &CompanionPad::OnPageTurn));
    AddGlyphButton(this, 48, C2Rect(260, 280, 460, 310), kCompanionGlyphRB, 8, 10)
        ->SetMessageHandler(kCompanionPadRB, new CompanionPadHandler(this, &CompanionPad::OnPageTurn));
}

void CBattleCompanionWindow_XBOX::ApplyTexts()
{
    // Must come before the captions. The damage and resistance popups are written below without
    // their figures, and UpdateValues puts the figures back only where TextChanged reports a
    // change.
    ForgetShownTexts();
    for (const SCompanionPadText& entry : kCompanionPadTexts)
        SetText(entry.control, entry.property, CompanionPadText(entry.key));
    // Control 109, for example, takes its caption from battle.GUI.companion.form.Melee.label and
    // its tooltip from the same stem with .popup.
    for (const SCompanionPadText& entry : kCompanionPadLabelled)
    {
        const C2String stem(entry.key);
        SetText(entry.control, UIProp::Text, CompanionPadText((stem + u".label").GetBuffer()));
        SetText(entry.control, UIProp::TooltipText, CompanionPadText((stem + u".popup").GetBuffer()));
    }
    const char16_t* const tabKeys[2][2] = {{u"battle.GUI.companion.Skills.label", u"battle.GUI.companion.Skills.popup"},
                                           {u"battle.GUI.companion.Behaviour.label",
                                            u"battle.GUI.companion.Behaviour.popup"}};
    // A tab's tooltip is its name on the first line and its explanation on the second. The
    // captions of 49 and 50 come from the first table.
    for (uint32_t t = 0; t < 2; ++t)
        SetText(49 + t, UIProp::TooltipText,
                FormatText(C2String(u"%s\n%s"), CompanionPadText(tabKeys[t][0]), CompanionPadText(tabKeys[t][1])));
}

// --- small helpers -----------------------------------------------------------

CCompanion* CBattleCompanionWindow_XBOX::OwnCompanion() const
{
    // Null when there is no companion or when it is not a CCompanion. UpdateValues then leaves the
    // damage figures alone, and OnShow does not check for an errand.
    return dynamic_cast<CCompanion*>(companion);
}

bool CBattleCompanionWindow_XBOX::CompanionStillHere()
{
    if (companion == nullptr)
        return false;
    // The window keeps its companion while closed; a companion that has gone
    // since (dismissed, the battle's units cleared) is never touched again.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // Compares pointers only and never follows the stored one, which may point to a freed unit. A
    // missing battle or hero counts as gone too. Clearing the member makes the null checks in the
    // other methods take effect.
    if (hero == nullptr || hero->GetCompanion() != companion)
        companion = nullptr;
    return companion != nullptr;
}

C2UIElement* CBattleCompanionWindow_XBOX::Control(uint32_t controlIndex) const
{
    // The cache arrays are indexed by control number, so anything at or above kControlCount goes
    // straight to the lookup.
    if (controlIndex >= kControlCount)
        return ElementAt(controlIndex);
    // A changed element set makes every cached pointer suspect, so all entries are marked as not
    // looked up. Each is then fetched again on its next use.
    if (const uint64_t version = GetElements().GetVersion(); version != m_nControlsVersion)
    {
        std::fill(std::begin(m_bControlLooked), std::end(m_bControlLooked), false);
        m_nControlsVersion = version;
    }
    if (!m_bControlLooked[controlIndex])
    {
        m_Controls[controlIndex] = ElementAt(controlIndex);
        // A control that was not found is remembered as null as well, so it is not searched for
        // again until the version changes.
        m_bControlLooked[controlIndex] = true;
        // The kind belongs to the element just fetched, so it is reset with the pointer and worked
        // out again by SetShown.
        m_ControlKinds[controlIndex] = 0;
    }
    return m_Controls[controlIndex];
}

void CBattleCompanionWindow_XBOX::SetShown(uint32_t controlIndex, bool shown)
{
    C2UIElement* element = Control(controlIndex);
    if (element == nullptr)
        return;
    // A fill tells some two hundred controls to show or hide, nearly all of
    // them as they already are.
    if (controlIndex < kControlCount)
    {
        uint8_t& kind = m_ControlKinds[controlIndex];
        if (kind == 0)
            kind = static_cast<uint8_t>(kCompanionPadKindKnown | CompanionPadKindOfTree(*element));
        // Two conditions must hold to skip: the kind allows it for this direction, and the whole
        // tree is already in the wanted state. Otherwise SetVisible runs, because it may do more
        // than set flags.
        if ((kind & (shown ? kCompanionPadShowSkips : kCompanionPadHideSkips)) != 0 &&
            CompanionPadTreeShownIs(*element, shown))
            return;
    }
    element->SetVisible(shown);
}

// Both ends are included, and a range with first above last does nothing.
void CBattleCompanionWindow_XBOX::SetShownRange(uint32_t first, uint32_t last, bool shown)
{
    for (uint32_t index = first; index <= last; ++index)
        SetShown(index, shown);
}

// Both ends are included. Missing controls are passed over, and a tree that is already uniform is
// left untouched.
void CBattleCompanionWindow_XBOX::SetEnabledRange(uint32_t first, uint32_t last, bool enabled)
{
    for (uint32_t index = first; index <= last; ++index)
        if (C2UIElement* element = Control(index); element != nullptr && !CompanionPadTreeEnabledIs(*element, enabled))
            element->SetEnabled(enabled);
}

void CBattleCompanionWindow_XBOX::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    // A string without a buffer is replaced by an empty literal, so SetProperty receives a valid
    // pointer here.
    if (C2UIElement* element = Control(controlIndex))
        element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void CBattleCompanionWindow_XBOX::SetValue(uint32_t controlIndex, uint32_t propertyId, float value,
                                           uint64_t intValue)
{
    if (C2UIElement* element = Control(controlIndex))
        element->SetProperty(propertyId, value, nullptr, intValue);
}

void CBattleCompanionWindow_XBOX::OnShownTextsForgotten()
{
    // The name is compared by its key, not by numbers, so the key has to be dropped separately
    // when the shown texts are forgotten.
    m_ShownNameKey = C2String();
}

int32_t CBattleCompanionWindow_XBOX::FocusedIndex() const
{
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (focus == nullptr || focus->GetWindow() != this)
        return -1;
    // The low 16 bits of an element's key are its control index, the same masking the attribute
    // handlers use. The -1 above covers no focus as well as a focus in another window.
    return static_cast<int32_t>(focus->GetKey() & 0xFFFFu);
}

int32_t CBattleCompanionWindow_XBOX::GetLearnedInWindow(uint32_t skillId) const
{
    const int32_t* levels = skillLevelsLearned.Find(skillId);
    // A skill without an entry counts as 0 levels. OnHide empties the map, so the count covers a
    // single showing of the window.
    return levels != nullptr ? *levels : 0;
}

// --- filling -----------------------------------------------------------------

void CBattleCompanionWindow_XBOX::UpdateValues()
{
    if (companion == nullptr)
        return;
    CCompanion* own = OwnCompanion();
    // Created before the damage loop below, which switches the companion's form and takes the form
    // to return to from this object.
    CFormPreview guard(own);
    // Stays set while the header is written and is cleared before either page is filled. A return
    // added in between would leave it set.
    m_bFilling = true;

    // Has to precede the first TextChanged call, so that the comparisons below start from the
    // forgotten state.
    if (ShownTextsOutdated())
        ForgetShownTexts();
    const C2String nameKey = companion->GetNameKey();
    // The empty list is passed because the name has no number to compare; the stored key decides
    // whether the name itself changed.
    if (TextChanged(kShownName, Control(2), {}) || !(m_ShownNameKey == nameKey))
    {
        SetText(2, UIProp::Text, CompanionPadText(nameKey.GetBuffer() != nullptr ? nameKey.GetBuffer() : u""));
        m_ShownNameKey = nameKey;
    }
    const int32_t level = companion->GetLevel();
    if (TextChanged(kShownLevel, Control(3), {level}))
        SetText(3, UIProp::Text, FormatText(C2String(u"%d"), level));
    const int32_t freePoints = companion->GetAbilityPoints();
    if (TextChanged(kShownFreePoints, Control(24), {freePoints}))
        SetText(24, UIProp::Text,
                FormatText(C2String(u"%s: %d"), CompanionPadText(u"battle.GUI.charactersheet.AvailablePoints.label"),
                           freePoints));
    for (uint32_t i = 0; i < kCompanionPadAttributeCount; ++i)
    {
        const auto attribute = static_cast<int32_t>(i);
        const int32_t current = SheetAttributeValue(companion, attribute, false);
        const int32_t spent = SheetAttributeValue(companion, attribute, true);
        if (TextChanged(kShownAttribute + i, Control(6 + 5 * i), {current, spent}))
            SetText(6 + 5 * i, UIProp::Text, GetAttributeText(attribute));
        // Set here for each attribute, then narrowed to the focused row by UpdateAttributeGlyphs.
        // That call has to remain after this loop.
        SetShown(7 + 5 * i, freePoints > 0);
        SetShown(8 + 5 * i, attributeChanges.Contains(static_cast<EHeroStat>(attribute)));
        // Body and dexterity show the damage bonus; the popup's other figures are constants.
        const int32_t bonus = i < 2 ? companion->GetDamageBonusPercent(i == 1) : 0;
        if (TextChanged(kShownAttributeTip + i, Control(4 + 5 * i), {current, spent, bonus}))
            SetText(4 + 5 * i, UIProp::TooltipText, GetAttributeTooltip(attribute));
    }

    const CSoldierAIBase* ai = companion->GetAIController();
    const bool knockedOut = ai != nullptr && ai->GetState() == kCompanionPadKnockedOut;
    const int32_t health = knockedOut ? 0 : c2int::TruncSaturated(companion->GetHealth());
    const int32_t maxHealth = companion->GetMaxHealth(false);
    if (TextChanged(kShownHealth, Control(33), {health, maxHealth}))
        SetText(33, UIProp::Text, FormatText(C2String(u"%d/%d"), health, maxHealth));
    const int32_t defence = companion->GetDefense();
    if (TextChanged(kShownDefence, Control(36), {defence}))
        SetText(36, UIProp::Text, FormatText(C2String(u"%d"), defence));
    // The attack strength used for the resistance popups: level 10 gives 18 * 10 + 20 = 200. The
    // product is formed in 64 bits and then clamped, so an extreme level cannot overflow.
    const auto attack = static_cast<int32_t>(std::clamp<int64_t>(int64_t{18} * level + 20, INT32_MIN, INT32_MAX));
    for (uint32_t r = 0; r < 3; ++r)
    {
        const auto type = static_cast<EDamageType>(kCompanionPadResistTypes[r]);
        const int32_t resistance = companion->GetResistance(type);
        const int32_t against = companion->GetResistanceAgainst(type, attack);
        // The value text and the popup depend on this pair of numbers, so both are skipped or both
        // are written.
        if (!TextChanged(kShownResistance + r, Control(39 + 3 * r), {resistance, against}))
            continue;
        SetText(39 + 3 * r, UIProp::Text, FormatText(C2String(u"%d"), resistance));
        SetText(40 + 3 * r, UIProp::TooltipText, FormatText(CompanionPadText(kCompanionPadResistPopups[r]), against));
    }

    if (own != nullptr)
    {
        // The damage per second depends on the form, so the companion is put into each form in
        // turn, read, and put back. The form is restored before the continue, so an unchanged text
        // cannot leave it switched.
        for (uint32_t j = 0; j < 2; ++j)
        {
            // Silent: no event, no message to the other players.
            own->SetBehaviour(j == 0 ? 1 : 2, true);
            const float dps = own->GetActionDps(j == 0 ? -1 : -2);
            const float factor = own->GetDamageFactor();
            own->SetBehaviour(guard.Form(), true);
            if (!TextChanged(kShownDps + j, Control(27 + 3 * j),
                             {CompanionPadFloatBits(dps), CompanionPadFloatBits(factor)}))
                continue;
            SetText(27 + 3 * j, UIProp::Text, FormatText(C2String(u"%.2f"), static_cast<double>(dps)));
            C2String percent = FormatText(C2String(u"%.2f%%"), static_cast<double>(factor) * 100.0);
            // A factor of 1.25 prints as 125.00% in colour 148; anything below 1 takes 149. The
            // tag is added to the string in place, and the result is then inserted into the popup
            // text.
            WrapInColorTag(percent, factor >= 1.0f ? 148 : 149);
            SetText(28 + 3 * j, UIProp::TooltipText,
                    FormatText(CompanionPadText(j == 0 ? u"battle.GUI.companion.MeleeDPS.popup"
                                                       : u"battle.GUI.companion.RangedDPS.popup"),
                               percent));
        }
    }

    // The tab that names the shown page is the selected one.
    SetValue(49, UIProp::State, 0.0f, tab == kSkillsPage ? 9 : 0);
    SetValue(50, UIProp::State, 0.0f, tab == kBehaviourPage ? 9 : 0);
    m_bFilling = false;
    if (tab == kBehaviourPage)
        FillBehaviourPage();
    else if (tab == kSkillsPage)
        FillSkillsPage();
    UpdateAttributeGlyphs();
}

void CBattleCompanionWindow_XBOX::SetPage(int32_t page)
{
    // Unlike OnPageTurn, this plays no sound and leaves the focus alone. The value is not checked:
    // one that names neither page selects no tab and fills no page.
    tab = page;
    UpdateValues();
}

// --- showing, hiding, events ---------------------------------------------------

void CBattleCompanionWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    UpdateLearnGlyphs();
}

void CBattleCompanionWindow_XBOX::OnShow()
{
    CBattleCompanionWindow::OnShow();
    const CCompanion* own = OwnCompanion();
    // The controls are usable only with a companion, and a CCompanion must also have no errand
    // running, shown by a start time of 0.
    SetElementsEnabled(companion != nullptr && (own == nullptr || own->GetErrandStartTime() == 0));
}

void CBattleCompanionWindow_XBOX::OnHide()
{
    skillLevelsLearned.Clear();
    // The skill popup is a separate window, so it has to be hidden here or it could outlast this
    // one.
    if (C2UI* manager = GetManager())
        if (auto* popup = dynamic_cast<C2Window*>(manager->GetHandler(WindowId::BattleSkillTooltip)))
            popup->Hide();
}

void CBattleCompanionWindow_XBOX::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // Comes first because the refresh works on the companion. When it has gone, the base class
    // does not get the event either.
    if (!CompanionStillHere())
        return;
    const auto id = static_cast<int32_t>(event);
    if (id == kCompanionPadEventEquipment || id == kCompanionPadEventForm)
        Refresh(false);
    CBattleCompanionWindow::OnEvent(event, parameter, pointer);
}

// --- the window's own handlers ---------------------------------------------------

void CBattleCompanionWindow_XBOX::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Close();
}

void CBattleCompanionWindow_XBOX::OnPageTurn(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // RB turns forward, LB and the tabs back, around the two pages.
    const int32_t from = tab == kBehaviourPage ? kBehaviourPage : kSkillsPage;
    const int32_t step = type == kCompanionPadRB ? 1 : -1;
    // Adding 2 keeps the dividend from going negative, as % keeps its sign in C++. From the
    // behaviour page, LB gives (0 - 1 + 2) % 2 = 1, the page after kBehaviourPage. With two pages
    // either direction reaches the other one.
    const int32_t page = (from - kBehaviourPage + step + 2) % 2 + kBehaviourPage;
    // The focus may sit on a control of the page being left, so it is released before the switch.
    // A focus held by another window is not touched.
    if (C2UI* manager = GetManager())
        if (C2UIElement* focus = manager->GetFocus(); focus != nullptr && focus->GetWindow() == this)
            manager->SetFocus(nullptr);
    PlayInterfaceSound(kCompanionPadPageSound);
    tab = page;
    Refresh(false);
}

void CBattleCompanionWindow_XBOX::OnAttributeIncrease(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t attribute = CompanionPadAttributeOf(key & 0xFFFFu);
    if (companion == nullptr || attribute >= static_cast<int32_t>(kCompanionPadAttributeCount))
        return;
    bool shift = false;
    bool ctrl = false;
    CompanionPadModifiers(shift, ctrl);
    const int32_t free = companion->GetAbilityPoints();
    // Shift is tested first, so it wins over Ctrl. With 12 free points Shift adds 5, Ctrl adds 12
    // and neither adds 1. A negative count becomes 0 under Ctrl and is stopped by the test below.
    const int32_t amount = shift ? std::min(free, kCompanionPadShiftStep) : ctrl ? std::max(free, 0) : 1;
    // Nothing to add changes nothing (and plays no sound).
    if (amount > 0)
        AddAttributePoints(attribute, amount);
}

void CBattleCompanionWindow_XBOX::OnAttributeDecrease(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t attribute = CompanionPadAttributeOf(key & 0xFFFFu);
    if (companion == nullptr || attribute >= static_cast<int32_t>(kCompanionPadAttributeCount))
        return;
    // Only points recorded in attributeChanges can be taken back; without a positive record the
    // press does nothing.
    const int32_t* recorded = attributeChanges.Find(static_cast<EHeroStat>(attribute));
    if (recorded == nullptr || *recorded <= 0)
        return;
    bool shift = false;
    bool ctrl = false;
    CompanionPadModifiers(shift, ctrl);
    const int32_t points = *recorded;
    // The amounts are negative, so max picks the smaller step. With 3 recorded points Shift gives
    // max(-3, -5) = -3, with 8 it gives -5; Ctrl takes back the whole record.
    const int32_t amount = shift ? std::max(-points, -kCompanionPadShiftStep) : ctrl ? -points : -1;
    AddAttributePoints(attribute, amount);
}

void CBattleCompanionWindow_XBOX::OnAttributeFocusChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    UpdateAttributeGlyphs();
}

void CBattleCompanionWindow_XBOX::UpdateAttributeGlyphs()
{
    const int32_t focused = FocusedIndex();
    const int32_t freePoints = companion != nullptr ? companion->GetAbilityPoints() : 0;
    // Maps any of a row's five controls to its row: index 12 gives (12 - 4) / 5 = 1. An index
    // below 4 wraps around to a huge unsigned number and 24 gives 4, so neither matches a row.
    const uint32_t row = focused < 0 ? UINT32_MAX : (static_cast<uint32_t>(focused) - 4u) / 5u;
    for (uint32_t i = 0; i < kCompanionPadAttributeCount; ++i)
    {
        // The increase glyph needs focus and free points, the decrease glyph focus and a recorded
        // change, so at most one row shows glyphs at a time.
        SetShown(7 + 5 * i, row == i && freePoints > 0);
        SetShown(8 + 5 * i, row == i && attributeChanges.Contains(static_cast<EHeroStat>(i)));
    }
}
