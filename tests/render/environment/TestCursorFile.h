#pragma once
// A ".cur" file of one 8 x 8 image of 32 bits with its hotspot at (3, 5),
// written field by field.
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> TestCursorFileBytes(uint32_t argb)
{
    std::vector<uint8_t> bytes;
    const auto u8 = [&](uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); };
    const auto u16 = [&](uint32_t v) { u8(v & 0xFF); u8(v >> 8); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // ICONDIR: reserved, type 2 (cursor), one entry.
    u16(0); u16(2); u16(1);
    // ICONDIRENTRY: width 8, height 8, no palette, reserved, hotspot x 3, y 5,
    // image bytes 40 + 256 + 32, image offset 6 + 16.
    u8(8); u8(8); u8(0); u8(0); u16(3); u16(5); u32(328); u32(22);
    // BITMAPINFOHEADER: size 40, width 8, height 16 (picture and mask), one
    // plane, 32 bits, uncompressed, then six fields of 0.
    u32(40); u32(8); u32(16); u16(1); u16(32); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    // The picture, bottom row first, B G R A per pixel.
    for (int32_t i = 0; i < 64; ++i)
        u32(argb);
    // The AND mask: 8 rows of 4 bytes (one byte of 8 pixels, padded), all 0.
    for (int32_t i = 0; i < 32; ++i)
        u8(0);
    return bytes;
}
