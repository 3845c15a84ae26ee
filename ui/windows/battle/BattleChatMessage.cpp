#include "ui/windows/battle/BattleChatMessage.h"

#include "foundation/GameUnbuilt.h"

// The battle chat window's log is built with the battle HUD.
void AddBattleChatMessage(const C2String&, bool)
{
    GameUnbuilt("AddBattleChatMessage");
}
