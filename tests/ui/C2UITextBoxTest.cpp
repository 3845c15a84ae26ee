// The text box's wrapping, rows, scroll bar and colour runs, and the text
// counter, in DejaVu Sans Mono (one advance a per character, h the height of
// "Texg") on the harness at 1920 x 1080.
#include "app/core/S2GUIRenderData.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::u16string BoxUnits(const C2String& text)
{
    return text.GetBuffer() != nullptr ? std::u16string(text.GetBuffer()) : std::u16string();
}

class TextBoxFixture : public testing::Test
{
protected:
    TextBoxFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 301);
        m_window->Show(false);
    }

    // A box of columns x rows characters inside the window.
    C2UITextBox* Make(float columns, float rows, int32_t withScrollBar = 1)
    {
        auto* box = new C2UITextBox(withScrollBar);
        m_window->AddElement(box, ++m_nIndex);
        box->SetFont(16, UIFONT_TEXT, 0, 0);
        float extent[2] = {};
        box->GetFont()->MeasureText(u"a", extent);
        m_a = extent[0];
        box->GetFont()->MeasureText(u"Texg", extent);
        m_h = extent[1];
        box->SetRect(C2Rect(0, 0, static_cast<int32_t>(std::ceil(columns * m_a)),
                            static_cast<int32_t>(std::ceil(rows * m_h))));
        return box;
    }

    static std::vector<std::u16string> Lines(C2UITextBox* box, int32_t count, bool fromStart)
    {
        std::vector<std::u16string> out;
        for (const C2String& line : box->GetLines(count, fromStart))
            out.push_back(BoxUnits(line));
        return out;
    }

    static int32_t Read(C2UIElement* element, uint32_t id)
    {
        float value = -999.0f;
        element->GetProperty(id, &value, nullptr, 0, nullptr);
        return static_cast<int32_t>(value);
    }

    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
    float m_a = 0.0f;
    float m_h = 0.0f;
};
} // namespace

TEST_F(TextBoxFixture, OneLineMoreThanFitsShowsTheBarAndWrapsNarrower)
{
    C2UITextBox* box = Make(20, 3);
    box->SetText(u"a\nb\nc");
    ASSERT_NE(box->GetScrollBar(), nullptr);
    EXPECT_EQ(box->GetRowCount(), 3);
    EXPECT_FALSE(box->GetScrollBar()->IsVisible());

    box->SetText(u"a\nb\nc\nd");
    EXPECT_TRUE(box->GetScrollBar()->IsVisible());
    EXPECT_EQ(Read(box->GetScrollBar(), UIProp::GetMaximum), 1);
    EXPECT_EQ(Read(box->GetScrollBar(), UIProp::GetPageStep), 3);

    // Twenty characters fill the whole width; less 17 pixels for the bar they break.
    box->SetText(u"xxxxxxxxxxxxxxxxxxxx\nb\nc");
    EXPECT_EQ(box->GetLineCount(), 3);
    box->SetText(u"xxxxxxxxxxxxxxxxxxxx\nb\nc\nd");
    EXPECT_EQ(box->GetLineCount(), 5);
    const int32_t fits = static_cast<int32_t>((std::ceil(20 * m_a) - 17.0f) / m_a);
    EXPECT_LE(BoxUnits(box->GetLines(1, true)[0]).size(), static_cast<size_t>(fits));
    EXPECT_EQ(Read(box->GetScrollBar(), UIProp::GetMaximum), 2);
}

TEST_F(TextBoxFixture, AddedTextPutsTheLastLineInTheLastRow)
{
    C2UITextBox* box = Make(20, 3);
    box->SetText(u"1\n2\n3\n4\n5");
    box->SetProperty(UIProp::TextEx, 0.0f, u"\n6", 0);
    EXPECT_EQ(box->GetFirstLine(), 3);
    auto frame = m_harness.DrawWindow(m_window);
    std::vector<std::u16string> drawn;
    float lastY = -1.0f;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        if (item->nKind != S2GUIRenderData::kKindText)
            continue;
        drawn.push_back(BoxUnits(*item->pText));
        lastY = item->mTransform._42;
    }
    EXPECT_EQ(drawn, (std::vector<std::u16string>{u"4", u"5", u"6"}));
    EXPECT_FLOAT_EQ(lastY, box->GetRowY()[2]);

    // The wheel scrolls through the bar, whose value moves the first line.
    box->SetProperty(UIProp::ScrollUp, 0.0f, nullptr, 0);
    EXPECT_EQ(box->GetFirstLine(), 2);
}

TEST_F(TextBoxFixture, AColourOpenedMidParagraphRunsOnToItsClosingTag)
{
    C2UITextBox* box = Make(10, 4);
    box->SetText(u"aaaa [ff102030]bbbb cccc[/ff102030] dd");
    ASSERT_GE(box->GetLineCount(), 2);
    auto frame = m_harness.DrawWindow(m_window);
    bool sawC = false;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        const std::u16string text = BoxUnits(*item->pText);
        const bool coloured = (item->nColor & 0xFFFFFF) == 0x102030;
        if (text.find(u"cccc") != std::u16string::npos)
        {
            sawC = true;
            EXPECT_TRUE(coloured);
        }
        if (text.find(u"dd") != std::u16string::npos || text.find(u"aaaa") != std::u16string::npos)
        {
            EXPECT_FALSE(coloured);
        }
    }
    EXPECT_TRUE(sawC);
    EXPECT_GE(box->GetLineBreaks().GetCount(), 1);
}

TEST_F(TextBoxFixture, LinesRowsAndCopies)
{
    C2UITextBox* box = Make(20, 3);
    box->SetText(u"  a  b \n  c\n");
    EXPECT_EQ(Lines(box, 10, true), (std::vector<std::u16string>{u"a b ", u"c"}));

    C2UITextBox* tall = Make(20, 4);
    tall->SetText(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(tall->GetRowCount(), 4);
    tall->SetProperty(UIProp::LineHeightFactor, 2.0f, nullptr, 0);
    EXPECT_EQ(tall->GetRowCount(), 2);
    tall->SetProperty(UIProp::LineHeightFactor, 0.0f, nullptr, 0); // no rows, no division by 0
    EXPECT_EQ(tall->GetRowCount(), 0);

    struct Case
    {
        int32_t count;
        bool fromStart;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {3, false, {u"7", u"8", u"9"}},
        {3, true, {u"0", u"1", u"2"}},
        {30, false, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(tall, c.count, c.fromStart), c.lines) << c.count << c.fromStart;
}

TEST_F(TextBoxFixture, TagsPastTheEndOfATextThatWrappedAwayAreClamped)
{
    C2UITextBox* box = Make(0.5f, 3);
    box->SetText(u"[ffffffff]abc[/ffffffff]");
    EXPECT_EQ(box->GetLineCount(), 0);
    auto frame = m_harness.DrawWindow(m_window); // draws nothing, reads nothing past the end
    EXPECT_TRUE(UIHarness::Items(*frame).IsEmpty());
}

TEST_F(TextBoxFixture, OutsideAWindowABoxNeverGetsABar)
{
    auto* box = new C2UITextBox(1);
    box->SetManager(&m_harness.UI());
    box->SetFont(16, UIFONT_TEXT, 0, 0);
    box->SetRect(C2Rect(0, 0, 100, 20));
    EXPECT_FALSE(box->HasScrollBarRoom());
    m_window->AddElement(box, 50);
    box->SetRect(C2Rect(0, 0, 100, 20));
    EXPECT_EQ(box->GetScrollBar(), nullptr);
}

TEST(TextCounter, ShowsPrefixTextAndSuffix)
{
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 302);
    window->Show(false);
    auto* counter = new C2UITextCounter();
    window->AddElement(counter, 1);
    counter->SetFont(16, UIFONT_TEXT, 0, 0);
    counter->SetRect(0, 0, 300, 40);
    counter->SetProperty(UIProp::SecondaryText, 0.0f, u"x", 0);
    counter->SetProperty(UIProp::Text, 0.0f, u"5", 0);
    counter->SetProperty(UIProp::TertiaryText, 0.0f, u"pcs", 0);
    EXPECT_EQ(BoxUnits(counter->GetComposedText()), u"x5pcs");
    auto frame = harness.DrawWindow(window);
    ASSERT_EQ(UIHarness::Items(*frame).GetCount(), 1);
    EXPECT_EQ(BoxUnits(*UIHarness::Items(*frame)[0]->pText), u"x5pcs");
    counter->ClearText();
    EXPECT_EQ(BoxUnits(counter->GetComposedText()), u"");
    EXPECT_EQ(BoxUnits(C2String(counter->GetText())), u"");
    EXPECT_TRUE(UIHarness::Items(*harness.DrawWindow(window)).IsEmpty());
}

// A log breaks each added line alone and drops its first line past the bound
// without breaking the rest again; what it shows is what breaking every kept
// line anew gives, and a colour one line leaves open stops at its end.
TEST_F(TextBoxFixture, ALogDropsItsFirstLineWithoutBreakingTheRest)
{
    C2UITextBox* box = Make(12, 5);
    const char16_t* const lines[] = {u"short",          u"a line long enough to wrap twice over",
                                     u"",               u"[ffff0000]red left open",
                                     u"plain",          u"two\nparts",
                                     u"[/ff]x [ zz",    u"  spaced   out  "};
    constexpr int32_t kBound = 10;
    uint64_t lastAdd = 0;
    for (int32_t i = 0; i < 40; ++i)
    {
        const uint64_t before = box->GetMeasureCount();
        box->AddLogLine(C2String(lines[i % std::size(lines)]), kBound);
        lastAdd = box->GetMeasureCount() - before;
        ASSERT_LE(box->GetLogLineCount(), kBound);
    }
    EXPECT_EQ(BoxUnits(box->GetLogLines(1)[0]), std::u16string(lines[39 % std::size(lines)]));
    EXPECT_EQ(box->GetFirstLine(), box->GetLineCount() - box->GetRowCount());

    const std::vector<std::u16string> shown = Lines(box, 1000, true);
    const std::u16string display = BoxUnits(box->GetDisplayText());
    std::vector<int32_t> breaks(box->GetLineBreaks().begin(), box->GetLineBreaks().end());
    std::vector<std::vector<int32_t>> runs;
    for (const STextColor& run : box->GetColourRuns())
        runs.push_back({run.start, run.end, static_cast<int32_t>(run.colour)});

    const uint64_t before = box->GetMeasureCount();
    box->Refresh(); // every kept line broken anew
    const uint64_t whole = box->GetMeasureCount() - before;
    EXPECT_EQ(Lines(box, 1000, true), shown);
    EXPECT_EQ(BoxUnits(box->GetDisplayText()), display);
    EXPECT_EQ(std::vector<int32_t>(box->GetLineBreaks().begin(), box->GetLineBreaks().end()), breaks);
    std::vector<std::vector<int32_t>> fresh;
    for (const STextColor& run : box->GetColourRuns())
        fresh.push_back({run.start, run.end, static_cast<int32_t>(run.colour)});
    EXPECT_EQ(fresh, runs);
    EXPECT_LT(lastAdd * 4, whole);

    // The red run ends where its line does.
    for (const STextColor& run : box->GetColourRuns())
    {
        const std::u16string coloured = display.substr(static_cast<size_t>(run.start),
                                                       static_cast<size_t>(run.end - run.start));
        EXPECT_EQ(coloured.find(u"plain"), std::u16string::npos) << run.start;
    }

    // Setting the text ends the log.
    box->SetText(u"new");
    EXPECT_EQ(box->GetLogLineCount(), 0);
    EXPECT_EQ(Lines(box, 10, true), (std::vector<std::u16string>{u"new"}));
}

// The console writes into the chat's log by appending pieces: the log's lines
// stay, the written line joins them, and the log goes on from there.
TEST_F(TextBoxFixture, TextAppendedToALogKeepsItsLinesAndTheLogGoesOn)
{
    C2UITextBox* box = Make(12, 5);
    for (const char16_t* line : {u"one", u"two", u"three"})
        box->AddLogLine(C2String(line), 4);
    box->SetTextEx(u"\n", false);
    box->SetTextEx(u"[ffaaaaff]12:00:00.000[/ffaaaaff] ", false);
    box->SetTextEx(u"console", false);
    // The written line is the log's last line at once (a save reads the lines
    // then), laid out as a full layout lays it.
    const A2Array<C2String> written = box->GetLogLines(10);
    ASSERT_EQ(written.GetCount(), 4);
    EXPECT_EQ(BoxUnits(written[3]), std::u16string(u"[ffaaaaff]12:00:00.000[/ffaaaaff] console"));
    const std::u16string display = BoxUnits(box->GetDisplayText());
    const std::vector<int32_t> breaks(box->GetLineBreaks().begin(), box->GetLineBreaks().end());
    box->Refresh();
    EXPECT_EQ(BoxUnits(box->GetDisplayText()), display);
    EXPECT_EQ(std::vector<int32_t>(box->GetLineBreaks().begin(), box->GetLineBreaks().end()), breaks);
    box->AddLogLine(C2String(u"next"), 4);

    const A2Array<C2String> kept = box->GetLogLines(10);
    std::vector<std::u16string> got;
    for (const C2String& line : kept)
        got.push_back(BoxUnits(line));
    const std::vector<std::u16string> want = {u"two", u"three", u"[ffaaaaff]12:00:00.000[/ffaaaaff] console", u"next"};
    EXPECT_EQ(got, want);

    // A long answer keeps the log's bound.
    box->SetTextEx(u"\na\nb\nc\nd\ne", false);
    EXPECT_EQ(box->GetLogLineCount(), 4);
    EXPECT_EQ(BoxUnits(box->GetLogLines(1)[0]), std::u16string(u"e"));
}

// A removed box takes its scroll bar (and the bar's arrows) out of the window,
// whichever way it is removed: a list rebuilt again and again must not pile
// bars up in its window.
TEST_F(TextBoxFixture, ARemovedBoxTakesItsScrollBarOutOfTheWindow)
{
    const int32_t before = m_window->GetElementIds().GetCount();
    const std::function<void(C2UITextBox*, uint32_t)> removals[] = {
        [this](C2UITextBox*, uint32_t index) { m_window->RemoveElement(index); },
        [this](C2UITextBox* box, uint32_t) { m_window->RemoveElements({box}); },
    };
    for (size_t way = 0; way < std::size(removals); ++way)
    {
        for (int32_t round = 0; round < 2; ++round)
        {
            C2UITextBox* box = Make(20, 3);
            ASSERT_NE(box->GetScrollBar(), nullptr);
            EXPECT_GT(m_window->GetElementIds().GetCount(), before + 1);
            removals[way](box, m_nIndex);
            EXPECT_EQ(m_window->GetElementIds().GetCount(), before) << "way " << way << ", round " << round;
        }
    }
}
