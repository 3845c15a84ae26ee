#include "ui/ExecuteGameCommand.h"

#include "foundation/GameUnbuilt.h"

// The table of commands comes with the hot keys' own step; until then a key runs nothing.
void ExecuteGameCommand(int32_t /*message*/, int32_t /*command*/)
{
    GameLeastForm("ExecuteGameCommand");
}
