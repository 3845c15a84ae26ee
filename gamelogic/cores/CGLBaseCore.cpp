/*
 * Creates and destroys a core's UI manager and keeps the map of window pointers in step with it.
 * CreateUI can run again: it drops the old manager and map, then lets the derived core make its
 * windows before the two shared ones are added.
 */
#include "gamelogic/cores/CGLBaseCore.h"

#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/WindowMakers.h"

CGLBaseCore::CGLBaseCore() = default;

CGLBaseCore::~CGLBaseCore()
{
    // The derived part is already gone here, so its Unload cannot run; Release calls it while the
    // core is still whole.
    delete m_UI;
    m_UI = nullptr;
}

void CGLBaseCore::CreateUI()
{
    delete m_UI;
    m_UI = nullptr;
    m_Windows.Clear();
    m_UI = new C2UI();
    // Windows shown or hidden by their constructors skip their checks and callbacks.
    m_UI->SetShowBypass(true);
    m_UI->LoadFonts();
    m_UI->LoadPopupImages();
    CreateWindows();
    AddWindow(CreateWindowById(m_UI, EWindowSet::Common, WindowId::Console));
    // The message box is the top-most container.
    AddWindow(CreateWindowById(m_UI, EWindowSet::Common, WindowId::MessageBox));
    m_UI->SetShowBypass(false);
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
