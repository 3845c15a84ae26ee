#include "platform/FatalMessage.h"

#include "platform/FileSystem.h"
#include "platform/VideoSystem.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform
{

void ShowFatalMessage(const char16_t* caption, const char16_t* text)
{
    const std::string title = Utf16ToUtf8(caption != nullptr ? caption : u"");
    const std::string message = Utf16ToUtf8(text != nullptr ? text : u"");
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
    if (HasDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

namespace
{
void ShowAndExit(const char16_t* caption, const char16_t* text, int exitCode)
{
    ShowFatalMessage(caption, text);
    // Any thread may end the process here while the others still run: std::exit would destroy the
    // statics under them (a semaphore a loading thread was waiting on), so only the streams are flushed.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

std::atomic<FatalSink> g_fatalSink{&ShowAndExit};
} // namespace

void FatalExit(const char16_t* caption, const char16_t* text, int exitCode)
{
    g_fatalSink.load()(caption, text, exitCode);
}

FatalSink SetFatalSink(FatalSink sink)
{
    return g_fatalSink.exchange(sink != nullptr ? sink : &ShowAndExit);
}

} // namespace platform
