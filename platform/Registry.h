#pragma once
// The settings store, shaped as the original platform's registry calls: keys
// below HKEY_CURRENT_USER, opened and created by path, holding typed values.
// Key paths and value names compare without regard to case. The whole store
// is one text file (RegistryFile.h) in the user's configuration folder,
// "zadkelmoth/registry.reg" below $XDG_CONFIG_HOME (else $HOME/.config); it is
// read on first use and rewritten whole, atomically, when a handle that
// changed something is closed. One lock guards the store; handles may be used
// from any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{

using LSTATUS = int32_t;
using DWORD = uint32_t;
using BYTE = uint8_t;
using REGSAM = uint32_t;
struct RegKeyHandle;
using HKEY = RegKeyHandle*;

extern HKEY const HKEY_CURRENT_USER;

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LSTATUS RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM desired, HKEY* result);
// Opens a key, creating it and its missing parents; the parent handle needs
// KEY_CREATE_SUB_KEY. The class and the security attributes are not kept.
LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, const char16_t* keyClass, DWORD options,
                        REGSAM desired, const void* security, HKEY* result, DWORD* disposition);
// With data null and size given, reports the size only. A buffer that is too
// small gets ERROR_MORE_DATA and the size needed.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Stores the bytes as given (a REG_SZ includes its terminating zero).
LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// The counts of a key's direct sub-keys and values; every other out
// parameter that is given is set to 0 (classes, lengths and times are not kept).
LSTATUS RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptor, void* lastWriteTime);
// Closing a handle that changed the store rewrites the file, once no other
// handle is open, so that a run of changes through nested keys writes it once.
LSTATUS RegCloseKey(HKEY key);

// The store's file as a real path. The file is read when a key is first
// opened after the path was set; tests point it at a folder of their own
// while no handle is open.
void SetRegistryFilePath(const std::string& path);
std::string GetRegistryFilePath();
// How often the file was rewritten in this process.
uint64_t GetRegistryRewriteCount();

} // namespace platform
