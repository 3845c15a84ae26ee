#pragma once
// Breaks a text into lines that fit a width in pixels in a font, hyphenating
// words at their marks (U+00F7) and, when one syllable is wider than a whole
// line, between characters; gives each line its offset for the alignment.
// It knows nothing of colour markup: callers take the tags out first.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2FontHelper;

struct SWordProcessorTextLine
{
    C2String text;
    float offset = 0.0f; // from the left edge of the wrap width
};

// The first space or line feed of the text (null when neither); true when it is a line feed.
bool FindNextSeparator(const char16_t* text, const char16_t*& separator);

class CWordProcessor
{
public:
    static constexpr char16_t kHyphenationMark = u'\u00F7';

    CWordProcessor() = default;
    virtual ~CWordProcessor() = default;

    void SetFont(C2FontHelper* font) { m_pFont = font; }
    C2FontHelper* GetFont() const { return m_pFont; }

    void WrapText(A2Array<SWordProcessorTextLine>& lines, const char16_t* text, float width, uint32_t alignmentFlags);
    // Places what fits of the word on the line. False: the word was placed
    // whole or dropped (it is empty now); true: the line is complete and the
    // word holds what is left. Every call shrinks the word or leaves it for an
    // empty line, so a caller's loop ends for any width.
    bool AddWordToLine(C2String& line, C2String& word, float width);
    void AddLine(A2Array<SWordProcessorTextLine>& lines, const C2String& text);

    // How many times the font was asked to measure (for the benchmarks).
    uint64_t GetMeasureCount() const { return m_nMeasures; }

private:
    float Measure(const C2String& text);
    bool Fits(const C2String& text, float width) { return Measure(text) <= width; }

    C2FontHelper* m_pFont = nullptr; // not owned
    uint64_t m_nMeasures = 0;
};
