#pragma once
// A folder read from disk once, for a caller that lists it with several
// patterns and then opens what it found: each List gives the names, in the
// order, that ListFiles with the package flag gives for that pattern, and the
// disk answers come from the same reading instead of a look-up per name.
// Patterns name files of the folder itself (no folder part). A file added
// after the reading is seen by the next listing, not by this one.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/FolderFiles.h"

#include <vector>

class C2QZPK;

// One name a listing found, and whether it was a regular file on disk (links
// followed) when the folder was read; a package entry with no file of that
// name on disk says false.
struct SListedFile
{
    C2String sName;
    bool bOnDisk = false;
};

class C2FolderListing
{
public:
    explicit C2FolderListing(const C2String& folder);
    void List(const char16_t* pattern, A2Array<SListedFile>& out) const;
    // The subfolders on disk, in the order ListDirectories gives them.
    void ListFolders(A2Array<C2String>& out) const;
    // Whether the folder held the name as a regular file, letter case ignored
    // as the file layer ignores it (an exact spelling wins over another case).
    bool IsFileOnDisk(const char16_t* name) const;

private:
    std::vector<platform::FolderFile> m_entries;
    C2QZPK* m_pPackage = nullptr;
};
