#include "ui/windows/menu/CMenuMainWindow_GC.h"

#include "foundation/GameUnbuilt.h"

CMenuMainWindow_GC::CMenuMainWindow_GC(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CMenuMainWindow_GC::~CMenuMainWindow_GC() = default;

bool CMenuMainWindow_GC::OnEscape()
{
    return false;
}
void CMenuMainWindow_GC::UpdateVisible(float)
{
    GameUnbuilt("CMenuMainWindow_GC::UpdateVisible");
}
void CMenuMainWindow_GC::ApplyTexts() {}
void CMenuMainWindow_GC::OnShow()
{
    GameUnbuilt("CMenuMainWindow_GC::OnShow");
}
void CMenuMainWindow_GC::OnHide()
{
    GameUnbuilt("CMenuMainWindow_GC::OnHide");
}
