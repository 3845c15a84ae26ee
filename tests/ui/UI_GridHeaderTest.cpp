// The grid header's frame pieces, shared title scale and sort clicks, in
// DejaVu Sans Mono on the harness at 1920 x 1080.
#include "app/core/C2Mouse.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/UI_GridHeader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the header's sort messages in the order they arrive, keeping just the value and the
// column id.
struct SHeaderMessages
{
    std::vector<std::pair<float, uint64_t>> seen;
    void Post(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t id) { seen.emplace_back(value, id); }
};

class GridHeaderFixture : public testing::Test
{
protected:
    GridHeaderFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 312);
        m_window->Show(false);
        m_header = new UI_GridHeader();
        m_window->AddElement(m_header, 1);
        // The bottom of 0 lies above the top of 100: the header takes its height from its
        // pictures, as the first test checks.
        m_header->SetRect(C2Rect(100, 100, 700, 0));
        m_header->SetMessageHandler(UIMSG_COLUMN_SORT,
                                    new C2FuncPostHFSpec<SHeaderMessages>(&m_messages, &SHeaderMessages::Post));
    }

    // Leaves automatic layout off, so that a test can set the sort first and then lay everything
    // out by switching it on. Column ids count up from 10: three columns are 10, 11 and 12.
    void Columns(int32_t count, int32_t width = 200)
    {
        m_header->SetAutoLayout(false);
        m_header->ClearColumns();
        for (int32_t i = 0; i < count; ++i)
            m_header->AddColumn(10 + i, C2String(u"Title"), width);
    }

    // Declared before the harness, so the fonts are built before it and destroyed after it.
    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    UI_GridHeader* m_header = nullptr;
    SHeaderMessages m_messages;
};
} // namespace

TEST_F(GridHeaderFixture, FramePiecesFollowTheSortColumn)
{
    struct Case
    {
        int32_t columns;
        bool sorted;
        int32_t sortId;
        std::vector<int32_t> sequence;
    };
    // In the sequences 8 stands for the sorted column and 7 for each other one. With column 11
    // sorted, the joints on either side of it are 6 and 5 instead of 4. The last case passes an id
    // with sorted off, and the id must have no effect.
    const Case cases[] = {
        {1, true, 10, {1, 8, 3}},
        {3, true, 11, {0, 7, 6, 8, 5, 7, 2}},
        {3, false, 11, {0, 7, 4, 7, 4, 7, 2}},
    };
    for (const Case& c : cases)
    {
        Columns(c.columns);
        m_header->SetSort(c.sorted, c.sortId, true);
        m_header->SetAutoLayout(true);
        EXPECT_EQ(m_header->GetGadgetSequence(), c.sequence) << c.columns;
        // A negative arrow position means that no arrow is shown.
        EXPECT_EQ(m_header->GetArrowX() >= 0, c.sorted);
    }
    // The pictures are made once, however often the header is placed.
    m_header->SetRect(C2Rect(100, 100, 700, 0));
    EXPECT_EQ(m_header->GetPictureCount(), UI_GridHeader::kGadgetCount);
    EXPECT_EQ(m_header->GetScreenRect().bottom - m_header->GetScreenRect().top,
              m_header->GetGadgetHeight(UI_GridHeader::kLeftPassive));
}

TEST_F(GridHeaderFixture, ClickingTheAscendingSortColumnAsksForDescending)
{
    Columns(3);
    m_header->SetSort(true, 10, true);
    m_header->SetAutoLayout(true);
    const C2Rect& r = m_header->GetScreenRect();
    // Column 0 is the ascending sort column, column 1 isn't sorted.
    for (int32_t column : {0, 1})
    {
        const UI_GridHeader::SGHColumnDesc& desc = m_header->GetColumns()[static_cast<size_t>(column)];
        C2MouseParams m;
        // Column edges count from the header's left edge, so it is added to reach the middle of
        // the column on screen.
        m.x = static_cast<float>(r.left + (desc.left + desc.right) / 2);
        m.y = static_cast<float>(r.top + r.bottom) / 2.0f;
        m.bClicked[0] = true;
        m_header->Update(0.0f, &m);
    }
    // Value 0 asks for descending and 1 for ascending. Comparing the whole list also shows that
    // each click posted exactly one message.
    const std::vector<std::pair<float, uint64_t>> expected = {{0.0f, 10u}, {1.0f, 11u}};
    EXPECT_EQ(m_messages.seen, expected);
}

TEST_F(GridHeaderFixture, AWideTitleShrinksEveryTitleByOneFactor)
{
    m_header->SetAutoLayout(false);
    m_header->ClearColumns();
    m_header->AddColumn(1, C2String(u"A title far too wide for forty pixels"), 40);
    // "B" fits its 200 pixels easily, so a scale below 1 here can only come from the first column.
    m_header->AddColumn(2, C2String(u"B"), 200);
    m_header->SetAutoLayout(true);
    const auto& columns = m_header->GetColumns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_LT(columns[0].scale, 1.0f);
    EXPECT_EQ(columns[0].scale, columns[1].scale);
    // Each column's pieces add up to its width.
    EXPECT_EQ(columns[1].right, 240 - m_header->GetGadgetWidth(UI_GridHeader::kRightPassive));
}
