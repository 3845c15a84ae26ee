#include "foundation/FileListing.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2QZPK.h"
#include "platform/FileSystem.h"
#include "platform/TextChars.h"

#include <algorithm>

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

// A package lists its names lower-cased, and matches them so.
A2Array<C2String> PackageFiles(const C2QZPK& reader, const char16_t* pattern)
{
    C2String lower(pattern);
    lower.MakeLower();
    return reader.ListFiles(lower.GetBuffer());
}

// Orders names by their upper-cased units alone: names that differ only in
// letter case compare equal, and the listing's order keeps them together.
bool LessFoldedName(std::u16string_view a, std::u16string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const char16_t ua = platform::ToUpperAscii(a[i]), ub = platform::ToUpperAscii(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    return a.size() < b.size();
}

void ListFilesRecursiveAt(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out,
                          const C2String& prefix, int depth)
{
    if (depth > kMaxListingDepth)
        return;
    A2Array<C2String> subfolders;
    ListDirectories(folder, subfolders);
    for (const C2String& sub : subfolders)
        ListFilesRecursiveAt(folder + u"\\" + sub, pattern, out, prefix + sub + u"\\", depth + 1);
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
    C2QZPK* reader = nullptr;
    if (withPackage && C2QZPK::FindOrOpenForFolder(folder, reader))
        for (const C2String& name : PackageFiles(*reader, p))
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
    ListFilesRecursive(root, name.GetBuffer(), found, C2String());
    if (found.IsEmpty())
        return false;
    name = fullPath ? root + u"\\" + found[0] : found[0];
    return true;
}

void DeleteDirectoryTree(const C2String& folder)
{
    DeleteTreeAt(folder, 0);
}

C2FolderListing::C2FolderListing(const C2String& folder)
{
    C2String searchFolder, searchPattern;
    SplitSearch(folder, u"*", searchFolder, searchPattern);
    m_entries = platform::ListDirectory(searchFolder.GetBuffer(), u"*");
    if (!C2QZPK::FindOrOpenForFolder(folder, m_pPackage))
        m_pPackage = nullptr;
}

void C2FolderListing::List(const char16_t* pattern, A2Array<SListedFile>& out) const
{
    const char16_t* p = pattern ? pattern : u"*";
    for (const platform::DirEntry& entry : m_entries)
        if (!entry.isDirectory && platform::MatchFilePattern(entry.name, p))
            out.Add(SListedFile{C2String(entry.name.c_str()), entry.isFile});
    if (m_pPackage == nullptr)
        return;
    for (const C2String& name : PackageFiles(*m_pPackage, p))
        out.Add(SListedFile{name, IsFileOnDisk(name.GetBuffer())});
}

bool C2FolderListing::IsFileOnDisk(const char16_t* name) const
{
    const std::u16string_view wanted(name);
    auto first = std::lower_bound(m_entries.begin(), m_entries.end(), wanted,
                                  [](const platform::DirEntry& entry, std::u16string_view n) {
                                      return LessFoldedName(entry.name, n);
                                  });
    const platform::DirEntry* match = nullptr;
    for (auto it = first; it != m_entries.end() && !LessFoldedName(wanted, it->name); ++it)
    {
        if (it->name == wanted)
            return it->isFile;
        // The smallest spelling is the one the file layer resolves another case to.
        if (match == nullptr)
            match = &*it;
    }
    return match != nullptr && match->isFile;
}
