/*
 * Declares a control that turns columns, a sort state and colours into a drawing plan. Column and
 * sort changes rebuild the plan through Layout at once, unless automatic layout is off; then the
 * caller must run Layout, or switch it on again, before the next draw. Titles, tooltips and hover
 * marks are kept per column, and the positions stored with them are relative to the header's left
 * edge.
 */
#pragma once
// The title bar of the grid: one title per column inside a frame of eleven
// skin pieces, the sort column marked by its pieces, colour and an arrow,
// the title under the mouse highlighted, a tooltip per column, and message
// 174 when a title is clicked.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>
#include <map>
#include <vector>

class C2UIImage;

class UI_GridHeader : public C2UIElement
{
public:
    // The values index both the picture list and the table of file names, so the three must stay
    // in step. The arrows come last because SetRect sizes everything before kArrowAscending as a
    // frame piece.
    enum EGridGadgets : int32_t
    {
        kLeftPassive = 0,
        kLeftActive = 1,
        kRightPassive = 2,
        kRightActive = 3,
        kInnerPassive = 4,
        kInnerLeftActive = 5,
        kInnerRightActive = 6,
        kFillPassive = 7,
        kFillActive = 8,
        kArrowAscending = 9,
        kArrowDescending = 10,
        // One past the last picture, so size lookups answer 0 for it and drawing skips it.
        kNoGadget = 11,
    };
    static constexpr int32_t kGadgetCount = 11;

    // The caller supplies id, width, title and tooltip; Layout fills in scale, textX, left, right
    // and colour, and Update sets hovered.
    struct SGHColumnDesc
    {
        int32_t id = 0;
        // The whole column in pixels, its left frame piece included.
        int32_t width = 0;
        C2String title;
        C2String tooltip;
        float scale = 1.0f;
        int32_t textX = 0;
        int32_t left = 0;
        int32_t right = 0;
        uint32_t colour = 0;
        bool hovered = false;
        bool operator==(const SGHColumnDesc& other) const = default;
    };

    UI_GridHeader();
    ~UI_GridHeader() override;

    bool GetPropertyEx(uint32_t, float*, char16_t*, int32_t, uint64_t*) override { return false; }
    bool SetPropertyEx(uint32_t, float, const char16_t*, uint64_t) override { return false; }
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    using C2UIElement::SetRect;
    // The rectangle is in screen pixels; the height comes from the frame pieces.
    void SetRect(const C2Rect& rect, bool flag = false) override;

    void AddColumn(int32_t id, const C2String& title, int32_t width);
    void ClearColumns();
    void SetColumnTooltip(int32_t id, const C2String& text);
    void SetSort(bool active, int32_t columnId, bool ascending);
    void SetAutoLayout(bool on);
    bool GetAutoLayout() const { return m_bAutoLayout; }
    void SetSkinFolder(const C2String& folder);
    // Layout copies this colour and the sort colour into the columns, so a change shows after the
    // next Layout; the hover colour is read at drawing time.
    void SetNormalColor(uint32_t colour) { m_nNormalColour = colour; }
    void SetSortColor(uint32_t colour) { m_nSortColour = colour; }
    void SetHoverColor(uint32_t colour) { m_nHoverColour = colour; }
    uint32_t GetNormalColor() const { return m_nNormalColour; }
    uint32_t GetSortColor() const { return m_nSortColour; }
    uint32_t GetHoverColor() const { return m_nHoverColour; }
    int32_t ColumnAt(int32_t x) const;
    int32_t GetGadgetFor(int32_t column, bool leftSide) const;
    bool IsSortColumn(int32_t column) const;
    int32_t GetColumnCount() const { return static_cast<int32_t>(m_Columns.size()); }
    int32_t GetGadgetWidth(int32_t gadget) const;
    int32_t GetGadgetHeight(int32_t gadget) const;
    int32_t GetFillCount(int32_t width, bool active) const;
    int32_t MeasureTextWidth(const C2String& text);
    int32_t MeasureTextHeight(const C2String& text);
    void Layout();

    const std::vector<SGHColumnDesc>& GetColumns() const { return m_Columns; }
    const std::vector<int32_t>& GetGadgetSequence() const { return m_Sequence; }
    int32_t GetArrowX() const { return m_nArrowX; }
    int32_t GetArrowY() const { return m_nArrowY; }
    int32_t GetPictureCount() const { return static_cast<int32_t>(m_Gadgets.size()); }

private:
    int32_t TitleWidth(int32_t column);

    std::vector<SGHColumnDesc> m_Columns;
    bool m_bSortActive = false;
    int32_t m_nSortColumnId = 0;
    bool m_bSortAscending = true;
    bool m_bAutoLayout = true;
    int32_t m_nHoverTop = 0;
    int32_t m_nHoverBottom = 0;
    C2String m_SkinFolder;
    std::vector<int32_t> m_Sequence;
    // From a position in m_Sequence to the pixel width its fill is stretched to.
    std::map<int32_t, int32_t> m_StretchWidths;
    // Stays -1 while no column carries the sort arrow.
    int32_t m_nArrowX = -1;
    int32_t m_nArrowY = -1;
    int32_t m_nTextY = 0;
    std::vector<C2UIImage*> m_Gadgets; // owned, children
    uint32_t m_nNormalColour = 0xFF000000u;
    uint32_t m_nSortColour = 0xFFFF0088u;
    uint32_t m_nHoverColour = 0xFFFF0000u;
};
