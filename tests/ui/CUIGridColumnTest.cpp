// The grid column's cells, row order (NaN included), cell heights, text
// drawing and copies, in DejaVu Sans Mono on the harness at 1920 x 1080.
#include "app/core/S2GUIRenderData.h"
#include "render/deferred/C2FontHelper.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/CUIGridColumn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Copies the row order into a vector, so that whole orders can be compared and printed. Element i
// is the row shown at place i, not the place of row i.
std::vector<int32_t> Order(const CUIGridColumn& column)
{
    std::vector<int32_t> order;
    for (int32_t row : column.GetRowOrder())
        order.push_back(row);
    return order;
}

// The fonts member comes before the harness, so it is set up first and outlives it. The fonts are
// loaded in the constructor body, once both exist.
class GridColumnFixture : public testing::Test
{
protected:
    GridColumnFixture() { m_harness.UI().LoadFonts(); }

    UITestFonts m_fonts;
    UIHarness m_harness;
};
} // namespace

TEST_F(GridColumnFixture, IntegerOrderKeepsEqualValuesByRowInBothDirections)
{
    CUIGridColumn column(7, CUIGridColumn::kInt);
    // An empty column gives an empty order. No sort state has been set yet, and the next check
    // shows that a new column already sorts upwards.
    EXPECT_EQ(Order(column), std::vector<int32_t>{});
    for (int32_t value : {5, 3, 5, 1})
        column.SetCellInt(column.AddRow(), value);
    // Rows 0 to 3 hold 5, 3, 5, 1, so upwards the rows are 3 (1), 1 (3), then 0 and 2, the two
    // fives in row order.
    EXPECT_EQ(Order(column), (std::vector<int32_t>{3, 1, 0, 2}));
    column.SetSortState(true, false);
    // Downwards is not the upward order reversed, which would be 2, 0, 1, 3. Equal values still go
    // by row, so 0 stays ahead of 2.
    EXPECT_EQ(Order(column), (std::vector<int32_t>{0, 2, 1, 3}));
    column.SetSortState(false, false);
    EXPECT_EQ(Order(column), (std::vector<int32_t>{0, 1, 2, 3}));
    // A setter of the wrong kind is refused, and so is a row past the end: four rows make 3 the
    // last valid index.
    EXPECT_FALSE(column.SetCellText(0, C2String(u"x")));
    EXPECT_FALSE(column.SetCellInt(4, 1));
}

TEST_F(GridColumnFixture, TextsSortByCodeUnitAndNaNSortsLast)
{
    CUIGridColumn texts(1, CUIGridColumn::kText);
    for (const char16_t* value : {u"a", u"B"})
        texts.SetCellText(texts.AddRow(), C2String(value));
    // "B" is 0x42 and "a" is 0x61, so the capital goes first. A sort that ignored case would give
    // 0, 1.
    EXPECT_EQ(Order(texts), (std::vector<int32_t>{1, 0}));

    CUIGridColumn floats(2, CUIGridColumn::kFloat);
    for (float value : {1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f})
        floats.SetCellFloat(floats.AddRow(), value);
    // NaN compares false with everything, so a plain "less than" gives no usable order. It is put
    // after the numbers: 0.5, 1.0, NaN.
    EXPECT_EQ(Order(floats), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_TRUE(floats.SetCellFloat(1, 0.1f));
    // Replacing the NaN in row 1 with 0.1 moves that row from last place to first without a call
    // to sort again.
    EXPECT_EQ(Order(floats), (std::vector<int32_t>{1, 2, 0}));
    // Two NaN values count as equal here, unlike with ==, so that rows holding them tie and can
    // fall back to row order.
    EXPECT_TRUE(CUIGridColumn::FloatEqual(std::nanf(""), std::nanf("")));
    EXPECT_FALSE(CUIGridColumn::FloatEqual(std::nanf(""), 1.0f));
}

TEST_F(GridColumnFixture, RowChangesUnderASortKeepTheOrderWhole)
{
    CUIGridColumn column(1, CUIGridColumn::kInt);
    for (int32_t value : {30, 10, 20})
        column.SetCellInt(column.AddRow(), value);
    column.AddRow(); // value 0
    EXPECT_EQ(Order(column), (std::vector<int32_t>{3, 1, 2, 0}));
    column.RemoveRow(1);
    // Removing row 1 (value 10) also renumbers the rows behind it: 20 is now row 1 and the zero
    // row 2, giving 2, 1, 0 from the smallest value up.
    EXPECT_EQ(Order(column), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(column.InsertRow(0), 0);
    // The new row 0 holds 0 and pushes the others up by one, so the rows hold 0, 30, 20, 0. Rows 0
    // and 3 tie and go by row number, then come 20 and 30.
    EXPECT_EQ(Order(column), (std::vector<int32_t>{0, 3, 2, 1}));
    EXPECT_FALSE(column.RemoveRow(4));
}

TEST_F(GridColumnFixture, CellsTooltipsAndRowData)
{
    CUIGridColumn column(1, CUIGridColumn::kBool);
    column.AddRow();
    column.AddRow();
    bool value = false;
    EXPECT_TRUE(column.SetCellBool(1, true));
    EXPECT_TRUE(column.GetCellBool(1, value));
    EXPECT_TRUE(value);
    // Filled beforehand to show that a cell without a tooltip succeeds and empties the output,
    // instead of leaving the old text in it.
    C2String tip(u"kept");
    EXPECT_TRUE(column.GetCellTooltip(0, tip));
    EXPECT_EQ(tip.GetLength(), 0);
    EXPECT_TRUE(column.SetCellTooltip(1, C2String(u"second")));
    column.InsertRow(0);
    // The tooltip set on row 1 must travel with its row, which the insertion at 0 has moved to 2.
    EXPECT_TRUE(column.GetCellTooltip(2, tip));
    EXPECT_TRUE(tip.Equals(u"second"));
    EXPECT_FALSE(column.GetCellTooltip(3, tip));
    EXPECT_TRUE(column.SetRowData(2, 9));
    int32_t data = 0;
    EXPECT_TRUE(column.GetRowData(2, data));
    EXPECT_EQ(data, 9);

    // Copies make their own pictures.
    column.LoadCheckImages(C2String(u"UI\\Grid"));
    CUIGridColumn copy(column);
    // Two columns are equal by content: the copy compares equal although its picture pointers
    // differ. Shared pointers would tie the pictures of one column to the lifetime of the other.
    EXPECT_TRUE(copy == column);
    EXPECT_NE(copy.GetTruePicture(), column.GetTruePicture());
    EXPECT_NE(copy.GetTruePicture(), nullptr);
    // A column without a check folder asks for no pictures, and nor does its copy.
    CUIGridColumn plain(2, CUIGridColumn::kText);
    plain.LoadCheckImages(C2String());
    CUIGridColumn plainCopy(plain);
    EXPECT_EQ(plain.GetTruePicture(), nullptr);
    EXPECT_EQ(plainCopy.GetTruePicture(), nullptr);
    EXPECT_EQ(plainCopy.GetFalsePicture(), nullptr);
}

TEST_F(GridColumnFixture, HeightsAreMeasuredOncePerCellAndTextsScaleToFit)
{
    CUIGridColumn column(1, CUIGridColumn::kText);
    EXPECT_EQ(column.GetMaxCellHeight(), 0.0f);
    column.SetFont(16, UIFONT_TEXT, 0, 0);
    ASSERT_NE(column.FindFont(), nullptr);
    for (const char16_t* value : {u"short", u"a text much too wide for its cell"})
        column.SetCellText(column.AddRow(), C2String(value));
    const float height = column.GetMaxCellHeight();
    EXPECT_GT(height, 0.0f);
    column.GetMaxCellHeight();
    // Two cells, two measurements: the second call for the height is answered from what the first
    // one stored.
    EXPECT_EQ(column.GetMeasureCount(), 2);
    column.SetCellText(0, C2String(u"other"));
    column.GetMaxCellHeight();
    // A new text throws away the stored height of its own cell only, so one more measurement is
    // made, not two.
    EXPECT_EQ(column.GetMeasureCount(), 3);

    auto frame = std::make_unique<CGameToGraphicsInterchangeData>();
    // Drawing adds its items to the frame set here. The pointer is taken back after the draws,
    // before the frame is destroyed.
    m_harness.UI().SetFrameData(frame.get());
    const C2Rect cell(100, 100, 300, 140);
    column.DrawCell(0, cell);
    column.DrawCell(1, cell);
    column.DrawCell(2, cell); // out of range: nothing
    m_harness.UI().SetFrameData(nullptr);
    const auto& items = UIHarness::Items(*frame);
    // Three calls but two items, so items[0] is row 0 and items[1] is row 1.
    ASSERT_EQ(items.GetCount(), 2);
    // A text that fits carries no scale at all, so the pointer must be checked before a scale is
    // read.
    EXPECT_EQ(items[0]->pTextScale, nullptr);
    ASSERT_NE(items[1]->pTextScale, nullptr);
    float extent[2] = {};
    column.FindFont()->MeasureText(u"a text much too wide for its cell", extent);
    // The cell is 200 wide, so the scale times the full width of the text must come to 200. One
    // unit of play allows for rounding.
    EXPECT_NEAR(items[1]->GetTextScale() * extent[0], 200.0f, 1.0f);
    EXPECT_EQ(items[0]->mTransform._41, 100.0f); // left-aligned
}

TEST_F(GridColumnFixture, ImageColumnsBuildTheirOwnArrayFromTheDescriptions)
{
    // Declared before the columns, so the descriptions outlive both objects that are given or copy
    // a pointer to them.
    const std::vector<SGridImageDesc> images = {{4, C2String(u"UI\\Icons\\Sword.tga"), 11u},
                                                {9, C2String(u"UI\\Icons\\Shield.tga"), 12u}};
    CUIGridColumn column(1, CUIGridColumn::kImage);
    column.SetImageSource(&images);
    ASSERT_NE(column.GetImageArray(), nullptr);
    column.SetCellImage(column.AddRow(), 9);
    column.SetCellImage(column.AddRow(), 4);
    // Image cells sort by the number stored in them: row 1 with 4 goes ahead of row 0 with 9.
    EXPECT_EQ(Order(column), (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(column.SetCellTooltip(0, C2String()));
    C2String tip;
    EXPECT_TRUE(column.GetCellTooltip(0, tip));
    CUIGridColumn copy(column);
    EXPECT_NE(copy.GetImageArray(), nullptr);
    EXPECT_NE(copy.GetImageArray(), column.GetImageArray());
    // A null source drops the array of this column. The copy can do so freely because it built an
    // array of its own.
    copy.SetImageSource(nullptr);
    EXPECT_EQ(copy.GetImageArray(), nullptr);
}

TEST_F(GridColumnFixture, RowsMovedIntoPlaceMatchAWholeSort)
{
    // Rows added, removed and changed under a sort are put in place one by
    // one; the order must be the one a whole stable sort gives.
    for (const int32_t kind : {CUIGridColumn::kInt, CUIGridColumn::kFloat, CUIGridColumn::kText})
    {
        CUIGridColumn column(1, kind);
        column.SetSortState(true, true);
        // A fixed seed makes the sequence the same on every run, so the kind and step in a failure
        // message are enough to get back to the failing state.
        uint32_t state = 53u;
        auto next = [&state]() {
            // Unsigned arithmetic wraps, which this generator relies on. The result is cut to 15
            // bits, 0 to 32767, so it is never negative and the remainders below are valid
            // indexes.
            state = state * 214013u + 2531011u;
            return static_cast<int32_t>((state >> 16) & 0x7FFF);
        };
        for (int32_t step = 0; step < 300; ++step)
        {
            const int32_t rows = column.GetRowCount();
            // The check for rows avoids a division by zero while the column is empty. Row 0 then
            // stands in, and the insertion accepts it as a position.
            const int32_t row = rows > 0 ? next() % rows : 0;
            // Only five values over many rows make ties frequent, and ties are where a row put in
            // place singly could land differently from a stable sort.
            const int32_t value = next() % 5;
            switch (next() % 6)
            {
            case 0:
                column.InsertRow(row);
                break;
            case 1:
                column.RemoveRow(row);
                break;
            case 2:
                column.SetSortState(true, (next() & 1) != 0);
                break;
            default:
                if (rows == 0)
                    column.AddRow();
                // The three setters are called for each kind. A column takes the one that suits it
                // and refuses the others, so the same steps serve all three kinds.
                column.SetCellInt(row, value);
                // The value 4 becomes NaN, so NaN rows are added and moved as well. As text, 0, 2
                // and 4 become "b" and 1 and 3 become "A".
                column.SetCellFloat(row, value == 4 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(value));
                column.SetCellText(row, C2String(value % 2 == 0 ? u"b" : u"A"));
                break;
            }
            // The check sorts a copy, so the column under test keeps the order it built step by
            // step. Rebuilding the column itself would wipe out an error before later steps could
            // show it.
            CUIGridColumn whole(column);
            whole.RebuildOrder();
            ASSERT_EQ(Order(column), Order(whole)) << "kind " << kind << " step " << step;
        }
    }
}
