#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>

namespace platform
{
namespace
{
std::atomic<DebugOutputSink> g_sink{nullptr};
} // namespace

void OutputDebugStringA(const char* text)
{
    if (text == nullptr)
        return;
    if (DebugOutputSink sink = g_sink.load())
        sink(text);
    else
        std::fputs(text, stderr);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    return g_sink.exchange(sink);
}

} // namespace platform
