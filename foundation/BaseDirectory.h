#pragma once
// The program's base directory and the loaders' one working directory. Nothing
// calls chdir: the working directory is a value the file layer resolves
// relative paths against.
#include "foundation/C2String.h"

#include <string>

// A path with a drive, a share ("\\\\") or the file system's root is already
// absolute; every other game path goes below a folder.
bool IsAbsoluteGamePath(const C2String& path);
// The process's current directory at the first call, followed by a backslash.
C2String& GetBaseDirectory();
// The working directory set last, or the base directory while none is set; on a
// thread inside a CScopedThreadDirectory, that scope's folder.
C2String& GetThreadDirectory();
// Makes the path absolute (a path without ':' that does not start with two
// backslashes or the root goes below the base directory, a leading ".\" or
// "./" dropped) and makes it the working directory.
void SetThreadDirectory(const C2String& path);
// Releases the base directory at exit.
void FreeBaseDirectory();

// Makes a folder the calling thread's working directory for the life of the
// object: files named relative to it on this thread are found below it, while
// other threads keep theirs (a model read on the graphics thread finds its
// textures beside it without moving the game thread's files). Scopes nest; the
// previous folder comes back when the object goes, on every path.
class CScopedThreadDirectory
{
public:
    explicit CScopedThreadDirectory(const C2String& folder);
    ~CScopedThreadDirectory();
    CScopedThreadDirectory(const CScopedThreadDirectory&) = delete;
    CScopedThreadDirectory& operator=(const CScopedThreadDirectory&) = delete;

private:
    std::u16string m_previousOverride;
    C2String m_previousReported;
    bool m_hadReported = false;
};
