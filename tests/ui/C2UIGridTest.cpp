// The grid: column widths, the title bar, sorting through it, row changes
// under a sort, messages, the selection bar, and its parts leaving the window
// with it; DejaVu Sans Mono on the harness at 1920 x 1080 (layout and screen
// agree).
#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIGrid.h"
#include "ui/C2UIImage.h"
#include "ui/UI_GridHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct SGridMessages
{
    std::vector<std::pair<int32_t, float>> seen;
    // Runs parallel to seen: the entry at an index is the integer argument of the message at the
    // same index there. A test that clears only seen may therefore compare just the last entry of
    // this one.
    std::vector<uint64_t> values;
    void Post(uint32_t, EUIMsgType type, float value, const char16_t*, uint64_t intValue)
    {
        seen.emplace_back(static_cast<int32_t>(type), value);
        values.push_back(intValue);
    }
    int32_t Count(EUIMsgType type) const
    {
        int32_t n = 0;
        for (const auto& [t, v] : seen)
            n += t == static_cast<int32_t>(type) ? 1 : 0;
        return n;
    }
};

// Copies the shown order into a plain vector for comparison: the index is the position on screen,
// the value is the data row shown there. {3, 1, 0, 2} means that data row 3 comes first.
std::vector<int32_t> GridOrder(const C2UIGrid& grid)
{
    std::vector<int32_t> order;
    for (int32_t row : grid.GetRowOrder())
        order.push_back(row);
    return order;
}

class GridFixture : public testing::Test
{
protected:
    GridFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 313);
        m_window->Show(false);
        m_grid = new C2UIGrid();
        m_window->AddElement(m_grid, 1);
        // The grid is 400 wide, the room that the column width cases divide up.
        m_grid->SetRect(C2Rect(100, 100, 500, 400));
        for (EUIMsgType type : {UIMSG_LIST_CHANGED, UIMSG_LIST_SELECTION})
            m_grid->SetMessageHandler(type, new C2FuncPostHFSpec<SGridMessages>(&m_messages, &SGridMessages::Post));
    }

    // An integer column with a font, holding the values in data rows 0, 1, ...
    void IntColumn(int32_t id, const std::vector<int32_t>& values)
    {
        m_grid->AddColumn(id, CUIGridColumn::kInt, 100, false, 0);
        m_grid->SetColumnFont(id, 16, UIFONT_TEXT, 0, 0);
        for (size_t i = 0; i < values.size(); ++i)
        {
            // Rows are added only while the grid has too few, so a second integer column fills the
            // rows made for the first instead of appending its own.
            if (static_cast<int32_t>(i) >= m_grid->GetCount())
                m_grid->AddRow();
            m_grid->SetCellInt(static_cast<int32_t>(i), id, values[i]);
        }
    }

    std::vector<uint32_t> LayoutWidths() const
    {
        std::vector<uint32_t> widths;
        for (int32_t i = 0; i < m_grid->GetColumnCount(false); ++i)
        {
            uint32_t width = 0;
            // GetLayoutWidth returns false for a column that gets no width. 9999 marks that,
            // because 0 is a real result: a flexible column can be laid out with no room left.
            widths.push_back(m_grid->GetLayoutWidth(i, width) ? width : 9999u);
        }
        return widths;
    }

    // Declared ahead of m_harness, so it is constructed before the harness and destroyed after it.
    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    C2UIGrid* m_grid = nullptr;
    SGridMessages m_messages;
};
} // namespace

TEST_F(GridFixture, ColumnWidthsShareTheRoomOfTheGrid)
{
    struct SColumn
    {
        int32_t width;
        bool fixed;
        bool visible;
    };
    struct Case
    {
        const char* name;
        std::vector<SColumn> columns;
        std::vector<uint32_t> widths; // 9999: no width
    };
    // Each row divides 400. Three equal flexible columns get 133 each and the first takes the odd
    // pixel. 50 + 200 + 200 = 450 does not fit, so the flexible ones lose their width altogether
    // instead of shrinking. A hidden column takes no share, which leaves 400 / 2 = 200 for the
    // other two.
    const Case cases[] = {
        {"three flexible", {{100, false, true}, {100, false, true}, {100, false, true}}, {134, 133, 133}},
        {"too wide: the fixed only", {{50, true, true}, {200, false, true}, {200, false, true}}, {50, 9999, 9999}},
        {"hidden", {{100, false, false}, {100, false, true}, {100, false, true}}, {9999, 200, 200}},
        // No nominal width at all: the first flexible column takes the room.
        {"flexible of no width", {{50, true, true}, {0, false, true}, {0, false, true}}, {50, 350, 0}},
    };
    for (const Case& c : cases)
    {
        // RemoveColumn wants an id, not an index, so the id of the first column is looked up anew
        // until no column is left.
        while (m_grid->GetColumnCount(false) > 0)
        {
            int32_t id = 0;
            m_grid->GetColumnId(0, id);
            m_grid->RemoveColumn(id);
        }
        // Ids start at 10 so that they differ from the indices: id 11 below is the column at index
        // 1.
        int32_t id = 10;
        for (const SColumn& column : c.columns)
        {
            m_grid->AddColumn(id, CUIGridColumn::kText, column.width, column.fixed, 0);
            m_grid->SetColumnVisible(id, column.visible);
            ++id;
        }
        EXPECT_EQ(LayoutWidths(), c.widths) << c.name;
        // The title bar must list the columns that have a width, including a width of 0, and leave
        // out the ones marked 9999.
        int32_t titled = 0;
        for (uint32_t width : c.widths)
            titled += width != 9999u ? 1 : 0;
        EXPECT_EQ(m_grid->GetHeader()->GetColumnCount(), titled) << c.name;
    }
    // The hit test knows only the columns with a width (the last case: 50, 350, 0).
    EXPECT_EQ(m_grid->ColumnAt(120.0f), 0);
    // x = 300 lies past the 50 of the first column and within the 350 of the second.
    EXPECT_EQ(m_grid->ColumnAt(300.0f), 1);
    // 50 + 500 no longer fits into 400, so both flexible columns lose their width and the same x
    // now hits nothing.
    m_grid->SetColumnWidth(11, 500);
    EXPECT_EQ(LayoutWidths(), (std::vector<uint32_t>{50, 9999, 9999}));
    EXPECT_EQ(m_grid->ColumnAt(300.0f), -1);
}

// The title bar shows each column's text looked up by its key; a column
// without a title (the key 0) shows nothing rather than the table's default.
TEST_F(GridFixture, TitlesComeFromTheTextTableAndAnUntitledColumnShowsNone)
{
    TempFolder folder;
    folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                         "<LanguageName><eng>English</eng></LanguageName></L>");
    folder.WriteFile("Strings/A.xml", "<?xml?>\n<T><grid.titled><eng>Titled</eng></grid.titled></T>");
    // Taken before the switch, because the working directory belongs to the whole process and
    // later tests need the old one back.
    const C2String previous = C2String(platform::GetWorkingDirectory().c_str());
    platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));
    C2TextTable table(folder.GamePath(u"Strings\\Lang.xml"), u"eng");
    // Active before the columns are added and until the titles are read, since the titles come
    // from this table.
    SetActiveTextTable(&table);

    m_grid->AddColumn(1, CUIGridColumn::kInt, 100, false, 0);
    // The three columns cover the three outcomes: key 0 gives an empty title, a key in the table
    // gives its text, and a key missing from the table gives the table's default text.
    m_grid->AddColumn(2, CUIGridColumn::kText, 100, false, HashName(u"grid.titled"));
    m_grid->AddColumn(3, CUIGridColumn::kText, 100, false, HashName(u"grid.untranslated"));
    std::vector<std::string> titles;
    // A title may have a null buffer, which counts as empty here. The text is copied to UTF-8, so
    // it can still be compared once the table is gone.
    for (const auto& column : m_grid->GetHeader()->GetColumns())
        titles.push_back(platform::Utf16ToUtf8(column.title.GetBuffer() != nullptr ? column.title.GetBuffer() : u""));

    // The table is a local, so the global pointer to it is cleared before the function ends.
    SetActiveTextTable(nullptr);
    platform::SetWorkingDirectory(std::u16string(previous.GetBuffer()));
    EXPECT_EQ(titles, (std::vector<std::string>{"", "Titled", "Invalid Text!!"}));
}

TEST_F(GridFixture, OnlyColumnsWithAWidthDrawCellsAndLines)
{
    // 50 + 200 + 200 = 450 exceeds the 400 of the grid, so at first only the fixed column has a
    // width and draws its cell.
    m_grid->AddColumn(1, CUIGridColumn::kText, 50, true, 0);
    m_grid->AddColumn(2, CUIGridColumn::kText, 200, false, 0);
    m_grid->AddColumn(3, CUIGridColumn::kText, 200, false, 0);
    for (int32_t id : {1, 2, 3})
        m_grid->SetColumnFont(id, 16, UIFONT_TEXT, 0, 0);
    m_grid->AddRow();
    for (int32_t id : {1, 2, 3})
        m_grid->SetCellText(0, id, C2String(id == 1 ? u"one" : id == 2 ? u"two" : u"three"));
    // Draws a fresh frame on each call, so it sees column changes made since the last one. Texts
    // are copied out because the items are read from a frame that ends with the call.
    auto cellTexts = [this] {
        std::vector<std::u16string> texts;
        auto frame = m_harness.DrawWindow(m_window);
        for (const S2GUIRenderData* item : UIHarness::Items(*frame))
        {
            // Title texts are drawn as text items too; only those below the bottom of the title
            // bar count as cells.
            if (item->nKind == S2GUIRenderData::kKindText && item->pText != nullptr && item->mTransform._41 >= 100.0f &&
                item->mTransform._42 > static_cast<float>(m_grid->GetHeader()->GetScreenRect().bottom))
                texts.emplace_back(item->pText->GetBuffer());
        }
        return texts;
    };
    EXPECT_EQ(cellTexts(), std::vector<std::u16string>{u"one"});

    // Room for all, the middle one hidden: a line after the first visible column only.
    m_grid->SetColumnWidth(2, 100);
    m_grid->SetColumnWidth(3, 100);
    m_grid->SetColumnVisible(2, false);
    EXPECT_EQ(cellTexts(), (std::vector<std::u16string>{u"one", u"three"}));
    ASSERT_NE(m_grid->GetColumnLine(), nullptr);
    C2Rect list(0, 0, 0, 0);
    m_grid->GetContentRect(list, 0);
    // The line stands where the first column ends, 50 past the left edge of the content.
    EXPECT_EQ(m_grid->GetColumnLine()->GetScreenRect().left, list.left + 50);
    EXPECT_EQ(m_grid->GetColumnLine()->GetScreenRect().top, list.top);
}

// In a window away from the screen's corner the title bar's frame pieces
// stand on the bar itself, end to end across its columns (they were placed
// by the window's offset a second time: below the first row and, the ends,
// off to the right).
TEST_F(GridFixture, TheTitleBarsPiecesStandOnTheBarInAMovedWindow)
{
    // The grid lies at (100, 100) within its window, so the bar must start at (400, 300). An
    // offset applied twice would show as a further 300 or 200.
    m_window->SetPosition(300.0f, 200.0f);
    m_grid->AddColumn(1, CUIGridColumn::kText, 100, true, 0);
    m_grid->AddColumn(2, CUIGridColumn::kText, 150, true, 0);
    UI_GridHeader* header = m_grid->GetHeader();
    const C2Rect bar = header->GetScreenRect();
    ASSERT_EQ(bar.left, 400);
    ASSERT_EQ(bar.top, 300);
    // The pieces are read after a draw, which is what sets gadget 7 to the place checked below.
    m_harness.DrawWindow(m_window);
    // Left end, its title's middle, separator, middle, right end.
    ASSERT_EQ(header->GetGadgetSequence(), (std::vector<int32_t>{0, 7, 4, 7, 2}));
    auto piece = [header](int32_t gadget) { return header->GetChild(gadget)->GetScreenRect(); };
    for (int32_t gadget : {0, 4, 7, 2})
        EXPECT_EQ(piece(gadget).top, bar.top) << gadget;
    EXPECT_EQ(piece(0).left, bar.left);
    // The separator stands at the end of the first column (100), and the right end closes at 100 +
    // 150 = 250.
    EXPECT_EQ(piece(4).left, bar.left + 100);
    EXPECT_EQ(piece(2).right, bar.left + 250);
    // The last middle piece was drawn stretched between the separator and the right end.
    EXPECT_EQ(piece(7).left, piece(4).right);
    EXPECT_EQ(piece(7).right, piece(2).left);
}

TEST_F(GridFixture, SortingThroughTheTitleBarAndRowsAddedUnderASort)
{
    // Ascending gives 1 (row 3), 3 (row 1), then the two fives in the order of their data rows, 0
    // before 2.
    IntColumn(1, {5, 3, 5, 1});
    m_grid->SetSortColumn(1, true);
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{3, 1, 0, 2}));

    // A click on the ascending sort column's title asks for descending.
    const UI_GridHeader* header = m_grid->GetHeader();
    const UI_GridHeader::SGHColumnDesc& title = header->GetColumns().at(0);
    C2MouseParams mouse;
    // Title edges count from the left of the bar, so the bar's own left is added to reach the
    // middle of the title on screen.
    mouse.x = static_cast<float>(header->GetScreenRect().left + (title.left + title.right) / 2);
    mouse.y = static_cast<float>(header->GetScreenRect().top + header->GetScreenRect().bottom) / 2.0f;
    mouse.bClicked[0] = true;
    m_grid->GetHeader()->Update(0.0f, &mouse);
    // Both flags start as the opposite of what is expected, so a GetSortState that wrote nothing
    // would fail the checks.
    bool active = false;
    int32_t id = 0;
    bool ascending = true;
    m_grid->GetSortState(active, id, ascending);
    EXPECT_TRUE(active);
    EXPECT_FALSE(ascending);
    // Not the ascending order reversed: the equal fives keep row 0 before row 2 in both
    // directions.
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{0, 2, 1, 3}));

    // A new row is shown at once (it was missing until the next sort).
    const int32_t row = m_grid->AddRow();
    EXPECT_EQ(row, 4);
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{0, 2, 1, 3, 4}));
    // Data rows behind the removed one move down by one, so the order has to be renumbered as
    // well. With four rows left, an old entry of 4 would point past the end.
    m_grid->RemoveRow(1);
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{0, 1, 2, 3}));

    // A hidden title bar sorts nothing.
    m_grid->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    // The mouse still carries the click that changed the direction before, so a bar that took it
    // would sort again.
    m_grid->GetHeader()->Update(0.0f, &mouse);
    m_grid->GetSortState(active, id, ascending);
    EXPECT_FALSE(ascending);
}

TEST_F(GridFixture, AnUnknownSortColumnClearsTheColumnsOnly)
{
    IntColumn(1, {2, 1});
    IntColumn(2, {1, 2});
    m_grid->SetSortColumn(2, false);
    // Taken while column 2 is the sort column. The unknown id must leave the pieces of the title
    // bar as they are.
    const std::vector<int32_t> sequence = m_grid->GetHeader()->GetGadgetSequence();
    // No column has the id 77: the columns lose their own sorted marks, while the grid goes on
    // reporting its last valid sort, column 2 descending.
    m_grid->SetSortColumn(77, true);
    for (int32_t column : {1, 2})
        EXPECT_FALSE(m_grid->GetColumn(column)->IsSorted());
    bool active = false;
    int32_t id = 0;
    bool ascending = true;
    m_grid->GetSortState(active, id, ascending);
    EXPECT_TRUE(active);
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(m_grid->GetHeader()->GetGadgetSequence(), sequence);
    // Property 175 sorts as well.
    m_grid->SetProperty(UIProp::SortColumn, 1.0f, nullptr, 1);
    // Column 1 holds 2 and 1, so ascending order shows row 1 before row 0.
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{1, 0}));
}

TEST_F(GridFixture, EqualValuesChangeNothingAndNaNCanBeReplaced)
{
    IntColumn(1, {7});
    // Filling the column may already have sent messages, so counting starts from here.
    m_messages.seen.clear();
    // Writing the value already held succeeds but sends no change message; true means accepted,
    // not changed.
    EXPECT_TRUE(m_grid->SetCellInt(0, 1, 7));
    EXPECT_EQ(m_messages.Count(UIMSG_LIST_CHANGED), 0);
    EXPECT_TRUE(m_grid->SetCellInt(0, 1, 8));
    EXPECT_EQ(m_messages.Count(UIMSG_LIST_CHANGED), 1);
    // The integer argument of the change message carries the address of the grid that sent it.
    EXPECT_EQ(m_messages.values.back(), reinterpret_cast<uint64_t>(m_grid));
    // A cell is refused with false when the column id is unknown, and likewise when the setter
    // does not match the kind of the column.
    EXPECT_FALSE(m_grid->SetCellInt(0, 99, 8));
    EXPECT_FALSE(m_grid->SetCellText(0, 1, C2String(u"x")));

    m_grid->AddColumn(2, CUIGridColumn::kFloat, 100, false, 0);
    m_grid->AddRow();
    m_grid->AddRow();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    m_grid->SetCellFloat(0, 2, 1.0f);
    m_grid->SetCellFloat(1, 2, nan);
    m_grid->SetCellFloat(2, 2, 0.5f);
    m_grid->SetSortColumn(2, true);
    // NaN sorts behind the numbers: 0.5 (row 2), 1.0 (row 0), NaN (row 1). It compares false with
    // everything, so a plain less-than would give the sort no consistent order.
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{2, 0, 1}));
    m_messages.seen.clear();
    // NaN is unequal even to itself, so a bare comparison would report a change on each write. NaN
    // over NaN has to count as the same value.
    EXPECT_TRUE(m_grid->SetCellFloat(1, 2, nan));
    EXPECT_EQ(m_messages.Count(UIMSG_LIST_CHANGED), 0);
    EXPECT_TRUE(m_grid->SetCellFloat(1, 2, 0.1f));
    float value = 0.0f;
    EXPECT_TRUE(m_grid->GetCellFloat(1, 2, value));
    EXPECT_EQ(value, 0.1f);
    // The write alone moves the row under the active sort: 0.1 (row 1), 0.5 (row 2), 1.0 (row 0).
    EXPECT_EQ(GridOrder(*m_grid), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(GridFixture, TheSelectionStaysOnItsPositionAndItsBarSitsLower)
{
    IntColumn(1, {4, 2, 9, 1, 3});
    m_messages.seen.clear();
    ASSERT_TRUE(m_grid->SetSelectedIndex(2));
    ASSERT_FALSE(m_messages.seen.empty());
    EXPECT_EQ(m_messages.seen.back(), std::make_pair(static_cast<int32_t>(UIMSG_LIST_SELECTION), 5.0f));
    m_grid->SetSortColumn(1, true);
    // The selection is a position, not a data row. Position 2 showed row 2 (the value 9) before
    // the sort; ascending order is rows 3, 1, 4, 0, 2, so the same position now shows row 4.
    EXPECT_EQ(m_grid->GetSelectedIndex(), 2);
    EXPECT_EQ(m_grid->GetRowOrder()[2], 4); // the value 3

    // Kept until the end of the test, because bar points at one of its items.
    auto frame = m_harness.DrawWindow(m_window);
    const S2GUIRenderData* bar = nullptr;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        // The bar is recognised as a quad without a texture in the selection colour; if several
        // match, the last one drawn is taken.
        if (item->nKind == S2GUIRenderData::kKindQuad && item->nTextureId == S2GUIRenderData::kNoTexture &&
            item->nColor == m_grid->GetSelectionColour())
            bar = item;
    }
    ASSERT_NE(bar, nullptr);
    C2Rect list(0, 0, 0, 0);
    m_grid->GetContentRect(list, 0);
    const float height = m_grid->GetRowHeight(0);
    int32_t mx = 0, my = 0;
    m_grid->GetSkinMargins(mx, my);
    // Two pixels lower than the slot, then outset by two: the slot's own top.
    const int32_t top = static_cast<int32_t>(static_cast<float>(list.top) + 2.0f * height);
    EXPECT_FLOAT_EQ(bar->mTransform._42, (static_cast<float>(top) + 0.5f) / 1080.0f);
    // The outset of two applies above and below, hence + 4: a row height of 20 would give 24.5.
    EXPECT_FLOAT_EQ(bar->mTransform._22, static_cast<float>(static_cast<int32_t>(height) + 4) + 0.5f);
    // From the grid's left edge at 100, in by the skin margin and back out by the outset of two.
    EXPECT_FLOAT_EQ(bar->mTransform._41, (static_cast<float>(100 + mx - 2) + 0.5f) / 1920.0f);
}

TEST_F(GridFixture, ItsPartsAreMadeOnceAndLeaveTheWindowWithIt)
{
    const int32_t before = m_window->GetElementIds().GetCount();
    UI_GridHeader* header = m_grid->GetHeader();
    ASSERT_NE(header, nullptr);
    // A new rectangle must resize the existing title bar: same pointer, same number of window
    // elements, right edge now at 600.
    m_grid->SetRect(C2Rect(100, 100, 600, 400));
    EXPECT_EQ(m_grid->GetHeader(), header);
    EXPECT_EQ(m_window->GetElementIds().GetCount(), before);
    EXPECT_EQ(header->GetScreenRect().right, 600);

    // A boolean column inserted before another loads its check pictures too.
    m_grid->AddColumn(1, CUIGridColumn::kInt, 100, false, 0);
    // The first argument is the id of the column to insert before, the third the new id, so column
    // 2 lands at index 0 ahead of column 1.
    m_grid->InsertColumn(1, CUIGridColumn::kBool, 2, 20, true, 0);
    EXPECT_EQ(m_grid->FindColumn(2), 0);
    EXPECT_NE(m_grid->GetColumn(2)->GetTruePicture(), nullptr);
    // A column of no known kind would hold no rows beside the others: refused.
    m_grid->AddRow();
    m_grid->AddColumn(3, 5, 100, false, 0);
    EXPECT_EQ(m_grid->FindColumn(3), -1);
    // The refused column must not disturb the row count of the others.
    EXPECT_EQ(m_grid->GetColumn(1)->GetRowCount(), 1);

    m_window->RemoveElement(1);
    // Only the grid was removed by its key, so a count of 0 shows that the parts it had added went
    // along.
    EXPECT_EQ(m_window->GetElementIds().GetCount(), 0);
}

TEST_F(GridFixture, APressedTitleBarIsForgottenWhenTheGridGoes)
{
    m_grid->AddColumn(1, CUIGridColumn::kInt, 100, false, 0);
    // A reference into the title bar, so it is read only while the grid still exists.
    const C2Rect& r = m_grid->GetHeader()->GetScreenRect();
    m_harness.MoveMouse(static_cast<float>(r.left + 20), static_cast<float>(r.top + r.bottom) / 2.0f);
    m_harness.Press();
    ASSERT_EQ(m_harness.UI().GetPressedElement(), m_grid->GetHeader());
    // Held down and moved away: pressed, no longer under the pointer.
    m_harness.MoveMouse(900.0f, 900.0f);
    ASSERT_EQ(m_harness.UI().GetPressedElement(), m_grid->GetHeader());
    // Focus has moved off while the press remains, so clearing the focus alone would not be enough
    // when the grid goes.
    ASSERT_NE(m_harness.UI().GetFocus(), m_grid->GetHeader());
    m_window->RemoveElement(1);
    EXPECT_EQ(m_harness.UI().GetPressedElement(), nullptr);
    // The button comes up after the title bar has left the window, so the release must find no
    // pressed element.
    m_harness.Release();
}

TEST_F(GridFixture, ASortedGridOfAHundredRowsTakesClicksKeysAndTheWheel)
{
    std::vector<int32_t> values;
    // 37 and 100 share no factor, so the values are 0 to 99, each once, and the sort meets no
    // ties. Row 27 holds the largest: 27 * 37 = 999, and 999 % 100 = 99.
    for (int32_t i = 0; i < 100; ++i)
        values.push_back((i * 37) % 100);
    IntColumn(1, values);
    m_grid->SetSortColumn(1, false);
    ASSERT_TRUE(m_grid->GetScrollBar()->IsVisible());
    EXPECT_EQ(m_grid->GetRowOrder()[0], 27); // the value 99

    // A click on the second row selects it and gives the grid the focus.
    C2Rect list(0, 0, 0, 0);
    m_grid->GetContentRect(list, 0);
    const float height = m_grid->GetRowHeight(0);
    // One and a half row heights down is the middle of the second row, clear of rounding at the
    // row edges.
    m_harness.Click(static_cast<float>(list.left + 30), static_cast<float>(list.top) + 1.5f * height);
    EXPECT_EQ(m_grid->GetSelectedIndex(), 1);
    // The key reaches the grid through the focus that the click gave it, so the click has to come
    // first.
    m_harness.Key(40); // down
    EXPECT_EQ(m_grid->GetSelectedIndex(), 2);

    // The wheel scrolls the rows through the scroll bar.
    float first = 0.0f;
    m_grid->GetScrollBar()->GetProperty(UIProp::GetValue, &first, nullptr, 0, nullptr);
    m_harness.MoveMouse(static_cast<float>(list.left + 30), static_cast<float>(list.top) + 3.5f * height);
    // The wheel check relies on the grid having the focus, so the test stops here if it does not.
    ASSERT_EQ(m_harness.UI().GetFocus(), m_grid);
    m_harness.Wheel(-120);
    float after = 0.0f;
    m_grid->GetScrollBar()->GetProperty(UIProp::GetValue, &after, nullptr, 0, nullptr);
    // Only a change of the scroll value is required, not a certain distance.
    EXPECT_NE(after, first);
}
