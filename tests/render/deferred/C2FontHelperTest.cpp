#include "render/deferred/C2FontHelper.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "platform/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// What the font layer says of one character and one pair, at the pixel size a
// helper of `points` points uses.
struct LayerFont
{
    LayerFont(const char16_t* face, int32_t points)
        : dc(platform::CreateCompatibleDC(nullptr)),
          font(platform::CreateFontW(-platform::MulDiv(points, 96, 72), 0, 0, 0, platform::FW_NORMAL, 0, 0, 0,
                                     platform::DEFAULT_CHARSET, 0, 0, platform::CLEARTYPE_QUALITY,
                                     platform::VARIABLE_PITCH, face))
    {
        platform::SelectObject(dc.get(), font.get());
    }
    ~LayerFont() { platform::SelectObject(dc.get(), platform::HFONT{}); }

    // The advance A + B + C: the helper's width plus its overhang.
    float Advance(char16_t c) const
    {
        platform::SIZE size;
        platform::GetTextExtentPoint32W(dc.get(), &c, 1, &size);
        return static_cast<float>(size.cx);
    }
    float Height() const
    {
        platform::SIZE size;
        platform::GetTextExtentPoint32W(dc.get(), u" ", 1, &size);
        return static_cast<float>(size.cy);
    }
    float Kern(char16_t a, char16_t b) const
    {
        std::vector<platform::KERNINGPAIR> pairs(platform::GetKerningPairsW(dc.get(), 0, nullptr));
        platform::GetKerningPairsW(dc.get(), static_cast<uint32_t>(pairs.size()), pairs.data());
        float amount = 0.0f;
        for (const platform::KERNINGPAIR& pair : pairs)
            if (pair.wFirst == a && pair.wSecond == b)
                amount = static_cast<float>(pair.iKernAmount);
        return amount;
    }

    platform::UniqueDC dc;
    platform::UniqueFont font;
};

std::vector<float> Measure(C2FontHelper& helper, const std::u16string& text)
{
    std::vector<float> output(2, -1.0f);
    EXPECT_EQ(helper.MeasureText(text.c_str(), output.data()), platform::D3D_OK);
    return output;
}

// Texts of Latin letters, digits, spaces, line feeds, letters beyond Latin-1
// that kern with them (Ŵ, Ÿ, ’, Greek) and a few kana, from a fixed sequence.
std::vector<std::u16string> MakeTexts(size_t count)
{
    static const char16_t alphabet[] = u"AVTWYafjlo 019,.\n\u0174\u0178\u2019\u0386\u0391\u03A4\u3042\u30AB\u65E5";
    const size_t letters = std::size(alphabet) - 1;
    uint32_t state = 12345;
    std::vector<std::u16string> texts(count);
    for (std::u16string& text : texts)
    {
        state = state * 214013u + 2531011u;
        const size_t length = (state >> 16) % 24;
        for (size_t i = 0; i < length; ++i)
        {
            state = state * 214013u + 2531011u;
            text.push_back(alphabet[(state >> 16) % letters]);
        }
    }
    return texts;
}

} // namespace

TEST(C2FontHelper, MeasuresTextsAsTheLayerMeasuresTheirCharacters)
{
    C2FontHelper helper(u"DejaVu Sans", 12, 2, 0, 77);
    const LayerFont layer(u"DejaVu Sans", 12);
    const float cy = layer.Height();
    ASSERT_GT(cy, 0.0f);
    ASSERT_LT(layer.Kern(u'A', u'V'), 0.0f);

    struct Case
    {
        std::u16string text;
        float width, height;
    };
    const Case cases[] = {
        {u"", 0.0f, cy},
        {u"AV", layer.Advance(u'A') + layer.Advance(u'V') + layer.Kern(u'A', u'V'), cy},
        // The second line is the longer one and starts with the line feed's own width.
        {u"ab\ncdef",
         layer.Advance(u'\n') + layer.Advance(u'c') + layer.Advance(u'd') + layer.Advance(u'e') + layer.Advance(u'f') +
             layer.Kern(u'c', u'd') + layer.Kern(u'd', u'e') + layer.Kern(u'e', u'f'),
         2 * cy},
        {u"\n\n", layer.Advance(u'\n'), 3 * cy},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> measured = Measure(helper, c.text);
        EXPECT_EQ(measured[0], c.width) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(measured[1], c.height) << std::string(c.text.begin(), c.text.end());
    }

    float output[2] = {-1.0f, -1.0f};
    EXPECT_EQ(helper.MeasureText(nullptr, output), platform::D3D_OK); // a null text is an empty one
    EXPECT_EQ(output[0], 0.0f);
    EXPECT_EQ(output[1], cy);
    EXPECT_EQ(helper.MeasureText(u"AV", nullptr), platform::E_FAIL);
}

TEST(C2FontHelper, RecordsHoldCellsAndOverhangsAndTheSpaceComesFirst)
{
    C2FontHelper italic(u"Arial", 12, 0, C2FontHelper::kStyleItalic, 5);
    ASSERT_EQ(italic.GetGlyphs().GetCount(), 1);
    const C2FontHelper::D3DXVECTOR5& space = italic.GetGlyphs().Get(u' ');
    EXPECT_EQ(space.left, 0.0f);
    EXPECT_EQ(space.top, 0.0f);

    // GetAdvanceAdjust measures a character it has not seen.
    EXPECT_LT(italic.GetAdvanceAdjust(u'f', nullptr), 0.0f);
    const C2FontHelper::D3DXVECTOR5& f = italic.GetGlyphs().Get(u'f');
    EXPECT_EQ(f.left * 512.0f, (space.right - space.left) * 512.0f); // placed after the space
    EXPECT_LT(f.overhang, 0.0f);
    // Width + overhang is the advance the text extent gives.
    const LayerFont layer(u"Arial", 12);
    platform::UniqueFont italicFont(platform::CreateFontW(-16, 0, 0, 0, platform::FW_NORMAL, 1, 0, 0, 1, 0, 0, 5, 2,
                                                          u"Arial"));
    platform::ScopedSelect<platform::HFONT> selected(layer.dc.get(), italicFont.get());
    EXPECT_EQ((f.right - f.left) * 512.0f + f.overhang, layer.Advance(u'f'));

    // A cell that would pass the right edge starts a row one texel below the tallest cell.
    C2FontHelper wide(u"Arial", 40, 0, 0, 6);
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        wide.MeasureGlyph(c);
    const float rowHeight = (space.bottom - space.top) * 512.0f;
    bool wrapped = false;
    for (const auto& entry : wide.GetGlyphs())
        if (entry.second.top > 0.0f)
        {
            wrapped = true;
            EXPECT_EQ(entry.second.top * 512.0f, (wide.GetGlyphs().Get(u' ').bottom * 512.0f) + 1.0f);
        }
    EXPECT_TRUE(wrapped);
    EXPECT_GT(rowHeight, 0.0f);
}

TEST(C2FontHelper, ACharacterIsMeasuredOnceAndTheSizeTakesTheModifier)
{
    C2FontHelper helper(u"Arial", 12, 0, 0, 9);
    EXPECT_EQ(helper.GetSize(), 12);
    const int64_t before = platform::GetGdiCounters().fontsCreated;
    Measure(helper, u"x");
    EXPECT_EQ(platform::GetGdiCounters().fontsCreated, before + 1);
    Measure(helper, u"xx");
    helper.GetAdvanceAdjust(u'x', nullptr);
    EXPECT_EQ(platform::GetGdiCounters().fontsCreated, before + 1);

    C2ConstArray::RegisterGameConstants();
    C2ConstArray::SetInt(ConstId::GENERAL_FONT_SIZE_MODIFIER, 3);
    C2FontHelper larger(u"Arial", 12, 0, 0, 9);
    C2ConstArray::SetInt(ConstId::GENERAL_FONT_SIZE_MODIFIER, 0);
    EXPECT_EQ(larger.GetSize(), 15);
    EXPECT_GT(Measure(larger, u"x")[0], Measure(helper, u"x")[0]);
}

TEST(C2FontHelper, TheFlatTablesAgreeWithTheRecordsAndKerningMaps)
{
    // MeasureText reads flat tables; the game's rule reads the records and maps.
    for (const char16_t* face : {u"DejaVu Sans", u"Arial", u"Trebuchet MS"})
    {
        C2FontHelper helper(face, 11, 0, 0, 1);
        ASSERT_GT(helper.GetKerning().GetCount(), 0);
        for (const std::u16string& text : MakeTexts(200))
        {
            const std::vector<float> measured = Measure(helper, text);
            const float lineHeight = (helper.GetGlyphs().Get(u' ').bottom - helper.GetGlyphs().Get(u' ').top) * 512;
            float width = 0.0f;
            float line = 0.0f;
            float height = lineHeight;
            for (size_t i = 0; i < text.size(); ++i)
            {
                const C2FontHelper::D3DXVECTOR5& record = helper.GetGlyphs().Get(text[i]);
                const float contribution =
                    (record.right - record.left) * 512 + helper.GetAdvanceAdjust(text[i], text.c_str() + i + 1);
                line = text[i] == u'\n' ? contribution : line + contribution;
                height += text[i] == u'\n' ? lineHeight : 0.0f;
                width = std::max(width, line);
            }
            EXPECT_EQ(measured[0], width);
            EXPECT_EQ(measured[1], height);
        }
    }
}

TEST(C2FontHelper, HelpersOfOneFontShareTheKerningTheLayerGivesIt)
{
    struct SCase
    {
        const char16_t* face;
        int32_t size;
        uint32_t style;
    };
    const SCase cases[] = {
        {u"DejaVu Sans", 11, 0},
        {u"Arial", 14, C2FontHelper::kStyleBold},
        {u"Trebuchet MS", 9, C2FontHelper::kStyleItalic},
    };
    const std::vector<std::u16string> texts = MakeTexts(100);
    for (const SCase& c : cases)
    {
        C2FontHelper first(c.face, c.size, 0, c.style, 1);
        C2FontHelper again(c.face, c.size, 0, c.style, 2);
        EXPECT_EQ(&again.GetKerning(), &first.GetKerning()) << "the second helper builds nothing again";

        // What both keep is what the font layer reads for that font now.
        platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
        platform::UniqueFont font;
        ASSERT_EQ(again.CreateGlyphFont(dc.get(), 0, font), platform::D3D_OK);
        platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
        A2Map<unsigned short, A2Map<unsigned short, float>> read;
        ReadFontKerningPairs(dc.get(), read);
        ASSERT_GT(read.GetCount(), 0);
        ASSERT_EQ(again.GetKerning().GetCount(), read.GetCount());
        for (const auto& [character, seconds] : read)
        {
            ASSERT_TRUE(again.GetKerning().Contains(character));
            const A2Map<unsigned short, float>& kept = again.GetKerning().Get(character);
            ASSERT_EQ(kept.GetCount(), seconds.GetCount());
            for (const auto& [second, amount] : seconds)
                EXPECT_EQ(kept.Contains(second) ? kept.Get(second) : -1000.0f, amount);
        }
        for (const std::u16string& text : texts)
            EXPECT_EQ(Measure(again, text), Measure(first, text));
    }
    // Another size kerns by other amounts: its own tables.
    C2FontHelper small(u"Arial", 10, 0, 0, 3);
    C2FontHelper large(u"Arial", 30, 0, 0, 4);
    EXPECT_NE(&small.GetKerning(), &large.GetKerning());
}

TEST(C2FontHelper, TwoThreadsWithTheirOwnHelpersMeasureAsOneThreadAlone)
{
    const std::vector<std::u16string> texts = MakeTexts(1000);
    const auto measureAll = [&texts](std::vector<float>& results) {
        C2FontHelper helper(u"Arial", 12, 2, 1, 42);
        for (const std::u16string& text : texts)
        {
            float output[2];
            helper.MeasureText(text.c_str(), output);
            results.push_back(output[0]);
            results.push_back(output[1]);
        }
    };
    std::vector<float> alone;
    measureAll(alone);
    std::vector<float> first;
    std::vector<float> second;
    std::thread a(measureAll, std::ref(first));
    std::thread b(measureAll, std::ref(second));
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

TEST(FontKey, BothThreadsComposeTheSameKey)
{
    // "Arial" 12 points, outline 2, bold: the key the interface's requests and
    // the graphics thread's fonts are both filed under.
    EXPECT_EQ(MakeFontKey(u"Arial", 12, 2, 1), 0x2B2288830102000Cull);
    EXPECT_EQ(MakeFontKey(u"a", -1, 0, 0), (static_cast<uint64_t>(HashName(u"a")) << 32) - 1u);
    EXPECT_EQ(MakeFontKey(nullptr, 12, 0, 0), 12u);
}
