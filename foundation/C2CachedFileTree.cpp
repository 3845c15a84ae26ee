#include "foundation/C2CachedFileTree.h"

#include "foundation/C2FolderListing.h"

namespace
{
// Nested folders deeper than this are a link cycle, not game data (the same
// limit as the plain recursive listing).
constexpr int kMaxTreeDepth = 64;
} // namespace

const A2Array<C2String>& C2CachedFileTree::List(const C2String& folder, const char16_t* pattern)
{
    const C2String wanted(pattern != nullptr ? pattern : u"*");
    if (IsCurrent(folder, wanted))
        return m_Names;
    Clear();
    m_Folder = folder;
    m_Pattern = wanted;
    ReadFolder(folder, C2String(), 0);
    m_bRead = true;
    ++m_Generation;
    return m_Names;
}

void C2CachedFileTree::Clear()
{
    m_bRead = false;
    m_Folders.clear();
    m_Names.Clear();
}

bool C2CachedFileTree::IsCurrent(const C2String& folder, const C2String& pattern) const
{
    if (!m_bRead || !folder.Equals(m_Folder) || !pattern.Equals(m_Pattern))
        return false;
    for (const SFolder& known : m_Folders)
    {
        if (known.stamp.exists && !known.stamp.settled)
            return false;
        const platform::FolderStamp now = platform::GetFolderStamp(known.sPath.GetBuffer());
        if (!now.SameAs(known.stamp))
            return false;
    }
    return true;
}

void C2CachedFileTree::ReadFolder(const C2String& folder, const C2String& prefix, int depth)
{
    if (depth > kMaxTreeDepth)
        return;
    // The stamp comes before the reading: a change made while the folder is
    // read moves the time past the stamp kept, and the next call reads again.
    m_Folders.push_back(SFolder{folder, platform::GetFolderStamp(folder.GetBuffer())});
    const C2FolderListing listing(folder);
    A2Array<C2String> subfolders;
    listing.ListFolders(subfolders);
    for (const C2String& sub : subfolders)
        ReadFolder(folder + u"\\" + sub, prefix + sub + u"\\", depth + 1);
    A2Array<SListedFile> files;
    listing.List(m_Pattern.GetBuffer(), files);
    for (const SListedFile& file : files)
        m_Names.Add(prefix + file.sName);
}
