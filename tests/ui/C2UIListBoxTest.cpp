// The list box's lines, fitting, searches and messages, in DejaVu Sans Mono
// (one advance a per character) on the harness at 1920 x 1080.
#include "render/deferred/C2FontHelper.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIListBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A string without a buffer reads as empty; building a std::u16string from a null pointer is
// undefined.
std::u16string ListUnits(const C2String& text)
{
    return text.GetBuffer() != nullptr ? std::u16string(text.GetBuffer()) : std::u16string();
}

// Each message adds one entry to both vectors, so equal indexes belong to the same message. Clear
// the two together.
struct SListMessages
{
    std::vector<std::pair<int32_t, float>> seen;
    std::vector<uint64_t> values;
    void Post(uint32_t, EUIMsgType type, float value, const char16_t*, uint64_t intValue)
    {
        seen.emplace_back(static_cast<int32_t>(type), value);
        values.push_back(intValue);
    }
};

class ListBoxFixture : public testing::Test
{
protected:
    ListBoxFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 303);
        m_window->Show(false);
    }

    // A list whose row area is columns advances wide and rows rows high.
    C2UIListBox* Make(float columns, int32_t rows = 5, bool font = true)
    {
        auto* list = new C2UIListBox();
        // The index is raised before each use, so the first list gets 1 and several lists in one
        // test do not collide.
        m_window->AddElement(list, ++m_nIndex);
        // A trial rectangle: its size on screen, compared with 100, gives the scale needed for the
        // real one.
        list->SetRect(C2Rect(0, 0, 100, 100));
        if (!font)
            return list;
        list->SetFont(16, UIFONT_TEXT, 0, 0);
        float extent[2] = {};
        list->GetFont()->MeasureText(u"a", extent);
        // In a monospaced font one character's advance is enough: a row of n characters is n * a
        // wide.
        const float a = extent[0];
        const float h = list->GetRowHeight(0);
        int32_t mx = 0, my = 0;
        list->GetSkinMargins(mx, my);
        const C2Rect& screen = list->GetScreenRect();
        const float sx = static_cast<float>(screen.right - screen.left) / 100.0f;
        const float sy = static_cast<float>(screen.bottom - screen.top) / 100.0f;
        // Divides the wanted screen size by the scale to get layout units. The width is rounded
        // down so that no further column fits, the height up so that the last row fits whole. With
        // a = 10, a margin of 4 and scale 1, ten columns give floor(100 + 8 + 0.5) = 108.
        list->SetRect(C2Rect(0, 0, static_cast<int32_t>(std::floor((columns * a + 2.0f * static_cast<float>(mx) + 0.5f) / sx)),
                             static_cast<int32_t>(std::ceil((static_cast<float>(rows) * h + 2.0f * static_cast<float>(my) + 1.0f) / sy))));
        for (EUIMsgType type : {UIMSG_LIST_CHANGED, UIMSG_LIST_SELECTION, UIMSG_ENTER, UIMSG_ESCAPE})
            list->SetMessageHandler(type, new C2FuncPostHFSpec<SListMessages>(&m_messages, &SListMessages::Post));
        return list;
    }

    // Members are built in this order and destroyed in reverse, so the fonts are there before the
    // harness and stay until it is gone.
    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
    SListMessages m_messages;
};
} // namespace

TEST_F(ListBoxFixture, LinesWiderThanTheRowAreaEndInDotsUnlessSelected)
{
    C2UIListBox* list = Make(10);
    list->AddLine(u"abcdefghijklmn", 0);
    list->AddLine(u"short", 0);
    // Six letters and three dots take nine advances of the ten, so the dots are counted in the fit
    // and not added on top.
    EXPECT_EQ(ListUnits(list->GetFittedLineText(0, true)), u"abcdef...");
    EXPECT_EQ(ListUnits(list->GetFittedLineText(0, false)), u"abcdefghijklmn");
    EXPECT_EQ(ListUnits(list->GetFittedLineText(1, true)), u"short");
    // Index 2 is one past the last line and gives an empty text.
    EXPECT_EQ(ListUnits(list->GetFittedLineText(2, true)), u"");

    // Drawn: the selected line uncut, the others fitted.
    list->SetSelectedIndex(0);
    auto frame = m_harness.DrawWindow(m_window);
    std::vector<std::u16string> texts;
    const auto& items = UIHarness::Items(*frame);
    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        // The list may draw items that carry no text; they are skipped, so only the lines are
        // compared.
        if (items[i]->pText != nullptr)
            texts.push_back(ListUnits(*items[i]->pText));
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"abcdefghijklmn", u"short"}));
}

TEST_F(ListBoxFixture, SearchesWrapAndStartBelowMinusOneWithoutABadIndex)
{
    C2UIListBox* list = Make(20);
    for (const char16_t* text : {u"Apple", u"apricot", u"avocado"})
        list->AddLine(text, 0);
    struct Case
    {
        int32_t start;
        const char16_t* prefix;
        int32_t expect;
    };
    // The search begins one line after start and wraps, with start + 1 taken modulo the 3 lines: 7
    // gives 8 mod 3 = 2, and -5 gives -4, which wraps to 2 as well. Case is ignored. An empty
    // prefix matches nothing, nor does one longer than the line.
    const Case cases[] = {
        {2, u"a", 0}, {-1, u"a", 0}, {-5, u"a", 2}, {7, u"a", 2}, {0, u"APR", 1}, {0, u"", -1}, {0, u"avocados", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->FindLineByPrefix(c.start, c.prefix), c.expect) << c.start;
    EXPECT_EQ(list->FindLine(1, u"Apple"), 0);
    // Unlike the prefix search, the search for a whole line tells capitals apart.
    EXPECT_EQ(list->FindLine(1, u"apple"), -1);
    // The float carries the start index in and the found index out. The prefix goes in through the
    // text buffer, which is why it is a writable array.
    float start = -5.0f;
    char16_t prefix[] = u"av";
    list->GetProperty(139, &start, prefix, 3, nullptr);
    EXPECT_EQ(start, 2.0f);
}

TEST_F(ListBoxFixture, RemovingPastTheEndChangesNothingAndNoFontGivesRowsOfTen)
{
    C2UIListBox* list = Make(20);
    list->AddLine(u"a", 1);
    list->AddLine(u"b", 2);
    EXPECT_EQ(list->RemoveLine(2), -1);
    EXPECT_EQ(list->RemoveLine(-1), -1);
    EXPECT_EQ(list->GetCount(), 2);
    // RemoveLine returns the number of lines left. The later lines move up, so value 2 is then
    // found at index 0.
    EXPECT_EQ(list->RemoveLine(0), 1);
    EXPECT_EQ(list->GetLineValue(0), 2);
    EXPECT_EQ(list->GetLineValue(5), 0);

    C2UIListBox* bare = Make(0, 0, false);
    EXPECT_EQ(bare->GetRowHeight(0), 10.0f);
}

TEST_F(ListBoxFixture, TextReadCountsUnits)
{
    C2UIListBox* list = Make(20);
    list->AddLine(u"abcdef", 0);
    struct Case
    {
        int32_t size;
        std::u16string expect;
    };
    // The size counts characters with the terminator, not bytes: 4 gives three letters, 1 only the
    // terminator. With 0 the buffer must not be touched, so the z's put there beforehand remain.
    for (const Case& c : {Case{4, u"abc"}, Case{1, u""}, Case{0, u"zz"}, Case{20, u"abcdef"}})
    {
        char16_t buffer[24] = {u'z', u'z', 0};
        float index = 0.0f;
        list->GetProperty(138, &index, buffer, c.size, nullptr);
        EXPECT_EQ(std::u16string(buffer), c.expect) << c.size;
    }
}

TEST_F(ListBoxFixture, MessagesCarryTheListAndItsCounts)
{
    C2UIListBox* list = Make(20);
    list->SetProperty(UIProp::AddRow, 0.0f, u"a", 0);
    list->SetProperty(UIProp::AddRowWithValue, 0.0f, u"b", 7);
    list->SetProperty(UIProp::SetRow, 0.0f, u"c", 0); // inserted before line 0
    // The value carries a line index in and that line's value out. After the insertion the order
    // is c, a, b, so index 2 is b with its 7.
    uint64_t value = 2;
    list->GetProperty(142, nullptr, nullptr, 0, &value);
    EXPECT_EQ(value, 7u);
    float secondary = 0.0f;
    list->GetProperty(UIProp::SecondaryRow, &secondary, nullptr, 0, nullptr);
    EXPECT_EQ(secondary, 0.0f);
    // Drops whatever filling the list has sent, so the comparison below sees only the selection
    // and Enter.
    m_messages.seen.clear();
    m_messages.values.clear();
    list->SetProperty(UIProp::Select, 1.0f, nullptr, 0);
    list->TakeInputFocus();
    EXPECT_TRUE(list->HandleKey(256, 13, 0)); // Enter: focus released first
    // Enter has given up the focus, so the next key is no longer taken.
    EXPECT_FALSE(list->HandleKey(256, 40, 0));
    // Both messages carry the selected index, 1, as their float; the integer is the list's
    // address, so one handler can serve several lists.
    const std::vector<std::pair<int32_t, float>> expected = {{UIMSG_LIST_SELECTION, 1.0f}, {UIMSG_ENTER, 1.0f}};
    EXPECT_EQ(m_messages.seen, expected);
    for (uint64_t v : m_messages.values)
        EXPECT_EQ(v, reinterpret_cast<uint64_t>(list));
    list->RemoveLine(0);
    // A change of the lines carries the new count instead: 3 - 1 = 2.
    EXPECT_EQ(m_messages.seen.back(), (std::pair<int32_t, float>(UIMSG_LIST_CHANGED, 2.0f)));
}
