#pragma once
// The tooltip popup of an element: lines of text shown while its owner has
// the focus. It is hidden until its owner shows it, and draws a little in
// front of the elements (depth 0.1).
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

class C2UIPopup : public C2UIElement
{
public:
    C2UIPopup();

    // Removes every line and marks the popup for rebuilding.
    void Clear();
    // Adds the text as a new line; an empty text adds nothing.
    void AppendText(const char16_t* text);
    // Replaces the text when it differs.
    void SetTooltipText(const char16_t* text) override;
    void RebuildIfSet();

    void SetOwner(C2UIElement* owner) { m_pOwner = owner; }
    C2UIElement* GetOwner() const { return m_pOwner; }
    void SetAnchorElement(C2UIElement* anchor) { m_pAnchorElement = anchor; }
    C2UIElement* GetAnchorElement() const { return m_pAnchorElement; }
    const C2String& GetPopupText() const { return m_Text; }
    bool NeedsRebuild() const { return m_bRebuild; }

private:
    C2String m_Text;
    bool m_bRebuild = false;
    C2UIElement* m_pOwner = nullptr;         // the element the popup describes
    C2UIElement* m_pAnchorElement = nullptr; // where it is placed
};
