#pragma once
// The program's base directory and the loaders' one working directory. Nothing
// calls chdir: the working directory is a value the file layer resolves
// relative paths against.
#include "foundation/C2String.h"

// The process's current directory at the first call, followed by a backslash.
C2String& GetBaseDirectory();
// The working directory set last, or the base directory while none is set.
C2String& GetThreadDirectory();
// Makes the path absolute (a path without ':' that does not start with two
// backslashes or the root goes below the base directory, a leading ".\" or
// "./" dropped) and makes it the working directory.
void SetThreadDirectory(const C2String& path);
// Releases the base directory at exit.
void FreeBaseDirectory();
