#include "foundation/FileListing.h"

#include "platform/FileSystem.h"

#include <string>
#include <string_view>

namespace
{
// Folder nesting beyond this is not walked.
constexpr int kMaxFolderDepth = 64;

std::u16string_view View(const C2String& s)
{
    return std::u16string_view(s.GetBuffer() != nullptr ? s.GetBuffer() : u"", static_cast<size_t>(s.GetLength()));
}

C2String FromView(std::u16string_view v)
{
    C2String s;
    s.Assign(v.data(), static_cast<int32_t>(v.size()));
    return s;
}

void ListRecursive(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out, const C2String& prefix,
                   int depth)
{
    if (depth > kMaxFolderDepth)
        return;
    const std::u16string_view folderView = View(folder);
    const std::vector<platform::DirEntry> all = platform::ListDirectory(folderView, u"*");
    for (const platform::DirEntry& entry : all)
    {
        if (!entry.isDirectory || entry.isSymlink)
            continue;
        const C2String name = FromView(entry.name);
        C2String sub = folder;
        if (sub.GetLength() > 0 && sub.GetAt(sub.GetLength() - 1) != u'\\')
            sub.AppendChar(u'\\');
        sub.Append(name);
        ListRecursive(sub, pattern, out, prefix + name + u"\\", depth + 1);
    }
    for (const platform::DirEntry& entry : platform::ListDirectory(folderView, pattern))
        if (!entry.isDirectory)
            out.Add(prefix + FromView(entry.name));
}
} // namespace

C2String GetBaseDirectory()
{
    static const C2String s_base = [] {
        C2String base;
        for (char16_t c : platform::GetProcessDirectory())
            base.AppendChar(c == u'/' ? u'\\' : c);
        base.AppendChar(u'\\');
        return base;
    }();
    return s_base;
}

void ListFilesRecursive(const C2String& folder, const char16_t* pattern, A2Array<C2String>& out, const C2String& prefix)
{
    ListRecursive(folder, pattern, out, prefix, 0);
}
