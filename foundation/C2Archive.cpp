#include "foundation/C2Archive.h"

#include "foundation/C2Rect.h"
#include "platform/LargeBlock.h"
#include "platform/Zlib.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace
{

constexpr uint8_t kTag[5] = {'C', '2', 'A', 'R', 0};
// The first buffer of a growing archive holds at least 65,792 bytes, and growth
// doubles by at most 1 MiB + 100 bytes per step (the original's figures).
constexpr uint32_t kFirstGrowthExtra = 65536;
constexpr uint32_t kFirstGrowthMinimum = 256;
constexpr uint32_t kGrowthStepCap = 1048676;
// From this capacity on the buffer is a large block (see Grow).
constexpr uint64_t kLargeBlockCapacity = platform::kLargeBlockGranularity;
// Deflate cannot shrink data by more than about 1032:1; a block length above
// what compressBound allows for 8 MiB is corrupt.
const size_t kMaxCompressedBlock = platform::ZlibCompressBound(C2Archive::kCompressedBlockSize);
constexpr uint64_t kMaxDeflateRatio = 1032;

void PutU32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}

uint32_t GetU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

void* Allocate(size_t bytes)
{
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

C2Archive::C2Archive()
{
    Reset();
}

C2Archive::~C2Archive()
{
    CloseFiles();
    Reset();
}

// ---- state -------------------------------------------------------------------

void C2Archive::FreeData()
{
    if (m_packageBlock)
    {
        // The data pointed into the block and is only forgotten.
        if (!m_borrowed)
            std::free(m_packageBlock);
    }
    else if (m_blockBytes != 0)
        platform::FreeLargeBlock(m_data, m_blockBytes);
    else
        std::free(m_data);
    m_packageBlock = nullptr;
    m_data = nullptr;
    m_blockBytes = 0;
}

void C2Archive::CloseFiles()
{
    // A write stream that is dropped keeps what was written, as the original's
    // handle did; the file appears whole, never half-written.
    if (m_writer)
    {
        m_writer->Commit();
        m_writer.reset();
    }
    m_file.Close();
}

void C2Archive::Reset()
{
    CloseFiles();
    FreeData();
    m_capacity = 0;
    m_size = 0;
    m_position = 0;
    m_storing = true;
    m_version = CurrentVersion;
    m_stringMode = kStringModeWide;
    m_streamed = false;
    m_fileName.clear();
    m_firstMarker = true;
    m_checkCounter = kCheckCounterStart;
    m_compressed = false;
    m_package = nullptr;
    m_packageOffset = 0;
    m_packageSize = 0;
    m_medium = Medium::Memory;
    m_windowBase = 0;
    m_bodyOffset = 0;
    m_overrun = false;
}

void C2Archive::RestartStream()
{
    if (m_medium == Medium::StreamFile)
    {
        if (m_file.IsOpen())
            m_file.Seek(0);
        return;
    }
    if (m_medium == Medium::CompressedStream)
    {
        // Back to the first block (the original went to offset 0 and read the
        // header as a block length).
        m_capacity = 0;
        m_position = 0;
        m_windowBase = 0;
        if (m_file.Seek(m_bodyOffset))
            ReadCompressedBlock();
    }
}

void C2Archive::RewindStreamForLoad()
{
    m_storing = false;
    m_position = 0;
    RestartStream();
    m_checkCounter = kCheckCounterStart;
}

void C2Archive::RewindOtherForStore()
{
    if (!m_storing)
    {
        m_storing = true;
        m_size = 0;
    }
    m_position = 0;
    if (m_packageBlock || m_medium == Medium::PackageReader || m_medium == Medium::CompressedStream)
    {
        // The bytes belong to a package or a read window: storing starts afresh
        // in a buffer of its own.
        FreeData();
        m_capacity = 0;
        m_package = nullptr;
        m_medium = Medium::Memory;
    }
    RestartStream();
    m_checkCounter = kCheckCounterStart;
}

void C2Archive::Seek(uint32_t position)
{
    m_position = position;
    if (m_medium == Medium::StreamFile)
    {
        if (m_file.IsOpen())
            m_file.Seek(position);
    }
    else if (m_medium == Medium::CompressedStream)
    {
        // The position counts in inflated bytes: inflate from the start until the
        // window holds it.
        RestartStream();
        while (m_windowBase + m_capacity <= position && m_capacity > 0)
        {
            const uint64_t before = m_windowBase;
            m_position = m_capacity;
            if (!ReadCompressedBlock() || m_windowBase == before)
                break;
        }
        m_position = static_cast<uint32_t>(std::min<uint64_t>(position - std::min<uint64_t>(position, m_windowBase),
                                                              m_capacity));
    }
}

uint64_t C2Archive::GetRemaining() const
{
    switch (m_medium)
    {
    case Medium::Memory:
        return m_size > m_position ? m_size - m_position : 0;
    case Medium::StreamFile: {
        if (!m_file.IsOpen())
            return 0;
        const uint64_t at = m_file.Tell();
        return m_file.Size() > at ? m_file.Size() - at : 0;
    }
    case Medium::CompressedStream: {
        // The declared total is outside input: what remains is bounded by what
        // the rest of the file can inflate to, so that nothing sized by this
        // answer can exceed about 1032 times the file.
        const uint64_t inWindow = m_capacity > m_position ? m_capacity - m_position : 0;
        const uint64_t windowEnd = m_windowBase + m_capacity;
        const uint64_t declaredRest = m_size > windowEnd ? m_size - windowEnd : 0;
        const uint64_t at = m_file.IsOpen() ? m_file.Tell() : 0;
        const uint64_t fileRest = m_file.Size() > at ? m_file.Size() - at : 0;
        return inWindow + std::min(declaredRest, fileRest * kMaxDeflateRatio);
    }
    case Medium::PackageReader:
        return m_packageSize > m_position ? m_packageSize - m_position : 0;
    }
    return 0;
}

bool C2Archive::CanRead(int64_t count, uint64_t bytesEach) const
{
    if (count < 0)
        return false;
    return bytesEach == 0 || static_cast<uint64_t>(count) <= GetRemaining() / bytesEach;
}

void C2Archive::GetBuffer(uint8_t** data, uint32_t* size) const
{
    if (!data || !size)
        return;
    *data = m_data;
    *size = m_size;
}

void C2Archive::SetData(const void* data, uint32_t length)
{
    FreeData();
    m_capacity = 0;
    m_size = 0;
    m_position = 0;
    m_storing = true;
    m_stringMode = kStringModeWide;
    m_version = CurrentVersion;
    m_package = nullptr;
    if (m_medium != Medium::StreamFile)
        m_medium = Medium::Memory;
    Write(data, length);
}

// ---- raw access ----------------------------------------------------------------

void C2Archive::Grow(uint32_t count)
{
    const uint64_t needed = static_cast<uint64_t>(m_position) + count;
    if (needed > UINT32_MAX)
        throw std::length_error("C2Archive: more than 4 GiB of data");
    uint64_t capacity;
    if (m_capacity == 0)
        capacity = std::max<uint64_t>(std::max(count, kFirstGrowthMinimum) + uint64_t(kFirstGrowthExtra), needed);
    else
        capacity = std::max<uint64_t>(std::min<uint64_t>(2ull * m_capacity, uint64_t(m_capacity) + kGrowthStepCap),
                                      needed);
    capacity = std::min<uint64_t>(capacity, UINT32_MAX);

    // No spill file: the original moved every step through a temporary file to
    // keep one buffer at a time, which growing in place gives without the disk.
    // Past the first steps a buffer is a large block of whole huge pages that
    // grows by remapping: the 1 MiB steps then copy nothing, and filling the
    // buffer faults once per huge page instead of once per small page.
    if (m_blockBytes != 0)
    {
        void* grown = platform::ResizeLargeBlock(m_data, m_blockBytes, capacity);
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<uint8_t*>(grown);
        m_blockBytes = capacity;
    }
    else if (m_packageBlock || capacity >= kLargeBlockCapacity)
    {
        const bool large = capacity >= kLargeBlockCapacity;
        auto* fresh = static_cast<uint8_t*>(large ? platform::AllocateLargeBlock(capacity) : Allocate(capacity));
        if (!fresh)
            throw std::bad_alloc();
        if (m_data && m_size)
            std::memcpy(fresh, m_data, std::min<uint64_t>(m_size, capacity));
        FreeData();
        m_data = fresh;
        m_blockBytes = large ? capacity : 0;
    }
    else
    {
        void* grown = std::realloc(m_data, capacity);
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<uint8_t*>(grown);
    }
    m_capacity = static_cast<uint32_t>(capacity);
}

void C2Archive::WriteSlow(const void* source, uint32_t count)
{
    if (count == 0)
        return;
    if (m_medium == Medium::StreamFile)
    {
        // Straight to the file; position and size stay as they are.
        if (m_writer)
            m_writer->Write(source, count);
        return;
    }
    if (m_packageBlock || static_cast<uint64_t>(m_position) + count > m_capacity)
        Grow(count);
    if (m_position > m_size)
        std::memset(m_data + m_size, 0, m_position - m_size); // a gap left by Seek reads as zeros
    std::memcpy(m_data + m_position, source, count);
    m_position += count;
    // The size is the end of the data, also when a write lands on earlier bytes.
    if (m_position > m_size)
        m_size = m_position;
}

void C2Archive::ReadSlow(void* destination, uint32_t count)
{
    ReadChecked(destination, count);
}

bool C2Archive::ReadChecked(void* destination, uint32_t count)
{
    if (count == 0)
        return true;
    switch (m_medium)
    {
    case Medium::Memory:
        if (m_data && m_position <= m_size && count <= m_size - m_position)
        {
            std::memcpy(destination, m_data + m_position, count);
            m_position += count;
            return true;
        }
        break;
    case Medium::PackageReader: {
        // The original read on into the next file of the package; the entry's
        // size bounds the reads here, as a memory archive's size does.
        if (m_position > m_packageSize || count > m_packageSize - m_position)
            break;
        uint32_t got = 0;
        const bool ok = ReadFromPackage(destination, count, got) && got == count;
        m_position += count;
        if (!ok)
            m_overrun = true;
        return ok;
    }
    case Medium::StreamFile: {
        const size_t got = m_file.IsOpen() ? m_file.Read(destination, count) : 0;
        m_position += count;
        if (got == count)
            return true;
        break;
    }
    case Medium::CompressedStream: {
        auto* out = static_cast<uint8_t*>(destination);
        while (count > 0)
        {
            const uint32_t available = m_capacity > m_position ? m_capacity - m_position : 0;
            const uint32_t take = std::min(available, count);
            if (take)
                std::memcpy(out, m_data + m_position, take);
            out += take;
            count -= take;
            m_position += take;
            if (m_position >= m_capacity && !ReadCompressedBlock())
                break;
        }
        if (count == 0)
            return true;
        break;
    }
    }
    m_overrun = true;
    return false;
}

bool C2Archive::ReadFromMemory(const uint8_t*& cursor, void* destination, uint32_t count, uint32_t& outCount)
{
    std::memcpy(destination, cursor, count);
    cursor += count;
    outCount = count;
    return true;
}

// ---- header --------------------------------------------------------------------

bool C2Archive::WriteHeaderToFile(platform::AtomicFileWriter& file)
{
    uint8_t header[kHeaderSize];
    WriteHeaderToMemory(header, kHeaderSize);
    return file.Write(header, kHeaderSize);
}

void C2Archive::WriteHeaderToMemory(uint8_t* destination, uint32_t room)
{
    if (!destination || room < kHeaderSize)
        return;
    std::memcpy(destination, kTag, 5);
    PutU32(destination + 5, m_version);
    PutU32(destination + 9, m_stringMode);
}

bool C2Archive::ParseHeader(const uint8_t* bytes, uint32_t available)
{
    if (available < 5 || std::memcmp(bytes, kTag, 5) != 0)
    {
        m_version = 0;
        return false;
    }
    if (available < kHeaderSize)
    {
        // The tag of an archive whose header is cut short: corrupt, not headerless.
        m_overrun = true;
        m_version = 0;
        return false;
    }
    m_version = GetU32(bytes + 5);
    m_stringMode = GetU32(bytes + 9);
    return true;
}

bool C2Archive::ReadHeaderFromFile(platform::File& file)
{
    uint8_t header[kHeaderSize];
    const uint32_t got = static_cast<uint32_t>(file.Read(header, kHeaderSize));
    if (ParseHeader(header, got))
        return true;
    file.Seek(0);
    return false;
}

bool C2Archive::ReadHeaderFromMemory(const uint8_t*& cursor, uint32_t available)
{
    if (!ParseHeader(cursor, available))
        return false;
    uint8_t header[kHeaderSize];
    uint32_t got = 0;
    ReadFromMemory(cursor, header, kHeaderSize, got);
    return true;
}

// ---- files and memory images ---------------------------------------------------

bool C2Archive::FailOpen()
{
    CloseFiles();
    Reset();
    m_storing = false;
    return false;
}

bool C2Archive::OpenRead(const char16_t* name, bool allowPackages)
{
    const bool streamed = m_streamed;
    Reset();
    m_streamed = streamed;
    m_storing = false;
    m_nativeOrder = false;
    if (!name)
        return FailOpen();

    uint64_t remaining = 0;
    if (m_file.Open(name))
        remaining = m_file.Size();
    else if (!allowPackages || !AttachPackageEntry(name, remaining))
        return FailOpen();
    // Sizes and positions are 32-bit in the archive.
    if (remaining > UINT32_MAX)
        return FailOpen();
    m_fileName = name;

    bool header;
    const uint8_t* cursor = m_packageBlock;
    if (m_package)
        header = ReadHeaderFromPackage();
    else if (m_packageBlock)
        header = ReadHeaderFromMemory(cursor, static_cast<uint32_t>(remaining));
    else
        header = ReadHeaderFromFile(m_file);
    if (m_overrun)
        return FailOpen();

    uint8_t compression = 0;
    if (header)
    {
        remaining -= kHeaderSize;
        if (m_version >= kVersionCompressedBody)
        {
            if (remaining < 1)
                return FailOpen();
            uint32_t got = 0;
            if (m_package)
            {
                if (!ReadFromPackage(&compression, 1, got) || got != 1)
                    return FailOpen();
                m_packageOffset += 1;
            }
            else if (m_packageBlock)
                ReadFromMemory(cursor, &compression, 1, got);
            else if (m_file.Read(&compression, 1) != 1)
                return FailOpen();
            remaining -= 1;
        }
    }
    else
        m_stringMode = kStringModeWide;

    if (compression == kCompressionZlib)
    {
        // Compressed archives are read from disk only, as in the original.
        if (m_package || m_packageBlock)
            return FailOpen();
        m_compressed = true;
        if (m_streamed)
        {
            uint8_t total[4];
            if (remaining < 4 || m_file.Read(total, 4) != 4)
                return FailOpen();
            m_size = GetU32(total);
            if (m_size > (remaining - 4) * kMaxDeflateRatio)
                return FailOpen(); // more than the blocks that follow can hold
            m_bodyOffset = m_file.Tell();
            m_medium = Medium::CompressedStream;
            ReadCompressedBlock();
            return true;
        }
        if (!InflateWholeBody(remaining))
            return FailOpen();
        m_file.Close();
        return true;
    }

    m_size = static_cast<uint32_t>(remaining);
    m_position = 0;
    if (m_package)
    {
        m_packageSize = m_size;
        m_medium = Medium::PackageReader;
        return true;
    }
    if (m_packageBlock)
    {
        // Borrowed bytes are read in place; the capacity stays 0 so that a write
        // copies them out first instead of changing the package's data.
        m_data = const_cast<uint8_t*>(cursor);
        m_capacity = 0;
        return true;
    }
    if (m_streamed)
    {
        m_medium = Medium::StreamFile;
        return true;
    }
    m_capacity = m_size;
    if (remaining > 0)
    {
        m_data = static_cast<uint8_t*>(Allocate(m_size));
        if (m_file.Read(m_data, m_size) != m_size)
            return FailOpen();
    }
    m_file.Close();
    return true;
}

bool C2Archive::InflateWholeBody(uint64_t remaining)
{
    uint8_t word[4];
    if (remaining < 4 || m_file.Read(word, 4) != 4)
        return false;
    const uint32_t total = GetU32(word);
    remaining -= 4;
    // Deflate packs at most about 1032 bytes into one: a declared total beyond
    // that for the bytes that follow is corrupt, and nothing is allocated for it.
    if (total > remaining * kMaxDeflateRatio)
        return false;

    // The compressed body in one read (it is no larger than the file), the
    // inflated data in one buffer of the declared size.
    std::unique_ptr<uint8_t[]> body(new uint8_t[remaining ? remaining : 1]);
    if (m_file.Read(body.get(), remaining) != remaining)
        return false;
    m_data = static_cast<uint8_t*>(Allocate(total));
    m_capacity = total;

    uint64_t consumed = 0;
    uint32_t fill = 0;
    while (consumed < remaining)
    {
        if (remaining - consumed < 4)
            return false;
        const uint32_t length = GetU32(body.get() + consumed);
        consumed += 4;
        if (length > kMaxCompressedBlock || length > remaining - consumed)
            return false;
        const uint32_t room = std::min(kCompressedBlockSize, total - fill);
        if (room == 0)
            return false; // more data than the declared total
        size_t inflated = room;
        if (!platform::ZlibUncompress(m_data + fill, inflated, body.get() + consumed, length))
            return false;
        consumed += length;
        fill += static_cast<uint32_t>(inflated);
    }
    // A total the blocks do not fill would leave bytes that were never written.
    if (fill != total)
        return false;
    m_size = total;
    m_position = 0;
    return true;
}

bool C2Archive::ReadCompressedBlock()
{
    if (!m_file.IsOpen())
        return false;
    uint8_t word[4];
    if (m_file.Read(word, 4) != 4)
        return false;
    const uint32_t length = GetU32(word);
    const uint64_t at = m_file.Tell();
    if (length > kMaxCompressedBlock || length > m_file.Size() - std::min(at, m_file.Size()))
        return false;
    std::vector<uint8_t> block(length);
    if (m_file.Read(block.data(), length) != length)
        return false;
    // The window holds one block; an archive whose declared total is smaller
    // needs no more than that (a block that inflates to more fails).
    const uint32_t window = std::max<uint32_t>(1, std::min(kCompressedBlockSize, m_size));
    if (!m_data)
        m_data = static_cast<uint8_t*>(Allocate(window));
    size_t inflated = window;
    if (!platform::ZlibUncompress(m_data, inflated, block.data(), length))
    {
        m_capacity = 0; // the window was overwritten: nothing of it is valid
        m_position = 0;
        return false;
    }
    m_windowBase += m_capacity;
    m_capacity = static_cast<uint32_t>(inflated);
    m_position = 0;
    return true;
}

void C2Archive::OpenWriteStream(const char16_t* name, bool streamOnly, bool writeHeader)
{
    m_streamed = true;
    if (streamOnly)
        return;
    CloseFiles();
    m_medium = Medium::StreamFile;
    m_storing = true;
    if (name)
        m_fileName = name;
    m_writer = std::make_unique<platform::AtomicFileWriter>();
    if (!m_writer->Open(m_fileName))
    {
        // Reports nothing, as before: the writes of the stream go nowhere.
        m_writer.reset();
        return;
    }
    if (writeHeader)
    {
        WriteHeaderToFile(*m_writer);
        const uint8_t compression = 0;
        m_writer->Write(&compression, 1);
    }
}

bool C2Archive::SaveToFile(const char16_t* name, bool compress, bool writeHeader)
{
    if (m_streamed)
    {
        bool ok = true;
        if (m_writer)
            ok = m_writer->Commit();
        m_writer.reset();
        m_file.Close();
        m_streamed = false;
        if (m_medium == Medium::StreamFile || m_medium == Medium::CompressedStream)
            m_medium = Medium::Memory;
        return ok;
    }
    if (name && name[0])
        m_fileName = name;
    if (m_size > 0 && (!m_data || m_medium != Medium::Memory))
        return false; // the bytes are not in memory (a package entry read on demand)

    platform::AtomicFileWriter file;
    if (!file.Open(m_fileName))
        return false;
    if (writeHeader)
    {
        if (!WriteHeaderToFile(file))
            return false;
        if (m_version >= kVersionCompressedBody)
        {
            const uint8_t compression = compress ? kCompressionZlib : 0;
            if (!file.Write(&compression, 1))
                return false;
        }
    }
    if (!compress)
        return file.Write(m_data, m_size) && file.Commit();

    uint8_t word[4];
    PutU32(word, m_size);
    if (!file.Write(word, 4))
        return false;
    std::vector<uint8_t> out(kMaxCompressedBlock);
    for (uint32_t at = 0; at < m_size;)
    {
        const uint32_t piece = std::min(kCompressedBlockSize, m_size - at);
        size_t length = out.size();
        if (!platform::ZlibCompress(out.data(), length, m_data + at, piece, kCompressionLevel))
            return false;
        PutU32(word, static_cast<uint32_t>(length));
        if (!file.Write(word, 4) || !file.Write(out.data(), length))
            return false;
        at += piece;
    }
    // A failure above drops the temporary file and keeps the old one whole.
    return file.Commit();
}

void C2Archive::SaveToMemory(uint8_t** block, uint32_t* length) const
{
    if (!block || !length)
        return;
    const uint32_t size = m_data ? m_size : 0;
    auto* image = new uint8_t[kMemoryImageHeaderSize + size];
    const_cast<C2Archive*>(this)->WriteHeaderToMemory(image, kHeaderSize);
    image[kHeaderSize] = 0;
    if (size)
        std::memcpy(image + kMemoryImageHeaderSize, m_data, size);
    *block = image;
    *length = kMemoryImageHeaderSize + size;
}

bool C2Archive::LoadFromMemory(const uint8_t* block, uint32_t length)
{
    Reset();
    m_storing = false;
    m_nativeOrder = false;
    const uint8_t* cursor = block;
    if (!block || length < kMemoryImageHeaderSize || !ReadHeaderFromMemory(cursor, length))
    {
        m_overrun = m_overrun || (block && length > 0);
        return false;
    }
    m_size = m_capacity = length - kMemoryImageHeaderSize;
    if (m_size)
    {
        m_data = static_cast<uint8_t*>(Allocate(m_size));
        std::memcpy(m_data, block + kMemoryImageHeaderSize, m_size);
    }
    return true;
}

// ---- nesting, markers, checksum -------------------------------------------------

void C2Archive::Serialize(C2Archive& outer)
{
    if (outer.IsStoring())
    {
        const uint32_t size = m_data ? m_size : 0;
        outer.WriteInt32(size);
        outer.Write(m_data, size);
        return;
    }
    int32_t n = -1;
    outer.ReadInt32(n);
    // The stored size is outside input: it must fit in what the outer archive
    // still holds before anything is allocated for it.
    if (!outer.CanRead(n, 1))
    {
        outer.m_overrun = true;
        return;
    }
    if (m_medium != Medium::Memory)
        CloseFiles();
    m_medium = Medium::Memory;
    m_package = nullptr;
    m_position = 0;
    m_size = 0;
    if (m_packageBlock || m_capacity < static_cast<uint32_t>(n))
    {
        FreeData();
        m_capacity = 0;
        Grow(static_cast<uint32_t>(n));
    }
    outer.Read(m_data, static_cast<uint32_t>(n));
    m_position = 0;
    m_size = static_cast<uint32_t>(n);
    m_version = outer.GetVersion();
    m_stringMode = outer.GetStringMode();
}

void C2Archive::WriteCheckMarker()
{
    ++m_checkCounter;
    WriteInt32(m_checkCounter);
}

bool C2Archive::ReadCheckMarker()
{
    uint32_t value = 0;
    const bool read = ReadChecked(&value, 4);
    const bool first = m_firstMarker;
    m_firstMarker = false;
    if (!read)
        return false;
    if (value == m_checkCounter + 1)
    {
        m_checkCounter = value;
        return true;
    }
    return first && value == kCheckCounterStart;
}

uint32_t C2Archive::ComputeCrc32() const
{
    return ComputeCrc32(m_data, m_data && m_medium == Medium::Memory ? m_size : 0);
}

uint32_t C2Archive::ComputeCrc32(const void* data, size_t size)
{
    return platform::ZlibCrc32(data, data ? size : 0) ^ 0xFFFFFFFFu;
}

void C2Archive::WriteRect(const C2Rect& rect)
{
    Write(&rect, sizeof(C2Rect));
}

void C2Archive::ReadRect(C2Rect& rect)
{
    Read(&rect, sizeof(C2Rect));
}
