/*
 * Shows a table whose cells live in its columns: each CUIGridColumn stores one cell per row, and
 * the first column's row count is the grid's. m_RowOrder translates a position on screen into a
 * stored row, so sorting never moves cell data. Changes to rows and cells end in RefreshRows,
 * while most changes to the columns' layout go through Relayout, which works out the widths,
 * refills the title bar and then refreshes the rows. Drawing and hit tests read the pixel widths
 * Relayout left behind. The title bar exists only after SetRect has been called on a grid inside a
 * window, and until then Relayout does nothing.
 */
#include "ui/C2UIGrid.h"

#include "app/core/C2Mouse.h"
#include "foundation/GetText.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"
#include "ui/UI_GridHeader.h"

#include <algorithm>
#include <cmath>

namespace
{
// Layout widths of the columns are unsigned; a negative nominal width counts as none.
uint64_t GridNominalWidth(const CUIGridColumn& column)
{
    return static_cast<uint64_t>(std::max(column.GetWidth(), 0));
}

// The property takes the address of two floats, so the array has to outlive the call and no more.
void GridSetPosition(C2UIElement* element, float x, float y)
{
    const float point[2] = {x, y};
    element->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
}
} // namespace

C2UIGrid::C2UIGrid()
{
    m_nKind = UIKIND_GRID;
    SetOwner(this);
}

C2UIGrid::~C2UIGrid()
{
    DeleteImage(m_pBackground);
    DeleteImage(m_pColumnLine);
    DeleteImage(m_pRowLine);
    // The title bar and the scroll bar are elements of the window, bound to
    // this grid: left behind, a click on either would reach a freed grid.
    ReleasePart(m_pHeader);
    // ReleasePart receives a copy of the pointer, so the member has to be cleared here.
    m_pHeader = nullptr;
    ReleasePart(m_pScrollBar);
    m_pScrollBar = nullptr;
}

void C2UIGrid::ReleasePart(C2UIElement* part)
{
    // A part that was never made is accepted, so the destructor needs no tests of its own.
    if (part == nullptr)
        return;
    // The part leaves both the grid's children and the window's elements before it is deleted, so
    // neither list keeps a pointer to it. The deletion is deferred because a handler of that very
    // part may still be running.
    RemoveChild(part);
    if (C2Window* window = GetWindow())
        window->DetachElement(part);
    uidefer::Delete(part);
}

void C2UIGrid::DeleteImage(CUIElementRef<C2UIImage>& image)
{
    if (image == nullptr)
        return;
    // Taken out of the child list before the delete, which would otherwise leave a dangling child.
    // The parameter is a reference, so the caller's member becomes null as well.
    RemoveChild(image);
    delete image;
    image = nullptr;
}

C2UIImage* C2UIGrid::MakeLineImage(const char16_t* file)
{
    // The file name brings its own leading backslash and is put straight after the skin folder; a
    // folder without a buffer counts as empty text. The image becomes a child of the grid, but the
    // grid's drawing code places and draws it.
    auto* image = new C2UIImage();
    image->SetManager(FindManager());
    C2String path;
    path.Format(u"%s%s", m_SkinFolder.GetBuffer() != nullptr ? m_SkinFolder.GetBuffer() : u"", file);
    image->SetImage(path.GetBuffer(), false);
    image->SetRect(C2Rect(0, 0, 4, 4));
    image->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
    AddChild(image);
    return image;
}

// ---- Element operations ----------------------------------------------------

void C2UIGrid::SetRect(const C2Rect& rect, bool flag)
{
    // The base class goes first: the scroll bar, the title bar and the column widths below are all
    // worked out from the rectangle it sets.
    C2UIElement::SetRect(rect, flag);
    CreateScrollBar();
    if (m_pTooltip == nullptr)
        SetTooltip(0, 17, nullptr);
    // The title bar is an element of the window: without one there is none.
    C2Window* window = GetWindow();
    if (window == nullptr)
        return;
    C2Rect headerRect(0, 0, 0, 0);
    GetListRect(headerRect, false, false);
    headerRect.bottom = 0;
    // Made once: later calls place it again (a new one each time stayed
    // registered and drawn beside the old).
    if (m_pHeader == nullptr)
    {
        // The window registers the bar as one of its own elements, which is why ReleasePart has to
        // detach it there when the grid goes.
        m_pHeader = new UI_GridHeader();
        window->AddElementInternal(m_pHeader);
        m_pHeader->SetManager(FindManager());
        m_pHeader->SetDrawOrder(GetDrawOrder());
        // The grid draws it between its cells and the selection; drawn by the
        // window as well, every title would be queued twice.
        m_pHeader->SetDrawnByWindow(false);
        m_pHeader->SetRect(headerRect);
        m_pHeader->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
        m_pHeader->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
        // A click on a title comes back through this functor: OnHeaderSortRequest calls
        // SetSortColumn, and Relayout then hands the new sort state to the bar. The functor keeps
        // a bare pointer to the grid, so the bar must not outlive it.
        m_pHeader->SetMessageHandler(UIMSG_COLUMN_SORT,
                                     new C2FuncPostHFSpec<C2UIGrid>(this, &C2UIGrid::OnHeaderSortRequest));
        m_pHeader->SetSkinFolder(m_SkinFolder);
        m_pHeader->SetTabPage(m_pTabPage);
    }
    else
    {
        m_pHeader->SetRect(headerRect);
    }
    // Its layout rectangle is kept inside the window, as the grid's is.
    m_pHeader->SetPosition(static_cast<float>(m_LayoutRect.left), static_cast<float>(m_LayoutRect.top), 17);
    // The rows start below the title bar, and columns added before the
    // first rectangle get their widths now.
    LayoutRows();
    Relayout();
}

void C2UIGrid::OnLayout(const C2Rect& /*rect*/)
{
    // The title bar is placed by the window and does not move along by itself, so it is put back
    // at the grid's corner after each layout.
    if (m_pHeader != nullptr)
        m_pHeader->SetPosition(static_cast<float>(m_LayoutRect.left), static_cast<float>(m_LayoutRect.top), 17);
    if (m_pBackground != nullptr)
    {
        // The background is no element of the window: its layout is the screen's.
        C2Rect layout = m_ScreenRect;
        C2UI::RectScreenToLayout(layout, 17);
        m_pBackground->SetPosition(static_cast<float>(layout.left), static_cast<float>(layout.top), 17);
    }
}

void C2UIGrid::OnTabPageChanged()
{
    if (m_pHeader != nullptr)
        m_pHeader->SetTabPage(m_pTabPage);
}

bool C2UIGrid::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                             uint64_t* valueOut)
{
    return CUIListBase::GetPropertyEx(id, floatOut, valueOut);
}

bool C2UIGrid::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    // The base class sees each property first. Its answer is returned in all cases but SortColumn,
    // which the grid handles itself: the integer is the column id, and a float other than 0 means
    // ascending.
    const bool handled = CUIListBase::SetPropertyEx(id, value, text, intValue);
    switch (id)
    {
    case UIProp::Position:
    case UIProp::PositionAlt:
        if (m_pBackground != nullptr)
        {
            C2Rect layout = m_ScreenRect;
            C2UI::RectScreenToLayout(layout, 17);
            GridSetPosition(m_pBackground, static_cast<float>(layout.left), static_cast<float>(layout.top));
        }
        return handled;
    case UIProp::Visible:
    case UIProp::Enabled:
        // The title bar is no child: a hidden or disabled grid would still
        // show its titles' tooltips and sort on their clicks.
        if (m_pHeader != nullptr)
            m_pHeader->SetProperty(id, value, text, intValue);
        return handled;
    case UIProp::SortColumn:
        SetSortColumn(static_cast<int32_t>(intValue), value != 0.0f);
        return true;
    default:
        return handled;
    }
}

void C2UIGrid::Update(float frameTime, const C2MouseParams* mouse)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (mouse == nullptr || !IsEffectivelyVisible())
        return;
    // Runs before the tooltip lookup, so a scroll or selection made by this snapshot is already in
    // effect when the cell under the pointer is found.
    HandleMouse(*mouse, IsEffectivelyEnabled(), m_bInputFocus);
    // RowAtY gives a position on screen, not a stored row. With m_RowOrder holding 2, 0, 1 the
    // position 0 shows row 2, so the tooltip is asked for through m_RowOrder.
    const int32_t position = RowAtY(mouse->y);
    const int32_t column = ColumnAt(mouse->x);
    // Cleared in each update, so leaving a cell or reaching one without a tip takes the old text
    // away.
    ClearTooltip();
    if (position >= 0 && position < m_RowOrder.GetCount() && column >= 0 &&
        column < static_cast<int32_t>(m_Columns.size()))
    {
        C2String tip;
        if (m_Columns[static_cast<size_t>(column)].GetCellTooltip(m_RowOrder[position], tip) && tip.GetLength() > 0)
            AddTooltipLine(tip.GetBuffer());
    }
    // Visibility and enabling are asked again, because a handler called from HandleMouse may have
    // changed them.
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
}

bool C2UIGrid::HandleKey(int32_t message, uint64_t keyCode, int64_t /*value*/)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    return CUIListBase::HandleKey(message, static_cast<int32_t>(keyCode), m_bInputFocus);
}

// ---- Drawing ---------------------------------------------------------------

bool C2UIGrid::DrawContent()
{
    // Painted from back to front: background, lines, cells, title bar, selection. The grid calls
    // each part itself, so the order of these calls decides what covers what.
    C2Rect list(0, 0, 0, 0);
    GetContentRect(list, 0);
    if (m_pBackground != nullptr)
        m_pBackground->Draw();
    if (m_bShowColumnLines && m_pColumnLine != nullptr)
        DrawColumnLines(list);
    if (m_bShowRowLines && m_pRowLine != nullptr)
        DrawRowLines(list);
    DrawCells(list);
    if (m_pHeader != nullptr)
        m_pHeader->Draw();
    // The selection is a position like m_nFirstRow. With first row 10 and five slots, only
    // positions 10 to 14 have a bar to draw.
    if (m_nSelectedRow >= m_nFirstRow && m_nSelectedRow < m_nFirstRow + m_RowY.GetCount())
        DrawSelection(m_bInputFocus);
    UpdateTooltip(false);
    return true;
}

void C2UIGrid::DrawColumnLines(const C2Rect& list)
{
    // The picture's own rectangle supplies the line width. It is read before the loop, which
    // stretches that same rectangle over the list's height for each line.
    const C2Rect& picture = m_pColumnLine->GetScreenRect();
    const int32_t width = picture.right - picture.left;
    if (picture.bottom - picture.top <= 0)
        return;
    // Lines stand between columns, so four visible columns get three. With no visible column the
    // result is -1 and the loop does not run.
    const int32_t lines = GetColumnCount(true) - 1;
    int32_t drawn = 0;
    auto x = static_cast<float>(list.left);
    for (size_t i = 0; i < m_Columns.size() && drawn < lines; ++i)
    {
        float pixels = 0.0f;
        // A column without a pixel width takes no room on screen, so it gets no line and does not
        // move x.
        if (!m_Columns[i].IsVisible() || !GetPixelWidth(static_cast<int32_t>(i), pixels))
            continue;
        // The sum stays fractional and only the drawn position is cut: widths of 33.4 put the
        // lines at 33 and 66 from the left edge.
        x += pixels;
        const int32_t left = uiround::Trunc(x);
        m_pColumnLine->SetScreenRect(C2Rect(left, list.top, left + width, list.bottom));
        m_pColumnLine->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0);
        m_pColumnLine->Draw();
        ++drawn;
    }
}

void C2UIGrid::DrawRowLines(const C2Rect& list)
{
    const C2Rect& picture = m_pRowLine->GetScreenRect();
    const int32_t height = picture.bottom - picture.top;
    const int32_t count = GetCount();
    if (picture.right - picture.left == 0 || m_nFirstRow < 0 || count <= 0)
        return;
    // With 12 rows, the first shown at 10 and five slots, only two lines are drawn; empty slots
    // get none.
    const int32_t n = std::min(m_RowY.GetCount(), count - m_nFirstRow);
    const int32_t right = list.right - (m_bScrollBarShown ? GetScrollBarWidth() : 0);
    auto y = static_cast<float>(list.top);
    for (int32_t i = 0; i < n; ++i)
    {
        // Advanced before drawing, so each line lies at the lower edge of its row.
        y += m_fRowHeight;
        const int32_t top = uiround::Trunc(y);
        m_pRowLine->SetScreenRect(C2Rect(list.left, top, right, top + height));
        m_pRowLine->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0);
        m_pRowLine->Draw();
    }
}

void C2UIGrid::DrawCells(const C2Rect& list)
{
    // Without a line picture the width stays 0 and neighbouring cells meet directly.
    int32_t lineWidth = 0;
    if (m_pColumnLine != nullptr)
        lineWidth = m_pColumnLine->GetScreenRect().right - m_pColumnLine->GetScreenRect().left;
    const int32_t rowHeight = uiround::Trunc(m_fRowHeight);
    const int32_t slots = m_RowY.GetCount();
    int32_t left = list.left;
    bool first = true;
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        float pixels = 0.0f;
        if (!m_Columns[i].IsVisible() || !GetPixelWidth(static_cast<int32_t>(i), pixels))
            continue;
        const int32_t right = left + uiround::Trunc(pixels);
        // Each column after the first starts past the line before it.
        const int32_t cellLeft = first ? left : left + lineWidth;
        int32_t top = list.top;
        // The position and the slot advance together, and whichever runs out first ends the
        // column: m_RowOrder near the end of the data, the slots elsewhere. The cell itself is
        // fetched by the stored row that m_RowOrder names.
        for (int32_t p = std::max(m_nFirstRow, 0), slot = 0; p < m_RowOrder.GetCount() && slot < slots; ++p, ++slot)
        {
            // With the list at 10, columns of 50 and 40, a line of 2 and a padding of 3, the first
            // cell spans 13 to 57 and the second 65 to 97.
            const C2Rect cell(cellLeft + m_nCellPaddingX, top + m_nCellPaddingY, right - m_nCellPaddingX,
                              top + rowHeight - m_nCellPaddingY);
            m_Columns[i].DrawCell(m_RowOrder[p], cell);
            top += rowHeight;
        }
        left = right;
        first = false;
    }
}

// ---- List operations -------------------------------------------------------

void C2UIGrid::Clear()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    // Only the rows go; the columns keep their titles, widths and ids.
    for (CUIGridColumn& column : m_Columns)
        column.Clear();
    RefreshRows();
}

int32_t C2UIGrid::GetCount()
{
    // The first column speaks for all of them. This holds only while each row operation is applied
    // to every column alike, as AddRow, InsertRow and RemoveRow do.
    return m_Columns.empty() ? 0 : m_Columns.front().GetRowCount();
}

void C2UIGrid::AttachScrollBar()
{
    AddChild(m_pScrollBar);
}

void C2UIGrid::GetContentRect(C2Rect& rect, int32_t /*y*/)
{
    rect = m_ScreenRect;
    // The rows and columns begin below the title bar, so its current height on screen is taken off
    // the top. Drawing and ColumnAt share this rectangle.
    if (m_pHeader != nullptr)
        rect.top += m_pHeader->GetScreenRect().bottom - m_pHeader->GetScreenRect().top;
}

void C2UIGrid::FireGridMessage(EUIMsgType type, float value)
{
    // The value names the grid itself: read on the game thread only.
    const auto self = reinterpret_cast<uint64_t>(this);
    // The pre-handler may set this to false, which keeps the message from the post-handler.
    bool allow = true;
    FirePreHandler(m_nElementId, type, value, nullptr, self, allow);
    if (allow)
        FirePostHandler(m_nElementId, type, value, nullptr, self);
}

void C2UIGrid::OnCountChanged()
{
    // Rebuilds the translation from positions to rows. A sorted grid copies the order kept by its
    // sort column; if that column is gone, sorting is switched off and the second test fills in
    // the plain order 0, 1, 2 and so on. That is why the two tests are separate and not an else
    // branch.
    m_RowOrder.Clear();
    if (m_bSortActive)
    {
        if (const CUIGridColumn* column = ColumnById(m_nSortColumnId))
            m_RowOrder = column->GetRowOrder();
        else
            m_bSortActive = false;
    }
    if (!m_bSortActive)
    {
        const int32_t count = GetCount();
        for (int32_t i = 0; i < count; ++i)
            m_RowOrder.Add(i);
    }
    // The height is brought up to date before the message goes out, so a receiver that asks the
    // grid about its rows sees the new state.
    UpdateRowHeight();
    FireGridMessage(UIMSG_LIST_CHANGED, static_cast<float>(GetCount()));
}

void C2UIGrid::OnSelectionChanged()
{
    // The row count, not the position: receivers read the selection themselves.
    FireGridMessage(UIMSG_LIST_SELECTION, static_cast<float>(GetCount()));
}

void C2UIGrid::OnSkinLoaded(const C2String& folder)
{
    // Kept because parts made later need it too: the title bar created in SetRect and the check
    // pictures of boolean columns.
    m_SkinFolder = folder;
    if (m_pHeader != nullptr)
        m_pHeader->SetSkinFolder(folder);
    // The old pictures are removed before their members are overwritten; otherwise they would stay
    // behind as children of the grid.
    DeleteImage(m_pColumnLine);
    m_pColumnLine = MakeLineImage(u"\\Grid_VLine.tga");
    DeleteImage(m_pRowLine);
    m_pRowLine = MakeLineImage(u"\\Grid_HLine.tga");
}

void C2UIGrid::AdjustFixedRows(int32_t& spareHeight, float /*usedHeight*/)
{
    // The rows start right below the title bar.
    spareHeight = 0;
}

int32_t C2UIGrid::GetRowTop(int32_t visibleRow)
{
    // The selection bar sits two pixels lower than the row slot.
    return CUIListBase::GetRowTop(visibleRow) + 2;
}

void C2UIGrid::UpdateRowHeight()
{
    // All rows share one height: the tallest cell among the visible columns plus the padding above
    // and below. A cell of 16 with a padding of 3 gives 22, and with no visible column only the
    // padding remains.
    float highest = 0.0f;
    for (CUIGridColumn& column : m_Columns)
    {
        if (column.IsVisible())
            highest = std::max(highest, column.GetMaxCellHeight());
    }
    m_fRowHeight = highest + 2.0f * static_cast<float>(m_nCellPaddingY);
}

// ---- Columns ---------------------------------------------------------------

CUIGridColumn* C2UIGrid::ColumnById(int32_t id)
{
    // The result points into the vector of columns, so it is good only until a column is added,
    // inserted or removed. An unknown id gives null.
    const int32_t index = FindColumn(id);
    return index < 0 ? nullptr : &m_Columns[static_cast<size_t>(index)];
}

const CUIGridColumn* C2UIGrid::ColumnById(int32_t id) const
{
    const int32_t index = FindColumn(id);
    return index < 0 ? nullptr : &m_Columns[static_cast<size_t>(index)];
}

int32_t C2UIGrid::FindColumn(int32_t id) const
{
    // Ids are not checked for duplicates when columns are added; if two share one, the first in
    // display order is found.
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        if (m_Columns[i].GetId() == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

CUIGridColumn* C2UIGrid::GetColumn(int32_t id)
{
    return ColumnById(id);
}

CUIGridColumn C2UIGrid::MakeColumn(int32_t id, int32_t kind, int32_t width, bool fixedWidth, uint32_t title) const
{
    // Builds the column completely before it enters the vector, so AddColumn and InsertColumn put
    // in one that already has its manager, rows and pictures.
    CUIGridColumn column(id, kind);
    column.SetManager(FindManager());
    column.SetWidth(width);
    column.SetFixedWidth(fixedWidth);
    column.SetTitle(title);
    // New columns have the rows the grid has.
    const int32_t rows = m_Columns.empty() ? 0 : m_Columns.front().GetRowCount();
    for (int32_t i = 0; i < rows; ++i)
        column.AddRow();
    if (kind == CUIGridColumn::kBool)
        column.LoadCheckImages(m_SkinFolder);
    return column;
}

namespace
{
// A column of another kind holds no rows at all: beside the others it would
// leave the grid's rows out of step (the first column counts them).
bool GridKnownKind(int32_t kind)
{
    // A range test, so it relies on the known kinds having consecutive values from kText to kBool.
    return kind >= CUIGridColumn::kText && kind <= CUIGridColumn::kBool;
}
} // namespace

void C2UIGrid::AddColumn(int32_t id, int32_t kind, int32_t width, bool fixedWidth, uint32_t title)
{
    if (!GridKnownKind(kind))
        return;
    // Relayout ends in a row refresh that can reach handlers, and one of them may remove the grid.
    // The scope holds the deletion back until this method is done.
    uidefer::Scope scope;
    m_Columns.push_back(MakeColumn(id, kind, width, fixedWidth, title));
    Relayout();
}

// The kind comes before the id here, while AddColumn takes the id first. Both are plain integers,
// so swapped arguments compile without complaint. An unknown beforeId puts the column at the end.
void C2UIGrid::InsertColumn(int32_t beforeId, int32_t kind, int32_t id, int32_t width, bool fixedWidth,
                            uint32_t title)
{
    if (!GridKnownKind(kind))
        return;
    uidefer::Scope scope;
    // Loads the check pictures as AddColumn does: without them a boolean column drew no marks.
    const int32_t at = FindColumn(beforeId);
    CUIGridColumn column = MakeColumn(id, kind, width, fixedWidth, title);
    if (at < 0)
        m_Columns.push_back(column);
    else
        m_Columns.insert(m_Columns.begin() + at, column);
    Relayout();
}

bool C2UIGrid::RemoveColumn(int32_t id)
{
    uidefer::Scope scope;
    const int32_t index = FindColumn(id);
    if (index < 0)
        return false;
    // Later columns move down by one index. The width maps are keyed by index, so they are out of
    // date until Relayout has filled them again.
    m_Columns.erase(m_Columns.begin() + index);
    Relayout();
    return true;
}

int32_t C2UIGrid::GetColumnCount(bool visibleOnly) const
{
    if (!visibleOnly)
        return static_cast<int32_t>(m_Columns.size());
    return static_cast<int32_t>(
        std::count_if(m_Columns.begin(), m_Columns.end(), [](const CUIGridColumn& c) { return c.IsVisible(); }));
}

bool C2UIGrid::GetColumnId(int32_t index, int32_t& id) const
{
    // The index counts hidden columns as well. The output is left alone when the index is out of
    // range.
    if (index < 0 || index >= static_cast<int32_t>(m_Columns.size()))
        return false;
    id = m_Columns[static_cast<size_t>(index)].GetId();
    return true;
}

bool C2UIGrid::SetColumnWidth(int32_t id, int32_t width)
{
    uidefer::Scope scope;
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    // This is the nominal width in layout units. A fixed column gets exactly that, while for a
    // flexible one it is only a weight: the room is shared in proportion to these numbers.
    column->SetWidth(width);
    Relayout();
    return true;
}

bool C2UIGrid::SetColumnFixedWidth(int32_t id, bool fixed)
{
    uidefer::Scope scope;
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    // Moves the column between the two groups of ComputeColumnWidths, so the widths of the
    // flexible columns change with it.
    column->SetFixedWidth(fixed);
    Relayout();
    return true;
}

bool C2UIGrid::SetColumnTitle(int32_t id, uint32_t title)
{
    uidefer::Scope scope;
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    // Only the text id is stored. Relayout looks the text up when it refills the title bar.
    column->SetTitle(title);
    Relayout();
    return true;
}

bool C2UIGrid::SetColumnVisible(int32_t id, bool visible)
{
    uidefer::Scope scope;
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    // A hidden column keeps its rows and goes on taking part in row operations; it only loses its
    // width, title and share of the room.
    column->SetVisible(visible);
    Relayout();
    return true;
}

bool C2UIGrid::SetColumnFont(int32_t id, uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    column->SetFont(size, fontType, flags, weight);
    return true;
}

int32_t C2UIGrid::SetColumnTextColor(int32_t id, uint32_t colour)
{
    // Returns the column's index instead of a flag: 0 is success for the first column and -1 means
    // that the id is unknown. SetColumnAlignment answers the same way.
    const int32_t index = FindColumn(id);
    if (index >= 0)
        m_Columns[static_cast<size_t>(index)].SetTextColour(colour);
    return index;
}

int32_t C2UIGrid::SetColumnAlignment(int32_t id, int32_t alignment)
{
    const int32_t index = FindColumn(id);
    if (index >= 0)
        m_Columns[static_cast<size_t>(index)].SetAlignment(alignment);
    return index;
}

bool C2UIGrid::SetColumnTooltip(int32_t id, const C2String& text)
{
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    // Stored in the column as well as passed on, because Relayout clears the title bar and takes
    // the tooltips from the columns again.
    column->SetHeaderTooltip(text);
    if (m_pHeader != nullptr)
        m_pHeader->SetColumnTooltip(id, text);
    return true;
}

bool C2UIGrid::SetColumnImageSource(int32_t id, const std::vector<SGridImageDesc>* descriptions)
{
    CUIGridColumn* column = ColumnById(id);
    if (column == nullptr)
        return false;
    column->SetImageSource(descriptions);
    return true;
}

// Each use defines one getter that copies a single column attribute into the output reference.
// With an unknown id it returns false and leaves the output as it was. The type argument carries
// its own ampersand.
#define GRID_COLUMN_GETTER(Name, Type, expression)                                                                    \
    bool C2UIGrid::Name(int32_t id, Type value) const                                                                 \
    {                                                                                                                 \
        const CUIGridColumn* column = ColumnById(id);                                                                 \
        if (column == nullptr)                                                                                        \
            return false;                                                                                             \
        value = column->expression;                                                                                   \
        return true;                                                                                                  \
    }
GRID_COLUMN_GETTER(GetColumnWidth, int32_t&, GetWidth())
GRID_COLUMN_GETTER(GetColumnFixedWidth, bool&, IsFixedWidth())
GRID_COLUMN_GETTER(GetColumnTitle, uint32_t&, GetTitle())
GRID_COLUMN_GETTER(GetColumnTooltip, C2String&, GetHeaderTooltip())
GRID_COLUMN_GETTER(GetColumnKind, int32_t&, GetKind())
GRID_COLUMN_GETTER(GetColumnAlignment, int32_t&, GetAlignment())
GRID_COLUMN_GETTER(GetColumnImageSource, const std::vector<SGridImageDesc>*&, GetImageSource())
GRID_COLUMN_GETTER(GetColumnFont, uint64_t&, GetFontKey())
GRID_COLUMN_GETTER(GetColumnTextColor, uint32_t&, GetTextColour())
#undef GRID_COLUMN_GETTER

// ---- Layout ----------------------------------------------------------------

void C2UIGrid::Relayout()
{
    // Before SetRect has made the title bar there is nothing to lay out. Columns can still be
    // added and changed; SetRect calls this again once the bar exists.
    if (m_pHeader == nullptr)
        return;
    // Switched off while the titles are replaced and on again at the end, so the bar does not lay
    // itself out for each column added.
    m_pHeader->SetAutoLayout(false);
    m_pHeader->ClearColumns();
    // Emptied first, because a column that gets no width in this pass must have no entry at all;
    // the getters report a missing entry as false.
    m_LayoutWidths.Clear();
    m_PixelWidths.Clear();
    ComputeColumnWidths();
    for (const auto& [index, width] : m_LayoutWidths)
    {
        auto x = static_cast<float>(width);
        float y = 0.0f;
        // The conversion takes a point, so a dummy y goes along and only x is kept.
        C2UI::LayoutToScreen(x, y, 17);
        m_PixelWidths.Set(index, x);
    }
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        float pixels = 0.0f;
        // Hidden columns, and flexible ones that found no room, have no pixel width and so get no
        // title either.
        if (!GetPixelWidth(static_cast<int32_t>(i), pixels))
            continue;
        const CUIGridColumn& column = m_Columns[i];
        // An untitled column (title 0, the empty key) shows an empty header, not the table's default text.
        const uint32_t title = column.GetTitle();
        m_pHeader->AddColumn(column.GetId(), C2String(title != 0 ? GetTextById(title, false) : u""),
                             uiround::Trunc(pixels));
        m_pHeader->SetColumnTooltip(column.GetId(), column.GetHeaderTooltip());
    }
    // Set after the columns are back in the bar, since the sort state names one of them by its id.
    m_pHeader->SetSort(m_bSortActive, m_nSortColumnId, m_bSortAscending);
    m_pHeader->SetAutoLayout(true);
    RefreshRows();
}

void C2UIGrid::ComputeColumnWidths()
{
    // Fixed columns get their nominal width, and flexible ones share what is left in proportion to
    // theirs. With 500 available, one fixed column of 100 and flexible ones of 100 and 200, the
    // room is 400 and the shares come to 133 and 266.
    uint64_t fixedSum = 0;
    uint64_t flexibleSum = 0;
    int32_t flexibleCount = 0;
    for (const CUIGridColumn& column : m_Columns)
    {
        if (!column.IsVisible())
            continue;
        if (column.IsFixedWidth())
            fixedSum += GridNominalWidth(column);
        else
        {
            flexibleSum += GridNominalWidth(column);
            ++flexibleCount;
        }
    }
    auto setFixed = [this]() {
        for (size_t i = 0; i < m_Columns.size(); ++i)
        {
            if (m_Columns[i].IsVisible() && m_Columns[i].IsFixedWidth())
                m_LayoutWidths.Set(static_cast<int32_t>(i), static_cast<uint32_t>(GridNominalWidth(m_Columns[i])));
        }
    };
    // Stored before either early return, so the fixed columns have their widths in every outcome.
    setFixed();
    if (flexibleCount == 0)
        return;
    C2Rect client(0, 0, 0, 0);
    GetListRect(client, true, false);
    C2UI::RectScreenToLayout(client, 17);
    // A grid narrower than nothing has no room at all.
    const auto available = static_cast<uint64_t>(std::max(client.right - client.left, 0));
    // With 350 available, a fixed 100 and flexible columns of 100 and 200 need 400, so the
    // flexible ones get no entry and disappear from the grid. The test also keeps the unsigned
    // subtraction below from wrapping.
    if (available < fixedSum + flexibleSum)
        return; // only the fixed columns keep a width
    const uint64_t room = available - fixedSum;
    uint64_t sum = 0;
    int32_t firstFlexible = -1;
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        const CUIGridColumn& column = m_Columns[i];
        if (!column.IsVisible() || column.IsFixedWidth())
            continue;
        if (firstFlexible < 0)
            firstFlexible = static_cast<int32_t>(i);
        // Flexible columns of no width at all get none; the first takes the room.
        uint32_t width = 0;
        // Skipped when the nominal widths add up to 0, which would divide by zero.
        if (flexibleSum > 0)
            width = static_cast<uint32_t>(std::trunc(static_cast<float>(GridNominalWidth(column)) *
                                                     static_cast<float>(room) / static_cast<float>(flexibleSum)));
        m_LayoutWidths.Set(static_cast<int32_t>(i), width);
        sum += width;
    }
    // Cutting the shares loses a little: 133 + 266 is 399 of 400, so the first flexible column
    // becomes 134 and the columns fill the room exactly. The sum is done in signed numbers,
    // because rounding in float could also put the total above the room.
    if (sum != room && firstFlexible >= 0)
    {
        uint32_t& first = m_LayoutWidths.Get(firstFlexible);
        first = static_cast<uint32_t>(static_cast<int64_t>(first) + static_cast<int64_t>(room) -
                                      static_cast<int64_t>(sum));
    }
}

bool C2UIGrid::GetLayoutWidth(int32_t index, uint32_t& width) const
{
    // No entry means that the column is hidden or found no room in the last layout; the output is
    // then not touched.
    if (!m_LayoutWidths.Contains(index))
        return false;
    width = m_LayoutWidths.Get(index);
    return true;
}

bool C2UIGrid::GetPixelWidth(int32_t index, float& width) const
{
    if (!m_PixelWidths.Contains(index))
        return false;
    width = m_PixelWidths.Get(index);
    return true;
}

// Walks the columns from the left as DrawCells does and returns an index into m_Columns, not an
// id. Hidden columns are passed over but still count in the index; -1 means that no column lies
// there.
int32_t C2UIGrid::ColumnAt(float x)
{
    const int32_t at = uiround::Trunc(x);
    C2Rect list(0, 0, 0, 0);
    GetContentRect(list, 0);
    int32_t left = list.left;
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        float pixels = 0.0f;
        if (!m_Columns[i].IsVisible() || !GetPixelWidth(static_cast<int32_t>(i), pixels))
            continue;
        const int32_t right = left + uiround::Trunc(pixels);
        // Both edges belong to the column and the next one starts a pixel later. With the list at
        // 10 and widths of 50 and 40, the columns cover 10 to 60 and 61 to 101.
        if (left <= at && at <= right)
            return static_cast<int32_t>(i);
        left = right + 1;
    }
    return -1;
}

// ---- Rows ------------------------------------------------------------------

int32_t C2UIGrid::AddRow()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    // Every column gets the new row, which keeps them in step; the last one's index is returned.
    // Without columns there is nowhere to store a row and the result stays -1.
    int32_t row = -1;
    for (CUIGridColumn& column : m_Columns)
        row = column.AddRow();
    // The refresh may show or hide the scroll bar. That changes the width the flexible columns can
    // share, so the columns are laid out again only in that case.
    const bool barShown = m_bScrollBarShown;
    RefreshRows();
    if (GetCount() == 1)
        LayoutRows();
    if (m_bScrollBarShown != barShown)
        Relayout();
    return row;
}

int32_t C2UIGrid::InsertRow(int32_t row)
{
    uidefer::Scope scope;
    int32_t inserted = -1;
    for (CUIGridColumn& column : m_Columns)
        inserted = column.InsertRow(row);
    RefreshRows();
    return inserted;
}

bool C2UIGrid::RemoveRow(int32_t row)
{
    uidefer::Scope scope;
    // Starts as false for a grid without columns. In the loop the call stands before the &&, so a
    // failure in one column does not keep the others from removing their row.
    bool removed = !m_Columns.empty();
    for (CUIGridColumn& column : m_Columns)
        removed = column.RemoveRow(row) && removed;
    RefreshRows();
    return removed;
}

// The common end of the cell setters: it stores the value, then refreshes the rows, since a new
// value can change the sort order or the row height. The column must be looked up beforehand, and
// the lambda runs at once, so capturing by reference is enough.
template <class Store> bool C2UIGrid::StoreCell(Store store)
{
    uidefer::Scope scope;
    const bool stored = store();
    RefreshRows();
    return stored;
}

bool C2UIGrid::SetCellText(int32_t row, int32_t columnId, const C2String& value)
{
    CUIGridColumn* column = ColumnById(columnId);
    if (column == nullptr)
        return false;
    C2String old;
    column->GetCellText(row, old);
    // An unchanged text counts as success and skips the refresh, so repeated updates with the same
    // data send no list messages.
    if (old == value)
        return true;
    return StoreCell([&] { return column->SetCellText(row, value); });
}

bool C2UIGrid::SetCellInt(int32_t row, int32_t columnId, int32_t value)
{
    CUIGridColumn* column = ColumnById(columnId);
    if (column == nullptr)
        return false;
    int32_t old = -1;
    column->GetCellInt(row, old);
    if (old == value)
        return true;
    return StoreCell([&] { return column->SetCellInt(row, value); });
}

bool C2UIGrid::SetCellFloat(int32_t row, int32_t columnId, float value)
{
    CUIGridColumn* column = ColumnById(columnId);
    if (column == nullptr)
        return false;
    float old = -1.0f;
    column->GetCellFloat(row, old);
    // Compared through the column's own helper instead of ==, so the column class decides which
    // values count as equal.
    if (CUIGridColumn::FloatEqual(old, value))
        return true;
    return StoreCell([&] { return column->SetCellFloat(row, value); });
}

bool C2UIGrid::SetCellBool(int32_t row, int32_t columnId, bool value)
{
    CUIGridColumn* column = ColumnById(columnId);
    if (column == nullptr)
        return false;
    bool old = false;
    column->GetCellBool(row, old);
    if (old == value)
        return true;
    return StoreCell([&] { return column->SetCellBool(row, value); });
}

bool C2UIGrid::SetCellImage(int32_t row, int32_t columnId, uint32_t value)
{
    CUIGridColumn* column = ColumnById(columnId);
    if (column == nullptr)
        return false;
    // Unlike the other setters this one makes no comparison: it stores and refreshes each time it
    // is called.
    return StoreCell([&] { return column->SetCellImage(row, value); });
}

// Each use defines a getter that passes the call on to the column method of the same name, so both
// classes must use the same names. The row is the stored row, not a position on screen.
#define GRID_CELL_GETTER(Name, Type)                                                                                  \
    bool C2UIGrid::Name(int32_t row, int32_t columnId, Type value) const                                              \
    {                                                                                                                 \
        const CUIGridColumn* column = ColumnById(columnId);                                                           \
        return column != nullptr && column->Name(row, value);                                                         \
    }
GRID_CELL_GETTER(GetCellText, C2String&)
GRID_CELL_GETTER(GetCellInt, int32_t&)
GRID_CELL_GETTER(GetCellFloat, float&)
GRID_CELL_GETTER(GetCellImage, uint32_t&)
GRID_CELL_GETTER(GetCellBool, bool&)
GRID_CELL_GETTER(GetCellTooltip, C2String&)
GRID_CELL_GETTER(GetRowData, int32_t&)
#undef GRID_CELL_GETTER

bool C2UIGrid::SetCellTooltip(int32_t row, int32_t columnId, const C2String& text)
{
    // Neither a tooltip nor row data refreshes the rows. Update reads the tooltip from the column
    // whenever the pointer is over the cell, so a new text shows without further work.
    CUIGridColumn* column = ColumnById(columnId);
    return column != nullptr && column->SetCellTooltip(row, text);
}

bool C2UIGrid::SetRowData(int32_t row, int32_t columnId, int32_t value)
{
    // Row data is kept per column: the same row can carry a different value in each, and it is
    // read back with the same column id.
    CUIGridColumn* column = ColumnById(columnId);
    return column != nullptr && column->SetRowData(row, value);
}

// ---- Sorting and look --------------------------------------------------------

void C2UIGrid::SetSortColumn(int32_t columnId, bool ascending)
{
    uidefer::Scope scope;
    // The marks are taken from every column first, so at most one column is marked as sorted.
    for (CUIGridColumn& column : m_Columns)
        column.SetSortState(false, false);
    CUIGridColumn* column = ColumnById(columnId);
    if (column == nullptr)
        return;
    m_nSortColumnId = columnId;
    m_bSortAscending = ascending;
    m_bSortActive = true;
    // The column must have its new state before Relayout, whose row refresh builds on the order
    // the column keeps.
    column->SetSortState(true, ascending);
    Relayout();
}

void C2UIGrid::GetSortState(bool& active, int32_t& columnId, bool& ascending) const
{
    // Once sorting has been switched off the id and direction keep their last values, so they mean
    // something only while active is true.
    active = m_bSortActive;
    columnId = m_nSortColumnId;
    ascending = m_bSortAscending;
}

void C2UIGrid::OnHeaderSortRequest(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t intValue)
{
    // The title bar packs its request the way UIProp::SortColumn does: the column id in the
    // integer, the direction in the float.
    SetSortColumn(static_cast<int32_t>(intValue), value != 0.0f);
}

void C2UIGrid::SetBackground(const C2String& path)
{
    // The old picture goes in any case, so an empty path simply removes the background.
    DeleteImage(m_pBackground);
    if (path.GetLength() == 0)
        return;
    auto* image = new C2UIImage();
    image->SetManager(FindManager());
    image->SetImage(path.GetBuffer(), false);
    // The rectangle is a snapshot of the grid's present place, turned into layout units. Later
    // moves are followed by OnLayout and SetPropertyEx.
    C2Rect layout = m_ScreenRect;
    C2UI::RectScreenToLayout(layout, 17);
    image->SetRect(layout);
    image->SetProperty(UIProp::Enabled, 0.0f, nullptr, 1);
    image->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
    AddChild(image);
    m_pBackground = image;
}

void C2UIGrid::SetHeaderColor(uint32_t colour)
{
    // The colour goes straight to the title bar and is not remembered by the grid, so it takes
    // effect only after SetRect has made the bar. The two colour setters below follow the same
    // rule.
    if (m_pHeader != nullptr)
        m_pHeader->SetNormalColor(colour);
}

void C2UIGrid::SetHeaderHighlightColor(uint32_t colour)
{
    if (m_pHeader != nullptr)
        m_pHeader->SetSortColor(colour);
}

void C2UIGrid::SetHeaderHoverColor(uint32_t colour)
{
    if (m_pHeader != nullptr)
        m_pHeader->SetHoverColor(colour);
}
