#pragma once
// The one binary stream of the engine: every persistent or transmitted object
// stores and loads itself through it with one method for both directions. The
// bytes live in a growing memory buffer or stream straight to or from a file;
// on disk an archive is a "C2AR" file (header, compression byte, plain or
// zlib-compressed body). A file missing on disk is taken from its folder's
// package.
//
// Reading past the end of a memory archive changes nothing (the destination
// keeps its value, the position stays): loaders rely on initialised fields for
// data that older, shorter archives lack. Every short read also raises the
// overrun flag, which loaders of outside input check before they accept what
// they read.
#include "foundation/I2Serializable.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "foundation/C2String.h"

class C2ArchiveSectionLog;
class C2QZPK;
class C2Rect;
class SIDHolder;

class C2Archive : public I2Serializable
{
public:
    // The version every new or reset archive carries and that storing writes.
    static constexpr uint32_t CurrentVersion = 721;
    // Format changes, in the order they came.
    static constexpr uint32_t kVersionCompressedBody = 95; // compression byte after the header

    static constexpr uint32_t kHeaderSize = 13;
    static constexpr uint32_t kMemoryImageHeaderSize = kHeaderSize + 1;
    static constexpr uint8_t kCompressionZlib = 2;
    static constexpr uint32_t kCompressedBlockSize = 8388608; // 8 MiB inflated at most per block
    static constexpr int kCompressionLevel = 9;
    static constexpr uint32_t kCheckCounterStart = 0xAAFEEFBB;
    static constexpr uint32_t kStringModeWide = 1;

    // The folder of the spill files of growing archives in the original. The
    // entry point sets it to the save-game folder; growth happens in memory
    // here, so nothing reads it.
    static C2String TempFolder;

    C2Archive();
    ~C2Archive() override;
    C2Archive(const C2Archive&) = delete;
    C2Archive& operator=(const C2Archive&) = delete;

    // Nests this archive in outer: int32 size, then the bytes.
    void Serialize(C2Archive& outer) override;

    virtual uint32_t GetHeaderSize() const { return kHeaderSize; }
    virtual bool WriteHeaderToFile(platform::AtomicFileWriter& file);
    virtual bool ReadHeaderFromFile(platform::File& file);
    virtual void WriteHeaderToMemory(uint8_t* destination, uint32_t room);
    // Reads and checks the header at the cursor, within available bytes; on a
    // mismatch the cursor stays and the version becomes 0.
    virtual bool ReadHeaderFromMemory(const uint8_t*& cursor, uint32_t available);
    virtual bool ReadHeaderFromPackage();

    // ---- state ----
    void Reset();
    // A memory archive, the common case, only moves its cursor (inline: a
    // record is often stored and read back through one archive).
    void RewindForLoad()
    {
        if (m_medium != Medium::Memory)
        {
            RewindStreamForLoad();
            return;
        }
        m_storing = false;
        m_position = 0;
        m_checkCounter = kCheckCounterStart;
    }
    void RewindForStore()
    {
        if (m_medium != Medium::Memory || m_packageBlock != nullptr)
        {
            RewindOtherForStore();
            return;
        }
        if (!m_storing)
        {
            m_storing = true;
            m_size = 0;
        }
        m_position = 0;
        m_checkCounter = kCheckCounterStart;
    }
    void Seek(uint32_t position);
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetCapacity() const { return m_capacity; }
    // The bytes a read can still get (0 while storing).
    uint64_t GetRemaining() const;
    // Whether count records of bytesEach bytes can still be read; false for a
    // negative count. A loader asks this of a count from the file before it
    // allocates anything for it.
    bool CanRead(int64_t count, uint64_t bytesEach) const;
    void GetBuffer(uint8_t** data, uint32_t* size) const;
    void SetFileName(const C2String& name);
    const std::u16string& GetFileName() const { return m_fileName; }
    bool IsStoring() const { return m_storing; }
    uint32_t GetVersion() const { return m_version; }
    void SetVersion(uint32_t version) { m_version = version; }
    uint32_t GetStringMode() const { return m_stringMode; }
    void SetStringMode(uint32_t mode) { m_stringMode = mode; }
    void SetData(const void* data, uint32_t length);

    // Set by every read that could not deliver all its bytes; cleared by Reset,
    // the opens and ClearOverrun.
    bool HasOverrun() const { return m_overrun; }
    void ClearOverrun() { m_overrun = false; }
    // For readers that refuse a length before reading anything for it.
    void SetOverrun() { m_overrun = true; }

    // The section log marks write into (C2ArchiveSectionMark); null by default. Not owned; Reset keeps it.
    void SetSectionLog(C2ArchiveSectionLog* log) { m_sectionLog = log; }
    C2ArchiveSectionLog* GetSectionLog() const { return m_sectionLog; }

    // ---- files and memory images ----
    bool OpenRead(const char16_t* name, bool allowPackages);
    bool OpenRead(const C2String& name, bool allowPackages);
    void OpenWriteStream(const char16_t* name, bool streamOnly, bool writeHeader);
    void OpenWriteStream(const C2String& name, bool streamOnly, bool writeHeader);
    bool SaveToFile(const char16_t* name, bool compress, bool writeHeader);
    bool SaveToFile(const C2String& name, bool compress, bool writeHeader);
    // A new block (delete[] by the caller): header, a zero byte, the data.
    void SaveToMemory(uint8_t** block, uint32_t* length) const;
    // Takes a block made by SaveToMemory; false (and an empty loading archive)
    // when it is shorter than the image header.
    bool LoadFromMemory(const uint8_t* block, uint32_t length);

    // ---- raw access ----
    void Write(const void* source, uint32_t count)
    {
        if (m_medium == Medium::Memory && m_position <= m_size && count <= m_capacity - m_position)
        {
            if (count == 0)
                return;
            std::memcpy(m_data + m_position, source, count);
            m_position += count;
            if (m_position > m_size)
                m_size = m_position;
            return;
        }
        WriteSlow(source, count);
    }

    void Read(void* destination, uint32_t count)
    {
        if (m_medium == Medium::Memory && m_position <= m_size && count <= m_size - m_position)
        {
            if (count == 0)
                return;
            std::memcpy(destination, m_data + m_position, count);
            m_position += count;
            return;
        }
        ReadSlow(destination, count);
    }

    // The next count bytes of a memory archive where they lie, the cursor moved past them, so that a reader
    // that copies and checks a large block does both in one pass; null (nothing read) when the archive is not
    // in memory or fewer bytes remain: the caller then reads with Read.
    const uint8_t* ReadInPlace(uint32_t count)
    {
        if (m_storing || m_medium != Medium::Memory || m_position > m_size || count > m_size - m_position || count == 0)
            return nullptr;
        const uint8_t* at = m_data + m_position;
        m_position += count;
        return at;
    }

    // The bytes from the cursor to the end of a memory archive, where they lie, without moving the cursor;
    // null (and available 0) when the archive is not in memory. A reader of a short record looks at its
    // whole form at once, then takes it with ReadInPlace.
    const uint8_t* PeekInPlace(uint32_t& available) const
    {
        if (m_medium != Medium::Memory || m_position > m_size || m_data == nullptr)
        {
            available = 0;
            return nullptr;
        }
        available = m_size - m_position;
        return m_data + m_position;
    }

    // Room for the next count bytes of a memory archive where Write would put them, the cursor (and the
    // size) moved past them; null (nothing changed) when Write would have to grow the buffer or go to a
    // file: the caller then writes with Write. The caller fills all count bytes.
    uint8_t* WriteInPlace(uint32_t count)
    {
        if (m_medium != Medium::Memory || m_position > m_size || count > m_capacity - m_position || count == 0)
            return nullptr;
        uint8_t* at = m_data + m_position;
        m_position += count;
        if (m_position > m_size)
            m_size = m_position;
        return at;
    }

    // ---- typed values: the bytes as they lie in memory, little-endian ----
    void WriteBool(bool value)
    {
        const uint8_t b = value ? 1 : 0;
        Write(&b, 1);
    }
    void ReadBool(bool& value)
    {
        uint8_t b = value ? 1 : 0;
        Read(&b, 1);
        value = b != 0;
    }
    void WriteInt8(char value) { Write(&value, 1); }
    void WriteInt8(int8_t value) { Write(&value, 1); }
    void WriteInt8(uint8_t value) { Write(&value, 1); }
    void ReadInt8(char& value) { Read(&value, 1); }
    void ReadInt8(int8_t& value) { Read(&value, 1); }
    void ReadInt8(uint8_t& value) { Read(&value, 1); }
    void WriteInt16(int16_t value) { Write(&value, 2); }
    void WriteInt16(uint16_t value) { Write(&value, 2); }
    void ReadInt16(int16_t& value) { Read(&value, 2); }
    void ReadInt16(uint16_t& value) { Read(&value, 2); }
    void WriteInt32(int32_t value) { Write(&value, 4); }
    void WriteInt32(uint32_t value) { Write(&value, 4); }
    void ReadInt32(int32_t& value) { Read(&value, 4); }
    void ReadInt32(uint32_t& value) { Read(&value, 4); }
    void WriteInt64(int64_t value) { Write(&value, 8); }
    void WriteInt64(uint64_t value) { Write(&value, 8); }
    void ReadInt64(int64_t& value) { Read(&value, 8); }
    void ReadInt64(uint64_t& value) { Read(&value, 8); }
    void WriteHalf(const uint16_t& value) { Write(&value, 2); }
    void ReadHalf(uint16_t& value) { Read(&value, 2); }
    void WriteFloat(float value) { Write(&value, 4); }
    void ReadFloat(float& value) { Read(&value, 4); }
    void WriteDouble(double value) { Write(&value, 8); }
    void ReadDouble(double& value) { Read(&value, 8); }

    // Vectors, colours, quaternions and matrices: plain float records.
    template <class T> void WriteVector2(const T& v) { WriteFloats<T, 2>(v); }
    template <class T> void ReadVector2(T& v) { ReadFloats<T, 2>(v); }
    template <class T> void WriteVector3(const T& v) { WriteFloats<T, 3>(v); }
    template <class T> void ReadVector3(T& v) { ReadFloats<T, 3>(v); }
    template <class T> void WriteVector4(const T& v) { WriteFloats<T, 4>(v); }
    template <class T> void ReadVector4(T& v) { ReadFloats<T, 4>(v); }
    template <class T> void WriteMatrix(const T& m) { WriteFloats<T, 16>(m); }
    template <class T> void ReadMatrix(T& m) { ReadFloats<T, 16>(m); }
    void WriteRect(const C2Rect& rect);
    void ReadRect(C2Rect& rect);

    // ---- compound forms ----
    void SerializeString(C2String& text);
    void WriteString(const C2String& text);
    // A zero-terminated text (UTF-16 in string mode 1, else bytes); at most 4095
    // characters are kept, the rest up to the terminator is skipped.
    void ReadZString(C2String& text);
    // byteCount / 4 floats from the archive become half floats in destination.
    void ReadHalfFloats(uint16_t* destination, uint32_t byteCount);
    // int32 id, then uint32 kind.
    void SerializeID(SIDHolder& holder);

    void WriteCheckMarker();
    bool ReadCheckMarker();

    // The CRC-32 register over the data without the final inversion (the
    // complement of the standard CRC-32): 0xFFFFFFFF for no data.
    uint32_t ComputeCrc32() const;
    static uint32_t ComputeCrc32(const void* data, size_t size);

    // Byte-order hooks of the serialisation code: the host is little-endian,
    // like the files, so they change nothing.
    static bool ReturnFalse() { return false; }
    bool GetUserFlag() const { return m_nativeOrder; }
    static void NoOp(void* /*words*/, uint32_t /*byteCount*/) {}

    C2Archive& operator<<(I2Serializable& object)
    {
        object.Serialize(*this);
        return *this;
    }
    C2Archive& operator>>(I2Serializable& object)
    {
        object.Serialize(*this);
        return *this;
    }

protected:
    virtual bool ReadFromMemory(const uint8_t*& cursor, void* destination, uint32_t count, uint32_t& outCount);
    virtual bool ReadFromPackage(void* destination, uint32_t count, uint32_t& outCount);

private:
    enum class Medium : uint8_t
    {
        Memory,           // the data buffer (own, or inside a package block)
        StreamFile,       // reads or writes go straight to the open file
        CompressedStream, // an 8 MiB window of inflated data from the open file
        PackageReader,    // reads go through a package reader at an offset
    };

    template <class T, int N> void WriteFloats(const T& v)
    {
        static_assert(sizeof(T) == N * sizeof(float) && std::is_trivially_copyable_v<T>);
        Write(&v, N * sizeof(float));
    }
    template <class T, int N> void ReadFloats(T& v)
    {
        static_assert(sizeof(T) == N * sizeof(float) && std::is_trivially_copyable_v<T>);
        Read(&v, N * sizeof(float));
    }

    void WriteSlow(const void* source, uint32_t count);
    void ReadSlow(void* destination, uint32_t count);
    // Reads all count bytes or reports false (the overrun flag then rises).
    bool ReadChecked(void* destination, uint32_t count);
    void Grow(uint32_t count);
    bool ReadCompressedBlock();
    bool InflateWholeBody(uint64_t remaining);
    // True when a header was read; false for none (a headerless archive) and for a
    // cut header, which also sets the overrun flag.
    bool ParseHeader(const uint8_t* bytes, uint32_t available);
    // Looks a file that is not on disk up in its folder's package.
    bool AttachPackageEntry(const char16_t* name, uint64_t& remaining);
    void RestartStream();
    // The rewinds of an archive on a file, a package or a read window.
    void RewindStreamForLoad();
    void RewindOtherForStore();
    void FreeData();
    void CloseFiles();
    bool FailOpen();

    uint8_t* m_data = nullptr;
    uint8_t* m_packageBlock = nullptr;
    // The bytes asked for when m_data is a large block of the platform; 0 when it is from malloc.
    uint64_t m_blockBytes = 0;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    bool m_compressed = false;
    bool m_storing = true;
    uint32_t m_version = CurrentVersion;
    uint32_t m_stringMode = kStringModeWide;
    bool m_borrowed = false;
    bool m_streamed = false;
    platform::File m_file;
    std::unique_ptr<platform::AtomicFileWriter> m_writer;
    std::u16string m_fileName;
    uint32_t m_checkCounter = kCheckCounterStart;
    bool m_firstMarker = true;
    bool m_nativeOrder = false;
    C2QZPK* m_package = nullptr;
    uint32_t m_packageOffset = 0;
    uint32_t m_packageSize = 0; // bytes of the package entry; reads stay inside it
    Medium m_medium = Medium::Memory;
    uint64_t m_windowBase = 0; // inflated bytes before the current window
    uint64_t m_bodyOffset = 0; // file offset of the first compressed block
    bool m_overrun = false;
    C2ArchiveSectionLog* m_sectionLog = nullptr;
};
