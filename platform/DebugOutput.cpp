/*
 * Passes developer text to a replaceable sink, or to standard error when none is set; the atomic
 * pointer lets threads swap sinks during output.
 */
#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>

namespace platform
{
namespace
{
std::atomic<DebugOutputSink> g_debugSink{nullptr};
} // namespace

void OutputDebugStringA(const char* text)
{
    if (text == nullptr)
        return;
    if (DebugOutputSink sink = g_debugSink.load())
        sink(text);
    else
        std::fputs(text, stderr);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    return g_debugSink.exchange(sink);
}

} // namespace platform
