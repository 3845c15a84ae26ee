// The edit box's caret, selection, keys, clipboard, filter and blink, in
// DejaVu Sans Mono (one advance a per character) on the harness at
// 1920 x 1080 with the headless clipboard.
#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "foundation/HashName.h"
#include "platform/Clipboard.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Stands on both sides of a message. Pre is asked first and its answer lets the message through or
// stops it; Post records what got through. Refused messages therefore leave no trace in seen or
// texts.
struct SEditMessages
{
    bool allow = true;
    std::vector<std::pair<int32_t, uint64_t>> seen; // type, value
    std::vector<std::u16string> texts;
    bool Pre(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { return allow; }
    void Post(uint32_t, EUIMsgType type, float, const char16_t* text, uint64_t value)
    {
        seen.emplace_back(static_cast<int32_t>(type), value);
        // A message may come without text. Building a string from a null pointer is undefined, so
        // an empty one is stored and the two lists stay the same length.
        texts.emplace_back(text != nullptr ? text : u"");
    }
};

// Sets up the headless platform, the fonts and a window for edit boxes. The key state and the
// video system are global, so both are reset or shut down again afterwards, and a key held in one
// test cannot reach the next.
class EditBoxFixture : public testing::Test
{
protected:
    EditBoxFixture()
    {
        // Started before any box exists, since the tests copy and paste through the clipboard of
        // this backend.
        platform::InitVideo(platform::VideoBackendKind::Headless);
        platform::ResetKeyState();
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 302);
        m_window->Show(false);
    }
    ~EditBoxFixture() override
    {
        platform::ResetKeyState();
        platform::ShutdownVideo();
    }

    // A box whose text area W is about columns advances wide.
    C2UIEditBox* Make(float columns, const char16_t* text = nullptr)
    {
        auto* box = new C2UIEditBox();
        m_window->AddElement(box, ++m_nIndex);
        // A provisional rectangle. The box needs a layout before its font, margins and screen
        // scale can be read; the real width is worked out from them below.
        box->SetRect(C2Rect(0, 0, 100, 30));
        float extent[2] = {};
        box->GetFont()->MeasureText(u"a", extent);
        // In a font with one advance per character, the width of a single "a" is enough to turn
        // columns into pixels.
        m_a = extent[0];
        const C2Rect& screen = box->GetScreenRect();
        // Screen pixels per layout unit, taken from the 100 units just set.
        const float scale = static_cast<float>(screen.right - screen.left) / 100.0f;
        // The text area plus a margin on each side, with half a pixel to spare so that rounding
        // does not cost a column. With an advance of 8, margins of 6 and a scale of 1, 20 columns
        // give 160 + 12 + 0.5 = 172.5, rounded up to 173.
        const float wanted = columns * m_a + 2.0f * static_cast<float>(box->GetTextMarginX()) + 0.5f;
        box->SetRect(C2Rect(0, 0, static_cast<int32_t>(std::ceil(wanted / scale)), 30));
        for (EUIMsgType type : {UIMSG_VALUE_CHANGED, UIMSG_ENTER, UIMSG_ESCAPE, UIMSG_EDIT_KEY})
        {
            box->SetPreHandler(type, new C2FuncPreHFSpec<SEditMessages>(&m_messages, &SEditMessages::Pre));
            box->SetMessageHandler(type, new C2FuncPostHFSpec<SEditMessages>(&m_messages, &SEditMessages::Post));
        }
        if (text != nullptr)
            box->SetProperty(UIProp::Text, 0.0f, text, 0);
        // Setting the starting text posts a change of its own. It is dropped here, so a test sees
        // only what it causes itself.
        m_messages.seen.clear();
        m_messages.texts.clear();
        return box;
    }

    static std::u16string Clipboard()
    {
        std::u16string text;
        platform::GetClipboardText(text);
        return text;
    }
    // The caret index travels in the float argument of the property, not in the integer one.
    static void Caret(C2UIEditBox* box, int32_t index) { box->SetProperty(UIProp::Caret, static_cast<float>(index), nullptr, 0); }
    // 256 is WM_KEYDOWN, which carries a virtual key code. The result says whether the box took
    // the key.
    static bool Down(C2UIEditBox* box, uint64_t key) { return box->HandleKey(256, key, 0); }
    // 258 is WM_CHAR, which carries the character itself, after the keyboard layout has been
    // applied.
    static bool Char(C2UIEditBox* box, char16_t c) { return box->HandleKey(258, c, 0); }
    // The end is the index of the last selected character, so {3, 3} is one character. It may also
    // equal the text's length: in "alpha beta" {6, 10} selects "beta", whose last letter is at 9.
    static std::pair<int32_t, int32_t> Range(C2UIEditBox* box)
    {
        return {box->GetSelectionStart(), box->GetSelectionEnd()};
    }
    // A mouse snapshot at a character's middle on the box's text line.
    C2MouseParams At(C2UIEditBox* box, float character) const
    {
        C2MouseParams m;
        // Character positions are counted from the left text margin. 2.5 is the middle of the
        // third character, whose index is 2.
        m.x = static_cast<float>(box->GetScreenRect().left + box->GetTextMarginX()) + character * m_a;
        m.y = static_cast<float>(box->GetScreenRect().top + box->GetScreenRect().bottom) / 2.0f;
        return m;
    }

    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
    float m_a = 0.0f;
    SEditMessages m_messages;
};
} // namespace

TEST_F(EditBoxFixture, DoubleClickSelectsTheWordThroughItsSeparator)
{
    struct Case
    {
        float at;
        std::pair<int32_t, int32_t> range;
        std::u16string copied;
    };
    // The first word takes its separator along: 0 to 5 covers "alpha" and the space at index 5.
    // The second word has none after it, so its range ends at the text's length, 10.
    const Case cases[] = {{2.5f, {0, 5}, u"alpha "}, {7.5f, {6, 10}, u"beta"}};
    for (const Case& c : cases)
    {
        C2UIEditBox* box = Make(20, u"alpha beta");
        // Without the focus the first click would select the whole text instead of placing the
        // caret.
        box->TakeInputFocus();
        C2MouseParams m = At(box, c.at);
        m.bClicked[0] = true;
        box->Update(0.0f, &m); // places the caret
        // The flags must not overlap, or the second update would handle a plain click as well as
        // the double click.
        m.bClicked[0] = false;
        m.bDoubleClicked[0] = true;
        box->Update(0.0f, &m);
        EXPECT_TRUE(box->HasSelection());
        EXPECT_EQ(Range(box), c.range);
        box->SetProperty(UIProp::Copy, 0.0f, nullptr, 0);
        EXPECT_EQ(Clipboard(), c.copied);
    }
}

TEST_F(EditBoxFixture, WordMovesAndShiftSelection)
{
    C2UIEditBox* box = Make(20, u"alpha beta");
    box->TakeInputFocus();
    // Both the left key and the general one are set, as a real press of the left Ctrl key would
    // leave them.
    platform::SetKeyDown(platform::VK_LCONTROL, true);
    platform::SetKeyDown(platform::VK_CONTROL, true);
    Caret(box, 0);
    // At the start of the text the key still counts as handled, though the caret has nowhere to
    // go.
    EXPECT_TRUE(Down(box, platform::VK_LEFT));
    EXPECT_EQ(box->GetAbsoluteCaret(), 0);
    Caret(box, 8);
    Down(box, platform::VK_RIGHT);
    // From inside "beta" there is no further word, so the caret stops at the end of the text.
    EXPECT_EQ(box->GetAbsoluteCaret(), 10);
    // Ctrl must be up before the next part, which tests Shift alone.
    platform::ResetKeyState();

    struct Case
    {
        uint64_t key;
        std::pair<int32_t, int32_t> range;
        std::u16string selected;
    };
    // From caret 3, the right arrow takes the character after the caret, "d" at index 3, and the
    // left arrow the one before it, "c" at index 2.
    for (const Case& c : {Case{platform::VK_RIGHT, {3, 3}, u"d"}, Case{platform::VK_LEFT, {2, 2}, u"c"}})
    {
        C2UIEditBox* other = Make(20, u"abcdef");
        other->TakeInputFocus();
        Caret(other, 3);
        platform::SetKeyDown(platform::VK_SHIFT, true);
        Down(other, c.key);
        platform::ResetKeyState();
        EXPECT_TRUE(other->HasSelection());
        EXPECT_EQ(Range(other), c.range);
        char16_t buffer[8] = {};
        // Property 114 reads the selected text. The buffer is cleared first and is far larger than
        // the one character expected.
        other->GetProperty(114, nullptr, buffer, 8, nullptr);
        EXPECT_EQ(std::u16string(buffer), c.selected);
    }
}

TEST_F(EditBoxFixture, MaximumLengthAndFilterRefuseCharacters)
{
    C2UIEditBox* full = Make(20, u"abcde");
    full->SetProperty(UIProp::Maximum, 0.0f, nullptr, 5);
    full->TakeInputFocus();
    // An end of -1 means up to the end of the text, which gives the range 0 to 5 checked below.
    full->SetSelection(0, -1);
    // At the maximum length the key is taken but has no effect. The selection is not replaced
    // either, even though doing so would make room.
    EXPECT_TRUE(Char(full, u'x'));
    EXPECT_EQ(full->GetTextUnits(), u"abcde");
    EXPECT_TRUE(full->HasSelection());
    EXPECT_EQ(Range(full), (std::pair<int32_t, int32_t>(0, 5)));

    C2UIEditBox* digits = Make(20);
    digits->SetProperty(UIProp::CharacterFilter, 0.0f, u"0123456789", 0);
    digits->TakeInputFocus();
    // A character the filter refuses is reported as not handled, unlike one refused for length
    // above.
    EXPECT_FALSE(Char(digits, u'a'));
    EXPECT_TRUE(Char(digits, u'7'));
    EXPECT_EQ(digits->GetTextUnits(), u"7");
}

TEST_F(EditBoxFixture, PastedTextPassesTheTypedCharacterChecks)
{
    struct Case
    {
        const char16_t* filter;
        bool excludes;
        const char16_t* start;
        int32_t caret;
        const char16_t* clipboard;
        const char16_t* expect;
    };
    // Each pasted character is checked on its own, so refused ones drop out and the rest go in:
    // "1a2\t3" becomes "123". An empty filter lets "X" through.
    const Case cases[] = {
        {u"0123456789", false, u"", 0, u"1a2\t3", u"123"},
        {u"[]", true, u"", 0, u"x[ff0000ff]y", u"xff0000ffy"},
        {u"", false, u"abc", 1, u"X", u"aXbc"}, // no live selection: nothing is deleted
    };
    for (const Case& c : cases)
    {
        C2UIEditBox* box = Make(30, c.start);
        box->SetProperty(UIProp::CharacterFilter, 0.0f, c.filter, 0);
        // Turns the filter's meaning round: its characters are now the refused ones, so the
        // brackets go and the rest stays.
        box->m_bFilterExcludes = c.excludes;
        // Setting the text leaves the caret at its end. Case three needs it at 1, so that "X"
        // lands between "a" and "b".
        Caret(box, c.caret);
        ASSERT_TRUE(platform::SetClipboardText(c.clipboard));
        box->SetProperty(UIProp::Paste, 0.0f, nullptr, 0);
        EXPECT_EQ(box->GetTextUnits(), c.expect) << static_cast<int>(c.filter[0]);
    }
    // Property 118 is the window's own text and is not filtered.
    C2UIEditBox* box = Make(30);
    // Typed or pasted, none of the three characters inserted below would pass this filter.
    box->SetProperty(UIProp::CharacterFilter, 0.0f, u"0", 0);
    box->SetProperty(UIProp::InsertText, 0.0f, u"a\tb", 0);
    EXPECT_EQ(box->GetTextUnits(), u"a\tb");
}

TEST_F(EditBoxFixture, CopyOfALongSelectionPutsItsFirst255Units)
{
    std::u16string text;
    for (int32_t i = 0; i < 300; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    C2UIEditBox* box = Make(20, text.c_str());
    // The end is inclusive, so 299 selects all 300 characters.
    box->SetSelection(0, 299);
    box->SetProperty(UIProp::Copy, 0.0f, nullptr, 0);
    // The selection is cut at 255 units, not refused. The letters repeat only every 26, so a copy
    // that began one place off would not match.
    EXPECT_EQ(Clipboard(), text.substr(0, 255));
}

TEST_F(EditBoxFixture, ClickSelectsAllInAnUnfocusedBoxAndPlacesTheCaretInAFocusedOne)
{
    C2UIEditBox* box = Make(20, u"abcdef");
    // A click is a frame with the button held, then one with the click.
    auto click = [&](C2MouseParams m) {
        m.bDown[0] = true;
        box->Update(0.0f, &m);
        m.bDown[0] = false;
        m.bClicked[0] = true;
        box->Update(0.0f, &m);
    };
    // 2.2 lies in the left half of the character at index 2, so the nearest caret position is 2,
    // in front of it.
    C2MouseParams m = At(box, 2.2f);
    click(m);
    EXPECT_TRUE(box->HasSelection());
    // The click that brings the focus selects all six characters and ignores where it landed.
    EXPECT_EQ(Range(box), (std::pair<int32_t, int32_t>(0, 6)));
    // The same click at the same place, now with the focus: it drops the selection and sets the
    // caret.
    click(m);
    EXPECT_FALSE(box->HasSelection());
    EXPECT_EQ(box->GetAbsoluteCaret(), 2);
    // A click elsewhere takes the focus away.
    m.x = 1500.0f;
    click(m);
    // A box that has lost the focus reports the character as not handled.
    EXPECT_FALSE(box->HandleKey(258, u'x', 0));
}

TEST_F(EditBoxFixture, EscapeEnterAndBackspaceMessages)
{
    C2UIEditBox* box = Make(20, u"abc");
    box->TakeInputFocus();
    // Enter sends its message and keeps the focus, so the keys that follow still reach the box.
    EXPECT_TRUE(Down(box, platform::VK_RETURN));
    m_messages.allow = false;
    EXPECT_FALSE(Down(box, platform::VK_TAB)); // refused: not fired
    m_messages.allow = true;
    EXPECT_TRUE(Down(box, platform::VK_TAB));
    m_messages.allow = false;
    EXPECT_TRUE(Down(box, platform::VK_BACK)); // the refusal stops the message, not the delete
    EXPECT_EQ(box->GetTextUnits(), u"ab");
    m_messages.allow = true;
    EXPECT_TRUE(Down(box, platform::VK_BACK));
    EXPECT_EQ(box->GetTextUnits(), u"a");
    EXPECT_TRUE(Down(box, platform::VK_ESCAPE));
    EXPECT_FALSE(Down(box, platform::VK_HOME)); // focus released
    // The list holds the allowed keys alone. Tab and Backspace report their key codes, 9 and 8,
    // and Backspace reports the key before the change it makes. The Backspace sent while messages
    // were refused deleted "c" but is missing here.
    const std::vector<std::pair<int32_t, uint64_t>> expected = {
        {UIMSG_ENTER, 0}, {UIMSG_EDIT_KEY, 9}, {UIMSG_EDIT_KEY, 8}, {UIMSG_VALUE_CHANGED, 0}, {UIMSG_ESCAPE, 0}};
    EXPECT_EQ(m_messages.seen, expected);
    // The last message is the one for Escape, and it carries the text as it stood then.
    EXPECT_EQ(m_messages.texts.back(), u"a");
}

TEST_F(EditBoxFixture, TextReadCountsUnitsAndLeavesSmallBuffersAlone)
{
    C2UIEditBox* box = Make(20, u"abcdef");
    struct Case
    {
        int32_t size;
        std::u16string expect;
    };
    // The size counts the closing zero. Size 4 leaves room for three characters, size 1 only for
    // the zero, and size 0 must not touch the buffer.
    for (const Case& c : {Case{0, u"zz"}, Case{1, u""}, Case{4, u"abc"}})
    {
        // Filled beforehand, so that an untouched buffer reads "zz" and can be told from an empty
        // result.
        char16_t buffer[8] = {u'z', u'z', 0};
        box->GetProperty(10, nullptr, buffer, c.size, nullptr);
        EXPECT_EQ(std::u16string(buffer), c.expect) << c.size;
    }
}

TEST_F(EditBoxFixture, CaretShowsForTheFirstHalfOfEachPeriod)
{
    C2UIEditBox* box = Make(20, u"abc");
    box->TakeInputFocus();
    // The caret is drawn as a text item of its own, "|", and its alpha is the top byte of the
    // colour. In the off half the item is still drawn, with alpha 0, while -1 would mean that
    // there is none.
    auto caretAlpha = [&]() -> int64_t {
        auto frame = m_harness.DrawWindow(m_window);
        const auto& items = UIHarness::Items(*frame);
        for (int32_t i = 0; i < items.GetCount(); ++i)
        {
            if (items[i]->nKind == S2GUIRenderData::kKindText && items[i]->pText != nullptr && items[i]->pText->Equals(u"|"))
                return items[i]->nColor >> 24;
        }
        return -1;
    };
    struct Case
    {
        int64_t step;
        int64_t alpha;
    };
    // The steps add up: the checks fall at 0, 499, 501, 901 and 1001 milliseconds. The caret shows
    // below 500, hides until 1000, and then a new period begins.
    for (const Case& c : {Case{0, 0xFF}, Case{499, 0xFF}, Case{2, 0}, Case{400, 0}, Case{100, 0xFF}})
    {
        m_harness.Clock().AdvanceMilliseconds(c.step);
        // The elapsed time passed in is 0, so the blink must come from the harness clock advanced
        // above.
        box->Update(0.0f, nullptr);
        EXPECT_EQ(caretAlpha(), c.alpha) << c.step;
    }
}

TEST_F(EditBoxFixture, LeftAtTheFirstVisibleCharacterScrollsTheViewByOne)
{
    std::u16string text;
    for (int32_t i = 0; i < 30; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    // The 30 characters do not fit in 10 columns. Setting the text puts the caret at the end,
    // which scrolls the view and makes the first visible index greater than 0.
    C2UIEditBox* box = Make(10, text.c_str());
    box->TakeInputFocus();
    const int32_t first = box->GetFirstVisible();
    ASSERT_GT(first, 0);
    // Back to the first visible character.
    while (box->GetCaret() > 0)
        Down(box, platform::VK_LEFT);
    // GetCaret counts from the first visible character, so the loop walks to the left edge. Moving
    // within the view must not scroll it.
    EXPECT_EQ(box->GetFirstVisible(), first);
    // The caret is already at the left edge, so the view shifts by one character and the caret
    // stays at 0 in it.
    Down(box, platform::VK_LEFT);
    EXPECT_EQ(box->GetFirstVisible(), first - 1);
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_EQ(box->GetDisplayText().substr(0, 1), text.substr(static_cast<size_t>(first - 1), 1));
}

TEST_F(EditBoxFixture, AGivenSkinAndFontSurviveEveryLayout)
{
    // The moment at which a case hands over its skin or font, relative to the first SetRect. Never
    // matches no call of give, so the defaults remain.
    enum EOrder
    {
        Never,       // the defaults
        BeforeRect,  // as the new-character name box does it
        AfterRect,
    };
    enum ELayout
    {
        SetRectAgain,
        ResetSizeAgain,
    };
    struct Case
    {
        EOrder skin;
        EOrder font;
        ELayout layout;
        const char16_t* folder; // the upper-left part is folder + "\\UpperLeft.tga"
        uint32_t fontType, weight;
    };
    // A skin or font that was given has to survive the second layout, whichever kind it is. Where
    // none was given, the default folder or the default font type 3 and weight 2 must show
    // instead.
    const Case cases[] = {
        {Never, Never, SetRectAgain, u"UI\\Element\\EditBox", 3, 2},
        {BeforeRect, BeforeRect, SetRectAgain, u"UI\\MainMenu\\EditBox", UIFONT_GENERAL, 3},
        {BeforeRect, Never, ResetSizeAgain, u"UI\\MainMenu\\EditBox", 3, 2},
        {AfterRect, AfterRect, SetRectAgain, u"UI\\MainMenu\\EditBox", UIFONT_GENERAL, 3},
        {Never, AfterRect, ResetSizeAgain, u"UI\\Element\\EditBox", UIFONT_GENERAL, 3},
    };
    // Wider than high, so that the margins taken from the corners differ in x and y and a mix-up
    // would show.
    const C2Size corner(12, 6);
    int32_t row = 0;
    for (const Case& c : cases)
    {
        auto* box = new C2UIEditBox();
        m_window->AddElement(box, ++m_nIndex);
        // Called once before and once after the first layout. Each time it hands over just what
        // the case planned for that moment.
        auto give = [&](EOrder when) {
            if (c.skin == when)
                box->SetSkin(u"UI\\MainMenu\\EditBox", &corner);
            if (c.font == when)
                box->SetFont(12, UIFONT_GENERAL, 0, 3);
        };
        give(BeforeRect);
        box->SetRect(C2Rect(10, 10, 300, 52));
        give(AfterRect);
        // Read after the skin and font are in place and before the second layout, which must not
        // change them.
        const int32_t marginX = box->GetTextMarginX();
        const int32_t marginY = box->GetTextMarginY();
        if (c.layout == SetRectAgain)
            box->SetRect(C2Rect(20, 20, 320, 62));
        else
            box->ResetSize(box->GetLayoutRect(), 0);

        const std::u16string upperLeft = std::u16string(c.folder) + u"\\UpperLeft.tga";
        // An assertion that ends the test, because the next line uses the part.
        ASSERT_NE(box->GetSkinPart(0), nullptr) << row;
        // A texture's id is the hash of its path, so comparing ids shows which skin folder is in
        // use without drawing anything.
        EXPECT_EQ(box->GetSkinPart(0)->GetTextureId(), static_cast<int32_t>(HashName(upperLeft.c_str()))) << row;
        EXPECT_EQ(box->GetTextMarginX(), marginX) << row;
        EXPECT_EQ(box->GetTextMarginY(), marginY) << row;
        if (c.skin != Never)
        {
            EXPECT_LT(marginY, marginX) << row << ": the 12 x 6 corners";
        }
        EXPECT_EQ(box->GetFontType(), c.fontType) << row;
        EXPECT_EQ(box->GetFontWeight(), c.weight) << row;
        EXPECT_NE(box->GetFont(), nullptr) << row;
        // Names the failing case in the messages above, since the cases carry no name.
        ++row;
    }
}

// Replacing the text selects everything, deletes it and inserts the new text:
// a handler sees the emptied box, then the new text; nothing when the text is
// the same.
TEST_F(EditBoxFixture, SettingTheTextReportsTheDeleteThenTheInsert)
{
    struct Case
    {
        const char16_t* before;
        const char16_t* after;
        std::vector<std::u16string> changes;
    };
    // Deleting and inserting each report once, and a step with nothing to do reports nothing.
    // Filling an empty box gives only the insert, emptying one only the delete, and the same text
    // neither.
    const Case cases[] = {{u"abc", u"xyz", {u"", u"xyz"}},
                          {nullptr, u"xyz", {u"xyz"}},
                          {u"abc", u"", {u""}},
                          {u"abc", u"abc", {}}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // Make clears the recorder after setting the first text, so only the replacement below is
        // counted.
        C2UIEditBox* box = Make(20, c.before);
        box->SetProperty(UIProp::Text, 0.0f, c.after, 0);
        EXPECT_EQ(m_messages.texts, c.changes) << "case " << i;
        for (const auto& [type, value] : m_messages.seen)
            EXPECT_EQ(type, static_cast<int32_t>(UIMSG_VALUE_CHANGED));
        EXPECT_EQ(std::u16string(box->GetText()), std::u16string(c.after));
        // The caret ends up behind the last character of the new text, or at 0 when the text is
        // empty.
        EXPECT_EQ(box->GetAbsoluteCaret(), static_cast<int32_t>(std::char_traits<char16_t>::length(c.after)));
    }
}
