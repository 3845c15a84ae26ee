#pragma once
// Folder listings that also see into package files, recursive search and
// deletion of a folder tree. Nothing here throws or reports an error text.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/FileSystem.h"

#include <vector>

class C2QZPK;

// Appends prefix + name for every file (not folder) of the folder matching the
// pattern, in name order without regard to case; with withPackage, then the
// matching entries of the folder's package, in ascending hash order.
void ListFiles(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out, const C2String& prefix,
               bool withPackage);
// Appends the names of the folder's subfolders.
void ListDirectories(const C2String& folder, A2Array<C2String>& out);
// Depth first: every subfolder's files (with its name and a backslash in the
// prefix) before the folder's own, package entries included.
void ListFilesRecursive(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out,
                        const C2String& prefix);
// Searches the base directory's folder recursively for the name (or pattern);
// the first find replaces the name (relative, or with fullPath the whole path).
bool FindFileRecursive(const char16_t* folder, C2String& name, bool fullPath);
// Deletes every file, then every subfolder, then the folder. Failures are
// ignored; a symbolic link is removed itself and never followed.
void DeleteDirectoryTree(const C2String& folder);

// One name a folder listing found, and whether it was a regular file on disk
// (links followed) when the folder was read; a package entry with no file of
// that name on disk says false.
struct SListedFile
{
    C2String sName;
    bool bOnDisk = false;
};

// A folder read from disk once, for a caller that lists it with several
// patterns and then opens what it found: each List gives the names, in the
// order, that ListFiles with the package flag gives for that pattern, and the
// disk answers come from the same reading instead of a look-up per name.
// Patterns name files of the folder itself (no folder part). A file added after
// the reading is seen by the next listing, not by this one.
class C2FolderListing
{
public:
    explicit C2FolderListing(const C2String& folder);
    void List(const char16_t* pattern, A2Array<SListedFile>& out) const;
    // Whether the folder held the name as a regular file, letter case ignored
    // as the file layer ignores it (an exact spelling wins over another case).
    bool IsFileOnDisk(const char16_t* name) const;

private:
    std::vector<platform::DirEntry> m_entries;
    C2QZPK* m_pPackage = nullptr;
};
