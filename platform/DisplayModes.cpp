/*
 * Asks SDL for the modes of display 0, skipping those it cannot describe; a negative count, SDL's
 * error result, gives an empty list.
 */
#include "platform/DisplayModes.h"

#include <SDL.h>

namespace platform
{

std::vector<DisplayMode> GetDisplayModes()
{
    std::vector<DisplayMode> modes;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back(DisplayMode{mode.w, mode.h});
    }
    return modes;
}

} // namespace platform
