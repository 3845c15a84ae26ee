#include "ui/C2Window.h"

#include "foundation/GameUnbuilt.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"

C2Window::C2Window(C2UI* manager, uint32_t windowId) : C2UIHandler(manager)
{
    m_nWindowId = windowId;
    if (manager != nullptr)
        manager->AddHandler(this);
    BindPostHandler(UIMSG_WINDOW_SHOW, new C2FuncPostHFSpec<C2Window>(this, &C2Window::OnShowRequest));
    BindPostHandler(UIMSG_WINDOW_MESSAGE_176, new C2FuncPostHFSpec<C2Window>(this, &C2Window::OnMessage176Request));
    BindPostHandler(UIMSG_APPLY_TEXTS, new C2FuncPostHFSpec<C2Window>(this, &C2Window::OnApplyTextsRequest));
}

C2Window::~C2Window() = default;

void C2Window::AddElement(C2UIElement* element, uint32_t controlIndex)
{
    if (element == nullptr)
        return;
    const uint32_t id = AddElementInternal(element);
    if (m_pManager != nullptr)
        m_pManager->RegisterElementKey(MakeControlKey(m_nWindowId, controlIndex), id);
    element->SetManager(m_pManager);
}

void C2Window::OnApplyTextsRequest(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ApplyTexts();
}

void C2Window::OnMessage176Request(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                   uint64_t intValue)
{
    OnMessage176(controlKey, type, value, text, intValue);
}

// Opening, closing, messages and positions come with the window's own step.
void C2Window::RemoveElement(uint32_t)
{
    GameUnbuilt("C2Window::RemoveElement");
}
void C2Window::Show(bool)
{
    GameUnbuilt("C2Window::Show");
}
void C2Window::Hide()
{
    GameUnbuilt("C2Window::Hide");
}
void C2Window::SetElementProperty(uint32_t, uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2Window::SetElementProperty");
}
void C2Window::GetElementProperty(uint32_t, uint32_t, float*, char16_t*, int32_t, uint64_t*)
{
    GameUnbuilt("C2Window::GetElementProperty");
}
void C2Window::SetPropertyOnAll(uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2Window::SetPropertyOnAll");
}
void C2Window::DetachElement(C2UIElement*)
{
    GameUnbuilt("C2Window::DetachElement");
}
void C2Window::RenewElementIdByKey(uint32_t)
{
    GameUnbuilt("C2Window::RenewElementIdByKey");
}
void C2Window::SetPosition(float, float)
{
    GameUnbuilt("C2Window::SetPosition");
}
void C2Window::SetAnchor(uint32_t)
{
    GameUnbuilt("C2Window::SetAnchor");
}
void C2Window::RelayoutElements()
{
    GameUnbuilt("C2Window::RelayoutElements");
}
void C2Window::HandleMessage(EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2Window::HandleMessage");
}
void C2Window::ReportPress(uint32_t)
{
    GameUnbuilt("C2Window::ReportPress");
}
void C2Window::StartDrag(const SDragDropInfo&)
{
    GameUnbuilt("C2Window::StartDrag");
}
bool C2Window::IsDragging() const
{
    GameUnbuilt("C2Window::IsDragging");
}
void C2Window::OnShowRequest(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2Window::OnShowRequest");
}
