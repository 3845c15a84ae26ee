#pragma once
// Colours (0xAARRGGBB) and the colour markup of displayed texts.
#include "foundation/C2String.h"

#include <cstdint>

constexpr int32_t kNamedColorCount = 169;

// Each component modulo 256 in its byte.
uint32_t MakeColor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
// Per channel trunc((a * k) * (b * k) * 255) with k = 1/255 in single precision.
uint32_t MultiplyColors(uint32_t a, uint32_t b);
// Per channel trunc(c * factor), not clamped: an overflow carries into the next channel.
uint32_t ScaleColor(uint32_t color, float factor);
// The named colour table; every other index gives opaque black.
uint32_t GetNamedColor(int32_t index);
// Lower-case hexadecimal digits of the named colour, without leading zeros.
void ColorToHexString(C2String& out, int32_t index);
// "[tag]text[/tag]"; an empty text stays empty.
void WrapInTag(C2String& text, const C2String& tag);
// Wraps a non-empty text in the tag of the named colour.
void WrapInColorTag(C2String& text, int32_t index);
