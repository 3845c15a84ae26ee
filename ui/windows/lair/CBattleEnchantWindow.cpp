#include "ui/windows/lair/CBattleEnchantWindow.h"

#include "foundation/GameUnbuilt.h"

CBattleEnchantWindow::CBattleEnchantWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleEnchantWindow::~CBattleEnchantWindow() = default;

bool CBattleEnchantWindow::OnEscape()
{
    return false;
}
void CBattleEnchantWindow::UpdateVisible(float)
{
    GameUnbuilt("CBattleEnchantWindow::UpdateVisible");
}
void CBattleEnchantWindow::ApplyTexts() {}
void CBattleEnchantWindow::OnShow()
{
    GameUnbuilt("CBattleEnchantWindow::OnShow");
}
void CBattleEnchantWindow::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattleEnchantWindow::OnEvent");
}

void CBattleEnchantWindow::Enchant() { GameUnbuilt("CBattleEnchantWindow::Enchant"); }
void CBattleEnchantWindow::ClearEnchantments() { GameUnbuilt("CBattleEnchantWindow::ClearEnchantments"); }
void CBattleEnchantWindow::SetArtifact(CArtifact*)
{
    GameUnbuilt("CBattleEnchantWindow::SetArtifact");
}
bool CBattleEnchantWindow::IsEnchantable(CArtifact*)
{
    GameUnbuilt("CBattleEnchantWindow::IsEnchantable");
}
