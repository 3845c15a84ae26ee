// The rows, selection, scroll bar, skin and input of the list base, through a
// small list widget on the harness (1920 x 1080: layout and screen agree).
#include "app/core/C2Mouse.h"
#include "foundation/HashName.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UISlider.h"
#include "ui/CUIListBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32_t kKeyDown = 256;
constexpr int32_t kKeyUp = 257;
// These follow the Windows virtual key codes, in which a letter key has the code of its capital.
// That is why the key table below can use 'A' as a key the list does not know.
enum : int32_t
{
    kEnter = 13,
    kEscape = 27,
    kPageUp = 33,
    kPageDown = 34,
    kEnd = 35,
    kHome = 36,
    kUp = 38,
    kDown = 40,
};

// Rows of 20 pixels, a scroll bar 20 wide, padding 2: the shape of the list box.
class CTestList : public C2UIElement, public CUIListBase
{
public:
    // The list base is not an element itself, so it has to be told which element it serves before
    // a rectangle or a property can reach it.
    CTestList() { SetOwner(this); }
    ~CTestList() override
    {
        // The widget deletes its scroll bar; the window no longer holds it then.
        if (m_pScrollBar == nullptr)
            return;
        // The list may be destroyed without being in a window, so the detaching is conditional,
        // while the unlinking from the parent is not.
        if (C2Window* window = GetWindow())
            window->DetachElement(m_pScrollBar);
        // Unlinked before it is deleted, so that the element's own destructor, which runs after
        // this body, finds no pointer to a freed child.
        RemoveChild(m_pScrollBar);
        delete m_pScrollBar;
    }

    int32_t GetCount() override { return rows; }
    void AttachScrollBar() override { AddChild(m_pScrollBar); }
    int32_t GetScrollBarWidth() override { return 20; }
    void GetContentRect(C2Rect& rect, int32_t) override { GetListRect(rect, false, true); }
    // Rows beyond the given heights are 20 high. An empty list of heights therefore means equal
    // rows, and a short one covers only the first rows.
    float GetRowHeight(int32_t row) override
    {
        return row < static_cast<int32_t>(heights.size()) ? heights[static_cast<size_t>(row)] : 20.0f;
    }
    int32_t GetRowPadding(const C2Rect&) override { return 2; }
    void OnSelectionChanged() override { ++selectionChanges; }
    void OnCountChanged() override { ++countChanges; }
    void OnEnter() override { ++enters; }
    // Writes the selected row directly because SetSelectedIndex refuses -1. The refresh comes
    // last, when the count and the selection already agree.
    void Clear() override
    {
        rows = 0;
        m_nSelectedRow = -1;
        RefreshRows();
    }
    using C2UIElement::SetRect;
    // The rectangle is stored first, because the scroll bar takes its place from it. Creating the
    // bar is repeated on each call, so it also follows a list that is moved or resized. The using
    // declaration keeps the other SetRect overloads visible beside this one.
    void SetRect(const C2Rect& rect, bool flag = false) override
    {
        C2UIElement::SetRect(rect, flag);
        CreateScrollBar();
    }
    // Passes properties from the element side to the list base, which is how the tests reach the
    // list by property number. The getter does the same but leaves out the text buffer, as the
    // list base answers with numbers only.
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override
    {
        return CUIListBase::SetPropertyEx(id, value, text, intValue);
    }
    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t*, int32_t, uint64_t* valueOut) override
    {
        return CUIListBase::GetPropertyEx(id, floatOut, valueOut);
    }

    // Changes the count the way a real list would, with a refresh afterwards. Tests that write
    // rows directly skip that refresh on purpose and have to trigger the layout themselves.
    void SetRows(int32_t count)
    {
        rows = count;
        RefreshRows();
    }
    // Only stores the heights and lays nothing out, so a call such as LayoutRows or SetFirstRow
    // must follow before the row tops are read.
    void SetVariableHeights(std::vector<float> rowHeights)
    {
        m_bFixedRowHeight = false;
        heights = std::move(rowHeights);
    }
    C2UIElement* ScrollBar() const { return m_pScrollBar; }
    bool ScrollBarShown() const { return m_bScrollBarShown; }
    int32_t FirstRow() const { return m_nFirstRow; }
    const A2Array<float>& RowTops() const { return m_RowY; }
    C2UIElement* SkinImage(int32_t i) const { return m_SkinImages[i]; }
    const C2String& SkinFolder() const { return m_SkinFolder; }
    bool LaysOutSkin() const { return m_bLayoutSkin; }
    const D3DXMATRIX& SelectionQuad() const { return m_SelectionQuad; }
    // Hands the key straight to the list base, without the window's input path, so the focus is
    // whatever the caller says and not what the window holds.
    bool Key(int32_t key, bool focus = true, int32_t message = kKeyDown)
    {
        return CUIListBase::HandleKey(message, key, focus);
    }

    int32_t rows = 0;
    std::vector<float> heights;
    int selectionChanges = 0;
    int countChanges = 0;
    int enters = 0;
};

// Starts from a value no test expects, so a property that writes nothing shows up as -999 and not
// as a plausible 0.
float SliderNumber(C2UIElement* slider, uint32_t id)
{
    float value = -999.0f;
    slider->GetProperty(id, &value, nullptr, 0, nullptr);
    return value;
}

// The list enters the window before it gets its rectangle, since setting the rectangle creates the
// scroll bar and the bar should find a window there.
class ListBase : public testing::Test
{
protected:
    ListBase()
    {
        m_window = new CTestWindow(&m_harness.UI(), 91);
        m_window->Show(false);
        m_list = new CTestList();
        m_window->AddElement(m_list, 1);
        // Inside the skin's 8-pixel edges: y 108 to 268, room for 8 rows of 20.
        m_list->SetRect(C2Rect(100, 100, 300, 276));
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    CTestList* m_list = nullptr;
};
} // namespace

TEST_F(ListBase, RowsAreLaidOutInTheContentRectangle)
{
    // The list has no rows yet, but with a fixed height a place is laid out for each row that
    // fits: 160 pixels at 20 each give 8, the last at 108 + 7 x 20 = 248.
    ASSERT_EQ(m_list->RowTops().GetCount(), 8);
    EXPECT_EQ(m_list->RowTops()[0], 108.0f);
    EXPECT_EQ(m_list->RowTops()[7], 248.0f);
    // Two spare pixels are split above and below the rows.
    m_list->SetRect(C2Rect(100, 100, 300, 278));
    // The inner height is now 162, so one spare pixel goes above the first row: 109, then 129 for
    // the next. The page size stays 8.
    EXPECT_EQ(m_list->RowTops()[0], 109.0f);
    EXPECT_EQ(m_list->GetRowTop(1), 129);
    EXPECT_EQ(m_list->GetPageSize(), 8);
}

TEST_F(ListBase, ScrollBarShowsOnlyWhileRowsDoNotFit)
{
    C2UIElement* bar = m_list->ScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetKind(), UIKIND_SLIDER);
    EXPECT_EQ(bar->GetParent(), m_list);
    // The bar takes the rightmost 20 units over the full height of the list, so it is not held
    // inside the skin's 8-pixel edges as the rows are.
    EXPECT_EQ(bar->GetLayoutRect(), C2Rect(280, 100, 300, 276));
    m_list->SetRows(8);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_FALSE(m_list->ScrollBarShown());
    m_list->SetRows(9);
    EXPECT_TRUE(bar->IsVisible());
    // With 9 rows and 8 visible there is one position to scroll to. The maximum is the highest
    // possible first row, 9 - 8, not the number of rows.
    EXPECT_EQ(SliderNumber(bar, UIProp::GetMaximum), 1.0f);
    EXPECT_EQ(SliderNumber(bar, UIProp::GetSpan), 8.0f);
    m_list->SetRows(3);
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(ListBase, SelectingOutsideTheVisibleRowsScrolls)
{
    m_list->SetRows(20);
    // Indexes outside 0 to 19 are refused and leave the selection alone, so -1 cannot be used to
    // clear it.
    EXPECT_FALSE(m_list->SetSelectedIndex(20));
    EXPECT_FALSE(m_list->SetSelectedIndex(-1));
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
    ASSERT_TRUE(m_list->SetSelectedIndex(12));
    // Eight rows are visible, so row 12 comes into view as the last of them when the first is 12 -
    // 8 + 1 = 5. The bar's value must move along.
    EXPECT_EQ(m_list->FirstRow(), 5); // the selection is the last visible row
    EXPECT_EQ(SliderNumber(m_list->ScrollBar(), UIProp::GetValue), 5.0f);
    ASSERT_TRUE(m_list->SetSelectedIndex(2));
    EXPECT_EQ(m_list->FirstRow(), 2); // and the first one when it lies above
    ASSERT_TRUE(m_list->SetSelectedIndex(4));
    EXPECT_EQ(m_list->FirstRow(), 2); // a visible row scrolls nothing
    // Three accepted selections, three notifications: the two refused ones at the start did not
    // count.
    EXPECT_EQ(m_list->selectionChanges, 3);
}

TEST_F(ListBase, RemovedRowsMoveTheSelectionToTheNewLastRow)
{
    m_list->SetRows(10);
    m_list->SetSelectedIndex(9);
    m_list->SetRows(5);
    // Selecting row 9 had scrolled the list to row 2. With five rows left the selection moves to
    // 4, and as they all fit, the scrolling is undone too.
    EXPECT_EQ(m_list->GetSelectedIndex(), 4);
    EXPECT_EQ(m_list->FirstRow(), 0);
    EXPECT_GT(m_list->countChanges, 0);
}

TEST_F(ListBase, NavigationKeys)
{
    struct Case
    {
        int32_t rows, selected, key;
        int32_t expected;
        bool handled;
    };
    // With nothing selected, either arrow starts at row 0. Arrows and page keys stop at the ends
    // and still count as handled: page down from 2 of 4 rows gives 3, and from 19 of 20 it stays
    // at 19. In the long list a page is 5 rows, so 0 goes to 5 and 7 to 2.
    const Case cases[] = {
        {4, -1, kDown, 0, true},     {4, -1, kUp, 0, true},      {4, 0, kUp, 0, true},
        {4, 3, kDown, 3, true},      {4, 1, kDown, 2, true},     {4, 2, kPageDown, 3, true},
        {4, 3, kPageUp, 0, true},    {4, 1, kEnd, 3, true},      {4, 2, kHome, 0, true},
        {4, 1, 'A', 1, false},       {20, 0, kPageDown, 5, true}, {20, 19, kPageDown, 19, true},
        {20, 7, kPageUp, 2, true},
    };
    for (const Case& c : cases)
    {
        // The cases share one list, so the old selection is cleared first. A case with -1 depends
        // on it.
        m_list->SetProperty(UIProp::ClearRows, 0.0f, nullptr, 0);
        m_list->SetRows(c.rows);
        if (c.selected >= 0)
        {
            ASSERT_TRUE(m_list->SetSelectedIndex(c.selected));
        }
        // Set last, so that the page keys step by 5 and not by the 8 rows that fit.
        m_list->SetPageSize(5);
        EXPECT_EQ(m_list->Key(c.key), c.handled) << c.rows << " rows, row " << c.selected << ", key " << c.key;
        EXPECT_EQ(m_list->GetSelectedIndex(), c.expected)
            << c.rows << " rows, row " << c.selected << ", key " << c.key;
    }
    // Without rows any key clears the selection.
    m_list->rows = 0;
    // The count was written without a refresh, so the old selection still stands when the key
    // arrives, and the key handler itself has to clear it.
    EXPECT_TRUE(m_list->Key(kUp));
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
}

TEST_F(ListBase, KeysNeedTheFocusAndAKeyDown)
{
    m_list->SetRows(4);
    m_list->SetSelectedIndex(1);
    EXPECT_FALSE(m_list->Key(kDown, false));
    EXPECT_FALSE(m_list->Key(kDown, true, kKeyUp));
    EXPECT_EQ(m_list->GetSelectedIndex(), 1);
    // Enter gives the input focus up before the list hears of it.
    m_list->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    EXPECT_TRUE(m_list->Key(kEnter));
    EXPECT_EQ(m_list->enters, 1);
    // Starts at 1, so that the 0 checked below has to be written by the query.
    uint64_t focus = 1;
    m_list->GetProperty(UIProp::HasInputFocus, nullptr, nullptr, 0, &focus);
    EXPECT_EQ(focus, 0u);
    EXPECT_TRUE(m_list->Key(kEscape));
}

TEST_F(ListBase, ClicksSelectTheRowUnderTheMouse)
{
    struct Case
    {
        int32_t rows;
        float y;
        int32_t expected;
    };
    // The row tops are 108, 128 and so on, so y 130 lies in row 1. With five rows, y 240 would be
    // row 6 by its position alone and is cut back to 4.
    const Case cases[] = {
        {20, 109.0f, 0},  {20, 130.0f, 1},
        {20, 265.0f, 7},  // below the last visible row's top: the last visible row
        {5, 240.0f, 4},   // below the last row: at most the last row
    };
    for (const Case& c : cases)
    {
        m_list->SetProperty(UIProp::ClearRows, 0.0f, nullptr, 0);
        m_list->SetRows(c.rows);
        C2MouseParams mouse;
        mouse.x = 150.0f;
        mouse.y = c.y;
        mouse.bClicked[0] = true;
        m_list->HandleMouse(mouse, true, false);
        EXPECT_EQ(m_list->GetSelectedIndex(), c.expected) << "y " << c.y;
    }
    uint64_t focus = 0;
    m_list->GetProperty(UIProp::HasInputFocus, nullptr, nullptr, 0, &focus);
    // The clicks in the loop also took the input focus, which the click on the edge then has to
    // release.
    EXPECT_EQ(focus, 1u);
    // On the skin's edge, outside the rows: the focus goes, the selection stays.
    C2MouseParams edge;
    // The rows begin at y 108, so 102 is inside the list but on its frame.
    edge.x = 150.0f;
    edge.y = 102.0f;
    edge.bDoubleClicked[0] = true;
    m_list->HandleMouse(edge, true, true);
    m_list->GetProperty(UIProp::HasInputFocus, nullptr, nullptr, 0, &focus);
    EXPECT_EQ(focus, 0u);
    EXPECT_EQ(m_list->GetSelectedIndex(), 4);
    // A move, or a click that is not over the list, selects nothing.
    C2MouseParams move;
    move.x = 150.0f;
    // This y would pick row 0 if the event were accepted, so a selection that stays at 4 shows
    // that it was ignored. The first call has no click, the second has one but is not over the
    // list.
    move.y = 109.0f;
    m_list->HandleMouse(move, true, false);
    move.bClicked[0] = true;
    m_list->HandleMouse(move, false, false);
    EXPECT_EQ(m_list->GetSelectedIndex(), 4);
}

TEST_F(ListBase, WheelScrollsThroughTheScrollBar)
{
    m_list->SetRows(5);
    // The message counts as handled even when there is nothing to scroll.
    EXPECT_TRUE(m_harness.Send(m_window, 1, UIMSG_WHEEL_DOWN));
    EXPECT_EQ(m_list->FirstRow(), 0); // no scroll bar in use: nothing to scroll
    m_list->SetRows(10);
    m_harness.Send(m_window, 1, UIMSG_WHEEL_DOWN);
    EXPECT_EQ(m_list->FirstRow(), 1);
    m_harness.Send(m_window, 1, UIMSG_WHEEL_DOWN);
    m_harness.Send(m_window, 1, UIMSG_WHEEL_DOWN);
    // Three turns of the wheel after the refill move only two rows, because the bar's own range
    // limits the value that the list follows.
    EXPECT_EQ(m_list->FirstRow(), 2); // the scroll bar stops at 10 - 8
    m_list->SetProperty(UIProp::ScrollUp, 0.0f, nullptr, 0);
    EXPECT_EQ(m_list->FirstRow(), 1);
}

TEST_F(ListBase, SelectionBarFollowsTheSelectedRow)
{
    m_list->SetRows(20);
    m_list->SetSelectedIndex(1);
    // left 100 + 8 - 2, right 300 + 2 - 8 - 20 (scroll bar), top 128 - 2, height 20 + 2 x 2.
    const D3DXMATRIX& quad = m_list->SelectionQuad();
    // The edges are 106 and 274, so the bar is 168 wide and 24 high. Half a pixel is added to the
    // size and to the position, and the position is then divided by the screen size.
    EXPECT_FLOAT_EQ(quad._11, 168.5f);
    EXPECT_FLOAT_EQ(quad._22, 24.5f);
    EXPECT_FLOAT_EQ(quad._33, 0.2f);
    EXPECT_FLOAT_EQ(quad._41, 106.5f / 1920.0f);
    EXPECT_FLOAT_EQ(quad._42, 126.5f / 1080.0f);

    CGameToGraphicsInterchangeData frame;
    // The frame is a local object, so the interface must let go of it before the test ends. The
    // items remain readable in the frame after that.
    m_harness.UI().SetFrameData(&frame);
    m_list->DrawSelection(true);
    m_list->DrawSelection(false);
    m_harness.UI().SetFrameData(nullptr);
    const auto& items = UIHarness::Items(frame);
    ASSERT_EQ(items.GetCount(), 2);
    EXPECT_EQ(items[0]->nKind, S2GUIRenderData::kKindQuad);
    EXPECT_EQ(items[0]->nTextureId, S2GUIRenderData::kNoTexture);
    // The focused selection was drawn first, so items[0] has its colour and items[1] the one for a
    // list without the focus.
    EXPECT_EQ(items[0]->nColor, 0x30FFFFFFu);
    EXPECT_EQ(items[1]->nColor, 0x20F4F0AAu);
    ASSERT_NE(items[0]->pClipRect, nullptr);
    EXPECT_EQ(*items[0]->pClipRect, m_list->GetEffectiveClipRect());
    EXPECT_FLOAT_EQ(items[0]->mTransform._11, 168.5f);
}

TEST_F(ListBase, SkinImagesAndFolder)
{
    EXPECT_EQ(m_list->SkinFolder(), C2String(u"UI\\Element\\ListBox\\"));
    int32_t x = 0, y = 0;
    m_list->GetSkinMargins(x, y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
    m_list->SetSkin(u"UI\\Skins\\Blue");
    // A separator is added to a folder name that lacks one. The image names are appended directly,
    // so without it the path would read BlueUpperLeft.tga. A name that already ends in a slash of
    // either kind is kept as given.
    EXPECT_EQ(m_list->SkinFolder(), C2String(u"UI\\Skins\\Blue\\"));
    const C2UIElement* upperLeft = m_list->SkinImage(0);
    const C2UIElement* centre = m_list->SkinImage(8);
    // A texture id is the hash of the full path, so comparing ids checks the folder and the file
    // name together.
    EXPECT_EQ(upperLeft->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\Skins\\Blue\\UpperLeft.tga")));
    EXPECT_EQ(centre->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\Skins\\Blue\\Center.tga")));
    EXPECT_EQ(upperLeft->GetParent(), m_list);
    EXPECT_EQ(upperLeft->GetWindow(), m_window);
    m_list->SetSkin(u"UI\\Skins\\Red/");
    EXPECT_EQ(m_list->SkinFolder(), C2String(u"UI\\Skins\\Red/"));

    EXPECT_TRUE(m_list->LaysOutSkin());
}

TEST_F(ListBase, SkinShownPropertyShowsAndLaysOutTheFrame)
{
    struct Case
    {
        uint64_t value;
        bool shown;
    };
    // 1 is what the menus set to show a list's frame: it must not hide it.
    const Case cases[] = {{1, true}, {0, false}, {1, true}};
    for (const Case& c : cases)
    {
        m_list->SetProperty(UIProp::SkinShown, 0.0f, nullptr, c.value);
        EXPECT_EQ(m_list->SkinImage(4)->IsVisible(), c.shown) << c.value;
        EXPECT_EQ(m_list->LaysOutSkin(), c.shown) << c.value;
    }
}

TEST_F(ListBase, RemovingEveryRowClearsTheSelection)
{
    m_list->SetRows(6);
    ASSERT_TRUE(m_list->SetSelectedIndex(3));
    m_list->SetRows(0);
    // There is no new last row to move to, so the selection becomes -1, and adding rows again must
    // not bring the old one back.
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
    m_list->SetRows(4);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
}

TEST_F(ListBase, VariableRowHeightsShowOnlyRowsThatFit)
{
    m_list->rows = 4;
    m_list->SetVariableHeights({50.0f, 60.9f, 70.0f, 40.0f});
    ASSERT_EQ(m_list->LayoutRows(), 2); // 50 + 60, and 70 more would pass the 160 pixels
    // Rows of different heights start at the top edge, 108 + 50, without spreading the spare
    // pixels as the fixed layout does.
    EXPECT_EQ(m_list->RowTops()[1], 158.0f);
    m_list->SetFirstRow(2);
    // Starting at row 2, 70 + 40 stays within 160 pixels, and the rows end there. Starting at 4 is
    // past the last row, so none is laid out.
    EXPECT_EQ(m_list->RowTops().GetCount(), 2);
    m_list->SetFirstRow(4);
    EXPECT_EQ(m_list->RowTops().GetCount(), 0);
    m_list->SetVariableHeights({200.0f, 10.0f});
    m_list->SetFirstRow(0);
    EXPECT_EQ(m_list->RowTops().GetCount(), 0); // the first row does not fit: none is shown
}

TEST_F(ListBase, RowAtY)
{
    m_list->SetRows(20);
    m_list->SetFirstRow(3);
    struct Case
    {
        float y;
        int32_t row;
    };
    // The first visible row is 3, so y 130 in the second place means row 4 and y 249 in the eighth
    // means row 10. Positions above or below the rows give the nearest visible row.
    const Case cases[] = {{50.0f, 3}, {108.0f, 3}, {130.0f, 4}, {249.0f, 10}, {900.0f, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(m_list->RowAtY(c.y), c.row) << "y " << c.y;
    m_list->SetFirstRow(-1);
    // A negative first row means that no row is in view, so no position matches one.
    EXPECT_EQ(m_list->RowAtY(130.0f), -1);
}

TEST_F(ListBase, PropertiesByNumber)
{
    m_list->SetRows(6);
    // The row travels as a float when selected and when read back, while the row count and the
    // page step use the integer argument. A caller has to pick the right one of the two.
    EXPECT_TRUE(m_harness.Set(m_window, 1, UIProp::Select, 3.0f));
    float number = 0.0f;
    uint64_t value = 0;
    m_harness.Get(m_window, 1, UIProp::Selected, &number);
    EXPECT_EQ(number, 3.0f);
    m_harness.Get(m_window, 1, UIProp::RowCount, &number, nullptr, 0, &value);
    EXPECT_EQ(value, 6u);
    m_harness.Set(m_window, 1, UIProp::PageStep, 0.0f, nullptr, 3);
    m_harness.Set(m_window, 1, UIProp::PageStep, 0.0f, nullptr, 0); // 0 is ignored
    m_harness.Get(m_window, 1, UIProp::GetPageStep, nullptr, nullptr, 0, &value);
    // The setting of 0 must leave the 3 in place, as a page step of 0 would make the page keys
    // stand still.
    EXPECT_EQ(value, 3u);
    m_harness.Set(m_window, 1, UIProp::FocusedSelectionColour, 0.0f, nullptr, 0x11223344);
    m_harness.Set(m_window, 1, UIProp::UnfocusedSelectionColour, 0.0f, nullptr, 0x55667788);
    m_harness.Get(m_window, 1, UIProp::GetFocusedSelectionColour, nullptr, nullptr, 0, &value);
    EXPECT_EQ(value, 0x11223344u);
    m_harness.Get(m_window, 1, UIProp::GetUnfocusedSelectionColour, nullptr, nullptr, 0, &value);
    EXPECT_EQ(value, 0x55667788u);
    m_harness.Get(m_window, 1, UIProp::SecondaryRow, &number);
    EXPECT_EQ(number, -1.0f);
    m_harness.Set(m_window, 1, UIProp::ClearRows);
    EXPECT_EQ(m_list->GetCount(), 0);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
}

TEST_F(ListBase, MovingTheListMovesItsScrollBar)
{
    const float point[2] = {400.0f, 300.0f};
    // The position is handed over as the address of two floats inside the integer argument, so the
    // array has to live through the call.
    m_list->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
    EXPECT_EQ(m_list->GetLayoutRect().left, 400);
    // The bar keeps its distance of 180 from the left edge, and the rows begin 8 below the new
    // top. Moving by property must therefore update both, just as SetRect does.
    EXPECT_EQ(m_list->ScrollBar()->GetLayoutRect().left, 580);
    EXPECT_EQ(m_list->ScrollBar()->GetLayoutRect().top, 300);
    EXPECT_EQ(m_list->RowTops()[0], 308.0f);
}

TEST(Slider, ValueStaysInTheRangeAndHandlersMayRefuseIt)
{
    // Pre decides whether a new value is accepted and Post notes the values that were. The object
    // is declared before the harness, so it outlives the slider whose handlers point to it.
    struct Refuser
    {
        bool accept = true;
        std::vector<float> seen;
        bool Pre(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { return accept; }
        void Post(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t) { seen.push_back(value); }
    } handlers;
    UIHarness harness;
    auto* window = new CTestWindow(&harness.UI(), 92);
    auto* slider = new C2UISlider();
    window->AddElement(slider, 1);
    slider->SetRect(C2Rect(0, 0, 20, 200));
    // The direction comes from the shape: 20 wide and 200 high makes the slider vertical.
    EXPECT_TRUE(slider->IsVertical());
    // The handlers are attached before the range is set, so the list of values covers the changes
    // made by the range as well.
    slider->SetPreHandler(UIMSG_VALUE_CHANGED, new C2FuncPreHFSpec<Refuser>(&handlers, &Refuser::Pre));
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new C2FuncPostHFSpec<Refuser>(&handlers, &Refuser::Post));

    slider->SetProperty(UIProp::Minimum, 10.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 0.0f, nullptr, 0); // a reversed range is allowed
    EXPECT_EQ(SliderNumber(slider, UIProp::GetValue), 10.0f);
    // With the ends at 10 and 0 the clamp has to sort them first: 25 is above both and becomes 10,
    // while ToMaximum goes to the end named maximum, which is 0.
    slider->SetProperty(UIProp::Value, 25.0f, nullptr, 0);
    EXPECT_EQ(SliderNumber(slider, UIProp::GetValue), 10.0f);
    slider->SetProperty(UIProp::ToMaximum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::ScrollUp, 0.0f, nullptr, 0); // below the range: clamped, no message
    EXPECT_EQ(SliderNumber(slider, UIProp::GetValue), 0.0f);
    // Five property calls, two messages: a call that leaves the value where it was after clamping,
    // such as ScrollUp at 0, tells the handlers nothing.
    EXPECT_EQ(handlers.seen, (std::vector<float>{10.0f, 0.0f}));

    handlers.accept = false;
    slider->SetProperty(UIProp::PageUp, 0.0f, nullptr, 0);
    EXPECT_EQ(SliderNumber(slider, UIProp::GetValue), 0.0f);
    EXPECT_EQ(handlers.seen.size(), 2u);
}
