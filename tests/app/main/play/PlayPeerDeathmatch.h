// The deathmatch roles of a test copy of the game (test_play_peer).
#pragma once

#include <string>

namespace playpeer
{
// "dm-host": hosts a deathmatch on the arena (score limit 1), waits in the
// lobby for the joiner's chat line, presses Start, and kills the joiner's hero.
int RunDeathmatchHost(const std::string& results);
// "dm-join": joins the first game listed, types a chat line in the lobby, and
// plays in the arena until the match is won and its hero is back.
int RunDeathmatchJoin(const std::string& results);
} // namespace playpeer
