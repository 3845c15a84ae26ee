#pragma once
// A recursive listing kept until its folders change: callers that ask for the
// same tree again and again (a look-up by name hash that misses walks it every
// time) pay one stat per listed folder instead of reading every folder and its
// package again. A folder's time stamp moves when a file or subfolder is
// added, removed or renamed in it; a stamp taken too soon after a change to
// vouch for the folder makes the next call read the tree again. A package
// rewritten in place, without a new file, is not noticed.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/FolderFiles.h"

#include <cstdint>
#include <vector>

class C2CachedFileTree
{
public:
    // The names ListFilesRecursive(folder, pattern, out, "") gives, in its
    // order; read again when the folder or the pattern is another one, or
    // when a folder of the tree changed since the last reading.
    const A2Array<C2String>& List(const C2String& folder, const char16_t* pattern);
    // Grows by one each time the names were read afresh, so that a caller
    // can keep what it derives from them until they change.
    uint32_t GetGeneration() const { return m_Generation; }
    // Forgets the listing; the next List reads the tree.
    void Clear();

private:
    struct SFolder
    {
        C2String sPath;
        platform::FolderStamp stamp;
    };

    bool IsCurrent(const C2String& folder, const C2String& pattern) const;
    void ReadFolder(const C2String& folder, const C2String& prefix, int depth);

    C2String m_Folder;
    C2String m_Pattern;
    bool m_bRead = false;
    std::vector<SFolder> m_Folders;
    A2Array<C2String> m_Names;
    uint32_t m_Generation = 0;
};
