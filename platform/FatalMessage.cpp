#include "platform/FatalMessage.h"

#include "platform/FileSystem.h"
#include "platform/VideoSystem.h"

#include <SDL.h>

#include <cstdio>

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

} // namespace platform
