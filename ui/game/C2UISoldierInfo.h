#pragma once
// The label that floats above a unit or world object in the battle scene:
// the name and, for units, a life bar with an optional "%d/%d" value. The
// same rules decide which objects have a label at all.
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;
class C2UIText;
class C2UI_XBOXButton;
class CActor;

class C2UISoldierInfo : public C2UIElement
{
public:
    C2UISoldierInfo();
    ~C2UISoldierInfo() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float /*frameTime*/, const C2MouseParams* /*mouse*/) override {}
    bool DrawContent() override;
    void OnAttach() override;
    void OnLayout(const C2Rect& /*rect*/) override {}

    // True when the object has a label, with its text and flags; a null object has none.
    static bool GetObjectInfo(CActor* object, C2String& text, bool& usable, bool& showBar, bool& showValue,
                              bool& showName);
    static bool HasInfoFor(CActor* object);
    void BuildLifeBar(CActor* object);
    void SetPartsVisible(bool on);

    CActor* GetObject() const { return m_pObject; }
    C2UIText* GetNameText() const { return m_pNameText; }
    C2UIText* GetValueText() const { return m_pValueText; }
    C2UIImage* GetBarBack() const { return m_pBarBack; }
    C2UIImage* GetBarFill() const { return m_pBarFill; }
    C2UIImage* GetBarLeft() const { return m_pBarLeft; }
    C2UIImage* GetBarRight() const { return m_pBarRight; }
    C2UI_XBOXButton* GetActionGlyph() const { return m_pActionGlyph; }
    bool IsUsable() const { return m_bUsable; }
    bool ShowsBar() const { return m_bShowBar; }
    bool ShowsName() const { return m_bShowName; }
    bool ShowsValue() const { return m_bShowValue; }

private:
    // The six parts in drawing order.
    C2UIElement* Part(int32_t index) const;

    CActor* m_pObject = nullptr; // not owned
    CUIElementRef<C2UIText> m_pNameText;
    CUIElementRef<C2UIImage> m_pBarBack;
    CUIElementRef<C2UIImage> m_pBarFill;
    CUIElementRef<C2UIImage> m_pBarLeft;
    CUIElementRef<C2UIImage> m_pBarRight;
    CUIElementRef<C2UIText> m_pValueText;
    // The gamepad glyph is not built yet: the panel makes none, and every use
    // below already copes with a missing glyph.
    CUIElementRef<C2UI_XBOXButton> m_pActionGlyph;
    bool m_bUsable = true;
    bool m_bShowBar = false;
    bool m_bShowName = false;
    bool m_bShowValue = false;
};
