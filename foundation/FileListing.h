#pragma once

#include "foundation/A2Array.h"
#include "foundation/C2String.h"

// The program's base directory as a game path: the current directory at first use and a backslash.
C2String GetBaseDirectory();

// Depth first: for each subfolder s of folder (in listing order) the files below folder + "\" + s with
// prefix + s + "\", then prefix + name for the folder's own files that match pattern. Links to folders
// are not followed, so a link cycle cannot make the walk endless.
void ListFilesRecursive(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out,
                        const C2String& prefix);
