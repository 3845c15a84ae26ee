/*
 * Asks a yes/no/cancel question through a replaceable function pointer that starts out at the
 * message box. The pointer is atomic, so the sink can be swapped while another thread asks. Every
 * path through the box function ends in one of the three answers, with cancel standing for all
 * that is not a clear yes or no.
 */
#include "platform/AskYesNoCancel.h"

#include "platform/FileSystem.h"
#include "platform/VideoSystem.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace platform
{

namespace
{
int32_t AskInBox(const char16_t* caption, const char16_t* text)
{
    const std::string title = Utf16ToUtf8(caption != nullptr ? caption : u"");
    const std::string message = Utf16ToUtf8(text != nullptr ? text : u"");
    if (HasDisplay())
    {
        const SDL_MessageBoxButtonData buttons[3] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"},
            {0, kAnswerNo, "No"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerCancel, "Cancel"},
        };
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_WARNING;
        box.window = nullptr;
        box.title = title.c_str();
        box.message = message.c_str();
        box.numbuttons = 3;
        box.buttons = buttons;
        int answer = -1;
        // A box closed without a button (or one that cannot be shown) answers cancel.
        if (SDL_ShowMessageBox(&box, &answer) == 0)
            return answer == kAnswerYes || answer == kAnswerNo ? answer : kAnswerCancel;
    }
    // Reached without a display and also when SDL fails to show the box, so the question still
    // leaves a trace.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
    return kAnswerCancel;
}

std::atomic<AskSink> g_askSink{&AskInBox};
} // namespace

int32_t AskYesNoCancel(const char16_t* caption, const char16_t* text)
{
    return g_askSink.load()(caption, text);
}

AskSink SetAskSink(AskSink sink)
{
    // Null is replaced before the swap, so the pointer called above is never null.
    return g_askSink.exchange(sink != nullptr ? sink : &AskInBox);
}

} // namespace platform
