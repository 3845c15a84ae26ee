/*
 * Runs a check box made of state pictures and a text label, which the box creates, owns and draws
 * itself. SetRect inside a window builds these parts; after that, mouse clicks seen in Update and
 * gamepad presses both end in CycleState, which moves m_nState on, tells the handler and calls
 * UpdateStateImage. UpdateStateImage picks the shown picture from m_nState and lays out picture
 * and label, so code that changes the state or the text calls it afterwards. SetRect rebuilds the
 * parts from scratch, so text, font and custom pictures have to be set after it.
 */
#include "ui/C2UICheckBox.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/UIDeferredDelete.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"

#include <cmath>

namespace
{
constexpr int32_t kCheckPadDown = 266;
constexpr int32_t kCheckPadUp = 267;
constexpr int32_t kCheckPadButton = 17;
// By state: unchecked, checked, indeterminate.
const char16_t* const kCheckDefaultPictures[3] = {u"UI\\Element\\CheckBox\\Unchecked.tga",
                                                   u"UI\\Element\\CheckBox\\Checked.tga",
                                                   u"UI\\Element\\CheckBox\\Indeterminate.tga"};
} // namespace

C2UICheckBox::C2UICheckBox()
{
    m_nKind = UIKIND_CHECK_BOX;
}

// Each owned part is taken out of the child list before it is deleted, so the base class is not
// left with a child that no longer exists. m_pShownPicture only points at one of the pictures, so
// it is cleared and not deleted.
C2UICheckBox::~C2UICheckBox()
{
    for (auto& picture : m_pPictures)
    {
        if (picture != nullptr)
        {
            RemoveChild(picture);
            delete picture;
            picture = nullptr;
        }
    }
    if (m_pLabel != nullptr)
    {
        RemoveChild(m_pLabel);
        delete m_pLabel;
        m_pLabel = nullptr;
    }
    m_pShownPicture = nullptr;
}

// Swaps one state's picture for a new square one as high as the box. It leaves m_pShownPicture
// null whichever state was replaced, so callers have to run UpdateStateImage afterwards to choose
// and place the shown picture again.
void C2UICheckBox::ReplacePicture(int32_t state, const char16_t* path)
{
    C2Window* window = GetWindow();
    // The pictures live in the box's window: none exist outside one.
    if (window == nullptr)
        return;
    // The shown picture may be the very object deleted below, so this pointer is dropped first. If
    // it belongs to another state, UpdateStateImage makes it a child again through its HasChild
    // test.
    if (m_pShownPicture != nullptr)
        RemoveChild(m_pShownPicture);
    m_pShownPicture = nullptr;
    if (m_pPictures[state] != nullptr)
    {
        RemoveChild(m_pPictures[state]);
        delete m_pPictures[state];
    }
    const int32_t h = m_LayoutRect.bottom - m_LayoutRect.top;
    auto* picture = new C2UIImage();
    picture->SetManager(FindManager());
    picture->SetDrawOrder(GetDrawOrder());
    picture->SetImage(path, false);
    picture->SetRect(C2Rect(0, 0, h, h));
    picture->AttachToWindow(window, 0);
    AddChild(picture);
    m_pPictures[state] = picture;
}

void C2UICheckBox::SetCheckedImage(const char16_t* path)
{
    ReplacePicture(1, path);
    UpdateStateImage();
}

void C2UICheckBox::SetUncheckedImage(const char16_t* path)
{
    ReplacePicture(0, path);
    UpdateStateImage();
}

void C2UICheckBox::SetIndeterminateImage(const char16_t* path)
{
    ReplacePicture(2, path);
    UpdateStateImage();
}

// Without a window only the base class call takes effect and no parts are made. Inside one, each
// call discards the pictures and the label and starts again from the default picture paths, while
// m_nState is kept.
void C2UICheckBox::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    C2Window* window = GetWindow();
    if (window == nullptr)
        return;
    const int32_t h = m_LayoutRect.bottom - m_LayoutRect.top;
    const int32_t w = m_LayoutRect.right - m_LayoutRect.left;
    for (int32_t state : {1, 0, 2})
        ReplacePicture(state, kCheckDefaultPictures[state]);
    if (m_pLabel != nullptr)
    {
        RemoveChild(m_pLabel);
        delete m_pLabel;
    }
    m_pLabel = new C2UIText();
    m_pLabel->SetManager(FindManager());
    m_pLabel->SetDrawOrder(GetDrawOrder());
    // The label gets the width left beside the square picture: 180 for a box of 200 by 20.
    m_pLabel->SetRect(C2Rect(0, 0, w - h, h));
    m_pLabel->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
    m_pLabel->SetProperty(UIProp::SecondForegroundColour, 0.0f, nullptr, m_nSecondForegroundColour);
    m_pLabel->AttachToWindow(window, m_nElementId);
    AddChild(m_pLabel);
    UpdateStateImage();
}

// Returns early until SetRect has made the checked picture and the label, and the label has a font
// to measure with. DrawContent tries again for as long as no picture is shown.
void C2UICheckBox::UpdateStateImage()
{
    if (m_pPictures[1] == nullptr || m_pLabel == nullptr)
        return;
    C2FontHelper* font = m_pLabel->GetFont();
    if (font == nullptr)
        return;
    // A state outside 0 to 2 must not index m_pPictures, so the previous picture stays up: state 5
    // set after state 1 still shows the checked picture.
    if (m_nState >= 0 && m_nState <= 2 && m_pPictures[m_nState] != m_pShownPicture)
    {
        if (m_pShownPicture != nullptr)
            m_pShownPicture->SetVisible(false);
        m_pShownPicture = m_pPictures[m_nState];
        // The new picture takes the box's own visibility, so a state change does not reveal a
        // hidden box.
        if (m_pShownPicture != nullptr)
            m_pShownPicture->SetVisible(m_bVisible);
    }
    float extent[2] = {0.0f, 0.0f};
    const char16_t* text = m_pLabel->GetText();
    if (text != nullptr && text[0] != 0)
        font->MeasureText(text, extent);
    C2UI::ScreenToLayout(extent[0], extent[1], 17);
    const C2Rect& box = m_LayoutRect;
    const int32_t height = box.bottom - box.top;
    // Centres the text vertically: a box with top 100 and height 20 and a text 12 high give (20 -
    // 12) * 0.5 + 100 = 104.
    const float y = (static_cast<float>(height) - extent[1]) * 0.5f + static_cast<float>(box.top);
    C2Rect picture = box;
    float x = 0.0f;
    // With the picture first, a box from 50 to 250 with height 20 puts the picture at 50 to 70 and
    // the text at 80, after a gap of 10. Otherwise the picture takes 230 to 250 and the text
    // starts at 50.
    if (m_bPictureFirst)
    {
        picture.right = box.left + height;
        x = static_cast<float>(box.left + height + 10);
    }
    else
    {
        picture.left = box.right - height;
        x = static_cast<float>(box.left);
    }
    if (m_pShownPicture != nullptr)
    {
        m_pShownPicture->SetRect(picture, true);
        if (!HasChild(m_pShownPicture))
            AddChild(m_pShownPicture);
    }
    m_pLabel->SetPosition(x, y, 17);
}

// Steps 0, 1, 2, 0 with three states and 0, 1, 0 with two. Any other stored value goes to 0, which
// brings an out-of-range state from SetCheckValue back into range.
void C2UICheckBox::CycleState()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (m_nState == 0)
        m_nState = 1;
    else if (m_nState == 1)
        m_nState = m_bThreeStates ? 2 : 0;
    else
        m_nState = 0;
    // The handler runs before the picture is chosen, so a state it sets through SetCheckValue is
    // the one that ends up shown.
    FirePostHandler(m_nElementId, UIMSG_VALUE_CHANGED, 0.0f, nullptr, static_cast<uint64_t>(m_nState));
    UpdateStateImage();
}

// The parts are elements of their own, so the box counts as hovered when the manager reports the
// box, its label or the shown picture. A click must also pass the clickable, enabled, visible and
// hit tests before it changes the state.
void C2UICheckBox::Update(float /*frameTime*/, const C2MouseParams* mouse)
{
    C2Window* window = GetWindow();
    if (m_pLabel != nullptr && m_pLabel->GetWindow() == nullptr && window != nullptr)
        m_pLabel->AttachToWindow(window, 0);
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        UpdateTooltip(false);
    // Cleared before the early returns, so the hover colour in DrawContent goes away once the
    // pointer leaves.
    m_bHovered = false;
    C2UI* manager = FindManager();
    C2UIElement* under = manager != nullptr ? manager->GetFocus() : nullptr;
    if (under == nullptr || (under != this && under != m_pLabel && under != m_pShownPicture))
        return;
    m_bHovered = true;
    if (mouse == nullptr || !mouse->bClicked[0] || !m_bClickable || !IsEffectivelyEnabled() ||
        !IsEffectivelyVisible() || !HitTest(mouse))
        return;
    CycleState();
    if (CMainCore::HasInstance())
    {
        if (C2Mouse* gameMouse = CMainCore::GetInstance()->GetMouse())
            gameMouse->MarkHandled(const_cast<C2MouseParams*>(mouse));
    }
}

bool C2UICheckBox::HitTest(const C2MouseParams* mouse)
{
    if (C2UIElement::HitTest(mouse))
        return true;
    if (m_pLabel != nullptr && m_pLabel->HitTest(mouse))
        return true;
    return m_pShownPicture != nullptr && m_pShownPicture->HitTest(mouse);
}

// A press and release act like a click, but only while the box is the manager's focus element. The
// state changes on release, and only if the box is still the pressed element, so a release whose
// press began elsewhere does not toggle it.
bool C2UICheckBox::HandleGamepadButton(int32_t message, int32_t button)
{
    C2UI* manager = FindManager();
    if ((message == kCheckPadDown || message == kCheckPadUp) && button == kCheckPadButton && manager != nullptr &&
        manager->GetFocus() == this)
    {
        if (message == kCheckPadDown)
        {
            DispatchMessage(nullptr, UIMSG_LEFT_DOWN, 0.0f, nullptr, 0);
            manager->SetPressedElement(this);
            return true;
        }
        if (manager->GetPressedElement() == this)
        {
            if (HasPostHandler(UIMSG_LEFT_CLICK))
                DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            CycleState();
        }
        manager->SetPressedElement(nullptr);
        return true;
    }
    return C2UIElement::HandleGamepadButton(message, button);
}

// The label's colours are set again on each draw, so a change of hover or of the colour members
// shows at the next draw without further calls.
bool C2UICheckBox::DrawContent()
{
    if (m_pShownPicture == nullptr)
        UpdateStateImage();
    if (m_pLabel != nullptr)
    {
        const uint32_t colour = m_bHovered && m_bClickable ? m_nHoverTextColour : m_nForegroundColour;
        m_pLabel->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
        m_pLabel->SetProperty(UIProp::SecondForegroundColour, 0.0f, nullptr, m_nSecondForegroundColour);
    }
    if (m_pShownPicture != nullptr)
        m_pShownPicture->Draw();
    if (m_pLabel != nullptr)
        m_pLabel->Draw();
    UpdateTooltip(false);
    return true;
}

void C2UICheckBox::OnAttach()
{
    C2Window* window = GetWindow();
    if (m_pLabel != nullptr)
        m_pLabel->AttachToWindow(window, m_nElementId);
    for (C2UIImage* picture : m_pPictures)
    {
        if (picture != nullptr)
            picture->AttachToWindow(window, 0);
    }
}

void C2UICheckBox::OnLayout(const C2Rect& /*rect*/)
{
    UpdateStateImage();
}

// The label can be the element under the pointer in place of the box, so tooltip changes go to
// both.
void C2UICheckBox::ClearTooltip()
{
    C2UIElement::ClearTooltip();
    if (m_pLabel != nullptr)
        m_pLabel->ClearTooltip();
}

void C2UICheckBox::AddTooltipLine(const char16_t* text)
{
    C2UIElement::AddTooltipLine(text);
    if (m_pLabel != nullptr)
        m_pLabel->AddTooltipLine(text);
}

void C2UICheckBox::ResetTooltip()
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetTooltipText(u"");
}

void C2UICheckBox::CreateTooltipPopups()
{
    SetTooltip(0, 17, nullptr);
    if (m_pLabel != nullptr)
        m_pLabel->SetTooltip(0, 17, nullptr);
}

void C2UICheckBox::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    if (m_pLabel != nullptr)
        m_pLabel->SetFont(size, fontType, flags, weight);
}

const char16_t* C2UICheckBox::GetText()
{
    return m_pLabel != nullptr ? m_pLabel->GetText() : nullptr;
}

// An unchanged text returns before the label is written or measured; SetCheckLabel makes no such
// comparison.
void C2UICheckBox::SetText(const char16_t* text)
{
    if (m_pLabel == nullptr)
        return;
    const C2String current(m_pLabel->GetText());
    if (current.Equals(text != nullptr ? text : u""))
        return;
    m_pLabel->SetText(text);
    UpdateStateImage();
}

void C2UICheckBox::SetCheckMode(bool pictureFirst)
{
    m_bPictureFirst = pictureFirst;
    UpdateStateImage();
}

void C2UICheckBox::SetCheckLabel(const char16_t* text)
{
    // The label's flag is not used: its plain SetText.
    if (m_pLabel != nullptr)
        m_pLabel->SetText(text);
    UpdateStateImage();
}

// Sends no message, unlike CycleState, so a value-changed handler can call it without setting
// itself off again.
void C2UICheckBox::SetCheckValue(int32_t state)
{
    m_nState = state;
    UpdateStateImage();
}

void C2UICheckBox::ForEachPart(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    for (C2UIImage* picture : m_pPictures)
    {
        if (picture != nullptr)
            picture->SetProperty(id, value, text, intValue);
    }
    if (m_pLabel != nullptr)
        m_pLabel->SetProperty(id, value, text, intValue);
}

bool C2UICheckBox::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
    case UIProp::Enabled:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
    case UIProp::Alpha:
        ForEachPart(id, value, text, intValue);
        // Only the shown picture may be seen.
        if (id == UIProp::Visible)
        {
            for (C2UIImage* picture : m_pPictures)
            {
                if (picture != nullptr && picture != m_pShownPicture)
                    picture->SetVisible(false);
            }
        }
        return true;
    case UIProp::Text:
        SetCheckLabel(text);
        return true;
    case UIProp::Value:
        m_nState = static_cast<int32_t>(intValue);
        UpdateStateImage();
        return true;
    case UIProp::Position:
        UpdateStateImage();
        return true;
    case UIProp::ForegroundColour:
        // Sends the stored colour and not the argument, so the member has to hold the new colour
        // before this runs.
        if (m_pLabel != nullptr)
            m_pLabel->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
        return true;
    case UIProp::CheckMode:
        m_bThreeStates = intValue != 0;
        // State 2 is not part of the two-state cycle, so a box left in it falls back to unchecked.
        // No message is sent for this.
        if (!m_bThreeStates && m_nState == 2)
            m_nState = 0;
        UpdateStateImage();
        return true;
    case UIProp::CheckSecondFlag:
        m_bClickable = intValue != 0;
        UpdateStateImage();
        return true;
    default:
        return false;
    }
}

bool C2UICheckBox::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                 uint64_t* valueOut)
{
    int32_t number = 0;
    switch (id)
    {
    case 16:
        number = m_nState;
        break;
    case 103:
        number = m_bThreeStates ? 1 : 0;
        break;
    case 105:
        number = m_bClickable ? 1 : 0;
        break;
    default:
        return false;
    }
    if (floatOut != nullptr)
        *floatOut = static_cast<float>(number);
    if (valueOut != nullptr)
        *valueOut = static_cast<uint64_t>(number);
    return true;
}
