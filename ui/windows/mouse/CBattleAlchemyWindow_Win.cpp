/*
 * Runs a crafting window with four tabs, two input slots and one result slot. The constructor
 * creates the controls once under fixed indexes; Refresh then hides the slot controls and lays
 * them out again for the current tab from a table, using FillSlot for each slot. Drags and right
 * clicks change the inputs and then call UpdatePreview, while a tab click switches the tab before
 * returning the inputs. The handlers recover the slot from the control index, so the numbering of
 * the indexes is part of the logic. UpdateVisible keeps the item tooltip in step with the control
 * under the pointer.
 */
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2Point.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/CIconArraySource.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CommandKeys.h"
#include "ui/KeyText.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CraftingItems.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"

#include <cstdint>

namespace
{
using AlchemyWinHandler = C2FuncPostHFSpec<CBattleAlchemyWindow_Win>;
using AlchemyWinDrag = C2FunctorDragDropSpec<CBattleAlchemyWindow_Win>;
using AlchemyWinAnswer = C2FuncMsgBoxSpec<CBattleAlchemyWindow>;

constexpr uint32_t kAlchemyWinClose = 3;
// The tabs take indexes 4 to 7, in the row order of kAlchemyWinTabs. OnTabClick subtracts this
// base to get the tab value.
constexpr uint32_t kAlchemyWinFirstTab = 4;
constexpr uint32_t kAlchemyWinArea = 8;
// From here the slot controls come in groups of three, one per slot: frames 9 to 11, plates 12 to
// 14, icons 15 to 17, then two sets of bars up to 23. Slot k adds k to the base. Refresh hides the
// whole run from 8 to 23, and OnDragDrop relies on the groups being three apart.
constexpr uint32_t kAlchemyWinFrame = 9;
constexpr uint32_t kAlchemyWinPlate = 12;
constexpr uint32_t kAlchemyWinIcon = 15;
constexpr uint32_t kAlchemyWinCapacity = 18;
constexpr uint32_t kAlchemyWinFill = 21;
constexpr uint32_t kAlchemyWinCostLabel = 43;
constexpr uint32_t kAlchemyWinCost = 44;
constexpr uint32_t kAlchemyWinApply = 46;
// Side of one item cell in window units; a 2 x 3 item covers 90 by 135.
constexpr int32_t kAlchemyWinCell = 45;
// State value for the button of the open tab; Refresh gives the other buttons 0.
constexpr int32_t kAlchemyWinTabSelected = 9;
constexpr int32_t kAlchemyWinIconState = 7;
constexpr int32_t kAlchemyWinTabSound = 4;
constexpr uint32_t kAlchemyWinKeyColour = 140; // 0xFF7CFC00

// Everything that differs between tabs in layout and wording. The row number serves both as the
// tab value and as the button offset, so the rows must stay in the order of EAlchemyTab.
struct SAlchemyWinTab
{
    const char16_t* stem;
    const char16_t* tooltip;
    C2Rect area;
    const char16_t* areaImage;
    const char16_t* costLabel;
    const char16_t* caption;
    // Top left corners of input 0, input 1 and the result. On the item tabs this is the corner of
    // a 2 x 3 cell area, within which FillSlot centres smaller items.
    C2Point places[3];
    // Size in cells of a slot that holds nothing. It takes effect on the item tabs; on the gem
    // tabs FillSlot sets 1 x 1 whatever stands here.
    int32_t emptyWidth[3];
    int32_t emptyHeight[3];
};

// The second row gives its middle slot the place (0, 0) because Refresh skips that slot on the
// dismantle tab.
const SAlchemyWinTab kAlchemyWinTabs[4] = {
    {u"UI\\AlchemyWindow\\ikonok\\Targy_erosites_aloldal", u"Battle.GUI.AlchemyWindow.popup.tab_item_enchant",
     C2Rect(144, 212, 340, 288), u"UI\\AlchemyWindow\\Gem_erosites_hatter.tga",
     u"Battle.GUI.AlchemyWindow.labels.cost_item_enchant", u"Battle.GUI.AlchemyWindow.labels.button_item_enchant",
     {C2Point(44, 194), C2Point(194, 118), C2Point(340, 194)}, {2, 1, 2}, {3, 1, 3}},
    {u"UI\\AlchemyWindow\\ikonok\\Targy_szetbontas_aloldal", u"Battle.GUI.AlchemyWindow.popup.tab_item_dismantle",
     C2Rect(144, 226, 340, 266), u"UI\\AlchemyWindow\\Targy_szetbontas_hatter.tga",
     u"Battle.GUI.AlchemyWindow.labels.cost_item_dismantle",
     u"Battle.GUI.AlchemyWindow.labels.button_item_dismantle",
     {C2Point(44, 174), C2Point(0, 0), C2Point(340, 174)}, {2, 1, 2}, {3, 1, 3}},
    {u"UI\\AlchemyWindow\\ikonok\\Gem_erosites_aloldal", u"Battle.GUI.AlchemyWindow.popup.tab_gem_enchant",
     C2Rect(144, 222, 340, 298), u"UI\\AlchemyWindow\\Gem_erosites_hatter.tga",
     u"Battle.GUI.AlchemyWindow.labels.cost_gem_enchant", u"Battle.GUI.AlchemyWindow.labels.button_gem_enchant",
     {C2Point(93, 253), C2Point(217, 173), C2Point(345, 253)}, {1, 1, 1}, {1, 1, 1}},
    {u"UI\\AlchemyWindow\\ikonok\\Gem_kombinalas_aloldal", u"Battle.GUI.AlchemyWindow.popup.tab_gem_combine",
     C2Rect(104, 194, 340, 298), u"UI\\AlchemyWindow\\Gem_kombinalas_hatter.tga",
     u"Battle.GUI.AlchemyWindow.labels.cost_gem_combine", u"Battle.GUI.AlchemyWindow.labels.button_gem_combine",
     {C2Point(93, 143), C2Point(93, 303), C2Point(345, 223)}, {1, 1, 1}, {1, 1, 1}},
};

void AlchemyWinVisible(C2UIElement* element, bool visible)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

C2Rect AlchemyWinMoved(const C2Rect& rect, const C2Point& by)
{
    return C2Rect(rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y);
}

C2Rect AlchemyWinGrown(const C2Rect& rect, int32_t by)
{
    return C2Rect(rect.left - by, rect.top - by, rect.right + by, rect.bottom + by);
}

void AlchemyWinPlate(C2UIElement* plate, CArtifact* item)
{
    if (plate == nullptr)
        return;
    const C2String stem = item != nullptr ? item->GetIconBackground(crafting::ViewerOf(item)) : C2String();
    // No item and an item without a background name end the same way: all three images are
    // replaced, so the plate does not hold on to those of the item shown before.
    if (stem.GetLength() == 0)
    {
        plate->SetIconImages(u"", u"", u"", false);
        return;
    }
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    plate->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
}

uint32_t AlchemyWinIconOf(const CArtifact* item)
{
    const SArtifactProperties* definition = item != nullptr ? item->GetProperties() : nullptr;
    if (definition == nullptr)
        return 0;
    // The hash is taken from the lower-case name, so the letter case used in the definition does
    // not change the icon id. A null item or one without properties gives 0 above.
    C2String name = definition->name;
    name.MakeLower();
    return HashName(name.GetBuffer());
}
} // namespace

CBattleAlchemyWindow_Win::CBattleAlchemyWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleAlchemyWindow(manager, windowId)
{
    AddElementAt(new C2UIImage(), 0, C2Rect(0, 0, 480, 500))
        ->SetImage(u"UI\\AlchemyWindow\\Alkimia_hatter.tga", false);
    auto* title = AddElementAt(new C2UIText(), 1, C2Rect(80, 10, 400, 50));
    // A text element draws nothing until it has a font.
    title->SetFont(20, UIFONT_TITLES, 1, 3);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFF0B446u);
    AddElementAt(new C2UIImage(), 2, C2Rect(13, 14, 47, 48))
        ->SetImage(u"UI\\AlchemyWindow\\Alkimia_kep.tga", false);
    auto* close = AddElementAt(new C2UIIcon(true), kAlchemyWinClose, C2Rect(432, 12, 468, 48));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new AlchemyWinHandler(this, &CBattleAlchemyWindow_Win::OnCloseClick));
    C2UIElement* background = ElementAt(0);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Each tab is 108 wide with a gap of 3: tab 0 spans 20 to 128, tab 3 spans 353 to 461.
        const int32_t left = 20 + 111 * static_cast<int32_t>(i);
        auto* button = AddElementAt(new C2UIIcon(true), kAlchemyWinFirstTab + i, C2Rect(left, 90, left + 108, 122));
        button->SetIconImagesFromStem(C2String(kAlchemyWinTabs[i].stem), true);
        button->SetTooltip(18, 17, background);
        button->SetMessageHandler(UIMSG_LEFT_CLICK, new AlchemyWinHandler(this, &CBattleAlchemyWindow_Win::OnTabClick));
    }
    // Starts with an empty rectangle; Refresh sets its place and image from the row of the open
    // tab.
    AddElementAt(new C2UIImage(), kAlchemyWinArea, C2Rect(0, 0, 0, 0));
    // Without a core instance the source is null, and the icons below are then created without
    // one.
    IIconSourceBase* source = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(MCAS_ARTIFACTS)
                                                       : nullptr;
    // The rectangles at the origin are placeholders. FillSlot moves the controls to their places
    // once the tab and the items are known.
    for (uint32_t k = 0; k < 3; ++k)
    {
        auto* frame = AddElementAt(new C2UIImage(), kAlchemyWinFrame + k, C2Rect(0, 0, 45, 45));
        frame->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_1x1.tga", false);
        frame->SetTooltip(10, 9, nullptr);
        frame->SetDragDrop(new AlchemyWinDrag(this, &CBattleAlchemyWindow_Win::OnDragDrop), false, true);
        auto* plate = AddElementAt(new C2UIIcon(false), kAlchemyWinPlate + k, C2Rect(0, 0, 45, 45));
        plate->SetTooltip(10, 9, nullptr);
        // The icon stays unlinked from its plate: a linked element raises no
        // mouse messages, and the icon's own right click and drag take the
        // input out (the plate no longer shows the icon's rollover).
        auto* icon = AddElementAt(new C2UIIcon_Array(true), kAlchemyWinIcon + k, C2Rect(0, 0, 45, 45));
        if (source != nullptr)
            icon->SetIconSource(source, false);
        icon->SetTooltip(10, 9, nullptr);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new AlchemyWinHandler(this, &CBattleAlchemyWindow_Win::OnInputRightClick));
        icon->SetDragDrop(new AlchemyWinDrag(this, &CBattleAlchemyWindow_Win::OnDragDrop), true, true);
        AddElementAt(new C2UIImage(), kAlchemyWinCapacity + k, C2Rect(0, 0, 12, 40))
            ->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga", false);
        AddElementAt(new C2UIImage(), kAlchemyWinFill + k, C2Rect(0, 0, 12, 40))
            ->SetImage(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga", false);
    }
    auto* costLabel = AddElementAt(new C2UIText(), kAlchemyWinCostLabel, C2Rect(80, 380, 240, 400));
    costLabel->SetFont(14, UIFONT_GENERAL, 0, 3);
    costLabel->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFE9D9AAu);
    auto* cost = AddElementAt(new C2UIText(), kAlchemyWinCost, C2Rect(240, 380, 340, 400));
    cost->SetFont(14, UIFONT_GENERAL, 0, 3);
    cost->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFDCDCDCu);
    // This 45 is a control index, between the cost and the apply button. It has nothing to do with
    // kAlchemyWinCell, which happens to have the same value.
    AddElementAt(new C2UIImage(), 45, C2Rect(342, 382, 358, 398))->SetImage(u"UI\\Inventory\\Arany_kep.tga", false);
    auto* apply = AddElementAt(new C2UIIcon(true), kAlchemyWinApply, C2Rect(142, 412, 338, 456));
    apply->SetIconImages(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_idle.tga",
                         u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy_pressed.tga", false);
    apply->SetTooltip(36, 20, nullptr);
    apply->SetMessageHandler(UIMSG_LEFT_CLICK, new AlchemyWinHandler(this, &CBattleAlchemyWindow_Win::OnApplyClick));

    ApplyTexts();
    // The qualified call runs the Hide of C2Window itself and bypasses any override, at a point
    // where the constructor has not yet assigned inputIds and result.
    C2Window::Hide();
    SetAnchor(10);
    SetPosition(800.0f, 60.0f);
    SetTabValue(item_enchant);
    inputIds[0] = inputIds[1] = 0;
    result = nullptr;
}

CBattleAlchemyWindow_Win::~CBattleAlchemyWindow_Win() = default;

// Sets the texts that stay the same on all tabs. The cost label and the apply button's caption and
// tooltip depend on the tab, so Refresh sets those.
void CBattleAlchemyWindow_Win::ApplyTexts()
{
    if (C2UIElement* title = ElementAt(1))
        title->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.GUI.AlchemyWindow.label"), 0);
    // Each button takes the text of its own row, so the order of this list does not decide which
    // text goes where.
    for (uint32_t i : {2u, 3u, 0u, 1u})
        if (C2UIElement* button = ElementAt(kAlchemyWinFirstTab + i))
            button->SetProperty(UIProp::TooltipText, 0.0f, GetText(kAlchemyWinTabs[i].tooltip), 0);
    if (C2UIElement* close = ElementAt(kAlchemyWinClose))
        close->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"Common.Close"), 0);
}

void CBattleAlchemyWindow_Win::ShowWindow()
{
    Show(false);
}

// Lays out slot k (0 and 1 are inputs, 2 is the result) for the current tab and shows what it
// holds; item may be null. It expects Refresh to have hidden the slot controls first, since on the
// gem tabs it leaves the bars untouched.
void CBattleAlchemyWindow_Win::FillSlot(int32_t k, CArtifact* item)
{
    const SAlchemyWinTab& layout = kAlchemyWinTabs[tab];
    const bool itemTab = tab == item_enchant || tab == item_dismantle;
    const uint32_t u = static_cast<uint32_t>(k);
    int32_t width = layout.emptyWidth[k];
    int32_t height = layout.emptyHeight[k];
    C2Point place = layout.places[k];
    if (itemTab)
    {
        if (item != nullptr)
            item->GetCellSize(width, height);
        // Centred in the 2 x 3 area of an item slot.
        if (width == 1)
            place.x += 23;
        // A 1 x 1 item in slot 0 of the first tab moves from (44, 194) to (67, 239): half of the
        // spare 45 in width, rounded up to 23, and half of the spare 90 in height.
        if (height == 2)
            place.y += 23;
        else if (height == 1)
            place.y += 45;
    }
    else
        width = height = 1;
    const C2Rect cell = AlchemyWinMoved(C2Rect(0, 0, kAlchemyWinCell * width, kAlchemyWinCell * height), place);
    if (auto* frame = dynamic_cast<C2UIImage*>(ElementAt(kAlchemyWinFrame + u)))
    {
        // The frame reaches 5 beyond the cell on every side: the cell (67, 239, 112, 284) gets the
        // frame (62, 234, 117, 289).
        frame->SetRect(AlchemyWinGrown(cell, 5));
        // The image name follows the size in cells, so a 2 x 3 item asks for Slot_keret_2x3.tga.
        // An item of a new size needs an image of that name.
        const C2String image = FormatText(C2String(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_%dx%d.tga"), width, height);
        frame->SetImage(image.GetBuffer(), false);
        frame->SetProperty(UIProp::TooltipText, 0.0f, GetSlotTooltip(k).GetBuffer(), 0);
        AlchemyWinVisible(frame, true);
    }
    if (C2UIElement* plate = ElementAt(kAlchemyWinPlate + u))
    {
        plate->SetRect(cell);
        AlchemyWinPlate(plate, item);
        AlchemyWinVisible(plate, true);
    }
    if (C2UIElement* icon = ElementAt(kAlchemyWinIcon + u))
    {
        icon->SetRect(cell);
        // An empty slot does not reset the icon's picture or state; hiding the icon below is what
        // keeps the old item from showing.
        if (item != nullptr)
        {
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, AlchemyWinIconOf(item));
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kAlchemyWinIconState);
        }
        AlchemyWinVisible(icon, item != nullptr);
    }
    if (!itemTab)
        return;
    const float capacity = static_cast<float>(C2ConstArray::GetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX));
    // Both bars share this 12 by 40 strip at the right edge, 2 above the bottom of the cell. The
    // cell (67, 239, 112, 284) gives (100, 242, 112, 282).
    const C2Rect bar(cell.right - 12, cell.bottom - 42, cell.right, cell.bottom - 2);
    // The values and the control indexes in bars are matched by position, so the two arrays must
    // keep the same order.
    const int32_t values[2] = {item != nullptr ? item->GetAlchemyValue(false, true) : 0,
                               item != nullptr ? item->GetTotalAlchemyValue(false, true) : 0};
    const uint32_t bars[2] = {kAlchemyWinCapacity + u, kAlchemyWinFill + u};
    for (int32_t b = 0; b < 2; ++b)
    {
        C2UIElement* element = ElementAt(bars[b]);
        if (element == nullptr)
            continue;
        // The capacity test also guards the division below. Dividing as floats keeps the fraction:
        // a value of 30 with a maximum of 120 fills 0.25.
        const bool shown = item != nullptr && values[b] > 0 && capacity > 0.0f;
        if (shown)
        {
            element->SetRect(bar);
            element->SetProperty(UIProp::FractionBottom, static_cast<float>(values[b]) / capacity, nullptr, 0);
        }
        AlchemyWinVisible(element, shown);
    }
}

void CBattleAlchemyWindow_Win::Refresh()
{
    // Everything from the area image to the last bar is hidden first, and the code below shows
    // again what the tab needs. Without this, the middle slot would stay visible on the dismantle
    // tab, and the bars would remain after a switch to a gem tab.
    for (uint32_t control = kAlchemyWinArea; control <= kAlchemyWinFill + 2; ++control)
        AlchemyWinVisible(ElementAt(control), false);
    for (uint32_t i = 0; i < 4; ++i)
        if (C2UIElement* button = ElementAt(kAlchemyWinFirstTab + i))
            button->SetProperty(UIProp::State, 0.0f, nullptr, static_cast<int32_t>(i) == tab ? kAlchemyWinTabSelected : 0);

    const SAlchemyWinTab& layout = kAlchemyWinTabs[tab];
    if (auto* area = dynamic_cast<C2UIImage*>(ElementAt(kAlchemyWinArea)))
    {
        area->SetRect(layout.area);
        area->SetImage(layout.areaImage, false);
        AlchemyWinVisible(area, true);
    }
    if (C2UIElement* label = ElementAt(kAlchemyWinCostLabel))
        label->SetProperty(UIProp::Text, 0.0f, GetText(layout.costLabel), 0);
    const C2String caption(GetText(layout.caption));
    C2String key;
    GetActionKeyText(key, CKT_ENCHANT);
    // The colour tag goes around the key name alone, so the caption in the tooltip keeps its
    // normal colour.
    WrapInColorTag(key, static_cast<int32_t>(kAlchemyWinKeyColour));
    const C2String tooltip = FormatText(C2String(u"%s (%s)"), caption, key);
    if (C2UIElement* apply = ElementAt(kAlchemyWinApply))
    {
        apply->SetProperty(UIProp::Text, 0.0f, caption.GetBuffer(), 0);
        apply->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
    }

    CArtifact* items[3] = {Input(0), Input(1), result};
    for (int32_t k = 0; k < 3; ++k)
    {
        // Dismantling takes a single input, so slot 1 stays hidden as the loop at the top left it.
        if (tab == item_dismantle && k == 1)
            continue;
        FillSlot(k, items[k]);
    }

    const int32_t cost = GetCost();
    if (C2UIElement* text = ElementAt(kAlchemyWinCost))
    {
        if (cost > 0)
        {
            const C2String number = FormatText(C2String(u"%d"), cost);
            text->SetProperty(UIProp::Text, 0.0f, number.GetBuffer(), 0);
        }
        // A cost of 0 or less hides the number, and with it any text from an earlier cost. The
        // label and the image beside it are not touched here.
        AlchemyWinVisible(text, cost > 0);
    }
    // The button needs a result and enough gold; gold exactly equal to the cost is enough.
    // ConfirmApply tests the same condition, so the two must change together.
    if (C2UIElement* apply = ElementAt(kAlchemyWinApply))
        apply->SetProperty(UIProp::Enabled, 0.0f, nullptr, result != nullptr && crafting::Gold() >= cost ? 1 : 0);
}

void CBattleAlchemyWindow_Win::ConfirmApply()
{
    // Tested again here, so a call that does not come from an enabled button does nothing.
    if (result == nullptr || crafting::Gold() < GetCost())
        return;
    if (resultCapped)
    {
        // For a capped result the operation is handed over as the answer handler of the question
        // and does not run here. With no manager to ask, nothing happens.
        if (C2UI* manager = GetManager())
            manager->AskYesNo(GetText(u"Battle.GUI.AlchemyWindow.ResultCapped"),
                              new AlchemyWinAnswer(this, &CBattleAlchemyWindow::ApplyOperation), 0);
        return;
    }
    ApplyOperation(0, true);
    // Zero is what UpdateVisible stores when no item is under the pointer, so its next pass no
    // longer starts from the slot shown before the operation.
    tooltipSlot = 0;
}

void CBattleAlchemyWindow_Win::OnApplyClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ConfirmApply();
}

void CBattleAlchemyWindow_Win::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

bool CBattleAlchemyWindow_Win::OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    // The low 16 bits of the key hold the control index. Frames and icons take part in dragging;
    // the plates between them are turned away.
    const uint32_t target = key & 0xFFFFu;
    if (target < kAlchemyWinFrame || target > kAlchemyWinIcon + 2 ||
        (target >= kAlchemyWinPlate && target < kAlchemyWinIcon))
        return false;
    // Works because frames and icons start a multiple of three apart: icon 16 gives (16 - 9) % 3 =
    // 1, and frame 11 gives 2, the result slot.
    const int32_t slot = static_cast<int32_t>((target - kAlchemyWinFrame) % 3);
    switch (type)
    {
    case UIMSG_DRAG_BEGIN: {
        // A drag can start from the two input icons. The frames and the result icon yield null,
        // which refuses it.
        CArtifact* item = target == kAlchemyWinIcon ? Input(0) : (target == kAlchemyWinIcon + 1 ? Input(1) : nullptr);
        if (item == nullptr)
            return false;
        info.object = item;
        crafting::PlaySound(item->GetInventorySound(false));
        return true;
    }
    case UIMSG_DRAG_ACCEPTS: {
        auto* item = dynamic_cast<CArtifact*>(info.object);
        // The result slot takes no drops; for the inputs CanPutInput decides.
        return item != nullptr && slot != 2 && CanPutInput(item, slot);
    }
    case UIMSG_DRAG_DROP: {
        auto* item = dynamic_cast<CArtifact*>(info.object);
        // Only what the hero or the companion holds can be an input.
        if (item == nullptr || slot == 2 || (tab == item_dismantle && slot != 0) || !crafting::IsHeld(item))
            return false;
        SetInput(slot, item);
        // A single item cannot fill both inputs, so dropping it into one slot empties the other.
        // With a stackCount of 2 the same stack may stand in both.
        if (Input(1 - slot) == item && item->stackCount == 1)
            SetInput(1 - slot, nullptr);
        // Comes after both inputs are settled, so the preview is not worked out with a single item
        // counted twice.
        UpdatePreview();
        tooltipSlot = 0;
        return true;
    }
    case UIMSG_DRAG_REFUSED: {
        auto* item = dynamic_cast<CArtifact*>(info.object);
        // A refused drag matters when it concerns an input icon: the item then leaves its slot.
        // For other controls nothing changes.
        if (item == nullptr || (target != kAlchemyWinIcon && target != kAlchemyWinIcon + 1))
            return false;
        if (Input(0) == item)
            SetInput(0, nullptr);
        else if (Input(1) == item)
            SetInput(1, nullptr);
        UpdatePreview();
        crafting::PlaySound(item->GetInventorySound(true));
        return false;
    }
    default:
        return false;
    }
}

void CBattleAlchemyWindow_Win::OnInputRightClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & 0xFFFFu;
    // The result icon has the same handler, but it holds no input to take out, so its clicks end
    // here.
    if (control != kAlchemyWinIcon && control != kAlchemyWinIcon + 1)
        return;
    SetInput(static_cast<int32_t>(control - kAlchemyWinIcon), nullptr);
    UpdatePreview();
}

void CBattleAlchemyWindow_Win::OnTabClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & 0xFFFFu;
    if (control < kAlchemyWinFirstTab || control > kAlchemyWinFirstTab + 3)
        return;
    // The tab changes before the inputs are returned and the tab is validated, so both calls
    // already see the new one. A click on the tab that is already open goes through the same steps
    // and returns the inputs too.
    SetTabValue(static_cast<EAlchemyTab>(control - kAlchemyWinFirstTab));
    PlayInterfaceSound(kAlchemyWinTabSound);
    ReturnInputs(true);
    ValidateTab();
}

void CBattleAlchemyWindow_Win::UpdateVisible(float)
{
    C2UI* manager = GetManager();
    C2UIElement* hovered = manager != nullptr ? manager->GetFocus() : nullptr;
    // Zero stands for no slot, which is free to use because the slot icons start at index 15.
    int32_t slot = 0;
    // The focused element may belong to another window, whose indexes could coincide with these,
    // so the owner is checked before the index is read.
    if (hovered != nullptr && hovered->GetWindow() == this)
    {
        const uint32_t index = hovered->GetKey() & 0xFFFFu;
        if (index >= kAlchemyWinIcon && index <= kAlchemyWinFill + 2)
            slot = static_cast<int32_t>(index);
    }
    CArtifact* item = nullptr;
    // The bars pass the range test above but carry no item. Over them item stays null, and the
    // pass ends as if nothing were hovered.
    if (slot >= static_cast<int32_t>(kAlchemyWinIcon) && slot <= static_cast<int32_t>(kAlchemyWinIcon) + 2)
    {
        CArtifact* items[3] = {Input(0), Input(1), result};
        item = items[slot - static_cast<int32_t>(kAlchemyWinIcon)];
    }
    C2Point position;
    if (item != nullptr)
    {
        // hovered cannot be null here: an item is found only after slot was set from it.
        position = CBattlePropertyPopup::PositionBeside(*hovered, true);
    }
    uint32_t stored = static_cast<uint32_t>(tooltipSlot);
    crafting::ShowItemTooltip(*this, item, crafting::ViewerOf(item), position, false,
                              item != nullptr ? static_cast<uint32_t>(slot) : 0, stored);
    // Keeps the control index, not the slot number, so input 1 is stored as 16. The value comes
    // from this pass and is not read back from stored.
    tooltipSlot = item != nullptr ? slot : 0;
}
