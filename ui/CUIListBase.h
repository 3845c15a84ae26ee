#pragma once
// The shared machinery of the widgets that show rows (the list box and the
// grid): visible rows laid out in the owner's rectangle, the first and the
// selected row, the vertical scroll bar, the selection bar, the nine-part
// frame skin, and clicks and navigation keys turned into selection changes.
// It knows nothing of what a row holds; it is the widgets' second base and
// reaches their element part through its owner.
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "ui/UIElementRef.h"
#include "ui/UIIds.h"

#include <cstdint>

class C2UIElement;
struct C2MouseParams;

class CUIListBase
{
public:
    static constexpr int32_t kSkinImages = 9;

    CUIListBase() = default;
    CUIListBase(const CUIListBase&) = delete;
    CUIListBase& operator=(const CUIListBase&) = delete;

    // Virtual operations, in slot order; the derived widget supplies the pure ones.
    virtual ~CUIListBase();
    virtual void Clear() {}
    virtual int32_t GetCount() = 0;
    virtual void AttachScrollBar() = 0;
    virtual int32_t GetScrollBarWidth() = 0;
    virtual void GetContentRect(C2Rect& rect, int32_t y) = 0;
    virtual float GetRowHeight(int32_t row) = 0;
    virtual int32_t GetRowPadding(const C2Rect& rect) = 0;
    virtual void OnCountChanged() {}
    virtual void OnSelectionChanged() {}
    virtual void OnSkinLoaded(const C2String& /*folder*/) {}
    virtual void OnEnter() {}
    virtual void OnEscape() {}
    virtual void AdjustFixedRows(int32_t& /*spareHeight*/, float /*usedHeight*/) {}
    virtual int32_t GetRowTop(int32_t visibleRow);

    void SetOwner(C2UIElement* owner) { m_pOwner = owner; }
    void CreateScrollBar();
    void SetSkin(const C2String& folder);
    void LoadSkin();
    void SetSkinVisible(bool visible);
    void SetSkinMargins(int32_t x, int32_t y)
    {
        m_nSkinMarginX = x;
        m_nSkinMarginY = y;
    }
    void GetSkinMargins(int32_t& x, int32_t& y) const
    {
        x = m_nSkinMarginX;
        y = m_nSkinMarginY;
    }
    void SetSelectionColour(uint32_t colour) { m_nSelectionColour = colour; }
    void SetFocusedSelectionColour(uint32_t colour) { m_nFocusedSelectionColour = colour; }
    uint32_t GetSelectionColour() const { return m_nSelectionColour; }
    uint32_t GetFocusedSelectionColour() const { return m_nFocusedSelectionColour; }
    void SetPageSize(int32_t rows)
    {
        if (rows != 0)
            m_nPageSize = rows;
    }
    int32_t GetPageSize() const { return m_nPageSize; }
    void SetScrollBarVisible(bool visible);
    int32_t GetSelectedIndex() const { return m_nSelectedRow; }
    bool SetSelectedIndex(int32_t index);
    void SetFirstRow(int32_t row);
    C2Rect GetScrollBarRect();
    void GetListRect(C2Rect& rect, bool excludeScrollBar, bool insideSkin);
    int32_t RowAtY(float y) const;
    int32_t LayoutRows();
    void RefreshRows();
    void EnsureSelectionVisible();
    void UpdateSelectionQuad();
    void DrawSelection(bool focused);
    void HandleMouse(const C2MouseParams& mouse, bool overList, bool hasFocus);
    bool HandleKey(int32_t message, int32_t key, bool hasFocus);
    bool GetPropertyEx(uint32_t id, float* floatOut, uint64_t* valueOut);
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue);

    // Bound to the scroll bar's message 49 and the owner's wheel messages.
    void OnScrollBarValue(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheelDown(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheelUp(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

protected:
    CUIElementRef<C2UIElement> m_pScrollBar; // owned C2UISlider
    CUIElementRef<C2UIElement> m_pOwner;
    A2Array<float> m_RowY;
    int32_t m_nFirstRow = 0;
    int32_t m_nSelectedRow = -1;
    bool m_bFixedRowHeight = true;
    uint32_t m_nSelectionColour = 0x20F4F0AAu;
    uint32_t m_nFocusedSelectionColour = 0x30FFFFFFu;
    int32_t m_nPageSize = 5;
    int32_t m_nSecondaryRow = -1;
    // UpperLeft, BottomLeft, UpperRight, BottomRight, Upper, Bottom, Left, Right, Center.
    CUIElementRef<C2UIElement> m_SkinImages[kSkinImages]; // owned C2UIImage
    bool m_bLayoutSkin = true;
    C2String m_SkinFolder;
    bool m_bScrollBarShown = false;
    int32_t m_nSkinMarginX = 5;
    int32_t m_nSkinMarginY = 5;
    D3DXMATRIX m_SelectionQuad;
};
