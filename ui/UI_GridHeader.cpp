/*
 * Draws a grid's title bar from skin pictures and reports clicks on its titles as sort requests.
 * SetRect must run before the first draw: it makes the pictures, whose sizes the layout depends
 * on, and takes the header's height from them. Layout then turns the columns and the sort state
 * into a list of picture indices, stretch widths and text positions, which DrawContent walks from
 * left to right. Update uses the same column ranges to find the title under the mouse. A click
 * just sends a message; the sort mark changes when SetSort is called.
 */
#include "ui/UI_GridHeader.h"

#include "app/core/C2Mouse.h"
#include "foundation/BaseDirectory.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by EGridGadgets, so the order here must follow the enum. Each name brings its own
// leading backslash, so the folder needs none at its end.
const char16_t* const kGridGadgetFiles[UI_GridHeader::kGadgetCount] = {
    u"\\GH_balzaro_passziv.tga",   u"\\GH_balzaro_aktiv.tga",      u"\\GH_jobbzaro_passziv.tga",
    u"\\GH_jobbzaro_aktiv.tga",    u"\\GH_belso_passziv.tga",      u"\\GH_belso_balaktiv.tga",
    u"\\GH_belso_jobbaktiv.tga",   u"\\GH_ismetlodo_passziv.tga",  u"\\GH_ismetlodo_aktiv.tga",
    u"\\GH_novekvo_rendezes.tga",  u"\\GH_csokkeno_rendezes.tga"};

C2String GridGadgetPath(const C2String& folder, int32_t index)
{
    C2String path;
    path.Format(u"%s%s", folder.GetBuffer() != nullptr ? folder.GetBuffer() : u"", kGridGadgetFiles[index]);
    return path;
}
} // namespace

UI_GridHeader::UI_GridHeader() = default;

UI_GridHeader::~UI_GridHeader()
{
    for (C2UIImage* picture : m_Gadgets)
    {
        RemoveChild(picture);
        delete picture;
    }
    m_Gadgets.clear();
}

// Takes the left, top and right edges from the rectangle and replaces the bottom. Layout comes
// last because it needs the pictures, the height and the font set up before it.
void UI_GridHeader::SetRect(const C2Rect& rect, bool /*flag*/)
{
    if (m_SkinFolder.GetLength() == 0)
        m_SkinFolder = C2String::Concat(GetBaseDirectory(), u"UI\\Element\\grid\\");
    // The pictures and the tooltip are made once; later calls only place the header.
    if (m_Gadgets.empty())
    {
        for (int32_t i = 0; i < kGadgetCount; ++i)
        {
            auto* picture = new C2UIImage();
            picture->SetManager(FindManager());
            picture->SetImage(GridGadgetPath(m_SkinFolder, i).GetBuffer(), false);
            picture->SetRect(i < kArrowAscending ? C2Rect(0, 0, 4, 32) : C2Rect(0, 0, 20, 32));
            picture->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
            AddChild(picture);
            m_Gadgets.push_back(picture);
        }
        SetTooltip(0, 17, nullptr);
    }
    m_ScreenRect = rect;
    m_ScreenRect.bottom = m_ScreenRect.top + GetGadgetHeight(kLeftPassive);
    m_LayoutRect = m_ScreenRect;
    C2UI::RectScreenToLayout(m_LayoutRect, 17);
    RebuildTransform();
    SetFont(15, 3, 0, 2);
    GetFont();
    // Two pixels at the top and bottom do not react to the mouse. Update compares strictly, so a
    // header 32 high reacts at rows 3 to 29.
    m_nHoverTop = 2;
    m_nHoverBottom = m_ScreenRect.bottom - m_ScreenRect.top - 2;
    if (m_bAutoLayout)
        Layout();
}

void UI_GridHeader::AddColumn(int32_t id, const C2String& title, int32_t width)
{
    SGHColumnDesc desc;
    desc.id = id;
    desc.title = title;
    desc.width = width;
    m_Columns.push_back(desc);
    if (m_bAutoLayout)
        Layout();
}

void UI_GridHeader::ClearColumns()
{
    m_Columns.clear();
    if (m_bAutoLayout)
        Layout();
}

// The first column with the id gets the text, and an unknown id is ignored. No layout follows,
// since a tooltip takes no room in the header.
void UI_GridHeader::SetColumnTooltip(int32_t id, const C2String& text)
{
    for (SGHColumnDesc& desc : m_Columns)
    {
        if (desc.id == id)
        {
            desc.tooltip = text;
            return;
        }
    }
}

void UI_GridHeader::SetSort(bool active, int32_t columnId, bool ascending)
{
    m_bSortActive = active;
    m_nSortColumnId = columnId;
    m_bSortAscending = ascending;
    if (m_bAutoLayout)
        Layout();
}

void UI_GridHeader::SetAutoLayout(bool on)
{
    m_bAutoLayout = on;
    if (on)
        Layout();
}

void UI_GridHeader::SetSkinFolder(const C2String& folder)
{
    m_SkinFolder = folder;
    for (int32_t i = 0; i < static_cast<int32_t>(m_Gadgets.size()) && i < kGadgetCount; ++i)
        m_Gadgets[static_cast<size_t>(i)]->SetImage(GridGadgetPath(m_SkinFolder, i).GetBuffer(), false);
}

// Finds the column by x alone, in screen pixels. Both edges count as inside, and the frame pixels
// between two column ranges give -1.
int32_t UI_GridHeader::ColumnAt(int32_t x) const
{
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        if (m_ScreenRect.left + m_Columns[i].left <= x && x <= m_ScreenRect.left + m_Columns[i].right)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool UI_GridHeader::IsSortColumn(int32_t column) const
{
    return m_bSortActive && column >= 0 && column < GetColumnCount() &&
           m_Columns[static_cast<size_t>(column)].id == m_nSortColumnId;
}

// Picks the frame piece beside a column. The piece between two columns belongs to both, so the
// column's own sort state is asked first, then its left neighbour's. With three columns sorted by
// column 1, the left pieces are kLeftPassive, kInnerRightActive and kInnerLeftActive, and the
// right end is kRightPassive.
int32_t UI_GridHeader::GetGadgetFor(int32_t column, bool leftSide) const
{
    if (column < 0 || column >= GetColumnCount())
        return kNoGadget;
    if (!leftSide)
        return IsSortColumn(column) ? kRightActive : kRightPassive;
    if (column == 0)
        return IsSortColumn(0) ? kLeftActive : kLeftPassive;
    if (IsSortColumn(column))
        return kInnerRightActive;
    return IsSortColumn(column - 1) ? kInnerLeftActive : kInnerPassive;
}

int32_t UI_GridHeader::GetGadgetWidth(int32_t gadget) const
{
    if (gadget < 0 || gadget >= static_cast<int32_t>(m_Gadgets.size()))
        return 0;
    const C2Rect& r = m_Gadgets[static_cast<size_t>(gadget)]->GetScreenRect();
    return r.right - r.left;
}

int32_t UI_GridHeader::GetGadgetHeight(int32_t gadget) const
{
    if (gadget < 0 || gadget >= static_cast<int32_t>(m_Gadgets.size()))
        return 0;
    const C2Rect& r = m_Gadgets[static_cast<size_t>(gadget)]->GetScreenRect();
    return r.bottom - r.top;
}

// The number of fill pieces that covers the width, with one added for the remainder: 98 pixels of
// 4-pixel pieces give 24 + 1 = 25. A piece without width gives 1, which avoids a division by zero.
int32_t UI_GridHeader::GetFillCount(int32_t width, bool active) const
{
    const int32_t piece = GetGadgetWidth(active ? kFillActive : kFillPassive);
    return piece > 0 ? width / piece + 1 : 1;
}

int32_t UI_GridHeader::MeasureTextWidth(const C2String& text)
{
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return 10;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(text.GetBuffer() != nullptr ? text.GetBuffer() : u"", extent);
    return uiround::Trunc(extent[0]);
}

int32_t UI_GridHeader::MeasureTextHeight(const C2String& text)
{
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return 10;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(text.GetBuffer() != nullptr ? text.GetBuffer() : u"", extent);
    return uiround::Trunc(extent[1]);
}

// The arrow counts as part of the sort column's title, so fitting and centring leave room for it.
int32_t UI_GridHeader::TitleWidth(int32_t column)
{
    int32_t width = MeasureTextWidth(m_Columns[static_cast<size_t>(column)].title);
    if (IsSortColumn(column))
        width += GetGadgetWidth(m_bSortAscending ? kArrowAscending : kArrowDescending);
    return width;
}

// Works in two passes: the first finds the scale at which the tightest title fits, the second
// places the columns with it. Positions are relative to the header's left edge. For n columns the
// sequence holds 2n + 1 pieces: a left piece and a fill for each column, then the right end.
void UI_GridHeader::Layout()
{
    m_Sequence.clear();
    m_StretchWidths.clear();
    m_nArrowX = -1;
    m_nArrowY = -1;
    const int32_t n = GetColumnCount();
    if (n == 0)
        return;
    // The room for a title is the column's width less its left piece, and less the right end too
    // in the last column. With 4-pixel pieces a width of 100 leaves 96, or 92 in the last column.
    auto available = [&](int32_t i) {
        const SGHColumnDesc& desc = m_Columns[static_cast<size_t>(i)];
        int32_t f = desc.width - GetGadgetWidth(GetGadgetFor(i, true));
        if (i == n - 1)
            f -= GetGadgetWidth(GetGadgetFor(i, false));
        return f;
    };
    // One scale for every title: titles are only shrunk.
    float scale = 1.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        // A title 120 wide in 96 free pixels lowers the shared scale to 0.8. A title of width 0 is
        // passed over, as it would divide by zero.
        const int32_t e = TitleWidth(i);
        if (e != 0)
            scale = std::min(scale, static_cast<float>(available(i)) / static_cast<float>(e));
    }
    int32_t x = 0;
    int32_t highest = 0;
    const int32_t height = m_ScreenRect.bottom - m_ScreenRect.top;
    for (int32_t i = 0; i < n; ++i)
    {
        SGHColumnDesc& desc = m_Columns[static_cast<size_t>(i)];
        const int32_t left = GetGadgetFor(i, true);
        m_Sequence.push_back(left);
        x += GetGadgetWidth(left);
        const bool sorted = IsSortColumn(i);
        desc.colour = sorted ? m_nSortColour : m_nNormalColour;
        const int32_t m = TitleWidth(i);
        highest = std::max(highest, uiround::Trunc(static_cast<float>(MeasureTextHeight(desc.title)) * scale));
        const int32_t t = available(i);
        m_Sequence.push_back(sorted ? kFillActive : kFillPassive);
        // Keyed by the position in the sequence and not by the piece, since the same fill piece
        // can serve several columns of different widths.
        m_StretchWidths[static_cast<int32_t>(m_Sequence.size()) - 1] = t;
        desc.left = x;
        desc.right = x + t;
        desc.scale = scale;
        // Centres the scaled title in its room: 96 pixels starting at x 4 and a title of 40 give 4
        // + 56 / 2 = 32.
        desc.textX = x + (t - uiround::Trunc(static_cast<float>(m) * scale)) / 2;
        if (sorted)
        {
            const int32_t arrow = m_bSortAscending ? kArrowAscending : kArrowDescending;
            // The measured width includes the arrow, so stepping back by the arrow's width puts it
            // right behind the text. In 96 pixels starting at x 4, a 40-pixel title with a
            // 20-pixel arrow at scale 1 has textX 22 and its arrow at 62.
            m_nArrowX = uiround::Trunc(static_cast<float>(m) * scale) + desc.textX - GetGadgetWidth(arrow);
            m_nArrowY = (height - GetGadgetHeight(arrow)) / 2;
        }
        x += t;
    }
    m_Sequence.push_back(GetGadgetFor(n - 1, false));
    m_nTextY = (height - highest) / 2;
}

bool UI_GridHeader::DrawContent()
{
    int32_t x = m_ScreenRect.left;
    const int32_t top = m_ScreenRect.top;
    // The header's rectangle is already on the screen, its window's place in
    // it; a piece given a layout position would get that place added again
    // (the frame stood below the grid's first row, its ends off to the right).
    auto place = [](C2UIElement* picture, int32_t px, int32_t py) {
        C2Rect own = picture->GetLayoutRect();
        C2UI::RectLayoutToScreen(own, 17);
        picture->SetScreenRect(C2Rect(px, py, px + own.right - own.left, py + own.bottom - own.top));
    };
    for (size_t position = 0; position < m_Sequence.size(); ++position)
    {
        const int32_t gadget = m_Sequence[position];
        if (gadget < 0 || gadget >= static_cast<int32_t>(m_Gadgets.size()))
            continue;
        C2UIImage* picture = m_Gadgets[static_cast<size_t>(gadget)];
        place(picture, x, top);
        int32_t width = GetGadgetWidth(gadget);
        const auto stretch = m_StretchWidths.find(static_cast<int32_t>(position));
        if (stretch != m_StretchWidths.end())
        {
            C2Rect r = picture->GetScreenRect();
            r.left = x;
            r.right = x + stretch->second;
            picture->SetScreenRect(r);
            picture->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0);
            width = stretch->second;
        }
        picture->Draw();
        if (stretch != m_StretchWidths.end())
            picture->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0);
        x += width;
    }
    for (const SGHColumnDesc& desc : m_Columns)
        QueueText(static_cast<float>(m_ScreenRect.left + desc.textX), static_cast<float>(top + m_nTextY),
                  desc.hovered ? m_nHoverColour : desc.colour,
                  desc.title.GetBuffer() != nullptr ? desc.title.GetBuffer() : u"", desc.scale);
    if (m_nArrowX >= 0 && m_nArrowY >= 0)
    {
        const int32_t arrow = m_bSortAscending ? kArrowAscending : kArrowDescending;
        if (arrow < static_cast<int32_t>(m_Gadgets.size()))
        {
            place(m_Gadgets[static_cast<size_t>(arrow)], m_ScreenRect.left + m_nArrowX, top + m_nArrowY);
            m_Gadgets[static_cast<size_t>(arrow)]->Draw();
        }
    }
    UpdateTooltip(false);
    return true;
}

void UI_GridHeader::Update(float frameTime, const C2MouseParams* mouse)
{
    if (mouse == nullptr)
        return;
    // A handler called for the click may delete this header; the scope puts that off until Update
    // returns, as members are still used below.
    uidefer::Scope scope;
    const int32_t x = uiround::Trunc(mouse->x);
    const int32_t y = uiround::Trunc(mouse->y);
    SGHColumnDesc* hovered = nullptr;
    for (SGHColumnDesc& desc : m_Columns)
    {
        desc.hovered = false;
        if (m_ScreenRect.left + desc.left < x && x < m_ScreenRect.left + desc.right &&
            m_ScreenRect.top + m_nHoverTop < y && y < m_ScreenRect.top + m_nHoverBottom)
            hovered = &desc;
    }
    if (hovered != nullptr)
        hovered->hovered = true;
    // A hidden or disabled title bar takes no clicks: its grid may be hidden.
    if (mouse->bClicked[0] && hovered != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
    {
        // A click on the column already sorted upwards asks for descending, value 0; any other
        // title click asks for ascending, value 1.
        const bool descending = m_bSortActive && hovered->id == m_nSortColumnId && m_bSortAscending;
        const auto id = static_cast<uint64_t>(static_cast<int64_t>(hovered->id));
        FirePostHandler(m_nElementId, UIMSG_COLUMN_SORT, descending ? 0.0f : 1.0f, nullptr, id);
    }
    // The tooltip is filled anew on each call. The column is looked up again from x and not
    // through hovered, which would dangle if a handler changed the columns.
    ClearTooltip();
    const int32_t column = ColumnAt(x);
    if (column >= 0 && column < GetColumnCount() && m_Columns[static_cast<size_t>(column)].tooltip.GetLength() > 0)
        AddTooltipLine(m_Columns[static_cast<size_t>(column)].tooltip.GetBuffer());
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
}
