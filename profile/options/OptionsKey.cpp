/*
 * Wraps a registry key handle so that one object owns it and closes it, and moves values between
 * the registry's bytes and the program's types. The open and create functions turn a failure into
 * an object without a handle instead of an error code. The read and write methods test for that
 * state first, so a caller may chain them and look only at the last result.
 */
#include "profile/options/OptionsKey.h"

#include "platform/Registry.h"

#include <utility>
#include <vector>

using namespace platform;

// The source gives up its handle, so its destructor finds null and the key is closed once, by the
// new owner.
COptionsKey::COptionsKey(COptionsKey&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}

COptionsKey& COptionsKey::operator=(COptionsKey&& other) noexcept
{
    // Without this test a move onto itself would close the handle and lose the key.
    if (this != &other)
    {
        Close();
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

COptionsKey::~COptionsKey()
{
    Close();
}

void COptionsKey::Close()
{
    if (m_key != nullptr)
        RegCloseKey(m_key);
    // Cleared so that a second Close, or the destructor after an explicit Close, does not close
    // the same handle again.
    m_key = nullptr;
}

COptionsKey COptionsKey::OpenRead(const C2String& path)
{
    const C2String full = C2String(u"Software\\") + path;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, full.GetBuffer(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return COptionsKey();
    return COptionsKey(key);
}

COptionsKey COptionsKey::OpenWrite(const C2String& path)
{
    const C2String full = C2String(u"Software\\") + path;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, full.GetBuffer(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return COptionsKey();
    return COptionsKey(key);
}

COptionsKey COptionsKey::OpenSoftwareForWriting()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return COptionsKey();
    return COptionsKey(key);
}

// The path is taken relative to this key, which needs to stay open only during the call: the
// result holds a handle of its own.
COptionsKey COptionsKey::Create(const C2String& path) const
{
    if (m_key == nullptr)
        return COptionsKey();
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(m_key, path.GetBuffer(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return COptionsKey();
    return COptionsKey(key);
}

std::optional<uint32_t> COptionsKey::ReadDword(const char16_t* name) const
{
    if (m_key == nullptr)
        return std::nullopt;
    DWORD type = REG_NONE;
    uint8_t bytes[4] = {};
    DWORD size = sizeof(bytes);
    // The size is tested as well as the type, because a shorter value would leave some of the four
    // bytes at zero and still look like a number.
    if (RegQueryValueExW(m_key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != sizeof(bytes))
        return std::nullopt;
    // The lowest byte comes first whatever the machine's byte order: 04 03 02 01 gives 0x01020304.
    // WriteDword splits a value the same way.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

COptionsKey::ETextRead COptionsKey::ReadText(const char16_t* name, C2String& text) const
{
    if (m_key == nullptr)
        return ETextRead::Missing;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return ETextRead::Missing;
    // Twice the size, zeroed: a text stored without its terminating zero still ends.
    std::vector<char16_t> buffer(static_cast<size_t>(size) + 1, u'\0');
    // The sizes are in bytes while the buffer counts 16-bit units. A stored size of 8 gives 9
    // units, or 18 bytes, of which 16 are offered, so the last unit stays zero.
    DWORD bytes = size * 2;
    if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        return ETextRead::Failed;
    text = buffer.data();
    return ETextRead::Read;
}

uint32_t COptionsKey::CountValues() const
{
    DWORD values = 0;
    if (m_key == nullptr || RegQueryInfoKeyW(m_key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                             nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return values;
}

bool COptionsKey::WriteDword(const char16_t* name, uint32_t value) const
{
    if (m_key == nullptr)
        return false;
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return RegSetValueExW(m_key, name, 0, REG_DWORD, bytes, sizeof(bytes)) == ERROR_SUCCESS;
}

bool COptionsKey::WriteText(const char16_t* name, const C2String& text) const
{
    if (m_key == nullptr)
        return false;
    const char16_t empty = u'\0';
    const char16_t* units = text.GetBuffer() != nullptr ? text.GetBuffer() : &empty;
    // The terminating zero is counted in: three units make (3 + 1) * 2 = 8 bytes. An empty text
    // still writes 2 bytes, which is why a null buffer is replaced by a single zero unit.
    const DWORD size = static_cast<DWORD>((text.GetLength() + 1) * 2);
    return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(units), size) == ERROR_SUCCESS;
}
