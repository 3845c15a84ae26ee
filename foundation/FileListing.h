#pragma once
// Folder listings that also see into package files, recursive search and
// deletion of a folder tree. Nothing here throws or reports an error text.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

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
