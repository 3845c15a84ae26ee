#include "gamelogic/cores/CGLBaseCore.h"

#include "foundation/GameUnbuilt.h"

// The UI manager joins with the UI toolkit; until then a core has no UI, so
// construction creates none and destruction has none to delete.
CGLBaseCore::CGLBaseCore() = default;

CGLBaseCore::~CGLBaseCore() = default;

void CGLBaseCore::CreateUI()
{
    GameLeastForm("CGLBaseCore::CreateUI");
    m_Windows.Clear();
    CreateWindows();
    RegisterIconSources(0);
}

void CGLBaseCore::Release()
{
    GameLeastForm("CGLBaseCore::Release");
    Unload();
    m_Windows.Clear();
}

void CGLBaseCore::AddWindow(C2Window*) { GameUnbuilt("CGLBaseCore::AddWindow"); }
void CGLBaseCore::ApplyTextsToWindows() { GameUnbuilt("CGLBaseCore::ApplyTextsToWindows"); }
