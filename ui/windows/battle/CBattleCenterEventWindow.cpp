/*
 * Shows a large text when event 31 arrives and fades it in and out over two seconds. OnEvent sets
 * the text, rewinds the clock and shows the window. Each UpdateVisible then adds the frame time,
 * takes the alpha from a sine curve and hides the window once the clock reaches kFadeMs.
 */
#include "ui/windows/battle/CBattleCenterEventWindow.h"

#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int32_t kCenterEventNewQuest = 31;
} // namespace

CBattleCenterEventWindow::CBattleCenterEventWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(kCenterEventNewQuest));
    m_pText = new C2UIText();
    AddElement(m_pText, 0);
    m_pText->SetRect(C2Rect(0, 100, 1920, 420));
    m_pText->SetFont(40, 0, 0, 3);
    m_pText->SetAlignment(12);
    m_pText->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    Hide();
    SetAnchor(12);
}

CBattleCenterEventWindow::~CBattleCenterEventWindow() = default;

bool CBattleCenterEventWindow::OnEscape()
{
    return false;
}

void CBattleCenterEventWindow::UpdateVisible(float frameTime)
{
    if (!IsVisible())
        return;
    m_fFadeTime += frameTime;
    // Half a sine period spans 2000 ms: the alpha is about 0.71 at 500 ms, 1 at 1000 ms and 0 at
    // 2000 ms. The clamp catches the negative sine of a frame that overshoots the end.
    const float alpha =
        std::clamp(std::sin(m_fFadeTime * 0.0005f * std::numbers::pi_v<float>), 0.0f, 1.0f);
    m_fFadeValue = alpha;
    m_pText->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
    if (m_fFadeTime >= kFadeMs)
    {
        Hide();
        m_fFadeValue = 0.0f;
        m_fFadeTime = 0.0f;
    }
}

void CBattleCenterEventWindow::ApplyTexts() {}

void CBattleCenterEventWindow::OnEvent(E2Event event, uint64_t, void*)
{
    if (static_cast<int32_t>(event) != kCenterEventNewQuest)
        return;
    m_pText->SetProperty(UIProp::Text, 0.0f, GetText(u"common.labels.newquest"), 0);
    m_fFadeValue = 0.0f;
    m_fFadeTime = 0.0f;
    Show(false);
}
