// Colour markup, the markup remover, fitting a text in its box and its drawn pieces.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIText.h"
#include "ui/CUIGridColumn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A comparable copy of a colour run. The defaulted equality lets whole vectors of runs be checked
// at once.
struct STextRun
{
    // Positions in the display text, with the tags already taken out. The end is exclusive: "red"
    // at the front is 0 to 3.
    int32_t start, end;
    uint32_t colour;
    bool operator==(const STextRun&) const = default;
};

std::vector<STextRun> Runs(const A2Array<STextColor>& runs)
{
    std::vector<STextRun> out;
    for (const STextColor& run : runs)
        out.push_back({run.start, run.end, run.colour});
    return out;
}

// A string may have no buffer at all. It counts as empty here, because a std::u16string must not
// be built from a null pointer.
std::u16string TextUnits(const C2String& text)
{
    return text.GetBuffer() != nullptr ? std::u16string(text.GetBuffer()) : std::u16string();
}
} // namespace

TEST(TextMarkup, DisplayTextAndRuns)
{
    struct Case
    {
        const char16_t* text;
        bool upperCase;
        const char16_t* display;
        // The expected runs in text order. Text outside a colour has no run, so a text without
        // valid tags expects an empty list.
        std::vector<STextRun> runs;
    };
    const uint32_t outer = 0xFF0000FF, inner = 0xFF00FF00;
    // An inner tag splits the outer run, and its closing tag brings the outer colour back. A
    // closing tag that matches no open one stays as text and is coloured with it: "a" and the 11
    // characters of the tag make a run of 0 to 12. In the decimal form R10G20B30 becomes 0A141E,
    // and a number out of range gives colour 0. Lower-case letters are accepted in that form only
    // when the text is put in capitals.
    const Case cases[] = {
        {u"[ffaaaaff]red[/ffaaaaff] plain", false, u"red plain", {{0, 3, 0xFFAAAAFF}}},
        {u"[ff0000ff]a[ff00ff00]b[/ff00ff00]c[/ff0000ff]", false, u"abc", {{0, 1, outer}, {1, 2, inner}, {2, 3, outer}}},
        {u"[ff0000ff]a[/ff00ff00]", false, u"a[/ff00ff00]", {{0, 12, outer}}},
        {u"x[A255R10G20B30]y", false, u"xy", {{1, 2, 0xFF0A141E}}},
        {u"[A255R300G0B0]x", false, u"x", {{0, 1, 0}}},
        {u"[A99999999999R1G2B3]x", false, u"x", {{0, 1, 0}}},
        {u"[a255r1g2b3]x", false, u"[a255r1g2b3]x", {}},
        {u"[a255r1g2b3]x", true, u"X", {{0, 1, 0xFF010203}}},
        {u"[ccff00ff]x", false, u"x", {{0, 1, 0xFFFFFFFF}}},
        {u"[Cxyz]x[/Cabc]y", false, u"xy", {{0, 1, 0xFFFFFFFF}}},
        {u"[aaff00ff]x", false, u"[aaff00ff]x", {}},
        {u"[1]", false, u"[1]", {}},
        {u"[ff aa]x", false, u"[ff aa]x", {}},
        {u"/[ff0000ff]x", false, u"/[ff0000ff]x", {}},
        {u"a[", false, u"a[", {}},
        {u"[c x][c]y", false, u"[c x][c]y", {}},
        {u"[ff0000ff x[ffff0000]y", false, u"[ff0000ff xy", {{11, 12, 0xFFFF0000}}},
    };
    for (const Case& c : cases)
    {
        A2Array<STextColor> runs;
        const C2String display = ParseColourMarkup(C2String(c.text), c.upperCase, runs);
        EXPECT_EQ(TextUnits(display), std::u16string(c.display)) << std::string(c.text, c.text + 4);
        EXPECT_EQ(Runs(runs), c.runs) << TextUnits(display).size();
    }
}

TEST(TextMarkup, RemovingTagsTakesEachStretchFromABracketToTheNextClose)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* plain;
    };
    // The stretch begins at the first open bracket, so "[[x]]y" loses "[[x]" and keeps the second
    // closing bracket. A bracket that is never closed stays in the text.
    const Case cases[] = {{u"a[b]c[d", u"ac[d"}, {u"[[x]]y", u"]y"}, {u"no tags", u"no tags"}, {u"]a[", u"]a["}};
    for (const Case& c : cases)
        EXPECT_EQ(TextUnits(RemoveMarkupTags(C2String(c.text))), std::u16string(c.plain));
}

TEST(TextMarkup, SpacesAndTagBounds)
{
    EXPECT_EQ(CountSpacesUpTo(C2String(u"a b c"), 3), 1);
    // Position 0 gives -1 and not 0, so a caller cannot take the result as a plain count.
    EXPECT_EQ(CountSpacesUpTo(C2String(u"a b c"), 0), -1);
    int32_t open = 0, close = 0;
    FindTagBounds(C2String(u"ab[cd]e"), 1, open, close);
    EXPECT_EQ(open, 2);
    EXPECT_EQ(close, 5);
    // Both variables still hold the bounds of the search before. The -1 for a missing closing
    // bracket must therefore be written by the call.
    FindTagBounds(C2String(u"ab[cd"), 0, open, close);
    EXPECT_EQ(open, 2);
    EXPECT_EQ(close, -1);
}

TEST(TextElement, ATextTwiceItsBoxDrawsAtHalfScaleInItsColours)
{
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 300);
    window->Show(false);
    auto* text = new C2UIText();
    window->AddElement(text, 1);
    text->SetFont(16, UIFONT_TEXT, 0, 0);
    ASSERT_NE(text->GetFont(), nullptr);
    float extent[2] = {};
    text->GetFont()->MeasureText(u"abcdefgh", extent);
    // The box gets half the width of the bare letters, without the tag. Cutting to whole pixels
    // moves the scale slightly off one half, hence the tolerance below. The height of 200 leaves
    // the width as the limit.
    const auto half = static_cast<int32_t>(extent[0] / 2.0f);
    text->SetRect(0, 0, half, 200);
    text->SetText(u"abcd[ff102030]efgh");
    auto frame = harness.Frame();
    EXPECT_NEAR(text->GetTextScale(), 0.5f, 0.05f);
    std::vector<std::u16string> pieces;
    std::vector<uint32_t> colours;
    for (const S2GUIRenderData* item : UIHarness::Items(*frame))
    {
        pieces.push_back(TextUnits(*item->pText));
        colours.push_back(item->nColor);
    }
    // The change of colour splits the text into two queued items, and the tag itself is never
    // drawn.
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"abcd", u"efgh"}));
    ASSERT_EQ(colours.size(), 2u);
    // Only red, green and blue are compared; the top byte is left out.
    EXPECT_EQ(colours[1] & 0xFFFFFF, 0x102030u);
    // The same text again changes nothing; clearing empties the display.
    text->SetText(u"abcd[ff102030]efgh");
    EXPECT_EQ(TextUnits(text->GetDisplayText()), u"abcdefgh");
    text->ClearText();
    EXPECT_TRUE(harness.Frame()->GetGUIRenderData().IsEmpty());
}

// Window code may set a text's font before the text joins the window: the
// face of its font type then comes from the manager it gets, never an
// unnamed face (a character list drew its names with none).
TEST(TextElement, AFontSetBeforeTheTextHasAManagerTakesTheManagersFace)
{
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 302);
    window->Show(false);
    for (const bool addedToTheWindow : {true, false})
    {
        SCOPED_TRACE(addedToTheWindow ? "added to a window" : "given the manager");
        // The test owns the text until a window takes it. In the second round no window does, so
        // the pointer deletes it at the end of the round, before the harness goes.
        auto text = std::make_unique<C2UIText>();
        C2UIText* element = text.get();
        // Set while the text has no manager, so the face cannot be looked up yet.
        text->SetFont(14, UIFONT_GENERAL, 0, 3);
        if (addedToTheWindow)
            window->AddElement(text.release(), 2); // the window owns it from here
        else
            text->SetManager(&harness.UI());
        ASSERT_NE(element->GetFont(), nullptr);
        EXPECT_EQ(TextUnits(element->GetFont()->GetFaceName()), u"DejaVu Sans Mono");
    }
}

// Elements keep the font helper the main core gave them, and the helpers go
// with that core (its end, a level switch). An element (a check box's label
// among them) and a grid column then ask for their font again, never measuring with the
// deleted helper (an options window refreshed after the core's end did).
TEST(TextElement, AFontHelperGoneWithItsMainCoreIsAskedForAgain)
{
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 303);
    window->Show(false);
    auto* text = new C2UIText();
    window->AddElement(text, 1);
    text->SetFont(16, UIFONT_TEXT, 0, 0);
    CUIGridColumn column(1, CUIGridColumn::kText);
    column.SetFont(16, UIFONT_TEXT, 0, 0);
    C2FontHelper* first = text->GetFont();
    ASSERT_NE(first, nullptr);
    // The text and the column share one helper, as they ask for the same size, type and style.
    ASSERT_EQ(column.FindFont(), first);
    // The key and the width are copied while the helper lives. After the core is destroyed, first
    // points at deleted memory and must not be used.
    const uint64_t key = first->GetKey();
    float before[2] = {};
    first->MeasureText(u"Wolf hat", before);

    CMainCore::DestroyInstance();
    // GetInstance makes a new core, which knows nothing of the harness. The override gives it the
    // manager through which fonts are found.
    CMainCore::GetInstance()->SetActiveUIOverride(&harness.UI());

    C2FontHelper* again = text->GetFont();
    ASSERT_NE(again, nullptr);
    // Keys are compared and not pointers, because a new helper may be created at the address of
    // the old one.
    EXPECT_EQ(again->GetKey(), key);
    float after[2] = {};
    again->MeasureText(u"Wolf hat", after);
    EXPECT_EQ(after[0], before[0]);
    // The column finds the helper of its key that the new core holds.
    EXPECT_EQ(column.FindFont(), again);
}

TEST(TextElement, ArrayItemsAndTheShownKey)
{
    C2UIText text;
    uint64_t shown = 0;
    text.GetProperty(UIProp::ShownArrayText, nullptr, nullptr, 0, &shown);
    // 0xFFFFFFFF means that no array item is shown.
    EXPECT_EQ(shown, 0xFFFFFFFFu);
    text.SetProperty(UIProp::SetArrayText, 0.0f, u"seven", 7);
    // A key that was never set is refused.
    EXPECT_FALSE(text.SelectArrayItem(8));
    text.SetProperty(UIProp::ShowArrayText, 0.0f, nullptr, 7);
    text.GetProperty(UIProp::ShownArrayText, nullptr, nullptr, 0, &shown);
    EXPECT_EQ(shown, 7u);
    EXPECT_EQ(std::u16string(text.GetText()), u"seven");
    text.SetText(u"other");
    text.GetProperty(UIProp::ShownArrayText, nullptr, nullptr, 0, &shown);
    // Text set directly belongs to no array item, so the shown key goes back to none.
    EXPECT_EQ(shown, 0xFFFFFFFFu);
    // The smallest 32-bit number is written as a difference because 2147483648 does not fit an
    // int. It is the edge case for printing, since its positive counterpart does not fit either.
    const int32_t number = -2147483647 - 1;
    text.SetTextNumber(&number);
    EXPECT_EQ(std::u16string(text.GetText()), u"-2147483648");
}

// Two font types on one face, the titles in capitals: each element measures
// exactly the text it queues, so the shared helper's widths fit the drawing.
TEST(TextElement, AnUpperCaseTypeSharingAFaceMeasuresTheTextItQueues)
{
    TempFolder temp;
    // The base directory is shared by the whole program. It is kept here and put back at the end,
    // so that later tests find their own files.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = temp.GamePath(u"");
    temp.MakeFolder("Cfg/Fonts");
    // Both font types name the same face, which is what makes them share a helper. The file must
    // exist before LoadFonts reads it.
    temp.WriteFile("Cfg/Fonts/FontMap.cfg",
                   "FONTNAME_TITLES=Liberation Sans\nFONTNAME_TEXT=Liberation Sans\nCAN_USE_UPPERCASE=1\n");
    {
        // The harness lives in its own block, so it is gone before the base directory is put back.
        UIHarness harness;
        harness.UI().LoadFonts();
        ASSERT_TRUE(harness.UI().IsUppercaseFontType(UIFONT_TITLES));
        ASSERT_FALSE(harness.UI().IsUppercaseFontType(UIFONT_TEXT));
        auto* window = new CTestWindow(&harness.UI(), 301);
        window->Show(false);
        struct Case
        {
            uint32_t type;
            // What has to reach the render queue for the same input, "Wolf hat".
            const char16_t* queued;
        };
        const Case cases[] = {{UIFONT_TITLES, u"WOLF HAT"}, {UIFONT_TEXT, u"Wolf hat"}};
        std::vector<C2UIText*> texts;
        for (const Case& c : cases)
        {
            auto* text = new C2UIText();
            window->AddElement(text, static_cast<int32_t>(texts.size()) + 1);
            text->SetFont(16, c.type, 0, 0);
            text->SetRect(0, 0, 600, 100);
            text->SetText(u"Wolf hat");
            texts.push_back(text);
        }
        // One face, size and style: one helper for both types.
        ASSERT_NE(texts[0]->GetFont(), nullptr);
        // The helper cannot know which type is asking, so the capitals must already be in the text
        // when it is measured.
        EXPECT_EQ(texts[0]->GetFont(), texts[1]->GetFont());
        auto frame = harness.Frame();
        std::vector<std::u16string> queued;
        for (const S2GUIRenderData* item : UIHarness::Items(*frame))
            if (item->pText != nullptr)
                queued.push_back(TextUnits(*item->pText));
        ASSERT_EQ(queued.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(queued[i], cases[i].queued);
            EXPECT_EQ(TextUnits(texts[i]->GetDisplayText()), cases[i].queued);
            float extent[2] = {};
            texts[i]->GetFont()->MeasureText(queued[i].c_str(), extent);
            const C2Rect rect = texts[i]->GetTextRect();
            // The right edge is cut to a whole pixel after the left one is added, and the expected
            // width repeats that. With a left edge of 10 and a text 80.6 wide the edge is 90 and
            // the width 80.
            EXPECT_EQ(rect.right - rect.left, static_cast<int32_t>(rect.left + extent[0]) - rect.left) << i;
        }
        // Capitals are wider: the two measures differ.
        EXPECT_GT(texts[0]->GetTextRect().right - texts[0]->GetTextRect().left,
                  texts[1]->GetTextRect().right - texts[1]->GetTextRect().left);
    }
    GetBaseDirectory() = savedBase;
}
