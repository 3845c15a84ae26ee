#pragma once
// The file layer: game paths (backslashes, any letter case, UTF-16) become real
// paths (slashes, the letter case the disk holds, UTF-8). Everything that
// touches the disk goes through here so that "Cfg\Soldier" and "cfg\soldier"
// open the same file, listings come in the order the game's data relies on,
// and no write ever leaves half a file behind.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// UTF-8 (names on disk) <-> UTF-16 (names in the program). Bytes that are not
// valid UTF-8 map to the units U+DC80..U+DCFF and back, so every name the disk
// holds survives the round trip (a listed file can always be opened and deleted).
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Appends one code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);

// Orders names as the original file system listed them: by upper-cased UTF-16
// units (only a-z change), ties broken by the raw units so the order is total.
bool LessFileNameNoCase(std::u16string_view a, std::u16string_view b);

// Whether a name matches a listing pattern: '*' any run, '?' one unit, letters
// without regard to case; "*.*" matches every name, as it does on the original.
bool MatchFilePattern(std::u16string_view name, std::u16string_view pattern);

// The process's current directory at the first call, as a real path with '/'
// separators and no trailing separator.
const std::u16string& GetProcessDirectory();

// The one working directory relative game paths resolve against. Nothing calls
// chdir: changing it changes only this value. Starts as GetProcessDirectory().
void SetWorkingDirectory(std::u16string_view gamePath);
// The calling thread's working directory: its override while one is set, else the process's one.
std::u16string GetWorkingDirectory();
// Gives the calling thread a working directory of its own (a loader reading files
// beside the one it opened) without moving the other threads' relative paths. The
// path resolves against the thread's working directory as it stands; an empty
// path removes the override. Returns the override it replaced (empty: none).
std::u16string SetThreadWorkingDirectoryOverride(std::u16string_view gamePath);

// Whether a game path names a place from the root ('/' or '\' first) rather
// than one below the working directory.
bool IsRootedPath(std::u16string_view gamePath);

// The real path of a game path: '\' becomes '/', a relative path goes below the
// working directory, "." and ".." are folded, and each component that exists
// with another letter case takes the disk's spelling. Components that do not
// exist yet are kept as written (so the result can name a file to create).
std::string ResolvePath(std::u16string_view gamePath);

struct DirEntry
{
    std::u16string name;
    bool isDirectory = false;
    bool isSymlink = false;
};

// The entries of a folder that match the pattern ("." and ".." never), sorted
// with LessFileNameNoCase. A missing folder gives an empty list.
std::vector<DirEntry> ListDirectory(std::u16string_view gameFolder, std::u16string_view pattern = u"*");

enum class CreateDirResult
{
    Created,
    AlreadyExists,
    Failed,
};
CreateDirResult CreateDirectory(std::u16string_view gamePath);

// Removes a file or a symbolic link; a link is removed itself, its target never.
bool DeleteFile(std::u16string_view gamePath);
// Removes an empty folder (a link to a folder is not a folder here).
bool RemoveDirectory(std::u16string_view gamePath);

bool FileExists(std::u16string_view gamePath);
bool DirectoryExists(std::u16string_view gamePath);

// Forgets what the path cache knows; the next lookups read the disk again.
void ClearPathCache();

// A regular file open for reading. Directories and devices do not open.
class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    bool Open(std::u16string_view gamePath);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to count bytes at the file pointer; returns how many came.
    size_t Read(void* destination, size_t count);
    bool Seek(uint64_t offset);
    uint64_t Tell() const;
    // The size at open time (files the game reads do not grow under it).
    uint64_t Size() const { return m_size; }

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// Writes a file as a whole or not at all: the bytes go to a temporary file in
// the same folder, which is flushed and renamed over the old file on Commit. A
// writer dropped without Commit removes its temporary file and leaves the old
// file untouched.
// The temporary is "." + name + ".XXXXXX" and stays locked (flock) while its
// writer lives. Opening a writer removes the unlocked temporaries of that
// pattern in its folder: those of writers whose process was killed mid-write.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(std::u16string_view gamePath);
    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const void* source, size_t count);
    // Flush, rename over the target; false (and the old file kept) on any failure,
    // including an earlier failed Write.
    bool Commit();
    void Abort();
    // Commits files that must change together: every file is flushed before
    // any is renamed, and when a rename fails the targets renamed before it
    // get their old files back. False, with every old file kept and every
    // writer aborted, on any failure.
    static bool CommitTogether(std::initializer_list<AtomicFileWriter*> writers);

private:
    // Flushes the bytes to the disk under the temporary name.
    bool Finish();
    bool FlushBuffer();
    bool WriteAll(const char* in, size_t count);

    int m_fd = -1;
    bool m_failed = false;
    // Small writes gather here: archives write field by field.
    std::string m_buffer;
    std::string m_tempPath;
    std::string m_finalPath;
};

// Writes a whole file at once through AtomicFileWriter.
bool WriteFileAtomic(std::u16string_view gamePath, const void* data, size_t size);

// Gives a file a new name in the same file system, replacing a file of that
// name; false (and nothing changed) when the source is missing or the rename fails.
bool RenameFile(std::u16string_view fromPath, std::u16string_view toPath);
// Copies a regular file over another through AtomicFileWriter: the target is
// afterwards either the old file or the whole copy.
bool CopyFileAtomic(std::u16string_view fromPath, std::u16string_view toPath);

} // namespace platform
