#include "platform/GdiKernTable.h"

#include <algorithm>

namespace platform
{

namespace
{

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

constexpr size_t kTableHeaderSize = 4;
constexpr size_t kSubtableHeaderSize = 6;
constexpr size_t kFormat0HeaderSize = 8; // nPairs, searchRange, entrySelector, rangeShift
constexpr size_t kPairSize = 6;
constexpr uint16_t kCoverageHorizontal = 0x0001;
constexpr uint16_t kCoverageMinimum = 0x0002;
constexpr uint16_t kCoverageCrossStream = 0x0004;

} // namespace

bool ReadKernTable(const uint8_t* data, size_t size, std::vector<KernGlyphPair>& pairs)
{
    if (data == nullptr || size < kTableHeaderSize || ReadU16(data) != 0)
        return false;
    const uint16_t tableCount = ReadU16(data + 2);
    size_t offset = kTableHeaderSize;
    for (uint16_t table = 0; table < tableCount; ++table)
    {
        if (size - offset < kSubtableHeaderSize)
            break;
        const uint8_t* subtable = data + offset;
        const uint16_t length = ReadU16(subtable + 2);
        const uint16_t coverage = ReadU16(subtable + 4);
        const bool last = table + 1 == tableCount;
        const uint16_t format = coverage >> 8;
        const bool wanted = format == 0 && (coverage & kCoverageHorizontal) != 0 &&
                            (coverage & (kCoverageMinimum | kCoverageCrossStream)) == 0;
        if (wanted && size - offset >= kSubtableHeaderSize + kFormat0HeaderSize)
        {
            const size_t pairsStart = offset + kSubtableHeaderSize + kFormat0HeaderSize;
            // The 16-bit length overflows in fonts with more than 10,920 pairs, so
            // in the last subtable the pair count decides and the end of the table
            // bounds it. A subtable followed by others stays inside its own length,
            // so that subtables never share bytes and the pairs never outnumber
            // what the table holds.
            size_t available = (size - pairsStart) / kPairSize;
            if (!last)
                available = length >= kSubtableHeaderSize + kFormat0HeaderSize
                                ? std::min(available, (length - kSubtableHeaderSize - kFormat0HeaderSize) / kPairSize)
                                : 0;
            const size_t count = std::min<size_t>(ReadU16(subtable + kSubtableHeaderSize), available);
            pairs.reserve(pairs.size() + count);
            for (size_t i = 0; i < count; ++i)
            {
                const uint8_t* pair = data + pairsStart + i * kPairSize;
                pairs.push_back({ReadU16(pair), ReadU16(pair + 2), static_cast<int16_t>(ReadU16(pair + 4))});
            }
        }
        // A length too small to hold its own header would loop on the spot.
        if (length < kSubtableHeaderSize || length > size - offset)
            break;
        offset += length;
    }
    return true;
}

} // namespace platform
