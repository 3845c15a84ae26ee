#include "ui/windows/menu/C2OptionsWindow.h"

#include "foundation/GameUnbuilt.h"

C2OptionsWindow::C2OptionsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

C2OptionsWindow::~C2OptionsWindow() = default;

bool C2OptionsWindow::OnEscape()
{
    return false;
}
void C2OptionsWindow::OnWindowMessage5(EUIMsgType, float, const char16_t*, uint64_t)
{
    GameUnbuilt("C2OptionsWindow::OnWindowMessage5");
}
void C2OptionsWindow::ApplyTexts() {}
void C2OptionsWindow::OnShow()
{
    GameUnbuilt("C2OptionsWindow::OnShow");
}
void C2OptionsWindow::OnHide()
{
    GameUnbuilt("C2OptionsWindow::OnHide");
}
