// Feeds arbitrary bytes to the cursor-file reader (".cur", ".ico", ".ani").
#include "platform/CursorFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::CursorAnimation animation;
    if (platform::ParseCursorFile(data, size, 32, animation))
        for (const platform::CursorImage& frame : animation.frames)
            (void)platform::ScaleCursorImage(frame, 32);
    return 0;
}
