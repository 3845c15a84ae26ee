#pragma once
// A folder listing for callers that open what they find: each entry of
// ListDirectory also says whether it is a regular file (links followed), which
// is what FileExists answers for it while the folder stays as it was read.
#include "platform/FileSystem.h"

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

} // namespace platform
