// The multi-line edit box: rows, wrapping with and without its slider, one
// slider per box, the line keys, the mouse, the slider's routes and drawing,
// in DejaVu Sans Mono (one advance per character) on the harness at
// 1920 x 1080.
#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UI.h"
#include "ui/C2UISlider.h"
#include "ui/CWordProcessor.h"
#include "ui/UI_MultiLineEditBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class MultiLineEditBoxFixture : public testing::Test
{
protected:
    MultiLineEditBoxFixture()
    {
        platform::InitVideo(platform::VideoBackendKind::Headless);
        platform::ResetKeyState();
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 303);
        m_window->Show(false);
    }
    ~MultiLineEditBoxFixture() override
    {
        platform::ResetKeyState();
        platform::ShutdownVideo();
    }

    // A box about columns advances wide whose height holds rows rows of "Texg" and a half.
    UI_MultiLineEditBox* Make(float columns, int32_t rows, const char16_t* text = nullptr)
    {
        auto* box = new UI_MultiLineEditBox();
        m_window->AddElement(box, ++m_nIndex);
        box->SetRect(C2Rect(0, 0, 400, 100));
        float extent[2] = {};
        box->GetFont()->MeasureText(u"a", extent);
        m_a = extent[0];
        box->GetFont()->MeasureText(u"Texg", extent);
        m_h = extent[1];
        const C2Rect& screen = box->GetScreenRect();
        const float scaleX = static_cast<float>(screen.right - screen.left) / 400.0f;
        const float scaleY = static_cast<float>(screen.bottom - screen.top) / 100.0f;
        const float wanted = columns * m_a + 2.0f * static_cast<float>(box->GetTextMarginX()) + 0.5f;
        m_layoutWidth = static_cast<int32_t>(std::ceil(wanted / scaleX));
        const auto height = static_cast<int32_t>((static_cast<float>(rows) + 0.5f) * m_h / scaleY);
        box->SetRect(C2Rect(100, 100, 100 + m_layoutWidth, 100 + height));
        if (text != nullptr)
            box->InsertText(text);
        return box;
    }

    static int32_t SliderChildren(const UI_MultiLineEditBox* box)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < box->GetChildCount(); ++i)
            count += box->GetChild(i)->GetKind() == UIKIND_SLIDER ? 1 : 0;
        return count;
    }
    static float SliderNumber(C2UISlider* slider, uint32_t id)
    {
        float value = -1.0f;
        slider->GetProperty(id, &value, nullptr, 0, nullptr);
        return value;
    }
    static bool Down(UI_MultiLineEditBox* box, uint64_t key) { return box->HandleKey(256, key, 0); }
    static void Caret(UI_MultiLineEditBox* box, int32_t index) { box->MoveCaretTo(index); }
    // A mouse snapshot over a character of a visible row.
    C2MouseParams At(UI_MultiLineEditBox* box, float character, int32_t row) const
    {
        C2MouseParams m;
        m.x = static_cast<float>(box->GetScreenRect().left + box->GetTextMarginX()) + character * m_a;
        m.y = box->GetRowY(row) + m_h / 2.0f;
        return m;
    }
    static void Click(UI_MultiLineEditBox* box, C2MouseParams m)
    {
        m.bDown[0] = true;
        box->Update(0.0f, &m);
        m.bDown[0] = false;
        m.bClicked[0] = true;
        box->Update(0.0f, &m);
    }

    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
    float m_a = 0.0f;
    float m_h = 0.0f;
    int32_t m_layoutWidth = 0;
};
} // namespace

TEST_F(MultiLineEditBoxFixture, ThreeRowsHideTheSliderUntilTheLinesOutnumberThem)
{
    UI_MultiLineEditBox* box = Make(20, 3, u"one\ntwo\nthree");
    EXPECT_EQ(box->GetKind(), UIKIND_MULTI_LINE_EDIT_BOX);
    ASSERT_EQ(box->GetRowCount(), 3);
    // Rows stand one font height apart, centred in the box.
    const auto top = static_cast<float>(box->GetScreenRect().top);
    const int32_t height = box->GetScreenRect().bottom - box->GetScreenRect().top;
    EXPECT_FLOAT_EQ(box->GetRowY(0), top + static_cast<float>(static_cast<int32_t>(static_cast<float>(height) - 3.0f * m_h) / 2));
    EXPECT_FLOAT_EQ(box->GetRowY(2) - box->GetRowY(1), m_h);
    ASSERT_EQ(box->GetLineCount(), 3);
    C2UISlider* slider = box->GetSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->IsVisible());
    const auto full = static_cast<float>(m_layoutWidth - 2 * box->GetTextMarginX());
    EXPECT_FLOAT_EQ(box->GetWrapWidth(), full);
    EXPECT_FLOAT_EQ(SliderNumber(slider, UIProp::GetSpan), 3.0f);

    box->MoveCaretTo(-1);
    box->InsertText(u"\nfour");
    EXPECT_EQ(box->GetLineCount(), 4);
    EXPECT_TRUE(slider->IsVisible());
    float narrower = 20.0f;
    float unused = 0.0f;
    C2UI::LayoutToScreen(narrower, unused, box->GetAnchorFlags());
    EXPECT_FLOAT_EQ(box->GetWrapWidth(), full - narrower);
    EXPECT_FLOAT_EQ(SliderNumber(slider, UIProp::GetMinimum), 0.0f);
    EXPECT_FLOAT_EQ(SliderNumber(slider, UIProp::GetMaximum), 1.0f);
    // The lines are the word processor's at the narrower width.
    CWordProcessor words;
    words.SetFont(box->GetFont());
    A2Array<SWordProcessorTextLine> expected;
    words.WrapText(expected, u"one\ntwo\nthree\nfour", full - narrower, 1);
    ASSERT_EQ(expected.GetCount(), box->GetLineCount());
    for (int32_t i = 0; i < expected.GetCount(); ++i)
        EXPECT_EQ(ViewOf(expected[i].text), ViewOf(box->GetLine(i).text));
}

TEST_F(MultiLineEditBoxFixture, EveryPlacementKeepsOneSliderAndOneMapEntry)
{
    UI_MultiLineEditBox* box = Make(20, 3);
    C2UISlider* first = box->GetSlider();
    for (int32_t i = 0; i < 3; ++i)
        box->SetRect(C2Rect(100, 100, 100 + m_layoutWidth + 10 * i, 200));
    box->ResetSize(box->GetLayoutRect(), 0);
    EXPECT_EQ(SliderChildren(box), 1);
    EXPECT_EQ(UI_MultiLineEditBox::CountSliderEntries(box), 1);
    ASSERT_NE(box->GetSlider(), nullptr);
    EXPECT_NE(box->GetSlider(), first);
    // The slider is the box's rightmost 20 pixels, in layout units.
    C2Rect expected(box->GetScreenRect().right - 20, box->GetScreenRect().top, box->GetScreenRect().right,
                    box->GetScreenRect().bottom);
    C2UI::RectScreenToLayout(expected, box->GetAnchorFlags());
    EXPECT_EQ(box->GetSlider()->GetLayoutRect(), expected);
    // A freed box leaves no entry that names it.
    m_window->RemoveElement(m_nIndex);
    EXPECT_EQ(UI_MultiLineEditBox::CountSliderEntries(box), 0);
}

TEST_F(MultiLineEditBoxFixture, LineKeysMoveWithinAndBetweenLines)
{
    UI_MultiLineEditBox* box = Make(20, 3, u"abcdef\nghij\nklmnop");
    box->TakeInputFocus();
    struct Case
    {
        int32_t from;
        uint64_t key;
        bool ctrl;
        int32_t caret;
        int32_t line;
    };
    // Line texts: "abcdef" (0-5), "ghij" (6-9), "klmnop" (10-15); the caret counts
    // the lines' units, the text (18 units) also its two line feeds.
    const Case cases[] = {
        {8, 38, false, 2, 0},   // Up keeps the column
        {2, 40, false, 8, 1},   // Down keeps the column
        {4, 40, false, 9, 1},   // Down past a shorter line: its last character
        {3, 38, false, 3, 0},   // Up on the first line: nothing
        {12, 40, false, 12, 2}, // Down on the last line: nothing
        {7, 35, false, 9, 1},   // End of a line of several: length - 1
        {7, 36, false, 6, 1},   // Home
        {7, 35, true, 18, 2},   // Ctrl+End: the text end
        {12, 36, true, 0, 0},   // Ctrl+Home: the start
    };
    for (const Case& c : cases)
    {
        platform::SetKeyDown(platform::VK_CONTROL, c.ctrl);
        platform::SetKeyDown(platform::VK_LCONTROL, c.ctrl);
        Caret(box, c.from);
        const int32_t firstLine = box->GetFirstVisibleLine();
        EXPECT_TRUE(Down(box, c.key)) << c.key;
        EXPECT_EQ(box->GetCaret(), c.caret) << "from " << c.from << " key " << c.key;
        EXPECT_EQ(box->GetCaretLine(), c.line) << "from " << c.from << " key " << c.key;
        EXPECT_EQ(box->GetFirstVisibleLine(), firstLine);
        EXPECT_EQ(box->GetFirstVisible(), 0);
    }
    platform::ResetKeyState();

    UI_MultiLineEditBox* single = Make(20, 3, u"abc");
    single->TakeInputFocus();
    Caret(single, 1);
    EXPECT_TRUE(Down(single, 35));
    EXPECT_EQ(single->GetCaret(), 3); // one line: its whole length
    // Unfocused, the keys are the edit box's.
    single->ReleaseInputFocus();
    EXPECT_FALSE(Down(single, 36));
}

TEST_F(MultiLineEditBoxFixture, CaretBelowTheLastRowScrollsAndTheSliderFollows)
{
    UI_MultiLineEditBox* box = Make(20, 3, u"l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9");
    ASSERT_EQ(box->GetLineCount(), 10);
    EXPECT_EQ(box->GetFirstVisibleLine(), 0); // a change of text shows the top
    box->TakeInputFocus();
    Caret(box, 0);
    for (int32_t i = 0; i < 3; ++i)
        Down(box, 40);
    EXPECT_EQ(box->GetCaretLine(), 3);
    EXPECT_EQ(box->GetFirstVisibleLine(), 1);
    EXPECT_FLOAT_EQ(SliderNumber(box->GetSlider(), UIProp::GetValue), 1.0f);
    Caret(box, 0);
    EXPECT_EQ(box->GetFirstVisibleLine(), 0);

    // The slider's value sets the first visible line through the route.
    box->GetSlider()->SetProperty(UIProp::Value, 4.0f, nullptr, 0);
    EXPECT_EQ(box->GetFirstVisibleLine(), 4);
    box->SetProperty(UIProp::ScrollDown, 0.0f, nullptr, 0);
    EXPECT_EQ(box->GetFirstVisibleLine(), 5);
    UI_MultiLineEditBox::RouteScrollUp(box->GetSlider()->GetElementId(), nullptr, 0);
    EXPECT_EQ(box->GetFirstVisibleLine(), 4);
    // Past the end of the lines the value stops at the last full page; unknown ids reach nothing.
    UI_MultiLineEditBox::RouteFirstVisibleLine(box->GetSlider()->GetElementId(), 1.0e30f);
    EXPECT_EQ(box->GetFirstVisibleLine(), 7);
    UI_MultiLineEditBox::RouteFirstVisibleLine(0xFFFFFFF0u, 2.0f);
    UI_MultiLineEditBox::RouteScrollDown(0xFFFFFFF0u, nullptr, 0);
    EXPECT_EQ(box->GetFirstVisibleLine(), 7);

    // A click on a row reads the line shown there.
    Click(box, At(box, 1.2f, 1));
    EXPECT_EQ(box->GetCaret(), 8 * 2 + 1);
    EXPECT_EQ(box->GetCaretLine(), 8);
}

TEST_F(MultiLineEditBoxFixture, ClicksTakeAndGiveTheFocus)
{
    UI_MultiLineEditBox* box = Make(20, 3, u"alpha beta\ngamma");
    // Into an unfocused box: focus and everything selected.
    Click(box, At(box, 2.2f, 1));
    EXPECT_TRUE(box->HasInputFocus());
    EXPECT_TRUE(box->HasSelection());
    EXPECT_EQ(box->GetSelectionStart(), 0);
    EXPECT_EQ(box->GetSelectionEnd(), box->GetTextLength());
    // Into the focused box: the caret goes under the cursor.
    Click(box, At(box, 2.2f, 1));
    EXPECT_FALSE(box->HasSelection());
    EXPECT_EQ(box->GetCaret(), 10 + 2);
    // Below the last line of text: the text end.
    Click(box, At(box, 1.0f, 2));
    EXPECT_EQ(box->GetCaret(), box->GetTextLength());
    // Outside: the focus goes.
    C2MouseParams outside = At(box, 1.0f, 0);
    outside.x = static_cast<float>(box->GetScreenRect().right + 30);
    Click(box, outside);
    EXPECT_FALSE(box->HasInputFocus());
}

TEST_F(MultiLineEditBoxFixture, AClickIntoAFreshBoxMapsToTheStart)
{
    UI_MultiLineEditBox* box = Make(20, 3);
    ASSERT_EQ(box->GetRowCount(), 0); // rows come with the first text change
    EXPECT_EQ(box->CharIndexAtX(500.0f, 500.0f), 0);
    box->TakeInputFocus();
    C2MouseParams m;
    m.x = static_cast<float>(box->GetScreenRect().left + 30);
    m.y = static_cast<float>(box->GetScreenRect().top + 5);
    Click(box, m);
    EXPECT_EQ(box->GetCaret(), 0);
}

TEST_F(MultiLineEditBoxFixture, DrawShowsTheVisibleLinesTheSelectionPerLineAndTheCaret)
{
    UI_MultiLineEditBox* box = Make(20, 3, u"l0\nl1\nl2\nl3\nl4");
    box->TakeInputFocus();
    box->GetSlider()->SetProperty(UIProp::Value, 1.0f, nullptr, 0);
    // "l1" to "l2" selected: two pieces.
    box->SetSelection(2, 5);
    box->MoveCaretTo(7); // a caret movement keeps the selection without Shift
    ASSERT_TRUE(box->HasSelection());
    box->GetSlider()->SetProperty(UIProp::Value, 1.0f, nullptr, 0);
    ASSERT_EQ(box->GetFirstVisibleLine(), 1);
    ASSERT_EQ(box->GetCaretLine(), 3);
    box->Update(500.0f, nullptr);
    auto frame = m_harness.DrawWindow(m_window);
    std::vector<std::u16string> texts;
    std::vector<float> textY;
    int32_t selections = 0;
    uint32_t caretColour = 0;
    float caretX = 0.0f;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        if (item->nKind == S2GUIRenderData::kKindQuad && item->nColor == 0xAF7FFF7Fu)
            ++selections;
        if (item->nKind != S2GUIRenderData::kKindText)
            continue;
        const std::u16string text(ViewOf(*item->pText));
        if (text == u"|")
        {
            caretColour = item->nColor;
            caretX = item->mTransform._41;
            continue;
        }
        texts.push_back(text);
        textY.push_back(item->mTransform._42);
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"l1", u"l2", u"l3"}));
    ASSERT_EQ(textY.size(), 3u);
    EXPECT_FLOAT_EQ(textY[0], box->GetRowY(0));
    EXPECT_EQ(selections, 2);
    // Countdown 500: 500 x 16777215 cut to 32 bits, less 0x31000000, masks the white text colour.
    EXPECT_EQ(caretColour, 0xC2FFFE0Cu);
    // The caret's bar centred on the gap after the caret's letters.
    EXPECT_FLOAT_EQ(caretX, static_cast<float>(box->GetScreenRect().left + box->GetTextMarginX()) + m_a -
                                C2UIEditBox::CaretLead(box->GetFont()));
    EXPECT_GT(C2UIEditBox::CaretLead(box->GetFont()), 0.0f);
}
