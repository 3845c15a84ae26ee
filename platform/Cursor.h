#pragma once
// Mouse cursors made from the program's own ".cur" and ".ani" files. A cursor
// keeps its decoded frames; the SDL cursors are made on the thread that pumps
// device events when the cursor is first shown (a headless back-end has none,
// and the cursor is then only recorded). Animated cursors step on with the pump.
#include "platform/CursorFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Cursor;

namespace platform
{

// The size the program asks for, the system's default cursor size.
constexpr int32_t kDefaultCursorSize = 32;

class Cursor
{
public:
    // Frames are scaled to size x size (0 keeps the file's size).
    Cursor(CursorAnimation animation, int32_t size);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const CursorAnimation& Animation() const { return m_animation; }
    // Made on first use; null when the back-end cannot show cursors.
    SDL_Cursor* FrameCursor(size_t frame);

private:
    CursorAnimation m_animation;
    std::vector<SDL_Cursor*> m_sdl;
    std::vector<bool> m_tried;
};

// Null when the bytes are no usable cursor (the reason goes to `error`).
std::unique_ptr<Cursor> LoadCursorFromBytes(const uint8_t* data, size_t size, int32_t cursorSize = kDefaultCursorSize,
                                            std::string* error = nullptr);
// Reads a cursor file by its game path (relative to the working directory).
std::unique_ptr<Cursor> LoadCursorFromFile(std::u16string_view gamePath, int32_t cursorSize = kDefaultCursorSize,
                                           std::string* error = nullptr);

// Shows a cursor (null hides the pointer) and returns the one shown before.
// On a thread other than the video thread the choice is only recorded.
Cursor* SetCursor(Cursor* cursor);
Cursor* GetCursor();
// Advances the shown cursor's animation by the clock; the message pump calls it.
void AnimateCursor();

} // namespace platform
