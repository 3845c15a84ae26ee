#pragma once
// The debugger output of the original platform (OutputDebugStringA): lines
// for developers, not for players. They go to standard error unless the
// program or a test routes them elsewhere.
#include <string>

namespace platform
{

using DebugOutputSink = void (*)(const char* text);

void OutputDebugStringA(const char* text);
// Null restores standard error. Returns the sink that was set.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

} // namespace platform
