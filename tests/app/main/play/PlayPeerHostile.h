// The hostile copy of the game: joins a game as a player would, then sends
// forged blocks through its transport's own send (see PlayPeerHostile.cpp).
#pragma once

#include <string>

namespace playpeer
{
int RunHostile(const std::string& results);
// The file of another copy's ticket that the hostile copy replays (its --replay-ticket).
std::string& PeerReplayTicket();
// Writes one ticket of this copy's user of the online service to the file (its --share-ticket).
void PeerShareTicket(const std::string& path);
} // namespace playpeer
