#pragma once
// The two- or three-state check box: a square state picture and a label
// beside it. A click on either cycles the state and sends message 49 with the
// new state. The parts live in the box's window, so they are made by the
// first SetRect inside one.
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;
class C2UIText;

class C2UICheckBox : public C2UIElement
{
public:
    C2UICheckBox();
    ~C2UICheckBox() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    bool HandleGamepadButton(int32_t message, int32_t button) override;
    void OnAttach() override;
    void OnLayout(const C2Rect& rect) override;
    void ClearTooltip() override;
    void AddTooltipLine(const char16_t* text) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;
    const char16_t* GetText() override;
    void SetText(const char16_t* text) override;
    void SetCheckMode(bool pictureFirst) override;
    void SetCheckLabel(const char16_t* text) override;
    void SetCheckValue(int32_t state) override;
    void ResetTooltip() override;
    bool HitTest(const C2MouseParams* mouse) override;
    // Gives the box and its label tooltip popups placed at the pointer.
    virtual void CreateTooltipPopups();

    void SetCheckedImage(const char16_t* path);
    void SetUncheckedImage(const char16_t* path);
    void SetIndeterminateImage(const char16_t* path);
    // Shows the picture of the state and places picture and label.
    void UpdateStateImage();

    int32_t GetState() const { return m_nState; }
    bool IsThreeState() const { return m_bThreeStates; }
    bool IsClickable() const { return m_bClickable; }
    bool IsHovered() const { return m_bHovered; }
    void SetHoverTextColour(uint32_t colour) { m_nHoverTextColour = colour; }
    C2UIText* GetLabel() const { return m_pLabel; }
    C2UIElement* GetShownPicture() const { return m_pShownPicture; }
    C2UIImage* GetPicture(int32_t state) const { return m_pPictures[state]; }

private:
    void ReplacePicture(int32_t state, const char16_t* path);
    void CycleState();
    void ForEachPart(uint32_t id, float value, const char16_t* text, uint64_t intValue);

    bool m_bThreeStates = false;
    CUIElementRef<C2UIImage> m_pPictures[3]; // owned: unchecked, checked, indeterminate by state
    CUIElementRef<C2UIText> m_pLabel;   // owned
    CUIElementRef<C2UIElement> m_pShownPicture;
    int32_t m_nState = 0;
    bool m_bPictureFirst = true;
    bool m_bClickable = true;
    bool m_bHovered = false;
    uint32_t m_nHoverTextColour = 0xFFFFFFFFu;
};
