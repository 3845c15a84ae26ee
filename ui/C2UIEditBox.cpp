/*
 * A single-line text entry element: it keeps the text, a caret and a selection, scrolls the text
 * sideways to keep the caret in view, and queues frame, highlight, text and caret for drawing.
 * Keys, mouse and properties end in the same few caret and edit methods, which record the old
 * caret, change the text, scroll, settle the selection and then report the change. The caret
 * counts from the first visible unit, so caret and view position must be changed together. Both
 * selection ends are absolute indices and belong to the selection. Unit widths are cached between
 * layouts, so an edit measures just what it changed.
 */
#include "ui/C2UIEditBox.h"

#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/UIDeferredDelete.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Key codes and characters share numbers: 46 is the Delete key in a key-down message but a full
// stop in a character message. HandleKey therefore has to look at the message before it looks at
// the code.
constexpr int32_t kEditKeyDown = 256;
constexpr int32_t kEditKeyUp = 257;
constexpr int32_t kEditChar = 258;
constexpr uint64_t kEditBack = 8, kEditTab = 9, kEditReturn = 13, kEditEscape = 27, kEditEnd = 35, kEditHome = 36,
                   kEditLeft = 37, kEditUp = 38, kEditRight = 39, kEditDown = 40, kEditDelete = 46;
constexpr uint32_t kEditSelectionColour = 0xAF7FFF7Fu;

// The position in this table is the part's index in m_pSkin. BuildSkin reads the margins from
// entries 0 and 4, and DrawContent passes the parts on by index, so a changed order here must be
// changed there as well.
const char16_t* const kEditSkinFiles[C2UIEditBox::kSkinParts] = {
    u"UpperLeft.tga", u"BottomLeft.tga", u"UpperRight.tga", u"BottomRight.tga", u"Upper.tga",
    u"Bottom.tga",    u"Left.tga",       u"Right.tga",      u"Center.tga"};

bool EditIsWordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Control codes a typed character may not be: they are editing commands of their own.
bool EditIsRefusedCode(uint64_t code)
{
    return (code >= 1 && code <= 4) || code == 8 || code == 9 || code == 13 || code == 22 || code == 24;
}

// At most size - 1 units and a terminator; nothing for a size of 0 or less.
void EditCopyOut(const std::u16string& from, char16_t* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const size_t count = std::min(from.size(), static_cast<size_t>(size - 1));
    std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(count), buffer);
    buffer[count] = 0;
}

// How many units two texts share from their start, of count each. Every
// keystroke checks the kept widths' text against the box's this way, and the
// texts mostly agree: one block compare answers that case.
size_t SameStart(const char16_t* kept, const char16_t* text, size_t count)
{
    // The count test comes first because an empty kept text may have no storage worth comparing;
    // with 0 units the answer is 0 and neither pointer is read.
    if (count == 0 || std::memcmp(kept, text, count * sizeof(char16_t)) == 0)
        return count;
    return static_cast<size_t>(std::mismatch(kept, kept + count, text).first - kept);
}
} // namespace

C2UIEditBox::C2UIEditBox()
{
    D3DXMatrixIdentity(&m_SelectionTransform);
}

// The box deletes its skin images itself. Each one is taken out of the child list before it is
// freed, so that the list does not keep a pointer to a dead part.
C2UIEditBox::~C2UIEditBox()
{
    for (auto& part : m_pSkin)
    {
        if (part != nullptr)
        {
            RemoveChild(part);
            delete part;
            part = nullptr;
        }
    }
}

// The room between the two side margins. With left 10, right 110 and a margin of 8 it is 110 - 16
// - 10 = 84. It goes below zero when the box is narrower than its margins, so callers may not take
// it as positive.
float C2UIEditBox::AvailableWidth() const
{
    return static_cast<float>(m_ScreenRect.right - 2 * m_nTextMarginX - m_ScreenRect.left);
}

// Both extents start at zero, so a missing font or an empty run measures 0 wide and 0 high. A
// caller that needs a line height for empty text must measure something else, as
// UpdateSelectionRect does with a bar.
float C2UIEditBox::MeasureWidth(const std::u16string& run, float* height)
{
    float extent[2] = {0.0f, 0.0f};
    if (C2FontHelper* font = GetFont(); font != nullptr && !run.empty())
        font->MeasureText(run.c_str(), extent);
    if (height != nullptr)
        *height = extent[1];
    return extent[0];
}

// Takes an absolute start and clamps both values to the text, so out-of-range arguments give a
// shorter or empty run. A masked box yields mask characters instead of the text, so measurements
// match what is drawn.
std::u16string C2UIEditBox::VisibleRun(int32_t from, int32_t count) const
{
    const auto length = static_cast<int32_t>(m_Text.size());
    from = std::clamp(from, 0, length);
    count = std::clamp(count, 0, length - from);
    if (m_bMasked)
        return std::u16string(static_cast<size_t>(count), m_cMask);
    return m_Text.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

// How far the text is moved right from the left margin. Bit 4 centres and is tested before bit 2,
// which aligns right. With 84 available and a text 60 wide, the shift is 12 centred, 24 to the
// right and otherwise 0.
float C2UIEditBox::AlignmentShift(float width) const
{
    const float room = AvailableWidth() - width;
    if (m_nAlignment & 4)
        return room / 2.0f;
    if (m_nAlignment & 2)
        return room;
    return 0.0f;
}

// Must run before the caret or the view changes: UpdateSelection compares the position kept here
// with the new one to tell in which direction the caret moved.
void C2UIEditBox::KeepPrevious()
{
    m_nPrevCaret = m_nCaret;
    m_nPrevFirstVisible = m_nFirstVisible;
}

void C2UIEditBox::SetSkin(const char16_t* folder, const C2Size* cornerSize)
{
    // Kept even outside a window: a box skinned before it is placed shows its
    // skin once its rectangle is set, and every later layout lays it out again.
    m_bSkinGiven = true;
    m_SkinFolder = folder != nullptr ? folder : u"";
    m_SkinCorner = cornerSize != nullptr ? *cornerSize : C2Size(kDefaultSkinCorner, kDefaultSkinCorner);
    BuildSkin();
}

// Makes all the frame images anew on each call, so a pointer to an earlier part is dead after the
// next SetRect, ResetSize or SetSkin. The text margins are derived from the result, which is why
// text layout has to follow this and not precede it.
void C2UIEditBox::BuildSkin()
{
    C2Window* window = GetWindow();
    // The parts live in the box's window: none exist outside one.
    if (window == nullptr)
        return;
    // A folder that is empty falls back to the default one, and a missing trailing separator is
    // added, since the file names are appended directly.
    std::u16string path = m_bSkinGiven ? m_SkinFolder : u"";
    if (path.empty())
        path = u"UI\\Element\\EditBox\\";
    else if (path.back() != u'\\' && path.back() != u'/')
        path += u'\\';
    const int32_t width = m_bSkinGiven ? m_SkinCorner.cx : kDefaultSkinCorner;
    const int32_t height = m_bSkinGiven ? m_SkinCorner.cy : kDefaultSkinCorner;
    for (int32_t i = 0; i < kSkinParts; ++i)
    {
        if (m_pSkin[i] != nullptr)
        {
            RemoveChild(m_pSkin[i]);
            delete m_pSkin[i];
        }
        auto* part = new C2UIImage();
        part->SetManager(FindManager());
        part->SetDrawOrder(GetDrawOrder());
        part->SetImage((path + kEditSkinFiles[i]).c_str(), false);
        part->SetRect(C2Rect(0, 0, width, height));
        part->AttachToWindow(window, 0);
        AddChild(part);
        m_pSkin[i] = part;
    }
    // The corner's width becomes the side margin and the upper edge's height the vertical one, so
    // a skin with larger corners moves the text inwards.
    const C2Rect& upperLeft = m_pSkin[0]->GetScreenRect();
    m_nTextMarginX = upperLeft.right - upperLeft.left;
    const C2Rect& upper = m_pSkin[4]->GetScreenRect();
    m_nTextMarginY = upper.bottom - upper.top;
}

// The flag makes later layouts use these values. ApplyFontAndSkin calls the base version instead,
// so that applying the defaults does not count as a font having been given.
void C2UIEditBox::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    C2UIElement::SetFont(size, fontType, flags, weight);
    m_bFontGiven = true;
}

void C2UIEditBox::ApplyFontAndSkin()
{
    // The font and skin the box was given, or the defaults when it was given none.
    if (m_bFontGiven)
        C2UIElement::SetFont(m_nFontSize, m_nFontType, m_nFontFlags, m_nFontWeight);
    else
        C2UIElement::SetFont(12, 3, 0, 2);
    GetFont();
    BuildSkin();
}

void C2UIEditBox::ResetSize(const C2Rect& /*rect*/, uint32_t /*flags*/)
{
    ApplyFontAndSkin();
}

// The order matters: the base call places the box, the skin then sets the margins, and only after
// that can the text be fitted between them.
void C2UIEditBox::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    ApplyFontAndSkin();
    RebuildDisplayText();
}

void C2UIEditBox::OnLayout(const C2Rect& /*rect*/)
{
    RebuildDisplayText();
}

// Makes the cached widths valid for the run starting at first; it must be called before RunWidth
// whenever the text, font, mask or view may have changed. Entry k of m_RunWidths is the width of
// the run's first k units, so entry 0 is always 0. A different font or mask drops everything,
// while a different start drops the sums but may keep the measured steps.
void C2UIEditBox::SyncRunWidths(C2FontHelper* font, int32_t first)
{
    const bool otherMeasure = font != m_pRunFont || font->GetKey() != m_nRunFontKey ||
                              font->GetMetricsRevision() != m_nRunFontRevision || m_bMasked != m_bRunMasked ||
                              (m_bMasked && m_cMask != m_cRunMask);
    if (otherMeasure)
    {
        m_UnitSteps.clear();
        m_UnitSource.clear();
    }
    if (first != m_nRunFirst || otherMeasure)
    {
        m_nRunFirst = first;
        m_pRunFont = font;
        m_nRunFontKey = font->GetKey();
        m_nRunFontRevision = font->GetMetricsRevision();
        m_bRunMasked = m_bMasked;
        m_cRunMask = m_cMask;
        m_RunWidths.assign(1, 0.0f);
        m_RunState = SRunState{};
        // The generation is part of the display inputs, so a restarted run forces the next
        // RebuildDisplayText to lay out again even if nothing else differs.
        ++m_nRunGeneration;
        m_nRunKeptSinceBuild = 0;
    }
    const size_t from = static_cast<size_t>(std::clamp(first, 0, static_cast<int32_t>(m_Text.size())));
    SyncUnits(from);
    // The run's prefixes stand on the kept units from its start on.
    const size_t kept = m_UnitSource.size();
    // Only the sums over unchanged units stay. When "hello" becomes "help", three units agree, so
    // four entries remain. The running state covers five units and cannot be wound back, so it is
    // reset and summing later starts from the first unit; m_nRunKeptSinceBuild remembers the
    // shortest prefix that survived since the last layout.
    if (m_RunWidths.size() > kept + 1)
    {
        m_RunWidths.resize(kept + 1);
        m_nRunKeptSinceBuild = std::min(m_nRunKeptSinceBuild, kept);
        if (m_RunState.nCount > kept)
            m_RunState = SRunState{};
    }
}

// Width of the run's first count units, with count limited to the units there are. It relies on
// SyncRunWidths having aligned the kept steps with the run's start. Known widths are returned at
// once; otherwise the table is extended up to the wanted entry.
float C2UIEditBox::RunWidth(C2FontHelper* font, int32_t count)
{
    const auto first = static_cast<size_t>(std::clamp(m_nRunFirst, 0, static_cast<int32_t>(m_Text.size())));
    const size_t wanted = std::min(static_cast<size_t>(std::max(count, 0)), m_Text.size() - first);
    if (wanted < m_RunWidths.size())
        return m_RunWidths[wanted];
    MeasureUnits(font, first + wanted);
    m_RunWidths.resize(wanted + 1);
    // The run grows one unit at a time; its widths are summed step by step
    // exactly as the font measures a whole text, so that each is not measured
    // from its start again. line: the steps of every unit but the last, each
    // before the one that follows it; widest: their widest line. Summing goes
    // on from the state kept (from the start after a cut: the same widths).
    const SUnitSteps* steps = m_UnitSteps.data();
    const char16_t* units = m_UnitSource.data();
    float* widths = m_RunWidths.data();
    size_t k = m_RunState.nCount;
    float line = m_RunState.fLine;
    float widest = m_RunState.fWidest;
    // A run on one line, the usual one, is summed without the line tests.
    bool oneLine = !m_bMasked || m_cMask != u'\n';
    if (!m_bMasked)
    {
        unsigned breaks = 0; // over the whole run, so that the test is vectorised
        // The scan begins one unit before the first new one, because a break there makes the next
        // unit start a fresh line. Earlier breaks are already contained in the kept line and
        // widest values.
        for (size_t i = k > 0 ? k - 1 : 0; i < wanted; ++i)
            breaks |= units[i] == u'\n' ? 1u : 0u;
        oneLine = breaks == 0;
    }
    if (oneLine)
    {
        // With a tail of 6 and a step of 5 for each unit, the widths become 6, then 5 + 6 = 11,
        // then 10 + 6 = 16. The tail is used for the last unit only; once another follows, its
        // step takes the tail's place.
        if (k == 0)
        {
            widths[1] = std::max(widest, line + steps[0].fTail);
            k = 1;
        }
        for (; k < wanted; ++k)
        {
            line = line + steps[k].fAfterPrevious;
            widest = std::max(widest, line);
            widths[k + 1] = std::max(widest, line + steps[k].fTail);
        }
    }
    else
    {
        // A masked box gets here only when the mask itself is a line break, in which case each
        // unit breaks the line.
        auto breaksAt = [this, units](size_t i) { return m_bMasked || units[i] == u'\n'; };
        for (; k < wanted; ++k)
        {
            if (k > 0)
            {
                const float step = steps[k].fAfterPrevious;
                // After a break the line restarts at this step instead of growing, while widest
                // keeps the longest line so far. The break unit is likewise measured by its tail
                // alone.
                line = breaksAt(k - 1) ? step : line + step;
                widest = std::max(widest, line);
            }
            const float tail = steps[k].fTail;
            widths[k + 1] = std::max(widest, breaksAt(k) ? tail : line + tail);
        }
    }
    m_RunState = SRunState{wanted, line, widest};
    return widths[wanted];
}

// Trims the kept steps to the units that still match the text, then moves their start to first.
// Appending a character keeps all earlier steps; inserting one at the front leaves none of those
// behind the first difference. Afterwards m_nUnitBase equals first, which RunWidth depends on when
// it indexes the steps from 0.
void C2UIEditBox::SyncUnits(size_t first)
{
    // A step depends on its unit and the one before: the steps from the first
    // changed unit on are measured again.
    if (m_nUnitBase > m_Text.size() || (m_nUnitBase > 0 && m_Text[m_nUnitBase - 1] != m_cUnitPrevious))
    {
        m_UnitSource.clear();
        m_UnitSteps.clear();
    }
    const size_t base = std::min(m_nUnitBase, m_Text.size());
    const size_t count = std::min(m_UnitSource.size(), m_Text.size() - base);
    const size_t same = SameStart(m_UnitSource.data(), m_Text.data() + base, count);
    if (same < m_UnitSource.size())
    {
        m_UnitSource.resize(same);
        m_UnitSteps.resize(same);
    }
    // Only the units from first on are kept.
    if (first < m_nUnitBase || first > m_nUnitBase + m_UnitSource.size())
    {
        m_UnitSource.clear();
        m_UnitSteps.clear();
        m_nUnitBase = first;
        m_cUnitPrevious = first > 0 ? m_Text[first - 1] : char16_t{0};
    }
    else if (first > m_nUnitBase)
    {
        const size_t dropped = first - m_nUnitBase;
        m_cUnitPrevious = m_UnitSource[dropped - 1];
        m_UnitSource.erase(0, dropped);
        m_UnitSteps.erase(m_UnitSteps.begin(), m_UnitSteps.begin() + static_cast<std::ptrdiff_t>(dropped));
        m_nUnitBase = first;
    }
}

// Appends to both arrays together, as their indices must stay in step. A masked box is measured by
// its mask, yet the real character is stored, because SyncUnits compares the stored units with the
// text.
void C2UIEditBox::MeasureUnits(C2FontHelper* font, size_t end)
{
    end = std::min(end, m_Text.size());
    for (size_t i = m_nUnitBase + m_UnitSource.size(); i < end; ++i)
    {
        const char16_t c = m_bMasked ? m_cMask : m_Text[i];
        SUnitSteps steps;
        if (i > 0)
            steps.fAfterPrevious = font->MeasureStep(m_bMasked ? m_cMask : m_Text[i - 1], c);
        steps.fTail = font->MeasureStep(c, 0);
        m_UnitSteps.push_back(steps);
        m_UnitSource.push_back(m_Text[i]);
    }
}

// Chooses which units are shown and works out where text and caret are drawn. It does nothing
// without a font, and returns early when neither the inputs nor the shown units have changed since
// the last layout.
void C2UIEditBox::RebuildDisplayText()
{
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return;
    const auto length = static_cast<int32_t>(m_Text.size());
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, length);
    SyncRunWidths(font, m_nFirstVisible);
    const SDisplayInputs inputs{m_nFirstVisible, m_nCaret,    length,     m_ScreenRect,
                                m_nTextMarginX,  m_nAlignment, m_nRunGeneration};
    // The shown run depends only on its own units (and on the length when it
    // reaches the end): when those and the layout are as last built, so is it.
    if (m_bDisplayBuilt && inputs == m_DisplayInputs && m_nRunKeptSinceBuild >= m_DisplayText.size())
        return;
    const float available = AvailableWidth();
    const int32_t runLength = length - m_nFirstVisible;
    int32_t shown = 0;
    for (int32_t count = 1; count <= runLength;)
    {
        const auto kept = static_cast<int32_t>(m_RunWidths.size() - 1);
        if (count > kept)
        {
            // Extends the width table by the one entry that is needed and then tests again, so
            // units far beyond the right edge are not measured.
            RunWidth(font, count);
            continue;
        }
        // Room for one more character of average width must remain. A width
        // is never below zero and its average never above it: where w + w
        // fits, so does w + w / count, and the division is spared.
        const float* widths = m_RunWidths.data();
        const int32_t last = std::min(kept, runLength);
        bool full = false;
        for (; count <= last; ++count)
        {
            const float w = widths[count];
            // The unit that fails the test is still shown. With 84 available and units 10 wide,
            // seven pass at 70 + 10; eight give 80 + 10 = 90, so the loop stops with eight shown,
            // 80 wide.
            shown = count;
            if (w >= 0.0f && w + w <= available)
                continue;
            if (w + w / static_cast<float>(count) > available)
            {
                full = true;
                break;
            }
        }
        if (full)
            break;
    }
    if (m_bMasked)
        m_DisplayText.assign(static_cast<size_t>(shown), m_cMask);
    else
        m_DisplayText.assign(m_Text, static_cast<size_t>(m_nFirstVisible), static_cast<size_t>(shown));
    float extent[2] = {0.0f, 0.0f};
    // The line height comes from measuring an empty text, so an empty box still has a height to
    // centre its caret by. Each line break shown adds one more line.
    font->MeasureText(u"", extent);
    const float lineHeight = extent[1];
    float height = lineHeight;
    const auto lineBreaks = std::count(m_DisplayText.begin(), m_DisplayText.end(), u'\n');
    for (std::ptrdiff_t i = 0; i < lineBreaks; ++i)
        height += lineHeight;
    const float width = m_RunWidths[static_cast<size_t>(shown)];
    // The caret may stand beyond the shown units; it is then drawn behind the last one shown. This
    // also keeps the index within the widths already summed.
    const size_t caretCount = std::clamp<size_t>(static_cast<size_t>(std::max(m_nCaret, 0)), 0, m_DisplayText.size());
    const float caretWidth = m_RunWidths[caretCount];
    m_fTextX = static_cast<float>(m_ScreenRect.left + m_nTextMarginX) + AlignmentShift(width);
    m_fTextY = static_cast<float>(m_ScreenRect.top) + (static_cast<float>(m_ScreenRect.bottom - m_ScreenRect.top) - height) / 2.0f;
    m_fCaretX = m_fTextX + caretWidth - CaretLead(font);
    m_fCaretY = m_fTextY;
    m_DisplayInputs = inputs;
    m_bDisplayBuilt = true;
    // The largest value means that no shown unit has been cut since this layout. SyncRunWidths
    // lowers it when an edit shortens the matching prefix, and the early return above compares it
    // with the shown length.
    m_nRunKeptSinceBuild = static_cast<size_t>(-1);
}

// Half the width of the bar that serves as caret. Subtracting it puts the middle of the bar, not
// its left edge, on the boundary between two units.
float C2UIEditBox::CaretLead(C2FontHelper* font)
{
    if (font == nullptr)
        return 0.0f;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(u"|", extent);
    return extent[0] * 0.5f;
}

// Moves the view so that the caret can be seen, then lays out the text. It scrolls left only for a
// negative caret, so a caller that jumps elsewhere first sets the view to 0 and lets this method
// scroll right from there.
void C2UIEditBox::ScrollToCaret()
{
    // A negative caret asks for units left of the view. With first visible 5 and caret -3, the
    // view starts at 2 and the caret becomes 0, still at absolute index 2.
    if (m_nCaret < 0)
    {
        m_nFirstVisible = std::max(0, m_nFirstVisible + m_nCaret);
        m_nCaret = 0;
    }
    const auto length = static_cast<int32_t>(m_Text.size());
    if (length == 0)
    {
        m_nFirstVisible = 0;
        m_nCaret = 0;
    }
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, length);
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return;
    const float available = AvailableWidth();
    // The width of the units from the first shown one to the caret's, summed
    // from the widths kept for that start.
    auto caretRunWidth = [&] {
        const int32_t first = std::clamp(m_nFirstVisible, 0, length);
        SyncRunWidths(font, first);
        return RunWidth(font, std::clamp(m_nCaret + 1, 0, length - first));
    };
    if (caretRunWidth() > available)
    {
        // Each step moves the view right and the caret left by one, so the absolute position stays
        // the same. With twenty units 10 wide, 84 available and the caret at 12, it ends at first
        // visible 5 and caret 7, where eight units take 80.
        do
        {
            ++m_nFirstVisible;
            --m_nCaret;
        } while (m_nCaret > 0 && caretRunWidth() > available);
    }
    else
    {
        while (m_nCaret > 0 && m_nFirstVisible + m_nCaret > length)
            --m_nCaret;
    }
    RebuildDisplayText();
}

// Finds the boundary nearest to x by growing a run until its width, less half its average unit,
// passes the point. With units 10 wide, an offset of 24 gives index 2 and an offset of 26 gives 3.
// Beyond the last unit it returns -1, which MoveCaretTo takes as the end of the text.
int32_t C2UIEditBox::CharIndexAtX(float x)
{
    const auto length = static_cast<int32_t>(m_Text.size());
    std::u16string run;
    for (int32_t i = std::max(m_nFirstVisible, 0); i < length; ++i)
    {
        run.push_back(m_bMasked ? m_cMask : m_Text[static_cast<size_t>(i)]);
        const float w = MeasureWidth(run);
        const auto n = static_cast<float>(run.size());
        if (w > x - static_cast<float>(m_nTextMarginX + m_ScreenRect.left) + (w / n) / 2.0f)
            return i;
    }
    return -1;
}

// Takes an absolute index; a negative one or one past the end means the end. Setting the view to 0
// makes the relative caret equal to that index until ScrollToCaret shifts both.
void C2UIEditBox::MoveCaretTo(int32_t index)
{
    KeepPrevious();
    const auto length = static_cast<int32_t>(m_Text.size());
    if (index < 0 || index > length)
        index = length;
    SetCaret(index);
    m_nFirstVisible = 0;
    ScrollToCaret();
    UpdateSelection(false);
    RebuildDisplayText();
}

void C2UIEditBox::MoveCaretToMouse(const C2MouseParams& mouse)
{
    MoveCaretTo(CharIndexAtX(mouse.x, mouse.y));
}

void C2UIEditBox::MoveCaretToX(float x)
{
    MoveCaretTo(CharIndexAtX(x));
}

// For the movement keys: with Shift held the selection grows or shrinks with the caret, without it
// the selection is dropped.
void C2UIEditBox::ApplyShiftRule()
{
    UpdateSelection(!IsShiftKeyDown());
}

void C2UIEditBox::MoveHome()
{
    KeepPrevious();
    SetCaret(0);
    m_nFirstVisible = 0;
    ScrollToCaret();
    ApplyShiftRule();
}

void C2UIEditBox::MoveEnd()
{
    KeepPrevious();
    SetCaret(static_cast<int32_t>(m_Text.size()));
    m_nFirstVisible = 0;
    ScrollToCaret();
    ApplyShiftRule();
}

void C2UIEditBox::MoveLeft()
{
    KeepPrevious();
    if (m_nCaret > 0)
        SetCaret(m_nCaret - 1);
    else if (m_nFirstVisible > 0)
        SetCaret(-1); // at the first visible character of a scrolled view: the view moves one left
    else
        SetCaret(0);
    ScrollToCaret();
    ApplyShiftRule();
}

void C2UIEditBox::MoveRight()
{
    KeepPrevious();
    if (GetAbsoluteCaret() < static_cast<int32_t>(m_Text.size()))
    {
        SetCaret(m_nCaret + 1);
        ScrollToCaret();
        ApplyShiftRule();
    }
    else
        UpdateSelection(true);
}

// Looks at the unit before the caret, steps back over non-word units and then to the start of the
// word. In "foo bar" with the caret at 7 it stops at the space, index 3, and returns 4. If the
// walk over non-word units reaches index 0, the caret's own place is returned, or 0 when it
// started there.
int32_t C2UIEditBox::FindWordStart() const
{
    const auto length = static_cast<int32_t>(m_Text.size());
    if (length == 0)
        return 0;
    const int32_t caret = GetAbsoluteCaret();
    int32_t i = std::clamp(caret > 0 ? caret - 1 : 0, 0, length - 1);
    if (!EditIsWordChar(m_Text[static_cast<size_t>(i)]))
    {
        int32_t j = i;
        while (j > 0 && !EditIsWordChar(m_Text[static_cast<size_t>(j)]))
            --j;
        if (j == 0)
            return i == 0 ? 0 : i + 1;
        i = j;
    }
    for (int32_t pos = i; pos > 0; --pos)
    {
        if (!EditIsWordChar(m_Text[static_cast<size_t>(pos)]))
            return pos + 1;
    }
    return 0;
}

// Returns the index just behind the current or next word, or -1 when that is the end of the text;
// MoveCaretTo and SetSelection both read -1 that way. In "foo bar", caret 0 gives 3 and caret 3
// gives -1. With no word left ahead, the caret's own index comes back.
int32_t C2UIEditBox::FindWordEnd() const
{
    const auto length = static_cast<int32_t>(m_Text.size());
    int32_t i = std::clamp(GetAbsoluteCaret(), 0, length);
    if (i == length)
        return -1;
    if (!EditIsWordChar(m_Text[static_cast<size_t>(i)]))
    {
        int32_t j = i;
        while (j < length && !EditIsWordChar(m_Text[static_cast<size_t>(j)]))
            ++j;
        if (j == length)
            return i;
        i = j;
    }
    while (i < length && EditIsWordChar(m_Text[static_cast<size_t>(i)]))
        ++i;
    return i == length ? -1 : i;
}

// Adjusts the selection after a caret move, using the position saved by KeepPrevious. A selection
// starts or changes only during a drag or with Shift held; a button held without dragging clears
// it, as does the argument.
void C2UIEditBox::UpdateSelection(bool clear)
{
    const int32_t c = GetAbsoluteCaret();
    const int32_t d = m_nPrevFirstVisible + m_nPrevCaret;
    const bool dragging = m_bMouseHeld && m_bMouseDragging;
    if (clear || (m_bMouseHeld && !m_bMouseDragging))
    {
        m_bHasSelection = false;
        return;
    }
    const bool extending = dragging || IsShiftKeyDown();
    // Both ends are selected units, while the caret stands between units, hence the - 1 on a move
    // to the right. Going from 2 to 3 gives start 2 and end 2; going from 3 to 2 gives start 2 and
    // end 2 as well, so either way unit 2 is selected.
    auto endFromMovement = [&] { m_nSelectionEnd = d < c ? c - 1 : c; };
    if (!m_bHasSelection)
    {
        if (extending)
        {
            m_bHasSelection = true;
            if (dragging)
                m_nSelectionStart = m_fMouseDx <= 0.0f ? c + 1 : c - 1;
            else
                m_nSelectionStart = d < c ? d : d - 1;
            endFromMovement();
        }
    }
    else if (extending)
    {
        // The caret has come back to where the selection began. Otherwise the end follows the
        // caret on the side the selection already extends to, and with a single unit selected the
        // last movement decides the side.
        if (c == m_nSelectionStart)
            m_bHasSelection = false;
        else if (m_nSelectionStart < m_nSelectionEnd)
            m_nSelectionEnd = c - 1;
        else if (m_nSelectionStart > m_nSelectionEnd)
            m_nSelectionEnd = c;
        else
            endFromMovement();
    }
    UpdateSelectionRect();
}

// A negative start or end means the end of the text, and an end of 0 clears the selection, which
// is also what selecting all of an empty text does. An end equal to the length is allowed: the
// methods that read the range cut it to the text.
void C2UIEditBox::SetSelection(int32_t start, int32_t end)
{
    const auto length = static_cast<int32_t>(m_Text.size());
    if (end < 0)
        end = length;
    if (end == 0)
    {
        m_bHasSelection = false;
        return;
    }
    if (start < 0)
        start = length;
    start = std::min(start, length);
    end = std::min(end, length);
    auto moveTo = [this](int32_t index) {
        KeepPrevious();
        SetCaret(index);
        m_nFirstVisible = 0;
        ScrollToCaret();
        UpdateSelection(false);
        RebuildDisplayText();
    };
    // The caret visits both ends so that it finally rests at the end of the range, scrolled into
    // view. The selection fields are written afterwards because UpdateSelection, called on each
    // move, may alter them.
    moveTo(start);
    moveTo(end);
    m_bHasSelection = true;
    m_nSelectionStart = start;
    m_nSelectionEnd = end;
    UpdateSelectionRect();
}

// Builds the transform that DrawSelection copies, so code that sets the ends must call this before
// the highlight is drawn. Units left of the view are left out and the right side is cut at the
// margin.
void C2UIEditBox::UpdateSelectionRect()
{
    if (GetFont() == nullptr)
        return;
    const auto length = static_cast<int32_t>(m_Text.size());
    const int32_t lo = std::min(m_nSelectionStart, m_nSelectionEnd);
    const int32_t hi = std::max(m_nSelectionStart, m_nSelectionEnd);
    float x0 = static_cast<float>(m_ScreenRect.left + m_nTextMarginX);
    if (lo > m_nFirstVisible)
        x0 += MeasureWidth(VisibleRun(m_nFirstVisible, lo - m_nFirstVisible));
    x0 += AlignmentShift(MeasureWidth(m_DisplayText));
    const int32_t from = std::max(lo, m_nFirstVisible);
    const int32_t to = std::min(length - 1, hi);
    float height = 0.0f;
    const std::u16string run = VisibleRun(from, to - from + 1);
    // An empty run still needs a height, so a bar is measured for it; its width is not used and
    // the highlight has no extent beyond the half pixel added below.
    const float width = MeasureWidth(run.empty() ? std::u16string(u"|") : run, &height);
    const float x1 = std::min(x0 + (run.empty() ? 0.0f : width), static_cast<float>(m_ScreenRect.right - m_nTextMarginX));
    const float y0 = static_cast<float>(m_ScreenRect.top) + (static_cast<float>(m_ScreenRect.bottom - m_ScreenRect.top) - height) / 2.0f;
    const int32_t screenWidth = UIScreenWidth();
    const int32_t screenHeight = UIScreenHeight();
    D3DXMatrixIdentity(&m_SelectionTransform);
    // Size goes in as pixels, but position as a fraction of the screen: 400.5 on a screen 800 wide
    // becomes about 0.5. A screen size of 0 gives position 0 instead of a division by zero.
    m_SelectionTransform._11 = x1 - x0 + 0.5f;
    m_SelectionTransform._22 = height + 0.5f;
    m_SelectionTransform._33 = m_fDepth;
    m_SelectionTransform._41 = screenWidth > 0 ? (x0 + 0.5f) / static_cast<float>(screenWidth) : 0.0f;
    m_SelectionTransform._42 = screenHeight > 0 ? (y0 + 0.5f) / static_cast<float>(screenHeight) : 0.0f;
}

// A pre-handler can refuse the message, in which case the post-handler is not called and the
// result is false. Otherwise the result is the post-handler's.
bool C2UIEditBox::FireEditMessage(EUIMsgType type, uint64_t intValue)
{
    bool allow = true;
    FirePreHandler(m_nElementId, type, 0.0f, m_Text.c_str(), intValue, allow);
    if (!allow)
        return false;
    return FirePostHandler(m_nElementId, type, 0.0f, m_Text.c_str(), intValue);
}

// Called when the text has already changed, so a refusal by a handler does not undo the edit. The
// layout runs after the handlers and therefore includes what they may have changed.
void C2UIEditBox::NotifyTextChanged()
{
    FireEditMessage(UIMSG_VALUE_CHANGED, 0);
    RebuildDisplayText();
    OnTextChanged();
}

void C2UIEditBox::Delete()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    KeepPrevious();
    const std::u16string before = m_Text;
    const auto length = static_cast<int32_t>(m_Text.size());
    if (m_bHasSelection)
    {
        // Both ends count, hence the + 1, and the second limit covers an end equal to the length.
        // In "abcdef" with ends 1 and 3, three units go, "aef" is left and the caret moves to 1.
        const int32_t lo = std::clamp(std::min(m_nSelectionStart, m_nSelectionEnd), 0, length);
        const int32_t count = std::min(std::abs(m_nSelectionEnd - m_nSelectionStart) + 1, length - lo);
        m_Text.erase(static_cast<size_t>(lo), static_cast<size_t>(count));
        if (GetAbsoluteCaret() >= lo)
        {
            // Negative when the selection began left of the view; ScrollToCaret then moves the
            // view back to it.
            SetCaret(lo - m_nFirstVisible);
            ScrollToCaret();
        }
    }
    else
    {
        const int32_t at = GetAbsoluteCaret();
        if (at >= 0 && at < length)
            m_Text.erase(static_cast<size_t>(at), 1);
    }
    UpdateSelection(true);
    // With the caret at the end and nothing selected, no unit is removed and no change is
    // reported.
    if (m_Text != before)
        NotifyTextChanged();
}

void C2UIEditBox::Backspace()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (m_bHasSelection)
    {
        Delete();
        return;
    }
    const int32_t at = GetAbsoluteCaret();
    if (at <= 0 || at > static_cast<int32_t>(m_Text.size()))
        return;
    KeepPrevious();
    m_Text.erase(static_cast<size_t>(at - 1), 1);
    // Becomes -1 when the caret stood at the first visible unit of a scrolled view, and
    // ScrollToCaret turns that into a view one unit further left.
    SetCaret(m_nCaret - 1);
    ScrollToCaret();
    UpdateSelection(true);
    NotifyTextChanged();
}

void C2UIEditBox::TypeChar(char16_t character)
{
    const char16_t run[2] = {character, 0};
    InsertText(run);
}

// Puts the text in at the caret, replacing a selection, and leaves the caret behind it. Deleting
// the selection reports a change of its own, so a replacement sends two. The characters are not
// filtered here; TypeChar's and Paste's callers or bodies check them beforehand where that is
// wanted.
void C2UIEditBox::InsertText(const char16_t* text)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (text == nullptr || text[0] == 0)
        return;
    // A full box ignores the text, also when a selection would make room.
    if (m_nMaxLength > 0 && static_cast<int32_t>(m_Text.size()) >= m_nMaxLength)
        return;
    if (m_bHasSelection)
        Delete();
    KeepPrevious();
    if (m_Text.empty())
    {
        m_nCaret = 0;
        m_nFirstVisible = 0;
    }
    if (m_nCaret < 0)
        m_nCaret = 0;
    std::u16string run(text);
    // What does not fit is cut from the end: with a maximum of 10 and 8 units present, a run of 5
    // goes in as 2. A maximum of 0 or less means no limit.
    if (m_nMaxLength > 0)
        run.resize(std::min(run.size(), static_cast<size_t>(std::max<int32_t>(m_nMaxLength - GetTextLength(), 0))));
    // The whole run goes in at once: a long clipboard text costs linear time.
    const int32_t at = std::min(GetAbsoluteCaret(), GetTextLength());
    m_Text.insert(static_cast<size_t>(at), run);
    SetCaret(at - m_nFirstVisible + static_cast<int32_t>(run.size()));
    ScrollToCaret();
    UpdateSelection(true);
    NotifyTextChanged();
}

// The refused codes are turned down whatever the filter says. After that an empty filter accepts
// everything, and a filled one lists either the only characters allowed or the ones excluded,
// depending on m_bFilterExcludes.
bool C2UIEditBox::PassesCharacterCheck(char16_t character) const
{
    if (EditIsRefusedCode(character))
        return false;
    if (m_Filter.empty())
        return true;
    const bool listed = m_Filter.find(character) != std::u16string::npos;
    return m_bFilterExcludes ? !listed : listed;
}

void C2UIEditBox::Copy()
{
    const auto length = static_cast<int32_t>(m_Text.size());
    const int32_t lo = std::clamp(std::min(m_nSelectionStart, m_nSelectionEnd), 0, length);
    int32_t count = std::min(std::abs(m_nSelectionEnd - m_nSelectionStart) + 1, length - lo);
    count = std::min(count, kMaxCopyLength);
    std::u16string run = m_Text.substr(static_cast<size_t>(lo), static_cast<size_t>(count));
    DoClipboard(u'c', run);
}

void C2UIEditBox::Paste()
{
    // Only a live selection is replaced; without one nothing is deleted.
    if (m_bHasSelection)
        Delete();
    std::u16string pasted;
    DoClipboard(u'v', pasted);
    // A pasted text passes the checks a typed character gets.
    std::u16string accepted;
    accepted.reserve(pasted.size());
    for (char16_t c : pasted)
    {
        if (PassesCharacterCheck(c))
            accepted.push_back(c);
    }
    InsertText(accepted.c_str());
}

// Returns false only for an unknown operation. A failed read leaves the caller's text as it was
// and still returns true, so Paste starts from an empty string. Cutting merely copies here;
// removing the text is up to the caller.
bool C2UIEditBox::DoClipboard(char16_t operation, std::u16string& text)
{
    switch (operation)
    {
    case u'c':
    case u'x':
        platform::SetClipboardText(text);
        return true;
    case u'v':
    {
        std::u16string pasted;
        if (platform::GetClipboardText(pasted))
            text = pasted;
        return true;
    }
    default:
        return false;
    }
}

bool C2UIEditBox::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Text:
        // Setting the same text again changes nothing and sends no message. A different one goes
        // through selecting, deleting and inserting, so the length limit and the change messages
        // apply as for typed text, but the character filter does not.
        if (text != nullptr && m_Text != text)
        {
            SetSelection(0, -1);
            Delete();
            InsertText(text);
        }
        return true;
    case UIProp::Maximum:
        m_nMaxLength = static_cast<int32_t>(intValue);
        return true;
    case UIProp::MaskCharacter:
        // Zero turns masking off and leaves the old mask character stored. The layout that follows
        // notices the difference and measures the units again.
        m_bMasked = static_cast<char16_t>(intValue) != 0;
        if (m_bMasked)
            m_cMask = static_cast<char16_t>(intValue);
        RebuildDisplayText();
        return true;
    case UIProp::Caret:
    {
        // Converting a float that is not finite or does not fit an int32_t is undefined, so such
        // values become -1, which means home here. Negative numbers without a branch of their own,
        // such as -5, reach MoveCaretTo and go to the end.
        const int32_t move = std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int32_t>(value) : -1;
        if (move == -2 || move == -8)
            MoveEnd();
        else if (move == -1 || move == -7)
            MoveHome();
        else if (move == -3)
            MoveCaretTo(FindWordStart());
        else if (move == -4)
            MoveCaretTo(FindWordEnd());
        else
            MoveCaretTo(move);
        return true;
    }
    case UIProp::CharacterFilter:
        m_Filter = text != nullptr ? text : u"";
        return true;
    case UIProp::FrameShown:
        for (C2UIImage* part : m_pSkin)
        {
            if (part != nullptr)
                part->SetVisible(intValue != 0);
        }
        return true;
    case UIProp::Cut:
        Copy();
        Delete();
        return true;
    case UIProp::Copy:
        Copy();
        return true;
    case UIProp::Paste:
        Paste();
        return true;
    case UIProp::DeleteSelection:
        Delete();
        return true;
    case UIProp::Select:
    {
        // The same guard as for the caret, but here -1 selects up to the end of the text.
        const int32_t end = std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int32_t>(value) : -1;
        SetSelection(static_cast<int32_t>(intValue), end);
        return true;
    }
    case UIProp::InsertCharacter:
        TypeChar(static_cast<char16_t>(intValue));
        ScrollToCaret();
        return true;
    case UIProp::InsertText:
        InsertText(text);
        return true;
    default:
        return false;
    }
}

bool C2UIEditBox::GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut)
{
    auto answer = [&](int32_t number) {
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(number);
        // Widening through int64_t keeps the sign, so a -1 arrives as all bits set and can be cast
        // back. Either output pointer may be null.
        if (valueOut != nullptr)
            *valueOut = static_cast<uint64_t>(static_cast<int64_t>(number));
        return true;
    };
    const auto length = static_cast<int32_t>(m_Text.size());
    switch (id)
    {
    case 10:
        EditCopyOut(m_Text, text, size);
        return true;
    case 11:
        return answer(length);
    case 84:
        return answer(m_nMaxLength);
    case 101:
        return answer(m_cMask);
    case 107:
        return answer(GetAbsoluteCaret());
    case 114:
    {
        const int32_t lo = std::clamp(std::min(m_nSelectionStart, m_nSelectionEnd), 0, length);
        const int32_t count = std::min(std::abs(m_nSelectionEnd - m_nSelectionStart) + 1, length - lo);
        EditCopyOut(m_Text.substr(static_cast<size_t>(lo), static_cast<size_t>(count)), text, size);
        return true;
    }
    case 115:
        return answer(std::abs(m_nSelectionEnd - m_nSelectionStart) + 1);
    default:
        return false;
    }
}

void C2UIEditBox::OnInputFocusGained()
{
    UpdateSelection(true);
}

void C2UIEditBox::OnInputFocusLost()
{
    UpdateSelection(true);
}

// Handles keys only while the box has the input focus. Movement, Enter, Escape and the forwarded
// keys work in a read-only box too; the test between the two switches keeps it from the editing
// keys, which it swallows.
bool C2UIEditBox::HandleKey(int32_t message, uint64_t keyCode, int64_t /*value*/)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (!m_bInputFocus)
        return false;
    const bool readOnly = m_bMarked;
    if (message == kEditKeyDown)
    {
        switch (keyCode)
        {
        case kEditTab:
        case kEditUp:
        case kEditDown:
            // These keys do nothing in the box itself; the handlers' answer decides whether the
            // key counts as handled.
            return FireEditMessage(UIMSG_EDIT_KEY, keyCode);
        case kEditReturn:
            FireEditMessage(UIMSG_ENTER, 0);
            return true;
        case kEditEscape:
            ReleaseInputFocus();
            FireEditMessage(UIMSG_ESCAPE, 0);
            return true;
        case kEditEnd:
            MoveEnd();
            return true;
        case kEditHome:
            MoveHome();
            return true;
        case kEditLeft:
            if (IsCtrlKeyDown())
                MoveCaretTo(FindWordStart());
            else
                MoveLeft();
            return true;
        case kEditRight:
            if (IsCtrlKeyDown())
                MoveCaretTo(FindWordEnd());
            else
                MoveRight();
            return true;
        default:
            break;
        }
        if (readOnly)
            return true;
        switch (keyCode)
        {
        case kEditBack:
            // A refusal stops the message only; the key still deletes.
            FireEditMessage(UIMSG_EDIT_KEY, keyCode);
            Backspace();
            return true;
        case kEditDelete:
            FireEditMessage(UIMSG_EDIT_KEY, keyCode);
            Delete();
            return true;
        // The letter keys are claimed with or without Ctrl. Without it, nothing happens here and
        // the letter is inserted when its character message arrives.
        case u'C':
        case u'V':
        case u'X':
            if (IsCtrlKeyDown() && !IsAltKeyDown() && !IsShiftKeyDown())
            {
                if (keyCode == u'C')
                    Copy();
                else if (keyCode == u'V')
                    Paste();
                else
                {
                    Copy();
                    Delete();
                }
            }
            return true;
        default:
            return !EditIsRefusedCode(keyCode);
        }
    }
    if (message == kEditKeyUp)
        return true;
    if (message == kEditChar)
    {
        if (readOnly)
            return true;
        if (EditIsRefusedCode(keyCode))
            return false;
        // Escape was dealt with on key down; its character is swallowed so that it does not end up
        // in the text.
        if (keyCode == kEditEscape)
            return true;
        const auto character = static_cast<char16_t>(keyCode);
        if (!PassesCharacterCheck(character))
            return false;
        TypeChar(character);
        ScrollToCaret();
        return true;
    }
    return readOnly;
}

// Runs the caret's blink clock and turns the mouse state into caret moves, selections and focus
// changes. Without mouse data only the clock advances.
void C2UIEditBox::Update(float /*frameTime*/, const C2MouseParams* mouse)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    const uint32_t now = platform::GetTickCount();
    if (m_fBlinkCountdown > 0.0f)
    {
        // The difference is taken in unsigned arithmetic, so it stays right when the tick counter
        // wraps: from 0xFFFFFFFB to 5 is 10 ms. A countdown that has run out starts again at 1000.
        m_fBlinkCountdown -= static_cast<float>(now - m_nBlinkClock);
        if (m_fBlinkCountdown <= 0.0f)
            m_fBlinkCountdown = 1000.0f;
    }
    m_nBlinkClock = now;
    if (mouse == nullptr)
        return;
    // These must be stored before any caret move below, because UpdateSelection reads them to tell
    // a drag from a plain press.
    m_bMouseHeld = mouse->bDown[0];
    m_bMouseDragging = mouse->bDragging[0];
    m_fMouseDx = mouse->dx;
    const bool ctrl = IsCtrlKeyDown();
    if (m_bInputFocus)
    {
        if (m_bMouseHeld && m_bMouseDragging)
            MoveCaretToMouse(*mouse);
        else if (m_bMouseHeld)
        {
            UpdateSelection(true);
            MoveCaretToMouse(*mouse);
        }
        else if (mouse->bDoubleClicked[0])
            SetSelection(FindWordStart(), FindWordEnd());
        else if (mouse->bClicked[0] && ctrl)
        {
            UpdateSelection(true);
            MoveCaretToMouse(*mouse);
            SetSelection(FindWordStart(), FindWordEnd());
        }
        else if (!mouse->bClicked[0])
            return;
    }
    // From here on only a click without Ctrl matters: it moves the caret, takes the focus or,
    // outside the box, gives it up. The edges themselves count as outside.
    if (!mouse->bClicked[0] || ctrl)
        return;
    const C2Rect& r = m_ScreenRect;
    const bool inside = static_cast<float>(r.left) < mouse->x && mouse->x < static_cast<float>(r.right) &&
                        static_cast<float>(r.top) < mouse->y && mouse->y < static_cast<float>(r.bottom);
    if (!inside)
    {
        ReleaseInputFocus();
        return;
    }
    if (m_bInputFocus)
        MoveCaretToMouse(*mouse);
    else
    {
        // The focus is taken first, since OnInputFocusGained clears the selection and would undo
        // selecting the whole text.
        TakeInputFocus();
        if (!m_bMarked)
            SetSelection(0, -1);
    }
}

// Queues the highlight with the transform last built by UpdateSelectionRect; nothing is measured
// here. Without a manager or its frame data no item is created.
void C2UIEditBox::DrawSelection()
{
    if (!m_bHasSelection)
        return;
    C2UI* manager = FindManager();
    if (manager == nullptr || manager->GetFrameData() == nullptr)
        return;
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindQuad;
    item->nTextureId = S2GUIRenderData::kNoTexture;
    item->nColor = kEditSelectionColour;
    item->mTransform = m_SelectionTransform;
    ApplyRenderClip(item);
    QueueItem(item);
}

// Queues the frame first, then the highlight, then the text and the caret, so the highlight comes
// between the frame and the text. The corners are passed as parts 0, 2, 1, 3, which differs from
// their order in m_pSkin.
bool C2UIEditBox::DrawContent()
{
    LayoutNineSliceFrame(m_ScreenRect, m_pSkin[0], m_pSkin[2], m_pSkin[1], m_pSkin[3], m_pSkin[4], m_pSkin[5],
                         m_pSkin[6], m_pSkin[7], m_pSkin[8]);
    DrawSelection();
    if (GetFont() != nullptr)
    {
        QueueText(m_fTextX, m_fTextY, m_nForegroundColour, m_DisplayText.c_str(), 1.0f);
        if (m_bInputFocus && !m_bMarked)
        {
            // Shown for the first half of each 1000 ms period.
            const uint32_t alpha = m_fBlinkCountdown >= 500.0f ? 0xFF000000u : 0u;
            // In its hidden half the caret is still queued, with an alpha of 0; its colour
            // otherwise follows the text. A read-only box shows no caret.
            QueueText(m_fCaretX, m_fCaretY, (m_nForegroundColour & 0x00FFFFFFu) | alpha, u"|", 1.0f);
        }
    }
    return true;
}
