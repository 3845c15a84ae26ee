#pragma once
// Reader of the program's mouse-cursor files: ".cur" (and ".ico") directories
// of DIB images with their hotspots, and ".ani" animated cursors (RIFF "ACON"
// with "anih", "rate", "seq " and a "LIST" "fram" of icon chunks). Every count,
// size and offset is checked against the bytes there are: a truncated or
// corrupt file fails with a message, never with a bad read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

struct CursorImage
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
    std::vector<uint32_t> pixels; // ARGB, straight alpha, top row first
};

struct CursorAnimation
{
    std::vector<CursorImage> frames;
    // One entry per step of the animation: the frame it shows and for how long,
    // in jiffies of 1/60 s. A still cursor has one step.
    std::vector<uint32_t> sequence;
    std::vector<uint32_t> rates;
};

constexpr int32_t kMaxCursorDimension = 256;
constexpr size_t kMaxCursorFrames = 1024;
constexpr size_t kMaxCursorFileSize = 16u << 20;

// Parses a ".cur"/".ico" or ".ani" file held in memory. From each icon
// directory the image nearest to preferredSize x preferredSize is taken (the
// deeper colour wins a tie), as the system picks a cursor of the default size.
// On failure returns false, leaves `animation` empty and explains in `error`.
bool ParseCursorFile(const uint8_t* data, size_t size, int32_t preferredSize, CursorAnimation& animation,
                     std::string* error = nullptr);

// Nearest-neighbour resize to size x size, hotspot scaled along.
CursorImage ScaleCursorImage(const CursorImage& image, int32_t size);

} // namespace platform
