#include "platform/FileSystem.h"

#include "platform/FolderFiles.h"
#include "platform/TextChars.h"
#include "platform/Utf8Sequence.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <unordered_map>

namespace platform
{
namespace
{

char UpperByte(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// ASCII-only folding works on UTF-8 bytes directly: every byte of a multi-byte
// sequence is 0x80 or above and stays as it is.
std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = UpperByte(c);
    return folded;
}

// What the cache knows of one folder: its names by folded spelling.
struct FolderListing
{
    std::unordered_map<std::string, std::string> byFold;
    timespec mtime{};
    // Listed while the folder's time stamp was still fresh: a change in the same
    // clock tick would not move the stamp, so a miss always reads the folder again.
    bool fresh = true;
};

constexpr int64_t kFreshListingNs = 100000000; // 100 ms

std::mutex g_cacheMutex;
std::unordered_map<std::string, FolderListing> g_cache;

std::mutex g_workingMutex;
std::string g_workingDirectory; // real path; empty until first use, then the process directory
thread_local std::string t_threadWorkingDirectory; // real path; empty while the thread has no override

// Whether a time stamp lies within a few clock ticks of now: file system time
// stamps move in ticks of a few milliseconds, so a change in the same tick as
// the stamp would leave it as it is.
bool IsFreshTime(const timespec& stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t ageNs = (int64_t(now.tv_sec) - stamp.tv_sec) * 1000000000 + (now.tv_nsec - stamp.tv_nsec);
    return ageNs < kFreshListingNs;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Reads a folder into a listing; false when it cannot be read.
bool ReadFolder(const std::string& folder, FolderListing& listing)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    listing.byFold.clear();
    listing.mtime = st.st_mtim;
    listing.fresh = IsFreshTime(st.st_mtim);
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        auto [it, inserted] = listing.byFold.try_emplace(FoldName(name), name);
        // Of names that differ only in letter case the smallest wins, whatever
        // order the directory hands them out in.
        if (!inserted && std::string_view(it->second) > name)
            it->second = std::string(name);
    }
    ::closedir(dir);
    return true;
}

// The disk's spelling of a component of a folder, by folded name.
bool LookupInFolder(const std::string& folder, const std::string& component, std::string& real,
                    const struct stat* folderStat)
{
    const std::string folded = FoldName(component);
    const std::string folderKey = folder.empty() ? "/" : folder;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto it = g_cache.find(folderKey);
    if (it != g_cache.end())
    {
        auto found = it->second.byFold.find(folded);
        if (found != it->second.byFold.end() && PathExists(folder + "/" + found->second))
        {
            real = found->second;
            return true;
        }
        if (found == it->second.byFold.end() && !it->second.fresh)
        {
            // Not known: read the folder again only when it changed since.
            struct stat st;
            if (!folderStat && ::stat(folderKey.c_str(), &st) == 0)
                folderStat = &st;
            if (folderStat && SameTime(folderStat->st_mtim, it->second.mtime))
                return false;
        }
    }
    FolderListing listing;
    if (!ReadFolder(folderKey, listing))
    {
        g_cache.erase(folderKey);
        return false;
    }
    auto found = listing.byFold.find(folded);
    const bool ok = found != listing.byFold.end();
    if (ok)
        real = found->second;
    g_cache[folderKey] = std::move(listing);
    return ok;
}

void ForgetFolder(const std::string& realPath)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.erase(realPath);
    const size_t slash = realPath.rfind('/');
    if (slash != std::string::npos)
        g_cache.erase(slash == 0 ? std::string("/") : realPath.substr(0, slash));
}

std::string ParentOf(const std::string& realPath)
{
    const size_t slash = realPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : realPath.substr(0, slash);
}

std::string WorkingDirectoryUtf8()
{
    if (!t_threadWorkingDirectory.empty())
        return t_threadWorkingDirectory;
    const std::u16string& process = GetProcessDirectory();
    std::lock_guard<std::mutex> lock(g_workingMutex);
    if (g_workingDirectory.empty())
        g_workingDirectory = Utf16ToUtf8(process);
    return g_workingDirectory;
}

// Splits a slash path into components, folding "." and "..".
void AppendComponents(std::vector<std::string>& parts, std::string_view path)
{
    size_t i = 0;
    while (i <= path.size())
    {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos)
            j = path.size();
        const std::string_view part = path.substr(i, j - i);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.emplace_back(part);
        i = j + 1;
    }
}

struct GamePath
{
    std::vector<std::string> parts;
    std::string joined; // the path as written, with '/' and from the root
};

GamePath SplitGamePath(std::u16string_view gamePath)
{
    GamePath out;
    std::string path = Utf16ToUtf8(gamePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!IsRootedPath(gamePath))
        AppendComponents(out.parts, WorkingDirectoryUtf8());
    AppendComponents(out.parts, path);
    for (const std::string& part : out.parts)
        out.joined += "/" + part;
    if (out.joined.empty())
        out.joined.push_back('/');
    return out;
}

// The disk's spelling of a path that does not exist as written.
std::string ResolveMissing(const GamePath& path)
{
    const std::vector<std::string>& parts = path.parts;
    if (parts.empty())
        return "/";
    // Most misses differ only near the end (a file that is not on disk, a name
    // in other letters): start from the deepest folder that exists as written,
    // whose time stamp then tells the cache whether it changed.
    std::string current;
    size_t first = 0;
    struct stat folderStat;
    bool haveFolderStat = false;
    for (size_t n = parts.size() - 1; n > 0; --n)
    {
        std::string prefix;
        for (size_t k = 0; k < n; ++k)
            prefix += "/" + parts[k];
        if (::stat(prefix.c_str(), &folderStat) == 0)
        {
            current = std::move(prefix);
            first = n;
            haveFolderStat = S_ISDIR(folderStat.st_mode);
            break;
        }
    }
    for (size_t i = first; i < parts.size(); ++i)
    {
        std::string real;
        std::string candidate = current + "/" + parts[i];
        const bool known = i == first && haveFolderStat;
        // The first component after the prefix is known not to exist as written.
        if (i != first && PathExists(candidate))
            current = std::move(candidate);
        else if (LookupInFolder(current, parts[i], real, known ? &folderStat : nullptr))
            current += "/" + real;
        else
        {
            // Missing from here on: keep the rest as written.
            for (size_t k = i; k < parts.size(); ++k)
                current += "/" + parts[k];
            break;
        }
    }
    return current;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b = s[i];
        if (b < 0x80)
        {
            out.push_back(b);
            ++i;
            continue;
        }
        const SUtf8Sequence sequence = ReadUtf8Sequence(s + i, n - i);
        if (!sequence.valid)
        {
            out.push_back(static_cast<char16_t>(0xDC00 + b)); // the raw byte, escaped
            ++i;
            continue;
        }
        char16_t units[2];
        out.append(units, PutUtf16(sequence.codePoint, units));
        i += sequence.length;
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xDC80 && cp <= 0xDCFF)
        {
            out.push_back(static_cast<char>(cp - 0xDC00)); // an escaped raw byte
            continue;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

bool LessFileNameNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const char16_t ua = ToUpperAscii(a[i]), ub = ToUpperAscii(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool MatchFilePattern(std::u16string_view name, std::u16string_view pattern)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    size_t n = 0, p = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == u'*')
        {
            starP = p++;
            starN = n;
        }
        else if (p < pattern.size() && (pattern[p] == u'?' || ToUpperAscii(pattern[p]) == ToUpperAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starP != std::u16string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

const std::u16string& GetProcessDirectory()
{
    static const std::u16string directory = [] {
        std::string buffer(4096, '\0');
        while (::getcwd(buffer.data(), buffer.size()) == nullptr)
        {
            if (errno != ERANGE || buffer.size() > (1u << 20))
                return std::u16string(u"/");
            buffer.resize(buffer.size() * 2);
        }
        buffer.resize(std::strlen(buffer.c_str()));
        return Utf8ToUtf16(buffer);
    }();
    return directory;
}

void SetWorkingDirectory(std::u16string_view gamePath)
{
    std::string real = ResolvePath(gamePath);
    std::lock_guard<std::mutex> lock(g_workingMutex);
    g_workingDirectory = std::move(real);
}

std::u16string GetWorkingDirectory()
{
    return Utf8ToUtf16(WorkingDirectoryUtf8());
}

std::u16string SetThreadWorkingDirectoryOverride(std::u16string_view gamePath)
{
    std::u16string previous = Utf8ToUtf16(t_threadWorkingDirectory);
    t_threadWorkingDirectory = gamePath.empty() ? std::string() : ResolvePath(gamePath);
    return previous;
}

bool IsRootedPath(std::u16string_view gamePath)
{
    return !gamePath.empty() && (gamePath[0] == u'/' || gamePath[0] == u'\\');
}

std::string ResolvePath(std::u16string_view gamePath)
{
    GamePath path = SplitGamePath(gamePath);
    if (PathExists(path.joined))
        return path.joined; // spelled as on disk: the common case costs one call
    return ResolveMissing(path);
}

namespace
{
// The entries of a folder that match the pattern, sorted; a FolderFile also
// learns whether each is a regular file, from the same reading.
template <class Entry> std::vector<Entry> ReadEntries(std::u16string_view gameFolder, std::u16string_view pattern)
{
    std::vector<Entry> entries;
    const std::string folder = ResolvePath(gameFolder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string_view name8(entry->d_name);
        if (name8 == "." || name8 == "..")
            continue;
        Entry e;
        e.name = Utf8ToUtf16(name8);
        if (!MatchFilePattern(e.name, pattern))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN)
        {
            struct stat st;
            if (::lstat((folder + "/").append(name8).c_str(), &st) != 0)
                continue;
            type = IFTODT(st.st_mode);
        }
        e.isSymlink = type == DT_LNK;
        bool isFile = type == DT_REG;
        if (e.isSymlink)
        {
            struct stat st;
            const bool found = ::stat((folder + "/").append(name8).c_str(), &st) == 0;
            e.isDirectory = found && S_ISDIR(st.st_mode);
            isFile = found && S_ISREG(st.st_mode);
        }
        else
            e.isDirectory = type == DT_DIR;
        if constexpr (std::is_same_v<Entry, FolderFile>)
            e.isFile = isFile;
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return LessFileNameNoCase(a.name, b.name); });
    return entries;
}
} // namespace

std::vector<DirEntry> ListDirectory(std::u16string_view gameFolder, std::u16string_view pattern)
{
    return ReadEntries<DirEntry>(gameFolder, pattern);
}

std::vector<FolderFile> ListFolderFiles(std::u16string_view gameFolder, std::u16string_view pattern)
{
    return ReadEntries<FolderFile>(gameFolder, pattern);
}

CreateDirResult CreateDirectory(std::u16string_view gamePath)
{
    const std::string real = ResolvePath(gamePath);
    if (::mkdir(real.c_str(), 0777) == 0)
    {
        ForgetFolder(real);
        return CreateDirResult::Created;
    }
    return errno == EEXIST ? CreateDirResult::AlreadyExists : CreateDirResult::Failed;
}

namespace
{
// Removes the file or link (directory false) or the empty folder (directory
// true) that a game path names, when lstat finds it of that kind.
bool RemoveEntry(std::u16string_view gamePath, bool directory)
{
    const std::string real = ResolvePath(gamePath);
    struct stat st;
    if (::lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode) != directory)
        return false;
    // unlink removes a symbolic link itself and never touches what it points to.
    const bool ok = (directory ? ::rmdir(real.c_str()) : ::unlink(real.c_str())) == 0;
    ForgetFolder(real);
    return ok;
}

// What a game path names, links followed; false when nothing is there.
bool StatOf(std::u16string_view gamePath, struct stat& st)
{
    // The path as written is tried first and its answer kept: the common case
    // (spelled as on disk) costs one call, not a look-up and then a second one.
    const GamePath path = SplitGamePath(gamePath);
    if (::stat(path.joined.c_str(), &st) == 0)
        return true;
    return ::stat(ResolveMissing(path).c_str(), &st) == 0;
}

// The mode of what a game path names, links followed; 0 when nothing is there.
mode_t ModeOf(std::u16string_view gamePath)
{
    struct stat st;
    return StatOf(gamePath, st) ? st.st_mode : 0;
}
} // namespace

FolderStamp GetFolderStamp(std::u16string_view gameFolder)
{
    FolderStamp stamp;
    struct stat st;
    if (!StatOf(gameFolder, st) || !S_ISDIR(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    stamp.settled = !IsFreshTime(st.st_mtim);
    return stamp;
}

bool DeleteFile(std::u16string_view gamePath)
{
    return RemoveEntry(gamePath, false);
}

bool RemoveDirectory(std::u16string_view gamePath)
{
    return RemoveEntry(gamePath, true);
}

bool FileExists(std::u16string_view gamePath)
{
    return S_ISREG(ModeOf(gamePath));
}

bool DirectoryExists(std::u16string_view gamePath)
{
    return S_ISDIR(ModeOf(gamePath));
}

void ClearPathCache()
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
}

// ---- File ------------------------------------------------------------------

namespace
{
int OpenForReading(const std::string& real)
{
    int fd;
    do
        fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

File::~File()
{
    Close();
}

File::File(File&& other) noexcept : m_fd(other.m_fd), m_size(other.m_size)
{
    other.m_fd = -1;
    other.m_size = 0;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = other.m_fd;
        m_size = other.m_size;
        other.m_fd = -1;
        other.m_size = 0;
    }
    return *this;
}

bool File::Open(std::u16string_view gamePath)
{
    Close();
    // As written first: a file spelled as on disk opens with one call, and a
    // miss costs only the lookups that prove it missing.
    const GamePath path = SplitGamePath(gamePath);
    int fd = OpenForReading(path.joined);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    {
        const std::string real = ResolveMissing(path);
        if (real != path.joined)
            fd = OpenForReading(real);
    }
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(st.st_size);
    return true;
}

void File::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

size_t File::Read(void* destination, size_t count)
{
    if (m_fd < 0)
        return 0;
    auto* out = static_cast<char*>(destination);
    size_t done = 0;
    while (done < count)
    {
        const ssize_t got = ::read(m_fd, out + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool File::Seek(uint64_t offset)
{
    return m_fd >= 0 && offset <= static_cast<uint64_t>(INT64_MAX) &&
           ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

uint64_t File::Tell() const
{
    if (m_fd < 0)
        return 0;
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

// ---- AtomicFileWriter --------------------------------------------------------

namespace
{
constexpr size_t kTemporarySuffixLength = 6; // mkostemp's "XXXXXX"
// A cleaner in another process may remove a temporary in the moment between
// its creation and its lock; the writer then makes another one.
constexpr int kTemporaryAttempts = 8;

bool IsTemporarySuffixChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "." + a target's name + "." + the six characters mkostemp chose.
bool IsWriterTemporaryName(std::string_view name)
{
    if (name.size() < 3 + kTemporarySuffixLength || name[0] != '.')
        return false;
    const size_t dot = name.size() - kTemporarySuffixLength - 1;
    if (dot < 2 || name[dot] != '.')
        return false;
    for (char c : name.substr(dot + 1))
        if (!IsTemporarySuffixChar(c))
            return false;
    return true;
}

bool LockFile(int fd, int how)
{
    for (;;)
    {
        if (::flock(fd, how) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes what killed writers left in a folder. A live writer holds its
// temporary locked, also across processes, and a lock goes with the process
// that held it, so an unlocked temporary has no writer any more. Where the
// file system cannot lock, nothing is removed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& anyFileInFolder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int folderFd = ::dirfd(dir);
    bool removed = false;
    while (const dirent* entry = ::readdir(dir))
    {
        if (!IsWriterTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        // Checked again under the lock: the name may have been renamed away
        // and taken by another file since it was listed.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && LockFile(fd, LOCK_EX | LOCK_NB) &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            removed = ::unlinkat(folderFd, entry->d_name, 0) == 0 || removed;
        ::close(fd);
    }
    ::closedir(dir);
    if (removed)
        ForgetFolder(anyFileInFolder);
}

// Locks a new temporary; false when a cleaner removed it before the lock.
// Where the file system cannot lock, no cleaner can take it either.
bool HoldTemporary(int fd, const std::string& path)
{
    if (!LockFile(fd, LOCK_EX))
        return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP;
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}
} // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    Abort();
}

bool AtomicFileWriter::Open(std::u16string_view gamePath)
{
    Abort();
    m_finalPath = ResolvePath(gamePath);
    const std::string folder = ParentOf(m_finalPath);
    const std::string name = m_finalPath.substr(m_finalPath.rfind('/') + 1);
    RemoveStaleTemporaries(folder, m_finalPath);
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt)
    {
        m_tempPath = folder + "/." + name + ".XXXXXX";
        fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
        if (fd < 0)
            break;
        if (!HoldTemporary(fd, m_tempPath))
        {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
    {
        m_tempPath.clear();
        return false;
    }
    // The new file takes the old one's permissions, or the usual ones for a new file.
    struct stat st;
    const mode_t mode = ::stat(m_finalPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    m_fd = fd;
    m_failed = false;
    return true;
}

bool AtomicFileWriter::Write(const void* source, size_t count)
{
    if (m_fd < 0 || m_failed)
        return false;
    constexpr size_t kFileWriterBuffer = 64 * 1024;
    // A large block goes to the file as it is, after what was gathered before
    // it: copying it through the buffer first would only double its bytes.
    if (count >= kFileWriterBuffer)
        return FlushBuffer() && WriteAll(static_cast<const char*>(source), count);
    m_buffer.append(static_cast<const char*>(source), count);
    return m_buffer.size() < kFileWriterBuffer || FlushBuffer();
}

bool AtomicFileWriter::WriteAll(const char* in, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const ssize_t put = ::write(m_fd, in + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
        {
            m_failed = true;
            break;
        }
        done += static_cast<size_t>(put);
    }
    return !m_failed;
}

bool AtomicFileWriter::FlushBuffer()
{
    WriteAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !m_failed;
}

bool AtomicFileWriter::Finish()
{
    if (m_fd < 0)
        return false;
    if (m_failed || !FlushBuffer() || ::fsync(m_fd) != 0)
    {
        Abort();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    return CommitTogether({this});
}

namespace
{
// A target's old file while the files of a commit are renamed.
struct OldFile
{
    enum Kind
    {
        None,     // there was none: a step back removes the new file
        Swapped,  // it stands under the temporary's name and can come back
        Replaced, // renamed over, or left in place by a failed rename
    };
    Kind kind = None;
    // Held locked while it stands under the temporary's name, so that no
    // cleaner takes it for a killed writer's file.
    int fd = -1;
};

// Puts a finished temporary in place of its target; with keepOld the old file
// swaps names with it instead of being renamed over.
bool PutInPlace(const std::string& temporary, const std::string& target, bool keepOld, OldFile& old)
{
    struct stat st;
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    old.kind = exists ? OldFile::Replaced : OldFile::None;
    // Only a regular file swaps: anything else in the way must stop the rename.
    if (keepOld && exists && S_ISREG(st.st_mode))
    {
        old.fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (old.fd >= 0)
            LockFile(old.fd, LOCK_EX | LOCK_NB);
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        {
            old.kind = OldFile::Swapped;
            return true;
        }
        // A file system without the swap renames over the old file.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}
} // namespace

bool AtomicFileWriter::CommitTogether(std::initializer_list<AtomicFileWriter*> writers)
{
    bool finished = true;
    for (AtomicFileWriter* writer : writers)
        finished = writer->Finish() && finished;
    if (!finished)
    {
        for (AtomicFileWriter* writer : writers)
            writer->Abort();
        return false;
    }
    // One file needs no way back: a rename replaces it whole or not at all.
    const bool keepOld = writers.size() > 1;
    std::vector<OldFile> olds(writers.size());
    size_t placed = 0;
    while (placed < writers.size())
    {
        AtomicFileWriter& writer = *writers.begin()[placed];
        if (!PutInPlace(writer.m_tempPath, writer.m_finalPath, keepOld, olds[placed]))
            break;
        // A temporary renamed away no longer names anything of this writer's.
        if (olds[placed].kind != OldFile::Swapped)
            writer.m_tempPath.clear();
        ++placed;
    }
    const bool committed = placed == writers.size();
    // A rename that failed takes the renames before it back where it can.
    for (size_t i = 0; !committed && i < placed; ++i)
    {
        AtomicFileWriter& writer = *writers.begin()[i];
        if (olds[i].kind == OldFile::Swapped)
            ::renameat2(AT_FDCWD, writer.m_tempPath.c_str(), AT_FDCWD, writer.m_finalPath.c_str(), RENAME_EXCHANGE);
        else if (olds[i].kind == OldFile::None)
            ::unlink(writer.m_finalPath.c_str());
    }
    // What stands under the temporaries' names now goes: the old files after a
    // commit, the new ones after a failure.
    for (size_t i = 0; i < writers.size(); ++i)
    {
        AtomicFileWriter& writer = *writers.begin()[i];
        writer.Abort();
        if (olds[i].fd >= 0)
            ::close(olds[i].fd);
        ForgetFolder(writer.m_finalPath);
    }
    return committed;
}

void AtomicFileWriter::Abort()
{
    // Removed before the lock goes, so that no cleaner and no new writer meets the name.
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_tempPath.clear();
}

bool WriteFileAtomic(std::u16string_view gamePath, const void* data, size_t size)
{
    AtomicFileWriter writer;
    return writer.Open(gamePath) && writer.Write(data, size) && writer.Commit();
}

bool RenameFile(std::u16string_view fromPath, std::u16string_view toPath)
{
    const std::string from = ResolvePath(fromPath);
    const std::string to = ResolvePath(toPath);
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    const bool ok = ::rename(from.c_str(), to.c_str()) == 0;
    ForgetFolder(from);
    ForgetFolder(to);
    return ok;
}

bool CopyFileAtomic(std::u16string_view fromPath, std::u16string_view toPath)
{
    File source;
    if (!source.Open(fromPath))
        return false;
    AtomicFileWriter target;
    if (!target.Open(toPath))
        return false;
    std::vector<char> chunk(static_cast<size_t>(std::min<uint64_t>(source.Size(), 1u << 20)) + 1);
    uint64_t copied = 0;
    for (;;)
    {
        const size_t got = source.Read(chunk.data(), chunk.size());
        if (got == 0)
            break;
        if (!target.Write(chunk.data(), got))
            return false;
        copied += got;
    }
    // A file that shrank or could not be read to its end is not a copy.
    return copied >= source.Size() && target.Commit();
}

} // namespace platform
