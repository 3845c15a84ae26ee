#include "ui/C2UIHandler.h"

#include "foundation/GameUnbuilt.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2Window.h"

namespace
{
// Both counters belong to the game thread, like the whole toolkit.
uint32_t s_nextHandlerNumber = 0;
uint32_t s_nextElementId = 1;

template <class Functor> void Rebind(A2Map<EUIMsgType, Functor*>& map, EUIMsgType type, Functor* functor)
{
    delete map.FindValue(type);
    map.Erase(type);
    if (functor != nullptr)
        map.Set(type, functor);
}
} // namespace

uint32_t C2UIHandler::NextElementId()
{
    return s_nextElementId++;
}

C2UIHandler::C2UIHandler(C2UI* /*manager*/) : m_nHandlerNumber(s_nextHandlerNumber++) {}

C2UIHandler::~C2UIHandler()
{
    m_Elements.DeleteAll();
    m_PostHandlers.DeleteAll();
    m_PreHandlers.DeleteAll();
}

void C2UIHandler::AttachToManager(C2UI* manager)
{
    m_pManager = manager;
    if (manager == nullptr)
        return;
    int32_t layer = 0;
    manager->GetHandlerState(this, m_bAcceptsInput, m_bVisible, layer, m_bModal);
    m_nLayerValue = static_cast<uint32_t>(layer);
}

uint32_t C2UIHandler::AddElementInternal(C2UIElement* element)
{
    if (element == nullptr)
        return 0;
    const uint32_t id = NextElementId();
    element->AttachToWindow(dynamic_cast<C2Window*>(this), id);
    m_Elements.Set(id, element);
    return id;
}

void C2UIHandler::BindPostHandler(EUIMsgType type, C2FunctorPostHF* functor)
{
    Rebind(m_PostHandlers, type, functor);
}

void C2UIHandler::BindPreHandler(EUIMsgType type, C2FunctorPreHF* functor)
{
    Rebind(m_PreHandlers, type, functor);
}

bool C2UIHandler::DispatchToHandlers(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                     uint64_t intValue)
{
    const uint32_t key = m_pManager != nullptr ? m_pManager->GetElementKey(elementId) : kNoControlKey;
    if (C2FunctorPreHF* pre = m_PreHandlers.FindValue(type))
    {
        if (!pre->Invoke(key, type, value, text, intValue))
            return false;
    }
    if (C2FunctorPostHF* post = m_PostHandlers.FindValue(type))
        post->Invoke(key, type, value, text, intValue);
    return true;
}

A2Array<uint32_t> C2UIHandler::GetElementIds() const
{
    A2Array<uint32_t> ids;
    for (const auto& entry : m_Elements)
        ids.Add(entry.first);
    return ids;
}

void C2UIHandler::AddSubWindow(uint32_t windowId)
{
    if (!m_SubWindows.Contains(windowId))
        m_SubWindows.Add(windowId);
}

void C2UIHandler::TakeLastClick(uint32_t& elementId, int32_t& value)
{
    elementId = m_nLastClickedElement;
    value = m_nLastClickReport;
    m_nLastClickedElement = 0;
    m_nLastClickReport = 0;
}

// The frame, drawing, input and state changes come with the window's own step.
void C2UIHandler::RemoveElement(uint32_t)
{
    GameUnbuilt("C2UIHandler::RemoveElement");
}
void C2UIHandler::AddElementHandle(C2UIElement*)
{
    GameUnbuilt("C2UIHandler::AddElementHandle");
}
void C2UIHandler::SetPropertyOnList(const A2Array<uint32_t>&, uint32_t, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2UIHandler::SetPropertyOnList");
}
void C2UIHandler::SetElementText(uint32_t, uint32_t, const char16_t*)
{
    GameUnbuilt("C2UIHandler::SetElementText");
}
void C2UIHandler::UpdateFrame(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("C2UIHandler::UpdateFrame");
}
void C2UIHandler::DrawWindow()
{
    GameUnbuilt("C2UIHandler::DrawWindow");
}
C2UIElement* C2UIHandler::FindFocusElement(const C2MouseParams*, bool)
{
    GameUnbuilt("C2UIHandler::FindFocusElement");
}
bool C2UIHandler::HandleGamepadInput(int32_t, int32_t, int64_t)
{
    GameUnbuilt("C2UIHandler::HandleGamepadInput");
}
bool C2UIHandler::HandleKey(int32_t, uint64_t, int64_t)
{
    GameUnbuilt("C2UIHandler::HandleKey");
}
void C2UIHandler::SetInputEnabled(bool, bool)
{
    GameUnbuilt("C2UIHandler::SetInputEnabled");
}
void C2UIHandler::SetVisibleState(bool, bool)
{
    GameUnbuilt("C2UIHandler::SetVisibleState");
}
