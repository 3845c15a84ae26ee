// The gamepad companion window's two pages: the skills page with its skill
// panel, and the behaviour page.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace
{
using CompanionPageHandler = C2FuncPostHFSpec<CBattleCompanionWindow_XBOX>;
using CompanionPages = CBattleCompanionWindow_XBOX;

// These message types are written as casts from numbers and serve only to register handlers and,
// for left and right, to tell the input apart inside a shared handler.
constexpr EUIMsgType kCompanionPageFocusGained = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kCompanionPageFocusLost = static_cast<EUIMsgType>(57);
constexpr EUIMsgType kCompanionPageX = static_cast<EUIMsgType>(185);
constexpr EUIMsgType kCompanionPageA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kCompanionPageB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kCompanionPageLeft = static_cast<EUIMsgType>(194);
constexpr EUIMsgType kCompanionPageRight = static_cast<EUIMsgType>(195);

// Forms are stored as 1 to 3 while the radio group uses keys 0 to 2, so this form is the option
// with key 2. It is the one form in which the target options are dimmed and refuse changes.
constexpr int32_t kCompanionPageGhost = 3;
// The clamp runs only when an arrow is pressed. A stored count outside 1 to 20 is displayed as it
// stands and pulled in by the next press: 50 with left becomes 20, not 49.
constexpr int32_t kCompanionPageMinCount = 1;
constexpr int32_t kCompanionPageMaxCount = 20;
constexpr int32_t kCompanionPagePopupShift = 316;
constexpr int32_t kCompanionPagePopupAnchor = 9;
// Tints for the slot icons. An unlearned skill stays visible but grey, so the player can still
// select it and open the panel.
constexpr uint32_t kCompanionPageLearned = 0xFFFFFFFFu;
constexpr uint32_t kCompanionPageUnlearned = 0xFF777777u;
// Every tooltip section but the one for the skills window's trainer line.
constexpr uint32_t kCompanionPageTooltipMask = static_cast<uint32_t>(-2049);
// The panel's rectangles are offsets from this point. The head image gets a further position from
// literal numbers in BuildSkillPanel, which do not follow a change made here.
const C2Point kCompanionPanelOrigin(82, 188);

// Entry j places slot j, and slot j shows item j of the skill tree, so the order here decides
// where a tree item appears. Slot 3 starts at (126, 462), which puts its icon at 131 to 211 across
// and 467 to 547 down.
const C2Point kCompanionSlotOrigins[CBattleCompanionWindow_XBOX::kSkillSlots] = {
    C2Point(26, 342),  C2Point(226, 342), C2Point(26, 542),  C2Point(126, 462), C2Point(226, 542),
    C2Point(326, 462), C2Point(26, 742),  C2Point(126, 662), C2Point(226, 742), C2Point(326, 662)};

// Loot boxes 119-127 and their bits.
constexpr uint32_t kCompanionFirstLootBox = 119;
// The ninth loot box. It lies last so that its index, 127 - 119 = 8, still finds its bit, 256, in
// the table below.
constexpr uint32_t kCompanionValueLimitBox = 127;
// Indexed by control index minus 119: box 122 gives entry 3, the bit 8. The boxes and this table
// must keep the same order and length, because both the fill and the toggle handler index it this
// way.
constexpr int32_t kCompanionLootBits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
constexpr int32_t kCompanionValueLimitBit = 256;

// The value-limit steps: the first whose bound the limit passes.
struct SValueLimitStep
{
    // Inclusive when the limit is raised and exclusive when it is lowered; see StepValueLimit.
    int32_t bound;
    int32_t step;
};
// Must stay sorted from the highest bound down, since the first match wins. With {1000, 200} in
// front, a limit of 50000 would move by 200 instead of 10000.
constexpr SValueLimitStep kCompanionValueLimitSteps[] = {
    {100000, 50000}, {10000, 10000}, {5000, 1000}, {2000, 500}, {1000, 200}};
constexpr int32_t kCompanionValueLimitSmallStep = 100;

// Turns offsets inside a slot or the panel into window coordinates. With origin (226, 342), the
// offsets 5, 5, 85, 85 give 231, 347, 311, 427.
C2Rect CompanionPageAt(const C2Point& origin, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return C2Rect(origin.x + left, origin.y + top, origin.x + right, origin.y + bottom);
}

C2UIImage* CompanionPageImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

// The last argument is an index for GetNamedColor, not a colour value.
C2UIText* CompanionPageText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t type,
                            uint32_t flags, uint32_t weight, uint32_t anchor, uint32_t namedColour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, type, flags, weight);
    text->SetAnchorFlags(anchor);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(namedColour));
    return text;
}

// The box is made focusable because the left and right messages that step a limit or a count are
// handled on the box itself.
C2UICheckBox* CompanionPageBox(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t weight)
{
    auto* box = window->AddElementAt(new C2UICheckBox(), control, rect);
    box->SetFont(10, 1, 0, weight);
    box->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    box->SetTooltip(36, 20, nullptr);
    box->SetGamepadFocusable(true);
    return box;
}

// The arrows get no message handler. They show that the value can be stepped, while the input
// arrives at the check box of the same row.
void CompanionPageArrow(C2Window* window, uint32_t control, const C2Rect& rect, bool right)
{
    auto* icon = window->AddElementAt(new C2UIIcon(true), control, rect);
    if (right)
        icon->SetIconImages(u"UI\\Element\\slider\\NyilJobb_idle.tga", u"UI\\Element\\slider\\NyilJobb_rollover.tga",
                            u"UI\\Element\\slider\\NyilJobb_pressed.tga", false);
    else
        icon->SetIconImages(u"UI\\Element\\slider\\NyilBal_idle.tga", u"UI\\Element\\slider\\NyilBal_rollover.tga",
                            u"UI\\Element\\slider\\NyilBal_pressed.tga", false);
}

// The last argument goes straight to SetIconSource; the ten slot icons pass true and the panel's
// icon false. Without a core or a spell source the element is still created and returned, just
// with no source set, so callers can go on configuring it.
C2UIIcon_Array* CompanionPageIcons(C2Window* window, uint32_t control, const C2Rect& rect, bool companions)
{
    auto* icons = window->AddElementAt(new C2UIIcon_Array(true), control, rect);
    if (CMainCore* core = CMainCore::FindInstance())
        if (CIconArraySource* source = core->GetIconArraySource(MCAS_SPELLS))
            icons->SetIconSource(source, companions);
    return icons;
}

// Sums of values that may come from a save, held at the int range.
int32_t CompanionSaturatedAdd(int32_t a, int32_t b)
{
    // The sum is formed in 64 bits, so it cannot overflow before the clamp: INT32_MAX + 1 stays
    // INT32_MAX, and INT32_MIN - 1 stays INT32_MIN.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// While this is on, any skill may be taken back and newly learned levels are not recorded. The
// constant is asked for on each call, so the learn and unlearn handlers don't rely on a value kept
// from when the window opened.
bool CompanionCheatMagicOn()
{
    return C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) != 0;
}

// Levels count from zero inside and from one on screen. The colour shows how the two level
// readings compare: with level 2 and raw 1 the text is "3" in colour 148, with level 1 and raw 2
// it is "2" in colour 149, and with equal levels it has no tag.
C2String CompanionLevelText(C2Spell& spell)
{
    const int32_t level = spell.GetLevel(false);
    const int32_t raw = spell.GetLevel(true);
    C2String text = FormatText(C2String(u"%d"), CompanionSaturatedAdd(level, 1));
    if (level != raw)
        WrapInColorTag(text, level > raw ? 148 : 149);
    return text;
}

// TextChanged compares integers, so the float is passed as its bit pattern. Unlike a cast to int
// this notices changes below one percent, and a NaN with the same bits equals itself, so it
// doesn't force a rewrite on each fill.
int64_t CompanionPageFloatBits(float value)
{
    return static_cast<int64_t>(std::bit_cast<uint32_t>(value));
}

// The percent text arrives already formatted with its sign, because the fill and the slider
// handler round it in different ways.
C2String CompanionThresholdTooltip(const C2String& percent)
{
    return FormatText(C2String(GetText(u"battle.GUI.companion.HPPotionThreshold.popup")), percent);
}
} // namespace

// --- building ------------------------------------------------------------------

void CBattleCompanionWindow_XBOX::BuildSkillsPage()
{
    // The badge and the number of free skill points share one rectangle, so the number sits on the
    // badge. Change both together.
    CompanionPageImage(this, 102, C2Rect(420, 329, 460, 365), u"UI\\Pet\\Available_points_hatter.tga");
    CompanionPageText(this, 103, C2Rect(420, 329, 460, 365), 10, 1, 0, 3, 12, 141);
    // Slot controls are numbered in blocks of ten: 52 background, 62 icon, 72 level, 82 down
    // arrow, 92 right arrow, each plus the slot. FillSkillsPage and the icon handlers compute
    // indices from these bases, so a block can't be moved or widened here alone.
    for (uint32_t j = 0; j < kSkillSlots; ++j)
    {
        const C2Point& o = kCompanionSlotOrigins[j];
        CompanionPageImage(this, 82 + j, CompanionPageAt(o, 25, 65, 65, 205), u"UI\\SkillWindow\\Nyilak\\Le_Nagy_on.tga");
        CompanionPageImage(this, 92 + j, CompanionPageAt(o, 23, 44, 107, 152), u"UI\\SkillWindow\\Nyilak\\Jobbra_on.tga");
        CompanionPageImage(this, 52 + j, CompanionPageAt(o, 0, 0, 128, 96), u"UI\\SkillWindow\\Skill_ikon_hatter.tga");
        C2UIIcon_Array* icon = CompanionPageIcons(this, 62 + j, CompanionPageAt(o, 5, 5, 85, 85), true);
        icon->SetGamepadFocusable(true);
        // The ten icons share their handlers. A handler recovers the slot from the low 16 bits of
        // the key, minus 62.
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new CompanionPageHandler(this, &CompanionPages::OnSkillIconClicked));
        icon->SetMessageHandler(kCompanionPageFocusGained,
                                new CompanionPageHandler(this, &CompanionPages::OnSkillIconFocusGained));
        icon->SetMessageHandler(kCompanionPageFocusLost,
                                new CompanionPageHandler(this, &CompanionPages::OnSkillIconFocusLost));
        CompanionPageText(this, 72 + j, CompanionPageAt(o, 92, 34, 112, 56), 12, 3, 1, 3, 12, 141);
    }
}

void CBattleCompanionWindow_XBOX::BuildBehaviourPage()
{
    C2UIImage* back = CompanionPageImage(this, 106, C2Rect(8, 320, 472, 840), u"UI\\Pet\\Pet_behaviour_hatter.tga");
    back->SetRect(C2Rect(8, 320, 472, 840), true);
    CompanionPageText(this, 107, C2Rect(30, 328, 450, 348), 11, 1, 1, 3, 12, 144);
    auto* forms = new C2UIRadioGroup();
    AddElement(forms, 108);
    // The group has no size of its own, and the option rectangles start at 0, 0: they are written
    // relative to this corner, not to the window.
    forms->SetRect(C2Point(50, 356), C2Size(0, 0), true);
    forms->SetSelectedImage(u"UI\\common\\options\\Marker_teli.tga");
    forms->SetUnselectedImage(u"UI\\common\\options\\Marker_ures.tga");
    forms->SetMessageHandler(UIMSG_VALUE_CHANGED, new CompanionPageHandler(this, &CompanionPages::OnFormChanged));
    // The option key is the form minus one; OnFormChanged adds the one back and the fill subtracts
    // it. The boxes take controls 109 to 111.
    for (int32_t k = 0; k < 3; ++k)
        forms->AddOption(CompanionPageBox(this, 109 + static_cast<uint32_t>(k), C2Rect(140 * k, 0, 140 * k + 120, 28), 0),
                         k);
    CompanionPageText(this, 112, C2Rect(30, 402, 450, 422), 11, 1, 1, 3, 12, 144);
    auto* targets = new C2UIRadioGroup();
    AddElement(targets, 113);
    targets->SetRect(C2Point(50, 430), C2Size(0, 0), true);
    targets->SetSelectedImage(u"UI\\common\\options\\Marker_teli.tga");
    targets->SetUnselectedImage(u"UI\\common\\options\\Marker_ures.tga");
    targets->SetMessageHandler(UIMSG_VALUE_CHANGED,
                               new CompanionPageHandler(this, &CompanionPages::OnTargetBehaviourChanged));
    // Fills a two by two grid column by column: key 1 lands at (0, 30), key 2 at (200, 0) and key
    // 3 at (200, 30).
    for (int32_t k = 0; k < 4; ++k)
    {
        const int32_t x = 200 * (k / 2);
        const int32_t y = 30 * (k % 2);
        targets->AddOption(CompanionPageBox(this, 114 + static_cast<uint32_t>(k), C2Rect(x, y, x + 180, y + 28), 0), k);
    }

    // The label is focusable and is linked to the slider once that exists. Both carry the same
    // tooltip text, so the code that writes one writes the other too.
    C2UIText* thresholdLabel = CompanionPageText(this, 131, C2Rect(85, 504, 300, 522), 10, 1, 0, 3, 9, 141);
    thresholdLabel->SetTooltip(36, 20, nullptr);
    thresholdLabel->SetGamepadFocusable(true);
    auto* slider = AddElementAt(new C2UISlider(), 132, C2Rect(300, 504, 400, 522));
    // The slider works in whole percent from 0 to 50, while the companion stores a fraction. The
    // 30 set here is a placeholder until the first fill writes the companion's own threshold.
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 50.0f, nullptr, 50);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 1);
    slider->SetProperty(UIProp::PageStep, 10.0f, nullptr, 10);
    slider->SetProperty(UIProp::Value, 30.0f, nullptr, 30);
    slider->SetProperty(UIProp::Span, 5.0f, nullptr, 5);
    slider->SetTooltip(36, 20, thresholdLabel);
    slider->SetGamepadFocusable(true);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED,
                              new CompanionPageHandler(this, &CompanionPages::OnPotionThresholdChanged));
    thresholdLabel->SetLinkedElement(slider);

    CompanionPageText(this, 118, C2Rect(30, 542, 450, 562), 11, 1, 1, 3, 12, 144);
    // Two columns of four, filled downwards: k = 5 gives x = 250 and y = 600. The ninth loot box
    // is built apart below, because it also steps a number.
    for (int32_t k = 0; k < 8; ++k)
    {
        const int32_t x = 50 + 200 * (k / 4);
        const int32_t y = 570 + 30 * (k % 4);
        CompanionPageBox(this, kCompanionFirstLootBox + static_cast<uint32_t>(k), C2Rect(x, y, x + 180, y + 28), 0)
            ->SetMessageHandler(UIMSG_VALUE_CHANGED, new CompanionPageHandler(this, &CompanionPages::OnLootTypeToggled));
    }
    // Ticking this box goes through the same handler as the other loot types. Left and right go to
    // OnValueLimitInput, which changes the amount shown in control 128.
    C2UICheckBox* limitBox = CompanionPageBox(this, kCompanionValueLimitBox, C2Rect(100, 699, 360, 727), 0);
    limitBox->SetAnchorFlags(9);
    limitBox->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                new CompanionPageHandler(this, &CompanionPages::OnLootTypeToggled));
    limitBox->SetMessageHandler(kCompanionPageLeft, new CompanionPageHandler(this, &CompanionPages::OnValueLimitInput));
    limitBox->SetMessageHandler(kCompanionPageRight,
                                new CompanionPageHandler(this, &CompanionPages::OnValueLimitInput));
    CompanionPageText(this, 128, C2Rect(250, 703, 350, 723), 10, 1, 0, 0, 12, 141);
    CompanionPageArrow(this, 129, C2Rect(250, 703, 270, 723), false);
    CompanionPageArrow(this, 130, C2Rect(330, 703, 350, 723), true);

    CompanionPageText(this, 133, C2Rect(30, 742, 450, 762), 11, 1, 1, 3, 12, 144);
    struct SPurchaseRow
    {
        uint32_t box, count, left, right;
        int32_t top;
        CompanionPageHandler::Method method;
    };
    // Mind the field order: box, count, left, right, with the right arrow holding the lower index.
    // The count and its two arrows must remain three consecutive controls, since they are enabled
    // and disabled as the range count to count + 2.
    const SPurchaseRow rows[2] = {{134, 136, 138, 137, 770, &CompanionPages::OnHealthPotionPurchaseInput},
                                  {135, 139, 141, 140, 800, &CompanionPages::OnManaPotionPurchaseInput}};
    for (const SPurchaseRow& row : rows)
    {
        C2UICheckBox* box = CompanionPageBox(this, row.box, C2Rect(70, row.top, 290, row.top + 28), 3);
        box->SetAnchorFlags(9);
        // One method receives the toggle and both steps and tells them apart by message type.
        for (EUIMsgType type : {UIMSG_VALUE_CHANGED, kCompanionPageLeft, kCompanionPageRight})
            box->SetMessageHandler(type, new CompanionPageHandler(this, row.method));
        const int32_t top = row.top + 4;
        CompanionPageText(this, row.count, C2Rect(310, top, 410, top + 20), 10, 1, 0, 0, 12, 141);
        CompanionPageArrow(this, row.left, C2Rect(310, top, 330, top + 20), false);
        CompanionPageArrow(this, row.right, C2Rect(390, top, 410, top + 20), true);
    }
}

void CBattleCompanionWindow_XBOX::BuildSkillPanel()
{
    const C2Point& o = kCompanionPanelOrigin;
    CompanionPageImage(this, 147, CompanionPageAt(o, 0, 43, 316, 640),
                       u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also.tga");
    C2UIImage* head = CompanionPageImage(this, 146, CompanionPageAt(o, 0, 0, 316, 43),
                                         u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga");
    head->SetProperty(UIProp::FractionBottom, 0.46733668f, nullptr, 0);
    head->SetPosition(82.0f, -93.0f, 17);
    CompanionPageText(this, 148, CompanionPageAt(o, 40, 5, 276, 35), 12, 0, 1, 3, 12, 142);
    CompanionPageImage(this, 149, CompanionPageAt(o, 100, 80, 248, 224),
                       u"UI\\SkillWindow\\Skill_hatter_XBox_PowerUp_nelkul.tga");
    C2UIIcon_Array* icon = CompanionPageIcons(this, 150, CompanionPageAt(o, 122, 131, 202, 211), false);
    icon->SetTooltip(18, 17, head);
    icon->SetGamepadFocusable(true);
    CompanionPageText(this, 151, CompanionPageAt(o, 120, 50, 296, 70), 12, 2, 1, 3, 12, 141);
    // Each glyph button listens for its own pad button: X takes a level back, A learns one and B
    // closes the panel.
    AddGlyphButton(this, 153, CompanionPageAt(o, 150, 230, 300, 250), 18, 11, 10)
        ->SetMessageHandler(kCompanionPageX, new CompanionPageHandler(this, &CompanionPages::OnUnlearnPressed));
    AddGlyphButton(this, 152, CompanionPageAt(o, 150, 255, 300, 275), 17, 11, 10)
        ->SetMessageHandler(kCompanionPageA, new CompanionPageHandler(this, &CompanionPages::OnLearnPressed));
    AddGlyphButton(this, 154, CompanionPageAt(o, 20, 280, 300, 300), 16, 11, 10)
        ->SetMessageHandler(kCompanionPageB, new CompanionPageHandler(this, &CompanionPages::OnSkillPanelClosed));
    // The panel starts hidden, in step with m_nSelectedSkill being 0. From then on FillSkillsPage
    // decides whether it is shown.
    SetShownRange(146, 154, false);
}

// --- the skills page -------------------------------------------------------------

void CBattleCompanionWindow_XBOX::FillSkillsPage()
{
    // The two pages share the same area, so each fill first hides the other page's controls.
    // FillBehaviourPage does the same with 52 to 103.
    SetShownRange(106, 141, false);
    const bool open = m_nSelectedSkill != 0;
    // While the panel is open it alone takes input.
    SetEnabledRange(0, 145, !open);
    // Shows or hides the whole panel, including the level text 151, which is why that text's
    // visibility has to be settled again further down on each fill.
    SetShownRange(146, 154, open);
    const bool hasCaster = companion != nullptr && companion->GetComponent(COMPONENT_CASTER) != nullptr;
    if (open)
    {
        UpdateLearnGlyphs();
        SetShownRange(152, 154, true);
        C2Spell* spell = hasCaster ? companion->FindSpell(static_cast<int32_t>(m_nSelectedSkill)) : nullptr;
        // Learned state and both levels go into the key below. Companion level and skill points
        // share one 64-bit entry: level 5 with 3 points is 0x0000000500000003. The unsigned cast
        // keeps a negative point count from spreading its sign into the level half.
        const bool learned = spell != nullptr && spell->learned;
        // The tooltip follows the skill's levels and what the next one needs.
        if (TextChanged(kShownPanel, Control(150),
                        {m_nSelectedSkill, spell != nullptr ? 1 : 0, learned ? 1 : 0,
                         spell != nullptr ? spell->GetLevel(false) : 0, spell != nullptr ? spell->GetLevel(true) : 0,
                         (static_cast<int64_t>(companion->GetLevel()) << 32) | static_cast<uint32_t>(companion->GetSkillPoints())}))
        {
            SetValue(150, UIProp::ShowItem, 0.0f, m_nSelectedSkill);
            if (spell != nullptr)
            {
                // The name is looked up under a text key built from the skill's internal name.
                if (const C2Skill* skill = spell->GetSkill())
                    SetText(148, UIProp::Text,
                            C2String(GetText(C2String::FromFormat(u"Skills.%s.Name", skill->name).GetBuffer())));
                C2String tooltip;
                spell->BuildTooltip(tooltip, kCompanionPageTooltipMask);
                SetText(150, UIProp::TooltipText, tooltip);
                if (learned)
                    SetText(151, UIProp::Text, CompanionLevelText(*spell));
            }
        }
        // Outside the changed-text check on purpose: the range call above has just shown 151
        // again, so an unlearned skill would display an old level if this ran only on a change.
        if (spell != nullptr)
            SetShown(151, learned);
    }

    // Cleared before the early return below, so without a caster or a tree the list is empty and
    // the icon handlers turn their input away.
    m_ShownSkills.Clear();
    CMainCore* core = CMainCore::FindInstance();
    const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
    const S2SkillTree* tree = companion != nullptr && trees != nullptr ? trees->GetTree(companion->herocaste) : nullptr;
    if (!hasCaster || tree == nullptr)
        return;
    // The badge is shown even with no points to spend; the number on it appears only from one
    // point up.
    const int32_t points = companion->GetSkillPoints();
    SetShown(102, true);
    SetShown(103, points > 0);
    if (TextChanged(kShownSkillPoints, Control(103), {points}))
        SetText(103, UIProp::Text, FormatText(C2String(u"%d"), points));

    // Tree items beyond the tenth get no slot. With fewer than ten, the slots left over are hidden
    // and add nothing to the list.
    const int32_t count = std::min(tree->items.GetCount(), static_cast<int32_t>(kSkillSlots));
    for (int32_t j = 0; j < static_cast<int32_t>(kSkillSlots); ++j)
    {
        const auto slot = static_cast<uint32_t>(j);
        const S2SkillTreeItem* item = j < count ? &tree->items[j] : nullptr;
        C2Spell* spell = item != nullptr ? companion->FindSpell(static_cast<int32_t>(item->skill)) : nullptr;
        if (spell == nullptr)
        {
            // The slot stays empty and keeps its place in the list, so the
            // later slots still select their own skills.
            if (item != nullptr)
                m_ShownSkills.Add(0);
            for (uint32_t base : {52u, 62u, 72u, 82u, 92u})
                SetShown(base + slot, false);
            continue;
        }
        m_ShownSkills.Add(item->skill);
        const bool learned = spell->learned;
        // The item's level requirement decides which arrows lead on from it: 1 shows right and
        // down, 2 to 4 show down only, 5 and above show none.
        const bool right = item->levelRequirement == 1;
        const bool down = item->levelRequirement < 5;
        // Visibility is set on each fill because the behaviour page hides these controls. Icon,
        // tint, text and arrow pictures are costlier and are rewritten only when their key
        // changes.
        SetShown(52 + slot, true);
        SetShown(62 + slot, true);
        SetShown(72 + slot, learned);
        SetShown(92 + slot, right);
        SetShown(82 + slot, down);
        const int32_t level = spell->GetLevel(false);
        const int32_t raw = spell->GetLevel(true);
        if (!TextChanged(kShownSlot + slot, Control(62 + slot),
                         {item->skill, learned ? 1 : 0, level, raw, item->levelRequirement}))
            continue;
        SetValue(62 + slot, UIProp::ShowItem, 0.0f, item->skill);
        SetValue(62 + slot, UIProp::Colour, 0.0f, learned ? kCompanionPageLearned : kCompanionPageUnlearned);
        if (learned)
            SetText(72 + slot, UIProp::Text, CompanionLevelText(*spell));
        const char16_t* state = learned ? u"_on.tga" : u"_off.tga";
        // The arrows are lit or dark with the learned state of the skill they start from. Hidden
        // ones keep their old picture.
        if (auto* arrow = dynamic_cast<C2UIImage*>(Control(92 + slot)); arrow != nullptr && right)
            arrow->SetImage((C2String(u"UI\\SkillWindow\\Nyilak\\Jobbra") + state).GetBuffer(), false);
        if (auto* arrow = dynamic_cast<C2UIImage*>(Control(82 + slot)); arrow != nullptr && down)
            arrow->SetImage((C2String(u"UI\\SkillWindow\\Nyilak\\Le_Nagy") + state).GetBuffer(), false);
    }
}

// With no skill selected it leaves the buttons alone; FillSkillsPage has hidden them along with
// the panel.
void CBattleCompanionWindow_XBOX::UpdateLearnGlyphs()
{
    if (m_nSelectedSkill == 0 || companion == nullptr)
        return;
    SetShown(152, companion->CanLearnSkill(static_cast<int32_t>(m_nSelectedSkill)));
    SetShown(153, CanUnlearnSkill(m_nSelectedSkill));
}

// Normally a level can be taken back only if it was learned through this window. The cheat lifts
// that for any skill.
bool CBattleCompanionWindow_XBOX::CanUnlearnSkill(uint32_t skillId)
{
    return CompanionCheatMagicOn() || HasLearnedInWindow(skillId);
}

void CBattleCompanionWindow_XBOX::OnSkillIconFocusGained(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key hold the control index: 65 is slot 3. An index below 62 turns
    // negative and is refused, as is a slot past the end of the list.
    const int32_t p = static_cast<int32_t>(key & 0xFFFFu) - 62;
    if (p < 0 || p >= m_ShownSkills.GetCount())
        return;
    // Shown before the checks that follow, so it appears for an empty slot too.
    // OnSkillIconFocusLost hides it without conditions, which keeps the pair balanced.
    SetShown(145, true);
    const uint32_t skillId = m_ShownSkills[p];
    C2UI* manager = GetManager();
    auto* popup = manager != nullptr
                      ? dynamic_cast<CBattleSkillsPopup*>(manager->GetHandler(WindowId::BattleSkillTooltip))
                      : nullptr;
    // The popup is placed from the slot's background, not from the smaller icon inside it.
    const C2UIElement* back = Control(52 + static_cast<uint32_t>(p));
    if (skillId == 0 || popup == nullptr || companion == nullptr || back == nullptr ||
        companion->GetComponent(COMPONENT_CASTER) == nullptr)
        return;
    C2Spell* spell = companion->FindSpell(static_cast<int32_t>(skillId));
    if (spell == nullptr)
        return;
    const C2Rect& rect = back->GetLayoutRect();
    const auto left = static_cast<int32_t>(GetLayoutX());
    const auto top = static_cast<int32_t>(GetLayoutY());
    // Window position plus the slot's right edge and vertical middle. For slot 0 as built, with
    // rectangle 26, 342 to 154, 438, this is left + 470 and top + 390.
    C2Point at(left + rect.right + kCompanionPagePopupShift, top + rect.top + (rect.bottom - rect.top) / 2);
    // The window id travels along as the popup's source; OnSkillIconFocusLost compares it before
    // hiding the popup.
    popup->ShowSpell(companion, spell, &at, static_cast<int32_t>(GetWindowId()), kCompanionPagePopupAnchor, true,
                     false, A2Array<C2String>());
}

void CBattleCompanionWindow_XBOX::OnSkillIconFocusLost(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2UI* manager = GetManager();
    auto* popup = manager != nullptr
                      ? dynamic_cast<CBattleSkillsPopup*>(manager->GetHandler(WindowId::BattleSkillTooltip))
                      : nullptr;
    // The skill popup is shared between windows. It is hidden only while this window is its
    // source, so losing focus here doesn't close one that another window has opened since.
    if (popup != nullptr && popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()))
        popup->Hide();
    SetShown(145, false);
}

void CBattleCompanionWindow_XBOX::OnSkillIconClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t p = static_cast<int32_t>(key & 0xFFFFu) - 62;
    // An entry of 0 marks a slot without a spell. It must not be selected, because 0 in
    // m_nSelectedSkill means that the panel is closed.
    if (p < 0 || p >= m_ShownSkills.GetCount() || m_ShownSkills[p] == 0)
        return;
    // Stored before Refresh, so that the fill finds a selection and opens the panel. The hover
    // popup is closed first and doesn't stay over it.
    m_nSelectedSkill = m_ShownSkills[p];
    if (C2UI* manager = GetManager())
        if (auto* popup = dynamic_cast<C2Window*>(manager->GetHandler(WindowId::BattleSkillTooltip)))
            popup->Hide();
    Refresh(false);
}

void CBattleCompanionWindow_XBOX::OnLearnPressed(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const auto skill = static_cast<int32_t>(m_nSelectedSkill);
    // The order matters: LearnSkill is tried only after CanLearnSkill agrees, and a level is
    // recorded only when LearnSkill reports success. With the cheat on nothing is recorded, as
    // taking back then needs no record.
    if (companion != nullptr && skill != 0 && companion->CanLearnSkill(skill) && companion->LearnSkill(skill, false) &&
        !CompanionCheatMagicOn())
    {
        int32_t& learned = skillLevelsLearned.GetOrAdd(m_nSelectedSkill);
        learned = CompanionSaturatedAdd(learned, 1);
    }
    // Runs after a refusal too, so the panel and slots show the companion's actual state.
    FillSkillsPage();
}

void CBattleCompanionWindow_XBOX::OnUnlearnPressed(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const auto skill = static_cast<int32_t>(m_nSelectedSkill);
    if (companion != nullptr && skill != 0 && CanUnlearnSkill(m_nSelectedSkill))
    {
        // The cheat comes first and leaves the records alone. Otherwise a count of at least 1 is
        // required, so the record can't go below zero.
        if (CompanionCheatMagicOn())
            companion->ForgetSkill(skill, false);
        else if (int32_t* learned = skillLevelsLearned.Find(m_nSelectedSkill); learned != nullptr && *learned >= 1)
        {
            // The record falls only with the level it stands for: a refused
            // take-back keeps the right to undo.
            if (companion->ForgetSkill(skill, false))
                --*learned;
        }
    }
    FillSkillsPage();
}

void CBattleCompanionWindow_XBOX::OnSkillPanelClosed(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Kept aside because the selection must be 0 before the fill for the panel to close and the
    // other controls to be enabled again.
    const uint32_t closed = m_nSelectedSkill;
    m_nSelectedSkill = 0;
    FillSkillsPage();
    // Searched after the fill, which rebuilds the list. The test for 0 is needed as well: the list
    // holds 0 for empty slots, so Find(0) could return one of them and send the focus to a hidden
    // icon.
    const int32_t p = m_ShownSkills.Find(closed);
    if (closed == 0 || p < 0)
        return;
    // Gives the focus back to the icon the panel was opened from. This has to follow the fill,
    // since the icon was disabled while the panel was open.
    if (C2UI* manager = GetManager())
        manager->SetFocus(Control(62 + static_cast<uint32_t>(p)));
}

// --- the behaviour page ------------------------------------------------------------

bool CBattleCompanionWindow_XBOX::IsBoxChecked(uint32_t controlIndex) const
{
    // A missing control or one of another kind counts as unchecked, and so does any state other
    // than 1.
    auto* box = dynamic_cast<C2UICheckBox*>(Control(controlIndex));
    return box != nullptr && box->GetState() == 1;
}

void CBattleCompanionWindow_XBOX::FillBehaviourPage()
{
    // Done before the companion is looked up, so the skills page disappears even when there is no
    // companion to fill this page from.
    SetShownRange(52, 103, false);
    CCompanion* own = OwnCompanion();
    if (own == nullptr)
        return;
    // Set before the first control is written: a change message from SetBoxChecked would otherwise
    // reach OnLootTypeToggled and flip the very bit being displayed. There is no return between
    // here and the reset at the end; one added in between would leave the page's handlers ignoring
    // the player.
    m_bFilling = true;
    for (uint32_t index : {106u, 107u, 112u, 118u, 133u})
        SetShown(index, true);
    const int32_t form = own->GetBehaviour();
    SetShownRange(108, 111, true);
    // Forms 1 to 3 become option keys 0 to 2.
    SelectOption(108, form - 1);
    const bool ghost = form == kCompanionPageGhost;
    for (uint32_t index = 114; index <= 117; ++index)
    {
        SetShown(index, true);
        // In the ghost form the target options are drawn at half strength but keep their
        // selection. The refusal itself is in OnTargetBehaviourChanged.
        if (C2UIElement* option = Control(index); option != nullptr && option->GetAlpha() != (ghost ? 0.5f : 1.0f))
            option->SetProperty(UIProp::Alpha, ghost ? 0.5f : 1.0f, nullptr, 0);
    }
    SetShown(113, true);
    SelectOption(113, own->GetSwitchOption());
    // Nine rounds, controls 119 to 127, so the value limit box is included.
    for (uint32_t k = 0; k < 9; ++k)
    {
        SetShown(kCompanionFirstLootBox + k, true);
        SetBoxChecked(kCompanionFirstLootBox + k, own->IsLootTypeEnabled(kCompanionLootBits[k]));
    }
    // The companion stores a fraction and the page shows percent: 0.3 becomes 30.
    const float percent = own->GetPotionThreshold() * 100.0f;
    SetShown(131, true);
    SetShown(132, true);
    if (TextChanged(kShownThreshold, Control(131), {CompanionPageFloatBits(percent)}))
    {
        // Half a percent is added before truncating, so 29.99999 from the float product reads as
        // 30% and not 29%.
        const C2String tooltip =
            CompanionThresholdTooltip(FormatText(C2String(u"%d%%"), c2int::TruncSaturated(percent + 0.5f)));
        SetText(131, UIProp::TooltipText, tooltip);
        SetText(132, UIProp::TooltipText, tooltip);
        // A stored threshold that is not finite puts the slider at 0 instead of handing it the bad
        // value.
        SetValue(132, UIProp::Value, std::isfinite(percent) ? percent : 0.0f, 0);
    }
    SetShownRange(128, 130, true);
    SetShownRange(134, 141, true);
    const int32_t limit = own->GetLootValueLimit();
    if (TextChanged(kShownValueLimit, Control(128), {limit}))
        SetText(128, UIProp::Text, FormatText(C2String(u"%d"), limit));
    SetBoxChecked(134, own->GetBuyHealthPotions());
    if (TextChanged(kShownHealthCount, Control(136), {own->GetHealthPotionsToBuy()}))
        SetText(136, UIProp::Text, FormatText(C2String(u"%d"), own->GetHealthPotionsToBuy()));
    // Repeated on each fill rather than only on a change, because FillSkillsPage enables or
    // disables everything up to control 145, these three included.
    SetEnabledRange(136, 138, own->GetBuyHealthPotions());
    SetBoxChecked(135, own->GetBuyManaPotions());
    if (TextChanged(kShownManaCount, Control(139), {own->GetManaPotionsToBuy()}))
        SetText(139, UIProp::Text, FormatText(C2String(u"%d"), own->GetManaPotionsToBuy()));
    SetEnabledRange(139, 141, own->GetBuyManaPotions());
    m_bFilling = false;
}

// The key is widened with its sign, so -1 arrives as a 64-bit -1. OnFormChanged reads it back as
// signed and refuses it.
void CBattleCompanionWindow_XBOX::SelectOption(uint32_t group, int32_t key)
{
    auto* options = dynamic_cast<C2UIRadioGroup*>(Control(group));
    if (options != nullptr && options->GetSelectedKey() != key)
        options->SetProperty(UIProp::Value, 0.0f, nullptr, static_cast<uint64_t>(static_cast<int64_t>(key)));
}

// Writing only on a difference spares the control a needless change during the frequent refills.
void CBattleCompanionWindow_XBOX::SetBoxChecked(uint32_t box, bool checked)
{
    auto* element = dynamic_cast<C2UICheckBox*>(Control(box));
    if (element != nullptr && element->GetState() != (checked ? 1 : 0))
        element->SetProperty(UIProp::Value, 0.0f, nullptr, checked ? 1 : 0);
}

void CBattleCompanionWindow_XBOX::OnFormChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    CCompanion* own = OwnCompanion();
    const auto option = static_cast<int64_t>(intValue);
    // Messages raised by a fill are dropped here, as are keys outside the three forms. Key 2 is
    // then stored as form 3.
    if (m_bFilling || own == nullptr || option < 0 || option > 2)
        return;
    // Announced: event 21 and the other players are told.
    own->SetBehaviour(static_cast<int32_t>(option) + 1, false);
    Refresh(false);
}

void CBattleCompanionWindow_XBOX::OnTargetBehaviourChanged(uint32_t, EUIMsgType, float, const char16_t*,
                                                           uint64_t intValue)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    const auto option = static_cast<int64_t>(intValue);
    // In the ghost form the choice is not stored. The fill that follows moves the marker back to
    // the option the companion really has.
    if (own->GetBehaviour() != kCompanionPageGhost && option >= 0 && option <= 3)
        own->SetSwitchOption(static_cast<int32_t>(option));
    FillBehaviourPage();
}

void CBattleCompanionWindow_XBOX::OnLootTypeToggled(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    CCompanion* own = OwnCompanion();
    const uint32_t index = key & 0xFFFFu;
    if (m_bFilling || own == nullptr || index < kCompanionFirstLootBox || index > kCompanionValueLimitBox)
        return;
    const int32_t bit = kCompanionLootBits[index - kCompanionFirstLootBox];
    // Flips the companion's stored bit and doesn't read the box; the fill then brings the box into
    // line. Control 122 gives index 3 and so toggles bit 8.
    own->SetLootTypes(bit, !own->IsLootTypeEnabled(bit));
    FillBehaviourPage();
}

// Raising includes the bound and lowering excludes it, so a step up can be undone by a step down:
// 1000 rises by 200 to 1200, and 1200 falls by 200 to 1000. From 1000 itself the way down is the
// small step, to 900. Lowering 50 would give -50 and ends at 0.
int32_t CBattleCompanionWindow_XBOX::StepValueLimit(int32_t limit, bool up)
{
    int32_t step = kCompanionValueLimitSmallStep;
    for (const SValueLimitStep& entry : kCompanionValueLimitSteps)
    {
        if (up ? limit >= entry.bound : limit > entry.bound)
        {
            step = entry.step;
            break;
        }
    }
    // A limit from a save may lie anywhere in the int range: saturate, never below 0.
    return std::max(CompanionSaturatedAdd(limit, up ? step : -step), 0);
}

void CBattleCompanionWindow_XBOX::OnValueLimitInput(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    CCompanion* own = OwnCompanion();
    // Only left and right change the amount. Ticking the same box goes to OnLootTypeToggled.
    if (m_bFilling || own == nullptr || (type != kCompanionPageLeft && type != kCompanionPageRight))
        return;
    const int32_t limit = StepValueLimit(own->GetLootValueLimit(), type == kCompanionPageRight);
    own->SetLootValueLimit(limit);
    SetText(128, UIProp::Text, FormatText(C2String(u"%d"), limit));
    // The text was written here without going through TextChanged, so its remembered key is out of
    // date. If the limit later returned to the remembered value, the fill would skip the write and
    // leave the wrong number on screen.
    ForgetShownText(kShownValueLimit);
    // Written from the box, so stepping the amount neither switches the limit on nor off but keeps
    // the stored bit equal to what is shown.
    own->SetLootTypes(kCompanionValueLimitBit, IsBoxChecked(kCompanionValueLimitBox));
}

void CBattleCompanionWindow_XBOX::OnPotionPurchaseInput(uint32_t box, EUIMsgType type, uint64_t intValue,
                                                        bool health)
{
    CCompanion* own = OwnCompanion();
    if (m_bFilling || own == nullptr)
        return;
    // First control of the row's group of three: 136 to 138 for health, 139 to 141 for mana.
    const uint32_t count = box == 134 ? 136 : 139;
    int32_t value = health ? own->GetHealthPotionsToBuy() : own->GetManaPotionsToBuy();
    // A toggle leaves the count as it is and only enables or disables the number and its arrows.
    // Left and right step the count whether or not the box is ticked, and stop at the ends: 1 with
    // left stays 1, 20 with right stays 20.
    if (type == UIMSG_VALUE_CHANGED)
        SetEnabledRange(count, count + 2, intValue == 1);
    else if (type == kCompanionPageLeft)
        value = std::clamp(CompanionSaturatedAdd(value, -1), kCompanionPageMinCount, kCompanionPageMaxCount);
    else if (type == kCompanionPageRight)
        value = std::clamp(CompanionSaturatedAdd(value, 1), kCompanionPageMinCount, kCompanionPageMaxCount);
    // Count and purchase flag are both stored for any message type. The flag is read from the box,
    // so after a step it matches the box as shown.
    if (health)
    {
        own->SetHealthPotionsToBuy(value);
        own->SetBuyHealthPotions(IsBoxChecked(box));
    }
    else
    {
        own->SetManaPotionsToBuy(value);
        own->SetBuyManaPotions(IsBoxChecked(box));
    }
    SetText(count, UIProp::Text, FormatText(C2String(u"%d"), value));
    // The count was written past TextChanged, so its remembered key is dropped and the next fill
    // writes it afresh.
    ForgetShownText(health ? kShownHealthCount : kShownManaCount);
}

void CBattleCompanionWindow_XBOX::OnHealthPotionPurchaseInput(uint32_t, EUIMsgType type, float, const char16_t*,
                                                              uint64_t intValue)
{
    OnPotionPurchaseInput(134, type, intValue, true);
}

void CBattleCompanionWindow_XBOX::OnManaPotionPurchaseInput(uint32_t, EUIMsgType type, float, const char16_t*,
                                                            uint64_t intValue)
{
    OnPotionPurchaseInput(135, type, intValue, false);
}

void CBattleCompanionWindow_XBOX::OnPotionThresholdChanged(uint32_t, EUIMsgType, float value, const char16_t*,
                                                           uint64_t)
{
    CCompanion* own = OwnCompanion();
    // A value that is not finite is ignored and the stored threshold stays as it was.
    if (m_bFilling || own == nullptr || !std::isfinite(value))
        return;
    // Rounded to a whole percent before scaling: 29.6 becomes 30 and is stored as about 0.3.
    // FillBehaviourPage multiplies by 100 to get back.
    own->SetPotionThreshold(static_cast<float>(c2int::TruncSaturated(value + 0.5f)) * 0.01f);
    const C2String tooltip = CompanionThresholdTooltip(FormatText(C2String(u"%.0f%%"), static_cast<double>(value)));
    SetText(131, UIProp::TooltipText, tooltip);
    SetText(132, UIProp::TooltipText, tooltip);
    // The fill writes its own form of the tooltip again next time.
    ForgetShownText(kShownThreshold);
}
