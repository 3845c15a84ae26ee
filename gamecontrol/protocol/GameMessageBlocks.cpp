/*
 * Builds and takes apart byte blocks in which a two-byte id stands before the payload. Both
 * packers end in one helper that allocates the array and writes the id, and both unpackers treat a
 * block of two bytes or fewer as an empty payload. The id can be read without unpacking anything.
 */
#include "gamecontrol/protocol/GameMessageBlocks.h"

#include "foundation/C2Archive.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
uint8_t* NewBlock(int32_t id, const uint8_t* payload, uint32_t payloadLength, uint32_t& blockLength)
{
    // A payload that cannot grow by the id's two bytes cannot be a block.
    if (payloadLength > UINT32_MAX - 2)
        throw std::bad_alloc();
    blockLength = payloadLength + 2;
    auto* block = new uint8_t[blockLength];
    const auto id16 = static_cast<uint16_t>(id);
    // Shifts fix the byte order on any machine: 501 is 0x01F5 and goes out as F5 01.
    block[0] = static_cast<uint8_t>(id16 & 0xFF);
    block[1] = static_cast<uint8_t>(id16 >> 8);
    if (payloadLength != 0)
        std::memcpy(block + 2, payload, payloadLength);
    return block;
}
} // namespace

uint8_t* PackGameMessage(int32_t id, const uint8_t* payload, uint32_t payloadLength, uint32_t& blockLength)
{
    return NewBlock(id, payload, payloadLength, blockLength);
}

uint8_t* PackGameMessageArchive(int32_t id, const C2Archive& archive, uint32_t& blockLength)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // Without a buffer the size counts as 0, so the helper never copies from a null pointer.
    return NewBlock(id, data, data != nullptr ? size : 0, blockLength);
}

void UnpackGameMessage(const uint8_t* block, uint32_t blockLength, uint8_t*& payload, uint32_t& payloadLength)
{
    payload = nullptr;
    payloadLength = 0;
    if (block == nullptr || blockLength <= 2)
        return;
    payloadLength = blockLength - 2;
    payload = new uint8_t[payloadLength];
    std::memcpy(payload, block + 2, payloadLength);
}

void UnpackGameMessageArchive(const uint8_t* block, uint32_t blockLength, C2Archive& archive)
{
    // One copy, straight into the archive: the bytes it reads are the same as
    // through a temporary buffer.
    if (block == nullptr || blockLength <= 2)
        archive.SetData(nullptr, 0);
    else
        archive.SetData(block + 2, blockLength - 2);
    archive.RewindForLoad();
    // An overrun left from earlier use would otherwise be taken for a fault of this block.
    archive.ClearOverrun();
}

int32_t GetGameMessageBlockId(const uint8_t* block, uint32_t blockLength)
{
    // Two bytes are enough here, for a message with no payload. An id read is 0 to 65535, so -1
    // cannot be mistaken for one.
    if (block == nullptr || blockLength < 2)
        return -1;
    return static_cast<int32_t>(block[0]) | (static_cast<int32_t>(block[1]) << 8);
}

void RefuseNonFiniteNumbers(C2Archive& archive, std::initializer_list<float> numbers)
{
    for (float number : numbers)
    {
        if (!std::isfinite(number))
        {
            archive.SetOverrun();
            return;
        }
    }
}
