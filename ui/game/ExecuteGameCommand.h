#pragma once
// The game's hot-key dispatcher: every command key ends here with its key
// message and the binding's command number.
#include <cstdint>

void ExecuteGameCommand(int32_t message, int32_t command);
