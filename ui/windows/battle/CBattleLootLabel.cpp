#include "ui/windows/battle/CBattleLootLabel.h"

#include "foundation/GameUnbuilt.h"

CBattleLootLabel::CBattleLootLabel(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}

CBattleLootLabel::~CBattleLootLabel() = default;

bool CBattleLootLabel::OnEscape()
{
    return false;
}
void CBattleLootLabel::Update(float, C2MouseParams*, const C2MouseParams*)
{
    GameUnbuilt("CBattleLootLabel::Update");
}
void CBattleLootLabel::ApplyTexts() {}
