#pragma once
// One open key of the settings store for the settings: opened for reading
// below "Software\", or created for writing below HKEY_CURRENT_USER
// "Software"; closed with the object. Values are read the way the settings
// read them: a DWORD only when it is a REG_DWORD of exactly 4 bytes, a text
// by asking its size first.
#include "foundation/C2String.h"

#include <cstdint>
#include <optional>

namespace platform
{
struct RegKeyHandle;
}

class COptionsKey
{
public:
    enum class ETextRead
    {
        Missing, // no value, or not a REG_SZ
        Failed,  // a REG_SZ whose bytes could not be read
        Read,
    };

    COptionsKey() = default;
    COptionsKey(const COptionsKey&) = delete;
    COptionsKey& operator=(const COptionsKey&) = delete;
    COptionsKey(COptionsKey&& other) noexcept;
    COptionsKey& operator=(COptionsKey&& other) noexcept;
    ~COptionsKey();

    // "Software\" + path with read access.
    static COptionsKey OpenRead(const C2String& path);
    // "Software\" + path with write access; the key must exist.
    static COptionsKey OpenWrite(const C2String& path);
    // A key created (with its missing parents) below an open key.
    COptionsKey Create(const C2String& path) const;
    // HKEY_CURRENT_USER "Software" with write access.
    static COptionsKey OpenSoftwareForWriting();

    bool IsOpen() const { return m_key != nullptr; }
    platform::RegKeyHandle* Handle() const { return m_key; }
    void Close();

    std::optional<uint32_t> ReadDword(const char16_t* name) const;
    ETextRead ReadText(const char16_t* name, C2String& text) const;
    // The number of values the key holds.
    uint32_t CountValues() const;

    bool WriteDword(const char16_t* name, uint32_t value) const;
    // A REG_SZ of (length + 1) * 2 bytes.
    bool WriteText(const char16_t* name, const C2String& text) const;

private:
    explicit COptionsKey(platform::RegKeyHandle* key) : m_key(key) {}
    platform::RegKeyHandle* m_key = nullptr;
};
