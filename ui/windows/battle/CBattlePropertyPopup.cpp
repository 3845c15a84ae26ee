#include "ui/windows/battle/CBattlePropertyPopup.h"

#include "foundation/GameUnbuilt.h"

CBattlePropertyPopup::CBattlePropertyPopup(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattlePropertyPopup::~CBattlePropertyPopup() = default;

bool CBattlePropertyPopup::OnEscape()
{
    return false;
}
void CBattlePropertyPopup::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattlePropertyPopup::Update");
}
void CBattlePropertyPopup::ApplyTexts() {}
void CBattlePropertyPopup::OnHide()
{
    GameUnbuilt("CBattlePropertyPopup::OnHide");
}
void CBattlePropertyPopup::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("CBattlePropertyPopup::OnEvent");
}
void CBattlePropertyPopup::Clear()
{
    GameUnbuilt("CBattlePropertyPopup::Clear");
}
void CBattlePropertyPopup::ShowArtifact(CHero*, CArtifact*, const C2Point&, uint32_t, int32_t, bool, bool, bool)
{
    GameUnbuilt("CBattlePropertyPopup::ShowArtifact");
}
