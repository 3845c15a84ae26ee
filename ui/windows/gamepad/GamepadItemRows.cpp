/*
 * Builds and fills a column of item rows inside a window that the caller owns, and serves the
 * focus, scrolling and tooltips of that column. AddItemRows creates the controls once, in blocks
 * by kind, so a control is found as first control + block offset + row. DrawItemRows then hides
 * the contents and fills the visible rows from a list of item ids, and PlaceRowsFocus sets the
 * focus and the scroll bar for the same view. No state is kept here: the scroll position, gold and
 * active flag come in with SRowsView, and items are looked up by id on each call.
 */
#include "ui/windows/gamepad/GamepadItemRows.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/CIconArraySource.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>

namespace gamepadrows
{
namespace
{
constexpr uint32_t kRowsTextLeft = 9;
constexpr uint32_t kRowsTextRight = 10;
constexpr uint64_t kRowsIconIdle = 1;
constexpr uint64_t kRowsIconShown = 0;
constexpr uint64_t kRowsSocketState = 7;
// Three consecutive window ids from 61, enough for one item and the two worn rings it may be
// compared with. All windows that show rows share these popups.
constexpr uint32_t kRowsFirstPopup = 61;
constexpr int32_t kRowsPopupCount = 3;
constexpr int32_t kRowsColumnTop = 145;
constexpr int32_t kRowsRedColour = 113;
constexpr int32_t kRowsFirstRing = 10;
constexpr int32_t kRowsSecondRing = 11;
constexpr const char16_t* kRowsCoin = u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga";

// The element gets an empty rectangle at (x, y), so the callers give a point and an alignment
// rather than a box.
C2UIText* RowsAddText(C2Window* window, uint32_t control, int32_t x, int32_t y, uint32_t size, uint32_t fontType,
                      uint32_t flags, uint32_t alignment, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, C2Rect(x, y, x, y));
    text->SetFont(size, fontType, flags, 3);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    text->SetMouseEnabled(false);
    return text;
}

void RowsSetIconSource(C2UIIcon_Array* icons, bool makeCompanions)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CIconArraySource* source = core != nullptr ? core->GetIconArraySource(MCAS_ARTIFACTS) : nullptr)
        icons->SetIconSource(source, makeCompanions);
}

// Null when the item no longer exists, and also when there is no core or entity manager. Callers
// must check it, since a list of ids can outlive its items.
CArtifact* RowsArtifact(uint32_t id)
{
    CMainCore* core = CMainCore::FindInstance();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    return entities != nullptr ? entities->GetArtifact(id) : nullptr;
}

void RowsShow(C2UIElement* element, bool shown)
{
    if (element != nullptr)
        element->SetVisible(shown);
}

// Also makes the element visible, because DrawItemRows has hidden it before. An empty C2String may
// have no buffer, so it is passed on as an empty literal.
void RowsText(C2UIElement* element, const C2String& text)
{
    if (element == nullptr)
        return;
    element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
    element->SetVisible(true);
}

// Relies on DrawItemRows having hidden the row first: it only shows what this item has, and would
// leave the marks, lines and sockets of a previous item standing.
void RowsDrawOne(C2Window* window, CArtifact* item, int32_t row, const SRowsView& view)
{
    const uint32_t first = view.firstControl;
    const auto r = static_cast<uint32_t>(row);
    const int32_t dy = kRowHeight * row;
    // Stays true for any price kind other than Buy, so those rows are never dimmed or coloured
    // red.
    bool affordable = true;
    int32_t price = item->GetSellPrice(false);
    if (view.price == EPrice::Buy)
    {
        price = item->GetBuyPrice(false);
        affordable = view.gold >= price;
    }
    const float opacity = !view.dimUnaffordable || affordable ? 1.0f : 0.5f;

    if (C2UIElement* background = window->ElementAt(first + kBackground + r))
    {
        background->SetVisible(true);
        background->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
        background->SetProperty(UIProp::State, 0.0f, nullptr, kRowsIconShown);
    }

    int32_t w = 1;
    int32_t h = 1;
    item->GetCellSize(w, h);
    // The clamp bounds the picture and also the frame's file name below, which is built from w and
    // h and so stays between 1x1 and 3x3.
    w = std::clamp(w, 1, 3);
    h = std::clamp(h, 1, 3);
    // The origin is that of a one-cell picture. A larger one moves 23 up or left, half a cell, to
    // stay around the same centre: one cell spans 47 to 92, two cells span 24 to 114.
    C2Point at(47, 152 + dy);
    if (h != 1)
        at.y -= 23;
    if (w != 1)
        at.x -= 23;
    C2Rect picture(0, 0, 45 * w, 45 * h);
    // A three-cell-high item is drawn narrow, whatever its width.
    if (h == 3)
    {
        picture = C2Rect(0, 0, 30, 90);
        // Centres the 30 wide picture where a 45 wide one would stand: a 1x3 item spans x 54 to
        // 84, around 69.
        at.x += 7;
    }
    picture.Offset(at.x, at.y);

    if (C2UIElement* frame = window->ElementAt(first + kFrame + r))
    {
        frame->SetRect(C2Rect(picture.left - 5, picture.top - 5, picture.right + 5, picture.bottom + 5));
        frame->SetImage(C2String::FromFormat(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_%dx%d.tga", w, h).GetBuffer(),
                        false);
        frame->SetVisible(true);
    }
    if (C2UIElement* back = window->ElementAt(first + kItemBackground + r))
    {
        // The suffix is added only to a path that exists; an item without a background keeps an
        // empty path.
        C2String path = item->GetIconBackground(nullptr);
        if (path.GetLength() > 0)
            path += u"_idle.tga";
        back->SetRect(picture);
        back->SetImage(path.GetBuffer() != nullptr ? path.GetBuffer() : u"", false);
        back->SetProperty(UIProp::Alpha, opacity, nullptr, 0);
        back->SetVisible(true);
    }
    const SArtifactProperties* definition = item->GetProperties();
    if (C2UIElement* icon = window->ElementAt(first + kPicture + r))
    {
        icon->SetRect(picture);
        const uint32_t key = definition != nullptr ? HashName(definition->icon.ToLower().GetBuffer()) : 0;
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, key);
        icon->SetProperty(UIProp::Alpha, opacity, nullptr, 0);
        icon->SetVisible(true);
    }
    C2String name = item->BuildTooltip(view.viewer, 0x201, nullptr);
    if (item->equipped)
        name = C2String(u"*") + name;
    RowsText(window->ElementAt(first + kName + r), name);

    A2Array<C2String> lines;
    item->BuildTooltip(view.viewer, 0x202, nullptr).Split(lines, u'\n', false);
    for (int32_t k = 0; k < std::min(lines.GetCount(), kPropertyLineCount); ++k)
        RowsText(window->ElementAt(first + kPropertyLines + 3 * r + static_cast<uint32_t>(k)), lines[k]);

    // One mark for each enchantment up to kPlusMarkCount. The stride here is 10 controls a row,
    // which is the upper limit for that constant.
    const int32_t marks = std::min(item->enchantments.GetCount(), kPlusMarkCount);
    for (int32_t k = 0; k < marks; ++k)
        RowsShow(window->ElementAt(first + kPlusMarks + 10 * r + static_cast<uint32_t>(k)), true);

    RowsText(window->ElementAt(first + kKind + r), C2String(GetText(EARTIFACT_TYPEToTextKey(item->GetType()).GetBuffer())));
    RowsText(window->ElementAt(first + kAlchemy + r), item->BuildTooltip(view.viewer, 4, nullptr));
    RowsShow(window->ElementAt(first + kPriceLabel + r), true);
    C2String priceText = C2String::FromFormat(u"%d", price);
    if (view.price == EPrice::Buy && !affordable)
        WrapInColorTag(priceText, kRowsRedColour);
    RowsText(window->ElementAt(first + kPrice + r), priceText);
    RowsShow(window->ElementAt(first + kCoin + r), true);

    // The stride is 6 controls a row. The index k picks both the control and the cell, so a null
    // entry leaves its own place empty and the later ones do not move up.
    const int32_t sockets = std::min(item->insertedArtifacts.GetCount(), kSocketCount);
    for (int32_t k = 0; k < sockets; ++k)
    {
        C2UIElement* socket = window->ElementAt(first + kSockets + 6 * r + static_cast<uint32_t>(k));
        CArtifact* inserted = item->insertedArtifacts[k];
        if (socket == nullptr || inserted == nullptr)
            continue;
        C2Rect cell;
        GetCellFrameRect(&cell, w, h, k);
        // Uses the same half-cell shift as the picture: the cell offset is added to 47 or 26
        // across and to 151 or 130 down, then the row offset. The socket keeps the size it was
        // created with; only its corner moves.
        const C2Point corner((w == 1 ? 47 : 26) + cell.left, (h == 1 ? 151 : 130) + cell.top + dy);
        const C2Rect& old = socket->GetLayoutRect();
        socket->SetRect(C2Rect(corner.x, corner.y, corner.x + (old.right - old.left), corner.y + (old.bottom - old.top)));
        socket->SetVisible(true);
        const SArtifactProperties* insertedDefinition = inserted->GetProperties();
        socket->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                            insertedDefinition != nullptr ? HashName(insertedDefinition->icon.GetBuffer()) : 0);
        socket->SetProperty(UIProp::State, 0.0f, nullptr, kRowsSocketState);
    }
}
} // namespace

// To be called once for a window, with a range of kEnd free control indices from first on.
// DrawItemRows tolerates a missing control, but it does not create one.
void AddItemRows(C2Window* window, uint32_t first)
{
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const int32_t dy = kRowHeight * r;
        auto* background = window->AddElementAt(new C2UIIcon(true), first + kBackground + static_cast<uint32_t>(r),
                                   C2Rect(14, 120 + dy, 458, 228 + dy));
        background->SetIconImages(u"UI\\Inventory\\Inventory_slot_hatter.tga",
                                  u"UI\\Inventory\\Inventory_slot_hatter_kijelolt.tga",
                                  u"UI\\Inventory\\Inventory_slot_hatter.tga", false);
        background->SetGamepadFocusable(true);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const int32_t dy = kRowHeight * r;
        // The rectangles given to frames, backgrounds and pictures here are only starting values.
        // RowsDrawOne sets them anew from the item's cell size.
        window->AddElementAt(new C2UIImage(), first + kFrame + static_cast<uint32_t>(r), C2Rect(0, dy, 55, 55 + dy))
            ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Slot_keret_1x1.tga", false);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const int32_t dy = kRowHeight * r;
        window->AddElementAt(new C2UIImage(), first + kItemBackground + static_cast<uint32_t>(r),
                C2Rect(0, dy, 45, 45 + dy))
            ->SetImage(u"", false);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const int32_t dy = kRowHeight * r;
        auto* picture = window->AddElementAt(new C2UIIcon_Array(true), first + kPicture + static_cast<uint32_t>(r),
                                C2Rect(0, dy, 45, 45 + dy));
        RowsSetIconSource(picture, false);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
        RowsAddText(window, first + kName + static_cast<uint32_t>(r), 125, 144 + kRowHeight * r, 11, 1, 1,
                    kRowsTextLeft, GetNamedColor(144));
    for (int32_t r = 0; r < kRowCount; ++r)
        for (int32_t k = 0; k < kPropertyLineCount; ++k)
            RowsAddText(window, first + kPropertyLines + static_cast<uint32_t>(3 * r + k), 125,
                        168 + 20 * k + kRowHeight * r, 10, 2, 0, kRowsTextLeft, GetNamedColor(143));
    for (int32_t r = 0; r < kRowCount; ++r)
        for (int32_t k = 0; k < kPlusMarkCount; ++k)
            RowsAddText(window, first + kPlusMarks + static_cast<uint32_t>(10 * r + k), 446 - 11 * k,
                        144 + kRowHeight * r, 14, 2, 1, kRowsTextRight, GetNamedColor(144))
                ->SetProperty(UIProp::Text, 0.0f, u"+", 0);
    // The four right-aligned texts that occur once in a row and share one font, told apart by
    // block offset and position.
    struct SLine
    {
        uint32_t offset;
        int32_t x;
        int32_t y;
    };
    for (const SLine& line : {SLine{kKind, 446, 168}, SLine{kAlchemy, 446, 188}, SLine{kPriceLabel, 380, 208},
                              SLine{kPrice, 430, 208}})
        for (int32_t r = 0; r < kRowCount; ++r)
            RowsAddText(window, first + line.offset + static_cast<uint32_t>(r), line.x, line.y + kRowHeight * r, 10,
                        2, 0, kRowsTextRight, GetNamedColor(143));
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        const int32_t dy = kRowHeight * r;
        window->AddElementAt(new C2UIImage(), first + kCoin + static_cast<uint32_t>(r), C2Rect(432, 199 + dy, 448, 215 + dy))
            ->SetImage(kRowsCoin, false);
    }
    for (int32_t r = 0; r < kRowCount; ++r)
        for (int32_t k = 0; k < kSocketCount; ++k)
        {
            const int32_t dy = kRowHeight * r;
            auto* socket = window->AddElementAt(new C2UIIcon_Array(true), first + kSockets + static_cast<uint32_t>(6 * r + k),
                                   C2Rect(62, 166 + dy, 77, 181 + dy));
            socket->SetTooltip(36, 20, nullptr);
            RowsSetIconSource(socket, true);
        }
}

// Clears the whole column first and then draws, so a shorter list or a scrolled view leaves
// nothing behind from the last call.
void DrawItemRows(C2Window* window, const A2Array<uint32_t>& itemIds, const SRowsView& view)
{
    if (window == nullptr)
        return;
    const uint32_t first = view.firstControl;
    // Starts at kFrame so that the row backgrounds are not hidden. They are disabled and set idle
    // below instead, and a row without an item still shows its empty slot.
    for (uint32_t control = first + kFrame; control < first + kEnd; ++control)
        RowsShow(window->ElementAt(control), false);
    for (int32_t r = 0; r < kRowCount; ++r)
    {
        if (C2UIElement* background = window->ElementAt(first + kBackground + static_cast<uint32_t>(r)))
        {
            background->SetProperty(UIProp::Enabled, 0.0f, nullptr, 0);
            background->SetProperty(UIProp::State, 0.0f, nullptr, kRowsIconIdle);
        }
    }
    const int32_t count = itemIds.GetCount();
    // With 12 items and firstVisible 3, last is 10 and items 3 to 9 fill rows 0 to 6. A negative
    // firstVisible leaves the first rows empty, as the loop starts at item 0 but the row is still
    // counted from firstVisible.
    const int32_t last = std::min(view.firstVisible + kRowCount, count);
    for (int32_t i = std::max(view.firstVisible, 0); i < last; ++i)
    {
        const int32_t row = i - view.firstVisible;
        if (C2UIElement* background = window->ElementAt(first + kBackground + static_cast<uint32_t>(row)))
        {
            background->SetGamepadFocusable(view.active);
            // From a full column on, StepRows carries the focus past both ends and scrolls, so the
            // element's own wrap must not compete with it.
            background->SetNoWrap(count >= kRowCount);
        }
        // An id whose item is gone keeps its place in the list, and its row stays empty and
        // disabled. Rows and list indices therefore still match for ItemAtRow.
        if (CArtifact* item = RowsArtifact(itemIds[i]))
            RowsDrawOne(window, item, row, view);
    }
}

// backgroundControl is the window's own background, not a row's. It can take the focus only while
// the list is empty, so that an active window without items still has something to hold it.
void PlaceRowsFocus(C2Window* window, uint32_t backgroundControl, uint32_t scrollBarControl, int32_t count,
                    const SRowsView& view, int32_t focusRow)
{
    if (window == nullptr)
        return;
    C2UI* manager = window->GetManager();
    C2UIElement* background = window->ElementAt(backgroundControl);
    const bool empty = count <= 0;
    if (background != nullptr)
        background->SetGamepadFocusable(view.active && empty);
    // Only the active window of a row takes the focus: the others would pull it away.
    if (manager != nullptr && view.active)
    {
        C2UIElement* focus = manager->GetFocus();
        if (empty)
            manager->SetFocus(background);
        else if (focus == nullptr || focus == background)
            manager->SetFocus(window->ElementAt(view.firstControl + kBackground +
                                                static_cast<uint32_t>(std::clamp(focusRow, 0, kRowCount - 1))));
    }
    if (C2UIElement* slider = window->ElementAt(scrollBarControl))
    {
        slider->SetVisible(count > kRowCount);
        if (count > kRowCount)
        {
            // The maximum is the largest valid firstVisible, not the last item: 12 items give 5,
            // with a span of 7.
            slider->SetProperty(UIProp::Maximum, static_cast<float>(count - kRowCount), nullptr, 0);
            slider->SetProperty(UIProp::Span, static_cast<float>(kRowCount), nullptr, 0);
            slider->SetProperty(UIProp::Value, static_cast<float>(view.firstVisible), nullptr, 0);
        }
    }
}

// Turns a row background's control index into the listed item: with firstVisible 3, the third row
// gives index 5. Other controls give null, and so does the -1 of FocusedControl, which becomes a
// huge unsigned number and fails the upper bound.
CArtifact* ItemAtRow(const A2Array<uint32_t>& itemIds, const SRowsView& view, uint32_t control)
{
    if (control < view.firstControl + kBackground || control >= view.firstControl + kBackground + kRowCount)
        return nullptr;
    // Computed in 64 bits because the control difference is unsigned: in 32 bits a negative
    // firstVisible would wrap around instead of failing the check below.
    const int64_t index = static_cast<int64_t>(view.firstVisible) + (control - view.firstControl - kBackground);
    if (index < 0 || index >= itemIds.GetCount())
        return nullptr;
    return RowsArtifact(itemIds[static_cast<int32_t>(index)]);
}

// Shows up to three items as a stack, the first at the bottom and each next one on top of it.
// Further items are ignored. Popups beyond the number of items are not touched; HideItemTooltips
// closes those.
void ShowItemTooltips(C2Window* window, CHero* owner, const A2Array<CArtifact*>& items, const C2Point& base,
                      bool openLeft, const STooltipValue& value)
{
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    if (manager == nullptr)
        return;
    CBattlePropertyPopup* popups[kRowsPopupCount] = {};
    int32_t heights[kRowsPopupCount] = {};
    const int32_t shown = std::min(items.GetCount(), kRowsPopupCount);
    for (int32_t l = 0; l < shown; ++l)
    {
        auto* popup =
            dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(kRowsFirstPopup + static_cast<uint32_t>(l)));
        if (popup == nullptr || items[l] == nullptr)
            continue;
        // The window manager opens the inventories modal, and a window opened
        // without the modal flag over a modal one is refused: the tooltips of
        // a modal window open modal too.
        popup->Show(window->IsModal());
        // The popup must be filled before its height is read, since the stacking below works with
        // the frame that belongs to this item.
        popup->ShowArtifact(owner, items[l], base, window->GetWindowId(), value.sourceKind, openLeft,
                            l == 0 || !value.valueOnFirstOnly, value.sellValue);
        popups[l] = popup;
        heights[l] = popup->GetFrame().bottom - popup->GetFrame().top;
    }
    if (popups[0] == nullptr)
        return;
    // The first popup's position anchors the stack. If the top would rise above 145, the whole
    // stack moves down by the difference: with the first at 400 and heights of 200 and 150 above
    // it, the top is 50, so the first goes to 495 and the others to 295 and 145.
    int32_t y = static_cast<int32_t>(popups[0]->GetLayoutY());
    int32_t top = y;
    for (int32_t l = 1; l < shown; ++l)
        top -= heights[l];
    if (top < kRowsColumnTop)
        y += kRowsColumnTop - top;
    int32_t at = y;
    for (int32_t l = 0; l < shown; ++l)
    {
        if (popups[l] == nullptr)
            continue;
        if (l > 0)
            at -= heights[l];
        // A popup shown again for the same item already stands there: moving
        // it would lay out its ninety elements for nothing.
        if (popups[l]->GetLayoutY() != static_cast<float>(at))
            popups[l]->SetPosition(popups[l]->GetLayoutX(), static_cast<float>(at));
    }
}

// Gives -1 when nothing is focused or the focus belongs to another window, so a caller cannot take
// a foreign control for one of its own. The control index is the low 16 bits of the element key.
int32_t FocusedControl(const C2Window* window)
{
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (focus == nullptr || focus->GetWindow() != window)
        return -1;
    return static_cast<int32_t>(manager->GetElementKey(focus->GetElementId()) & 0xFFFFu);
}

// Handles only a step off the edge of the column. It returns the row to focus after changing
// firstVisible, or -1 with firstVisible untouched when the step stays inside the column.
int32_t StepRows(bool up, int32_t row, int32_t count, int32_t& firstVisible)
{
    if (up)
    {
        if (row != 0)
            return -1;
        if (firstVisible > 0)
            --firstVisible;
        else
        {
            // Up from the very first item wraps to the last: 12 items give firstVisible 5 and row
            // 6, and 3 items give 0 and row 2. An empty list gives row -1, which means no move.
            firstVisible = std::max(0, count - kRowCount);
            row = std::min(count, kRowCount) - 1;
        }
        return row;
    }
    if (row != kRowCount - 1)
        return -1;
    // The last item is already in view, so the list starts over: with 12 items this happens at
    // firstVisible 5. Fewer than seven items never get here, as their last row is not the column's
    // last.
    if (firstVisible + kRowCount >= count)
    {
        firstVisible = 0;
        row = 0;
    }
    else
        ++firstVisible;
    return row;
}

// Appends what the hero wears in the place of this item, behind whatever the list already holds.
// An equipped item adds nothing, as it would be compared with itself.
void AddComparedItems(CHero* hero, CArtifact* item, A2Array<CArtifact*>& items)
{
    if (hero == nullptr || item == nullptr || item->equipped)
        return;
    // A ring can replace either of two, so both worn rings are added; an empty slot adds nothing.
    if (item->GetType() == ARTIFACT_TYPE_RING)
    {
        for (int32_t slot : {kRowsFirstRing, kRowsSecondRing})
            if (CArtifact* worn = hero->GetEquippedItem(slot, false))
                items.Add(worn);
        return;
    }
    const int32_t slot = hero->FindEquipSlot(item, true);
    // The range check also covers an item that has no slot on this hero, so nothing is read
    // outside the equipment.
    if (slot >= 0 && slot < CHero::kEquipmentSlotCount)
        if (CArtifact* worn = hero->GetEquippedItem(slot, false))
            items.Add(worn);
}

void HideItemTooltips(const C2Window* window)
{
    C2UI* manager = window != nullptr ? window->GetManager() : nullptr;
    if (manager == nullptr)
        return;
    for (int32_t l = 0; l < kRowsPopupCount; ++l)
    {
        auto* popup =
            dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(kRowsFirstPopup + static_cast<uint32_t>(l)));
        // The popups are shared, so only those with this window's id as owner key are closed.
        // Tooltips that another window has opened in the meantime stay.
        if (popup != nullptr && popup->IsVisible() && popup->GetOwnerKey() == window->GetWindowId())
            popup->Hide();
    }
}
} // namespace gamepadrows
