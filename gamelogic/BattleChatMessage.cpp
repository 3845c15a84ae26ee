#include "gamelogic/BattleChatMessage.h"

#include "foundation/GameUnbuilt.h"

// The chat window keeps no log yet: until it does, lines for it are dropped,
// so that conversations and notices in a game alone go on without it.
void AddBattleChatMessage(const C2String&, bool)
{
    GameLeastForm("AddBattleChatMessage");
}
