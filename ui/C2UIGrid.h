#pragma once
// The table widget: rows shown in typed columns under a clickable title bar
// that sorts them, lines between columns and rows, a tooltip per cell and a
// selected row. Data rows are positions in the columns' cells; display
// positions are places in the shown list, mapped to data rows by the row
// order that owners read. The title bar and the scroll bar are elements of
// the grid's window and go with the grid.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"
#include "ui/CUIGridColumn.h"
#include "ui/CUIListBase.h"

#include <cstdint>
#include <vector>

class C2UIImage;
class UI_GridHeader;

class C2UIGrid : public C2UIElement, public CUIListBase
{
public:
    C2UIGrid();
    ~C2UIGrid() override;

    // Element operations.
    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    bool HandleKey(int32_t message, uint64_t keyCode, int64_t value) override;
    void OnTabPageChanged() override;
    void OnLayout(const C2Rect& rect) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;

    // List operations.
    void Clear() override;
    int32_t GetCount() override;
    void AttachScrollBar() override;
    int32_t GetScrollBarWidth() override { return 20; }
    void GetContentRect(C2Rect& rect, int32_t y) override;
    float GetRowHeight(int32_t /*row*/) override { return m_fRowHeight; }
    int32_t GetRowPadding(const C2Rect& /*rect*/) override { return 2; }
    void OnCountChanged() override;
    void OnSelectionChanged() override;
    void OnSkinLoaded(const C2String& folder) override;
    void AdjustFixedRows(int32_t& spareHeight, float usedHeight) override;
    int32_t GetRowTop(int32_t visibleRow) override;

    // Columns, by id.
    void AddColumn(int32_t id, int32_t kind, int32_t width, bool fixedWidth, uint32_t title);
    void InsertColumn(int32_t beforeId, int32_t kind, int32_t id, int32_t width, bool fixedWidth, uint32_t title);
    bool RemoveColumn(int32_t id);
    int32_t FindColumn(int32_t id) const;
    CUIGridColumn* GetColumn(int32_t id);
    int32_t GetColumnCount(bool visibleOnly) const;
    bool GetColumnId(int32_t index, int32_t& id) const;
    bool SetColumnWidth(int32_t id, int32_t width);
    bool SetColumnFixedWidth(int32_t id, bool fixed);
    bool SetColumnTitle(int32_t id, uint32_t title);
    bool SetColumnVisible(int32_t id, bool visible);
    bool SetColumnFont(int32_t id, uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight);
    int32_t SetColumnTextColor(int32_t id, uint32_t colour);
    int32_t SetColumnAlignment(int32_t id, int32_t alignment);
    bool SetColumnTooltip(int32_t id, const C2String& text);
    bool SetColumnImageSource(int32_t id, const std::vector<SGridImageDesc>* descriptions);
    bool GetColumnWidth(int32_t id, int32_t& width) const;
    bool GetColumnFixedWidth(int32_t id, bool& fixed) const;
    bool GetColumnTitle(int32_t id, uint32_t& title) const;
    bool GetColumnTooltip(int32_t id, C2String& text) const;
    bool GetColumnKind(int32_t id, int32_t& kind) const;
    bool GetColumnAlignment(int32_t id, int32_t& alignment) const;
    bool GetColumnImageSource(int32_t id, const std::vector<SGridImageDesc>*& descriptions) const;
    bool GetColumnFont(int32_t id, uint64_t& fontKey) const;
    bool GetColumnTextColor(int32_t id, uint32_t& colour) const;

    // Rows, by data row.
    int32_t AddRow();
    int32_t InsertRow(int32_t row);
    bool RemoveRow(int32_t row);
    bool SetCellText(int32_t row, int32_t columnId, const C2String& value);
    bool SetCellInt(int32_t row, int32_t columnId, int32_t value);
    bool SetCellFloat(int32_t row, int32_t columnId, float value);
    bool SetCellBool(int32_t row, int32_t columnId, bool value);
    bool SetCellImage(int32_t row, int32_t columnId, uint32_t value);
    bool GetCellText(int32_t row, int32_t columnId, C2String& value) const;
    bool GetCellInt(int32_t row, int32_t columnId, int32_t& value) const;
    bool GetCellFloat(int32_t row, int32_t columnId, float& value) const;
    bool GetCellImage(int32_t row, int32_t columnId, uint32_t& value) const;
    bool GetCellBool(int32_t row, int32_t columnId, bool& value) const;
    bool SetCellTooltip(int32_t row, int32_t columnId, const C2String& text);
    bool GetCellTooltip(int32_t row, int32_t columnId, C2String& text) const;
    bool SetRowData(int32_t row, int32_t columnId, int32_t value);
    bool GetRowData(int32_t row, int32_t columnId, int32_t& value) const;

    // Sorting, look and the title bar's colours.
    void SetSortColumn(int32_t columnId, bool ascending);
    void GetSortState(bool& active, int32_t& columnId, bool& ascending) const;
    void SetCellPadding(int32_t x, int32_t y)
    {
        m_nCellPaddingX = x;
        m_nCellPaddingY = y;
    }
    void GetCellPadding(int32_t& x, int32_t& y) const
    {
        x = m_nCellPaddingX;
        y = m_nCellPaddingY;
    }
    void SetShowColumnLines(bool show) { m_bShowColumnLines = show; }
    bool GetShowColumnLines() const { return m_bShowColumnLines; }
    void SetShowRowLines(bool show) { m_bShowRowLines = show; }
    bool GetShowRowLines() const { return m_bShowRowLines; }
    void SetBackground(const C2String& path);
    void SetHeaderColor(uint32_t colour);
    void SetHeaderHighlightColor(uint32_t colour);
    void SetHeaderHoverColor(uint32_t colour);

    void Relayout();
    void ComputeColumnWidths();
    void UpdateRowHeight();
    // The column index under a screen x, -1 for none.
    int32_t ColumnAt(float x);
    // Bound to the title bar's message 174.
    void OnHeaderSortRequest(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const A2Array<int32_t>& GetRowOrder() const { return m_RowOrder; }
    UI_GridHeader* GetHeader() const { return m_pHeader; }
    C2UIElement* GetScrollBar() const { return m_pScrollBar; }
    C2UIImage* GetBackground() const { return m_pBackground; }
    C2UIImage* GetColumnLine() const { return m_pColumnLine; }
    C2UIImage* GetRowLine() const { return m_pRowLine; }
    const C2String& GetSkinFolder() const { return m_SkinFolder; }
    // Layout width of a column index; false when it has none.
    bool GetLayoutWidth(int32_t index, uint32_t& width) const;
    bool GetPixelWidth(int32_t index, float& width) const;

private:
    // Pre-handler then post-handler, the grid itself as the value.
    void FireGridMessage(EUIMsgType type, float value);
    CUIGridColumn* ColumnById(int32_t id);
    const CUIGridColumn* ColumnById(int32_t id) const;
    CUIGridColumn MakeColumn(int32_t id, int32_t kind, int32_t width, bool fixedWidth, uint32_t title) const;
    // The value differed: the column stores it, the list refreshes.
    template <class Store> bool StoreCell(Store store);
    void DrawColumnLines(const C2Rect& list);
    void DrawRowLines(const C2Rect& list);
    void DrawCells(const C2Rect& list);
    void DeleteImage(CUIElementRef<C2UIImage>& image);
    C2UIImage* MakeLineImage(const char16_t* file);
    // Takes a part the window holds out of it and frees it.
    void ReleasePart(C2UIElement* part);

    bool m_bSortActive = false;
    int32_t m_nSortColumnId = 0;
    bool m_bSortAscending = false;
    bool m_bShowColumnLines = true;
    bool m_bShowRowLines = true;
    float m_fRowHeight = 10.0f;
    CUIElementRef<UI_GridHeader> m_pHeader; // registered with the window; freed with the grid
    CUIElementRef<C2UIImage> m_pBackground; // owned, a child
    CUIElementRef<C2UIImage> m_pColumnLine; // owned, a child
    CUIElementRef<C2UIImage> m_pRowLine;    // owned, a child
    int32_t m_nCellPaddingX = 2;
    int32_t m_nCellPaddingY = 2;
    std::vector<CUIGridColumn> m_Columns;
    A2Map<int32_t, uint32_t> m_LayoutWidths;
    A2Map<int32_t, float> m_PixelWidths;
    A2Array<int32_t> m_RowOrder;
    C2String m_SkinFolder;
};
