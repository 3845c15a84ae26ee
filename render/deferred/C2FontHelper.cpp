/*
 * Measures text in pixels with GDI fonts and keeps the results, so that laying out a text seldom
 * needs GDI again. A character is measured at first use: its font is made, its extents are read,
 * and the result is stored as a record in a virtual layout and as a plain advance in a page of
 * 256. Kerning pairs are read when the helper is made, built into tables that helpers share, and
 * marked in the same pages. Measuring a text then walks it once, adding advance and kerning step
 * by step. The kerning tables must be loaded first, because the steps read them without a null
 * check.
 */
#include "render/deferred/C2FontHelper.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

// Without a device both sizes stay 0, which ComputeFontUIScale turns into a scale of 1.
float DeviceUIScale()
{
    int32_t width = 0;
    int32_t height = 0;
    if (CDevice* device = GetDevice())
    {
        width = device->GetScreenSize()[0];
        height = device->GetScreenSize()[1];
    }
    return ComputeFontUIScale(width, height);
}

// The kerning pairs of the font selected into the DC, in the font layer's order.
std::vector<platform::KERNINGPAIR> ReadKerningPairList(platform::HDC dc)
{
    // Called without a buffer, GDI only returns the number of pairs. The second call fills the
    // vector, and its return value trims the vector if fewer pairs were copied.
    const uint32_t count = platform::GetKerningPairsW(dc, 0, nullptr);
    if (count == 0)
        return {};
    std::vector<platform::KERNINGPAIR> pairs(count);
    pairs.resize(platform::GetKerningPairsW(dc, count, pairs.data()));
    return pairs;
}

// First character to second to amount; a later pair of the same two characters
// replaces an earlier one. The map is emptied first.
void MapKerningPairs(const std::vector<platform::KERNINGPAIR>& pairs,
                     A2Map<unsigned short, A2Map<unsigned short, float>>& kerning)
{
    kerning.Clear();
    for (const platform::KERNINGPAIR& pair : pairs)
        kerning[pair.wFirst].Set(pair.wSecond, static_cast<float>(pair.iKernAmount));
}

// The order counts: the same pairs in another order compare as different. Since a later duplicate
// replaces an earlier one, only lists equal in order are sure to give equal maps.
bool SamePairs(const std::vector<platform::KERNINGPAIR>& a, const std::vector<platform::KERNINGPAIR>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const platform::KERNINGPAIR& x, const platform::KERNINGPAIR& y) {
                          return x.wFirst == y.wFirst && x.wSecond == y.wSecond && x.iKernAmount == y.iKernAmount;
                      });
}

} // namespace

// Size 12, outline width 1 and style 1 give 0x0101000C in the low half. The parts are added with
// their sign, so a negative size or outline width borrows from the hash half; the key can be
// compared but not split back into its parts.
uint64_t MakeFontKey(const char16_t* face, int32_t size, int32_t outlineWidth, int32_t style)
{
    const uint64_t hash = face != nullptr ? HashName(face) : 0;
    const int32_t outlinePart = static_cast<int32_t>(static_cast<uint32_t>(outlineWidth) << 16);
    const uint32_t stylePart = static_cast<uint32_t>(style) << 24;
    return (hash << 32) + static_cast<uint64_t>(static_cast<int64_t>(outlinePart)) + static_cast<uint64_t>(stylePart) +
           static_cast<uint64_t>(static_cast<int64_t>(size));
}

bool IsShiftJisCharacter(char16_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FAF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

int32_t ComputeFontSize(uint32_t requested)
{
    const float size = static_cast<float>(requested);
    // A float of 2^31 or more is capped before the cast. The modifier is then added in 64 bits, so
    // that the sum can't overflow before the clamp. Above 2^24 the trip through float rounds:
    // 16777217 becomes 16777216.
    const int64_t truncated = size >= 2147483648.0f ? std::numeric_limits<int32_t>::max() : static_cast<int64_t>(size);
    const int64_t total = truncated + C2ConstArray::GetInt(ConstId::GENERAL_FONT_SIZE_MODIFIER);
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float ComputeFontUIScale(int32_t screenWidth, int32_t screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    const float width = static_cast<float>(screenWidth);
    const float height = static_cast<float>(screenHeight);
    // 1280 x 1024 has a ratio of 1.25, so the width decides: 1280 x 0.5625 = 720, and 720 / 1080
    // gives 0.667. 2560 x 1080 is wider than 16:9, so its height decides and the scale is 1.
    const float reference = width / height < 1.7777778f ? width * 0.5625f : height;
    return reference / 1080.0f;
}

C2FontHelper::C2FontHelper(const char16_t* faceName, uint32_t size, int32_t, uint32_t style, uint64_t key)
    : m_sFaceName(faceName), m_nSize(ComputeFontSize(size)), m_fUIScale(DeviceUIScale()), m_nStyle(style), m_nKey(key)
{
    // MeasureText takes its line height from the record of the space, so that record is made
    // first. Loading the pairs then sets m_pKerning, which every measuring step reads.
    MeasureGlyph(u' ');
    LoadKerningPairs();
}

C2FontHelper::~C2FontHelper() = default;

platform::HRESULT C2FontHelper::CreateGlyphFont(platform::HDC dc, char16_t character,
                                                platform::UniqueFont& font) const
{
    const uint32_t charSet = IsShiftJisCharacter(character) ? platform::SHIFTJIS_CHARSET : platform::DEFAULT_CHARSET;
    // A negative height asks GDI for the character height without internal leading. 12 points at
    // 96 dots per inch give -(12 x 96 / 72) = -16.
    const int32_t height = -platform::MulDiv(m_nSize, platform::GetDeviceCaps(dc, platform::LOGPIXELSY), 72);
    font.reset(platform::CreateFontW(height, 0, 0, 0, (m_nStyle & kStyleBold) != 0 ? platform::FW_BOLD
                                                                                   : platform::FW_NORMAL,
                                     (m_nStyle & kStyleItalic) != 0, (m_nStyle & kStyleUnderline) != 0, 0, charSet,
                                     platform::OUT_DEFAULT_PRECIS, platform::CLIP_DEFAULT_PRECIS,
                                     platform::CLEARTYPE_QUALITY, platform::VARIABLE_PITCH, m_sFaceName.GetBuffer()));
    return font != nullptr ? platform::D3D_OK : platform::E_FAIL;
}

void C2FontHelper::MeasureGlyph(char16_t character)
{
    // Declared in this order so that the font is put back, then deleted, then the DC.
    platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
    platform::SetMapMode(dc.get(), platform::MM_TEXT);
    platform::UniqueFont font;
    CreateGlyphFont(dc.get(), character, font);
    platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
    platform::SetTextAlign(dc.get(), platform::TA_LEFT | platform::TA_TOP);

    platform::SIZE extent;
    platform::GetTextExtentPoint32W(dc.get(), &character, 1, &extent);
    D3DXVECTOR5 record;
    int32_t cx = extent.cx;
    const int32_t cy = extent.cy;
    platform::ABC abc;
    // The cell leaves out a negative C spacing and the overhang holds it, so that cell plus
    // overhang is A + B + C. A 1, B 7, C -2 give a cell of 8, an overhang of -2 and an advance of
    // 6; with C 2 the cell is 10 and the overhang 0. When the call fails, as for fonts that aren't
    // TrueType, the text extent stays as the width and the overhang is 0.
    if (platform::GetCharABCWidthsW(dc.get(), character, character, &abc))
    {
        cx = abc.abcA + static_cast<int32_t>(abc.abcB) + std::max(abc.abcC, 0);
        record.overhang = static_cast<float>(std::min(abc.abcC, 0));
    }

    // Cells are placed in rows as on the graphics thread's atlas; the layout
    // never fills up, only the row and the fractions grow.
    const auto layout = static_cast<int64_t>(m_nLayoutSize);
    // A cell that ends exactly at the edge still fits: in a layout of 512, 504 + 8 stays in the
    // row, while 508 + 8 starts a new one, one pixel below the tallest cell of the old row.
    if (int64_t{m_nCursorX} + cx > layout)
    {
        m_nCursorX = 0;
        m_nCursorY += static_cast<int32_t>(m_nRowHeight) + 1;
        m_nRowHeight = 0;
    }
    m_nRowHeight = std::max(m_nRowHeight, static_cast<uint32_t>(std::max(cy, 0)));
    const auto scale = static_cast<float>(m_nLayoutSize);
    record.left = static_cast<float>(m_nCursorX) / scale;
    record.top = static_cast<float>(m_nCursorY) / scale;
    record.right = static_cast<float>(m_nCursorX + cx) / scale;
    record.bottom = static_cast<float>(m_nCursorY + cy) / scale;
    m_nCursorX += cx;
    m_glyphs.Set(character, record);

    SAdvancePage& page = AdvancePage(character);
    const uint8_t index = static_cast<uint8_t>(character & 0xFF);
    // The advance is kept in pixels beside the record. The flag tells a measured character of
    // width 0 from one that was never measured.
    page.afAdvance[index] = CellWidth(record) + record.overhang;
    page.anFlags[index] |= SAdvancePage::kMeasured;
}

float C2FontHelper::CellWidth(const D3DXVECTOR5& record) const
{
    return (record.right - record.left) * static_cast<float>(m_nLayoutSize);
}

float C2FontHelper::CellHeight(const D3DXVECTOR5& record) const
{
    return (record.bottom - record.top) * static_cast<float>(m_nLayoutSize);
}

// Looks the pair up in the map, for GetAdvanceAdjust. StepOf gets its amounts from the flat tables
// built from the same map.
float C2FontHelper::KerningAmount(char16_t character, char16_t next) const
{
    const A2Map<unsigned short, A2Map<unsigned short, float>>& kerning = m_pKerning->map;
    if (!kerning.Contains(character))
        return 0.0f;
    const A2Map<unsigned short, float>& seconds = kerning.Get(character);
    return seconds.Contains(next) ? seconds.Get(next) : 0.0f;
}

float C2FontHelper::GetAdvanceAdjust(char16_t character, const char16_t* next)
{
    if (!m_glyphs.Contains(character))
        MeasureGlyph(character);
    const float overhang = m_glyphs.Get(character).overhang;
    return next != nullptr ? overhang + KerningAmount(character, *next) : overhang;
}

void C2FontHelper::LoadKerningPairs()
{
    platform::UniqueDC dc(platform::CreateCompatibleDC(nullptr));
    platform::SetMapMode(dc.get(), platform::MM_TEXT);
    platform::UniqueFont font;
    // Character 0 is outside the Shift-JIS ranges, so the pairs come from the DEFAULT_CHARSET
    // font. The font must stay selected until the pairs are read.
    CreateGlyphFont(dc.get(), 0, font);
    platform::ScopedSelect<platform::HFONT> selected(dc.get(), font.get());
    m_pKerning = ShareKerningTables(ReadKerningPairList(dc.get()));
    // The masks in the pages belong to the previous tables until this call, so it has to follow
    // each change of m_pKerning.
    RebuildKerningTable();
}

void ReadFontKerningPairs(platform::HDC dc, A2Map<unsigned short, A2Map<unsigned short, float>>& kerning)
{
    MapKerningPairs(ReadKerningPairList(dc), kerning);
}

int32_t C2FontHelper::ResetLayout(uint32_t size)
{
    m_nLayoutSize = std::max(size, 1u);
    ++m_nMetricsRevision;
    // The line height is the fraction in the space's record times the layout size, so the record
    // has to be made with the new size. A height of 16 stored for 512 is 0.03125 and would read as
    // 32 with a size of 1024.
    MeasureGlyph(u' ');
    return 0;
}

inline float C2FontHelper::StepOf(char16_t c, char16_t next, const int8_t* latin)
{
    const SAdvancePage* page = m_apAdvancePages[c >> 8].get();
    const uint8_t index = static_cast<uint8_t>(c & 0xFF);
    if (page == nullptr || (page->anFlags[index] & SAdvancePage::kMeasured) == 0)
    {
        MeasureGlyph(c);
        // MeasureGlyph may just have made the page, so the pointer is read again.
        page = m_apAdvancePages[c >> 8].get();
    }
    float contribution = page->afAdvance[index];
    // The combined value is below 256 only when both characters are. A pair sits either in this
    // table or in the slots, never in both, so its amount is added once.
    if (latin != nullptr && (c | next) < 256)
        contribution += static_cast<float>(latin[(c << 8) | next]);
    // The bit only says that a pair may exist, since second characters 64 apart share it: 0x3042
    // and 0x3082 both use bit 2. FastKerning compares the whole key. A set bit also means that the
    // slots aren't empty, which FastKerning needs.
    if (((page->anKernSeconds[index] >> (next & 63)) & 1) != 0)
        contribution += FastKerning(c, next);
    return contribution;
}

float C2FontHelper::MeasureStep(char16_t character, char16_t next)
{
    return StepOf(character, next, m_pKerning->latin.get());
}

platform::HRESULT C2FontHelper::MeasureText(const char16_t* text, float* output)
{
    if (output == nullptr)
        return platform::E_FAIL;
    if (text == nullptr)
        text = u"";
    // The space is measured as the helper is made; measured here again rather
    // than thrown for when its record is missing.
    if (!m_glyphs.Contains(u' '))
        MeasureGlyph(u' ');
    const float lineHeight = CellHeight(m_glyphs.Get(u' '));
    float width = 0.0f;
    float line = 0.0f;
    float height = lineHeight;
    const int8_t* latin = m_pKerning->latin.get();
    for (const char16_t* p = text; *p != 0; ++p)
    {
        const char16_t c = *p;
        // At the last character p[1] is the terminator, so next is 0 there.
        const float contribution = StepOf(c, p[1], latin);
        if (c == u'\n')
        {
            // The line feed's own contribution starts the new line instead of ending the old one.
            // The text "a\nb" has a height of two lines, and an empty text still has one.
            line = contribution;
            height += lineHeight;
        }
        else
            line += contribution;
        // Taken after each character, because a negative overhang or kerning can make the line
        // shorter again. Starting from 0, the width never gets negative.
        width = std::max(width, line);
    }
    output[0] = width;
    output[1] = height;
    return platform::D3D_OK;
}

// Makes the page at first use, with no character measured and empty masks. Empty masks are right
// for a page made later, because RebuildKerningTable has already made the pages of all characters
// that have pairs in the slots.
C2FontHelper::SAdvancePage& C2FontHelper::AdvancePage(char16_t character)
{
    std::unique_ptr<SAdvancePage>& page = m_apAdvancePages[character >> 8];
    if (page == nullptr)
        page = std::make_unique<SAdvancePage>();
    return *page;
}

namespace
{

uint32_t KernHash(uint32_t key, int shift)
{
    // The top bits of the product become the slot index: with 16 slots the shift is 28, which
    // leaves 0 to 15.
    return (key * 2654435769u) >> shift;
}

} // namespace

std::shared_ptr<const C2FontHelper::SKerningTables> C2FontHelper::ShareKerningTables(
    std::vector<platform::KERNINGPAIR> pairs)
{
    // Built tables of the fonts met lately, newest last; never freed, so that
    // helpers made while the process ends still find them.
    struct SKnown
    {
        std::mutex lock;
        std::vector<std::shared_ptr<const SKerningTables>> tables;
    };
    static constexpr size_t kKeptTables = 16;
    static auto* known = new SKnown();
    {
        const std::lock_guard<std::mutex> hold(known->lock);
        for (const std::shared_ptr<const SKerningTables>& tables : known->tables)
            if (SamePairs(tables->pairs, pairs))
                return tables;
    }
    // Built without the lock, so that other threads don't wait. Two threads that miss at the same
    // time may each add an equal set, and both sets stay valid.
    std::shared_ptr<const SKerningTables> built = BuildKerningTables(std::move(pairs));
    const std::lock_guard<std::mutex> hold(known->lock);
    // The set added first goes first; a hit doesn't move a set back. Helpers that use a dropped
    // set keep it alive through their own pointer.
    if (known->tables.size() >= kKeptTables)
        known->tables.erase(known->tables.begin());
    known->tables.push_back(built);
    return built;
}

std::shared_ptr<const C2FontHelper::SKerningTables> C2FontHelper::BuildKerningTables(
    std::vector<platform::KERNINGPAIR> pairs)
{
    auto tables = std::make_shared<SKerningTables>();
    tables->pairs = std::move(pairs);
    MapKerningPairs(tables->pairs, tables->map);
    const auto isLatin = [](unsigned short first, unsigned short second, float amount) {
        // Two Latin-1 characters with an amount a signed byte can't hold, such as -200, go into
        // the slots instead.
        return first < 256 && second < 256 && amount >= -128.0f && amount <= 127.0f;
    };
    size_t hashed = 0;
    for (const auto& first : tables->map)
        for (const auto& second : first.second)
        {
            if (second.second == 0.0f)
                continue;
            if (!isLatin(first.first, second.first, second.second))
                ++hashed;
            else
            {
                if (tables->latin == nullptr)
                    tables->latin = std::make_unique<int8_t[]>(65536);
                // Amounts are whole pixels.
                tables->latin[(first.first << 8) | second.first] = static_cast<int8_t>(second.second);
            }
        }
    if (hashed == 0)
        return tables;
    // A quarter full at most, so that a miss ends after a probe or two.
    std::vector<SKernSlot>& slots = tables->slots;
    // The size is fixed from the count before anything is inserted: 5 pairs ask for 20 and get 32
    // slots, 3 pairs get the minimum of 16. A power of two lets the mask wrap the probe around.
    slots.resize(std::max<size_t>(16, std::bit_ceil(hashed * 4)));
    const int shift = 32 - std::countr_zero(slots.size());
    const size_t mask = slots.size() - 1;
    for (const auto& first : tables->map)
        for (const auto& second : first.second)
        {
            if (second.second == 0.0f || isLatin(first.first, second.first, second.second))
                continue;
            const uint32_t key = (uint32_t{first.first} << 16) | second.first;
            size_t slot = KernHash(key, shift);
            while (slots[slot].bUsed)
                slot = (slot + 1) & mask;
            slots[slot] = {key, second.second, true};
            const auto character = static_cast<char16_t>(first.first);
            // The map yields all pairs of one first character in a row, so comparing with the last
            // entry is enough to keep one entry per character.
            if (tables->seconds.empty() || tables->seconds.back().first != character)
                tables->seconds.emplace_back(character, 0);
            tables->seconds.back().second |= uint64_t{1} << (second.first & 63);
        }
    return tables;
}

void C2FontHelper::RebuildKerningTable()
{
    ++m_nMetricsRevision;
    // The masks are cleared first because the new ones are added with OR. The measured advances
    // stay, as they don't contain kerning.
    for (auto& page : m_apAdvancePages)
        if (page != nullptr)
            std::fill(std::begin(page->anKernSeconds), std::end(page->anKernSeconds), 0);
    for (const auto& [character, seconds] : m_pKerning->seconds)
        AdvancePage(character).anKernSeconds[character & 0xFF] |= seconds;
}

// Must not be called with empty slots, where shift and mask have no meaning; StepOf's mask test
// sees to that. The search ends because at least three quarters of the slots are unused.
float C2FontHelper::FastKerning(char16_t character, char16_t next) const
{
    const uint32_t key = (uint32_t{character} << 16) | next;
    const std::vector<SKernSlot>& slots = m_pKerning->slots;
    const int shift = 32 - std::countr_zero(slots.size());
    const size_t mask = slots.size() - 1;
    for (size_t slot = KernHash(key, shift);; slot = (slot + 1) & mask)
    {
        const SKernSlot& entry = slots[slot];
        if (!entry.bUsed)
            return 0.0f;
        if (entry.nKey == key)
            return entry.fAmount;
    }
}
