#pragma once
// The game thread's metrics of a font: the widths and heights the interface
// lays text out with, taken from the same GDI fonts, ABC widths and kerning
// pairs as the graphics thread's C2Font, so that a measured width equals the
// drawn advance. It draws nothing, its cells have no outline margin, and it
// never touches the graphics device. One helper is used by one thread at a
// time; the font layer below it has its own lock.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3D9Types.h"
#include "platform/Gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class C2FontHelper
{
public:
    // A character's cell in the virtual layout, as fractions of the layout
    // size, and its overhang: its C spacing in pixels when negative, else 0.
    struct D3DXVECTOR5
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float overhang = 0.0f;
    };

    static constexpr uint32_t kStyleBold = 0x01;
    static constexpr uint32_t kStyleItalic = 0x02;
    static constexpr uint32_t kStyleUnderline = 0x08;
    static constexpr uint32_t kLayoutSize = 512;

    // The outline width is accepted and not used: these cells have no margin.
    C2FontHelper(const char16_t* faceName, uint32_t size, int32_t outlineWidth, uint32_t style, uint64_t key);
    virtual ~C2FontHelper();
    C2FontHelper(const C2FontHelper&) = delete;
    C2FontHelper& operator=(const C2FontHelper&) = delete;

    // Width of the widest line and total height in pixels (output[0], output[1]).
    // A null text measures as empty; a null output gives E_FAIL. Only line
    // feeds break lines; the text is measured exactly as given.
    platform::HRESULT MeasureText(const char16_t* text, float* output);
    // What one character adds to its line's width when next follows it (0 at
    // the end of the text). MeasureText sums these from the left, so a run
    // that grows by one character at a time can be measured by summing them.
    float MeasureStep(char16_t character, char16_t next);
    // Adds the character's record (cell and overhang).
    void MeasureGlyph(char16_t character);
    // The overhang plus the kerning amount with the following character (none
    // without a pointer). A character without a record is measured first.
    float GetAdvanceAdjust(char16_t character, const char16_t* next);
    void LoadKerningPairs();
    // The GDI font of one character: SHIFTJIS_CHARSET for the CJK ranges.
    platform::HRESULT CreateGlyphFont(platform::HDC dc, char16_t character, platform::UniqueFont& font) const;
    // Sets the layout size (at least 1) and measures the space character again; 0.
    int32_t ResetLayout(uint32_t size);

    uint64_t GetKey() const { return m_nKey; }
    // Changes whenever a character's measured contribution may change (a new
    // layout size, kerning pairs read again), so that users may keep widths.
    uint32_t GetMetricsRevision() const { return m_nMetricsRevision; }
    const C2String& GetFaceName() const { return m_sFaceName; }
    int32_t GetSize() const { return m_nSize; }
    uint32_t GetStyle() const { return m_nStyle; }
    float GetUIScale() const { return m_fUIScale; }
    uint32_t GetLayoutSize() const { return m_nLayoutSize; }
    const A2Map<char16_t, D3DXVECTOR5>& GetGlyphs() const { return m_glyphs; }
    const A2Map<unsigned short, A2Map<unsigned short, float>>& GetKerning() const { return m_pKerning->map; }

private:
    // MeasureText's step: the advance, then the kerning with the next character.
    float StepOf(char16_t c, char16_t next, const int8_t* latin);
    // The width a record stands for: (right - left) x layout size.
    float CellWidth(const D3DXVECTOR5& record) const;
    float CellHeight(const D3DXVECTOR5& record) const;
    float KerningAmount(char16_t character, char16_t next) const;

    // What MeasureText reads per character, kept flat beside the records so
    // that laying out a text costs no map lookups and few branches: width +
    // overhang per character in pages of 256; the non-zero kerning pairs of
    // two Latin-1 characters in a dense table of bytes; the other pairs in an
    // open-addressed table, which a 64-bit mask per first character (of its
    // second characters' low six bits) lets most characters skip.
    struct SAdvancePage
    {
        static constexpr uint8_t kMeasured = 0x01;
        float afAdvance[256] = {};
        uint8_t anFlags[256] = {};
        uint64_t anKernSeconds[256] = {};
    };
    struct SKernSlot
    {
        uint32_t nKey = 0; // first << 16 | second
        float fAmount = 0.0f;
        bool bUsed = false;
    };
    // The kerning pairs of a font as read, and the map and flat tables built
    // from them: never changed once built, and shared by every helper whose
    // font gave the same pairs, so that a helper made again for a font (by
    // another main core, or for another size of the same face that happens to
    // kern alike) does not build them again.
    struct SKerningTables
    {
        std::vector<platform::KERNINGPAIR> pairs;
        A2Map<unsigned short, A2Map<unsigned short, float>> map;
        std::unique_ptr<int8_t[]> latin; // [first << 8 | second], or null without such pairs
        std::vector<SKernSlot> slots;    // size a power of two, or empty
        // Each first character of a pair in the slots, with its second
        // characters' low six bits (what its page's anKernSeconds holds).
        std::vector<std::pair<char16_t, uint64_t>> seconds;
    };
    static std::shared_ptr<const SKerningTables> ShareKerningTables(std::vector<platform::KERNINGPAIR> pairs);
    static std::shared_ptr<const SKerningTables> BuildKerningTables(std::vector<platform::KERNINGPAIR> pairs);

    SAdvancePage& AdvancePage(char16_t character);
    void RebuildKerningTable();
    float FastKerning(char16_t character, char16_t next) const;

    C2String m_sFaceName;
    int32_t m_nSize;
    float m_fUIScale;
    uint32_t m_nStyle;
    uint32_t m_nLayoutSize = kLayoutSize;
    int32_t m_nCursorX = 0;
    int32_t m_nCursorY = 0;
    uint32_t m_nRowHeight = 0;
    uint64_t m_nKey;
    uint32_t m_nMetricsRevision = 0;
    A2Map<char16_t, D3DXVECTOR5> m_glyphs;
    std::shared_ptr<const SKerningTables> m_pKerning; // set by LoadKerningPairs, which the constructor calls

    std::array<std::unique_ptr<SAdvancePage>, 256> m_apAdvancePages;
};

// Shared with the graphics thread's font, so that both threads choose the same
// GDI font for a character and the same size.
// The interface scale of a screen: its height, or its width x 0.5625 when it is
// narrower than 16:9, over 1080; 1 without a screen.
float ComputeFontUIScale(int32_t screenWidth, int32_t screenHeight);
// The characters drawn with SHIFTJIS_CHARSET: CJK punctuation, kana, the CJK
// ideograph blocks and the full-width forms.
bool IsShiftJisCharacter(char16_t character);
// The point size of a font request: through float and back, plus
// GENERAL_FONT_SIZE_MODIFIER; sizes beyond 32 bits saturate.
int32_t ComputeFontSize(uint32_t requested);
// The 64-bit key of a font on both threads: HashName of the face in bits 32 to
// 63, plus the outline width shifted by 16, the style shifted by 24 and the
// size, added as 64-bit integers (not combined bit by bit); a null face hashes
// as 0.
uint64_t MakeFontKey(const char16_t* face, int32_t size, int32_t outlineWidth, int32_t style);

// The kerning pairs of the font selected into the DC, first character to second to amount; a later pair of
// the same two characters replaces an earlier one. The map is emptied first.
void ReadFontKerningPairs(platform::HDC dc, A2Map<unsigned short, A2Map<unsigned short, float>>& kerning);
// The styles a font request to the graphics thread carries: bold, italic and draft quality.
constexpr int32_t kFontRequestStyles = 0x01 | 0x02 | 0x10;
