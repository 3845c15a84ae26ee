#pragma once
// The tooltip popup of an element: a text with colour markup wrapped into
// lines inside a frame of nine pictures (the manager's popup images), drawn
// next to the mouse or at a place the manager's popup row gives it, clamped
// to the screen. It is shown for one frame each time something shows it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cfloat>

class C2UITextBox;

class C2UIPopup : public C2UIElement
{
public:
    // A row of frame pictures: left, middle and right piece.
    struct SPopupDrawingLineDesc
    {
        int32_t left = 0;
        int32_t middle = 0;
        int32_t right = 0;
    };
    struct SPopupTextLineDesc
    {
        float x = 0.0f;
        float y = 0.0f;
        C2String text;
    };

    C2UIPopup();
    ~C2UIPopup() override;

    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void OnAttach() override;
    // Replaces the text when it differs.
    void SetTooltipText(const char16_t* text) override;
    // The popup's rectangle is its own: whatever is given, it takes (0, 0, 50, 30).
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;

    // Removes the text, the lines and the frame rows, and marks the popup for rebuilding.
    void Clear();
    // Adds the text after a line break; an empty text adds nothing.
    void AppendText(const char16_t* text);
    // Lines and frame from the stored text.
    void Rebuild();
    void RebuildIfSet();

    void SetOwner(C2UIElement* owner) { m_pOwner = owner; }
    C2UIElement* GetOwner() const { return m_pOwner; }
    void SetAnchorElement(C2UIElement* anchor) { m_pAnchorElement = anchor; }
    // Anchors the popup to the element that owns it as its tooltip.
    void SetOwnerAnchor(C2UIElement* owner) { m_pAnchorElement = owner; }
    C2UIElement* GetAnchorElement() const { return m_pAnchorElement; }
    void SetExtraElement(C2UIElement* element) { m_pExtraElement = element; }
    C2UIElement* GetExtraElement() const { return m_pExtraElement; }
    // The place the popup is drawn at; (FLT_MAX, 0) means at the mouse pointer.
    void SetFixedPosition(float x, float y)
    {
        m_FixedPosition[0] = x;
        m_FixedPosition[1] = y;
    }
    void SetOffset(float x, float y)
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
    }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetFixedX() const { return m_FixedPosition[0]; }
    float GetFixedY() const { return m_FixedPosition[1]; }
    void SetPictureMode(bool on) { m_bPictureMode = on; }
    const C2String& GetPopupText() const { return m_Text; }
    bool NeedsRebuild() const { return m_bDirty; }
    const A2Array<SPopupTextLineDesc>& GetTextLines() const { return m_TextLines; }
    const A2Array<SPopupDrawingLineDesc>& GetDrawingLines() const { return m_DrawingLines; }
    int32_t GetColumns() const { return m_nColumns; }
    // Null until the popup first lays out or draws a text.
    C2UITextBox* GetTextBox() const { return m_pTextBox; }

private:
    void CreateTextBox();
    void Layout();

    bool m_bPictureMode = false;
    // The text box takes the popup's font once one was given, else the default.
    bool m_bFontChosen = false;
    bool m_bDirty = false;
    float m_Offset[2] = {0.0f, 0.0f};
    float m_FixedPosition[2] = {FLT_MAX, 0.0f};
    A2Array<SPopupDrawingLineDesc> m_DrawingLines;
    A2Array<SPopupTextLineDesc> m_TextLines;
    int32_t m_nColumns = 0;
    CUIElementRef<C2UITextBox> m_pTextBox; // owned
    C2String m_Text;
    CUIElementRef<C2UIElement> m_pExtraElement;
    CUIElementRef<C2UIElement> m_pOwner;         // the element the popup describes
    CUIElementRef<C2UIElement> m_pAnchorElement; // where an anchored row is placed
};
