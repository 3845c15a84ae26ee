// The combo box's drop-down on the harness at 1920 x 1080: opening, hover
// preview, applying, cancelling and the remembered index.
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records each message together with the text the box shows at that moment. Post reads the text
// through combo without a null check, so combo must be set before a message can arrive.
struct SComboMessages
{
    std::vector<std::pair<int32_t, int64_t>> seen;
    std::vector<std::u16string> shown; // the edit part's text when each message came
    C2UIComboBox* combo = nullptr;
    void Post(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t value)
    {
        // The value is stored signed, so that an index below zero would be readable as such.
        seen.emplace_back(static_cast<int32_t>(type), static_cast<int64_t>(value));
        shown.emplace_back(combo->GetText());
    }
};

// The window and its combo boxes live on one harness, and the tests drive them with mouse
// positions in screen pixels. A test that makes a second combo box would redirect the recorder to
// it.
class ComboBoxFixture : public testing::Test
{
protected:
    ComboBoxFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 306);
        m_window->Show(false);
    }

    // Each entry's value equals its index, as both count up from 0. The drop-down starts closed
    // and nothing is selected here.
    C2UIComboBox* Make(std::initializer_list<const char16_t*> items)
    {
        auto* combo = new C2UIComboBox();
        m_window->AddElement(combo, ++m_nIndex);
        combo->SetRect(C2Rect(100, 100, 400, 130));
        int32_t value = 0;
        for (const char16_t* item : items)
            combo->AddItem(item, value++);
        // Set before the handler is bound, because the handler uses it on the first message.
        m_messages.combo = combo;
        combo->SetMessageHandler(UIMSG_LIST_SELECTION,
                                 new C2FuncPostHFSpec<SComboMessages>(&m_messages, &SComboMessages::Post));
        return combo;
    }

    // Clicks 10 pixels inside the left edge of the edit part, which is the part that opens the
    // list.
    void ClickEdit(C2UIComboBox* combo)
    {
        const C2Rect& r = combo->GetEdit()->GetScreenRect();
        m_harness.Click(static_cast<float>(r.left + 10), static_cast<float>(r.top + r.bottom) / 2.0f);
    }
    // The middle of a row of the open list.
    void MoveOverRow(C2UIComboBox* combo, int32_t row)
    {
        C2UIListBox* list = combo->GetList();
        // The height of row 0 serves for every row, as the entries in these tests are single short
        // words.
        const float h = list->GetRowHeight(0);
        C2Rect content(0, 0, 0, 0);
        list->GetContentRect(content, 0);
        // Moves without pressing a button, so this only hovers. The row's top plus half its height
        // keeps the pointer clear of the neighbouring rows.
        m_harness.MoveMouse(static_cast<float>(content.left + 5), list->GetRowTop(row) + h / 2.0f);
    }

    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
    SComboMessages m_messages;
};
} // namespace

// With a single entry there is nothing to choose, so the click must leave the list closed and
// hidden.
TEST_F(ComboBoxFixture, OneEntryNeverOpens)
{
    C2UIComboBox* combo = Make({u"only"});
    ClickEdit(combo);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_FALSE(combo->GetList()->IsEffectivelyVisible());
}

TEST_F(ComboBoxFixture, HoverPreviewsAndAClickOutsideRestores)
{
    C2UIComboBox* combo = Make({u"zero", u"one", u"two"});
    combo->SetSelectedIndex(0);
    // Closing with true applies the selection, so "zero" becomes the text and index that a cancel
    // must return to.
    combo->CloseDropDown(true);
    EXPECT_EQ(std::u16string(combo->GetText()), u"zero");
    ClickEdit(combo);
    ASSERT_TRUE(combo->IsDropped());
    EXPECT_TRUE(combo->GetList()->IsEffectivelyVisible());
    MoveOverRow(combo, 2);
    // Hovering alone already changes the selected index and the text, before anything is applied.
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_EQ(std::u16string(combo->GetText()), u"two");
    // Far outside the combo box and its list, so the click closes the list without applying. Both
    // index and text must go back from entry 2 to entry 0.
    m_harness.Click(1500.0f, 900.0f);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(std::u16string(combo->GetText()), u"zero");
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
}

TEST_F(ComboBoxFixture, ApplyingSendsTheIndexThenShowsTheText)
{
    C2UIComboBox* combo = Make({u"zero", u"one", u"two"});
    ClickEdit(combo);
    ASSERT_TRUE(combo->IsDropped());
    MoveOverRow(combo, 1);
    // Hovering may already have sent messages. They are dropped here, so that what is checked
    // below comes from the click.
    m_messages.seen.clear();
    m_messages.shown.clear();
    C2Rect content(0, 0, 0, 0);
    combo->GetList()->GetContentRect(content, 0);
    // The same point as the hover above, now with a click. The row is thus already the previewed
    // one when it is applied.
    m_harness.Click(static_cast<float>(content.left + 5),
                    combo->GetList()->GetRowTop(1) + combo->GetList()->GetRowHeight(0) / 2.0f);
    EXPECT_FALSE(combo->IsDropped());
    ASSERT_FALSE(m_messages.seen.empty());
    EXPECT_EQ(m_messages.seen.back(), (std::pair<int32_t, int64_t>(UIMSG_LIST_SELECTION, 1)));
    // Applying also stores the index as the remembered one, which a hover alone is not shown to
    // do.
    EXPECT_EQ(combo->GetRememberedIndex(), 1);
    EXPECT_EQ(std::u16string(combo->GetText()), u"one");
}

TEST_F(ComboBoxFixture, AnIndexOutsideTheListIsRememberedAndTypingChangesNothing)
{
    C2UIComboBox* combo = Make({u"zero", u"one", u"two"});
    combo->SetSelectedIndex(1);
    // The list has entries 0 to 2. Index 7 must leave the selection at 1, yet it is kept as the
    // remembered index.
    combo->SetSelectedIndex(7);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(combo->GetRememberedIndex(), 7);
    combo->CloseDropDown(true);
    const std::u16string before = combo->GetText();
    // An edit box without the focus turns keys away. Taking it first makes sure that the combo
    // box, not a lack of focus, keeps the text unchanged.
    combo->GetEdit()->TakeInputFocus();
    // 258 is WM_CHAR, a typed character.
    combo->GetEdit()->HandleKey(258, u'x', 0);
    EXPECT_EQ(std::u16string(combo->GetText()), before);
    float count = 0.0f;
    uint64_t lines = 0;
    // The number of entries comes back through the last argument, not through the float.
    combo->GetProperty(143, &count, nullptr, 0, &lines);
    EXPECT_EQ(lines, 3u);
}

TEST_F(ComboBoxFixture, ItsPartsLeaveTheWindowWithIt)
{
    C2UIComboBox* combo = Make({u"one", u"two", u"three"});
    ASSERT_NE(combo->GetEdit(), nullptr);
    ASSERT_NE(combo->GetList(), nullptr);
    // A copy and not a reference: the edit part goes away together with the combo box, and its
    // rectangle is needed afterwards.
    const C2Rect edit = combo->GetEdit()->GetScreenRect();
    // m_nIndex still holds the index of the box made last, which is this one.
    m_window->RemoveElement(m_nIndex);
    // Zero means that the edit and list parts have left the window too, not just the combo box.
    EXPECT_EQ(m_window->GetElementIds().GetCount(), 0);
    // A click where the edit part was reaches nothing that is gone.
    m_harness.Click(static_cast<float>(edit.left + 10), static_cast<float>(edit.top + edit.bottom) / 2.0f);
}
