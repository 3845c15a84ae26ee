/*
 * Serves registry-style calls from an in-memory tree of keys that is loaded from one text file on
 * first use. The calls that read or change keys lock the single Store, check the handle against
 * the set of open ones, and load the file if needed before they touch the tree. A real change
 * marks the store dirty and the handle as a writer; RegCloseKey turns these marks into a rewrite
 * when the last open handle goes. The helpers in the unnamed namespace take no lock themselves, so
 * their callers must hold it.
 */
#include "platform/Registry.h"

#include "platform/FileSystem.h"
#include "platform/RegistryFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

// An open key is just a path plus access bits, with no pointer into the tree, so it survives a
// reload of the store.
struct RegKeyHandle
{
    std::u16string path; // normalised, the spelling of the key
    REGSAM access = 0;
    bool wrote = false;
};

namespace
{

// Its empty path is the root of the tree. It never enters Store::handles, so IsValid and
// RegCloseKey treat it apart.
RegKeyHandle g_currentUser{std::u16string(), KEY_ALL_ACCESS, false};

constexpr size_t kMaxValueNameUnits = 16383;

struct Store
{
    std::mutex lock;
    std::string filePath; // empty: the default path, decided on first use
    bool loaded = false;
    RegistryTree tree;
    bool dirty = false;
    // The file as it was when it held unreadable lines (or could not be
    // read at all): kept beside the new file before the first rewrite.
    bool keepBadFile = false;
    std::string badBytes;
    bool haveBadBytes = false;
    uint64_t rewrites = 0;
    // A handle that wrote was closed while others were open.
    bool flushPending = false;
    std::set<RegKeyHandle*> handles;
};

Store& GetStore()
{
    static Store store;
    return store;
}

std::string DefaultFilePath()
{
    std::string folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME falls back to HOME, and without HOME to .config
    // in the working directory.
    if (config != nullptr && config[0] == '/')
        folder = config;
    else
    {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : ".") + "/.config";
    }
    return folder + "/zadkelmoth/registry.reg";
}

const std::string& FilePath(Store& store)
{
    if (store.filePath.empty())
        store.filePath = DefaultFilePath();
    return store.filePath;
}

void Log(const std::string& path, const char* what, size_t line)
{
    if (line > 0)
        std::fprintf(stderr, "%s:%zu: %s\n", path.c_str(), line, what);
    else
        std::fprintf(stderr, "%s: %s\n", path.c_str(), what);
}

// Runs once per chosen path. The loaded flag is set first, so a missing or unreadable file is not
// tried again until SetRegistryFilePath clears the flag.
void EnsureLoaded(Store& store)
{
    if (store.loaded)
        return;
    store.loaded = true;
    store.tree.clear();
    store.dirty = false;
    store.keepBadFile = false;
    store.haveBadBytes = false;
    store.badBytes.clear();
    // The key every program finds present.
    EnsureRegistryKey(store.tree, u"Software");

    const std::string& path = FilePath(store);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return; // a first start: no file yet
    std::ifstream file(path, std::ios::binary);
    if (!file || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > kRegistryFileMaxBytes)
    {
        Log(path, "cannot be read; starting from an empty store, the file is kept as registry.reg.bad", 0);
        store.keepBadFile = true;
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RegistryParseResult parsed = ParseRegistryFile(bytes);
    for (size_t line : parsed.badLines)
        Log(path, "unparsable line skipped", line);
    if (!parsed.badLines.empty())
    {
        store.keepBadFile = true;
        store.badBytes = std::move(bytes);
        store.haveBadBytes = true;
    }
    store.tree = std::move(parsed.keys);
    // The parsed tree has replaced the one prepared above, and the file may lack this key. Adding
    // it does not set dirty, so loading alone never causes a write.
    EnsureRegistryKey(store.tree, u"Software");
}

// Keeps the file that held unreadable lines as registry.reg.bad: a hard link
// leaves the file in place until the atomic rename replaces it.
void KeepBadFile(Store& store)
{
    const std::string& path = FilePath(store);
    const std::string bad = path + ".bad";
    ::unlink(bad.c_str());
    // link fails if the target exists, hence the unlink before it. If linking fails, the bytes
    // saved at load time are written instead; a file that could not be read has none and is moved
    // away by the rename.
    bool kept = ::link(path.c_str(), bad.c_str()) == 0;
    if (!kept && store.haveBadBytes)
        kept = WriteFileAtomic(Utf8ToUtf16(bad), store.badBytes.data(), store.badBytes.size());
    if (!kept)
        kept = ::rename(path.c_str(), bad.c_str()) == 0;
    if (!kept)
        Log(path, "could not be kept as registry.reg.bad", 0);
}

// Does nothing unless something changed since the last successful write. The bad file must be kept
// before the new text replaces it.
void Rewrite(Store& store)
{
    if (!store.dirty)
        return;
    const std::string& path = FilePath(store);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (store.keepBadFile)
    {
        KeepBadFile(store);
        // Cleared so that a later rewrite does not replace the kept bad file with a good one.
        store.keepBadFile = false;
        store.haveBadBytes = false;
        store.badBytes.clear();
    }
    const std::string text = WriteRegistryFile(store.tree);
    // On failure dirty stays set, so the next Rewrite writes these changes along with any newer
    // ones.
    if (!WriteFileAtomic(Utf8ToUtf16(path), text.data(), text.size()))
    {
        Log(path, "could not be written; the settings stay in memory", 0);
        return;
    }
    store.dirty = false;
    ++store.rewrites;
}

// Compares addresses without dereferencing, so a null or already closed handle is refused before
// its fields are read.
bool IsValid(Store& store, HKEY key)
{
    return key == HKEY_CURRENT_USER || store.handles.count(key) != 0;
}

// The normalised path of subKey below key; false for a path that cannot be a key.
bool JoinPath(HKEY key, const char16_t* subKey, std::u16string& out)
{
    std::u16string below;
    if (subKey != nullptr && !NormalizeRegistryPath(subKey, below))
        return false;
    out = key->path;
    if (!below.empty())
    {
        if (!out.empty())
            out.push_back(u'\\');
        out += below;
    }
    return true;
}

HKEY NewHandle(Store& store, const std::u16string& path, REGSAM access)
{
    auto* handle = new RegKeyHandle{path, access, false};
    store.handles.insert(handle);
    return handle;
}

// Control units are refused because the file holds one value per line and quoting does not escape
// them: a newline in a name would split its line. An empty name passes; it is the unnamed value.
bool IsSafeName(std::u16string_view name)
{
    if (name.size() > kMaxValueNameUnits)
        return false;
    for (char16_t unit : name)
        if (unit < 0x20)
            return false;
    return true;
}

} // namespace

HKEY const HKEY_CURRENT_USER = &g_currentUser;

// The parent's access bits are not tested; desired is recorded in the new handle and limits what
// later calls may do with it.
LSTATUS RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD /*options*/, REGSAM desired, HKEY* result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!IsValid(store, key))
        return ERROR_INVALID_HANDLE;
    EnsureLoaded(store);
    std::u16string path;
    if (!JoinPath(key, subKey, path))
        return ERROR_INVALID_PARAMETER;
    auto it = store.tree.find(FoldRegistryName(path));
    // The root opens even without an entry. For other keys the handle takes the spelling stored in
    // the tree, not the caller's.
    if (!path.empty() && it == store.tree.end())
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(store, it != store.tree.end() ? it->second.path : path, desired);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD /*reserved*/, const char16_t* /*keyClass*/,
                        DWORD /*options*/, REGSAM desired, const void* /*security*/, HKEY* result, DWORD* disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!IsValid(store, key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_CREATE_SUB_KEY) == 0)
        return ERROR_ACCESS_DENIED;
    EnsureLoaded(store);
    std::u16string path;
    if (!JoinPath(key, subKey, path))
        return ERROR_INVALID_PARAMETER;
    // EnsureRegistryKey does not tell whether it added the key, so the tree size before and after
    // the call does.
    const size_t before = store.tree.size();
    const RegistryKey& node = EnsureRegistryKey(store.tree, path);
    const bool created = store.tree.size() != before;
    *result = NewHandle(store, node.path, desired);
    if (created)
    {
        store.dirty = true;
        (*result)->wrote = true;
    }
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

// The type is filled in before the size test, so a caller gets it even with ERROR_MORE_DATA. Data
// is copied whole or not at all: a 4-byte value with *size at 2 leaves the buffer untouched and
// sets *size to 4.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* size)
{
    if (data != nullptr && size == nullptr)
        return ERROR_INVALID_PARAMETER;
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!IsValid(store, key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    EnsureLoaded(store);
    auto it = store.tree.find(FoldRegistryName(key->path));
    if (it == store.tree.end())
        return ERROR_FILE_NOT_FOUND;
    const RegistryValue* value = FindRegistryValue(it->second, name != nullptr ? name : u"");
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    if (size == nullptr)
        return ERROR_SUCCESS;
    if (data == nullptr)
    {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0)
        std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size)
{
    if (data == nullptr && size != 0)
        return ERROR_INVALID_PARAMETER;
    const std::u16string valueName = name != nullptr ? name : u"";
    if (!IsSafeName(valueName))
        return ERROR_INVALID_PARAMETER;
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!IsValid(store, key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_SET_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    EnsureLoaded(store);
    // The store may have been reloaded since the handle was opened, so the key is created again if
    // absent. Such a key has no values, so the unchanged test below cannot pass for it.
    RegistryKey& node = EnsureRegistryKey(store.tree, key->path);
    std::vector<uint8_t> bytes(data, data + size);
    RegistryValue* value = FindRegistryValue(node, valueName);
    if (value != nullptr && value->type == type && value->data == bytes)
        return ERROR_SUCCESS; // nothing changes, nothing to write
    if (value != nullptr)
    {
        value->type = type;
        value->data = std::move(bytes);
    }
    else
        node.values.push_back(RegistryValue{valueName, type, std::move(bytes)});
    store.dirty = true;
    key->wrote = true;
    // The predefined key is never closed: what is set on it is written at once.
    if (key == HKEY_CURRENT_USER)
        Rewrite(store);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classLength, DWORD* /*reserved*/, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptor, void* /*lastWriteTime*/)
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!IsValid(store, key))
        return ERROR_INVALID_HANDLE;
    if ((key->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    EnsureLoaded(store);
    // Done before the loop below zeroes *classLength, since the test needs the caller's buffer
    // length.
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0)
        keyClass[0] = 0;
    for (DWORD* zero : {classLength, maxSubKeyLength, maxClassLength, maxValueNameLength, maxValueLength,
                        securityDescriptor})
        if (zero != nullptr)
            *zero = 0;
    const std::u16string folded = FoldRegistryName(key->path);
    auto it = store.tree.find(folded);
    if (values != nullptr)
        *values = it != store.tree.end() ? static_cast<DWORD>(it->second.values.size()) : 0;
    if (subKeys != nullptr)
    {
        // Direct children: one more component than the key.
        const std::u16string prefix = folded.empty() ? folded : folded + u"\\";
        DWORD count = 0;
        // Keys that share the prefix stand together in the tree, so the scan stops at the first
        // that does not. For software with entries software\a, software\a\b and software\c it
        // counts 2: the grandchild holds a further separator. At the root the prefix is empty and
        // the size test skips the root's own entry.
        for (auto child = store.tree.lower_bound(prefix); child != store.tree.end(); ++child)
        {
            const std::u16string& path = child->first;
            if (path.compare(0, prefix.size(), prefix) != 0)
                break;
            if (path.size() > prefix.size() && path.find(u'\\', prefix.size()) == std::u16string::npos)
                ++count;
        }
        *subKeys = count;
    }
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    if (store.handles.erase(key) == 0)
        return ERROR_INVALID_HANDLE;
    // Remembered in the store because the last handle to close may not be the one that wrote: a
    // writer closed while a reader is open leaves the rewrite to the reader's close.
    store.flushPending = store.flushPending || key->wrote;
    delete key;
    if (store.flushPending && store.handles.empty())
    {
        store.flushPending = false;
        Rewrite(store);
    }
    return ERROR_SUCCESS;
}

void SetRegistryFilePath(const std::string& path)
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    // The next call that needs the tree reloads it and drops changes not yet written, so set the
    // path with no handle open. An empty path selects the default again.
    store.filePath = path;
    store.loaded = false;
}

std::string GetRegistryFilePath()
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    return FilePath(store);
}

uint64_t GetRegistryRewriteCount()
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    return store.rewrites;
}

} // namespace platform
