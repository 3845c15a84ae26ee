/*
 * Builds and drives the gamepad skills page: a tree of rows for the current tab, and a details
 * panel laid over it for one chosen skill. Control indices tie the code together: fixed controls
 * lie below 45, rows of twelve start at 45, and the panel takes 1058 to 1081. m_nSelectedSkill is
 * the main switch: while it is zero the tree is live, otherwise UpdatePage disables what lies
 * below the panel and UpdatePanel fills it. Handlers change the hero or a mode flag and then call
 * Refresh. After a tab change BuildSkillTree must run first, because spells holds the rows of one
 * tab only.
 */
#include "ui/windows/gamepad/CBattleSkillsWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "ui/CommandKeys.h"
#include "ui/KeyText.h"
#include "ui/UISettings.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/gamepad/GamepadTabStyle.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"

#include <algorithm>
#include <utility>

namespace
{
using SkillsPadHandler = C2FuncPostHFSpec<CBattleSkillsWindow_XBOX>;
using SkillsPad = CBattleSkillsWindow_XBOX;

constexpr int32_t kSkillsPadGroup = 1;
constexpr uint32_t kSkillsPadAnchor = 10;
// Rows start right after the last fixed control, 44. With twelve indices per row, row 83 ends at
// 1052; one more row would take 1053 to 1064 and collide with the panel's indices.
constexpr int32_t kSkillsPadRowFirst = 45;
constexpr int32_t kSkillsPadRowStride = 12;
constexpr int32_t kSkillsPadTabSound = 4;
// Handler id of the CBattleSkillsPopup that shows a skill's description while the tree has the
// focus.
constexpr uint32_t kSkillsPadPopup = 64;
// A command binding counts as a pad button only when its registration carries this message.
constexpr int32_t kSkillsPadPadMessage = 266;
// Doubles as the exclusive upper bound of the page's own controls: UpdatePage disables everything
// below it while the panel is open.
constexpr uint32_t kSkillsPadPanelFirst = 1058;
constexpr uint32_t kSkillsPadPanelLast = 1081;
constexpr uint32_t kSkillsPadWhite = 0xFFFFFFFFu;
constexpr uint32_t kSkillsPadGrey = 0xFFAAAAAAu;
// The panel's rectangles are written relative to this point and shifted by SkillsPadMoved, so
// moving the panel inside the window means changing this one value.
const C2Point kSkillsPadOrigin(322, 188);

constexpr EUIMsgType kSkillsPadFocusGained = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kSkillsPadFocusLost = static_cast<EUIMsgType>(57);
// A glyph button gets its picture and its message handler separately, so these values have to be
// paired by hand with the kGlyph constants: kGlyphB goes with kSkillsPadB, and so on.
constexpr EUIMsgType kSkillsPadX = static_cast<EUIMsgType>(185);
constexpr EUIMsgType kSkillsPadY = static_cast<EUIMsgType>(186);
constexpr EUIMsgType kSkillsPadA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kSkillsPadB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kSkillsPadLB = static_cast<EUIMsgType>(189);
constexpr EUIMsgType kSkillsPadRB = static_cast<EUIMsgType>(190);
constexpr EUIMsgType kSkillsPadBack = static_cast<EUIMsgType>(197);

constexpr int32_t kGlyphLB = 10;
constexpr int32_t kGlyphRB = 11;
constexpr int32_t kGlyphBack = 13;
constexpr int32_t kGlyphY = 15;
constexpr int32_t kGlyphB = 16;
constexpr int32_t kGlyphA = 17;
constexpr int32_t kGlyphX = 18;

// Row element offsets.
enum : int32_t
{
    // Offsets within a row's twelve indices. The gaps are in use: 4 and 5 are the two upgrade
    // frames, 6 and 7 their icons, 8 to 10 up to three power-ups. The glyph at 11 fills the
    // stride, so a new element needs a larger kSkillsPadRowStride.
    kPadRowFrame = 0,
    kPadRowPowerupFrame = 1,
    kPadRowIcon = 2,
    kPadRowLevel = 3,
    kPadRowUpgradeFrame = 4,
    kPadRowUpgradeIcon = 6,
    kPadRowPowerup = 8,
    kPadRowGlyph = 11,
};

// The maximum level a skill's tree row must pass to offer each upgrade icon.
constexpr int32_t kSkillsPadUpgradeLevel[2] = {4, 9};
// Frame corner relative to the skill's position; the icon sits inside by the matching inset. For a
// skill at (100, 200), upgrade 0 has its frame at (65, 286) and its icon at (73, 299). The tree
// and the panel share these tables.
const C2Point kSkillsPadUpgradeOffset[2] = {C2Point(-35, 86), C2Point(-56, 23)};
const C2Point kSkillsPadUpgradeInset[2] = {C2Point(8, 13), C2Point(8, 4)};
const C2Rect kSkillsPadUpgradeFrame[2] = {C2Rect(0, 0, 76, 60), C2Rect(0, 0, 76, 52)};
const char16_t* const kSkillsPadUpgradeFramePath[2] = {u"UI\\SkillWindow\\Skill_tier_hatter1.tga",
                                                       u"UI\\SkillWindow\\Skill_tier_hatter2.tga"};
// Shifts from the panel's base icon rectangle that put the three power-ups in a shallow arc, with
// the middle one eleven units higher than its neighbours.
const C2Point kSkillsPadTierOffset[3] = {C2Point(-11, -24), C2Point(24, -35), C2Point(59, -24)};
// Rectangles of controls 24 to 30. Entry n belongs with entry n of kSkillsPadArrowNames, so the
// two tables must keep the same order.
const C2Rect kSkillsPadTreeArrows[7] = {C2Rect(208, 294, 388, 402), C2Rect(428, 294, 608, 402),
                                        C2Rect(828, 304, 868, 444), C2Rect(168, 524, 208, 588),
                                        C2Rect(388, 524, 428, 588), C2Rect(608, 524, 648, 588),
                                        C2Rect(828, 524, 868, 664)};
const char16_t* const kSkillsPadArrowNames[7] = {u"Jobbra_Balra", u"Jobbra_Balra", u"Le_Nagy", u"Le_Kicsi",
                                                 u"Le_Kicsi",     u"Le_Kicsi",     u"Le_Nagy"};

// Pairs a control index with the text key of its caption.
struct SSkillsPadText
{
    uint32_t control;
    const char16_t* key;
};
// Captions that do not depend on state. 1078, 1079 and 1080 are left out because their text
// changes with link and setup mode; OnSetupButton and UpdatePanel write those.
const SSkillsPadText kSkillsPadTexts[] = {
    {2, u"Battle.GUI.SkillsWindow.label"},
    {5, u"Battle.GUI.SkillsWindow.Melee.label"},
    {6, u"Battle.GUI.SkillsWindow.Ranged.label"},
    {7, u"Battle.GUI.SkillsWindow.Perk.label"},
    {33, u"battle.GUI.PerkWindow.available_aura"},
    {34, u"battle.GUI.PerkWindow.available_buff"},
    {35, u"battle.GUI.PerkWindow.active_aura"},
    {40, u"battle.GUI.PerkWindow.active_buff"},
    {9, u"Common.Accept"},
    {10, u"Common.Cancel"},
    {11, u"Common.Close"},
    {12, u"Common.Open"},
    {1081, u"Common.Close"},
    {1076, u"Battle.GUI.SkillsWindow.Learn"},
    {1077, u"Battle.GUI.SkillsWindow.UnLearn"},
};

// A control key carries the control's index in its low 16 bits, so the mask gives a number that
// compares directly with the indices used here.
int32_t SkillsPadIndex(uint32_t controlKey)
{
    return static_cast<int32_t>(controlKey & 0xFFFFu);
}

// Row 2's glyph, for example, is 45 + 12 * 2 + 11 = 80.
uint32_t SkillsPadRowIndex(int32_t row, int32_t k)
{
    return static_cast<uint32_t>(kSkillsPadRowFirst + kSkillsPadRowStride * row + k);
}

C2Rect SkillsPadMoved(const C2Rect& rect, const C2Point& by)
{
    return C2Rect(rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y);
}

// Looks up the skill's definition, whether or not the hero has it. Yields null when the core, the
// map or the id is missing. SkillsPadSpell is the counterpart for the hero's own copy.
const C2Skill* SkillsPadRegistrySkill(uint32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    return skills != nullptr ? skills->objects.FindValue(skillId) : nullptr;
}

const CSkillTreeMap* SkillsPadTrees()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetSkillTreeMap() : nullptr;
}

// Skill id 0 means "none" throughout, so it gives null at once; that is how SelectedSpell reports
// a closed panel. A hero without a caster component gives null too.
C2Spell* SkillsPadSpell(CHero* hero, int32_t skillId)
{
    if (hero == nullptr || skillId == 0 || hero->GetComponent(COMPONENT_CASTER) == nullptr)
        return nullptr;
    return hero->FindSpell(skillId);
}

// The three looks of an icon from a main-core icon source; a white square when it has none.
void SkillsPadSetLooks(C2UIElement* icon, EMainCoreArraySources source, uint32_t id)
{
    CMainCore* core = CMainCore::FindInstance();
    CIconArraySource* icons = core != nullptr ? core->GetIconArraySource(source) : nullptr;
    if (const SIAItemDesc* item = icons != nullptr ? icons->FindItem(id) : nullptr)
        icon->SetIconImages(item->idle.GetBuffer(), item->rollover.GetBuffer(), item->pressed.GetBuffer(), false);
    else
        icon->SetIconImages(u"White texture", u"White texture", u"White texture", false);
}

// Skill and power-up names come from data: joined as text, never used as a format.
uint32_t SkillsPadPowerupIconId(const C2Skill& skill, EPowerupType type)
{
    // The icon id is the hash of skill name, underscore and type name, so the power-up icon source
    // has to register its items under exactly that form. The tree's icons and the panel's tiers
    // both go through here and therefore agree.
    const C2String name = C2String::FromFormat(u"%s_%s", skill.name, C2String(EPowerupTypeToString(type)));
    return HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
}

// Adds the image to the window before setting it up; the caller gets a pointer for further setup
// only and does not delete it. A null path leaves the picture unset, as for the arrows, whose
// image is chosen later.
C2UIImage* SkillsPadAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, control);
    image->SetRect(rect, true);
    if (path != nullptr)
        image->SetImage(path, false);
    return image;
}

// Creates the text element empty. The words come later through SetText or SetCaption, so layout
// and language stay apart.
C2UIText* SkillsPadAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t type,
                           uint32_t flags, uint32_t colour)
{
    auto* text = new C2UIText();
    window->AddElement(text, control);
    text->SetRect(rect, true);
    text->SetFont(size, type, flags, 3);
    text->SetAnchorFlags(12);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

C2UIIcon* SkillsPadAddIcon(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* icon = new C2UIIcon(true);
    window->AddElement(icon, control);
    icon->SetRect(rect, true);
    return icon;
}

// Unlike a plain icon, this one is bound to a whole icon source and later picks its picture by id
// through UIProp::ShowItem. Without a core or source it is still created, just unbound.
C2UIIcon_Array* SkillsPadAddIconArray(C2Window* window, uint32_t control, const C2Rect& rect,
                                      EMainCoreArraySources source)
{
    auto* icons = new C2UIIcon_Array(true);
    window->AddElement(icons, control);
    icons->SetRect(rect, true);
    if (CMainCore* core = CMainCore::FindInstance())
        if (CIconArraySource* found = core->GetIconArraySource(source))
            icons->SetIconSource(found, true);
    return icons;
}

// Levels are stored from zero and displayed from one. The colour compares the two levels: shown 3,
// effective 3 and raw 2 give "4" in colour 148; a raw level of 4 would give colour 149, an equal
// one 141.
C2String SkillsPadLevelText(int32_t shown, int32_t effective, int32_t raw)
{
    C2String text = C2String::FromFormat(u"%d", shown + 1);
    WrapInColorTag(text, effective > raw ? 148 : effective < raw ? 149 : 141);
    return text;
}

// The button a command is bound to on the pad; 0 when it has none.
int32_t SkillsPadCommandButton(int32_t command)
{
    // The result is used as a glyph number, so a key code registered under any other message must
    // not get through; it becomes 0, which callers take as "hide the glyph".
    const SCmdKeyReg key = GetUISettings().FindCommandKey(command, kSkillsPadPadMessage);
    return key.message == kSkillsPadPadMessage ? static_cast<int32_t>(key.keyCode) : 0;
}

// Fills the command's key name into the translated template, so the caption follows the player's
// current binding.
C2String SkillsPadLinkToKey(int32_t command)
{
    C2String key;
    GetActionKeyText(key, command);
    return FormatText(C2String(GetText(u"Battle.GUI.SkillsWindow.LinkTo")), key);
}
} // namespace

CBattleSkillsWindow_XBOX::CBattleSkillsWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleSkillsWindow(manager, windowId)
{
    // Both build steps come before ApplyTexts, because SetCaption skips controls that do not exist
    // yet. The tree is not built here: it needs a hero and a tab.
    SetWindowGroup(kSkillsPadGroup);
    BuildFixedElements();
    BuildPanel();
    m_nSelectedSkill = 0;
    m_nLastFocused = 0;
    m_bLinkMode = false;
    m_bSetupMode = false;
    ApplyTexts();
    // The qualified call runs the C2Window version directly, whatever Hide a derived class may
    // define.
    C2Window::Hide();
    SetAnchor(kSkillsPadAnchor);
    SetPosition(480.0f, 60.0f);
}

CBattleSkillsWindow_XBOX::~CBattleSkillsWindow_XBOX() = default;

void CBattleSkillsWindow_XBOX::BuildFixedElements()
{
    // Elements added later lie on top of earlier ones, so backgrounds come first and this order
    // must be kept.
    SkillsPadAddImage(this, 0, C2Rect(0, 0, 960, 860), u"UI\\SkillWindow\\Skills_hatter.tga");
    SkillsPadAddText(this, 4, C2Rect(18, 10, 62, 54), 20, 1, 1, 0xFFF68832u)->SetTooltip(36, 20, nullptr);
    SkillsPadAddText(this, 2, C2Rect(300, 10, 660, 50), 20, 0, 1, GetNamedColor(142));
    SkillsPadAddText(this, 3, C2Rect(300, 60, 660, 96), 13, 1, 0, GetNamedColor(144));
    C2UIImage* mastery =
        SkillsPadAddImage(this, 15, C2Rect(20, 136, 132, 784), u"UI\\SkillWindow\\Mastery_hatter.tga");
    mastery->SetTooltip(18, 17, nullptr);
    SkillsPadAddImage(this, 16, C2Rect(38, 180, 63, 767), u"UI\\SkillWindow\\Mastery_csik.tga")
        ->SetLinkedElement(mastery);
    SkillsPadAddText(this, 17, C2Rect(68, 162, 124, 218), 10, 0, 1, GetNamedColor(141))->SetLinkedElement(mastery);
    // Five slots, 35 units apart: the last one spans 429 to 461 vertically. Each slot holds the
    // full mastery image set, and UpdateMastery picks one picture per reached feat.
    for (int32_t i = 0; i < 5; ++i)
    {
        auto* feat = new C2UIImage_Array();
        AddElement(feat, static_cast<uint32_t>(18 + i));
        feat->SetRect(C2Rect(67, 289 + 35 * i, 99, 321 + 35 * i), true);
        if (CMainCore* core = CMainCore::FindInstance())
            if (CImageArraySource* images = core->GetImageArraySource(MCAS_GROUP_MASTERY))
                feat->AddItems(*images, false);
        feat->SetTooltip(36, 20, nullptr);
    }
    // No picture yet: whether an arrow is lit depends on the tab and on what the hero has learned,
    // so UpdateMastery loads it.
    for (int32_t j = 0; j < 7; ++j)
        SkillsPadAddImage(this, static_cast<uint32_t>(24 + j), kSkillsPadTreeArrows[j], nullptr);
    // From here to control 44 the elements belong to the perk tab; UpdatePage switches 32 to 44 as
    // one range against 15 to 31.
    SkillsPadAddImage(this, 32, C2Rect(30, 152, 930, 772), u"UI\\SkillWindow\\Buffs_and_Auras_hatter.tga");
    SkillsPadAddText(this, 33, C2Rect(250, 160, 432, 182), 14, 0, 1, GetNamedColor(141));
    SkillsPadAddText(this, 34, C2Rect(250, 480, 432, 502), 14, 0, 1, GetNamedColor(141));
    SkillsPadAddText(this, 35, C2Rect(700, 223, 900, 247), 14, 0, 1, GetNamedColor(141));
    // Frame before icon in each column so the icon lies on top.
    auto addSlot = [this](uint32_t frame, uint32_t icon, int32_t x, int32_t y) {
        // The icon is the frame's 72-unit square inset by 6 on each side: a slot at (714, 283) has
        // its icon from (720, 289) to (780, 349).
        SkillsPadAddImage(this, frame, C2Rect(x, y, x + 72, y + 72), u"UI\\SkillWindow\\Perk_slot_keret.tga");
        C2UIIcon_Array* slot = SkillsPadAddIconArray(this, icon, C2Rect(x + 6, y + 6, x + 66, y + 66), MCAS_SPELLS);
        // ShowPopupForFocus describes the perk under the focus, so the slot icon has to be able to
        // take it.
        slot->SetGamepadFocusable(true);
        slot->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsPadHandler(this, &SkillsPad::OnClearPerkSlot));
    };
    // Icons 38 and 39 stand for the hero's extra skill slots 0 and 1, icons 43 and 44 for slots 2
    // and 3. UpdatePerkSlots, OnClearPerkSlot and ShowPopupForFocus each repeat this mapping, so a
    // renumbering must touch all of them.
    addSlot(36, 38, 714, 283);
    addSlot(37, 39, 814, 283);
    SkillsPadAddText(this, 40, C2Rect(700, 543, 900, 567), 14, 0, 1, GetNamedColor(141));
    addSlot(41, 43, 714, 603);
    addSlot(42, 44, 814, 603);
    const C2Rect tabs[3] = {C2Rect(20, 92, 320, 144), C2Rect(330, 92, 630, 144), C2Rect(640, 92, 940, 144)};
    for (int32_t t = 0; t < 3; ++t)
    {
        C2UIIcon* tabIcon = SkillsPadAddIcon(this, static_cast<uint32_t>(5 + t), tabs[t]);
        const C2String stem(u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy");
        // The fourth image is the overlay look; UpdatePage marks the current tab through
        // UIProp::State.
        tabIcon->SetIconImagesWithOverlay((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                                          (stem + u"_pressed.tga").GetBuffer(), (stem + u"_in.tga").GetBuffer(),
                                          false);
        tabIcon->SetLabelStyle(GamepadTabLabelStyle(11, 2, 153));
        tabIcon->SetRolloverLabelStyle(GamepadTabLabelStyle(11, 4, 154));
        tabIcon->SetPressedLabelStyle(GamepadTabLabelStyle(11, 2, 155));
        tabIcon->SetOverlayLabelStyle(GamepadTabLabelStyle(11, 4, 156));
        tabIcon->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsPadHandler(this, &SkillsPad::OnSwitchTab));
    }
    SkillsPadAddIcon(this, 8, C2Rect(912, 12, 948, 48))
        ->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                        u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    // Accept and Close (control 11) share this rectangle and the B button. UpdatePage shows just
    // one of them, depending on whether learnedHistory holds changes; with both visible, B would
    // be ambiguous.
    AddGlyphButton(this, 9, C2Rect(803, 805, 903, 835), kGlyphB, 11, 12)
        ->SetMessageHandler(kSkillsPadB, new SkillsPadHandler(this, &SkillsPad::OnAccept));
    AddGlyphButton(this, 10, C2Rect(803, 775, 903, 805), kGlyphBack, 11, 12)
        ->SetMessageHandler(kSkillsPadBack, new SkillsPadHandler(this, &SkillsPad::OnCancel));
    AddGlyphButton(this, 11, C2Rect(803, 805, 903, 835), kGlyphB, 11, 12)
        ->SetMessageHandler(kSkillsPadB, new SkillsPadHandler(this, &SkillsPad::OnClose));
    AddGlyphButton(this, 12, C2Rect(700, 805, 800, 835), kGlyphA, 11, 12);
    // The shoulder buttons share OnSwitchTab with the tab icons; the handler tells them apart by
    // message type.
    AddGlyphButton(this, 13, C2Rect(20, 65, 220, 95), kGlyphLB, 8, 9)
        ->SetMessageHandler(kSkillsPadLB, new SkillsPadHandler(this, &SkillsPad::OnSwitchTab));
    AddGlyphButton(this, 14, C2Rect(840, 65, 940, 95), kGlyphRB, 8, 10)
        ->SetMessageHandler(kSkillsPadRB, new SkillsPadHandler(this, &SkillsPad::OnSwitchTab));
}

void CBattleSkillsWindow_XBOX::BuildPanel()
{
    // Creates controls 1058 to 1081, positioned relative to the origin: the title's (40, 5)
    // becomes (362, 193) in the window. UpdatePage shows the whole range when a skill is selected,
    // and UpdatePanel then hides what does not apply.
    const C2Point& o = kSkillsPadOrigin;
    C2UIImage* body = SkillsPadAddImage(this, 1059, SkillsPadMoved(C2Rect(0, 43, 316, 640), o),
                                        u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also.tga");
    body->SetVisible(false);
    // The fraction keeps 279 of the body's 597 units of height (597 * 0.46733668), since this
    // panel is shorter than the picture. The position on the next line is tied to it, so change
    // both together.
    body->SetProperty(UIProp::FractionBottom, 0.46733668f, nullptr, 0);
    body->SetPosition(static_cast<float>(o.x), static_cast<float>(o.y - 281), 17);
    C2UIImage* head = SkillsPadAddImage(this, 1058, SkillsPadMoved(C2Rect(0, 0, 316, 43), o),
                                        u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga");
    head->SetVisible(false);
    SkillsPadAddText(this, 1060, SkillsPadMoved(C2Rect(40, 5, 276, 35), o), 12, 0, 1, GetNamedColor(142));
    // 1061 and 1062 are two backgrounds for the same rectangle, for skills without and with
    // power-ups; 1063 is the one for perks. UpdatePanel leaves the fitting one visible.
    SkillsPadAddImage(this, 1061, SkillsPadMoved(C2Rect(100, 80, 248, 224), o),
                      u"UI\\SkillWindow\\Skill_hatter_XBox_PowerUp_nelkul.tga")
        ->SetVisible(false);
    SkillsPadAddImage(this, 1062, SkillsPadMoved(C2Rect(100, 80, 248, 224), o),
                      u"UI\\SkillWindow\\Skill_hatter_XBox_PowerUp.tga")
        ->SetVisible(false);
    SkillsPadAddImage(this, 1063, SkillsPadMoved(C2Rect(118, 110, 230, 194), o), u"UI\\SkillWindow\\Perk_slot_hatter.tga")
        ->SetVisible(false);
    C2UIIcon_Array* icon = SkillsPadAddIconArray(this, 1064, SkillsPadMoved(C2Rect(122, 131, 202, 211), o), MCAS_SPELLS);
    icon->SetTooltip(18, 17, head);
    icon->SetGamepadFocusable(true);
    SkillsPadAddText(this, 1065, SkillsPadMoved(C2Rect(120, 50, 296, 70), o), 12, 2, 1, GetNamedColor(141));
    for (int32_t j = 0; j < 3; ++j)
    {
        // Tier 0 lands at (122 - 11 + 322, 131 - 24 + 188) = (433, 295), 32 units square.
        const C2Rect rect = SkillsPadMoved(C2Rect(122, 131, 154, 163), o + kSkillsPadTierOffset[j]);
        C2UIIcon_Array* tier = SkillsPadAddIconArray(this, static_cast<uint32_t>(1066 + j), rect, MCAS_POWERUPS);
        tier->SetTooltip(18, 17, head);
        tier->SetVisible(false);
        tier->SetGamepadFocusable(true);
        // Moving the focus onto or off a tier changes what button 1080 does, so these two handlers
        // update its caption without waiting for a refresh.
        tier->SetMessageHandler(kSkillsPadFocusGained, new SkillsPadHandler(this, &SkillsPad::OnPowerupFocused));
        tier->SetMessageHandler(kSkillsPadFocusLost, new SkillsPadHandler(this, &SkillsPad::OnPowerupFocusLost));
        // The tier's level number has the same rectangle as its icon and is added after it, so it
        // lies on top. It is visible in setup mode only.
        SkillsPadAddText(this, static_cast<uint32_t>(1069 + j), rect, 14, 3, 0, GetNamedColor(141))->SetVisible(false);
    }
    const C2Point upgradeAt = o + C2Point(117, 126);
    // Both frames are created before either icon, so that the icons in the next loop lie above
    // them.
    for (int32_t j = 0; j < 2; ++j)
        SkillsPadAddImage(this, static_cast<uint32_t>(1072 + j),
                          SkillsPadMoved(kSkillsPadUpgradeFrame[j], upgradeAt + kSkillsPadUpgradeOffset[j]),
                          kSkillsPadUpgradeFramePath[j]);
    for (int32_t j = 0; j < 2; ++j)
    {
        C2UIIcon* upgrade =
            SkillsPadAddIcon(this, static_cast<uint32_t>(1074 + j),
                             SkillsPadMoved(C2Rect(0, 0, 32, 32),
                                            upgradeAt + kSkillsPadUpgradeOffset[j] + kSkillsPadUpgradeInset[j]));
        upgrade->SetVisible(false);
        upgrade->SetTooltip(18, 17, head);
        upgrade->SetGamepadFocusable(true);
        // Runs the same handler as button 1076. That works because ChangeFocusedLevel goes by the
        // focused control, not by the one that sent the message.
        upgrade->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsPadHandler(this, &SkillsPad::OnLearn));
    }
    // One row of the button table: where the button sits, its glyph, and which message calls which
    // method.
    struct SPanelGlyph
    {
        uint32_t control;
        C2Rect rect;
        int32_t glyph;
        EUIMsgType message;
        SkillsPadHandler::Method method;
    };
    // 1076 and 1078 share one place, as do 1077 and 1079: link and setup mode swap the learn pair
    // for the other pair. 1079 and 1081 both start on B, and UpdatePanel never leaves both
    // visible. The bindings of 1078 to 1080 are only initial; OnSetupButton replaces them.
    const SPanelGlyph glyphs[] = {
        {1080, C2Rect(100, 280, 200, 300), kGlyphY, kSkillsPadY, &SkillsPad::OnSetupButton},
        {1077, C2Rect(150, 230, 300, 250), kGlyphX, kSkillsPadX, &SkillsPad::OnUnlearn},
        {1076, C2Rect(150, 255, 300, 275), kGlyphA, kSkillsPadA, &SkillsPad::OnLearn},
        {1079, C2Rect(150, 230, 300, 250), kGlyphB, kSkillsPadB, &SkillsPad::OnLinkToSlot},
        {1078, C2Rect(150, 255, 300, 275), kGlyphA, kSkillsPadA, &SkillsPad::OnLinkToSlot},
        {1081, C2Rect(20, 280, 300, 300), kGlyphB, kSkillsPadB, &SkillsPad::OnCloseDetails},
    };
    for (const SPanelGlyph& g : glyphs)
    {
        C2UI_XBOXButton* button = AddGlyphButton(this, g.control, SkillsPadMoved(g.rect, o), g.glyph, 11, 10);
        button->SetVisible(false);
        button->SetMessageHandler(g.message, new SkillsPadHandler(this, g.method));
    }
}

void CBattleSkillsWindow_XBOX::ApplyTexts()
{
    for (const SSkillsPadText& entry : kSkillsPadTexts)
        SetCaption(entry.control, entry.key);
}

// Missing controls are ignored, which lets callers walk whole index ranges with holes, such as 23
// and 31 in the 15 to 31 range.
void CBattleSkillsWindow_XBOX::SetShown(uint32_t controlIndex, bool shown)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetVisible(shown);
}

// Takes finished text, where SetCaption takes a translation key. A null buffer is replaced by an
// empty literal, so the property call gets a string in either case.
void CBattleSkillsWindow_XBOX::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void CBattleSkillsWindow_XBOX::SetCaption(uint32_t controlIndex, const char16_t* key)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(UIProp::Text, 0.0f, GetText(key), 0);
}

C2UI_XBOXButton* CBattleSkillsWindow_XBOX::Glyph(uint32_t controlIndex) const
{
    // Null both when the control is missing and when it is some other kind of element.
    return dynamic_cast<C2UI_XBOXButton*>(ElementAt(controlIndex));
}

C2Spell* CBattleSkillsWindow_XBOX::SelectedSpell() const
{
    return SkillsPadSpell(hero, m_nSelectedSkill);
}

// Searches the current tab's rows only; -1 means the skill has no row there.
int32_t CBattleSkillsWindow_XBOX::FindRowOf(int32_t skillId) const
{
    for (int32_t row = 0; row < spells.GetCount(); ++row)
        if (static_cast<int32_t>(spells[row].skillId) == skillId)
            return row;
    return -1;
}

int32_t CBattleSkillsWindow_XBOX::FocusedIndex() const
{
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    // Control indices repeat from window to window, so a focus held by another window must be
    // rejected or its index would be mistaken for one of ours.
    if (focus == nullptr || focus->GetWindow() != this)
        return -1;
    return SkillsPadIndex(focus->GetKey());
}

bool CBattleSkillsWindow_XBOX::HasUnlockedPowerup(C2Spell* spell) const
{
    if (spell == nullptr || hero == nullptr)
        return false;
    // The check is about the selected skill and passes if at least one of its three power-ups is
    // unlocked. The spell parameter serves only as a null test, so it should be the one from
    // SelectedSpell.
    for (int32_t j = 0; j < 3; ++j)
        if (hero->IsSkillActionUnlocked(m_nSelectedSkill, j))
            return true;
    return false;
}

void CBattleSkillsWindow_XBOX::SetPanelFocusable(bool focusable)
{
    // Leaves out the tiers 1066 to 1068 on purpose: with the main icon and the upgrades switched
    // off, the pad's focus can rest only on a tier, which setup mode depends on.
    for (uint32_t index : {1064u, 1074u, 1075u})
        if (C2UIElement* element = ElementAt(index))
            element->SetGamepadFocusable(focusable);
}

// --- the tree ---------------------------------------------------------------

int32_t CBattleSkillsWindow_XBOX::ClearSkillIcons()
{
    // The number of rows to remove is taken from spells, so the list may be cleared only after the
    // elements are gone; otherwise they would stay in the window with no row to find them by.
    const int32_t rows = spells.GetCount();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t k = 0; k < kSkillsPadRowStride; ++k)
            if (ElementAt(SkillsPadRowIndex(row, k)) != nullptr)
                RemoveElement(SkillsPadRowIndex(row, k));
    spells.Clear();
    return rows;
}

void CBattleSkillsWindow_XBOX::BuildSkillTree(bool)
{
    if (hero == nullptr)
        return;
    C2String text;
    A2Array<SSpellDesc> entries;
    // The descriptions are fetched before the old rows are removed, so a failed query leaves the
    // present tree as it was.
    if (!GetSpellIconDesc(tab, text, entries))
        return;
    ClearSkillIcons();
    const bool perks = tab == 2;
    const CSkillTreeMap* trees = SkillsPadTrees();
    const C2Point iconOffset = perks ? C2Point(6, 10) : C2Point(5, 5);
    for (const SSpellDesc& entry : entries)
    {
        const auto id = static_cast<uint32_t>(entry.spellId);
        const C2Skill* skill = SkillsPadRegistrySkill(id);
        // An unknown skill gets no row at all. Rows therefore stay contiguous, and row numbers
        // need not match positions in entries.
        if (skill == nullptr)
            continue;
        // The new row's number is the current count, which holds because each pass that gets this
        // far adds exactly one SSpell at its end.
        const int32_t row = spells.GetCount();
        const C2Point& at = entry.position;
        // The row's parts are added from back to front: power-up frame, upgrade frames, skill
        // frame, and then the icon and its level text.
        SkillsPadAddImage(this, SkillsPadRowIndex(row, kPadRowPowerupFrame),
                          SkillsPadMoved(C2Rect(0, 0, 152, 84), at + C2Point(-30, -76)),
                          u"UI\\SkillWindow\\Skill_powerup_hatter.tga")
            ->SetVisible(skill->GetPowerupType(0) != 0);
        for (int32_t j = 0; j < 2; ++j)
            SkillsPadAddImage(this, SkillsPadRowIndex(row, kPadRowUpgradeFrame + j),
                              SkillsPadMoved(kSkillsPadUpgradeFrame[j], at + kSkillsPadUpgradeOffset[j]),
                              kSkillsPadUpgradeFramePath[j]);
        SkillsPadAddImage(this, SkillsPadRowIndex(row, kPadRowFrame),
                          SkillsPadMoved(perks ? C2Rect(0, 0, 112, 84) : C2Rect(0, 0, 128, 96), at),
                          perks ? u"UI\\SkillWindow\\Perk_slot_hatter.tga" : u"UI\\SkillWindow\\Skill_ikon_hatter.tga");
        C2UIIcon* icon = SkillsPadAddIcon(this, SkillsPadRowIndex(row, kPadRowIcon),
                                          SkillsPadMoved(perks ? C2Rect(0, 0, 60, 60) : C2Rect(0, 0, 80, 80),
                                                         at + iconOffset));
        SkillsPadSetLooks(icon, MCAS_SPELLS, id);
        icon->SetGamepadFocusable(true);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsPadHandler(this, &SkillsPad::OnSelectSkill));
        SkillsPadAddText(this, SkillsPadRowIndex(row, kPadRowLevel),
                         SkillsPadMoved(C2Rect(0, 0, 24, 24), at + (perks ? C2Point(74, 28) : C2Point(90, 34))), 12,
                         3, 1, GetNamedColor(141));

        // Without a tree item for the hero's caste, maxLevel stays 0 and neither upgrade is
        // offered.
        const S2SkillTreeItem* item = trees != nullptr ? trees->FindItem(hero->herocaste, id) : nullptr;
        const int32_t maxLevel = item != nullptr ? item->maxLevel : 0;
        for (int32_t j = 0; j < 2; ++j)
        {
            C2UIIcon* upgrade = SkillsPadAddIcon(
                this, SkillsPadRowIndex(row, kPadRowUpgradeIcon + j),
                SkillsPadMoved(C2Rect(0, 0, 32, 32), at + kSkillsPadUpgradeOffset[j] + kSkillsPadUpgradeInset[j]));
            upgrade->SetTooltip(18, 34, nullptr);
            // Choosing an upgrade icon opens the details of the row's main skill, not of the
            // upgrade.
            upgrade->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsPadHandler(this, &SkillsPad::OnSelectSkill));
            const uint32_t follow = skill->GetUpgradeSkill(j);
            // With a maxLevel of 7 the first upgrade shows (7 > 4) and the second does not (7 > 9
            // fails). In that case its frame is hidden along with its icon.
            if (follow != 0 && maxLevel > kSkillsPadUpgradeLevel[j])
                SkillsPadSetLooks(upgrade, MCAS_SPELLS, follow);
            else
            {
                upgrade->SetVisible(false);
                SetShown(SkillsPadRowIndex(row, kPadRowUpgradeFrame + j), false);
            }
        }
        int32_t made = 0;
        // Three is a hard limit: a fourth power-up would land on offset 11, the glyph's index. The
        // loop also stops at the first empty type, so made counts an unbroken run from 0 and
        // UpdateRows can index by it.
        for (int32_t i = 0; i < entry.powerupPositions.GetCount() && i < 3; ++i)
        {
            const EPowerupType type = skill->GetPowerupType(i);
            if (type == 0)
                break;
            // Unlike the other parts, the power-up positions are not relative to the skill's
            // position: only the icon offset is added to them.
            C2UIIcon* powerup =
                SkillsPadAddIcon(this, SkillsPadRowIndex(row, kPadRowPowerup + i),
                                 SkillsPadMoved(C2Rect(0, 0, 32, 32), iconOffset + entry.powerupPositions[i]));
            SkillsPadSetLooks(powerup, MCAS_POWERUPS, SkillsPadPowerupIconId(*skill, type));
            powerup->SetTooltip(34, 18, nullptr);
            ++made;
        }
        // Starts without a glyph and hidden; UpdateRows sets it once the skill is found in a slot
        // with a bound button.
        C2UI_XBOXButton* glyph =
            AddGlyphButton(this, SkillsPadRowIndex(row, kPadRowGlyph), SkillsPadMoved(C2Rect(52, 52, 80, 80), at),
                              0, 12, 12);
        glyph->SetFont(12, 2, 1, 3);
        glyph->SetVisible(false);
        // Must come last: it turns the elements just made into a counted row that ClearSkillIcons
        // and UpdateRows can reach.
        spells.Add(SSpell{id, hero->GetSkillLevel(entry.spellId, false), made});
    }
    // The panel comes after the rows: it takes the pad's buttons first and is
    // searched for a new focus last.
    const uint32_t window = GetWindowId();
    for (uint32_t index = kSkillsPadPanelFirst; index <= kSkillsPadPanelLast; ++index)
        RenewElementIdByKey(MakeControlKey(window, index));
}

// --- the page ---------------------------------------------------------------

void CBattleSkillsWindow_XBOX::UpdatePage()
{
    if (hero == nullptr)
        return;
    // With the panel open, every control below it is disabled, so the page's buttons and icons do
    // not answer while a skill's details are shown. Indices with no element are skipped.
    const bool open = m_nSelectedSkill != 0;
    for (uint32_t index = 0; index < kSkillsPadPanelFirst; ++index)
        if (C2UIElement* element = ElementAt(index))
            element->SetEnabled(!open);

    const int32_t level = hero->GetLevel();
    SetText(4, UIProp::Text, C2String::FromFormat(u"%d", level));
    SetText(4, UIProp::TooltipText,
            C2String::FromFormat(u"%s: %d (%s %d/%d)", C2String(GetText(u"battle.GUI.companion.Level")), level,
                                 C2String(GetText(u"battle.GUI.companion.xp")), hero->GetExperience(),
                                 hero->GetExperienceForLevel(level + 1)));

    // The whole panel is shown first, then UpdatePanel hides the parts that do not apply. A
    // control added to the panel is therefore visible in each mode unless UpdatePanel or
    // UpdateButtonHints hides it.
    for (uint32_t index = kSkillsPadPanelFirst; index <= kSkillsPadPanelLast; ++index)
        SetShown(index, open);
    if (open)
        UpdatePanel();

    for (int32_t t = 0; t < 3; ++t)
        if (C2UIElement* tabIcon = ElementAt(static_cast<uint32_t>(5 + t)))
            tabIcon->SetProperty(UIProp::State, 0.0f, nullptr, t == tab ? 9 : 0);
    const bool perks = tab == 2;
    // These coarse switches must come before UpdateMastery and UpdatePerkSlots, which afterwards
    // hide single feats and empty slots within the same ranges.
    for (uint32_t index = 15; index <= 31; ++index)
        SetShown(index, !perks);
    for (uint32_t index = 32; index <= 44; ++index)
        SetShown(index, perks);

    UpdateRows();

    SetText(3, UIProp::Text,
            C2String::FromFormat(u"%s: %d", C2String(GetText(u"Battle.GUI.SkillsWindow.SkillPoints.label")),
                                 hero->GetSkillPoints()));
    // While there are uncommitted changes the player sees Accept and Cancel, otherwise Close.
    const bool pending = !learnedHistory.IsEmpty();
    SetShown(9, pending);
    SetShown(10, pending);
    SetShown(11, !pending);
    // Forced, because UpdatePanel has just shown the learn and unlearn buttons again; this narrows
    // them to what the focused icon allows. It does nothing while the panel is closed.
    UpdateButtonHints(true);
    if (perks)
        UpdatePerkSlots();
    else
        UpdateMastery();
}

void CBattleSkillsWindow_XBOX::UpdateRows()
{
    const bool perks = tab == 2;
    for (int32_t row = 0; row < spells.GetCount(); ++row)
    {
        SSpell& entry = spells[row];
        const auto id = static_cast<int32_t>(entry.skillId);
        C2Spell* spell = SkillsPadSpell(hero, id);
        // If the hero has no spell for the row, the level read when the tree was built is kept.
        if (spell != nullptr)
            entry.level = hero->GetSkillLevel(id, false);
        // A perk that is not learned shows only its empty frame. Rows on the other tabs stay
        // visible and are merely greyed.
        if (perks && spell != nullptr)
        {
            SetShown(SkillsPadRowIndex(row, kPadRowIcon), spell->learned);
            SetShown(SkillsPadRowIndex(row, kPadRowLevel), spell->learned);
        }
        // Level -1 means not learned. Level 0 is already the first level and is displayed as 1.
        if (C2UIElement* icon = ElementAt(SkillsPadRowIndex(row, kPadRowIcon)))
            icon->SetProperty(UIProp::Colour, 0.0f, nullptr, entry.level != -1 ? kSkillsPadWhite : kSkillsPadGrey);
        // Perks with a spell had this text switched by their learned flag above; the condition
        // keeps the level rule from overriding that.
        if (!perks || spell == nullptr)
            SetShown(SkillsPadRowIndex(row, kPadRowLevel), entry.level != -1);
        if (entry.level != -1)
            SetText(SkillsPadRowIndex(row, kPadRowLevel), UIProp::Text,
                    SkillsPadLevelText(entry.level, entry.level, hero->GetSkillLevel(id, true)));

        // Finds the command that would trigger this skill. Perks are compared with extra slots 2
        // and 3, the others with the first two action slots; a skill in both slots shows the
        // second one's button, since the later test wins.
        int32_t command = 0;
        if (perks)
        {
            if (hero->GetExtraSkillSlot(2) == id)
                command = CKT_USE_BUFF_1;
            if (hero->GetExtraSkillSlot(3) == id)
                command = CKT_USE_BUFF_2;
        }
        else
        {
            if (hero->GetActionSlot(0, 0).m_SkillId == id)
                command = CKT_CONTROLLER_ACTION_1;
            if (hero->GetActionSlot(1, 0).m_SkillId == id)
                command = CKT_CONTROLLER_ACTION_2;
        }
        // A skill in no slot, or in a slot whose command has no pad button, ends up with 0 and its
        // glyph hidden.
        const int32_t button = command != 0 ? SkillsPadCommandButton(command) : 0;
        if (C2UI_XBOXButton* glyph = Glyph(SkillsPadRowIndex(row, kPadRowGlyph)))
        {
            if (button != 0)
                glyph->SetGlyph(button);
            glyph->SetVisible(button != 0);
        }
        for (int32_t i = 0; i < entry.powerupCount; ++i)
            if (C2UIElement* powerup = ElementAt(SkillsPadRowIndex(row, kPadRowPowerup + i)))
                powerup->SetProperty(UIProp::Colour, 0.0f, nullptr,
                                     hero->IsSkillActionUnlocked(id, i) ? kSkillsPadWhite : kSkillsPadGrey);
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr)
            continue;
        for (int32_t j = 0; j < 2; ++j)
            if (C2UIElement* upgrade = ElementAt(SkillsPadRowIndex(row, kPadRowUpgradeIcon + j)))
            {
                // Grey needs a follow-up spell that exists and is not learned. A row without that
                // upgrade gives id 0, hence a null spell and white, which does not show because
                // its icon was hidden at build time.
                C2Spell* follow = SkillsPadSpell(hero, static_cast<int32_t>(skill->GetUpgradeSkill(j)));
                upgrade->SetProperty(UIProp::Colour, 0.0f, nullptr,
                                     follow != nullptr && !follow->learned ? kSkillsPadGrey : kSkillsPadWhite);
            }
    }
}

void CBattleSkillsWindow_XBOX::UpdatePerkSlots()
{
    // Each pass handles one slot from either column: i = 1 pairs control 39 with slot 1 and
    // control 44 with slot 3.
    for (int32_t i = 0; i < 2; ++i)
        for (const auto& [control, slot] : {std::pair<uint32_t, int32_t>{38u + i, i}, {43u + i, 2 + i}})
        {
            C2UIElement* element = ElementAt(control);
            if (element == nullptr)
                continue;
            // An empty slot hides its icon and leaves the frame. There is no call here that shows
            // a refilled slot's icon, since UpdatePage has just made the range 32 to 44 visible;
            // keep that order.
            const int32_t id = hero->GetExtraSkillSlot(slot);
            if (id != 0)
                element->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint64_t>(id));
            else
                element->SetVisible(false);
        }
}

void CBattleSkillsWindow_XBOX::UpdateMastery()
{
    // Only tabs 0 and 1 get here; UpdatePage sends tab 2 to UpdatePerkSlots.
    const int32_t category = tab == 0 ? SKILL_CATEGORY_MELEE : SKILL_CATEGORY_RANGED;
    const int32_t mastery = hero->GetCategorySkillLevelSum(category, false);
    const int64_t perLevel = C2ConstArray::GetInt(ConstId::HERO_MASTERY_BONUS_PER_LEVEL);
    // The bar shows progress toward the next bonus step. With 5 levels per step and a mastery of
    // 12, the remainder is 2 and the bar is 0.4 full; at exactly 10 it is empty again. The zero
    // test guards the modulo and the division.
    const float fill = perLevel == 0 ? 0.0f
                                     : static_cast<float>(static_cast<double>(mastery % perLevel) /
                                                          static_cast<double>(perLevel));
    if (C2UIElement* bar = ElementAt(16))
        bar->SetProperty(UIProp::FractionBottom, fill, nullptr, 0);
    SetText(17, UIProp::Text, C2String::FromFormat(u"+%d%%", mastery));
    // UpdatePage has just shown the whole range, so all five feats are hidden again and only the
    // reached ones brought back.
    for (uint32_t index = 18; index < 23; ++index)
        SetShown(index, false);
    const CSkillTreeMap* trees = SkillsPadTrees();
    const S2SkillTree* tree = trees != nullptr ? trees->GetTree(hero->herocaste) : nullptr;
    if (tree == nullptr)
        return;
    if (const A2Array<SMasteryFeat>* feats = tree->masteryFeats.Find(static_cast<ESkillCategory>(category)))
        for (int32_t n = 0; n < 5 && n < feats->GetCount(); ++n)
        {
            const SMasteryFeat& feat = (*feats)[n];
            // Stopping here relies on the feats being sorted by masteryGroupLevel. With feats at
            // 5, 10 and 15 and a mastery of 12, the first two are shown.
            if (feat.masteryGroupLevel > mastery)
                break;
            const auto index = static_cast<uint32_t>(18 + n);
            C2UIElement* icon = ElementAt(index);
            if (icon == nullptr)
                continue;
            icon->SetVisible(true);
            // Feats without an icon name of their own use their name id. The hash is made in lower
            // case, so the case used in the data does not matter.
            const C2String& name = feat.iconName.GetLength() != 0 ? feat.iconName : feat.nameId;
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                              HashNameLower(name.GetBuffer() != nullptr ? name.GetBuffer() : u""));
            SetText(index, UIProp::TooltipText, feat.BuildTooltip());
        }
    // The tree's items are read in blocks of eleven: melee starts at 0, ranged at 11. If the block
    // is incomplete, the arrows keep the pictures they have.
    const int32_t base = tab == 0 ? 0 : 11;
    if (tree->items.GetCount() < base + 11)
        return;
    for (int32_t j = 0; j < 7; ++j)
    {
        auto* arrow = dynamic_cast<C2UIImage*>(ElementAt(static_cast<uint32_t>(24 + j)));
        if (arrow == nullptr)
            continue;
        C2String path(u"UI\\SkillWindow\\nyilak\\");
        path += kSkillsPadArrowNames[j];
        // Arrow j lights up when item j of the block is learned: on the ranged tab, arrow 2 looks
        // at item 13 and loads the "_on" or "_off" picture of its shape.
        path += hero->IsSkillLearned(static_cast<int32_t>(tree->items[base + j].skill)) ? u"_on.tga" : u"_off.tga";
        arrow->SetImage(path.GetBuffer(), false);
    }
}

// --- the panel --------------------------------------------------------------

void CBattleSkillsWindow_XBOX::UpdatePanel()
{
    UpdateButtonHints(true);
    const bool perks = tab == 2;
    C2Spell* spell = SelectedSpell();
    // Both modes use the same pair of buttons, 1078 and 1079, with the bindings OnSetupButton gave
    // them. Close is hidden so that the player has to leave the mode first, through 1080 or by
    // linking.
    if (m_bLinkMode || m_bSetupMode)
    {
        SetShown(1076, false);
        SetShown(1077, false);
        SetShown(1078, true);
        SetShown(1079, true);
        SetShown(1081, false);
        SetCaption(1080, m_bLinkMode ? u"Battle.GUI.SkillsWindow.CancelLink" : u"Battle.GUI.SkillsWindow.FinishSetup");
        for (int32_t j = 0; j < 3; ++j)
        {
            SetShown(static_cast<uint32_t>(1069 + j), m_bSetupMode);
            if (m_bSetupMode)
                SetText(static_cast<uint32_t>(1069 + j), UIProp::Text,
                        C2String::FromFormat(u"%d", hero->GetSkillActionLevel(m_nSelectedSkill, j)));
        }
    }
    else
    {
        // Shown for the moment only: when UpdatePage calls UpdateButtonHints again, the pair is
        // cut down to what the focused icon permits.
        SetShown(1076, true);
        SetShown(1077, true);
        SetShown(1078, false);
        SetShown(1079, false);
        // The same button opens power-up setup when a tier has the focus and some power-up is
        // unlocked, and linking otherwise. OnSetupButton tests the same conditions, so caption and
        // action must be changed together.
        const int32_t focus = FocusedIndex();
        const bool onTier = focus >= 1066 && focus <= 1068;
        SetCaption(1080, onTier && HasUnlockedPowerup(spell) ? u"Battle.GUI.SkillsWindow.PowerupSetup"
                                                            : u"Battle.GUI.SkillsWindow.Link");
        SetShown(1081, true);
        for (uint32_t index = 1069; index <= 1071; ++index)
            SetShown(index, false);
    }
    // The id goes through uint32_t first, so a value with its top bit set is not sign-extended
    // into the 64-bit parameter.
    if (C2UIElement* icon = ElementAt(1064))
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint64_t>(static_cast<uint32_t>(m_nSelectedSkill)));
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    // Everything below needs the skill's definition; the mode buttons above have been set by now
    // and do not.
    if (skill == nullptr)
        return;
    SetText(1060, UIProp::Text, C2String(GetText(C2String::FromFormat(u"Skills.%s.Name", skill->name).GetBuffer())));
    C2String tooltip;
    spell->BuildTooltip(tooltip, perks ? ~0x400u : ~0x800u);
    SetText(1064, UIProp::TooltipText, tooltip);
    const int32_t effective = spell->GetLevel(false);
    SetShown(1065, spell->learned);
    SetText(1065, UIProp::Text, SkillsPadLevelText(effective, effective, spell->GetLevel(true)));
    const C2Point& o = kSkillsPadOrigin;
    C2UIElement* icon = ElementAt(1064);
    C2UIElement* level = ElementAt(1065);
    if (perks)
    {
        // The panel's controls serve all tabs, so both branches set the icon's size and the
        // level's place again. For a perk the icon becomes 60 units square at (446, 308), and the
        // power-up parts are hidden.
        SetShown(1063, true);
        for (uint32_t index : {1061u, 1062u, 1066u, 1067u, 1068u, 1069u, 1070u, 1071u})
            SetShown(index, false);
        if (icon != nullptr)
            icon->SetRect(SkillsPadMoved(C2Rect(0, 0, 60, 60), C2Point(118, 110) + C2Point(6, 10) + o), true);
        if (level != nullptr)
            level->MoveTo(C2Point(85, 40) + C2Point(118, 110) + o, 17);
    }
    else
    {
        if (icon != nullptr)
            icon->SetRect(SkillsPadMoved(C2Rect(122, 131, 202, 211), o), true);
        if (level != nullptr)
            level->MoveTo(C2Point(220, 171) + o, 17);
        SetShown(1063, false);
        // The first type decides: a skill with power-ups keeps background 1062 and its tiers, one
        // without keeps 1061.
        if (skill->GetPowerupType(0) != 0)
        {
            SetShown(1061, false);
            for (int32_t j = 0; j < 3; ++j)
            {
                C2UIElement* tier = ElementAt(static_cast<uint32_t>(1066 + j));
                if (tier == nullptr)
                    continue;
                // All three tiers are filled, locked ones too; grey marks those not yet unlocked,
                // so the player can read their tooltips in advance.
                tier->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                                  SkillsPadPowerupIconId(*skill, skill->GetPowerupType(j)));
                C2String text;
                spell->BuildPowerupTooltip(text, j, 1, 0xFFFFFFFFu);
                SetText(static_cast<uint32_t>(1066 + j), UIProp::TooltipText, text);
                tier->SetProperty(UIProp::Colour, 0.0f, nullptr,
                                  hero->IsSkillActionUnlocked(m_nSelectedSkill, j) ? kSkillsPadWhite : kSkillsPadGrey);
            }
        }
        else
            for (uint32_t index : {1062u, 1066u, 1067u, 1068u, 1069u, 1070u, 1071u})
                SetShown(index, false);
    }
    for (int32_t j = 0; j < 2; ++j)
    {
        // An upgrade is a skill of its own, so its picture comes from the spell icons under its
        // own id, while the tooltip is built by the selected spell.
        const uint32_t follow = skill->GetUpgradeSkill(j);
        C2UIElement* upgrade = ElementAt(static_cast<uint32_t>(1074 + j));
        if (follow != 0 && upgrade != nullptr)
        {
            SkillsPadSetLooks(upgrade, MCAS_SPELLS, follow);
            C2String text;
            spell->BuildMasteryTooltip(text, j, 0xFFFFFFFFu);
            SetText(static_cast<uint32_t>(1074 + j), UIProp::TooltipText, text);
            SetShown(static_cast<uint32_t>(1072 + j), true);
        }
        else
        {
            SetShown(static_cast<uint32_t>(1074 + j), false);
            SetShown(static_cast<uint32_t>(1072 + j), false);
        }
    }
}

void CBattleSkillsWindow_XBOX::UpdateButtonHints(bool force)
{
    // Without force this is cheap enough to call each frame: it returns unless the focus has moved
    // since m_nLastFocused was stored. Callers that changed the hero or the buttons pass true, as
    // the focus alone would not reveal that.
    const int32_t c = FocusedIndex();
    if (m_nSelectedSkill == 0 || c < 0 || hero == nullptr)
        return;
    // In either mode 1080 is the way out, so it stays visible whatever has the focus.
    if (m_bLinkMode || m_bSetupMode)
    {
        SetShown(1080, true);
        return;
    }
    if (c == m_nLastFocused && !force)
        return;
    m_nLastFocused = c;
    C2Spell* spell = SelectedSpell();
    bool linkable = false;
    if (spell != nullptr && spell->learned)
    {
        // A learned perk can always be linked. On the other tabs the skill must also be among the
        // actions the hero can put in a slot.
        if (tab == 2)
            linkable = true;
        else
        {
            A2Array<SHeroAction> actions;
            hero->CollectSkillActions(actions, 0);
            for (const SHeroAction& action : actions)
                linkable = linkable || action.m_SkillId == m_nSelectedSkill;
        }
    }
    SetShown(1080, linkable);
    const auto skillId = static_cast<uint32_t>(m_nSelectedSkill);
    if (c == 1064)
    {
        // The question depends on the focused icon: -1 asks about the skill itself, 0 to 2 about
        // one of its power-ups, as in c - 1066.
        SetShown(1076, hero->CanLearnSkill(m_nSelectedSkill));
        SetShown(1077, CanUnlearn(skillId, -1));
    }
    else if (c >= 1066 && c <= 1068)
    {
        SetShown(1076, hero->CanUnlockSkillAction(m_nSelectedSkill, c - 1066));
        SetShown(1077, CanUnlearn(skillId, c - 1066));
    }
    else if (c == 1074 || c == 1075)
    {
        const C2Skill* skill = SkillsPadRegistrySkill(skillId);
        const uint32_t upgrade = skill != nullptr ? skill->GetUpgradeSkill(c - 1074) : 0;
        // For an upgrade icon both questions are put about the follow-up skill's own id, not about
        // the selected skill.
        SetShown(1076, upgrade != 0 && hero->CanLearnSkill(static_cast<int32_t>(upgrade)));
        SetShown(1077, upgrade != 0 && CanUnlearn(upgrade, -1));
    }
}

// --- per frame --------------------------------------------------------------

void CBattleSkillsWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // With the panel open only the hints need following; the popup belongs to the tree.
    if (m_nSelectedSkill != 0)
    {
        UpdateButtonHints(false);
        return;
    }
    ShowPopupForFocus();
}

void CBattleSkillsWindow_XBOX::ShowPopupForFocus()
{
    C2UI* ui = GetManager();
    auto* popup = dynamic_cast<CBattleSkillsPopup*>(ui != nullptr ? ui->GetHandler(kSkillsPadPopup) : nullptr);
    if (popup == nullptr)
        return;
    const int32_t index = FocusedIndex();
    int32_t anchor = 0;
    bool row = false;
    if (index >= kSkillsPadRowFirst && index < static_cast<int32_t>(kSkillsPadPanelFirst))
    {
        // Index 71, for example, gives 26 % 12 = 2, the row's main icon, and its row starts at 69.
        // Offsets above 5, the upgrade icons, power-ups and glyph, bring up no skill popup.
        const int32_t k = (index - kSkillsPadRowFirst) % kSkillsPadRowStride;
        if (k <= 5)
        {
            // For a row, anchor is the index of its first control; for a perk slot it is the id of
            // the skill in it. The row flag tells the two apart, and 0 means there is nothing to
            // describe.
            anchor = kSkillsPadRowFirst + kSkillsPadRowStride * ((index - kSkillsPadRowFirst) / kSkillsPadRowStride);
            row = true;
        }
    }
    else if (tab == 2 && hero != nullptr && (index == 38 || index == 39 || index == 43 || index == 44))
        anchor = hero->GetExtraSkillSlot(index < 40 ? index - 38 : index - 41);
    if (anchor != 0 && !spells.IsEmpty() && hero != nullptr)
    {
        // Shown again on each frame, but filled only when the anchor changes. Code that changes
        // what an anchor stands for has to reset shownPopupControl to 0, as OnSwitchTab does.
        popup->Show(false);
        if (anchor == shownPopupControl)
            return;
        const int32_t r = row ? (anchor - kSkillsPadRowFirst) / kSkillsPadRowStride : -1;
        if (row && r >= spells.GetCount())
            return;
        C2Spell* spell = SkillsPadSpell(hero, row ? static_cast<int32_t>(spells[r].skillId) : anchor);
        // A perk not yet learned has its icon hidden in the tree, so it gets no description
        // either.
        if (spell == nullptr || (tab == 2 && !spell->learned))
        {
            popup->Hide();
            shownPopupControl = 0;
            return;
        }
        C2Point point;
        if (row)
        {
            C2UIElement* frame = ElementAt(static_cast<uint32_t>(anchor));
            C2UIElement* powerups = ElementAt(static_cast<uint32_t>(anchor + 1));
            if (frame == nullptr || powerups == nullptr)
                return;
            // The popup points at the middle of the skill and its power-up frame together. For a
            // skill at (100, 200) they span 124 to 296 vertically and start at 70, giving the
            // point (70, 210).
            const C2Rect& lower = frame->GetLayoutRect();
            const C2Rect& upper = powerups->GetLayoutRect();
            point = C2Point(std::min(lower.left, upper.left), (lower.bottom + upper.top) / 2);
        }
        else
        {
            const C2Rect& rect = ElementAt(static_cast<uint32_t>(index))->GetLayoutRect();
            point = C2Point(rect.left, (rect.top + rect.bottom) / 2);
        }
        // Turns the point from window coordinates into screen coordinates before handing it to
        // another window.
        point += C2Point(static_cast<int32_t>(GetLayoutX()), static_cast<int32_t>(GetLayoutY()));
        const A2Array<C2String> lines;
        popup->ShowSpell(hero, spell, &point, static_cast<int32_t>(GetWindowId()), 18, row, false, lines);
        shownPopupControl = anchor;
        return;
    }
    // The popup is shared, so it is hidden only if this window was the one that filled it.
    if (popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()) && popup->IsVisible())
        popup->Hide();
    shownPopupControl = anchor;
}

// --- page handlers ----------------------------------------------------------

void CBattleSkillsWindow_XBOX::OnSwitchTab(uint32_t controlKey, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // The tabs wrap around: left from 0 goes to 2, right from 2 goes to 0.
    if (type == kSkillsPadLB)
        tab = tab - 1 < 0 ? 2 : tab - 1;
    else if (type == kSkillsPadRB)
        tab = tab + 1 > 2 ? 0 : tab + 1;
    else
    {
        // A click on a tab icon selects that tab.
        const int32_t clicked = SkillsPadIndex(controlKey) - 5;
        if (clicked >= 0 && clicked <= 2)
            tab = clicked;
    }
    PlayInterfaceSound(kSkillsPadTabSound);
    // The next tab reuses the same row indices for other skills, so a remembered anchor would
    // wrongly count as unchanged.
    shownPopupControl = 0;
    // The rows have to belong to the new tab before Refresh reads them.
    BuildSkillTree(false);
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnClearPerkSlot(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t c = SkillsPadIndex(controlKey);
    // Controls 38 and 39 give slots 0 and 1, controls 43 and 44 give 2 and 3. Assigning skill id 0
    // empties the slot.
    const int32_t slot = c == 38 || c == 39 ? c - 38 : c == 43 || c == 44 ? c - 41 : -1;
    if (slot >= 0 && hero != nullptr)
        hero->AssignSkillSlot(slot, 0, false);
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnAccept(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    AcceptAndClose();
}

void CBattleSkillsWindow_XBOX::OnCancel(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CancelChanges();
}

void CBattleSkillsWindow_XBOX::OnClose(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

// --- panel handlers ---------------------------------------------------------

void CBattleSkillsWindow_XBOX::OnSelectSkill(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    // This handler sits on offsets 2, 6 and 7 of a row, so after subtracting 2 the division finds
    // the row: in row 1, icon 59 gives 12 / 12 = 1 and upgrade 64 gives 17 / 12 = 1.
    const int32_t offset = SkillsPadIndex(controlKey) - (kSkillsPadRowFirst + kPadRowIcon);
    if (offset < 0)
        return;
    const int32_t row = offset / kSkillsPadRowStride;
    if (row >= spells.GetCount())
        return;
    m_nSelectedSkill = static_cast<int32_t>(spells[row].skillId);
    C2UI* ui = GetManager();
    // Once the panel is open, Update no longer looks after the popup, so it has to be hidden here.
    if (auto* popup = dynamic_cast<CBattleSkillsPopup*>(ui != nullptr ? ui->GetHandler(kSkillsPadPopup) : nullptr))
        popup->Hide();
    shownPopupControl = 0;
    m_nLastFocused = 0;
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnCloseDetails(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The id is kept aside because clearing it is what closes the panel. Refresh follows before
    // the focus moves, as the tree's icons are disabled while a skill is selected; the focus then
    // returns to the row the player came from.
    const int32_t skill = m_nSelectedSkill;
    m_nSelectedSkill = 0;
    Refresh();
    const int32_t row = FindRowOf(skill);
    C2UI* ui = GetManager();
    if (row >= 0 && ui != nullptr)
        if (C2UIElement* icon = ElementAt(SkillsPadRowIndex(row, kPadRowIcon)))
            ui->SetFocus(icon);
}

void CBattleSkillsWindow_XBOX::ChangeFocusedLevel(bool learn)
{
    // What is learned or unlearned depends on the focus: the main icon means the skill, a tier its
    // power-up, an upgrade icon the follow-up. With no focus in this window nothing is changed.
    const int32_t focus = FocusedIndex();
    if (focus < 0)
    {
        Refresh();
        return;
    }
    // The calls below address a skill by its row, so it must have one in the current tab.
    const int32_t row = FindRowOf(m_nSelectedSkill);
    if (row < 0)
        return;
    if (focus == 1064)
        RefreshSpellLevel(row, learn);
    else if (focus >= 1066 && focus <= 1068)
        SetPowerupTier(row, focus - 1066, learn);
    else if (focus == 1074 || focus == 1075)
        SetPowerupLink(row, focus - 1074, learn);
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnLearn(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ChangeFocusedLevel(true);
}

void CBattleSkillsWindow_XBOX::OnUnlearn(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ChangeFocusedLevel(false);
}

void CBattleSkillsWindow_XBOX::OnRaisePowerupLevel(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Bound to button 1078 in setup mode only, where the focus is confined to the tiers: 1068
    // gives power-up 2. The modulo folds the number texts 1069 to 1071 onto the same three.
    const int32_t focus = FocusedIndex();
    if (hero != nullptr && focus >= 1066)
        hero->ChangeSkillActionLevel(m_nSelectedSkill, (focus - 1066) % 3, 1);
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnLowerPowerupLevel(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The counterpart on button 1079, taking one level away from the focused tier.
    const int32_t focus = FocusedIndex();
    if (hero != nullptr && focus >= 1066)
        hero->ChangeSkillActionLevel(m_nSelectedSkill, (focus - 1066) % 3, -1);
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnPowerupFocused(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // In link or setup mode the caption says how to leave the mode, so moving the focus must not
    // overwrite it.
    if (!m_bLinkMode && !m_bSetupMode && HasUnlockedPowerup(SelectedSpell()))
        SetCaption(1080, u"Battle.GUI.SkillsWindow.PowerupSetup");
}

void CBattleSkillsWindow_XBOX::OnPowerupFocusLost(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (!m_bLinkMode && !m_bSetupMode)
        SetCaption(1080, u"Battle.GUI.SkillsWindow.Link");
}

// Every rebinding below may replace the binding that is running: the glyph
// button frees the old functor only after this dispatch returns.
void CBattleSkillsWindow_XBOX::OnSetupButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2Spell* spell = SelectedSpell();
    const int32_t focus = FocusedIndex();
    // Tested first, so that a second press cancels linking even when a tier has the focus. The
    // button goes back to Y because linking a perk moves it to B.
    if (m_bLinkMode)
    {
        m_bLinkMode = false;
        RebindGlyph(Glyph(1080), kGlyphY, new SkillsPadHandler(this, &SkillsPad::OnSetupButton));
    }
    else if (focus >= 1066 && focus <= 1068 && HasUnlockedPowerup(spell))
    {
        if (m_bSetupMode)
        {
            RebindGlyph(Glyph(1080), kGlyphY, new SkillsPadHandler(this, &SkillsPad::OnSetupButton));
            SetPanelFocusable(true);
            m_bSetupMode = false;
        }
        else
        {
            // Takes over the pair that linking uses. The bindings stay after setup ends, which
            // does no harm because the buttons are then hidden and linking binds them afresh.
            RebindGlyph(Glyph(1078), kGlyphA, new SkillsPadHandler(this, &SkillsPad::OnRaisePowerupLevel));
            SetCaption(1078, u"Battle.GUI.SkillsWindow.AddPowerupXBOX");
            RebindGlyph(Glyph(1079), kGlyphX, new SkillsPadHandler(this, &SkillsPad::OnLowerPowerupLevel));
            SetCaption(1079, u"Battle.GUI.SkillsWindow.RemovePowerupXBOX");
            // Keeps the focus on the tiers. Leaving setup mode needs this too, because the branch
            // that ends it is entered only with a tier focused.
            SetPanelFocusable(false);
            m_bSetupMode = true;
        }
    }
    else
    {
        const bool perks = tab == 2;
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        // Active perks go to the two slots that have buttons, so their captions name the key.
        // Other perks are offered the numbered slots instead.
        const bool active = skill != nullptr && static_cast<int32_t>(skill->activationType) == 1;
        for (int32_t n = 0; n < 2; ++n)
        {
            const auto control = static_cast<uint32_t>(1078 + n);
            C2String caption;
            if (perks && active)
                caption = SkillsPadLinkToKey(n == 0 ? CKT_USE_BUFF_1 : CKT_USE_BUFF_2);
            else if (perks)
                caption = C2String(
                    GetText(C2String::FromFormat(u"Battle.GUI.SkillsWindow.LinkToSlot%d", n + 1).GetBuffer()));
            else
                caption = SkillsPadLinkToKey(n == 0 ? CKT_CONTROLLER_ACTION_1 : CKT_CONTROLLER_ACTION_2);
            SetShown(control, true);
            SetText(control, UIProp::Text, caption);
            // Each layout must give the three visible buttons different glyphs: X and Y with B to
            // cancel for perks, A and B with Y to cancel for the other skills.
            const int32_t glyph = perks ? (n == 0 ? kGlyphX : kGlyphY) : (n == 0 ? kGlyphA : kGlyphB);
            RebindGlyph(Glyph(control), glyph, new SkillsPadHandler(this, &SkillsPad::OnLinkToSlot));
        }
        RebindGlyph(Glyph(1080), perks ? kGlyphB : kGlyphY, new SkillsPadHandler(this, &SkillsPad::OnSetupButton));
        m_bLinkMode = true;
    }
    Refresh();
}

void CBattleSkillsWindow_XBOX::OnLinkToSlot(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t c = SkillsPadIndex(controlKey);
    C2Spell* spell = SelectedSpell();
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    // A non-null skill also means the hero exists, since SelectedSpell returns null without one;
    // that is why hero is used unchecked below.
    if (skill != nullptr && spell->learned && (c == 1078 || c == 1079))
    {
        if (tab == 2)
        {
            const bool active = static_cast<int32_t>(skill->activationType) == 1;
            // An active perk goes to extra slot 2 or 3 (1078 - 1076 = 2), any other perk to slot 0
            // or 1. These are the slots shown by icons 43 and 44, and by 38 and 39.
            hero->AssignSkillSlot(active ? c - 1076 : c - 1078, m_nSelectedSkill, false);
        }
        else
        {
            SHeroAction action;
            // The slot records whether the skill replaces the attack or is used as a skill.
            // UpdateRows later finds the binding by m_SkillId in the same two slots.
            action.m_Kind = skill->useAsAttack ? ACTION_SLOT_ATTACK : ACTION_SLOT_SKILL;
            action.m_SkillId = m_nSelectedSkill;
            hero->SetSkillBarSlot(c - 1078, action, 0);
        }
    }
    // Link mode ends even if nothing was assigned, and 1080 gets back the glyph that linking a
    // perk had changed.
    m_bLinkMode = false;
    RebindGlyph(Glyph(1080), kGlyphY, new SkillsPadHandler(this, &SkillsPad::OnSetupButton));
    Refresh();
}
