#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"

#include "foundation/GameUnbuilt.h"

CBattleAlchemyWindow_Win::CBattleAlchemyWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleAlchemyWindow(manager, windowId)
{
}

CBattleAlchemyWindow_Win::~CBattleAlchemyWindow_Win() = default;

void CBattleAlchemyWindow_Win::UpdateVisible(float)
{
    GameUnbuilt("CBattleAlchemyWindow_Win::UpdateVisible");
}
void CBattleAlchemyWindow_Win::ApplyTexts() {}
void CBattleAlchemyWindow_Win::Refresh()
{
    GameUnbuilt("CBattleAlchemyWindow_Win::Refresh");
}
void CBattleAlchemyWindow_Win::ShowWindow()
{
    GameUnbuilt("CBattleAlchemyWindow_Win::ShowWindow");
}

void CBattleAlchemyWindow_Win::ConfirmApply() { GameUnbuilt("CBattleAlchemyWindow_Win::ConfirmApply"); }
