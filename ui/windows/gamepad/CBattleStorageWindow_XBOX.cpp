/*
 * Shows the hero profile's stash one page at a time as a list of pad-navigable rows, and moves the
 * focused item to the hero or the companion. FillGrid is the centre: it turns the current page
 * into the id list m_ItemIds, draws the rows from it, places the focus and shows the tooltips.
 * Paging and scrolling change m_nCurrentPage or m_nFirstVisible and then redraw. A take starts
 * from the focused row and goes straight to TakeArtifact for a single item, or through the split
 * window for a stack. That answer arrives later, so it carries an item id and everything is
 * checked again.
 */
#include "ui/windows/gamepad/CBattleStorageWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/GamepadItemRows.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>

namespace
{
using StashPadHandler = C2FuncPostHFSpec<CBattleStorageWindow_XBOX>;
using StashPad = CBattleStorageWindow_XBOX;

constexpr int32_t kStashPadRows = gamepadrows::kRowCount;
constexpr int32_t kStashPadTabs = 3;
constexpr int32_t kStashPadSound = 4;
constexpr int32_t kStashPadAnySlot = 12;
// The control index sits in the low 16 bits of a handler's key; the rest is masked off before
// comparing.
constexpr uint32_t kStashPadControlMask = 0xFFFFu;
constexpr uint32_t kStashPadSplitWindow = 65;
constexpr uint32_t kStashPadCombinedManager = 57;
constexpr uint64_t kStashPadSelected = 9;
constexpr int32_t kStashPadTypePotion = 7;
constexpr EUIMsgType kStashPadUp = static_cast<EUIMsgType>(193);
constexpr EUIMsgType kStashPadDown = static_cast<EUIMsgType>(196);
constexpr EUIMsgType kStashPadFocusGained = static_cast<EUIMsgType>(54);
constexpr EUIMsgType kStashPadFocusLost = static_cast<EUIMsgType>(57);
constexpr EUIMsgType kStashPadY = static_cast<EUIMsgType>(186);
constexpr EUIMsgType kStashPadA = static_cast<EUIMsgType>(187);
constexpr EUIMsgType kStashPadB = static_cast<EUIMsgType>(188);
constexpr EUIMsgType kStashPadLB = static_cast<EUIMsgType>(189);
// SwitchPage steps forward on this message and backward on whatever else reaches it.
constexpr EUIMsgType kStashPadRB = static_cast<EUIMsgType>(190);

// Tolerates a missing element, so ApplyTexts needs no checks of its own. A string without a buffer
// is passed on as an empty literal, never as a null pointer.
void StashPadSetText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// The inventory is a member of the profile, so callers must not delete it. It is looked up anew on
// each use and is null while there is no profile.
CInventory* StashPadStash()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? &profile->StorageInventory : nullptr;
}
} // namespace

// Builds all elements once, then leaves the window hidden on page 0. Later calls find the elements
// by control index, so the indices given here must match those used in FillGrid, UpdateTabs and
// ApplyTexts.
CBattleStorageWindow_XBOX::CBattleStorageWindow_XBOX(C2UI* manager, uint32_t windowId)
    : CBattleStorageWindow(manager, windowId)
{
    SetWindowGroup(0);
    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 860));
    background->SetImage(u"UI\\Inventory\\Inventory_hatter_XBOX.tga", false);
    // Both directions go to ScrollRows, which tells them apart by message type and takes the row
    // from the focus, not from this control.
    background->SetMessageHandler(kStashPadUp, new StashPadHandler(this, &StashPad::ScrollRows));
    background->SetMessageHandler(kStashPadDown, new StashPadHandler(this, &StashPad::ScrollRows));
    auto* title = AddElementAt(new C2UIText(), kTitle, C2Rect(130, 20, 350, 44));
    title->SetFont(20, 0, 1, 3);
    title->SetAlignment(12);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
    AddElementAt(new C2UIImage(), 3, C2Rect(13, 14, 47, 48))
        ->SetImage(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Inventory_ikon_idle.tga", false);
    // Every page tab carries the weapon tab's pictures.
    for (int32_t k = 0; k < kStashPadTabs; ++k)
    {
        // Tabs are 133 wide with a gap of 20: k = 0 spans 20 to 153, k = 1 spans 173 to 306, k = 2
        // spans 326 to 459.
        auto* tab = AddElementAt(new C2UIIcon(true), kFirstPageTab + static_cast<uint32_t>(k),
                                 C2Rect(20 + 153 * k, 90, 153 + 153 * k, 122));
        tab->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Weapons_aloldal"), true);
        tab->SetTooltip(36, 20, nullptr);
    }

    // The rows must exist before the loop below, which fetches them by index and uses them without
    // a null check.
    gamepadrows::AddItemRows(this, kFirstRow);
    for (int32_t r = 0; r < kStashPadRows; ++r)
    {
        C2UIElement* row = ElementAt(kFirstRow + static_cast<uint32_t>(r));
        // Gaining focus shows the tooltips of the row's item and losing it hides them, so they
        // follow the pad without polling in Update.
        row->SetMessageHandler(kStashPadFocusGained, new StashPadHandler(this, &StashPad::OnRowFocused));
        row->SetMessageHandler(kStashPadFocusLost, new StashPadHandler(this, &StashPad::HideItemTooltips));
    }
    auto* slider = AddElementAt(new C2UISlider(), kScrollBar, C2Rect(455, 126, 467, 810));
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 13.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 5.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 7.0f, nullptr, 0);

    struct SGlyph
    {
        uint32_t control;
        C2Rect rect;
        int32_t glyph;
        uint32_t anchor;
        EUIMsgType message;
        StashPadHandler::Method method;
    };
    // Handlers are shared in pairs: the page glyphs differ by their message, the take glyphs by
    // their control index. Swapping either value in this table changes what a button does.
    const SGlyph glyphs[] = {
        {kPreviousPageGlyph, C2Rect(20, 65, 220, 95), 10, 9, kStashPadLB, &StashPad::SwitchPage},
        {kNextPageGlyph, C2Rect(260, 65, 460, 95), 11, 10, kStashPadRB, &StashPad::SwitchPage},
        {kCloseGlyph, C2Rect(380, 820, 480, 840), 16, 9, kStashPadB, &StashPad::OnCloseButton},
        {kTakeGlyph, C2Rect(210, 820, 370, 840), 17, 9, kStashPadA, &StashPad::OnTakeButton},
        {kTakeForCompanionGlyph, C2Rect(40, 820, 200, 840), 15, 9, kStashPadY, &StashPad::OnTakeButton},
    };
    for (const SGlyph& g : glyphs)
        AddGlyphButton(this, g.control, g.rect, g.glyph, 8, g.anchor)
            ->SetMessageHandler(g.message, new StashPadHandler(this, g.method));

    hero = nullptr;
    // Needs the title and the glyphs created above; an element that did not exist yet would be
    // skipped and stay without a caption.
    ApplyTexts();
    Hide();
    SetAnchor(9);
    SetPosition(0.0f, 60.0f);
    m_nCurrentPage = 0;
    m_nFirstVisible = 0;
    SetActive(true);
    m_bTakeForCompanion = false;
}

CBattleStorageWindow_XBOX::~CBattleStorageWindow_XBOX() = default;

void CBattleStorageWindow_XBOX::Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous)
{
    CBattleStorageWindow::Update(frameTime, mouse, previous);
}

void CBattleStorageWindow_XBOX::ApplyTexts()
{
    StashPadSetText(ElementAt(kTitle), C2String(GetText(u"battle.GUI.storage.label")));
    StashPadSetText(ElementAt(kTakeGlyph), C2String(GetText(u"battle.GUI.storage.additem")));
    StashPadSetText(ElementAt(kTakeForCompanionGlyph), C2String(GetText(u"battle.GUI.storage.additemtopet")));
    StashPadSetText(ElementAt(kCloseGlyph), C2String(GetText(u"common.close")));
}

// Never negative, and 0 without a profile, so callers can use it directly as a loop bound but must
// test it before a modulo.
int32_t CBattleStorageWindow_XBOX::PageCount() const
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? std::max(profile->GetStoragePageCount(), 0) : 0;
}

// Opens the stash from its first page and first row. When both inventory windows exist, the
// companion's is shown and partnered with this one, and the three are handed to the combined
// manager as stash, hero, companion. If either is missing, the stash is shown alone.
void CBattleStorageWindow_XBOX::Fill(bool front)
{
    m_nFirstVisible = 0;
    m_nCurrentPage = 0;
    m_ItemIds.Clear();

    C2UI* manager = GetManager();
    auto* heroInventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(
        manager != nullptr ? manager->GetHandler(WindowId::BattleInventory) : nullptr);
    auto* companionInventory = dynamic_cast<CBattleInventoryWindow_XBOX*>(
        manager != nullptr ? manager->GetHandler(WindowId::BattleCompanionInventory) : nullptr);
    if (heroInventory != nullptr && companionInventory != nullptr)
    {
        companionInventory->Show(true);
        companionInventory->SetPartnerWindowId(GetWindowId());
        heroInventory->SetFilter(false);
        companionInventory->SetFilter(false);
        // The manager needs no null check here: the two casts above can only have succeeded with
        // one.
        if (auto* row = dynamic_cast<CBattleCombinedWindowManager_XBOX*>(manager->GetHandler(kStashPadCombinedManager)))
        {
            A2Array<C2Window*> windows;
            windows.Add(this);
            windows.Add(heroInventory);
            windows.Add(companionInventory);
            row->SetWindows(windows);
        }
    }
    Show(front);
}

// Rebuilds the rows from the current page. It corrects the page and scroll position first, so
// callers may change either and leave the range check to this method. Without a storage object it
// returns with the old ids untouched.
void CBattleStorageWindow_XBOX::FillGrid()
{
    if (storage == nullptr)
        return;
    m_ItemIds.Clear();
    const int32_t pages = PageCount();
    // A page number past the profile's pages shows the first.
    if (m_nCurrentPage < 0 || m_nCurrentPage >= pages)
        m_nCurrentPage = 0;
    if (CInventory* stash = StashPadStash(); stash != nullptr && pages > 0)
    {
        A2Map<int32_t, CArtifact*> items;
        stash->GetPageItems(m_nCurrentPage, items);
        // Empty cells are dropped, so a row number is a position in m_ItemIds and not a cell of
        // the page.
        for (const auto& [cell, item] : items)
            if (item != nullptr)
                m_ItemIds.Add(item->id);
    }
    // Keeps the last rows filled after the list shrinks. With three ids more than there are rows,
    // a first index of 4 becomes 3; with fewer ids than rows the difference is negative and the
    // outer max gives 0.
    m_nFirstVisible = std::max(std::min(m_nFirstVisible, m_ItemIds.GetCount() - kStashPadRows), 0);

    const CCharacterProfile* profile = CMainCore::FindProfile();
    gamepadrows::SRowsView view;
    view.firstControl = kFirstRow;
    view.firstVisible = m_nFirstVisible;
    view.active = IsActive();
    view.price = gamepadrows::EPrice::Buy;
    view.dimUnaffordable = false;
    view.gold = profile != nullptr ? profile->GetGold() : 0;
    view.viewer = GetServedHero();
    gamepadrows::DrawItemRows(this, m_ItemIds, view);
    gamepadrows::PlaceRowsFocus(this, kBackground, kScrollBar, m_ItemIds.GetCount(), view, 0);
    // Must come last, because the tooltips are for the item under the focus that the line above
    // may have moved.
    ShowFocusedItemTooltips();
}

// Shows a tab per existing page, so two pages leave the third tab hidden, and marks the current
// one. The button glyphs are visible only while this window is active.
void CBattleStorageWindow_XBOX::UpdateTabs()
{
    const int32_t pages = PageCount();
    for (int32_t k = 0; k < kStashPadTabs; ++k)
    {
        C2UIElement* tab = ElementAt(kFirstPageTab + static_cast<uint32_t>(k));
        if (tab == nullptr)
            continue;
        tab->SetVisible(k < pages);
        tab->SetProperty(UIProp::State, 0.0f, nullptr, k == m_nCurrentPage ? kStashPadSelected : 0);
    }
    for (uint32_t control : {kCloseGlyph, kTakeGlyph, kTakeForCompanionGlyph, kPreviousPageGlyph, kNextPageGlyph})
        if (C2UIElement* glyph = ElementAt(control))
            glyph->SetVisible(IsActive());
}

void CBattleStorageWindow_XBOX::ClearItemViews()
{
    m_ItemIds.Clear();
}

int32_t CBattleStorageWindow_XBOX::FocusedControl() const
{
    return gamepadrows::FocusedControl(this);
}

// Maps the focused control to an item through the same first control and scroll offset that
// FillGrid draws with. The ids may be older than the stash, so an item that has since left it
// gives null, as does a missing focus or profile.
CArtifact* CBattleStorageWindow_XBOX::GetFocusedItem() const
{
    const int32_t control = FocusedControl();
    if (control < 0)
        return nullptr;
    gamepadrows::SRowsView view;
    view.firstControl = kFirstRow;
    view.firstVisible = m_nFirstVisible;
    CArtifact* item = gamepadrows::ItemAtRow(m_ItemIds, view, static_cast<uint32_t>(control));
    const CInventory* stash = StashPadStash();
    return item != nullptr && stash != nullptr && stash->Contains(item) ? item : nullptr;
}

void CBattleStorageWindow_XBOX::SwitchPage(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // A profile without stash pages has no ring to step.
    const int32_t pages = PageCount();
    if (pages <= 0)
        return;
    const int32_t step = type == kStashPadRB ? 1 : -1;
    // Wraps in both directions. With 3 pages, stepping back from 0 gives -1 % 3 = -1, then -1 + 3
    // = 2; stepping on from 2 gives 3 % 3 = 0. Without the added page count, the step back would
    // leave a negative page.
    m_nCurrentPage = ((m_nCurrentPage + step) % pages + pages) % pages;
    SetFocusElement(nullptr);
    PlayInterfaceSound(kStashPadSound);
    Refresh(false);
}

void CBattleStorageWindow_XBOX::ScrollRows(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    const int32_t control = FocusedControl();
    if (control < 0 || (type != kStashPadUp && type != kStashPadDown))
        return;
    // StepRows works with row numbers, so the first row's control index is subtracted here and
    // added back when the focus is set. A negative result means there is nothing to do.
    const int32_t row = gamepadrows::StepRows(type == kStashPadUp, control - static_cast<int32_t>(kFirstRow),
                                              m_ItemIds.GetCount(), m_nFirstVisible);
    if (row < 0)
        return;
    if (C2UI* manager = GetManager())
        manager->SetFocus(ElementAt(kFirstRow + static_cast<uint32_t>(row)));
    // Redraws after the focus has moved, so that the tooltips shown at its end belong to the new
    // row.
    FillGrid();
}

// Serves both take glyphs. A single item moves at once; a stack opens the split window and the
// take continues in OnSplitChosen. If there is no split window, the whole stack is taken.
void CBattleStorageWindow_XBOX::OnTakeButton(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    CArtifact* item = GetFocusedItem();
    if (item == nullptr)
        return;
    const bool forCompanion = (key & kStashPadControlMask) == kTakeForCompanionGlyph;
    C2UI* manager = GetManager();
    auto* split = dynamic_cast<CBattleSplitWindow*>(manager != nullptr ? manager->GetHandler(kStashPadSplitWindow)
                                                                       : nullptr);
    if (item->stackCount > 1 && split != nullptr)
    {
        split->Show(true);
        // Passes the id and not the pointer, because the item may be gone by the time the player
        // answers.
        split->Setup(1, item->stackCount, item->stackCount, C2String(GetText(u"battle.GUI.inventory.split_label")),
                     new CFunctorSplitWin<CBattleStorageWindow_XBOX>(this, &StashPad::OnSplitChosen), item->id);
        // The answer brings only id, confirmation and count, so the target is remembered here for
        // TakeSplitStack.
        m_bTakeForCompanion = forCompanion;
        return;
    }
    TakeArtifact(item, kStashPadAnySlot, SInventoryIndex(), forCompanion);
}

void CBattleStorageWindow_XBOX::OnSplitChosen(uint64_t itemId, bool confirmed, int32_t count)
{
    TakeSplitStack(itemId, confirmed, count);
    // The split window cleared the focus as it closed: the rows take it back
    // whatever the answer was.
    if (IsVisible())
        Refresh(false);
}

// Takes count pieces of a stack for the target stored in m_bTakeForCompanion. Every check comes
// before the first change, so a rejected answer leaves the stash as it was.
void CBattleStorageWindow_XBOX::TakeSplitStack(uint64_t itemId, bool confirmed, int32_t count)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CInventory* stash = StashPadStash();
    // The id arrives as 64 bits but artifacts are looked up by 32; a larger value would be cut
    // down and could name another item.
    if (!confirmed || entities == nullptr || stash == nullptr || itemId == 0 || itemId > UINT32_MAX)
        return;
    CArtifact* item = entities->GetArtifact(static_cast<uint32_t>(itemId));
    // The answer comes back later: the item must still lie on a stash page,
    // and the count be one of its stack.
    SInventoryIndex place;
    // FindIndexOf also fills place, which is needed further down to put the rest into the cell the
    // item left.
    if (item == nullptr || !stash->FindIndexOf(item, place) || place.page < 0 || place.page >= PageCount())
        return;
    if (count < 1 || count > item->stackCount)
        return;
    // The whole stack needs no second artifact, so it goes as a plain take.
    if (count == item->stackCount)
    {
        TakeArtifact(item, kStashPadAnySlot, SInventoryIndex(), m_bTakeForCompanion);
        return;
    }
    // The take moves only what lies in the stash, so the chosen pieces travel
    // on the item itself while the rest waits as a new stack set aside. Then
    // the rest comes back: onto the item when the take was refused, else into
    // the cell the item left. No piece is lost either way.
    CArtifact* rest = CArtifact::Clone(item);
    // No count has changed yet, so giving up here leaves the stack whole.
    if (rest == nullptr)
        return;
    // The rest must be computed before the item's own count is overwritten. For 3 out of 10, rest
    // gets 7 and item keeps 3; in the other order rest would get 0.
    rest->stackCount = item->stackCount - count;
    item->stackCount = count;
    TakeArtifact(item, kStashPadAnySlot, SInventoryIndex(), m_bTakeForCompanion);
    // Looked up by id again, since the old pointer may not outlive the take. Still being in the
    // stash is the sign that the take was refused.
    CArtifact* stayed = entities->GetArtifact(static_cast<uint32_t>(itemId));
    if (stayed != nullptr && stash->Contains(stayed))
    {
        // In the example, 3 + 7 restores the stack of 10. The clone is then deleted, because its
        // pieces are now counted in the item.
        stayed->stackCount += rest->stackCount;
        entities->DeleteArtifact(rest, false, false);
    }
    else if (!stash->PutItemAt(place, rest))
        stash->AddItem(rest, SInventoryIndex(), true, false, false, true);
}

void CBattleStorageWindow_XBOX::OnRowFocused(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ShowFocusedItemTooltips();
}

void CBattleStorageWindow_XBOX::HideItemTooltips(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    gamepadrows::HideItemTooltips(this);
}

// Replaces the tooltips with those of the focused item and the items it is compared with. Potions
// get none, and any tooltips already up are still hidden.
void CBattleStorageWindow_XBOX::ShowFocusedItemTooltips()
{
    C2UI* manager = GetManager();
    C2UIElement* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    // Returns before hiding anything: while another window holds the focus, this one leaves the
    // tooltips alone.
    if (focus != nullptr && focus->GetWindow() != this)
        return;
    CArtifact* item = GetFocusedItem();
    gamepadrows::HideItemTooltips(this);
    if (item == nullptr || focus == nullptr)
        return;
    CHero* viewer = GetServedHero();
    const C2Rect& rect = focus->GetLayoutRect();
    // The anchor is the middle of the row's right edge, in window position plus layout offset.
    // With GetLayoutY() at 60 and a row from 200 to 280, y is 60 + 200 + 40 = 300.
    const C2Point anchor(static_cast<int32_t>(GetLayoutX()) + rect.right,
                         static_cast<int32_t>(GetLayoutY()) + rect.top + (rect.bottom - rect.top) / 2);
    A2Array<CArtifact*> shown;
    shown.Add(item);
    gamepadrows::AddComparedItems(viewer, item, shown);
    if (item->GetType() == kStashPadTypePotion)
        return;
    gamepadrows::STooltipValue value;
    value.sourceKind = 2;
    value.valueOnFirstOnly = false;
    value.sellValue = true;
    gamepadrows::ShowItemTooltips(this, viewer, shown, anchor, false, value);
}

// Goes through OnEscape, so the close glyph and the escape path end the window in the same way.
void CBattleStorageWindow_XBOX::OnCloseButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}
