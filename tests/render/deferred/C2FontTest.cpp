#include "render/deferred/C2Font.h"

#include "foundation/C2Rect.h"
#include "platform/D3D9RecordingBackend.h"
#include "platform/Gdi.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kScreenHeight = 1080;

// One glyph quad read back from the font's vertex buffer, in pixels.
struct Quad
{
    float left, top, right, bottom;
};

class FontTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        MakeDevice(kScreenWidth, kScreenHeight);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    }
    void TearDown() override
    {
        device->EndScene();
        ReleaseFontResources();
        DeviceTest::TearDown();
    }

    // The quads of the last batch the font wrote, in pixels.
    static std::vector<Quad> LastQuads(const C2Font& font, uint32_t vertices)
    {
        const std::vector<uint8_t>& bytes = font.GetVertexBuffer()->GetBuffer()->Bytes();
        std::vector<Quad> quads;
        for (uint32_t v = 0; v + 6 <= vertices; v += 6)
        {
            float corner[2][2]; // vertex 1 (left, top), vertex 2 (right, bottom)
            std::memcpy(corner[0], bytes.data() + (v + 1) * 16, 8);
            std::memcpy(corner[1], bytes.data() + (v + 2) * 16, 8);
            quads.push_back({(corner[0][0] + 1.0f) * kScreenWidth / 2, (1.0f - corner[0][1]) * kScreenHeight / 2,
                             (corner[1][0] + 1.0f) * kScreenWidth / 2, (1.0f - corner[1][1]) * kScreenHeight / 2});
        }
        return quads;
    }

    // Primitive counts of the draws since the record was cleared.
    std::vector<uint32_t> Draws() const
    {
        std::vector<uint32_t> counts;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::DrawPrimitive)
                counts.push_back(record.c);
        return counts;
    }

    static std::vector<float> Measure(C2Font& font, const char16_t* text)
    {
        std::vector<float> out(2, -1.0f);
        EXPECT_EQ(font.MeasureText(text, out.data()), platform::D3D_OK);
        return out;
    }
    static std::vector<float> Measure(C2FontHelper& helper, const char16_t* text)
    {
        std::vector<float> out(2, -1.0f);
        EXPECT_EQ(helper.MeasureText(text, out.data()), platform::D3D_OK);
        return out;
    }
    static float CellHeight(const C2Font& font, char16_t c)
    {
        const C2Font::D3DXVECTOR5& r = font.GetGlyphs().Get(c);
        return (r.bottom - r.top) * static_cast<float>(font.GetAtlasSize());
    }
    static float CellWidth(const C2Font& font, char16_t c)
    {
        const C2Font::D3DXVECTOR5& r = font.GetGlyphs().Get(c);
        return (r.right - r.left) * static_cast<float>(font.GetAtlasSize());
    }
};

std::vector<uint8_t> AtlasBytes(CGFXTexture2DLockable& atlas, int32_t& pitch)
{
    void* bits = nullptr;
    EXPECT_EQ(atlas.Lock(&bits, &pitch), platform::D3D_OK);
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(bits),
                               static_cast<const uint8_t*>(bits) + static_cast<size_t>(pitch) * atlas.m_nHeight);
    atlas.Unlock();
    return bytes;
}

TEST_F(FontTest, NewFontHoldsOnlyTheSpaceAtTheOrigin)
{
    for (int32_t outline : {0, 2})
    {
        C2Font font(u"Liberation Sans", 16, outline, 0, 7);
        C2FontHelper helper(u"Liberation Sans", 16, outline, 0, 7);
        ASSERT_TRUE(font.HasAtlases());
        EXPECT_EQ(font.GetAtlasSize(), 512u);
        ASSERT_EQ(font.GetGlyphs().GetCount(), 1);
        const C2Font::D3DXVECTOR5& space = font.GetGlyphs().Get(u' ');
        EXPECT_EQ(space.left, 0.0f);
        EXPECT_EQ(space.top, 0.0f);
        // The cell is the helper's cell plus the two margins.
        const C2FontHelper::D3DXVECTOR5& measured = helper.GetGlyphs().Get(u' ');
        EXPECT_EQ(CellWidth(font, u' '), (measured.right - measured.left) * 512.0f + 2.0f * outline);
        EXPECT_EQ(CellHeight(font, u' '), (measured.bottom - measured.top) * 512.0f + 2.0f * outline);
        EXPECT_EQ(font.GetVertexBuffer()->GetDesc().ByteWidth, 19200u);
        if (outline == 0)
        {
            // No glow is drawn, and the outline atlas was cleared.
            Measure(font, u"AVg");
            int32_t pitch = 0;
            const std::vector<uint8_t> glow = AtlasBytes(*font.GetOutlineAtlas(), pitch);
            EXPECT_EQ(std::count(glow.begin(), glow.end(), 0), static_cast<ptrdiff_t>(glow.size()));
        }
    }
}

TEST_F(FontTest, AtlasesHoldCoverageInSixteenLevels)
{
    struct Case
    {
        uint8_t source;
        uint8_t kept;
    };
    for (const Case& c : {Case{0, 0}, Case{15, 0}, Case{16, 16}, Case{0x9F, 0x90}, Case{255, 240}})
        EXPECT_EQ(C2Font::QuantizeCoverage(c.source), c.kept) << int{c.source};

    C2Font font(u"DejaVu Sans", 24, 2, 0, 0);
    Measure(font, u"Ag@");
    for (CGFXTexture2DLockable* atlas : {font.GetGlyphAtlas(), font.GetOutlineAtlas()})
    {
        int32_t pitch = 0;
        const std::vector<uint8_t> bytes = AtlasBytes(*atlas, pitch);
        bool inked = false;
        for (uint8_t b : bytes)
        {
            EXPECT_EQ(b & 0x0F, 0);
            inked |= b != 0;
        }
        EXPECT_TRUE(inked);
    }
}

TEST_F(FontTest, CellsFillRowsWithAOneTexelGap)
{
    C2Font font(u"Liberation Sans", 72, 2, 0, 0);
    bool wrapped = false;
    for (char16_t c = u'A'; c <= u'Z' && !wrapped; ++c)
    {
        const int32_t cursorX = font.GetCursorX();
        const int32_t cursorY = font.GetCursorY();
        const uint32_t rowHeight = font.GetRowHeight();
        font.RasterizeGlyph(c);
        const C2Font::D3DXVECTOR5& record = font.GetGlyphs().Get(c);
        if (record.top * 512.0f != static_cast<float>(cursorY))
        {
            wrapped = true;
            EXPECT_GT(cursorX + CellWidth(font, c), 512.0f);
            EXPECT_EQ(record.left, 0.0f);
            EXPECT_EQ(record.top * 512.0f, static_cast<float>(cursorY + static_cast<int32_t>(rowHeight) + 1));
        }
        else
            EXPECT_EQ(record.left * 512.0f, static_cast<float>(cursorX));
    }
    EXPECT_TRUE(wrapped);
    EXPECT_FALSE(font.IsAtlasFull());
}

TEST_F(FontTest, EachCharacterGetsItsOwnGdiFontAndTheCjkOnesShiftJis)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    const int64_t before = platform::GetGdiCounters().fontsCreated;
    Measure(font, u"日本A");
    EXPECT_EQ(platform::GetGdiCounters().fontsCreated - before, 3);

    // The character set decides the face: the named face has no kanji, so
    // SHIFTJIS_CHARSET takes the fallback face that has them.
    struct Case
    {
        char16_t character;
        const char16_t* face;
    };
    for (const Case& c : {Case{u'日', u"Droid Sans Fallback"}, Case{u'本', u"Droid Sans Fallback"},
                          Case{u'A', u"Liberation Sans"}})
    {
        platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
        platform::UniqueFont gdiFont;
        ASSERT_EQ(font.CreateGlyphFont(dc.get(), c.character, gdiFont), platform::D3D_OK);
        platform::ScopedSelect<platform::HFONT> selected(dc.get(), gdiFont.get());
        char16_t name[64] = {};
        platform::GetTextFaceW(dc.get(), 64, name);
        EXPECT_EQ(std::u16string(name), std::u16string(c.face));
    }
}

TEST_F(FontTest, AnOverflowRebuildsAtTwiceTheSizeWithOutlineTwo)
{
    // Cells of 300 points: a few fill 512 and 1024 texels, 62 fill 2048.
    C2Font font(u"DejaVu Sans", 300, 0, 0, 0);
    const char16_t* text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const float width = Measure(font, text)[0];
    ASSERT_TRUE(font.IsAtlasFull());
    for (uint32_t size : {1024u, 2048u})
    {
        // The widths stay; the line height grows by the new margins.
        EXPECT_EQ(Measure(font, text)[0], width);
        EXPECT_EQ(font.GetAtlasSize(), size);
        EXPECT_EQ(font.GetOutlineWidth(), 2);
        EXPECT_TRUE(font.IsAtlasFull()) << size;
    }
    // Beyond 4096 the font stays at 4096, cleared and refilled.
    for (int32_t i = 0; i < 2; ++i)
    {
        font.Rebuild();
        EXPECT_EQ(font.GetAtlasSize(), 4096u);
        EXPECT_EQ(font.GetGlyphs().GetCount(), 1);
    }
    EXPECT_EQ(Measure(font, text)[0], width);
}

TEST_F(FontTest, QuadsStartAtTheSnappedPositionLessTheMargin)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    D3D()->ClearCallRecord();
    ASSERT_EQ(font.RenderText(10.7f, 20.2f, 0xFFFFFFFF, u"Ab", 0, 0, nullptr), platform::D3D_OK);
    const std::vector<Quad> quads = LastQuads(font, 12);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].left, 7.59f, 1e-3);
    EXPECT_NEAR(quads[0].top, 17.59f, 1e-3);
    EXPECT_NEAR(quads[0].right - quads[0].left, CellWidth(font, u'A'), 1e-3);
    EXPECT_NEAR(quads[0].bottom - quads[0].top, CellHeight(font, u'A'), 1e-3);
    // The outline pass, then the glyph pass.
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{4, 4}));
}

// Scaled text stretches each cell and its advance; at scale 1 it lays out
// exactly as unscaled text does.
TEST_F(FontTest, ScaledTextStretchesCellsAndAdvances)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    ASSERT_EQ(font.RenderText(10.0f, 20.0f, 0xFFFFFFFF, u"Ab", 0, 0, nullptr), platform::D3D_OK);
    const std::vector<Quad> plain = LastQuads(font, 12);
    ASSERT_EQ(font.RenderTextScaled(10.0f, 20.0f, 1.0f, 1.0f, 0xFFFFFFFF, u"Ab", 0, 0, nullptr), platform::D3D_OK);
    const std::vector<Quad> unit = LastQuads(font, 12);
    ASSERT_EQ(font.RenderTextScaled(10.0f, 20.0f, 2.0f, 3.0f, 0xFFFFFFFF, u"Ab", 0, 0, nullptr), platform::D3D_OK);
    const std::vector<Quad> scaled = LastQuads(font, 12);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(unit.size(), 2u);
    ASSERT_EQ(scaled.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(unit[i].left, plain[i].left);
        EXPECT_EQ(unit[i].top, plain[i].top);
        EXPECT_EQ(unit[i].right, plain[i].right);
        EXPECT_EQ(unit[i].bottom, plain[i].bottom);
    }
    EXPECT_NEAR(scaled[0].left, plain[0].left, 1e-3);
    EXPECT_NEAR(scaled[0].right - scaled[0].left, 2.0f * CellWidth(font, u'A'), 1e-3);
    EXPECT_NEAR(scaled[0].bottom - scaled[0].top, 3.0f * CellHeight(font, u'A'), 1e-3);
    EXPECT_NEAR(scaled[1].left - scaled[0].left, 2.0f * (plain[1].left - plain[0].left), 1e-3);
}

TEST_F(FontTest, BatchesHoldAtMostTwoHundredGlyphs)
{
    struct Case
    {
        std::u16string text;
        int32_t outline;
        std::vector<uint32_t> draws; // primitive counts
    };
    const Case cases[] = {
        {std::u16string(201, u'x'), 2, {400, 400, 2, 2}},
        {std::u16string(201, u'x'), 0, {400, 2}},
        {std::u16string(50, u' '), 2, {}},
        {u"", 2, {}},
    };
    for (const Case& c : cases)
    {
        C2Font font(u"Liberation Sans", 12, c.outline, 0, 0);
        D3D()->ClearCallRecord();
        EXPECT_EQ(font.RenderText(5, 5, 0xFFFFFFFF, c.text.c_str(), 0, 0, nullptr), platform::D3D_OK);
        EXPECT_EQ(Draws(), c.draws) << c.text.size() << " units, outline " << c.outline;
    }
}

TEST_F(FontTest, ALineFeedStepsDownOneLineAndTheMargin)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    ASSERT_EQ(font.RenderText(100, 50, 0xFFFFFFFF, u"A\nB", 0, 0, nullptr), platform::D3D_OK);
    const std::vector<Quad> quads = LastQuads(font, 18); // A, the line feed's cell, B
    ASSERT_EQ(quads.size(), 3u);
    const float lineStart = 100.5f - 2.0f - 0.91f;
    EXPECT_NEAR(quads[0].left, lineStart, 1e-3);
    EXPECT_NEAR(quads[1].left, lineStart, 1e-3);
    EXPECT_NEAR(quads[1].top, quads[0].top + CellHeight(font, u' ') + 2.0f, 1e-3);
    EXPECT_NEAR(quads[2].top, quads[1].top, 1e-3);
    EXPECT_NEAR(quads[2].left, lineStart + CellWidth(font, u'\n') - 4.0f + font.GetAdvanceAdjust(u'\n', u"B"), 1e-3);
}

TEST_F(FontTest, MeasuringEmptyAndNullTexts)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    EXPECT_EQ(Measure(font, u""), (std::vector<float>{0.0f, CellHeight(font, u' ')}));
    float out[2] = {};
    EXPECT_EQ(font.MeasureText(nullptr, out), platform::E_FAIL);
    EXPECT_EQ(font.MeasureText(u"a", nullptr), platform::E_FAIL);
}

TEST_F(FontTest, AnAdjustOfAnUnseenCharacterRasterisesItFirst)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    EXPECT_FALSE(font.GetGlyphs().Contains(u'Q'));
    const float adjust = font.GetAdvanceAdjust(u'Q', nullptr);
    ASSERT_TRUE(font.GetGlyphs().Contains(u'Q'));
    EXPECT_EQ(adjust, font.GetGlyphs().Get(u'Q').overhang);
}

TEST_F(FontTest, AFontWithoutAtlasesDrawsNothingAndFailsToMeasure)
{
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_A8);
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    EXPECT_FALSE(font.HasAtlases());
    D3D()->ClearCallRecord();
    EXPECT_EQ(font.RenderText(5, 5, 0xFFFFFFFF, u"text", 0, 0, nullptr), platform::E_FAIL);
    const float position[3] = {0, 0, 0};
    EXPECT_EQ(font.RenderText3D(position, 0xFFFFFFFF, u"text", 0, 0), platform::E_FAIL);
    float out[2] = {};
    EXPECT_EQ(font.MeasureText(u"text", out), platform::E_FAIL);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(FontTest, ClippedTextLeavesTheScissorTestOn)
{
    C2Font font(u"Liberation Sans", 16, 0, 0, 0);
    const C2Rect clip(1, 2, 30, 40);
    font.RenderText(5, 5, 0xFFFFFFFF, u"A", 0, 0, &clip);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_SCISSORTESTENABLE), 1u);
    platform::D3DRECT rect;
    D3D()->GetScissorRect(&rect);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), platform::D3DCULL_NONE);
}

TEST_F(FontTest, WorldTextRestoresTheCallersStates)
{
    C2Font font(u"Liberation Sans", 16, 2, 0, 0);
    D3D()->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CW);
    D3D()->ClearCallRecord();
    const float position[3] = {1, 2, 3};
    ASSERT_EQ(font.RenderText3D(position, 0xFFFFFFFF, u"Ab c", 0x3, 0), platform::D3D_OK);
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{6, 6})); // three glyphs, outline and glyph pass
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), platform::D3DCULL_CW);
}

TEST_F(FontTest, SharedResourcesOutliveTheFonts)
{
    {
        C2Font font(u"Liberation Sans", 16, 2, 0, 0);
        EXPECT_TRUE(HasFontStateBlocks());
        font.OnLostDevice();
        EXPECT_FALSE(HasFontStateBlocks());
        font.OnResetDevice();
        EXPECT_TRUE(HasFontStateBlocks());
    }
    EXPECT_NE(GetFontRasterBits(), nullptr);
    ReleaseFontResources();
    EXPECT_EQ(GetFontRasterBits(), nullptr);
    EXPECT_FALSE(HasFontStateBlocks());
}

// ---- the interface measures text as it is drawn ------------------------------------

struct FontCase
{
    const char16_t* face;
    uint32_t size;
    int32_t outline;
    uint32_t style;
};

const FontCase kMeasuredFonts[] = {
    {u"Liberation Sans", 16, 0, 0},
    {u"DejaVu Sans", 12, 2, C2Font::kStyleBold},
    {u"Liberation Serif", 20, 1, C2Font::kStyleItalic | C2Font::kStyleDraft},
};

std::vector<std::u16string> MeasuredTexts()
{
    std::vector<std::u16string> texts = {u"AV Wolf", u"ab\ncdef", u"ff", u"日本語テキスト", std::u16string(1, 0xD800), u""};
    std::u16string mixed;
    // Latin, kerned and accented letters, kana, a kanji, a surrogate pair and a lone low surrogate.
    static const char16_t units[] = {u'A', u'V', u'T', u'W', u'Y', u'a', u' ', u'f', u'j', u',', u'.', u'\n',
                                     0x00C9, 0x0174, 0x2019, 0x3042, 0x65E5, 0xD83D, 0xDE00, 0xDC00, 0};
    for (size_t i = 0; i < 300; ++i)
        mixed.push_back(units[(i * 7 + i / 13) % (std::size(units) - 1)]);
    texts.push_back(mixed);
    return texts;
}

class FontMeasureTest : public FontTest
{
protected:
    // The pen position of every drawn glyph, from the quads' left edges.
    void ExpectPenSteps(C2Font& font, C2FontHelper& helper, const std::u16string& text)
    {
        // A batch holds 200 glyphs, and the pen restarts at each line feed:
        // the text is drawn in pieces of at most 150 units that start at the
        // line feeds.
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = std::min(text.size(), start + 150);
            const size_t feed = text.find(u'\n', start + 1);
            if (feed != std::u16string::npos && feed < end)
                end = feed;
            ExpectLine(font, helper, text.substr(start, end - start));
            start = end;
        }
    }

    void ExpectLine(C2Font& font, C2FontHelper& helper, const std::u16string& line)
    {
        ASSERT_EQ(font.RenderText(0, 0, 0xFFFFFFFF, line.c_str(), 0, 0, nullptr), platform::D3D_OK);
        size_t drawn = 0;
        for (char16_t c : line)
            drawn += c != u' ';
        const std::vector<Quad> quads = LastQuads(font, static_cast<uint32_t>(drawn * 6));
        const float o = static_cast<float>(font.GetOutlineWidth());
        float pen = 0.5f;
        size_t quad = 0;
        for (size_t i = 0; i < line.size(); ++i)
        {
            if (line[i] != u' ')
            {
                ASSERT_LT(quad, quads.size());
                EXPECT_NEAR(quads[quad].left + 0.91f + o, pen, 1e-3) << "unit " << i;
                ++quad;
            }
            const float adjust = helper.GetAdvanceAdjust(line[i], line.c_str() + i + 1);
            const C2FontHelper::D3DXVECTOR5& r = helper.GetGlyphs().Get(line[i]);
            pen += (r.right - r.left) * 512.0f + adjust;
        }
    }

    void ExpectSameWidths(const FontCase& f, C2Font& font, C2FontHelper& helper)
    {
        for (const std::u16string& text : MeasuredTexts())
        {
            const std::vector<float> drawn = Measure(font, text.c_str());
            const std::vector<float> measured = Measure(helper, text.c_str());
            EXPECT_EQ(drawn[0], measured[0]) << std::string(f.face, f.face + 5).c_str() << " " << text.size();
            ExpectPenSteps(font, helper, text);
        }
    }
};

TEST_F(FontMeasureTest, HelperWidthsEqualTheDrawnAdvances)
{
    for (const FontCase& f : kMeasuredFonts)
    {
        C2Font font(f.face, f.size, f.outline, f.style, 0);
        C2FontHelper helper(f.face, f.size, f.outline, f.style, 0);
        ExpectSameWidths(f, font, helper);
        font.Rebuild();
        EXPECT_EQ(font.GetOutlineWidth(), 2);
        ExpectSameWidths(f, font, helper);
    }
}

TEST_F(FontMeasureTest, QualityChangesNoMetric)
{
    C2Font clear(u"Liberation Sans", 16, 2, 0, 0);
    C2Font draft(u"Liberation Sans", 16, 2, C2Font::kStyleDraft, 0);
    for (const std::u16string& text : MeasuredTexts())
        EXPECT_EQ(Measure(clear, text.c_str()), Measure(draft, text.c_str()));
}

TEST_F(FontMeasureTest, HelperAndFontMeasureAtOnceOnTwoThreads)
{
    C2Font font(u"DejaVu Sans", 12, 2, C2Font::kStyleBold, 0);
    C2FontHelper helper(u"DejaVu Sans", 12, 2, C2Font::kStyleBold, 0);
    const std::vector<std::u16string> texts = MeasuredTexts();
    std::vector<std::vector<float>> helperWidths(texts.size());
    std::thread game([&] {
        for (size_t i = 0; i < texts.size(); ++i)
            helperWidths[i] = Measure(helper, texts[i].c_str());
    });
    std::vector<std::vector<float>> fontWidths(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        fontWidths[i] = Measure(font, texts[i].c_str());
    game.join();
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(fontWidths[i][0], helperWidths[i][0]) << i;
}

} // namespace

namespace
{

// The bytes of a character's cell in an atlas, row by row.
std::vector<uint8_t> CellBytes(C2Font& font, CGFXTexture2DLockable& atlas, char16_t c)
{
    int32_t pitch = 0;
    const std::vector<uint8_t> bytes = AtlasBytes(atlas, pitch);
    const C2Font::D3DXVECTOR5& r = font.GetGlyphs().Get(c);
    const float size = static_cast<float>(font.GetAtlasSize());
    std::vector<uint8_t> cell;
    for (auto y = static_cast<int32_t>(r.top * size); y < static_cast<int32_t>(r.bottom * size); ++y)
        for (auto x = static_cast<int32_t>(r.left * size); x < static_cast<int32_t>(r.right * size); ++x)
            cell.push_back(bytes[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)]);
    return cell;
}

TEST_F(FontTest, AGlyphCarriesNoInkOfTheOneBefore)
{
    C2Font after(u"DejaVu Sans", 48, 2, C2Font::kStyleItalic, 0);
    Measure(after, u"W@.");
    C2Font alone(u"DejaVu Sans", 48, 2, C2Font::kStyleItalic, 0);
    Measure(alone, u".");
    EXPECT_EQ(CellBytes(after, *after.GetGlyphAtlas(), u'.'), CellBytes(alone, *alone.GetGlyphAtlas(), u'.'));
    EXPECT_EQ(CellBytes(after, *after.GetOutlineAtlas(), u'.'), CellBytes(alone, *alone.GetOutlineAtlas(), u'.'));
}

} // namespace
