#pragma once
// One user's cloud folder as the online service lists it. The listing is kept
// between requests: a synchronisation lists the folder every time although it
// rarely changes. The service's own writes and deletions drop it; a change made
// behind the service's back shows in a folder's modification time, which is
// checked before the kept listing is used.
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>
#include <time.h>

namespace platform::online
{

struct CloudFile
{
    std::string name; // relative, '/' between folders
    uint64_t size = 0;
    int64_t stamp = 0; // modification time, seconds
};

class CloudFolder
{
public:
    // At most this many files are listed (one more shows "too many").
    static constexpr size_t kMaxFiles = 1000;
    // Folders below the root that a listing enters.
    static constexpr int kMaxDepth = 32;

    explicit CloudFolder(std::string root = std::string()) : m_root(std::move(root)) {}

    const std::string& Root() const { return m_root; }
    // Every regular file below the folder, sorted by name; links are not followed.
    const std::vector<CloudFile>& List();
    // The folder was written through the service: the next listing reads it again.
    void Invalidate() { m_valid = false; }

private:
    struct FolderStamp
    {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        timespec changed{};
    };

    bool StillCurrent() const;
    void ListInto(int folderFd, const std::string& path, const std::string& prefix, int depth);

    std::string m_root;
    std::vector<CloudFile> m_files;
    std::vector<FolderStamp> m_folders;
    bool m_valid = false;
};

} // namespace platform::online
