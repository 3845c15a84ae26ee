#pragma once
// Pieces the script record fuzz targets share: little-endian words taken from
// the input and SCRIPT_MESSAGE blocks built around a payload.
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The word at an offset; bytes past the end count as zero.
inline uint32_t FuzzReadWord(const uint8_t* payload, size_t length, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < length; ++i)
        value |= static_cast<uint32_t>(payload[at + i]) << (8 * i);
    return value;
}

// A SCRIPT_MESSAGE block: with the argument's top bit clear, the type id and
// one of the keys (picked by the argument) come first; then the payload.
template <size_t KeyCount>
std::vector<uint8_t> FuzzScriptMessageBlock(int32_t typeId, uint8_t argument, const uint8_t* payload, size_t length,
                                            const char16_t* const (&keys)[KeyCount])
{
    C2Archive archive;
    if ((argument & 0x80) == 0)
    {
        archive.WriteInt32(typeId);
        archive.WriteString(C2String(keys[argument % KeyCount]));
    }
    if (length > 0)
        archive.Write(payload, static_cast<uint32_t>(length));
    uint32_t blockLength = 0;
    uint8_t* block = PackGameMessageArchive(EGCM_SCRIPT_MESSAGE, archive, blockLength);
    std::vector<uint8_t> out(block, block + blockLength);
    delete[] block;
    return out;
}
