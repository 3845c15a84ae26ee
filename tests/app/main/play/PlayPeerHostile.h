// The hostile copy of the game: joins a game as a player would, then sends
// forged blocks through its transport's own send (see PlayPeerHostile.cpp).
#pragma once

#include <string>

namespace playpeer
{
int RunHostile(const std::string& results);
} // namespace playpeer
