/*
 * Breaks text into lines no wider than a given width by measuring candidate strings with the font.
 * WrapText cuts the text at spaces and line feeds and feeds the words to AddWordToLine, which
 * grows the current line and shrinks the word until nothing is left. A finished line goes out
 * through AddLine, and offsets are set in a last pass once the lines are known. A font must be set
 * before anything is measured; WrapText itself gives no lines without one.
 */
#include "ui/CWordProcessor.h"

#include "render/deferred/C2FontHelper.h"

#include <string>
#include <vector>

namespace
{
// A string of exactly these units.

std::u16string Units(const C2String& text)
{
    const char16_t* buffer = text.GetBuffer();
    return buffer != nullptr ? std::u16string(buffer, static_cast<size_t>(text.GetLength())) : std::u16string();
}

C2String ToString(const std::u16string& text)
{
    return C2String::FromUnits(text.data(), static_cast<int32_t>(text.size()));
}

// Drops the marks and always returns at least one entry, so syllables[0] exists even for an empty
// word. With ÷ as the mark, "ex÷am" gives "ex" and "am".
std::vector<std::u16string> SplitSyllables(const std::u16string& word)
{
    std::vector<std::u16string> syllables(1);
    for (char16_t c : word)
    {
        if (c == CWordProcessor::kHyphenationMark)
            syllables.emplace_back();
        else
            syllables.back().push_back(c);
    }
    return syllables;
}

// Puts the marks back between the remaining syllables, so the next call can hyphenate them again.
std::u16string JoinSyllables(const std::vector<std::u16string>& syllables, size_t from)
{
    std::u16string joined;
    for (size_t i = from; i < syllables.size(); ++i)
    {
        if (i > from)
            joined.push_back(CWordProcessor::kHyphenationMark);
        joined += syllables[i];
    }
    return joined;
}
} // namespace

bool FindNextSeparator(const char16_t* text, const char16_t*& separator)
{
    separator = nullptr;
    if (text == nullptr)
        return false;
    for (const char16_t* c = text; *c != u'\0'; ++c)
    {
        if (*c == u' ' || *c == u'\n')
        {
            separator = c;
            return *c == u'\n';
        }
    }
    return false;
}

float CWordProcessor::Measure(const C2String& text)
{
    float extent[2] = {0.0f, 0.0f};
    ++m_nMeasures;
    m_pFont->MeasureText(text.GetBuffer() != nullptr ? text.GetBuffer() : u"", extent);
    return extent[0];
}

void CWordProcessor::AddLine(A2Array<SWordProcessorTextLine>& lines, const C2String& text)
{
    SWordProcessorTextLine line;
    line.text = text;
    lines.Add(line);
}

// Tries three steps in turn: the whole word, as many syllables as fit, then single characters if
// the line is empty.
bool CWordProcessor::AddWordToLine(C2String& line, C2String& word, float width)
{
    // An empty word on an empty line is placed whatever the width (even NaN):
    // it is what closes a blank line.
    if (word.GetLength() == 0 && line.GetLength() == 0)
        return false;
    const std::vector<std::u16string> syllables = SplitSyllables(Units(word));
    std::u16string prefix = Units(line);
    if (!prefix.empty())
        prefix.push_back(u' ');

    std::u16string whole = prefix;
    for (const std::u16string& syllable : syllables)
        whole += syllable;
    // The whole word is tried without its marks, so they never show in a word that fits.
    if (Fits(ToString(whole), width))
    {
        line = ToString(whole);
        word = C2String();
        return false;
    }

    // As many syllables as fit with a hyphen after them; a single character always goes.
    std::u16string taken = prefix;
    size_t k = 0;
    while (k < syllables.size())
    {
        const std::u16string candidate = taken + syllables[k] + u"-";
        // The candidate is one unit long only when it is the bare hyphen: an empty line and a word
        // that starts with a mark.
        if (!Fits(ToString(candidate), width) && candidate.size() != 1)
            break;
        taken += syllables[k];
        ++k;
    }
    if (k > 0)
    {
        line = ToString(taken + u"-");
        word = ToString(JoinSyllables(syllables, k));
        return true;
    }
    // The line is left as it was and the word untouched; the caller retries with an empty line.
    if (!prefix.empty())
        return true; // the word goes to a line of its own

    // A syllable wider than a whole line is broken between characters.
    const std::u16string& first = syllables[0];
    // Ends as the first count that does not fit with a hyphen. If "abc-" fits and "abcd-" does
    // not, c is 4, the line becomes "abc-" and "def" stays in the word.
    size_t c = 1;
    while (true)
    {
        if (c > first.size())
        {
            // Only a font that measures a text differently each time gets
            // here; the syllable still leaves the word so the wrap ends.
            line = ToString(first);
            std::vector<std::u16string> rest(syllables.begin() + 1, syllables.end());
            word = rest.empty() ? C2String() : ToString(JoinSyllables(rest, 0));
            return true;
        }
        if (!Fits(ToString(first.substr(0, c) + u"-"), width))
            break;
        ++c;
    }
    size_t placed = 0;
    if (c == 1)
    {
        // Not even one character and a hyphen fit, so the character is tried alone.
        if (!Fits(ToString(first.substr(0, 1)), width))
        {
            word = C2String();
            return false; // narrower than one character: the word is dropped
        }
        line = ToString(first.substr(0, 1));
        placed = 1;
    }
    else
    {
        line = ToString(first.substr(0, c - 1) + u"-");
        placed = c - 1;
    }
    std::vector<std::u16string> rest = syllables;
    rest[0] = first.substr(placed);
    word = ToString(JoinSyllables(rest, 0));
    return true;
}

void CWordProcessor::WrapText(A2Array<SWordProcessorTextLine>& lines, const char16_t* text, float width,
                              uint32_t alignmentFlags)
{
    lines.Clear();
    if (m_pFont == nullptr || text == nullptr || text[0] == u'\0')
        return;
    C2String line;
    const char16_t* at = text;
    while (at != nullptr && *at != u'\0')
    {
        const char16_t* separator = nullptr;
        bool lineBreakPending = FindNextSeparator(at, separator);
        const char16_t* wordEnd = separator != nullptr ? separator : at + std::char_traits<char16_t>::length(at);
        C2String word = C2String::FromUnits(at, static_cast<int32_t>(wordEnd - at));
        // An empty word without a line feed skips this loop, so "a  b" wraps as "a b". A pending
        // line feed forces a pass, so "a\n\nb" gives "a", an empty line and "b".
        while (word.GetLength() > 0 || lineBreakPending)
        {
            const bool complete = AddWordToLine(line, word, width);
            if (complete)
            {
                AddLine(lines, line);
                line = C2String();
                continue;
            }
            if (lineBreakPending)
            {
                AddLine(lines, line);
                line = C2String();
                lineBreakPending = false;
            }
        }
        if (separator == nullptr)
            break;
        // A separator that ends the text stays at the end of the line.
        if (separator[1] == u'\0')
            line += C2String::FromUnits(separator, 1);
        at = separator + 1;
    }
    if (line.GetLength() > 0)
        AddLine(lines, line);
    // For width 200 and a line of 120, flag 0x04 gives 40, flag 0x02 gives 80 and neither gives 0;
    // 0x04 wins if both are set. The offset can be negative, because a trailing separator is added
    // without a fit test.
    for (SWordProcessorTextLine& entry : lines)
    {
        const float lineWidth = Measure(entry.text);
        if (alignmentFlags & 0x04)
            entry.offset = (width - lineWidth) * 0.5f;
        else if (alignmentFlags & 0x02)
            entry.offset = width - lineWidth;
        else
            entry.offset = 0.0f;
    }
}
