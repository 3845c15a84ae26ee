// The archive's side of package files: a file missing on disk is read from
// its folder's package, as a memory block or on demand through a reader.
#include "foundation/C2Archive.h"
#include "foundation/C2QZPK.h"

#include <algorithm>

// Fills either m_packageBlock (whole entry in memory) or m_package with offset and size (read on
// demand); on failure it returns before changing any member or remaining.
bool C2Archive::AttachPackageEntry(const char16_t* name, uint64_t& remaining)
{
    const C2String path(name);
    C2QZPK* reader = nullptr;
    int32_t size = 0;
    bool owned = false;
    if (C2QZPK::GetLoadIntoMemory() || !m_streamed)
    {
        uint8_t* block = nullptr;
        if (!C2QZPK::LoadFile(path, reader, block, size, owned))
            return false;
        m_packageBlock = block;
        // A block the loader did not hand over is marked borrowed, since it is not this archive's
        // to free.
        m_borrowed = !owned;
    }
    else
    {
        int32_t offset = 0;
        if (!C2QZPK::OpenFileStream(path, reader, offset, size, owned))
            return false;
        m_package = reader;
        m_packageOffset = static_cast<uint32_t>(offset);
        m_packageSize = static_cast<uint32_t>(size);
    }
    m_streamed = false;
    remaining = static_cast<uint64_t>(size);
    return true;
}

bool C2Archive::ReadHeaderFromPackage()
{
    uint8_t header[kHeaderSize];
    // An entry of 5 bytes reads just 5, not its neighbour's bytes.
    const uint32_t available = std::min(kHeaderSize, m_packageSize);
    if (!m_package || !m_package->ReadAt(header, available, m_packageOffset) || !ParseHeader(header, available))
        return false;
    // Position 0 now means the first byte after the header: an entry at 1000 reads on from 1013.
    // Without a header the offset stays at 1000.
    m_packageOffset += kHeaderSize;
    return true;
}

bool C2Archive::ReadFromPackage(void* destination, uint32_t count, uint32_t& outCount)
{
    outCount = 0;
    if (!m_package || !m_package->ReadAt(destination, count, m_packageOffset + m_position))
        return false;
    // All or nothing: a failed read reports 0 bytes. m_position is not advanced here.
    outCount = count;
    return true;
}
