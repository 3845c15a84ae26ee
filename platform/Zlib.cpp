/*
 * Adapts zlib to size_t lengths and bool results; the lengths travel through a local uLongf, the
 * type zlib writes to.
 */
#include "platform/Zlib.h"

#include <zlib.h>

namespace platform
{

size_t ZlibCompressBound(size_t size)
{
    return compressBound(size);
}

bool ZlibCompress(uint8_t* target, size_t& length, const uint8_t* source, size_t sourceSize, int level)
{
    uLongf written = length;
    if (compress2(target, &written, source, sourceSize, level) != Z_OK)
        return false;
    // Reached only on Z_OK, so a failed call leaves the caller's length as it was.
    length = written;
    return true;
}

bool ZlibUncompress(uint8_t* target, size_t& length, const uint8_t* source, size_t sourceSize)
{
    uLongf written = length;
    if (uncompress(target, &written, source, sourceSize) != Z_OK)
        return false;
    length = written;
    return true;
}

uint32_t ZlibCrc32(const void* data, size_t size)
{
    return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(data), size));
}

} // namespace platform
