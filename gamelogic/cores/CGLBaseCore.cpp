#include "gamelogic/cores/CGLBaseCore.h"

#include "foundation/GameUnbuilt.h"
#include "ui/C2UI.h"

// The UI manager and its windows join with the UI toolkit; until then a core
// creates no UI, and every step that has one to drop tests for it.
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
    GameLeastForm("CGLBaseCore::Release");
    Unload();
    delete m_UI;
    m_UI = nullptr;
    m_Windows.Clear();
}

void CGLBaseCore::AddWindow(C2Window*) { GameUnbuilt("CGLBaseCore::AddWindow"); }
void CGLBaseCore::ApplyTextsToWindows() { GameUnbuilt("CGLBaseCore::ApplyTextsToWindows"); }
