#include "foundation/C2FolderListing.h"

#include "foundation/C2QZPK.h"
#include "platform/TextChars.h"

#include <algorithm>
#include <string_view>

namespace
{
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
} // namespace

C2FolderListing::C2FolderListing(const C2String& folder)
    : m_entries(platform::ListFolderFiles(folder.GetBuffer() != nullptr ? folder.GetBuffer() : u""))
{
    if (!C2QZPK::FindOrOpenForFolder(folder, m_pPackage))
        m_pPackage = nullptr;
}

void C2FolderListing::List(const char16_t* pattern, A2Array<SListedFile>& out) const
{
    const char16_t* p = pattern != nullptr ? pattern : u"*";
    for (const platform::FolderFile& entry : m_entries)
        if (!entry.isDirectory && platform::MatchFilePattern(entry.name, p))
            out.Add(SListedFile{C2String(entry.name.c_str()), entry.isFile});
    if (m_pPackage == nullptr)
        return;
    // A package lists its names lower-cased, and matches them so.
    C2String lower(p);
    lower.MakeLower();
    for (const C2String& name : m_pPackage->ListFiles(lower.GetBuffer()))
        out.Add(SListedFile{name, IsFileOnDisk(name.GetBuffer())});
}

void C2FolderListing::ListFolders(A2Array<C2String>& out) const
{
    for (const platform::FolderFile& entry : m_entries)
        if (entry.isDirectory)
            out.Add(C2String(entry.name.c_str()));
}

bool C2FolderListing::IsFileOnDisk(const char16_t* name) const
{
    const std::u16string_view wanted(name != nullptr ? name : u"");
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), wanted,
                               [](const platform::FolderFile& entry, std::u16string_view n) {
                                   return LessFoldedName(entry.name, n);
                               });
    const platform::FolderFile* other = nullptr;
    for (; it != m_entries.end() && !LessFoldedName(wanted, it->name); ++it)
    {
        if (it->name == wanted)
            return it->isFile;
        // The smallest spelling is the one the file layer resolves another case to.
        if (other == nullptr)
            other = &*it;
    }
    return other != nullptr && other->isFile;
}
