#include "gamelogic/cores/CGLBaseCore.h"

#include "foundation/GameUnbuilt.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"

// The UI manager is created once the toolkit loads its fonts and popup
// images; until then a core creates no UI, and every step that has one to
// drop tests for it.
CGLBaseCore::CGLBaseCore() = default;

CGLBaseCore::~CGLBaseCore()
{
    delete m_UI;
    m_UI = nullptr;
}

void CGLBaseCore::CreateUI()
{
    GameLeastForm("CGLBaseCore::CreateUI");
    delete m_UI;
    m_UI = nullptr;
    m_Windows.Clear();
    CreateWindows();
    RegisterIconSources(0);
}

void CGLBaseCore::Release()
{
    Unload();
    if (m_UI != nullptr)
    {
        m_UI->ClearHandlerContainers();
        delete m_UI;
        m_UI = nullptr;
    }
    m_Windows.Clear();
}

void CGLBaseCore::AddWindow(C2Window* window)
{
    if (window != nullptr)
        m_Windows.Set(window->GetWindowId(), window);
}

void CGLBaseCore::ApplyTextsToWindows()
{
    for (auto& entry : m_Windows)
        entry.second->ApplyTexts();
}
