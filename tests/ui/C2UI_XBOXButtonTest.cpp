// The gamepad button glyph: its layout inside the rectangle, the glyph table,
// and a handler that rebinds its own glyph.
#include "foundation/HashName.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "foundation/BaseDirectory.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// An uncompressed 32-bit TGA of the given size, written byte by byte.
std::string GlyphTga(uint16_t width, uint16_t height)
{
    // The 18-byte header starts out all zero, so the fields not set below, such as the id length
    // and the colour map, stay at "none".
    std::string bytes(18, '\0');
    bytes[2] = 2; // true colour
    // TGA stores its 16-bit sizes low byte first: a width of 64 gives 64, 0 and a width of 300
    // would give 44, 1.
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 32;
    // The low four bits of the descriptor byte give the alpha depth, here 8 of the 32 bits per
    // pixel.
    bytes[17] = 8;
    // Four bytes per pixel, so 64 x 32 adds 8192 bytes and 0 x 0 leaves the bare header. The cast
    // comes first because two uint16_t values would otherwise multiply as int, which large sizes
    // overflow.
    bytes.append(static_cast<size_t>(width) * height * 4, '\x7f');
    return bytes;
}

// Member order matters here. The harness is built before the constructor body redirects the base
// directory, and the temporary folder, declared first, is destroyed last, after the harness and
// after the old base directory is back.
class GlyphButtonTest : public ::testing::Test
{
protected:
    GlyphButtonTest()
    {
        // The fonts of the toolkit's tests, and the glyph pictures, in a base folder of the test's own.
        m_savedBase = GetBaseDirectory();
        // The base directory is one shared object returned by reference, so this assignment
        // redirects path lookups for the whole process until the destructor undoes it.
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_temp.MakeFolder("Cfg/Fonts");
        m_temp.WriteFile("Cfg/Fonts/FontMap.cfg", "FONTNAME_TITLES=DejaVu Sans Mono\nFONTNAME_GENERAL=DejaVu Sans Mono\n"
                                                  "FONTNAME_POPUPS=DejaVu Sans Mono\nFONTNAME_TEXT=DejaVu Sans Mono\n"
                                                  "FONTNAME_DEBUG=DejaVu Sans Mono\nCAN_USE_UPPERCASE=0\n");
        m_temp.MakeFolder("UI/Common/XBOX/Buttons");
    }
    // Puts the shared base directory back before the temporary folder goes. Without this, later
    // tests in the same process would look for their files in a deleted folder.
    ~GlyphButtonTest() override { GetBaseDirectory() = m_savedBase; }
    void SetUp() override
    {
        // The fixture keeps plain pointers to the window and the button and deletes neither
        // itself. The button must be in the window before a test sets a glyph or a rectangle.
        m_window = new CTestWindow(&m_harness.UI(), 70);
        m_button = new C2UI_XBOXButton();
        m_window->AddElement(m_button, 1);
    }
    // The name has no folder or extension, and it must be the one the glyph table uses for the
    // code under test, such as "a" for 17 or "hold_back" for 28 and 29.
    void WriteGlyph(const char* name, uint16_t width, uint16_t height)
    {
        m_temp.WriteFile(std::string("UI/Common/XBOX/Buttons/") + name + ".tga", GlyphTga(width, height));
    }

    TempFolder m_temp;
    C2String m_savedBase;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    C2UI_XBOXButton* m_button = nullptr;
};
} // namespace

TEST_F(GlyphButtonTest, LaysGlyphAndLabelOutByTheAnchorFlags)
{
    WriteGlyph("a", 64, 32);
    struct Case
    {
        const char* name;
        C2Rect rect;
        uint32_t anchor;
        bool glyphFirst;
        bool square;
        bool fromRight; // placed from the right edge, at the bottom
    };
    // Anchor 17 holds the pair at the left and top edges, 2 | 0x20 at the right and bottom ones.
    // The square case is 30 x 30, which leaves no width beside the glyph for a label.
    const Case cases[] = {
        {"left, top, glyph first", C2Rect(100, 200, 300, 230), 17, true, false, false},
        {"right, bottom, label first", C2Rect(100, 200, 300, 230), 2 | 0x20, false, false, true},
        {"square", C2Rect(100, 200, 130, 230), 17, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rectangle has to be set again for each case: it resets the glyph code to 0. Without
        // that, the second SetGlyph(17) would count as a repeat and do nothing.
        m_button->SetRect(c.rect);
        m_button->SetFont(8, 1, 0, 3);
        m_button->SetLabelText(u"Equip");
        m_button->SetAlignment(c.anchor);
        m_button->SetGlyphFirst(c.glyphFirst);
        m_button->SetGlyph(17);
        EXPECT_EQ(m_button->GetGlyphCode(), 17);
        m_button->Update(16.0f, nullptr);

        const C2Rect glyph = m_button->GetGlyphImage()->GetLayoutRect();
        const C2Rect label = m_button->GetLabel()->GetLayoutRect();
        // 64 x 32 fitted into a square as high as the element: 30 x 15.
        EXPECT_EQ(glyph.right - glyph.left, 30);
        EXPECT_EQ(glyph.bottom - glyph.top, 15);
        // In a square element the glyph and the label both start at the upper left corner, with no
        // gap and no alignment by size, so the measured checks below do not apply.
        if (c.square)
        {
            EXPECT_EQ(glyph.left, c.rect.left);
            EXPECT_EQ(glyph.top, c.rect.top);
            EXPECT_EQ(label.left, c.rect.left);
            EXPECT_EQ(label.top, c.rect.top);
            continue;
        }
        // The label's text as its font measures it, in layout units.
        float extent[2] = {0.0f, 0.0f};
        ASSERT_NE(m_button->GetLabel()->GetFont(), nullptr);
        m_button->GetLabel()->GetFont()->MeasureText(u"Equip", extent);
        // Converts the measured extent in place from screen to layout units. The casts that follow
        // drop the fraction, so the expected positions are whole units like the layout rectangles.
        C2UI::ScreenToLayout(extent[0], extent[1], 17);
        const auto tw = static_cast<int32_t>(extent[0]);
        const auto th = static_cast<int32_t>(extent[1]);
        // A text measured as 0 wide would let the position checks below pass without a real label.
        EXPECT_GT(tw, 0);
        if (c.fromRight)
        {
            // Counted back from the right edge at 300: the glyph takes 270 to 300, then comes a
            // gap of 5, then the label, so the label starts at 300 - (tw + 35). Each part sits on
            // the bottom edge by its own height, which puts the glyph's top at 230 - 15 = 215.
            EXPECT_EQ(label.left, c.rect.right - (tw + 5 + 30));
            EXPECT_EQ(glyph.right, c.rect.right);
            EXPECT_EQ(glyph.top, c.rect.bottom - 15);
            EXPECT_EQ(label.top, c.rect.bottom - th);
        }
        else
        {
            EXPECT_EQ(glyph.left, c.rect.left);
            // Counted from the left edge at 100: 30 for the glyph and 5 for the gap put the label
            // at 135.
            EXPECT_EQ(label.left, c.rect.left + 30 + 5);
            EXPECT_EQ(glyph.top, c.rect.top);
            EXPECT_EQ(label.top, c.rect.top);
        }
    }
}

TEST_F(GlyphButtonTest, GlyphCodesFollowTheTable)
{
    WriteGlyph("hold_back", 32, 32);
    WriteGlyph("empty", 0, 0);
    m_button->SetRect(C2Rect(0, 0, 200, 30));
    struct Case
    {
        int32_t code;
        int32_t expectedCode; // after the call
        const char16_t* texture; // null: the picture stays as it was
    };
    // The order of the cases matters, since each one starts from the state the last one left.
    // Codes 28 and 29 share a picture. Codes 20 and 30 are refused, so the code stays 29. Code 0
    // is accepted as "no glyph", yet the picture already loaded stays.
    const Case cases[] = {
        {28, 28, u"UI\\Common\\XBOX\\Buttons\\hold_back.tga"},
        {29, 29, u"UI\\Common\\XBOX\\Buttons\\hold_back.tga"},
        {20, 29, nullptr},
        {30, 29, nullptr},
        {0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Before the first glyph there may be no image element, hence the fallback to 0. That
        // value is compared only in cases without a texture, and those come after an image exists.
        const int32_t before = m_button->GetGlyphImage() != nullptr ? m_button->GetGlyphImage()->GetTextureId() : 0;
        m_button->SetGlyph(c.code);
        EXPECT_EQ(m_button->GetGlyphCode(), c.expectedCode);
        // The image is read without a null check, so the first case has to be one that creates it.
        const int32_t after = m_button->GetGlyphImage()->GetTextureId();
        if (c.texture != nullptr)
            EXPECT_EQ(static_cast<uint32_t>(after), HashName(c.texture));
        else
            EXPECT_EQ(after, before);
    }

    // The same code again changes nothing; after a new rectangle it loads again.
    m_button->SetGlyph(28);
    // Swaps the picture behind the button's back as a marker. If the repeated SetGlyph(28) loaded
    // anything, the id would return to that of hold_back.
    m_button->GetGlyphImage()->SetImage(u"other.tga", false);
    m_button->SetGlyph(28);
    EXPECT_EQ(static_cast<uint32_t>(m_button->GetGlyphImage()->GetTextureId()), HashName(u"other.tga"));
    // A new rectangle forgets the code, so that the next SetGlyph passes the check for a repeat
    // and fits the picture to the new size.
    m_button->SetRect(C2Rect(0, 0, 200, 40));
    EXPECT_EQ(m_button->GetGlyphCode(), 0);
    m_button->SetGlyph(28);
    EXPECT_EQ(m_button->GetGlyphCode(), 28);
    // The 32 x 32 picture grows to fill the square as high as the element, now 40.
    EXPECT_EQ(m_button->GetGlyphImage()->GetLayoutRect().bottom - m_button->GetGlyphImage()->GetLayoutRect().top, 40);

    // A picture whose size reads as 0, or none at all, leaves the glyph's square.
    m_button->SetRect(C2Rect(0, 0, 200, 30));
    // Taken right after SetRect, before a picture is fitted, so this is the plain square that a
    // failed load must leave in place.
    const C2Rect square = m_button->GetGlyphImage()->GetLayoutRect();
    m_button->SetGlyph(17); // no "a" picture in this folder
    EXPECT_EQ(m_button->GetGlyphImage()->GetLayoutRect(), square);
    EXPECT_FALSE(m_button->HitTest(nullptr));
    EXPECT_EQ(m_button->GetKind(), UIKIND_GAMEPAD_BUTTON);
}

namespace
{
// A window whose A handler rebinds its own glyph to B.
class CRebindingWindow : public CTestWindow
{
public:
    using CTestWindow::CTestWindow;
    // Runs from inside the very handler it replaces. The count goes up first, and nothing follows
    // the rebinding, so the method does not lean on the old binding once it has been replaced.
    void OnA(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
    {
        ++a;
        RebindGlyph(button, 16, new C2FuncPostHFSpec<CRebindingWindow>(this, &CRebindingWindow::OnB));
    }
    void OnB(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { ++b; }

    // Must be set before a press can reach OnA, which passes it on without a check.
    C2UI_XBOXButton* button = nullptr;
    int a = 0;
    int b = 0;
};

// One press is message 266 followed by 267 with the same button code. All three flag pointers
// refer to the same false value, which has to live through both calls.
void PadPress(UIHarness& harness, uint64_t button)
{
    const bool off = false;
    harness.UI().HandleInput(266, button, 0, &off, &off, &off);
    harness.UI().HandleInput(267, button, 0, &off, &off, &off);
}
} // namespace

TEST(GlyphButtonRebind, AHandlerRebindingItsOwnGlyphRunsOnceAndTheNewBindingAnswersNext)
{
    UIHarness harness;
    harness.ForceGamepad(true);
    auto* window = new CRebindingWindow(&harness.UI(), 71);
    window->button = new C2UI_XBOXButton();
    window->AddElement(window->button, 1);
    window->button->SetRect(C2Rect(0, 0, 120, 30));
    ApplyGlyphButtonStyle(window->button);
    // The first binding: button 17 leads to OnA. It is made before the window is shown, so the
    // window opens with its handler in place.
    RebindGlyph(window->button, 17, new C2FuncPostHFSpec<CRebindingWindow>(window, &CRebindingWindow::OnA));
    window->Show(false);

    PadPress(harness, 17);
    EXPECT_EQ(window->a, 1);
    // The press that caused the rebinding must not also reach the new handler. OnB waits for a
    // press of its own.
    EXPECT_EQ(window->b, 0);
    EXPECT_EQ(window->button->GetGlyphCode(), 16);
    // Message 187 belonged to glyph 17 and 188 belongs to glyph 16. Rebinding has to take the old
    // handler off as well as add the new one, or button 17 would go on running OnA.
    EXPECT_FALSE(window->button->HasPostHandler(static_cast<EUIMsgType>(187)));
    EXPECT_TRUE(window->button->HasPostHandler(static_cast<EUIMsgType>(188)));

    // The old button now does nothing, so the count of OnA stays at 1, while button 16 reaches
    // OnB.
    PadPress(harness, 17);
    EXPECT_EQ(window->a, 1);
    PadPress(harness, 16);
    EXPECT_EQ(window->b, 1);
}
