/*
 * Builds the fixed controls of the skills window once in the constructor and later changes their
 * properties, while the skill rows are removed together with the spells list. Control indexes tie
 * the parts together: 0 to 44 belong to the fixed controls, rows start at 45, and the handlers
 * recover a tab, arrow, slot or row from an index by arithmetic. Tab clicks and slot changes end
 * in Refresh. UpdatePage decides what the current tab shows, and Update separately keeps a popup
 * found through the UI manager in step with the hovered control.
 */
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"

#include "app/core/S2CameraParams.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/CIconArraySource.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>

#include <utility>

namespace
{
using SkillsWinHandler = C2FuncPostHFSpec<CBattleSkillsWindow_Win>;
using SkillsWinDragDrop = C2FunctorDragDropSpec<CBattleSkillsWindow_Win>;

constexpr int32_t kSkillsWinGroup = 1;
constexpr uint32_t kSkillsWinAnchor = 10;
// A row control has the index 45 + 19 * row + offset, so row 2 covers 83 to 101. Fixed controls
// must stay below 45, because the handlers take anything from there on for a row.
constexpr int32_t kSkillsWinFirstRowIndex = 45;
constexpr int32_t kSkillsWinRowStride = 19;
// Offset of the draggable perk icon inside its row: 47 in row 0, 66 in row 1.
constexpr int32_t kSkillsWinPerkIconOffset = 2;
constexpr int32_t kSkillsWinTabSound = 4;
constexpr uint32_t kSkillsWinCaptionColour = 141;
constexpr float kSkillsWinCameraShift = 100.0f;
constexpr uint32_t kSkillsWinPopup = 64;

const char16_t* const kSkillsWinSlotFrame = u"UI\\SkillWindow\\Perk_slot_keret.tga";
// The three paths stand in the order SkillsWinAddButton hands them on: idle, rollover, pressed.
const char16_t* const kSkillsWinArrowLeft[] = {u"UI\\Element\\slider\\NyilBal_idle.tga",
                                               u"UI\\Element\\slider\\NyilBal_RollOver.tga",
                                               u"UI\\Element\\slider\\NyilBal_Press.tga"};
const char16_t* const kSkillsWinArrowRight[] = {u"UI\\Element\\slider\\NyilJobb_idle.tga",
                                                u"UI\\Element\\slider\\NyilJobb_RollOver.tga",
                                                u"UI\\Element\\slider\\NyilJobb_Press.tga"};
// Entry k becomes control 18 + k, so the order here fixes the indexes 18 to 24 that UpdatePage
// shows and hides.
const C2Rect kSkillsWinTreeArrows[] = {C2Rect(208, 294, 388, 402), C2Rect(428, 294, 608, 402),
                                       C2Rect(828, 304, 868, 444), C2Rect(168, 524, 208, 588),
                                       C2Rect(388, 524, 428, 588), C2Rect(608, 524, 648, 588),
                                       C2Rect(828, 524, 868, 664)};
// Entry t becomes control 5 + t and stands for tab t; OnTabClick reverses this by subtracting 5.
const C2Rect kSkillsWinTabRects[] = {C2Rect(20, 92, 320, 144), C2Rect(330, 92, 630, 144),
                                     C2Rect(640, 92, 940, 144)};

struct SSkillsWinText
{
    uint32_t control;
    uint32_t property;
    const char16_t* key;
};
// Holds the texts without numbers in them. A control may appear twice with different properties,
// as 5, 6 and 7 do for label and tooltip. Controls 3, 4, 35 and 43 are absent because UpdatePage
// formats theirs from current values.
const SSkillsWinText kSkillsWinTexts[] = {
    {2, UIProp::Text, u"Battle.GUI.SkillsWindow.label"},
    {5, UIProp::Text, u"Battle.GUI.SkillsWindow.Melee.label"},
    {6, UIProp::Text, u"Battle.GUI.SkillsWindow.Ranged.label"},
    {7, UIProp::Text, u"Battle.GUI.SkillsWindow.Perk.label"},
    {27, UIProp::Text, u"battle.GUI.PerkWindow.available_aura"},
    {28, UIProp::Text, u"battle.GUI.PerkWindow.available_buff"},
    {29, UIProp::Text, u"battle.GUI.PerkWindow.active_aura"},
    {37, UIProp::Text, u"battle.GUI.PerkWindow.active_buff"},
    {5, UIProp::TooltipText, u"Battle.GUI.SkillsWindow.Melee.popup"},
    {6, UIProp::TooltipText, u"Battle.GUI.SkillsWindow.Ranged.popup"},
    {7, UIProp::TooltipText, u"Battle.GUI.SkillsWindow.Perk.popup"},
    {8, UIProp::TooltipText, u"Common.Close"},
};

// Returns null when there is no camera manager or another camera type is active, so callers can
// skip the view shift. The type test comes before GetHalcyrCamera, so that camera is not touched
// while a different one drives the view.
CCameraHalcyr* SkillsWinBattleCamera()
{
    if (!CCameraManager::HasInstance())
        return nullptr;
    CCameraManager* cameras = CCameraManager::GetInstance();
    if (cameras->GetCameraType() != CCameraHalcyr::kType)
        return nullptr;
    return cameras->GetHalcyrCamera();
}

// Keeps the low 16 bits of a key, which hold the control index: 0x0007002D gives 45.
int32_t SkillsWinIndex(uint32_t controlKey)
{
    return static_cast<int32_t>(controlKey & 0xFFFF);
}

// Accepts both groups of the perk tab, 30 to 36 and 38 to 44. Index 37 between them is a caption
// and belongs to neither.
bool SkillsWinIsSlotIndex(int32_t index)
{
    return (index >= 30 && index <= 36) || (index >= 38 && index <= 44);
}

// Returns null outside a battle; OnPerkDragDrop checks for that before it reads or changes a slot.
CHero* SkillsWinLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// Looks up the shared skill definition, not the hero's own spell. Gives null without a core or a
// skill map, which the drag test treats as a refusal.
const C2Skill* SkillsWinFindSkill(int32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    return skills != nullptr ? skills->objects.FindValue(static_cast<uint32_t>(skillId)) : nullptr;
}

C2UIText* SkillsWinAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t type,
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

C2UIText* SkillsWinAddCaption(C2Window* window, uint32_t control, const C2Rect& rect)
{
    return SkillsWinAddText(window, control, rect, 12, 0, 1, GetNamedColor(kSkillsWinCaptionColour));
}

// A null path leaves the image without a picture; the seven tree arrows are created that way.
C2UIImage* SkillsWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, control);
    image->SetRect(rect, true);
    if (path != nullptr)
        image->SetImage(path, false);
    return image;
}

// Makes a button that reacts to the left click alone. The window is passed as its own class so
// that the handler can bind a member function of it.
C2UIIcon* SkillsWinAddButton(CBattleSkillsWindow_Win* window, uint32_t control, const C2Rect& rect,
                             const char16_t* const images[3], SkillsWinHandler::Method method)
{
    auto* button = new C2UIIcon(true);
    window->AddElement(button, control);
    button->SetRect(rect, true);
    button->SetIconImages(images[0], images[1], images[2], false);
    button->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsWinHandler(window, method));
    return button;
}

// The frame stays visible when its slot is empty and the icon is hidden, so it needs the drag
// handler too. ActiveSlotOf maps frame and icon to the same slot.
void SkillsWinAddSlotFrame(CBattleSkillsWindow_Win* window, uint32_t control, const C2Rect& rect)
{
    C2UIImage* frame = SkillsWinAddImage(window, control, rect, kSkillsWinSlotFrame);
    frame->SetDragDrop(new SkillsWinDragDrop(window, &CBattleSkillsWindow_Win::OnPerkDragDrop), false, true);
}

// Creates the icon without choosing a picture; UpdatePage selects it later through ShowItem with
// the skill id. Without a core or an icon source the slot still exists and keeps its handlers.
void SkillsWinAddActiveSlot(CBattleSkillsWindow_Win* window, uint32_t control, const C2Rect& rect)
{
    auto* slot = new C2UIIcon_Array(true);
    window->AddElement(slot, control);
    slot->SetRect(rect, true);
    if (CMainCore* core = CMainCore::FindInstance())
        if (CIconArraySource* icons = core->GetIconArraySource(MCAS_SPELLS))
            slot->SetIconSource(icons, true);
    slot->SetTooltip(36, 20, nullptr);
    slot->SetMessageHandler(UIMSG_RIGHT_CLICK,
                            new SkillsWinHandler(window, &CBattleSkillsWindow_Win::OnActiveSlotRightClick));
    slot->SetDragDrop(new SkillsWinDragDrop(window, &CBattleSkillsWindow_Win::OnPerkDragDrop), true, true);
}

// Only weight, colour and vertical offset differ between the tab states. The rollover style passes
// -2, which lifts the label two pixels because y grows downwards.
SIconLabelStyle SkillsWinTabStyle(int32_t weight, int32_t namedColour, int32_t offsetY)
{
    SIconLabelStyle style;
    style.fontSize = 11;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = 0;
    style.textColour = GetNamedColor(namedColour);
    style.anchorFlags = 12;
    style.offset = C2Point(0, offsetY);
    return style;
}
} // namespace

// Element indexes given here are a contract with the text table, UpdatePage and the handlers.
// Changing one means changing its ranges and arithmetic there as well.
CBattleSkillsWindow_Win::CBattleSkillsWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleSkillsWindow(manager, windowId)
{
    SetWindowGroup(kSkillsWinGroup);
    SkillsWinAddImage(this, 0, C2Rect(0, 0, 960, 860), u"UI\\SkillWindow\\Skills_hatter.tga");
    C2UIText* level = SkillsWinAddText(this, 4, C2Rect(18, 10, 62, 54), 20, 1, 1, 0xFFF68832u);
    level->SetTooltip(36, 20, nullptr);
    SkillsWinAddText(this, 2, C2Rect(300, 10, 660, 50), 20, 0, 1, GetNamedColor(142));
    SkillsWinAddText(this, 3, C2Rect(300, 60, 660, 96), 13, 1, 0, GetNamedColor(144));
    C2UIImage* mastery = SkillsWinAddImage(this, 9, C2Rect(0, 140, 132, 780), u"UI\\SkillWindow\\Mastery_hatter.tga");
    mastery->SetTooltip(18, 17, nullptr);
    SkillsWinAddImage(this, 10, C2Rect(38, 180, 63, 767), u"UI\\SkillWindow\\Mastery_csik.tga")
        ->SetLinkedElement(mastery);
    SkillsWinAddText(this, 11, C2Rect(68, 162, 126, 222), 14, 0, 1, GetNamedColor(141))->SetLinkedElement(mastery);
    // Places controls 12 to 16 in a column, 32 pixels high with a step of 35, which leaves gaps of
    // 3: the first spans 289 to 321, the last 429 to 461.
    for (int32_t i = 0; i < 5; ++i)
    {
        auto* feat = new C2UIImage_Array();
        AddElement(feat, static_cast<uint32_t>(12 + i));
        feat->SetRect(C2Rect(67, 289 + 35 * i, 99, 321 + 35 * i), true);
        if (CMainCore* core = CMainCore::FindInstance())
            if (CImageArraySource* images = core->GetImageArraySource(MCAS_GROUP_MASTERY))
                feat->AddItems(*images, false);
        feat->SetTooltip(36, 20, nullptr);
    }
    for (int32_t k = 0; k < 7; ++k)
        SkillsWinAddImage(this, static_cast<uint32_t>(18 + k), kSkillsWinTreeArrows[k], nullptr);
    SkillsWinAddImage(this, 26, C2Rect(30, 152, 930, 772), u"UI\\SkillWindow\\Buffs_and_Auras_hatter.tga");
    SkillsWinAddCaption(this, 27, C2Rect(250, 160, 432, 182));
    SkillsWinAddCaption(this, 28, C2Rect(250, 480, 432, 502));
    SkillsWinAddCaption(this, 29, C2Rect(700, 223, 900, 247));
    // Frame before icon in each column so the icon lies on top.
    SkillsWinAddSlotFrame(this, 30, C2Rect(714, 283, 786, 355));
    // The icon is inset by 6 pixels on each side of its frame: 714 + 6 = 720 and 786 - 6 = 780.
    SkillsWinAddActiveSlot(this, 32, C2Rect(720, 289, 780, 349));
    SkillsWinAddSlotFrame(this, 31, C2Rect(814, 283, 886, 355));
    SkillsWinAddActiveSlot(this, 33, C2Rect(820, 289, 880, 349));
    // Each page selector takes three consecutive indexes: left arrow, page text, right arrow.
    // UpdatePage reaches the other two as left + 1 and left + 2, and the second selector at 42 to
    // 44 follows the same pattern.
    SkillsWinAddButton(this, 34, C2Rect(250, 425, 270, 445), kSkillsWinArrowLeft,
                       &CBattleSkillsWindow_Win::OnPageArrowClick);
    SkillsWinAddCaption(this, 35, C2Rect(266, 420, 406, 450));
    SkillsWinAddButton(this, 36, C2Rect(410, 425, 430, 445), kSkillsWinArrowRight,
                       &CBattleSkillsWindow_Win::OnPageArrowClick);
    SkillsWinAddCaption(this, 37, C2Rect(700, 543, 900, 567));
    SkillsWinAddSlotFrame(this, 38, C2Rect(714, 603, 786, 675));
    SkillsWinAddActiveSlot(this, 40, C2Rect(720, 609, 780, 669));
    SkillsWinAddSlotFrame(this, 39, C2Rect(814, 603, 886, 675));
    SkillsWinAddActiveSlot(this, 41, C2Rect(820, 609, 880, 669));
    SkillsWinAddButton(this, 42, C2Rect(250, 745, 270, 765), kSkillsWinArrowLeft,
                       &CBattleSkillsWindow_Win::OnPageArrowClick);
    SkillsWinAddCaption(this, 43, C2Rect(266, 740, 406, 770));
    SkillsWinAddButton(this, 44, C2Rect(410, 745, 430, 765), kSkillsWinArrowRight,
                       &CBattleSkillsWindow_Win::OnPageArrowClick);
    for (int32_t t = 0; t < 3; ++t)
    {
        auto* tabIcon = new C2UIIcon(true);
        AddElement(tabIcon, static_cast<uint32_t>(5 + t));
        tabIcon->SetRect(kSkillsWinTabRects[t], true);
        const C2String stem(u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy");
        tabIcon->SetIconImagesWithOverlay((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                                          (stem + u"_pressed.tga").GetBuffer(), (stem + u"_in.tga").GetBuffer(),
                                          false);
        tabIcon->SetLabelStyle(SkillsWinTabStyle(2, 153, 0));
        tabIcon->SetRolloverLabelStyle(SkillsWinTabStyle(4, 154, -2));
        tabIcon->SetPressedLabelStyle(SkillsWinTabStyle(2, 155, 0));
        tabIcon->SetOverlayLabelStyle(SkillsWinTabStyle(4, 156, 0));
        tabIcon->SetTooltip(20, 36, nullptr);
        tabIcon->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsWinHandler(this, &CBattleSkillsWindow_Win::OnTabClick));
    }
    const char16_t* const close[] = {u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga",
                                     u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                                     u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga"};
    SkillsWinAddButton(this, 8, C2Rect(912, 12, 948, 48), close, &CBattleSkillsWindow_Win::OnCloseClick)
        ->SetTooltip(34, 18, nullptr);

    // Must follow the creation of the elements, since ApplyTexts passes over controls that do not
    // exist and their texts would stay unset.
    ApplyTexts();
    // The qualified name calls exactly this version of Hide and bypasses any override further down
    // the hierarchy.
    C2Window::Hide();
    SetAnchor(kSkillsWinAnchor);
    SetPosition(960.0f, 60.0f);
}

CBattleSkillsWindow_Win::~CBattleSkillsWindow_Win() = default;

// Writes nothing but properties, so it can be repeated at any time after construction.
void CBattleSkillsWindow_Win::ApplyTexts()
{
    for (const SSkillsWinText& entry : kSkillsWinTexts)
        if (C2UIElement* element = ElementAt(entry.control))
            element->SetProperty(entry.property, 0.0f, GetText(entry.key), 0);
}

// Works out a target for the hovered control, then shows, keeps or hides the popup. The target is
// the first control index of a row in the tree, or the skill id held by an active slot; treeRow
// tells which. Zero means nothing to show.
void CBattleSkillsWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    C2UI* ui = GetManager();
    auto* popup = dynamic_cast<CBattleSkillsPopup*>(ui != nullptr ? ui->GetHandler(kSkillsWinPopup) : nullptr);
    if (popup == nullptr)
        return;
    C2UIElement* hovered = ui->GetFocus();
    int32_t target = 0;
    C2UIElement* anchor = nullptr;
    bool treeRow = false;
    if (hovered != nullptr && hovered->GetWindow() == this)
    {
        const int32_t index = SkillsWinIndex(hovered->GetKey());
        if (index >= kSkillsWinFirstRowIndex)
        {
            // The expert and power-up elements carry tooltips of their own.
            if ((index - kSkillsWinFirstRowIndex) % kSkillsWinRowStride < 7)
            {
                target = kSkillsWinFirstRowIndex +
                         kSkillsWinRowStride * ((index - kSkillsWinFirstRowIndex) / kSkillsWinRowStride);
                anchor = ElementAt(static_cast<uint32_t>(target));
                if (anchor == nullptr)
                    return;
                treeRow = true;
            }
        }
        else if (tab == 2 && hero != nullptr)
        {
            // Other fixed controls, the slot frames among them, leave the target at 0, and so does
            // an empty slot because its id is 0. The popup then closes.
            if (index == 32 || index == 33 || index == 40 || index == 41)
                target = hero->GetExtraSkillSlot(ActiveSlotOf(index));
            anchor = hovered;
        }
    }
    if (target != 0 && !spells.IsEmpty() && hero != nullptr)
    {
        // Runs on each frame with a valid target, before the early return, so an unchanged target
        // keeps its popup without the spell text being built again.
        popup->Show(false);
        if (target == shownPopupControl)
            return;
        // Turns a row target back into a list position: 64 gives (64 - 45) / 19 = 1. This needs
        // spells and the row controls to stay in step.
        const int32_t spellId = treeRow ? static_cast<int32_t>(spells[(target - kSkillsWinFirstRowIndex) /
                                                                      kSkillsWinRowStride]
                                                                   .skillId)
                                        : target;
        C2Spell* spell = hero->GetComponent(COMPONENT_CASTER) != nullptr ? hero->FindSpell(spellId) : nullptr;
        // On the perk tab an unlearned spell gets no popup, while the other two tabs show theirs.
        // Clearing the remembered target makes the next frame try again, so a spell learned
        // meanwhile appears.
        if (spell == nullptr || (tab == 2 && !spell->learned))
        {
            popup->Hide();
            shownPopupControl = 0;
            return;
        }
        const C2Rect& rect = anchor->GetLayoutRect();
        // Starts at the left edge, halfway down the anchor. Layout rectangles are relative to the
        // window, which is why the screen position is added further down.
        C2Point point(rect.left, rect.top + (rect.bottom - rect.top) / 2);
        if (treeRow)
            if (C2UIElement* powerups = ElementAt(static_cast<uint32_t>(target + 1)))
            {
                const C2Rect& upper = powerups->GetLayoutRect();
                // With the next control present, the point moves into the middle of the gap
                // between both and to the smaller left edge. A bottom of 300 and a top of 320 give
                // y = 310.
                point = C2Point(std::min(rect.left, upper.left), rect.bottom + (upper.top - rect.bottom) / 2);
            }
        A2Array<C2String> lines;
        // Only an active slot can be emptied by a right click, so only its popup gets the hint.
        // The colour tag is put around the button name before it goes into the sentence.
        if (!treeRow)
        {
            C2String click(GetText(u"Common.Mouse.RightClick"));
            WrapInColorTag(click, 168);
            const C2Skill* skill = spell->GetSkill();
            const bool aura = skill != nullptr && skill->category == SKILL_CATEGORY_AURA;
            lines.Add(FormatText(C2String(GetText(aura ? u"Battle.GUI.SkillsWindow.ClickActions.ToRemovePassive"
                                                       : u"Battle.GUI.SkillsWindow.ClickActions.ToRemoveActive")),
                                 click));
        }
        point += C2Point(static_cast<int32_t>(GetScreenX()), static_cast<int32_t>(GetScreenY()));
        popup->ShowSpell(hero, spell, &point, static_cast<int32_t>(GetWindowId()), 18, treeRow, false, lines);
        shownPopupControl = target;
        return;
    }
    // Other windows can be the source of the same popup, so it is hidden only when this window
    // opened it.
    if (popup->GetSourceWindowId() == static_cast<int32_t>(GetWindowId()) && popup->IsVisible())
        popup->Hide();
    shownPopupControl = target;
}

void CBattleSkillsWindow_Win::OnShow()
{
    CBattleSkillsWindow::OnShow();
    // Moves the view across its direction so the hero stays clear of the window.
    if (CCameraHalcyr* camera = SkillsWinBattleCamera())
    {
        const D3DXVECTOR3& view = CCameraManager::GetInstance()->GetCameraParams().vViewDirection;
        // Turns the horizontal view direction by 90 degrees and scales it: a view along (0, 1)
        // gives the offset (-100, 0). The height stays at 0, and a steeper view gives a shorter
        // shift.
        camera->m_vTargetOffset = D3DXVECTOR3(-view.y * kSkillsWinCameraShift, view.x * kSkillsWinCameraShift, 0.0f);
    }
}

// Sets the offset to zero instead of restoring an earlier one, so any other user of this offset
// loses its value when the window closes.
void CBattleSkillsWindow_Win::OnHide()
{
    CBattleSkillsWindow::OnHide();
    if (CCameraHalcyr* camera = SkillsWinBattleCamera())
        camera->m_vTargetOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void CBattleSkillsWindow_Win::SetShown(uint32_t controlIndex, bool shown)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// Replaces a null buffer by an empty text, so an empty string clears the old text.
void CBattleSkillsWindow_Win::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// Brings all fixed controls in line with the tab, the pages and the hero. It first sets visibility
// for whole index ranges and then corrects single controls, so later steps rely on overwriting
// earlier ones. Does nothing without a hero.
void CBattleSkillsWindow_Win::UpdatePage()
{
    if (hero == nullptr)
        return;
    for (int32_t t = 0; t < 3; ++t)
        if (C2UIElement* tabIcon = ElementAt(static_cast<uint32_t>(5 + t)))
            tabIcon->SetProperty(UIProp::State, 0.0f, nullptr, t == tab ? 9 : 0);
    const bool perks = tab == 2;
    // This range also covers 26 to 28, which belong to the perk tab and get the opposite value
    // here. The loop over those three below must therefore come later.
    for (uint32_t index = 9; index <= 28; ++index)
        SetShown(index, !perks);
    for (uint32_t index = 18; index <= 24; ++index)
        SetShown(index, !perks);

    const int32_t level = hero->GetLevel();
    // The second experience number is the threshold of the next level, hence level + 1.
    const C2String levelLine =
        C2String::FromFormat(u"%s: %d (%s %d/%d)", C2String(GetText(u"battle.GUI.companion.Level")), level,
                             C2String(GetText(u"battle.GUI.companion.xp")), hero->GetExperience(),
                             hero->GetExperienceForLevel(level + 1));
    SetText(4, UIProp::Text, C2String::FromFormat(u"%d", level));
    SetText(4, UIProp::TooltipText, levelLine);

    for (uint32_t index = 29; index <= 44; ++index)
        SetShown(index, perks);
    for (uint32_t index : {26u, 27u, 28u})
        SetShown(index, perks);

    struct SPages
    {
        uint32_t left;
        int32_t page;
        int32_t count;
    };
    const SPages lists[] = {{34, upperPage, upperPageCount}, {42, lowerPage, lowerPageCount}};
    // Must follow the loop that shows 29 to 44, because it hides selectors that are not needed.
    // Pages count from 0: on page 0 of 3 the left arrow is hidden, the right one shown and the
    // text gets 1 and 3. A single page hides all three controls.
    for (const SPages& list : lists)
    {
        const bool paged = perks && list.count > 1;
        SetShown(list.left + 1, paged);
        SetShown(list.left + 2, paged && list.page + 1 < list.count);
        SetShown(list.left, paged && list.page > 0);
        if (paged)
            SetText(list.left + 1, UIProp::Text,
                    C2String::FromFormat(C2String(GetText(u"battle.gui.skillswindow.page_index")).GetBuffer(),
                                         list.page + 1, list.count));
    }

    UpdateRows();

    SetText(3, UIProp::Text,
            C2String::FromFormat(u"%s: %d", C2String(GetText(u"Battle.GUI.SkillsWindow.SkillPoints.label")),
                                 hero->GetSkillPoints()));

    if (perks)
    {
        for (int32_t k = 0; k < 2; ++k)
        {
            // Pairs icons with hero slots: 32 and 33 show slots 0 and 1, 40 and 41 show slots 2
            // and 3. ActiveSlotOf must give the same mapping.
            const std::pair<uint32_t, int32_t> slots[] = {{static_cast<uint32_t>(40 + k), k + 2},
                                                          {static_cast<uint32_t>(32 + k), k}};
            for (const auto& [control, slot] : slots)
            {
                const int32_t id = hero->GetExtraSkillSlot(slot);
                C2UIElement* element = ElementAt(control);
                if (element == nullptr)
                    continue;
                // Id 0 marks an empty slot. Its icon, made visible by the range loop above, is
                // hidden again and the frame remains as the drop target.
                if (id != 0)
                    element->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint64_t>(id));
                else
                    element->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
            }
        }
        return;
    }
    UpdateMastery();
}

// Removes all 19 indexes of each row and empties the list with them, so no row control is left
// pointing at a missing entry. The number of rows comes from spells, so the list must not be
// changed before this call. Returns the number of rows removed.
int32_t CBattleSkillsWindow_Win::ClearSkillIcons()
{
    const int32_t rows = spells.GetCount();
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t offset = 0; offset < kSkillsWinRowStride; ++offset)
            RemoveElement(static_cast<uint32_t>(kSkillsWinFirstRowIndex + kSkillsWinRowStride * row + offset));
    spells.Clear();
    return rows;
}

// A click on the current tab plays no sound but still rebuilds the tree. The new tab is stored
// before BuildSkillTree and Refresh run.
void CBattleSkillsWindow_Win::OnTabClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t newTab = SkillsWinIndex(controlKey) - 5;
    if (newTab < 0 || newTab > 2)
        return;
    if (newTab != tab)
        PlayInterfaceSound(kSkillsWinTabSound);
    tab = newTab;
    BuildSkillTree(false);
    Refresh();
}

void CBattleSkillsWindow_Win::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Does no range check of its own and relies on UpdatePage hiding the left arrow on the first page
// and the right arrow on the last. The flag selects the upper list when true.
void CBattleSkillsWindow_Win::OnPageArrowClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    switch (SkillsWinIndex(controlKey))
    {
    case 34: SetGroup(upperPage - 1, true); break;
    case 36: SetGroup(upperPage + 1, true); break;
    case 42: SetGroup(lowerPage - 1, false); break;
    case 44: SetGroup(lowerPage + 1, false); break;
    default: break;
    }
}

// The lowest bit gives the column and the group adds 2: 30 and 32 give slot 0, 33 gives 1, 38
// gives 2, 41 gives 3. Returns -1 outside both groups.
int32_t CBattleSkillsWindow_Win::ActiveSlotOf(int32_t controlIndex)
{
    if (!SkillsWinIsSlotIndex(controlIndex))
        return -1;
    return (controlIndex & 1) + (controlIndex >= 38 ? 2 : 0);
}

// Assigning skill id 0 empties the slot. The index test keeps out the other controls that
// ActiveSlotOf would also map to a slot.
void CBattleSkillsWindow_Win::OnActiveSlotRightClick(uint32_t controlKey, EUIMsgType, float, const char16_t*,
                                                     uint64_t)
{
    const int32_t index = SkillsWinIndex(controlKey);
    if (hero == nullptr || !(index == 32 || index == 33 || index == 40 || index == 41))
        return;
    hero->AssignSkillSlot(ActiveSlotOf(index), 0, false);
    Refresh();
}

// Serves all phases of a drag; controlKey is the control under the drag and info describes where
// it began. Changes go to the local hero, not to the hero member that the rest of the window
// reads.
bool CBattleSkillsWindow_Win::OnPerkDragDrop(uint32_t controlKey, EUIMsgType type, SDragDropInfo& info)
{
    if (type == UIMSG_DRAG_BEGIN)
        return true;
    // Source indexes have a meaning only inside this window, so drags from elsewhere are refused
    // before any index is decoded.
    if (info.sourceWindow != this)
        return false;
    const int32_t source = SkillsWinIndex(info.sourceKey);
    const int32_t target = SkillsWinIndex(controlKey);
    CHero* local = SkillsWinLocalHero();
    const int32_t sourceSlot = ActiveSlotOf(source);
    // The spell list row of a dragged perk icon; -1 when the source is no valid row.
    const auto perkRow = [this](int32_t index) {
        if (index < kSkillsWinFirstRowIndex + kSkillsWinPerkIconOffset)
            return -1;
        // Exact for perk icons: index 47 gives row 0 and 66 gives (66 - 47) / 19 = 1.
        const int32_t row = (index - kSkillsWinFirstRowIndex - kSkillsWinPerkIconOffset) / kSkillsWinRowStride;
        return row < spells.GetCount() ? row : -1;
    };
    switch (type)
    {
    case UIMSG_DRAG_ACCEPTS:
    {
        if (source == target)
            return false;
        int32_t perk = 0;
        if (source >= kSkillsWinFirstRowIndex)
        {
            const int32_t row = perkRow(source);
            if (row < 0)
                return false;
            perk = static_cast<int32_t>(spells[row].skillId);
        }
        else if (sourceSlot >= 0)
            perk = local != nullptr ? local->GetExtraSkillSlot(sourceSlot) : 0;
        else
            return true;
        // A perk from the list cannot go back onto the list. A spell from a slot passes this test
        // but fails the category ranges below.
        if (target >= kSkillsWinFirstRowIndex && sourceSlot < 0)
            return false;
        if (perk == 0)
            return true;
        const C2Skill* skill = SkillsWinFindSkill(perk);
        if (skill == nullptr)
            return false;
        // Auras fit the upper slot group and other skills the lower one. This also limits swaps to
        // slots of the same group.
        if (skill->category == SKILL_CATEGORY_AURA)
            return target >= 30 && target <= 36;
        return target >= 38 && target <= 44;
    }
    case UIMSG_DRAG_DROP:
    {
        const int32_t targetSlot = ActiveSlotOf(target);
        if (targetSlot < 0 || local == nullptr)
            return false;
        if (source >= kSkillsWinFirstRowIndex)
        {
            const int32_t row = perkRow(source);
            if (row < 0)
                return false;
            local->AssignSkillSlot(targetSlot, static_cast<int32_t>(spells[row].skillId), false);
            Refresh();
            return true;
        }
        if (sourceSlot < 0)
            return false;
        // Both ids are read before either slot is written, otherwise the first assignment would
        // overwrite one of them. Dropping onto an empty slot is the same swap with id 0 and so
        // moves the spell.
        const int32_t sourceId = local->GetExtraSkillSlot(sourceSlot);
        const int32_t targetId = local->GetExtraSkillSlot(targetSlot);
        local->AssignSkillSlot(sourceSlot, targetId, false);
        local->AssignSkillSlot(targetSlot, sourceId, false);
        Refresh();
        return true;
    }
    // Empties the slot the spell was dragged from. A drag that began in the list has no slot to
    // clear and returns false.
    case UIMSG_DRAG_REFUSED:
        if (sourceSlot < 0)
            return false;
        if (local != nullptr)
            local->AssignSkillSlot(sourceSlot, 0, false);
        Refresh();
        return true;
    default: return false;
    }
}

void CBattleSkillsWindow_Win::DiscardChanges()
{
    CancelChanges();
}

// Leaves the closing to AcceptAndClose, whereas OnCloseClick calls Hide directly.
void CBattleSkillsWindow_Win::KeepChangesAndClose()
{
    AcceptAndClose();
}
