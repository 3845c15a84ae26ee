#pragma once
// What the interface shows, written out on request for a program watching
// the game from outside (the real program's test under a virtual display):
// with GAME_INTERFACE_DUMP naming a file at start-up, each SIGUSR1 the
// process receives asks for one writing of that file. Without the variable
// no signal is taken and no request ever comes.
#include <string>

namespace platform
{
// True once per signal received, with the file to write; false otherwise.
bool TakeInterfaceDumpRequest(std::string& path);
// The file written whole or not at all: a temporary beside it, renamed over it.
bool WriteInterfaceDump(const std::string& path, const std::string& text);
} // namespace platform
