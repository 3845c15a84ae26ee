#pragma once
// The text form of the settings store: one UTF-8 file that a user may edit by
// hand, in the layout of the original platform's registry export files:
//
//   [HKEY_CURRENT_USER\Software\Vendor\Product]
//   "Version"=dword:00000007
//   "Language"="eng"
//   "Blob"=hex(3):01,02,ff
//
// Key paths and value names compare without regard to the case of A-Z; the
// spelling of the first appearance is kept. A line that cannot be read is
// skipped and reported by its number, so that a hand-edit that went wrong
// costs that line only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

struct RegistryValue
{
    std::u16string name; // empty: the key's default value ("@" in the file)
    uint32_t type = 0;
    std::vector<uint8_t> data;
    bool operator==(const RegistryValue&) const = default;
};

struct RegistryKey
{
    std::u16string path; // below HKEY_CURRENT_USER, components joined by '\'; empty for the root
    std::vector<RegistryValue> values; // in the order they were first set
    bool operator==(const RegistryKey&) const = default;
};

// Every key by its folded path; a key's parents are always present.
using RegistryTree = std::map<std::u16string, RegistryKey>;

struct RegistryParseResult
{
    RegistryTree keys;
    std::vector<size_t> badLines; // 1-based numbers of the lines that were skipped
};

// Files above this size are not read (a settings file is a few kilobytes).
constexpr size_t kRegistryFileMaxBytes = 16u << 20;

// Only A-Z change.
std::u16string FoldRegistryName(std::u16string_view name);

// Splits a key path at '\', drops empty components and joins them again;
// false when a component is longer than 255 units.
bool NormalizeRegistryPath(std::u16string_view path, std::u16string& out);

// The key of a normalised path, created with its missing parents.
RegistryKey& EnsureRegistryKey(RegistryTree& tree, const std::u16string& normalizedPath);
RegistryValue* FindRegistryValue(RegistryKey& key, std::u16string_view name);
const RegistryValue* FindRegistryValue(const RegistryKey& key, std::u16string_view name);

RegistryParseResult ParseRegistryFile(std::string_view bytes);
// The whole file. Reading it back gives the same tree.
std::string WriteRegistryFile(const RegistryTree& tree);

} // namespace platform
