#pragma once
// A gamepad button hint: the button's picture (the glyph) beside a short
// label, laid out inside the element's rectangle every frame by its anchor
// flags. It never takes the mouse; windows bind the button's message on it
// and the gamepad routing delivers that message as the window's shortcut.
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;
class C2UIText;
class C2FunctorPostHF;
class C2Window;

class C2UI_XBOXButton : public C2UIElement
{
public:
    C2UI_XBOXButton();
    ~C2UI_XBOXButton() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    void OnAttach() override;
    void Draw() override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void MoveTo(const C2Point& point, uint32_t alignment) override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;
    void SetAlignment(uint32_t flags) override;
    bool HitTest(const C2MouseParams* mouse) override;

    virtual void SetLabelText(const char16_t* text);
    // Codes without a picture are ignored; 0 stops drawing the glyph.
    virtual void SetGlyph(int32_t code);

    void SetGlyphFirst(bool first);

    int32_t GetGlyphCode() const { return m_nGlyphCode; }
    bool IsGlyphFirst() const { return m_bGlyphFirst; }
    C2UIImage* GetGlyphImage() const { return m_pGlyph; }
    C2UIText* GetLabel() const { return m_pLabel; }

    // The picture name of a glyph code, null for a code without one.
    static const char16_t* GlyphName(int32_t code);

private:
    void EnsureParts();
    void LayoutParts();

    CUIElementRef<C2UIImage> m_pGlyph; // owned
    CUIElementRef<C2UIText> m_pLabel;  // owned
    int32_t m_nGlyphCode = 0;
    bool m_bGlyphFirst = true;
};

// The look every glyph button of the gamepad layouts shares: font size 8 of
// font type 1, weight 3, in named colour 141.
void ApplyGlyphButtonStyle(C2UI_XBOXButton* button, uint32_t fontSize = 8, uint32_t colour = 0);

// A glyph button placed on the window at the rectangle, in that style, its
// glyph aligned by the flags given (colour 0: named colour 141).
C2UI_XBOXButton* AddGlyphButton(C2Window* window, uint32_t control, const C2Rect& rect, int32_t glyph,
                                uint32_t fontSize, uint32_t alignment, uint32_t colour = 0);

// A window that changes what a glyph button does: the new glyph, the four
// face-button handlers (X, Y, A, B) taken off, the handler bound on the new
// glyph's message. Safe from inside the handler being replaced: a running
// functor is freed only when the dispatch returns, and the new binding
// answers from the next press. The button takes the handler (null binds none).
void RebindGlyph(C2UI_XBOXButton* button, int32_t glyph, C2FunctorPostHF* handler);
