#pragma once
// The body of a member whose behaviour a later step of the build fills in.
// Reaching one is a fault of the caller: it names the member on the log and
// ends the process, so that a test that strays onto such a path fails loudly
// instead of passing on a made-up result. tools/unbuilt.sh lists what remains.

// Never returns.
[[noreturn]] void GameUnbuilt(const char* member);

// The body of a member that runs only the least of its behaviour, so that the
// program can start, switch its cores and stop before the member's own turn
// comes. It does nothing; tools/unbuilt.sh lists these beside the unbuilt ones.
inline void GameLeastForm(const char* /*member*/) {}
