#pragma once
// Game message blocks: the 16-bit little-endian id followed by the payload,
// either the bytes of a memory archive (without its header) or a fixed
// record. A block never carries its own length; it travels beside it. Blocks
// made here are new arrays that the caller frees with delete[].
#include <cstdint>
#include <initializer_list>

class C2Archive;

// A new block of the id and the payload bytes; blockLength = payloadLength + 2.
uint8_t* PackGameMessage(int32_t id, const uint8_t* payload, uint32_t payloadLength, uint32_t& blockLength);
// A new block of the id and every byte the archive holds, wherever its
// position stands; the archive is left as it was.
uint8_t* PackGameMessageArchive(int32_t id, const C2Archive& archive, uint32_t& blockLength);
// A new copy of the bytes behind the id (null for an empty payload). A block
// shorter than its id gives an empty payload.
void UnpackGameMessage(const uint8_t* block, uint32_t blockLength, uint8_t*& payload, uint32_t& payloadLength);
// Fills the archive with the bytes behind the id and rewinds it for loading
// from its first byte; whatever the archive held before is dropped.
void UnpackGameMessageArchive(const uint8_t* block, uint32_t blockLength, C2Archive& archive);

// The id of a block as its first two bytes say, -1 for a block shorter than that.
int32_t GetGameMessageBlockId(const uint8_t* block, uint32_t blockLength);

// Marks the archive overrun when a number read from it is not finite (NaN,
// an infinity): a row refuses such a block as it refuses a cut one, since a
// peer's NaN as a position, speed or health spreads through every later
// step of the unit it reaches.
void RefuseNonFiniteNumbers(C2Archive& archive, std::initializer_list<float> numbers);
