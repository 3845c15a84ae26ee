/*
 * Builds a sign from an animated icon and a text, then runs it by the millisecond clock. OnShow
 * stamps the start and the first dot time, and Update reads both to add dots and finally to hide
 * the window. OnShow therefore has to run before Update for the times to mean anything.
 */
#include "ui/windows/battle/C2BattleSavingWindow.h"

#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "platform/Clock.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

namespace
{
constexpr uint32_t kSavingShownMs = 5000;
constexpr uint32_t kSavingDotMs = 500;
} // namespace

C2BattleSavingWindow::C2BattleSavingWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* icon = new C2UIAnimatedImage();
    AddElement(icon, kIcon);
    icon->SetRect(C2Rect(-60, -60, 0, 0));
    icon->SetAnimatedImage(u"UI\\Saving\\saving_icon_.tga", 16, false);
    icon->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 20);
    icon->SetProperty(UIProp::PlayMode, static_cast<float>(C2UIAnimatedImage::kLoop), nullptr, C2UIAnimatedImage::kLoop);
    icon->SetProperty(UIProp::StartDelay, 0.0f, nullptr, 0);
    auto* text = new C2UIText();
    AddElement(text, kText);
    text->SetRect(C2Rect(-260, -50, -60, 0));
    text->SetFont(16, 0, 1, 3);
    text->SetAlignment(34);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    // Comes after the text element is added, because ApplyTexts finds it through ElementAt(kText).
    ApplyTexts();
    SetAnchor(18);
    SetPosition(1920.0f, 976.0f);
    C2Window::Hide();
}

C2BattleSavingWindow::~C2BattleSavingWindow() = default;

bool C2BattleSavingWindow::OnEscape()
{
    return false;
}

void C2BattleSavingWindow::ApplyTexts()
{
    if (C2UIElement* text = ElementAt(kText))
        text->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.Saving"), 0);
}

void C2BattleSavingWindow::OnShow()
{
    m_nShownTime = platform::TimeGetTime();
    m_nDotCount = 0;
    m_nNextDotTime = m_nShownTime + kSavingDotMs;
}

void C2BattleSavingWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // Unsigned differences: the sign keeps its five seconds across the clock's wrap.
    const uint32_t now = platform::TimeGetTime();
    if (now - m_nShownTime > kSavingShownMs)
    {
        Hide();
        return;
    }
    // Both sides are measured from the moment of showing, so a wrapped clock does not upset the
    // comparison.
    if (now - m_nShownTime <= m_nNextDotTime - m_nShownTime)
        return;
    m_nNextDotTime = now + kSavingDotMs;
    // The count runs from 0 to 2 and the loop appends one dot more than the count. OnShow sets 0,
    // so the first step makes it 1 and draws two dots, then three, then one.
    m_nDotCount = (m_nDotCount + 1) % 3;
    C2String text(GetText(u"battle.GUI.Saving"));
    for (int32_t i = 0; i <= m_nDotCount; ++i)
        text.AppendChar(u'.');
    if (C2UIElement* element = ElementAt(kText))
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
}
