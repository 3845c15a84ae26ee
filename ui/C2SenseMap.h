#pragma once
// Hit masks of interface images: one bit per pixel saying whether the pointer
// counts as on the image there. Files lie beside the images; each manager
// keeps a registry that loads every mask once and shares it by reference count.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;

class C2SenseMap
{
public:
    C2SenseMap() = default;
    explicit C2SenseMap(const char16_t* imageName);
    C2SenseMap(const C2SenseMap&) = delete;
    C2SenseMap& operator=(const C2SenseMap&) = delete;
    ~C2SenseMap() { FreeBits(); }

    bool Load(const char16_t* imageName);
    // The file's data after the archive header: version, size and the runs.
    // False, with no bits kept, for anything the writer does not make.
    bool ReadMap(C2Archive& archive);
    bool Save(const C2String& imagePath);
    bool ReadBits(C2Archive& archive);
    void WriteBits(C2Archive& archive);
    bool GetBit(uint32_t x, uint32_t y) const;
    // An empty mask of the size, and its pixels one by one (the content tools' side).
    void Create(uint32_t width, uint32_t height);
    void SetBit(uint32_t x, uint32_t y, bool on);

    uint32_t GetWidth() const { return m_nWidth; }
    uint32_t GetHeight() const { return m_nHeight; }
    uint64_t GetBitCount() const { return static_cast<uint64_t>(m_nByteCount) * 8; }
    bool HasData() const { return m_nByteCount != 0; }
    uint32_t GetKey() const { return m_nKey; }
    void SetKey(uint32_t key) { m_nKey = key; }
    void Clear();
    void AddRef() { ++m_nRefCount; }
    // True when the count reached 0.
    bool Release() { return --m_nRefCount <= 0; }
    void FreeBits()
    {
        delete[] m_pBits;
        m_pBits = nullptr;
        m_nByteCount = 0;
    }

private:
    uint8_t* m_pBits = nullptr; // owned
    uint32_t m_nByteCount = 0;
    int32_t m_nRefCount = 1;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nKey = 0;
};

class C2SenseMapRegistry
{
public:
    C2SenseMapRegistry() = default;
    C2SenseMapRegistry(const C2SenseMapRegistry&) = delete;
    C2SenseMapRegistry& operator=(const C2SenseMapRegistry&) = delete;
    // Frees every mask still registered.
    ~C2SenseMapRegistry() { m_Maps.DeleteAll(); }

    // The mask of the image, loaded on first use; null when the image has none.
    C2SenseMap* Acquire(const char16_t* imageName);
    // The same with the name's hash already taken, for callers that switch
    // between a few images every frame.
    C2SenseMap* Acquire(const char16_t* imageName, uint32_t key);
    // Gives one use back and nulls the pointer.
    void Release(C2SenseMap*& map);
    // Masks with uses outstanding.
    int32_t GetMapCount() const { return m_Maps.GetCount(); }
    // True when an image of this key was tried and has no mask: it never gets one here.
    bool IsKnownMissing(uint32_t key) const;
    // Unique among the registries of the program's life, so that what a caller
    // learnt of one registry is never taken for another at the same address.
    uint64_t GetSerial() const { return m_nSerial; }

private:
    static uint64_t NextSerial();

    A2Map<uint32_t, C2SenseMap*> m_Maps; // owned
    A2Array<uint32_t> m_FailedKeys;      // kept sorted; never retried
    uint64_t m_nSerial = NextSerial();
};
