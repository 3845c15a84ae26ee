#include "platform/OnlineCloudFolder.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::online
{

namespace
{
bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

const std::vector<CloudFile>& CloudFolder::List()
{
    if (m_valid && StillCurrent())
        return m_files;
    m_files.clear();
    m_folders.clear();
    m_valid = false;
    const int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return m_files; // a missing folder is listed again next time
    ListInto(fd, m_root, std::string(), 0);
    std::sort(m_files.begin(), m_files.end(), [](const CloudFile& x, const CloudFile& y) { return x.name < y.name; });
    m_valid = true;
    return m_files;
}

// A file added, removed or renamed changes its folder's modification time; a
// folder replaced by another shows in its inode.
bool CloudFolder::StillCurrent() const
{
    for (const FolderStamp& folder : m_folders)
    {
        struct stat info{};
        if (folder.inode == 0 || ::lstat(folder.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_dev != folder.device ||
            info.st_ino != folder.inode || !SameTime(info.st_mtim, folder.changed))
            return false;
    }
    return !m_folders.empty();
}

// Each entry is looked at from its folder's descriptor (no walk of the whole
// path per file).
void CloudFolder::ListInto(int folderFd, const std::string& path, const std::string& prefix, int depth)
{
    struct stat self{};
    if (::fstat(folderFd, &self) != 0)
    {
        ::close(folderFd);
        m_folders.push_back({path, 0, 0, {}}); // never current: listed again next time
        return;
    }
    // A folder changed in the last moments may change again within the same
    // tick of the file system's clock, unseen: it is not trusted until later.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (self.st_mtim.tv_sec + 1 >= now.tv_sec)
        m_folders.push_back({path, 0, 0, {}});
    else
        m_folders.push_back({path, self.st_dev, self.st_ino, self.st_mtim});
    DIR* folder = ::fdopendir(folderFd);
    if (folder == nullptr)
    {
        ::close(folderFd);
        return;
    }
    while (const dirent* entry = ::readdir(folder))
    {
        if (m_files.size() > kMaxFiles + 1)
            break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info{};
        if (::fstatat(::dirfd(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            m_files.push_back({prefix + name, static_cast<uint64_t>(info.st_size), info.st_mtime});
        else if (S_ISDIR(info.st_mode) && depth < kMaxDepth)
        {
            const int inner = ::openat(::dirfd(folder), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
                ListInto(inner, path + "/" + name, prefix + name + "/", depth + 1);
        }
    }
    ::closedir(folder);
}

} // namespace platform::online
