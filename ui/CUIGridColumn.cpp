/*
 * Holds one column of a grid: a vector of cells of a single kind, with row data, tooltips, cell
 * heights and a display order kept in step with it. Rows are addressed by their storage index;
 * sorting never moves cells, it only arranges row numbers in m_RowOrder. Edits repair that order
 * in place when it is current and otherwise mark it stale, to be sorted when next read. Heights
 * work the same way: an edit puts a text or number cell on the pending list, and GetMaxCellHeight
 * measures just those. Drawing looks the font up again by key when the shared helpers have been
 * replaced.
 */
#include "ui/CUIGridColumn.h"

#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "render/deferred/C2FontHelper.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// The size is cast to signed so that a negative row compares as negative; an empty vector refuses
// every row.
template <class T> bool GridRowIn(const std::vector<T>& cells, int32_t row)
{
    return row >= 0 && row < static_cast<int32_t>(cells.size());
}

// Null when there is no main core yet or no longer, so callers test the result before drawing.
C2UI* GridActiveUI()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetActiveUI() : nullptr;
}
} // namespace

CUIGridColumn::CUIGridColumn(int32_t id, int32_t kind) : m_nId(id), m_nKind(kind) {}

// The manager has to be set before CopyValues, because the pictures and the image array made there
// are handed m_pManager.
CUIGridColumn::CUIGridColumn(const CUIGridColumn& other) : m_nId(other.m_nId), m_nKind(other.m_nKind)
{
    m_pManager = other.m_pManager;
    CopyValues(other);
}

CUIGridColumn& CUIGridColumn::operator=(const CUIGridColumn& other)
{
    // Self-assignment must stop here: CopyValues would delete the pictures and the image array
    // only to build them again.
    if (this != &other)
    {
        m_nId = other.m_nId;
        m_nKind = other.m_nKind;
        CopyValues(other); // an assigned column keeps its own manager
    }
    return *this;
}

// The pictures and the image array belong to the column. The image descriptions and the font
// helper do not and are left alone.
CUIGridColumn::~CUIGridColumn()
{
    DeletePictures();
    delete m_pImageArray;
}

// Takes over everything but id, kind and manager, which the callers handle. Cached heights, their
// counts and the pending list are copied together since they describe one another; copying only
// some of them would make the highest cell wrong.
void CUIGridColumn::CopyValues(const CUIGridColumn& other)
{
    m_nWidth = other.m_nWidth;
    m_bFixedWidth = other.m_bFixedWidth;
    m_nTitle = other.m_nTitle;
    m_nAlignment = other.m_nAlignment;
    m_bSorted = other.m_bSorted;
    m_bAscending = other.m_bAscending;
    m_HeaderTooltip = other.m_HeaderTooltip;
    m_pFont = other.m_pFont;
    m_nFontGeneration = other.m_nFontGeneration;
    m_nFontKey = other.m_nFontKey;
    m_nTextColour = other.m_nTextColour;
    m_bVisible = other.m_bVisible;
    m_Texts = other.m_Texts;
    m_Ints = other.m_Ints;
    m_Floats = other.m_Floats;
    m_Images = other.m_Images;
    m_Bools = other.m_Bools;
    m_RowData = other.m_RowData;
    m_CellTooltips = other.m_CellTooltips;
    m_RowOrder = other.m_RowOrder;
    m_bOrderStale = other.m_bOrderStale;
    m_CellHeights = other.m_CellHeights;
    m_PendingHeights = other.m_PendingHeights;
    m_HeightCounts = other.m_HeightCounts;
    m_fDefaultHeight = other.m_fDefaultHeight;
    // No picture is shared between two columns.
    LoadCheckImages(other.m_CheckFolder);
    // The description vector itself is shared by pointer; only the control built from it is the
    // column's own.
    SetImageSource(other.m_pImageDescs);
}

// Both orders are brought up to date first, or two equal columns could differ merely because one
// had not been sorted yet. Heights and the loaded pictures are left out of the comparison, being
// derived from the rest.
bool CUIGridColumn::operator==(const CUIGridColumn& other) const
{
    SortRowsIfStale();
    other.SortRowsIfStale();
    return m_nId == other.m_nId && m_nKind == other.m_nKind && m_pImageDescs == other.m_pImageDescs &&
           m_nWidth == other.m_nWidth && m_bFixedWidth == other.m_bFixedWidth && m_nTitle == other.m_nTitle &&
           m_nAlignment == other.m_nAlignment && m_bSorted == other.m_bSorted && m_bAscending == other.m_bAscending &&
           m_HeaderTooltip == other.m_HeaderTooltip && m_pFont == other.m_pFont && m_nFontKey == other.m_nFontKey &&
           m_nTextColour == other.m_nTextColour && m_CheckFolder == other.m_CheckFolder &&
           m_bVisible == other.m_bVisible && m_Texts == other.m_Texts && m_Ints == other.m_Ints &&
           std::equal(m_Floats.begin(), m_Floats.end(), other.m_Floats.begin(), other.m_Floats.end(), FloatEqual) &&
           m_Images == other.m_Images && m_Bools == other.m_Bools && m_RowData == other.m_RowData &&
           m_CellTooltips == other.m_CellTooltips && m_RowOrder == other.m_RowOrder;
}

// Nulling the pointers makes a second call harmless and lets DrawCheck and GetCellHeight see that
// there are no pictures.
void CUIGridColumn::DeletePictures()
{
    delete m_pTruePicture;
    delete m_pFalsePicture;
    m_pTruePicture = nullptr;
    m_pFalsePicture = nullptr;
}

// The vector of the column's own kind is the one that counts rows; an unknown kind has none, which
// makes the row checks built on this count fail.
int32_t CUIGridColumn::GetRowCount() const
{
    switch (m_nKind)
    {
    case kText:
        return static_cast<int32_t>(m_Texts.size());
    case kInt:
        return static_cast<int32_t>(m_Ints.size());
    case kFloat:
        return static_cast<int32_t>(m_Floats.size());
    case kImage:
        return static_cast<int32_t>(m_Images.size());
    case kBool:
        return static_cast<int32_t>(m_Bools.size());
    default:
        return 0;
    }
}

// Puts an empty cell before the given row and returns where it went, or -1 for an unknown kind.
// Everything indexed by row must shift with it: row data, heights, pending rows, tooltips and the
// order.
int32_t CUIGridColumn::InsertRow(int32_t row)
{
    if (m_nKind < kText || m_nKind > kBool)
        return -1;
    // Out-of-range rows are pulled to the nearest end: with 3 rows, -5 inserts at 0 and 99 appends
    // at 3.
    const int32_t at = std::clamp(row, 0, GetRowCount());
    switch (m_nKind)
    {
    case kText:
        m_Texts.insert(m_Texts.begin() + at, C2String());
        break;
    case kInt:
        m_Ints.insert(m_Ints.begin() + at, 0);
        break;
    case kFloat:
        m_Floats.insert(m_Floats.begin() + at, 0.0f);
        break;
    case kImage:
        m_Images.insert(m_Images.begin() + at, 0u);
        break;
    default:
        m_Bools.insert(m_Bools.begin() + at, 0);
        break;
    }
    m_RowData.insert(m_RowData.begin() + std::min<int32_t>(at, static_cast<int32_t>(m_RowData.size())), 0);
    // The new cell holds the default value, so its height is already known if such a cell was
    // measured with this font; otherwise m_fDefaultHeight is negative and marks it as unmeasured.
    m_CellHeights.insert(m_CellHeights.begin() + at, m_fDefaultHeight);
    // The older pending rows shift before the new one is added, otherwise the new entry would be
    // moved off its own row.
    for (int32_t& pending : m_PendingHeights)
    {
        if (pending >= at)
            ++pending;
    }
    if (m_fDefaultHeight >= 0.0f)
        ++m_HeightCounts[m_fDefaultHeight];
    else
        m_PendingHeights.push_back(at);
    // Tooltips follow their rows.
    std::map<int32_t, C2String> moved;
    // Map keys cannot be changed in place, so a new map is built: inserting at 1 turns keys 0 and
    // 2 into 0 and 3.
    for (auto& [key, text] : m_CellTooltips)
        moved.emplace(key >= at ? key + 1 : key, std::move(text));
    m_CellTooltips = std::move(moved);
    // A sorted column keeps its order whole: a new row is shown, no position left empty.
    if (OrderIsCurrent(GetRowCount() - 1))
    {
        // The entries are renumbered before PlaceInOrder runs, because it compares cells by their
        // new indices and breaks ties by row number.
        for (int32_t& entry : m_RowOrder)
        {
            if (entry >= at)
                ++entry;
        }
        PlaceInOrder(at);
    }
    else if (m_bSorted)
        RebuildOrder();
    return at;
}

int32_t CUIGridColumn::AddRow()
{
    if (m_nKind < kText || m_nKind > kBool)
        return -1;
    return InsertRow(GetRowCount());
}

// The mirror of InsertRow: takes the cell out and closes the gap in all that is indexed by row.
// False, with nothing changed, for a row that does not exist.
bool CUIGridColumn::RemoveRow(int32_t row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    switch (m_nKind)
    {
    case kText:
        m_Texts.erase(m_Texts.begin() + row);
        break;
    case kInt:
        m_Ints.erase(m_Ints.begin() + row);
        break;
    case kFloat:
        m_Floats.erase(m_Floats.begin() + row);
        break;
    case kImage:
        m_Images.erase(m_Images.begin() + row);
        break;
    default:
        m_Bools.erase(m_Bools.begin() + row);
        break;
    }
    if (GridRowIn(m_RowData, row))
        m_RowData.erase(m_RowData.begin() + row);
    // The height must leave the counts while the cell can still be read. This also lists the row
    // as pending, and that entry is dropped again two steps on, before the rows behind it move
    // down.
    ForgetHeight(row);
    m_CellHeights.erase(m_CellHeights.begin() + row);
    std::erase(m_PendingHeights, row);
    for (int32_t& pending : m_PendingHeights)
    {
        if (pending > row)
            --pending;
    }
    std::map<int32_t, C2String> moved;
    for (auto& [key, text] : m_CellTooltips)
    {
        if (key != row)
            moved.emplace(key > row ? key - 1 : key, std::move(text));
    }
    m_CellTooltips = std::move(moved);
    // The cell is gone already, so a current order is still one entry longer than the row count.
    if (OrderIsCurrent(GetRowCount() + 1))
    {
        std::erase(m_RowOrder, row);
        // Removing a row keeps the others in sequence, so renumbering is enough: order 2, 0, 1
        // without row 1 becomes 2, 0 and then 1, 0.
        for (int32_t& entry : m_RowOrder)
        {
            if (entry > row)
                --entry;
        }
    }
    else if (m_bSorted)
        RebuildOrder();
    return true;
}

// Sort state, font and default height survive, since none of them depends on the rows.
void CUIGridColumn::Clear()
{
    m_Texts.clear();
    m_Ints.clear();
    m_Floats.clear();
    m_Images.clear();
    m_Bools.clear();
    m_RowData.clear();
    m_RowOrder.clear();
    m_CellTooltips.clear();
    m_CellHeights.clear();
    m_PendingHeights.clear();
    m_HeightCounts.clear();
    // An empty order is complete for an empty column, so in a sorted column the next rows are
    // placed one by one without a full sort.
    m_bOrderStale = false;
}

// Turns a measured cell back into a pending one. A negative height is the mark for unmeasured, and
// m_HeightCounts counts measured cells only.
void CUIGridColumn::ForgetHeight(int32_t row)
{
    if (!GridRowIn(m_CellHeights, row))
        return;
    float& cached = m_CellHeights[static_cast<size_t>(row)];
    if (cached < 0.0f)
        return; // pending already
    // Heights are counted by value so that the highest is found without a scan. With 14, 14 and 20
    // counted, forgetting the 20 removes that key and 14 becomes the last one in the map.
    const auto counted = m_HeightCounts.find(cached);
    if (counted != m_HeightCounts.end() && --counted->second <= 0)
        m_HeightCounts.erase(counted);
    cached = -1.0f;
    m_PendingHeights.push_back(row);
}

// For a change of font, which makes every measured height wrong, that of the default cell
// included. All rows from 0 up become pending.
void CUIGridColumn::ForgetHeights()
{
    m_fDefaultHeight = -1.0f;
    std::fill(m_CellHeights.begin(), m_CellHeights.end(), -1.0f);
    m_HeightCounts.clear();
    m_PendingHeights.resize(m_CellHeights.size());
    std::iota(m_PendingHeights.begin(), m_PendingHeights.end(), 0);
}

// False, with nothing changed, when the column is of another kind or the row does not exist. The
// value is stored first, as ReorderRow compares the cells as they now are.
bool CUIGridColumn::SetCellText(int32_t row, const C2String& value)
{
    if (m_nKind != kText || !GridRowIn(m_Texts, row))
        return false;
    m_Texts[static_cast<size_t>(row)] = value;
    ForgetHeight(row);
    ReorderRow(row);
    return true;
}

bool CUIGridColumn::SetCellInt(int32_t row, int32_t value)
{
    if (m_nKind != kInt || !GridRowIn(m_Ints, row))
        return false;
    m_Ints[static_cast<size_t>(row)] = value;
    ForgetHeight(row);
    ReorderRow(row);
    return true;
}

bool CUIGridColumn::SetCellFloat(int32_t row, float value)
{
    if (m_nKind != kFloat || !GridRowIn(m_Floats, row))
        return false;
    m_Floats[static_cast<size_t>(row)] = value;
    ForgetHeight(row);
    ReorderRow(row);
    return true;
}

// No height is forgotten here: an image cell takes its height from the image array, not from its
// value.
bool CUIGridColumn::SetCellImage(int32_t row, uint32_t value)
{
    if (m_nKind != kImage || !GridRowIn(m_Images, row))
        return false;
    m_Images[static_cast<size_t>(row)] = value;
    ReorderRow(row);
    return true;
}

bool CUIGridColumn::SetCellBool(int32_t row, bool value)
{
    if (m_nKind != kBool || !GridRowIn(m_Bools, row))
        return false;
    m_Bools[static_cast<size_t>(row)] = value ? 1 : 0;
    ForgetHeight(row);
    ReorderRow(row);
    return true;
}

// When this returns false the caller's value is left as it was; the getters for the other kinds do
// the same.
bool CUIGridColumn::GetCellText(int32_t row, C2String& value) const
{
    if (m_nKind != kText || !GridRowIn(m_Texts, row))
        return false;
    value = m_Texts[static_cast<size_t>(row)];
    return true;
}

bool CUIGridColumn::GetCellInt(int32_t row, int32_t& value) const
{
    if (m_nKind != kInt || !GridRowIn(m_Ints, row))
        return false;
    value = m_Ints[static_cast<size_t>(row)];
    return true;
}

bool CUIGridColumn::GetCellFloat(int32_t row, float& value) const
{
    if (m_nKind != kFloat || !GridRowIn(m_Floats, row))
        return false;
    value = m_Floats[static_cast<size_t>(row)];
    return true;
}

bool CUIGridColumn::GetCellImage(int32_t row, uint32_t& value) const
{
    if (m_nKind != kImage || !GridRowIn(m_Images, row))
        return false;
    value = m_Images[static_cast<size_t>(row)];
    return true;
}

bool CUIGridColumn::GetCellBool(int32_t row, bool& value) const
{
    if (m_nKind != kBool || !GridRowIn(m_Bools, row))
        return false;
    value = m_Bools[static_cast<size_t>(row)] == 1;
    return true;
}

// A number kept beside the cell. It follows its row through insertions and removals but has no
// part in sorting or heights.
bool CUIGridColumn::SetRowData(int32_t row, int32_t value)
{
    if (!GridRowIn(m_RowData, row))
        return false;
    m_RowData[static_cast<size_t>(row)] = value;
    return true;
}

bool CUIGridColumn::GetRowData(int32_t row, int32_t& value) const
{
    if (!GridRowIn(m_RowData, row))
        return false;
    value = m_RowData[static_cast<size_t>(row)];
    return true;
}

// An empty text on an image cell is replaced by the name of the first description whose item type
// equals the cell's image. That lookup happens once, here, so a later SetCellImage does not change
// the tooltip.
bool CUIGridColumn::SetCellTooltip(int32_t row, const C2String& text)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    C2String stored = text;
    if (m_nKind == kImage && text.GetLength() == 0 && m_pImageDescs != nullptr)
    {
        const uint32_t image = m_Images[static_cast<size_t>(row)];
        for (const SGridImageDesc& desc : *m_pImageDescs)
        {
            if (static_cast<uint32_t>(desc.itemType) == image)
            {
                stored = GetTextById(desc.nameKey);
                break;
            }
        }
    }
    // An empty text is stored as well. GetCellTooltip reads it like a missing entry, but
    // operator== tells the two apart.
    m_CellTooltips[row] = stored;
    return true;
}

bool CUIGridColumn::GetCellTooltip(int32_t row, C2String& text) const
{
    if (row < 0 || row >= GetRowCount())
        return false;
    const auto it = m_CellTooltips.find(row);
    text = it != m_CellTooltips.end() ? it->second : C2String();
    return true;
}

// Orders NaN after every number and treats two NaNs as equal. A plain < would not be a valid
// ordering for the sort and the binary search once a NaN is present. Cells 3, NaN, 1 sort
// ascending as rows 2, 0, 1; descending puts the NaN first.
bool CUIGridColumn::FloatLess(float a, float b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// Matches FloatLess in taking NaNs as equal, so a column with a NaN cell still equals its copy.
bool CUIGridColumn::FloatEqual(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b;
}

// Must rank cells exactly as SortRowsIfStale does, or a row placed singly would land elsewhere
// than a full sort puts it. Both rows must exist.
bool CUIGridColumn::ValueLess(int32_t x, int32_t y) const
{
    const auto a = static_cast<size_t>(x);
    const auto b = static_cast<size_t>(y);
    switch (m_nKind)
    {
    case kText:
        return m_Texts[a] < m_Texts[b];
    case kInt:
        return m_Ints[a] < m_Ints[b];
    case kFloat:
        return FloatLess(m_Floats[a], m_Floats[b]);
    case kImage:
        return m_Images[a] < m_Images[b];
    case kBool:
        return m_Bools[a] < m_Bools[b];
    default:
        return false;
    }
}

// The caller passes the length the order should have at that moment, which differs from the row
// count by one in the middle of an insertion or removal.
bool CUIGridColumn::OrderIsCurrent(int32_t rowsInOrder) const
{
    return m_bSorted && !m_bOrderStale && static_cast<int32_t>(m_RowOrder.size()) == rowsInOrder;
}

// Needs an order that is sorted and does not contain the row. With ascending values 7, 3, 7, 5 the
// order is 1, 3, 0, 2; after row 1 becomes 7 and is taken out, 3, 0, 2 remains and row 1 goes
// between 0 and 2, giving 3, 0, 1, 2.
void CUIGridColumn::PlaceInOrder(int32_t row)
{
    // Where the stable sort puts it: after the rows whose value comes first,
    // and among equal values by row number.
    const auto before = [this](int32_t entry, int32_t placed) {
        const bool less = m_bAscending ? ValueLess(entry, placed) : ValueLess(placed, entry);
        const bool greater = m_bAscending ? ValueLess(placed, entry) : ValueLess(entry, placed);
        return less || (!greater && entry < placed);
    };
    m_RowOrder.insert(std::lower_bound(m_RowOrder.begin(), m_RowOrder.end(), row, before), row);
}

void CUIGridColumn::ReorderRow(int32_t row)
{
    // One changed row moves to its place; a whole sort is left for orders
    // that are not current.
    if (OrderIsCurrent(GetRowCount()))
    {
        // The row must come out before the binary search: with its new value at the old place the
        // order would no longer be sorted. It is found by number, so its former value is not
        // needed.
        std::erase(m_RowOrder, row);
        PlaceInOrder(row);
        return;
    }
    RebuildOrder();
}

// Puts the sort off: the next SortRowsIfStale, reached from GetRowOrder or operator==, does it
// once however many edits came before. m_bSorted is set too, so GetRowOrder reads m_RowOrder.
void CUIGridColumn::RebuildOrder()
{
    m_bOrderStale = true;
    m_bSorted = true;
}

// Const because it only refreshes the derived order; the cells stay where they are.
void CUIGridColumn::SortRowsIfStale() const
{
    if (!m_bOrderStale)
        return;
    m_bOrderStale = false;
    // A stable sort of the row numbers: equal values keep the lower row first
    // in both directions.
    m_RowOrder.resize(static_cast<size_t>(GetRowCount()));
    std::iota(m_RowOrder.begin(), m_RowOrder.end(), 0);
    // Descending swaps the arguments instead of negating the result. A negated comparison would
    // call equal cells less than each other, which the sort does not allow.
    auto sortBy = [this](auto less) {
        std::stable_sort(m_RowOrder.begin(), m_RowOrder.end(), [&](int32_t x, int32_t y) {
            return m_bAscending ? less(x, y) : less(y, x);
        });
    };
    switch (m_nKind)
    {
    case kText:
        sortBy([this](int32_t x, int32_t y) { return m_Texts[static_cast<size_t>(x)] < m_Texts[static_cast<size_t>(y)]; });
        break;
    case kInt:
        sortBy([this](int32_t x, int32_t y) { return m_Ints[static_cast<size_t>(x)] < m_Ints[static_cast<size_t>(y)]; });
        break;
    case kFloat:
        sortBy([this](int32_t x, int32_t y) {
            return FloatLess(m_Floats[static_cast<size_t>(x)], m_Floats[static_cast<size_t>(y)]);
        });
        break;
    case kImage:
        sortBy([this](int32_t x, int32_t y) { return m_Images[static_cast<size_t>(x)] < m_Images[static_cast<size_t>(y)]; });
        break;
    case kBool:
        sortBy([this](int32_t x, int32_t y) { return m_Bools[static_cast<size_t>(x)] < m_Bools[static_cast<size_t>(y)]; });
        break;
    default:
        break;
    }
}

// An unchanged state returns early and so costs no new sort. Switching sorting off leaves
// m_RowOrder unused, and switching it on again rebuilds it.
void CUIGridColumn::SetSortState(bool sorted, bool ascending)
{
    if (sorted == m_bSorted && ascending == m_bAscending)
        return;
    m_bSorted = sorted;
    m_bAscending = ascending;
    if (sorted)
        RebuildOrder();
}

// Entry i is the storage row shown at position i. Without sorting that is i itself.
A2Array<int32_t> CUIGridColumn::GetRowOrder() const
{
    A2Array<int32_t> order;
    if (m_bSorted)
    {
        SortRowsIfStale();
        for (int32_t row : m_RowOrder)
            order.Add(row);
    }
    else
    {
        for (int32_t i = 0; i < GetRowCount(); ++i)
            order.Add(i);
    }
    return order;
}

// The generation is kept beside the pointer so that FindFont can tell when the helper has been
// replaced; the key is what outlives it.
void CUIGridColumn::SetFontHelper(C2FontHelper* font, uint64_t key)
{
    m_pFont = font;
    m_nFontGeneration = CMainCore::GetFontHelperGeneration();
    m_nFontKey = key;
    ForgetHeights();
}

// Without an active UI the column keeps the font it had. A helper that could not be had is stored
// as null with key 0, which also stops FindFont from searching.
void CUIGridColumn::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    C2UI* ui = GridActiveUI();
    if (ui == nullptr || !CMainCore::HasInstance())
        return;
    const C2String face = ui->GetFont(static_cast<int32_t>(fontType));
    C2FontHelper* font = CMainCore::GetInstance()->GetFontHelper(face.GetBuffer(), static_cast<int32_t>(size),
                                                                 static_cast<int32_t>(weight), static_cast<int32_t>(flags));
    SetFontHelper(font, font != nullptr ? font->GetKey() : 0);
}

// To be used in place of m_pFont wherever the helper is called. A pointer from an older generation
// is dropped without being touched, and while the key finds nothing the search is repeated on each
// call. May return null.
C2FontHelper* CUIGridColumn::FindFont()
{
    const uint64_t generation = CMainCore::GetFontHelperGeneration();
    if (m_pFont != nullptr && m_nFontGeneration != generation)
    {
        // The helper went with the main core's others: the key finds the one made since, if any.
        m_pFont = nullptr;
    }
    if (m_pFont == nullptr && m_nFontKey != 0 && CMainCore::HasInstance())
    {
        m_pFont = CMainCore::GetInstance()->FindFontHelper(m_nFontKey);
        m_nFontGeneration = generation;
    }
    return m_pFont;
}

// The one source of cell text for both drawing and measuring, so a cached height fits what is
// drawn. The row must exist. Floats show six decimals, 1.5 as 1.500000; image and bool cells give
// an empty text.
C2String CUIGridColumn::CellDisplayText(int32_t row) const
{
    C2String text;
    switch (m_nKind)
    {
    case kText:
        return m_Texts[static_cast<size_t>(row)];
    case kInt:
        text.Format(u"%d", m_Ints[static_cast<size_t>(row)]);
        return text;
    case kFloat:
        text.Format(u"%f", static_cast<double>(m_Floats[static_cast<size_t>(row)]));
        return text;
    default:
        return text;
    }
}

// Bit 1 is left and beats the others, 2 is right, 4 is centre. In a cell from 10 to 110, a width
// of 40 starts at 10, 70 or 40. Content wider than the cell starts at its left edge in every case.
float CUIGridColumn::PlaceX(const C2Rect& rect, float width) const
{
    const auto rw = static_cast<float>(rect.right - rect.left);
    const float used = std::min(width, rw);
    if (m_nAlignment & 2 && !(m_nAlignment & 1))
        return static_cast<float>(rect.left) + (rw - used);
    if (m_nAlignment & 4 && !(m_nAlignment & 1))
        return static_cast<float>(rect.left) + (rw - used) / 2.0f;
    // Left, and every alignment without 1, 2 or 4.
    return static_cast<float>(rect.left);
}

// Queues the text for the frame, centred vertically and shrunk to fit the cell. Without a font or
// frame data nothing is drawn.
void CUIGridColumn::DrawText(const C2Rect& rect, const C2String& text)
{
    C2FontHelper* font = FindFont();
    if (font == nullptr)
        return;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(text.GetBuffer() != nullptr ? text.GetBuffer() : u"", extent);
    C2Rect layout = rect;
    C2UI::RectScreenToLayout(layout, 17);
    auto w = static_cast<float>(layout.right - layout.left);
    auto h = static_cast<float>(layout.bottom - layout.top);
    C2UI::LayoutToScreen(w, h, 17);
    float scale = 1.0f;
    // One factor for both directions keeps the proportions, and text is never enlarged: 200 by 20
    // in a cell of 100 by 30 gives the smaller of 0.5 and 1.5, so 100 by 10. A zero extent counts
    // as 1 to avoid dividing by zero.
    if (extent[0] > w || extent[1] > h)
        scale = std::min(extent[0] > 0.0f ? w / extent[0] : 1.0f, extent[1] > 0.0f ? h / extent[1] : 1.0f);
    const float tw = extent[0] * scale;
    const float th = extent[1] * scale;
    const auto rh = static_cast<float>(rect.bottom - rect.top);
    const float y = static_cast<float>(rect.top) + (rh - std::min(th, rh)) / 2.0f;
    const float x = PlaceX(rect, tw);
    C2UI* ui = GridActiveUI();
    CGameToGraphicsInterchangeData* frame = ui != nullptr ? ui->GetFrameData() : nullptr;
    // Tested before the allocations below, so an item is only made when there is a frame to take
    // it.
    if (frame == nullptr)
        return;
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindText;
    item->nColor = m_nTextColour;
    item->nFontKey = m_nFontKey;
    item->nTextureId = S2GUIRenderData::kNoTexture;
    item->pText = new C2String(text);
    if (std::fabs(scale - 1.0f) > 0.001f)
        item->SetValue(scale);
    D3DXMatrixIdentity(&item->mTransform);
    // _41 and _42 are the translation of a Direct3D matrix, here the top left corner of the text
    // on the screen.
    item->mTransform._41 = x;
    item->mTransform._42 = y;
    frame->AddGUIRenderData(item);
}

// A single picture per value serves all rows: it is moved to the cell and drawn at once, so its
// position is that of the last cell drawn. It is not scaled; 16 high in a cell of 30 it starts 7
// below the top.
void CUIGridColumn::DrawCheck(const C2Rect& rect, bool value)
{
    if (m_pTruePicture == nullptr || m_pFalsePicture == nullptr)
        return;
    C2UIImage* picture = value ? m_pTruePicture : m_pFalsePicture;
    const C2Rect& own = picture->GetScreenRect();
    const auto pw = static_cast<float>(own.right - own.left);
    const auto ph = static_cast<float>(own.bottom - own.top);
    const auto rh = static_cast<float>(rect.bottom - rect.top);
    float y = static_cast<float>(rect.top) + (rh - std::min(ph, rh)) / 2.0f;
    float x = PlaceX(rect, pw);
    // The place was worked out in screen units, while the position property is set in layout
    // units.
    C2UI::ScreenToLayout(x, y, 17);
    const float point[2] = {x, y};
    picture->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
    picture->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
    picture->Draw();
}

void CUIGridColumn::DrawCell(int32_t row, const C2Rect& rect)
{
    if (row < 0 || row >= GetRowCount())
        return;
    switch (m_nKind)
    {
    case kText:
    case kInt:
    case kFloat:
        DrawText(rect, CellDisplayText(row));
        break;
    case kBool:
        DrawCheck(rect, m_Bools[static_cast<size_t>(row)] != 0);
        break;
    default:
        break; // image cells are not drawn
    }
}

// Text and number cells are measured once and then answered from the cache. Without a font the
// result is 0 but the cell stays unmeasured, so a later call can still find its real height.
float CUIGridColumn::GetCellHeight(int32_t row)
{
    if (row < 0 || row >= GetRowCount())
        return 0.0f;
    switch (m_nKind)
    {
    case kText:
    case kInt:
    case kFloat:
    {
        if (!GridRowIn(m_CellHeights, row))
            return 0.0f;
        // A reference into the cache: assigning to it below is what stores the height. Negative
        // results are raised to 0 because a negative value means unmeasured, and a NaN would break
        // the ordering of the count map.
        float& cached = m_CellHeights[static_cast<size_t>(row)];
        if (cached >= 0.0f)
            return cached;
        C2FontHelper* font = FindFont();
        if (font == nullptr)
            return 0.0f;
        const C2String text = CellDisplayText(row);
        float extent[2] = {0.0f, 0.0f};
        font->MeasureText(text.GetBuffer() != nullptr ? text.GetBuffer() : u"", extent);
        ++m_nMeasures;
        // A height that is no number counts as none.
        cached = std::isnan(extent[1]) ? 0.0f : std::max(extent[1], 0.0f);
        ++m_HeightCounts[cached];
        // A cell with the default value gives the height that InsertRow then assigns to new rows
        // without measuring.
        if (HoldsDefault(row))
            m_fDefaultHeight = cached;
        return cached;
    }
    case kImage:
    {
        if (m_pImageArray == nullptr)
            return 0.0f;
        const C2Rect& r = m_pImageArray->GetScreenRect();
        return static_cast<float>(r.bottom - r.top);
    }
    case kBool:
    {
        if (m_pTruePicture == nullptr || m_pFalsePicture == nullptr)
            return 0.0f;
        const C2Rect& r = (m_Bools[static_cast<size_t>(row)] == 0 ? m_pFalsePicture : m_pTruePicture)->GetScreenRect();
        return static_cast<float>(r.bottom - r.top);
    }
    default:
        return 0.0f;
    }
}

// True for a cell that still displays what a freshly inserted one does, the only kind whose height
// may be reused for new rows.
bool CUIGridColumn::HoldsDefault(int32_t row) const
{
    const auto at = static_cast<size_t>(row);
    switch (m_nKind)
    {
    case kText:
        return m_Texts[at].GetLength() == 0;
    case kInt:
        return m_Ints[at] == 0;
    case kFloat:
        // "-0.000000" is drawn otherwise.
        return m_Floats[at] == 0.0f && !std::signbit(m_Floats[at]);
    default:
        return false;
    }
}

// The pending rows are measured first, then the largest key of the height counts is the answer, so
// unchanged cells cost nothing.
float CUIGridColumn::GetMaxCellHeight()
{
    const int32_t rows = GetRowCount();
    if (rows == 0)
        return 0.0f;
    switch (m_nKind)
    {
    case kText:
    case kInt:
    case kFloat:
    {
        // Only the cells changed since the last call are measured.
        std::vector<int32_t> pending;
        // The list is swapped out because rows that still cannot be measured are put back on it
        // during the loop. A row listed twice does no harm, as the second visit finds the cached
        // height.
        pending.swap(m_PendingHeights);
        for (int32_t row : pending)
        {
            GetCellHeight(row);
            if (GridRowIn(m_CellHeights, row) && m_CellHeights[static_cast<size_t>(row)] < 0.0f)
                m_PendingHeights.push_back(row); // no font yet
        }
        return m_HeightCounts.empty() ? 0.0f : std::max(m_HeightCounts.rbegin()->first, 0.0f);
    }
    case kImage:
        // All image cells share the height of the image array, so the first row stands for the
        // rest.
        return GetCellHeight(0);
    case kBool:
    {
        // Two pictures at most: the height of a false cell and of a true one.
        const auto firstFalse = std::find(m_Bools.begin(), m_Bools.end(), 0);
        const auto firstTrue = std::find_if(m_Bools.begin(), m_Bools.end(), [](int32_t v) { return v != 0; });
        float highest = 0.0f;
        if (firstFalse != m_Bools.end())
            highest = GetCellHeight(static_cast<int32_t>(firstFalse - m_Bools.begin()));
        if (firstTrue != m_Bools.end())
            highest = std::max(highest, GetCellHeight(static_cast<int32_t>(firstTrue - m_Bools.begin())));
        return highest;
    }
    default:
        return 0.0f;
    }
}

// Replaces both pictures at once, so there are either two or none. The folder is remembered even
// when empty, for copies and comparison.
void CUIGridColumn::LoadCheckImages(const C2String& folder)
{
    m_CheckFolder = folder;
    DeletePictures();
    // Copies of columns that never had a check folder (every column but a
    // grid's boolean ones) would ask for "\GridColumn_True.tga" at the top
    // of the data, a picture that is nowhere: they get none, as a cell
    // without its pictures draws nothing.
    if (m_CheckFolder.GetLength() == 0)
        return;
    auto make = [this](const char16_t* file) {
        auto* picture = new C2UIImage();
        // The manager is handed over before the image is set, so m_pManager must be in place when
        // this method is called.
        picture->SetManager(m_pManager);
        C2String path;
        path.Format(u"%s%s", m_CheckFolder.GetBuffer() != nullptr ? m_CheckFolder.GetBuffer() : u"", file);
        picture->SetImage(path.GetBuffer(), false);
        picture->SetRect(C2Rect(0, 0, 16, 16));
        return picture;
    };
    m_pTruePicture = make(u"\\GridColumn_True.tga");
    m_pFalsePicture = make(u"\\GridColumn_False.tga");
    // Check heights are read from the pictures, never cached.
}

// Keeps the pointer, not a copy, so the vector must outlive its use here; null removes the images.
// The array control is filled now, so later changes to the vector reach it only through another
// call, while SetCellTooltip reads the vector directly.
void CUIGridColumn::SetImageSource(const std::vector<SGridImageDesc>* descriptions)
{
    m_pImageDescs = descriptions;
    delete m_pImageArray;
    m_pImageArray = nullptr;
    if (descriptions == nullptr)
        return;
    m_pImageArray = new C2UIImage_Array();
    m_pImageArray->SetManager(m_pManager);
    m_pImageArray->SetRect(C2Rect(0, 100, 0, 100));
    A2Array<SImageArrayRecord> records;
    for (const SGridImageDesc& desc : *descriptions)
    {
        SImageArrayRecord record;
        // The item type is the key, the same number that image cells hold and SetCellTooltip
        // compares.
        record.key = desc.itemType;
        record.path = desc.path;
        records.Add(record);
    }
    m_pImageArray->AddItems(records, false);
}
