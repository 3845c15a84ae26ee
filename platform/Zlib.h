#pragma once
// zlib's one-shot calls, so that its header stays inside the platform layer.
#include <cstddef>
#include <cstdint>

namespace platform
{

// The most that deflating size bytes can produce.
size_t ZlibCompressBound(size_t size);
// Deflates source into target at the given level (0-9). length holds the
// room of target on entry and the bytes written on return.
bool ZlibCompress(uint8_t* target, size_t& length, const uint8_t* source, size_t sourceSize, int level);
// Inflates a whole zlib stream. length holds the room of target on entry and
// the bytes written on return; false on corrupt or truncated input, or when
// the room is too small.
bool ZlibUncompress(uint8_t* target, size_t& length, const uint8_t* source, size_t sourceSize);
// zlib's CRC-32 of the bytes (started at 0, finished as zlib finishes it).
uint32_t ZlibCrc32(const void* data, size_t size);

} // namespace platform
