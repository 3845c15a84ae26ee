#pragma once
// The reader of a font's 'kern' table in the form the original font calls read:
// the version-0 table with its format-0 subtables of sorted glyph pairs. The
// Apple form (version 1.0) and OpenType GPOS kerning are not read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{

struct KernGlyphPair
{
    uint16_t left = 0;
    uint16_t right = 0;
    int16_t value = 0; // font units
};

// Appends the pairs of every horizontal format-0 subtable (minimum and
// cross-stream subtables excluded), in table order. Reads nothing past size:
// a subtable or pair list cut short gives the pairs that are whole. False when
// the bytes are not a version-0 'kern' table.
bool ReadKernTable(const uint8_t* data, size_t size, std::vector<KernGlyphPair>& pairs);

} // namespace platform
