#pragma once
// Path texts: '\' and '/' both separate unless said otherwise.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

// Cuts the text from the last '.' on (which may lie in a folder name).
void StripExtension(C2String& path);
// Upper-cases, turns '\' into '/' and folds every "//" into "/".
void NormalizePath(C2String& path);
// The text up to and including the last separator; empty without one.
C2String GetDirectoryPart(const C2String& path);
// folder = up to and including the last separator, name = the rest.
void SplitPath(const C2String& path, C2String& folder, C2String& name);
void SplitPath(const char16_t* path, C2String& folder, C2String& name);
// A list of zero-terminated texts ended by an empty one: one text is appended
// as it is; with more, the first is a folder and each other a file in it.
void SplitPathList(const char16_t* list, A2Array<C2String>& out);
// Whether a name that came from a file or a tool is one plain file name: not
// empty, no separator or drive colon, not "." or "..". Such a name is put
// behind a folder and must not lead out of it.
bool IsPlainFileName(const C2String& name);
// The one rule for a name from data or a peer that becomes part of a game
// path: it is refused when it is empty, has a ".." component, holds a ':'
// (a drive or a stream) or starts with '/' (a host path). A leading '\'
// means the base directory and is accepted. Callers for which an empty name
// means "none" test for that before they ask.
bool IsSafeGamePath(const C2String& name);
// Whether a path stands as it is on the host: one from the root of this file
// system (a leading '/') or one with a drive colon. Every other path, one that
// begins with a backslash included, is a game path below the base directory
// (the same rule as IsSafeGamePath's).
bool IsHostPath(const C2String& path);
// Creates every missing folder of the path; with lastIsFile a last part that
// holds a '.' names a file and is not created. The first part must exist.
bool CreateDirectoryPath(const C2String& path, bool lastIsFile);
