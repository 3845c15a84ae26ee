/*
 * Turns text with bracketed colour tags into a display text and a list of colour runs, then draws
 * it part by part, each in its run's colour. The runs are positions in the display text, so the
 * two are made, copied and cut together. A plain element parses when it is drawn and shrinks the
 * text to fit its box. A text box instead breaks its text into lines as soon as text or layout
 * changes, and draws only the lines that have a row, from the first line its scroll bar names. A
 * box used as a log lays out just the added line and cuts old ones off the front.
 */
#include "ui/C2UIText.h"

#include "app/main/CMainCore.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UISlider.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A string of exactly these units.

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Text as a view of its units; an empty C2String may have no buffer.
std::u16string_view View(const C2String& text)
{
    // The view points into the string's own buffer, so it holds only while that string lives and
    // is not changed.
    const char16_t* buffer = text.GetBuffer();
    return buffer != nullptr ? std::u16string_view(buffer, static_cast<size_t>(text.GetLength()))
                             : std::u16string_view();
}

// The temporary copy supplies the terminating zero that a view does not have.
C2String FromView(std::u16string_view view)
{
    return C2String(std::u16string(view).c_str());
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Gives 0 to 15, or -1 for a unit that is no hex digit; the caller must test for that before
// shifting the value in.
int32_t HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "A<alpha>R<red>G<green>B<blue>": decimal components between the capital
// letters, an empty run counting 0. Digits saturate, so a component over 255
// (however long) still makes a valid tag, of colour 0.
bool ParseDecimalColour(std::u16string_view content, uint32_t& colour)
{
    static constexpr char16_t kLetters[] = {u'R', u'G', u'B'};
    uint32_t components[4] = {};
    // Both callers' cases, "A" and "a", have been matched already; the letters that follow must be
    // capitals.
    size_t at = 1; // after the A
    for (int32_t part = 0; part < 4; ++part)
    {
        uint32_t value = 0;
        while (at < content.size() && IsDigit(content[at]))
        {
            // 299 is read as 2, 29, 256. Once at 256 the value stays there, since 2560 and more is
            // cut back to 256, so a run of any length cannot overflow.
            value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(content[at] - u'0'), 256);
            ++at;
        }
        components[part] = value;
        if (part == 3)
            break;
        if (at >= content.size() || content[at] != kLetters[part])
            return false;
        ++at;
    }
    // Anything after the blue digits spoils the tag: "A1R2G3B4x" is not a colour.
    if (at != content.size())
        return false;
    for (uint32_t component : components)
    {
        if (component > 255)
        {
            colour = 0;
            return true;
        }
    }
    // "A255R16G0B8" gives 0xFF100008: alpha goes to the top byte and blue to the lowest.
    colour = components[0] << 24 | components[1] << 16 | components[2] << 8 | components[3];
    return true;
}

// The first unit picks the form: A for decimal components, C for white whatever follows it, L for
// no tag at all. Content with another first unit must be exactly eight hex digits. On false the
// text is not a tag and its brackets are shown.
bool ParseColour(std::u16string_view content, uint32_t& colour)
{
    if (content.empty())
        return false;
    switch (content[0])
    {
    case u'A':
    case u'a':
        return ParseDecimalColour(content, colour);
    case u'C':
    case u'c':
        colour = kOpaqueWhite;
        return content.size() >= 2;
    case u'L':
    case u'l':
        return false;
    default:
        break;
    }
    if (content.size() != 8)
        return false;
    uint32_t value = 0;
    for (char16_t c : content)
    {
        const int32_t digit = HexValue(c);
        if (digit < 0)
            return false;
        // Eight digits of four bits fill the 32 bits exactly, the first digit ending in the
        // highest four.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    colour = value;
    return true;
}

// The next place of one unit at or after a position, for positions that
// only grow: each stretch of the text is searched once, so a line of many
// "[" without a "]" (a peer may send one) is read in one pass.
class CNextUnit
{
public:
    CNextUnit(std::u16string_view text, char16_t unit) : m_Text(text), m_Unit(unit) {}
    size_t From(size_t start)
    {
        // The remembered place is still right while it is not before start. An answer of npos is
        // final too: nothing found from an earlier start means nothing from a later one. A start
        // smaller than one asked before would get a wrong answer.
        if (!m_bFound || (m_At != std::u16string_view::npos && m_At < start))
        {
            m_At = m_Text.find(m_Unit, start);
            m_bFound = true;
        }
        return m_At;
    }

private:
    std::u16string_view m_Text;
    char16_t m_Unit;
    size_t m_At = 0;
    // Set once a search has been made, even one that found nothing.
    bool m_bFound = false;
};

// The colour of the tag whose "[" is at open; the position after its "]".
bool ReadTag(std::u16string_view text, size_t open, bool closing, CNextUnit& closeAt, CNextUnit& spaceAt,
             uint32_t& colour, size_t& after)
{
    // Skips "[" or "[/". The caller has checked that a unit follows the "[", so start is at most
    // the text's length.
    const size_t start = open + (closing ? 2 : 1);
    const size_t close = closeAt.From(start);
    if (close == std::u16string_view::npos)
        return false;
    const std::u16string_view content = text.substr(start, close - start);
    // A space before the "]" or a single unit between the brackets makes it ordinary text, so "[a
    // note]" and "[x]" are shown as written.
    if (spaceAt.From(start) < close || content.size() == 1)
        return false;
    if (!ParseColour(content, colour))
        return false;
    after = close + 1;
    return true;
}
} // namespace

// Nested tags become a flat list of runs in ascending order that do not overlap.
// "[FF0000FF]ab[FF00FF00]c[/FF00FF00]d[/FF0000FF]" gives "abcd" with the runs 0-2, 2-3 and 3-4,
// the last in the first colour again. Ends are exclusive.
C2String ParseColourMarkup(const C2String& sourceText, bool upperCase, A2Array<STextColor>& runs)
{
    runs.Clear();
    // Declared outside the condition because source views its buffer for the rest of the function.
    // Upper case comes before parsing so that run positions count units of the text as shown.
    C2String upper;
    if (upperCase)
        upper = sourceText.ToUpper();
    const std::u16string_view source = View(upperCase ? upper : sourceText);
    std::u16string out;
    out.reserve(source.size());
    // The colours of the tags not yet closed, innermost last. While it holds one, the last entry
    // of found is the run still waiting for its end.
    std::vector<uint32_t> open;
    std::vector<STextColor> found;
    CNextUnit closeAt(source, u']');
    CNextUnit spaceAt(source, u' ');
    size_t i = 0;
    while (i < source.size())
    {
        const char16_t c = source[i];
        if (c != u'[')
        {
            const size_t next = source.find(u'[', i);
            const size_t end = next == std::u16string_view::npos ? source.size() : next;
            out.append(source.substr(i, end - i));
            i = end;
            continue;
        }
        // A "[" after "/" and a "[" at the very end are plain characters.
        if ((i > 0 && source[i - 1] == u'/') || i + 1 == source.size())
        {
            out.push_back(c);
            ++i;
            continue;
        }
        const bool closing = source[i + 1] == u'/';
        uint32_t colour = 0;
        size_t after = 0;
        // Runs are placed by the length of the output so far, not by the position in the source,
        // which still counts the tags.
        const auto p = static_cast<int32_t>(out.size());
        if (ReadTag(source, i, closing, closeAt, spaceAt, colour, after))
        {
            if (!closing)
            {
                // The outer run stops where the inner one starts; it is resumed as a new run when
                // the inner tag closes.
                if (!open.empty())
                    found.back().end = p;
                found.push_back({p, 0, colour});
                open.push_back(colour);
                i = after;
                continue;
            }
            // A closing tag counts only when it names the innermost open colour. One that names
            // another colour, or comes with nothing open, is shown as text.
            if (!open.empty() && open.back() == colour)
            {
                found.back().end = p;
                open.pop_back();
                if (!open.empty())
                    found.push_back({p, 0, open.back()});
                i = after;
                continue;
            }
        }
        // Not a tag: the bracket shows, and so does the rest of the would-be tag.
        out.push_back(c);
        // Only the bracket is consumed, so what follows it is read again and may itself hold a
        // tag.
        ++i;
    }
    const auto length = static_cast<int32_t>(out.size());
    // A tag left open colours the text to its end.
    if (!open.empty())
        found.back().end = length;
    for (const STextColor& run : found)
    {
        // Tags standing side by side leave a run of no length: in "[FF0000FF][FF00FF00]x" the
        // first run is 0-0 and is dropped.
        if (run.start != run.end)
            runs.Add(run);
    }
    return C2String::FromUnits(out.data(), static_cast<int32_t>(out.size()));
}

// Takes out each stretch from a "[" to the next "]", whether or not it names a colour: "a[b[c]d"
// becomes "ad".
C2String RemoveMarkupTags(const C2String& textIn)
{
    // One pass with the result of removing the first stretch again and again:
    // what lies before a removed "[" holds no "[" of its own.
    const std::u16string_view text = View(textIn);
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const size_t open = text.find(u'[', i);
        const size_t close = open == std::u16string_view::npos ? open : text.find(u']', open + 1);
        if (close == std::u16string_view::npos)
        {
            // A "[" with no "]" after it is kept, with the rest of the text.
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        i = close + 1;
    }
    return C2String::FromUnits(out.data(), static_cast<int32_t>(out.size()));
}

// Turns spaces into line feeds and reports which spaces, counted from 0. With maxChars 4, "aa bb
// cc" has spaces at 2 and 5; the search begins at 0 + 5, so space number 1 is changed and the
// result is "aa bb\ncc". The break falls on the first space from that point on, so a line can be
// longer than maxChars.
C2String FindCharacterCountBreaks(const C2String& textIn, int32_t maxChars, A2Array<int32_t>& breakOrdinals)
{
    breakOrdinals.Clear();
    std::u16string copy(View(textIn));
    const auto length = static_cast<int64_t>(copy.size());
    std::vector<int64_t> spaces;
    for (int64_t i = 0; i < length; ++i)
    {
        if (copy[static_cast<size_t>(i)] == u' ')
            spaces.push_back(i);
    }
    // At least 1, so the next space searched for lies beyond start and the loop moves on even for
    // a negative maxChars. The sum is made in 64 bits because the largest maxChars plus 1 would
    // overflow 32.
    const int64_t reach = static_cast<int64_t>(std::max(maxChars, 0)) + 1;
    int64_t start = 0;
    while (start >= 0)
    {
        // The search begins one past start, or it would find the line feed that start itself
        // stands on.
        const size_t feed = copy.find(u'\n', static_cast<size_t>(start) + 1);
        const int64_t e = feed == std::u16string::npos ? -1 : static_cast<int64_t>(feed);
        const auto firstSpace = std::lower_bound(spaces.begin(), spaces.end(), start + reach);
        const int64_t d = firstSpace == spaces.end() ? -1 : *firstSpace;
        // The space is used only when it comes before the next line feed. In the last line, a
        // space that is the text's final character is left alone.
        if (d >= 0 && ((e >= 0 && d < e) || (e < 0 && d != length - 1)))
        {
            // The list of spaces is not changed when a space is replaced, so the numbers keep
            // counting the spaces of the original text.
            breakOrdinals.Add(static_cast<int32_t>(firstSpace - spaces.begin()));
            copy[static_cast<size_t>(d)] = u'\n';
            start = d;
        }
        else
        {
            // The text breaks by itself at this line feed, so counting starts afresh there; -1
            // ends the loop.
            start = e;
        }
    }
    return C2String::FromUnits(copy.data(), static_cast<int32_t>(copy.size()));
}

C2String ApplyBreakOrdinals(const C2String& textIn, const A2Array<int32_t>& ordinals)
{
    std::u16string copy(View(textIn));
    // Collected before anything is replaced, so one break does not shift the numbers of the later
    // ones. Numbers outside the list are ignored.
    std::vector<size_t> spaces;
    for (size_t i = 0; i < copy.size(); ++i)
    {
        if (copy[i] == u' ')
            spaces.push_back(i);
    }
    for (int32_t ordinal : ordinals)
    {
        if (ordinal >= 0 && static_cast<size_t>(ordinal) < spaces.size())
            copy[spaces[static_cast<size_t>(ordinal)]] = u'\n';
    }
    return C2String::FromUnits(copy.data(), static_cast<int32_t>(copy.size()));
}

// The breaks are looked for without the tags, so that tags do not count as characters, and are
// then applied to the text with them. Positions differ between the two texts, but space number n
// is the same one in both as long as no removed stretch holds a space.
C2String BreakLinesByCharacterCount(const C2String& text, int32_t maxChars)
{
    A2Array<int32_t> ordinals;
    FindCharacterCountBreaks(RemoveMarkupTags(text), maxChars, ordinals);
    return ApplyBreakOrdinals(text, ordinals);
}

// The number of the last space at or before position, counted as in the break lists. In "a b c"
// position 3 gives 1. No space, or a position of 0 or less, gives -1.
int32_t CountSpacesUpTo(const C2String& textIn, int32_t position)
{
    const std::u16string_view text = View(textIn);
    if (position <= 0)
        return -1;
    int32_t count = 0;
    for (size_t i = 0; i < text.size() && static_cast<int64_t>(i) <= position; ++i)
    {
        if (text[i] == u' ')
            ++count;
    }
    return count - 1;
}

// Both results are -1 when there is no "[" from the given position on, or the position is outside
// the text. A "[" without a "]" sets open and leaves close at -1.
void FindTagBounds(const C2String& textIn, int32_t from, int32_t& open, int32_t& close)
{
    const std::u16string_view text = View(textIn);
    open = -1;
    close = -1;
    if (from < 0 || static_cast<size_t>(from) >= text.size())
        return;
    const size_t o = text.find(u'[', static_cast<size_t>(from));
    if (o == std::u16string_view::npos)
        return;
    open = static_cast<int32_t>(o);
    const size_t c = text.find(u']', o + 1);
    close = c == std::u16string_view::npos ? -1 : static_cast<int32_t>(c);
}

float ComputeTextFitScale(C2FontHelper* font, const char16_t* text, float boxWidth, float boxHeight)
{
    if (font == nullptr)
        return 1.0f;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(text, extent);
    return C2UIText::ComputeFitScale(extent[0], extent[1], boxWidth, boxHeight);
}

// ---------------------------------------------------------------------------

C2UIText::C2UIText()
{
    m_nKind = UIKIND_TEXT;
    m_fDepth = 0.4f;
}

C2UIText::~C2UIText() = default;

float C2UIText::ComputeFitScale(float extentWidth, float extentHeight, float boxWidth, float boxHeight)
{
    // The box sides come in layout units and are converted here, while the extent is compared as
    // the font measured it.
    C2UI::LayoutToScreen(boxWidth, boxHeight, 17);
    if (extentWidth <= boxWidth && extentHeight <= boxHeight)
        return 1.0f;
    // The tighter side decides: an extent of 200 by 30 in a converted box of 100 by 20 gives the
    // smaller of 0.5 and 0.67. Text that fits was answered above with 1, so nothing is enlarged.
    const float scale = std::min(boxWidth / extentWidth, boxHeight / extentHeight);
    // A box of no size or a broken measure draws nothing rather than something huge.
    return scale == scale ? std::clamp(scale, 0.0f, 1.0f) : 0.0f;
}

bool C2UIText::IsUppercaseFont() const
{
    // An element without a manager of its own asks its window's. With neither, the text keeps its
    // case.
    const C2UI* manager = m_pManager != nullptr ? m_pManager : (GetWindow() != nullptr ? GetWindow()->GetManager() : nullptr);
    return manager != nullptr && manager->IsUppercaseFontType(static_cast<int32_t>(m_nFontType));
}

// Replaces m_ColourRuns as a side effect. The returned text must therefore become m_DisplayText,
// or the runs would point into a different string.
C2String C2UIText::ParseMarkup(const C2String& source)
{
    return ParseColourMarkup(source, IsUppercaseFont(), m_ColourRuns);
}

bool C2UIText::GetRenderClipRect(C2Rect& clip)
{
    return MakeRenderClipRect(GetTextRect(), clip);
}

C2UIElement* C2UIText::CreateDragCopy()
{
    // The copy is added to no window and no parent here; the caller receives the only pointer to
    // it.
    auto* copy = new C2UIText();
    copy->CopyFrom(*this);
    return copy;
}

bool C2UIText::GetPropertyEx(uint32_t id, float* /*floatOut*/, char16_t* text, int32_t size, uint64_t* valueOut)
{
    switch (id)
    {
    case UIProp::GetText:
        if (text != nullptr && size > 0)
        {
            const std::u16string_view view = View(m_Text);
            // size counts the terminating zero: a buffer of 4 receives "hel" from "hello".
            const size_t count = std::min(view.size(), static_cast<size_t>(size - 1));
            std::copy_n(view.begin(), count, text);
            text[count] = u'\0';
        }
        return true;
    case UIProp::TextLength:
        if (valueOut != nullptr)
            *valueOut = static_cast<uint64_t>(m_Text.GetLength());
        return true;
    case UIProp::ShownArrayText:
        // 0xFFFFFFFF is the answer for no chosen item.
        if (valueOut != nullptr)
            *valueOut = m_bHasSelectedItem ? m_nSelectedItemKey : 0xFFFFFFFFu;
        return true;
    default:
        return false;
    }
}

bool C2UIText::SetPropertyEx(uint32_t id, float /*value*/, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::ShowArrayText:
        SelectArrayItem(static_cast<uint32_t>(intValue));
        return true;
    case UIProp::SetArrayText:
        AddArrayItem(C2String(text != nullptr ? text : u""), static_cast<uint32_t>(intValue), nullptr);
        return true;
    default:
        return false;
    }
}

void C2UIText::Update(float frameTime, const C2MouseParams* mouse)
{
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
}

bool C2UIText::DrawContent()
{
    LayoutAndDrawText();
    UpdateTooltip(false);
    return true;
}

void C2UIText::SetRect(const C2Rect& rect, bool /*flag*/)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (width > 0 && height > 0)
    {
        m_LayoutRect = rect;
        m_fMaxWidth = static_cast<float>(width);
        m_fMaxHeight = static_cast<float>(height);
    }
    else
    {
        // The text is placed relative to a point; a positive side still bounds it.
        if (width > 0)
            m_fMaxWidth = static_cast<float>(width);
        if (height > 0)
            m_fMaxHeight = static_cast<float>(height);
        // A rectangle of 10, 20, 110, 20 has a width but no height: the maximum width becomes 100,
        // the maximum height stays what it was, and the layout rectangle shrinks to the point 10,
        // 20.
        m_LayoutRect = C2Rect(rect.left, rect.top, rect.left, rect.top);
    }
    UpdateLayout();
}

void C2UIText::SetText(const char16_t* text)
{
    // Windows set the text they already show far more often than a new one:
    // compared in place, the same text costs no copy.
    if (m_Text.Equals(text != nullptr ? text : u""))
        return;
    const C2String wanted(text != nullptr ? text : u"");
    m_Text = wanted;
    // A text set directly is no longer that of the chosen item.
    m_bHasSelectedItem = false;
    RefreshText();
}

void C2UIText::SetTextNumber(const int32_t* number)
{
    m_Text = C2String();
    // A null pointer leaves the text empty rather than showing 0.
    if (number != nullptr)
        m_Text = C2String::FromFormat(u"%d", *number);
    m_bHasSelectedItem = false;
    RefreshText();
}

void C2UIText::SetTextFloat(const float* number)
{
    m_Text = C2String();
    if (number != nullptr)
        m_Text = C2String::FromFormat(u"%f", static_cast<double>(*number));
    m_bHasSelectedItem = false;
    RefreshText();
}

void C2UIText::ClearText()
{
    m_Text = C2String();
    m_bHasSelectedItem = false;
    RefreshText();
}

void C2UIText::ResetTooltip()
{
    if (auto* popup = static_cast<C2UIPopup*>(m_pTooltip.Get()))
        popup->Clear();
}

void C2UIText::SetTextEx(const char16_t* text, bool atFront)
{
    const C2String added(text != nullptr ? text : u"");
    m_Text = atFront ? added + m_Text : m_Text + added;
    m_bHasSelectedItem = false;
    RefreshText();
}

// Only empties the parsed state; LayoutAndDrawText parses again when it finds the display text
// empty. Runs and text go together, so no old run is applied to a new text.
void C2UIText::RefreshText()
{
    m_DisplayText = C2String();
    m_ColourRuns.Clear();
}

// Shows a text without storing it in m_Text: the next RefreshText empties it and m_Text is shown
// again. It draws at once, so it belongs in the drawing pass.
void C2UIText::SetDisplayText(const C2String& text)
{
    m_DisplayText = ParseMarkup(text);
    LayoutAndDrawText();
}

void C2UIText::LayoutAndDrawText()
{
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return;
    // An empty display text means not parsed yet. A text made up of nothing but tags stays empty
    // and is parsed on each draw.
    if (m_DisplayText.GetLength() == 0)
        m_DisplayText = ParseMarkup(m_Text);
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(m_DisplayText.GetBuffer() != nullptr ? m_DisplayText.GetBuffer() : u"", extent);
    const float w = extent[0];
    const float h = extent[1];
    m_fTextScale = ComputeFitScale(w, h, m_fMaxWidth, m_fMaxHeight);
    const auto left = static_cast<float>(m_ScreenRect.left);
    const auto top = static_cast<float>(m_ScreenRect.top);
    const auto right = static_cast<float>(m_ScreenRect.right);
    const auto bottom = static_cast<float>(m_ScreenRect.bottom);
    float x = left;
    // 0x04 centres; 0x02 sets the text to the right unless 0x01 is set too; otherwise it starts at
    // the left. Between 100 and 300, a scaled width of 80 starts at 160 when centred and at 220
    // when set right.
    if (m_nAlignment & 0x04)
        x = left + (right - left) * 0.5f - m_fTextScale * w * 0.5f;
    else if ((m_nAlignment & 0x02) && !(m_nAlignment & 0x01))
        x = right - m_fTextScale * w;
    float y = top;
    // The same scheme for the height: 0x08 centres, 0x20 goes to the bottom unless 0x10 is set
    // too.
    if (m_nAlignment & 0x08)
        y = top + (bottom - top) * 0.5f - m_fTextScale * h * 0.5f;
    else if ((m_nAlignment & 0x20) && !(m_nAlignment & 0x10))
        y = bottom - m_fTextScale * h;
    // v == v is false only for NaN, which becomes 0. The clamp keeps large values within int32_t,
    // since casting one outside it is undefined.
    auto whole = [](float v) {
        return v == v ? static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f)) : 0;
    };
    m_TextRect = C2Rect(whole(x), whole(y), whole(x + m_fTextScale * w), whole(y + m_fTextScale * h));
    DrawColouredText(m_DisplayText, x, y, 0, m_fTextScale);
}

// firstIndex is the place of the piece in the display text, which the runs are counted in. A piece
// "abcd" at 10 with a run 11-13 is drawn as "a" in the foreground colour, "bc" in the run's and
// "d" in the foreground's again. The loop relies on the runs being in order and not overlapping.
void C2UIText::DrawColouredText(const C2String& pieceIn, float x, float y, int32_t firstIndex, float scale)
{
    const std::u16string_view piece = View(pieceIn);
    if (piece.empty())
        return;
    C2FontHelper* font = GetFont();
    auto draw = [&](int32_t from, int32_t to, uint32_t colour) {
        if (to <= from)
            return;
        // A copy, because the part needs a terminating zero of its own. Run positions are brought
        // back to the piece by taking off firstIndex.
        const std::u16string part(piece.substr(static_cast<size_t>(from - firstIndex), static_cast<size_t>(to - from)));
        QueueText(x, y, GetDrawColour(colour), part.c_str(), scale);
        if (font != nullptr)
        {
            float extent[2] = {0.0f, 0.0f};
            font->MeasureText(part.c_str(), extent);
            // Each part starts where the previous one ended, so x has to grow by the scaled width.
            x += extent[0] * scale;
        }
    };
    const int32_t end = firstIndex + static_cast<int32_t>(piece.size());
    uint32_t colour = m_nForegroundColour;
    int32_t run = 0;
    // Runs that ended before this piece belong to text before it, such as an earlier line of a
    // text box.
    while (run < m_ColourRuns.GetCount() && m_ColourRuns[run].end <= firstIndex)
        ++run;
    int32_t at = firstIndex;
    // A run that began before the piece carries on into it, so a colour spans a line break.
    if (run < m_ColourRuns.GetCount() && m_ColourRuns[run].start < firstIndex)
    {
        const int32_t stop = std::min(m_ColourRuns[run].end, end);
        draw(at, stop, m_ColourRuns[run].colour);
        at = stop;
        ++run;
    }
    while (at < end)
    {
        if (run >= m_ColourRuns.GetCount())
        {
            draw(at, end, colour);
            break;
        }
        const STextColor& next = m_ColourRuns[run];
        if (at >= next.start)
        {
            const int32_t stop = std::min(next.end, end);
            draw(at, stop, next.colour);
            at = stop;
            ++run;
            continue;
        }
        const int32_t stop = std::min(next.start, end);
        draw(at, stop, colour);
        at = stop;
    }
}

bool C2UIText::SelectArrayItem(uint32_t key)
{
    if (!m_ArrayItems.Contains(key))
        return false;
    const STextArrayItem item = m_ArrayItems.Get(key);
    SetText(item.text.GetBuffer() != nullptr ? item.text.GetBuffer() : u"");
    if (auto* popup = static_cast<C2UIPopup*>(GetFirstChildUp()))
    {
        if (item.tooltip.GetLength() > 0)
            SetTooltipText(item.tooltip.GetBuffer());
        else
            popup->Clear();
    }
    // Set after SetText, which clears the flag when the text changes.
    m_bHasSelectedItem = true;
    m_nSelectedItemKey = key;
    return true;
}

// An item with the same key is overwritten. The text on show stays until the key is selected
// again.
void C2UIText::AddArrayItem(const C2String& text, uint32_t key, const char16_t* tooltip)
{
    STextArrayItem& item = m_ArrayItems.GetOrAdd(key);
    item.text = text;
    item.tooltip = C2String(tooltip != nullptr ? tooltip : u"");
}

void C2UIText::AddArrayItems(const A2Map<uint32_t, STextArrayItem>& items)
{
    for (const auto& [key, item] : items)
        AddArrayItem(item.text, key, item.tooltip.GetBuffer());
}

bool C2UIText::GetSelectedArrayItem(uint32_t& key) const
{
    // key is left untouched when nothing is selected.
    if (!m_bHasSelectedItem)
        return false;
    key = m_nSelectedItemKey;
    return true;
}

void C2UIText::CopyElementBase(const C2UIText& other)
{
    m_pFont = other.m_pFont;
    m_nFontGeneration = other.m_nFontGeneration;
    m_nFontType = other.m_nFontType;
    m_nFontKey = other.m_nFontKey;
    m_nFontSize = other.m_nFontSize;
    m_nFontFlags = other.m_nFontFlags;
    m_nFontWeight = other.m_nFontWeight;
    m_FontName = other.m_FontName;
    // The copy has no window to ask, so it takes the manager the source gets through its own
    // window.
    m_pManager = other.m_pManager != nullptr
                     ? other.m_pManager
                     : (other.GetWindow() != nullptr ? other.GetWindow()->GetManager() : nullptr);
    m_bVisible = other.m_bVisible;
    m_bEnabled = other.m_bEnabled;
    m_fDepth = other.m_fDepth;
    m_fAlpha = other.m_fAlpha;
    m_nAnchorFlags = other.m_nAnchorFlags;
    m_nColour = other.m_nColour;
    m_nForegroundColour = other.m_nForegroundColour;
    m_nSecondForegroundColour = other.m_nSecondForegroundColour;
    m_nDisabledColour = other.m_nDisabledColour;
    m_nDimmedColour = other.m_nDimmedColour;
    m_nAdditiveColour = other.m_nAdditiveColour;
    m_bDropHighlightAtRest = false;
    m_nTextBackColour = other.m_nTextBackColour;
    m_LayoutRect = other.m_LayoutRect;
    m_ClipRect = other.m_ClipRect;
    m_ScreenRect = other.m_ScreenRect;
    if (const C2Window* window = other.GetWindow())
    {
        // Without a window the rectangle must be relative to the source's: a left side of 70 in a
        // window at 50 becomes 20.
        m_ScreenRect.Offset(-static_cast<int32_t>(window->GetScreenX()), -static_cast<int32_t>(window->GetScreenY()));
    }
    // The copy takes no mouse input and is not clipped, whatever the source does.
    m_bMouseEnabled = false;
    m_bClipping = false;
    RebuildTransform();
}

void C2UIText::CopyFrom(const C2UIText& other)
{
    CopyElementBase(other);
    m_Text = other.m_Text;
    m_DisplayText = other.m_DisplayText;
    m_nAlignment = other.m_nAlignment;
    m_TextRect = other.m_TextRect;
    m_ArrayItems = other.m_ArrayItems;
    m_bHasSelectedItem = other.m_bHasSelectedItem;
    m_nSelectedItemKey = other.m_nSelectedItemKey;
    // The runs are positions in m_DisplayText, so the two are copied together.
    m_ColourRuns = other.m_ColourRuns;
    m_fMaxWidth = other.m_fMaxWidth;
    m_fMaxHeight = other.m_fMaxHeight;
    m_fTextScale = other.m_fTextScale;
}

// ---------------------------------------------------------------------------

C2UITextBox::C2UITextBox(int32_t withScrollBar) : m_bWithScrollBar(withScrollBar != 0)
{
    m_nKind = UIKIND_TEXT_BOX;
}

C2UITextBox::~C2UITextBox()
{
    // A window tearing down may have deleted the scroll bar first: the
    // reference let go of it then. One still alive is this box's even when
    // the box's removal took it out of the children: it leaves the window too.
    if (m_pScrollBar != nullptr)
    {
        RemoveChild(m_pScrollBar);
        if (C2Window* window = GetWindow())
            window->DetachElement(m_pScrollBar);
        delete m_pScrollBar;
    }
    m_pScrollBar = nullptr;
}

C2FontHelper* C2UITextBox::FindBoxFont()
{
    return GetFont();
}

void C2UITextBox::SetScrollBar(uint32_t id, float value, uint64_t intValue)
{
    // Without a bar the call does nothing, so callers that only set a property need not test for
    // one.
    if (m_pScrollBar != nullptr)
        m_pScrollBar->SetProperty(id, value, nullptr, intValue);
}

void C2UITextBox::SetMouseEnabled(bool enabled)
{
    C2UIText::SetMouseEnabled(enabled);
    if (m_pScrollBar != nullptr)
        m_pScrollBar->SetVisible(enabled);
}

bool C2UITextBox::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        if (m_pScrollBar != nullptr)
        {
            // The bar appears only when there are more lines than rows and the box takes the
            // mouse, even if the box itself is being shown.
            const bool shown = GetLineCount() > m_RowY.GetCount() && intValue != 0 && m_bMouseEnabled;
            SetScrollBar(UIProp::Visible, 0.0f, shown ? 1 : 0);
        }
        break;
    case UIProp::Text:
        SetScrollBar(UIProp::Value, 0.0f, 0);
        m_nFirstLine = 0;
        break;
    case UIProp::Position:
        ComputeVisibleRows();
        if (m_pScrollBar != nullptr)
        {
            const C2Rect bar = GetScrollBarRect();
            // The property carries the address of this local array, which holds only for the
            // length of the call.
            const float point[2] = {static_cast<float>(bar.left), static_cast<float>(bar.top)};
            m_pScrollBar->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
        }
        break;
    case UIProp::ScrollDown:
    case UIProp::ScrollUp:
    case UIProp::ToMinimum:
    case UIProp::ToMaximum:
        // A hidden bar means there is nothing to scroll, so the request is dropped.
        if (m_pScrollBar != nullptr && m_pScrollBar->IsEffectivelyVisible())
            m_pScrollBar->SetProperty(id, value, text, intValue);
        break;
    case UIProp::Alpha:
    case UIProp::RenderFactor:
        if (m_pScrollBar != nullptr)
            m_pScrollBar->SetProperty(id, value, text, intValue);
        break;
    case UIProp::LineHeightFactor:
        // The factor changes only the height of the rows. Lines are broken by width, so they need
        // not be broken again.
        m_fLineHeightFactor = value;
        ComputeVisibleRows();
        break;
    default:
        break;
    }
    const bool handled = C2UIText::SetPropertyEx(id, value, text, intValue);
    if (id == UIProp::TextEx)
    {
        // Added text: the last line goes to the last row.
        m_nFirstLine = std::max(GetLineCount() - m_RowY.GetCount(), 0);
        SetScrollBar(UIProp::Value, static_cast<float>(m_nFirstLine), 0);
    }
    // The base answers false for these, so they are reported as handled here. Alpha and
    // RenderFactor are also passed to the bar but keep the base's answer.
    return handled || id == UIProp::Visible || id == UIProp::Text || id == UIProp::TextEx || id == UIProp::Position ||
           id == UIProp::ScrollDown || id == UIProp::ScrollUp || id == UIProp::ToMinimum ||
           id == UIProp::ToMaximum || id == UIProp::LineHeightFactor;
}

void C2UITextBox::SetTextEx(const char16_t* text, bool atFront)
{
    // Text added at the end can continue the log's last line. Text put in front cannot, so it ends
    // the log first.
    if (m_bLog && !atFront)
    {
        AppendToLog(text);
        return;
    }
    EndLog();
    C2UIText::SetTextEx(text, atFront);
}

bool C2UITextBox::DrawContent()
{
    if (m_pScrollBar != nullptr && m_pScrollBar->IsEffectivelyVisible())
        m_pScrollBar->DrawContent();
    return C2UIText::DrawContent();
}

void C2UITextBox::OnLayout(const C2Rect& /*rect*/)
{
    RefreshText();
}

void C2UITextBox::Refresh()
{
    RefreshText();
}

void C2UITextBox::SetRect(const C2Rect& rect, bool flag)
{
    C2UIText::SetRect(rect, flag);
    C2Window* window = GetWindow();
    // The scroll bar lives in the window: a box laid out without one never gets one.
    if (window == nullptr)
        m_bWithScrollBar = false;
    // A box without a bar gets no wheel handlers either, since those only pass the wheel on to the
    // bar.
    if (!m_bWithScrollBar)
        return;
    const bool made = m_pScrollBar == nullptr;
    if (made)
    {
        m_pScrollBar = new C2UISlider();
        m_pScrollBar->SetManager(FindManager());
        window->AddElementNoKey(m_pScrollBar);
        // The box draws it with its text.
        m_pScrollBar->SetDrawnByWindow(false);
    }
    m_pScrollBar->SetRect(GetScrollBarRect());
    m_pScrollBar->Refresh();
    if (made)
    {
        AddChild(m_pScrollBar);
        m_pScrollBar->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                        new C2FuncPostHFSpec<C2UITextBox>(this, &C2UITextBox::OnScrollBarValue));
        m_pScrollBar->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    }
    SetMessageHandler(UIMSG_WHEEL_DOWN, new C2FuncPostHFSpec<C2UITextBox>(this, &C2UITextBox::OnWheelDown));
    SetMessageHandler(UIMSG_WHEEL_UP, new C2FuncPostHFSpec<C2UITextBox>(this, &C2UITextBox::OnWheelUp));
    RefreshText();
}

void C2UITextBox::Move(float dx, float dy)
{
    if (m_pScrollBar != nullptr)
        m_pScrollBar->Move(dx, dy);
    C2UIText::Move(dx, dy);
}

void C2UITextBox::SetAlignment(uint32_t flags)
{
    m_nAlignment = flags;
    RefreshText();
}

// Breaks the text at the full width first and keeps that if the lines fit. Otherwise it breaks
// again with the bar's room taken off, since narrower lines may be more in number, and then sets
// up the bar.
void C2UITextBox::RefreshText()
{
    C2FontHelper* font = FindBoxFont();
    if (font == nullptr)
        return;
    m_WordProcessor.SetFont(font);
    LayoutLines(false);
    SetScrollBar(UIProp::Visible, 0.0f, 0);
    ComputeVisibleRows();
    // Rows are clamped to the number of lines, so this holds when each line has its row. The bar
    // was hidden just above and stays so.
    if (m_RowY.GetCount() >= GetLineCount())
        return;
    LayoutLines(true);
    // With 12 lines and 5 rows the first line may be 0 to 7, so that the last rows are not left
    // empty. The bar gets the same 7 as its maximum.
    m_nFirstLine = std::clamp(m_nFirstLine, 0, std::max(GetLineCount() - m_RowY.GetCount(), 0));
    if (m_pScrollBar == nullptr)
        return;
    SetScrollBar(UIProp::Minimum, 0.0f, 0);
    SetScrollBar(UIProp::Maximum, static_cast<float>(GetLineCount() - m_RowY.GetCount()), 0);
    SetScrollBar(UIProp::PageStep, static_cast<float>(m_RowY.GetCount()), 0);
    SetScrollBar(UIProp::Visible, 0.0f, IsEffectivelyVisible() && m_bMouseEnabled ? 1 : 0);
    // The value goes last, once the bar has the range it belongs to.
    SetScrollBar(UIProp::Value, static_cast<float>(m_nFirstLine), 0);
}

// Drops a space at the start of the text, after another space or after a line feed, and one line
// feed at the very end: " a  b\n c\n" becomes "a b\nc". A single space before a line feed stays.
C2String C2UITextBox::NormaliseSpaces(const C2String& text)
{
    const std::u16string_view in = View(text);
    std::u16string out;
    out.reserve(in.size());
    for (const char16_t c : in)
    {
        if (c == u' ' && (out.empty() || out.back() == u' ' || out.back() == u'\n'))
            continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == u'\n')
        out.pop_back();
    return FromView(out);
}

// The width is in screen units, so the bar's 10 layout units are converted before they are taken
// off. The further 5 are screen units and go even when the box has no bar.
float C2UITextBox::GetWrapWidth(bool reserveScrollBar) const
{
    float width = static_cast<float>(m_ScreenRect.right - m_ScreenRect.left);
    if (reserveScrollBar)
    {
        if (m_bWithScrollBar)
        {
            float barWidth = 10.0f;
            float barHeight = 0.0f;
            C2UI::LayoutToScreen(barWidth, barHeight, 0);
            width -= barWidth;
        }
        width -= 5.0f;
    }
    return width;
}

// Lifts the tags out, wraps the bare text so that tags take no width, puts the tags back and
// parses the result into display text and runs. The lines keep the bare text; their colours come
// from the runs when they are drawn.
void C2UITextBox::BreakText(const C2String& source, float width, A2Array<SWordProcessorTextLine>& lines,
                            C2String& display, A2Array<STextColor>& runs)
{
    C2String t = NormaliseSpaces(source);
    if (IsUppercaseFont())
        t = t.ToUpper();
    struct STag
    {
        int32_t position;
        C2String text;
    };
    std::vector<STag> tags;
    int32_t from = 0;
    while (true)
    {
        int32_t open = -1;
        int32_t close = -1;
        FindTagBounds(t, from, open, close);
        if (open < 0 || close < 0)
            break;
        // The position counts the tags before it. Putting them back from left to right therefore
        // restores each place: for "a[X]b[Y]" the tags go into "ab" at 1 and then at 5, where the
        // first has already made room.
        tags.push_back({open, t.Mid(open, close - open + 1)});
        from = close + 1;
    }
    // Must cut the same stretches that FindTagBounds found; both take a "[" and the next "]". A
    // stretch that is no colour goes back in too and is shown.
    const C2String plain = RemoveMarkupTags(t);
    m_WordProcessor.WrapText(lines, plain.GetBuffer() != nullptr ? plain.GetBuffer() : u"", width, m_nAlignment);
    std::u16string joined;
    for (int32_t i = 0; i < lines.GetCount(); ++i)
    {
        if (i > 0)
            joined.push_back(u'\n');
        joined.append(View(lines[i].text));
    }
    // The tags go back where they were, uncorrected for what wrapping changed
    // before them; one past the end of a text that wrapping shortened is clamped.
    for (const STag& tag : tags)
    {
        const size_t at = std::min(static_cast<size_t>(std::max(tag.position, 0)), joined.size());
        joined.insert(at, View(tag.text));
    }
    display = ParseColourMarkup(FromView(joined), IsUppercaseFont(), runs);
}

void C2UITextBox::LayoutLines(bool reserveScrollBar)
{
    const float width = GetWrapWidth(reserveScrollBar);
    if (m_bLog)
    {
        // Lines added later must be broken at the same width as the ones already there.
        m_bLogReserved = reserveScrollBar;
        // AppendLogEntry adds to all four, so they have to be empty before the whole log is laid
        // again.
        m_Lines.clear();
        m_DisplayText = C2String();
        m_ColourRuns.Clear();
        m_LineBreaks.Clear();
        for (SLogEntry& entry : m_LogEntries)
            AppendLogEntry(entry, width);
        return;
    }
    m_Lines.clear();
    A2Array<SWordProcessorTextLine> lines;
    BreakText(m_Text, width, lines, m_DisplayText, m_ColourRuns);
    for (SWordProcessorTextLine& line : lines)
        m_Lines.push_back(std::move(line));
    FindLineBreaks(m_DisplayText);
}

void C2UITextBox::SetText(const char16_t* text)
{
    // The entries describe the old text, so the log ends before the text is replaced.
    EndLog();
    C2UIText::SetText(text);
}


void C2UITextBox::ClearText()
{
    EndLog();
    C2UIText::ClearText();
}

void C2UITextBox::EndLog()
{
    if (!m_bLog)
        return;
    // The log's lines stay as the box's text (kept joined all along): a writer
    // that sets or appends text continues from them rather than wiping them.
    m_bLog = false;
    m_LogEntries.clear();
}

void C2UITextBox::AddLogLine(const C2String& line, int32_t maxLines)
{
    m_nMaxLines = maxLines;
    if (!m_bLog)
    {
        // Text written into the box meanwhile becomes the log's first lines.
        const C2String earlier = m_Text;
        ClearText();
        m_bLog = true;
        m_bLogReserved = false;
        const std::u16string_view text = View(earlier);
        size_t start = 0;
        // The test allows start to equal the length, so a line feed at the end yields an empty
        // last line: "a\n" becomes "a" and "".
        while (earlier.GetLength() > 0 && start <= text.size())
        {
            const size_t feed = std::min(text.find(u'\n', start), text.size());
            m_LogEntries.push_back(SLogEntry{C2String::FromUnits(text.data() + start, static_cast<int32_t>(feed - start))});
            start = feed + 1;
        }
        // Leaves room for the line about to be added: with maxLines 3 at most two stay. A limit of
        // 0 or less counts as 1.
        while (static_cast<int32_t>(m_LogEntries.size()) >= std::max(maxLines, 1))
            m_LogEntries.pop_front();
        // Rebuilt from the lines that were kept, since the limit may have dropped some.
        for (const SLogEntry& entry : m_LogEntries)
        {
            // Comparing addresses finds the first entry even when another has the same text.
            if (&entry != &m_LogEntries.front())
                m_Text.AppendChar(u'\n');
            m_Text += entry.source;
        }
        if (!m_LogEntries.empty())
            RefreshText();
    }
    while (!m_LogEntries.empty() && static_cast<int32_t>(m_LogEntries.size()) >= std::max(maxLines, 1))
        DropFirstLogEntry();
    // The line feed stands between lines, so the first one gets none.
    if (!m_LogEntries.empty())
        m_Text.AppendChar(u'\n');
    m_Text += line;
    m_LogEntries.push_back(SLogEntry{line});
    C2FontHelper* font = FindBoxFont();
    // Without a font nothing is broken yet; the first layout breaks every line.
    if (font == nullptr)
        return;
    m_WordProcessor.SetFont(font);
    // Only the new line is broken and measured; the lines before it keep their layout.
    AppendLogEntry(m_LogEntries.back(), GetWrapWidth(m_bLogReserved));
    ComputeVisibleRows();
    // The first time the lines outgrow the rows the log is broken again with
    // the scroll bar's room taken, as any text box would be; after that the
    // room stays taken.
    if (!m_bLogReserved && GetLineCount() > m_RowY.GetCount())
        RefreshText();
    // Scrolls to the end, so the newest line is in the last row.
    m_nFirstLine = std::max(GetLineCount() - m_RowY.GetCount(), 0);
    if (m_pScrollBar != nullptr && m_bLogReserved)
    {
        SetScrollBar(UIProp::Maximum, static_cast<float>(GetLineCount() - m_RowY.GetCount()), 0);
        SetScrollBar(UIProp::PageStep, static_cast<float>(m_RowY.GetCount()), 0);
    }
    SetScrollBar(UIProp::Value, static_cast<float>(m_nFirstLine), 0);
}

void C2UITextBox::AppendLogEntry(SLogEntry& entry, float width)
{
    A2Array<SWordProcessorTextLine> lines;
    C2String display;
    A2Array<STextColor> runs;
    BreakText(entry.source, width, lines, display, runs);
    // An empty line still takes its row.
    if (lines.IsEmpty())
        lines.AddInPlace();
    // Where this entry begins in the joined display text. After 10 units the separating line feed
    // takes place 10 and base becomes 11, so a run 2-4 of the entry is stored as 13-15.
    int32_t base = m_DisplayText.GetLength();
    if (!m_Lines.empty())
    {
        m_LineBreaks.Add(base);
        m_DisplayText.AppendChar(u'\n');
        ++base;
    }
    entry.breakCount = 0;
    for (int32_t i = 0; i < display.GetLength(); ++i)
    {
        if (display.GetAt(i) == u'\n')
        {
            m_LineBreaks.Add(base + i);
            ++entry.breakCount;
        }
    }
    for (const STextColor& run : runs)
        m_ColourRuns.Add(STextColor{run.start + base, run.end + base, run.colour});
    m_DisplayText += display;
    for (SWordProcessorTextLine& line : lines)
        m_Lines.push_back(std::move(line));
    // Not 0 after this, because an empty line was given its row. The two methods that drop entries
    // read a count above 0 as an entry that has been laid out. These counts tell them how much of
    // each shared list is this entry's.
    entry.lineCount = lines.GetCount();
    entry.displayLength = display.GetLength();
    entry.runCount = runs.GetCount();
}

// With "ab" and "cd" the display text is "ab\ncd". Dropping the first cuts 3 units and the break
// at 2, and a run 3-5 becomes 0-2. The minimums keep each cut within what is there.
void C2UITextBox::DropFirstLogEntry()
{
    const SLogEntry& first = m_LogEntries.front();
    const bool more = m_LogEntries.size() > 1;
    // The line's text and the line feed that follows it.
    const int32_t cut = std::min(first.displayLength + (more && first.lineCount > 0 ? 1 : 0), m_DisplayText.GetLength());
    const int32_t breaks = std::min(first.breakCount + (more && first.lineCount > 0 ? 1 : 0), m_LineBreaks.GetCount());
    const int32_t lines = std::min(first.lineCount, GetLineCount());
    const int32_t runs = std::min(first.runCount, m_ColourRuns.GetCount());
    // The box's text loses the line and the line feed after it.
    const int32_t textCut = std::min(first.source.GetLength() + (more ? 1 : 0), m_Text.GetLength());
    if (textCut >= m_Text.GetLength())
        m_Text.Clear();
    else
        m_Text.KeepMid(textCut);
    // first refers into the list and is gone after this, so the counts were read before.
    m_LogEntries.pop_front();
    m_Lines.erase(m_Lines.begin(), m_Lines.begin() + lines);
    for (int32_t i = 0; i < breaks; ++i)
        m_LineBreaks.RemoveAt(0);
    for (int32_t i = 0; i < runs; ++i)
        m_ColourRuns.RemoveAt(0);
    // What is left moves to the front by the length of the cut, and its positions must follow.
    for (int32_t& at : m_LineBreaks)
        at -= cut;
    for (STextColor& run : m_ColourRuns)
    {
        run.start -= cut;
        run.end -= cut;
    }
    // KeepMid keeps the whole text when nothing would remain.
    if (cut >= m_DisplayText.GetLength())
        m_DisplayText.Clear();
    else
        m_DisplayText.KeepMid(cut);
    m_nFirstLine = std::max(m_nFirstLine - lines, 0);
}

// The last line is taken off to be broken again with what continues it.
void C2UITextBox::DropLastLogEntry()
{
    const SLogEntry& last = m_LogEntries.back();
    // The line feed before it, when a line was laid before it.
    const int32_t joint = last.lineCount > 0 && m_LogEntries.size() > 1 ? 1 : 0;
    const int32_t cut = std::min(last.displayLength + joint, m_DisplayText.GetLength());
    const int32_t breaks = std::min(last.breakCount + joint, m_LineBreaks.GetCount());
    const int32_t lines = std::min(last.lineCount, GetLineCount());
    const int32_t runs = std::min(last.runCount, m_ColourRuns.GetCount());
    // last is invalid from here on; its counts were taken above.
    m_LogEntries.pop_back();
    m_Lines.erase(m_Lines.end() - lines, m_Lines.end());
    // What remains lies before the cut, so unlike at the front no position has to be shifted.
    for (int32_t i = 0; i < breaks; ++i)
        m_LineBreaks.RemoveAt(m_LineBreaks.GetCount() - 1);
    for (int32_t i = 0; i < runs; ++i)
        m_ColourRuns.RemoveAt(m_ColourRuns.GetCount() - 1);
    m_DisplayText = m_DisplayText.Left(m_DisplayText.GetLength() - cut);
    m_nFirstLine = std::min(m_nFirstLine, GetLineCount());
}

// What comes before the first line feed continues the last entry, and each line feed starts a new
// one: after "ab", the text "c\nd" leaves the entries "abc" and "d". A text ending in a line feed
// leaves an empty entry for the next call to continue. Null or empty text does nothing.
void C2UITextBox::AppendToLog(const char16_t* text)
{
    const std::u16string_view view = text != nullptr ? std::u16string_view(text) : std::u16string_view();
    // find answers npos when there is no line feed; the minimum turns that into the end of the
    // text.
    size_t feed = std::min(view.find(u'\n'), view.size());
    if (feed > 0)
    {
        C2String last;
        if (!m_LogEntries.empty())
        {
            // Taken before the entry is removed from the list.
            last = m_LogEntries.back().source;
            DropLastLogEntry();
        }
        last += C2String::FromUnits(view.data(), static_cast<int32_t>(feed));
        AddLogLine(last, m_nMaxLines);
    }
    while (feed < view.size())
    {
        const size_t start = feed + 1;
        feed = std::min(view.find(u'\n', start), view.size());
        AddLogLine(C2String::FromUnits(view.data() + start, static_cast<int32_t>(feed - start)), m_nMaxLines);
    }
}

// The newest lines, oldest of them first, as they were written: with their tags and not broken to
// the width. A count outside the range is clamped.
A2Array<C2String> C2UITextBox::GetLogLines(int32_t count) const
{
    A2Array<C2String> out;
    const auto total = static_cast<int32_t>(m_LogEntries.size());
    const int32_t n = std::clamp(count, 0, total);
    for (int32_t i = total - n; i < total; ++i)
        out.Add(m_LogEntries[static_cast<size_t>(i)].source);
    return out;
}

void C2UITextBox::FindLineBreaks(const C2String& displayText)
{
    // The positions come out in ascending order, which LayoutAndDrawText needs because it walks
    // them once from the front.
    m_LineBreaks.Clear();
    const std::u16string_view text = View(displayText);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\n')
            m_LineBreaks.Add(static_cast<int32_t>(i));
    }
}

void C2UITextBox::ComputeVisibleRows()
{
    m_RowY.Clear();
    C2FontHelper* font = FindBoxFont();
    if (font == nullptr)
        return;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(u"Texg", extent);
    const float h = extent[1] * m_fLineHeightFactor;
    // A line height of 0 or less (or none at all) leaves no rows, as in the lists.
    if (!(h > 0.0f))
        return;
    const float height = static_cast<float>(m_ScreenRect.bottom - m_ScreenRect.top);
    // A row is given when at least half of it fits: with rows of 18, a height of 100 gives 6 and a
    // height of 95 gives 5. The last row may thus reach below the box. There are no more rows than
    // lines.
    const int32_t rows = std::clamp(uiround::Trunc(height / h + 0.5f), 0, GetLineCount());
    const int32_t used = uiround::Trunc(static_cast<float>(rows) * h);
    int32_t offset = 0;
    // Three rows of 18 use 54 of a height of 100: they start 23 down when centred and 46 down when
    // set to the bottom.
    if (m_nAlignment & 0x08)
        offset = (m_ScreenRect.bottom - m_ScreenRect.top - used) / 2;
    else if (m_nAlignment & 0x20)
        offset = m_ScreenRect.bottom - m_ScreenRect.top - used;
    for (int32_t i = 0; i < rows; ++i)
        m_RowY.Add(static_cast<float>(m_ScreenRect.top + offset) + static_cast<float>(i) * h);
    SetScrollBar(UIProp::Span, static_cast<float>(rows), 0);
}

void C2UITextBox::LayoutAndDrawText()
{
    // c is the place of the current line in m_DisplayText and cursor the next line break not yet
    // passed. For "ab\ncd" the first line takes c to 2, where a break is recorded, so the next
    // line starts at 3.
    int32_t c = 0;
    int32_t cursor = 0;
    const auto advance = [&](int32_t line) {
        c += m_Lines[static_cast<size_t>(line)].text.GetLength();
        if (cursor < m_LineBreaks.GetCount() && m_LineBreaks[cursor] == c)
        {
            ++c;
            ++cursor;
        }
    };
    // Clamped here because the scroll bar's handler sets m_nFirstLine without an upper limit.
    const int32_t first = std::clamp(m_nFirstLine, 0, GetLineCount());
    // The lines scrolled out of view are still counted, or the colours would fall on the wrong
    // units.
    for (int32_t i = 0; i < first; ++i)
        advance(i);
    for (int32_t r = 0; r < m_RowY.GetCount() && first + r < GetLineCount(); ++r)
    {
        const SWordProcessorTextLine& line = m_Lines[static_cast<size_t>(first + r)];
        DrawColouredText(line.text, static_cast<float>(m_ScreenRect.left) + line.offset, m_RowY[r], c, 1.0f);
        advance(first + r);
    }
}

C2Rect C2UITextBox::GetScrollBarRect() const
{
    C2Rect bar = m_LayoutRect;
    // The 10 must agree with the bar width GetWrapWidth takes off. The line below keeps the bar at
    // least 11 high, even in a flat box.
    bar.left = bar.right - 10;
    bar.bottom = std::max(bar.bottom, bar.top + 11);
    return bar;
}

A2Array<C2String> C2UITextBox::GetLines(int32_t count, bool fromStart) const
{
    A2Array<C2String> out;
    const int32_t total = GetLineCount();
    const int32_t n = std::clamp(count, 0, total);
    // From the end, the last n lines are taken but still listed from top to bottom.
    const int32_t start = fromStart ? 0 : total - n;
    for (int32_t i = start; i < start + n; ++i)
        out.Add(m_Lines[static_cast<size_t>(i)].text);
    return out;
}

int32_t C2UITextBox::MeasureTextHeight(int32_t minHeight, int32_t maxHeight, bool apply)
{
    const int32_t layoutHeight = m_LayoutRect.bottom - m_LayoutRect.top;
    // -1 stands for the box's present height as the limit.
    if (maxHeight == -1)
        maxHeight = layoutHeight;
    C2FontHelper* font = FindBoxFont();
    if (font == nullptr)
        return layoutHeight;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(u"Tehgxt", extent);
    float x = 0.0f;
    float h = extent[1] * m_fLineHeightFactor;
    // The font measures in screen units, while the result and both limits are in layout units.
    C2UI::ScreenToLayout(x, h, 17);
    const int32_t needed = uiround::Trunc(static_cast<float>(GetLineCount()) * h);
    // The lower limit wins if the two conflict. Six lines of 15 need 90; with limits of 20 and 60
    // the result is 60.
    const int32_t result = std::max(minHeight, std::min(needed, maxHeight));
    if (apply)
    {
        // Added in 64 bits and clamped, so a box far down cannot overflow its bottom side.
        const C2Rect rect(m_LayoutRect.left, m_LayoutRect.top, m_LayoutRect.right,
                          static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_LayoutRect.top} + result, INT32_MIN,
                                                                   INT32_MAX)));
        SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
    }
    return result;
}

void C2UITextBox::ResizeToText(int32_t minHeight, int32_t maxHeight)
{
    C2FontHelper* font = FindBoxFont();
    if (font == nullptr)
        return;
    // Taken for the lines as they are broken now, before the new width can change them.
    const int32_t height = MeasureTextHeight(minHeight, maxHeight, false);
    float widest = 0.0f;
    for (const SWordProcessorTextLine& line : m_Lines)
    {
        float extent[2] = {0.0f, 0.0f};
        font->MeasureText(line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"", extent);
        widest = std::max(widest, extent[0]);
    }
    float y = 0.0f;
    C2UI::ScreenToLayout(widest, y, 17);
    // Rounded to the nearest unit with 5 to spare: 120.6 gives 126. GetWrapWidth takes a margin
    // off again before it breaks lines.
    const int32_t width = uiround::Trunc(widest + 0.5f) + 5;
    const auto clampAdd = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
    };
    const C2Rect rect(m_LayoutRect.left, m_LayoutRect.top, clampAdd(m_LayoutRect.left, width),
                      clampAdd(m_LayoutRect.top, height));
    SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
}

void C2UITextBox::OnScrollBarValue(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    m_nFirstLine = std::max(uiround::Trunc(value), 0);
}

void C2UITextBox::OnWheelDown(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Goes to the bar if it is visible; its message of a changed value then brings the new first
    // line back through OnScrollBarValue.
    SetPropertyEx(UIProp::ScrollDown, 0.0f, nullptr, 0);
}

void C2UITextBox::OnWheelUp(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetPropertyEx(UIProp::ScrollUp, 0.0f, nullptr, 0);
}

// ---------------------------------------------------------------------------

bool C2UITextCounter::DrawContent()
{
    // Must come before LayoutAndDrawText, which would fill an empty display text from m_Text
    // alone, without the prefix and suffix.
    if (m_DisplayText.GetLength() == 0 && m_ComposedText.GetLength() > 0)
        m_DisplayText = ParseMarkup(m_ComposedText);
    LayoutAndDrawText();
    UpdateTooltip(false);
    return true;
}

void C2UITextCounter::SetSecondaryText(const char16_t* text)
{
    m_Prefix = C2String(text != nullptr ? text : u"");
    RefreshText();
}

void C2UITextCounter::SetTertiaryText(const char16_t* text)
{
    m_Suffix = C2String(text != nullptr ? text : u"");
    RefreshText();
}

void C2UITextCounter::ClearText()
{
    m_Prefix = C2String();
    m_Suffix = C2String();
    m_Text = C2String();
    m_ComposedText = C2String();
    m_bHasSelectedItem = false;
    // The composed text was emptied above, so only the parsed state is left to clear.
    C2UIText::RefreshText();
}

void C2UITextCounter::RefreshText()
{
    // The three parts are joined before parsing, so a colour opened in the prefix can run on
    // through the text and be closed in the suffix.
    m_ComposedText = m_Prefix + m_Text + m_Suffix;
    C2UIText::RefreshText();
}
