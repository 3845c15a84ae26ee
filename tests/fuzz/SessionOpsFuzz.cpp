// A game session as a sequence of operations (three bytes each: operation,
// two arguments; see tests/gamecontrol/support/SessionWorld.h): users join,
// answer or skip admission, re-send their checksum, change maps, get heroes,
// are announced again, leave and re-join; realms fill and empty, also from
// inside their own handlers; teleports wait; the client keeps messages and is
// reset between games. The session's ownership rules are checked after every
// operation, so a rule that one operation breaks for the next is caught where
// it breaks.
#include "tests/gamecontrol/support/SessionWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr size_t kSessionOpsMaxOperations = 400; // longer inputs add nothing a shorter one cannot reach
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kSessionOpsMaxOperations * 3)
        size = kSessionOpsMaxOperations * 3;
    session_world::CSessionWorld world(true);
    const std::string broken = world.Run(data, size);
    if (!broken.empty())
    {
        std::fprintf(stderr, "session_ops: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
