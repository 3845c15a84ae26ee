#pragma once
// Package files: "Files.QZPK" holds every file of its folder. When a file is
// not on disk, the archive asks the package of its folder. Readers belong to one
// thread and one folder; each thread opens what it needs on first use and
// closes its readers together (CloseThreadPacks) at the end of every frame.
//
// File: int32 15 and "Brastil Package" as a UTF-16 C2String, uint64 data size
// D, the D data bytes, int32 entry count, then per entry: int32 name hash,
// name (C2String, lower-cased), uint64 offset into the data, uint64 size.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class C2Archive;

class C2QZPK
{
public:
    struct SPKFileDesc
    {
        C2String name;
        uint64_t offset = 0;
        uint64_t size = 0;
    };

    struct SPakMemBoostBlock
    {
        uint8_t* start = nullptr;
        uint32_t size = 0;
        bool operator<(const SPakMemBoostBlock& other) const { return start < other.start; }
        bool operator==(const SPakMemBoostBlock& other) const { return start == other.start; }
    };

    // Offsets and sizes are 32-bit in use: a package is at most 2 GiB.
    static constexpr uint64_t kMaxPackageSize = 0x7FFFFFFF;
    static constexpr uint64_t kReserveStep = 32768;
    static constexpr uint32_t kBoostBlockSize = 536870912;
    static constexpr uint8_t kBoostFill = 82;

    static const C2String& PackageSignature(); // "Brastil Package"
    static const C2String& PackageFileName();  // "Files.QZPK"

    // ---- lookups through the calling thread's readers ----
    // The entry as a memory block: owned (the caller frees it with std::free) or
    // inside the reader's data, valid until the reader is closed.
    static bool LoadFile(const C2String& path, C2QZPK*& reader, uint8_t*& block, int32_t& size, bool& owned);
    // The reader and the absolute offset of the entry in the package file.
    static bool OpenFileStream(const C2String& path, C2QZPK*& reader, int32_t& offset, int32_t& size, bool& owned);
    static bool FindOrOpenForFolder(const C2String& folder, C2QZPK*& reader);
    static void CloseThreadPacks();
    static void SetLoadIntoMemory(bool on);
    static bool GetLoadIntoMemory();

    // ---- one reader ----
    explicit C2QZPK(const C2String& folder);
    ~C2QZPK();
    C2QZPK(const C2QZPK&) = delete;
    C2QZPK& operator=(const C2QZPK&) = delete;

    // Reads the package file of the folder; false for a missing, foreign or
    // corrupt file.
    bool Open();
    bool FindFile(uint32_t hash, uint8_t*& block, int32_t& size, bool& owned);
    bool FindFileByName(const char16_t* name, uint8_t*& block, int32_t& size, bool& owned);
    bool FindFileOffset(uint32_t hash, int32_t& offset, int32_t& size, bool& owned) const;
    // Reads count bytes at an absolute offset of the package file (stream mode),
    // or of the data held in memory; false when they are not all there.
    bool ReadAt(void* destination, uint32_t count, uint32_t offset);
    // Entry names matching the (lower-cased) pattern, in ascending hash order.
    A2Array<C2String> ListFiles(const char16_t* pattern) const;
    int32_t GetFileCount() const { return m_entries.GetCount(); }
    const C2String& GetEntryName(int32_t index) const;
    const C2String& GetFolder() const { return m_folder; }
    bool IsMemoryMode() const { return m_memoryMode; }

    // ---- building a package ----
    void AddFile(const C2String& path);
    bool Save();
    void ReserveData(uint64_t count);

    // ---- the boost block: an allocator inside one 512 MiB block ----
    static void AllocateBoostBlock();
    // The same with a block of another size (tests use a small one).
    static void AllocateBoostBlockOfSize(uint32_t size);
    static void FreeBoostBlock();
    static uint8_t* AllocateFromBoostBlock(uint32_t count);
    static void ReleaseBoostSpace(uint8_t* pointer);

private:
    // Makes a path absolute and uniform: backslashes, no doubled separator.
    static C2String PackagePath(const C2String& path);
    // The same, split into the folder (with its backslash) and the lower-cased file name.
    static void SplitPackagePath(const C2String& path, C2String& folder, C2String& name);
    static C2QZPK* FindOpenReader(uint32_t folderHash);
    // The calling thread's reader of the folder (its letter case does not
    // matter), opened on first use; null when the folder has no readable package.
    static C2QZPK* FindOrOpenReader(const C2String& folder);
    bool ReadIndex(C2Archive& archive, uint64_t fileSize);

    std::unique_ptr<C2Archive> m_archive;
    uint8_t* m_data = nullptr;
    uint64_t m_dataCapacity = 0;
    uint64_t m_dataSize = 0;
    uint64_t m_dataStart = 0;
    A2Map<uint32_t, SPKFileDesc> m_entries;
    C2String m_folder;
    C2String m_spelledFolder; // the folder as the caller wrote it, for the package file's name
    uint32_t m_folderHash = 0;
    std::thread::id m_ownerThread;
    bool m_memoryMode = false;
};
