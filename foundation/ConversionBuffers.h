#pragma once
// The conversion buffers through which readers and writers turn short texts
// between narrow (ISO 8859-1) and wide form inline. Each thread has its own
// pair, so loaders on different cores never overwrite each other's text; a
// result stays valid until the next conversion through the same buffer on the
// same thread and is copied at once by its user.
#include <cstdint>

constexpr int32_t kConversionBufferSize = 2048;

extern thread_local char16_t WideConversionBuffer[kConversionBufferSize];
extern thread_local char NarrowConversionBuffer[kConversionBufferSize];

// Widens the text byte for unit into WideConversionBuffer and returns the
// buffer; null for a null text or one whose length + 1 exceeds 0x3FFFFFFF. A
// text longer than kConversionBufferSize - 1 characters is cut to that length.
const char16_t* ConvertNarrowToWide(const char* text);

// Narrows the text into NarrowConversionBuffer and returns the buffer; the
// same limits. A unit above U+00FF cannot be narrowed and ends the text there.
const char* ConvertWideToNarrow(const char16_t* text);
