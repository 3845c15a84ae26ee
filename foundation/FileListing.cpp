/*
 * Lists files from disk folders and their packages, searches through subfolders and deletes folder
 * trees. ListFiles and ListDirectories read a single level; the recursive listing calls both at
 * each level and carries the relative path along in the prefix. Results are added to the caller's
 * array without clearing it first. Both recursions count their depth and stop quietly beyond
 * kMaxListingDepth.
 */
#include "foundation/FileListing.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2QZPK.h"
#include "platform/FileSystem.h"

namespace
{

// Nested folders deeper than this are a link cycle, not game data.
constexpr int kMaxListingDepth = 64;

// The folder and pattern of a search path: folder + "/" + pattern with every
// '\' turned into '/' and "//" folded once.
void SplitSearch(const C2String& folder, const char16_t* pattern, C2String& searchFolder, C2String& searchPattern)
{
    C2String search = folder + u"/" + C2String(pattern);
    search.ReplaceChar(u'\\', u'/');
    search.Replace(u"//", u"/");
    const int32_t end = search.ReverseFindOneOf(u"/");
    searchFolder = search.Left(end);
    searchPattern = search.Mid(end);
}

void ListFilesRecursiveAt(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out,
                          const C2String& prefix, int depth)
{
    // The first folder has depth 0, so folders at depth 64 are still listed and those at 65 are
    // skipped.
    if (depth > kMaxListingDepth)
        return;
    A2Array<C2String> subfolders;
    ListDirectories(folder, subfolders);
    for (const C2String& sub : subfolders)
        ListFilesRecursiveAt(folder + u"\\" + sub, pattern, out, prefix + sub + u"\\", depth + 1);
    // Runs after the subfolders, which puts deeper files ahead of this folder's own in the result.
    ListFiles(folder, pattern, out, prefix, true);
}

void DeleteTreeAt(const C2String& folder, int depth)
{
    if (depth > kMaxListingDepth)
        return;
    for (const platform::DirEntry& entry : platform::ListDirectory(folder.GetBuffer(), u"*"))
    {
        const C2String path = folder + u"\\" + C2String(entry.name.c_str());
        if (entry.isDirectory && !entry.isSymlink)
            DeleteTreeAt(path, depth + 1);
        else
            platform::DeleteFile(path.GetBuffer());
    }
    // Comes last because a directory normally has to be empty before it can be removed.
    platform::RemoveDirectory(folder.GetBuffer());
}

} // namespace

void ListFiles(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out, const C2String& prefix,
               bool withPackage)
{
    const char16_t* p = pattern ? pattern : u"*";
    C2String searchFolder, searchPattern;
    SplitSearch(folder, p, searchFolder, searchPattern);
    for (const platform::DirEntry& entry : platform::ListDirectory(searchFolder.GetBuffer(), searchPattern.GetBuffer()))
        if (!entry.isDirectory)
            out.Add(prefix + C2String(entry.name.c_str()));
    if (!withPackage)
        return;
    C2QZPK* reader = nullptr;
    // Without a package the disk files already added stand as the whole result.
    if (!C2QZPK::FindOrOpenForFolder(folder, reader))
        return;
    // Only the package lookup gets the pattern in lower case; the disk search above used it as
    // given.
    C2String lower(p);
    lower.MakeLower();
    // Names are not compared with those from disk, so a file present in both places appears twice.
    for (const C2String& name : reader->ListFiles(lower.GetBuffer()))
        out.Add(prefix + name);
}

void ListDirectories(const C2String& folder, A2Array<C2String>& out)
{
    C2String searchFolder, searchPattern;
    SplitSearch(folder + u"\\", u"*.*", searchFolder, searchPattern);
    for (const platform::DirEntry& entry : platform::ListDirectory(searchFolder.GetBuffer(), searchPattern.GetBuffer()))
        if (entry.isDirectory)
            out.Add(C2String(entry.name.c_str()));
}

void ListFilesRecursive(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out,
                        const C2String& prefix)
{
    ListFilesRecursiveAt(folder, pattern, out, prefix, 0);
}

bool FindFileRecursive(const char16_t* folder, C2String& name, bool fullPath)
{
    const C2String root = GetBaseDirectory() + C2String(folder);
    A2Array<C2String> found;
    // The name serves as the search pattern here and is overwritten only after a find, so a failed
    // search leaves it unchanged.
    ListFilesRecursive(root, name.GetBuffer(), found, C2String());
    if (found.IsEmpty())
        return false;
    // The first entry follows the listing order, so a match in a subfolder wins over one directly
    // in the folder.
    name = fullPath ? root + u"\\" + found[0] : found[0];
    return true;
}

void DeleteDirectoryTree(const C2String& folder)
{
    DeleteTreeAt(folder, 0);
}
