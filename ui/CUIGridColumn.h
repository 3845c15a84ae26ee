#pragma once
// One column of the grid: the typed cells of its rows, a value and a tooltip
// per row, its look, and a row order of its own that the grid shows when the
// column is the sort column. It draws one cell at a time into a rectangle the
// grid hands it. A plain value class: the grid keeps its columns by value and
// changes the rows of all of them together.
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <map>
#include <vector>

class C2FontHelper;
class C2UI;
class C2UIImage;
class C2UIImage_Array;

// An image of a kind-3 column: the item type the cells hold, its picture and
// the hash of its name's text key (the cell tooltip).
struct SGridImageDesc
{
    int32_t itemType = 0;
    C2String path;
    uint32_t nameKey = 0;
};

class CUIGridColumn
{
public:
    enum EKind : int32_t
    {
        kText = 0,
        kInt = 1,
        kFloat = 2,
        kImage = 3,
        kBool = 4,
    };

    CUIGridColumn(int32_t id, int32_t kind);
    CUIGridColumn(const CUIGridColumn& other);
    CUIGridColumn& operator=(const CUIGridColumn& other);
    ~CUIGridColumn();
    // Every field but the pictures, the image array and the manager.
    bool operator==(const CUIGridColumn& other) const;

    int32_t GetRowCount() const;
    int32_t AddRow();
    int32_t InsertRow(int32_t row);
    bool RemoveRow(int32_t row);
    void Clear();

    bool SetCellText(int32_t row, const C2String& value);
    bool SetCellInt(int32_t row, int32_t value);
    bool SetCellFloat(int32_t row, float value);
    bool SetCellImage(int32_t row, uint32_t value);
    bool SetCellBool(int32_t row, bool value);
    bool GetCellText(int32_t row, C2String& value) const;
    bool GetCellInt(int32_t row, int32_t& value) const;
    bool GetCellFloat(int32_t row, float& value) const;
    bool GetCellImage(int32_t row, uint32_t& value) const;
    bool GetCellBool(int32_t row, bool& value) const;
    bool SetRowData(int32_t row, int32_t value);
    bool GetRowData(int32_t row, int32_t& value) const;
    bool SetCellTooltip(int32_t row, const C2String& text);
    bool GetCellTooltip(int32_t row, C2String& text) const;

    void SetSortState(bool sorted, bool ascending);
    A2Array<int32_t> GetRowOrder() const;
    void RebuildOrder();

    void DrawCell(int32_t row, const C2Rect& rect);
    // The cell's content height in pixels; measured once per cell value.
    float GetCellHeight(int32_t row);
    float GetMaxCellHeight();
    void LoadCheckImages(const C2String& folder);
    void SetImageSource(const std::vector<SGridImageDesc>* descriptions);
    const std::vector<SGridImageDesc>* GetImageSource() const { return m_pImageDescs; }
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight);
    C2FontHelper* FindFont();

    // NaN equals only NaN and sorts after every number.
    static bool FloatLess(float a, float b);
    static bool FloatEqual(float a, float b);

    int32_t GetId() const { return m_nId; }
    int32_t GetKind() const { return m_nKind; }
    int32_t GetWidth() const { return m_nWidth; }
    void SetWidth(int32_t width) { m_nWidth = width; }
    bool IsFixedWidth() const { return m_bFixedWidth; }
    void SetFixedWidth(bool fixed) { m_bFixedWidth = fixed; }
    uint32_t GetTitle() const { return m_nTitle; }
    void SetTitle(uint32_t title) { m_nTitle = title; }
    int32_t GetAlignment() const { return m_nAlignment; }
    void SetAlignment(int32_t alignment) { m_nAlignment = alignment; }
    bool IsSorted() const { return m_bSorted; }
    bool IsAscending() const { return m_bAscending; }
    const C2String& GetHeaderTooltip() const { return m_HeaderTooltip; }
    void SetHeaderTooltip(const C2String& text) { m_HeaderTooltip = text; }
    uint64_t GetFontKey() const { return m_nFontKey; }
    void SetFontHelper(C2FontHelper* font, uint64_t key);
    uint32_t GetTextColour() const { return m_nTextColour; }
    void SetTextColour(uint32_t colour) { m_nTextColour = colour; }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    void SetManager(C2UI* manager) { m_pManager = manager; }
    C2UIImage* GetTruePicture() const { return m_pTruePicture; }
    C2UIImage* GetFalsePicture() const { return m_pFalsePicture; }
    C2UIImage_Array* GetImageArray() const { return m_pImageArray; }
    // Measurements made, for tests and benchmarks of the cache.
    int64_t GetMeasureCount() const { return m_nMeasures; }

private:
    C2String CellDisplayText(int32_t row) const;
    void DrawText(const C2Rect& rect, const C2String& text);
    void DrawCheck(const C2Rect& rect, bool value);
    float PlaceX(const C2Rect& rect, float width) const;
    void CopyValues(const CUIGridColumn& other);
    void DeletePictures();
    void ForgetHeight(int32_t row);
    void ForgetHeights();
    bool HoldsDefault(int32_t row) const;
    // Sorts the rows when the order was asked for since the last change.
    void SortRowsIfStale() const;
    bool ValueLess(int32_t x, int32_t y) const;
    // The order is built and holds this many rows.
    bool OrderIsCurrent(int32_t rowsInOrder) const;
    void PlaceInOrder(int32_t row);
    void ReorderRow(int32_t row);

    int32_t m_nId;
    int32_t m_nKind;
    const std::vector<SGridImageDesc>* m_pImageDescs = nullptr; // not owned
    int32_t m_nWidth = 100;
    bool m_bFixedWidth = false;
    uint32_t m_nTitle = 0;
    int32_t m_nAlignment = 1;
    bool m_bSorted = false;
    bool m_bAscending = true;
    C2String m_HeaderTooltip;
    C2FontHelper* m_pFont = nullptr; // the main core's
    uint64_t m_nFontGeneration = 0; // the main core's count of font helper deletions m_pFont is from
    uint64_t m_nFontKey = 0;
    uint32_t m_nTextColour = 0xFFFFFFFFu;
    CUIElementRef<C2UIImage_Array> m_pImageArray; // owned
    C2String m_CheckFolder;
    CUIElementRef<C2UIImage> m_pTruePicture;  // owned
    CUIElementRef<C2UIImage> m_pFalsePicture; // owned
    bool m_bVisible = true;
    std::vector<C2String> m_Texts;
    std::vector<int32_t> m_Ints;
    std::vector<float> m_Floats;
    std::vector<uint32_t> m_Images;
    std::vector<int32_t> m_Bools;
    std::vector<int32_t> m_RowData;
    std::map<int32_t, C2String> m_CellTooltips;
    // Rebuilt when next read: a grid filling its rows sets every cell once,
    // and only the sort column's order is ever read.
    mutable std::vector<int32_t> m_RowOrder;
    mutable bool m_bOrderStale = false;
    C2UI* m_pManager = nullptr;
    // Heights by row; negative until measured. Every unmeasured row is among
    // the pending ones, and the measured heights are counted by value, so the
    // highest cell is known without going over every row.
    std::vector<float> m_CellHeights;
    std::vector<int32_t> m_PendingHeights;
    std::map<float, int32_t> m_HeightCounts;
    // Every new row holds the default cell: its height is measured once per font.
    float m_fDefaultHeight = -1.0f;
    int64_t m_nMeasures = 0;
};
