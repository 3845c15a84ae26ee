#pragma once
// A folder listing for callers that open what they find: each entry of
// ListDirectory also says whether it is a regular file (links followed), which
// is what FileExists answers for it while the folder stays as it was read.
#include "platform/FileSystem.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform
{

struct FolderFile : DirEntry
{
    bool isFile = false;
};

// As ListDirectory, in the same order.
std::vector<FolderFile> ListFolderFiles(std::u16string_view gameFolder, std::u16string_view pattern = u"*");

// What tells whether the names a folder holds changed since it was listed: its
// modification time moves whenever an entry is added, removed or renamed, and
// the device and inode tell a folder put in its place. A stamp taken within a
// clock tick of the folder's last change is not settled (a further change in
// the same tick would leave the time as it is), so it vouches for nothing.
// Changes to the content of a file inside do not move it.
struct FolderStamp
{
    bool exists = false;
    bool settled = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    // The same folder, unchanged; settled is not compared.
    bool SameAs(const FolderStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode &&
               seconds == other.seconds && nanoseconds == other.nanoseconds;
    }
};

// The stamp of a game folder; exists false when it is missing or not a folder.
FolderStamp GetFolderStamp(std::u16string_view gameFolder);

} // namespace platform
